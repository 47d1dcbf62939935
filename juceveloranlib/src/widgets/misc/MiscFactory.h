#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "ribbon", "liveclock".
const std::vector<WidgetFactoryRow>& GetMiscFactoryRows();
} // namespace Veloran::JuceVeloranLib
