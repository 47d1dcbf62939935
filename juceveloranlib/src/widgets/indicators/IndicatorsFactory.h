#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "led".
const std::vector<WidgetFactoryRow>& GetIndicatorsFactoryRows();
} // namespace Veloran::JuceVeloranLib
