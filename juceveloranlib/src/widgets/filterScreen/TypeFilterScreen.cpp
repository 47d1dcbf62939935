/*
 * Finds the "Type" parameter by its role at construction; a notification for that id has
 * StoreItemIndex update mType and the dirty flag, while other ids are ignored.
 */
#include "juceveloranlib/src/widgets/filterScreen/TypeFilterScreen.h"

namespace Veloran::JuceVeloranLib::LumoraShared
{
TypeFilterScreen::TypeFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles)
    : IFilterScreen(name, generator, ids, roles)
{
    mTypeId = RoleIdOf(ids, roles, "Type");
}

void TypeFilterScreen::OnParameterChanged(std::uint32_t id, bool& dirty)
{
    if (id != mTypeId || id == kNone)
        return;
    StoreItemIndex(id, mType, dirty);
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
