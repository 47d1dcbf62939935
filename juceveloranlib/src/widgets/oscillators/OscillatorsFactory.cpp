#include "juceveloranlib/src/widgets/oscillators/OscillatorsFactory.h"

#include "juceveloranlib/src/widgets/oscillators/HarmonicOscViewer.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTable3DViewer.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTableViewer.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetOscillatorsFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"wtviewer", WidgetFactoryRow::CreatorOf<WaveTableViewer>()},
        {"wt3dviewer", WidgetFactoryRow::CreatorOf<WaveTable3DViewer>()},
        {"harmviewer", WidgetFactoryRow::CreatorOf<HarmonicOscViewer>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
