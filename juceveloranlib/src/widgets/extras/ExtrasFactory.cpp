/*
 * Lists the XML element names of these widgets with the functions that create them. Ordinary
 * widgets are in one table, and the colour window, a shared component, is in a list of its own.
 */
#include "juceveloranlib/src/widgets/extras/ExtrasFactory.h"

#include "juceveloranlib/src/widgets/extras/ColorSelector.h"
#include "juceveloranlib/src/widgets/extras/CopyIcon.h"
#include "juceveloranlib/src/widgets/extras/OpenGLSlider.h"
#include "juceveloranlib/src/widgets/extras/Shadower.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
WidgetFactoryRow::Creator KnobCreator()
{
    // OpenGLSlider::Create needs the MIDI manager and returns its own type, so this wrapper passes
    // the manager on and converts the pointer to the base type.
    return [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* midiManager,
              DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
        return OpenGLSlider::Create(node, name, midiManager, context);
    };
}
} // namespace

const std::vector<WidgetFactoryRow>& GetExtrasFactoryRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<WidgetFactoryRow> rows = {
        {"opengl_knob", KnobCreator(), false},
        {"copyicon", WidgetFactoryRow::CreatorOf<CopyIcon>()},
        // The one child is built into the container.
        {"shadower", WidgetFactoryRow::CreatorOf<Shadower>(), true},
        {"glower", WidgetFactoryRow::CreatorOf<Glower>(), true},
    };
    return rows;
}

std::vector<DeclarativeUI::SharedComponentRow> GetExtrasSharedComponentRows()
{
    return {ColorSelector::MakeSharedRow()};
}
} // namespace Veloran::JuceVeloranLib
