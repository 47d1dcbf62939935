#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/ActionFactoryRow.h"
#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "flex-horizontal", "flex-vertical", "paramtext", "cpumeter", "param-label" and "spinner".
const std::vector<WidgetFactoryRow>& GetWidgetBasesFactoryRows();
// "param_changed_notifier".
const std::vector<DeclarativeUI::ActionFactoryRow>& GetWidgetBasesActionRows();
} // namespace Veloran::JuceVeloranLib
