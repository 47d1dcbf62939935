#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/eq/EqResponse.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// "param-eq" of the legacy product: a four-band EQ (low shelf, two peaks, high
// shelf) over fourteen parameters, its summed response drawn over a
// logarithmic grid, a pin per enabled band dragged for frequency and gain (the
// right button sets a peak's Q). An unbound slot keeps a fixed value and is
// never written. Message thread; software drawing.
class DeprecatedParamEQ : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kSlotCount = 14;
    static constexpr int kBandCount = 4;

    struct Attributes
    {
        std::uint32_t mColour = 0;
        int mPointSize = 10;
        int mMinFreq = 12;
        int mMaxFreq = 20000;
        int mDbLines = 2;
        int mFreqLines = 11;
        std::array<int, kBandCount> mMinLimits{{-1, -1, -1, -1}};
        std::array<int, kBandCount> mMaxLimits{{-1, -1, -1, -1}};
        bool mDrawGrid = true;
        bool mDrawGlow = false;
        std::string mPinImage;
    };

    struct Band
    {
        float mFrequency = 0.5f;
        float mGain = 0.5f;
        float mQ = 0.5f;
        int mEnabled = 1;
        // The boost form; a cut is its reciprocal.
        EqResponse::Biquad mSection;
        bool mCut = false;
    };

    DeprecatedParamEQ(const std::string& name, const Attributes& attributes,
                      DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids);

    static Attributes GetParamEQAttribute(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context,
                                          const std::string& name);
    static std::unique_ptr<DeprecatedParamEQ> Create(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

    // The mappings, for the drawing and for tests.
    float NormalizedToFrequency(float x) const;
    float BandFrequency(int band) const;
    float FrequencyToX(float frequency) const;
    float XToNormalized(int band, float x) const;
    static float GainDb(float normalized);
    static float QOf(float normalized);
    // The summed level in dB of the enabled bands at a frequency.
    double LevelAt(double frequency) const;
    static std::string LabelText(double value);

    const Band& GetBand(int band) const { return mBands[static_cast<std::size_t>(band - 1)]; }
    juce::Point<int> GetPinCentre(int band) const;
    int GetPlotHeight() const { return getHeight() - mBottom - mTop; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ReadBands();
    void ComputeCoefficients();
    void RebuildCurve();
    float ReadSlot(int slot, float fallback) const;
    void WriteSlot(int slot, float value);
    void BeginSlot(int slot);
    void EndSlot(int slot);
    // Sets the selected band's values for the mouse position, as a drag does.
    void ApplyDrag(const juce::MouseEvent& event);
    bool LimitActive(int band) const;
    std::vector<int> SlotsOf(int band) const;
    float PlotWidth() const { return static_cast<float>(getWidth() - mLeft - mRight); }
    void PaintFrequencyGrid(juce::Graphics& g) const;
    void PaintDbGrid(juce::Graphics& g) const;

    std::array<std::uint32_t, kSlotCount> mIds{};
    std::array<Band, kBandCount> mBands{};
    float mQAtMouseDown = 0.0f;
    juce::Path mCurvePath;
    juce::Path mFillPath;
    int mSelected = -1;
    std::vector<int> mGestureSlots;
    juce::Colour mColour;
    juce::Colour mGridColour;
    int mPointSize;
    int mDbLines;
    int mFreqLines;
    int mLeft;
    int mBottom;
    int mRight;
    int mTop;
    int mMaxFreq;
    int mMinFreq;
    bool mDrawGrid;
    bool mDrawGlow;
    std::array<int, kBandCount> mMinLimits;
    std::array<int, kBandCount> mMaxLimits;
    int mReferenceHeight = 0;
    int mPinHeight = 0;
    // Table positions of the axis ends.
    int mLowIndex = -1;
    int mHighIndex = 10;
};
} // namespace Veloran::JuceVeloranLib
