/*
 * Shows the progress of a long operation in one of three forms, driven by code or by bound
 * parameters. Start takes a pointer to a double, which the bar goes on reading until Stop, so the
 * double has to stay alive for the run. StatusBar hands that pointer to a juce child component,
 * while the two polling forms paint themselves and use a timer to notice changes. The bound form
 * copies its parameters into mProgress and mStatus, picks text or percentage for Start, and sets a
 * hide timer that ends in Stop. The creators at the end build the plain or the bound form from an
 * XML node.
 */
#include "juceveloranlib/src/dialogs/StatusBars.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr float kTwoPi = 6.283185307179586f;
const juce::Colour kNoColour(0x00FFFFFFu);

// Wall-clock time, which may jump; here it just sets the phase of the sweep, where a jump merely
// shifts the band.
std::int64_t SystemMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A missing parameter or one without a controller gives false. Bound therefore lets such a first
// parameter pass but throws for such a second one.
bool IsData(DeclarativeUI::IViewControlled& view, std::size_t index)
{
    const auto& params = view.GetParams();
    return index < params.size() && params[index]->mController && params[index]->mController->IsDataParameter();
}

// The text ends at the first zero byte, or takes all the bytes if there is none: 'O', 'K', 0, 'x'
// gives "OK".
std::string DataText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), std::uint8_t{0}));
}
} // namespace

// ---- IStatusBar --------------------------------------------------------------------------------

IStatusBar::~IStatusBar()
{
    // The derived parts are already destroyed here, so their Stop can't be reached and both timers
    // are stopped directly.
    stopTimer(kHideTimer);
    stopTimer(kPollTimer);
}

// Nothing is clamped, so 1.5 gives "150%"; the polling bars check the range first. Because of the
// rounding, 0.996 already reads "100%".
std::string IStatusBar::PercentText(double value)
{
    return std::to_string(std::lround(value * 100.0)) + "%";
}

// Each call starts the run anew on the bar's own member. Passing &mProgress lets the polling bars
// recognise a value driven by code. The empty status means that without percent no text is shown.
void IStatusBar::SetProgress(double value, bool percent)
{
    mProgress = value;
    Start(&mProgress, percent, std::string());
}

void IStatusBar::PaintBackground(juce::Graphics& g)
{
    DrawBackground(g, false, false, kNoColour, false);
}

// The timer would repeat, but Stop and its overrides stop kHideTimer, which makes it fire once per
// run.
void IStatusBar::timerCallback(int id)
{
    if (id == kHideTimer)
        Stop();
}

// ---- StatusBar --------------------------------------------------------------------------------------

StatusBar::~StatusBar()
{
    // The child is deleted while its parent is still whole, since a juce component takes itself
    // out of its parent when it is destroyed.
    mBar.reset();
}

// juce::ProgressBar binds to its double by reference when constructed, so a new source needs a new
// child. A null source just removes the old one, and IsRunning then gives false.
void StatusBar::Start(const double* source, bool percent, const std::string& status)
{
    if (mBar != nullptr)
    {
        stopTimer(kHideTimer);
        removeChildComponent(mBar.get());
        mBar.reset();
    }
    if (source == nullptr)
        return;
    // The toolkit's bar reads the value itself; it never writes it.
    mBar = std::make_unique<juce::ProgressBar>(*const_cast<double*>(source));
    // Without a colour of its own the bar keeps the one from the look-and-feel.
    if (mForegroundColour != kNoColour)
        mBar->setColour(juce::ProgressBar::foregroundColourId, mForegroundColour);
    // The juce bar writes the percentage itself until it is given a text, so with percent set the
    // status isn't shown.
    if (!percent)
        mBar->setTextToDisplay(juce::String::fromUTF8(status.c_str()));
    // Leaves one pixel free at the top, bottom and right: a 100 by 20 bar gets a 99 by 18 child at
    // y = 1.
    mBar->setBounds(0, 1, getWidth() - 1, getHeight() - 2);
    addAndMakeVisible(mBar.get());
}

// May be called when nothing runs. Unlike the polling bars' Stop, it leaves mProgress as it is.
void StatusBar::Stop()
{
    stopTimer(kHideTimer);
    if (mBar != nullptr)
    {
        removeChildComponent(mBar.get());
        mBar.reset();
    }
}

// ---- IPollingStatusBar ----------------------------------------------------------------------------

void IPollingStatusBar::Start(const double* source, bool percent, const std::string& status)
{
    // A hide still pending from the run before would otherwise end this one early.
    stopTimer(kHideTimer);
    stopTimer(kPollTimer);
    mSource = source;
    mRunning = true;
    // The baseline that Poll compares with, so the first poll repaints only if the value has moved
    // since.
    mLastValue = source != nullptr ? *source : 0.0;
    mPercentMode = percent;
    if (percent)
    {
        // With status "Loading" and value 0.42 the text is "Loading: 42%"; for a value outside
        // 0..1 just "Loading: " remains.
        const std::string prefix = mConcatenate && !status.empty() ? status + ": " : std::string();
        SetText(InRange(mLastValue) ? prefix + PercentText(mLastValue) : prefix);
    }
    else
        SetText(status);
    // A hidden bar gets no timer here; visibilityChanged starts it once the bar is shown. A value
    // outside 0..1 is polled even when code drives it, because the sweep has to keep moving.
    if (isVisible())
    {
        // A code-driven bar in range is refreshed by its caller.
        if (!(source == &mProgress && InRange(mLastValue)))
            startTimer(kPollTimer, kPollPeriodMs);
        repaint();
    }
}

// mSource keeps its old pointer, which may no longer be valid, so painting has to test mRunning
// before reading it. As mProgress goes back to 0, a bound bar that later receives just a status no
// longer counts as finished.
void IPollingStatusBar::Stop()
{
    stopTimer(kHideTimer);
    mRunning = false;
    mProgress = 0.0;
    stopTimer(kPollTimer);
}

// Keeps the poll timer running only while the bar is both visible and started.
void IPollingStatusBar::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (isVisible() && mRunning)
        startTimer(kPollTimer, kPollPeriodMs);
    else
        stopTimer(kPollTimer);
}

void IPollingStatusBar::timerCallback(int id)
{
    if (id == kPollTimer)
        Poll();
    else
        IStatusBar::timerCallback(id);
}

// The text follows a change only within 0..1; a value that leaves the range keeps the last text
// and is repainted.
void IPollingStatusBar::Poll()
{
    if (mSource == nullptr)
        return;
    const double value = *mSource;
    if (value != mLastValue)
    {
        mLastValue = value;
        if (mPercentMode && InRange(value))
            SetText((mConcatenate ? mStatus + ": " : std::string()) + PercentText(value));
        repaint();
    }
    else if (!InRange(value))
        // The sweep needs frames.
        repaint();
}

// ---- ProgressBar --------------------------------------------------------------------------------------

juce::Range<float> ProgressBar::FilledSpan(double value) const
{
    // In range, width 200 and value 0.25 fill 0 to 50. Otherwise a band 0.4 of the width long
    // crosses the bar every 2000 ms: at 1000 ms t is 0.7, which gives 60 to 140. By the end of the
    // cycle t is nearly 1.4 and the band has left on the right. The doubled modulo keeps the phase
    // positive for negative clock values, so -500 becomes 1500.
    const float w = static_cast<float>(getWidth());
    if (InRange(value))
        return {0.0f, std::min(w, w * static_cast<float>(value))};
    const std::int64_t now = mClock ? mClock() : SystemMilliseconds();
    const float t = static_cast<float>(((now % 2000) + 2000) % 2000) * 0.0007f;
    return {std::max(0.0f, (t - 0.4f) * w), std::min(w, t * w)};
}

void ProgressBar::PaintBackground(juce::Graphics& g)
{
    // With mFullHide an idle bar draws nothing at all, not even its background.
    if (mFullHide && !mRunning)
        return;
    IStatusBar::PaintBackground(g);
    if (mSource == nullptr || !mRunning)
        return;
    // Reads the live value, not mLastValue, so the fill can be ahead of the text until the next
    // poll.
    const juce::Range<float> span = FilledSpan(*mSource);
    {
        // Limits the rounded clip to the fill, so that the text drawn afterwards isn't cut by it.
        const juce::Graphics::ScopedSaveState state(g);
        if (mRoundedCorners != 0)
        {
            // Bits 1, 2, 4 and 8 stand for top, bottom, left and right, and a corner is rounded if
            // either of its sides is set: 4 alone rounds both left corners. Clipping the whole bar
            // leaves the moving edge of the fill straight.
            const int sides = mRoundedCorners;
            juce::Path clip;
            const float corner = GetCornerSizePixels();
            clip.addRoundedRectangle(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()),
                                     corner, corner, (sides & (1 | 4)) != 0, (sides & (1 | 8)) != 0,
                                     (sides & (2 | 4)) != 0, (sides & (2 | 8)) != 0);
            g.reduceClipRegion(clip);
        }
        g.setColour(mForegroundColour);
        g.fillRect(juce::Rectangle<float>(span.getStart(), 0.0f, span.getLength(), static_cast<float>(getHeight())));
    }
    DrawTextContent(g, false);
}

// ---- CircularStatusBar ------------------------------------------------------------------------------

juce::Path CircularStatusBar::ArcPath(double value) const
{
    // The radius runs to the middle of the stroke: radius 20 with thickness 4 covers 18 to 22,
    // before scaling. A value of 0.25 ends at 3 o'clock. The last argument starts a new sub-path,
    // without which a line would lead from the origin to the arc.
    const float s = GetScaleFactor();
    juce::Path arc;
    arc.addCentredArc(static_cast<float>(getWidth()) / 2.0f, static_cast<float>(getHeight()) / 2.0f, mRadius * s,
                      mRadius * s, 0.0f, 0.0f, static_cast<float>(value) * kTwoPi, true);
    return arc;
}

void CircularStatusBar::PaintBackground(juce::Graphics& g)
{
    IStatusBar::PaintBackground(g);
    if (mSource == nullptr || !mRunning)
        return;
    const double value = *mSource;
    // No arc can stand for such a value, so the text is drawn in its place; in range the arc is
    // drawn without text.
    if (!InRange(value))
    {
        DrawTextContent(g, false);
        return;
    }
    const float s = GetScaleFactor();
    g.setColour(mForegroundColour);
    g.strokePath(ArcPath(value),
                 juce::PathStrokeType(mThickness * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// ---- StatusBarControlled -----------------------------------------------------------------------------

template <class Bar>
void StatusBarControlled<Bar>::UpdateViewFromModel(std::uint32_t paramId)
{
    // Refreshes the one member that paramId belongs to, then chooses the display from both. If
    // reading throws, the error is logged and the bar stays as it was.
    try
    {
        // By place: a current parameter would answer for every id.
        const auto& params = GetParams();
        if (paramId == mProgressParamId && !params.empty() && params[0]->mController)
            this->mProgress = params[0]->mController->GetValue();
        else if (paramId == mStatusParamId && mStatusParamId != kNoParam && params.size() > 1 && params[1]->mController)
            this->mStatus = DataText(params[1]->mController->GetData());
    }
    catch (const CException& error)
    {
        VLOG("gui", 4, "Status bar ", this->GetName(), ": ", error.what());
        return;
    }
    // The new value is already stored, but a hidden bar isn't started.
    if (!this->isVisible())
        return;
    const double progress = this->mProgress;
    // Both ends count as not in progress. So 0.4 shows the percentage, while 0 or 1 shows the
    // status if there is one and otherwise lets the bar hide.
    const bool inProgress = progress > 0.0 && progress < 1.0;
    if (this->mStatus.empty() || inProgress)
    {
        // A hide timer that already runs is left alone, so repeated updates at 0 or 1 don't put
        // off the hiding.
        if (inProgress)
            this->Start(&this->mProgress, true, this->mStatus);
        else if (!this->isTimerRunning(IStatusBar::kHideTimer))
        {
            this->repaint();
            this->startTimer(IStatusBar::kHideTimer, mTimeToHide);
        }
    }
    else
    {
        // Start has to come first because it can cancel the hide timer. A status at progress 0
        // stays up, as just a finished progress sets the timer.
        this->Start(&this->mProgress, false, this->mStatus);
        if (progress >= 1.0 && !this->isTimerRunning(IStatusBar::kHideTimer))
            this->startTimer(IStatusBar::kHideTimer, mTimeToHide);
    }
    this->repaint();
}

// The member template is defined in this source file and the header declares these instances
// extern, so another bar type needs a line in both places.
template class StatusBarControlled<StatusBar>;
template class StatusBarControlled<ProgressBar>;
template class StatusBarControlled<CircularStatusBar>;

// ---- Creation ---------------------------------------------------------------------------------------

namespace
{
bool HasParameters(const DeclarativeUI::ParametersAttributes& params)
{
    return !params.mIds.empty() || params.mId != DeclarativeUI::ParametersAttributes::kNoParam;
}

// Expects HasParameters to have been true, otherwise the result holds just kNoParam. The list wins
// over the single id.
std::vector<std::uint32_t> IdsOf(const DeclarativeUI::ParametersAttributes& params)
{
    return params.mIds.empty() ? std::vector<std::uint32_t>{params.mId} : params.mIds;
}

// The bound form: the first parameter a float, a second one (if any) a data parameter.
template <class Bar, class... BarArgs>
std::unique_ptr<DeclarativeUI::SmartComponent> Bound(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context,
                                                     const DeclarativeUI::ParametersAttributes& params,
                                                     BarArgs&&... args)
{
    // Milliseconds, used when the element has no "time-to-hide".
    int timeToHide = 1000;
    if (const XmlTools::Attribute* a = node->first_attribute("time-to-hide"))
        timeToHide = AttributeReading::WholeNumber(a, context, name, 2147483647.0);
    const std::vector<std::uint32_t> ids = IdsOf(params);
    auto bar = std::make_unique<StatusBarControlled<Bar>>(context.mControllerGenerator, ids, timeToHide,
                                                          std::forward<BarArgs>(args)...);
    // Thrown as the editor's own exception, so that the builder reports it.
    if (IsData(*bar, 0))
        VELORAN_THROW("StatusBar first param should be a float (Progress)");
    // One id means a bar without status. With three or more, the constructor sets no status id and
    // this check doesn't apply.
    if (ids.size() == 2 && !IsData(*bar, 1))
        VELORAN_THROW("StatusBar second param should be a data parameter (Status)");
    DeclarativeUI::ApplyParameterAttributes(node, name, context, params, *bar, true);
    DeclarativeUI::RegisterParamTooltip(bar.get(), *bar, context.mTooltipManager, params);
    return bar;
}

bool FlagAttribute(const XmlTools::Node* node, const char* attribute, const std::string& name,
                   DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Attribute* a = node->first_attribute(attribute);
    return a != nullptr && AttributeReading::FlagOrConstant(a, "progressbar", context, name);
}
} // namespace

std::unique_ptr<DeclarativeUI::SmartComponent> CreateStatusBar(const XmlTools::Node* node, const std::string& name,
                                                               DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    // The name goes in twice: once for reading the attributes and once, forwarded, for the bar's
    // constructor.
    if (HasParameters(params))
        return Bound<StatusBar>(node, name, context, params, name);
    return std::make_unique<StatusBar>(name);
}

std::unique_ptr<DeclarativeUI::SmartComponent> CreateProgressBar(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    std::unique_ptr<DeclarativeUI::SmartComponent> component =
        HasParameters(params) ? Bound<ProgressBar>(node, name, context, params, name)
                              : std::make_unique<ProgressBar>(name);
    // Can't be null: the bound form derives from ProgressBar as well.
    auto* bar = dynamic_cast<ProgressBar*>(component.get());
    bar->mFullHide = FlagAttribute(node, "full-hide", name, context);
    bar->mConcatenate = FlagAttribute(node, "concatenate-percent-and-status", name, context);
    return component;
}

std::unique_ptr<DeclarativeUI::SmartComponent> CreateCircularStatusBar(const XmlTools::Node* node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::UIBuilderContext& context)
{
    // Radius and thickness are read before the choice of form, since both forms need them in their
    // constructor.
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const auto radius =
        DeclarativeUI::GetRequiredAttributeAs<float>("radius", node, style, context.mNumericConstants, "", 1.0e6f);
    const auto thickness =
        DeclarativeUI::GetRequiredAttributeAs<float>("thickness", node, style, context.mNumericConstants, "", 1.0e6f);
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    if (HasParameters(params))
        return Bound<CircularStatusBar>(node, name, context, params, name, radius, thickness);
    return std::make_unique<CircularStatusBar>(name, radius, thickness);
}
} // namespace Veloran::JuceVeloranLib
