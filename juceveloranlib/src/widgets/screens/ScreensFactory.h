#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "distortion-screen", "reverb-screen", "stomps", "stomp-cable",
// "modulemanager" and "voicemodulator".
const std::vector<WidgetFactoryRow>& GetScreensFactoryRows();
} // namespace Veloran::JuceVeloranLib
