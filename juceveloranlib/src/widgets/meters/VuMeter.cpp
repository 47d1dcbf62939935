/*
 * Shows a parameter as a level that falls back over time, with an optional peak that is held
 * before it falls too. Create turns the markup's times into counts of timer steps. Both the timer
 * and a model change run UpdateLevels, which eases the level, restarts the peak's hold on a new
 * high, then calls ReadLevel and UpdatePeak in that order. The countdowns therefore move once per
 * call, not strictly by the clock. ReadLevel and UpdatePeak share mDecrement, so the order of
 * these steps affects both falls.
 */
#include "juceveloranlib/src/widgets/meters/VuMeter.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/meters/IVuMeter.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

VuMeter::VuMeter(const std::string& name, UI::IParameterControllerGenerator* generator, std::uint32_t id)
    : SmartComponent(name), IViewControlled(generator, id, this)
{}

VuMeter::~VuMeter()
{
    // Stopped before the members are destroyed, so timerCallback can't run on a partly destroyed
    // meter.
    stopTimer();
}

std::unique_ptr<UI::SmartComponent> VuMeter::Create(const XmlTools::Node* node, const std::string& name,
                                                    UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const auto& numbers = context.mNumericConstants;
    const auto& strings = context.mStringConstants;
    const auto number = [&](const char* attribute, double fallback) {
        return UI::TruncateToInt(UI::GetAttributeOrDefault<double>(attribute, node, style, fallback, numbers),
                                 attribute);
    };
    const auto flag = [&](const char* attribute, bool fallback) {
        const XmlTools::Attribute* found = UI::FindAttribute(attribute, node, style);
        return found == nullptr ? fallback
                                : AttributeReading::FlagOrConstant(found, std::string(UI::NameOf(node)), context, name);
    };
    const bool horizontal = flag("horizontal", false);
    const bool invert = flag("invert", false);
    const bool goBackToZero = flag("go-back-to-zero", true);
    const int timeToZero = number("time-to-zero", 400.0);
    const bool showPeakGiven = UI::FindAttribute("show-peak", node, style) != nullptr;
    const bool showPeak = flag("show-peak", false);
    int cursorSize = 3;
    int timeShowPeak = 400;
    // The attribute's presence counts here, not its value: without show-peak, the cursor size and
    // hold time keep their defaults even if the markup gives them.
    if (showPeakGiven)
    {
        cursorSize = number("peak-cursor-size", 3.0);
        timeShowPeak = number("time-show-peak", 400.0);
    }
    const int edgeSize = number("edge-size", 4.0);
    const bool useParamMapping = flag("use-param-mapping", false);
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const XmlTools::Attribute* fgAttribute = UI::FindAttribute("fg-image", node, style);
    const std::string fg = UI::GetAttributeOrDefault("fg-image", node, style, "", strings);
    // The count selects the drawing mode later on: above 1 the level picks a frame and repaints
    // follow frame changes, otherwise they follow the value itself.
    const int count = number("image-nb", fgAttribute != nullptr ? 1.0 : 0.0);
    const std::string peak = UI::GetAttributeOrDefault("peak-image", node, style, "", strings);
    const int overlap = number("peak-image-overlap", 0.0);

    auto meter = std::make_unique<VuMeter>(name, context.mControllerGenerator, params.mId);
    meter->mVertical = !horizontal;
    meter->mInvert = invert;
    meter->mGoBackToZero = goBackToZero;
    // The division drops the remainder, so a time shorter than one step gives 0 steps. Later
    // divisions by mFallSteps guard against that.
    meter->mFallSteps = timeToZero / IVuMeter::kStepMs;
    meter->mShowPeak = showPeak;
    meter->mPeakCursorSize = cursorSize;
    meter->mPeakHoldSteps = timeShowPeak / IVuMeter::kStepMs;
    meter->mEdgeSize = edgeSize;
    meter->mUseParamMapping = useParamMapping;
    if (meter->Animates())
        meter->startTimer(IVuMeter::kStepMs);
    meter->mImages.Load(*meter, fg, count, peak, overlap, meter->mVertical);
    if (UI::FindAttribute("edge-color", node, style) != nullptr)
        meter->mEdgeColour = ZColour::GetColourAttribute("edge-color", node, style, context, name);
    return meter;
}

// Gives 0 without a parameter or for a value that isn't finite, so NaN can't get into the levels,
// where later comparisons and subtractions would keep it.
float VuMeter::LevelOfParameter()
{
    if (GetParamCount() == 0)
        return 0.0f;
    IParameterController& controller = GetParameterController(kNoParam);
    const float v = controller.GetValue();
    if (!std::isfinite(v))
        return 0.0f;
    if (!mUseParamMapping)
        return PpmScale(v);
    const ParamMapping mapping = controller.GetParamMapping();
    const float range = mapping.GetMax() - mapping.GetMin();
    // Equal bounds give 0 in place of a division by zero.
    const float level = range != 0.0f ? mapping.NormalizedToMapped(v) / range : 0.0f;
    return std::isfinite(level) ? level : 0.0f;
}

void VuMeter::UpdateViewFromModel(std::uint32_t)
{
    // Only the easing in UpdateLevels reads the target, and it runs only with the peak shown.
    if (mShowPeak)
        mTarget = LevelOfParameter();
    UpdateLevels();
    // timerCallback stops the timer while the meter is hidden, so a new value has to start it
    // again here.
    if (Animates() && !isTimerRunning() && UI::IsShowingOnDesktop(*this))
        startTimer(IVuMeter::kStepMs);
}

void VuMeter::timerCallback()
{
    // Hidden, the meter waits for a value or for showing again.
    if (!UI::IsShowingOnDesktop(*this))
    {
        stopTimer();
        return;
    }
    UpdateLevels();
}

void VuMeter::UpdateAfterChildrenLoading()
{
    const int length = mVertical ? getHeight() : getWidth();
    // Kept as a fraction so the cursor grows with the meter: 3 pixels on a length of 150 become
    // 0.02. A length of 0 keeps the former value and avoids dividing by it.
    if (length > 0)
        mRelativePeakCursorSize = static_cast<float>(mPeakCursorSize) / static_cast<float>(length);
}

void VuMeter::UpdateChildrenBounds()
{
    // The image manager may have replaced the frames on a size change.
    mImages.ReloadSegmentFrames(*this);
    mEdgeThickness = std::max(1, static_cast<int>(GetScaleFactor() * static_cast<float>(mEdgeSize)));
}

void VuMeter::OnVisibilityChanged(bool showing)
{
    if (showing && Animates() && !isTimerRunning())
        startTimer(IVuMeter::kStepMs);
    SmartComponent::OnVisibilityChanged(showing);
}

void VuMeter::UpdateLevels()
{
    const float before = mDisplayed;
    if (mShowPeak)
        mDisplayed = mDisplayed > mTarget ? mDisplayed + (mTarget - mDisplayed) * 0.2f : mTarget;
    if (mImages.mCount > 1)
    {
        const int frame = mImages.FrameOf(mDisplayed) + 1;
        if (frame != mImages.mLevelFrameIndex)
        {
            // Stored even while hidden, so the right frame is drawn once the meter shows again.
            mImages.mLevelFrameIndex = frame;
            if (UI::IsShowingOnDesktop(*this))
                repaint();
        }
    }
    else if (UI::IsShowingOnDesktop(*this) && std::abs(before - mDisplayed) > 1e-5f)
        repaint();

    if (mShowPeak)
    {
        if (mDisplayed > mPeak)
        {
            mPeak = std::clamp(mDisplayed, 0.0f, 1.0f);
            mImages.mPeakSegmentIndex = (mImages.mCount > 0 ? mImages.FrameOf(mPeak) : 0) - 1;
            // With 10 hold and 10 fall steps the count starts at 20, and UpdatePeak leaves the
            // peak alone until it has come down to 10.
            mPeakCountdown = mPeakHoldSteps + mFallSteps;
        }
        if (mFallSteps > 0)
        {
            const int n = mPeakCountdown < 0 ? 0 : std::min(mPeakCountdown, mFallSteps);
            // Both levels are 0 when n is 0: any decrement keeps them there.
            mDecrement = n > 0 ? (mPeak - mDisplayed) / static_cast<float>(n) : 0.0f;
        }
        else
            mDecrement = mPeak - mDisplayed;
    }
    --mLevelCountdown;
    --mPeakCountdown;
    ReadLevel();
    UpdatePeak();
}

void VuMeter::ReadLevel()
{
    const float before = mDisplayed;
    const float current = LevelOfParameter();
    if (!mGoBackToZero)
        mDisplayed = current;
    else
    {
        if (current > mDisplayed)
        {
            mDisplayed = current;
            mLevelCountdown = mFallSteps;
            // A level of 0.8 over 10 steps falls by 0.08 per call, and the first subtraction
            // follows right below in this same call.
            mDecrement = current / static_cast<float>(std::max(1, mFallSteps));
        }
        // A negative count means the fall is over, and the level then waits for a higher value.
        if (mLevelCountdown < 0)
            return;
        mDisplayed -= mDecrement;
        if (mDisplayed < 0.0f)
        {
            mDisplayed = 0.0f;
            mLevelCountdown = -1;
        }
    }
    if (UI::IsShowingOnDesktop(*this) && std::abs(before - mDisplayed) > 1e-5f)
        repaint();
}

void VuMeter::UpdatePeak()
{
    // Above mFallSteps the peak is still held; below 0 its fall has ended.
    if (!mShowPeak || mPeakCountdown < 0 || mPeakCountdown > mFallSteps)
        return;
    const float before = mPeak;
    mPeak -= mDecrement;
    if (mPeak <= 0.0f)
    {
        mPeak = 0.0f;
        mPeakCountdown = -1;
    }
    else if (mPeakCountdown == 0)
    {
        // A peak still above 0 when the count runs out gets another step: from 1 the count is back
        // at 0 in the next UpdateLevels, so the peak keeps following the level down.
        mPeakCountdown = 1;
        mDecrement = (mPeak - mDisplayed) / static_cast<float>(std::max(1, mFallSteps));
    }
    // With frames, a small fall within one segment changes nothing on screen, so only a new
    // segment repaints.
    if (mImages.mCount > 1)
    {
        const int segment = mImages.FrameOf(mPeak) - 1;
        if (segment != mImages.mPeakSegmentIndex)
        {
            mImages.mPeakSegmentIndex = segment;
            if (UI::IsShowingOnDesktop(*this))
                repaint();
        }
    }
    else if (UI::IsShowingOnDesktop(*this) && std::abs(before - mPeak) > 1e-5f)
        repaint();
}

void VuMeter::PaintBackground(juce::Graphics& g)
{
    const float level = std::clamp(mDisplayed, 0.0f, 1.0f);
    mImages.Paint(*this, g, level, std::clamp(mPeak, 0.0f, 1.0f), mShowPeak, mVertical, mInvert,
                  mRelativePeakCursorSize, true);
    // The edge line stands in for a picture, so a valid frame or foreground image suppresses it,
    // as does a fully transparent edge colour.
    const bool hasPicture = mImages.mCount >= 2 ? mImages.LevelFrame(*this, mImages.mLevelFrameIndex).isValid()
                                                : GetDrawableImage("fg-image").isValid();
    if (hasPicture || mEdgeColour.getAlpha() == 0)
        return;
    // The edge line at the bar's moving end, inside it.
    const int w = getWidth();
    const int h = getHeight();
    const int t = std::max(1, mEdgeThickness);
    juce::Rectangle<int> edge;
    if (mVertical)
    {
        const int v = mImages.mCount >= 2 ? h : static_cast<int>(static_cast<float>(h) * level);
        // At height 100 and level 0.25 the bar is 25 high and starts at row 75, where the line
        // goes. Inverted, it hangs from row 0 and the line ends at row 25.
        const int top = mInvert ? 0 : h - v;
        edge = mInvert ? juce::Rectangle<int>(0, top + v - t, w, t) : juce::Rectangle<int>(0, top, w, t);
        // Cuts the line to the bar when the bar is shorter than the line is thick; at level 0
        // without frames nothing is left to fill.
        edge = edge.getIntersection({0, top, w, v});
    }
    else
    {
        const int v = mImages.mCount >= 2 ? w : static_cast<int>(static_cast<float>(w) * level);
        const int left = mInvert ? w - v : 0;
        edge = mInvert ? juce::Rectangle<int>(left, 0, t, h) : juce::Rectangle<int>(left + v - t, 0, t, h);
        edge = edge.getIntersection({left, 0, v, h});
    }
    g.setColour(mEdgeColour);
    g.fillRect(edge);
}
} // namespace Veloran::JuceVeloranLib
