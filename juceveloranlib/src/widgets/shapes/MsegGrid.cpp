/*
 * Converts mouse pixels to grid columns and tool levels, and random integers to level offsets,
 * without keeping state.
 */
#include "juceveloranlib/src/widgets/shapes/MsegGrid.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::MsegGrid
{
bool ColumnAt(int x, int width, int count, Column& column)
{
    if (count < 1 || width < 1)
        return false;
    const double w = static_cast<double>(width);
    const double n = static_cast<double>(count);
    const double c = std::floor(static_cast<double>(x) / w * n);
    // Clamped before the cast, so a drag outside the editor stays in the first or last column.
    // With width 100 and count 3, x = 40 gives column 1 with edges 33 and 66, and column 2 starts
    // at 66.
    column.mIndex = static_cast<int>(std::clamp(c, 0.0, n - 1.0));
    column.mLeft = static_cast<int>(std::trunc(static_cast<double>(column.mIndex) / n * w));
    column.mRight = static_cast<int>(std::trunc(static_cast<double>(column.mIndex + 1) / n * w));
    return true;
}

std::pair<int, int> ToolLevels(int tool, int y, int height)
{
    switch (tool)
    {
    case 1:
        return {y, y};
    case 2:
        return {height, y};
    case 3:
        return {y, height};
    default:
        return {height, height};
    }
}

float RandomOffset(std::uint32_t output)
{
    // 2^32 as a float: the largest outputs round to 1 in single precision, so
    // the offset is kept below 1.
    const double u = -1.0 + 2.0 * static_cast<double>(output) / 4294967296.0;
    return std::min(static_cast<float>(u), std::nextafter(1.0f, 0.0f));
}
} // namespace Veloran::JuceVeloranLib::MsegGrid
