#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/ActionFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// The builder's rows of the timed and mouse actions: the flasher, the
// animations and animators, the knob mover and the mouse actions.
const std::vector<DeclarativeUI::ActionFactoryRow>& GetMotionActionRows();
} // namespace Veloran::JuceVeloranLib
