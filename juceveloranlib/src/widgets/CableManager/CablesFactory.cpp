/*
 * Holds the table that ties the patch bay's XML tags to the code creating each widget. A builder
 * adds these rows before it reads a description, as the test fixture does with
 * AddWidgetFactoryRows.
 */
#include "juceveloranlib/src/widgets/CableManager/CablesFactory.h"

#include "juceveloranlib/src/widgets/CableManager/CableJacks.h"
#include "juceveloranlib/src/widgets/CableManager/CableManager.h"
#include "juceveloranlib/src/widgets/CableManager/StackableCableJacks.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetCablesFactoryRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<WidgetFactoryRow> rows = {
        // The jacks are children of the patch bay.
        {"cablemanager", WidgetFactoryRow::CreatorOf<CableManager>(), true},
        {"cableinput", WidgetFactoryRow::CreatorOf<CableInput>()},
        {"cableoutput", WidgetFactoryRow::CreatorOf<CableOutput>()},
        {"stackable_cableinput", WidgetFactoryRow::CreatorOf<StackableCableInput>()},
        {"stackable_cableoutput", WidgetFactoryRow::CreatorOf<StackableCableOutput>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
