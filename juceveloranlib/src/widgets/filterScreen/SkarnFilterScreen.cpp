/*
 * Draws the Skarn curve from the cutoff, the mode and a width. OnParameterChanged keeps the last
 * two up to date, and the width is derived from the mode as well as from its own parameter.
 */
#include "juceveloranlib/src/widgets/filterScreen/SkarnFilterScreen.h"

#include "juceveloranlib/src/widgets/filterScreen/FilterResponses.h"

#include <cmath>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;
namespace R = FilterResponses;

SkarnFilterScreen::SkarnFilterScreen(const std::string& name, UI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles)
    : IFilterScreen(name, generator, ids, roles)
{
    mModeId = RoleIdOf(ids, roles, "Mode");
    mWidthId = RoleIdOf(ids, roles, "Width");
    mWidthControllerId = RoleIdOf(ids, roles, "Width_Cont");
}

std::unique_ptr<UI::SmartComponent> SkarnFilterScreen::Create(const XmlTools::Node* node, const std::string& name,
                                                              UI::UIBuilderContext& context)
{
    return CreateScreen<SkarnFilterScreen>(node, name, context);
}

void SkarnFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    for (std::size_t i = 0; i < frequencies.size() && i < out.size(); ++i)
        out[i] = R::Skarn(frequencies[i], mCutoffValue, mMode, mWidth);
}

void SkarnFilterScreen::OnParameterChanged(std::uint32_t id, bool& dirty)
{
    if (id == kNone || (id != mModeId && id != mWidthId))
        return;
    // The mode is stored first because SkarnWidth takes it: a mode change has to recompute the
    // width even when the "Width" parameter did not move.
    if (id == mModeId)
    {
        StoreItemIndex(id, mMode, dirty);
    }
    // Without a "Width" parameter the width keeps its initial value.
    if (mWidthId == kNone)
        return;
    // Only the band modes draw the width; it is kept for them in any mode.
    const float width = R::SkarnWidth(mMode, NormalizedValueOf(mWidthId));
    // With "Width" at 0.9, a switch to mode 2 gives 5 + 45 * 0.9 = 45.5. The flag is only raised
    // here, so a change already reported for the mode is kept.
    if (width != mWidth)
    {
        mWidth = width;
        if (mMode == 2 || mMode == 3)
            dirty = true;
    }
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
