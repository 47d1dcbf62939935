#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "undosystemdisplay" and "undosystemdisplaylist".
const std::vector<WidgetFactoryRow>& GetUndoViewsFactoryRows();
} // namespace Veloran::JuceVeloranLib
