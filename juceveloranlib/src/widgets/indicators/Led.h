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
// A lamp whose brightness is one parameter's value ("led"): its image drawn
// with the value as opacity, or without one a disc ("bg-color") whose inner
// part ("fg-color") takes the value as alpha. Nothing shows until the
// parameter reported a value. Message thread.
class Led : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    Led(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t id);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void PaintBackground(juce::Graphics& g) override;

    // The inner disc's alpha for a value.
    static juce::uint8 InnerAlpha(float value);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool mValueReceived = false;
};
} // namespace Veloran::JuceVeloranLib
