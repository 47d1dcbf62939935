#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "softvumeter", "imagevumeter", "vumeter", "vumeterclip", "vumeterpeak", "oscilloscope", "opengl_oscilloscope".
const std::vector<WidgetFactoryRow>& GetMetersFactoryRows();
} // namespace Veloran::JuceVeloranLib
