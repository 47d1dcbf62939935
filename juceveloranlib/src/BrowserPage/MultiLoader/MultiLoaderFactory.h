#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// The multi-part preset loader.
const std::vector<WidgetFactoryRow>& GetMultiLoaderFactoryRows();
} // namespace Veloran::JuceVeloranLib
