#include "juceveloranlib/src/actions/ActionFactory.h"

#include "juceveloranlib/src/actions/DataDispatcher.h"
#include "juceveloranlib/src/actions/DiscreteConverters.h"
#include "juceveloranlib/src/actions/ExclusiveComboboxValue.h"
#include "juceveloranlib/src/actions/FunctionGenerator.h"
#include "juceveloranlib/src/actions/LinkedComponentParamDispatcher.h"
#include "juceveloranlib/src/actions/MotionActions.h"
#include "juceveloranlib/src/actions/MultiComponentListener.h"
#include "juceveloranlib/src/actions/PanelManagers.h"
#include "juceveloranlib/src/actions/ParamCopier.h"
#include "juceveloranlib/src/actions/SignalDispatcher.h"
#include "juceveloranlib/src/actions/UnisonPolyConstrainer.h"
#include "juceveloranlib/src/actions/ViewLinked.h"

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

ActionFactoryRow LinkedViewRow(std::string_view element, bool controlled)
{
    return {element,
            [controlled](const XmlTools::Node* node, const std::string& title, DeclarativeUI::UIBuilder& builder) {
                return Listener(ViewLinked::CreateVL(node, title, builder, controlled));
            }};
}
} // namespace

const std::vector<ActionFactoryRow>& GetActionFactoryRows()
{
    static const std::vector<ActionFactoryRow> rows{
        Row<MultiComponentListener>("multicomponentlistener"),
        Row<SignalDispatcher>("signal_dispatcher"),
        Row<DataDispatcher>("data_dispatcher"),
        Row<LinkedComponentParamDispatcher>("linkedcompparamdispatcher"),
        Row<ParamCopier>("param_copier"),
        Row<ExclusiveComboboxValue>("exclusive_combobox"),
        Row<ViewLinkedGroup>("view_linked_group"),
        Row<EnvelopePanelManager>("envelopepanelmanager"),
        Row<MsegPanelManager>("msegpanelmanager"),
        Row<UnisonPolyConstrainer>("unisonpolyconstrainer"),
        Row<EnvelopeTabbedGroup>("env_tabbed_group"),
        LinkedViewRow("view_linked_controlled", true),
        LinkedViewRow("view_linked", false),
        Row<FunctionGenerator>("function-generator"),
        Row<DiscreteSignalConverter>("discrete_signal_converter"),
        Row<DiscreteConstantConverter>("discrete_constant_converter"),
        Row<DiscreteParamConverter>("discrete_param_converter"),
    };
    // The timed and mouse actions keep their rows in a file of their own.
    static const std::vector<ActionFactoryRow> all = [] {
        std::vector<ActionFactoryRow> joined = rows;
        const std::vector<ActionFactoryRow>& motion = GetMotionActionRows();
        joined.insert(joined.end(), motion.begin(), motion.end());
        return joined;
    }();
    return all;
}
} // namespace Veloran::JuceVeloranLib
