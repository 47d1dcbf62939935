// The easing curves as tables: names, the ends, monotony of the curves that
// do not overshoot, the formulas at a few points and the symmetries between
// the in and out forms.

#include "juceveloranlib/src/widgetbases/Easing.h"
#include "juceveloranlib/src/widgetbases/tests/EasingNames.h"

#include <gtest/gtest.h>

#include <cmath>

using Veloran::JuceVeloranLib::ApplyEasing;
using Veloran::JuceVeloranLib::EasingFromName;
using Veloran::JuceVeloranLib::kEasingCount;
using WidgetBasesTest::EasingName;

// Lookup is checked in both directions: a few names against fixed numbers, then each number
// through EasingName and back. The fixed numbers matter because the round trip alone would also
// pass if both tables were shifted together.
TEST(Easing, NamesAndNumbers)
{
    EXPECT_EQ(EasingFromName("Linear"), 0);
    EXPECT_EQ(EasingFromName("InOutQuart"), 9);
    EXPECT_EQ(EasingFromName("ExponentialEaseInOut"), 21);
    EXPECT_EQ(EasingFromName("BackEaseOut"), 26);
    EXPECT_EQ(EasingFromName("BounceEaseInOut"), 30);
    // Matching is exact: a wrong case, a partial name, an empty string, a trailing blank and an
    // extra suffix are all misses. A miss returns 0, which is also the number of Linear, so
    // callers can't tell the two apart.
    for (const char* other : {"linear", "Bounce", "", "InQuad ", "BounceEaseInOut2"})
        EXPECT_EQ(EasingFromName(other), 0) << other;
    for (int number = 0; number < kEasingCount; ++number)
        EXPECT_EQ(EasingFromName(EasingName(number)), number);
}

TEST(Easing, NumbersOutsideTheTableLeaveTheValue)
{
    // 0 is in the table but linear, so it returns t as well; 31 is one past BounceEaseInOut. 0.25
    // has an exact float form, which allows EXPECT_EQ.
    for (const int number : {0, 31, -1, 1000})
        EXPECT_EQ(ApplyEasing(0.25f, number), 0.25f) << number;
    // t itself is not limited.
    EXPECT_FLOAT_EQ(ApplyEasing(2.0f, 1), 4.0f);
}

TEST(Easing, EveryCurveGoesFromZeroToOne)
{
    for (int number = 0; number < kEasingCount; ++number)
    {
        EXPECT_NEAR(ApplyEasing(0.0f, number), 0.0f, 1e-3f) << EasingName(number);
        EXPECT_NEAR(ApplyEasing(1.0f, number), 1.0f, 1e-3f) << EasingName(number);
    }
    // The exponential curves by their exact tests.
    EXPECT_EQ(ApplyEasing(0.0f, 19), 0.0f);
    // Exact equality matters for these curves: 2^(10(t - 1)) gives about 0.00098 at t = 0 and its
    // mirror misses 1 by as much at t = 1. Both would slip through the 1e-3 tolerance of the loop.
    EXPECT_EQ(ApplyEasing(1.0f, 20), 1.0f);
    EXPECT_EQ(ApplyEasing(0.0f, 21), 0.0f);
    EXPECT_EQ(ApplyEasing(1.0f, 21), 1.0f);
}

TEST(Easing, CurvesWithoutOvershootRiseWithinTheRange)
{
    for (int number = 0; number < kEasingCount; ++number)
    {
        // Numbers 22 to 27 are the elastic and back curves, which leave 0..1 by design. Numbers
        // from 28 on bounce: they fall and rise again but stay in the range, so they skip just the
        // monotony check.
        const bool overshoots = number >= 22 && number <= 27;
        const bool bounces = number >= 28;
        float previous = ApplyEasing(0.0f, number);
        for (int i = 1; i <= 1000; ++i)
        {
            const float value = ApplyEasing(static_cast<float>(i) / 1000.0f, number);
            if (!overshoots)
            {
                EXPECT_GE(value, -1e-6f) << EasingName(number) << " at " << i;
                EXPECT_LE(value, 1.0f + 1e-6f) << EasingName(number) << " at " << i;
            }
            if (!overshoots && !bounces)
            {
                EXPECT_GE(value, previous - 1e-6f) << EasingName(number) << " at " << i;
            }
            previous = value;
        }
    }
}

struct FormulaCase
{
    int number;
    float t;
    float expected;
};

class EasingFormula : public testing::TestWithParam<FormulaCase>
{};

TEST_P(EasingFormula, Value)
{
    const FormulaCase& c = GetParam();
    EXPECT_NEAR(ApplyEasing(c.t, c.number), c.expected, 2e-6f) << EasingName(c.number) << " at " << c.t;
}

// The in-out rows sit on both sides of 0.5 because each half has its own formula: number 3 gives 2
// * 0.25^2 = 0.125 and 1 - 2 * 0.25^2 = 0.875. Number 29 is piecewise, hence its samples at 0.2,
// 0.5, 0.8 and 0.95. Number 30 reuses it: at 0.25 it is half of 1 - 0.71875. Numbers 26 and 28
// have no row; the mirror test ties them to 25 and 29.
INSTANTIATE_TEST_SUITE_P(
    Table, EasingFormula,
    testing::Values(FormulaCase{0, 0.3f, 0.3f}, FormulaCase{1, 0.5f, 0.25f}, FormulaCase{2, 0.5f, 0.75f},
                    FormulaCase{3, 0.25f, 0.125f}, FormulaCase{3, 0.5f, 0.5f}, FormulaCase{3, 0.75f, 0.875f},
                    FormulaCase{4, 0.5f, 0.125f}, FormulaCase{5, 0.5f, 0.875f}, FormulaCase{6, 0.25f, 0.0625f},
                    FormulaCase{6, 0.75f, 0.9375f}, FormulaCase{7, 0.5f, 0.0625f}, FormulaCase{8, 0.5f, 0.9375f},
                    FormulaCase{9, 0.25f, 0.03125f}, FormulaCase{9, 0.75f, 0.96875f}, FormulaCase{10, 0.5f, 0.03125f},
                    FormulaCase{11, 0.5f, 0.96875f}, FormulaCase{12, 0.25f, 0.015625f},
                    FormulaCase{12, 0.75f, 0.984375f}, FormulaCase{13, 0.5f, 1.0f - std::sqrt(0.5f)},
                    FormulaCase{14, 0.5f, std::sqrt(0.5f)}, FormulaCase{15, 0.5f, 0.5f}, FormulaCase{16, 0.6f, 0.2f},
                    FormulaCase{17, 0.4f, 0.8f}, FormulaCase{18, 0.25f, 0.5f * (1.0f - std::sqrt(0.75f))},
                    FormulaCase{18, 0.75f, 0.5f * (std::sqrt(0.75f) + 1.0f)}, FormulaCase{19, 0.5f, 0.03125f},
                    FormulaCase{20, 0.5f, 0.96875f}, FormulaCase{21, 0.5f, 0.5f}, FormulaCase{21, 0.25f, 0.015625f},
                    FormulaCase{25, 0.5f, 0.125f - 0.5f / 6.0f}, FormulaCase{27, 0.25f, 0.5f * (0.125f - 0.5f)},
                    FormulaCase{29, 0.5f, 0.71875f}, FormulaCase{29, 0.2f, 7.5625f * 0.04f},
                    FormulaCase{29, 0.8f, 12.066482f * 0.64f - 19.635458f * 0.8f + 8.898061f},
                    FormulaCase{29, 0.95f, 10.8f * 0.9025f - 20.52f * 0.95f + 10.72f},
                    FormulaCase{30, 0.25f, 0.5f * (1.0f - 0.71875f)}));

TEST(Easing, BounceMeetsOneAtItsFirstThreshold)
{
    // 7.5625 * (4/11)^2 = 7.5625 * 16/121 = 1, so the first piece ends exactly at the top.
    EXPECT_NEAR(ApplyEasing(4.0f / 11.0f, 29), 1.0f, 1e-5f);
}

TEST(Easing, InCurvesMirrorTheirOutCurves)
{
    for (int i = 0; i <= 100; ++i)
    {
        const float t = static_cast<float>(i) / 100.0f;
        // Mirroring means in(t) = 1 - out(1 - t): at 0.5 the bounce gives 1 - 0.71875 = 0.28125.
        EXPECT_NEAR(ApplyEasing(t, 28), 1.0f - ApplyEasing(1.0f - t, 29), 1e-5f) << t;
        EXPECT_NEAR(ApplyEasing(t, 25), 1.0f - ApplyEasing(1.0f - t, 26), 1e-5f) << t;
    }
}

TEST(Easing, ElasticAndBackCurvesOvershoot)
{
    float lowest22 = 0.0f;
    float highest23 = 0.0f;
    float lowest27 = 0.0f;
    for (int i = 0; i <= 1000; ++i)
    {
        const float t = static_cast<float>(i) / 1000.0f;
        lowest22 = std::min(lowest22, ApplyEasing(t, 22));
        highest23 = std::max(highest23, ApplyEasing(t, 23));
        // The first half holds the dip, for example 0.5 * (0.125 - 0.5) = -0.1875 at t = 0.25.
        if (t < 0.5f)
            lowest27 = std::min(lowest27, ApplyEasing(t, 27));
    }
    EXPECT_LT(lowest22, 0.0f);
    EXPECT_GT(highest23, 1.0f);
    EXPECT_LT(lowest27, 0.0f);
    // The in and out back curves take a sixth of the sine term: a much smaller dip.
    float lowest25 = 0.0f;
    for (int i = 0; i <= 1000; ++i)
        lowest25 = std::min(lowest25, ApplyEasing(static_cast<float>(i) / 1000.0f, 25));
    EXPECT_LT(lowest25, 0.0f);
    // Number 25 bottoms out near -0.014 and number 27 near -0.19, whose third is about -0.063.
    // Dropping the division by six from number 25 would break this bound.
    EXPECT_GT(lowest25, lowest27 / 3.0f);
}
