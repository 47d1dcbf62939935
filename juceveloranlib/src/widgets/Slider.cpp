/*
 * Builds a slider from XML and keeps its picture and its parameter in step. On screen it works
 * with positions from 0 to 1: QuantizeNormalized turns a parameter value into a position and
 * SetValue turns a position back into a value, both mirroring when the slider is reversed. A press
 * opens an edit and sets the starting point, drags add to mGuiOldValueNormalized, and the release
 * closes the edit and may start a timer that glides back to the default. Typed text, double clicks
 * and accessibility edits go through the same SetValue.
 */
#include "juceveloranlib/src/widgets/Slider.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "basictools/math/mapping/FormatFloat.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ImageHeader.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/Slider";
// Marks a colour that was not given. A colour given with exactly this value counts as not given
// too.
const juce::Colour kUnset(0x00FFFFFFu);

VeloranImageManager& Images()
{
    return *CSingleton<VeloranImageManager>::GetInstance();
}

// kRotaryKnob has no entry, so writing that name as the style takes the path for unknown styles,
// with its warning.
const std::pair<const char*, std::int32_t> kStyleNames[] = {
    {"kVerticalFader", Slider::kVerticalFader},
    {"kVerticalBar", Slider::kVerticalBar},
    {"kVerticalFaderAndBar", Slider::kVerticalFaderAndBar},
    {"kHorizontalFader", Slider::kHorizontalFader},
    {"kHorizontalBar", Slider::kHorizontalBar},
    {"kHorizontalFaderAndBar", Slider::kHorizontalFaderAndBar},
    {"kDraggableText", Slider::kDraggableText},
    {"kDraggableIcon", Slider::kDraggableIcon},
};

// A text that begins with a digit, "-" or "+" and is wholly a decimal integer.
bool ReadWholeInteger(const std::string& text, std::int32_t& value)
{
    // The first character is checked because strtol would skip leading spaces. The cast matters
    // too: isdigit is undefined for negative char values.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '+'))
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an older error would look like one
    // of its own.
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // "12a" fails on the rest after the digits and "-" on having no digits. The range check is for
    // platforms where long has 64 bits. On failure value is left as it was.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

// Leading digits, as atoi: a text that is no number reads as 0.
std::int32_t LeadingInteger(const std::string& text)
{
    return static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// As strtod in the "C" locale: a host may run with a comma decimal separator.
float DecimalNumber(const std::string& text)
{
    return ParseLeadingFloat(text);
}

// min(max(trunc(count * x), 0), count - 1), also for values from outside
// (a host, a preset) that are NaN or far out of range.
std::int32_t StepIndex(std::int32_t count, float x)
{
    // Each step gets an equal share of the range: with count 5, 0.5 gives 2.5 and so index 2,
    // while 1.0 gives 5 and is held at 4.
    const float scaled = static_cast<float>(count) * x;
    // Written as a negation so that NaN, which fails any comparison, lands here as well.
    if (!(scaled >= 0.0f))
        return 0;
    // Tested before the cast, because converting a float beyond the integer range is undefined. A
    // count of 0 also ends here and gives 0.
    if (scaled >= static_cast<float>(count - 1))
        return std::max(count - 1, 0);
    return static_cast<std::int32_t>(scaled);
}

std::string RemoveExtension(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: "skins.v2/knob" has no extension and is
    // returned whole.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name;
    return name.substr(0, dot);
}

} // namespace

const std::string Slider::kValueScaledChanged = "ValueScaledChanged";

// ---- Reset timer ---------------------------------------------------------------------------

void TimerReset::timerCallback()
{
    // The timer is used as a one-shot: it stops here and is started again below with a fresh delay
    // while steps remain.
    stopTimer();
    const int steps = static_cast<int>(std::ceil(mResetTimeMs * 0.1));
    const int k = mStepsLeft;
    const float target = mSlider.DefaultPosition();
    // Moves in a straight line from the release position to the default. With 100 ms there are 10
    // steps: the first call has k = 10 and keeps 9/10 of the distance, the last has k = 1 and
    // lands exactly on the default. A reset time of 0 would divide by 0, hence the guard.
    const float position =
        steps > 0 ? target + (mStartPosition - target) * static_cast<float>(k - 1) / static_cast<float>(steps) : target;
    mSlider.SetValue(position);
    if (k <= 1)
        return;
    mStepsLeft = k - 1;
    // The first delay after the release tick can come out at 0 or below, as 100 - 10 * 10 does, so
    // it is raised to 1 ms. Later ones are capped at 10 ms.
    startTimer(std::max(1, std::min(mResetTimeMs - 10 * k, 10)));
}

// ---- Attributes and creation ---------------------------------------------------------------------

SliderAttributes Slider::ReadSliderAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
{
    using DeclarativeUI::FindAttribute;
    using DeclarativeUI::ValueOf;
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string nodeName(DeclarativeUI::NameOf(node));
    const auto find = [&](std::string_view name) { return FindAttribute(name, node, style); };
    const auto flag = [&](std::string_view name, bool fallback) {
        const XmlTools::Attribute* attribute = find(name);
        return attribute != nullptr ? XmlTools::GetBoolAttribute(attribute, nodeName) : fallback;
    };
    // Differs from flag in that the text may also name one of the numeric constants.
    const auto flagOrConstant = [&](std::string_view name, bool fallback) {
        const XmlTools::Attribute* attribute = find(name);
        return attribute != nullptr ? XmlTools::GetBoolAttribute(attribute, nodeName, context.mNumericConstants)
                                    : fallback;
    };
    const auto expression = [&](std::string_view name, double fallback) {
        const XmlTools::Attribute* attribute = find(name);
        return attribute != nullptr ? ArithmeticExpression::evaluate(ValueOf(attribute), context.mNumericConstants)
                                    : fallback;
    };

    SliderAttributes record;
    if (const XmlTools::Attribute* styleText = find("style"))
    {
        const std::string text = ValueOf(styleText);
        bool known = false;
        for (const auto& [name, value] : kStyleNames)
            if (text == name)
            {
                record.mStyle = value;
                known = true;
            }
        if (!known)
            VLOG("description", kLogWarning, "unknown style :", text, ", set it to default value kRotaryKnob");
    }
    if (const XmlTools::Attribute* inner = find("inner-width"))
        record.mInnerWidth = DecimalNumber(ValueOf(inner));
    // Read as a decimal and cut towards zero, so "2.9" shifts by 2 pixels.
    if (const XmlTools::Attribute* shift = find("shift-px"))
        record.mShiftPx = static_cast<std::int32_t>(DecimalNumber(ValueOf(shift)));
    record.mReversed = flag("style-reverse", false);
    record.mCircular = flag("circular", false);
    record.mFineTune = flag("fine-tune", true);
    record.mFollowMouse = flag("follow-mouse", false);
    record.mUnboundedDrag = flagOrConstant("unbounded-drag", true);
    // Without an image, image-nb is not looked at and the default count stays.
    if (const XmlTools::Attribute* image = find("image"))
    {
        record.mImageName = DeclarativeUI::SubstituteConstants(ValueOf(image), context.mStringConstants);
        if (const XmlTools::Attribute* count = find("image-nb"))
        {
            const std::string text = ValueOf(count);
            // The text is first tried as it stands and then with the string constants put in. The
            // error quotes the text as written in the XML.
            if (!ReadWholeInteger(text, record.mNbImages))
            {
                const std::string substituted = DeclarativeUI::SubstituteConstants(text, context.mStringConstants);
                if (!ReadWholeInteger(substituted, record.mNbImages))
                    throw CException("The slider attribute image-nb is not an integer: " + text, kSource, __LINE__);
            }
        }
        else
        {
            // Without image-nb, the count comes from the end of the file name: "knob_64.png" gives
            // the stem "knob_64", the tail "64" and so 64 images. A stem without an underscore is
            // tried whole.
            const std::string stem = RemoveExtension(record.mImageName);
            const std::size_t underscore = stem.rfind('_');
            const std::string tail = underscore == std::string::npos ? stem : stem.substr(underscore + 1);
            if (!ReadWholeInteger(tail, record.mNbImages))
            {
                // No count in the name means a single image, which a fader can move along as its
                // cursor. A rotary knob needs the number of its frames, so there it is an error.
                record.mNbImages = 0;
                if (record.mStyle == kRotaryKnob)
                    throw CException("Attribute (image-nb) required not defined", kSource, __LINE__);
            }
        }
    }
    record.mShowGhost = flagOrConstant("show-ghost", false);
    const XmlTools::Attribute* mapping = find("mapping");
    const XmlTools::Attribute* mappingMin = find("mapping-min");
    const XmlTools::Attribute* mappingMax = find("mapping-max");
    // Any one of the three attributes asks for a mapping of the slider's own. The kind may be left
    // out and is then linear, but both ends of the range are required.
    if (mapping != nullptr || mappingMin != nullptr || mappingMax != nullptr)
    {
        const std::string description = mapping != nullptr ? ValueOf(mapping) : std::string("linear");
        if (mappingMin == nullptr)
            throw CException("Attribute (mapping-min) required not defined", kSource, __LINE__);
        if (mappingMax == nullptr)
            throw CException("Attribute (mapping-max) required not defined", kSource, __LINE__);
        ParamMapping built(PotardMappingUtils::CreateMappingFromString(description));
        built.SetRange(DecimalNumber(ValueOf(mappingMin)), DecimalNumber(ValueOf(mappingMax)));
        record.mMapping = built;
        record.mMappingGiven = true;
    }
    if (const XmlTools::Attribute* precision = find("mapping-precision"))
        record.mMappingPrecision = LeadingInteger(ValueOf(precision));
    if (const XmlTools::Attribute* precision = find("mapping-precision-finetune"))
        record.mFineTuneMappingPrecision = LeadingInteger(ValueOf(precision));
    // -1 stands for not given, and the constructor then leaves the timer's own reset time alone.
    record.mAutomaticResetMs = static_cast<std::int32_t>(expression("automatic-reset-ms", -1.0));
    record.mFaderCursorSize = static_cast<std::int32_t>(expression("fader-cursor-size", 0.0));
    record.mDiscreteValueOffset = static_cast<std::int32_t>(expression("discrete-value-offset", 0.0));
    record.mOrigin = static_cast<float>(expression("origin", 0.0));
    if (const XmlTools::Attribute* crop = find("cropping-min"))
        record.mCroppingMin = LeadingInteger(ValueOf(crop));
    if (const XmlTools::Attribute* crop = find("cropping-max"))
        record.mCroppingMax = LeadingInteger(ValueOf(crop));
    return record;
}

std::unique_ptr<Slider> Slider::Create(const XmlTools::Node* node, const std::string& name,
                                       IMidiAssignmentManager* midiManager, DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    const SliderAttributes attributes = ReadSliderAttributes(node, context);
    auto slider = std::make_unique<Slider>(name, attributes, context.mControllerGenerator, FirstParamId(params));
    if (!attributes.mImageName.empty())
    {
        // Below 2 the name stands for one image, from 2 on for a strip. A missing picture stops
        // the creation instead of leaving an empty control.
        if (attributes.mNbImages < 2 && !slider->SetDrawableImage("image", attributes.mImageName, true))
            throw CException("Can't find image " + attributes.mImageName + " for slider " + name, kSource, __LINE__);
        if (attributes.mNbImages >= 2 && !slider->SetDrawableImageStrip("image", attributes.mImageName))
            throw CException("Can't find image strip " + attributes.mImageName + " for slider " + name, kSource,
                             __LINE__);
    }
    const XmlTools::Attribute* focusedBg = DeclarativeUI::FindAttribute("focused-bg-color", node, style);
    const XmlTools::Attribute* focusedBorder = DeclarativeUI::FindAttribute("focused-border-color", node, style);
    // The two focus colours count only as a pair. With one of them missing, neither is applied.
    if (focusedBg != nullptr && focusedBorder != nullptr)
    {
        slider->mFocusedBgColour = ZColour::ColourFromAttribute(focusedBg, context);
        slider->mFocusedBorderColour = ZColour::ColourFromAttribute(focusedBorder, context);
    }
    // The presence of the attribute decides; its value is not read.
    slider->mTypeValue = DeclarativeUI::FindAttribute("type-value", node, style) != nullptr;
    slider->SetSizeFromImage("image");
    BindFromXml(node, name, midiManager, context, params, *slider);
    return slider;
}

std::uint32_t Slider::FirstParamId(const DeclarativeUI::ParametersAttributes& params)
{
    // A list of ids takes precedence, and its first entry becomes the parameter the slider is
    // constructed with.
    return params.mIds.empty() ? params.mId : params.mIds.front();
}

// The shared last part of creation, also called by DoubleSlider and HoverableSlider. It needs a
// finished slider, because it passes the object on to the parameter, MIDI and tooltip code.
void Slider::BindFromXml(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* midiManager,
                         DeclarativeUI::UIBuilderContext& context, const DeclarativeUI::ParametersAttributes& params,
                         Slider& slider)
{
    DeclarativeUI::ApplyParameterAttributes(node, name, context, params, slider, true);
    slider.InitMidiAssignables(midiManager, &slider);
    DeclarativeUI::RegisterParamTooltip(&slider, slider, context.mTooltipManager, params);
}

Slider::Slider(const std::string& name, const SliderAttributes& attributes,
               DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this), mTimerReset(*this)
{
    mNbImages = attributes.mNbImages;
    mStyle = attributes.mStyle;
    mReversed = attributes.mReversed;
    mCircular = attributes.mCircular;
    mFaderCursorSize = attributes.mFaderCursorSize;
    mFineTune = attributes.mFineTune;
    mDiscreteValueOffset = attributes.mDiscreteValueOffset;
    mOrigin = attributes.mOrigin;
    mShowGhost = attributes.mShowGhost;
    mInnerWidth = attributes.mInnerWidth;
    // The negated test also catches NaN, so an unusable width falls back to the full 1.
    if (!(mInnerWidth >= 0.0f && mInnerWidth <= 1.0f))
        mInnerWidth = 1.0f;
    mShiftPx = attributes.mShiftPx;
    mFollowMouse = attributes.mFollowMouse;
    mCroppingMin = attributes.mCroppingMin;
    mCroppingMax = attributes.mCroppingMax;

    if (mStyle == kDraggableText)
    {
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
        mTextEditor = std::make_unique<juce::TextEditor>();
        // Takes up to 6 characters, enough for "-12.34". Passing true hands the filter to the
        // editor, which deletes it.
        mTextEditor->setInputFilter(new juce::TextEditor::LengthAndCharacterRestriction(6, "-0.123456789"), true);
        mTextEditor->setSelectAllWhenFocused(true);
        mTextEditor->setColour(juce::TextEditor::textColourId, juce::Colour(0xFFFF0000u));
        mTextEditor->setColour(juce::TextEditor::highlightColourId,
                               juce::Colour(0xFFFF9900u).withAlpha(static_cast<juce::uint8>(102)));
        mTextEditor->setColour(juce::TextEditor::outlineColourId, juce::Colour(0x00000000u));
        // Added as a hidden child; ShowTextEditor makes it visible.
        addChildComponent(*mTextEditor);
    }
    else
    {
        mTooltipEnabled = true;
    }

    // Without a controller for the parameter this throws: no slider is made.
    IParameterController& controller = GetParameterController(kNoParam);
    const std::int32_t items = controller.GetParamNbDiscreteValues();
    if (items > 0)
        mNbDiscreteValues = items;
    else if (mDiscreteValueOffset != 0)
        throw CException("The slider attribute discrete-value-offset can be used only for discrete parameters.",
                         kSource, __LINE__);
    // The step count and mReversed must be set by now, because QuantizeNormalized depends on both
    // for the first position.
    mMapping = controller.GetParamMapping();
    mGuiOldValueNormalized = QuantizeNormalized(controller.GetValue());
    mFineResidue = ParamMapping::GetFineRemainder(mMapping, mMapping.NormalizedToMapped(controller.GetValue()));
    UpdateViewFromModel(kNoParam);

    RegisterSlot<void(int)>("Reverse", [this](int on) { mReversed = on > 0; });
    RegisterSlot<void(int)>("SetNbDiscretizationSteps", [this](int steps) { mNbDragSteps = steps; });
    RegisterSlot<void(const std::string&)>("SetImage",
                                           [this](const std::string& image) { SetDrawableImageStrip("image", image); });

    // A mapping from the XML replaces the parameter's own, which has served until here for the
    // first residue and picture.
    if (attributes.mMappingGiven)
        mMapping = attributes.mMapping;
    if (attributes.mMappingPrecision != -1)
    {
        // Without a fine-tune precision, the normal one serves for both. A fine-tune precision
        // given alone has no effect, since this block needs mapping-precision.
        mMapping.SetPrecision(attributes.mMappingPrecision);
        mMapping.SetFineTunePrecision(attributes.mFineTuneMappingPrecision != -1 ? attributes.mFineTuneMappingPrecision
                                                                                 : attributes.mMappingPrecision);
    }
    if (attributes.mAutomaticResetMs != -1)
        mTimerReset.mResetTimeMs = attributes.mAutomaticResetMs;
}

Slider::~Slider()
{
    // The timer holds a reference to this slider and calls SetValue on it, so it stops before
    // anything is taken down.
    mTimerReset.stopTimer();
    // Leaves the modal state only if this slider entered it.
    if (mModal)
        exitModalState(0);
    mTextEditor.reset();
    mValueScaledChanged.reset();
}

bool Slider::CreateSignalFor(DeclarativeUI::SmartComponent* component, const std::string& name)
{
    if (name == kValueScaledChanged)
    {
        // Made on request, so SetValue has to test the pointer before it emits.
        mValueScaledChanged = std::make_unique<ValueScaledSignal>();
        RegisterSignal(name, mValueScaledChanged.get());
        return true;
    }
    return IViewControlled::CreateSignalFor(component, name);
}

// ---- Value path -----------------------------------------------------------------------------------

bool Slider::HasMainController()
{
    if (mParams.empty())
        return false;
    // A negative index, with no parameter chosen yet, counts as the first one. An index past the
    // end gives false and does not read beyond the list.
    const std::size_t index = mCurrentIndex >= 0 ? static_cast<std::size_t>(mCurrentIndex) : 0;
    return index < mParams.size() && mParams[index]->mController != nullptr;
}

MidiAssignable* Slider::MainAssignable()
{
    if (mParams.empty())
        return nullptr;
    const std::size_t index = mCurrentIndex >= 0 ? static_cast<std::size_t>(mCurrentIndex) : 0;
    // Points into mParams, so the caller must not keep it across a change to that list.
    return index < mParams.size() ? &mParams[index]->mMidiAssignable : nullptr;
}

bool Slider::IsLearning()
{
    const MidiAssignable* assignable = MainAssignable();
    return assignable != nullptr && assignable->IsAnyModeOn();
}

// Turns a parameter value into the position shown. With 5 steps, 0.3 gives index 1 and so 0.25,
// and a reversed slider shows that as 0.75. The last index maps to exactly 1.
float Slider::QuantizeNormalized(float x) const
{
    // A value from outside (host, preset) that is NaN or out of range draws as the nearest end.
    x = std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f);
    if (mNbDiscreteValues > 0)
    {
        const std::int32_t n = mNbDiscreteValues;
        const std::int32_t index = StepIndex(n, x);
        // A single step has no distance to divide by, so it sits at 0.
        x = n == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1);
    }
    return mReversed ? 1.0f - x : x;
}

float Slider::GetParameterPosition()
{
    return HasMainController() ? QuantizeNormalized(GetParameterController(kNoParam).GetValue()) : 0.0f;
}

float Slider::DefaultPosition()
{
    return HasMainController() ? QuantizeNormalized(GetParameterController(kNoParam).GetDefaultValue()) : 0.0f;
}

// Takes a position on screen, not a parameter value: a caller that holds a value for a reversed
// slider must mirror it first. The result is snapped to a step or rounded to the mapping's
// precision, stored, and then announced.
void Slider::SetValue(const float& position)
{
    if (!HasMainController())
        return;
    const float a = mReversed ? 1.0f - position : position;
    float c = a;
    if (mNbDiscreteValues >= 1)
    {
        const std::int32_t n = mNbDiscreteValues;
        const std::int32_t index = StepIndex(n, a);
        c = n == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1);
        EmitDiscreteParameterValueChanged(index);
    }
    else if (mMapping.GetPrecision() != -1)
    {
        const float d = mMapping.NormalizedToMapped(a);
        // Outside fine mode the value moves in coarse steps but keeps the fine part it had at the
        // press. If the coarse value is 12 and the residue 0.25, then 12.25 is stored, so a coarse
        // drag does not wipe out an earlier fine setting.
        float v = ShownValue(d, mMapping.GetPrecision());
        if (mFineMode)
            v = ShownValue(d, mMapping.GetFineTunePrecision());
        else if (mFineResidue != 0.0f)
            v += mFineResidue;
        c = mMapping.MappedToNormalized(v);
    }
    SetNotifiedParamsValue(c, true);
    const std::uint32_t id = GetParameterController(kNoParam).mParamId;
    if (mValueScaledChanged)
        (*mValueScaledChanged)(static_cast<double>(id), static_cast<double>(mMapping.NormalizedToMapped(c)));
    EmitParameterValueChanged(c);
    EmitParameterValueChangedWithParamId(static_cast<int>(id), c);
}

// Frames count from 1. With 64 images, position 0.5 gives index 32 and frame 33. No images, or a
// negative count, gives frame 1.
std::int32_t Slider::FrameFor(float position) const
{
    if (mNbImages == 0)
        return 1;
    const std::int32_t index = mNbImages < 0 ? 0 : StepIndex(mNbImages, position);
    return index + 1;
}

void Slider::UpdateViewFromModel(std::uint32_t)
{
    if (!HasMainController())
        return;
    IParameterController& controller = GetParameterController(kNoParam);
    if (mStyle != kDraggableText)
    {
        const std::int32_t frame = FrameFor(QuantizeNormalized(controller.GetValue()));
        // With a strip, the same frame means the same picture, so there is nothing to redraw. With
        // a count of 0 the single image moves with the value while the frame stays 1, so the
        // shortcut must not apply.
        if (mNbImages != 0 && frame == mFrameNumber)
            return;
        mFrameNumber = frame;
    }
    else if (mNbDiscreteValues > 0)
    {
        // The item under the position, as the typed entry counts it: a
        // reversed slider reads its items from the other end.
        const std::vector<std::string> items = controller.GetItemTexts();
        // The index comes from the number of texts, not from mNbDiscreteValues, so it stays inside
        // the list. An empty list gives index 0, which the next line does not use.
        const std::int32_t index =
            StepIndex(static_cast<std::int32_t>(items.size()), QuantizeNormalized(controller.GetValue()));
        const std::string text = items.empty() ? std::string() : items[static_cast<std::size_t>(index)];
        if (text != GetText())
            SetText(text);
    }
    repaint();
    NotifyAccessibleValueChanged(*this);
}

std::unique_ptr<juce::AccessibilityHandler> Slider::createAccessibilityHandler()
{
    return CreateSliderAccessibilityHandler(*this, *this);
}

IParameterController* Slider::AccessibleController()
{
    return HasMainController() ? &GetParameterController(kNoParam) : nullptr;
}

void Slider::SetAccessibleValue(float normalised)
{
    IParameterController* controller = AccessibleController();
    if (controller == nullptr || !isEnabled())
        return;
    // One edit of the user's, quantised like a drag's.
    mTimerReset.stopTimer();
    // Clears what an earlier drag left, or SetValue would add that fine part to the new value.
    mFineResidue = 0.0f;
    controller->BeginEdit();
    // SetValue mirrors a reversed position, so the value is mirrored beforehand and the two
    // cancel: 0.2 goes in as 0.8 and is stored as 0.2.
    SetValue(mReversed ? 1.0f - normalised : normalised);
    controller->EndEdit();
}

void Slider::SetGhostValue(std::uint32_t, float ghost)
{
    if (!mShowGhost)
        return;
    // NaN becomes -1, and a negative ghost stands for none. Values above 1 are held at the end.
    mGhostValue = std::isnan(ghost) ? -1.0f : std::min(ghost, 1.0f);
    ghost = mGhostValue;
    if (ghost < 0.0f || mStyle == kDraggableText)
        return;
    const std::int32_t frame = FrameFor(ghost);
    // The same shortcut as in UpdateViewFromModel, with the same exception for a count of 0.
    if (mNbImages != 0 && frame == mGhostFrameNumber)
        return;
    mGhostFrameNumber = frame;
    repaint();
}

std::string Slider::GetParamValueAsText(std::uint32_t paramId)
{
    IParameterController& controller = GetParameterController(paramId);
    if (mNbDiscreteValues < 1)
    {
        const float d = mMapping.NormalizedToMapped(controller.GetValue());
        // A value that sits between the coarse steps is written with the fine precision, or the
        // text would hide the difference.
        const bool fine = ParamMapping::GetFineRemainder(mMapping, d) != 0.0f;
        return FormatFloat(d, fine ? mMapping.GetFineTunePrecision() : mMapping.GetPrecision());
    }
    // Whichever parameter is asked, the discrete text is the main one's index.
    const std::int32_t n = mNbDiscreteValues;
    std::int32_t index = StepIndex(n, GetParameterController(kNoParam).GetValue());
    // The text follows the position, not the stored index. With 5 steps, stored index 1 and an
    // offset of 1, a reversed slider shows 3 + 1 = "4", and typing 4 leads back to index 1.
    if (mReversed)
        index = n - 1 - index;
    return std::to_string(index + mDiscreteValueOffset);
}

// ---- Interaction -----------------------------------------------------------------------------------

float Slider::ReferenceScale() const
{
    // How far the control has grown since its children were loaded. Before that, the reference
    // height is unset and the scale is 1.
    return mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
}

// Returns how many pixels of drag cover the full range: 100 pixels move the position by 0.4 at 250
// and by 0.025 at 4000. With follow-mouse the control's own length is used, so the handle keeps up
// with the pointer. Each path also sets mFineMode, which SetValue reads straight after.
float Slider::GetDragSensitivity(const juce::MouseEvent& event)
{
    if (mFollowMouse && mStyle != kDraggableText && mStyle != kDraggableIcon)
    {
        mFineMode = false;
        return static_cast<float>(IsHorizontal() ? getWidth() : getHeight());
    }
    if (mFineTune && (event.mods.isCtrlDown() || event.mods.isRightButtonDown()))
    {
        mFineMode = true;
        return 4000.0f;
    }
    mFineMode = false;
    if (mNbDiscreteValues > 0 && mStyle == kVerticalFader)
        return 2.0f * static_cast<float>(getHeight());
    return 250.0f;
}

void Slider::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled() || !HasMainController())
        return;
    // A press ends a running spring-back: its steps would overwrite the drag.
    mTimerReset.stopTimer();
    // A second button pressed during a drag comes here again and must not begin the edit twice,
    // because the release ends it once.
    if (!mGestureStarted)
    {
        BeginNotifiedParamsEdit();
        mGestureStarted = true;
    }
    IParameterController& controller = GetParameterController(kNoParam);
    float snapped = controller.GetValue();
    // A discrete value is snapped to its step first, so the residue is not taken from a host value
    // lying between two steps.
    if (mNbDiscreteValues > 0)
    {
        const std::int32_t n = mNbDiscreteValues;
        const std::int32_t index = StepIndex(n, snapped);
        snapped = n == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1);
    }
    mFineResidue = ParamMapping::GetFineRemainder(mMapping, mMapping.NormalizedToMapped(snapped));
    // MIDI learn sees the press first; a press it takes is ignored, and so is its release.
    mPressTaken = controller.HandleMidiLearnClick(event.mods.isRightButtonDown(), false);
    if (mPressTaken || IsLearning())
        return;
    const juce::Point<int> screen = event.getScreenPosition();
    mLastMouseX = static_cast<float>(screen.x);
    mLastMouseY = static_cast<float>(screen.y);

    const float width = static_cast<float>(std::max(getWidth(), 1));
    const float height = static_cast<float>(std::max(getHeight(), 1));
    // The cursor size is given for the original height, so it is scaled to the present one.
    const float cursor = static_cast<float>(mFaderCursorSize) * ReferenceScale();
    if (cursor > 0.0f && mStyle != kRotaryKnob && mStyle != kDraggableText)
    {
        const bool horizontal = IsHorizontal();
        const float v =
            horizontal ? event.position.x / width : std::clamp(1.0f - event.position.y / height, 0.0f, 1.0f);
        // A press on the cursor itself need not move it. With mJumpOnlyWhenFar and a 20 pixel
        // cursor on a 200 pixel fader, presses within 10/200 = 0.05 of the position start a drag
        // without a jump.
        if (!mJumpOnlyWhenFar || std::abs(v - GetParameterPosition()) > cursor * 0.5f / (horizontal ? width : height))
            SetValue(v);
    }
    // Read after the jump, so the drag goes on from where the press put the slider.
    mGuiOldValueNormalized = GetParameterPosition();
    if (mUnboundedDrag && event.source.isMouse())
        event.source.enableUnboundedMouseMovement(true, false);
    SmartComponent::mouseDown(event);
}

void Slider::mouseDrag(const juce::MouseEvent& event)
{
    // Each drag event adds the movement since the last applied one to mGuiOldValueNormalized.
    // Screen positions are used so the difference does not depend on where the component lies.
    if (!isEnabled())
        return;
    // A Shift-drag of the component mover's target moves the component.
    if (mDragDisabled || mPressTaken || IsLearning() || !HasMainController() ||
        (IsDebugMoverSelected() && event.mods.isShiftDown()))
    {
        SmartComponent::mouseDrag(event);
        return;
    }
    const float s = GetDragSensitivity(event);
    const juce::Point<int> screen = event.getScreenPosition();
    // Screen y grows downwards, so the vertical difference is turned round to make an upward drag
    // raise the value.
    const float diff =
        IsHorizontal() ? static_cast<float>(screen.x) - mLastMouseX : mLastMouseY - static_cast<float>(screen.y);
    // Stays true once set, even if the pointer returns to where it started. The release uses it to
    // tell a click from a drag.
    if (!mHasMoved)
        mHasMoved = diff != 0.0f;
    // With follow-mouse the sensitivity is the control's length, which can be 0.
    const float delta = s > 0.0f ? diff / s : 0.0f;
    float v = mGuiOldValueNormalized + delta;
    bool apply = true;
    if (mNbDragSteps != -1)
    {
        // A small move is left unapplied and the last mouse position is not updated, so moves add
        // up over several events. At a sensitivity of 250, one step is taken for each 25 pixels.
        if (std::abs(delta) < 0.1f)
            apply = false;
        else
        {
            std::int32_t i = mNbDragSteps <= 0 ? 0 : StepIndex(mNbDragSteps, mGuiOldValueNormalized);
            // One step per event, however large the move. With 5 steps at position 0.5, index 2
            // goes up to 3 and gives 0.75.
            i += delta > 0.0f ? 1 : -1;
            v = mNbDragSteps - 1 == 0
                    ? 0.0f
                    : std::clamp(static_cast<float>(i) / static_cast<float>(mNbDragSteps - 1), 0.0f, 1.0f);
        }
    }
    if (apply)
    {
        // Past one end the knob comes in again at the other: 1.2 becomes 0.2, and -0.2 becomes
        // 0.8.
        if (mCircular)
        {
            if (v > 1.0f)
                v = std::fmod(v, 1.0f);
            else if (v < 0.0f)
                v = 1.0f - std::fmod(-v, 1.0f);
        }
        // With unbounded drag the running position stops at the end, so turning back takes effect
        // at once. Without it the position may run past the end, and the pointer has to come back
        // the same way before the value moves again.
        if (mUnboundedDrag)
            v = std::clamp(v, 0.0f, 1.0f);
        // Keeps the position before SetValue rounds it. Reading back the rounded value instead
        // would lose small moves that do not reach the next step.
        mGuiOldValueNormalized = v;
        mLastMouseX = static_cast<float>(screen.x);
        mLastMouseY = static_cast<float>(screen.y);
        SetValue(std::clamp(v, 0.0f, 1.0f));
    }
    VLOG("gui_event", kLogNotice, "Slider::MouseDrag mGuiOldValueNormalized=", mGuiOldValueNormalized,
         " - mParamFloatValue=", GetParameterPosition(), "\n[LOG] ## sensitivity = ", s,
         "\n[LOG] ## mouseDiff = ", delta, "\n[LOG] ## offset = ", diff);
    SmartComponent::mouseDrag(event);
}

// Puts the pointer where the handle ended after an unbounded drag. Styles without a case of their
// own, such as the rotary knob, use the centre.
void Slider::PlacePointerOnHandle(const juce::MouseEvent& event, float v)
{
    const int w = getWidth();
    const int h = getHeight();
    juce::Point<int> local(w / 2, h / 2);
    const juce::Image& cursor = GetDrawableImage("image");
    switch (mStyle)
    {
    case kVerticalBar:
    case kDraggableIcon:
    {
        // Leaves 5 % free at both ends. At a height of 100, position 0 puts the pointer at y = 95
        // and position 1 at y = 5.
        const int f = static_cast<int>(0.05 * h);
        local = {w / 2, h - static_cast<int>(static_cast<float>(h - 2 * f) * v) - f};
        break;
    }
    case kVerticalFader:
    case kVerticalFaderAndBar:
        // A single moving image has known bounds, so its true centre is used. Otherwise the place
        // is estimated, with a margin of at least half the cursor size.
        if (mNbImages == 0 && cursor.isValid())
            local = GetCursorBounds(cursor, v).getCentre();
        else
        {
            const int f = static_cast<int>(std::max(0.5 * mFaderCursorSize, 0.05 * h));
            local = {w / 2, h - static_cast<int>(static_cast<float>(h - 2 * f) * v) - f};
        }
        break;
    case kHorizontalFader:
    case kHorizontalFaderAndBar:
        if (mNbImages == 0 && cursor.isValid())
            local = GetCursorBounds(cursor, v).getCentre();
        else
        {
            const int f = static_cast<int>(std::max(0.5 * mFaderCursorSize, 0.05 * w));
            local = {f + static_cast<int>(static_cast<float>(w - 2 * f) * v), h / 2};
        }
        break;
    case kHorizontalBar:
    {
        const int f = static_cast<int>(0.05 * w);
        local = {f + static_cast<int>(static_cast<float>(w - 2 * f) * v), h / 2};
        break;
    }
    default:
        break;
    }
    // A copy, because the event is const and the mover takes a source it may change.
    juce::MouseInputSource source = event.source;
    GetPointerMover()(source, localPointToGlobal(local).toFloat());
}

Slider::PointerMover& Slider::GetPointerMover()
{
    // One function shared by all sliders. It is handed out as a changeable reference, so a caller
    // can put another in its place and keep the real pointer still.
    static PointerMover mover = [](juce::MouseInputSource& source, juce::Point<float> screen) {
        source.setScreenPosition(screen);
    };
    return mover;
}

void Slider::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    // Comes before the return for a taken press, because mouseDown opens the edit before it asks
    // MIDI learn. Otherwise such a press would leave the edit open.
    if (mGestureStarted)
    {
        EndNotifiedParamsEdit();
        mGestureStarted = false;
    }
    if (!HasMainController())
        return;
    if (mPressTaken)
    {
        mPressTaken = false;
        mHasMoved = false;
        if (mUnboundedDrag && event.source.isMouse())
            event.source.enableUnboundedMouseMovement(false, false);
        return;
    }
    const float v = GetParameterPosition();
    // With two steps, a click without a drag toggles: a position above 0 goes to 0, and 0 goes to
    // 1.
    if (mNbDragSteps == 2 && !mHasMoved)
        SetValue(v > 0.0f ? 0.0f : 1.0f);
    if (mUnboundedDrag && event.source.isMouse())
    {
        // Unbounded movement ends before the pointer is placed, so that it does not disturb the
        // new position.
        event.source.enableUnboundedMouseMovement(false, false);
        if (isEnabled() && mHasMoved)
            PlacePointerOnHandle(event, GetParameterPosition());
    }
    // Cleared after its last use above, ready for the next press.
    mHasMoved = false;
    SmartComponent::mouseUp(event);
    mTimerReset.stopTimer();
    // One step for each 10 ms begun, the same count as in timerCallback: 95 ms also give 10 steps.
    // The start is read here, after a possible toggle.
    mTimerReset.mStepsLeft = static_cast<std::int32_t>(std::ceil(mTimerReset.mResetTimeMs * 0.1));
    mTimerReset.mStartPosition = GetParameterPosition();
    // With a reset time of 0 or below, the value stays where it was released.
    if (mTimerReset.mResetTimeMs > 0)
        mTimerReset.startTimer(std::min(mTimerReset.mResetTimeMs, 10));
}

void Slider::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (IsLearning() || !HasMainController())
        return;
    const bool resettable = GetParameterController(kNoParam).IsResettable();
    // A draggable text opens its entry if typing is asked for or if there is no reset for the
    // double click to do.
    if (mStyle == kDraggableText && (mTypeValue || !resettable))
    {
        if (isEnabled())
            ShowTextEditor(true);
    }
    else if (!resettable)
    {
        // A parameter that may not be reset is left alone.
    }
    else if (event.mods.isCtrlDown())
    {
        // Rounds the value to the coarse precision: with fine mode off and no residue, setting the
        // present position again drops the fine part.
        mFineMode = false;
        mFineResidue = 0.0f;
        SetValue(GetParameterPosition());
    }
    else
    {
        SetValue(DefaultPosition());
    }
    SmartComponent::mouseDoubleClick(event);
}

void Slider::ShowTextEditor(bool show)
{
    if (!mTextEditor)
        return;
    if (show)
    {
        if (mFocusedBgColour != kUnset)
            mTextEditor->setColour(juce::TextEditor::backgroundColourId, mFocusedBgColour);
        // Filled with the same text the slider gives for its value, so confirming it unchanged
        // goes back through the same counting.
        mTextEditor->setText(GetParamValueAsText(kNoParam), true);
        mTextEditor->setVisible(true);
        mTextEditor->addListener(this);
        if (juce::Component::getCurrentlyModalComponent() != this)
        {
            // While modal, a press elsewhere arrives in inputAttemptWhenModal, which closes the
            // entry. mModal records that this slider entered the state and has to leave it.
            enterModalState(false, nullptr, false);
            mModal = true;
        }
        // After setVisible, since JUCE gives keyboard focus only to a component that is showing.
        mTextEditor->grabKeyboardFocus();
        mTextEditor->setCaretVisible(true);
        return;
    }
    if (mFocusedBgColour != kUnset)
        mTextEditor->setColour(juce::TextEditor::backgroundColourId, mBackgroundColour);
    // Removed first: hiding the editor takes its focus away, and textEditorFocusLost would call
    // this method again.
    mTextEditor->removeListener(this);
    if (mModal)
    {
        // Cleared before the call, so that a nested close does not leave the modal state twice.
        mModal = false;
        exitModalState(0);
    }
    mTextEditor->setVisible(false);
    mTextEditor->setCaretVisible(false);
}

void Slider::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    const std::string text = editor.getText().toStdString();
    char* end = nullptr;
    errno = 0;
    if (mNbDiscreteValues < 1)
    {
        // The entry takes a point whatever the locale.
        const std::optional<double> read = FindLeadingDouble(text);
        const float typed = read ? static_cast<float>(*read) : 0.0f;
        // Text that is no number, or too large for a float, is logged and leaves the parameter as
        // it was. The entry closes all the same.
        if (!read || !std::isfinite(typed))
            VLOG("gui", kLogWarning, "Slider ", getName().toStdString(), ": typed value is no number: ", text);
        else
        {
            float c = mMapping.MappedToNormalized(typed);
            // SetValue mirrors a reversed position: pass the mirror so the typed value is what is stored.
            if (mReversed)
                c = 1.0f - c;
            SetValue(c);
        }
    }
    else
    {
        const long typed = std::strtol(text.c_str(), &end, 10);
        // Only the leading digits count, so "3.7" reads as 3. Out of range entries are refused
        // here, before any arithmetic with the offset.
        if (end == text.c_str() || errno == ERANGE || typed < INT32_MIN || typed > INT32_MAX)
            VLOG("gui", kLogWarning, "Slider ", getName().toStdString(), ": typed value is no integer: ", text);
        else
        {
            const std::int32_t divisor = mNbDiscreteValues - 1;
            // A position, like the index the entry showed: SetValue mirrors it.
            const float p = divisor == 0 ? 0.0f
                                         : static_cast<float>(std::max<long>(typed - mDiscreteValueOffset, 0)) /
                                               static_cast<float>(divisor);
            SetValue(p);
        }
    }
    ShowTextEditor(false);
}

void Slider::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    ShowTextEditor(false);
}

void Slider::textEditorFocusLost(juce::TextEditor&)
{
    // Closes without calling SetValue, so losing the focus discards the typed text just as Escape
    // does.
    ShowTextEditor(false);
}

void Slider::inputAttemptWhenModal()
{
    if (mTextEditor && mTextEditor->isVisible())
        ShowTextEditor(false);
}

void Slider::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (!mTextEditor)
        return;
    mTextEditor->setBounds(getLocalBounds());
    const juce::Font font = GetScaledFont();
    // The font may be at most 2 pixels higher than the editor, so the text still fits when the
    // control is made small.
    mTextEditor->setFont(font.withHeight(std::min(font.getHeight(), static_cast<float>(mTextEditor->getHeight() + 2))));
}

void Slider::UpdateAfterChildrenLoading()
{
    if (mTextEditor)
    {
        // One given focus colour is enough to restyle the editor. The selected text then takes the
        // background colour, so it stands out against a highlight in the border colour.
        if (mFocusedBgColour != kUnset || mFocusedBorderColour != kUnset)
        {
            mTextEditor->setColour(juce::TextEditor::highlightedTextColourId,
                                   mFocusedBgColour != kUnset ? mFocusedBgColour : mBackgroundColour);
            mTextEditor->setColour(juce::TextEditor::outlineColourId, mFocusedBorderColour);
            mTextEditor->setColour(juce::CaretComponent::caretColourId, mFocusedBorderColour);
            mTextEditor->setColour(juce::TextEditor::highlightColourId, mFocusedBorderColour);
            mTextEditor->setColour(juce::TextEditor::textColourId, mTextColour);
        }
        mTextEditor->setFont(GetScaledFont());
    }
    // The base for ReferenceScale, taken once the children are loaded.
    mReferenceHeight = getHeight();
    // The range test relies on the fader and bar styles standing together in the enum, from
    // kVerticalFader to kHorizontalFaderAndBar.
    if (mStyle >= kVerticalFader && mStyle <= kHorizontalFaderAndBar && mNbImages <= 1 && !mIgnoreAlphaHitTest)
    {
        VLOG("gui", kLogError, "The Fader/Bar slider ", getName().toStdString(),
             " with only one image should have the attribute alpha-hit-test to 0. The fader/bar is not supported in "
             "the hittest. ",
             kSource);
        // Corrected after the error is logged, so the control stays usable: a hit test against one
        // image's alpha would not follow the moving fader.
        mIgnoreAlphaHitTest = true;
    }
}

void Slider::SetSizeFromImage(const std::string& drawableName)
{
    int width = 0;
    int height = 0;
    const std::string path = GetImageEntryPath(drawableName);
    if (path.empty())
        return;
    // A single image is measured from its file, a strip by its current frame, since the whole
    // strip is larger than the control.
    if (mNbImages < 2)
    {
        if (!GetImageSize(Images().ResolveImagePath(path), width, height))
            return;
    }
    else if (!GetDrawableImageFrameSize(drawableName, static_cast<unsigned>(mFrameNumber), width, height))
        return;
    // Only a missing width or height is filled in, so a size already set wins over the image. If
    // the image size could not be read, the bounds are left untouched.
    setBounds(getX(), getY(), getWidth() > 0 ? getWidth() : width, getHeight() > 0 ? getHeight() : height);
}
} // namespace Veloran::JuceVeloranLib
