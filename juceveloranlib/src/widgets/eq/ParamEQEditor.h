#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgetbases/DraggablePoint.h"
#include "juceveloranlib/src/widgets/eq/EqResponse.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// "param-eq": a five-band EQ (low shelf, three peaks, high shelf) over
// eighteen parameters and an optional selected band. Draws the bands'
// combined response for display only; a handle per band is dragged for
// frequency and gain (the right button sets a peak's quality) and a double
// click resets its gain. Each drag or reset is one gesture on the band's
// parameters. Message thread.
class ParamEQ : public DeclarativeUI::SmartComponent,
                public DeclarativeUI::IViewControlled,
                public DraggablePoint::Owner
{
public:
    static constexpr int kBandCount = 5;
    static constexpr std::size_t kBandParamCount = 18;
    static constexpr std::size_t kSelectionSlot = 18;
    // Display constants.
    static constexpr int kMinFreq = 12;
    static constexpr int kMaxFreq = 20000;
    static constexpr int kDbRange = 30;
    static constexpr int kLeft = 0;
    static constexpr int kRight = 1;
    static constexpr int kTop = 1;
    static constexpr int kBottom = 0;
    static constexpr double kSampleRate = 44100.0;

    struct Attributes
    {
        std::uint32_t mColour = 0;
        int mPointSize = 10;
        int mDbLines = 2;
        int mFreqLines = 1;
        bool mDrawGrid = true;
        bool mDrawGlow = false;
        std::string mPinImage;
        bool mInvertedQ = false;
    };

    struct Band
    {
        float mFrequency = 0.5f;
        float mGain = 0.5f;
        float mQuality = 0.5f;
        float mActive = 1.0f;
        int mOn = 1;
        // [0, 0]: no range of its own.
        float mMin = 0.0f;
        float mMax = 0.0f;
        EqResponse::Biquad mSection;
        bool mCut = false;
    };

    ParamEQ(const std::string& name, const Attributes& attributes,
            DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids);
    ~ParamEQ() override;

    static Attributes GetParamEQAttribute(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context,
                                          const std::string& name);
    static std::unique_ptr<ParamEQ> Create(const XmlTools::Node* node, const std::string& name,
                                           DeclarativeUI::UIBuilderContext& context);

    // Marks the band as selected and writes the selection parameter, when there is one.
    virtual void SelectBand(int band, bool flag = true);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

    void PointDragged(DraggablePoint& point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint& point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint& point, int index, juce::Point<int> centre,
                       const juce::MouseEvent& event) override;
    void PointDoubleClicked(DraggablePoint& point, int index, const juce::MouseEvent& event) override;

    // The display maths, for the drawing and for tests.
    float BandFrequency(int band) const;
    float BandGainDb(int band) const;
    float BandQuality(int band) const;
    // The combined magnitude of the bands that are on, in dB.
    double ResponseDb(double frequency) const;
    int FrequencyToX(double frequency) const;
    double XToFrequency(int x) const;
    float XToNormalizedFrequency(int band, int x) const;
    float DbToY(double db) const;
    juce::Point<int> HandleCentre(int band) const;

    const Band& GetBand(int band) const { return mBands[static_cast<std::size_t>(band)]; }
    DraggablePoint& GetHandle(int band) const { return *mHandles[static_cast<std::size_t>(band)]; }
    bool HasSelection() const { return mIds.size() > kSelectionSlot; }
    int GetPlotHeight() const { return getHeight() - kTop - kBottom; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t IdOf(std::size_t slot) const { return mIds[slot]; }
    float Read(std::size_t slot) const;
    // A write inside the current gesture, opened on the first write.
    void Write(std::size_t slot, float value, bool notify);
    void EndGesture();
    void ReadBands();
    void ComputeSections();
    void PlaceHandles();
    void RebuildPaths();
    void Refresh();
    void ShowSelected(int band);
    void PaintFrequencyGrid(juce::Graphics& g, float scale) const;
    void PaintGainGrid(juce::Graphics& g, float scale) const;

    std::vector<std::uint32_t> mIds;
    std::array<Band, kBandCount> mBands{};
    std::array<std::unique_ptr<DraggablePoint>, kBandCount> mHandles;
    std::vector<std::uint32_t> mGesture;
    juce::Colour mColour;
    juce::Colour mGridColour;
    int mPointSize;
    int mDbLines;
    int mFreqLines;
    bool mDrawGrid;
    bool mDrawGlow;
    bool mInvertedQ;
    int mSelected = 0;
    float mQualityAtPress = 0.0f;
    int mReferenceHeight = 0;
    bool mWriting = false;
    juce::Path mCurvePath;
    juce::Path mAreaPath;
};
} // namespace Veloran::JuceVeloranLib
