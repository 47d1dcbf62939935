/*
 * Checks the curves that turn a control position between 0 and 1 into a value and back, and the
 * vectorised arithmetic beside them. Constant curve objects are shared by tables of known points,
 * which are run through ToValue or ToNormalized, and by round trips through both. The block tests
 * compare ToValueBlock, which converts an array in place, with the scalar ToValue; depending on
 * the curve it converts the whole array, whole groups of four, or nothing. The last tests compare
 * the SSE exp, log and pow with the standard library and pin their edge results.
 */
#include "basictools/CException.h"
#include "basictools/math/mapping/PotardMapping.h"
#include "basictools/math/mapping/SseMath.h"
#include "basictools/tests/Inside.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Veloran::MappingTools;
using Veloran::Inside;

namespace
{
const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Scale that makes the curve (e^(k*x) - 1) * scale end at 1 for x = 1. For k = 3 it is 1 /
// 19.0855, about 0.0524. A negative k gives a negative scale, which cancels the negative bracket.
// k must not be 0, as the divisor would be 0.
float ExpScale(float k)
{
    return 1.0f / (std::exp(k) - 1.0f);
}

// Curves shared by the tables below; they are immutable.
const LinearPotardMapping kLinear;
// The tables below store the addresses of these objects, so they need to live as long as the
// tables do.
const ReversePotardMapping kReverse;
const PolynomialPotardMapping kSquare(2.0f);
const PolynomialPotardMapping kRoot(0.5f);
const PolynomialPotardMapping kPoly37(3.7f);
// Mirrored power curve: 0.5 gives 1 - (1 - 0.5)^2 = 0.75, where the plain square gives 0.25.
const InvPolynomialPotardMapping kInvSquare(2.0f);
const InvPolynomialPotardMapping kInvPoly03(0.3f);
const ExponentialPotardMapping kExp3(3.0f, ExpScale(3.0f));
const ExponentialPotardMapping kExpMinus2(-2.0f, ExpScale(-2.0f));
// The two constants belong together: 0.012064393 is 1 / (e^4.429489 - 1), which brings the curve
// to 1 at position 1. Changing one alone moves that end point.
const ExponentialPotardMapping kAudioTaper(4.429489f, 0.012064393f);
const BipolarExpPotardMapping kBipolarExp3(3.0f, ExpScale(3.0f));
// Works on the distance from the middle: 0.25 is -0.5 on a scale from -1 to 1, its square with the
// sign kept is -0.25, and 0.5 - 0.125 gives 0.375.
const BipolarPolynomialPotardMapping kBipolarPoly2(2.0f);
const BipolarPolynomialPotardMapping kBipolarPoly25(2.5f);
// Order 2 with the fixed point at 0.3. Below it, 0.15 is half way and gives 0.3 * 0.5^2 = 0.075.
// Above it, 0.65 is half way and gives 0.3 + 0.7 * (1 - 0.5^2) = 0.825.
const BipolarVariableCenterInvPowPotardMapping kCenter03(2.0f, 0.3f);
const BipolarVariableCenterInvPowPotardMapping kCenter07(0.5f, 0.7f);
const EnveloppeTimeMapping kEnveloppe;
const MixerTimeMapping kMixer;
const VuMeterMapping kVuMeter;
// Follows 8^(2x - 1): 1/8 at position 0, 1 in the middle and 8 at the end.
const HarmonicMapping kHarmonic8(8.0f);
// The argument is the value reached at position 0.75. Position 0.375 is half of that stretch and
// gives 0.1; the last quarter climbs from 0.2 to 1.
const PiecewiseLinearPotardMapping kPiecewise02(0.2f);
// Position 0.5 stands for 0.1 + 0.5 * 9.9 = 5.05 in the range; its reciprocal is scaled back with
// (1 / 5.05 - 0.1) / 9.9. The curve falls, so position 0 gives 1 and position 1 gives 0.
const InversePotardMapping kInverse(0.1f, 10.0f);
const InversePotardMapping kInverseNegative(-10.0f, -0.1f);
// 24 semitones are two octaves above 440: position 0.5 gives 880 and position 1 gives 1760.
const SemiToneToFreqMapping kSemitones(440.0f, 24.0f);
// Three entries make two segments of equal width. Position 0.75 is the middle of the second one:
// 10 + 0.5 * 90 = 55.
const TablePotardMapping kTable({0.0f, 10.0f, 100.0f});
const TablePotardMapping kSingleEntry({5.0f});

// One point of a curve, used in both directions: one test feeds mNormalized and expects mValue,
// the other does the reverse.
struct PointCase
{
    const char* mName;
    const IPotardMapping* mMapping;
    float mNormalized;
    float mValue;
    // Largest absolute difference allowed; 0 asks for the exact value.
    float mTolerance;
};

// Known points of each curve, checked in the direction position -> value.
const PointCase kToValueCases[] = {
    {"linear 0.3", &kLinear, 0.3f, 0.3f, 0.0f},
    {"reverse 0.25", &kReverse, 0.25f, 0.75f, 0.0f},
    {"square 0.5", &kSquare, 0.5f, 0.25f, 1e-7f},
    {"inverse square 0.5", &kInvSquare, 0.5f, 0.75f, 1e-7f},
    {"exp3 0", &kExp3, 0.0f, 0.0f, 0.0f},
    {"exp3 1", &kExp3, 1.0f, 1.0f, 1e-6f},
    {"audio taper 0", &kAudioTaper, 0.0f, 0.0f, 0.0f},
    {"audio taper 1", &kAudioTaper, 1.0f, 1.0f, 1e-5f},
    {"audio taper 0.5", &kAudioTaper, 0.5f, 0.0984f, 1e-4f},
    {"bipolar exp 0", &kBipolarExp3, 0.0f, 0.0f, 1e-6f},
    {"bipolar exp 0.5", &kBipolarExp3, 0.5f, 0.5f, 0.0f},
    {"bipolar exp 1", &kBipolarExp3, 1.0f, 1.0f, 1e-6f},
    {"bipolar poly 0.25", &kBipolarPoly2, 0.25f, 0.375f, 1e-7f},
    {"bipolar poly 0.75", &kBipolarPoly2, 0.75f, 0.625f, 1e-7f},
    {"bipolar poly 0", &kBipolarPoly2, 0.0f, 0.0f, 0.0f},
    {"centre 0.3 at centre", &kCenter03, 0.3f, 0.3f, 1e-7f},
    {"centre 0.3 below", &kCenter03, 0.15f, 0.075f, 1e-7f},
    {"centre 0.3 above", &kCenter03, 0.65f, 0.825f, 1e-6f},
    {"centre 0.3 at 1", &kCenter03, 1.0f, 1.0f, 1e-7f},
    {"enveloppe 0.05", &kEnveloppe, 0.05f, 0.00027507564f, 1e-9f},
    {"enveloppe 0.5", &kEnveloppe, 0.5f, 0.037835404f, 1e-8f},
    {"enveloppe 1", &kEnveloppe, 1.0f, 1.0f, 0.0f},
    {"enveloppe 3", &kEnveloppe, 3.0f, 1.0f, 0.0f},
    {"enveloppe -0.5", &kEnveloppe, -0.5f, 0.0f, 0.0f},
    {"enveloppe NaN", &kEnveloppe, kNan, 0.0f, 0.0f},
    {"mixer 0.5", &kMixer, 0.5f, 0.0288217f, 1e-7f},
    {"mixer 1", &kMixer, 1.0f, 1.0f, 0.0f},
    {"mixer 2", &kMixer, 2.0f, 1.0f, 0.0f},
    {"mixer -1", &kMixer, -1.0f, 0.0f, 0.0f},
    {"vu meter 1", &kVuMeter, 1.0f, 1.0f, 0.0f},
    {"vu meter 0.999", &kVuMeter, 0.999f, 0.0f, 0.0f},
    {"harmonic 0", &kHarmonic8, 0.0f, 0.125f, 1e-7f},
    {"harmonic 0.5", &kHarmonic8, 0.5f, 1.0f, 0.0f},
    {"harmonic 1", &kHarmonic8, 1.0f, 8.0f, 1e-6f},
    {"piecewise 0.75", &kPiecewise02, 0.75f, 0.2f, 1e-7f},
    {"piecewise 1", &kPiecewise02, 1.0f, 1.0f, 1e-6f},
    {"piecewise 0.375", &kPiecewise02, 0.375f, 0.1f, 1e-7f},
    {"inverse 0", &kInverse, 0.0f, 1.0f, 1e-6f},
    {"inverse 1", &kInverse, 1.0f, 0.0f, 1e-6f},
    {"inverse 0.5", &kInverse, 0.5f, (1.0f / 5.05f - 0.1f) / 9.9f, 1e-6f},
    {"inverse negative 0", &kInverseNegative, 0.0f, 1.0f, 1e-6f},
    {"inverse negative 1", &kInverseNegative, 1.0f, 0.0f, 1e-5f},
    {"semitones 0", &kSemitones, 0.0f, 440.0f, 0.0f},
    {"semitones 0.5", &kSemitones, 0.5f, 880.0f, 1e-3f},
    {"semitones 1", &kSemitones, 1.0f, 1760.0f, 1e-3f},
    {"table 0.5", &kTable, 0.5f, 10.0f, 0.0f},
    {"table 0.75", &kTable, 0.75f, 55.0f, 1e-5f},
    {"table 1", &kTable, 1.0f, 100.0f, 0.0f},
    {"table 0", &kTable, 0.0f, 0.0f, 0.0f},
    {"table below 0", &kTable, -0.5f, 0.0f, 0.0f},
    {"table above 1", &kTable, 7.0f, 100.0f, 0.0f},
    {"table NaN", &kTable, kNan, 0.0f, 0.0f},
    {"single entry 0.3", &kSingleEntry, 0.3f, 5.0f, 0.0f},
    {"single entry 1", &kSingleEntry, 1.0f, 5.0f, 0.0f},
};

// Known points in the direction value -> position.
const PointCase kToNormalizedCases[] = {
    {"harmonic 0.125", &kHarmonic8, 0.0f, 0.125f, 1e-6f},
    {"harmonic 1", &kHarmonic8, 0.5f, 1.0f, 0.0f},
    {"harmonic 8", &kHarmonic8, 1.0f, 8.0f, 1e-6f},
    {"piecewise 2 clamps", &kPiecewise02, 1.0f, 2.0f, 0.0f},
    {"piecewise -1 clamps", &kPiecewise02, 0.0f, -1.0f, 0.0f},
    {"piecewise 0.2", &kPiecewise02, 0.75f, 0.2f, 1e-6f},
    {"inverse 1", &kInverse, 0.0f, 1.0f, 1e-6f},
    {"inverse 0", &kInverse, 1.0f, 0.0f, 1e-6f},
    {"enveloppe 1", &kEnveloppe, 1.0f, 1.0f, 0.0f},
    {"enveloppe 5", &kEnveloppe, 1.0f, 5.0f, 0.0f},
    {"enveloppe -1", &kEnveloppe, 0.0f, -1.0f, 0.0f},
    {"enveloppe entry", &kEnveloppe, 0.5f, 0.037835404f, 1e-6f},
    {"mixer 3", &kMixer, 1.0f, 3.0f, 0.0f},
    {"mixer -1", &kMixer, 0.0f, -1.0f, 0.0f},
    {"mixer mean", &kMixer, 0.5f, 0.0288217f, 1e-6f},
    {"vu meter 0 dB", &kVuMeter, 0.0f, 0.0f, 0.0f},
    {"vu meter -20 dB", &kVuMeter, 0.5f, 1.0f / 3.0f, 1e-5f},
    {"vu meter -60 dB", &kVuMeter, 0.95f, 1.0f, 1e-5f},
    {"vu meter -70 dB", &kVuMeter, 1.0f, 7.0f / 6.0f, 1e-6f},
    {"vu meter -120 dB", &kVuMeter, 1.0f, 2.0f, 0.0f},
    {"table 55", &kTable, 0.75f, 55.0f, 1e-6f},
    {"table 10", &kTable, 0.5f, 10.0f, 0.0f},
    {"table 100", &kTable, 1.0f, 100.0f, 0.0f},
    {"table 0", &kTable, 0.0f, 0.0f, 0.0f},
    {"table below", &kTable, 0.0f, -3.0f, 0.0f},
    {"table NaN", &kTable, 0.0f, kNan, 0.0f},
    {"semitones 1760", &kSemitones, 1.0f, 1760.0f, 1e-6f},
    {"semitones 440", &kSemitones, 0.0f, 440.0f, 1e-6f},
};
} // namespace

TEST(PotardMapping, KnownPointsToValue)
{
    for (const PointCase& c : kToValueCases)
        EXPECT_NEAR(c.mMapping->ToValue(c.mNormalized), c.mValue, c.mTolerance) << c.mName;
}

TEST(PotardMapping, KnownPointsToNormalized)
{
    for (const PointCase& c : kToNormalizedCases)
        EXPECT_NEAR(c.mMapping->ToNormalized(c.mValue), c.mNormalized, c.mTolerance) << c.mName;
}

TEST(PotardMapping, TableAboveLastEntryGivesInfinity)
{
    // The owner clamps this to 1; the curve itself reports the zero-width segment.
    EXPECT_EQ(kTable.ToNormalized(150.0f), kInf);
    // The constructor stores the last entry twice, so {5} is kept as {5, 5}. A value of 6 is
    // divided by the width 0 of that segment and gives infinity, whereas 5 itself must give 0 and
    // not the NaN of 0 / 0.
    EXPECT_EQ(kSingleEntry.ToNormalized(6.0f), kInf);
    EXPECT_EQ(kSingleEntry.ToNormalized(5.0f), 0.0f);
}

// Absolute curves deliver final values that can lie outside 0 to 1, such as 8, 1760 or 100 at the
// end of the three listed here.
TEST(PotardMapping, AbsoluteKinds)
{
    const IPotardMapping* absolute[] = {&kHarmonic8, &kSemitones, &kTable};
    for (const IPotardMapping* m : absolute)
        EXPECT_TRUE(m->IsAbsolute());
    const IPotardMapping* relative[] = {&kLinear,      &kReverse,      &kSquare,   &kInvSquare, &kExp3,
                                        &kBipolarExp3, &kBipolarPoly2, &kCenter03, &kEnveloppe, &kMixer,
                                        &kVuMeter,     &kPiecewise02,  &kInverse};
    for (const IPotardMapping* m : relative)
        EXPECT_FALSE(m->IsAbsolute());
}

// Below the middle the distance is negative, and a negative base raised to 2.5 is NaN in std::pow.
// The curve has to handle the sign apart from the power; the two halves then mirror each other and
// add up to 1.
TEST(PotardMapping, BipolarPolynomialOddOrderIsSymmetric)
{
    for (int i = 0; i <= 64; ++i)
    {
        // Multiples of 1/64 are exact in binary, so 1 - x is the exact mirror position and adds no
        // error of its own.
        const float x = static_cast<float>(i) / 64.0f;
        const float low = kBipolarPoly25.ToValue(x);
        const float high = kBipolarPoly25.ToValue(1.0f - x);
        ASSERT_FALSE(std::isnan(low)) << x;
        EXPECT_NEAR(low + high, 1.0f, 1e-6f) << x;
    }
}

TEST(PotardMapping, RoundTripsOverTheTravel)
{
    // Tolerances are per curve because steep or flat stretches magnify rounding on the way back.
    // The VU meter cannot be listed: 0.999 gives 0, which comes back as 0. Nor can the
    // single-entry table, where all positions give 5.
    const struct
    {
        const char* mName;
        const IPotardMapping* mMapping;
        float mTolerance;
    } cases[] = {
        {"linear", &kLinear, 0.0f},
        {"reverse", &kReverse, 1e-7f},
        {"square", &kSquare, 1e-6f},
        {"root", &kRoot, 1e-6f},
        {"inverse square", &kInvSquare, 1e-4f},
        {"inv poly 0.3", &kInvPoly03, 1e-4f},
        {"exp 3", &kExp3, 1e-5f},
        {"exp -2", &kExpMinus2, 1e-5f},
        {"audio taper", &kAudioTaper, 1e-5f},
        {"bipolar exp", &kBipolarExp3, 1e-5f},
        {"bipolar poly 2", &kBipolarPoly2, 1e-4f},
        {"bipolar poly 2.5", &kBipolarPoly25, 1e-4f},
        {"centre 0.3", &kCenter03, 1e-4f},
        {"centre 0.7", &kCenter07, 1e-4f},
        {"enveloppe", &kEnveloppe, 1e-5f},
        {"mixer", &kMixer, 1e-5f},
        {"harmonic", &kHarmonic8, 1e-5f},
        {"piecewise", &kPiecewise02, 1e-6f},
        {"inverse", &kInverse, 1e-5f},
        {"inverse negative", &kInverseNegative, 1e-5f},
        {"semitones", &kSemitones, 1e-5f},
        {"table", &kTable, 1e-6f},
    };
    for (const auto& c : cases)
        for (int i = 0; i <= 128; ++i)
        {
            // 129 positions including both ends, each exact in binary.
            const float x = static_cast<float>(i) / 128.0f;
            EXPECT_NEAR(c.mMapping->ToNormalized(c.mMapping->ToValue(x)), x, c.mTolerance) << c.mName << " at " << x;
        }
}

TEST(PotardMapping, InverseConstructorChecksRange)
{
    // The sign check comes first: 1 to -1 is also in the wrong order but gets the message about
    // crossing 0. A bound of exactly 0 counts as crossing, and so does NaN. Equal bounds are
    // refused by the second check.
    const struct
    {
        float mMin;
        float mMax;
        const char* mMessage;
    } cases[] = {
        {-1.0f, 1.0f, "Inverse Mapping range should not cross 0 value"},
        {0.0f, 1.0f, "Inverse Mapping range should not cross 0 value"},
        {-1.0f, 0.0f, "Inverse Mapping range should not cross 0 value"},
        {1.0f, -1.0f, "Inverse Mapping range should not cross 0 value"},
        {kNan, 1.0f, "Inverse Mapping range should not cross 0 value"},
        {1.0f, 0.5f, "Max value must be bigger than min value"},
        {2.0f, 2.0f, "Max value must be bigger than min value"},
        {-0.1f, -10.0f, "Max value must be bigger than min value"},
    };
    for (const auto& c : cases)
    {
        try
        {
            InversePotardMapping mapping(c.mMin, c.mMax);
            // Reached only if the constructor did not throw.
            ADD_FAILURE() << c.mMin << ".." << c.mMax << " accepted";
        }
        catch (const Veloran::CException& e)
        {
            // Tests that the text begins with the message followed by an opening bracket; what the
            // exception adds after that is left open.
            EXPECT_EQ(std::string(e.what()).rfind(std::string(c.mMessage) + "(", 0), 0u) << e.what();
        }
    }
    EXPECT_NO_THROW(InversePotardMapping(0.1f, 10.0f));
    EXPECT_NO_THROW(InversePotardMapping(-10.0f, -0.1f));
}

TEST(PotardMapping, TableConstructorChecksEntries)
{
    // Equal neighbours are refused as well as falling ones, since a segment needs a width to be
    // inverted. NaN is refused in first place and in the middle.
    const struct
    {
        std::vector<float> mTable;
        const char* mMessage;
    } refused[] = {
        {{}, "TablePotardMapping: empty table."},
        {{1.0f, 1.0f, 2.0f}, "TablePotardMapping: table is not striclty increasing."},
        {{0.0f, 2.0f, 1.0f}, "TablePotardMapping: table is not striclty increasing."},
        {{0.0f, kNan, 1.0f}, "TablePotardMapping: table is not striclty increasing."},
        {{kNan, 1.0f}, "TablePotardMapping: table is not striclty increasing."},
    };
    for (const auto& c : refused)
    {
        // The constructor receives a moved vector, so a copy is given away and c.mTable can still
        // be read for the failure text.
        std::vector<float> table = c.mTable;
        try
        {
            TablePotardMapping mapping(std::move(table));
            ADD_FAILURE() << "accepted a table of " << c.mTable.size();
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_STREQ(e.what(), c.mMessage);
        }
    }

    TablePotardMapping table({-1.0f, 0.5f, 3.0f});
    // The last entry is stored twice. Position 1 lands on the last real entry, and interpolation
    // then still has a right-hand neighbour to read.
    EXPECT_EQ(Inside(table).GetTable(), (std::vector<float>{-1.0f, 0.5f, 3.0f, 3.0f}));
    EXPECT_EQ(table.GetMin(), -1.0f);
    EXPECT_EQ(table.GetMax(), 3.0f);
}

// Block forms

namespace
{
// Evenly spaced positions from 0 to 1, both included. A count of 1 would divide 0 by 0, so at
// least 2 is needed.
std::vector<float> Grid(unsigned count)
{
    std::vector<float> values(count);
    for (unsigned i = 0; i < count; ++i)
        values[i] = static_cast<float>(i) / static_cast<float>(count - 1);
    return values;
}

// Near 1 the allowed difference is about 1e-5, and for two results around 0 it is 1e-7.
bool CloseRelative(float block, float scalar)
{
    // Comparisons with NaN are false, so NaN is settled first: two of them agree, one alone does
    // not.
    if (std::isnan(block) || std::isnan(scalar))
        return std::isnan(block) && std::isnan(scalar);
    // Relative, with a floor for results that cancel towards 0 (e^x - 1 near 0).
    return std::fabs(block - scalar) <= 1e-5f * std::max(std::fabs(block), std::fabs(scalar)) + 1e-7f;
}
} // namespace

TEST(PotardMappingBlock, VectorisedFormsFollowTheScalarForms)
{
    const struct
    {
        const char* mName;
        const IPotardMapping* mMapping;
    } cases[] = {
        {"reverse", &kReverse},
        {"square", &kSquare},
        {"root", &kRoot},
        {"poly 3.7", &kPoly37},
        {"inverse square", &kInvSquare},
        {"inv poly 0.3", &kInvPoly03},
        {"exp 3", &kExp3},
        {"exp -2", &kExpMinus2},
        {"audio taper", &kAudioTaper},
        {"bipolar exp", &kBipolarExp3},
        {"centre 0.3", &kCenter03},
        {"centre 0.7", &kCenter07},
        {"harmonic", &kHarmonic8},
        {"table", &kTable},
        {"single entry", &kSingleEntry},
    };
    // 256 is a multiple of four, so the vectorised forms convert the whole array and leave no
    // unconverted rest.
    const std::vector<float> input = Grid(256);
    for (const auto& c : cases)
    {
        std::vector<float> block = input;
        c.mMapping->ToValueBlock(block.data(), static_cast<unsigned>(block.size()));
        for (std::size_t i = 0; i < input.size(); ++i)
        {
            const float scalar = c.mMapping->ToValue(input[i]);
            EXPECT_TRUE(CloseRelative(block[i], scalar))
                << c.mName << " at " << input[i] << ": block " << block[i] << ", scalar " << scalar;
        }
    }
}

TEST(PotardMappingBlock, DefaultFormConvertsEveryValueExactly)
{
    const IPotardMapping* cases[] = {&kBipolarPoly2, &kBipolarPoly25, &kEnveloppe, &kMixer, &kVuMeter};
    // With the two values added below there are 9, not a multiple of four, and two lie outside 0
    // to 1. The default form must convert the last one too and match the scalar result bit for bit
    // in value, hence the exact comparison.
    std::vector<float> input = Grid(7);
    input.push_back(-0.5f);
    input.push_back(1.5f);
    for (const IPotardMapping* m : cases)
    {
        std::vector<float> block = input;
        m->ToValueBlock(block.data(), static_cast<unsigned>(block.size()));
        for (std::size_t i = 0; i < input.size(); ++i)
            EXPECT_EQ(block[i], m->ToValue(input[i])) << input[i];
    }
}

// These curves do nothing in the block form. For the linear one that equals the conversion, but
// the semitone curve gives 1760 for position 1 through ToValue while the block keeps 1. Callers
// need ToValue for such curves.
TEST(PotardMappingBlock, FormsThatLeaveTheArrayUnchanged)
{
    const IPotardMapping* cases[] = {&kLinear, &kPiecewise02, &kInverse, &kSemitones};
    const std::vector<float> input = Grid(8);
    for (const IPotardMapping* m : cases)
    {
        std::vector<float> block = input;
        m->ToValueBlock(block.data(), static_cast<unsigned>(block.size()));
        EXPECT_EQ(block, input);
    }
}

// With six values the first four are converted and the last two keep their input. A caller that
// wants the whole array converted has to pass a multiple of four; the per-value form shown after
// it has no such condition.
TEST(PotardMappingBlock, VectorisedFormConvertsWholeQuadsOnly)
{
    const std::vector<float> input = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};

    std::vector<float> vectorised = input;
    kExp3.ToValueBlock(vectorised.data(), 6);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(CloseRelative(vectorised[i], kExp3.ToValue(input[i]))) << i;
    EXPECT_EQ(vectorised[4], input[4]);
    EXPECT_EQ(vectorised[5], input[5]);

    std::vector<float> perValue = input;
    kBipolarPoly2.ToValueBlock(perValue.data(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(perValue[i], kBipolarPoly2.ToValue(input[i])) << i;

    // Fewer than four values: nothing to convert.
    std::vector<float> tiny = {0.5f, 0.5f, 0.5f};
    kReverse.ToValueBlock(tiny.data(), 3);
    EXPECT_EQ(tiny, (std::vector<float>{0.5f, 0.5f, 0.5f}));
}

TEST(PotardMappingBlock, TableBlockKeepsPositionsInsideTheTable)
{
    // Two full groups of four. Positions below 0 and NaN are taken as 0, those above 1 as 1, which
    // keeps the table index in range. 0.25 is the middle of the first segment and gives 5.
    std::vector<float> block = {-1.0f, 2.0f, kNan, 1.0f, -kInf, kInf, 0.25f, 0.0f};
    kTable.ToValueBlock(block.data(), static_cast<unsigned>(block.size()));
    EXPECT_EQ(block, (std::vector<float>{0.0f, 100.0f, 0.0f, 100.0f, 0.0f, 100.0f, 5.0f, 0.0f}));
}

// Vectorised exp, log and pow

namespace
{
// The helpers below fill all four lanes with the same number, so reading the lowest one is enough
// to get the result.
float Lane0(__m128 v)
{
    return _mm_cvtss_f32(v);
}
float ExpSse(float x)
{
    return Lane0(SseMath::Exp(_mm_set1_ps(x)));
}
float LogSse(float x)
{
    return Lane0(SseMath::Log(_mm_set1_ps(x)));
}
float PowSse(float x, float p)
{
    return Lane0(SseMath::Pow(_mm_set1_ps(x), _mm_set1_ps(p)));
}
} // namespace

TEST(SseMath, ExpAndLogFollowTheLibrary)
{
    // The error allowed for exp is relative, since the results span many powers of ten.
    for (float x = -80.0f; x <= 80.0f; x += 0.37f)
        EXPECT_NEAR(ExpSse(x), std::exp(x), 3e-7f * std::exp(x)) << x;
    // Multiplying by 1.7 spreads the samples evenly over the exponents from 1e-30 to 1e30. The
    // tolerance is relative for large logarithms but does not drop below 3e-7, because the
    // logarithm passes through 0 near x = 1.
    for (float x = 1e-30f; x < 1e30f; x *= 1.7f)
        EXPECT_NEAR(LogSse(x), std::log(x), 3e-7f * std::max(1.0f, std::fabs(std::log(x)))) << x;
    EXPECT_EQ(ExpSse(0.0f), 1.0f);
    EXPECT_EQ(LogSse(1.0f), 0.0f);
}

TEST(SseMath, EdgeInputs)
{
    // The argument is clamped to +-88.376...: finite at the top, 0 at the bottom.
    EXPECT_TRUE(std::isfinite(ExpSse(1000.0f)));
    // The result is about 2.4e38, so a tolerance of 1e32 is a relative error of roughly 4e-7.
    EXPECT_NEAR(ExpSse(1000.0f), std::exp(88.3762626647949f), 1e32f);
    EXPECT_EQ(ExpSse(-1000.0f), 0.0f);
    EXPECT_TRUE(std::isnan(ExpSse(kNan)));
    // Differs from std::log, which gives minus infinity for 0.
    EXPECT_TRUE(std::isnan(LogSse(0.0f)));
    EXPECT_TRUE(std::isnan(LogSse(-1.0f)));
    EXPECT_TRUE(std::isnan(LogSse(kNan)));
    EXPECT_NEAR(LogSse(1e-40f), std::log(1.17549435e-38f), 1e-4f); // denormal taken as the smallest normal
    // Since Log gives NaN for 0, Pow must not let that reach its result: a base of 0 has to give
    // 0, as the power curves do at position 0.
    EXPECT_EQ(PowSse(0.0f, 2.0f), 0.0f);
    EXPECT_EQ(PowSse(0.0f, 0.3f), 0.0f);
    EXPECT_NEAR(PowSse(0.5f, 2.0f), 0.25f, 1e-7f);
    // A negative base gives NaN even for a whole exponent, where std::pow would return 0.25.
    // Callers have to pass a base that is not negative.
    EXPECT_TRUE(std::isnan(PowSse(-0.5f, 2.0f)));
}
