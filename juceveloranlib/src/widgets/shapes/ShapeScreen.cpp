#include "juceveloranlib/src/widgets/shapes/ShapeScreen.h"

#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;

std::unique_ptr<UI::SmartComponent> ShapeScreen::Create(const XmlTools::Node* node, const std::string& name,
                                                        UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    UI::ParamRoleSpecification roles{RoleNames().size(), RoleNames(), params.mTitles, params.mIds};
    auto screen = std::make_unique<ShapeScreen>(name, context.mControllerGenerator, roles);
    // The item index is the shape: the ninth grain shape is not one of this view's.
    screen->SetShapeOrder({0, 1, 2, 3, 4, 5, 6, 7});
    screen->SetOpenGLRendered(true);
    return screen;
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
