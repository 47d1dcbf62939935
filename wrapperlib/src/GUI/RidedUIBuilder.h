#pragma once

// The part of the GUI builder that knows the plug-in component: parameter
// names of the builder's instrument slot become ids, and every bound view gets
// a controller over the component. The widget families the editor offers are
// given to the builder here.

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
class BaseController;

class RidedUIBuilder : public JuceVeloranLib::DeclarativeUI::UIBuilder
{
public:
    // Build flags: bit 1 makes a parameter name that is not found an error.
    static constexpr std::uint32_t kStrictParameters = 2u;
    // The build records the components it used.
    static constexpr std::uint32_t kRecordUsedComponents = 4u;

    RidedUIBuilder(BaseController& controller, JuceVeloranLib::DeclarativeUI::SmartComponent* root, unsigned slot);
    ~RidedUIBuilder() override;

    std::unique_ptr<JuceVeloranLib::DeclarativeUI::IParameterController> CreateController(
        std::uint32_t paramId, JuceVeloranLib::DeclarativeUI::SmartComponent* component,
        JuceVeloranLib::DeclarativeUI::IViewControlled* view) override;
    void RebindController(JuceVeloranLib::DeclarativeUI::IParameterController* controller,
                          std::uint32_t paramId) override;
    bool IsPresetRelevantParam(std::uint32_t paramId) override;
    // A parameter name of the slot's instrument to its id (slot * 1000000
    // added; bit 31 for an internal one). Not found: 0xFFFFFFFF, or in strict
    // mode a CException naming the parameter and the component.
    std::uint32_t GetParamIdx(const std::string& componentName, const std::string& name, bool& isInternal) override;

    // Writes every parameter of the slot's instrument (name, id inside the
    // instrument, value, items) to "param.txt" in the user's desktop folder,
    // or to path when one is given; the MIDI controller helpers only with
    // includeAll. False when the file cannot be written.
    bool DumpParameters(bool includeAll, const std::string& path);
    // The builder base's entry: the dump to the desktop file.
    void DumpParameters(bool includeAll) override { DumpParameters(includeAll, std::string()); }
    // The dump's line of one parameter, its items on lines of their own.
    static std::string DumpLine(const std::string& name, std::uint32_t id, float value,
                                const std::vector<std::string>& items);

protected:
    // The instrument keys of the preset browser's model; false when the
    // preset manager has no preset browser controller.
    bool GetInstrumentFilterKeys(std::vector<std::string>& keys) const override;

private:
    // The views over the component's mapping manager.
    std::vector<JuceVeloranLib::WidgetFactoryRow> GetMappingViewRows();

    BaseController& mController;
};
} // namespace Veloran::WrapperLib
