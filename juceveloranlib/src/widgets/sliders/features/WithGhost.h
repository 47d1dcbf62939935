#pragma once

#include "juceveloranlib/src/widgets/sliders/SliderFeature.h"

namespace Veloran::JuceVeloranLib
{
// A translucent value segment from the main value to the slider's ghost
// value (none while the ghost value is below 0).
class WithGhost : public SliderFeature
{
public:
    static constexpr std::uint32_t kHooks = kHookAddAttributes | kHookInit | kHookPaint | kHookSetGhostValue;

    static void AddAttributes(AttributeDefinitions& schema);
    void Init(const SliderFeatureInit& init);
    void Paint(juce::Graphics& g);
    // The slider stored the value; a new or cleared ghost shows at once.
    void SetGhostValue(std::uint32_t paramId, float value);

    juce::Colour mGhostColour{0x3FFFFFFFu};
};
} // namespace Veloran::JuceVeloranLib
