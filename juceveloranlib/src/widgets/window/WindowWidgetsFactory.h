#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "windowresizerbutton", "windowresizerbuttoncontrolled", "scalecornercomponent",
// "resizablecornercomponent", "filedroptarget", "syncedtimeruler",
// "custom-shaped-component".
const std::vector<WidgetFactoryRow>& GetWindowWidgetsFactoryRows();
} // namespace Veloran::JuceVeloranLib
