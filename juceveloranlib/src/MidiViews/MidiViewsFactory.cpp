/*
 * Pairs the names of this folder's widgets with the functions that create them; the table is built
 * on the first call, and the returned reference stays valid until the program ends.
 */
#include "juceveloranlib/src/MidiViews/MidiViewsFactory.h"

#include "juceveloranlib/src/MidiViews/MidiAssignmentResultList.h"
#include "juceveloranlib/src/MidiViews/VeloranToolbarMidiConfig.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetMidiViewsFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"toolbar_midiconfig", &VeloranToolbarMidiConfig::Create, true},
        {"midiassignmentresultlist", &MidiAssignmentResultList::Create},
        {"midiassignmentresultlistheader", WidgetFactoryRow::CreatorOf<MidiAssignmentResultListHeader>(), true},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
