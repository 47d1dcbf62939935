/*
 * Decides from the engine type and that engine's own voices, mode and effect whether unison detune
 * applies, and signals the answer as 1 or 0. Create ties the XML's parameters to roles, and each
 * change of one of them runs Compute again from the current values, with no earlier result kept.
 */
#include "juceveloranlib/src/widgets/instrument/UnisonDetuneEnabler.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::Quillon
{
// Same order as Role, because names and mParamIds are both indexed by role number.
const std::array<std::string, UnisonDetuneEnabler::kRoleCount> UnisonDetuneEnabler::kRoleNames = {
    "engine-type",    "wt-unison-voices", "wt-unison-mode", "va-unison-voices",
    "va-unison-mode", "sg-unison-voices", "sg-unison-mode", "sg-fx-type"};

UnisonDetuneEnabler::UnisonDetuneEnabler(UI::IParameterControllerGenerator* generator, const std::string& title,
                                         const UI::ParamRoleSpecification& roles)
    : IViewControlledWithParamList(generator, nullptr, roles), NonVisualAction(title)
{
    RegisterSignal("EnableUnisonDetune", &mEnableUnisonDetune);
}

std::unique_ptr<UnisonDetuneEnabler> UnisonDetuneEnabler::Create(const XmlTools::Node* node, const std::string& title,
                                                                 UI::UIBuilder& builder)
{
    const UI::ParametersAttributes params = ActionSupport::ReadParameters(node, title, builder);
    // Checked here to name the action: its parameter list has no component to name.
    for (const std::string& given : params.mTitles)
        if (std::find(kRoleNames.begin(), kRoleNames.end(), given) == kRoleNames.end())
            VELORAN_THROW(title + " : unsupported parameter " + given);
    UI::ParamRoleSpecification roles{kRoleCount, {kRoleNames.begin(), kRoleNames.end()}, params.mTitles, params.mIds};
    return std::make_unique<UnisonDetuneEnabler>(builder.GetBuildContext().mControllerGenerator, title, roles);
}

std::int32_t UnisonDetuneEnabler::IndexOf(Role role)
{
    const std::uint32_t id = mParamIds[static_cast<std::size_t>(role)];
    return id == kNoParam ? 0 : ActionSupport::StepOf(GetParameterController(id));
}

float UnisonDetuneEnabler::ValueOf(Role role)
{
    const std::uint32_t id = mParamIds[static_cast<std::size_t>(role)];
    return id == kNoParam ? 0.0f : GetParameterController(id).GetValue();
}

int UnisonDetuneEnabler::Compute()
{
    std::int32_t mode = 0;
    Role voices = kWtUnisonVoices;
    switch (IndexOf(kEngineType))
    {
    case 0:
        mode = IndexOf(kVaUnisonMode);
        voices = kVaUnisonVoices;
        break;
    case 1:
        mode = IndexOf(kWtUnisonMode);
        voices = kWtUnisonVoices;
        break;
    case 2:
    case 4:
    {
        mode = IndexOf(kSgUnisonMode);
        // The effect is judged first: 4 gives 1 whatever the voices and mode, 1 goes on to the
        // common rule, and the others give 0.
        const std::int32_t effect = IndexOf(kSgFxType);
        if (effect == 4)
            return 1;
        if (effect != 1)
            return 0;
        voices = kSgUnisonVoices;
        break;
    }
    // Other engines, such as 3 or 5, get 1 without a look at voices or mode.
    default:
        return 1;
    }
    // Voices are compared as a value and not as a step. At 0.25, mode 0 gives 1 and mode 1 gives
    // 0.
    return ValueOf(voices) > 0.0f && mode != 1 ? 1 : 0;
}

void UnisonDetuneEnabler::UpdateViewFromModel(std::uint32_t)
{
    UI::EmitSignal(&mEnableUnisonDetune, Compute());
}
} // namespace Veloran::JuceVeloranLib::Quillon
