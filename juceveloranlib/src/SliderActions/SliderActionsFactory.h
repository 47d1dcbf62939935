#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/ActionFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// The builder's rows of the actions that drive sliders: "knob-mover",
// "mouse_dispatcher" and "click_and_drag_selector".
const std::vector<DeclarativeUI::ActionFactoryRow>& GetSliderActionRows();
} // namespace Veloran::JuceVeloranLib
