#pragma once

#include "juceveloranlib/src/widgets/filterScreen/IFilterScreen.h"

namespace Veloran::JuceVeloranLib::LumoraShared
{
// The response of the Dask8 filter of two types ("filterscreen_dask8").
class Dask8FilterScreen : public IFilterScreen
{
public:
    Dask8FilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnParameterChanged(std::uint32_t id, bool& dirty) override;
    int GetType() const { return mType; }

private:
    std::uint32_t mTypeId = kNone;
    int mType = 0;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
