#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "samplemarker", "samplewaveformviewer", "sampleviewer", "waveformdisplay".
const std::vector<WidgetFactoryRow>& GetSamplesFactoryRows();
} // namespace Veloran::JuceVeloranLib
