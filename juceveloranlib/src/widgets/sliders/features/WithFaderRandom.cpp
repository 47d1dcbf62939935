/*
 * Holds two slider features: one paints the range and current deviation of a randomised value
 * beneath the fader, the other keeps a base, an offset and a result parameter in step. Both find
 * their parameters by title in Init and follow changes through UpdateViewFromModel. The random
 * fader only stores what it reads and repaints. The sum writes to the model: a changed offset sets
 * the result, while a changed base or result sets the offset. Its two writing flags keep these
 * writes from answering each other.
 */
#include "juceveloranlib/src/widgets/sliders/features/WithFaderRandom.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"
#include "juceveloranlib/src/widgets/sliders/features/FeatureColours.h"
#include "juceveloranlib/src/widgets/sliders/features/FeatureParams.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/features/WithFaderRandom";

// 0 for anything below 0 or NaN, 1 above 1.
float Unit(float x)
{
    // NaN fails both comparisons and so ends at 0; std::clamp would hand it on.
    return x > 1.0f ? 1.0f : (x > 0.0f ? x : 0.0f);
}

// Runs a write with its re-entrancy flag up; the flag comes down even when the write throws.
template <class Function>
void Guarded(bool& flag, Function&& write)
{
    struct Down
    {
        bool& mFlag;
        ~Down() { mFlag = false; }
    } down{flag};
    flag = true;
    write();
}
} // namespace

void WithFaderRandom::Init(const SliderFeatureInit& init)
{
    ISlider& slider = GetSlider();
    // An index of -1 means the slider has no parameter with that title; each of the three may be
    // absent.
    mAmountIndex = FeatureSupport::TitleIndex(init, "rand-amount");
    mDeviationIndex = FeatureSupport::TitleIndex(init, "deviation");
    mLockIndex = FeatureSupport::TitleIndex(init, "rand-lock");
    if (const XmlTools::Attribute* colour =
            DeclarativeUI::FindAttribute("rand-color", init.mNode, FeatureSupport::StyleOf(init)))
        mRandomColour = ZColour::ColourFromAttribute(colour, init.mContext);
    mTriangle = FeatureSupport::Flag(init, "triangle-random", mTriangle);
    // Sets up the fader itself, including mSize, which also gives the band its thickness.
    WithFader::Init(init);
    // The values as they are now: the band shows before the engine next moves them.
    for (const std::int32_t index : {mAmountIndex, mDeviationIndex, mLockIndex})
        if (index > -1)
            UpdateViewFromModel(slider.GetParamIdFromIdx(index));
}

void WithFaderRandom::UpdateViewFromModel(std::uint32_t paramId)
{
    ISlider& slider = GetSlider();
    // The index is tested first, so that an absent parameter never matches an id.
    const auto is = [&](std::int32_t index) { return index > -1 && paramId == slider.GetParamIdFromIdx(index); };
    if (is(mAmountIndex))
        mAmount = slider.ViewValue(paramId);
    else if (is(mDeviationIndex))
        mDeviation = 2.0f * slider.ViewValue(paramId) - 1.0f;
    else if (is(mLockIndex))
        mLocked = slider.ViewValue(paramId) > 0.5f;
    else
        return;
    slider.repaint();
}

float WithFaderRandom::MarkerValue(float v) const
{
    // In the plain case the deviation is scaled by the amount: value 0.5, amount 0.2 and deviation
    // -0.5 give 0.4.
    const float A = mAmount;
    float r = mDeviation;
    if (mTriangle)
    {
        // The inverse distribution of the triangular law on [a, b] with mode 0.
        const float a = -A * v;
        // The difference b - a equals the amount, so the division below needs an amount above 0;
        // Paint calls this only then. With value 0.5, amount 0.5 and deviation 0, a is -0.25, b is
        // 0.25, u is 0.5 and r comes out as 0.
        const float b = A * (1.0f - v);
        const float u = (mDeviation + 1.0f) / 2.0f;
        if (u >= -a / (b - a))
            r = b - std::sqrt(std::max((1.0f - u) * (b - a) * b, 0.0f));
        else
            r = a + std::sqrt(std::max(-u * (b - a) * a, 0.0f));
    }
    return Unit(v + A * r);
}

float WithFaderRandom::MarkerPosition(float v, std::int32_t items) const
{
    const float p = MarkerValue(v);
    if (items <= 0)
        return p;
    // Snaps the marker to one of the items: with 4 items, 0.6 gives index 2 and position 2/3. The
    // clamp is needed because 1.0 would give index 4.
    const std::int32_t k = std::clamp(static_cast<std::int32_t>(static_cast<float>(items) * p), 0, items - 1);
    // A single item sits at 0, which also avoids dividing by zero.
    return items - 1 == 0 ? 0.0f : static_cast<float>(k) / static_cast<float>(items - 1);
}

void WithFaderRandom::Paint(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    const float A = mAmount;
    // The band needs a set colour, an amount above 0 and no lock; otherwise just the fader is
    // painted.
    if (FeatureColours::IsSet(mRandomColour) && A > 0.0f && !mLocked)
    {
        const std::uint32_t painted = slider.PaintedParamId();
        const float v = slider.ViewValue(painted);
        const auto T = static_cast<float>(static_cast<int>(FeatureParams::ScaleOf(slider) * mSize));
        // Both ends are held within 0 to 1: value 0.9 with amount 0.3 spans 0.6 to 1.
        const juce::Rectangle<float> low = slider.GetValueBounds(Unit(v - A), T);
        const juce::Rectangle<float> high = slider.GetValueBounds(Unit(v + A), T);
        g.setColour(mRandomColour);
        // From one end's cap to the other's, along the slider whichever way it runs.
        g.fillRect(low.getUnion(high));
        g.setColour(mColour.withAlpha(static_cast<juce::uint8>(76)));
        const float p = MarkerPosition(v, slider.ItemCount(painted));
        const juce::Rectangle<float> marker = slider.GetValueBounds(p, T);
        const juce::Rectangle<float> size = slider.GetValueBounds(p, 2.0f);
        // The bounds for thickness 2 are centred on the bounds of a full cap, which puts the thin
        // marker in the middle of where the cap would be.
        g.fillRect(juce::Rectangle<float>(marker.getX() + marker.getWidth() / 2.0f - size.getWidth() / 2.0f,
                                          marker.getY() + marker.getHeight() / 2.0f - size.getHeight() / 2.0f,
                                          size.getWidth(), size.getHeight()));
    }
    // Painted last so that the cap lies on top of the band and marker.
    WithFader::Paint(g);
}

// ---- WithParamSum ---------------------------------------------------------------------------------

void WithParamSum::Init(const SliderFeatureInit& init)
{
    const std::int32_t base = FeatureSupport::TitleIndex(init, "sum-base");
    const std::int32_t offset = FeatureSupport::TitleIndex(init, "sum-offset");
    // Base and offset are required. A missing "sum-result" is allowed and falls back to the
    // slider's parameter at index 0.
    if (base < 0 || offset < 0)
        throw CException("(" + init.mName +
                             ") WithParamSum misses multiple-param with title \"sum-base\" or \"sum-offset\"",
                         kSource, __LINE__);
    mBaseIndex = base;
    mOffsetIndex = offset;
    const std::int32_t result = FeatureSupport::TitleIndex(init, "sum-result");
    mResultIndex = result >= 0 ? result : 0;
    ForgetWrittenValues();
    mMappedValues = FeatureSupport::Flag(init, "sum-mapped-values", mMappedValues);
    ForgetWrittenValues();
    const std::string type = DeclarativeUI::GetAttributeOrDefault(
        "sum-offset-type", init.mNode, FeatureSupport::StyleOf(init), "", init.mContext.mStringConstants);
    // An empty type keeps the current mOffsetType; any other unknown word throws.
    if (type == "positive")
        mOffsetType = kPositive;
    else if (type == "negative")
        mOffsetType = kNegative;
    else if (type == "bipolar")
        mOffsetType = kBipolar;
    else if (!type.empty())
        throw CException("(" + init.mName + ") WithParamSum invalid offset type " + type, kSource, __LINE__);
    ForgetWrittenValues();
}

float WithParamSum::Plain(std::uint32_t paramId, float value)
{
    // Without mapped values the sum is done on normalized values, so they pass unchanged.
    if (!mMappedValues)
        return value;
    const IParameterController* controller = GetSlider().ControllerOf(paramId);
    return controller != nullptr ? controller->GetParamMapping().NormalizedToMapped(value) : value;
}

void WithParamSum::Write(std::uint32_t paramId, float value)
{
    ISlider& slider = GetSlider();
    const IParameterController* controller = slider.ControllerOf(paramId);
    if (controller == nullptr)
        return;
    // The slider's own mapping goes before the controller's. The value is clamped first, so a sum
    // of 1.2 is written as 1.
    const ParamMapping mapping = slider.mOwnMapping ? slider.mMapping : controller->GetParamMapping();
    slider.ApplyValue(std::clamp(value, 0.0f, 1.0f), paramId, mapping, false);
}

void WithParamSum::UpdateViewFromModel(std::uint32_t paramId)
{
    // A write made below can bring a change notice back here; while either flag is up it is
    // ignored, which breaks the loop.
    if (mWritingResult || mWritingOffset)
        return;
    ISlider& slider = GetSlider();
    const std::uint32_t B = slider.GetParamIdFromIdx(mBaseIndex);
    const std::uint32_t O = slider.GetParamIdFromIdx(mOffsetIndex);
    const std::uint32_t R = slider.GetParamIdFromIdx(mResultIndex);
    const IParameterController* resultController = slider.ControllerOf(R);
    if (paramId == O)
    {
        const float base = Plain(B, slider.ViewValue(B));
        float off = slider.ViewValue(O);
        // Mapped values carry their own sign. Otherwise a bipolar 0.75 means +0.5 and a
        // negative-type 0.25 means -0.75; a positive offset is used as it is.
        if (mMappedValues)
            off = Plain(O, off);
        else if (mOffsetType == kBipolar)
            off = 2.0f * off - 1.0f;
        else if (mOffsetType == kNegative)
            off = off - 1.0f;
        float s = base + off;
        if (mMappedValues && resultController != nullptr)
            s = resultController->GetParamMapping().MappedToNormalized(s);
        // A NaN compares unequal to everything: it must write nothing.
        if (std::isnan(s) || s == mLastResultWritten)
            return;
        // Remembered before the write and before Write clamps it, so the comparison above sees the
        // unclamped sum.
        mLastResultWritten = s;
        Guarded(mWritingResult, [&] { Write(R, s); });
        return;
    }
    // While a preset is loading, the offset is not derived from base and result.
    const IParameterController* main = slider.ControllerOf(ISlider::kNoParam);
    if (main != nullptr && main->IsLoadingPreset())
        return;
    // With mBackPropagation off, base and result changes write nothing; SyncSumSliderOnce relies
    // on this for its first pass.
    if ((paramId != B && paramId != R) || !mBackPropagation)
        return;
    const float base = Plain(B, slider.ViewValue(B));
    const float result = Plain(R, slider.ViewValue(R));
    const float diff = result - base;
    // The inverse of the offset step above: base 0.3 and result 0.8 differ by 0.5, which a bipolar
    // offset stores as 0.75.
    float o = diff;
    if (mMappedValues)
    {
        if (const IParameterController* offset = slider.ControllerOf(O))
            o = offset->GetParamMapping().MappedToNormalized(diff);
    }
    else if (mOffsetType == kBipolar)
        o = (diff + 1.0f) / 2.0f;
    else if (mOffsetType == kNegative)
        o = diff + 1.0f;
    if (std::isnan(o) || o == mLastOffsetWritten)
        return;
    mLastOffsetWritten = o;
    Guarded(mWritingOffset, [&] { Write(O, o); });
}
} // namespace Veloran::JuceVeloranLib
