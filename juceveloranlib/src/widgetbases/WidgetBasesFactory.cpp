#include "juceveloranlib/src/widgetbases/WidgetBasesFactory.h"

#include "juceveloranlib/src/widgetbases/Flex.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
WidgetFactoryRow::Creator FlexCreator(bool horizontal)
{
    return [horizontal](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                        DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
        return DeclarativeUI::Flex::Create(node, name, context, horizontal);
    };
}
} // namespace

const std::vector<WidgetFactoryRow>& GetWidgetBasesFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"flex-horizontal", FlexCreator(true), true},
        {"flex-vertical", FlexCreator(false), true},
    };
    return rows;
}

const std::vector<DeclarativeUI::ActionFactoryRow>& GetWidgetBasesActionRows()
{
    static const std::vector<DeclarativeUI::ActionFactoryRow> rows;
    return rows;
}
} // namespace Veloran::JuceVeloranLib
