#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/meters/IVuMeter.h"

#include <memory>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The vector-drawn meter ("softvumeter"): the bar cut into coloured bands at
// thresholds, an optional clipping colour, a peak cursor, a backlight
// gradient across the bar and a glow around it. Message thread.
class SoftVuMeter : public IVuMeter
{
public:
    struct ColourStep
    {
        float mPosition = 0.0f;
        juce::Colour mColour;
    };
    // One band of the bar, from and to as positions along it.
    struct Band
    {
        float mFrom = 0.0f;
        float mTo = 0.0f;
        juce::Colour mColour;
    };

    using IVuMeter::IVuMeter;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void ReadVuMeterMapping(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context) override;
    bool NeedsRepaint(float oldValue, float newValue, bool isPeak) override;
    void PaintBackground(juce::Graphics& g) override;

    // The bands for a level and peak, in painting order (the first one first).
    std::vector<Band> ComputeBands(float level, float peak) const;
    // The cursor's colour at a peak position.
    juce::Colour PeakColour(float level, float peak) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool IsClipping(float level, float peak) const;
    juce::Colour BaseColour(float level, float peak) const;
    juce::Rectangle<int> BarArea() const;
    void FillBacklit(juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour) const;
    void PaintSegment(juce::Graphics& g, float from, float to, juce::Colour colour, bool firstBand) const;

    std::vector<ColourStep> mColourSteps;
    float mClippingPosition = 0.0f;
    juce::Colour mClippingColour{0x00000000u};
    float mBacklight = 0.0f;
    float mGlow = 0.0f;
    float mGlowAlpha = 0.2f;
    float mSeparationThickness = 1.0f;
};
} // namespace Veloran::JuceVeloranLib
