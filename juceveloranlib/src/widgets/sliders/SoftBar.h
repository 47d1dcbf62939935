#pragma once

#include "juceveloranlib/src/widgets/sliders/ISlider.h"

namespace Veloran::JuceVeloranLib
{
// The vector-drawn bar ("softbar"): filled from its start, or from its
// centre when bipolar, to the painted value, with an optional thinner
// feature bar beside it that features draw and edit through.
class SoftBar : public ISlider
{
public:
    SoftBar(const std::string& name, const ISliderAttribute& record,
            DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids);

    static AttributeDefinitions BuildSoftBarAttributes(const AttributeDefinitions& sliderSchema);
    const AttributeDefinitions& GetAttributeDefinitions() const override;

    // ---- Geometry (component pixels) -------------------------------------------------------
    juce::Rectangle<float> GetInnerBounds() const;
    juce::Rectangle<float> GetBarBounds() const;
    juce::Rectangle<float> GetFeatureBarBounds() const;
    juce::Rectangle<float> GetMarkerBounds(float value) const;
    float CornerRadius() const;
    float BorderThickness() const;

    // ---- Overrides -------------------------------------------------------------------------------
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    std::int32_t GetDisplayMode() override { return IsBipolar() ? 1 : 0; }
    juce::Rectangle<float> GetValueBounds(float value, float thickness) override;
    void DrawValue(juce::Graphics& g, float start, float amount, juce::Colour a, juce::Colour b,
                   bool mirrored) override;
    void DrawRange(juce::Graphics& g, float from, float to, juce::Colour a, juce::Colour b) override;
    void DrawMarker(juce::Graphics& g, float value, juce::Colour a, juce::Colour b) override;
    void RepaintRange(float a, float b) override;
    void DrawModulation(juce::Graphics& g, const ModulationRange& range, juce::Colour a, juce::Colour b) override;
    void InitFromAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context) override;
    bool OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId) override;
    bool IsHovered() const override { return mHoverZone == 2; }
    // Whether the main bar shows its hover look.
    bool MainBarHovered() const;
    // "bipolar": the value grows from the middle of the bar.
    bool IsBipolar() const { return mBipolar; }

    // 0 outside, 1 over the main bar (or the main handle), 2 over the feature bar.
    std::int32_t mHoverZone = 0;
    float mInnerWidth = 1.0f;
    float mInnerHeight = 1.0f;
    float mSpanThickness = 1.0f;
    float mSpanGap = 0.0f;
    float mMarkerSize = 1.0f;
    float mMainParamHandleSize = 0.0f;
    bool mBipolar = false;
    bool mBipolarEqualThickness = false;
    bool mFullPosition = true;
    juce::Colour mCenterColour{0x00FFFFFFu};
    bool mInnerCenter = false;
    juce::Colour mBorderHoverColour{0x00FFFFFFu};
    float mFeatureBarThickness = 0.0f;
    float mFeatureBarMargin = 0.0f;
    bool mFeatureBarFirst = false;
    std::int32_t mHoverBehavior = 0;

protected:
    void FillValueSegment(juce::Graphics& g, float start, float extent, float thickness);
    void UpdateCursor();
};
} // namespace Veloran::JuceVeloranLib
