/*
 * Steps a shape through time on a JUCE timer and writes each value into the first parameter.
 * Create reads and checks the attributes; the constructor derives the number of steps in a period
 * and starts the timer. Each callback first refreshes the period if a second parameter is bound,
 * then computes a value or begins a new period, and last edits the parameter. The tick, the step
 * count and the current value carry over between callbacks, and the square shape depends on the
 * value before it.
 */
#include "juceveloranlib/src/actions/FunctionGenerator.h"

#include "basictools/CException.h"
#include "basictools/NumberText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kTypeNames[] = {"square", "linear",    "exponential", "sine",
                                      "cosine", "pure-sine", "pure-cosine", "random"};
constexpr float kTwoPi = 6.2831855f;

std::string Required(const XmlTools::Node* node, const char* name)
{
    std::string text;
    if (!ActionSupport::Attribute(node, name, text))
        VELORAN_THROW("Attribute (" + std::string(name) + ") required not defined");
    return text;
}
} // namespace

int FunctionGenerator::GetFunctionType(const std::string& name)
{
    for (int i = 0; i < 8; ++i)
        if (name == kTypeNames[i])
            return i;
    return -1;
}

FunctionGeneratorAttributes FunctionGenerator::ReadAttributes(const XmlTools::Node* node, const std::string& title)
{
    FunctionGeneratorAttributes attributes;
    attributes.mIncrementTime = ActionSupport::PlainInt(Required(node, "increment-time"));
    // The check that follows uses integer division: a function time of 100 accepts increments up
    // to 49, which leaves at least two steps in a period.
    attributes.mFunctionTime = ActionSupport::PlainInt(Required(node, "function-time"));
    // A period of less than a millisecond would tick at 1 ms with a step count of its own.
    if (attributes.mIncrementTime < 1 || attributes.mIncrementTime >= attributes.mFunctionTime / 2)
        VELORAN_THROW("Invalid increment time for this action");
    const std::string type = Required(node, "function-type");
    attributes.mFunctionType = GetFunctionType(type);
    if (attributes.mFunctionType < 0)
        VELORAN_THROW("Invalid function type : " + type);
    std::string text;
    if (ActionSupport::Attribute(node, "reverse", text))
        attributes.mReverse = XmlTools::ParseBool(text, title, "reverse");
    attributes.mMaxTime = ActionSupport::PlainIntAttribute(node, "max-time", 10000);
    // max-val is read only if min-val is there, and is then required; without min-val the range
    // stays 0 to 1.
    if (ActionSupport::Attribute(node, "min-val", text))
    {
        attributes.mMinimum = std::max(0.0f, ReadFloatLikeStof(text));
        attributes.mMaximum = std::min(1.0f, ReadFloatLikeStof(Required(node, "max-val")));
        if (attributes.mMinimum > attributes.mMaximum)
            VELORAN_THROW("Invalid range : min is higher than max");
    }
    return attributes;
}

std::unique_ptr<FunctionGenerator> FunctionGenerator::Create(const XmlTools::Node* node, const std::string& title,
                                                             UI::UIBuilder& builder)
{
    const std::vector<std::uint32_t> ids =
        ActionSupport::ParameterIds(ActionSupport::ReadParameters(node, title, builder), title);
    const FunctionGeneratorAttributes attributes = ReadAttributes(node, title);
    if (ids.empty())
        VELORAN_THROW("Attribute (" + std::string("param") + ") required not defined");
    return std::make_unique<FunctionGenerator>(title, attributes, builder.GetBuildContext().mControllerGenerator, ids);
}

FunctionGenerator::FunctionGenerator(const std::string& title, const FunctionGeneratorAttributes& attributes,
                                     UI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& ids)
    : IViewControlled(generator, ids, nullptr), NonVisualAction(title), mAttributes(attributes), mIds(ids),
      mActiveType(attributes.mFunctionType)
{
    if (ids.size() > 2)
        VELORAN_THROW("Too many parameters attached to this function, only 2 parameters can be used");
    if (ids.size() == 2)
        PeriodFromSecondParameter();
    mCurrentValue = mAttributes.mReverse ? mAttributes.mMaximum : mAttributes.mMinimum;
    mTick = 0;
    if (ids.size() != 2)
        mSteps = static_cast<std::int32_t>(std::floor(static_cast<double>(mAttributes.mFunctionTime) /
                                                      static_cast<double>(mAttributes.mIncrementTime)));
    startTimer(std::max(1, mAttributes.mIncrementTime));
}

FunctionGenerator::~FunctionGenerator()
{
    stopTimer();
}

// Maps the second parameter to a period: 0 gives the longest, mMaxTime, and 1 the shortest, a
// single increment. With a maximum of 10000, an increment of 10 and a value of 0.5, the period is
// 9990 * 0.5 + 10 = 5005 and has 500 steps.
void FunctionGenerator::PeriodFromSecondParameter()
{
    const float v = std::clamp(GetParameterController(mIds[1]).GetValue(), 0.0f, 1.0f);
    const float increment = static_cast<float>(mAttributes.mIncrementTime);
    mAttributes.mFunctionTime =
        static_cast<std::int32_t>((static_cast<float>(mAttributes.mMaxTime) - increment) * (1.0f - v) + increment);
    mSteps = static_cast<std::int32_t>(
        std::floor(static_cast<double>(mAttributes.mFunctionTime) / static_cast<double>(mAttributes.mIncrementTime)));
    // One step is too few to draw a curve, so such a short period alternates between the two ends;
    // the configured shape returns once there are more steps.
    mActiveType = mSteps > 1 ? mAttributes.mFunctionType : kSquare;
}

// Gives the value for the tick that wraps the period, for which timerCallback does not call
// ComputeValue.
float FunctionGenerator::PeriodStartValue() const
{
    const float m = mAttributes.mMinimum;
    const float M = mAttributes.mMaximum;
    switch (mActiveType)
    {
    case kSquare:
        return mCurrentValue != m ? m : M;
    case kSine:
        return m + (M - m) * 0.5f;
    case kCosine:
        return M;
    default:
        return mAttributes.mReverse ? M : m;
    }
}

void FunctionGenerator::ComputeValue()
{
    const float m = mAttributes.mMinimum;
    const float M = mAttributes.mMaximum;
    const float t = mSteps > 0 ? static_cast<float>(mTick) / static_cast<float>(mSteps) : 0.0f;
    switch (mActiveType)
    {
    // The square ignores t and swaps ends at every call. A value left between the ends by another
    // shape goes to the minimum first.
    case kSquare:
        mCurrentValue = mCurrentValue != m ? m : M;
        break;
    case kLinear:
        mCurrentValue = mAttributes.mReverse ? M - t * (M - m) : m + t * (M - m);
        break;
    case kExponential:
    {
        // exp(-5) is about 0.0067, so at t = 1 the curve has covered about 99.3 % of the range.
        const float f = std::exp(-5.0f * t);
        mCurrentValue = mAttributes.mReverse ? m + f * (M - m) : m + (1.0f - f) * (M - m);
        mCurrentValue = std::clamp(mCurrentValue, m, M);
        break;
    }
    case kSine:
        mCurrentValue = ((M - m) * std::sin(kTwoPi * t) + (M + m)) * 0.5f;
        break;
    case kCosine:
        mCurrentValue = ((M - m) * std::cos(kTwoPi * t) + (M + m)) * 0.5f;
        break;
    // The pure shapes have no offset: with a range of 0 to 1 the value swings from -1 to 1, and
    // timerCallback cuts the negative half to 0.
    case kPureSine:
        mCurrentValue = (M - m) * std::sin(kTwoPi * t);
        break;
    case kPureCosine:
        mCurrentValue = (M - m) * std::cos(kTwoPi * t);
        break;
    case kRandom:
        mCurrentValue = m + (M - m) * juce::Random::getSystemRandom().nextFloat();
        break;
    default:
        break;
    }
}

void FunctionGenerator::timerCallback()
{
    if (mIds.size() == 2)
        PeriodFromSecondParameter();
    // The tick equal to mSteps is still computed, giving t = 1. The one after it takes the start
    // value and counts as tick 0, so the next computed tick is 1.
    if (mTick > mSteps)
    {
        mTick = 0;
        mCurrentValue = PeriodStartValue();
    }
    else
        ComputeValue();
    ++mTick;
    // A normalised value stays in 0..1: the pure shapes swing below 0.
    ActionSupport::EditValue(*this, mIds.front(), std::clamp(mCurrentValue, 0.0f, 1.0f), false);
}
} // namespace Veloran::JuceVeloranLib
