#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/PresetCheckFindings.h"
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"
#include "juceveloranlib/src/SoundDesignManager/Window/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
class GroupPresetToValidate;
class TabPresetValidator;

// The text of a result line: a click selects the line, a double click opens its preset.
class CustomLabelListener : public juce::Label
{
public:
    CustomLabelListener(GroupPresetToValidate& group, int row, std::string path);
    void Set(int row, std::string path);
    void mouseDown(const juce::MouseEvent& event) override;

private:
    GroupPresetToValidate& mGroup;
    int mRow;
    std::string mPath;
};

// One finding: its message and, where it can be repaired, "Fix".
class LinePresetToValidate : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr float kFixWidth = 30.0f;

    LinePresetToValidate(const PresetCheckFinding& finding, GroupPresetToValidate& group, bool repairable, int row);
    ~LinePresetToValidate() override;
    void Set(const PresetCheckFinding& finding, int row);
    void SetSelected(bool selected);
    void resized() override;
    void buttonClicked(juce::Button* button) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    SDLookAndFeel mLookAndFeel;
    PresetCheckFinding mFinding;
    GroupPresetToValidate& mGroup;
    bool mRepairable;
    CustomLabelListener mLabel;
    juce::TextButton mFix{"Fix"};
};

// The findings of one code: a header with the count, an expand toggle,
// "Fix All" where the code can be repaired, and one line per finding.
class GroupPresetToValidate : public juce::Component, public juce::ListBoxModel, public juce::Button::Listener
{
public:
    static constexpr int kFixAllWidth = 40;
    static constexpr int kHeaderHeight = 20;
    static constexpr int kBottomMargin = 5;
    static constexpr int kRowHeight = 25;
    static constexpr int kIndent = 12;

    GroupPresetToValidate(std::int32_t code, std::vector<PresetCheckFinding> findings, bool repairable,
                          ControllerSoundDesigner& controller, int width, int height, TabPresetValidator& tab);
    ~GroupPresetToValidate() override;

    // The height of a group of `rows` findings; `height` is half the tab's.
    static int GroupHeight(int rows, int height);

    std::function<void()> mOnResize;

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void buttonClicked(juce::Button* button) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void resized() override;

    void Deselect() { mList.deselectAllRows(); }
    void SelectRow(int row, juce::ModifierKeys mods) { mList.selectRowsBasedOnModifierKeys(row, mods, false); }
    // Opens the finding's preset in the instrument.
    void OpenPreset(const std::string& path);
    // Repairs one finding and saves its preset.
    void Fix(PresetCheckFinding finding);
    void FixAll();


private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ToggleList();

    SDLookAndFeel mLookAndFeel;
    TabPresetValidator& mTab;
    int mRepairable;
    ControllerSoundDesigner& mController;
    std::vector<PresetCheckFinding> mFindings;
    juce::ListBox mList;
    int mExpandedHeight = 0;
    juce::ToggleButton mToggle;
    juce::TextButton mFixAll{"Fix All"};
    juce::Label mHeader;
    std::string mHelpText;
};

// The content of one list's viewport: its groups, stacked in code order.
class PresetValidatorContainer : public juce::Component
{
public:
    void Clear();
    void Add(std::unique_ptr<GroupPresetToValidate> group);
    // Stacks the groups from the top, each `width` wide; returns the total height.
    int Stack(int width);
    const std::vector<std::unique_ptr<GroupPresetToValidate>>& GetGroups() const { return mGroups; }

private:
    std::vector<std::unique_ptr<GroupPresetToValidate>> mGroups;
};
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
