#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// The preset toolbars and the preset loader.
const std::vector<WidgetFactoryRow>& GetToolbarFactoryRows();
} // namespace Veloran::JuceVeloranLib
