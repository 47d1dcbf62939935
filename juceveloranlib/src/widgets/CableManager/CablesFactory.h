#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "cablemanager", "cableinput", "cableoutput" and their stackable forms.
const std::vector<WidgetFactoryRow>& GetCablesFactoryRows();
} // namespace Veloran::JuceVeloranLib
