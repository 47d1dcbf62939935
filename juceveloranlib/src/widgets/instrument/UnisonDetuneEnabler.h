#pragma once

#include "juceveloranlib/src/actions/ActionSupport.h"

#include <array>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib::Quillon
{
// Tells whether a unison detune control makes sense for the selected engine
// ("unison_detune_enabler"): signal "EnableUnisonDetune" (1 or 0) on every
// change of the engine type, the engines' unison voices and modes, and the
// sample engine's effect type. Message thread.
class UnisonDetuneEnabler : public UI::IViewControlledWithParamList, public NonVisualAction, public UI::Signals
{
public:
    static constexpr const char* kElement = "unison_detune_enabler";
    enum Role
    {
        kEngineType,
        kWtUnisonVoices,
        kWtUnisonMode,
        kVaUnisonVoices,
        kVaUnisonMode,
        kSgUnisonVoices,
        kSgUnisonMode,
        kSgFxType,
        kRoleCount
    };
    static const std::array<std::string, kRoleCount> kRoleNames;

    UnisonDetuneEnabler(UI::IParameterControllerGenerator* generator, const std::string& title,
                        const UI::ParamRoleSpecification& roles);
    static std::unique_ptr<UnisonDetuneEnabler> Create(const XmlTools::Node* node, const std::string& title,
                                                       UI::UIBuilder& builder);

    // The rule for the current values: 1 when detune applies.
    int Compute();
    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    // An unbound role reads as 0: its id would otherwise answer another parameter's controller.
    std::int32_t IndexOf(Role role);
    float ValueOf(Role role);

    UI::SignalType<UI::e_void_int> mEnableUnisonDetune;
};
} // namespace Veloran::JuceVeloranLib::Quillon
