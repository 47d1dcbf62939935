/*
 * Builds the table that maps each shape element name to the function creating its widget. The two
 * envelope rows go through MakeEditor, because those editors also take a preset manager; the other
 * rows use the creator that WidgetFactoryRow supplies for the class. Callers get the table by
 * reference and hand it to a builder.
 */
#include "juceveloranlib/src/widgets/shapes/ShapesFactory.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/widgets/shapes/DispersionPanel.h"
#include "juceveloranlib/src/widgets/shapes/GrainShapeScreen.h"
#include "juceveloranlib/src/widgets/shapes/MsegRegenDrawingFeature.h"
#include "juceveloranlib/src/widgets/shapes/ShapeScreen.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
using Made = std::unique_ptr<DeclarativeUI::SmartComponent>;

// The editors record their undo steps in the builder's preset manager's history.
template <class Editor>
Made MakeEditor(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                DeclarativeUI::UIBuilderContext& context)
{
    // The cast gives null when the context's generator is null or no UIBuilder; the editor is then
    // created with a null preset manager.
    const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    return Editor::Create(node, name, context, builder != nullptr ? builder->GetPresetManager() : nullptr);
}
} // namespace

const std::vector<WidgetFactoryRow>& GetShapesFactoryRows()
{
    // Built once, on the first call; the reference returned stays valid until the program ends.
    static const std::vector<WidgetFactoryRow> rows = {
        {"regen-drawing_multisegment", MakeEditor<MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>>},
        {"regen-drawing_loopablemultisegment", MakeEditor<MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>>},
        {"dispersion_panel", WidgetFactoryRow::CreatorOf<DispersionPanel>()},
        {"grainshapescreen", WidgetFactoryRow::CreatorOf<GrainShapeScreen>()},
        // The instrument builds the components written inside its screens.
        {"shapescreen", WidgetFactoryRow::CreatorOf<LumoraShared::ShapeScreen>(), true},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
