/*
 * Checks the curves that turn a position in 0..1 into a parameter value and back. Mappings are
 * built from a type number or from a text, then their stored curve is examined through Inside and
 * their conversions are run in both directions. The later tests cover what ParamMapping adds to a
 * curve, namely range, flipping, clamping and precision, and what copies and moves do to the
 * holder that owns the curve. Matches and Expected identify a curve by its index in the holder, so
 * a change in the order of the alternatives breaks many expectations at once.
 */
#include "basictools/CException.h"
#include "basictools/math/mapping/FormatFloat.h"
#include "basictools/math/mapping/ParamMapping.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/tests/Inside.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

using namespace Veloran;
using namespace Veloran::MappingTools;

namespace
{
// Serves both as an input to the conversions and as the mark for "not checked" in Expected.
const float kNan = std::numeric_limits<float>::quiet_NaN();

// The factor that brings e^k - 1 to 1: for k = 3 it is 1 / (20.086 - 1), about 0.0524. For k = 0
// the divisor is 0 and the result is infinite.
float ExpScale(float k)
{
    return 1.0f / (std::exp(k) - 1.0f);
}

// The CException text is the message followed by "(location:line)".
::testing::AssertionResult HasMessage(const CException& e, const std::string& message)
{
    const std::string text = e.what();
    // rfind from position 0 tests only the start of the text. The added "(" makes the message
    // match up to its end, so a longer message with the same beginning fails.
    if (text.rfind(message + "(", 0) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got \"" << text << "\", expected \"" << message << "(...\"";
}

// Checks the stored alternative and its parameters. The parameters that do
// not apply to a kind are ignored (NaN).
struct Expected
{
    // The index in the holder, which is not the type number: type 2 is stored at 3, type 13 at 2
    // and type 14 at 13. Linear is 1 and Exp is 5.
    std::size_t mIndex;
    float mFirst = kNan;  // order, steepness, ratio, m, minimum or reference
    float mSecond = kNan; // scale, centre, maximum or semitones
};

::testing::AssertionResult Matches(const PotardMappingHolder& holder, const Expected& expected)
{
    // The kind is compared first, because the two parameters mean something different for each
    // kind.
    if (Inside(holder).Index() != expected.mIndex)
        return ::testing::AssertionFailure() << "index " << Inside(holder).Index() << ", expected " << expected.mIndex;
    float first = kNan;
    float second = kNan;
    // The first kind that matches fills in the parameters. Kinds without parameters, such as
    // linear, leave both at NaN.
    const auto inside = Inside(holder);
    if (auto* m = inside.GetIf<PolynomialPotardMapping>())
        first = Inside(*m).GetOrder();
    else if (auto* m = inside.GetIf<BipolarVariableCenterInvPowPotardMapping>())
        first = Inside(static_cast<const InvPolynomialPotardMapping&>(*m)).GetOrder(), second = Inside(*m).GetCenter();
    else if (auto* m = inside.GetIf<InvPolynomialPotardMapping>())
        first = Inside(*m).GetOrder();
    else if (auto* m = inside.GetIf<ExponentialPotardMapping>())
        first = Inside(*m).GetSteepness(), second = Inside(*m).GetScale();
    else if (auto* m = inside.GetIf<BipolarExpPotardMapping>())
    {
        // Steepness and scale are read through the exponential base class, so the curve is viewed
        // as that base first.
        const auto curve = Inside(static_cast<const ExponentialPotardMapping&>(*m));
        first = curve.GetSteepness(), second = curve.GetScale();
    }
    else if (auto* m = inside.GetIf<BipolarPolynomialPotardMapping>())
        first = Inside(*m).GetOrder();
    else if (auto* m = inside.GetIf<HarmonicMapping>())
        first = Inside(*m).GetMaxRatio();
    else if (auto* m = inside.GetIf<PiecewiseLinearPotardMapping>())
        first = Inside(*m).GetValueAtThreeQuarters();
    else if (auto* m = inside.GetIf<InversePotardMapping>())
        first = Inside(*m).GetMin(), second = Inside(*m).GetMax();
    else if (auto* m = inside.GetIf<SemiToneToFreqMapping>())
        first = Inside(*m).GetReference(), second = Inside(*m).GetSemitones();
    // A NaN in the expectation skips the check. A NaN that was read differs from every number, so
    // expecting a parameter the kind does not have fails.
    if (!std::isnan(expected.mFirst) && first != expected.mFirst)
        return ::testing::AssertionFailure() << "first parameter " << first << ", expected " << expected.mFirst;
    if (!std::isnan(expected.mSecond) && second != expected.mSecond)
        return ::testing::AssertionFailure() << "second parameter " << second << ", expected " << expected.mSecond;
    return ::testing::AssertionSuccess();
}

const std::string kMalformedTail = " - Expected: Type(Order,Center), where order is a float and type can be "
                                   "X,InvX,Exp,BipolarExp,BipolarX";
} // namespace

TEST(PotardMappingUtils, CreateMappingByType)
{
    // The last two arguments change meaning with the type. For 15 they are the minimum and
    // maximum; for 16 they are the reference and a number one above the stored semitones, so 25
    // gives 24. Type 8 ignores both and uses a fixed steepness and scale.
    const struct
    {
        unsigned mType;
        float mOrder;
        float mCenter;
        Expected mExpected;
    } cases[] = {
        {0, 3.0f, 0.5f, {1}},
        {1, 3.0f, 0.5f, {1}},
        {2, 3.0f, 0.5f, {3, 3.0f}},
        {3, 3.0f, 0.5f, {4, 3.0f}},
        {4, 3.0f, 0.5f, {5, 3.0f, ExpScale(3.0f)}},
        {5, 3.0f, 0.5f, {6, 3.0f, ExpScale(3.0f)}},
        {6, 3.0f, 0.5f, {7, 3.0f}},
        {7, 3.0f, 0.25f, {8, 3.0f, 0.25f}},
        {8, 3.0f, 0.25f, {5, 4.429489f, 0.012064393f}},
        {9, 3.0f, 0.5f, {9}},
        {10, 3.0f, 0.5f, {10}},
        {11, 3.0f, 0.5f, {11}},
        {12, 8.0f, 0.5f, {12, 8.0f}},
        {13, 3.0f, 0.5f, {2}},
        {14, 0.2f, 0.5f, {13, 0.2f}},
        {15, 0.1f, 10.0f, {14, 0.1f, 10.0f}},
        {16, 440.0f, 25.0f, {15, 440.0f, 24.0f}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Matches(PotardMappingUtils::CreateMapping(c.mType, c.mOrder, c.mCenter), c.mExpected))
            << "type " << c.mType;

    // The default centre is 0.5.
    EXPECT_TRUE(Matches(PotardMappingUtils::CreateMapping(7, 2.0f), {8, 2.0f, 0.5f}));

    // 17 is the first number after the last known type, and 0xffffffff is what -1 becomes as an
    // unsigned.
    for (unsigned type : {17u, 18u, 1000u, 0xffffffffu})
    {
        try
        {
            PotardMappingUtils::CreateMapping(type, 1.0f);
            ADD_FAILURE() << "type " << type << " accepted";
        }
        catch (const CException& e)
        {
            EXPECT_TRUE(HasMessage(e, "Potard Mapping not found.")) << type;
        }
    }
}

TEST(PotardMappingUtils, CreateMappingFromString)
{
    // The arguments are split at the last comma and each part is read as a leading number:
    // "1,2,0.3" splits into "1,2" and "0.3", which read as 1 and 0.3. A name without parentheses
    // gets order 1 and centre 0.5. For curves that take no parameters, such as PotA and
    // EnveloppeTime, the text in parentheses may be anything.
    const struct
    {
        const char* mText;
        Expected mExpected;
    } accepted[] = {
        {"Exp(3)", {5, 3.0f, ExpScale(3.0f)}},
        {"Exp", {5, 1.0f, ExpScale(1.0f)}},
        {"BipolarVariableCenterInvPow(2,0.3)", {8, 2.0f, 0.3f}},
        {"BipolarVariableCenterInvPow(2)", {8, 2.0f, 0.5f}},
        {"BipolarVariableCenterInvPow(2, 0.25)", {8, 2.0f, 0.25f}},
        {"BipolarVariableCenterInvPow(1,2,0.3)", {8, 1.0f, 0.3f}}, // the last comma splits
        {"X(2, 0.5)", {3, 2.0f}},
        {"X(2abc)", {3, 2.0f}},
        {"X( \t2.5)", {3, 2.5f}},
        {"X(+2)", {3, 2.0f}},
        {"X(-1.5e1)", {3, -15.0f}},
        {"X(2]", {3, 2.0f}}, // the last character is dropped whatever it is
        {"InvX(4)", {4, 4.0f}},
        {"BipolarExp(2)", {6, 2.0f, ExpScale(2.0f)}},
        {"BipolarX(2.5)", {7, 2.5f}},
        {"linear", {1}},
        {"linear(7)", {1}},
        {"reverse", {2}},
        {"Harmonic(8)", {12, 8.0f}},
        {"PiecewiseLinear(0.2)", {13, 0.2f}},
        {"Inverse(0.1,10)", {14, 0.1f, 10.0f}},
        {"StToFreq(440,25)", {15, 440.0f, 24.0f}},
        {"PotA", {5, 4.429489f, 0.012064393f}},
        {"PotA(anything at all, 1,2", {5, 4.429489f, 0.012064393f}},
        {"PotA(", {5, 4.429489f, 0.012064393f}},
        {"EnveloppeTime", {9}},
        {"EnveloppeTime(abc)", {9}},
        {"MixerTime(1)", {10}},
        {"VuMeter()", {11}},
    };
    for (const auto& c : accepted)
    {
        // An exception is turned into a failure that names the text, so the remaining cases still
        // run.
        try
        {
            EXPECT_TRUE(Matches(PotardMappingUtils::CreateMappingFromString(c.mText), c.mExpected)) << c.mText;
        }
        catch (const std::exception& e)
        {
            ADD_FAILURE() << c.mText << ": " << e.what();
        }
    }

    // The range may not touch 0 either: a minimum of exactly 0 gets the same message as -1 to 1.
    const std::string inverseCross = "Inverse Mapping range should not cross 0 value";
    // The last character is dropped before reading, so "X(2" loses its 2 and has no order left.
    // One unreadable part refuses the whole text, even when the other part is good. A bare
    // "Inverse" takes the defaults 1 and 0.5 as minimum and maximum, which are in the wrong order.
    const struct
    {
        std::string mText;
        std::string mMessage;
    } refused[] = {
        {"X(abc)", "Not well formed mapping tag X(abc)" + kMalformedTail},
        {"Exp(", "Not well formed mapping tag Exp(" + kMalformedTail},
        {"Exp()", "Not well formed mapping tag Exp()" + kMalformedTail},
        {"X(2", "Not well formed mapping tag X(2" + kMalformedTail},
        {"X(2,abc)", "Not well formed mapping tag X(2,abc)" + kMalformedTail},
        {"X(,0.5)", "Not well formed mapping tag X(,0.5)" + kMalformedTail},
        {"X(+-2)", "Not well formed mapping tag X(+-2)" + kMalformedTail},
        {"X(1e400)", "Not well formed mapping tag X(1e400)" + kMalformedTail},
        {"Foo(abc)", "Not well formed mapping tag Foo(abc)" + kMalformedTail}, // arguments are read first
        {"Foo(2)", "Potard Mapping not found Foo(2)"},
        {"Foo", "Potard Mapping not found Foo"},
        {"exp(3)", "Potard Mapping not found exp(3)"},
        {"Linear", "Potard Mapping not found Linear"},
        {"", "Potard Mapping not found "},
        {"Inverse(-1,1)", inverseCross},
        {"Inverse(0,1)", inverseCross},
        {"Inverse", "Max value must be bigger than min value"},
    };
    for (const auto& c : refused)
    {
        try
        {
            PotardMappingUtils::CreateMappingFromString(c.mText);
            ADD_FAILURE() << c.mText << " accepted";
        }
        catch (const CException& e)
        {
            EXPECT_TRUE(HasMessage(e, c.mMessage)) << c.mText;
        }
    }
}

namespace
{
// Switches LC_ALL to a comma-decimal locale for the scope, if one is installed.
class CommaLocale
{
public:
    CommaLocale()
    {
        // The name is copied, since the switch below may overwrite the buffer setlocale returns.
        mPrevious = std::setlocale(LC_ALL, nullptr);
        // Locale names differ between systems, so the first one that is accepted wins. A refused
        // name leaves the locale as it was.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"})
            if (std::setlocale(LC_ALL, name) != nullptr)
            {
                mActive = true;
                break;
            }
    }
    // Runs on every way out of the test, including the early return that GTEST_SKIP makes.
    ~CommaLocale() { std::setlocale(LC_ALL, mPrevious.c_str()); }
    bool IsActive() const { return mActive; }

private:
    std::string mPrevious;
    bool mActive = false;
};
} // namespace

TEST(PotardMappingUtils, NumbersIgnoreTheLocale)
{
    CommaLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << "no comma-decimal locale installed";
    // A reader that followed the locale would stop at the point and give order 2.
    EXPECT_TRUE(Matches(PotardMappingUtils::CreateMappingFromString("X(2.5)"), {3, 2.5f}));
    EXPECT_EQ(FormatFloat(3.14159f, 2), "3.14");
}

// ParamMapping

TEST(ParamMapping, SemitonesAreAbsolute)
{
    ParamMapping mapping(PotardMappingUtils::CreateMappingFromString("StToFreq(440,25)"));
    // This range has no effect on the results below. 24 semitones are two octaves, so position 1
    // gives 440 * 2^(24/12) = 1760, and 880, one octave up, lies at 0.5.
    mapping.SetRange(0.0f, 100.0f);
    EXPECT_NEAR(mapping.NormalizedToMapped(1.0f), 1760.0f, 1e-3f);
    EXPECT_EQ(mapping.NormalizedToMapped(0.0f), 440.0f);
    EXPECT_NEAR(mapping.MappedToNormalized(880.0f), 0.5f, 1e-6f);
    EXPECT_EQ(mapping.MappedToNormalized(5000.0f), 1.0f); // clamped
    EXPECT_EQ(mapping.MappedToNormalized(100.0f), 0.0f);

    ParamMapping byType(0.0f, 100.0f, 16, 440.0f);
    EXPECT_TRUE(byType.IsAbsolute());
}

TEST(ParamMapping, FlippedLinear)
{
    ParamMapping mapping(20.0f, 20000.0f, 1, 1.0f);
    mapping.SetFlipped(true);
    // Flipping mirrors the position, so 0 gives the maximum. The middle is its own mirror: 20 +
    // 0.5 * 19980 = 10010.
    const struct
    {
        float mNormalized;
        float mValue;
    } cases[] = {{0.0f, 20000.0f}, {1.0f, 20.0f}, {0.5f, 10010.0f}};
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(mapping.NormalizedToMapped(c.mNormalized), c.mValue) << c.mNormalized;
        EXPECT_NEAR(mapping.MappedToNormalized(c.mValue), c.mNormalized, 1e-6f) << c.mValue;
    }
    // A value above the maximum is clamped to it, and when flipped the maximum lies at position 0.
    EXPECT_EQ(mapping.MappedToNormalized(30000.0f), 0.0f);
    EXPECT_EQ(mapping.MappedToNormalized(1.0f), 1.0f);
}

TEST(ParamMapping, ClampsInputsAndResults)
{
    ParamMapping linear(20.0f, 20000.0f, 1, 1.0f);
    // Positions outside 0..1 go to the nearer end, and NaN counts as the low end, so it gives 20
    // and never reaches the result.
    const struct
    {
        float mNormalized;
        float mValue;
    } toMapped[] = {{-1.0f, 20.0f}, {2.0f, 20000.0f}, {kNan, 20.0f}};
    for (const auto& c : toMapped)
        EXPECT_EQ(linear.NormalizedToMapped(c.mNormalized), c.mValue) << c.mNormalized;
    EXPECT_EQ(linear.MappedToNormalized(kNan), 0.0f);
    EXPECT_EQ(linear.MappedToNormalized(-5.0f), 0.0f);
    EXPECT_EQ(linear.MappedToNormalized(1e9f), 1.0f);

    // A range given backwards still clamps between the smaller and the larger bound.
    ParamMapping backwards(10.0f, -10.0f, 1, 1.0f);
    // 10 + 0.25 * (-10 - 10) = 5, and back again (5 - 10) / -20 = 0.25.
    EXPECT_EQ(backwards.NormalizedToMapped(0.25f), 5.0f);
    EXPECT_EQ(backwards.MappedToNormalized(5.0f), 0.25f);
    // 50 is clamped to 10, which is the first bound given and therefore position 0, although it is
    // the larger one.
    EXPECT_EQ(backwards.MappedToNormalized(50.0f), 0.0f);
    EXPECT_EQ(backwards.MappedToNormalized(-50.0f), 1.0f);

    // A table above its last entry gives +infinity, clamped to 1.
    const TablePotardMapping table({0.0f, 10.0f, 100.0f});
    // The extra parentheses are needed: without them the line would declare a function. The holder
    // keeps only the address of the table, so the table has to outlive the mapping.
    ParamMapping tabled((PotardMappingHolder(&table)));
    EXPECT_EQ(tabled.MappedToNormalized(150.0f), 1.0f);
    // Three entries make two segments of width 0.5. 55 is halfway from 10 to 100, so its position
    // is 0.5 + 0.5 * 0.5 = 0.75.
    EXPECT_EQ(tabled.MappedToNormalized(55.0f), 0.75f);
    EXPECT_EQ(tabled.NormalizedToMapped(0.75f), 55.0f);
    EXPECT_EQ(tabled.NormalizedToMapped(5.0f), 100.0f);
}

TEST(ParamMapping, EqualBoundsGiveThePositionOfZero)
{
    // A range of width 0 gives nothing to divide by, so every value, NaN included, gets the
    // position where the curve itself is 0. That is 0 for the rising curves and 1 for type 13, the
    // reversed one.
    const struct
    {
        unsigned mType;
        float mOrder;
        float mExpected;
    } cases[] = {{1, 1.0f, 0.0f}, {13, 1.0f, 1.0f}, {2, 2.0f, 0.0f}, {14, 0.2f, 0.0f}};
    for (const auto& c : cases)
    {
        ParamMapping mapping(5.0f, 5.0f, c.mType, c.mOrder);
        for (float v : {-100.0f, 5.0f, 100.0f, kNan})
            EXPECT_EQ(mapping.MappedToNormalized(v), c.mExpected) << "type " << c.mType << " value " << v;
        EXPECT_EQ(mapping.NormalizedToMapped(0.7f), 5.0f);
    }
}

TEST(ParamMapping, ConstructorsSetRangeAndDefaults)
{
    // Type 0 ignores the bounds passed in and keeps 0..1, while the other types checked here keep
    // theirs.
    ParamMapping typeZero(10.0f, 20.0f, 0, 3.0f);
    EXPECT_EQ(typeZero.GetMin(), 0.0f);
    EXPECT_EQ(typeZero.GetMax(), 1.0f);

    ParamMapping exp(10.0f, 20.0f, 4, 3.0f);
    EXPECT_EQ(exp.GetMin(), 10.0f);
    EXPECT_EQ(exp.GetMax(), 20.0f);
    // -1 stands for automatic precision and is the default for both settings.
    EXPECT_EQ(exp.GetPrecision(), -1);
    EXPECT_EQ(exp.GetFineTunePrecision(), -1);
    EXPECT_FALSE(Inside(exp).IsFlipped());
    EXPECT_EQ(Inside(Inside(exp).GetHolder()).Index(), 5u);

    ParamMapping fromText(PotardMappingUtils::CreateMappingFromString("Exp(3)"));
    EXPECT_EQ(fromText.GetMin(), 0.0f);
    EXPECT_EQ(fromText.GetMax(), 1.0f);
    EXPECT_EQ(fromText.GetPrecision(), -1);
    EXPECT_FALSE(Inside(fromText).IsFlipped());

    // A default mapping is linear over 0..1, so it gives back its input unchanged.
    ParamMapping plain;
    EXPECT_EQ(Inside(Inside(plain).GetHolder()).Index(), 1u);
    EXPECT_EQ(plain.NormalizedToMapped(0.3f), 0.3f);

    // An error from the factory passes through the constructor, so no mapping with an unknown
    // curve comes into being.
    EXPECT_THROW(ParamMapping(0.0f, 1.0f, 17, 1.0f), CException);
    EXPECT_THROW(ParamMapping(0.0f, 1.0f, 15, 1.0f), CException); // inverse 1..0.5
}

TEST(ParamMapping, RoundTripsForEveryFactoryType)
{
    // The tolerance applies to the position after the round trip, not to the mapped value, so it
    // does not have to grow with the range.
    const struct
    {
        unsigned mType;
        float mOrder;
        float mMin;
        float mMax;
        float mTolerance;
    } cases[] = {
        {0, 1.0f, 0.0f, 1.0f, 1e-6f},    {1, 1.0f, -5.0f, 5.0f, 1e-6f},     {2, 2.0f, 0.0f, 10.0f, 1e-4f},
        {3, 2.0f, 0.0f, 10.0f, 1e-3f},   {4, 3.0f, 20.0f, 20000.0f, 1e-4f}, {5, 3.0f, -1.0f, 1.0f, 1e-4f},
        {6, 2.0f, -1.0f, 1.0f, 1e-3f},   {7, 2.0f, 0.0f, 1.0f, 1e-3f},      {8, 0.0f, 0.0f, 1.0f, 1e-4f},
        {9, 0.0f, 0.0f, 10.0f, 1e-4f},   {10, 0.0f, 0.0f, 10.0f, 1e-4f},    {12, 8.0f, 0.0f, 1.0f, 1e-5f},
        {13, 0.0f, 0.0f, 100.0f, 1e-5f}, {14, 0.2f, 0.0f, 1.0f, 1e-5f},     {16, 440.0f, 0.0f, 1.0f, 1e-5f},
    };
    for (const auto& c : cases)
    {
        ParamMapping mapping(c.mMin, c.mMax, c.mType, c.mOrder);
        for (bool flipped : {false, true})
        {
            // The same mapping is used for both directions, so this also shows that the flip can
            // be changed after construction.
            mapping.SetFlipped(flipped);
            for (int i = 0; i <= 32; ++i)
            {
                // Multiples of 1/32 are exact in binary, so the position itself adds no rounding
                // error, and both ends are included.
                const float x = static_cast<float>(i) / 32.0f;
                EXPECT_NEAR(mapping.MappedToNormalized(mapping.NormalizedToMapped(x)), x, c.mTolerance)
                    << "type " << c.mType << " flipped " << flipped << " at " << x;
            }
        }
    }
}

TEST(ParamMapping, DegenerateCurvesDoNotBreakConversions)
{
    // Exp(0) has an infinite scale and StToFreq(440,1) zero semitones: the
    // conversions give what the formulas give, and positions stay in 0..1.
    for (const char* text : {"Exp(0)", "BipolarExp(0)", "StToFreq(440,1)", "X(0)", "Harmonic(1)"})
    {
        ParamMapping mapping(PotardMappingUtils::CreateMappingFromString(text));
        for (float v : {-1.0f, 0.0f, 0.5f, 1.0f, 440.0f, 1000.0f, kNan})
        {
            const float n = mapping.MappedToNormalized(v);
            // Both comparisons are false for NaN, so this also refuses a NaN position.
            EXPECT_TRUE(n >= 0.0f && n <= 1.0f) << text << " " << v << " gave " << n;
        }
        // The mapped values may be infinite or NaN for these curves, so only the calls are made
        // and no result is expected.
        for (float x : {0.0f, 0.5f, 1.0f})
            (void)mapping.NormalizedToMapped(x);
    }
}

TEST(ParamMapping, CopyKeepsItsOwnCurve)
{
    ParamMapping source(20.0f, 20000.0f, 4, 3.0f);
    source.SetPrecision(2);
    source.SetFineTunePrecision(4);
    source.SetFlipped(true);

    // The source is captured by reference, so each check compares against its state at that moment
    // and would notice if copying had changed it.
    const auto check = [&source](const ParamMapping& copy) {
        EXPECT_EQ(Inside(Inside(copy).GetHolder()).Index(), 5u);
        EXPECT_EQ(Inside(copy).GetMapping(), Inside(copy).GetHolder().Get()); // points into its own holder
        // A copy that still pointed at the source's curve would dangle once the source is gone.
        EXPECT_NE(Inside(copy).GetMapping(), Inside(source).GetMapping());
        EXPECT_EQ(copy.GetMin(), 20.0f);
        EXPECT_EQ(copy.GetMax(), 20000.0f);
        EXPECT_EQ(copy.GetPrecision(), 2);
        EXPECT_EQ(copy.GetFineTunePrecision(), 4);
        EXPECT_TRUE(Inside(copy).IsFlipped());
        EXPECT_EQ(copy.NormalizedToMapped(0.3f), source.NormalizedToMapped(0.3f));
    };

    ParamMapping constructed(source);
    check(constructed);
    // Starts with another kind, range and precision, so the assignment has to replace all of them
    // for the check to pass.
    ParamMapping assigned(0.0f, 1.0f, 12, 4.0f);
    assigned = source;
    check(assigned);
    EXPECT_EQ(Inside(Inside(source).GetHolder()).Index(), 5u);
    EXPECT_EQ(Inside(source).GetMapping(), Inside(source).GetHolder().Get());

    // Self-assignment changes nothing.
    ParamMapping& alias = assigned;
    assigned = alias;
    check(assigned);
    // A move from another mapping leaves its source linear, so a self-move has to be handled apart
    // or the curve would be lost. Index 5 shows that it is still there.
    assigned = std::move(alias);
    check(assigned);
}

TEST(ParamMapping, MoveLeavesAWorkingLinearSource)
{
    // Only the curve leaves the source. It is replaced by linear, while the range and precision
    // stay, so the middle is 20 + 0.5 * 19980 = 10010.
    const auto checkSource = [](const ParamMapping& source) {
        EXPECT_EQ(Inside(Inside(source).GetHolder()).Index(), 1u);
        EXPECT_EQ(Inside(source).GetMapping(), Inside(source).GetHolder().Get());
        EXPECT_EQ(source.GetMin(), 20.0f);
        EXPECT_EQ(source.GetMax(), 20000.0f);
        EXPECT_EQ(source.GetPrecision(), 3);
        EXPECT_FLOAT_EQ(source.NormalizedToMapped(0.5f), 10010.0f);
        EXPECT_NEAR(source.MappedToNormalized(10010.0f), 0.5f, 1e-6f);
    };
    const auto checkTarget = [](const ParamMapping& target) {
        EXPECT_EQ(Inside(Inside(target).GetHolder()).Index(), 5u);
        // The pointer has to be set again after a move, because the curve now lives in the
        // target's holder and not in the source's.
        EXPECT_EQ(Inside(target).GetMapping(), Inside(target).GetHolder().Get());
        EXPECT_EQ(target.GetPrecision(), 3);
        // The tolerance leaves room for float rounding, as neighbouring floats near 20000 are
        // already about 0.002 apart.
        EXPECT_NEAR(target.NormalizedToMapped(1.0f), 20000.0f, 0.1f);
    };

    ParamMapping source(20.0f, 20000.0f, 4, 3.0f);
    source.SetPrecision(3);
    ParamMapping moved(std::move(source));
    checkSource(source);
    checkTarget(moved);

    ParamMapping other(20.0f, 20000.0f, 4, 3.0f);
    other.SetPrecision(3);
    ParamMapping target;
    // Move assignment has to leave both sides in the same state as move construction above.
    target = std::move(other);
    checkSource(other);
    checkTarget(target);
}

TEST(PotardMappingHolder, EmptyAndSharedAlternatives)
{
    PotardMappingHolder empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.Get(), nullptr);
    // Copying an empty holder does not give an empty one: the copy holds linear, so a mapping
    // built from it has a curve to point to.
    PotardMappingHolder copy(empty);
    EXPECT_EQ(Inside(copy).Index(), 1u);
    ParamMapping fromEmpty(empty);
    EXPECT_EQ(Inside(Inside(fromEmpty).GetHolder()).Index(), 1u);
    EXPECT_NE(Inside(fromEmpty).GetMapping(), nullptr);

    // A null table pointer falls back to Linear rather than a null curve.
    ParamMapping nullTable(PotardMappingHolder(static_cast<const TablePotardMapping*>(nullptr)));
    EXPECT_EQ(Inside(Inside(nullTable).GetHolder()).Index(), 1u);
    EXPECT_EQ(nullTable.NormalizedToMapped(0.25f), 0.25f);

    // Copies of a table alternative share the table.
    const TablePotardMapping table({1.0f, 2.0f, 4.0f});
    ParamMapping first((PotardMappingHolder(&table)));
    ParamMapping second(first);
    EXPECT_EQ(Inside(Inside(first).GetHolder()).Index(), PotardMappingHolder::kTableIndex);
    EXPECT_EQ(Inside(first).GetMapping(), &table);
    EXPECT_EQ(Inside(second).GetMapping(), &table);
    // 0.75 is halfway along the second segment: 2 + 0.5 * (4 - 2) = 3.
    EXPECT_EQ(second.NormalizedToMapped(0.75f), 3.0f);
}

TEST(FormatFloat, Precisions)
{
    // Automatic precision drops decimals as the size grows: 0.5 gets three, 3.14159 two, 42.06 one
    // and 1234.5 none, while values very close to 0 get two. The choice is made before rounding,
    // so 99.96 still gets one decimal and becomes "100.0".
    const struct
    {
        float mValue;
        // Only -1 means automatic. Other negative numbers count as 0, so -7 gives "3", and more
        // than 20 decimals are cut to 20.
        int mPrecision;
        // Ties round away from zero, so 2.5 gives "3" and -7.25 gives "-7.3". A result that rounds
        // to zero loses its minus sign: -0.04 with one decimal is "0.0".
        const char* mText;
    } cases[] = {
        {0.00042f, -1, "0.00"},
        {0.5f, -1, "0.500"},
        {3.14159f, -1, "3.14"},
        {42.06f, -1, "42.1"},
        {1234.5f, -1, "1235"},
        {-1234.5f, -1, "-1235"},
        {-3.14159f, -1, "-3.14"},
        {0.0f, -1, "0.00"},
        {-0.0f, -1, "0.00"},
        {99.96f, -1, "100.0"},
        {kNan, -1, "nan"},
        {-0.0001f, 2, "0.00"},
        {-0.04f, 1, "0.0"},
        {0.5f, 0, "1"},
        {-0.5f, 0, "-1"},
        {2.5f, 0, "3"},
        {1.005f, 2, "1.00"}, // 1.005f is 1.00499999523
        {12.0f, 3, "12.000"},
        {-7.25f, 1, "-7.3"},
        {3.14159f, -7, "3"},
        {16777216.0f, 0, "16777216"},
        {0.1f, 20, "0.10000000149011611938"},
        {0.1f, 5000, "0.10000000149011611938"},
        {3.4028235e38f, 0, "340282346638528859811704183484516925440"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.mValue, c.mPrecision), c.mText) << c.mValue << " / " << c.mPrecision;

    // The largest float with the most decimals still fits.
    EXPECT_EQ(FormatFloat(-3.4028235e38f, 100000).size(), 1u + 39u + 1u + 20u);
}

TEST(ParamMapping, FineRemainderIsTheFinerDigits)
{
    // Both texts are always written, -1 (automatic) included.
    const struct
    {
        int mPrecision;
        int mFine;
        float mValue;
        float mRemainder;
    } cases[] = {
        {1, 2, 12.34f, 12.34f - 12.3f},  {2, 2, 12.34f, 0.0f},
        {2, 1, 12.34f, 12.3f - 12.34f},  {-1, -1, 3.14159f, 0.0f},
        {1, -1, 3.14159f, 3.14f - 3.1f}, {-1, 3, 3.14159f, 3.142f - 3.14f},
        {0, 2, -7.256f, -7.26f - -7.0f},
    };
    for (const auto& c : cases)
    {
        ParamMapping mapping;
        mapping.SetPrecision(c.mPrecision);
        mapping.SetFineTunePrecision(c.mFine);
        // Exact equality works because both sides subtract the floats nearest to the same two
        // decimal numbers.
        EXPECT_EQ(ParamMapping::GetFineRemainder(mapping, c.mValue), c.mRemainder)
            << c.mPrecision << "/" << c.mFine << " " << c.mValue;
    }
    // Switched only after the table has run, so those cases are checked even where no such locale
    // is installed.
    CommaLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << "no comma-decimal locale installed";
    ParamMapping mapping;
    mapping.SetPrecision(1);
    mapping.SetFineTunePrecision(2);
    // If the texts were read back with a comma as decimal sign, both would stop at the point and
    // the remainder would be 12 - 12 = 0.
    EXPECT_EQ(ParamMapping::GetFineRemainder(mapping, 12.34f), 12.34f - 12.3f) << "read back whatever the locale";
}
