#include "juceveloranlib/src/widgets/filterScreen/Q47FilterScreen.h"

#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/filterScreen/FilterResponses.h"

#include <cmath>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;
namespace R = FilterResponses;

Q47FilterScreen::Q47FilterScreen(const std::string& name, UI::IParameterControllerGenerator* generator,
                                 const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles)
    : IFilterScreen(name, generator, ids, roles)
{
    mTypeId = RoleIdOf(ids, roles, "Type");
}

std::unique_ptr<UI::SmartComponent> Q47FilterScreen::Create(const XmlTools::Node* node, const std::string& name,
                                                            UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto screen = std::make_unique<Q47FilterScreen>(name, context.mControllerGenerator, params.mIds, params.mTitles);
    InitMapping(*screen, node, context);
    // The curve shows the engine's values from the start.
    screen->RefreshFromModel();
    return screen;
}

void Q47FilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    const float feedback = R::Q47Feedback(mResonanceValue);
    for (std::size_t i = 0; i < frequencies.size() && i < out.size(); ++i)
        out[i] = R::Q47(frequencies[i], mCutoffValue, feedback, mType);
}

void Q47FilterScreen::OnParameterChanged(std::uint32_t id, bool& dirty)
{
    if (id != mTypeId || id == kNone)
        return;
    UI::IParameterController* controller = FindController(id);
    const int type = controller != nullptr ? controller->GetDiscreteValueIndex() : 0;
    if (type != mType)
    {
        mType = type;
        dirty = true;
    }
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
