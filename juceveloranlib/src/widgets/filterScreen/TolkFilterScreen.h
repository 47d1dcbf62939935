#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/filterScreen/IFilterScreen.h"

namespace Veloran::JuceVeloranLib::LumoraShared
{
// The response of the Tolk state-variable filter ("filterscreen_tolk"): "Mode"
// below 0.175 is a band-pass, above it morphs from low-pass to high-pass.
class TolkFilterScreen : public IFilterScreen
{
public:
    TolkFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnParameterChanged(std::uint32_t id, bool& dirty) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t mModeId = kNone;
    bool mBandPass = false;
    float mMorph = 0.0f;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
