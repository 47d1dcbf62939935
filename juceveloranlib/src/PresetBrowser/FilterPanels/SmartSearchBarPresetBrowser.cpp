/*
 * Extends the delayed search field with a suggestion dialog and with the preset browser's keyboard
 * flow. When the typing delay expires, the suggestions are refreshed before the text is announced.
 * Return starts a second, slightly longer timer, whose expiry either applies the selected
 * suggestion as a filter or validates the text and moves to the first result. Keys act differently
 * depending on whether the inner editor or the bar itself holds the focus. The dialog is looked up
 * after the GUI has loaded, so methods that can run earlier check it for null.
 */
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBarPresetBrowser.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/PresetBrowser/ActiveFilterList.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/ActiveFiltersComponent.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserViews.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Fails with an exception both for a null manager and for a browser controller of another type, so
// callers get a reference they need not check.
PresetBrowserController& RequireController(IPresetManager* manager)
{
    auto* controller =
        manager != nullptr ? dynamic_cast<PresetBrowserController*>(manager->GetBrowserController()) : nullptr;
    if (controller == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *controller;
}

IPresetResultView* BrowserResultList(PresetBrowserController& controller)
{
    IPresetBrowserView* browser = controller.GetBrowser();
    return browser != nullptr ? browser->GetResultList() : nullptr;
}

// The panel of the active filters the controller shows them in.
SimpleFilledComponent* ActiveFiltersPanel(PresetBrowserController& controller)
{
    IPresetBrowserView* browser = controller.GetBrowser();
    return browser != nullptr ? dynamic_cast<SimpleFilledComponent*>(browser->FindActiveFiltersPanel("Active Filters"))
                              : nullptr;
}
} // namespace

// The dialog is not searched for here. Only the parent to search in is kept, for use in
// InitAfterAllGUILoaded.
SmartSearchBarPresetBrowser::SmartSearchBarPresetBrowser(const std::string& name, const TextBoxAttributes& settings,
                                                         PresetBrowserController& controller,
                                                         DeclarativeUI::SmartComponent* dialogParent)
    : SmartSearchBar(name, settings), mController(controller), mDialogParent(dialogParent)
{
    mFilterValidatedVoid = std::make_unique<VoidSignal>();
    RegisterSignal("FilterValidatedVoid", mFilterValidatedVoid.get());
    mFilterValidated = std::make_unique<DeclarativeUI::SignalType<DeclarativeUI::e_void_int>>();
    RegisterSignal("FilterValidated", mFilterValidated.get());
    mDeleteKeyPressed = std::make_unique<VoidSignal>();
    RegisterSignal("DeleteKeyPressed", mDeleteKeyPressed.get());
    mSelectAllOnFocusGained = false;
    // A modified Return on the bar is not a click: that would open the suggestions.
    mReturnKeyClicks = false;
}

std::unique_ptr<SmartSearchBarPresetBrowser> SmartSearchBarPresetBrowser::Create(
    const XmlTools::Node* node, const std::string& name, DeclarativeUI::UIBuilderContext& context)
{
    TextBoxAttributes settings = GetTextBoxAttribute(node, context);
    settings.mEditable = true;
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    IPresetManager* manager = builder != nullptr ? builder->GetPresetManager() : nullptr;
    // A null builder yields a null manager, which throws here. That is why builder can be
    // dereferenced below without a check of its own.
    PresetBrowserController& controller = RequireController(manager);
    auto bar =
        std::make_unique<SmartSearchBarPresetBrowser>(name, settings, controller, builder->GetBuildContext().mRootView);
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    if (const XmlTools::Attribute* delay = DeclarativeUI::FindAttribute("refresh-delay", node, style))
    {
        const long value = std::strtol(DeclarativeUI::ValueOf(delay).c_str(), nullptr, 10);
        // The lower bound is 1, so a delay of 0, a negative one or text that is not a number
        // becomes 1 ms.
        bar->mRefreshDelay = static_cast<std::int32_t>(std::clamp<long>(value, 1, INT32_MAX));
    }
    return bar;
}

void SmartSearchBarPresetBrowser::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    SmartSearchBar::InitAfterAllGUILoaded(root);
    // Without a dialog parent from the build context, the root passed in is searched instead.
    DeclarativeUI::SmartComponent* parent = mDialogParent != nullptr ? mDialogParent : root;
    mDialog =
        parent != nullptr ? dynamic_cast<SearchResultDialog*>(parent->FindChild("SearchResultDialog", true)) : nullptr;
    if (mDialog == nullptr)
        throw std::runtime_error("Mandatory component SearchResultDialog not found.");
    // It floats over the browser, under the bar.
    if (mDialog->getParentComponent() != parent)
        parent->addChildComponent(*mDialog);
    mDialog->mSearchBar = this;
    mDialog->HideResults();
}

// Empty text hides the dialog instead of showing results for nothing.
void SmartSearchBarPresetBrowser::ShowSuggestions()
{
    if (mDialog == nullptr)
        return;
    if (GetStoredText().empty())
        return mDialog->HideResults();
    juce::Component* parent = mDialog->getParentComponent();
    // The bar's bottom left corner is converted to the coordinates of the dialog's parent. A bar
    // at (20, 10) in that parent with height 30 places the dialog at (20, 40), as wide as the bar.
    const juce::Point<int> corner =
        parent != nullptr ? parent->getLocalPoint(this, juce::Point<int>(0, getHeight())) : juce::Point<int>();
    mDialog->ShowResults(GetStoredText(), corner.x, corner.y, getWidth());
}

// Sends FilterValidated as a pulse, 1 and then 0, followed by the signal without a value. A
// listener may delete the bar, so it is checked between the steps, and callers must check it again
// afterwards.
void SmartSearchBarPresetBrowser::EmitValidated()
{
    const juce::Component::SafePointer<SmartSearchBarPresetBrowser> alive(this);
    DeclarativeUI::EmitSignal(mFilterValidated, 1);
    if (alive != nullptr)
        DeclarativeUI::EmitSignal(mFilterValidated, 0);
    if (alive != nullptr)
        DeclarativeUI::EmitSignal(mFilterValidatedVoid);
}

void SmartSearchBarPresetBrowser::Validate()
{
    if (mDialog != nullptr && mDialog->IsShown())
    {
        if (mDialog->GetSelectedIndex() >= 0)
        {
            // ApplySuggestion emits the validation signals itself, so returning here keeps them
            // from being sent twice.
            ApplySuggestion(mDialog->GetSelectedIndex());
            return;
        }
        mDialog->HideResults();
    }
    const juce::Component::SafePointer<SmartSearchBarPresetBrowser> alive(this);
    EmitValidated();
    if (alive == nullptr)
        return;
    // Reached only when no suggestion was selected: the first result is selected in the
    // controller, then the list, if there is one, takes the focus on its first row.
    mController.SelectResultAt(0);
    if (IPresetResultView* list = BrowserResultList(mController))
        list->SelectFirstRowAndFocus();
}

void SmartSearchBarPresetBrowser::timerCallback(int timerId)
{
    if (timerId == kRefreshTimer)
    {
        SmartSearchBar::timerCallback(kRefreshTimer);
        return;
    }
    if (timerId == kValidationTimer)
    {
        // Stopped before validating, because the timer would otherwise repeat and because Validate
        // may end with the bar deleted.
        stopTimer(kValidationTimer);
        Validate();
    }
}

// The quiet delay has passed: the suggestions follow the text before it is announced.
void SmartSearchBarPresetBrowser::OnSearchChanged()
{
    ShowSuggestions();
}

// Returns false without sending a signal when there is no dialog or no item at the index. After
// the filter has been applied, the item must not be used again, since the suggestions may have
// been rebuilt.
bool SmartSearchBarPresetBrowser::ApplySuggestion(std::int32_t index)
{
    const SearchResultComponent* item = mDialog != nullptr ? mDialog->GetItem(index) : nullptr;
    if (item == nullptr)
        return false;
    const juce::Component::SafePointer<SmartSearchBarPresetBrowser> alive(this);
    ApplyFilterItem(*item);
    if (alive != nullptr)
        if (IPresetResultView* list = BrowserResultList(mController))
            list->SelectFirstRowAndFocus();
    return true;
}

// The order matters: copy the item's data, hide the dialog, signal the validation, apply the
// filter, then clear the text. Validation listeners therefore run before the filter is applied and
// before the field is cleared.
void SmartSearchBarPresetBrowser::ApplyFilterItem(const SearchResultComponent& item)
{
    // The item goes with the suggestions it belongs to: what it holds is copied first.
    const std::uint64_t category = item.GetCategory();
    const std::string name = item.GetFilterName();
    const juce::Component::SafePointer<SmartSearchBarPresetBrowser> alive(this);
    if (mDialog != nullptr)
    {
        mDialog->ClearSelection();
        mDialog->RefreshItemColours();
        mDialog->HideResults();
    }
    EmitValidated();
    if (alive == nullptr)
        return;
    ActiveFilter(category, name, &mController, mController.GetActiveFilters().GetStore()).Apply();
    ClearSearchBar();
    // ClearSearchBar has just restarted the refresh delay. Stopping the timer and calling its
    // callback directly announces the empty text now, not 400 ms later with the default delay.
    // Nothing may touch the bar after this call, as a listener could have deleted it.
    stopTimer(kRefreshTimer);
    timerCallback(kRefreshTimer);
}

std::string SmartSearchBarPresetBrowser::GetActiveFiltersText() const
{
    // What the panel shows, which may differ from the controller's filters
    // while the panel has not caught up.
    const SimpleFilledComponent* panel = ActiveFiltersPanel(mController);
    if (panel == nullptr)
        return "Currently no active filters.";
    // The set gives sorted names without duplicates. Two names A and B read "Currently 2 Active
    // filters : A, B, ", with the separator after the last name as well.
    const std::set<std::string> names = panel->GetShownNames();
    if (names.empty())
        return "Currently  no active filters.";
    std::string text = "Currently " + std::to_string(names.size()) + " Active filters : ";
    for (const std::string& name : names)
        text += name + ", ";
    return text;
}

void SmartSearchBarPresetBrowser::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    // The pending refresh fires first.
    startTimer(kValidationTimer, std::max(1, static_cast<int>(mRefreshDelay)) + 5);
    SmartSearchBar::textEditorReturnKeyPressed(editor);
}

void SmartSearchBarPresetBrowser::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    if (mDialog != nullptr)
        mDialog->HideResults();
    editor.selectAll();
    SmartSearchBar::textEditorEscapeKeyPressed(editor);
}

// A click on the bar brings the suggestions back for text that is already there, without waiting
// for the delay.
void SmartSearchBarPresetBrowser::mouseDown(const juce::MouseEvent& event)
{
    if (!GetStoredText().empty())
        ShowSuggestions();
    SmartSearchBar::mouseDown(event);
}

void SmartSearchBarPresetBrowser::focusGained(juce::Component::FocusChangeType cause)
{
    if (mDialog != nullptr && mDialog->IsShown())
        mDialog->HideResults();
    // The text is built at each focus gain, so it reports the filters shown at that moment. The
    // qualified call runs SmartComponent's own version, not an override further down.
    SmartComponent::SetAccessibilityTexts("Preset Searchbar : " + GetActiveFiltersText(), "", "", false);
    UpdateAccessibleTitle();
    SmartSearchBar::focusGained(cause);
}

void SmartSearchBarPresetBrowser::focusLost(juce::Component::FocusChangeType cause)
{
    // Back into the editor (Return on the bar): its text's suggestions again.
    if (juce::Component::getCurrentlyFocusedComponent() == &mEditor)
        ShowSuggestions();
    SmartSearchBar::focusLost(cause);
}

// Switching validation on also closes the suggestions; switching it off leaves them open.
void SmartSearchBarPresetBrowser::SetValidateOnFocusLoss(bool validate)
{
    if (validate && mDialog != nullptr && mDialog->IsShown())
        mDialog->HideResults();
    SmartSearchBar::SetValidateOnFocusLoss(validate);
}

void SmartSearchBarPresetBrowser::textEditorFocusLost(juce::TextEditor& editor)
{
    // A click on a component that takes the focus ends the edit before the
    // click itself is seen: the suggestions go with the focus.
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // The suggestions stay open when no component has the focus, when the bar itself has it, and
    // when it went to the dialog or something inside it, so that a suggestion can still be
    // clicked.
    if (focused != nullptr && focused != this && mDialog != nullptr && mDialog->IsShown() &&
        !mDialog->isParentOf(focused) && focused != mDialog)
        mDialog->HideResults();
    SmartSearchBar::textEditorFocusLost(editor);
}

void SmartSearchBarPresetBrowser::UpdateAccessibleTitle()
{
    const std::string& text = GetStoredText();
    const std::string keys =
        text.empty() ? " Type in to search presets then press Enter to apply filter, use arrow keys to select filters "
                       "or tab to exit the editor. "
                     : " Press Enter to filter by current name : " + text +
                           ", type in to change it, use arrow keys to select filters or tab to exit the editor. ";
    // The title can contain typed text and filter names, so its bytes are decoded explicitly as
    // UTF-8.
    mEditor.setTitle(juce::String::fromUTF8(("Search editor, " + GetActiveFiltersText() + keys).c_str()));
}

bool SmartSearchBarPresetBrowser::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    // The editor's keys: arrows reach the suggestions, the rest is typing.
    const int code = key.getKeyCode();
    // Down, Escape and Tab take the bar's own handling below. Other keys go to the base, which
    // lets them through to the editor unless the command modifier is held, so Left, Right and
    // Backspace still edit the text.
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::escapeKey || code == juce::KeyPress::tabKey)
        return keyPressed(key);
    return SmartSearchBar::keyPressed(key, origin);
}

// Handles both focus states: inEditor separates keys typed in the text field from those pressed
// while the bar itself is focused. Without a dialog or a result list it logs an error and leaves
// the key unhandled.
bool SmartSearchBarPresetBrowser::keyPressed(const juce::KeyPress& key)
{
    if (mDialog == nullptr || BrowserResultList(mController) == nullptr)
    {
        VLOG("gui", kLogError, "Missing components in SmartSearchBarPresetBrowser::keyPressed.");
        return false;
    }
    const juce::ModifierKeys mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    const int code = key.getKeyCode();
    const bool inEditor = EditorHasFocus();
    if (!inEditor)
    {
        // Only with the focus on the bar do these keys mean deletion of something other than text;
        // in the editor they never get here.
        if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
        {
            DeclarativeUI::EmitSignal(mDeleteKeyPressed);
            return true;
        }
        if (code == juce::KeyPress::returnKey && plain)
        {
            // Return on the bar starts editing, with the current text selected so that typing
            // replaces it.
            GrabFocusAndSelectAll();
            return true;
        }
        // From the bar into the active filters: Right to the first, Left to the last.
        if ((code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) && plain)
        {
            SimpleFilledComponent* panel = ActiveFiltersPanel(mController);
            if (panel != nullptr && !panel->GetShownNames().empty())
                panel->FocusFirstElement(code == juce::KeyPress::rightKey);
            else
                mController.Announce("No active filter");
            return true;
        }
    }
    else if (code == juce::KeyPress::tabKey)
    {
        // The bar itself holds the focus: its arrows reach the active filters.
        setWantsKeyboardFocus(true);
        // The bar has to want the focus before it can take it from its own editor. A second Tab
        // then finds inEditor false and goes to the base.
        grabKeyboardFocus();
        return true;
    }
    if (code == juce::KeyPress::downKey && plain)
    {
        // Down moves through open suggestions. With none open it is still consumed, but the
        // announcement is made only from the editor.
        if (mDialog->IsShown())
            mDialog->SelectNextRow();
        else if (inEditor)
            mController.Announce("No filter found");
        return true;
    }
    // Escape is taken only while suggestions are open, and it returns to the editor with the text
    // selected. Otherwise it falls through to the base.
    if (code == juce::KeyPress::escapeKey && plain && mDialog->IsShown())
    {
        mDialog->HideResults();
        GrabFocusAndSelectAll();
        return true;
    }
    return SmartSearchBar::keyPressed(key);
}
} // namespace Veloran::JuceVeloranLib
