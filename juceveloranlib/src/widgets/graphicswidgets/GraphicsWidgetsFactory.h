#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/ActionFactoryRow.h"
#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "autoscroll-label", "highlight_overlay", "msegpresetbrowser" and "zoomruler".
const std::vector<WidgetFactoryRow>& GetGraphicsWidgetsFactoryRows();
// "mini_preset_manager".
const std::vector<DeclarativeUI::ActionFactoryRow>& GetGraphicsWidgetsActionRows();
} // namespace Veloran::JuceVeloranLib
