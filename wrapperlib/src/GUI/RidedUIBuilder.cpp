/*
 * Binds a GUI built from XML to the plug-in's BaseController. The constructor hands the base
 * builder its widget factories; GetParamIdx then turns parameter names into ids, and
 * CreateController wraps an id and its view in a RidedGuiParamController, which RebindController
 * can later move to another id. Names and dumps relate to the instrument slot that GetSlotIndex
 * reports. The controller is held by reference, so it must outlive the builder.
 */
#include "wrapperlib/src/GUI/RidedUIBuilder.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/Catalogue/Families.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/GUI/EditorAccessibilityLayers.h"
#include "wrapperlib/src/GUI/MacroContentPanel.h"
#include "wrapperlib/src/GUI/ParamSelector.h"
#include "wrapperlib/src/GUI/RidedGuiParamController.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"

#include <juce_core/juce_core.h>

#include <fstream>

namespace Veloran::WrapperLib
{
namespace UI = JuceVeloranLib::DeclarativeUI;

namespace
{
// Marks the id of an internal parameter. It lies above the slot * 1000000 part for any slot below
// 2147, so the two add up without clashing: index 3 in slot 1 is 1000003, and the internal one
// with the same index is 2148483651.
constexpr std::uint32_t kInternalBit = 0x80000000u;
}

RidedUIBuilder::RidedUIBuilder(BaseController& controller, UI::SmartComponent* root, unsigned slot)
    : UIBuilder(controller.GetPresetManager(), &controller, root, slot), mController(controller)
{
    // The widget families of this build.
    JuceVeloranLib::DeclarativeUI::AddAllFamilies(*this);
    // Only stores the factories. They look up the mapping manager when an element is built, so it
    // need not exist yet at this point.
    AddWidgetFactoryRows(GetMappingViewRows());
    // The GUI XML's accessibility layers take effect in the editor.
    SetAccessibilityLayersBuilder(std::make_unique<EditorAccessibilityLayers>());
    // The scopes read the engines' feedback streams by id.
    GetBuildContext().mSampleStreams = controller.GetProcessDataManager();
    const auto& [legacy, second] = controller.GetSiblingProductKeys();
    SetSiblingProductKeys(legacy, second);
}

RidedUIBuilder::~RidedUIBuilder() = default;

std::vector<JuceVeloranLib::WidgetFactoryRow> RidedUIBuilder::GetMappingViewRows()
{
    // Both factories capture this builder, so the rows must not be called after it is gone.
    const auto selector = [this](const XmlTools::Node* node, const std::string& name,
                                 JuceVeloranLib::IMidiAssignmentManager*,
                                 UI::UIBuilderContext& context) -> std::unique_ptr<UI::SmartComponent> {
        ParamMappingMgr* manager = mController.GetParamMappingMgr();
        if (manager == nullptr)
            VELORAN_THROW("Element param-selector (title = " + name + ") needs the mapping manager");
        // release() gives up the selector's ownership and the new pointer takes it over as a
        // SmartComponent, so there is one owner throughout.
        return std::unique_ptr<UI::SmartComponent>(
            ParamSelector::Create(node, name, *manager, context, GetRootComponent()).release());
    };
    const auto panel = [this](const XmlTools::Node*, const std::string& name, JuceVeloranLib::IMidiAssignmentManager*,
                              UI::UIBuilderContext&) -> std::unique_ptr<UI::SmartComponent> {
        ParamMappingMgr* manager = mController.GetParamMappingMgr();
        if (manager == nullptr)
            VELORAN_THROW("Element macro-content-panel (title = " + name + ") needs the mapping manager");
        return std::make_unique<MacroContentPanel>(name, *manager);
    };
    return {{ParamSelector::kElement, selector, false}, {MacroContentPanel::kElement, panel}};
}

std::unique_ptr<UI::IParameterController> RidedUIBuilder::CreateController(std::uint32_t paramId,
                                                                           UI::SmartComponent* component,
                                                                           UI::IViewControlled* view)
{
    return std::make_unique<RidedGuiParamController>(mController, paramId, view, component);
}

void RidedUIBuilder::RebindController(UI::IParameterController* controller, std::uint32_t paramId)
{
    // A null controller, or one of another class, fails the cast and is left as it is.
    if (auto* own = dynamic_cast<RidedGuiParamController*>(controller))
        own->Rebind(paramId);
}

bool RidedUIBuilder::IsPresetRelevantParam(std::uint32_t paramId)
{
    // As the controller CreateController makes would answer.
    return RidedGuiParamController::SavedInPreset(mController, paramId) &&
           !RidedGuiParamController::IsBypassParam(mController, paramId);
}

// On success isInternal is written only in strict mode, from bit 31 of the id; otherwise the
// caller's value stays. The failure message reads that incoming value to choose between "Internal"
// and "Vst".
std::uint32_t RidedUIBuilder::GetParamIdx(const std::string& componentName, const std::string& name, bool& isInternal)
{
    const ParamId id = mController.ParameterNameResolver(GetSlotIndex())(name);
    const bool strict = (GetFlags() & kStrictParameters) != 0;
    // This test must come before the one for bit 31, because the not-found id 0xFFFFFFFF has that
    // bit set too.
    if (id != UI::IParameterController::kNoParam)
    {
        if (strict)
            isInternal = (id & kInternalBit) != 0;
        return id;
    }
    if (strict)
        VELORAN_THROW(std::string(isInternal ? "Internal" : "Vst") + " Parameter (name:" + name +
                      ",idx:-1) not defined for component " + componentName);
    return UI::IParameterController::kNoParam;
}

std::string RidedUIBuilder::DumpLine(const std::string& name, std::uint32_t id, float value,
                                     const std::vector<std::string>& items)
{
    // Pads to 20 bytes, so "Cutoff" gets 14 spaces. Longer text is kept whole and pushes the later
    // columns to the right.
    const auto padded = [](std::string text) {
        if (text.size() < 20)
            text.append(20 - text.size(), ' ');
        return text;
    };
    std::string line = "Param: " + padded(name) + " - Id:" + padded(std::to_string(id)) +
                       " - Val: " + padded(juce::String(value).toStdString()) + "\n";
    for (const std::string& item : items)
        line += " ---- " + item + "\n";
    return line;
}

bool RidedUIBuilder::GetInstrumentFilterKeys(std::vector<std::string>& keys) const
{
    JuceVeloranLib::IPresetManager* presets = GetPresetManager();
    auto* browser = presets != nullptr
                        ? dynamic_cast<JuceVeloranLib::PresetBrowserController*>(presets->GetPresetBrowserController())
                        : nullptr;
    if (browser == nullptr)
        return false;
    // Replaces what the caller had in keys; when the result is false, keys is untouched.
    keys = browser->GetModel().mInstrumentKeys;
    return true;
}

bool RidedUIBuilder::DumpParameters(bool includeAll, const std::string& path)
{
    const std::string file =
        !path.empty()
            ? path
            : juce::File::getSpecialLocation(juce::File::userDesktopDirectory).getFullPathName().toStdString() +
                  "/param.txt";
    // Truncates an existing file before the instrument is looked up. Without descriptions for the
    // slot's instrument the file therefore ends up empty, and the result is still true.
    std::ofstream out(file, std::ios::trunc);
    if (!out)
        return false;
    VLOG("gui", 2, "Parameters Infos");
    const unsigned slot = GetSlotIndex();
    const InstrumentParamDesc* descriptions =
        mController.GetInstrumentParamDescProxy().GetInstrumentParamDesc(mController.GetSlotInstrumentId(slot));
    if (descriptions != nullptr)
    {
        // The slot offset is used for the lookup but left out of the printed id: index 3 in slot 2
        // is read through 2000003 and written as 3. Internal parameters keep bit 31 in both, so
        // index 3 prints as 2147483651.
        const auto dump = [&](const ParameterDescriptorList& list, std::uint32_t base, bool skipHelpers) {
            for (std::uint32_t k = 0; k < list.size(); ++k)
            {
                const ParameterDescriptor& descriptor = list[k];
                // Skipped helpers still advance k, so the ids of the parameters after them stay
                // right. The internal list is dumped without this filter.
                if (skipHelpers && descriptor.mName.find("MIDI CC helper ") != std::string::npos)
                    continue;
                // Stays 0 when the parameter is not found or its value is not a float, so a 0 in
                // the dump can mean either of these as well.
                float value = 0.0f;
                if (ParamInterface* parameter = mController.FindParamInterface(base + k + slot * 1000000u))
                    if (parameter->GetValue().IsFloat())
                        value = parameter->GetValue().GetFloat();
                const std::vector<std::string> items =
                    descriptor.GetNbItems() > 0 ? descriptor.GetItemList().mItems : std::vector<std::string>();
                out << DumpLine(descriptor.mName, base + k, value, items);
            }
        };
        dump(descriptions->mVstParamDescriptors, 0, !includeAll);
        dump(descriptions->mInternalParamDescriptors, kInternalBit, false);
    }
    VLOG("gui", 2, "Parameters Infos Done");
    // A stream keeps its error state, so this reports a failed write from any earlier line as well
    // as a failed flush.
    return static_cast<bool>(out.flush());
}
} // namespace Veloran::WrapperLib
