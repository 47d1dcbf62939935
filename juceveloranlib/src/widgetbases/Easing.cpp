#include "juceveloranlib/src/widgetbases/Easing.h"

#include <array>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr std::array<std::string_view, kEasingCount> kNames{"Linear",
                                                            "InQuad",
                                                            "OutQuad",
                                                            "InOutQuad",
                                                            "InCubic",
                                                            "OutCubic",
                                                            "InOutCubic",
                                                            "InQuart",
                                                            "OutQuart",
                                                            "InOutQuart",
                                                            "InQuint",
                                                            "OutQuint",
                                                            "InOutQuint",
                                                            "SineEaseIn",
                                                            "SineEaseOut",
                                                            "SineEaseInOut",
                                                            "CircularEaseIn",
                                                            "CircularEaseOut",
                                                            "CircularEaseInOut",
                                                            "ExponentialEaseIn",
                                                            "ExponentialEaseOut",
                                                            "ExponentialEaseInOut",
                                                            "ElasticEaseIn",
                                                            "ElasticEaseOut",
                                                            "ElasticEaseInOut",
                                                            "BackEaseIn",
                                                            "BackEaseOut",
                                                            "BackEaseInOut",
                                                            "BounceEaseIn",
                                                            "BounceEaseOut",
                                                            "BounceEaseInOut"};

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2.0f;
// 13π/2.
constexpr float kElastic = 20.420353f;

float BounceOut(float x)
{
    if (x < 4.0f / 11.0f)
        return (121.0f / 16.0f) * x * x;
    if (x < 8.0f / 11.0f)
        return (363.0f / 40.0f) * x * x - (99.0f / 10.0f) * x + 17.0f / 5.0f;
    if (x < 9.0f / 10.0f)
        return (4356.0f / 361.0f) * x * x - (35442.0f / 1805.0f) * x + 16061.0f / 1805.0f;
    return (54.0f / 5.0f) * x * x - (513.0f / 25.0f) * x + 268.0f / 25.0f;
}

float Cube(float x)
{
    return x * x * x;
}
} // namespace

std::int32_t EasingFromName(std::string_view name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return static_cast<std::int32_t>(i);
    return 0;
}

std::string_view EasingName(std::int32_t index)
{
    return index >= 0 && index < kEasingCount ? kNames[static_cast<std::size_t>(index)] : std::string_view();
}

float ApplyEasing(float x, std::int32_t easing)
{
    switch (easing)
    {
    case 0:
        return x;
    case 1:
        return x * x;
    case 2:
        return x * (2.0f - x);
    case 3:
        return x < 0.5f ? 2.0f * x * x : (4.0f - 2.0f * x) * x - 1.0f;
    case 4:
        return Cube(x);
    case 5:
        return Cube(x - 1.0f) + 1.0f;
    case 6:
        return x < 0.5f ? 4.0f * Cube(x) : 0.5f * Cube(2.0f * x - 2.0f) + 1.0f;
    case 7:
        return x * x * x * x;
    case 8:
        return 1.0f - std::pow(x - 1.0f, 4.0f);
    case 9:
        return x < 0.5f ? 8.0f * x * x * x * x : 1.0f - 8.0f * std::pow(x - 1.0f, 4.0f);
    case 10:
        return std::pow(x, 5.0f);
    case 11:
        return std::pow(x - 1.0f, 5.0f) + 1.0f;
    case 12:
        return x < 0.5f ? 16.0f * std::pow(x, 5.0f) : 0.5f * std::pow(2.0f * x - 2.0f, 5.0f) + 1.0f;
    case 13:
        return std::sin((x - 1.0f) * kHalfPi) + 1.0f;
    case 14:
        return std::sin(x * kHalfPi);
    case 15:
        return 0.5f * (1.0f - std::cos(x * kPi));
    case 16:
        return 1.0f - std::sqrt(1.0f - x * x);
    case 17:
        return std::sqrt((2.0f - x) * x);
    case 18:
        return x < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * x * x))
                        : 0.5f * (std::sqrt(-(2.0f * x - 3.0f) * (2.0f * x - 1.0f)) + 1.0f);
    case 19:
        return x == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (x - 1.0f));
    case 20:
        return x == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * x);
    case 21:
        if (x == 0.0f || x == 1.0f)
            return x;
        return x < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * x - 10.0f) : 1.0f - 0.5f * std::pow(2.0f, 10.0f - 20.0f * x);
    case 22:
        return std::sin(kElastic * x) * std::pow(2.0f, 10.0f * (x - 1.0f));
    case 23:
        return std::sin(-kElastic * (x + 1.0f)) * std::pow(2.0f, -10.0f * x) + 1.0f;
    case 24:
        return x < 0.5f ? 0.5f * std::sin(kElastic * 2.0f * x) * std::pow(2.0f, 10.0f * (2.0f * x - 1.0f))
                        : 0.5f * std::sin(-kElastic * 2.0f * x) * std::pow(2.0f, -10.0f * (2.0f * x - 1.0f)) + 1.0f;
    case 25:
        return Cube(x) - x * std::sin(kPi * x) / 6.0f;
    case 26:
    {
        const float f = 1.0f - x;
        return 1.0f - (Cube(f) - f * std::sin(kPi * f) / 6.0f);
    }
    case 27:
    {
        if (x < 0.5f)
        {
            const float f = 2.0f * x;
            return 0.5f * (Cube(f) - f * std::sin(kPi * f));
        }
        const float f = 2.0f - 2.0f * x;
        return 0.5f * (1.0f - (Cube(f) - f * std::sin(kPi * f))) + 0.5f;
    }
    case 28:
        return 1.0f - BounceOut(1.0f - x);
    case 29:
        return BounceOut(x);
    case 30:
        return x < 0.5f ? 0.5f * (1.0f - BounceOut(1.0f - 2.0f * x)) : 0.5f * BounceOut(2.0f * x - 1.0f) + 0.5f;
    default:
        return x;
    }
}
} // namespace Veloran::JuceVeloranLib
