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
// A row of voice lamps ("voicemodulator"): its children light in the active
// colour when the engine reports activity on their voice and go off 300 ms
// after the last. One parameter selects the voice (single mode), or one
// parameter per voice turns 1.0 when it starts (multi mode). Message thread.
class VoiceModulator : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, private juce::Timer
{
public:
    static constexpr int kOffDelayMs = 300;

    VoiceModulator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<std::uint32_t>& ids, bool multi, juce::Colour active);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void UpdateAfterChildrenLoading() override;

    bool IsLit(int voice) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void timerCallback() override;
    int IndicatorCount() const;
    void Light(int voice);
    void TurnOff(int voice);
    void TurnAllOff();

    bool mMulti = false;
    std::uint32_t mFirstParamId = 0;
    juce::Colour mActiveColour;
    juce::Colour mSavedColour;
    std::vector<bool> mLit;
    int mCurrentVoice = -1;
};
} // namespace Veloran::JuceVeloranLib
