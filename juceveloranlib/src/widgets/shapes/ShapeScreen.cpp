#include "juceveloranlib/src/widgets/shapes/ShapeScreen.h"

#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;

ShapeScreen::ShapeScreen(const std::string& name, UI::IParameterControllerGenerator* generator,
                         const UI::ParamRoleSpecification& roles)
    : GrainShapeScreen(name, generator, roles)
{
    // Its mouse is the drag alone: no logged events, signals or listeners, and the plain cursor.
    mSmartMouse = false;
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

std::unique_ptr<UI::SmartComponent> ShapeScreen::Create(const XmlTools::Node* node, const std::string& name,
                                                        UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    UI::ParamRoleSpecification roles{RoleNames().size(), RoleNames(), params.mTitles, params.mIds};
    auto screen = std::make_unique<ShapeScreen>(name, context.mControllerGenerator, roles);
    // The item index is the shape; items past the eighth draw a flat line
    // (the ninth grain shape is not one of this view's).
    std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7};
    const std::uint32_t type = screen->mParamIds[kType];
    if (type != kNoParam && screen->GetParamIdxFromId(type) >= 0)
    {
        const int items = std::min(screen->GetParameterController(type).GetParamNbDiscreteValues(), kMaxItems);
        order.resize(static_cast<std::size_t>(std::max(items, kShapeCount)), kFlat);
    }
    screen->SetShapeOrder(std::move(order));
    screen->SetOpenGLRendered(true);
    return screen;
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
