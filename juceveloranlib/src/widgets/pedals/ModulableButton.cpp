/*
 * Implements a button whose clicks switch either its main parameter or, in assign mode, a second
 * on/off parameter for the modulation. The parameters are bound by order: main, modulation amount,
 * then an optional feedback that can replace the shown image and disable the button. SetAssignMode
 * changes what clicks, painting and tooltips refer to, and UpdateViewFromModel sorts parameter
 * changes by id, leaving those it does not handle to ButtonControlled. Signals and parameter
 * writes can run foreign code, so a SafePointer is checked before the button is touched again.
 */
#include "juceveloranlib/src/widgets/pedals/ModulableButton.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <utility>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "ModulableButton.cpp";
} // namespace

// Refuses a wrong set of parameters by throwing, so a finished button has an amount with two
// values and, if a third parameter is bound, a feedback with four.
ModulableButton::ModulableButton(const std::string& name, bool isToggle, UI::IParameterControllerGenerator* generator,
                                 const std::vector<std::uint32_t>& ids)
    : ButtonControlled(name, isToggle, generator, ids)
{
    RegisterSignal(kHasModulationSignal, &mHasModulation);
    if (GetParamCount() < 2)
        throw CException("ModulableButton need a param for the on/off value and a param for the modulation.", kSource,
                         __LINE__);
    if (Amount() == nullptr || Amount()->GetParamNbDiscreteValues() != 2)
        throw CException("ModulableButton: Mod Amount must be a On/Off parameter.", kSource, __LINE__);
    mHasFeedback = GetParamCount() > 2;
    if (mHasFeedback && (FeedbackController() == nullptr || FeedbackController()->GetParamNbDiscreteValues() != 4))
        throw CException("ModulableButton: Feedback param must have 4 discrete values: Off, Not Assigned Off, Note "
                         "Assigned On, and On.",
                         kSource, __LINE__);
}

std::unique_ptr<UI::SmartComponent> ModulableButton::Make(const XmlTools::Node* node, const std::string& name,
                                                          IMidiAssignmentManager* midiManager,
                                                          UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const ToggleAttributes toggle = GetToggleAttribute(node, context);
    std::vector<std::uint32_t> ids = params.mIds;
    if (ids.empty() && params.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    auto button = std::make_unique<ModulableButton>(name, toggle.mIsToggle, context.mControllerGenerator, ids);
    ButtonControlled::Create(*button, node, name, midiManager, context, toggle, params);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const auto find = [&](std::string_view attribute) { return UI::FindAttribute(attribute, node, style); };
    if (const XmlTools::Attribute* a = find("mod-color"))
        button->mModulationColour = AttributeReading::Colour(a, context, name);
    // Each image is stored under the name of its attribute, the same key by which ShownImage
    // fetches it.
    for (const char* image : {kImageAssignedOn, kImageAssignedOff})
        if (const XmlTools::Attribute* a = find(image))
            button->SetDrawableImage(image, AttributeReading::Text(a, context), true);
    // The feedback shows from the start, not only from its first change.
    if (button->mHasFeedback)
        button->UpdateViewFromModel(button->GetParams()[2]->mParamId);
    return button;
}

// Null when the parameter or its controller is missing. The pointer is borrowed from the parameter
// list and must not be deleted.
IParameterController* ModulableButton::Amount() const
{
    return GetParamCount() > 1 ? GetParams()[1]->mController.get() : nullptr;
}

IParameterController* ModulableButton::FeedbackController() const
{
    return GetParamCount() > 2 ? GetParams()[2]->mController.get() : nullptr;
}

bool ModulableButton::IsAmountOn()
{
    return Amount() != nullptr && Amount()->GetValue() > 0.0f;
}

// Writes the opposite of the present state: any value above 0 becomes 0, and 0 becomes 1. Callers
// that go on using the button afterwards must check that it still exists.
void ModulableButton::ToggleAmount()
{
    IParameterController* amount = Amount();
    if (amount == nullptr)
        return;
    const float value = amount->GetValue() > 0.0f ? 0.0f : 1.0f;
    amount->BeginEdit();
    amount->SetValue(value, true);
    amount->EndEdit();
}

// Outside assign mode the two not-assigned feedback states disable the button. Assign mode enables
// it in every state, as the click then goes to the amount. It must run after a change of either
// mAssignMode or mFeedback.
void ModulableButton::RefreshEnablement()
{
    setEnabled(mAssignMode || mFeedback == kFeedbackOff || mFeedback == kFeedbackOn);
}

void ModulableButton::SetAssignMode(bool on)
{
    if (on == mAssignMode)
        return;
    // Set before the update below, which looks at it: switching on emits the present amount as 1
    // or 0, while switching off makes that update return without a signal.
    mAssignMode = on;
    const juce::Component::SafePointer<juce::Component> alive(this);
    if (Amount() != nullptr)
        UpdateViewFromModel(GetParams()[1]->mParamId);
    if (alive == nullptr)
        return;
    RefreshEnablement();
    repaint();
    // Leaving assign mode reports no modulation, whatever the amount holds. It stands last, so no
    // member is used after the receivers have run.
    if (!on)
        UI::EmitSignal(&mHasModulation, 0);
}

void ModulableButton::UpdateViewFromModel(std::uint32_t paramId)
{
    if (paramId != kNoParam && GetParamCount() > 1 && paramId == GetParams()[1]->mParamId)
    {
        // Outside assign mode the amount is not displayed, so its changes need neither signal nor
        // repaint.
        if (!mAssignMode)
            return;
        const juce::Component::SafePointer<juce::Component> alive(this);
        UI::EmitSignal(&mHasModulation, IsAmountOn() ? 1 : 0);
        if (alive != nullptr)
            repaint();
        return;
    }
    if (paramId != kNoParam && mHasFeedback && paramId == GetParams()[2]->mParamId)
    {
        const std::int32_t state = FeedbackController() != nullptr ? FeedbackController()->GetDiscreteValueIndex() : 0;
        // An unchanged state causes no repaint. The enablement follows the state, since feedback
        // may lock the button or free it.
        if (state != mFeedback)
        {
            mFeedback = state;
            RefreshEnablement();
            repaint();
        }
        return;
    }
    ButtonControlled::UpdateViewFromModel(paramId);
}

void ModulableButton::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled() || !ParentEnabled())
        return;
    IParameterController* main = GetParamCount() > 0 ? GetParams()[0]->mController.get() : nullptr;
    // The main parameter's MIDI learn gets the click first. The result is kept so that mouseUp
    // ignores the release belonging to a press already used up.
    mPressTaken = main != nullptr && main->HandleMidiLearnClick(event.mods.isRightButtonDown(), false);
    if (mPressTaken)
        return;
    if (!mAssignMode)
    {
        ButtonControlled::mouseDown(event);
        return;
    }
    const juce::Component::SafePointer<juce::Component> alive(this);
    // The amount flips on press or on release depending on mTriggerOnMouseDown, so once for a full
    // click. The call then goes to SmartComponent and skips ButtonControlled, whose handling
    // belongs to normal mode.
    if (mTriggerOnMouseDown)
        ToggleAmount();
    if (alive != nullptr)
        SmartComponent::mouseDown(event);
}

void ModulableButton::mouseUp(const juce::MouseEvent& event)
{
    // The exchange reads and clears the flag in one step, so a taken press swallows a single
    // release.
    if (!isEnabled() || !ParentEnabled() || std::exchange(mPressTaken, false))
        return;
    if (!mAssignMode)
    {
        ButtonControlled::mouseUp(event);
        return;
    }
    const juce::Component::SafePointer<juce::Component> alive(this);
    if (!mTriggerOnMouseDown)
        ToggleAmount();
    if (alive != nullptr)
        SmartComponent::mouseUp(event);
}

// The not-assigned feedback states win over the toggle state; in the others the image follows
// mToggleState.
juce::Image ModulableButton::ShownImage() const
{
    if (mFeedback == kFeedbackNotAssignedOn)
        return GetDrawableImage(kImageAssignedOn);
    if (mFeedback == kFeedbackNotAssignedOff)
        return GetDrawableImage(kImageAssignedOff);
    return GetStateImage(mToggleState);
}

void ModulableButton::PaintBackground(juce::Graphics& g)
{
    if (mAssignMode && IsAmountOn())
    {
        // The background, under the text and the border, takes the modulation
        // colour, hovered too (the hover colour would replace it).
        const juce::Colour own = std::exchange(mBackgroundColour, mModulationColour);
        // While this is set, GetHoverColour reports no colour. Flag and background must both be
        // put back after painting, or the modulation look would stay.
        mPaintingModulation = true;
        PaintStateImage(g, ShownImage());
        mPaintingModulation = false;
        mBackgroundColour = own;
    }
    else
        PaintStateImage(g, ShownImage());
    // The overlay takes the shape of the image shown, the feedback's included;
    // the assignable itself leaves a disabled button alone.
    PaintLearnOverlay(g, true, ShownImage());
}

const juce::Colour& ModulableButton::GetHoverColour() const
{
    // Static because the method returns a reference, which must outlive the call.
    static const juce::Colour kNone = UnsetColour();
    return mPaintingModulation ? kNone : ButtonControlled::GetHoverColour();
}

// In a not-assigned state the text comes from the feedback and replaces the entries gathered so
// far. For the on state this gives "On (Controlled by an ASSIGN source)", or just "On" in assign
// mode.
void ModulableButton::FillValueTooltip(std::vector<UI::ParamTooltipInfo>& infos)
{
    if (mFeedback == kFeedbackNotAssignedOff || mFeedback == kFeedbackNotAssignedOn)
    {
        infos.clear();
        IParameterController& controller = GetParameterController(kNoParam);
        UI::ParamTooltipInfo info;
        info.mParamId = controller.mParamId;
        info.mName = controller.GetParamName();
        info.mText = mFeedback == kFeedbackNotAssignedOn ? "On" : "Off";
        if (!mAssignMode)
            info.mText += " (Controlled by an ASSIGN source)";
        infos.push_back(std::move(info));
    }
    else
        IViewControlled::FillValueTooltip(infos);
    // Assign mode appends the amount as a further entry, so the main parameter's text stays in the
    // tooltip.
    if (mAssignMode && Amount() != nullptr)
    {
        UI::ParamTooltipInfo info;
        info.mParamId = Amount()->mParamId;
        info.mName = Amount()->GetParamName();
        info.mText = IsAmountOn() ? "On" : "Off";
        infos.push_back(std::move(info));
    }
}
} // namespace Veloran::JuceVeloranLib
