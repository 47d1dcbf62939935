/*
 * Adds an on/off state past one end of a slider's travel and keeps it in step between gestures,
 * the switch parameter and the view. OnMouseAction decides when the end is crossed; Toggle then
 * records state and position and writes the switch parameter through Write. UpdateViewFromModel
 * works the other way: it derives mSwitchedOn from the model and pulls the painted parameter to
 * the end. Both directions measure against End(), which is 0 with mOnAtMinimum and 1 otherwise.
 * Init has to resolve mSwitchIndex before the mouse and tooltip hooks turn it into an id.
 */
#include "juceveloranlib/src/widgets/sliders/features/WithSwitch.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/features/WithSwitch";
}

void WithSwitch::AddAttributes(AttributeDefinitions& schema)
{
    AttributesHolder::DeclareImageAttribute(schema, "switch-img");
    AttributesHolder::DeclareMemberAttribute(schema, "switch-sensitivity", &WithSwitch::mSwitchSensitivity,
                                             AttributeValue(0.0));
    AttributesHolder::DeclareMemberAttribute(schema, "switch-on-min", &WithSwitch::mOnAtMinimum, AttributeValue(true));
    // This attribute needs a setter of its own: SetOnState also updates mOffState, which a plain
    // write to mOnState would leave stale.
    AttributeDefinition onState;
    onState.mType = kDouble;
    onState.mDefault = AttributeValue(1.0);
    onState.mGetter = [](const AttributesHolder& holder) {
        return AttributeValue(static_cast<double>(dynamic_cast<const WithSwitch&>(holder).mOnState));
    };
    onState.mSetter = [](AttributesHolder& holder, const AttributeValue& value) {
        dynamic_cast<WithSwitch&>(holder).SetOnState(value.ToBool() ? 1.0f : 0.0f);
    };
    AttributesHolder::Declare(schema, "switch-on-state", std::move(onState));
    AttributesHolder::DeclareMemberAttribute(schema, "tooltip-on", &WithSwitch::mTooltipOn,
                                             AttributeValue(std::string()));
    AttributesHolder::DeclareMemberAttribute(schema, "tooltip-off", &WithSwitch::mTooltipOff,
                                             AttributeValue(std::string()));
}

// Keeps the two states different from each other: an on state of 1 pairs with off 0, and any other
// on state pairs with off 1. An on state of 0 thus gives an inverted switch.
void WithSwitch::SetOnState(float onState)
{
    mOnState = onState;
    mOffState = onState == 1.0f ? 0.0f : 1.0f;
}

void WithSwitch::Init(const SliderFeatureInit& init)
{
    ISlider& slider = GetSlider();
    const XmlTools::Node* style = FeatureSupport::StyleOf(init);
    const auto text = [&](std::string_view name) {
        return DeclarativeUI::GetAttributeOrDefault(name, init.mNode, style, "", init.mContext.mStringConstants);
    };
    if (const XmlTools::Attribute* attribute = DeclarativeUI::FindAttribute("switch-img", init.mNode, style))
    {
        // The message names the attribute as written, before its constants.
        if (!slider.SetDrawableImage("switch-img", text("switch-img"), true))
            throw CException("Can't find switch image " + DeclarativeUI::ValueOf(attribute) + " for component " +
                                 init.mName,
                             kSource, __LINE__);
    }
    // Presence counts here, not the value: switch-on-min="0" together with switch-on-max="1"
    // throws although both would put the switch at the maximum.
    const bool onMin = DeclarativeUI::FindAttribute("switch-on-min", init.mNode, style) != nullptr;
    const bool onMax = DeclarativeUI::FindAttribute("switch-on-max", init.mNode, style) != nullptr;
    if (onMin && onMax)
        throw CException("Can't have both switch-on-min & switch-on-max in Switch Slider " + init.mName, kSource,
                         __LINE__);
    // The two attributes are opposites: switch-on-max="1" makes mOnAtMinimum false, so End()
    // returns 1. With neither written, mOnAtMinimum keeps the value it has.
    if (onMin)
        mOnAtMinimum = FeatureSupport::Flag(init, "switch-on-min", true);
    else if (onMax)
        mOnAtMinimum = !FeatureSupport::Flag(init, "switch-on-max", false);
    SetOnState(static_cast<float>(FeatureSupport::Number(init, "switch-on-state", 1.0)));
    mSwitchSensitivity = static_cast<float>(FeatureSupport::Number(init, "switch-sensitivity", 0.15));
    mSwitchIndex = FeatureSupport::TitleIndex(init, "Switch");
    if (mSwitchIndex < 0)
        throw CException("Can't find switch parameter for component " + init.mName, kSource, __LINE__);
    if (DeclarativeUI::FindAttribute("tooltip-on", init.mNode, style) != nullptr)
        mTooltipOn = text("tooltip-on");
    if (DeclarativeUI::FindAttribute("tooltip-off", init.mNode, style) != nullptr)
        mTooltipOff = text("tooltip-off");
}

std::uint32_t WithSwitch::SwitchId()
{
    return GetSlider().GetParamIdFromIdx(mSwitchIndex);
}

// Sends a value to a parameter, using the slider's own mapping when it has one and the
// controller's otherwise. A parameter without a controller is skipped silently, so callers need no
// check.
void WithSwitch::Write(std::uint32_t paramId, float value)
{
    ISlider& slider = GetSlider();
    IParameterController* controller = slider.ControllerOf(paramId);
    if (controller == nullptr)
        return;
    slider.ApplyValue(value, paramId, slider.mOwnMapping ? slider.mMapping : controller->GetParamMapping(), false);
}

// Moves the drag reference to the point of the flip, so the way back is measured from there. If a
// push from x = 100 to x = 60 turned the switch on, turning it off takes a pull past the
// sensitivity starting at 60, not at 100.
void WithSwitch::Toggle(bool on, float axis)
{
    mLastPosition = axis;
    mSwitchedOn = on;
    Write(SwitchId(), on ? mOnState : mOffState);
    GetSlider().mFeatureDisplayState = on ? 1 : 0;
}

bool WithSwitch::OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId)
{
    ISlider& slider = GetSlider();
    const std::uint32_t s = SwitchId();
    // Events already addressed to the switch parameter are left alone; the code below treats
    // paramId as the main parameter.
    if (paramId == s)
        return false;
    const float axis = slider.IsHorizontal() ? event.position.x : event.position.y;
    IParameterController* switchController = slider.ControllerOf(s);
    const float v = slider.ViewValue(paramId);
    const float end = End();
    switch (phase)
    {
    case kMouseDownPhase:
        mLastPosition = axis;
        // The switch's edit opens at button down, before it is known whether the drag will reach
        // the switch, and closes at button up. A Toggle in mid-drag therefore falls inside an open
        // edit.
        if (switchController != nullptr)
            switchController->BeginEdit();
        return false;
    case kMouseUpPhase:
        // A click without movement writes the off value even when the switch is off already.
        if (!event.mouseWasDraggedSinceMouseDown())
        {
            mSwitchedOn = false;
            Write(s, mOffState);
            slider.mFeatureDisplayState = 0;
        }
        if (switchController != nullptr)
            switchController->EndEdit();
        return false;
    case kDragPhase:
    {
        // Screen y grows downwards, so the vertical difference is taken the other way round:
        // moving right or up is positive.
        const float delta = slider.IsHorizontal() ? axis - mLastPosition : mLastPosition - axis;
        const float step = delta * slider.GetEffectiveSensitivity(event, paramId);
        const ComputedValue computed = slider.ComputeNewValue(v, step, paramId);
        // No feature's answer (the sentinel or NaN): the plain sum.
        const float raw =
            computed.mValue == ISlider::kNoValue || std::isnan(computed.mValue) ? v + step : computed.mValue;
        // A NaN would pass through std::clamp unchanged, so the current value replaces it first.
        const float w = std::clamp(std::isnan(raw) ? v : raw, 0.0f, 1.0f);
        if (!mSwitchedOn)
        {
            // While off, the value moves normally until it rests at the end. Example with the end
            // at 0 and a sensitivity of 0.15: at v = 0 a plain step of -0.1 clamps to w = 0 and
            // does nothing, while a step of -0.16 turns the switch on.
            if (w != end || v != end)
                Write(paramId, w);
            else if (std::abs(step) > mSwitchSensitivity)
                Toggle(true, axis);
            // The reference advances only when the value moved. Against the end it stays put, so
            // small pushes add up until they exceed the sensitivity.
            if (w != v)
                mLastPosition = axis;
        }
        else
        {
            // Makes movement away from the end positive for both ends. At the maximum a step of
            // -0.2 gives d = 0.2, which passes a sensitivity of 0.15.
            const float d = mOnAtMinimum ? step : -step;
            if (d > mSwitchSensitivity)
                Toggle(false, axis);
        }
        slider.repaint();
        return true;
    }
    case kDoubleClickPhase:
        if (mSwitchedOn)
        {
            mSwitchedOn = false;
            Write(s, mOffState);
        }
        return false;
    case kWheelDragPhase:
    {
        const float g = slider.GetPointerOffset(event);
        if (!mSwitchedOn)
        {
            // The wheel needs no push beyond a threshold: at the exact end, an offset in the
            // outward direction is enough, with 0 counted as outward at the minimum.
            if ((mOnAtMinimum && v == 0.0f && g <= 0.0f) || (!mOnAtMinimum && v == 1.0f && g > 0.0f))
            {
                Toggle(true, axis);
                return true;
            }
            return false;
        }
        // While on, the switch is released once the main value differs from the end, for example v
        // = 0.05 with End() at 0.
        if (v != end)
        {
            Toggle(false, axis);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void WithSwitch::UpdateViewFromModel(std::uint32_t paramId)
{
    // mSwitchIndex is -1 until Init has resolved it, hence the test before SwitchId is called.
    if (mSwitchIndex < 0 || paramId != SwitchId())
        return;
    ISlider& slider = GetSlider();
    // Only the exact on value counts as on; any other value, not just mOffState, reads as off.
    mSwitchedOn = slider.ViewValue(paramId) == mOnState;
    const std::uint32_t painted = slider.PaintedParamId();
    // The switch can be turned on without a gesture. The main value then has to follow to the end,
    // and the comparison avoids a write when it is there already.
    if (mSwitchedOn && slider.ViewValue(painted) != End())
        Write(painted, End());
    slider.mFeatureDisplayState = mSwitchedOn ? 1 : 0;
    slider.repaint();
}

void WithSwitch::Paint(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    const juce::Image& image = slider.GetDrawableImage("switch-img");
    if (!mSwitchedOn || !image.isValid())
        return;
    // drawImage uses the opacity of the graphics context, which earlier painting may have changed.
    g.setOpacity(1.0f);
    g.drawImage(image, 0, 0, slider.getWidth(), slider.getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

void WithSwitch::CollectParamNames(std::vector<DeclarativeUI::ParamTooltipInfo>& list)
{
    ISlider& slider = GetSlider();
    const std::uint32_t s = SwitchId();
    const float z = slider.ViewValue(s);
    const std::string* text = nullptr;
    if (z != 0.0f && !mTooltipOn.empty())
        text = &mTooltipOn;
    else if (z == 0.0f && !mTooltipOff.empty())
        text = &mTooltipOff;
    // Without a text for the current state, the lines collected so far stay as they are.
    if (text == nullptr)
        return;
    DeclarativeUI::ParamTooltipInfo entry;
    entry.mParamId = s;
    entry.mName = slider.GetParamDisplayName(s);
    entry.mText = *text;
    // Replaces the list instead of appending: the switch text becomes the only tooltip line, and
    // entries collected earlier are dropped.
    list.assign(1, entry);
}
} // namespace Veloran::JuceVeloranLib
