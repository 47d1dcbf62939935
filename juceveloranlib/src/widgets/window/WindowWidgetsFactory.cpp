/*
 * Lists the XML tag names of the window widgets together with the functions that create them, so
 * that a builder can look a widget up by its tag.
 */
#include "juceveloranlib/src/widgets/window/WindowWidgetsFactory.h"

#include "juceveloranlib/src/widgets/window/CustomShapedComponent.h"
#include "juceveloranlib/src/widgets/window/FileDropTarget.h"
#include "juceveloranlib/src/widgets/window/SyncedTimeRuler.h"
#include "juceveloranlib/src/widgets/window/WindowCorners.h"
#include "juceveloranlib/src/widgets/window/WindowResizerButton.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetWindowWidgetsFactoryRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The controlled button's Create also takes a MIDI assignment manager and is entered
    // directly instead of through CreatorOf.
    static const std::vector<WidgetFactoryRow> rows = {
        {"windowresizerbutton", WidgetFactoryRow::CreatorOf<WindowResizerButton>()},
        {"windowresizerbuttoncontrolled", &WindowResizerButtonControlled::Create},
        {"scalecornercomponent", WidgetFactoryRow::CreatorOf<ScaleCornerComponent>()},
        {"resizablecornercomponent", WidgetFactoryRow::CreatorOf<ResizableCornerComponent>()},
        {"filedroptarget", WidgetFactoryRow::CreatorOf<FileDropTarget>()},
        {"syncedtimeruler", WidgetFactoryRow::CreatorOf<SyncedTimeRuler>()},
        {"custom-shaped-component", WidgetFactoryRow::CreatorOf<CustomShapedComponent>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
