#include "juceveloranlib/src/widgets/keyboards/KeyboardsFactory.h"

#include "juceveloranlib/src/widgets/keyboards/SoftKeyboard.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetKeyboardsFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"soft-keyboard",
         [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
            DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
             return SoftKeyboard::Create(node, name, context);
         }},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
