#pragma once

#include "basictools/math/mapping/CurveInterpolate.h"

#include <cstdint>
#include <string_view>

namespace Veloran::WrapperLib
{
using Veloran::CurveInterpolate;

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
