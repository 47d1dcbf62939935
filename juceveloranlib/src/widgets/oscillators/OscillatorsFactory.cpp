/*
 * Maps the markup names of the oscillator viewers to the creators of their classes.
 */
#include "juceveloranlib/src/widgets/oscillators/OscillatorsFactory.h"

#include "juceveloranlib/src/widgets/oscillators/HarmonicOscViewer.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTable3DViewer.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTableViewer.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetOscillatorsFactoryRows()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid; a new viewer needs a row here.
    static const std::vector<WidgetFactoryRow> rows = {
        // The instrument builds the components written inside its viewers.
        {"wtviewer", WidgetFactoryRow::CreatorOf<WaveTableViewer>(), true},
        {"wt3dviewer", WidgetFactoryRow::CreatorOf<WaveTable3DViewer>(), true},
        {"harmviewer", WidgetFactoryRow::CreatorOf<HarmonicOscViewer>(), true},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
