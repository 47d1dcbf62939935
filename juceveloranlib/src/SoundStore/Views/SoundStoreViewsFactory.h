#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "storeresultlist", "storeresultlistheader" and "pack-info-viewer".
const std::vector<WidgetFactoryRow>& GetSoundStoreViewsFactoryRows();
} // namespace Veloran::JuceVeloranLib
