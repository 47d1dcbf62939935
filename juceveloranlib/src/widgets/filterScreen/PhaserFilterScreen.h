/*
 * Keeps a stage count in step with one discrete parameter and draws the phaser curve for that
 * count and the cutoff.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/filterScreen/IFilterScreen.h"

namespace Veloran::JuceVeloranLib::LumoraShared
{
// The response of a phaser of 2 "Order" + 2 stages ("filterscreen_phaser").
class PhaserFilterScreen : public IFilterScreen
{
public:
    PhaserFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnParameterChanged(std::uint32_t id, bool& dirty) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t mOrderId = kNone;
    // Index 0 already stands for 2 stages, so the first "Order" notification differs from this 0
    // and marks the curve dirty.
    int mStages = 0;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
