#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "zoomablecomponent" and "zoomableheader".
const std::vector<WidgetFactoryRow>& GetZoomableFactoryRows();
} // namespace Veloran::JuceVeloranLib
