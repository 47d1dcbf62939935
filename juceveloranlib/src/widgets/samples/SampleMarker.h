#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <boost/signals2.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Four draggable markers of a sample ("samplemarker"): start, end, loop
// start and loop end, each a normalised parameter, kept in order with a
// minimum loop width; plus a tune line and a feedback line that only follow
// their parameters. It follows a waveform view's zoom through "NewZoom" and
// asks it for the start-to-end range through "OptimalZoom". Message thread.
class SampleMarker : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum Marker : std::int32_t
    {
        kSampleStart = 0,
        kSampleEnd = 1,
        kLoopStart = 2,
        kLoopEnd = 3,
        kNoMarker = 4,
    };
    enum Role : std::size_t
    {
        kRoleSampleStart = 0,
        kRoleSampleEnd,
        kRoleLoopStart,
        kRoleLoopEnd,
        kRoleLoopActive,
        kRoleTunePosition,
        kRoleFeedback,
        kRoleCount
    };
    static const std::array<const char*, kRoleCount> kRoleTitles;

    using Triangle = std::array<float, 6>;

    SampleMarker(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::uint32_t>& ids, const std::vector<std::string>& titles);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);
    void ReadAttributes(const XmlTools::Node* node, const std::string& name, DeclarativeUI::UIBuilderContext& context);

    virtual void GetHorizontalMargin(int width, int height, float& margin);
    virtual float ClampNormalized(float position);
    virtual void UpdateAllMarkers();
    virtual void OnZoomChanged() {}
    // Drawn with OpenGL before and after the markers; nothing here.
    virtual void DrawBeforeMarkers(int /*width*/, int /*height*/) {}
    virtual void DrawAfterMarkers(int /*width*/, int /*height*/) {}

    void SetMarkerFromParameter(std::uint32_t id, float value, bool force);
    void UpdateViewFromModel(std::uint32_t id) override;
    bool CreateSlot(const std::string& name) override;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void UpdateChildrenBounds() override;
    // What the markers draw: rectangles (x, y, w, h) and triangles, in order.
    struct DrawnShape
    {
        juce::Colour mColour;
        bool mTriangle = false;
        std::array<float, 6> mPoints{};
    };
    std::vector<DrawnShape> BuildDrawing() const;
    void RenderOpenGL() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;

    // The marker under a point (kNoMarker when none).
    std::int32_t HitTest(juce::Point<float> point) const;
    // Pixel x of a normalised position, and back.
    float ToPixel(float position) const;
    float ToPosition(float x) const;

    // ---- Slots, also called by tests ----
    void NewZoom(double length, double start);
    void SetSampleLength(int frames);
    void SetSampleLengthAndRate(double frames, double rate);
    void SendOptimalZoom();
    void SetHovered(std::int32_t marker);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void DrawMarkers();
    void BuildMarkerShape(std::int32_t marker);
    std::uint32_t RoleParam(Role role) const;
    // Stores, reshapes and writes a marker pushed by another's move.
    void Push(std::int32_t marker, float value, bool setsLoopMoved);
    void WriteMarker(std::int32_t marker, float value, bool notify);
    std::int32_t MarkerOfParam(std::uint32_t id) const;
    bool LoopVisible() const { return mLoopActive || !mHideLoopWhenInactive; }

    std::array<float, 4> mPositions{0.0f, 1.0f, 0.0f, 1.0f};
    std::array<juce::Colour, 4> mColours;
    std::array<Triangle, 4> mShapes{};
    std::int32_t mHovered = kNoMarker;
    float mTunePosition = 0.5f;
    float mFeedbackPosition = 0.0f;
    float mMargin = 0.0f;
    float mDrawingWidth = 0.0f;
    float mViewStart = 0.0f;
    float mViewLength = 1.0f;
    float mMinLoopWidth = 0.0f;
    float mPreservedLoopSize = 0.0f;
    std::array<std::int32_t, kRoleCount> mRoles{};
    bool mLoopActive = false;
    bool mLockUpdate = false;
    bool mConstraintsOff = false;
    bool mLoopMoved = false;

    int mMinLoopFrames = 0;
    float mMinLoopMilliseconds = 1.0f;
    float mHeightRatio = 0.15f;
    juce::Colour mHoverColour{0x00FFFFFFu};
    juce::Colour mLoopFillColour{0x00FFFFFFu};
    bool mFillOutside = true;
    bool mHideLoopWhenInactive = false;
    bool mPreserveLoopSize = false;
    bool mBottomLine = false;
    bool mFullLoopShape = false;

    boost::signals2::signal<void(double, double)> mOptimalZoom;
};
} // namespace Veloran::JuceVeloranLib
