/*
 * Offers matching names in a popup list while the user types into a text field. A click in the
 * field collects the candidates through the controller, UpdateSuggestions filters them by the text
 * and opens, places or closes the popup, and a chosen entry comes back through a callback to
 * Choose. While the popup is open, a desktop mouse listener and a timer watch for clicks and focus
 * that have moved elsewhere. ClosePopup undoes all of that and has to run before the editor is
 * destroyed. ModelChanged separately loads the first selected preset.
 */
#include "juceveloranlib/src/SoundDesignManager/Window/TypeaheadEditor.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"

#include <algorithm>
#include <cctype>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace
{
std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which bytes of non-ASCII UTF-8 text would be as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
} // namespace

std::vector<std::string> MatchCandidates(const std::vector<std::string>& candidates, const std::string& text)
{
    // An empty text is found at position 0 of each candidate, so an empty field offers the full
    // list. Otherwise "cut" keeps "FilterCutoff", and the match is returned in its own spelling.
    const std::string wanted = Lower(text);
    std::vector<std::string> matches;
    for (const std::string& candidate : candidates)
        if (Lower(candidate).find(wanted) != std::string::npos)
            matches.push_back(candidate);
    return matches;
}

// ---------------------------------------------------------------- popup

TypeaheadPopupMenu::TypeaheadPopupMenu(std::string ignoredEntry) : mIgnoredEntry(std::move(ignoredEntry))
{
    mList.setModel(this);
    mList.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible(mList);
}

TypeaheadPopupMenu::~TypeaheadPopupMenu()
{
    // Detaches the list first, as it would otherwise hold a pointer to a model that is being
    // destroyed.
    mList.setModel(nullptr);
}

void TypeaheadPopupMenu::SetItems(std::vector<std::string> items)
{
    // The items have to be replaced before updateContent, which asks getNumRows for the new count.
    mItems = std::move(items);
    mList.updateContent();
    mList.repaint();
}

int TypeaheadPopupMenu::getNumRows()
{
    return static_cast<int>(mItems.size());
}

void TypeaheadPopupMenu::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A ListBox may ask for rows past the end of the model, so the index is checked before it is
    // used.
    if (row < 0 || row >= getNumRows())
        return;
    g.fillAll(selected ? juce::Colours::white : juce::Colours::black);
    g.setColour(selected ? juce::Colours::black : juce::Colours::white);
    g.drawText(juce::String::fromUTF8(mItems[static_cast<std::size_t>(row)].c_str()), 0, 0, width, height,
               juce::Justification::centredLeft, true);
}

void TypeaheadPopupMenu::listBoxItemClicked(int row, const juce::MouseEvent&)
{
    if (row < 0 || row >= getNumRows() || !mCallback)
        return;
    // A copy, so the name stays valid even if the callback replaces mItems.
    const std::string item = mItems[static_cast<std::size_t>(row)];
    if (item != mIgnoredEntry)
        mCallback(item);
}

void TypeaheadPopupMenu::returnKeyPressed(int row)
{
    // The row is negative when nothing is selected, and the key is then ignored.
    if (row >= 0 && row < getNumRows() && mCallback)
        mCallback(mItems[static_cast<std::size_t>(row)]);
}

void TypeaheadPopupMenu::resized()
{
    mList.setBounds(getLocalBounds());
}

// ---------------------------------------------------------------- editor

TypeaheadEditor::TypeaheadEditor(ControllerSoundDesigner& controller) : mController(controller)
{
    mEditor.setTextToShowWhenEmpty("Parameters", juce::Colours::white);
    mEditor.addListener(this);
    // Clicks on a child do not reach its parent's mouseDown by themselves. The true includes the
    // components nested in the text field, which receive most of the field's surface.
    mEditor.addMouseListener(this, true);
    mEditor.addKeyListener(this);
    addAndMakeVisible(mEditor);
    mController.AddObserver(this);
}

TypeaheadEditor::~TypeaheadEditor()
{
    // Comes first, because it takes this object off the popup's list and off the desktop's mouse
    // listeners.
    ClosePopup();
    mEditor.removeKeyListener(this);
    mEditor.removeListener(this);
}

void TypeaheadEditor::resized()
{
    mEditor.setBounds(getLocalBounds());
}

void TypeaheadEditor::mouseDown(const juce::MouseEvent& event)
{
    // While the popup is open the desktop reports the field's clicks as well.
    if (event.eventTime == mLastPress)
        return;
    mLastPress = event.eventTime;
    // The event may come from the field or, through the desktop listener, from elsewhere, so its
    // origin decides between filling the list and closing it.
    const bool inside =
        event.eventComponent != nullptr && (event.eventComponent == this || isParentOf(event.eventComponent));
    if (inside)
    {
        if (mController.IsSameInstrument())
        {
            mController.SetStatus("Retrieving parameters", kStatusNotice);
            // Refilled at each click, so the names follow the instrument and do not pile up.
            // Without a manager the list stays empty, and UpdateSuggestions then closes the popup.
            mCandidates.clear();
            IPresetManager* manager = mController.GetPresetManager();
            if (manager != nullptr)
            {
                // Every preset parameter of the instrument, whether or not the
                // current preset stores it, and none of the preset's own text keys.
                std::vector<std::uint32_t> ids;
                manager->ListParamIds(ids, kInstrumentPart);
                for (const std::uint32_t id : ids)
                    mCandidates.push_back(manager->GetParamName(id));
            }
            UpdateSuggestions();
        }
        else
        {
            // The hint becomes a candidate, so typing text it contains, such as "check", lists it.
            // Clicking it there does nothing, since the popup is built with the hint as its
            // ignored entry.
            mCandidates.push_back(kHint);
            mController.SetStatus(kHint, kStatusError);
            mController.NotifyStatusChanged();
        }
    }
    const bool inPopup = mPopup != nullptr && event.eventComponent != nullptr &&
                         (event.eventComponent == mPopup.get() || mPopup->isParentOf(event.eventComponent));
    if (!inside && !inPopup)
        ClosePopup();
}

void TypeaheadEditor::textEditorTextChanged(juce::TextEditor&)
{
    UpdateSuggestions();
}

void TypeaheadEditor::UpdateSuggestions()
{
    // Filters the full candidates each time rather than the last suggestions, so deleting a
    // character brings entries back.
    mSuggestions = MatchCandidates(mCandidates, mEditor.getText().toStdString());
    if (mSuggestions.empty())
    {
        ClosePopup();
        return;
    }
    // Only the first call with a match builds the popup and its listeners; later calls just move,
    // resize and refill it.
    if (mPopup == nullptr)
    {
        mPopup = std::make_unique<TypeaheadPopupMenu>(kHint);
        // Inside the window rather than as a window of its own: it follows
        // the window and needs no window manager.
        if (juce::Component* top = getTopLevelComponent(); top != nullptr && top != this)
            top->addAndMakeVisible(*mPopup);
        else
            mPopup->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        mPopup->setVisible(true);
        // The callback runs later from the message queue, when the editor may be gone; the
        // SafePointer is null in that case. The name is captured by value because the popup's own
        // copy may not last that long.
        const juce::Component::SafePointer<TypeaheadEditor> editor(this);
        mPopup->SetChoiceCallback([editor](const std::string& name) {
            // The popup is deleted once its click has been handled.
            juce::MessageManager::callAsync([editor, name] {
                if (editor != nullptr)
                    editor->Choose(name);
            });
        });
        mPopup->GetList().addKeyListener(this);
        // Clicks outside the editor reach mouseDown only through the desktop, and they are what
        // closes the popup.
        juce::Desktop::getInstance().addGlobalMouseListener(this);
        mListeningToDesktop = true;
        // Polls five times a second for lost focus or an application in the background, which no
        // click would report.
        startTimer(200);
    }
    const int rowHeight = mPopup->GetList().getRowHeight();
    // At most kMaxRows rows are visible and the rest scroll: with rows of 22 pixels, 40 matches
    // give a height of 330 and 3 matches give 66.
    const int rows = std::min(static_cast<int>(mSuggestions.size()), kMaxRows);
    juce::Component* parent = mPopup->getParentComponent();
    // The position is in the parent's coordinates when the popup lies inside the window, and in
    // screen coordinates when it is on the desktop.
    const juce::Point<int> corner = parent != nullptr
                                        ? parent->getLocalPoint(&mEditor, juce::Point<int>(0, mEditor.getHeight()))
                                        : mEditor.localPointToGlobal(juce::Point<int>(0, mEditor.getHeight()));
    mPopup->setBounds(corner.x, corner.y, static_cast<int>(mEditor.getWidth() * 2.5), rowHeight * rows);
    // The false leaves the keyboard focus in the field, so typing goes on uninterrupted.
    mPopup->toFront(false);
    mPopup->SetItems(mSuggestions);
}

void TypeaheadEditor::Choose(const std::string& name)
{
    // The false suppresses the change notification; otherwise textEditorTextChanged would filter
    // by the chosen name and open the list again.
    mEditor.setText(juce::String::fromUTF8(name.c_str()), false);
    if (mPopup != nullptr)
        mPopup->GetList().removeKeyListener(this);
    mPopup.reset();
}

void TypeaheadEditor::ClosePopup()
{
    // The key listener has to be removed while the list still exists. The whole method may also
    // run with no popup open, as the destructor and a click elsewhere do.
    if (mPopup != nullptr)
        mPopup->GetList().removeKeyListener(this);
    mPopup.reset();
    stopTimer();
    if (mListeningToDesktop)
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
    mListeningToDesktop = false;
}

bool TypeaheadEditor::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    if (origin == &mEditor)
    {
        // Only a plain Down moves into the list; with a modifier it stays with the text field, as
        // does every other key.
        const bool down = key.getKeyCode() == juce::KeyPress::downKey && !key.getModifiers().isAnyModifierKeyDown();
        if (!down)
            return false;
        if (mPopup != nullptr)
        {
            // Focus is now in the popup, which focusLost and timerCallback both accept, so it
            // stays open.
            mPopup->GetList().grabKeyboardFocus();
            mPopup->GetList().selectRow(0);
        }
        return true;
    }
    if (mPopup != nullptr && origin == &mPopup->GetList())
    {
        // Navigation stays in the list; anything else types into the field.
        const int code = key.getKeyCode();
        if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey || code == juce::KeyPress::returnKey)
            return false;
        // Moves the focus back and passes the key on, so the character that ended the navigation
        // is not lost.
        mEditor.grabKeyboardFocus();
        return mEditor.keyPressed(key);
    }
    return false;
}

void TypeaheadEditor::focusLost(FocusChangeType)
{
    // With no focused component at all, isParentOf gives false and the popup closes as well.
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (mPopup != nullptr && focused != mPopup.get() && !mPopup->isParentOf(focused))
        ClosePopup();
}

void TypeaheadEditor::timerCallback()
{
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    const bool inside = focused != nullptr && (focused == this || isParentOf(focused));
    const bool inPopup =
        mPopup != nullptr && focused != nullptr && (focused == mPopup.get() || mPopup->isParentOf(focused));
    // ClosePopup also stops this timer, so the polling ends with the popup.
    if (!juce::Process::isForegroundProcess() || (!inside && !inPopup))
        ClosePopup();
}

void TypeaheadEditor::ModelChanged(std::int32_t currentTab)
{
    // Loading a preset is limited to the moment this tab is shown, the selection shares one
    // instrument and no task is running.
    if (currentTab != kTabUtilities || !mController.IsSameInstrument() || !mController.IsIdle())
        return;
    IPresetManager* manager = mController.GetPresetManager();
    auto* browser =
        manager != nullptr ? dynamic_cast<PresetBrowserController*>(manager->GetBrowserController()) : nullptr;
    if (browser == nullptr)
    {
        mController.SetStatus(kNoBrowserText, kStatusError);
        mController.NotifyStatusChanged();
        return;
    }
    try
    {
        const std::vector<PresetDataId> presets = mController.GetSelectedPresets();
        // An empty pack has no instrument to offer the parameters of.
        if (presets.empty())
            return;
        const std::string path = browser->GetPresetFilePath(presets.front(), true);
        // Compares names only, so a preset that is already current is not loaded again on each
        // notification.
        if (manager->GetCurrentPresetData().mId.mName != presets.front().mName)
            browser->LoadPresetFromPath(false, 0, path, 3);
    }
    catch (const std::exception& failure)
    {
        VLOG("common", kLogError, "cannot load the pack's first preset: ", failure.what());
        mController.SetStatus(failure.what(), kStatusError);
        mController.NotifyStatusChanged();
    }
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
