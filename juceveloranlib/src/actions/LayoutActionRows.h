#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/ActionFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// The builder's rows of the actions that arrange components: the tabbed
// groups (plain, parameter-bound, sliding and resizable), the layouts (plain
// and gliding), the component animator and the two positionners.
const std::vector<DeclarativeUI::ActionFactoryRow>& GetLayoutActionFactoryRows();
} // namespace Veloran::JuceVeloranLib
