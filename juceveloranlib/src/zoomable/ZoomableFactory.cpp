/*
 * Supplies the table that ties the two zoomable element names to their creators; it is built on
 * the first call and shared by later ones.
 */
#include "juceveloranlib/src/zoomable/ZoomableFactory.h"

#include "juceveloranlib/src/zoomable/ZoomableComponent.h"
#include "juceveloranlib/src/zoomable/ZoomableHeader.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetZoomableFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"zoomablecomponent", WidgetFactoryRow::CreatorOf<ZoomableComponent>(), true},
        {"zoomableheader", WidgetFactoryRow::CreatorOf<ZoomableHeader>(), true},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
