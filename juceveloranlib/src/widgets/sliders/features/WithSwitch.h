#pragma once

#include "juceveloranlib/src/widgets/sliders/SliderFeature.h"

#include <array>
#include <string>
#include <string_view>

namespace Veloran::JuceVeloranLib
{
// An on/off switch beyond one end of the travel: pushing past the end by
// more than the switch sensitivity turns the parameter titled "Switch" on,
// and the slider then shows "switch-img" instead of its view; pushing back,
// a click, a double click or the wheel turn it off.
class WithSwitch : public SliderFeature
{
public:
    static constexpr std::uint32_t kHooks = kHookAddAttributes | kHookInit | kHookUpdateViewFromModel | kHookPaint |
                                            kHookOnMouseAction | kHookCollectParamNames;
    // Read by Init, not declared in the schema.
    static constexpr std::array<std::string_view, 1> kReadAttributes = {"switch-on-max"};

    static void AddAttributes(AttributeDefinitions& schema);
    void Init(const SliderFeatureInit& init);
    void UpdateViewFromModel(std::uint32_t paramId);
    void Paint(juce::Graphics& g);
    bool OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId);
    void CollectParamNames(std::vector<DeclarativeUI::ParamTooltipInfo>& list);
    std::uint32_t SwitchId();
    void SetOnState(float onState);

    bool mSwitchedOn = false;
    bool mOnAtMinimum = true;
    float mOnState = 1.0f;
    float mOffState = 0.0f;
    std::string mTooltipOn;
    std::string mTooltipOff;
    float mSwitchSensitivity = 0.0f;
    std::int32_t mSwitchIndex = -1;
    float mLastPosition = 0.0f;

private:
    float End() const { return mOnAtMinimum ? 0.0f : 1.0f; }
    void Write(std::uint32_t paramId, float value);
    void Toggle(bool on, float axis);
};
} // namespace Veloran::JuceVeloranLib
