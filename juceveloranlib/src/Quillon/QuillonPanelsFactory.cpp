#include "juceveloranlib/src/Quillon/QuillonPanelsFactory.h"

#include "juceveloranlib/src/Quillon/LayerPartsOrganizer.h"
#include "juceveloranlib/src/Quillon/ModKnobBg.h"
#include "juceveloranlib/src/Quillon/ModStripView.h"
#include "juceveloranlib/src/Quillon/ModulationStrip.h"
#include "juceveloranlib/src/Quillon/QuillonBg.h"
#include "juceveloranlib/src/Quillon/QuillonEventListener.h"

namespace Veloran::JuceVeloranLib::Quillon
{
const std::vector<WidgetFactoryRow>& GetQuillonPanelsFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        // The organiser and its slots hold the part panels written inside them.
        {"layer-parts-organizer", WidgetFactoryRow::CreatorOf<LayerPartsOrganizer>(), true},
        {"layer-part-placeholder", WidgetFactoryRow::CreatorOf<LayerPartPlaceholder>(), true},
        {"modulation-strip", WidgetFactoryRow::CreatorOf<ModulationStrip>()},
        // Its slots are written inside it.
        {"mod-strip-view", WidgetFactoryRow::CreatorOf<ModStripView>(), true},
        // The knob it sits behind is written inside it.
        {"modknobbg", WidgetFactoryRow::CreatorOf<ModKnobBg>(), true},
        {"quillon-bg", WidgetFactoryRow::CreatorOf<QuillonBg>(), true},
        {"quillon_event_listener", WidgetFactoryRow::CreatorOf<QuillonEventListener>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib::Quillon
