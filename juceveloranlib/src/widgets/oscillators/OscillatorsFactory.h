#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// The wavetable, 3-D wavetable and harmonic oscillator viewers.
const std::vector<WidgetFactoryRow>& GetOscillatorsFactoryRows();
} // namespace Veloran::JuceVeloranLib
