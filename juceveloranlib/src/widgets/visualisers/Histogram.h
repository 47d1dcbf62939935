/*
 * Declares a widget that ties each bar to the parameter id at the same index: mIds, mValues and
 * mLocked are all looked up by bar. Mouse editing, SetBar and the presets write towards the
 * parameters, while UpdateViewFromModel brings changes made elsewhere back into the view. The
 * animation moves the shown bars towards their targets and leaves the parameters as they are.
 * Tool, restriction, pressed bar and animation step are plain members without locking, so calls
 * belong on one thread.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A row of bars, one parameter each ("histogram"), edited by drawing across
// them: harmonic amplitudes or phases. Four tools, bar locks by restriction
// pattern, classic waveform presets and a grow-in animation. Message thread.
class Histogram : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, private juce::Timer
{
public:
    enum Tool : int
    {
        kDraw = 0,
        kLine = 1,
        kErase = 2,
        kScale = 3,
        kByModifiers = 4,
    };

    // Throws a CException when bars differs from the number of ids, for example two ids for three
    // bars.
    Histogram(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              const std::vector<std::uint32_t>& ids, int bars, bool isSigned, float shift, bool feedbackMode);
    ~Histogram() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

    void SwitchTool(int tool) { mTool = tool; }
    // Of sixteen bars, mode 3 leaves 0, 1, 3, 7 and 15 editable, and mode 9 unlocks the whole row.
    void SwitchRestriction(int mode);
    // "SineHarmonics" .. "TrianglePhases" and "Reset".
    void ApplyPreset(const std::string& name);
    // Restarts the shown bars from zero; calling it again while it runs keeps the original
    // targets.
    void Animate();
    // One tick of the animation (the timer's).
    void StepAnimation();

    // The bar and value under a point.
    void HitTest(juce::Point<float> point, int& bar, float& value) const;
    // A locked bar is skipped and its parameter keeps its value.
    void SetBar(int bar, float value);

    int GetBarCount() const { return static_cast<int>(mValues.size()); }
    bool IsAnimating() const { return isTimerRunning(); }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void timerCallback() override { StepAnimation(); }
    float Shifted(float value, float previous) const;
    void Edit(const juce::MouseEvent& event);
    void UpdateTooltip(float x);
    // The index is not range checked, so the -1 that mPressedBar and mCurrentBar start with must
    // be filtered out before this call.
    std::uint32_t IdOf(int bar) const { return mIds[static_cast<std::size_t>(bar)]; }

    std::vector<std::uint32_t> mIds;
    std::vector<float> mValues;
    std::vector<float> mScaleBase;
    std::vector<float> mTargets;
    std::vector<bool> mLocked;
    bool mSigned = false;
    float mShift = 0.0f;
    bool mFeedbackMode = false;
    int mTool = kDraw;
    int mRestriction = 0;
    float mZeroValue = 0.0f;
    int mPressedBar = -1;
    float mPressedValue = -1.0f;
    int mCurrentBar = -1;
    float mCurrentValue = -1.0f;
    bool mDown = false;
    bool mDragged = false;
    bool mScaleStarted = false;
    float mLastRow = 0.0f;
    int mAnimationStep = 0;
    std::string mLabel;
    boost::signals2::signal<void()> mAnimationTriggered;
};
} // namespace Veloran::JuceVeloranLib
