/*
 * Maps the XML element names of the joystick family to the functions that build their widgets, so
 * that a caller holding a name and a node can create the right one through a common pointer type.
 */
#include "juceveloranlib/src/widgets/joystick/JoystickFactory.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/widgets/joystick/Joystick.h"
#include "juceveloranlib/src/widgets/joystick/JoystickPath.h"
#include "juceveloranlib/src/widgets/joystick/VocalFilterComponentXY.h"
#include "juceveloranlib/src/widgets/joystick/XYPad.h"
#include "juceveloranlib/src/widgets/joystick/XYParameterPin.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetJoystickFactoryRows()
{
    using Node = XmlTools::Node;
    using Context = DeclarativeUI::UIBuilderContext;
    using Made = std::unique_ptr<DeclarativeUI::SmartComponent>;
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<WidgetFactoryRow> rows = {
        {"joystick",
         [](const Node* node, const std::string& name, IMidiAssignmentManager* midi, Context& context) -> Made {
             // The explicit return type makes the lambda convert the derived unique_ptr to the
             // common one.
             return Joystick::Create(node, name, midi, context);
         }},
        {"xypad", WidgetFactoryRow::CreatorOf<XYPad>(), true},
        {"xyparameterpin", WidgetFactoryRow::CreatorOf<XYParameterPin>()},
        {"vocalfilter",
         [](const Node* node, const std::string& name, IMidiAssignmentManager*, Context& context) -> Made {
             auto pad = VocalFilterComponentXY::Create(node, name, context);
             // The preset manager can be had just from a UIBuilder. With another generator, or a
             // null one, the cast gives null and the pad is returned without it.
             if (const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator))
                 pad->SetPresetManager(builder->GetPresetManager());
             return pad;
         },
         true},
        {"joystick-path", WidgetFactoryRow::CreatorOf<JoystickPath>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
