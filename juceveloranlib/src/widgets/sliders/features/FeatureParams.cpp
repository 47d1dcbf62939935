/*
 * Looks up a slider's bound parameters by id and derives its drawing scale, for the slider
 * features that paint.
 */
#include "juceveloranlib/src/widgets/sliders/features/FeatureParams.h"

namespace Veloran::JuceVeloranLib::FeatureParams
{
const MidiAssignable* AssignableOf(const ISlider& slider, std::uint32_t paramId)
{
    // The pointer returned refers to a member of the parameter itself, so it must not be kept
    // longer than that parameter lives.
    for (const auto& param : slider.GetParams())
        if (param->mParamId == paramId)
            return &param->mMidiAssignable;
    return nullptr;
}

juce::Colour OverlayOf(const ISlider& slider, std::uint32_t paramId)
{
    const MidiAssignable* assignable = AssignableOf(slider, paramId);
    return assignable != nullptr ? assignable->GetOverlayColour() : juce::Colour(0x00FFFFFFu);
}

float ScaleOf(const ISlider& slider)
{
    // A slider 150 high with a reference height of 100 gives 1.5.
    return slider.mReferenceHeight > 0
               ? static_cast<float>(slider.getHeight()) / static_cast<float>(slider.mReferenceHeight)
               : 1.0f;
}
} // namespace Veloran::JuceVeloranLib::FeatureParams
