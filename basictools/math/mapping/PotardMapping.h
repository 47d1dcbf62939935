#pragma once

// Curves between a knob's normalized position (0..1) and the value it shows.
// Relative mappings give a position in 0..1 that the owner scales to its
// range; absolute mappings give the final value. All conversions are single
// precision, allocate nothing and never throw.

#include "basictools/TestAccess.h"

#include <vector>

namespace Veloran::MappingTools
{
class IPotardMapping
{
public:
    virtual ~IPotardMapping() = default;

    virtual float ToValue(float normalized) const = 0;
    virtual float ToNormalized(float value) const = 0;
    // Converts count values in place. The default converts every value with
    // ToValue; the vectorised forms convert the first 4 * (count / 4) only.
    virtual void ToValueBlock(float* values, unsigned count) const;
    virtual bool IsAbsolute() const { return false; }

protected:
    IPotardMapping() = default;
    IPotardMapping(const IPotardMapping&) = default;
    IPotardMapping& operator=(const IPotardMapping&) = default;
};

// A mapping that carries its own value range.
class IPotardMappingCustom : public IPotardMapping
{
public:
    virtual float GetMin() const = 0;
    virtual float GetMax() const = 0;
};

class LinearPotardMapping : public IPotardMapping
{
public:
    float ToValue(float normalized) const override;
    float ToNormalized(float value) const override;
    void ToValueBlock(float* values, unsigned count) const override;
};

class ReversePotardMapping : public IPotardMapping
{
public:
    float ToValue(float normalized) const override;
    float ToNormalized(float value) const override;
    void ToValueBlock(float* values, unsigned count) const override;
};

class PolynomialPotardMapping : public IPotardMapping
{
public:
    explicit PolynomialPotardMapping(float order) : mOrder(order) {}
    float ToValue(float normalized) const override;
    float ToNormalized(float value) const override;
    void ToValueBlock(float* values, unsigned count) const override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    float mOrder;
};

class InvPolynomialPotardMapping : public IPotardMapping
{
public:
    explicit InvPolynomialPotardMapping(float order) : mOrder(order) {}
    float ToValue(float normalized) const override;
    float ToNormalized(float value) const override;
    void ToValueBlock(float* values, unsigned count) const override;

protected:
    float mOrder;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// (e^(k x) - 1) s; s = 1 / (e^k - 1) makes the curve run from 0 to 1.
class ExponentialPotardMapping : public IPotardMapping
{
public:
    ExponentialPotardMapping(float steepness, float scale) : mSteepness(steepness), mScale(scale) {}
    float ToValue(float normalized) const override;
    float ToNormalized(float value) const override;
    void ToValueBlock(float* values, unsigned count) const override;

protected:
    float mSteepness;
    float mScale;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// The exponential curve mirrored around the centre of the travel.
class BipolarExpPotardMapping : public ExponentialPotardMapping
{
public:
    using ExponentialPotardMapping::ExponentialPotardMapping;
    float ToValue(float normalized) const override;
    float ToNormalized(float value) const override;
    void ToValueBlock(float* values, unsigned count) const override;
};

class BipolarPolynomialPotardMapping : public IPotardMapping
{
public:
    explicit BipolarPolynomialPotardMapping(float order) : mOrder(order) {}
    float ToValue(float normalized) const override;
    float ToNormalized(float value) const override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    float mOrder;
};

// A power curve below the centre c and an inverted power curve above it.
class BipolarVariableCenterInvPowPotardMapping : public InvPolynomialPotardMapping
{
public:
    BipolarVariableCenterInvPowPotardMapping(float order, float center)
        : InvPolynomialPotardMapping(order), mCenter(center)
    {}
    float ToValue(float normalized) const override;
    float ToNormalized(float value) const override;
    void ToValueBlock(float* values, unsigned count) const override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    float mCenter;
};

// Envelope times: a fixed 21-point curve over 20 equal segments.
class EnveloppeTimeMapping : public IPotardMapping
{
public:
    float ToValue(float normalized) const override;
    float ToNormalized(float value) const override;
};

// Mixer times: a fixed 10-point curve over 9 equal segments.
class MixerTimeMapping : public IPotardMapping
{
public:
    float ToValue(float normalized) const override;
    float ToNormalized(float value) const override;
};

// Meter law: a value v stands for -60 v dB.
class VuMeterMapping : public IPotardMapping
{
public:
    float ToValue(float normalized) const override;
    float ToNormalized(float value) const override;
};

// Ratios from 1/h through 1 at the centre to h.
class HarmonicMapping : public IPotardMapping
{
public:
    explicit HarmonicMapping(float maxRatio) : mMaxRatio(maxRatio) {}
    float ToValue(float normalized) const override;
    float ToNormalized(float value) const override;
    void ToValueBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override { return true; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    float mMaxRatio;
};

// Two straight segments meeting at (0.75, m).
class PiecewiseLinearPotardMapping : public IPotardMapping
{
public:
    explicit PiecewiseLinearPotardMapping(float valueAtThreeQuarters) : mValueAtThreeQuarters(valueAtThreeQuarters) {}
    float ToValue(float normalized) const override;
    float ToNormalized(float value) const override;
    // Leaves the array as it is.
    void ToValueBlock(float* values, unsigned count) const override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    float mValueAtThreeQuarters;
};

// The reciprocal of the value moves linearly: position 0 is the maximum b
// (curve value 1), position 1 the minimum a (curve value 0).
class InversePotardMapping : public IPotardMapping
{
public:
    // Throws CException unless min and max have the same sign and min < max.
    InversePotardMapping(float min, float max);
    float ToValue(float normalized) const override;
    float ToNormalized(float value) const override;
    // Leaves the array as it is.
    void ToValueBlock(float* values, unsigned count) const override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    float mMin;
    float mInvMax;
    float mMax;
    float mInvMin;
};

// f * 2^(x r / 12): r semitones above the reference frequency f at x = 1.
class SemiToneToFreqMapping : public IPotardMapping
{
public:
    SemiToneToFreqMapping(float reference, float semitones);
    float ToValue(float normalized) const override;
    float ToNormalized(float value) const override;
    // Leaves the array as it is.
    void ToValueBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override { return true; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    float mReference;
    float mSemitones;
    float mTwelfth;
    float mInvReference;
    float mInvSemitones;
};

// Linear interpolation in a strictly increasing table of values spread evenly
// over the travel.
class TablePotardMapping : public IPotardMappingCustom
{
public:
    // Throws std::invalid_argument for an empty or not strictly increasing table.
    explicit TablePotardMapping(std::vector<float>&& table);
    float ToValue(float normalized) const override;
    float ToNormalized(float value) const override;
    void ToValueBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override { return true; }
    float GetMin() const override { return mTable.front(); }
    float GetMax() const override { return mTable.back(); }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // The given entries followed by a copy of the last one.
    std::vector<float> mTable;
};
} // namespace Veloran::MappingTools
