/*
 * Declares a widget whose painting state is two parameter values and a colour. Create builds it
 * from an XML node, UpdateViewFromModel takes in parameter changes, and PaintBackground draws from
 * what is kept here.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A reverb's room in perspective ("reverb-screen"): the first parameter
// scales the room, the second sets how much colour fills it. Message thread.
class ReverbScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    ReverbScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::uint32_t>& ids, juce::Colour colour);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void PaintBackground(juce::Graphics& g) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    float ValueAt(std::size_t index) const;

    // Size 0 is the smallest room, not an absent one: ReverbRoom still gives it half the
    // component.
    float mSize = 0.0f;
    // Fill 0 gives alpha 0 in ReverbFillAlpha, so the starting room has no colour in it.
    float mFill = 0.0f;
    juce::Colour mColour;
};
} // namespace Veloran::JuceVeloranLib
