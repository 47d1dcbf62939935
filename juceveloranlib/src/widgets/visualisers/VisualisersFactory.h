#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "timeruler", "histogram".
const std::vector<WidgetFactoryRow>& GetVisualisersFactoryRows();
} // namespace Veloran::JuceVeloranLib
