#pragma once

// A parameter's complete mapping: the curve, the range of the shown value,
// the display precisions and the flip flag. A plain copyable value.

#include "basictools/TestAccess.h"
#include "basictools/math/mapping/PotardMappingHolder.h"

namespace Veloran
{
class ParamMapping
{
public:
    // Linear over 0..1.
    ParamMapping();
    // The curve of the factory type (centre 0.5) over min..max; type 0 always
    // covers 0..1. Throws what PotardMappingUtils::CreateMapping throws.
    ParamMapping(float min, float max, unsigned type, float order);
    // A given curve over 0..1 (for mappings written as text descriptions).
    explicit ParamMapping(const PotardMappingHolder& mapping);

    ParamMapping(const ParamMapping& other);
    // The source is left holding Linear; its range and precisions are kept.
    ParamMapping(ParamMapping&& other) noexcept;
    ParamMapping& operator=(const ParamMapping& other);
    ParamMapping& operator=(ParamMapping&& other) noexcept;
    ~ParamMapping() = default;

    // Normalized position (clamped to 0..1) to shown value.
    float NormalizedToMapped(float normalized) const;
    // Shown value to normalized position, always within 0..1.
    float MappedToNormalized(float value) const;

    bool IsAbsolute() const { return mMapping->IsAbsolute(); }

    void SetRange(float min, float max)
    {
        mMin = min;
        mMax = max;
    }
    float GetMin() const { return mMin; }
    float GetMax() const { return mMax; }

    // Decimals of the shown value; -1 chooses them from the magnitude.
    void SetPrecision(int precision) { mPrecision = precision; }
    int GetPrecision() const { return mPrecision; }
    void SetFineTunePrecision(int precision) { mFineTunePrecision = precision; }
    int GetFineTunePrecision() const { return mFineTunePrecision; }

    void SetFlipped(bool flipped) { mFlipped = flipped; }

    // The digits of a shown value finer than the mapping's precision: the value
    // written with the fine-tune precision minus the value written with the
    // normal one, both read back as floats.
    static float GetFineRemainder(const ParamMapping& mapping, float value);

    // Points the current mapping at the holder's curve (Linear if the holder
    // has none). Called after every change of the holder.
    void RefreshMapping();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void CopyFrom(const ParamMapping& other);

    const MappingTools::IPotardMapping* mMapping = nullptr;
    PotardMappingHolder mHolder;
    float mMin = 0.0f;
    float mMax = 1.0f;
    int mPrecision = -1;
    int mFineTunePrecision = -1;
    bool mFlipped = false;
};
} // namespace Veloran
