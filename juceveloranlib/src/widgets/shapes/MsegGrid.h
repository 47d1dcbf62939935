#pragma once

#include <cstdint>
#include <utility>

namespace Veloran::JuceVeloranLib::MsegGrid
{
// A column of an envelope editor's grid: its number and its pixel edges.
struct Column
{
    int mIndex = 0;
    int mLeft = 0;
    int mRight = 0;
};

// The column under pixel x of an editor width pixels wide cut into count
// columns (clamped to the first and last); false without a grid or width.
bool ColumnAt(int x, int width, int count, Column& column);
// The pixel heights a drawing tool gives a column's left and right edge for
// the mouse at y in an editor height pixels high (height is level 0): 1 flat
// at y, 2 a ramp up from 0 to y, 3 a ramp down from y to 0, any other level 0.
std::pair<int, int> ToolLevels(int tool, int y, int height);
// A random engine output as an offset in [-1, 1).
float RandomOffset(std::uint32_t output);
} // namespace Veloran::JuceVeloranLib::MsegGrid
