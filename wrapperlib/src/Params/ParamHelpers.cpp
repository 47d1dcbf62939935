#include "wrapperlib/src/Params/ParamHelpers.h"

#include "wrapperlib/src/Params/ParamId.h"

#include <cmath>
#include <limits>

namespace Veloran::WrapperLib
{
std::string GetSlotParamName(std::uint32_t slot, const std::string& name)
{
    if (slot == 0)
        return name;
    return "_Slot" + std::to_string(slot) + "_" + name;
}

float CurveInterpolate(float x0, float y0, float x1, float y1, float x, float curvature)
{
    if (x0 == x1)
        return (y0 + y1) * 0.5f;
    // A NaN curvature is taken as the straight line rather than falling
    // through every comparison below.
    if (curvature == 0.0f || std::isnan(curvature))
        return (y1 - y0) / (x1 - x0) * (x - x0) + y0;
    if (curvature >= 1000.0f)
        return y0;
    if (curvature <= -1000.0f)
        return y1;
    if (curvature < 0.0f)
    {
        const float t = (x - x0) / (x1 - x0);
        const float result = y0 + (y1 - y0) * std::expm1f(curvature * t) / std::expm1f(curvature);
        return std::isnan(result) ? y1 : result;
    }
    const float s = (x1 - x) / (x1 - x0);
    const float result = y1 + (y0 - y1) * std::expm1f(-curvature * s) / std::expm1f(-curvature);
    return std::isnan(result) ? y0 : result;
}

namespace
{
// Leading-integer conversion as atoi does it in the "C" locale: leading
// blanks, an optional sign, digits; stops at the first other character. Values
// beyond 32 bits saturate instead of being undefined.
std::int32_t LeadingInteger(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
    {
        negative = text[pos] == '-';
        ++pos;
    }
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t magnitude = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
    {
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > kLimit)
            magnitude = kLimit;
    }
    if (negative)
        return static_cast<std::int32_t>(-magnitude);
    return static_cast<std::int32_t>(magnitude >= kLimit ? kLimit - 1 : magnitude);
}
} // namespace

VersionNumbers ParseVersionNumbers(std::string_view text)
{
    VersionNumbers result;
    result.mMajor = LeadingInteger(text);
    const std::size_t firstDot = text.find('.');
    if (firstDot == std::string_view::npos)
        return result;
    result.mMinor = LeadingInteger(text.substr(firstDot + 1));
    const std::size_t secondDot = text.find('.', firstDot + 1);
    if (secondDot != std::string_view::npos)
        result.mPatch = LeadingInteger(text.substr(secondDot + 1));
    return result;
}
} // namespace Veloran::WrapperLib
