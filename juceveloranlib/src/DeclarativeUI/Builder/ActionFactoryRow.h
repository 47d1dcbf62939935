#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class UIBuilder;

// One row of the GUI builder's action factory: an element name of the
// "actions" section and the creator of its action. Each action family
// publishes its rows; a builder takes them with AddActionFactoryRows. The
// creator gets the builder to find the components the action works on, and
// throws CException for a configuration error.
struct ActionFactoryRow
{
    using Creator = std::function<std::unique_ptr<ISmartComponentListener>(
        const XmlTools::Node* node, const std::string& title, UIBuilder& builder)>;

    std::string_view mElement;
    Creator mCreate;

    // The row of an action class whose static Create(node, title, builder) makes it.
    template <class Action>
    static ActionFactoryRow Of(std::string_view element)
    {
        return {element, [](const XmlTools::Node* node, const std::string& title, UIBuilder& builder) {
                    return std::unique_ptr<ISmartComponentListener>(Action::Create(node, title, builder));
                }};
    }
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
