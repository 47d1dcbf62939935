#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "cablemanager", "cableinput" and "cableoutput".
const std::vector<WidgetFactoryRow>& GetCablesFactoryRows();
} // namespace Veloran::JuceVeloranLib
