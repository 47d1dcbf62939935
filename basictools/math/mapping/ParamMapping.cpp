/*
 * Converts a normalized position to a shown value and back through the curve in mHolder, then
 * through mMin..mMax unless the curve is absolute. mMapping is a raw pointer obtained from the
 * holder, so construction, copying and moving end in RefreshMapping. The flip acts on the
 * normalized side: before the curve going out, after it coming back.
 */
#include "basictools/math/mapping/ParamMapping.h"

#include "basictools/math/mapping/FormatFloat.h"
#include "basictools/math/mapping/PotardMappingUtils.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Veloran
{
namespace
{
// Clamps to 0..1, NaN to 0.
float ClampUnit(float x)
{
    return x >= 0.0f ? std::min(x, 1.0f) : 0.0f;
}
} // namespace

float ParamMapping::GetFineRemainder(const ParamMapping& mapping, float value)
{
    // With precisions 2 and 4, the value 1.2345 gives 1.2345 - 1.23, about 0.0045.
    return ShownValue(value, mapping.GetFineTunePrecision()) - ShownValue(value, mapping.GetPrecision());
}

ParamMapping::ParamMapping() : mHolder(MappingTools::LinearPotardMapping())
{
    RefreshMapping();
}

ParamMapping::ParamMapping(float min, float max, unsigned type, float order)
    : mHolder(PotardMappingUtils::CreateMapping(type, order)), mMin(min), mMax(max)
{
    if (type == PotardMappingUtils::kMappingLinearRange01)
    {
        mMin = 0.0f;
        mMax = 1.0f;
    }
    RefreshMapping();
}

ParamMapping::ParamMapping(const PotardMappingHolder& mapping) : mHolder(mapping)
{
    RefreshMapping();
}

ParamMapping::ParamMapping(const ParamMapping& other)
{
    CopyFrom(other);
}

ParamMapping::ParamMapping(ParamMapping&& other) noexcept
{
    CopyFrom(other);
    other.mHolder.SetLinear();
    // The source's holder has just changed its curve, so its pointer must be fetched again.
    other.RefreshMapping();
}

ParamMapping& ParamMapping::operator=(const ParamMapping& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

ParamMapping& ParamMapping::operator=(ParamMapping&& other) noexcept
{
    if (this != &other)
    {
        CopyFrom(other);
        other.mHolder.SetLinear();
        other.RefreshMapping();
    }
    return *this;
}

void ParamMapping::CopyFrom(const ParamMapping& other)
{
    mHolder.CopyAlternative(other.mHolder);
    mMin = other.mMin;
    mMax = other.mMax;
    mPrecision = other.mPrecision;
    mFineTunePrecision = other.mFineTunePrecision;
    mFlipped = other.mFlipped;
    RefreshMapping();
}

void ParamMapping::RefreshMapping()
{
    mMapping = mHolder.Get();
    if (mMapping == nullptr)
    {
        // An empty holder or a null table: a mapping must always be usable.
        mHolder.SetLinear();
        mMapping = mHolder.Get();
    }
}

float ParamMapping::NormalizedToMapped(float normalized) const
{
    float x = mFlipped ? 1.0f - normalized : normalized;
    x = ClampUnit(x);
    if (mMapping->IsAbsolute())
        return mMapping->ToValue(x);
    return mMin + mMapping->ToValue(x) * (mMax - mMin);
}

float ParamMapping::MappedToNormalized(float value) const
{
    float v = value;
    if (!mMapping->IsAbsolute())
    {
        const float low = std::min(mMin, mMax);
        const float high = std::max(mMin, mMax);
        v = v >= low ? std::min(v, high) : low;
        // A reversed range works too: with min 10 and max 0, value 2 gives (2 - 10) / (0 - 10) =
        // 0.8. An empty range would divide by zero and takes 0.
        v = mMax == mMin ? 0.0f : (v - mMin) / (mMax - mMin);
    }
    float n = mMapping->ToNormalized(v);
    if (mFlipped)
        n = 1.0f - n;
    // Curves may return infinity or NaN for values they can't reach; this brings those into 0..1
    // as well.
    return ClampUnit(n);
}
} // namespace Veloran
