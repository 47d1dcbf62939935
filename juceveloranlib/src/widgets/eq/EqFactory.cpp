/*
 * Supplies the widget factory row of the multi-band editor from one static table, built on the
 * first call.
 */
#include "juceveloranlib/src/widgets/eq/EqFactory.h"

#include "juceveloranlib/src/widgets/eq/MultiBandEQ.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetEqFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"multibandeq", WidgetFactoryRow::CreatorOf<MultiBandEQ>(), false},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
