#include "juceveloranlib/src/widgets/CableManager/CablesFactory.h"

#include "juceveloranlib/src/widgets/CableManager/CableJacks.h"
#include "juceveloranlib/src/widgets/CableManager/CableManager.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetCablesFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        // The jacks are children of the patch bay.
        {"cablemanager", WidgetFactoryRow::CreatorOf<CableManager>(), true},
        {"cableinput", WidgetFactoryRow::CreatorOf<CableInput>()},
        {"cableoutput", WidgetFactoryRow::CreatorOf<CableOutput>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
