#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/BuilderLocation.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ElementHash.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/FactoryTables.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"

#include <algorithm>
#include <array>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
using ActionRow = FactoryTables::ActionRow;

ISmartComponentListener* CreateNotAvailable(UIBuilder&, const XmlTools::Node*, const char* className,
                                            const std::string& name, const std::string& title)
{
    VELORAN_BUILDER_THROW("CreateNotAvailable", "Action " + name + " (" + className + ", title = " + title +
                                                    ") is not available in this build");
}

} // namespace

const std::array<ActionRow, 44> FactoryTables::sActionRows{{
    {ElementHash("multicomponentlistener"), "multicomponentlistener", "MultiComponentListener", CreateNotAvailable,
     false},
    {ElementHash("signal_dispatcher"), "signal_dispatcher", "SignalDispatcher", CreateNotAvailable, false},
    {ElementHash("data_dispatcher"), "data_dispatcher", "DataDispatcher", CreateNotAvailable, false},
    {ElementHash("group_dispatcher"), "group_dispatcher", "GroupDispatcher", CreateNotAvailable, false},
    {ElementHash("mouse_dispatcher"), "mouse_dispatcher", "MouseDispatcher", CreateNotAvailable, false},
    {ElementHash("linkedcompparamdispatcher"), "linkedcompparamdispatcher", "LinkedComponentParamDispatcher",
     CreateNotAvailable, false},
    {ElementHash("param_copier"), "param_copier", "ParamCopier", CreateNotAvailable, false},
    {ElementHash("exclusive_combobox"), "exclusive_combobox", "ExclusiveComboboxValue", CreateNotAvailable, false},
    {ElementHash("view_linked_group"), "view_linked_group", "ViewLinkedGroup", CreateNotAvailable, false},
    {ElementHash("modulationmanager"), "modulationmanager", "ModulationManager", CreateNotAvailable, false},
    {ElementHash("param_block_selector"), "param_block_selector", "ParamBlockSelector", CreateNotAvailable, false},
    {ElementHash("param_block_modifier"), "param_block_modifier", "ParamBlockModifier", CreateNotAvailable, false},
    {ElementHash("mouseboundsscroll"), "mouseboundsscroll", "MouseBoundsScroll", CreateNotAvailable, false},
    {ElementHash("multienvautozoom"), "multienvautozoom", "MultiEnvAutoZoom", CreateNotAvailable, false},
    {ElementHash("copyselector"), "copyselector", "CopySelector", CreateNotAvailable, false},
    {ElementHash("click_and_drag_selector"), "click_and_drag_selector", "ClickAndDragSelector", CreateNotAvailable,
     false},
    {ElementHash("positionner"), "positionner", "Positionner", CreateNotAvailable, false},
    {ElementHash("relative-positionner"), "relative-positionner", "RelativePositionner", CreateNotAvailable, false},
    {ElementHash("envelopepanelmanager"), "envelopepanelmanager", "EnvelopePanelManager", CreateNotAvailable, false},
    {ElementHash("msegpanelmanager"), "msegpanelmanager", "MsegPanelManager", CreateNotAvailable, false},
    {ElementHash("unisonpolyconstrainer"), "unisonpolyconstrainer", "UnisonPolyConstrainer", CreateNotAvailable, false},
    {ElementHash("env_tabbed_group"), "env_tabbed_group", "EnvelopeTabbedGroup", CreateNotAvailable, false},
    {ElementHash("component-animator"), "component-animator", "ComponentAnimator", CreateNotAvailable, false},
    {ElementHash("ms-component-animator"), "ms-component-animator", "MultipleStepComponentAnimator", CreateNotAvailable,
     false},
    {ElementHash("component-flasher"), "component-flasher", "ComponentFlasher", CreateNotAvailable, false},
    {ElementHash("animated-layout"), "animated-layout", "AnimatedLayout", CreateNotAvailable, false},
    {ElementHash("layout"), "layout", "Layout", CreateNotAvailable, false},
    {ElementHash("abcomparison"), "abcomparison", "ABComparison", CreateNotAvailable, false},
    {ElementHash("mini_preset_manager"), "mini_preset_manager", "MiniPresetManager", CreateNotAvailable, false},
    {ElementHash("localpresetmanager"), "localpresetmanager", "LocalPresetManager", CreateNotAvailable, false},
    {ElementHash("groupvoicemanager"), "groupvoicemanager", "GroupVoiceManager", CreateNotAvailable, false},
    {ElementHash("view_linked_controlled"), "view_linked_controlled", "ViewLinkedControlled", CreateNotAvailable,
     false},
    {ElementHash("view_linked"), "view_linked", "ViewLinked", CreateNotAvailable, false},
    {ElementHash("tuto_action"), "tuto_action", "TutorialAction", CreateNotAvailable, false},
    {ElementHash("function-generator"), "function-generator", "FunctionGenerator", CreateNotAvailable, false},
    {ElementHash("animation"), "animation", "Animation", CreateNotAvailable, false},
    {ElementHash("knob-mover"), "knob-mover", "KnobMover", CreateNotAvailable, false},
    {ElementHash("param_changed_notifier"), "param_changed_notifier", "ParamChangedNotifier", CreateNotAvailable,
     false},
    {ElementHash("tabbed_group"), "tabbed_group", "TabbedGroupControlled", CreateNotAvailable, false},
    {ElementHash("resizable_tabbed_group"), "resizable_tabbed_group", "ResizableTabbedGroupControlled",
     CreateNotAvailable, false},
    {ElementHash("sliding_tabbed_group"), "sliding_tabbed_group", "SlidingTabbedGroupControlled", CreateNotAvailable,
     false},
    {ElementHash("discrete_signal_converter"), "discrete_signal_converter", "DiscreteSignalConverter",
     CreateNotAvailable, false},
    {ElementHash("discrete_constant_converter"), "discrete_constant_converter", "DiscreteConstantConverter",
     CreateNotAvailable, false},
    {ElementHash("discrete_param_converter"), "discrete_param_converter", "DiscreteParamConverter", CreateNotAvailable,
     false},
}};

const ActionRow* FactoryTables::FindActionRow(std::uint64_t hash)
{
    for (const ActionRow& row : sActionRows)
        if (row.mHash == hash)
            return &row;
    return nullptr;
}

void UIBuilder::AddActionFactoryRows(const std::vector<ActionFactoryRow>& rows)
{
    for (const ActionFactoryRow& row : rows)
    {
        const ActionRow* tableRow = FactoryTables::FindActionRow(ElementHash(row.mElement));
        if (tableRow == nullptr || row.mElement != tableRow->mName || !row.mCreate)
            VELORAN_BUILDER_THROW("UIBuilder::AddActionFactoryRows",
                                  "Action factory row for an unknown element: " + std::string(row.mElement));
        mActionFamilyRows.insert_or_assign(std::string(row.mElement), row);
    }
}

ISmartComponentListener* UIBuilder::CreateAction(const XmlTools::Node* node, const std::string& name,
                                                 const std::string& title)
{
    if (const auto family = mActionFamilyRows.find(name); family != mActionFamilyRows.end())
    {
        std::unique_ptr<ISmartComponentListener> action = family->second.mCreate(node, title, *this);
        if (action == nullptr)
            VELORAN_BUILDER_THROW("UIBuilder::CreateAction",
                                  "Action " + name + " (title = " + title + ") was not created");
        NoteCreatedAction(name, action.get());
        return action.release();
    }
    if (name.empty())
        return CreateSpecificAction(node, title);
    const ActionRow* row = FactoryTables::FindActionRow(ElementHash(name));
    if (row == nullptr)
        return CreateSpecificAction(node, title);
    ISmartComponentListener* action = row->mCreator(*this, node, row->mClassName, name, title);
    NoteCreatedAction(name, action);
    return action;
}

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
