#pragma once

#include "juceveloranlib/src/widgets/sliders/SliderFeature.h"

namespace Veloran::JuceVeloranLib
{
// A double click resets to a value of the slider's own ("custom-reset-value").
class WithCustomResetValue : public SliderFeature
{
public:
    static constexpr std::uint32_t kHooks = kHookAddAttributes | kHookInit | kHookOnMouseAction;

    static void AddAttributes(AttributeDefinitions& schema);
    void Init(const SliderFeatureInit& init);
    bool OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId);

    float mResetValue = 0.5f;
    bool mEnabled = true;
};
} // namespace Veloran::JuceVeloranLib
