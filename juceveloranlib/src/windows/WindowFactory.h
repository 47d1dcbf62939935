#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "toplevel", "window", "message-popup", "dialog", "okcanceldialog" and
// "sample-missing-popup".
const std::vector<WidgetFactoryRow>& GetWindowFactoryRows();
} // namespace Veloran::JuceVeloranLib
