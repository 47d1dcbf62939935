/*
 * Maps the element names of the tip and matrix widgets to the functions that create them, in one
 * table shared by its callers.
 */
#include "juceveloranlib/src/widgets/highlight/HighlightFactory.h"

#include "juceveloranlib/src/widgets/highlight/GraduationComponent.h"
#include "juceveloranlib/src/widgets/highlight/HighlightContainer.h"
#include "juceveloranlib/src/widgets/highlight/HighlightMenu.h"
#include "juceveloranlib/src/widgets/highlight/MatrixLine.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetHighlightFactoryRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const std::vector<WidgetFactoryRow> rows = {
        // The containers hold the control or the rows written inside them.
        {"highlightcontainer", WidgetFactoryRow::CreatorOf<HighlightContainer>(), true},
        {"highlightmenu", WidgetFactoryRow::CreatorOf<HighlightMenu>()},
        {"graduation", WidgetFactoryRow::CreatorOf<GraduationComponent>()},
        {"matrixline", MatrixLine::Create},
        {"matrixhighlight", WidgetFactoryRow::CreatorOf<MatrixHighlight>(), true},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
