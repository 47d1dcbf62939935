/*
 * Binds buttons to a parameter: one shows and writes an on or off value, the other steps through
 * the items of a discrete parameter at each press. For the first, a click changes the toggle state
 * and WriteStateToParameter turns that state into a value, while UpdateViewFromModel goes the
 * other way and turns the value back into a state. Calls written as Button::SetToggleState change
 * only the look, whereas the override also writes the parameter, so the path from parameter to
 * view uses the qualified form. Both buttons offer a mouse-down to MIDI learn first and remember
 * in mMouseDownTaken that the matching mouse-up must be ignored.
 */
#include "juceveloranlib/src/buttons/ButtonControlled.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/buttons/ParameterClicks.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kAttributesLocation = "Veloran::JuceVeloranLib::ButtonControlled::SetButtonControlledAttributes";

// Fills the bounds, or the image's shape, with the overlay colour that the
// MIDI-learn state just set; an image with no opaque pixel has no shape.
void FillOverlay(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    // The last argument of drawImage makes the image a mask: its alpha is filled with the current
    // colour, and its own colours are not drawn.
    if (!IsImageFullyTransparent(image))
        g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
    else
        g.fillRect(area);
}
} // namespace

// The constructors called from Make and CircularButton::Create take one id, so an element that
// lists several is built on the first. The single id counts only when the list is empty.
std::uint32_t FirstId(const DeclarativeUI::ParametersAttributes& params)
{
    return params.mIds.empty() ? params.mId : params.mIds.front();
}

// ---- Fade timer --------------------------------------------------------------------------------------

void ButtonTimerReset::timerCallback()
{
    // One step of the fade that UpdateViewFromModel starts. The timer is stopped and armed again
    // at each step, because the delay to the next step is worked out anew.
    if (mOwner == nullptr)
        return;
    stopTimer();
    // One step stands for about 10 ms. With mResetMs 200 there are 20 steps; starting from
    // mTicksLeft 20 and mStartAlpha 1, the first call gives 19 / 20 = 0.95 and the next 18 / 20 =
    // 0.9. The test on steps avoids a division by zero.
    const float steps = std::ceil(static_cast<float>(mResetMs) * 0.1f);
    const float alpha = steps > 0.0f ? static_cast<float>(mTicksLeft - 1) * mStartAlpha / steps : 0.0f;
    mOwner->setAlpha(std::clamp(alpha, 0.0f, 1.0f));
    if (mTicksLeft > 1)
    {
        // The subtraction is the time already counted down, held between 1 and 10 ms. With
        // mResetMs 200 and 20 ticks left it is 0, so the next step comes after 1 ms; with 19 left
        // it is 10 ms.
        startTimer(std::max(1, std::min(mResetMs - mTicksLeft * 10, 10)));
        --mTicksLeft;
    }
    // The fade ends half way: below 0.5 the button takes its off look and becomes opaque again. In
    // the 200 ms case that is the call with mTicksLeft 10, where alpha is 9 / 20 = 0.45.
    if (alpha < 0.5f)
    {
        // The qualified call passes over ButtonControlled::SetToggleState, which would write the
        // off value to the parameter. The fade only follows a parameter that has already changed.
        mOwner->Button::SetToggleState(false);
        mOwner->setAlpha(1.0f);
    }
}

// ---- Bound button -----------------------------------------------------------------------------------------

ButtonControlled::ButtonControlled(const std::string& name, bool isToggle,
                                   DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId)
    : Button(name, isToggle), IViewControlled(generator, paramId, this), mResetTimer(this)
{}

ButtonControlled::ButtonControlled(const std::string& name, bool isToggle,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<std::uint32_t>& paramIds)
    : Button(name, isToggle), IViewControlled(generator, paramIds, this), mResetTimer(this)
{}

ButtonControlled::~ButtonControlled()
{
    // The timer calls back into this button, so it is stopped before any part of the button is
    // torn down.
    mResetTimer.stopTimer();
}

// The parameter and toggle attributes are read before the button exists because its constructor
// needs the first id and the kind of button. Create then applies the rest.
std::unique_ptr<ButtonControlled> ButtonControlled::Make(const XmlTools::Node* node, const std::string& name,
                                                         IMidiAssignmentManager* midiManager,
                                                         DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    const ToggleAttributes toggle = GetToggleAttribute(node, context);
    auto button =
        std::make_unique<ButtonControlled>(name, toggle.mIsToggle, context.mControllerGenerator, FirstId(params));
    Create(*button, node, name, midiManager, context, toggle, params);
    return button;
}

// Works on a button that already exists and takes the attributes already read, so the caller
// chooses how the object is made.
void ButtonControlled::Create(ButtonControlled& button, const XmlTools::Node* node, const std::string& name,
                              IMidiAssignmentManager* midiManager, DeclarativeUI::UIBuilderContext& context,
                              const ToggleAttributes& toggle, const DeclarativeUI::ParametersAttributes& params)
{
    button.SetToggleAttributes(toggle);
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string nodeName(DeclarativeUI::NameOf(node));
    // An attribute that is absent from both the element and its predefined style counts as false.
    const auto flag = [&](std::string_view attribute) {
        const XmlTools::Attribute* a = DeclarativeUI::FindAttribute(attribute, node, style);
        return a != nullptr && XmlTools::GetBoolAttribute(a, nodeName, context.mNumericConstants);
    };
    if (nodeName == "icon-buttoncontrolled" || flag("is-icon"))
        button.SetIconAttributes(GetIconAttribute(node, context));
    if (flag("switch"))
    {
        // GetSwitchAttribute fills in a structure that already holds the defaults, so the knob
        // must start from DefaultSwitch.
        SwitchAttributes knob = DefaultSwitch();
        GetSwitchAttribute(node, context, knob);
        button.mSwitch = knob;
    }
    button.SetButtonControlledAttributes(node, name, context);
    DeclarativeUI::ApplyParameterAttributes(node, name, context, params, button, true);
    button.InitMidiAssignables(midiManager, &button);
    DeclarativeUI::RegisterParamTooltip(&button, button, context.mTooltipManager, params);
}

void ButtonControlled::SetButtonControlledAttributes(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string nodeName(DeclarativeUI::NameOf(node));
    const auto find = [&](std::string_view attribute) { return DeclarativeUI::FindAttribute(attribute, node, style); };
    const auto expression = [&](const XmlTools::Attribute* a) {
        return ArithmeticExpression::evaluate(DeclarativeUI::ValueOf(a), context.mNumericConstants);
    };
    if (const XmlTools::Attribute* a = find("invert"))
    {
        // The refresh here still runs with the on value held before "state-on-value" is read
        // further down. UpdateAfterChildrenLoading repeats it.
        mInvert = XmlTools::GetBoolAttribute(a, nodeName);
        UpdateViewFromModel(kNoParam);
    }
    if (const XmlTools::Attribute* a = find("automatic-reset-ms"))
    {
        // Read as a plain whole number, not as an expression: std::stoi throws when the text does
        // not begin with one. Zero or less means no fade, and the button goes off at once.
        mResetTimer.mResetMs = std::stoi(DeclarativeUI::ValueOf(a));
        context.RecordUsedComponent(nodeName + "_automatic-reset-ms");
    }
    // Turns an item number into the parameter value of that item. It needs a discrete main
    // parameter, and the number must lie from 0 to n - 1: with 4 items, 3 is accepted and 4
    // throws. The last argument only picks the character before the parameter's name in the
    // message.
    const auto discrete = [&](const char* attribute, int notDiscreteLine, int tooBigLine, bool spaced) {
        const XmlTools::Attribute* a = find(attribute);
        const std::int32_t n = HasMainController(*this) ? ItemCount(GetParameterController(kNoParam)) : 0;
        if (n <= 0)
            throw CException("buttoncontrolled " + name + ": can't use " + attribute + " with non-discrete parameter" +
                                 (spaced ? " " : ".") + GetParamName(kNoParam),
                             kAttributesLocation, notDiscreteLine);
        // The cast drops the fraction, so 2.7 means item 2, and -0.5 becomes 0 and passes the
        // check for negatives below.
        const auto i = static_cast<std::int32_t>(expression(a));
        if (i >= n)
            throw CException("buttoncontrolled " + name + ": using " + attribute + "=\"" + std::to_string(i) +
                                 "\" but param has " + std::to_string(n) + " discrete values.",
                             kAttributesLocation, tooBigLine);
        // A negative item would write a value below 0.
        if (i < 0)
            throw CException("buttoncontrolled " + name + ": using " + attribute + "=\"" + std::to_string(i) +
                                 "\" but discrete values start at 0.",
                             kAttributesLocation, tooBigLine);
        return ItemValue(i, n);
    };
    // Checked before either is read, since both set mStateOnValue and the second would silently
    // replace the first.
    if (find("state-on-value") != nullptr && find("state-on-discrete-value") != nullptr)
        throw CException("buttoncontrolled " + name + ": state-on-value and state-on-discrete-value are exclusive.",
                         kAttributesLocation, 262);
    if (const XmlTools::Attribute* a = find("state-on-value"))
        mStateOnValue = static_cast<float>(expression(a));
    if (find("state-on-discrete-value") != nullptr)
        mStateOnValue = discrete("state-on-discrete-value", 269, 275, false);
    if (find("state-off-value") != nullptr && find("state-off-discrete-value") != nullptr)
        throw CException("buttoncontrolled " + name + ": state-off-value and state-off-discrete-value are exclusive.",
                         kAttributesLocation, 286);
    if (const XmlTools::Attribute* a = find("state-off-value"))
        mStateOffValue = static_cast<float>(expression(a));
    if (find("state-off-discrete-value") != nullptr)
        mStateOffValue = discrete("state-off-discrete-value", 293, 299, true);
    if (const XmlTools::Attribute* a = find("midi-only"))
        mMidiOnly = XmlTools::GetBoolAttribute(a, nodeName);
}

void ButtonControlled::SetToggleState(bool on)
{
    // The base call may end with this button deleted. The pointer then becomes null, and the
    // write, which uses members, is left out.
    const juce::Component::SafePointer<Button> alive(this);
    Button::SetToggleState(on);
    if (alive != nullptr)
        WriteStateToParameter();
}

// Pushes the toggle state to the main parameter; without one it does nothing. With mInvert the two
// values change places, so an on button writes mStateOffValue.
void ButtonControlled::WriteStateToParameter()
{
    if (!HasMainController(*this))
        return;
    IParameterController& controller = GetParameterController(kNoParam);
    float v = mToggleState ? mStateOnValue : mStateOffValue;
    if (mInvert)
        v = mToggleState ? mStateOffValue : mStateOnValue;
    // An exact comparison: equal values cause no edit and no signal.
    if (v == ClampedValue(controller))
    {
        // Nothing is written (a radio button pressed again, whose on and off
        // values are the same): the button keeps showing the parameter.
        if (!mMidiOnly && ShownState() != mToggleState)
            Button::SetToggleState(ShownState());
        return;
    }
    if (!mMidiOnly)
    {
        // The write is bracketed so that it counts as one complete edit of the parameter. In
        // MIDI-only mode this part is left out and only the signal below goes out.
        controller.BeginEdit();
        SetNotifiedParamsValue(v, true);
        controller.EndEdit();
    }
    EmitParameterValueChangedWithParamId(static_cast<int>(controller.mParamId),
                                         mToggleState ? mStateOnValue : mStateOffValue);
}

// Whether the parameter stands at the on value, before any inversion. Callers must have checked
// that there is a main controller.
bool ButtonControlled::Matches()
{
    const IParameterController& controller = GetParameterController(kNoParam);
    const float x = ClampedValue(controller);
    const std::int32_t n = ItemCount(controller);
    // Discrete parameters are compared by item, so small differences between floats that fall in
    // the same item do not matter. For a continuous parameter any value above 0 counts as on, and
    // mStateOnValue plays no part: 0.2 is on even when the on value is 1.
    return n > 0 ? ItemIndex(n, x) == ItemIndex(n, mStateOnValue) : x > 0.0f;
}

bool ButtonControlled::ShownState()
{
    return mInvert ? !Matches() : Matches();
}

// Brings the look in line with the parameter and never writes it. The id is ignored, as only the
// main parameter decides the state.
void ButtonControlled::UpdateViewFromModel(std::uint32_t)
{
    if (!HasMainController(*this))
        return;
    const bool matched = Matches();
    if (matched != mToggleState)
        EmitParameterValueChanged(ClampedValue(GetParameterController(kNoParam)));
    const bool on = mInvert ? !matched : matched;
    if (on)
    {
        // The parameter is on again, so a fade still running must be stopped, or its next steps
        // would switch the button off.
        Button::SetToggleState(true);
        mResetTimer.stopTimer();
        return;
    }
    if (mResetTimer.mResetMs <= 0)
    {
        Button::SetToggleState(false);
        return;
    }
    // Starts the fade afresh, also when one is running. The tick count is rounded up, so 45 ms
    // gives 5 ticks.
    mResetTimer.stopTimer();
    mResetTimer.mTicksLeft = static_cast<std::int32_t>(std::ceil(static_cast<float>(mResetTimer.mResetMs) * 0.1f));
    // A button that already looks off starts from 0, so the first timer call finds alpha below 0.5
    // and finishes without a visible fade.
    mResetTimer.mStartAlpha = mToggleState ? 1.0f : 0.0f;
    setAlpha(1.0f);
    mResetTimer.startTimer(std::max(1, std::min(mResetTimer.mResetMs, 10)));
}

// A button without a parent counts as having an enabled one.
bool ButtonControlled::ParentEnabled() const
{
    const juce::Component* parent = getParentComponent();
    return parent == nullptr || parent->isEnabled();
}

void ButtonControlled::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled() || !ParentEnabled())
        return;
    // MIDI learn gets the click first. When it takes it, the flag keeps the state and the
    // parameter untouched here and makes mouseUp ignore the release.
    mMouseDownTaken = HasMainController(*this) &&
                      GetParameterController(kNoParam).HandleMidiLearnClick(event.mods.isRightButtonDown(), false);
    if (mMouseDownTaken)
        return;
    const juce::Component::SafePointer<Button> alive(this);
    // The virtual call, so the new state is written to the parameter as well. Its listeners may
    // delete the button, hence the check that follows.
    if (mTriggerOnMouseDown && ClickAllowed(event.mods))
        SetToggleState(!mToggleState);
    if (alive == nullptr)
        return;
    // Goes straight to SmartComponent, passing over Button::mouseDown, since the press has been
    // handled above.
    SmartComponent::mouseDown(event);
    // If the parameter already holds exactly the value of this state, WriteStateToParameter sends
    // nothing and only corrects the look where needed.
    if (alive != nullptr && mTriggerOnMouseDown)
        WriteStateToParameter();
}

void ButtonControlled::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled() || !ParentEnabled() || mMouseDownTaken)
    {
        // Cleared here so that the flag covers a single click and the next release is handled
        // normally.
        mMouseDownTaken = false;
        return;
    }
    const juce::Component::SafePointer<Button> alive(this);
    Button::mouseUp(event);
    if (alive == nullptr)
        return;
    // A toggle that acts at mouse-down has already written its state, and an Alt-click while
    // debugging is listened to must not change the parameter. A momentary button goes on to the
    // write below even when it acts at mouse-down.
    if ((mIsToggle && mTriggerOnMouseDown) || (IsDebugListened() && event.mods.isAltDown()))
        return;
    WriteStateToParameter();
}

void ButtonControlled::UpdateAfterChildrenLoading()
{
    Button::UpdateAfterChildrenLoading();
    // Shows the parameter's present value with the final attributes in place.
    UpdateViewFromModel(kNoParam);
}

void ButtonControlled::PaintLearnOverlay(juce::Graphics& g, bool evenWhenDisabled, const juce::Image& mask)
{
    // The test for no parameters comes first because GetMidiAssignable below needs one. With
    // evenWhenDisabled set, the overlay is also painted on a disabled button.
    if (GetParams().empty() || (!evenWhenDisabled && (!isEnabled() || !ParentEnabled())))
        return;
    if (GetMidiAssignable(kNoParam).PaintOverlay(g))
        FillOverlay(g, mask, getLocalBounds().toFloat());
}

void ButtonControlled::PaintBackground(juce::Graphics& g)
{
    PaintStateImage(g, GetStateImage(mToggleState));
    // The overlay takes the same image that was just painted, so its colour covers the button's
    // shape and not the whole rectangle.
    PaintLearnOverlay(g, false, GetStateImage(mToggleState));
}

const AttributeDefinitions& ButtonControlled::GetAttributeDefinitions() const
{
    // Built once, by the first button that asks, and then shared by the others, so nothing in it
    // may depend on one button's own state. The base table is copied before the kind name is
    // changed, which leaves Button's table as it was.
    static const AttributeDefinitions kTable = [this] {
        AttributeDefinitions table = Button::GetAttributeDefinitions();
        table.mKindName = "buttoncontrolled";
        return table;
    }();
    return kTable;
}

// ---- Circular button -------------------------------------------------------------------------------------------

CircularButton::CircularButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               std::uint32_t paramId, std::int32_t step, bool wrap,
                               std::unordered_set<std::int32_t> skipped)
    : Button(name, false), IViewControlled(generator, paramId, this), mStep(step), mWrap(wrap),
      mSkippedValues(std::move(skipped))
{
    // At least one item must stay reachable: with 4 items, 3 may be skipped and 4 throw. A missing
    // or non-discrete parameter gives n = 0, so even an empty set throws, as 0 > -1. The signed
    // casts matter here: in unsigned arithmetic 0 - 1 would be a huge number and the test would
    // pass.
    const std::int32_t n = HasMainController(*this) ? ItemCount(GetParameterController(kNoParam)) : 0;
    if (static_cast<std::int64_t>(mSkippedValues.size()) > static_cast<std::int64_t>(n) - 1)
        throw CException("[CircularButton] You should not skip as many values as the number of discrete values of the "
                         "parameter controlled",
                         "Veloran::JuceVeloranLib::CircularButton::CircularButton", 32);
}

std::unique_ptr<CircularButton> CircularButton::Create(const XmlTools::Node* node, const std::string& name,
                                                       IMidiAssignmentManager* midiManager,
                                                       DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    const ToggleAttributes toggle = GetToggleAttribute(node, context);
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::int32_t step =
        DeclarativeUI::GetOwnedAttributeOrDefault(name, "step", node, style, 1, context.mNumericConstants);
    const XmlTools::Attribute* wrapAttribute = DeclarativeUI::FindAttribute("wrap", node, style);
    // Wrapping is the default when the attribute is absent.
    const bool wrap =
        wrapAttribute == nullptr || XmlTools::GetBoolAttribute(wrapAttribute, std::string(DeclarativeUI::NameOf(node)));
    std::unordered_set<std::int32_t> skipped;
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("values-skipped", node, style))
    {
        const std::string text =
            DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(a), context.mStringConstants);
        // Splits the list at its commas and ignores empty pieces: "1,,3" gives items 1 and 3. The
        // last piece ends at the text's size, which moves start past the end and stops the loop. A
        // piece that is not a number makes std::stoi throw.
        std::size_t start = 0;
        while (start <= text.size())
        {
            const std::size_t comma = std::min(text.find(',', start), text.size());
            const std::string piece = text.substr(start, comma - start);
            if (!piece.empty())
                skipped.insert(std::stoi(piece));
            start = comma + 1;
        }
    }
    auto button = std::make_unique<CircularButton>(name, context.mControllerGenerator, FirstId(params), step, wrap,
                                                   std::move(skipped));
    button->SetToggleAttributes(toggle);
    // A circular button is momentary whatever its toggle attributes say.
    button->mIsToggle = false;
    DeclarativeUI::ApplyParameterAttributes(node, name, context, params, *button, true);
    button->InitMidiAssignables(midiManager, button.get());
    DeclarativeUI::RegisterParamTooltip(button.get(), *button, context.mTooltipManager, params);
    return button;
}

// Finds the item to go to from current, or -1 when there is none. n must be at least 1, which Step
// checks, because the remainder and the clamp below fail with 0.
std::int32_t CircularButton::Target(std::int32_t current, std::int32_t n) const
{
    // In C++ the remainder of a negative number is negative, so n is added before the second one:
    // from item 0 of 5 with step -1, -1 % 5 is -1, and (-1 + 5) % 5 gives 4.
    const auto wrapped = [n](std::int64_t value) { return static_cast<std::int32_t>(((value % n) + n) % n); };
    const auto limited = [n](std::int64_t value) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, n - 1));
    };
    // Added in 64 bits so that a very large step cannot overflow.
    const std::int64_t sum = static_cast<std::int64_t>(current) + mStep;
    std::int32_t target = mWrap ? wrapped(sum) : limited(sum);
    std::int32_t previous = -1;
    // At most n candidates: with every item skipped the walk would never end.
    for (std::int32_t tried = 0; mSkippedValues.count(target) != 0; ++tried)
    {
        // Without wrapping, the walk stands still at an end of the range. It then stops there and
        // returns that end item, although it is in the skipped set.
        if (target == previous)
            return target;
        // Reached with wrapping once all items have been tried. The constructor rules this out for
        // the initial set, but the SetValueSkipped slot can add items later.
        if (tried >= n)
            return -1;
        previous = target;
        // Past a skipped item the walk moves one item at a time in the direction of the step, not
        // by the whole step. With 5 items, step 2, current 3 and item 0 skipped, 5 wraps to 0 and
        // the walk goes on to 1. A step of 0 walks downwards.
        const std::int64_t next = static_cast<std::int64_t>(target) + (mStep < 1 ? -1 : 1);
        target = mWrap ? wrapped(next) : limited(next);
    }
    return target;
}

// Starts from the parameter's own value at each press and keeps no position of its own, so changes
// made elsewhere are taken into account.
void CircularButton::Step()
{
    if (!HasMainController(*this))
        return;
    IParameterController& controller = GetParameterController(kNoParam);
    const std::int32_t n = ItemCount(controller);
    if (n <= 0)
    {
        VLOG("param", kLogError, "Parameter is not discrete for circular button");
        return;
    }
    // Target works on item numbers, so the value is turned into an item here and the result back
    // into a value below.
    const std::int32_t current = ItemIndex(n, ClampedValue(controller));
    const std::int32_t target = Target(current, n);
    if (target < 0)
    {
        VLOG("param", kLogError, "Circular button ", mName, ": every item of its parameter is skipped");
        return;
    }
    const float v = ItemValue(target, n);
    controller.BeginEdit();
    SetNotifiedParamsValue(v, true);
    controller.EndEdit();
    EmitParameterValueChangedWithParamId(static_cast<int>(controller.mParamId), v);
}

void CircularButton::mouseDown(const juce::MouseEvent& event)
{
    const juce::Component* parent = getParentComponent();
    if (!isEnabled() || (parent != nullptr && !parent->isEnabled()))
        return;
    mMouseDownTaken = HasMainController(*this) &&
                      GetParameterController(kNoParam).HandleMidiLearnClick(event.mods.isRightButtonDown(), false);
    if (mMouseDownTaken)
        return;
    const juce::Component::SafePointer<Button> alive(this);
    // Only gives the pressed look; the parameter changes in Step, either here or at the release,
    // depending on mTriggerOnMouseDown.
    Button::SetToggleState(true);
    if (alive != nullptr && mTriggerOnMouseDown)
        Step();
    if (alive != nullptr)
        SmartComponent::mouseDown(event);
}

void CircularButton::mouseUp(const juce::MouseEvent& event)
{
    const juce::Component* parent = getParentComponent();
    if (!isEnabled() || (parent != nullptr && !parent->isEnabled()) || mMouseDownTaken)
    {
        mMouseDownTaken = false;
        return;
    }
    // The state change and Step may both lead to the button's deletion, so the pointer is tested
    // before each later use.
    const juce::Component::SafePointer<Button> alive(this);
    Button::SetToggleState(false);
    if (alive != nullptr && !mTriggerOnMouseDown && !(IsDebugListened() && event.mods.isAltDown()))
        Step();
    if (alive != nullptr)
        SmartComponent::mouseUp(event);
}

void CircularButton::PaintBackground(juce::Graphics& g)
{
    PaintStateImage(g, GetStateImage(mToggleState));
    // The test for no parameters must come before GetMidiAssignable, which needs one.
    if (!GetParams().empty() && GetMidiAssignable(kNoParam).PaintOverlay(g))
        FillOverlay(g, GetStateImage(mToggleState), getLocalBounds().toFloat());
}

bool CircularButton::CreateSlot(const std::string& name)
{
    if (name == "SetValueSkipped")
    {
        // Exactly 1 adds the item and any other number removes it. The item is not checked against
        // the parameter's range or the number left over, which is why Target limits its own walk.
        RegisterSlot<void(int, int)>(name, [this](int value, int skipped) {
            if (skipped == 1)
                mSkippedValues.insert(value);
            else
                mSkippedValues.erase(value);
        });
        return true;
    }
    return Button::CreateSlot(name);
}
} // namespace Veloran::JuceVeloranLib
