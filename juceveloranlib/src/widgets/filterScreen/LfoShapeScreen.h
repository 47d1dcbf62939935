#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/filterScreen/ScreenDrag.h"
#include "juceveloranlib/src/widgets/filterScreen/ScreenParams.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// One period of an LFO's wave: a morph between neighbours of a list of basic
// waveforms, warped by symmetry, shifted by phase and smoothed, with the
// oscillator's position as a dot and the fade-in ramp as an overlay.
// "lfoscreen". Drawn with OpenGL, or in software without it; the message
// thread and the OpenGL thread share the wave under mLock.
class LfoShapeScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr std::uint32_t kNone = IParameterController::kNoParam;
    enum Role
    {
        kShape,
        kSymmetry,
        kShapeEdit,
        kSymmetryEdit,
        kUnipolar,
        kPhase,
        kSetting,
        kSmooth,
        kKeyTrack,
        kFade,
        kPhaseFeedback,
        kValueFeedback,
        kRoleCount
    };
    enum Waveform
    {
        kSine,
        kTriangle,
        kSquare,
        kSampleAndHold,
        kSaw,
        kRamp,
        kWaveformCount
    };
    static const std::array<const char*, kRoleCount>& RoleNames();
    static const std::array<const char*, kWaveformCount>& WaveformNames();

    LfoShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles);
    ~LfoShapeScreen() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    virtual void ReadAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);
    virtual void DrawFill(float width, juce::Colour colour);
    virtual void DrawCurve(juce::Colour colour);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void RenderOpenGL() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;
    // The colours draw the curve and its lines, not a background.
    void PaintBackground(juce::Graphics&) override {}
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;

    // The dot's place (x, y from the bottom); false when it is hidden.
    bool GetDot(juce::Point<float>& at);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    DeclarativeUI::IParameterController* FindController(std::uint32_t id) { return FindScreenController(*this, id); }
    float NormalizedValueOf(std::uint32_t id) { return ScreenNormalizedValueOf(*this, id); }
    void BuildWave();
    void AskRepaint();
    void Edit(Role role, int delta);

    std::array<std::uint32_t, kRoleCount> mRoleIds;
    std::vector<int> mWaveforms{kSine, kTriangle, kSquare, kSampleAndHold};
    float mShapePosition = 0.0f;
    float mSymmetry = 0.5f;
    bool mUnipolar = false;
    float mPhase = 0.0f;
    int mSetting = 0;
    std::array<float, 3> mSettingValues{};
    float mPhaseFeedback = 0.0f;
    float mValueFeedback = 0.0f;
    float mSampleAndHoldWeight = 0.0f;
    bool mFadeCurveShown = false;
    juce::Colour mFadeColour = juce::Colours::white;
    std::array<std::vector<float>, kWaveformCount> mTables;
    std::vector<float> mWave;
    bool mDrawAlpha = true;
    bool mDrawSampleAndHold = true;
    float mMargin = 0.0f;
    float mWaveHeight = 1.0f;
    float mLineThickness = 1.0f;
    std::vector<juce::Point<float>> mPoints;
    std::vector<float> mStrokeVertices;
    std::vector<float> mFillPolygon;
    bool mGeometryDirty = false;
    ScreenDrag mDrag;
    // Parameters whose edit gesture the current drag opened.
    std::vector<std::uint32_t> mEditing;
    void EndGestures();
    std::recursive_mutex mLock;
};
} // namespace Veloran::JuceVeloranLib
