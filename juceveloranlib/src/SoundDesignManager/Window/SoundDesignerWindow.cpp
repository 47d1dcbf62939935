/*
 * Builds the window from the inside out: ContentWindow owns the controller, and the toolbar, tabs
 * and status bar work on it by reference. Choosing a pack or pressing the button hands work to the
 * controller's RunTask, and changing tabs tells the controller which tab is current, which in turn
 * decides what the toolbar starts. On destruction the controller is shut down before the views go.
 * The instrument reports through SoundDesignerWindow, where SetSlotBuilt has to come before the
 * RefreshAfterRebuild that reads its record.
 */
#include "juceveloranlib/src/SoundDesignManager/Window/SoundDesignerWindow.h"

#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/SoundDesignManager/Window/TabExport.h"
#include "juceveloranlib/src/SoundDesignManager/Window/TabOrganize.h"
#include "juceveloranlib/src/SoundDesignManager/Window/TabPresetValidator.h"
#include "juceveloranlib/src/SoundDesignManager/Window/TabUtils.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
// ---------------------------------------------------------------- pack selector

ComboBoxSoundDesigner::ComboBoxSoundDesigner(ControllerSoundDesigner& controller) : mController(controller)
{
    setTextWhenNothingSelected("Select Bank");
    setJustificationType(juce::Justification::centred);
}

void ComboBoxSoundDesigner::RefillItems()
{
    // Silent, as a notification would reach comboBoxChanged and select a pack with empty text.
    // Clearing also drops the selection, so picking the same pack again counts as a change.
    clear(juce::dontSendNotification);
    const std::vector<std::string> names = mController.GetPackNames();
    int id = 1;
    for (const std::string& name : names)
    {
        // The id advances even for a skipped name, so ids follow the positions in the pack list:
        // "A", "", "C" become items 1 and 3, and the result list gets 4.
        if (!name.empty())
            addItem(juce::String::fromUTF8(name.c_str()), id);
        ++id;
    }
    addSeparator();
    addItem(kResultListName, id);
}

void ComboBoxSoundDesigner::mouseDown(const juce::MouseEvent&)
{
    // Refilled before the popup opens, since showPopup works on a copy of the menu.
    RefillItems();
    if (isEnabled())
        showPopup();
}

// ---------------------------------------------------------------- toolbar

ToolbarSoundDesigner::ToolbarSoundDesigner(ControllerSoundDesigner& controller)
    : mController(controller), mPackSelector(controller)
{
    mButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000u));
    mButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF0000FFu));
    mButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    mButton.setLookAndFeel(&mButtonLookAndFeel);
    mPackSelector.setLookAndFeel(&mComboLookAndFeel);
    mButton.addListener(this);
    mPackSelector.addListener(this);
    addAndMakeVisible(mPackSelector);
    addAndMakeVisible(mButton);
}

ToolbarSoundDesigner::~ToolbarSoundDesigner()
{
    // setLookAndFeel takes no ownership, so the controls let go of the looks before those are
    // destroyed.
    mButton.setLookAndFeel(nullptr);
    mPackSelector.setLookAndFeel(nullptr);
}

void ToolbarSoundDesigner::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::transparentBlack);
}

void ToolbarSoundDesigner::resized()
{
    // An odd pixel goes to the button: a width of 101 splits into 50 and 51.
    const int half = getWidth() / 2;
    mPackSelector.setBounds(0, 0, half, getHeight());
    mButton.setBounds(half, 0, getWidth() - half, getHeight());
}

void ToolbarSoundDesigner::buttonClicked(juce::Button* button)
{
    if (button != &mButton || mController.GetCurrentTab() != kTabValidation)
        return;
    // The task captures the controller and not the toolbar, so it doesn't depend on the toolbar's
    // lifetime.
    ControllerSoundDesigner& controller = mController;
    controller.RunTask([&controller] { controller.ValidatePack(); }, true);
}

void ToolbarSoundDesigner::comboBoxChanged(juce::ComboBox* comboBox)
{
    if (comboBox != &mPackSelector)
        return;
    ControllerSoundDesigner& controller = mController;
    // Selected at once and on every tab, before a task that works on the selection can start. On
    // the tabs not tested below, nothing more happens.
    controller.SelectPack(mPackSelector.getText().toStdString());
    const std::int32_t tab = controller.GetCurrentTab();
    if (tab == kTabFeatured)
        controller.RunTask([&controller] { controller.CollectSelectedPresets(); }, true);
    else if (tab == kTabValidation)
        // One task: a second request would be refused while the first runs.
        controller.RunTask(
            [&controller] {
                controller.ValidatePack();
                controller.CollectSelectedPresets();
            },
            true);
}

// ---------------------------------------------------------------- tabs

Tab::Tab(ControllerSoundDesigner& controller, ToolbarSoundDesigner& toolbar, float width, float height)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtLeft), mController(controller), mToolbar(toolbar)
{
    setTabBarDepth(static_cast<int>(mDepth));
    // Leaves 40 pixels for the tab bar. The pointer is kept for GetValidator; addTab with true
    // gives ownership to the tabbed component.
    mValidator = new TabPresetValidator(controller, width - 40.0f, height);
    // The first tab added becomes current right away, so currentTabChanged already runs here and
    // needs mController and mToolbar to be set.
    addTab("Validation", mColour, mValidator, true);
    IPresetManager* manager = controller.GetPresetManager();
    // Validator mode stops at the one tab above; without a manager the full set is built.
    if (manager == nullptr || !manager->IsValidatorMode())
    {
        addTab("Featured", mColour, new TabOrganize(controller), true);
        addTab("Utilities", mColour, new TabUtils(controller), true);
        addTab("Export", mColour, new TabExport(controller), true);
    }
}

std::int32_t Tab::TabIndexOfName(const juce::String& name)
{
    if (name == "Validation")
        return kTabValidation;
    if (name == "Featured")
        return kTabFeatured;
    if (name == "Utilities")
        return kTabUtilities;
    if (name == "Export")
        return kTabExport;
    if (name == "Reco")
        return kTabReco;
    return -1;
}

// Goes by name, not by position, so the controller's tab numbers don't depend on which tabs were
// added.
void Tab::currentTabChanged(int, const juce::String& newCurrentTabName)
{
    const std::int32_t index = TabIndexOfName(newCurrentTabName);
    // A name that is no tab leaves the controller and the button as they were.
    if (index < 0)
        return;
    mController.SetCurrentTab(index);
    juce::TextButton& button = mToolbar.GetButton();
    if (index == kTabValidation)
    {
        // buttonClicked ignores presses outside the validation tab, so the button is hidden there.
        button.setVisible(true);
        button.setButtonText("Validate/Refresh");
    }
    else
        button.setVisible(false);
}

// ---------------------------------------------------------------- content

ContentWindow::ContentWindow(IPresetManager* presetManager, float width, float height)
    : mController(presetManager, SoundDesignerWindow::kInstrumentId), mToolbar(mController),
      mTabs(mController, mToolbar, width, height), mStatusBar(mController)
{
    // Connected here because the tabs, and the validator with them, are constructed before the
    // status bar.
    if (TabPresetValidator* validator = mTabs.GetValidator())
        validator->SetInfoBar(&mStatusBar);
    addAndMakeVisible(mToolbar);
    addAndMakeVisible(mTabs);
    addAndMakeVisible(mStatusBar);
    mPartName.setColour(juce::Label::backgroundColourId, mBackground);
    mPartName.setColour(juce::Label::textColourId, juce::Colours::white);
    mPartName.setJustificationType(juce::Justification::centred);
    // Added hidden; SetPartName shows it.
    addChildComponent(mPartName);
}

ContentWindow::~ContentWindow()
{
    // A running task ends before the views it reports to go; one waiting for
    // this (the message) thread gives up instead of waiting forever.
    mController.Shutdown();
    // Members die in reverse order, the status bar before the tabs, so the validator must forget
    // the bar first.
    if (TabPresetValidator* validator = mTabs.GetValidator())
        validator->SetInfoBar(nullptr);
}

void ContentWindow::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
}

void ContentWindow::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    // At a height of 800 the toolbar gets 25, the status bar 33 and the tabs the 742 between them.
    // The limits keep the parts from going negative in a tiny window.
    const int toolbar = height / 32;
    const int status = std::min(height - toolbar, height / 24);
    mToolbar.setBounds(0, 0, width, toolbar);
    mStatusBar.setBounds(0, height - status, width, status);
    mTabs.setBounds(0, toolbar, width, std::max(0, height - toolbar - status));
    mPartName.setBounds(0, 0, width, toolbar);
}

// ---------------------------------------------------------------- window

SoundDesignerWindow::SoundDesignerWindow(IPresetManager* presetManager, float width, float height, bool notOnTop)
    : juce::DocumentWindow("Sound Design Manager", juce::Colour(0xFFF0F0F0u), juce::DocumentWindow::allButtons, true),
      mContent(presetManager, width, height)
{
    // The content is a member, so the window must not delete it; false keeps the window from
    // resizing to it.
    setContentNonOwned(&mContent, false);
    setAlwaysOnTop(!notOnTop);
    setResizable(true, true);
}

SoundDesignerWindow::~SoundDesignerWindow()
{
    // The content dies before the DocumentWindow base, which therefore has to release it here.
    clearContentComponent();
}

void SoundDesignerWindow::closeButtonPressed()
{
    // The window doesn't close itself; that is left to the callback. The test matters because
    // calling an empty std::function throws.
    if (mCloseCallback)
        mCloseCallback();
}

juce::Rectangle<int> SoundDesignerWindow::OpeningBounds(int width, int height)
{
    // Centres a window of 3/8 the width and 7/8 the height. An area of 1600 by 800 gives x 500, y
    // 50, width 600 and height 700.
    return {width / 2 - 3 * width / 16, height / 2 - 7 * height / 16, 3 * width / 8, 7 * height / 8};
}

void SoundDesignerWindow::SetPartName(const std::string& name)
{
    juce::Label& display = mContent.GetPartNameDisplay();
    display.setText(juce::String::fromUTF8(name.c_str()), juce::dontSendNotification);
    display.setVisible(!name.empty());
    // The label shares the toolbar's bounds, so it has to be in front to be seen; false leaves the
    // keyboard focus alone.
    if (!name.empty())
        display.toFront(false);
}

void SoundDesignerWindow::SetSlotBuilt(std::int32_t slot, bool built)
{
    mBuildRecord[slot] = built;
}

std::int32_t SoundDesignerWindow::RefreshAfterRebuild(std::int32_t slot, bool failed)
{
    SetPartName({});
    mContent.GetToolbar().repaint();
    mContent.GetStatusBar().repaint();
    std::int32_t repainted = kRepaintFrame;
    // The tabs have nothing new to show of a part whose view is not there.
    const auto record = mBuildRecord.find(slot);
    // A slot without a record counts as not built. The answer is 1 for the frame alone and 3 with
    // the tabs.
    if (!failed && record != mBuildRecord.end() && record->second)
    {
        mContent.GetTabs().repaint();
        repainted |= kRepaintTabs;
    }
    return repainted;
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
