#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "wavetablebrowser", "wavetablelist", "wavetablebanklist".
const std::vector<WidgetFactoryRow>& GetWTBrowserFactoryRows();
} // namespace Veloran::JuceVeloranLib
