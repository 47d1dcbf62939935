#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "partialselector", "effect-pedals", "modbutton".
const std::vector<WidgetFactoryRow>& GetPedalsFactoryRows();
} // namespace Veloran::JuceVeloranLib
