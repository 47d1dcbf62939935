#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "modulation-curve", "envelopeeditor" and "envelopemixer".
const std::vector<WidgetFactoryRow>& GetCurvesFactoryRows();
} // namespace Veloran::JuceVeloranLib
