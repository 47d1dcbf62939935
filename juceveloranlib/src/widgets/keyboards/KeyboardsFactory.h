#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "soft-keyboard", "keyboard", "eight-positions-keyboard", "rangeselector", "keyboardselector".
const std::vector<WidgetFactoryRow>& GetKeyboardsFactoryRows();
} // namespace Veloran::JuceVeloranLib
