#include "juceveloranlib/src/widgets/pedals/PedalsFactory.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/widgets/pedals/EffectPedals.h"
#include "juceveloranlib/src/widgets/pedals/ModulableButton.h"
#include "juceveloranlib/src/widgets/pedals/PartialSelector.h"

#include <exception>

namespace Veloran::JuceVeloranLib
{
namespace
{
// A creation error names the element and its title before its own text.
WidgetFactoryRow::Creator Titled(const char* element, WidgetFactoryRow::Creator create)
{
    return [element, create](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* midi,
                             DeclarativeUI::UIBuilderContext& context) {
        try
        {
            return create(node, name, midi, context);
        }
        catch (const std::exception& error)
        {
            throw CException(std::string(element) + " " + name + ": " + AttributeReading::MessageOf(error),
                             "PedalsFactory.cpp", __LINE__);
        }
    };
}
} // namespace

const std::vector<WidgetFactoryRow>& GetPedalsFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        // The items, pedals and effects are written inside the element.
        {"partialselector", Titled("partialselector", WidgetFactoryRow::CreatorOf<PartialSelector>()), true},
        {"effect-pedals", Titled("effect-pedals", WidgetFactoryRow::CreatorOf<EffectPedals>()), true},
        {"modbutton", Titled("modbutton", ModulableButton::Make)},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
