#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "highlightcontainer", "highlightmenu", "graduation", "matrixline", "matrixhighlight".
const std::vector<WidgetFactoryRow>& GetHighlightFactoryRows();
} // namespace Veloran::JuceVeloranLib
