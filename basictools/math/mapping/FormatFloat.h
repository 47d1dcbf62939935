#pragma once

#include <string>

namespace Veloran
{
// The shown text of a value with precision decimals; -1 chooses the number of
// decimals from the magnitude. Independent of the C locale; never shows "-0".
std::string FormatFloat(float value, int precision);

// The value its shown text reads back as: the value rounded to the shown
// decimals, whatever the C locale.
float ShownValue(float value, int precision);
} // namespace Veloran
