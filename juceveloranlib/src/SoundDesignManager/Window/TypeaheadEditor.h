/*
 * Declares a text field with a suggestion popup, and the filter function both rely on. The editor
 * owns the popup and creates it only while there is something to offer; the popup knows nothing of
 * the editor and reports a choice through the callback it was given. The editor listens to its own
 * text field, to the popup's list and to the controller, which it holds by reference and which
 * must outlive it.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
// The candidates that contain the text, letter case aside, in their order.
std::vector<std::string> MatchCandidates(const std::vector<std::string>& candidates, const std::string& text);

// The list of suggestions under the parameter-name field.
class TypeaheadPopupMenu : public juce::Component, public juce::ListBoxModel
{
public:
    // Clicks on the ignored entry do not reach the callback, which lets a hint stand among the
    // items.
    explicit TypeaheadPopupMenu(std::string ignoredEntry);
    ~TypeaheadPopupMenu() override;

    void SetItems(std::vector<std::string> items);
    void SetChoiceCallback(std::function<void(const std::string&)> callback) { mCallback = std::move(callback); }

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& event) override;
    void returnKeyPressed(int row) override;
    void resized() override;

    // Lets the editor attach its key listener, move the focus and read the row height.
    juce::ListBox& GetList() { return mList; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::function<void(const std::string&)> mCallback;
    juce::ListBox mList;
    std::vector<std::string> mItems;
    std::string mIgnoredEntry;
};

// A one-line field that offers the names of the instrument's preset
// parameters as the user types, once the presets share one instrument.
class TypeaheadEditor : public juce::Component,
                        public juce::TextEditor::Listener,
                        public juce::KeyListener,
                        public juce::Timer,
                        public ObserverSoundDesigner
{
public:
    static constexpr const char* kHint = "Press Check ! The instrument must be the same for all presets";
    static constexpr int kMaxRows = 15;
    // The instrument part whose parameter names are offered.
    static constexpr std::uint32_t kInstrumentPart = 1;

    explicit TypeaheadEditor(ControllerSoundDesigner& controller);
    ~TypeaheadEditor() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    // The origin tells the text field from the popup's list; returning false lets the key take its
    // normal course.
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    using juce::Component::keyPressed;
    void focusLost(FocusChangeType cause) override;
    void timerCallback() override;
    void resized() override;

    void PackChanged() override {}
    void ModelChanged(std::int32_t currentTab) override;

    void UpdateSuggestions();
    void ClosePopup();

    juce::TextEditor& GetEditor() { return mEditor; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Choose(const std::string& name);

    // The part of mCandidates that matches the current text, in the same order.
    std::vector<std::string> mSuggestions;
    // Null while no suggestions are shown.
    std::unique_ptr<TypeaheadPopupMenu> mPopup;
    // Filled by a click in the field, not by typing.
    std::vector<std::string> mCandidates;
    juce::TextEditor mEditor;
    ControllerSoundDesigner& mController;
    // Pairs the adding and removing of the desktop mouse listener.
    bool mListeningToDesktop = false;
    // Time of the last press handled, used to drop the second report of the same click.
    juce::Time mLastPress;
};
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
