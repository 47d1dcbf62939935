#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgetbases/DraggablePoint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A path of up to N points on a pad that the engine's virtual joystick
// follows. Every point's X, Y and two rates live in parameters; the
// "Edited" parameters mirror one point. Clicks add points, the right button
// removes the last one, points are dragged, and the engine's position along
// the path shows as a dot. "joystick-path". Message thread.
class JoystickPath : public DraggablePoint::Owner,
                     public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlled
{
public:
    // Offsets of the single parameters after the four blocks of N.
    enum Single : int
    {
        kLastActive = 0,
        kFeedbackNext = 1,
        kFeedbackPosition = 2,
        kEditedPoint = 3,
        kEditedX = 4,
        kEditedY = 5,
        kEditedRateSynced = 6,
        kEditedRateUnSynced = 7,
    };
    enum Block : int
    {
        kX = 0,
        kY = 1,
        kRateSynced = 2,
        kRateUnSynced = 3,
    };
    static constexpr float kSnapDistance = 0.05f;
    static constexpr juce::uint32 kPointColour = 0xFFD3D3D3u;

    // The layout of 4N + 8 parameter ids (kNoParam where absent) that the
    // titles give: each title is matched by substring, the first match wins.
    static std::vector<std::uint32_t> BuildLayout(int points, const std::vector<std::string>& titles,
                                                  const std::vector<std::uint32_t>& ids);

    JoystickPath(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int points,
                 const std::vector<std::uint32_t>& layout);
    ~JoystickPath() override;

    static std::unique_ptr<JoystickPath> Create(const XmlTools::Node* node, const std::string& name,
                                                DeclarativeUI::UIBuilderContext& context);

    void ResetPath();
    void GenerateRandomPath();

    DraggablePoint* GetPoint(int index) const;
    int PointSize() const;
    // Where the feedback dot's centre is; false when no dot is drawn.
    bool FeedbackDotCentre(juce::Point<float>& centre) const;

    void PointDragged(DraggablePoint& point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint& point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint& point, int index, juce::Point<int> centre,
                       const juce::MouseEvent& event) override;
    void PointDoubleClicked(DraggablePoint& point, int index, const juce::MouseEvent& event) override;

    void mouseDown(const juce::MouseEvent& event) override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t IdAt(int position) const;
    std::uint32_t BlockId(Block block, int point) const { return IdAt(static_cast<int>(block) * mCount + point); }
    std::uint32_t SingleId(Single single) const { return IdAt(4 * mCount + static_cast<int>(single)); }
    float Value(std::uint32_t id) const;
    int ItemIndex(std::uint32_t id) const;
    void Write(std::uint32_t id, float value, bool notify) const;
    // One undo step: a gesture on every id while the writes run.
    void Gesture(const std::vector<std::uint32_t>& ids, const std::function<void()>& writes) const;
    float IndexValue(int index) const;
    void PlacePoint(int index);
    void ShowActivePoints();
    void RemoveLastPoint();
    float RandomUnit();

    bool mInvertY = true;
    bool mDrawCentreCross = true;
    int mCount = 0;
    int mMinimumPoints = 1;
    int mLastActive = 0;
    int mEdited = 0;
    int mFeedbackNext = 0;
    float mFeedbackPosition = 0.0f;
    juce::Colour mSegmentColour{0xFF358ABEu};
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    std::vector<std::uint32_t> mLayout;
    std::unordered_map<std::uint32_t, int> mPositionOf;
    float mFeedbackDotSize = 25.0f;
    std::mt19937 mRandom;
    int mDragged = -1;
};
} // namespace Veloran::JuceVeloranLib
