#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// One parameter as the hand of a clock face ("liveclock"): 0..1 is one turn
// clockwise from 12 o'clock, with the last values behind the hand as fading
// wedges. A value that goes down counts as a wrap past 12 o'clock, so the
// trail stays continuous. Message thread.
class LiveClock : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr std::size_t kHistory = 16;

    LiveClock(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t id);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void PaintBackground(juce::Graphics& g) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::deque<float> mHistory;
};
} // namespace Veloran::JuceVeloranLib
