#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "toplevel", "window", "message-popup", "dialog", "okcanceldialog",
// "sample-missing-popup", "progressbar-popup", "text-input-popup" and
// "combobox-popup".
const std::vector<WidgetFactoryRow>& GetWindowFactoryRows();
} // namespace Veloran::JuceVeloranLib
