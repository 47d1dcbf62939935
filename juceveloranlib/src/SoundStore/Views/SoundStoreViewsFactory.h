#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "storeresultlist" and "storeresultlistheader".
const std::vector<WidgetFactoryRow>& GetSoundStoreViewsFactoryRows();
} // namespace Veloran::JuceVeloranLib
