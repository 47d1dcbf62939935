/*
 * Keeps a JUCE viewport's scroll bars within optional ranges and passes changes of the visible
 * area on to listeners. The base class lays the bars out again on its own, so the setters and the
 * three overridden callbacks all go through ApplyBarRanges. Listeners are told after the bars are
 * placed.
 */
#include "juceveloranlib/src/zoomable/VeloranViewport.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
void VeloranViewport::SetVerticalBarRange(BarRange range)
{
    mVerticalBarRange = range;
    ApplyBarRanges();
}

void VeloranViewport::SetHorizontalBarRange(BarRange range)
{
    mHorizontalBarRange = range;
    ApplyBarRanges();
}

void VeloranViewport::visibleAreaChanged(const juce::Rectangle<int>& area)
{
    ApplyBarRanges();
    // A copy: a listener may add another while it is told.
    const std::vector<IListener*> listeners(mListeners.begin(), mListeners.end());
    for (IListener* listener : listeners)
        listener->VisibleAreaChanged(area);
}

void VeloranViewport::resized()
{
    juce::Viewport::resized();
    ApplyBarRanges();
}

void VeloranViewport::componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized)
{
    juce::Viewport::componentMovedOrResized(component, wasMoved, wasResized);
    ApplyBarRanges();
}

void VeloranViewport::ApplyBarRanges()
{
    if (mVerticalBarRange)
    {
        juce::ScrollBar& bar = getVerticalScrollBar();
        // Only the place along the bar changes. A negative length becomes 0: (40, -5) gives y 40
        // and height 0.
        bar.setBounds(bar.getX(), mVerticalBarRange->first, bar.getWidth(), juce::jmax(0, mVerticalBarRange->second));
    }
    if (mHorizontalBarRange)
    {
        juce::ScrollBar& bar = getHorizontalScrollBar();
        bar.setBounds(mHorizontalBarRange->first, bar.getY(), juce::jmax(0, mHorizontalBarRange->second),
                      bar.getHeight());
    }
}
} // namespace Veloran::JuceVeloranLib
