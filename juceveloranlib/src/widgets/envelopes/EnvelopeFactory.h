#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "multisegment", "loopablemultisegment" and "adsrenvelope".
const std::vector<WidgetFactoryRow>& GetEnvelopeFactoryRows();
} // namespace Veloran::JuceVeloranLib
