#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "filterscreen_comb", "filterscreen_multimode", "lfoscreen" and the eight
// filter model screens ("filterscreen_tolk" ... "filterscreen_dask8").
const std::vector<WidgetFactoryRow>& GetScreenFactoryRows();
} // namespace Veloran::JuceVeloranLib
