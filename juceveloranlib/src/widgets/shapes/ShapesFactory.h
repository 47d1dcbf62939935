#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "regen-drawing_multisegment", "regen-drawing_loopablemultisegment", "dispersion_panel", "grainshapescreen", "shapescreen".
const std::vector<WidgetFactoryRow>& GetShapesFactoryRows();
} // namespace Veloran::JuceVeloranLib
