/*
 * Draws a ruler with ticks and labels for the visible part of a value range, and lets the mouse
 * scroll and zoom it. The visible part is kept as mStart and mEnd, fractions of mMaxValue between
 * 0 and 1. A press stores the position and anchor that DragTo needs; DragTo and ResetZoom change
 * the range, announce it through ZoomChanged and repaint. NewZoom takes a range from outside
 * without announcing it. paint asks ComputeTicks for the marks that fit the current range and
 * label width.
 */
#include "juceveloranlib/src/widgets/graphicswidgets/ZoomRuler.h"

#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
// A paint never draws more ticks than this, whatever the range and max value.
constexpr std::size_t kMaxTicks = 10000;
} // namespace

ZoomRuler::ZoomRuler(const std::string& name) : SmartComponent(name)
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    RegisterSignal("ZoomChanged", &mZoomChanged);
    RegisterSlot<void(double, double)>("NewZoom", [this](double width, double start) { NewZoom(width, start); });
    RegisterSlot<void()>("ResetZoom", [this] { ResetZoom(); });
    RegisterSlot<void(double)>("SetMaxValue", [this](double value) { SetMaxValue(value); });
    RegisterSlot<void(int)>("SetMaxValueInt", [this](int value) { SetMaxValue(value); });
}

// Tick steps in value units, in ascending order because ComputeTicks takes the first that fits.
const std::vector<double>& ZoomRuler::StepTable()
{
    static const std::vector<double> table = {0.125, 0.25, 0.5, 1, 5, 10, 20, 100, 500, 1000};
    return table;
}

std::unique_ptr<ZoomRuler> ZoomRuler::Create(const XmlTools::Node* node, const std::string& name,
                                             DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    auto ruler = std::make_unique<ZoomRuler>(name);
    ruler->SetMaxValue(
        DeclarativeUI::GetAttributeOrDefault<double>("max-value", node, style, 10.0, context.mNumericConstants));
    const double zoom =
        DeclarativeUI::GetAttributeOrDefault<double>("max-zoom-factor", node, style, 512.0, context.mNumericConstants);
    // The narrowest range allowed: a factor of 512 gives 1/512 of the whole. Factors below 1, and
    // zero, negative or non-finite ones, give 1.0, which rules out zooming in.
    ruler->mMinRange = zoom > 0.0 && std::isfinite(zoom) ? std::min(1.0 / zoom, 1.0) : 1.0;
    if (const XmlTools::Attribute* display = DeclarativeUI::FindAttribute("display-mouse", node, style))
        ruler->mDisplayMouse = XmlTools::GetBoolAttribute(display, name, context.mNumericConstants);
    return ruler;
}

// Sends the width of the range first, then its start, the same order NewZoom takes them in.
void ZoomRuler::Announce()
{
    DeclarativeUI::EmitSignal(&mZoomChanged, mEnd - mStart, mStart);
}

void ZoomRuler::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mStart = 0.0;
    mEnd = 1.0;
    Announce();
    repaint();
}

void ZoomRuler::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    // Repeats the signal so that anything connected since UpdateAfterChildrenLoading also learns
    // the range.
    Announce();
    repaint();
}

void ZoomRuler::resized()
{
    SmartComponent::resized();
    repaint();
}

void ZoomRuler::NewZoom(double width, double start)
{
    // A slot's numbers come from anywhere: the range stays inside 0..1 and
    // no narrower than the zoom allows, or the ticks would never end.
    if (!std::isfinite(width) || !std::isfinite(start))
        return;
    const double w = std::clamp(width, mMinRange, 1.0);
    // The width is settled first and the start then gives way to it: width 0.5 with start 0.8
    // becomes 0.5 to 1.0.
    mStart = std::clamp(start, 0.0, 1.0 - w);
    mEnd = mStart + w;
    // A drag still in progress now zooms around the left edge until the next press sets a new
    // anchor.
    mAnchor = 0.0;
    repaint();
}

void ZoomRuler::ResetZoom()
{
    mStart = 0.0;
    mEnd = 1.0;
    Announce();
    repaint();
}

// A non-finite or huge value is ignored and the previous maximum stays.
void ZoomRuler::SetMaxValue(double value)
{
    if (!std::isfinite(value) || std::abs(value) > 1.0e9)
        return;
    mMaxValue = static_cast<float>(value);
    repaint();
}

void ZoomRuler::Press(int x, int y)
{
    mLastX = x;
    mLastY = y;
    // The pressed point as a fraction of the width: x 50 of 200 pixels gives 0.25. Zooming holds
    // this point still.
    mAnchor = getWidth() > 0 ? static_cast<double>(x) / getWidth() : 0.0;
}

// Handles one mouse movement since the last call. A mainly horizontal one scrolls; any other, an
// exact diagonal included, zooms, with downward movement zooming in.
void ZoomRuler::DragTo(int x, int y)
{
    const int dx = mLastX - x;
    const int dy = y - mLastY;
    mLastX = x;
    mLastY = y;
    if (getWidth() <= 0)
        return;
    if (std::abs(dy) < std::abs(dx))
    {
        const double width = mEnd - mStart;
        // Pixels become a share of the visible range: 20 of 200 pixels at width 0.5 shift it by
        // 0.05. The clamp stops the shift at either end, so scrolling keeps the width.
        const double g = std::clamp(static_cast<double>(dx) / getWidth() * width, -mStart, 1.0 - mEnd);
        // At an end exactly, whatever the rounding of the sums.
        if (g >= 1.0 - mEnd)
        {
            mEnd = 1.0;
            mStart = 1.0 - width;
        }
        else if (g <= -mStart)
        {
            mStart = 0.0;
            mEnd = width;
        }
        else
        {
            mStart += g;
            mEnd += g;
        }
        Announce();
        repaint();
        return;
    }
    // Each pixel changes the zoom by 1%. Moving up 100 pixels or more in one step would make the
    // factor zero or negative, so such a step is dropped.
    const double f = 1.0 + 0.01 * dy;
    if (f <= 0.0)
        return;
    const double p = mAnchor;
    const double m = (mEnd - mStart) * p;
    const double a = mStart + m;
    // Both sides shrink towards the anchored value a. From 0 to 1 with anchor 0.25 and factor 2, a
    // is 0.25 and the range becomes 0.125 to 0.625, where a still lies a quarter of the way in.
    // The minimum range is split by the same proportion, so the two floors add up to mMinRange.
    const double start = std::max(a - std::max(m / f, mMinRange * p), 0.0);
    const double end = std::min(a + std::max((mEnd - a) / f, (1.0 - p) * mMinRange), 1.0);
    mStart = start;
    mEnd = end;
    Announce();
    repaint();
}

void ZoomRuler::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    Press(juce::roundToInt(event.position.x), juce::roundToInt(event.position.y));
    mDragStartScreen = event.source.getScreenPosition();
    // Unbounded movement lets a drag continue past the screen edge with the pointer hidden;
    // mouseUp has to undo it.
    if (!mDisplayMouse)
        event.source.enableUnboundedMouseMovement(true, false);
}

void ZoomRuler::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    DragTo(juce::roundToInt(event.position.x), juce::roundToInt(event.position.y));
}

void ZoomRuler::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    if (!mDisplayMouse)
    {
        event.source.enableUnboundedMouseMovement(false, false);
        // setScreenPosition is not const while the event is, so a copy of the source is used to
        // put the pointer back where the drag began.
        juce::MouseInputSource source = event.source;
        source.setScreenPosition(mDragStartScreen);
    }
}

void ZoomRuler::mouseDoubleClick(const juce::MouseEvent& event)
{
    SmartComponent::mouseDoubleClick(event);
    ResetZoom();
}

// Measures the maximum plus 0.25 with six decimals, 10.250000 for 10, which leaves room around
// tick labels of at most three decimals.
int ZoomRuler::LabelWidth() const
{
    const std::string widest = FormatFixed6(static_cast<double>(mMaxValue) + 0.25);
    return static_cast<int>(std::ceil(GetScaledFont().getStringWidthFloat(widest)));
}

std::vector<ZoomRuler::Tick> ZoomRuler::ComputeTicks(int labelWidth) const
{
    std::vector<Tick> ticks;
    const double maxValue = mMaxValue;
    const double span = (mEnd - mStart) * maxValue;
    // Also keeps the division below from a zero span; a negative maximum gives no ticks either.
    if (maxValue == 0.0 || !(span > 0.0) || getWidth() <= 0)
        return ticks;
    const double c = getWidth() / span;
    const auto& table = StepTable();
    double t = 1.0;
    double u = 1.0;
    // Takes the smallest step t for which two steps are wider than a label, and the next larger
    // step u for sparser labels. With 40 pixels per unit and 60-pixel labels, 0.5 gives 40 and
    // fails, 1 gives 80 and fits, so t is 1 and u is 5.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (labelWidth < 2.0 * table[i] * c)
        {
            t = table[i];
            u = i + 1 < table.size() ? table[i + 1] : 1000.0;
            break;
        }
    // True when a label fits within one step; otherwise only multiples of u are labelled, here 0,
    // 5 and 10.
    const bool everyLabel = labelWidth <= t * c;
    const double low = maxValue * mStart;
    const double high = maxValue * mEnd;
    const double first = std::floor(low);
    const double last = std::ceil(high);
    for (std::size_t k = 0; ticks.size() < kMaxTicks; ++k)
    {
        // Multiplied rather than summed, so no rounding error builds up. The steps are exact in
        // binary, which lets the fmod tests below compare with 0.0.
        const double v = first + static_cast<double>(k) * t;
        if (v > last)
            break;
        if (v < low || v > high)
            continue;
        Tick tick;
        tick.mValue = v;
        tick.mX = static_cast<int>((v - low) * c);
        tick.mLabelled = everyLabel || std::fmod(v, u) == 0.0;
        // Whole values get no decimals, quarters two and the rest three: 3, 2.50, 0.125.
        if (tick.mLabelled)
            tick.mText = FormatFixed(v, std::floor(v) == v ? 0 : std::fmod(v, 0.25) == 0.0 ? 2 : 3);
        ticks.push_back(std::move(tick));
    }
    return ticks;
}

void ZoomRuler::paint(juce::Graphics& g)
{
    g.setColour(mBackgroundColour);
    g.fillRect(0, 0, getWidth(), getHeight());
    if (mMaxValue == 0.0f)
        return;
    const juce::Font font = GetScaledFont();
    g.setColour(mForegroundColour);
    g.setFont(font);
    // Marks take the top quarter and labels start below it. At height 40 a labelled mark is 10
    // pixels long and a plain one 6.
    const int q = getHeight() / 4;
    const int labelHeight = static_cast<int>(font.getHeight() * 1.5f);
    const int labelWidth = LabelWidth();
    for (const Tick& tick : ComputeTicks(labelWidth))
    {
        if (tick.mLabelled)
        {
            g.drawText(juce::String(tick.mText), tick.mX - labelWidth / 2, q, labelWidth,
                       std::min(getHeight() - q, labelHeight), juce::Justification::centred, false);
            if (q > 0)
                g.fillRect(tick.mX, 0, 1, q);
        }
        else if (const int h = static_cast<int>(q * 0.6); h > 0)
        {
            g.fillRect(tick.mX, 0, 1, h);
        }
    }
}
} // namespace Veloran::JuceVeloranLib
