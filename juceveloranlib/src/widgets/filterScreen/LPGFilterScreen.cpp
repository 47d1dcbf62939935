/*
 * Draws the response of a low-pass gate from two cached numbers, a corner and an offset. A
 * parameter update stores the mode or level and, when something changed, has LpgCorner refresh
 * that pair. ComputeResponse then feeds the pair to Lpg for each frequency.
 */
#include "juceveloranlib/src/widgets/filterScreen/LPGFilterScreen.h"

#include "juceveloranlib/src/widgets/filterScreen/FilterResponses.h"

#include <cmath>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;
namespace R = FilterResponses;

LPGFilterScreen::LPGFilterScreen(const std::string& name, UI::IParameterControllerGenerator* generator,
                                 const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles)
    : IFilterScreen(name, generator, ids, roles)
{
    mModeId = RoleIdOf(ids, roles, "Mode");
    mLevelId = RoleIdOf(ids, roles, "Level");
    mLevelControllerId = RoleIdOf(ids, roles, "Level_Cont");
}

std::unique_ptr<UI::SmartComponent> LPGFilterScreen::Create(const XmlTools::Node* node, const std::string& name,
                                                            UI::UIBuilderContext& context)
{
    return CreateScreen<LPGFilterScreen>(node, name, context);
}

void LPGFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    for (std::size_t i = 0; i < frequencies.size() && i < out.size(); ++i)
        out[i] = R::Lpg(frequencies[i], mCorner, mOffset);
}

void LPGFilterScreen::OnParameterChanged(std::uint32_t id, bool& dirty)
{
    // kNone is the unassigned value of the role ids, so it must not reach the comparisons below.
    if (id == kNone)
        return;
    if (id == mModeId)
    {
        StoreItemIndex(id, mMode, dirty);
    }
    else if (id == mLevelId)
    {
        const float level = NormalizedValueOf(id);
        if (level != mLevel)
        {
            mLevel = level;
            dirty = true;
        }
    }
    // dirty may arrive already set; the pair is then recomputed even if this id changed nothing.
    if (dirty)
        R::LpgCorner(mMode, mLevel, mCorner, mOffset);
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
