#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib::Quillon
{
// "layer-parts-organizer", "layer-part-placeholder", "modulation-strip",
// "mod-strip-view", "modknobbg", "quillon-bg", "quillon_event_listener".
const std::vector<WidgetFactoryRow>& GetQuillonPanelsFactoryRows();
} // namespace Veloran::JuceVeloranLib::Quillon
