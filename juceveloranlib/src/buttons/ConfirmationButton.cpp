/*
 * Puts a question between a press and its effect on the parameter. mouseDown keeps a copy of the
 * press and opens the pop-up instead of passing the press to ButtonControlled; ConfirmClick, run
 * by "Ok", later passes that copy on and carries out the release itself. InitAfterAllGUILoaded
 * must have found the pop-up before, since a press does nothing without it.
 */
#include "juceveloranlib/src/buttons/ConfirmationButton.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

ConfirmationButton::ConfirmationButton(const std::string& name, UI::IParameterControllerGenerator* generator,
                                       std::uint32_t paramId)
    : ButtonControlled(name, true, generator, paramId)
{}

ConfirmationButton::~ConfirmationButton()
{
    // An answer that comes after the button went does nothing.
    *mAlive = false;
}

std::unique_ptr<ConfirmationButton> ConfirmationButton::Make(const XmlTools::Node* node, const std::string& name,
                                                             IMidiAssignmentManager* midiManager,
                                                             UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const ToggleAttributes toggle = GetToggleAttribute(node, context);
    auto button = std::make_unique<ConfirmationButton>(name, context.mControllerGenerator, FirstId(params));
    Create(*button, node, name, midiManager, context, toggle, params);
    // Set after Create, so the button ends up a toggle whatever the toggle attributes say.
    button->SetIsToggle(true);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    if (const XmlTools::Attribute* info = UI::FindAttribute("info-text", node, style))
        button->mInfoText = UI::SubstituteConstants(XmlTools::ValueOf(info), context.mStringConstants);
    return button;
}

void ConfirmationButton::InitAfterAllGUILoaded(UI::SmartComponent* root)
{
    ButtonControlled::InitAfterAllGUILoaded(root);
    UI::SmartComponent* found = root != nullptr ? root->FindChild("MessagePopup", true) : nullptr;
    mPopup = dynamic_cast<MessagePopup*>(found);
    if (mPopup == nullptr)
        throw std::runtime_error("Mandatory component MessagePopup not found");
}

void ConfirmationButton::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled() || !ParentEnabled() || mPopup == nullptr)
        return;
    // The event reference is good only during this call, while the answer comes later, so a copy
    // is kept. "Cancel" leaves it in place and the next press replaces it.
    mSavedPress = std::make_unique<juce::MouseEvent>(event);
    mPressIntercepted = true;
    mPopup->Reset();
    mPopup->SetTitle("Warning");
    mPopup->SetMessage(mInfoText);
    const std::weak_ptr<bool> alive = mAlive;
    // The order matters: the flag is tested before anything touches this, and a button that is
    // gone just answers true.
    mPopup->SetButton(
        0, "Ok", [this, alive] { return alive.expired() || !*alive.lock() || ConfirmClick(); }, true, true);
    mPopup->SetButton(
        1, "Cancel", [] { return true; }, true, true);
    mPopup->Show();
}

void ConfirmationButton::mouseUp(const juce::MouseEvent& event)
{
    if (mPressIntercepted)
    {
        // Only the answer may toggle: the pop-up can leave the pointer over the button.
        mPressIntercepted = false;
        SmartComponent::mouseUp(event);
        return;
    }
    ButtonControlled::mouseUp(event);
}

bool ConfirmationButton::ConfirmClick()
{
    if (mSavedPress == nullptr)
        return true;
    // Moved out, so a second "Ok" finds no press and changes nothing. Passing the press on can run
    // code that deletes or disables the button, which is why both are tested again after it.
    const std::unique_ptr<juce::MouseEvent> press = std::move(mSavedPress);
    const juce::Component::SafePointer<ConfirmationButton> alive(this);
    const bool enabled = isEnabled() && ParentEnabled();
    if (enabled)
        ButtonControlled::mouseDown(*press);
    if (alive == nullptr)
        return true;
    if (enabled && isEnabled() && ParentEnabled() && !mMouseDownTaken)
    {
        // The release as the button hears it, wherever the pointer is now (on "Ok").
        if (!mTriggerOnMouseDown && ClickAllowed(press->mods))
            SetToggleState(!GetToggleState());
        if (alive != nullptr && !mTriggerOnMouseDown)
            WriteStateToParameter();
    }
    mMouseDownTaken = false;
    if (alive != nullptr)
        SmartComponent::mouseUp(*press);
    return true;
}
} // namespace Veloran::JuceVeloranLib
