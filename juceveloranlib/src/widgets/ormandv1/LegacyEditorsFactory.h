#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "param-eq" (for the legacy product only) and the velocity curve browser; the
// legacy velocity curve editor is chosen by the curves family's row.
const std::vector<WidgetFactoryRow>& GetLegacyEditorsFactoryRows();
} // namespace Veloran::JuceVeloranLib
