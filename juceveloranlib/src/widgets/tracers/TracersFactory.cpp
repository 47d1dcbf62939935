/*
 * Maps the XML element names of the three tracer widgets to their creators for a builder to
 * register.
 */
#include "juceveloranlib/src/widgets/tracers/TracersFactory.h"

#include "juceveloranlib/src/widgets/tracers/CircularBandsViewer.h"
#include "juceveloranlib/src/widgets/tracers/FeedbackTracer.h"
#include "juceveloranlib/src/widgets/tracers/StreamFeedbackTracer.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetTracersFactoryRows()
{
    // Built once, on the first call; the returned reference stays valid until the program's static
    // objects are destroyed.
    static const std::vector<WidgetFactoryRow> rows = {
        {"feedbacktracer", WidgetFactoryRow::CreatorOf<FeedbackTracer>()},
        {"streamfeedbacktracer", WidgetFactoryRow::CreatorOf<StreamFeedbackTracer>()},
        {"circular-bands-view", WidgetFactoryRow::CreatorOf<CircularBandsViewer>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
