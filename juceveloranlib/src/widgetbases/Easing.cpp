/*
 * Maps a linear progress value to an eased one, with one closed formula per curve number.
 * EasingFromName turns a stored name into its number, and ApplyEasing selects the formula by that
 * number, so the case numbers must stay in step with the order of kEasingNames. Nothing is kept
 * between calls, and the in-out curves join two half-length pieces at t = 0.5.
 */
#include "juceveloranlib/src/widgetbases/Easing.h"

#include <array>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kThirteenHalfPi = 20.420353f;

// The bounce-out curve: four parabolas, thresholds compared in double.
float BounceOut(float t)
{
    // For t = 0.5 the second parabola applies: 2.26875 - 4.95 + 3.4 = 0.71875.
    const double d = t;
    if (d < 4.0 / 11.0)
        return 7.5625f * t * t;
    if (d < 8.0 / 11.0)
        return 9.075f * t * t - 9.9f * t + 3.4f;
    if (d < 9.0 / 10.0)
        return 12.066482f * t * t - 19.635458f * t + 8.898061f;
    return 10.8f * t * t - 20.52f * t + 10.72f;
}

float Pow2(float exponent)
{
    return std::pow(2.0f, exponent);
}
} // namespace

int EasingFromName(const std::string& name)
{
    // The result cannot tell an unknown name from "Linear", since both give 0.
    for (int number = 0; number < kEasingCount; ++number)
        if (kEasingNames[static_cast<std::size_t>(number)] == name)
            return number;
    return 0;
}

float ApplyEasing(float t, int number)
{
    switch (number)
    {
    case 1:
        return t * t;
    case 2:
        return t * (2.0f - t);
    case 3:
        return t < 0.5f ? 2.0f * t * t : (4.0f - 2.0f * t) * t - 1.0f;
    case 4:
        return t * t * t;
    case 5:
    {
        const float f = t - 1.0f;
        return f * f * f + 1.0f;
    }
    case 6:
    {
        if (t < 0.5f)
            return 4.0f * t * t * t;
        const float f = 2.0f * t - 2.0f;
        return 0.5f * f * f * f + 1.0f;
    }
    case 7:
        return t * t * t * t;
    case 8:
    {
        // 1 - t equals -f, so this is 1 - f^4: t = 0.5 gives 1 - 0.0625 = 0.9375.
        const float f = t - 1.0f;
        return f * f * f * (1.0f - t) + 1.0f;
    }
    case 9:
    {
        if (t < 0.5f)
            return 8.0f * t * t * t * t;
        const float f = t - 1.0f;
        return -8.0f * f * f * f * f + 1.0f;
    }
    case 10:
        return t * t * t * t * t;
    case 11:
    {
        const float f = t - 1.0f;
        return f * f * f * f * f + 1.0f;
    }
    case 12:
    {
        if (t < 0.5f)
            return 16.0f * t * t * t * t * t;
        const float f = 2.0f * t - 2.0f;
        return 0.5f * f * f * f * f * f + 1.0f;
    }
    case 13:
        return std::sin((t - 1.0f) * kHalfPi) + 1.0f;
    case 14:
        return std::sin(t * kHalfPi);
    case 15:
        return 0.5f * (1.0f - std::cos(t * kPi));
    case 16:
        // Real only for t from -1 to 1; beyond that the root of a negative number gives NaN. The
        // next curve needs t from 0 to 2.
        return 1.0f - std::sqrt(1.0f - t * t);
    case 17:
        return std::sqrt((2.0f - t) * t);
    case 18:
        if (t < 0.5f)
            return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * (t * t)));
        return 0.5f * (std::sqrt(-((2.0f * t) - 3.0f) * ((2.0f * t) - 1.0f)) + 1.0f);
    case 19:
        // The power alone would start at 2^-10, about 0.001, so 0 is passed through to begin
        // exactly at 0. The next two curves pin their ends likewise.
        return t == 0.0f ? t : Pow2(10.0f * (t - 1.0f));
    case 20:
        return t == 1.0f ? t : 1.0f - Pow2(-10.0f * t);
    case 21:
        if (t == 0.0f || t == 1.0f)
            return t;
        if (t < 0.5f)
            return 0.5f * Pow2((20.0f * t) - 10.0f);
        return -0.5f * Pow2((-20.0f * t) + 10.0f) + 1.0f;
    case 22:
        // The sine changes sign on the way, so elastic results leave the range 0..1 before they
        // settle.
        return std::sin(kThirteenHalfPi * t) * Pow2(10.0f * (t - 1.0f));
    case 23:
        return std::sin(-kThirteenHalfPi * (t + 1.0f)) * Pow2(-10.0f * t) + 1.0f;
    case 24:
    {
        if (t < 0.5f)
            return 0.5f * std::sin(kThirteenHalfPi * (2.0f * t)) * Pow2(10.0f * ((2.0f * t) - 1.0f));
        const float c = 2.0f * t - 1.0f;
        return 0.5f * (std::sin(-kThirteenHalfPi * (c + 1.0f)) * Pow2(-10.0f * c) + 2.0f);
    }
    case 25:
        return t * t * t - t * std::sin(t * kPi) / 6.0f;
    case 26:
    {
        const float f = 1.0f - t;
        return 1.0f - (f * f * f - f * std::sin(f * kPi) / 6.0f);
    }
    case 27:
    {
        if (t < 0.5f)
        {
            const float f = 2.0f * t;
            return 0.5f * (f * f * f - f * std::sin(f * kPi));
        }
        const float f = 1.0f - (2.0f * t - 1.0f);
        return 0.5f * (1.0f - (f * f * f - f * std::sin(f * kPi))) + 0.5f;
    }
    case 28:
        // The bounce-out curve run backwards and flipped: t = 0.5 gives 1 - 0.71875 = 0.28125.
        return 1.0f - BounceOut(1.0f - t);
    case 29:
        return BounceOut(t);
    case 30:
        // Each half is a whole bounce at half height: t = 0.25 gives 0.5 * (1 - 0.71875) =
        // 0.140625.
        if (t < 0.5f)
            return 0.5f * (1.0f - BounceOut(1.0f - t * 2.0f));
        return 0.5f * BounceOut(t * 2.0f - 1.0f) + 0.5f;
    default:
        return t;
    }
}
} // namespace Veloran::JuceVeloranLib
