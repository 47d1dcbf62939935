/*
 * Keeps the index of the chosen type for derived screens, which supply the curve in their own
 * ComputeResponse.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/filterScreen/IFilterScreen.h"

namespace Veloran::JuceVeloranLib::LumoraShared
{
// A filter response whose shape a discrete "Type" parameter selects.
class TypeFilterScreen : public IFilterScreen
{
public:
    TypeFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles);

    void OnParameterChanged(std::uint32_t id, bool& dirty) override;

protected:
    // Derived screens read it in ComputeResponse; OnParameterChanged keeps it current.
    int mType = 0;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t mTypeId = kNone;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
