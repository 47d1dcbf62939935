#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "knob", "fader", "double_knob", "double_fader" and "hoverable_knob".
const std::vector<WidgetFactoryRow>& GetSliderFactoryRows();
} // namespace Veloran::JuceVeloranLib
