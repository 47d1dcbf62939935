#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/ActionFactoryRow.h"
#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "scales", "mini_file_browser".
const std::vector<WidgetFactoryRow>& GetSelectorsFactoryRows();
// "chordpresetselector".
const std::vector<DeclarativeUI::ActionFactoryRow>& GetSelectorsActionRows();
} // namespace Veloran::JuceVeloranLib
