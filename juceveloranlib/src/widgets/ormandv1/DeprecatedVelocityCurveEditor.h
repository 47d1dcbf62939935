#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedBasicCurveEditor.h"

#include <juce_events/juce_events.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// "velocitycurveeditor": the breakpoint curve bound to parameters (a discrete
// point count and an x/y pair per point), showing each velocity that one of
// 128 report parameters announces as a fading marker standing on the curve.
// A press on the editor or a point and its release make one gesture. Message thread.
class DeprecatedVelocityCurveEditor : public DeprecatedBasicCurveEditor,
                                      public DeclarativeUI::IViewControlled,
                                      private juce::Timer
{
public:
    static constexpr int kVelocityCount = 128;
    static constexpr int kMarkerLife = 20;
    static constexpr int kTickMs = 60;

    DeprecatedVelocityCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                  const std::vector<std::uint32_t>& ids, bool seqXAxisConstraint, bool firstXAxisFixed,
                                  bool lastXAxisFixed, int gapSize);
    ~DeprecatedVelocityCurveEditor() override;

    static std::unique_ptr<DeprecatedVelocityCurveEditor> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void WriteParameters();
    // A profile's points, x and y from the bottom left in 0..1: one gesture, and the curve counts as unmodified.
    void LoadPoints(const std::vector<std::pair<float, float>>& points);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void MovePoint(int index, int x, int y) override;
    void OnPointMouseDown(int index, const juce::MouseEvent& event) override;
    void OnPointMouseUp(int index, const juce::MouseEvent& event) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

    // One step of the fade, as the timer runs it.
    void timerCallback() override;

    std::array<std::uint32_t, kVelocityCount> mVelocityParamIds{};
    std::uint32_t mPointCountParamId = kNoParam;
    std::vector<std::uint32_t> mCurveParamIds;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    DeclarativeUI::IParameterController* ControllerOf(std::uint32_t id) const;
    void BeginGesture();
    void EndGesture();

    std::array<int, kVelocityCount> mMarkerLife{};
    std::array<float, kVelocityCount> mMarkerPosition{};
    bool mInGesture = false;
    // Set while this editor writes, so that its own writes do not move it.
    bool mWriting = false;
};
} // namespace Veloran::JuceVeloranLib
