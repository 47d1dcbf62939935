/*
 * Runs one slider over two parameters by switching which of them is current and leaving the rest
 * to Slider. A press with Shift or the right button selects the second parameter before Slider's
 * press handling starts the edit, and a release returns to the first after Slider has finished
 * with it. That order matters, because Slider reads and writes whichever parameter is current.
 * Each switch also refreshes the number of discrete values, which Slider uses to quantise
 * positions.
 */
#include "juceveloranlib/src/widgets/DoubleSlider.h"

#include "basictools/CException.h"
#include "basictools/Log.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/DoubleSlider";
const std::string kOffsetMessage =
    "The slider attribute discrete-value-offset can be used only for discrete parameters.";
} // namespace

std::unique_ptr<DoubleSlider> DoubleSlider::Create(const XmlTools::Node* node, const std::string& name,
                                                   IMidiAssignmentManager* midiManager,
                                                   DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    const SliderAttributes attributes = ReadSliderAttributes(node, context);
    auto slider = std::make_unique<DoubleSlider>(name, attributes, context.mControllerGenerator, FirstParamId(params));
    if (!attributes.mImageName.empty())
    {
        // A count below 2 means one plain image and from 2 on a strip of frames. The two are
        // loaded by different calls, and either one failing stops the creation.
        if (attributes.mNbImages < 2 && !slider->SetDrawableImage("image", attributes.mImageName, true))
            throw CException("Can't find image " + attributes.mImageName + " for double slider " + name, kSource,
                             __LINE__);
        if (attributes.mNbImages >= 2 && !slider->SetDrawableImageStrip("image", attributes.mImageName))
            throw CException("Can't find image strip " + attributes.mImageName + " for double slider " + name, kSource,
                             __LINE__);
    }
    slider->SetSizeFromImage("image");
    BindFromXml(node, name, midiManager, context, params, *slider);
    // Checked here for both parameters: a press or release must not throw.
    if (slider->mDiscreteValueOffset != 0)
        for (const auto& param : slider->GetParams())
            if (param->mController && param->mController->GetParamNbDiscreteValues() <= 0)
                throw CException(kOffsetMessage, kSource, __LINE__);
    return slider;
}

// Makes one of the parameters current and takes over its number of steps. Without that refresh, a
// continuous parameter would be quantised with the steps of a discrete one selected before it.
void DoubleSlider::SelectParameter(std::int32_t position)
{
    SwitchParam(position);
    if (!HasMainController())
        return;
    const std::int32_t items = GetParameterController(kNoParam).GetParamNbDiscreteValues();
    if (items > 0)
        mNbDiscreteValues = items;
    else
    {
        // Logged where Create throws, because this runs inside mouse callbacks.
        if (mDiscreteValueOffset != 0)
            VLOG("gui", kLogError, kOffsetMessage, " ", kSource);
        mNbDiscreteValues = 0;
    }
}

void DoubleSlider::SelectFromModifiers(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || event.mods.isShiftDown())
        SelectParameter(1);
}

void DoubleSlider::OfferToMidiLearn(bool rightButton)
{
    if (HasMainController())
        GetParameterController(kNoParam).HandleMidiLearnClick(rightButton, false);
}

// The selection must be settled before Slider::mouseDown, which starts the edit, reads the current
// value and offers the press to MIDI learn itself. A right press therefore offers the first
// parameter here and the second there.
void DoubleSlider::mouseDown(const juce::MouseEvent& event)
{
    // MIDI learn hears of both parameters a press can reach: the right button
    // still names the first before it moves on to the second.
    if (event.mods.isRightButtonDown())
    {
        OfferToMidiLearn(true);
        SelectParameter(1);
    }
    if (event.mods.isShiftDown())
    {
        SelectParameter(1);
        OfferToMidiLearn(event.mods.isRightButtonDown());
    }
    Slider::mouseDown(event);
}

void DoubleSlider::mouseUp(const juce::MouseEvent& event)
{
    SelectFromModifiers(event);
    Slider::mouseUp(event);
    // Last, since Slider::mouseUp still writes to the current parameter and reads its position.
    SelectParameter(0);
}

void DoubleSlider::mouseDoubleClick(const juce::MouseEvent&)
{
    // Slider's own double click is not called, so its text entry and its Ctrl case do not apply
    // here.
    ResetAllParams(true);
}

// The answer is the drag in pixels that covers the full range: 25 pixels move the value by 0.1 at
// 250, but by 0.00625 at 4000. The right button gives no fine mode as it does in Slider, because
// here it selects the second parameter. Each path sets mFineMode, since SetValue reads it to
// choose the rounding.
float DoubleSlider::GetDragSensitivity(const juce::MouseEvent& event)
{
    if (event.mods.isCtrlDown())
    {
        if (mFollowMouse && mStyle != kDraggableText && mStyle != kDraggableIcon)
        {
            mFineMode = false;
            return static_cast<float>(IsHorizontal() ? getWidth() : getHeight());
        }
        if (mFineTune)
        {
            mFineMode = true;
            return 4000.0f;
        }
        if (mNbDiscreteValues > 0 && mStyle == kVerticalFader)
        {
            mFineMode = false;
            return 2.0f * static_cast<float>(getHeight());
        }
    }
    mFineMode = false;
    return 250.0f;
}
} // namespace Veloran::JuceVeloranLib
