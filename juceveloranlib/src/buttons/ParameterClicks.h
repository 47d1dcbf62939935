#pragma once

#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Whether the view's main parameter has a controller.
bool HasMainController(DeclarativeUI::IViewControlled& view);

// The item count of a parameter: its texts, else its discrete values.
std::int32_t ItemCount(const DeclarativeUI::IParameterController& controller);

// trunc(count x value) limited to 0 .. count - 1; 0 for no items, NaN or
// values far out of range.
std::int32_t ItemIndex(std::int32_t count, float value);

// Item index i as a normalised value: i / (count - 1), 0 with one item or none.
float ItemValue(std::int32_t index, std::int32_t count);

// The parameter's value limited to 0..1 (NaN reads 0).
float ClampedValue(const DeclarativeUI::IParameterController& controller);
} // namespace Veloran::JuceVeloranLib
