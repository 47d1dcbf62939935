#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"
#include "juceveloranlib/src/SoundDesignManager/Window/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
// The status line of the sound-design window: the manager's message in the
// colour of its kind, flashing and fading out, the progress of a running
// task with CANCEL, and the one place where the end of a task is announced
// to the tabs (on the message thread, from its timer).
class BottomInfoBar : public juce::Component, public juce::Button::Listener, public juce::Timer, public IStatusBar
{
public:
    static constexpr int kTimerInterval = 3;
    static constexpr float kFadeStep = 0.0075f;

    explicit BottomInfoBar(ControllerSoundDesigner& controller);
    ~BottomInfoBar() override;

    // The colour of a message kind; false for a kind without one.
    static bool KindColour(std::int32_t kind, juce::Colour& colour);
    // The width of the progress strip of a bar `width` wide.
    static int ProgressWidth(double progress, int width);

    void SetMessage(std::int32_t kind, const std::string& text);
    void SetMessage(juce::Colour colour, const std::string& text);
    // While the mouse is over a button with help: the help text in goldenrod,
    // the message before it kept to come back.
    void ShowHelp(const std::string& text);
    void HideHelp();

    void StatusChanged() override;
    void buttonClicked(juce::Button* button) override;
    void resized() override;
    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    juce::String GetText() const { return mLabel.getText(); }
    bool IsHelpShown() const { return mHelpOverlay; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Layout(bool withCancel);

    SDLookAndFeel mLookAndFeel;
    float mFade = 0.0f;
    juce::Label mLabel;
    ControllerSoundDesigner& mController;
    juce::Colour mColour{0xFF000000u};
    juce::TextButton mCancel{"CANCEL"};
    bool mHelpOverlay = false;
    juce::Colour mKeptColour;
    std::string mKeptText;
};
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
