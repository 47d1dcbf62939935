#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "joystick", "xypad", "xyparameterpin", "vocalfilter", "joystick-path".
const std::vector<WidgetFactoryRow>& GetJoystickFactoryRows();
} // namespace Veloran::JuceVeloranLib
