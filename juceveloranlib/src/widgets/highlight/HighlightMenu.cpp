/*
 * Controls the tips purely through parameter values and one signal; nothing here draws a tip. A
 * press on the button builds a menu from the current values, and the chosen item comes back to
 * ApplyChoice, which writes parameters or asks for confirmation before it emits the removal
 * signal. Separately, mouse events of the trigger component write the hover parameter.
 * InitAfterAllGUILoaded has to run before either the preview or the removal can work, since it
 * finds the trigger and the popup.
 */
#include "juceveloranlib/src/widgets/highlight/HighlightMenu.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <stdexcept>
#include <utility>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

// The fixed names go first because mParamIds is indexed by the Role enum: with three of them,
// slots 0, 1 and 2 are kOn, kEdit and kHover, and the element's own names start at 3.
UI::ParamRoleSpecification HighlightMenu::Roles(const std::vector<std::string>& fixed,
                                                const std::vector<std::string>& titles,
                                                const std::vector<std::uint32_t>& ids)
{
    UI::ParamRoleSpecification roles;
    roles.mRoleNames = fixed;
    roles.mRoleNames.insert(roles.mRoleNames.end(), titles.begin(), titles.end());
    roles.mCount = roles.mRoleNames.size();
    roles.mGivenNames = titles;
    roles.mGivenIds = ids;
    return roles;
}

HighlightMenu::HighlightMenu(const std::string& name, bool isToggle, UI::IParameterControllerGenerator* generator,
                             const UI::ParamRoleSpecification& roles, std::string triggerName)
    : Button(name, isToggle), IViewControlledWithParamList(generator, this, roles), ISmartComponentListener(name),
      mTriggerName(std::move(triggerName)), mRemoveAll(std::make_unique<UI::SignalType<UI::e_void_void>>())
{
    for (int role = 0; role < kRoleCount; ++role)
        CheckRequiredParameter(name, role);
    RegisterSignal(kRemoveAllSignal, mRemoveAll.get());
}

HighlightMenu::~HighlightMenu()
{
    // The safe pointer is null if the trigger was destroyed first; a living trigger must drop this
    // listener, or it would later call a dead object.
    if (UI::SmartComponent* trigger = mTrigger.getComponent())
        trigger->RemoveListener(this);
}

std::unique_ptr<HighlightMenu> HighlightMenu::Create(const XmlTools::Node* node, const std::string& name,
                                                     UI::UIBuilderContext& context)
{
    const ToggleAttributes toggle = GetToggleAttribute(node, context);
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const std::string trigger =
        UI::GetRequiredAttribute("button", node, UI::GetPredefinedStyle(node, context), context.mStringConstants);
    auto menu = std::make_unique<HighlightMenu>(
        name, toggle.mIsToggle, context.mControllerGenerator,
        Roles({"highlight-on", "highlight-edit", "highlight-hover"}, params.mTitles, params.mIds), trigger);
    menu->SetToggleAttributes(toggle);
    return menu;
}

float HighlightMenu::ValueOf(Role role)
{
    // A role without a known parameter reads as 0, which counts as off.
    const std::uint32_t id = mParamIds[static_cast<std::size_t>(role)];
    return GetParamIdxFromId(id) >= 0 ? GetParameterController(id).GetValue() : 0.0f;
}

void HighlightMenu::Write(Role role, float value)
{
    const std::uint32_t id = mParamIds[static_cast<std::size_t>(role)];
    if (GetParamIdxFromId(id) < 0)
        return;
    IParameterController& controller = GetParameterController(id);
    // BeginEdit and EndEdit bracket the single write as one complete edit, so they must stay
    // paired.
    controller.BeginEdit();
    controller.SetValue(value, false);
    controller.EndEdit();
}

juce::PopupMenu HighlightMenu::BuildMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader("Sound Design Tips");
    // The ticks use the same 0.5 threshold as ApplyChoice, so choosing a ticked item switches it
    // off.
    menu.addItem(kItemShowTips, "Show Tips", true, ValueOf(kOn) > 0.5f);
    menu.addItem(kItemEditTips, "(Advanced) Edit Tips", true, ValueOf(kEdit) > 0.5f);
    menu.addSeparator();
    menu.addItem(kItemRemoveAll, "Remove All", true, false);
    return menu;
}

void HighlightMenu::mouseDown(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<HighlightMenu> alive(this);
    // The base handler may run code that destroys this button, so the safe pointer is taken before
    // it and tested before isEnabled touches the object.
    Button::mouseDown(event);
    if (alive == nullptr || !isEnabled())
        return;
    juce::PopupMenu menu = BuildMenu();
    ShowMenuAt(menu, juce::PopupMenu::Options(), *this, [alive](int item) {
        if (alive != nullptr)
            alive->ApplyChoice(item);
    });
}

void HighlightMenu::ApplyChoice(int item)
{
    switch (item)
    {
    case kItemShowTips:
        Write(kOn, ValueOf(kOn) > 0.5f ? 0.0f : 1.0f);
        break;
    case kItemEditTips:
        // Leaving the edit mode does not touch kOn, so tips that were shown stay shown.
        if (ValueOf(kEdit) > 0.5f)
            Write(kEdit, 0.0f);
        else
        {
            // Editing tips shows them too.
            Write(kEdit, 1.0f);
            Write(kOn, 1.0f);
        }
        break;
    case kItemRemoveAll:
    {
        MessagePopup* popup = mPopup.getComponent();
        // Without a popup nobody can confirm, so nothing is removed.
        if (popup == nullptr)
            return;
        popup->Reset();
        popup->SetTitle("Remove Tips");
        const std::string message = "Are you sure you want to remove all Sound Design Tips from this preset ?";
        if (UI::SmartComponent* part = popup->GetMessageComponent())
        {
            part->mFitted = true;
            part->mFittedHorizontalSqueeze = 1.0f;
            part->SetText(message);
        }
        popup->SetMessage(message);
        // The popup is not owned here and can outlive this menu, so the Ok action tests the
        // pointer before it emits.
        const juce::Component::SafePointer<HighlightMenu> alive(this);
        popup->SetButton(
            0, "Ok",
            [alive] {
                if (alive != nullptr)
                    UI::EmitSignal(alive->mRemoveAll);
                return true;
            },
            true, true);
        popup->SetButton(
            1, "Cancel", [] { return true; }, true, true);
        popup->Show();
        break;
    }
    default:
        break;
    }
}

void HighlightMenu::InitAfterAllGUILoaded(UI::SmartComponent* root)
{
    Button::InitAfterAllGUILoaded(root);
    if (root == nullptr)
        return;
    // A missing trigger is accepted and only costs the preview, whereas a missing popup ends the
    // loading with an exception.
    if (UI::SmartComponent* trigger = root->FindChild(mTriggerName, true))
    {
        mTrigger = trigger;
        trigger->AddListener(this);
    }
    MessagePopup* popup = FindMessagePopup(*root);
    if (popup == nullptr)
        throw std::runtime_error("Mandatory component MessagePopup not found");
    mPopup = popup;
}

void HighlightMenu::OnClick(UI::SmartComponent* component, const juce::MouseEvent&)
{
    // After a click the preview takes the value of the on switch: with tips on it becomes 1, with
    // tips off it drops to 0 although the mouse is still over the trigger.
    if (component == mTrigger.getComponent())
        Write(kHover, ValueOf(kOn));
}

void HighlightMenu::OnMouseEnter(UI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component != mTrigger.getComponent())
        return;
    // The parameter starts the preview and the emitted 1 reports the hover; OnMouseExit sends 0
    // for both.
    Write(kHover, 1.0f);
    EmitDiscreteParameterValueChanged(1);
}

void HighlightMenu::OnMouseExit(UI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component != mTrigger.getComponent())
        return;
    Write(kHover, 0.0f);
    EmitDiscreteParameterValueChanged(0);
}
} // namespace Veloran::JuceVeloranLib
