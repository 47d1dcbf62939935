#include "juceveloranlib/src/widgets/joystick/JoystickFactory.h"

#include "juceveloranlib/src/widgets/joystick/Joystick.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetJoystickFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"joystick",
         [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* midi,
            DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
             return Joystick::Create(node, name, midi, context);
         }},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
