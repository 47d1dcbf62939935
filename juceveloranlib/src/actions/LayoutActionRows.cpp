#include "juceveloranlib/src/actions/LayoutActionRows.h"

#include "juceveloranlib/src/actions/Layout.h"
#include "juceveloranlib/src/actions/Positionner.h"
#include "juceveloranlib/src/actions/TabbedGroup.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
using DeclarativeUI::ActionFactoryRow;
using Listener = std::unique_ptr<DeclarativeUI::ISmartComponentListener>;

template <class Action>
ActionFactoryRow Row(std::string_view element)
{
    return {element, [](const XmlTools::Node* node, const std::string& title, DeclarativeUI::UIBuilder& builder) {
                return Listener(Action::Create(node, title, builder));
            }};
}
} // namespace

const std::vector<ActionFactoryRow>& GetLayoutActionFactoryRows()
{
    static const std::vector<ActionFactoryRow> rows{
        Row<TabbedGroup>("tabbed_group"),
        Row<ResizableTabbedGroup>("resizable_tabbed_group"),
        Row<SlidingTabbedGroupControlled>("sliding_tabbed_group"),
        Row<Layout>("layout"),
        Row<Positionner>("positionner"),
        Row<RelativePositionner>("relative-positionner"),
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
