#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgetbases/DraggablePoint.h"
#include "juceveloranlib/src/widgets/eq/Band.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// "multibandeq": an EQ curve editor with any number of "band" children. The
// bands' magnitudes multiply into one curve over 10 Hz .. 30 kHz and
// -15 .. +15 dB; a handle per band is dragged for frequency and gain (the
// right button moves the quality), and the optional "EditedBand" parameter
// follows the pressed band. Each drag is one gesture on the band's
// parameters. Message thread.
class MultiBandEQ : public DeclarativeUI::SmartComponent,
                    public DeclarativeUI::IViewControlledWithParamList,
                    public DraggablePoint::Owner,
                    public Band::Owner
{
public:
    static constexpr double kMinFreq = 10.0;
    static constexpr double kMaxFreq = 30000.0;
    static constexpr double kLogMin = 1.0;
    static constexpr double kLogRange = 3.4771214;
    static constexpr double kMinDb = -15.0;
    static constexpr double kMaxDb = 15.0;
    // Pixels of vertical travel for the whole quality range.
    static constexpr double kQualityTravel = 600.0;
    static constexpr int kHandleSize = 64;

    MultiBandEQ(const std::string& name, DeclarativeUI::UIBuilderContext& context,
                const DeclarativeUI::ParamRoleSpecification& roles);
    ~MultiBandEQ() override;

    static std::unique_ptr<MultiBandEQ> Create(const XmlTools::Node* node, const std::string& name,
                                               DeclarativeUI::UIBuilderContext& context);
    void ReadAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);
    void ReadBands(const XmlTools::Node* node, const std::string& name, DeclarativeUI::UIBuilderContext& context);

    void PointDragged(DraggablePoint& point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint& point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint& point, int index, juce::Point<int> centre,
                       const juce::MouseEvent& event) override;
    void PointDoubleClicked(DraggablePoint& point, int index, const juce::MouseEvent& event) override;
    void OnBandChanged(Band& band, int index) override;

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void UpdateChildrenBounds() override;
    void PaintBackground(juce::Graphics& g) override;

    // The display maths, for the drawing and for tests.
    static double ColumnFrequency(int column, int width);
    double RowOfMagnitude(double magnitude) const;
    juce::Point<int> HandleCentre(int band) const;

    Band& GetBand(std::size_t band) const { return *mBands[band]; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    static constexpr std::int32_t kEditedBand = 0;
    bool HasEditedBand() const { return mParamIds[kEditedBand] != kNoParam; }
    void RebuildCurve();
    void RebuildGrid();
    void PlaceHandle(std::size_t band);
    void ShowSelected(int band);
    void SetPointsColour(const std::string& text);
    void EndGestures();

    std::vector<std::unique_ptr<Band>> mBands;
    std::vector<std::unique_ptr<DraggablePoint>> mHandles;
    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    juce::Colour mGridColour{0xFF000000u};
    float mLineThickness = 2.0f;
    float mFillAlpha = 0.4f;
    std::vector<double> mColumnFrequencies;
    std::vector<double> mCurve;
    std::vector<int> mMinorColumns;
    std::vector<int> mMajorColumns;
    int mLastRightRow = 0;
    std::vector<std::uint32_t> mGesture;
};
} // namespace Veloran::JuceVeloranLib
