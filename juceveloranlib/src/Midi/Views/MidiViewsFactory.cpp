/*
 * Supplies the table that ties widget type names to the functions creating the MIDI views.
 */
#include "juceveloranlib/src/Midi/Views/MidiViewsFactory.h"

#include "juceveloranlib/src/Midi/Views/MidiAssignmentResultList.h"
#include "juceveloranlib/src/Midi/Views/VeloranToolbarMidiConfig.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetMidiViewsFactoryRows()
{
    // Built once, on the first call; later calls return a reference to the same rows, which stays
    // valid until program exit.
    static const std::vector<WidgetFactoryRow> rows = {
        {"toolbar_midiconfig", &VeloranToolbarMidiConfig::Create, true},
        {"midiassignmentresultlist", &MidiAssignmentResultList::Create},
        {"midiassignmentresultlistheader", WidgetFactoryRow::CreatorOf<MidiAssignmentResultListHeader>(), true},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
