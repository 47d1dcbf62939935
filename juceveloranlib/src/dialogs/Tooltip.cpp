/*
 * Lays out a text, shows it in a bubble beside a component and fades it out later. Show makes the
 * bubble visible, HideAfter stores a deadline in mHideTime, and the timer compares that with the
 * clock; 0 means no deadline. Show leaves mHideTime alone, so an earlier deadline counts until
 * HideAfter replaces it.
 */
#include "juceveloranlib/src/dialogs/Tooltip.h"

namespace Veloran::JuceVeloranLib
{
Tooltip::Tooltip()
{
    setOpaque(true);
    // The look-and-feel gives bubbles a drop shadow; this one has none.
    setComponentEffect(nullptr);
    setInterceptsMouseClicks(true, false);
}

// The animator belongs to the desktop and outlives the bubble, so it must let go of it here.
Tooltip::~Tooltip()
{
    stopTimer();
    juce::Desktop::getInstance().getAnimator().cancelAnimation(this, false);
}

void Tooltip::Show(juce::Component& target, const juce::String& text)
{
    mText = text;
    juce::AttributedString attributed;
    attributed.setJustification(juce::Justification::left);
    attributed.setWordWrap(juce::AttributedString::byWord);
    attributed.append(text, juce::Font(kFontHeight), findColour(juce::TooltipWindow::textColourId));
    attributed.setJustification(juce::Justification::centred);
    mLayout.createLayout(attributed, kMaxTextWidth);

    // A fade in progress ends now, so that the bubble stays.
    juce::Desktop::getInstance().getAnimator().cancelAnimation(this, false);
    // Needs the finished layout, because juce asks getContentSize for the size while placing the
    // bubble.
    setPosition(&target);
    toFront(false);
    if (mUsesDesktop && !isOnDesktop())
        addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
    setVisible(true);
    setAlpha(1.0f);
    repaint();
}

void Tooltip::HideAfter(int delayMs)
{
    mHideTime = delayMs >= 1 ? Now() + static_cast<std::uint32_t>(delayMs) : 0;
    if (!isTimerRunning())
        startTimer(kCheckPeriodMs);
}

// The 16 extra pixels are the margin around the centred text.
void Tooltip::getContentSize(int& width, int& height)
{
    width = static_cast<int>(mLayout.getWidth()) + 16;
    height = static_cast<int>(mLayout.getHeight()) + 16;
}

void Tooltip::paintContent(juce::Graphics& g, int width, int height)
{
    mLayout.draw(g, juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
}

void Tooltip::mouseDown(const juce::MouseEvent&)
{
    // A click drops the deadline: the bubble stays until HideAfter sets a new one.
    mHideTime = 0;
    if (!isTimerRunning())
        startTimer(kCheckPeriodMs);
}

void Tooltip::timerCallback()
{
    // Past this point, a deadline of 5 set shortly before the counter wraps, read at 0xFFFFFFF0,
    // gives -21: not yet due.
    if (mHideTime == 0)
        return;
    // Wrapping of the 32-bit counter: the difference's sign says which came first.
    if (static_cast<std::int32_t>(Now() - mHideTime) > 0)
    {
        stopTimer();
        mHideTime = 0;
        juce::Desktop::getInstance().getAnimator().fadeOut(this, kFadeMs);
    }
}
} // namespace Veloran::JuceVeloranLib
