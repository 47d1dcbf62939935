/*
 * Supplies the table that ties the names of the curve widgets to the functions that build them.
 * Six rows use the widget class's own creator through CreatorOf, while the velocity editor goes
 * through a local function that picks one of two classes each time it is called. The table is
 * built on the first request, and later calls hand out the same vector.
 */
#include "juceveloranlib/src/widgets/curves/CurvesFactory.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/widgets/curves/BasicCurveEditor.h"
#include "juceveloranlib/src/widgets/curves/CurveEditor.h"
#include "juceveloranlib/src/widgets/curves/CurveSmallView.h"
#include "juceveloranlib/src/widgets/curves/EnvelopeEditor.h"
#include "juceveloranlib/src/widgets/curves/EnvelopeMixer.h"
#include "juceveloranlib/src/widgets/curves/ModulationCurve.h"
#include "juceveloranlib/src/widgets/curves/VelocityCurveEditor.h"
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedVelocityCurveEditor.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
// The legacy sibling's slot view keeps the velocity editor its presets were drawn with.
std::unique_ptr<DeclarativeUI::SmartComponent> MakeVelocityCurveEditor(const XmlTools::Node* node,
                                                                       const std::string& name, IMidiAssignmentManager*,
                                                                       DeclarativeUI::UIBuilderContext& context)
{
    // The cast yields null both for a null generator and for one that is not a UIBuilder, so
    // either case falls through to VelocityCurveEditor.
    const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    if (builder != nullptr && builder->BuildsLegacySlot())
        return DeprecatedVelocityCurveEditor::Create(node, name, context);
    return VelocityCurveEditor::Create(node, name, context);
}
} // namespace

const std::vector<WidgetFactoryRow>& GetCurvesFactoryRows()
{
    // A function-local static is initialised once, even when first calls overlap, so the returned
    // reference stays good until static destruction.
    static const std::vector<WidgetFactoryRow> rows = {
        {"modulation-curve", WidgetFactoryRow::CreatorOf<ModulationCurve>(), false},
        {"envelopeeditor", WidgetFactoryRow::CreatorOf<EnvelopeEditor>(), false},
        {"envelopemixer", WidgetFactoryRow::CreatorOf<EnvelopeMixer>()},
        {"basiccurveeditor", WidgetFactoryRow::CreatorOf<BasicCurveEditor>()},
        {"velocitycurveeditor", MakeVelocityCurveEditor},
        {"curve-small-view", WidgetFactoryRow::CreatorOf<CurveSmallView>()},
        {"curve-editor", WidgetFactoryRow::CreatorOf<CurveEditor>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
