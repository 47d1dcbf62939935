/*
 * Builds the table that ties XML element names to the functions creating this library's actions.
 * Rows come from ActionFactoryRow::Of for a class, or from LinkedViewRow for the two elements that
 * share ViewLinked and differ by one flag. GetActionFactoryRows joins them with the motion rows on
 * its first call and hands out the same vector afterwards.
 */
#include "juceveloranlib/src/actions/ActionFactory.h"

#include "juceveloranlib/src/actions/ABComparison.h"
#include "juceveloranlib/src/actions/DataDispatcher.h"
#include "juceveloranlib/src/actions/DiscreteConverters.h"
#include "juceveloranlib/src/actions/ExclusiveComboboxValue.h"
#include "juceveloranlib/src/actions/FunctionGenerator.h"
#include "juceveloranlib/src/actions/GroupActions.h"
#include "juceveloranlib/src/actions/LinkedComponentParamDispatcher.h"
#include "juceveloranlib/src/actions/ModulationManager.h"
#include "juceveloranlib/src/actions/MotionActions.h"
#include "juceveloranlib/src/actions/MultiComponentListener.h"
#include "juceveloranlib/src/actions/PanelManagers.h"
#include "juceveloranlib/src/actions/ParamBlocks.h"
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


// Two element names lead to one class here, so the row carries its own creator, which passes the
// flag as a fourth argument to CreateVL. The name is a std::string_view: pass a literal, or text
// that lives as long as the row.
ActionFactoryRow LinkedViewRow(std::string_view element, bool controlled)
{
    // The flag is captured by value because the function is called long after LinkedViewRow has
    // returned.
    return {element,
            [controlled](const XmlTools::Node* node, const std::string& title, DeclarativeUI::UIBuilder& builder) {
                // The explicit Listener gives the lambda the base pointer as its return type, with
                // ownership going to the caller.
                return Listener(ViewLinked::CreateVL(node, title, builder, controlled));
            }};
}
} // namespace

const std::vector<ActionFactoryRow>& GetActionFactoryRows()
{
    // A new action of this library needs its header above and one row here. This list must stay
    // ahead of the joined one, whose initialiser copies it.
    static const std::vector<ActionFactoryRow> rows{
        ActionFactoryRow::Of<MultiComponentListener>("multicomponentlistener"),
        ActionFactoryRow::Of<SignalDispatcher>("signal_dispatcher"),
        ActionFactoryRow::Of<DataDispatcher>("data_dispatcher"),
        ActionFactoryRow::Of<LinkedComponentParamDispatcher>("linkedcompparamdispatcher"),
        ActionFactoryRow::Of<ParamCopier>("param_copier"),
        ActionFactoryRow::Of<ExclusiveComboboxValue>("exclusive_combobox"),
        ActionFactoryRow::Of<ViewLinkedGroup>("view_linked_group"),
        ActionFactoryRow::Of<EnvelopePanelManager>("envelopepanelmanager"),
        ActionFactoryRow::Of<MsegPanelManager>("msegpanelmanager"),
        ActionFactoryRow::Of<UnisonPolyConstrainer>("unisonpolyconstrainer"),
        ActionFactoryRow::Of<EnvelopeTabbedGroup>("env_tabbed_group"),
        LinkedViewRow("view_linked_controlled", true),
        LinkedViewRow("view_linked", false),
        ActionFactoryRow::Of<FunctionGenerator>("function-generator"),
        ActionFactoryRow::Of<DiscreteSignalConverter>("discrete_signal_converter"),
        ActionFactoryRow::Of<DiscreteConstantConverter>("discrete_constant_converter"),
        ActionFactoryRow::Of<DiscreteParamConverter>("discrete_param_converter"),
        ActionFactoryRow::Of<ParamBlockSelector>("param_block_selector"),
        ActionFactoryRow::Of<ParamBlockModifier>("param_block_modifier"),
        ActionFactoryRow::Of<CopySelector>("copyselector"),
        ActionFactoryRow::Of<GroupDispatcher>("group_dispatcher"),
        ActionFactoryRow::Of<GroupVoiceManager>("groupvoicemanager"),
        ActionFactoryRow::Of<ModulationManager>("modulationmanager"),
        ActionFactoryRow::Of<ABComparison>("abcomparison"),
    };
    // The timed and mouse actions keep their rows in a file of their own.
    static const std::vector<ActionFactoryRow> all = [] {
        // The constant list is copied, then the motion rows go behind it, so this library's own
        // rows come first in the result.
        std::vector<ActionFactoryRow> joined = rows;
        const std::vector<ActionFactoryRow>& motion = GetMotionActionRows();
        joined.insert(joined.end(), motion.begin(), motion.end());
        return joined;
    }();
    // The reference stays valid until the program's statics are destroyed, so callers may keep it
    // without copying the rows.
    return all;
}
} // namespace Veloran::JuceVeloranLib
