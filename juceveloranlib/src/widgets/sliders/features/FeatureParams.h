#pragma once

#include "juceveloranlib/src/widgets/sliders/ISlider.h"

namespace Veloran::JuceVeloranLib::FeatureParams
{
// The MIDI-learn tint of a bound parameter; transparent when none is due or
// the id is not bound.
juce::Colour OverlayOf(const ISlider& slider, std::uint32_t paramId);
// The MIDI-learn state of a bound parameter; null when the id is not bound.
const MidiAssignable* AssignableOf(const ISlider& slider, std::uint32_t paramId);
// The slider's current height over its reference height (1 before it has one).
float ScaleOf(const ISlider& slider);
} // namespace Veloran::JuceVeloranLib::FeatureParams
