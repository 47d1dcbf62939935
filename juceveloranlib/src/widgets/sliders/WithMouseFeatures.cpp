/*
 * Two of the features here write to a second bound parameter on mouse actions, and the third hides
 * a slider that sits at its default. The two writers resolve a titled parameter to an index in
 * Init and turn it into an id through the slider at the time of use. Their writes go through
 * WriteAsGesture, so the second parameter gets an edit separate from that of the dragged one. The
 * hiding feature works either through the component's alpha or through an overlay, and
 * mComponentMode decides which of its two hooks acts.
 */
#include "juceveloranlib/src/widgets/sliders/WithMouseFeatures.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/WithMouseFeatures";

// One value written to another bound parameter as a gesture of its own, so
// that a host records it like any edit.
void WriteAsGesture(ISlider& slider, std::uint32_t paramId, float viewValue)
{
    // A parameter without a controller is skipped before BeginEdit, so no edit is opened that
    // could not be closed.
    IParameterController* controller = slider.ControllerOf(paramId);
    if (controller == nullptr)
        return;
    controller->BeginEdit();
    slider.ApplyNormalizedValueOfParam(viewValue, paramId, true, false);
    controller->EndEdit();
}
} // namespace

void WithNotifyOnMouseUp::Init(const SliderFeatureInit& init)
{
    mSecondaryIndex = FeatureSupport::TitleIndex(init, "secondary");
    // Checked once here, because the mouse handler uses the index without testing it.
    if (mSecondaryIndex == -1)
        throw CException(FeatureSupport::Message(init, "WithNotifyOnMouseUp",
                                                 " requires a multiple-param with title \"secondary\" "),
                         kSource, __LINE__);
}

bool WithNotifyOnMouseUp::OnMouseAction(std::int32_t phase, const juce::MouseEvent&, std::uint32_t& paramId)
{
    ISlider& slider = GetSlider();
    const std::uint32_t secondary = slider.GetParamIdFromIdx(mSecondaryIndex);
    if (phase == kMouseUpPhase)
    {
        // The secondary is written from the current view value while the edit of paramId has not
        // yet been ended here; that edit is closed right after. This is the one path that returns
        // true.
        WriteAsGesture(slider, secondary, slider.ViewValue(paramId));
        if (IParameterController* edited = slider.ControllerOf(paramId))
            edited->EndEdit();
        return true;
    }
    // The secondary receives the default rather than the current value, and the edit of paramId is
    // not ended here.
    if (phase == kDoubleClickPhase)
        WriteAsGesture(slider, secondary, slider.DefaultViewValue(paramId));
    return false;
}

void WithMouseDownParam::Init(const SliderFeatureInit& init)
{
    mMouseDownIndex = FeatureSupport::TitleIndex(init, "mouse-down-param");
    if (mMouseDownIndex == -1)
        throw CException(FeatureSupport::Message(init, "WithMouseDownParam",
                                                 " requires a multiple-param with title \"mouse-down-param\" "),
                         kSource, __LINE__);
}

bool WithMouseDownParam::OnMouseAction(std::int32_t phase, const juce::MouseEvent&, std::uint32_t&)
{
    // With fewer than two parameters there is no second one to write. Phases other than press and
    // release leave mHeld as it is.
    if (GetSlider().GetParamCount() < 2 || (phase != kMouseDownPhase && phase != kMouseUpPhase))
        return false;
    mHeld = phase == kMouseDownPhase;
    Write(mHeld ? 1.0f : 0.0f);
    return false;
}

void WithMouseDownParam::Release()
{
    // After an ordinary release mHeld is already false, so the parameter is not written a second
    // time.
    if (!mHeld)
        return;
    // Cleared before the write, so a repeated call finds nothing left to release.
    mHeld = false;
    Write(0.0f);
}

void WithMouseDownParam::Write(float value)
{
    ISlider& slider = GetSlider();
    const std::uint32_t target = slider.GetParamIdFromIdx(mMouseDownIndex);
    // The 1 or 0 passes through the slider's ComputeNewValue with a zero delta, so the value
    // written is the one the slider computes for the target.
    WriteAsGesture(slider, target, slider.ComputeNewValue(value, 0.0f, target).mValue);
}

void WithHideOnDefaultValue::AddAttributes(AttributeDefinitions& schema)
{
    AttributesHolder::DeclareMemberAttribute(schema, "hidding-color", &WithHideOnDefaultValue::mHidingColour,
                                             AttributeValue(juce::Colour(0xFF555555u)));
}

void WithHideOnDefaultValue::Init(const SliderFeatureInit& init)
{
    const XmlTools::Node* style = FeatureSupport::StyleOf(init);
    // Without the attribute the member keeps the colour it already has.
    if (const XmlTools::Attribute* colour = DeclarativeUI::FindAttribute("hidding-color", init.mNode, style))
        mHidingColour = ZColour::ColourFromAttribute(colour, init.mContext);
    mComponentMode = FeatureSupport::Flag(init, "hide-component-mode", false);
}

bool WithHideOnDefaultValue::IsAtDefault()
{
    ISlider& slider = GetSlider();
    const std::uint32_t painted = slider.PaintedParamId();
    // The comparison is exact: with a default of 0.5, a value of 0.5001 already counts as moved.
    // Without a controller the answer is false, so the slider stays visible.
    const IParameterController* controller = slider.ControllerOf(painted);
    // The parameter's own value against its own default: a reversed slider
    // must not hide at the mirror of its default.
    return controller != nullptr && controller->GetValue() == controller->GetDefaultValue();
}

void WithHideOnDefaultValue::UpdateViewFromModel(std::uint32_t)
{
    if (!mComponentMode)
        return;
    ISlider& slider = GetSlider();
    const float alpha = IsAtDefault() ? 0.0f : 1.0f;
    if (slider.getAlpha() != alpha)
        slider.setAlpha(alpha);
}

void WithHideOnDefaultValue::Paint(juce::Graphics& g)
{
    if (mComponentMode)
        return;
    ISlider& slider = GetSlider();
    // The first call also counts focus in child components and the second does not, so the pair is
    // true when a child holds the focus. The overlay then stays away, as it does while a button is
    // held on the slider.
    const bool childFocused = slider.hasKeyboardFocus(true) && !slider.hasKeyboardFocus(false);
    if (!IsAtDefault() || childFocused || slider.isMouseButtonDown(false))
        return;
    const float b = slider.GetActiveBorderThickness();
    const float c = slider.GetCornerSizePixels();
    // Inset by the border on each side, so the border stays uncovered: a width of 40 with a border
    // of 2 gives an overlay 36 wide, starting at 2.
    const juce::Rectangle<float> area(b, b, static_cast<float>(slider.getWidth()) - 2.0f * b,
                                      static_cast<float>(slider.getHeight()) - 2.0f * b);
    g.setColour(mHidingColour);
    if (c > 0.0f)
        g.fillRoundedRectangle(area, c);
    else
        g.fillRect(area);
}
} // namespace Veloran::JuceVeloranLib
