#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "param-eq" (the legacy editor for the legacy product, the five-band one
// otherwise) and "velocitycurveeditor".
const std::vector<WidgetFactoryRow>& GetLegacyEditorsFactoryRows();
} // namespace Veloran::JuceVeloranLib
