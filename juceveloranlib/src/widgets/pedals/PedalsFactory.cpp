/*
 * Holds one table that ties the three pedal element names to the functions creating their widgets;
 * it is built on the first call and then handed out by reference, so callers share the same rows.
 */
#include "juceveloranlib/src/widgets/pedals/PedalsFactory.h"

#include "juceveloranlib/src/widgets/pedals/EffectPedals.h"
#include "juceveloranlib/src/widgets/pedals/ModulableButton.h"
#include "juceveloranlib/src/widgets/pedals/PartialSelector.h"


namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetPedalsFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        // The items, pedals and effects are written inside the element.
        {"partialselector", WidgetFactoryRow::CreatorOf<PartialSelector>(), true},
        {"effect-pedals", WidgetFactoryRow::CreatorOf<EffectPedals>(), true},
        {"modbutton", ModulableButton::Make},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
