#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IMidiAssignmentManager;

// One row of the GUI builder's widget factory: a GUI XML element name and
// the creator of its component. Each widget family publishes its rows; a
// builder takes them with AddWidgetFactoryRows. A creator throws CException
// for a configuration error.
struct WidgetFactoryRow
{
    using Creator = std::function<std::unique_ptr<DeclarativeUI::SmartComponent>(
        const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* midiManager,
        DeclarativeUI::UIBuilderContext& context)>;

    std::string_view mElement;
    Creator mCreate;
    // False for the elements that build or own their child nodes themselves;
    // the builder builds the child nodes of every other element into it.
    bool mBuildsChildren = true;

    // The creator of a class whose static Create(node, name, context) makes it.
    template <class Kind>
    static Creator CreatorOf()
    {
        return [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                  DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
            return Kind::Create(node, name, context);
        };
    }
};
} // namespace Veloran::JuceVeloranLib
