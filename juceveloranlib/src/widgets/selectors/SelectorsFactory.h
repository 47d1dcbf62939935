#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "scales", "mini_file_browser".
const std::vector<WidgetFactoryRow>& GetSelectorsFactoryRows();
} // namespace Veloran::JuceVeloranLib
