/*
 * Reads dotted version texts into three ints and compares them part by part, so a converter can
 * ask whether a preset is older than a given version.
 */
#include "wrapperlib/src/VST3/VersionnedPresetConverter.h"

#include <tuple>

namespace Veloran::WrapperLib
{
PresetVersion PresetVersion::Parse(const std::string& text)
{
    PresetVersion version;
    int* parts[3] = {&version.mMajor, &version.mMinor, &version.mPatch};
    std::size_t position = 0;
    for (int* part : parts)
    {
        long value = 0;
        bool digits = false;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9')
        {
            // Absurdly long numbers saturate instead of overflowing.
            if (value < 1000000)
                value = value * 10 + (text[position] - '0');
            digits = true;
            ++position;
        }
        *part = digits ? static_cast<int>(value) : 0;
        // A part that does not end at a dot stops the parse: "1.12b.3" gives 1.12.0 and "v2.1"
        // gives 0.0.0. An empty part counts as 0 and parsing goes on, so "1..3" gives 1.0.3.
        if (position >= text.size() || text[position] != '.')
            break;
        ++position;
    }
    return version;
}

bool PresetVersion::IsLowerThan(int major, int minor, int patch) const
{
    // The tuples compare in order, so 1.9.9 is lower than 1.10.0, and equal versions are not
    // lower.
    return std::tie(mMajor, mMinor, mPatch) < std::tie(major, minor, patch);
}

VersionnedPresetConverter& VersionnedPresetConverter::GetDefault()
{
    static VersionnedPresetConverter converter;
    return converter;
}
} // namespace Veloran::WrapperLib
