#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/ActionFactoryRow.h"
#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// The tutorial widgets: the focus overlay, the list and the step text.
const std::vector<WidgetFactoryRow>& GetTutorialsFactoryRows();
// The tutorial runtime ("tuto_action").
const std::vector<DeclarativeUI::ActionFactoryRow>& GetTutorialsActionRows();
} // namespace Veloran::JuceVeloranLib
