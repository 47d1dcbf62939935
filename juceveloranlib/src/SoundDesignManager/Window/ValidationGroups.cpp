/*
 * Shows findings as collapsible groups of lines with buttons to repair them. Each group is the
 * model of its own list and creates or reuses a line per visible row; a line's label passes clicks
 * up to the group, which selects the row or opens the preset. Repairs go through the controller,
 * one finding at once or all of them as a task. Groups set their own height, and the container,
 * which owns them, stacks them by it, so a height change calls for stacking again.
 */
#include "juceveloranlib/src/SoundDesignManager/Window/ValidationGroups.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/SoundDesignManager/PresetChecks.h"
#include "juceveloranlib/src/SoundDesignManager/Window/BottomInfoBar.h"
#include "juceveloranlib/src/SoundDesignManager/Window/TabPresetValidator.h"
#include "juceveloranlib/src/SoundDesignManager/Window/ValidationCsv.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace
{
const juce::Colour kListColour(0xFF27272Du);
} // namespace

// ---------------------------------------------------------------- label

CustomLabelListener::CustomLabelListener(GroupPresetToValidate& group, int row, std::string path)
    : mGroup(group), mRow(row), mPath(std::move(path))
{}

void CustomLabelListener::Set(int row, std::string path)
{
    // Row and path must change together when a line is reused, or a double click would open the
    // preset of the finding shown before.
    mRow = row;
    mPath = std::move(path);
}

void CustomLabelListener::mouseDown(const juce::MouseEvent& event)
{
    // The label covers the whole line and takes its clicks, so it has to pass the selection on to
    // the list; the modifiers allow several rows to be picked. A double click arrives as two
    // presses: the first selects, the second selects again and opens.
    mGroup.SelectRow(mRow, event.mods);
    if (event.getNumberOfClicks() == 2)
        mGroup.OpenPreset(mPath);
}

// ---------------------------------------------------------------- line

LinePresetToValidate::LinePresetToValidate(const PresetCheckFinding& finding, GroupPresetToValidate& group,
                                           bool repairable, int row)
    : mFinding(finding), mGroup(group), mRepairable(repairable), mLabel(group, row, finding.mPath)
{
    mLabel.setText(juce::String::fromUTF8(finding.mMessage.c_str()), juce::dontSendNotification);
    mLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible(mLabel);
    mFix.setLookAndFeel(&mLookAndFeel);
    // Without a repair the button is not added as a child and so stays invisible, although resized
    // still places it. Set does not revisit this, because a line is reused only within its group,
    // where the answer is the same.
    if (mRepairable)
    {
        mFix.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF47464Du));
        mFix.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        mFix.addListener(this);
        addAndMakeVisible(mFix);
    }
}

LinePresetToValidate::~LinePresetToValidate()
{
    // Detaches the button from the look and feel that is destroyed along with this line.
    mFix.setLookAndFeel(nullptr);
}

void LinePresetToValidate::Set(const PresetCheckFinding& finding, int row)
{
    mFinding = finding;
    mLabel.Set(row, finding.mPath);
    mLabel.setText(juce::String::fromUTF8(finding.mMessage.c_str()), juce::dontSendNotification);
}

void LinePresetToValidate::SetSelected(bool selected)
{
    // The group paints a selected row white, so the text has to turn black to stay readable.
    mLabel.setColour(juce::Label::textColourId, selected ? juce::Colours::black : juce::Colours::white);
}

void LinePresetToValidate::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    mLabel.setBounds(0, 0, width, height);
    const auto fix = static_cast<int>(kFixWidth);
    mFix.setBounds(width - fix, height / 16, fix, height - height / 8);
}

void LinePresetToValidate::buttonClicked(juce::Button* button)
{
    if (button == &mFix)
        mGroup.Fix(mFinding);
}

// ---------------------------------------------------------------- group

GroupPresetToValidate::GroupPresetToValidate(std::int32_t code, std::vector<PresetCheckFinding> findings,
                                             bool repairable, ControllerSoundDesigner& controller, int width,
                                             int height, TabPresetValidator& tab)
    : mTab(tab), mRepairable(repairable ? 1 : 0), mController(controller), mFindings(std::move(findings))
{
    setLookAndFeel(&mLookAndFeel);
    const std::string help = GetIssueHelp(code);
    if (!help.empty())
        mHelpText = "[HELP] " + help;
    // Repairs are offered only in sound design mode. This is settled before "Fix All" and the
    // lines are made, as both depend on mRepairable.
    IPresetManager* manager = controller.GetPresetManager();
    if (manager == nullptr || !manager->IsSoundDesignMode())
        mRepairable = 0;

    mToggle.setToggleState(true, juce::dontSendNotification);
    mToggle.addListener(this);
    addAndMakeVisible(mToggle);
    if (mRepairable != 0 && !mFindings.empty())
    {
        mFixAll.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000u));
        mFixAll.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        mFixAll.addListener(this);
        // Brings the button's enter and exit events to this group, which shows the help text for
        // them.
        mFixAll.addMouseListener(this, false);
        addAndMakeVisible(mFixAll);
    }
    mHeader.setFont(juce::Font(20.0f));
    mHeader.setColour(juce::Label::textColourId, juce::Colours::white);
    mHeader.setText(juce::String::fromUTF8(
                        (GetPresetIssueDisplayTitle(code) + " (" + std::to_string(mFindings.size()) + ") ").c_str()),
                    juce::dontSendNotification);
    addAndMakeVisible(mHeader);

    mList.setModel(this);
    mList.setOutlineThickness(1);
    mList.setColour(juce::ListBox::outlineColourId, juce::Colour(0xFF808080u));
    mList.setColour(juce::ListBox::backgroundColourId, kListColour);
    mList.setRowHeight(kRowHeight);
    mList.getViewport()->setScrollBarThickness(10);
    addAndMakeVisible(mList);
    // Comes last, since it triggers resized, which lays out the children set up above.
    setSize(width, GroupHeight(static_cast<int>(mFindings.size()), height));
}

GroupPresetToValidate::~GroupPresetToValidate()
{
    // The bar keeps no help text of a group that is gone.
    if (mTab.GetInfoBar() != nullptr && mTab.GetInfoBar()->IsHelpShown() && !mHelpText.empty() &&
        mFixAll.isMouseOver(true))
        mTab.GetInfoBar()->HideHelp();
    // The list must not keep a pointer to this model, nor the component one to mLookAndFeel, once
    // the members are destroyed.
    mList.setModel(nullptr);
    setLookAndFeel(nullptr);
}

int GroupPresetToValidate::GroupHeight(int rows, int height)
{
    // A long list scrolls inside a group of a quarter of the tab.
    if (rows * kRowHeight >= height)
        return kBottomMargin + height / 2;
    return rows * kRowHeight + kHeaderHeight + kBottomMargin;
}

int GroupPresetToValidate::getNumRows()
{
    return static_cast<int>(mFindings.size());
}

void GroupPresetToValidate::paintListBoxItem(int, juce::Graphics& g, int, int, bool selected)
{
    // Only the background is drawn here; the text belongs to the line component of the row.
    if (selected)
        g.fillAll(juce::Colours::white);
}

juce::Component* GroupPresetToValidate::refreshComponentForRow(int row, bool selected, juce::Component* existing)
{
    // The list hands over ownership of the existing component: it has to be returned again or
    // deleted. Rows past the end get none.
    if (row < 0 || row >= getNumRows())
    {
        delete existing;
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(row);
    auto* line = dynamic_cast<LinePresetToValidate*>(existing);
    // Reusing the line while scrolling avoids building a new label and button for each row that
    // comes into view.
    if (line != nullptr)
        line->Set(mFindings[index], row);
    else
    {
        delete existing;
        line = new LinePresetToValidate(mFindings[index], *this, mRepairable != 0, row);
    }
    line->SetSelected(selected);
    return line;
}

void GroupPresetToValidate::selectedRowsChanged(int lastRowSelected)
{
    // Clearing a list reports -1; passing that on would make a group that is being cleared clear
    // the others in turn.
    if (lastRowSelected >= 0)
        mTab.DeselectOthers(*this);
}

void GroupPresetToValidate::OpenPreset(const std::string& path)
{
    // A click must never take the window down: a missing browser is shown.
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
        browser->LoadPresetFromPath(false, 0, path, 3);
    }
    catch (const std::exception& failure)
    {
        VLOG("common", kLogError, "cannot open the preset ", path, ": ", failure.what());
        mController.SetStatus(failure.what(), kStatusError);
        mController.NotifyStatusChanged();
    }
}

// Takes the finding by value, so it stays valid even if the line that passed it is deleted during
// the repair.
void GroupPresetToValidate::Fix(PresetCheckFinding finding)
{
    mController.ApplyFix(finding);
    mController.CommitFix(finding, true);
}

void GroupPresetToValidate::FixAll()
{
    ControllerSoundDesigner& controller = mController;
    // The reports belong to a running task: nothing is repaired or counted.
    if (!controller.IsIdle())
    {
        controller.SetStatus(kTaskRunningText, kStatusNotice);
        controller.NotifyStatusChanged();
        return;
    }
    // The task gets its own copy of the findings and a reference to the controller, but not this
    // group, so it does not depend on the group staying alive.
    const std::vector<PresetCheckFinding> findings = mFindings;
    controller.RunTask(
        [&controller, findings] {
            // Each finding is copied for its repair, and CommitFix runs only when ApplyFix reports
            // success.
            for (PresetCheckFinding finding : findings)
                if (controller.ApplyFix(finding))
                    controller.CommitFix(finding, false);
            controller.SetStatus("Fixed " + std::to_string(findings.size()) + " Presets", kStatusSuccess);
            controller.NotifyStatusChanged();
        },
        false);
}

void GroupPresetToValidate::ToggleList()
{
    const int rows = getNumRows();
    if (mList.isVisible())
    {
        // Remembered for the next expansion, because collapsing reduces the height to the header.
        mExpandedHeight = getHeight();
        // Hidden before the size changes, because resized would otherwise lay the list out again;
        // for the same reason it is made visible before the group grows.
        mList.setVisible(false);
        mList.setSize(0, 0);
        setSize(getWidth(), kHeaderHeight);
    }
    else
    {
        mList.setVisible(true);
        // Cuts a remembered height that exceeds what the rows need. A group of 3 rows with a
        // height of 100 keeps it, since 75 is not below 70; at 200 it would shrink to 105.
        if (rows * kRowHeight < mExpandedHeight - 30)
            setSize(getWidth(), rows * kRowHeight + 30);
        else
            setSize(getWidth(), mExpandedHeight);
    }
    // The callback is optional; it tells the owner that the groups below may have to move.
    if (mOnResize)
        mOnResize();
    repaint();
}

void GroupPresetToValidate::buttonClicked(juce::Button* button)
{
    if (button == &mToggle)
        ToggleList();
    else if (button == &mFixAll)
        FixAll();
}

void GroupPresetToValidate::mouseEnter(const juce::MouseEvent& event)
{
    // The group receives its own enter events here too, so the sender is checked.
    if (event.eventComponent == &mFixAll && !mHelpText.empty() && mTab.GetInfoBar() != nullptr)
        mTab.GetInfoBar()->ShowHelp(mHelpText);
}

void GroupPresetToValidate::mouseExit(const juce::MouseEvent& event)
{
    if (event.eventComponent == &mFixAll && !mHelpText.empty() && mTab.GetInfoBar() != nullptr &&
        mTab.GetInfoBar()->IsHelpShown())
        mTab.GetInfoBar()->HideHelp();
}

void GroupPresetToValidate::resized()
{
    const int width = getWidth();
    mToggle.setBounds(0, 4, kIndent, kIndent);
    mFixAll.setBounds(width - kFixAllWidth, 0, kFixAllWidth, kHeaderHeight);
    mHeader.setBounds(kIndent, 0, width - 80, kHeaderHeight);
    // The extra 2 make room for the outline of 1 at the top and bottom: 3 rows in a group of 100
    // get min(80, 77) = 77. In a limited group the first value wins and the list scrolls.
    if (mList.isVisible())
        mList.setBounds(kIndent, kHeaderHeight, width - kIndent,
                        std::min(getHeight() - kHeaderHeight, getNumRows() * kRowHeight + 2));
}

// ---------------------------------------------------------------- container

void PresetValidatorContainer::Clear()
{
    // Takes the groups out of the component tree before their owner deletes them.
    removeAllChildren();
    mGroups.clear();
}

void PresetValidatorContainer::Add(std::unique_ptr<GroupPresetToValidate> group)
{
    // Must come before the move, which leaves the pointer null.
    addAndMakeVisible(*group);
    mGroups.push_back(std::move(group));
}

int PresetValidatorContainer::Stack(int width)
{
    int y = 0;
    for (const auto& group : mGroups)
    {
        // Keeps each group's own height and sets only its place and width. An expanded group of
        // 100 above a collapsed one of 20 puts them at 0 and 100 and returns 120; without groups
        // the result is 0.
        group->setBounds(0, y, width, group->getHeight());
        y += group->getHeight();
    }
    return y;
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
