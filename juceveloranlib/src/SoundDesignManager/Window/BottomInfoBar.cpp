/*
 * Shows the controller's status text, a progress strip while a task runs, and a colour fade
 * afterwards. The bar registers itself with the controller; StatusChanged then only resets the
 * fade and starts the timer, and timerCallback fetches status and task state on each tick.
 * Painting uses the fields set there, except for the task state and progress, which it asks the
 * controller for.
 */
#include "juceveloranlib/src/SoundDesignManager/Window/BottomInfoBar.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace
{
const juce::Colour kProgressColour = juce::Colour::fromString("FF03bcfa");
const juce::Colour kHelpColour(0xFFDAA520u);
} // namespace

BottomInfoBar::BottomInfoBar(ControllerSoundDesigner& controller) : mController(controller)
{
    setLookAndFeel(&mLookAndFeel);
    mLabel.setJustificationType(juce::Justification::centred);
    mLabel.setFont(juce::Font(20.0f));
    mLabel.setText("Please select a Pack and press Validate", juce::dontSendNotification);
    mLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    mLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(mLabel);
    mCancel.setColour(juce::TextButton::buttonColourId, kProgressColour);
    mCancel.addListener(this);
    // Added without being shown; StatusChanged makes it visible.
    addChildComponent(mCancel);
    mController.SetStatusBar(this);
}

BottomInfoBar::~BottomInfoBar()
{
    // The controller holds a pointer to this bar, so it is cleared here. The look-and-feel is
    // detached because the members, mLookAndFeel among them, are destroyed before the Component
    // base that refers to it.
    stopTimer();
    mController.SetStatusBar(nullptr);
    setLookAndFeel(nullptr);
}

bool BottomInfoBar::KindColour(std::int32_t kind, juce::Colour& colour)
{
    switch (kind)
    {
    case kStatusError:
        colour = juce::Colour(0xFFFF0000u);
        return true;
    case kStatusSuccess:
        colour = juce::Colour(0xFF008000u);
        return true;
    case kStatusNotice:
        colour = juce::Colour(0xFFFF8C00u);
        return true;
    case kStatusImport:
        colour = juce::Colour(0xFF0000FFu);
        return true;
    case kStatusHelp:
        colour = kHelpColour;
        return true;
    default:
        return false;
    }
}

// The strip fills at most three quarters of the bar, the part Layout leaves beside the cancel
// button. With width 400 the limit is 300: progress 0.5 gives 150, 1.2 would give 360 and is cut
// to 300, and a negative value gives 0.
int BottomInfoBar::ProgressWidth(double progress, int width)
{
    const double full = 0.75 * width;
    const auto limit = static_cast<int>(std::lround(full));
    const auto wanted = static_cast<long>(std::lround(progress * full));
    return static_cast<int>(std::clamp<long>(wanted, 0, limit));
}

void BottomInfoBar::SetMessage(std::int32_t kind, const std::string& text)
{
    juce::Colour colour;
    // A kind without a colour leaves both the text and the colour as they were.
    if (KindColour(kind, colour))
        SetMessage(colour, text);
}

void BottomInfoBar::SetMessage(juce::Colour colour, const std::string& text)
{
    mLabel.setText(juce::String::fromUTF8(text.c_str()), juce::dontSendNotification);
    mColour = colour;
}

void BottomInfoBar::ShowHelp(const std::string& text)
{
    // Both have to be kept before SetMessage overwrites them; HideHelp puts them back.
    mKeptColour = mColour;
    mKeptText = mLabel.getText().toStdString();
    SetMessage(kStatusHelp, text);
    mHelpOverlay = true;
    repaint();
}

void BottomInfoBar::HideHelp()
{
    mHelpOverlay = false;
    SetMessage(mKeptColour, mKeptText);
    repaint();
}

void BottomInfoBar::Layout(bool withCancel)
{
    const int width = getWidth();
    const int height = getHeight();
    if (withCancel)
    {
        const auto left = static_cast<int>(0.75 * width);
        mLabel.setBounds(0, 0, left, height);
        mCancel.setBounds(left, 0, static_cast<int>(0.25 * width), height);
        return;
    }
    mLabel.setBounds(0, 0, width, height);
}

void BottomInfoBar::StatusChanged()
{
    mCancel.setVisible(true);
    Layout(true);
    mFade = 0.0f;
    stopTimer();
    startTimer(kTimerInterval);
}

void BottomInfoBar::buttonClicked(juce::Button* button)
{
    // This is only a request: the button stays until timerCallback sees that the task is neither
    // running nor finished.
    if (button == &mCancel)
        mController.RequestCancel();
}

void BottomInfoBar::resized()
{
    Layout(mController.GetTaskState() == kTaskRunning);
}

void BottomInfoBar::paint(juce::Graphics& g)
{
    if (mController.GetTaskState() == kTaskRunning)
    {
        g.fillAll(juce::Colours::black);
        g.setColour(kProgressColour);
        g.fillRect(0, 0, ProgressWidth(mController.GetProgress(), getWidth()), getHeight());
        return;
    }
    const juce::Colour overlay = mHelpOverlay ? kHelpColour : juce::Colours::black;
    // At fade 0 the message colour shows in full, at 1 only the overlay; 0.5 gives alpha 128.
    const int alpha = mFade <= 0.0f ? 0 : mFade >= 1.0f ? 255 : static_cast<int>(std::lround(mFade * 255.0f));
    g.fillAll(mColour.overlaidWith(overlay.withAlpha(static_cast<juce::uint8>(alpha))));
}

void BottomInfoBar::timerCallback()
{
    const ControllerSoundDesigner::Status status = mController.GetStatus();
    SetMessage(status.mKind, status.mText);
    const std::int32_t state = mController.GetTaskState();
    if (state == kTaskRunning)
    {
        repaint();
        return;
    }
    if (state == kTaskFinished)
    {
        // The tabs hear of the task's end here, on the message thread.
        mController.AcknowledgeFinishedTask();
        // The timer keeps running, so a later tick can start the fade once the state has moved on
        // from finished.
        repaint();
        return;
    }
    mCancel.setVisible(false);
    Layout(false);
    mFade += kFadeStep;
    // The fade takes about 100 steps of 0.0075 to reach 0.75, then jumps to the end and stops the
    // timer. At 3 ms a tick that is roughly 0.3 seconds at the least.
    if (mFade >= 0.75f)
    {
        mFade = 1.0f;
        stopTimer();
    }
    repaint();
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
