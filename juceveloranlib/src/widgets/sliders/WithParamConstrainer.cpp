/*
 * Limits a slider's edited value by bounds taken from one or two other parameters.
 * UpdateViewFromModel caches a bound when the parameter behind it is reported, and ComputeNewValue
 * clamps against the cached bounds without reading those parameters again. A side that has no
 * parameter keeps its initial bound, 1 above or 0 below.
 */
#include "juceveloranlib/src/widgets/sliders/WithParamConstrainer.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/WithParamConstrainer";
}

void WithParamConstrainer::AddAttributes(AttributeDefinitions& schema)
{
    AttributesHolder::DeclareMemberAttribute(schema, "constrain-upper-margin", &WithParamConstrainer::mUpperMargin,
                                             AttributeValue(0.0));
    AttributesHolder::DeclareMemberAttribute(schema, "constrain-lower-margin", &WithParamConstrainer::mLowerMargin,
                                             AttributeValue(0.0));
}

std::uint32_t WithParamConstrainer::IdAt(std::int32_t index)
{
    // An unused side has index -1 and must not reach the slider's lookup.
    return index >= 0 ? GetSlider().GetParamIdFromIdx(index) : ISlider::kNoParam;
}

void WithParamConstrainer::Init(const SliderFeatureInit& init)
{
    mUpperIndex = FeatureSupport::TitleIndex(init, "constrain-upper");
    mLowerIndex = FeatureSupport::TitleIndex(init, "constrain-lower");
    if (mUpperIndex == -1 && mLowerIndex == -1)
        throw CException(FeatureSupport::Message(init, "WithParamConstrainer",
                                                 " requires at least a multiple-param with title \"constrain-upper\" "
                                                 "or \"constrain-lower\""),
                         kSource, __LINE__);
    // The margins have to be read before the updates below, which work them into the bounds.
    mUpperMargin = static_cast<float>(FeatureSupport::Number(init, "constrain-upper-margin", 0.0));
    mLowerMargin = static_cast<float>(FeatureSupport::Number(init, "constrain-lower-margin", 0.0));
    // The bounds hold from the start, not only once the other parameters move.
    if (mUpperIndex != -1)
        UpdateViewFromModel(IdAt(mUpperIndex));
    if (mLowerIndex != -1)
        UpdateViewFromModel(IdAt(mLowerIndex));
}

void WithParamConstrainer::UpdateViewFromModel(std::uint32_t paramId)
{
    const std::uint32_t upper = IdAt(mUpperIndex);
    const std::uint32_t lower = IdAt(mLowerIndex);
    // An upper parameter at 0.9 with a margin of 0.1 gives a bound of 0.8. The kNoParam test keeps
    // an unused side from matching an id.
    if (upper != ISlider::kNoParam && paramId == upper)
        mUpperBound = GetSlider().ViewValue(upper) - mUpperMargin;
    else if (lower != ISlider::kNoParam && paramId == lower)
        mLowerBound = GetSlider().ViewValue(lower) + mLowerMargin;
}

ComputedValue WithParamConstrainer::ComputeNewValue(float value, float delta, std::uint32_t paramId)
{
    // The bounding parameters are not clamped against themselves; they get an empty result.
    if ((mUpperIndex != -1 && paramId == IdAt(mUpperIndex)) || (mLowerIndex != -1 && paramId == IdAt(mLowerIndex)))
        return {};
    // The lower bound is applied last and wins if the bounds cross: with upper 0.3 and lower 0.4,
    // a value of 0.5 becomes 0.3 and then 0.4.
    return {std::max(std::min(value + delta, mUpperBound), mLowerBound), false};
}
} // namespace Veloran::JuceVeloranLib
