#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class ISlider;
class Slider;

// What a "step-sequencer" element says.
struct StepSequencerAttributes
{
    int mStepCount = 0;
    int mMinLength = 0;
    juce::Colour mAccentColour{0x00000000u};
    juce::Colour mCurrentColour{0x00000000u};
    juce::Colour mAxisColour{0x00000000u};
    bool mLink = true;
    bool mAccent = true;
    bool mGlowOnAxis = false;
    bool mDrawGradient = true;
    bool mUniformStepsColour = false;
    float mResetValue = 0.5f;
    float mGradientAlpha = 0.3f;
};

// A row of step sliders (composed sliders, knobs or faders), its children,
// edited as one sequence ("step-sequencer"): the mouse paints values across
// the steps (draw, line or erase), a length parameter greys the steps that
// are not played, a current-step parameter marks the playhead, link
// parameters widen a step to the next and accent parameters colour it.
// Every step a press touches is one host gesture.
class StepSequencer : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlled,
                      public DeclarativeUI::ISmartComponentListener,
                      public StepSequencerAttributes
{
public:
    enum Tool
    {
        kDraw = 0,
        kLine = 1,
        kErase = 2,
        kSelfEditing = 3,
    };

    StepSequencer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<std::uint32_t>& ids, const StepSequencerAttributes& attributes);
    ~StepSequencer() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void PaintBackground(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;

    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnMouseDown(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    void SelectCurrentTool(int tool);
    void EraseAll();
    void Randomize();
    void SetStep(int i, float value);
    int StepIndexAt(int x) const;
    void UpdateStepState();
    void LayoutSteps();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // A step child: a composed slider or a knob / fader, reached through what
    // the sequencer needs of either.
    class Step
    {
    public:
        // A step with no component when the child is neither kind.
        static Step Of(DeclarativeUI::SmartComponent* component);
        DeclarativeUI::SmartComponent* Component() const { return mComponent; }
        void SetBindingFlag(bool on) const;
        void SetValue(float normalised) const;
        void IgnoreDrags(bool ignore) const;
        void BeginEdit() const;
        void EndEdit() const;

    private:
        DeclarativeUI::SmartComponent* mComponent = nullptr;
        ISlider* mComposed = nullptr;
        Slider* mSlider = nullptr;
    };

    std::uint32_t ParamAt(std::size_t i) const
    {
        return i < mIds.size() ? mIds[i] : DeclarativeUI::IParameterController::kNoParam;
    }
    float Normalised(std::uint32_t id);
    std::size_t AccentStart() const { return static_cast<std::size_t>(mLink ? mStepCount + 2 : mStepCount + 1); }
    // The step's index; -1 when the component is not a step.
    int IndexOf(const DeclarativeUI::SmartComponent* component) const;
    void SetValueAt(int x, int y);
    void SetStepsSelfEditing(bool self);
    // Ends the gestures the sequencer opened, all but the one of the pressed step.
    void EndTouched();

    std::vector<std::uint32_t> mIds;
    std::vector<Step> mSteps;
    std::vector<float> mLinkValues;
    std::vector<float> mAccentValues;
    std::vector<int> mStepWidths;
    int mCurrentStep = 0;
    int mLength = 0;
    int mTool = kDraw;
    int mSavedTool = kDraw;
    int mDragStartStep = 0;
    // The step the press began on was told the pointer left it (once per gesture).
    bool mStartStepLeft = false;
    float mDragStartValue = 0.0f;
    int mCurrentEdit = 0;
    std::vector<Step> mTouched;
    DeclarativeUI::SmartComponent* mPressed = nullptr;
    juce::Colour mStepBackground;
    juce::Colour mStepColour;
    juce::Colour mInactiveColour;
};
} // namespace Veloran::JuceVeloranLib
