#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// The MIDI-learn views of the editor: the toolbar's configuration menu.
const std::vector<WidgetFactoryRow>& GetMidiViewsFactoryRows();
} // namespace Veloran::JuceVeloranLib
