#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// The feedback tracer, the stream feedback tracer and the circular bands viewer.
const std::vector<WidgetFactoryRow>& GetTracersFactoryRows();
} // namespace Veloran::JuceVeloranLib
