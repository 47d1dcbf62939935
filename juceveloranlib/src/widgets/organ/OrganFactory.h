#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "tremont-wavedrawer".
const std::vector<WidgetFactoryRow>& GetOrganFactoryRows();
} // namespace Veloran::JuceVeloranLib
