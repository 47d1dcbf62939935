/*
 * Turns the width by which a text overflows its label into an offset that follows a clock.
 * Measure() runs when the text or size changes and decides whether scrolling is needed;
 * mouseEnter() then fixes the range and duration and starts the timer. Each tick maps mElapsed to
 * an offset, and mouseExit() stops the timer and puts the text back. The period is both the timer
 * interval and the time per pixel, so a sliding text moves about one pixel a tick.
 */
#include "juceveloranlib/src/widgets/graphicswidgets/AutoScrollLabel.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
// A missing attribute gives the fallback silently; a value out of range, NaN included, also logs a
// warning. The fallback itself is not range-checked.
float ReadInRange(const XmlTools::Node* node, const XmlTools::Node* style, const char* attribute,
                  DeclarativeUI::UIBuilderContext& context, float minimum, float maximum, float fallback,
                  const std::string& what, const std::string& name)
{
    if (DeclarativeUI::FindAttribute(attribute, node, style) == nullptr)
        return fallback;
    const double value =
        DeclarativeUI::GetAttributeOrDefault<double>(attribute, node, style, fallback, context.mNumericConstants);
    if (!(value >= minimum && value <= maximum))
    {
        VLOG("GUI", kLogWarning, what, " for component : ", name, " is out of range. Using default value of ",
             static_cast<int>(fallback));
        return fallback;
    }
    return static_cast<float>(value);
}
} // namespace

AutoScrollLabel::AutoScrollLabel(const std::string& name) : SmartComponent(name) {}

AutoScrollLabel::~AutoScrollLabel()
{
    stopTimer();
}

std::unique_ptr<AutoScrollLabel> AutoScrollLabel::Create(const XmlTools::Node* node, const std::string& name,
                                                         DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    auto label = std::make_unique<AutoScrollLabel>(name);
    label->mScrollPeriod =
        ReadInRange(node, style, "scroll-period", context, 10.0f, 1000.0f, kDefaultPeriodMs, "Scroll Period", name);
    label->mScrollDelay =
        ReadInRange(node, style, "scroll-Delay", context, 0.0f, 2000.0f, kDefaultDelayMs, "Scroll Delay", name);
    return label;
}

void AutoScrollLabel::Measure()
{
    // The padding spaces count towards the width, and ceil() rounds a part pixel up: 100.2 becomes
    // 101, so a label 100 wide scrolls.
    const juce::String text = juce::String::fromUTF8((" " + GetText() + " ").c_str());
    mTextWidthPixels = static_cast<int>(std::ceil(GetScaledFont().getStringWidthFloat(text)));
    mScrollNeeded = getWidth() < mTextWidthPixels;
}

void AutoScrollLabel::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    Measure();
}

void AutoScrollLabel::resized()
{
    SmartComponent::resized();
    Measure();
}

void AutoScrollLabel::SetText(std::string_view text)
{
    SmartComponent::SetText(text);
    Measure();
}

void AutoScrollLabel::mouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    if (!mScrollNeeded)
        return;
    mDirection = 1;
    mMinOffset = std::min(getWidth() - mTextWidthPixels, 0);
    if (mMinOffset == 0)
        return;
    mElapsed = 0.0f;
    // For a label 100 wide, a text of 150 and a period of 60, mMinOffset is -50 and the duration
    // 50 * 60 = 3000.
    mScrollDuration = static_cast<float>(-mMinOffset) * mScrollPeriod;
    startTimer(std::max(1, static_cast<int>(mScrollPeriod)));
}

void AutoScrollLabel::Tick()
{
    if (!mScrollNeeded || mScrollDuration <= 0.0f)
        return;
    // The clamp holds the text at either end while the clock runs on, which makes the pauses. With
    // delay 500, duration 3000 and range -50, an elapsed time of 1980 gives t = 0.493 and offset
    // -24.
    const float t = std::clamp((mElapsed - mScrollDelay) / mScrollDuration, 0.0f, 1.0f);
    SetOffset(static_cast<int>(static_cast<float>(mMinOffset) * t));
    mElapsed += static_cast<float>(mDirection) * mScrollPeriod;
    // With those numbers the text is at its end from 3500 but the clock turns only past 5500;
    // going back, the text is at its start from 500 down and the clock turns at -2500.
    if (mElapsed > 5.0f * mScrollDelay + mScrollDuration || mElapsed <= -5.0f * mScrollDelay)
        mDirection = -mDirection;
}

void AutoScrollLabel::SetOffset(int offset, bool always)
{
    if (!mScrollNeeded && !always)
        return;
    mOffset = offset;
    const int reference = GetParentWidth();
    const auto scale = reference > 0 ? static_cast<float>(reference) : 1.0f;
    mTextX = static_cast<float>(offset) / scale;
    // The width grows as the offset falls, so the right edge stays put: parent 200, label 100 and
    // offset -50 give x -0.25 and width 0.75, ending at 0.5 as with offset 0.
    mTextWidth = static_cast<float>(getWidth() - offset) / scale;
    repaint();
}

void AutoScrollLabel::mouseExit(const juce::MouseEvent& event)
{
    stopTimer();
    // Also when a new text fits: the old text's offset must not stay.
    SetOffset(0, mOffset != 0);
    mElapsed = 0.0f;
    SmartComponent::mouseExit(event);
}
} // namespace Veloran::JuceVeloranLib
