#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// The browser combobox and the preset save pop-up.
const std::vector<WidgetFactoryRow>& GetSavePopupFactoryRows();
} // namespace Veloran::JuceVeloranLib
