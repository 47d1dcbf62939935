/*
 * Checks the free functions behind parameter ids, slot names, curve interpolation and version
 * parsing. They keep no state, so the tests are mostly tables of inputs and expected results. The
 * id cases are also run backwards, from slot and index to id, so the packing and unpacking
 * functions have to agree with each other.
 */
#include "wrapperlib/src/Params/ParamHelpers.h"
#include "wrapperlib/src/Params/ParamId.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Veloran::WrapperLib;

TEST(ParamId, SlotIndexAndSlot0Form)
{
    struct Case
    {
        ParamId id;
        bool internal;
        std::uint32_t slot;
        std::uint32_t index;
        ParamId slot0;
    };
    // An id is slot * 1000000 + index, with the top bit set for internal parameters: 2000005 is
    // slot 2, index 5. 999999 is therefore the last index of slot 0, and 1000000 is index 0 of
    // slot 1. The slot 0 form drops the slot but keeps the top bit.
    const Case cases[] = {
        {0, false, 0, 0, 0},
        {5, false, 0, 5, 5},
        {2000005, false, 2, 5, 5},
        {999999, false, 0, 999999, 999999},
        {1000000, false, 1, 0, 0},
        {0x80000000u | 1000003u, true, 1, 3, 0x80000000u | 3u},
        {0x80000000u, true, 0, 0, 0x80000000u},
        {0x80000000u + 2000000u, true, 2, 0, 0x80000000u},
        {3000001, false, 3, 1, 1}, // a slot past the last is still computed; lookups refuse it
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(IsInternalParamId(c.id), c.internal);
        EXPECT_EQ(GetParamIdSlot(c.id), c.slot);
        EXPECT_EQ(GetParamIdIndex(c.id), c.index);
        EXPECT_EQ(GetSlot0ParamId(c.id), c.slot0);
        EXPECT_EQ(MakeParamId(c.slot, c.index, c.internal), c.id);
        EXPECT_EQ(GetParamIdForSlot(c.slot0, c.slot), c.id);
    }
}

TEST(ParamId, SlotParamName)
{
    // Slot 0 keeps the plain name, so only names in the other slots carry a prefix.
    EXPECT_EQ(GetSlotParamName(0, "Cutoff"), "Cutoff");
    EXPECT_EQ(GetSlotParamName(1, "Cutoff"), "_Slot1_Cutoff");
    EXPECT_EQ(GetSlotParamName(2, "Cutoff"), "_Slot2_Cutoff");
    EXPECT_EQ(GetSlotParamName(2, ""), "_Slot2_");
    EXPECT_EQ(GetSlotParamName(12, "A"), "_Slot12_A");
}

TEST(CurveInterpolate, SpecialCases)
{
    struct Case
    {
        const char* what;
        float x0, y0, x1, y1, x, c;
        float expected;
    };
    // Equal x values would divide by zero, so the mean is returned: (1 + 4) / 2 = 2.5. A curvature
    // of 1000 or more holds y0 until the end, and -1000 or less jumps to y1 at once. A straight
    // line is not clamped: x = 2 on a slope of 2 gives 4.
    const Case cases[] = {
        {"straight middle", 0, 0, 1, 1, 0.5f, 0, 0.5f},
        {"straight extrapolates", 0, 0, 1, 2, 2.0f, 0, 4.0f},
        {"equal x gives mean", 3, 1, 3, 4, 10.0f, 5, 2.5f},
        {"step up at 1000", 0, 2, 1, 8, 0.99f, 1000, 2.0f},
        {"step up beyond", 0, 2, 1, 8, 0.0f, 5000, 2.0f},
        {"step down at -1000", 0, 2, 1, 8, 0.01f, -1000, 8.0f},
        {"curved ends start", 0, 2, 1, 8, 0.0f, -4, 2.0f},
        {"curved ends end", 0, 2, 1, 8, 1.0f, -4, 8.0f},
        {"positive ends start", 0, 2, 1, 8, 0.0f, 4, 2.0f},
        {"positive ends end", 0, 2, 1, 8, 1.0f, 4, 8.0f},
        {"NaN curvature is straight", 0, 0, 1, 1, 0.25f, std::numeric_limits<float>::quiet_NaN(), 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(CurveInterpolate(c.x0, c.y0, c.x1, c.y1, c.x, c.c), c.expected);
    }
}

TEST(CurveInterpolate, CurvedFormulas)
{
    // Negative curvature: y0 + (y1-y0) * expm1(c t) / expm1(c).
    const float c = -3.0f;
    const float t = 0.25f;
    EXPECT_FLOAT_EQ(CurveInterpolate(0, 0, 1, 1, t, c), std::expm1f(c * t) / std::expm1f(c));
    // Positive curvature mirrors from the end.
    const float s = 0.75f;
    EXPECT_FLOAT_EQ(CurveInterpolate(0, 0, 1, 1, 0.25f, 3.0f), 1.0f - std::expm1f(-3.0f * s) / std::expm1f(-3.0f));
    // A negative curvature reaches towards y1 early (above the line), a
    // positive one stays near y0 longer (below it), matching the steps at +-1000.
    EXPECT_GT(CurveInterpolate(0, 0, 1, 1, 0.5f, -3.0f), 0.5f);
    EXPECT_LT(CurveInterpolate(0, 0, 1, 1, 0.5f, 3.0f), 0.5f);
}

TEST(CurveInterpolate, NaNResultFallsBackToEnd)
{
    // An infinite y range turns the curved formula into NaN.
    const float inf = std::numeric_limits<float>::infinity();
    // The fallback depends on the sign. A negative curvature starts its formula at y0 and falls
    // back to y1, while a positive one starts at y1 and falls back to y0, which is the 7 in the
    // last case.
    EXPECT_EQ(CurveInterpolate(0, inf, 1, inf, 0.5f, -2.0f), inf);
    EXPECT_EQ(CurveInterpolate(0, -inf, 1, 7.0f, 0.5f, -2.0f), 7.0f);
    EXPECT_EQ(CurveInterpolate(0, 7.0f, 1, -inf, 0.5f, 2.0f), 7.0f);
}

TEST(ParseVersionNumbers, Table)
{
    struct Case
    {
        const char* text;
        VersionNumbers expected;
    };
    // Each field is read on its own: an empty or non-numeric one becomes 0 without affecting the
    // next, text after the digits is ignored, and so is a fourth field. Numbers too large for 32
    // bits stop at the nearest limit. The smallest value is written as a subtraction because
    // 2147483648 does not fit an int.
    const Case cases[] = {
        {"3", {3, 0, 0}},
        {"3.1", {3, 1, 0}},
        {"3.1.7", {3, 1, 7}},
        {"", {0, 0, 0}},
        {"abc", {0, 0, 0}},
        {"1..3", {1, 0, 3}},
        {" 2.x.5", {2, 0, 5}},
        {"10.20.30.40", {10, 20, 30}},
        {"-1.+2.3beta", {-1, 2, 3}},
        {".5", {0, 5, 0}},
        {"99999999999.0.0", {2147483647, 0, 0}},
        {"1.-99999999999.0", {1, -2147483647 - 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseVersionNumbers(c.text), c.expected);
    }
}
