/*
 * Implements the curves that turn a normalized position into a value (ToValue) and back
 * (ToNormalized), by formula or by interpolating in a table. The block forms work in place,
 * several of them on four floats at a time with SSE, and follow the same formulas as their scalar
 * counterparts. Most formulas don't check their input and rely on the caller to clamp; the table
 * curves guard their indices themselves.
 */
#include "basictools/math/mapping/PotardMapping.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/SseMath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Veloran::MappingTools
{
namespace
{
// Entry k is the value at position k / 20. The entries must keep rising, because TableReverse
// divides by the difference of neighbours, and the 20.0f and 0.05f used with this table must match
// its 20 segments.
constexpr float kEnveloppeTimes[21] = {
    0.0f,        0.00027507564f, 0.0010502888f, 0.0021755984f, 0.0035509765f, 0.005501513f, 0.008077221f,
    0.01192828f, 0.017554827f,   0.025682062f,  0.037835404f,  0.049538624f,  0.07797144f,  0.09225037f,
    0.1501913f,  0.19727924f,    0.29808196f,   0.37982947f,   0.5333717f,    0.6857886f,   1.0f};

// Ten entries make nine segments, hence the 9.0f and 0.11111111f used with this table. These
// entries must keep rising as well.
constexpr float kMixerTimes[10] = {0.0f,        0.0014065391f, 0.0041949414f, 0.008587291f, 0.019222703f,
                                   0.03842073f, 0.09179519f,   0.28584823f,   0.55262184f,  1.0f};

// Runs op on each group of four values; the remaining count % 4 values are
// left untouched.
template <typename Op>
void ForEachQuad(float* values, unsigned count, Op op)
{
    // With a count of 10, two groups cover indices 0 to 7, while values 8 and 9 still hold their
    // positions.
    const unsigned quads = count / 4;
    for (unsigned q = 0; q < quads; ++q)
    {
        float* p = values + 4 * q;
        _mm_storeu_ps(p, op(_mm_loadu_ps(p)));
    }
}

// Position -> value in a table of segments + 1 entries spread evenly.
template <std::size_t N>
float TableLookup(const float (&table)[N], float x, float segments)
{
    // With ten entries, nine segments and x = 0.5, t is 4.5: halfway between entries 4 and 5.
    const float t = segments * x;
    // The callers return early for NaN and for positions outside 0..1, since converting such a
    // float to an unsigned index can be undefined.
    std::size_t i = static_cast<std::size_t>(t);
    // A position just below 1 can round t up to N - 1. The cap then takes the last segment with f
    // = 1 instead of reading past the table.
    if (i > N - 2)
        i = N - 2;
    const float f = t - static_cast<float>(i);
    return (1.0f - f) * table[i] + f * table[i + 1];
}

// Value -> position: the first segment whose end is not below v.
template <std::size_t N>
float TableReverse(const float (&table)[N], float v, float segmentWidth)
{
    std::size_t i = 0;
    // Stopping at N - 2 keeps i + 1 inside the table. In kMixerTimes, 0.1 lies between entries 6
    // and 7, so i is 6 and the result is about (0.042 + 6) / 9 = 0.671.
    while (i < N - 2 && !(v <= table[i + 1]))
        ++i;
    return ((v - table[i]) / (table[i + 1] - table[i]) + static_cast<float>(i)) * segmentWidth;
}
} // namespace

// Takes the values one by one, so a count that is not a multiple of four is mapped to its end.
void IPotardMapping::ToValueBlock(float* values, unsigned count) const
{
    for (unsigned i = 0; i < count; ++i)
        values[i] = ToValue(values[i]);
}

// Linear

float LinearPotardMapping::ToValue(float normalized) const
{
    return normalized;
}
float LinearPotardMapping::ToNormalized(float value) const
{
    return value;
}
// The curve is the identity, so the block already holds its values.
void LinearPotardMapping::ToValueBlock(float*, unsigned) const {}

// Reverse

float ReversePotardMapping::ToValue(float normalized) const
{
    return 1.0f - normalized;
}
float ReversePotardMapping::ToNormalized(float value) const
{
    return 1.0f - value;
}

void ReversePotardMapping::ToValueBlock(float* values, unsigned count) const
{
    ForEachQuad(values, count, [](__m128 x) { return _mm_sub_ps(SseMath::Set(1.0f), x); });
}

// Polynomial

float PolynomialPotardMapping::ToValue(float normalized) const
{
    // With order 2, position 0.5 gives 0.25, and ToNormalized takes the square root to get 0.5
    // back. The order must not be 0, since its reciprocal is the exponent there.
    return std::pow(normalized, mOrder);
}
float PolynomialPotardMapping::ToNormalized(float value) const
{
    return std::pow(value, 1.0f / mOrder);
}

void PolynomialPotardMapping::ToValueBlock(float* values, unsigned count) const
{
    const __m128 order = SseMath::Set(mOrder);
    ForEachQuad(values, count, [order](__m128 x) { return SseMath::Pow(x, order); });
}

// InvPolynomial

float InvPolynomialPotardMapping::ToValue(float normalized) const
{
    // The polynomial curve turned by half a turn: it rises early instead of late. With order 2,
    // position 0.5 gives 1 - 0.25 = 0.75.
    return 1.0f - std::pow(1.0f - normalized, mOrder);
}

float InvPolynomialPotardMapping::ToNormalized(float value) const
{
    return 1.0f - std::pow(1.0f - value, 1.0f / mOrder);
}

void InvPolynomialPotardMapping::ToValueBlock(float* values, unsigned count) const
{
    const __m128 order = SseMath::Set(mOrder);
    const __m128 one = SseMath::Set(1.0f);
    ForEachQuad(values, count,
                [order, one](__m128 x) { return _mm_sub_ps(one, SseMath::Pow(_mm_sub_ps(one, x), order)); });
}

// Exponential

float ExponentialPotardMapping::ToValue(float normalized) const
{
    // Subtracting 1 makes position 0 give exactly 0. Position 1 gives 1 when mScale is 1 /
    // (exp(mSteepness) - 1).
    return (std::exp(normalized * mSteepness) - 1.0f) * mScale;
}

float ExponentialPotardMapping::ToNormalized(float value) const
{
    // Undoes ToValue step by step in reverse order, so neither mScale nor mSteepness may be 0.
    return std::log(value / mScale + 1.0f) / mSteepness;
}

void ExponentialPotardMapping::ToValueBlock(float* values, unsigned count) const
{
    const __m128 k = SseMath::Set(mSteepness);
    const __m128 s = SseMath::Set(mScale);
    const __m128 one = SseMath::Set(1.0f);
    ForEachQuad(values, count,
                [k, s, one](__m128 x) { return _mm_mul_ps(_mm_sub_ps(SseMath::Exp(_mm_mul_ps(k, x)), one), s); });
}

// BipolarExp

float BipolarExpPotardMapping::ToValue(float normalized) const
{
    // The distance from the middle, scaled to 0..1, goes through the exponential curve and is put
    // back on its own side. Positions 0.25 and 0.75 both have distance 0.5, so their values lie
    // equally far below and above 0.5.
    if (normalized > 0.5f)
        return 0.5f * (1.0f + (std::exp((2.0f * normalized - 1.0f) * mSteepness) - 1.0f) * mScale);
    return 0.5f * (1.0f - (std::exp((1.0f - 2.0f * normalized) * mSteepness) - 1.0f) * mScale);
}

float BipolarExpPotardMapping::ToNormalized(float value) const
{
    const float invScale = 1.0f / mScale;
    const float invSteepness = 1.0f / mSteepness;
    if (value > 0.5f)
        return 0.5f * (1.0f + std::log((2.0f * value - 1.0f) * invScale + 1.0f) * invSteepness);
    return 0.5f * (1.0f - std::log((1.0f - 2.0f * value) * invScale + 1.0f) * invSteepness);
}

void BipolarExpPotardMapping::ToValueBlock(float* values, unsigned count) const
{
    const __m128 k = SseMath::Set(mSteepness);
    const __m128 s = SseMath::Set(mScale);
    const __m128 one = SseMath::Set(1.0f);
    const __m128 half = SseMath::Set(0.5f);
    ForEachQuad(values, count, [k, s, one, half](__m128 x) {
        // Taking |2x - 1| lets a single exponential serve both halves; the comparison at the end
        // picks the side for each lane.
        const __m128 distance = SseMath::Abs(_mm_sub_ps(_mm_add_ps(x, x), one));
        const __m128 d = _mm_mul_ps(_mm_sub_ps(SseMath::Exp(_mm_mul_ps(distance, k)), one), s);
        const __m128 lower = _mm_mul_ps(_mm_sub_ps(one, d), half);
        const __m128 upper = _mm_add_ps(half, _mm_mul_ps(half, d));
        return SseMath::Select(_mm_cmpgt_ps(x, half), upper, lower);
    });
}

// BipolarPolynomial

float BipolarPolynomialPotardMapping::ToValue(float normalized) const
{
    const float centred = 2.0f * normalized - 1.0f;
    // A negative base with a fractional exponent gives NaN, so the power is taken of the magnitude
    // and the sign put back afterwards. With order 2, position 0.25 has centred = -0.5 and gives
    // 0.5 - 0.5 * 0.25 = 0.375.
    const float sign = centred < 0.0f ? -1.0f : 1.0f;
    return 0.5f + 0.5f * sign * std::pow(std::fabs(centred), mOrder);
}

float BipolarPolynomialPotardMapping::ToNormalized(float value) const
{
    if (value > 0.5f)
        return 0.5f * (std::pow(2.0f * value - 1.0f, 1.0f / mOrder) + 1.0f);
    return 0.5f - 0.5f * std::pow(1.0f - 2.0f * value, 1.0f / mOrder);
}

// BipolarVariableCenterInvPow

float BipolarVariableCenterInvPowPotardMapping::ToValue(float normalized) const
{
    // Two power curves meet at the point (c, c). With c = 0.25 and order 2, position 0.125 gives
    // 0.5^2 * 0.25 = 0.0625, and position 0.625 gives (1 - 0.5^2) * 0.75 + 0.25 = 0.8125.
    const float c = mCenter;
    if (normalized > c)
        return (1.0f - std::pow(1.0f - (normalized - c) / (1.0f - c), mOrder)) * (1.0f - c) + c;
    return std::pow(normalized / c, mOrder) * c;
}

float BipolarVariableCenterInvPowPotardMapping::ToNormalized(float value) const
{
    const float c = mCenter;
    const float inverse = 1.0f / mOrder;
    if (value > c)
        return (1.0f - std::pow(1.0f - (value - c) / (1.0f - c), inverse)) * (1.0f - c) + c;
    return std::pow(value / c, inverse) * c;
}

void BipolarVariableCenterInvPowPotardMapping::ToValueBlock(float* values, unsigned count) const
{
    const __m128 order = SseMath::Set(mOrder);
    const __m128 c = SseMath::Set(mCenter);
    const __m128 oneMinusC = SseMath::Set(1.0f - mCenter);
    const __m128 one = SseMath::Set(1.0f);
    ForEachQuad(values, count, [order, c, oneMinusC, one](__m128 x) {
        const __m128 lower = _mm_mul_ps(c, SseMath::Pow(_mm_div_ps(x, c), order));
        const __m128 rest = _mm_sub_ps(one, _mm_div_ps(_mm_sub_ps(x, c), oneMinusC));
        const __m128 upper = _mm_add_ps(c, _mm_mul_ps(oneMinusC, _mm_sub_ps(one, SseMath::Pow(rest, order))));
        // Both halves are computed for all four lanes and one is kept for each. A position equal
        // to the centre takes the lower half, as in ToValue.
        return SseMath::Select(_mm_cmple_ps(x, c), lower, upper);
    });
}

// EnveloppeTime

float EnveloppeTimeMapping::ToValue(float normalized) const
{
    if (normalized >= 1.0f)
        return 1.0f;
    // Written as a negation so that NaN also ends here and never reaches the index conversion in
    // TableLookup.
    if (!(normalized > 0.0f))
        return 0.0f;
    return TableLookup(kEnveloppeTimes, normalized, 20.0f);
}

float EnveloppeTimeMapping::ToNormalized(float value) const
{
    if (value >= 1.0f)
        return 1.0f;
    if (!(value > 0.0f))
        return 0.0f;
    return TableReverse(kEnveloppeTimes, value, 0.05f);
}

// MixerTime

float MixerTimeMapping::ToValue(float normalized) const
{
    if (normalized >= 1.0f)
        return 1.0f;
    // NaN fails the comparison and gives 0; position 0 itself goes on to the lookup and reads the
    // first entry, also 0.
    if (!(normalized >= 0.0f))
        return 0.0f;
    return TableLookup(kMixerTimes, normalized, 9.0f);
}

float MixerTimeMapping::ToNormalized(float value) const
{
    if (value >= 1.0f)
        return 1.0f;
    if (!(value >= 0.0f))
        return 0.0f;
    return TableReverse(kMixerTimes, value, 0.11111111f);
}

// VuMeter

float VuMeterMapping::ToValue(float normalized) const
{
    // A step: only a position of exactly 1 gives 1.
    return normalized == 1.0f ? 1.0f : 0.0f;
}

float VuMeterMapping::ToNormalized(float value) const
{
    // Apart from rounding, db is -3 * value, and the branches are straight lines in db that join
    // at their thresholds. Value 0.5 has db = -1.5, so level is -0.6 + 0.9 = 0.3 and the result
    // 0.7. Value 1 gives 0.95; past the last threshold level stays 0 and the result is 1.
    const float b = std::pow(10.0f, -3.0f * value);
    const float db = std::log10(b);
    float level = 0.0f;
    if (b > 0.1f)
        level = 0.5f * db + 1.0f;
    else if (b > 0.031622775f)
        level = 0.4f * db + 0.9f;
    else if (b > 0.01f)
        level = 0.3f * db + 0.75f;
    else if (b > 0.0031622776f)
        level = 0.15f * db + 0.45f;
    else if (b > 0.001f)
        level = 0.05f * db + 0.2f;
    else if (b > 0.00031622776f)
        level = 0.1f * db + 0.35f;
    return 1.0f - level;
}

// Harmonic

float HarmonicMapping::ToValue(float normalized) const
{
    // Runs from 1 / h through 1 in the middle to h, and mirrored positions give reciprocal values.
    // With h = 8, position 0.75 gives 0.5 * 7 + 1 = 4.5 and position 0.25 gives 1 / (8 - 3.5) = 1
    // / 4.5.
    const float h = mMaxRatio;
    if (normalized > 0.5f)
        return (2.0f * normalized - 1.0f) * (h - 1.0f) + 1.0f;
    if (normalized == 0.5f)
        return 1.0f;
    return 1.0f / (2.0f * normalized * (1.0f - h) + h);
}

float HarmonicMapping::ToNormalized(float value) const
{
    const float h = mMaxRatio;
    if (value > 1.0f)
        return 0.5f / (h - 1.0f) * (value - 1.0f) + 0.5f;
    // Answered before any division, so value 1 maps to the middle even when h is 1.
    if (value == 1.0f)
        return 0.5f;
    return 0.5f / (1.0f - h) * (1.0f / value - h);
}

void HarmonicMapping::ToValueBlock(float* values, unsigned count) const
{
    const __m128 h = SseMath::Set(mMaxRatio);
    const __m128 oneMinusH = SseMath::Set(1.0f - mMaxRatio);
    const __m128 hMinusOne = SseMath::Set(mMaxRatio - 1.0f);
    const __m128 one = SseMath::Set(1.0f);
    const __m128 half = SseMath::Set(0.5f);
    ForEachQuad(values, count, [h, oneMinusH, hMinusOne, one, half](__m128 x) {
        const __m128 twoX = _mm_add_ps(x, x);
        const __m128 lower = _mm_div_ps(one, _mm_add_ps(_mm_mul_ps(oneMinusH, twoX), h));
        const __m128 upper = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(twoX, one), hMinusOne), one);
        // At exactly 0.5 the upper formula already gives 0 * (h - 1) + 1 = 1, so the separate
        // middle case of ToValue needs no lane of its own.
        return SseMath::Select(_mm_cmplt_ps(x, half), lower, upper);
    });
}

// PiecewiseLinear

float PiecewiseLinearPotardMapping::ToValue(float normalized) const
{
    // Two straight lines meet at (0.75, m). With m = 0.9, position 0.375 gives 0.45 and position
    // 0.875 gives 0.5 * 0.1 + 0.9 = 0.95.
    const float m = mValueAtThreeQuarters;
    if (normalized >= 0.75f)
        return (normalized - 0.75f) * 4.0f * (1.0f - m) + m;
    return normalized * 1.3333334f * m;
}

float PiecewiseLinearPotardMapping::ToNormalized(float value) const
{
    const float m = mValueAtThreeQuarters;
    const float n = value >= m ? (value - m) / (1.0f - m) * 0.25f + 0.75f : value / m * 0.75f;
    return std::clamp(n, 0.0f, 1.0f);
}

void PiecewiseLinearPotardMapping::ToValueBlock(float*, unsigned) const {}

// Inverse

InversePotardMapping::InversePotardMapping(float min, float max)
{
    // Both tests are negated conditions, so NaN limits are refused too. A range on one side of
    // zero with min below max keeps the reciprocals finite and the divisors in both conversions
    // above zero.
    if (!((min > 0.0f && max > 0.0f) || (min < 0.0f && max < 0.0f)))
        VELORAN_THROW("Inverse Mapping range should not cross 0 value");
    if (!(min < max))
        VELORAN_THROW("Max value must be bigger than min value");
    mMin = min;
    mInvMax = 1.0f / max;
    mMax = max;
    mInvMin = 1.0f / min;
}

float InversePotardMapping::ToValue(float normalized) const
{
    // Interpolates between the reciprocals, then rescales to 0..1, so the curve falls. With min 1
    // and max 4, position 0 gives 1, position 0.5 gives (1 / 0.625 - 1) / 3 = 0.2, and position 1
    // gives 0.
    return (1.0f / ((mInvMin - mInvMax) * normalized + mInvMax) - mMin) / (mMax - mMin);
}

float InversePotardMapping::ToNormalized(float value) const
{
    return (1.0f / ((mMax - mMin) * value + mMin) - mInvMax) / (mInvMin - mInvMax);
}

void InversePotardMapping::ToValueBlock(float*, unsigned) const {}

// SemiToneToFreq

SemiToneToFreqMapping::SemiToneToFreqMapping(float reference, float semitones)
    : mReference(reference), mSemitones(semitones), mTwelfth(1.0f / 12.0f), mInvReference(1.0f / reference),
      mInvSemitones(1.0f / semitones)
{}

float SemiToneToFreqMapping::ToValue(float normalized) const
{
    // Twelve semitones double the reference. With reference 440 and 24 semitones, position 0.5
    // gives 440 * 2 = 880: a frequency, not a fraction of a range.
    return mReference * std::pow(2.0f, normalized * mSemitones * mTwelfth);
}

float SemiToneToFreqMapping::ToNormalized(float value) const
{
    // Value 880 in that example gives 12 / 24 * log2(2) = 0.5. A value of 0 gives minus infinity
    // for a positive range.
    return mInvSemitones * 12.0f * std::log2(value * mInvReference);
}

void SemiToneToFreqMapping::ToValueBlock(float*, unsigned) const {}

// Table

TablePotardMapping::TablePotardMapping(std::vector<float>&& table) : mTable(std::move(table))
{
    // Must come before the append below, as back() on an empty vector is undefined.
    if (mTable.empty())
        throw std::invalid_argument("TablePotardMapping: empty table.");
    // Strict growth keeps every segment between given entries wider than zero, so ToNormalized can
    // divide by it. The negated test refuses NaN neighbours too.
    for (std::size_t i = 1; i < mTable.size(); ++i)
        if (!(mTable[i] > mTable[i - 1]))
            throw std::invalid_argument("TablePotardMapping: table is not striclty increasing.");
    // The copy of the last entry lets position 1 read T[n + 1] without a test.
    mTable.push_back(mTable.back());
}

float TablePotardMapping::ToValue(float normalized) const
{
    // Positions outside 0..1 (or NaN) would index outside the table.
    const float x = normalized >= 0.0f ? std::min(normalized, 1.0f) : 0.0f;
    // The number of segments: the stored size counts the duplicate. Given 0, 0.2, 1, four entries
    // are stored and n is 2; position 0.75 then has t = 1.5 and gives 0.2 + 0.5 * 0.8 = 0.6.
    const std::size_t n = mTable.size() - 2;
    const float t = static_cast<float>(n) * x;
    const std::size_t i = std::min(static_cast<std::size_t>(t), n);
    return mTable[i] + (t - static_cast<float>(i)) * (mTable[i + 1] - mTable[i]);
}

float TablePotardMapping::ToNormalized(float value) const
{
    // The search leaves out the duplicate. For 0.6 in the table 0, 0.2, 1 it finds k = 2, and the
    // result is (1 + 0.4 / 0.8) / 2 = 0.75.
    const auto given = mTable.end() - 1;
    const std::size_t k = static_cast<std::size_t>(std::lower_bound(mTable.begin(), given, value) - mTable.begin());
    // Values at or below the first entry end here, and so does NaN, for which no entry compares as
    // less. Without this, k - 1 would wrap around.
    if (k == 0)
        return 0.0f;
    const float n = static_cast<float>(mTable.size() - 2);
    // Above the last entry the duplicated entry gives a zero-width segment
    // and so +infinity, which the owner clamps to 1.
    return (static_cast<float>(k - 1) + (value - mTable[k - 1]) / (mTable[k] - mTable[k - 1])) / n;
}

void TablePotardMapping::ToValueBlock(float* values, unsigned count) const
{
    const std::size_t n = mTable.size() - 2;
    const __m128 segments = SseMath::Set(static_cast<float>(n));
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = SseMath::Set(1.0f);
    const float* table = mTable.data();
    const int last = static_cast<int>(n);
    ForEachQuad(values, count, [segments, zero, one, table, last](__m128 x) {
        // Clamped to 0..1 (NaN to 0) so the index stays within the table.
        x = _mm_and_ps(_mm_min_ps(x, one), _mm_cmpge_ps(x, zero));
        const __m128 t = _mm_mul_ps(segments, x);
        // Truncates as the scalar cast does, so the fraction counts from the lower entry.
        const __m128i index = _mm_cvttps_epi32(t);
        const __m128 fraction = _mm_sub_ps(t, _mm_cvtepi32_ps(index));
        alignas(16) int i[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
        // The highest index allowed is n, whose upper neighbour n + 1 is the duplicated last
        // entry.
        for (int& j : i)
            j = std::min(j, last);
        const __m128 low = _mm_setr_ps(table[i[0]], table[i[1]], table[i[2]], table[i[3]]);
        const __m128 high = _mm_setr_ps(table[i[0] + 1], table[i[1] + 1], table[i[2] + 1], table[i[3] + 1]);
        return _mm_add_ps(low, _mm_mul_ps(fraction, _mm_sub_ps(high, low)));
    });
}
} // namespace Veloran::MappingTools
