#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/spectrum/EQCurves.h"
#include "juceveloranlib/src/widgets/spectrum/Spectrum.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A colour fading from a start to a target over a number of rendered frames.
struct ColourAnimation
{
    juce::Colour mStart;
    juce::Colour mCurrent;
    juce::Colour mTarget;
    int mSteps = 1;
    // -1 when idle.
    int mStep = -1;
    int mEasing = 0;

    bool IsRunning() const { return mStep >= 0; }
    // One frame: the colour to draw.
    juce::Colour Step();
    void StartTowards(juce::Colour colour);
    // Idle at colour.
    void JumpTo(juce::Colour colour);
};

// The spectrum analyser with an equaliser or filter response over it
// ("eq_spectrum"): curves sent by the engine one value per column, or
// computed here from the parameters of a fixed five-band equaliser, of a
// low-pass and high-pass pair, or a simple band-pass outline; handles on the
// curve edit those parameters, one gesture per drag.
class EQSpectrum : public Spectrum
{
public:
    enum class CurveMode
    {
        kFeedback = 0,
        kForceEQ = 1,
        kForceFilter = 2,
        kSimple = 3
    };

    // The roles of each mode's parameters, in binding order.
    enum EQRole
    {
        kLowShelfFrequency,
        kLowShelfGain,
        kLowShelfCurve,
        kBellFrequency,
        kBellGain,
        kBellQ,
        kHighShelfFrequency,
        kHighShelfGain,
        kHighShelfCurve
    };
    enum FilterRole
    {
        kLowPassFrequency,
        kLowPassResonance,
        kHighPassFrequency,
        kHighPassResonance
    };
    enum SimpleRole
    {
        kSimpleHighPass,
        kSimpleLowPass
    };

    struct Setup
    {
        CurveMode mMode = CurveMode::kForceEQ;
        std::vector<std::uint32_t> mStreams;
        // Feedback: the curve parameters; other modes: the mode's parameters by role.
        std::vector<std::uint32_t> mModeParams;
        std::uint32_t mWidthParam = IParameterController::kNoParam;
        std::uint32_t mEditedBand = IParameterController::kNoParam;
    };

    EQSpectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, const Setup& setup,
               DeclarativeUI::ISampleStreamSource* streams);
    ~EQSpectrum() override;

    // None for a "filter-curve-type" that names no curve mode.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void ReadAttributes(const XmlTools::Node* node, const std::string& name, DeclarativeUI::UIBuilderContext& context,
                        std::size_t colourCount) override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void UpdateChildrenBounds() override;
    void timerCallback() override;
    bool NeedsTimer() const override { return true; }
    void RenderOpenGL() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void FillValueTooltip(std::vector<DeclarativeUI::ParamTooltipInfo>& infos) override;
    void FillDescriptionTooltip(std::vector<DeclarativeUI::ParamTooltipInfo>& infos) override;

    // Computes the curve of the computed modes now (the timer does it after a change).
    void ComputeCurves();
    // The handle's centre, y up from the bottom.
    juce::Point<float> GetHandlePosition(int handle) const;
    int GetHandleCount() const;
    // The handle under a point of the component (y down), -1 for none.
    int FindHandleAt(juce::Point<int> at) const;

    // The frequency of a column (its band edge), 0 Hz past the last edge.
    float ColumnFrequency(int column) const;
    // The plain value of a role's parameter.
    float Plain(std::uint32_t id) const;
    float Norm(std::uint32_t id) const;

    // "FillBetweenFilters": a text "a,b" of 1-based curve numbers.
    void SetFillBetweenFilters(const std::string& text, int on);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct EQFrame
    {
        std::vector<std::vector<float>> mStrips;
        std::vector<juce::Colour> mStripColours;
        std::vector<std::vector<juce::Point<float>>> mPoints;
        std::vector<bool> mDrawn;
        std::vector<std::pair<int, int>> mFills;
        std::vector<float> mSimpleStrip;
        std::vector<juce::Point<float>> mSimpleOutline;
        std::vector<juce::Point<float>> mHandles;
        std::vector<bool> mHandleSelected;
        // The pointer as last moved (component coordinates) and the height it is measured from.
        juce::Point<int> mPointer{-100, -100};
        float mHeight = 0.0f;
        float mScale = 1.0f;
        juce::Colour mFillColour;
        juce::Colour mSimpleColour;
        juce::Colour mHandleColour;
    };

    void RegisterEQSlots();
    void SetNbFilterCurves(std::size_t count);
    std::uint32_t Role(int role) const;
    // Builds what the curves and handles draw (message thread) and hands it over.
    void PublishEQFrame();
    void RenderEQFrame(const EQFrame& frame);
    // Selected, or under the pointer of the frame.
    static bool IsHandleLit(const EQFrame& frame, std::size_t handle);
    void PaintEQFrame(juce::Graphics& g, const EQFrame& frame);
    // Sets a parameter inside the drag's gesture.
    void EditParameter(std::uint32_t id, float normalised);
    void ResetParameter(std::uint32_t id);
    void EndGestures();
    bool IsEnabledForEdits() const;

    CurveMode mCurveMode;
    std::vector<std::uint32_t> mModeParams;
    std::uint32_t mWidthParam;
    std::uint32_t mEditedBand;
    std::vector<std::vector<float>> mCurveData;
    std::vector<juce::Colour> mCurveColours;
    std::vector<float> mThicknesses;
    // "filter-use-filling-alpha" of each curve, 0 to 255.
    std::vector<float> mFillingAlphas;
    std::vector<bool> mDisplayed;
    std::vector<bool> mActive;
    std::vector<ColourAnimation> mCurveAnimations;
    float mFilterMinDb = -30.0f;
    float mFilterMaxDb = 20.0f;
    juce::Colour mLegendColour{0xFFFFE4C4u};
    std::vector<std::pair<int, int>> mFillPairs;
    juce::Colour mFillColour{0xFFFFE4C4u};
    ColourAnimation mFillAnimation;
    int mFadeSteps = 1;
    juce::Colour mControlPointsColour{0xFFFFFFFFu};
    bool mRightClickControl = false;
    bool mRecompute = false;
    juce::Point<int> mPointer{-100, -100};
    int mDragged = -1;
    int mSelected = -1;
    std::vector<std::uint32_t> mEditing;

    std::mutex mEQLock;
    EQFrame mEQFrame;
};
} // namespace Veloran::JuceVeloranLib
