/*
 * Resets a parameter to the configured mResetValue on a double click, as long as the slot has not
 * switched mEnabled off.
 */
#include "juceveloranlib/src/widgets/sliders/WithCustomResetValue.h"

#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"

namespace Veloran::JuceVeloranLib
{
void WithCustomResetValue::AddAttributes(AttributeDefinitions& schema)
{
    AttributesHolder::DeclareMemberAttribute(schema, "custom-reset-value", &WithCustomResetValue::mResetValue,
                                             AttributeValue(0.5));
}

void WithCustomResetValue::Init(const SliderFeatureInit& init)
{
    mResetValue = static_cast<float>(FeatureSupport::Number(init, "custom-reset-value", 0.5));
    // The feature starts enabled; 0 or a negative number turns it off.
    GetSlider().RegisterSlot<void(int)>("UseCustomReset", [this](int on) { mEnabled = on > 0; });
}

bool WithCustomResetValue::OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId)
{
    if (phase != kDoubleClickPhase || !mEnabled)
        return false;
    ISlider& slider = GetSlider();
    const IParameterController* controller = slider.ControllerOf(paramId);
    // With Ctrl held, or for a parameter that cannot be reset, the click is reported as unhandled
    // and the value stays.
    if (controller == nullptr || !controller->IsResettable() || event.mods.isCtrlDown())
        return false;
    slider.ApplyNormalizedValueOfParam(mResetValue, paramId, true, false);
    return true;
}
} // namespace Veloran::JuceVeloranLib
