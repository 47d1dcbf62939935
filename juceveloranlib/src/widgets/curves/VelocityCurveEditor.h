#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/curves/BasicCurveEditor.h"

#include <array>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The breakpoint curve on parameters ("velocitycurveeditor"): 128 velocity
// reports, the point count, then one (x, y) pair per point. Played
// velocities light fading columns under the curve. Every user action is one
// gesture on the count and the pairs.
class VelocityCurveEditor : public BasicCurveEditor, public DeclarativeUI::IViewControlled, private juce::Timer
{
public:
    static constexpr int kHitCount = 128;
    static constexpr int kFreshHit = 20;
    static constexpr int kTickMs = 60;

    VelocityCurveEditor(const std::string& name, const Attributes& attributes,
                        DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids);
    ~VelocityCurveEditor() override;
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    // The count and every point, on a 128-value grid per axis.
    void SendToParameters();
    // One timer period of the fading columns.
    void StepHits();

    void PointDragged(DraggablePoint& point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint& point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint& point, int index, juce::Point<int> centre,
                       const juce::MouseEvent& event) override;

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void timerCallback() override { StepHits(); }
    float ValueOf(std::uint32_t id);
    void BeginGesture();
    void EndGesture();

    std::array<std::uint32_t, kHitCount> mHitParameters{};
    std::uint32_t mCountParameter = kNoParam;
    std::vector<std::uint32_t> mPointParameters;
    std::array<int, kHitCount> mHits{};
    std::array<float, kHitCount> mHitPositions{};
    bool mInGesture = false;
    bool mWriting = false;
};
} // namespace Veloran::JuceVeloranLib
