#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// The filter panels, the element and filter buttons and the search bar.
const std::vector<WidgetFactoryRow>& GetFilterPanelFactoryRows();
} // namespace Veloran::JuceVeloranLib
