#pragma once

#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <vector>

namespace Veloran::JuceVeloranLib::CurveParams
{
// The curves' parameters by their place in the element's list: a place past
// the list reads 0 and takes no write, a value that is not a number reads 0.
// Writes leave the view to redraw itself.
std::uint32_t IdAt(const std::vector<std::uint32_t>& ids, int entry);
float ReadAt(DeclarativeUI::IViewControlled& view, const std::vector<std::uint32_t>& ids, int entry);
void WriteAt(DeclarativeUI::IViewControlled& view, const std::vector<std::uint32_t>& ids, int entry, float value);
} // namespace Veloran::JuceVeloranLib::CurveParams
