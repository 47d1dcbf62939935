/*
 * Maps the XML element names of this folder's widgets to their creators, for a builder to
 * register.
 */
#include "juceveloranlib/src/widgets/visualisers/VisualisersFactory.h"

#include "juceveloranlib/src/widgets/visualisers/Histogram.h"
#include "juceveloranlib/src/widgets/visualisers/TimeRuler.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetVisualisersFactoryRows()
{
    // Built on the first call; the returned reference stays valid afterwards.
    static const std::vector<WidgetFactoryRow> rows = {
        {"timeruler", WidgetFactoryRow::CreatorOf<TimeRuler>()},
        {"histogram", WidgetFactoryRow::CreatorOf<Histogram>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
