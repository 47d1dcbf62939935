#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// One cycle of a basic oscillator or LFO shape ("waveformdisplay"), chosen
// by the "WaveForm" parameter and shifted by the "Phase" parameter, drawn
// over its axes. Computed, not read from the engine. Message thread.
class WaveformDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum Shape : int
    {
        kSine = 0,
        kTriangle = 1,
        kRisingSaw = 2,
        kFallingSaw = 3,
        kSquare = 4,
    };

    WaveformDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::uint32_t>& ids, const std::vector<std::string>& names);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;

    // The value of a shape at x cycles (no shape: false).
    static bool ShapeValue(int shape, float x, bool centered, float& value);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::map<std::uint32_t, std::string> mRoles;
    float mPhase = 0.0f;
    int mShape = 0;
    juce::Colour mAxisColour{0xFF000000u};
    juce::Colour mWaveColour{0xFF7F0000u};
    bool mCentered = true;
    int mReferenceHeight = 0;
};
} // namespace Veloran::JuceVeloranLib
