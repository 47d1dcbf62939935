/*
 * Registers two widget elements with the declarative UI builder. One row picks between two EQ
 * implementations while the component is being made, depending on which slot view the builder is
 * making; the other creates the velocity browser directly.
 */
#include "juceveloranlib/src/widgets/ormandv1/LegacyEditorsFactory.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/widgets/eq/ParamEQEditor.h"
#include "juceveloranlib/src/widgets/ormandv1/BrowsableVelocityEditor.h"
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedParamEQ.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
std::unique_ptr<DeclarativeUI::SmartComponent> MakeParamEQ(const XmlTools::Node* node, const std::string& name,
                                                           IMidiAssignmentManager*,
                                                           DeclarativeUI::UIBuilderContext& context)
{
    // Only the legacy sibling's slot view has the legacy editor; everywhere else it is the five-band one.
    const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    // The cast gives null for a null generator as well as for one of another type, so this test
    // has to come before BuildsLegacySlot is called.
    if (builder == nullptr || !builder->BuildsLegacySlot())
        return ParamEQ::Create(node, name, context);
    return DeprecatedParamEQ::Create(node, name, context);
}
} // namespace

const std::vector<WidgetFactoryRow>& GetLegacyEditorsFactoryRows()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // for callers that store its address.
    static const std::vector<WidgetFactoryRow> rows = {
        {"param-eq", MakeParamEQ},
        {"browsablevelocityeditor", WidgetFactoryRow::CreatorOf<BrowsableVelocityEditor>(), true},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
