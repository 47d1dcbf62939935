#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "multibandeq". "param-eq" is the legacy editors' row, which picks the
// legacy or the five-band editor by product.
const std::vector<WidgetFactoryRow>& GetEqFactoryRows();
} // namespace Veloran::JuceVeloranLib
