/*
 * Ties three action names to their classes. The table is made on the first call, once even if
 * threads race, and later calls get the same vector.
 */
#include "juceveloranlib/src/SliderActions/SliderActionsFactory.h"

#include "juceveloranlib/src/SliderActions/KnobMover.h"
#include "juceveloranlib/src/SliderActions/MouseActions.h"

namespace Veloran::JuceVeloranLib
{
using DeclarativeUI::ActionFactoryRow;

const std::vector<ActionFactoryRow>& GetSliderActionRows()
{
    static const std::vector<ActionFactoryRow> rows{
        ActionFactoryRow::Of<KnobMover>("knob-mover"),
        ActionFactoryRow::Of<MouseDispatcher>("mouse_dispatcher"),
        ActionFactoryRow::Of<ClickAndDragSelector>("click_and_drag_selector"),
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
