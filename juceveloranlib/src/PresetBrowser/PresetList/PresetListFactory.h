#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// The preset browser's result list and its header.
const std::vector<WidgetFactoryRow>& GetPresetListFactoryRows();
} // namespace Veloran::JuceVeloranLib
