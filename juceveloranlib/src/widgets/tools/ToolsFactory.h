#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "file_navigator", "webbrowser" and "logger_output".
const std::vector<WidgetFactoryRow>& GetToolsFactoryRows();
} // namespace Veloran::JuceVeloranLib
