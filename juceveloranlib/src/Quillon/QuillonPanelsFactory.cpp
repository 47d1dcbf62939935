/*
 * Supplies the tables that tie element names to the functions creating their components. The two
 * modulation strip rows are made on request, because their creators carry a reader for destination
 * choices. The full table is built once and includes those same two rows with an empty reader.
 */
#include "juceveloranlib/src/Quillon/QuillonPanelsFactory.h"

#include "juceveloranlib/src/Quillon/LayerPartsOrganizer.h"
#include "juceveloranlib/src/Quillon/ModKnobBg.h"
#include "juceveloranlib/src/Quillon/ModStripView.h"
#include "juceveloranlib/src/Quillon/ModulationStrip.h"
#include "juceveloranlib/src/Quillon/QuillonBg.h"
#include "juceveloranlib/src/Quillon/QuillonEventListener.h"

namespace Veloran::JuceVeloranLib::Quillon
{
std::vector<WidgetFactoryRow> GetModStripFactoryRows(ModDestinationChoicesReader reader)
{
    // Both lambdas hold their own copy of the reader, so the rows stay usable after this
    // function's argument is gone.
    const auto strip =
        [reader](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                 DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
        return ModulationStrip::Create(node, name, context, reader);
    };
    const auto view =
        [reader](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                 DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
        return ModStripView::Create(node, name, context, reader);
    };
    return {
        {"modulation-strip", strip, false},
        // Its slots are written inside it.
        {"mod-strip-view", view, true},
    };
}

const std::vector<WidgetFactoryRow>& GetQuillonPanelsFactoryRows()
{
    // Initialised on the first call, which C++ guarantees to happen once even with several
    // threads. The returned reference stays valid until static objects are destroyed.
    static const std::vector<WidgetFactoryRow> rows = [] {
        std::vector<WidgetFactoryRow> all = {
            // The organiser and its slots hold the part panels written inside them.
            {"layer-parts-organizer", WidgetFactoryRow::CreatorOf<LayerPartsOrganizer>(), true},
            {"layer-part-placeholder", WidgetFactoryRow::CreatorOf<LayerPartPlaceholder>(), true},
            // The knob it sits behind is written inside it.
            {"modknobbg", WidgetFactoryRow::CreatorOf<ModKnobBg>(), true},
            {"quillon-bg", WidgetFactoryRow::CreatorOf<QuillonBg>(), true},
            // Components written inside it are built, as in every instrument element.
            {"quillon_event_listener", WidgetFactoryRow::CreatorOf<QuillonEventListener>(), true},
        };
        // The loop keeps the temporary vector alive until it ends, so its rows can be moved out.
        for (WidgetFactoryRow& row : GetModStripFactoryRows({}))
            all.push_back(std::move(row));
        return all;
    }();
    return rows;
}
} // namespace Veloran::JuceVeloranLib::Quillon
