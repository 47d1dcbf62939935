/*
 * Pairs the XML tags of the ribbon and the clock with their creators, in a table built on the
 * first call and shared afterwards.
 */
#include "juceveloranlib/src/widgets/misc/MiscFactory.h"

#include "juceveloranlib/src/widgets/misc/LiveClock.h"
#include "juceveloranlib/src/widgets/misc/Ribbon.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetMiscFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"ribbon", WidgetFactoryRow::CreatorOf<Ribbon>()},
        {"liveclock", WidgetFactoryRow::CreatorOf<LiveClock>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
