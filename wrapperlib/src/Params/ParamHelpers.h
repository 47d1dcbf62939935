#pragma once

#include <cstdint>
#include <string_view>

namespace Veloran::WrapperLib
{
// The value at x on a curve from (x0, y0) to (x1, y1). Curvature 0 is the
// straight line (extrapolated outside the segment); a negative curvature moves
// towards y1 early, a positive one stays near y0 longer; curvature >= 1000
// holds y0 and <= -1000 holds y1.
float CurveInterpolate(float x0, float y0, float x1, float y1, float x, float curvature);

struct VersionNumbers
{
    std::int32_t mMajor = 0;
    std::int32_t mMinor = 0;
    std::int32_t mPatch = 0;

    bool operator==(const VersionNumbers&) const = default;
};

// "major.minor.patch", each part read as a leading integer (0 when there is
// none); missing parts are 0. Out-of-range numbers saturate.
VersionNumbers ParseVersionNumbers(std::string_view text);
} // namespace Veloran::WrapperLib
