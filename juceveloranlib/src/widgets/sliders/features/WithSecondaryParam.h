#pragma once

#include "juceveloranlib/src/widgets/sliders/SliderFeature.h"

namespace Veloran::JuceVeloranLib
{
// A second parameter (titled "secondary") on the same slider: a gesture
// started with Shift or the right button edits it. The view paints it for
// the gesture's span, or keeps the main value and marks the secondary one
// ("show-both-params"); it has a tooltip line of its own.
class WithSecondaryParam : public SliderFeature
{
public:
    static constexpr std::uint32_t kHooks = kHookAddAttributes | kHookInit | kHookUpdateViewFromModel | kHookPaint |
                                            kHookOnMouseAction | kHookGetDragSensitivity | kHookCollectParamNames;

    static void AddAttributes(AttributeDefinitions& schema);
    void Init(const SliderFeatureInit& init);
    void UpdateViewFromModel(std::uint32_t paramId);
    void Paint(juce::Graphics& g);
    bool OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId);
    float GetDragSensitivity(const juce::MouseEvent& event, std::uint32_t paramId);
    void CollectParamNames(std::vector<DeclarativeUI::ParamTooltipInfo>& list);
    std::uint32_t SecondaryId();

    juce::Colour mSecondaryColour{0xFFFFFFFFu};
    bool mShowBothParams = false;
    bool mHideSecondaryTooltip = false;
    std::int32_t mSecondaryIndex = 0;
    bool mSecondaryActive = false;
    float mLastSecondaryValue = -1.0f;
};
} // namespace Veloran::JuceVeloranLib
