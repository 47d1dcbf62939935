/*
 * Declares a filter screen that plugs its own formula into the base class through ComputeResponse
 * and follows one extra parameter through OnParameterChanged.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/filterScreen/IFilterScreen.h"

namespace Veloran::JuceVeloranLib::LumoraShared
{
// The response of the Brenn ladder filter ("filterscreen_brenn"); its "Drive"
// does not change the curve.
class BrennFilterScreen : public IFilterScreen
{
public:
    BrennFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnParameterChanged(std::uint32_t id, bool& dirty) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Stays kNone until the constructor looks the role up.
    std::uint32_t mDriveId = kNone;
    // The mapped value, not the normalised one, kept so that a notification without a change
    // causes no repaint.
    float mDrive = 0.0f;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
