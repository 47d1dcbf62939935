#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "pianoroll".
const std::vector<WidgetFactoryRow>& GetRollsFactoryRows();
} // namespace Veloran::JuceVeloranLib
