/*
 * Turns the name of an action element into an action object and notes layouts and the tutorial
 * action in the builder's members. A fixed table lists the known element names, but its own
 * creators all throw, so a working action for such a name comes from a row that
 * AddActionFactoryRows has checked against the table and stored. CreateAction asks the stored rows
 * first, then the table, and passes names found in neither to CreateSpecificAction. A family's
 * rows therefore have to be added before its elements are built.
 */
#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/BuilderLocation.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ElementHash.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"

#include <algorithm>
#include <array>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
using ActionCreator = ISmartComponentListener* (*)(UIBuilder& builder, const XmlTools::Node* node,
                                                   const char* className, const std::string& name,
                                                   const std::string& title);

// The names are raw pointers, which works because the table fills them with string literals that
// live as long as the program.
struct ActionRow
{
    std::uint64_t mHash;
    const char* mName;
    const char* mClassName;
    ActionCreator mCreator;
};

// Never returns. A layout element titled Main that has no family row ends in "Action layout
// (Layout, title = Main) is not available in this build", which keeps a known name without its
// family apart from an unknown one.
ISmartComponentListener* CreateNotAvailable(UIBuilder&, const XmlTools::Node*, const char* className,
                                            const std::string& name, const std::string& title)
{
    VELORAN_BUILDER_THROW("CreateNotAvailable", "Action " + name + " (" + className + ", title = " + title +
                                                    ") is not available in this build");
}

// The size is written out and has to change together with the rows. One row too many doesn't
// compile, but one too few leaves a zeroed last entry whose name is null. A family can't supply an
// element that has no row here, because AddActionFactoryRows rejects it.
constexpr std::array<ActionRow, 44> kActionRows{{
    {ElementHash("multicomponentlistener"), "multicomponentlistener", "MultiComponentListener", CreateNotAvailable},
    {ElementHash("signal_dispatcher"), "signal_dispatcher", "SignalDispatcher", CreateNotAvailable},
    {ElementHash("data_dispatcher"), "data_dispatcher", "DataDispatcher", CreateNotAvailable},
    {ElementHash("group_dispatcher"), "group_dispatcher", "GroupDispatcher", CreateNotAvailable},
    {ElementHash("mouse_dispatcher"), "mouse_dispatcher", "MouseDispatcher", CreateNotAvailable},
    {ElementHash("linkedcompparamdispatcher"), "linkedcompparamdispatcher", "LinkedComponentParamDispatcher",
     CreateNotAvailable},
    {ElementHash("param_copier"), "param_copier", "ParamCopier", CreateNotAvailable},
    {ElementHash("exclusive_combobox"), "exclusive_combobox", "ExclusiveComboboxValue", CreateNotAvailable},
    {ElementHash("view_linked_group"), "view_linked_group", "ViewLinkedGroup", CreateNotAvailable},
    {ElementHash("modulationmanager"), "modulationmanager", "ModulationManager", CreateNotAvailable},
    {ElementHash("param_block_selector"), "param_block_selector", "ParamBlockSelector", CreateNotAvailable},
    {ElementHash("param_block_modifier"), "param_block_modifier", "ParamBlockModifier", CreateNotAvailable},
    {ElementHash("mouseboundsscroll"), "mouseboundsscroll", "MouseBoundsScroll", CreateNotAvailable},
    {ElementHash("multienvautozoom"), "multienvautozoom", "MultiEnvAutoZoom", CreateNotAvailable},
    {ElementHash("copyselector"), "copyselector", "CopySelector", CreateNotAvailable},
    {ElementHash("click_and_drag_selector"), "click_and_drag_selector", "ClickAndDragSelector", CreateNotAvailable},
    {ElementHash("positionner"), "positionner", "Positionner", CreateNotAvailable},
    {ElementHash("relative-positionner"), "relative-positionner", "RelativePositionner", CreateNotAvailable},
    {ElementHash("envelopepanelmanager"), "envelopepanelmanager", "EnvelopePanelManager", CreateNotAvailable},
    {ElementHash("msegpanelmanager"), "msegpanelmanager", "MsegPanelManager", CreateNotAvailable},
    {ElementHash("unisonpolyconstrainer"), "unisonpolyconstrainer", "UnisonPolyConstrainer", CreateNotAvailable},
    {ElementHash("env_tabbed_group"), "env_tabbed_group", "EnvelopeTabbedGroup", CreateNotAvailable},
    {ElementHash("component-animator"), "component-animator", "ComponentAnimator", CreateNotAvailable},
    {ElementHash("ms-component-animator"), "ms-component-animator", "MultipleStepComponentAnimator",
     CreateNotAvailable},
    {ElementHash("component-flasher"), "component-flasher", "ComponentFlasher", CreateNotAvailable},
    {ElementHash("animated-layout"), "animated-layout", "AnimatedLayout", CreateNotAvailable},
    {ElementHash("layout"), "layout", "Layout", CreateNotAvailable},
    {ElementHash("abcomparison"), "abcomparison", "ABComparison", CreateNotAvailable},
    {ElementHash("mini_preset_manager"), "mini_preset_manager", "MiniPresetManager", CreateNotAvailable},
    {ElementHash("localpresetmanager"), "localpresetmanager", "LocalPresetManager", CreateNotAvailable},
    {ElementHash("groupvoicemanager"), "groupvoicemanager", "GroupVoiceManager", CreateNotAvailable},
    {ElementHash("view_linked_controlled"), "view_linked_controlled", "ViewLinkedControlled", CreateNotAvailable},
    {ElementHash("view_linked"), "view_linked", "ViewLinked", CreateNotAvailable},
    {ElementHash("tuto_action"), "tuto_action", "TutorialAction", CreateNotAvailable},
    {ElementHash("function-generator"), "function-generator", "FunctionGenerator", CreateNotAvailable},
    {ElementHash("animation"), "animation", "Animation", CreateNotAvailable},
    {ElementHash("knob-mover"), "knob-mover", "KnobMover", CreateNotAvailable},
    {ElementHash("param_changed_notifier"), "param_changed_notifier", "ParamChangedNotifier", CreateNotAvailable},
    {ElementHash("tabbed_group"), "tabbed_group", "TabbedGroupControlled", CreateNotAvailable},
    {ElementHash("resizable_tabbed_group"), "resizable_tabbed_group", "ResizableTabbedGroupControlled",
     CreateNotAvailable},
    {ElementHash("sliding_tabbed_group"), "sliding_tabbed_group", "SlidingTabbedGroupControlled", CreateNotAvailable},
    {ElementHash("discrete_signal_converter"), "discrete_signal_converter", "DiscreteSignalConverter",
     CreateNotAvailable},
    {ElementHash("discrete_constant_converter"), "discrete_constant_converter", "DiscreteConstantConverter",
     CreateNotAvailable},
    {ElementHash("discrete_param_converter"), "discrete_param_converter", "DiscreteParamConverter", CreateNotAvailable},
}};

// Returns the first row with this hash, or null. Only the hash is compared, so a caller that needs
// the exact text has to compare mName as well, as AddActionFactoryRows does.
const ActionRow* FindRow(std::uint64_t hash)
{
    for (const ActionRow& row : kActionRows)
        if (row.mHash == hash)
            return &row;
    return nullptr;
}
} // namespace

std::vector<FactoryRow> ActionFactoryRows()
{
    std::vector<FactoryRow> rows;
    for (const ActionRow& row : kActionRows)
        rows.push_back({row.mHash, row.mName, row.mClassName});
    return rows;
}

void UIBuilder::AddActionFactoryRows(const std::vector<ActionFactoryRow>& rows)
{
    for (const ActionFactoryRow& row : rows)
    {
        const ActionRow* tableRow = FindRow(ElementHash(row.mElement));
        // The null test has to come first because mName is read through the pointer. The text
        // comparison then rules out a different name with the same hash, and an empty creator is
        // refused here rather than when an element is built.
        if (tableRow == nullptr || row.mElement != tableRow->mName || !row.mCreate)
            VELORAN_BUILDER_THROW("UIBuilder::AddActionFactoryRows",
                                  "Action factory row for an unknown element: " + std::string(row.mElement));
        // A second row for the same element replaces the first, so the family added last wins.
        // Rows stored before a bad one stay stored when the exception leaves the loop.
        mActionFamilyRows.insert_or_assign(std::string(row.mElement), row);
    }
}

ISmartComponentListener* UIBuilder::CreateAction(const XmlTools::Node* node, const std::string& name,
                                                 const std::string& title)
{
    // A family row has to be tried before the table, whose creator for the same name would throw.
    if (const auto family = mActionFamilyRows.find(name); family != mActionFamilyRows.end())
    {
        std::unique_ptr<ISmartComponentListener> action = family->second.mCreate(node, title, *this);
        if (action == nullptr)
            VELORAN_BUILDER_THROW("UIBuilder::CreateAction",
                                  "Action " + name + " (title = " + title + ") was not created");
        // The action is noted while the unique_ptr still owns it, so it is destroyed if noting
        // throws. After release, the caller is responsible for the object.
        NoteCreatedAction(name, action.get());
        return action.release();
    }
    if (name.empty())
        return CreateSpecificAction(node, title);
    const ActionRow* row = FindRow(ElementHash(name));
    // A name without a table row is not an error yet: CreateSpecificAction decides what becomes of
    // it, as it does for an empty name.
    if (row == nullptr)
        return CreateSpecificAction(node, title);
    ISmartComponentListener* action = row->mCreator(*this, node, row->mClassName, name, title);
    NoteCreatedAction(name, action);
    return action;
}

// Layouts add up in creation order, while a later tuto_action replaces an earlier one. The members
// hold plain pointers, so they are usable only as long as the action lives.
void UIBuilder::NoteCreatedAction(const std::string& name, ISmartComponentListener* action)
{
    if (action == nullptr)
        return;
    if (name == "layout" || name == "animated-layout")
        mLayouts.push_back(action);
    else if (name == "tuto_action")
        mTutorialAction = action;
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
