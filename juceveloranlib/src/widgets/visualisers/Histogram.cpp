/*
 * Draws one bar per parameter and lets the mouse edit them. A press or drag goes through HitTest
 * to Edit, whose tools write through SetBar to the parameter and to mValues, the heights that are
 * painted. Changes from the model come back through UpdateViewFromModel, into mValues or, during
 * an animation, into mTargets. The per-bar vectors run parallel to mIds, so one index serves them
 * all. Locks set by SwitchRestriction are enforced in SetBar; presets and double clicks write to
 * the parameters directly.
 */
#include "juceveloranlib/src/widgets/visualisers/Histogram.h"

#include "basictools/CException.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/AttributeGrammar.h"
#include "juceveloranlib/src/AttributeParsing/ColourText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
bool IsPowerOfTwo(int k)
{
    // k & (k - 1) clears the lowest set bit: 8 & 7 is 0, while 6 & 5 leaves 4.
    return k > 0 && (k & (k - 1)) == 0;
}

bool IsThreeTimesPowerOfTwo(int k)
{
    // True for 3, 6, 12, 24 and so on: 12 / 3 is 4, but 9 / 3 is 3 and fails.
    return k % 3 == 0 && IsPowerOfTwo(k / 3);
}

float Wrap(float value)
{
    // Keeps the fractional part, for negative values too: 1.25 gives 0.25, -0.25 gives 0.75 and
    // 1.0 gives 0.
    return value - std::floor(value);
}
} // namespace

Histogram::Histogram(const std::string& name, UI::IParameterControllerGenerator* generator,
                     const std::vector<std::uint32_t>& ids, int bars, bool isSigned, float shift, bool feedbackMode)
    : SmartComponent(name), IViewControlled(generator, ids, this), mIds(ids), mSigned(isSigned), mShift(shift),
      mFeedbackMode(feedbackMode)
{
    // At least one bar and exactly one id for each: later code indexes mIds and the value vectors
    // by bar without checking again.
    if (bars < 1 || static_cast<std::size_t>(bars) != ids.size())
        VELORAN_THROW("Histogram: The number of bars is different from the number of parameters");
    mZeroValue = mSigned ? 0.5f : 0.0f;
    const auto n = static_cast<std::size_t>(bars);
    mValues.assign(n, mZeroValue);
    mScaleBase.assign(n, mZeroValue);
    mTargets.assign(n, mZeroValue);
    mLocked.assign(n, false);
    SwitchRestriction(0);
    RegisterSignal("AnimationTriggered", &mAnimationTriggered);
    RegisterSlot<void(int)>("SwitchTool", [this](int tool) { SwitchTool(tool); });
    RegisterSlot<void(int)>("SwitchRestriction", [this](int mode) { SwitchRestriction(mode); });
    RegisterSlot<void()>("Animate", [this] { Animate(); });
    // The lambda keeps the bare pointer, which is valid because it points to a string literal.
    for (const char* preset :
         {"Reset", "SineHarmonics", "SawtoothHarmonics", "TriangleHarmonics", "SquareHarmonics", "TrianglePhases"})
        RegisterSlot<void()>(preset, [this, preset] { ApplyPreset(preset); });
}

Histogram::~Histogram()
{
    stopTimer();
}

std::unique_ptr<UI::SmartComponent> Histogram::Create(const XmlTools::Node* node, const std::string& name,
                                                      UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    std::vector<std::uint32_t> ids = params.mIds;
    // A lone parameter becomes a list of one, which the constructor accepts when bars-count is 1.
    if (ids.empty() && params.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    // The element's own attributes, never its style's.
    const auto text = [node](const char* attribute, const char* fallback) {
        const XmlTools::Attribute* found = UI::FindAttribute(attribute, node, nullptr);
        return found != nullptr ? UI::ValueOf(found) : std::string(fallback);
    };
    const int bars = LeadingInt(text("bars-count", "16"));
    const bool isSigned = LeadingInt(text("signed", "0")) == 1;
    const bool feedback = LeadingInt(text("feedback-mode", "0")) == 1;
    const float shift = ReadFloatLikeStof(text("shift", "0"));
    auto histogram =
        std::make_unique<Histogram>(name, context.mControllerGenerator, ids, bars, isSigned, shift, feedback);
    // The label has to be in place before UpdateTooltip, which builds it into the text.
    histogram->mLabel = text("tooltip-text", "");
    // The builder registers only components that already have a tooltip.
    histogram->UpdateTooltip(0.0f);
    return histogram;
}

// Chooses which bars SetBar may change; their values stay. Of 16 bars, mode 1 leaves the odd ones
// free, mode 2 the even ones, mode 3 bars 1, 2, 4, 8 and 16, mode 4 bars 3, 6 and 12. Other modes
// unlock all.
void Histogram::SwitchRestriction(int mode)
{
    mRestriction = mode;
    for (std::size_t i = 0; i < mLocked.size(); ++i)
    {
        const int k = static_cast<int>(i) + 1;
        switch (mode)
        {
        case 1:
            mLocked[i] = k % 2 == 0;
            break;
        case 2:
            mLocked[i] = k % 2 == 1;
            break;
        case 3:
            mLocked[i] = !IsPowerOfTwo(k);
            break;
        case 4:
            mLocked[i] = !IsThreeTimesPowerOfTwo(k);
            break;
        default:
            mLocked[i] = false;
            break;
        }
    }
    repaint();
}

// After wrapping, a full bar and an empty one are the same number: with a shift of 0.5, a value of
// 0.5 gives 0. The bar's previous height decides, so one that stood above the zero value becomes
// 1.
float Histogram::Shifted(float value, float previous) const
{
    float result = Wrap(mShift + value);
    if (result == 0.0f && previous > mZeroValue)
        result = 1.0f;
    return result;
}

void Histogram::SetBar(int bar, float x)
{
    const auto i = static_cast<std::size_t>(bar);
    if (bar < 0 || i >= mValues.size() || mLocked[i])
        return;
    IParameterController& controller = GetParameterController(IdOf(bar));
    const int n = controller.GetParamNbDiscreteValues();
    float written = x;
    if (n > 0)
    {
        // x = 1 would give step n, hence the clamp. The step is then rotated by half the range,
        // rounded up: with n = 5 and x = 0.6, step 3 becomes (3 + 3) % 5 = 1 and 1 / 4 = 0.25 is
        // written. A single step is written as 0, which avoids dividing by zero.
        const int c = std::clamp(static_cast<int>(static_cast<float>(n) * x), 0, n - 1);
        const int index = (c + (n + 1) / 2) % n;
        written = n == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1);
        SetParamValue(IdOf(bar), written, true);
    }
    else
    {
        // With a shift of 0.5, x = 0.75 is written as 0.25, and Shifted below turns that back into
        // a bar of 0.75.
        written = mShift != 0.0f ? Wrap(mShift + x) : x;
        SetParamValue(IdOf(bar), written, false);
    }
    mValues[i] = mShift != 0.0f ? Shifted(written, mValues[i]) : written;
}

void Histogram::UpdateViewFromModel(std::uint32_t id)
{
    const auto found = std::find(mIds.begin(), mIds.end(), id);
    if (found == mIds.end())
        return;
    const auto i = static_cast<std::size_t>(found - mIds.begin());
    IParameterController& controller = GetParameterController(id);
    const float p = controller.GetValue();
    const int n = controller.GetParamNbDiscreteValues();
    float bar = p;
    if (mShift != 0.0f && n > 0)
    {
        const int g = std::clamp(static_cast<int>(static_cast<float>(n) * p), 0, n - 1);
        // Rotates by half the range rounded down, which together with SetBar's rounded-up half
        // makes a full turn: with n = 5, the 0.25 written there is step 1, which becomes step 3
        // and a bar of 0.75.
        bar = n == 1 ? 0.0f : static_cast<float>((g + n / 2) % n) / static_cast<float>(n - 1);
    }
    else if (mShift != 0.0f)
        bar = Shifted(p, mValues[i]);
    if (IsAnimating())
    {
        // A running animation is aimed at the new value and its easing starts over, instead of the
        // bar jumping.
        mTargets[i] = bar;
        mAnimationStep = 0;
    }
    else
        mValues[i] = bar;
    repaint();
}

// Points outside are clamped, so a drag that leaves the view keeps editing the edge bar. With a
// width of 320 and 16 bars, x = 50 is bar 2; x = 320 would be bar 16 and is held at 15. A view
// without size gives bar 0 and value 0.
void Histogram::HitTest(juce::Point<float> point, int& bar, float& value) const
{
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    const int N = GetBarCount();
    bar = W > 0.0f ? std::min(N - 1, static_cast<int>(std::clamp(point.x, 0.0f, W) * static_cast<float>(N) / W)) : 0;
    value = H > 0.0f ? std::min((H - std::clamp(point.y, 0.0f, H)) / H, 1.0f) : 0.0f;
}

void Histogram::Edit(const juce::MouseEvent& event)
{
    int tool = mTool;
    if (tool == kByModifiers)
    {
        // The order sets the priority: the right button wins over Shift, and Shift over Alt.
        if (event.mods.isRightButtonDown())
            tool = kErase;
        else if (event.mods.isShiftDown())
            tool = kLine;
        else if (event.mods.isAltDown())
            tool = kScale;
        else
            tool = kDraw;
    }
    HitTest(event.position, mCurrentBar, mCurrentValue);
    UpdateTooltip(event.position.x);
    // Sorted so that a drag to the left covers the same bars as one to the right. The bars are -1
    // between gestures, which the loops' from >= 0 test refuses.
    const int from = std::min(mPressedBar, mCurrentBar);
    const int to = std::max(mPressedBar, mCurrentBar);
    switch (tool)
    {
    case kLine:
        for (int i = from; i <= to && from >= 0; ++i)
        {
            // A line within one bar has no slope and would divide by zero.
            if (mPressedBar == mCurrentBar)
                SetBar(i, mCurrentValue);
            else
            {
                // From bar 2 at 0.2 to bar 6 at 1.0, bar 4 has t = 0.5 and gets 0.6.
                const float t = static_cast<float>(i - mPressedBar) / static_cast<float>(mCurrentBar - mPressedBar);
                SetBar(i, mPressedValue + t * (mCurrentValue - mPressedValue));
            }
        }
        break;
    case kErase:
        for (int i = from; i <= to && from >= 0; ++i)
            SetBar(i, mZeroValue);
        break;
    case kScale:
    {
        const float row = event.position.y;
        // The first event of a gesture records the bars and the row, as there is no movement to
        // scale by yet.
        if (!mScaleStarted)
        {
            mScaleStarted = true;
            mScaleBase = mValues;
        }
        else
        {
            const float H = std::max(1.0f, static_cast<float>(getHeight()));
            for (std::size_t i = 0; i < mScaleBase.size(); ++i)
            {
                if (mScaleBase[i] == mZeroValue)
                    continue;
                // Moving up 10 pixels in a view 100 high multiplies by 1.1. The base is kept
                // unclamped and just the value passed on is limited, so bars pushed past the top
                // keep their proportions when the drag turns back.
                mScaleBase[i] *= (mLastRow - row) / H + 1.0f;
                SetBar(static_cast<int>(i), std::clamp(mScaleBase[i], 0.0f, 1.0f));
            }
        }
        mLastRow = row;
        break;
    }
    default:
        SetBar(mCurrentBar, mCurrentValue);
        break;
    }
    repaint();
}

void Histogram::mouseMove(const juce::MouseEvent& event)
{
    UpdateTooltip(event.position.x);
}

void Histogram::mouseDown(const juce::MouseEvent& event)
{
    mDown = true;
    mScaleStarted = false;
    // The anchor for lines and erasing is set before Edit, which reads it at once.
    HitTest(event.position, mPressedBar, mPressedValue);
    Edit(event);
}

void Histogram::mouseDrag(const juce::MouseEvent& event)
{
    mDragged = true;
    if (mDown)
        Edit(event);
}

void Histogram::mouseUp(const juce::MouseEvent&)
{
    mDown = false;
    mDragged = false;
    mPressedBar = -1;
    mCurrentBar = -1;
}

void Histogram::mouseDoubleClick(const juce::MouseEvent& event)
{
    int bar = 0;
    float value = 0.0f;
    HitTest(event.position, bar, value);
    SetParamValue(IdOf(bar), GetParameterController(IdOf(bar)).GetDefaultValue(), true);
}

void Histogram::UpdateTooltip(float x)
{
    int bar = 0;
    float value = 0.0f;
    // Just the bar is wanted here, so the height passed in does not matter.
    HitTest({x, 0.0f}, bar, value);
    IParameterController& controller = GetParameterController(IdOf(bar));
    const std::vector<std::string> items = controller.GetItemTexts();
    const int index = controller.GetDiscreteValueIndex();
    std::string shown;
    // A parameter with named items shows the current name; otherwise the bar's height is shown
    // with three decimals.
    if (!items.empty() && index >= 0 && static_cast<std::size_t>(index) < items.size())
        shown = items[static_cast<std::size_t>(index)];
    else
        shown = FormatFixed(static_cast<double>(mValues[static_cast<std::size_t>(bar)]), 3);
    const std::string text =
        "Harmonic " + std::to_string(bar + 1) + " " + (mLabel.empty() ? std::string("Level") : mLabel) + ": " + shown;
    // Moving within one bar leaves the text as it is, and no signal is sent.
    if (text == mTooltipText)
        return;
    mTooltipText = text;
    // Whoever shows tooltips hears the new text.
    UI::EmitSignal(mNewTooltipMessageSignal, mTooltipText);
}

// k is the harmonic number, one more than the index. For k = 3 sawtooth and square give 1/3,
// triangle gives 1/9 and the phases 0.5; the square and triangle are 0 at even k. "Reset" matches
// no branch and leaves 0.
void Histogram::ApplyPreset(const std::string& name)
{
    for (std::size_t i = 0; i < mValues.size(); ++i)
    {
        const int k = static_cast<int>(i) + 1;
        const bool odd = k % 2 == 1;
        float v = 0.0f;
        if (name == "SineHarmonics")
            v = k == 1 ? 1.0f : 0.0f;
        else if (name == "SawtoothHarmonics")
            v = 1.0f / static_cast<float>(k);
        else if (name == "SquareHarmonics")
            v = odd ? 1.0f / static_cast<float>(k) : 0.0f;
        else if (name == "TriangleHarmonics")
            v = odd ? 1.0f / static_cast<float>(k * k) : 0.0f;
        else if (name == "TrianglePhases")
            v = k % 4 == 3 ? 0.5f : 0.0f;
        mValues[i] = v;
    }
    for (std::size_t i = 0; i < mValues.size(); ++i)
        SetParamValue(mIds[i], mValues[i], true);
    repaint();
}

void Histogram::Animate()
{
    // A second start would take the half-grown bars as the targets.
    if (IsAnimating())
        return;
    mTargets = mValues;
    std::fill(mValues.begin(), mValues.end(), mZeroValue);
    mAnimationStep = 0;
    startTimer(50);
    UI::EmitSignal(&mAnimationTriggered);
    repaint();
}

void Histogram::StepAnimation()
{
    const float a = static_cast<float>(mAnimationStep) * 0.1f;
    // Slow at both ends: 0.3 gives about 0.065, 0.5 gives 0.5 from either formula, and 1 gives 1.
    const float e = a < 0.5f ? 8.0f * a * a * a * a : 1.0f - 8.0f * std::pow(a - 1.0f, 4.0f);
    bool done = true;
    for (std::size_t i = 0; i < mValues.size(); ++i)
    {
        const float target = mTargets[i];
        if (target >= 0.5f || !mSigned)
        {
            // Bars grow away from the zero value and stop at the target. In signed mode a target
            // of 0.8 stands at 0.7 when e is 0.25 and is reached before e gets to 1.
            mValues[i] = std::min(target * e + mZeroValue, target);
            done = done && mValues[i] >= target;
        }
        else
        {
            mValues[i] = std::max(mZeroValue - (1.0f - target) * e, target);
            done = done && mValues[i] <= target;
        }
    }
    // Ends at step 10, where e is 1, or sooner if each bar has arrived. Copying the targets
    // removes rounding left by the easing.
    if (done || mAnimationStep >= 10)
    {
        mValues = mTargets;
        stopTimer();
    }
    ++mAnimationStep;
    repaint();
}

void Histogram::PaintBackground(juce::Graphics& g)
{
    const float W = static_cast<float>(getWidth());
    const int H = getHeight();
    const float Hf = static_cast<float>(H);
    g.setColour(mBackgroundColour);
    g.fillAll();
    const int N = GetBarCount();
    const float w = W / static_cast<float>(N);
    // Two pixels less than the spacing, with x moved by one, leaves a gap on both sides: at a
    // spacing of 20, bar 2 starts at 41 and is 18 wide.
    const int b = static_cast<int>(w - 2.0f);
    for (int i = 0; i < N; ++i)
    {
        const int x = juce::roundToInt(static_cast<float>(i) * w) + 1;
        if (!mFeedbackMode)
        {
            g.setColour(mForegroundColour.withAlpha(static_cast<juce::uint8>(26)));
            g.fillRect(x, 0, b, H);
        }
        const float v = mValues[static_cast<std::size_t>(i)];
        int top = 0, height = 0;
        bool upwards = true;
        // Signed bars start from the middle: at a height of 100, 0.75 reaches up 25 pixels and
        // 0.25 reaches down 25. Unsigned bars stand on the bottom edge, so 0.75 is 75 high.
        if (mSigned && v >= 0.5f)
        {
            top = 1 + static_cast<int>((1.0f - v) * Hf);
            height = H / 2 - static_cast<int>((1.0f - v) * Hf);
        }
        else if (mSigned)
        {
            top = H / 2;
            height = static_cast<int>((0.5f - v) * Hf);
            upwards = false;
        }
        else
        {
            top = std::max(static_cast<int>((1.0f - v) * Hf), 0);
            height = H - top;
        }
        if (height == 0)
            continue;
        g.setColour(mLocked[static_cast<std::size_t>(i)] ? mForegroundColour.withAlpha(static_cast<juce::uint8>(128))
                                                         : mForegroundColour);
        // Feedback mode draws a 4 pixel cap just beyond the bar's end, above a rising bar and
        // below a falling one.
        if (mFeedbackMode)
            g.fillRect(x, upwards ? top - 4 : top + height, b, 4);
        else
            g.fillRect(x, top, b, height);
    }
    if (!mFeedbackMode && W > 0.0f)
    {
        g.setColour(mForegroundColour);
        // The zero line lies in the middle for signed bars and on the last pixel row otherwise.
        g.fillRect(0, mZeroValue == 0.5f ? static_cast<int>(Hf * 0.5f) : H - 1, getWidth(), 1);
    }
}
} // namespace Veloran::JuceVeloranLib
