#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The transfer curve of a distortion ("distortion-screen"): a tanh curve whose
// steepness follows the drive parameter, over four panels split by a cross.
// Message thread.
class DistortionScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    DistortionScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     std::uint32_t id);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void PaintBackground(juce::Graphics& g) override;
    void resized() override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    float mGap = 3.0f;
    float mDrive = 0.0f;
};
} // namespace Veloran::JuceVeloranLib
