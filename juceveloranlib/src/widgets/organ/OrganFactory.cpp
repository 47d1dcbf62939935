/*
 * Pairs the "tremont-wavedrawer" tag with its creator, in a table built on the first call and
 * shared afterwards.
 */
#include "juceveloranlib/src/widgets/organ/OrganFactory.h"

#include "juceveloranlib/src/widgets/organ/TremontWaveDrawer.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetOrganFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"tremont-wavedrawer", WidgetFactoryRow::CreatorOf<TremontWaveDrawer>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
