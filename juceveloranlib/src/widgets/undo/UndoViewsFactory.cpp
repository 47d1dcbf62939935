/*
 * Maps the two XML element names of the undo widgets to their creators, in a table that a builder
 * takes through AddWidgetFactoryRows.
 */
#include "juceveloranlib/src/widgets/undo/UndoViewsFactory.h"

#include "juceveloranlib/src/widgets/undo/UndoSystemDisplay.h"
#include "juceveloranlib/src/widgets/undo/UndoSystemDisplayList.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetUndoViewsFactoryRows()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<WidgetFactoryRow> rows = {
        {"undosystemdisplay", WidgetFactoryRow::CreatorOf<UndoSystemDisplay>(), true},
        {"undosystemdisplaylist", WidgetFactoryRow::CreatorOf<UndoSystemDisplayList>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
