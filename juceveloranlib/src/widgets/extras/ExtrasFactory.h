#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/SharedComponentRow.h"
#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "opengl_knob", "copyicon", "shadower", "glower".
const std::vector<WidgetFactoryRow>& GetExtrasFactoryRows();
// "color_selector".
std::vector<DeclarativeUI::SharedComponentRow> GetExtrasSharedComponentRows();
} // namespace Veloran::JuceVeloranLib
