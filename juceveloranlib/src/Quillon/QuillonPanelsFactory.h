#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"
#include "juceveloranlib/src/widgets/instrument/ModStripTarget.h"

#include <vector>

namespace Veloran::JuceVeloranLib::Quillon
{
// "layer-parts-organizer", "layer-part-placeholder", "modulation-strip",
// "mod-strip-view", "modknobbg", "quillon-bg", "quillon_event_listener".
// The strips have no reader of "choice" lists here: one with a list fails.
const std::vector<WidgetFactoryRow>& GetQuillonPanelsFactoryRows();
// "modulation-strip" and "mod-strip-view" reading their "choice" lists with
// reader; a builder that knows the instrument's choice trees takes these.
std::vector<WidgetFactoryRow> GetModStripFactoryRows(ModDestinationChoicesReader reader);
} // namespace Veloran::JuceVeloranLib::Quillon
