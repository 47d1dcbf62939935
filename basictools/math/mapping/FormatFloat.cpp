#include "basictools/math/mapping/FormatFloat.h"

#include "basictools/NumberText.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace Veloran
{
namespace
{
// More decimals than a float can carry are of no use; the limit also bounds
// the text whatever precision a description asks for.
constexpr int kMaxPrecision = 20;

int AutomaticPrecision(double magnitude)
{
    if (std::isnan(magnitude) || magnitude < 0.0005)
        return 2;
    if (magnitude < 1.0)
        return 3;
    if (magnitude < 10.0)
        return 2;
    if (magnitude < 100.0)
        return 1;
    return 0;
}
} // namespace

std::string FormatFloat(float value, int precision)
{
    const double x = value;
    const int p = precision == -1 ? AutomaticPrecision(std::fabs(x)) : std::clamp(precision, 0, kMaxPrecision);

    const double scale = std::pow(10.0, p);
    double rounded = std::round(x * scale) / scale;
    if (std::fabs(rounded) < DBL_EPSILON)
        rounded = 0.0; // no "-0"

    // Largest float: 39 integer digits, a sign, a point and the decimals.
    char buffer[96];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), rounded, std::chars_format::fixed, p);
    return std::string(buffer, result.ptr);
}

float ShownValue(float value, int precision)
{
    return ParseLeadingFloat(FormatFloat(value, precision));
}
} // namespace Veloran
