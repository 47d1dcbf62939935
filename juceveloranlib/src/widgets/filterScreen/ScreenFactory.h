#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "filterscreen_comb", "filterscreen_multimode" and "lfoscreen".
const std::vector<WidgetFactoryRow>& GetScreenFactoryRows();
} // namespace Veloran::JuceVeloranLib
