/*
 * Draws a time scale and turns drags, slots and resizes into one state: a zoom factor and a
 * horizontal position. Every zoom change ends in ApplyZoom, which works relative to mZoom, so code
 * that wants an absolute zoom first sets mZoom to 1. mAnchorFraction and mAnchorPixel record which
 * point of the ruler should stay at which pixel of the parent. Once the children are loaded the
 * visible width is measured, and later zooms and scrolls are computed from it. Followers are told
 * through NotifyZoomChanged, which the zooming primitives leave to their callers.
 */
#include "juceveloranlib/src/widgets/visualisers/TimeRuler.h"

#include "basictools/CException.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/ColourText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

// Ascending order matters: ChooseSteps takes the first level that fits and uses the one after it
// for the labels.
const std::vector<float> TimeRuler::kDefaultZoomLevels = {0.125f, 0.25f, 0.5f,   1.0f,   5.0f,
                                                          10.0f,  20.0f, 100.0f, 500.0f, 1000.0f};

// A default zoom below 1 is raised to 1, since the ruler must not become narrower than its visible
// width.
TimeRuler::TimeRuler(const std::string& name, float maxTime, int rulerHeight, float defaultZoom)
    : SmartComponent(name), mMaxTime(maxTime), mRulerHeight(rulerHeight), mDefaultZoom(std::max(defaultZoom, 1.0f))
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    RegisterSignal("ZoomChanged", &mZoomChanged);
    RegisterSignal("AutoZoomReset", &mAutoZoomReset);
    RegisterSlot<void(double)>("AutoZoom", [this](double f) { AutoZoom(f); });
    RegisterSlot<void()>("ResetZoom", [this] { ResetToZoom(mDefaultZoom); });
    RegisterSlot<void(double, double)>("NewZoom", [this](double visible, double start) { NewZoom(visible, start); });
    RegisterSlot<void(double)>("SetMaxValue", [this](double value) { SetMaxTime(static_cast<float>(value)); });
    RegisterSlot<void(int)>("SetMaxValueInt", [this](int value) { SetMaxTime(static_cast<float>(value)); });
}

std::unique_ptr<UI::SmartComponent> TimeRuler::Create(const XmlTools::Node* node, const std::string& name,
                                                      UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const auto& numbers = context.mNumericConstants;
    const XmlTools::Attribute* maxTime = UI::FindAttribute("max_time", node, style);
    // Both required attributes are tested for presence first, so a missing one gives its own
    // message instead of a conversion error.
    if (maxTime == nullptr)
        VELORAN_THROW("Time Ruler - undefined max time value");
    if (UI::FindAttribute("ruler_height", node, style) == nullptr)
        VELORAN_THROW("Time Ruler - undefined ruler height");
    const float time = ReadFloatLikeStof(UI::ValueOf(maxTime));
    const int height = UI::GetRequiredAttributeAs<int>("ruler_height", node, style, numbers, name);
    const float defaultZoom = UI::GetAttributeOrDefault<float>("default_zoom", node, style, 1.0f, numbers);
    auto ruler = std::make_unique<TimeRuler>(name, time, height, defaultZoom);
    // "0" or "1" as written.
    const auto flag = [&](const char* attribute, bool fallback) {
        const XmlTools::Attribute* found = UI::FindAttribute(attribute, node, style);
        return found == nullptr ? fallback : AttributeReading::Flag(found, std::string(UI::NameOf(node)), name);
    };
    // auto_zoom_reset is read only when zoom_reset is present; alone it has no effect.
    if (UI::FindAttribute("zoom_reset", node, style) != nullptr)
    {
        ruler->mZoomReset = flag("zoom_reset", false);
        ruler->mAutoZoomResetEnabled = flag("auto_zoom_reset", false);
    }
    const bool hasMaxZoom = UI::FindAttribute("max-zoom-factor", node, style) != nullptr;
    const bool hasInterval = UI::FindAttribute("min-time-interval", node, style) != nullptr;
    // Both attributes determine mMaxZoom, so accepting the two together would leave the limit
    // ambiguous.
    if (hasMaxZoom && hasInterval)
        VELORAN_THROW("TimeRuler '" + name + "': max-zoom-factor and min-time-interval are mutually exclusive.");
    if (hasMaxZoom)
        ruler->mMaxZoom = std::max(1, UI::GetAttributeOrDefault<int>("max-zoom-factor", node, style, 256, numbers));
    if (hasInterval)
    {
        ruler->mMinTimeInterval = UI::GetAttributeOrDefault<float>("min-time-interval", node, style, -1.0f, numbers);
        // A span of 10 with an interval of 0.5 allows a zoom of 20. An interval of zero or less
        // leaves the default limit in place and also keeps SetMaxTime from recomputing it.
        if (ruler->mMinTimeInterval > 0.0f)
            ruler->mMaxZoom = std::max(1, static_cast<int>(time / ruler->mMinTimeInterval));
    }
    ruler->mDisplayMouse = flag("display-mouse", true);
    const std::string levels =
        UI::GetAttributeOrDefault("specific-zoom-levels", node, style, "", context.mStringConstants);
    // An absent or malformed list keeps the default levels.
    if (std::vector<float> parsed = ParseZoomLevels(levels); !parsed.empty())
        ruler->mZoomLevels = std::move(parsed);
    return ruler;
}

std::vector<float> TimeRuler::ParseZoomLevels(const std::string& text)
{
    // Numbers are unsigned, need digits on both sides of a point, and may have spaces only after a
    // comma.
    static const std::regex pattern(R"(([0-9]+(\.[0-9]+)?,\s*)*([0-9]+(\.[0-9]+)?))");
    std::vector<float> levels;
    // Long texts are refused before the recursive matcher sees them.
    if (text.empty() || text.size() > 4096 || !std::regex_match(text, pattern))
        return levels;
    std::stringstream stream(text);
    std::string item;
    // Read as the standard conversion reads a float, whatever the process's
    // locale: a host with a comma decimal separator would read "0.5" as 0.
    // A level beyond a float's range fails the creation with its message.
    while (std::getline(stream, item, ','))
        levels.push_back(ReadFloatLikeStof(item));
    return levels;
}

// Here e is pixels per unit and g the label width. The first level spaced wider than half a label
// becomes the tick step, and the next level the label step. With the default levels, 100 pixels
// per unit and a 40-pixel label, 0.125 gives 25 and fails, 0.25 gives 50 and is taken, and labels
// go every 0.5. mSparse is set there because a 40-pixel label does not fit the 25 pixels between
// ticks.
TimeRuler::TickSteps TimeRuler::ChooseSteps(const std::vector<float>& levels, double e, double g)
{
    TickSteps steps;
    for (std::size_t i = 0; i < levels.size(); ++i)
    {
        if (2.0 * levels[i] * e > g)
        {
            steps.mTick = levels[i];
            steps.mLabel = i + 1 < levels.size() ? levels[i + 1] : levels[i];
            steps.mSparse = g > steps.mTick * e;
            return steps;
        }
    }
    // No level is wide enough, so both steps stay at 1 unit.
    steps.mSparse = g > e;
    return steps;
}

// With a point whatever the locale, as every other number of the editor.
std::string TimeRuler::LabelText(double t)
{
    if (t == std::floor(t))
        return FormatFixed(t, 0);
    // Multiples of a quarter are exact in binary, so this comparison needs no tolerance; 0.125
    // falls through and prints as 0.125.
    if (t * 4.0 == std::floor(t * 4.0))
        return FormatFixed(t, 2);
    return FormatFixed(t, 3);
}

// The factor multiplies the current zoom and the result is held between 1 and mMaxZoom.
void TimeRuler::ApplyZoom(float factor)
{
    const float z = std::min(std::max(factor * mZoom, 1.0f), static_cast<float>(mMaxZoom));
    // Resizing below can lead into UpdateChildrenBounds, which without this flag would take the
    // zoomed width for a new visible width and zoom again.
    mZoomInProgress = true;
    mZoom = z;
    const int w = static_cast<int>(static_cast<float>(mVisibleWidth) * z);
    // Places the anchored point back at its parent pixel, within limits that leave no gap at
    // either edge. With 400 visible pixels, an anchor at fraction 0.25 and pixel 100, zoom 2 gives
    // a width of 800 and x = 100 - 200 = -100, inside the range -400 to 0.
    const int x = std::max(mVisibleWidth - w, std::min(0, -static_cast<int>(static_cast<float>(w) * mAnchorFraction -
                                                                            static_cast<float>(mAnchorPixel))));
    SetWidth(w);
    setBounds(x, getY(), getWidth(), getHeight());
    mZoomInProgress = false;
}

void TimeRuler::ScrollBy(int dx)
{
    // A 1600-pixel ruler in a 400-pixel view can sit between -1200 and 0.
    const int x = std::max(mVisibleWidth - getWidth(), std::min(0, getX() + dx));
    setBounds(x, getY(), getWidth(), getHeight());
    mAnchorPixel += dx;
}

void TimeRuler::ResetToZoom(float zoom)
{
    // Written as a negation so that NaN, like zero and negative values, also selects the default
    // zoom.
    if (!(zoom > 0.0f))
        zoom = mDefaultZoom;
    mZoom = 1.0f;
    ApplyZoom(zoom);
    setBounds(0, getY(), getWidth(), getHeight());
    mAnchorFraction = 0.0f;
    mAnchorPixel = 0;
    NotifyZoomChanged();
}

void TimeRuler::NotifyZoomChanged()
{
    // A follower may answer the signal by calling NewZoom, which notifies again; the flag ends
    // that loop. The width test protects the division below.
    if (mNotifying || getWidth() <= 0)
        return;
    mNotifying = true;
    UI::EmitSignal(&mZoomChanged, 1.0 / static_cast<double>(mZoom),
                   -static_cast<double>(getX()) / static_cast<double>(getWidth()));
    mNotifying = false;
}

void TimeRuler::SetMaxTime(float time)
{
    mMaxTime = time;
    if (mMinTimeInterval > 0.0f)
    {
        mMaxZoom = std::max(1, static_cast<int>(time / mMinTimeInterval));
        // A factor of 1 changes nothing by itself but makes ApplyZoom clamp the zoom to the
        // lowered limit.
        if (static_cast<float>(mMaxZoom) < mZoom)
            ApplyZoom(1.0f);
    }
    repaint();
}

void TimeRuler::NewZoom(double visible, double start)
{
    // A window of no width or not finite shows the whole span.
    if (!(visible > 0.0) || !std::isfinite(visible) || !std::isfinite(start))
    {
        visible = 1.0;
        start = 0.0;
    }
    // The order counts: zoom from 1, move to 0 and clear the anchor, and only then scroll, because
    // ScrollBy is relative. For visible 0.25 and start 0.5 in a 400-pixel view the width becomes
    // 1600 and the scroll -800. Using the resulting width keeps start a fraction of the ruler even
    // when the zoom was clamped.
    mZoom = 1.0f;
    ApplyZoom(static_cast<float>(1.0 / visible));
    setBounds(0, getY(), getWidth(), getHeight());
    mAnchorFraction = 0.0f;
    mAnchorPixel = 0;
    ScrollBy(static_cast<int>(-getWidth() * start));
    NotifyZoomChanged();
    repaint();
}

void TimeRuler::AutoZoom(double f)
{
    // The fraction is enlarged by 5 % as a margin: 0.5 gives 1 / 0.525, a zoom of about 1.9.
    if (f != 0.0)
        ResetToZoom(static_cast<float>(1.0 / (f * 1.05)));
    else
        ResetToZoom(mDefaultZoom);
}

void TimeRuler::UpdateAfterChildrenLoading()
{
    mVisibleWidth = getWidth();
    mLastWidth = getWidth();
    mLastHeight = getHeight();
    // Kept as a ratio so the zone grows and shrinks with the ruler's height.
    mZoneRatio = getHeight() > 0 ? static_cast<float>(mRulerHeight) / static_cast<float>(getHeight()) : 1.0f;
    ResetToZoom(mDefaultZoom);
}

void TimeRuler::InitAfterAllGUILoaded(UI::SmartComponent*)
{
    // Repeats the current window for followers that were connected after loading first announced
    // it.
    NotifyZoomChanged();
}

void TimeRuler::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The ruler's own zooming changes the width at the same height; that is recorded and must
    // leave mVisibleWidth alone.
    if (getHeight() == mLastHeight && mZoomInProgress)
    {
        mLastWidth = getWidth();
        return;
    }
    if (getHeight() == mLastHeight && getWidth() == mLastWidth)
        return;
    // The anchor is rescaled before mVisibleWidth is overwritten, and multiplied before the
    // integer division: from 400 to 800 pixels, 100 becomes 200.
    mAnchorPixel = mVisibleWidth > 0 ? getWidth() * mAnchorPixel / mVisibleWidth : 0;
    mLastWidth = getWidth();
    mVisibleWidth = getWidth();
    // Stored before ApplyZoom so the nested call for its resize takes the early return above.
    mLastHeight = getHeight();
    const float zoom = mZoom;
    mZoom = 1.0f;
    ApplyZoom(zoom);
}

void TimeRuler::PaintBackground(juce::Graphics& g)
{
    const int E = static_cast<int>(static_cast<float>(getHeight()) * mZoneRatio);
    g.setColour(mBackgroundColour);
    g.fillRect(0, 0, getWidth(), E);
    // The zone's background is still filled; a zero span would divide by zero below.
    if (mMaxTime == 0.0f || !std::isfinite(mMaxTime))
        return;
    g.setColour(mForegroundColour);
    const juce::Font font = GetScaledFont();
    g.setFont(font);
    const double e = static_cast<double>(getWidth()) / mMaxTime;
    const int M = E / 4;
    const int minor = static_cast<int>(0.6 * M);
    const int L = static_cast<int>(1.5f * font.getHeight());
    // Measured on the longest time with six decimals, so it leaves room for any label that
    // LabelText produces.
    const double labelWidth = std::ceil(font.getStringWidthFloat(FormatFixed6(static_cast<double>(mMaxTime) + 0.25)));
    const TickSteps steps = ChooseSteps(mZoomLevels, e, labelWidth);
    const double l = steps.mTick, m = steps.mLabel;
    // A zero tick step would keep the loop from advancing, and a zero label step, possible in a
    // custom list, would make fmod return NaN.
    if (!(l > 0.0) || !(m > 0.0) || !(e > 0.0))
        return;
    const juce::Rectangle<int> clip = g.getClipBounds();
    // The range is the clip widened by a label on each side, so labels cut by its edge are drawn
    // too, and it starts on a multiple of the label step. At 100 pixels per unit, a step of 0.5, a
    // 40-pixel label and a clip from 200, u is 1.6 and t0 is 1.5.
    const double u = (clip.getX() - labelWidth) / e;
    const double t0 = std::max(0.0, u - std::fmod(u, m));
    const double A = (clip.getX() - labelWidth + std::max(0.0, clip.getWidth() + 2.0 * labelWidth)) / e;
    const double T = std::min(static_cast<double>(mMaxTime), A - std::fmod(A, m) + m);
    for (double t = t0; t <= T; t += l)
    {
        const int x = static_cast<int>(t * e);
        const bool major = !steps.mSparse || std::fmod(t, m) == 0.0;
        const int length = major ? M : minor;
        if (major)
            g.drawFittedText(LabelText(t), static_cast<int>(x - labelWidth / 2.0), M, static_cast<int>(labelWidth),
                             std::min(E - M, L), juce::Justification::centred, 1);
        // In a zone of 4 to 7 pixels the minor length rounds down to 0, leaving just the major
        // marks.
        if (length > 0)
            g.fillRect(x, 0, 1, length);
    }
}

// Uses screen x because the ruler itself moves while it scrolls, which would distort a local x.
// When onDisplay comes back false the returned point is meaningless and callers must drop it.
juce::Point<int> TimeRuler::DragPoint(const juce::MouseEvent& event, bool& onDisplay) const
{
    const juce::Point<float> screen = event.getScreenPosition().toFloat();
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(screen.roundToInt());
    onDisplay = display != nullptr;
    if (display == nullptr)
        return {};
    if (mDisplayMouse)
        return {juce::roundToInt(screen.x), juce::roundToInt(event.position.y)};
    const int x = std::clamp(juce::roundToInt(screen.x) - display->totalArea.getX(), 0, display->totalArea.getWidth());
    return {x, juce::roundToInt(screen.y)};
}

void TimeRuler::mouseDown(const juce::MouseEvent& event)
{
    const int y = juce::roundToInt(event.position.y);
    if (y >= static_cast<int>(static_cast<float>(getHeight()) * mZoneRatio))
        return;
    mDragging = true;
    // Records the pressed point twice, as a fraction of the whole ruler and as a parent pixel,
    // which ApplyZoom later brings together again.
    mAnchorFraction = getWidth() > 0 ? event.position.x / static_cast<float>(getWidth()) : 0.0f;
    mAnchorPixel = juce::roundToInt(event.position.x) + getX();
    mPressScreen = event.getScreenPosition().toFloat();
    bool onDisplay = false;
    const juce::Point<int> at = DragPoint(event, onDisplay);
    if (!onDisplay)
        return;
    mLastDragX = at.x;
    mLastDragY = at.y;
    if (!mDisplayMouse)
    {
        juce::MouseInputSource source = event.source;
        source.enableUnboundedMouseMovement(true, false);
    }
}

void TimeRuler::mouseDrag(const juce::MouseEvent& event)
{
    if (!mDragging)
        return;
    bool onDisplay = false;
    const juce::Point<int> at = DragPoint(event, onDisplay);
    if (!onDisplay)
        return;
    const int dx = at.x - mLastDragX;
    const int dy = at.y - mLastDragY;
    mLastDragX = at.x;
    bool zoom = false;
    // Equal distances count as vertical and therefore zoom.
    if (std::abs(dx) > std::abs(dy))
        ScrollBy(dx);
    else
    {
        zoom = true;
        const int halfZone = static_cast<int>(static_cast<float>(getHeight()) * mZoneRatio) / 2;
        // mLastDragY is left unchanged here, so small moves add up from the press until they reach
        // half the zone.
        if (!mArmed && std::abs(dy) < halfZone)
        {
            NotifyZoomChanged();
            return;
        }
        // The move that arms the gesture applies a factor of 1, so the distance spent reaching the
        // threshold causes no jump.
        const float factor = mArmed ? 1.0f + 0.01f * static_cast<float>(dy) : 1.0f;
        ApplyZoom(factor);
    }
    mLastDragY = at.y;
    mArmed = true;
    NotifyZoomChanged();
    mLastGestureWasZoom = zoom;
}

void TimeRuler::mouseUp(const juce::MouseEvent& event)
{
    const bool wasDragging = mDragging;
    mDragging = false;
    mArmed = false;
    // Undoes the unbounded movement begun by a press in the zone and returns the pointer to where
    // it was pressed.
    if (!mDisplayMouse && wasDragging)
    {
        juce::MouseInputSource source = event.source;
        source.enableUnboundedMouseMovement(false, false);
        source.setScreenPosition(mPressScreen);
    }
}

void TimeRuler::mouseDoubleClick(const juce::MouseEvent&)
{
    if (!mZoomReset)
        return;
    // With the automatic reset the zoom is left to whoever listens to the signal, who can answer
    // through the AutoZoom slot.
    if (mAutoZoomResetEnabled)
        UI::EmitSignal(&mAutoZoomReset);
    else
        ResetToZoom(mDefaultZoom);
    NotifyZoomChanged();
}
} // namespace Veloran::JuceVeloranLib
