#pragma once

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
    int GetType() const { return mType; }

protected:
    int mType = 0;

private:
    std::uint32_t mTypeId = kNone;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
