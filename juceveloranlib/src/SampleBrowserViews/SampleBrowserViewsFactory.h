#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// The sample browsers, their lists, the folder explorer and the sample loader.
const std::vector<WidgetFactoryRow>& GetSampleBrowserViewsFactoryRows();
} // namespace Veloran::JuceVeloranLib
