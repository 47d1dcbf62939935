/*
 * Draws the curve of a phaser from the cutoff and a stage count. OnParameterChanged derives the
 * count from the "Order" parameter and reports a change through the dirty flag. ComputeResponse
 * reads the stored count and asks no controller itself.
 */
#include "juceveloranlib/src/widgets/filterScreen/PhaserFilterScreen.h"

#include "juceveloranlib/src/widgets/filterScreen/FilterResponses.h"

#include <cmath>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;
namespace R = FilterResponses;

PhaserFilterScreen::PhaserFilterScreen(const std::string& name, UI::IParameterControllerGenerator* generator,
                                       const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles)
    : IFilterScreen(name, generator, ids, roles)
{
    mOrderId = RoleIdOf(ids, roles, "Order");
}

std::unique_ptr<UI::SmartComponent> PhaserFilterScreen::Create(const XmlTools::Node* node, const std::string& name,
                                                               UI::UIBuilderContext& context)
{
    return CreateScreen<PhaserFilterScreen>(node, name, context);
}

void PhaserFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    for (std::size_t i = 0; i < frequencies.size() && i < out.size(); ++i)
        out[i] = R::Phaser(frequencies[i], mCutoffValue, mStages);
}

void PhaserFilterScreen::OnParameterChanged(std::uint32_t id, bool& dirty)
{
    // A node without an "Order" role leaves mOrderId at kNone, which an id of kNone would
    // otherwise match.
    if (id != mOrderId || id == kNone)
        return;
    UI::IParameterController* controller = FindController(id);
    // Index 0 gives 2 stages and index 3 gives 2 * 3 + 2 = 8. A missing controller counts as index
    // 0.
    const int stages = 2 * (controller != nullptr ? controller->GetDiscreteValueIndex() : 0) + 2;
    if (stages != mStages)
    {
        mStages = stages;
        dirty = true;
    }
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
