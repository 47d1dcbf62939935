#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "pianoroll" and "step-sequencer".
const std::vector<WidgetFactoryRow>& GetRollsFactoryRows();
} // namespace Veloran::JuceVeloranLib
