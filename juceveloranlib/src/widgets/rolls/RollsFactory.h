#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "pianoroll", "step-sequencer" and "gyx_seq".
const std::vector<WidgetFactoryRow>& GetRollsFactoryRows();
} // namespace Veloran::JuceVeloranLib
