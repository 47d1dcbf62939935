#pragma once

#include "basictools/TestAccess.h"
#include "basictools/math/mapping/ParamMapping.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/sliders/SliderAccessibility.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class IMidiAssignmentManager;

// What the slider elements of GUI XML say, read once by ReadSliderAttributes.
struct SliderAttributes
{
    std::string mImageName;
    std::int32_t mNbImages = 0;
    std::int32_t mStyle = 0;
    ParamMapping mMapping;
    std::int32_t mMappingPrecision = -1;
    std::int32_t mFineTuneMappingPrecision = -1;
    std::int32_t mAutomaticResetMs = -1;
    std::int32_t mFaderCursorSize = 0;
    bool mReversed = false;
    bool mMappingGiven = false;
    std::int32_t mDiscreteValueOffset = 0;
    float mOrigin = 0.0f;
    bool mFineTune = true;
    bool mFollowMouse = false;
    bool mUnboundedDrag = true;
    bool mCircular = false;
    bool mShowGhost = false;
    float mInnerWidth = 1.0f;
    std::int32_t mShiftPx = 0;
    std::int32_t mCroppingMin = 0;
    std::int32_t mCroppingMax = 0;
};

class Slider;

// The spring-back of a released slider to its parameter's default, in steps
// of 10 ms along a straight line. Message thread.
class TimerReset : public juce::Timer
{
public:
    explicit TimerReset(Slider& slider) : mSlider(slider) {}
    ~TimerReset() override { stopTimer(); }
    void timerCallback() override;

    Slider& mSlider;
    std::int32_t mResetTimeMs = 0;
    std::int32_t mStepsLeft = 0;
    float mStartPosition = 0.0f;
};

// The knob and fader of the editor ("knob", "fader"): one parameter edited by
// drags, clicks, double clicks, typed text and an automatic reset, drawn from
// an image strip, a cursor image, a value bar, a text or an icon glyph.
// Positions are 0..1 on the control, after reversal. Message thread.
class Slider : public DeclarativeUI::SmartComponent,
               public DeclarativeUI::IViewControlled,
               public juce::TextEditor::Listener,
               public ISliderAccess
{
public:
    enum Style : std::int32_t
    {
        kRotaryKnob = 0,
        kVerticalFader = 1,
        kVerticalBar = 2,
        kVerticalFaderAndBar = 3,
        kHorizontalFader = 4,
        kHorizontalBar = 5,
        kHorizontalFaderAndBar = 6,
        kDraggableText = 7,
        kDraggableIcon = 8,
    };

    static const std::string kValueScaledChanged;

    Slider(const std::string& name, const SliderAttributes& attributes,
           DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);
    ~Slider() override;

    // The factory of "knob" and "fader".
    static std::unique_ptr<Slider> Create(const XmlTools::Node* node, const std::string& name,
                                          IMidiAssignmentManager* midiManager,
                                          DeclarativeUI::UIBuilderContext& context);
    static SliderAttributes ReadSliderAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);

    // ---- Value path -------------------------------------------------------------------
    virtual void SetValue(const float& position);
    virtual float GetDragSensitivity(const juce::MouseEvent& event);
    float QuantizeNormalized(float normalized) const;
    // The main parameter's position (its value quantized and reversed).
    float GetParameterPosition();
    // The position of the main parameter's default value.
    float DefaultPosition();
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void SetGhostValue(std::uint32_t paramId, float ghost) override;
    std::string GetParamValueAsText(std::uint32_t paramId) override;

    // ---- Interaction --------------------------------------------------------------------
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void inputAttemptWhenModal() override;
    void ShowTextEditor(bool show);
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void UpdateChildrenBounds() override;
    void UpdateAfterChildrenLoading() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // ---- Screen readers ------------------------------------------------------------------------
    IParameterController* AccessibleController() override;
    void SetAccessibleValue(float normalised) override;

    // ---- Drawing ----------------------------------------------------------------------------
    void PaintBackground(juce::Graphics& g) override;
    void DrawStripFrame(juce::Graphics& g, const std::string& drawableName);
    void DrawFader(juce::Graphics& g, float position);
    juce::Rectangle<int> GetCursorBounds(const juce::Image& cursor, float position) const;
    bool hitTest(int x, int y) override;
    // Width and height from the image (a strip's frame) where the XML gave none.
    void SetSizeFromImage(const std::string& drawableName) override;

    // "ValueScaledChanged"; the other names go to the bound view.
    bool CreateSignalFor(DeclarativeUI::SmartComponent* component, const std::string& name) override;

    bool IsHorizontal() const { return mStyle >= kHorizontalFader && mStyle <= kHorizontalFaderAndBar; }
    // The frame of a strip drawable that shows a given frame number.
    const juce::Image& GetStripFrame(const std::string& drawableName, std::int32_t frame) const;

    // Where a release puts the pointer, in screen coordinates. Tests replace
    // it: the pointer is shared by every program on the display.
    using PointerMover = std::function<void(juce::MouseInputSource&, juce::Point<float>)>;
    static PointerMover& GetPointerMover();

    // ---- Members (the step sequencer sets the public ones) -------------------------------------
    bool mDragDisabled = false;
    bool mUnboundedDrag = true;
    // A press on a cursor grabs it: the value jumps only to a press farther
    // than half the cursor. Off, every press of a jumping fader moves the value.
    bool mJumpOnlyWhenFar = true;

    bool mHasMoved = false;
    std::int32_t mNbImages = 0;
    std::int32_t mNbDiscreteValues = -1;
    std::int32_t mNbDragSteps = -1;
    float mGuiOldValueNormalized = 0.0f;
    float mLastMouseX = 0.0f;
    float mLastMouseY = 0.0f;
    std::int32_t mStyle = kRotaryKnob;
    bool mReversed = false;
    bool mCircular = false;
    std::int32_t mFaderCursorSize = 0;
    float mFineResidue = 0.0f;
    bool mFineMode = false;
    bool mFineTune = true;
    bool mFollowMouse = false;
    std::int32_t mDiscreteValueOffset = 0;
    float mOrigin = 0.0f;
    std::int32_t mFrameNumber = 1;
    std::int32_t mCroppingMin = 0;
    std::int32_t mCroppingMax = 0;
    juce::Colour mFocusedBgColour{0x00FFFFFFu};
    juce::Colour mFocusedBorderColour{0x00FFFFFFu};
    bool mTypeValue = false;
    bool mShowGhost = false;
    float mGhostValue = -1.0f;
    std::int32_t mGhostFrameNumber = 1;
    float mInnerWidth = 1.0f;
    std::int32_t mShiftPx = 0;
    std::int32_t mReferenceHeight = 0;
    bool mGestureStarted = false;
    // MIDI learn took the current press.
    bool mPressTaken = false;

protected:
    // The last steps of every slider factory: the full parameter list, MIDI
    // learn and the parameter tooltip.
    static void BindFromXml(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* midiManager,
                            DeclarativeUI::UIBuilderContext& context, const DeclarativeUI::ParametersAttributes& params,
                            Slider& slider);
    // The first parameter id of the parameter attributes.
    static std::uint32_t FirstParamId(const DeclarativeUI::ParametersAttributes& params);

    using ValueScaledSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_double_double>;

    // The MIDI-learn state of the main parameter; null without parameters.
    MidiAssignable* MainAssignable();
    bool IsLearning();
    // Whether the main parameter has a controller.
    bool HasMainController();
    // Height scale of the pixel attributes.
    float ReferenceScale() const;
    // The frame number (1-based) that shows a position on a strip.
    std::int32_t FrameFor(float position) const;
    void PlacePointerOnHandle(const juce::MouseEvent& event, float position);
    void DrawVerticalBar(juce::Graphics& g, float position);
    void DrawHorizontalBar(juce::Graphics& g, float position);
    void DrawText(juce::Graphics& g);
    void DrawIcon(juce::Graphics& g, float position);
    bool LearnOverlay(juce::Graphics& g);

    ParamMapping mMapping;
    TimerReset mTimerReset;
    std::unique_ptr<ValueScaledSignal> mValueScaledChanged;
    std::unique_ptr<juce::TextEditor> mTextEditor;
    bool mModal = false;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};
} // namespace Veloran::JuceVeloranLib
