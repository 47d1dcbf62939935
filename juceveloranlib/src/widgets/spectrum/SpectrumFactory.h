#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "spectrum", "eq_spectrum".
const std::vector<WidgetFactoryRow>& GetSpectrumFactoryRows();
} // namespace Veloran::JuceVeloranLib
