#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/ActionFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// The builder's rows of the timed and scrolling actions: the flasher, the
// animations and animators, the bounds scroll and the envelopes' auto zoom
// (the actions that drive sliders are in SliderActions).
const std::vector<DeclarativeUI::ActionFactoryRow>& GetMotionActionRows();
} // namespace Veloran::JuceVeloranLib
