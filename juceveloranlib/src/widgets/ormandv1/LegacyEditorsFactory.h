#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "param-eq" (for the legacy product only) and "velocitycurveeditor".
const std::vector<WidgetFactoryRow>& GetLegacyEditorsFactoryRows();
} // namespace Veloran::JuceVeloranLib
