#pragma once

#include "basictools/math/mapping/ParamMapping.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/AttributesHolder.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/sliders/SliderAccessibility.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The common slider attributes of GUI XML, copied into each slider.
struct ISliderAttribute
{
    enum ReleasePosition : std::int32_t
    {
        kReleaseAtClick = 0,
        kReleaseAtMiddle = 1,
        kReleaseAtValue = 2,
        kReleaseClipToBounds = 3,
    };

    ISliderAttribute();
    virtual ~ISliderAttribute() = default;
    ISliderAttribute(const ISliderAttribute&) = default;
    ISliderAttribute& operator=(const ISliderAttribute&) = default;

    // Schema entries bound to a record field of a live slider.
    static AttributeDefinitions& DeclareBool(AttributeDefinitions& schema, std::string_view name,
                                             bool ISliderAttribute::*field, bool defaultValue);
    static AttributeDefinitions& DeclareInt(AttributeDefinitions& schema, std::string_view name,
                                            std::int32_t ISliderAttribute::*field, std::int32_t defaultValue);

    // 1 horizontal, 0 vertical, anything else neither.
    std::int32_t mOrientation = 0;
    ParamMapping mMapping;
    std::int32_t mMappingPrecision = -1;
    std::int32_t mMappingFineTunePrecision = -1;
    std::int32_t mAutomaticResetMs = -1;
    std::int32_t mDiscreteValueOffset = 0;
    bool mHoverAnimation = false;
    bool mOwnMapping = false;
    bool mPrecisionGiven = false;
    bool mFineTune = true;
    float mSensitivity = 0.004f;
    float mFineSensitivity = 0.00025f;
    bool mFollowMouse = false;
    bool mReverse = false;
    bool mValueWrap = false;
    bool mUseWheel = false;
    bool mDiscreteWheel = false;
    bool mUnboundedDrag = true;
    bool mMoveInParent = false;
    bool mSliderTooltip = true;
    std::string mTooltipTemplate;
    std::int32_t mDragReleasePos = kReleaseAtClick;
};

// The answer of a new-value computation: a value of -1 means no opinion.
struct ComputedValue
{
    float mValue = -1.0f;
    bool mPinned = false;
};

// A modulation span as the views draw it.
struct ModulationRange
{
    float mFrom = 0.0f;
    float mTo = 0.0f;
    float mValue = 0.0f;
    float mStartAlpha = 1.0f;
    float mEndAlpha = 1.0f;
};

// The phase codes that OnMouseAction receives.
enum SliderMousePhase : std::int32_t
{
    kMouseDownPhase = 0,
    kMouseUpPhase = 1,
    kDragPhase = 2,
    kDoubleClickPhase = 3,
    kWheelDragPhase = 4,
    kMouseMovePhase = 5,
};

class ISlider;

// The glide of a released slider back to its default, in steps of 10 ms.
class ISliderTimerReset : public juce::Timer
{
public:
    explicit ISliderTimerReset(ISlider& slider) : mSlider(slider) {}
    ~ISliderTimerReset() override { stopTimer(); }
    void timerCallback() override;

    ISlider& mSlider;
    std::int32_t mDurationMs = 0;
    std::int32_t mStepsLeft = 0;
    float mStartValue = 0.0f;
};

// The hover fade: 0.16 a tick of 20 ms, up while the pointer is over the slider.
class ISliderTimerHover : public juce::Timer
{
public:
    explicit ISliderTimerHover(ISlider& slider) : mSlider(slider) {}
    ~ISliderTimerHover() override { stopTimer(); }
    void timerCallback() override;

    ISlider& mSlider;
    bool mUp = false;
};

// The base of the composed sliders: a component bound to parameters (the
// main one first) that turns drags, wheel steps, double clicks and the
// automatic reset into normalized values through the parameter mapping.
// Values inside the gesture code are in view orientation (1 - v when
// "reverse"). Views override the drawing operations, features reach the
// slider through SliderFeature::GetSlider. Message thread.
class ISlider : public DeclarativeUI::SmartComponent,
                public DeclarativeUI::IViewControlled,
                public ISliderAttribute,
                public ISliderAccess
{
public:
    static constexpr float kNoSensitivity = 1000.0f;
    static constexpr float kNoValue = -1.0f;
    static const std::string kValueScaledChanged;
    static const std::string kMouseWheelMove;

    ISlider(const std::string& name, const ISliderAttribute& record,
            DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids);
    ~ISlider() override;

    // ---- Attributes -----------------------------------------------------------------------
    static void GetSliderAttribute(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context,
                                   ISliderAttribute& record);
    static std::int32_t ParseDragReleasePos(const std::string& text, const std::string& elementName);
    static std::int32_t ParseMouseModifiers(const std::string& text);
    static std::int32_t ReadMouseModifiers(std::string_view name, const XmlTools::Node* node,
                                           const XmlTools::Node* style, std::int32_t defaultValue,
                                           DeclarativeUI::UIBuilderContext& context);
    // The schema of the plain slider ("slider"): the component's and 13 entries.
    static AttributeDefinitions BuildSliderAttributes(const AttributeDefinitions& base);
    const AttributeDefinitions& GetAttributeDefinitions() const override;

    // ---- Operations of views and features --------------------------------------------------
    virtual void SetParamIdxToPaint(std::int32_t index);
    virtual std::int32_t GetDisplayMode() { return 0; }
    virtual juce::Rectangle<float> GetValueBounds(float value, float thickness);
    virtual void DrawValue(juce::Graphics&, float /*start*/, float /*amount*/, juce::Colour, juce::Colour,
                           bool /*mirrored*/)
    {}
    virtual void DrawRange(juce::Graphics&, float /*from*/, float /*to*/, juce::Colour, juce::Colour) {}
    // A range with end marks and a hover halo, for the views that draw them.
    virtual void DrawMarkedRange(juce::Graphics& g, float from, float to, juce::Colour a, juce::Colour b,
                                 bool /*endMarks*/, bool /*halo*/)
    {
        DrawRange(g, from, to, a, b);
    }
    virtual void DrawMarker(juce::Graphics&, float /*value*/, juce::Colour, juce::Colour) {}
    virtual void RepaintRange(float, float) { repaint(); }
    // A shown value range changed from previous to next: the whole component here.
    virtual void RepaintValue(const ModulationRange& /*previous*/, const ModulationRange& /*next*/) { repaint(); }
    virtual void DrawModulation(juce::Graphics& g, const ModulationRange& range, juce::Colour a, juce::Colour b)
    {
        DrawMarker(g, range.mValue, a, b);
    }
    virtual void InitFromAttributes(const XmlTools::Node*, DeclarativeUI::UIBuilderContext&) {}
    virtual bool OnMouseAction(std::int32_t /*phase*/, const juce::MouseEvent&, std::uint32_t& /*paramId*/)
    {
        return false;
    }
    virtual bool OnMouseWheel(const juce::MouseEvent&, const juce::MouseWheelDetails&, std::uint32_t& /*paramId*/)
    {
        return false;
    }
    virtual bool IsDragEnabled() { return true; }
    virtual float GetDragSensitivity(const juce::MouseEvent&, std::uint32_t /*paramId*/) { return kNoSensitivity; }
    virtual ComputedValue ComputeNewValue(float value, float delta, std::uint32_t /*paramId*/)
    {
        return {value + delta, false};
    }
    virtual float ApplyValue(float value, std::uint32_t paramId, const ParamMapping& mapping, bool fine);
    bool IsHovered() const override { return isMouseOver(false); }

    // ---- Gestures and values -------------------------------------------------------------------
    void StartGesture(const juce::MouseEvent& event, std::uint32_t paramId, float value);
    float MouseDrag(const juce::MouseEvent& event, std::uint32_t paramId, float value, float sensitivity, bool apply,
                    bool restart);
    float GetEffectiveSensitivity(const juce::MouseEvent& event, std::uint32_t paramId);
    float GetPointerOffset(const juce::MouseEvent& event) const;
    float ApplyNormalizedValue(float value);
    float ApplyNormalizedValueOfParam(float value, std::uint32_t paramId, bool useOwnMapping, bool fine);
    std::string GetValueText(std::uint32_t paramId, bool useParamText, bool withUnit, int decimals);
    void MoveInParent(float value);

    // ---- Parameters ------------------------------------------------------------------------------
    // The controller of a bound parameter (kNoParam: the main one); null when unbound.
    IParameterController* ControllerOf(std::uint32_t paramId) const;
    std::uint32_t MainParamId() const;
    // The parameter's normalized value in view orientation (0 without a controller).
    float ViewValue(std::uint32_t paramId) const;
    // The parameter's default normalized value in view orientation.
    float DefaultViewValue(std::uint32_t paramId) const;
    // The id bound at the painted index.
    std::uint32_t PaintedParamId() const;
    // The item count of the parameter's list, 0 without one.
    std::int32_t ItemCount(std::uint32_t paramId) const;
    bool IsLearning(std::uint32_t paramId) const;
    bool IsHorizontal() const { return mOrientation == 1; }

    // ---- Bound-view overrides ------------------------------------------------------------------
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void SetGhostValue(std::uint32_t paramId, float value) override;
    std::string GetParamValueText(std::uint32_t paramId) override;
    // A continuous value as the slider shows it (its own mapping and
    // precision), which its controllers' value texts take.
    std::string GetParamValueAsText(std::uint32_t paramId) override;
    virtual void CollectParamNames(std::vector<DeclarativeUI::ParamTooltipInfo>& list);
    void FillValueTooltip(std::vector<DeclarativeUI::ParamTooltipInfo>& infos) override { CollectParamNames(infos); }
    virtual void OnControllerChanged(std::int32_t index, std::uint32_t paramId);
    void OnParamIdForIndexChanged(std::int32_t index, std::uint32_t paramId) override
    {
        OnControllerChanged(index, paramId);
    }

    // ---- Toolkit overrides ---------------------------------------------------------------------
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateAfterChildrenLoading() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // ---- Screen readers ----------------------------------------------------------------------------
    IParameterController* AccessibleController() override { return ControllerOf(kNoParam); }
    void SetAccessibleValue(float normalised) override;

    // Where a release puts the pointer, in screen coordinates. Tests replace
    // it: the pointer is shared by every program on the display.
    using PointerMover = std::function<void(juce::MouseInputSource&, juce::Point<float>)>;
    static PointerMover& GetPointerMover();

    // ---- State (read and written by views and features) ----------------------------------------------
    float mGuiOldValueNormalized = 0.0f;
    std::uint32_t mDragParamId = kNoParam;
    float mAnchorSensitivity = 0.0f;
    float mAnchorScreen = 0.0f;
    float mAnchorLocal = 0.0f;
    bool mSensitivityChanged = false;
    float mWheelAccumulator = 0.0f;
    std::int32_t mDragPhase = kDragPhase;
    float mGhostValue = -1.0f;
    float mFineRemainder = 0.0f;
    ISliderTimerReset mTimerReset;
    ISliderTimerHover mTimerHover;
    float mHoverAmount = 0.0f;
    bool mDragSuppressed = false;
    bool mDragged = false;
    // MIDI learn took the current press.
    bool mPressTaken = false;
    // The parameter whose edit a press opened, until a release ends it.
    std::uint32_t mOpenEditId = kNoParam;
    std::int32_t mReferenceHeight = 0;
    std::int32_t mPaintedIndex = 0;
    float mPaintedValue = -1.0f;
    // 0 normal; 1 the view is not painted; 2 the view paints without its value.
    std::int32_t mFeatureDisplayState = 0;
    std::uint32_t mActiveParamId = kNoParam;
    std::int32_t mReleaseDistance = 4;

protected:
    using ValueScaledSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_double_double>;
    using WheelSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_int>;

    float AxisOf(juce::Point<float> point) const { return IsHorizontal() ? point.x : point.y; }
    void PlacePointerAfterDrag(const juce::MouseEvent& event);
    void StartHover(bool up);

    std::unique_ptr<ValueScaledSignal> mValueScaledChanged;
    std::unique_ptr<WheelSignal> mMouseWheelMoveSignal;
};
} // namespace Veloran::JuceVeloranLib
