#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "param-eq" (the legacy editor for the legacy product, the five-band one
// otherwise) and the velocity curve browser; the legacy velocity curve
// editor is chosen by the curves family's row.
const std::vector<WidgetFactoryRow>& GetLegacyEditorsFactoryRows();
} // namespace Veloran::JuceVeloranLib
