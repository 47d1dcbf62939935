#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"
#include "juceveloranlib/src/SoundDesignManager/Window/BottomInfoBar.h"
#include "juceveloranlib/src/SoundDesignManager/Window/MenuComboBox.h"
#include "juceveloranlib/src/SoundDesignManager/Window/SDLookAndFeel.h"

#include <boost/signals2/signal.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;
}

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
class TabPresetValidator;
class ToolbarSoundDesigner;

// The pack selector: its list is read again at every press.
class ComboBoxSoundDesigner : public MenuComboBox
{
public:
    explicit ComboBoxSoundDesigner(ControllerSoundDesigner& controller);
    // The manager's packs as items 1..n (an empty name keeps its id), a
    // separator and "Result List" as n + 1.
    void RefillItems();
    void mouseDown(const juce::MouseEvent& event) override;

private:
    ControllerSoundDesigner& mController;
};

// The strip above the tabs: the pack selector and the validation button.
class ToolbarSoundDesigner : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    explicit ToolbarSoundDesigner(ControllerSoundDesigner& controller);
    ~ToolbarSoundDesigner() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* comboBox) override;

    juce::TextButton& GetButton() { return mButton; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    SDLookAndFeel mButtonLookAndFeel;
    ZLookAndFeel mComboLookAndFeel;
    ControllerSoundDesigner& mController;
    ComboBoxSoundDesigner mPackSelector;
    juce::TextButton mButton{"Refresh Validation"};
};

// The tabs, at the left edge.
class Tab : public juce::TabbedComponent
{
public:
    Tab(ControllerSoundDesigner& controller, ToolbarSoundDesigner& toolbar, float width, float height);
    void currentTabChanged(int newCurrentTabIndex, const juce::String& newCurrentTabName) override;
    // The tab index of a tab name; -1 for a name of no tab.
    static std::int32_t TabIndexOfName(const juce::String& name);
    TabPresetValidator* GetValidator() const { return mValidator; }

private:
    float mDepth = 40.0f;
    juce::Colour mColour{0xFF27272Du};
    ControllerSoundDesigner& mController;
    ToolbarSoundDesigner& mToolbar;
    TabPresetValidator* mValidator = nullptr;
};

// The window's content: the manager and what shows it.
class ContentWindow : public juce::Component
{
public:
    ContentWindow(IPresetManager* presetManager, float width, float height);
    ~ContentWindow() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    ToolbarSoundDesigner& GetToolbar() { return mToolbar; }
    Tab& GetTabs() { return mTabs; }
    BottomInfoBar& GetStatusBar() { return mStatusBar; }
    // The name of the part whose view the instrument rebuilds, over the
    // toolbar's strip; shown only while it holds a name.
    juce::Label& GetPartNameDisplay() { return mPartName; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    juce::Colour mBackground{0xFF1b1b20u};
    ControllerSoundDesigner mController;
    ToolbarSoundDesigner mToolbar;
    Tab mTabs;
    BottomInfoBar mStatusBar;
    juce::Label mPartName;
};

// The "Sound Design Manager" window of the sound designers.
class SoundDesignerWindow : public juce::DocumentWindow
{
public:
    static constexpr std::uint32_t kInstrumentId = 84;

    SoundDesignerWindow(IPresetManager* presetManager, float width, float height, bool notOnTop);
    ~SoundDesignerWindow() override;
    void closeButtonPressed() override;

    std::function<void()> mCloseCallback;

    // The bounds the window opens with in a display area of the given size.
    static juce::Rectangle<int> OpeningBounds(int width, int height);

    // ---- what the instrument tells the window when it rebuilds the view of a part

    // Carries the slot (1 or 2) whose view is rebuilt.
    boost::signals2::signal<void(std::int32_t)> mSlotEdited;
    // The part-name display (empty hides it).
    void SetPartName(const std::string& name);
    // Whether each slot's view could be built at its last rebuild attempt.
    void SetSlotBuilt(std::int32_t slot, bool built);

    enum RepaintedViews : std::int32_t
    {
        kRepaintFrame = 1, // toolbar, part-name display and status bar
        kRepaintTabs = 2,
    };
    // After a rebuild attempt of the slot: the name display is cleared and
    // the frame repainted; the tabs too when the attempt did not fail and
    // the record says the slot's view was built. Answers what was repainted.
    std::int32_t RefreshAfterRebuild(std::int32_t slot, bool failed);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    ContentWindow mContent;
    std::map<std::int32_t, bool> mBuildRecord;
};
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
