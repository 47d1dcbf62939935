#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/ActionFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// The builder's rows of this library's actions: the dispatchers, the
// discrete converters, the copier, the linked views, the panel managers, the
// unison/poly constrainer, the exclusive combobox values and the function
// generator.
const std::vector<DeclarativeUI::ActionFactoryRow>& GetActionFactoryRows();
} // namespace Veloran::JuceVeloranLib
