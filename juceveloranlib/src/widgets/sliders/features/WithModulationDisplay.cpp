/*
 * Draws and edits a modulation amount on top of a slider's main value while mModulated is set;
 * otherwise painting is left to the WithFeedback display it builds on. Init reads the attributes
 * and locates the amount parameter, and SetModulated switches the state. OnMouseAction redirects a
 * matching click to the amount, and GetDragSensitivity and ComputeNewValue then recognise the drag
 * by the amount's id. The amount is stored as 0 to 1 with 0.5 meaning none, a convention shared by
 * painting, the dead zones and the HasModulation signal.
 */
#include "juceveloranlib/src/widgets/sliders/features/WithModulationDisplay.h"

#include "basictools/CException.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"
#include "juceveloranlib/src/widgets/sliders/features/FeatureColours.h"
#include "juceveloranlib/src/widgets/sliders/features/FeatureParams.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/features/WithModulationDisplay";
// MaskOf drops the flag bits outside this set, so a configured click that asked for one of them
// could never match.
constexpr std::int32_t kModifierBits = 0x01 | 0x02 | 0x04 | 0x10 | 0x20 | 0x40;

// The attribute must be declared first: at() throws for a name not yet in the schema. The parser
// is then replaced so that the text is read as mouse modifiers and stored as an integer.
void DeclareModifiers(AttributeDefinitions& schema, std::string_view name, std::int32_t WithModulationDisplay::*field,
                      std::int32_t defaultValue)
{
    AttributesHolder::DeclareMemberAttribute(schema, name, field, AttributeValue(defaultValue));
    schema.mDefinitions.at(std::string(name)).mParser = [](const std::string& text, const std::string&) {
        return AttributeValue(ISlider::ParseMouseModifiers(text));
    };
}

// A value text with its sign turned over (the amount drawn the other way).
std::string TurnSign(const std::string& text)
{
    if (!text.empty() && text.front() == '-')
        return text.substr(1);
    // Only positive numbers gain a sign, so "3 dB" becomes "-3 dB" while "0 dB" does not turn into
    // "-0 dB". Text without a number stays as it is.
    if (const std::optional<double> value = FindLeadingDouble(text); value && *value > 0.0)
        return "-" + text;
    return text;
}
} // namespace

const std::string WithModulationDisplay::kHasModulation = "HasModulation";

// The signal exists from construction on, so Init can register it and SetModulated can fire it
// without a null check.
WithModulationDisplay::WithModulationDisplay() : mHasModulation(std::make_unique<HasModulationSignal>()) {}

WithModulationDisplay::~WithModulationDisplay() = default;

void WithModulationDisplay::AddAttributes(AttributeDefinitions& schema)
{
    using Self = WithModulationDisplay;
    WithFeedback::AddAttributes(schema);
    AttributesHolder::DeclareMemberAttribute(schema, "mod-color", &Self::mModColour,
                                             AttributeValue(juce::Colour(0xFFE88723u)));
    AttributesHolder::DeclareMemberAttribute(schema, "mod-inactive-color", &Self::mInactiveColour,
                                             AttributeValue(juce::Colour(0xFFA0A0A0u)));
    AttributesHolder::DeclareMemberAttribute(schema, "mod-no-amount-color", &Self::mNoAmountColour,
                                             AttributeValue(juce::Colour(0xFFA0A0A0u)));
    AttributesHolder::DeclareMemberAttribute(schema, "mod-hover-color", &Self::mHoverModColour,
                                             AttributeValue(juce::Colour(0x00FFFFFFu)));
    DeclareModifiers(schema, "mod-amount-click", &Self::mAmountClick, 0);
    DeclareModifiers(schema, "mod-base-click", &Self::mBaseClick, 1);
    AttributesHolder::DeclareMemberAttribute(schema, "mod-reverse", &Self::mModReverse, AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "mod-range-multiplier", &Self::mRangeMultiplier,
                                             AttributeValue(1.0f));
    AttributesHolder::DeclareMemberAttribute(schema, "mod-dead-zone", &Self::mDeadZone, AttributeValue(0.075f));
    AttributesHolder::DeclareMemberAttribute(schema, "show-empty-amount", &Self::mShowEmptyAmount,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "use-dest-index-as-feedback-offset",
                                             &Self::mDestIndexAsFeedbackOffset, AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "mod-assign-always-on", &Self::mAssignAlwaysOn,
                                             AttributeValue(false));
}

void WithModulationDisplay::Init(const SliderFeatureInit& init)
{
    WithFeedback::Init(init);
    ISlider& slider = GetSlider();
    const XmlTools::Node* style = FeatureSupport::StyleOf(init);
    // A field keeps its present value when the attribute is found in neither the node nor the
    // style.
    const auto colour = [&](std::string_view name, juce::Colour& field) {
        if (const XmlTools::Attribute* attribute = DeclarativeUI::FindAttribute(name, init.mNode, style))
            field = ZColour::ColourFromAttribute(attribute, init.mContext);
    };
    colour("mod-color", mModColour);
    colour("mod-inactive-color", mInactiveColour);
    colour("mod-no-amount-color", mNoAmountColour);
    colour("mod-hover-color", mHoverModColour);
    mAmountClick = ISlider::ReadMouseModifiers("mod-amount-click", init.mNode, style, mAmountClick, init.mContext);
    mBaseClick = ISlider::ReadMouseModifiers("mod-base-click", init.mNode, style, mBaseClick, init.mContext);

    // Must be resolved before the SetModulated call that ends Init, which may read the amount
    // through AmountId. The activation parameter is optional and its index stays negative without
    // one.
    mAmountIndex = FeatureSupport::TitleIndex(init, "mod-amount");
    if (mAmountIndex < 0)
        throw CException("(" + init.mName +
                             ") : WithModulationDisplay requires a multiple-param with title \"mod-amount\" ",
                         kSource, __LINE__);
    mActivationIndex = FeatureSupport::TitleIndex(init, "mod-activated");

    mModReverse = FeatureSupport::Flag(init, "mod-reverse", mModReverse);
    mRangeMultiplier = static_cast<float>(FeatureSupport::Number(init, "mod-range-multiplier", mRangeMultiplier));
    mDeadZone = static_cast<float>(FeatureSupport::Number(init, "mod-dead-zone", mDeadZone));
    mShowEmptyAmount = FeatureSupport::Flag(init, "show-empty-amount", mShowEmptyAmount);
    mDestIndexAsFeedbackOffset =
        FeatureSupport::Flag(init, "use-dest-index-as-feedback-offset", mDestIndexAsFeedbackOffset);
    mAssignAlwaysOn = FeatureSupport::Flag(init, "mod-assign-always-on", mAssignAlwaysOn);

    // Only the raw pointer is handed over; mHasModulation remains the owner.
    slider.RegisterSignal(kHasModulation, mHasModulation.get());
    // The slot keeps this and a reference to the member colour, so it must not be called once this
    // feature is gone.
    const auto colourSlot = [this](juce::Colour& field) {
        return [this, &field](const std::string& text) {
            // A text that is no hexadecimal colour changes nothing.
            const auto parsed = FeatureColours::ParseSlotColour(text);
            if (!parsed || *parsed == field)
                return;
            field = *parsed;
            if (mModulated)
                GetSlider().repaint();
        };
    };
    slider.RegisterSlot<void(const std::string&)>("SetModColor", colourSlot(mModColour));
    slider.RegisterSlot<void(const std::string&)>("SetModHoverColor", colourSlot(mHoverModColour));
    // mBipolar is used only when the amount is painted, so a change while unmodulated is stored
    // without a repaint.
    const auto bipolarSlot = [this](bool bipolar) {
        return [this, bipolar]() {
            if (mBipolar == bipolar)
                return;
            mBipolar = bipolar;
            if (mModulated)
                GetSlider().repaint();
        };
    };
    slider.RegisterSlot<void()>("SetAmountUnipolar", bipolarSlot(false));
    slider.RegisterSlot<void()>("SetAmountBipolar", bipolarSlot(true));
    // Through the interface: a destination that restyles itself does so from the start.
    static_cast<ModulationManagerDest&>(*this).SetModulated(mAssignAlwaysOn);
}

std::uint32_t WithModulationDisplay::AmountId()
{
    return GetSlider().GetParamIdFromIdx(mAmountIndex);
}

std::uint32_t WithModulationDisplay::ActivationId()
{
    return mActivationIndex >= 0 ? GetSlider().GetParamIdFromIdx(mActivationIndex) : ISlider::kNoParam;
}

float WithModulationDisplay::GetNormalizedValue()
{
    return GetSlider().ViewValue(GetSlider().MainParamId());
}

// Spreads the stored 0..1 over -1..1: 0.5 gives 0 and 0.25 gives -0.5, or 0.5 when reversed.
float WithModulationDisplay::Amount()
{
    const float e = 2.0f * GetSlider().ViewValue(AmountId()) - 1.0f;
    return mModReverse ? -e : e;
}

std::int32_t WithModulationDisplay::MaskOf(const juce::MouseEvent& event)
{
    return event.mods.getRawFlags() & kModifierBits;
}

void WithModulationDisplay::RefreshDisplayState()
{
    // The condition of ?: takes in the whole ||, so 2 is stored when either side holds.
    GetSlider().mFeatureDisplayState = mModulated || (mVisible && mHideMainParam) ? 2 : 0;
}

void WithModulationDisplay::SetModulated(bool modulated)
{
    if (modulated == mModulated)
        return;
    // Set before RefreshDisplayState, which reads it. The early return above means that an
    // unchanged state fires no signal.
    mModulated = modulated;
    ISlider& slider = GetSlider();
    slider.repaint();
    (*mHasModulation)(modulated && slider.ViewValue(AmountId()) != 0.5f ? 1 : 0);
    RefreshDisplayState();
}

void WithModulationDisplay::SetDestinationIndex(std::int32_t index)
{
    if (!mDestIndexAsFeedbackOffset)
        return;
    // A window past the end of 64 bits stays where it was: the reads check it anyway.
    const auto i = static_cast<std::uint64_t>(index);
    // The division tests for overflow without causing it, and the zero test guards the division.
    // With size 4 and base 16, index 3 gives offset 28.
    if (index < 0 || (mDataSize != 0 && i > (std::numeric_limits<std::uint64_t>::max() - mBaseDataOffset) / mDataSize))
        return;
    mDataOffset = i * mDataSize + mBaseDataOffset;
    // The history and statistics were gathered at the previous offset and would mix two
    // destinations.
    mHistory.clear();
    mStatistics.mMin = mStatistics.mMax = mStatistics.mMean = -1.0f;
    if (mVisible)
        GetSlider().repaint();
}

void WithModulationDisplay::Paint(juce::Graphics& g)
{
    if (!mModulated)
    {
        WithFeedback::Paint(g);
        return;
    }
    const float e = Amount();
    if (e == 0.0f && !mShowEmptyAmount)
        return;
    ISlider& slider = GetSlider();
    juce::Colour colour;
    // Inactive wins over hover, and hover over the amount colours. A hover colour with zero alpha,
    // the default, turns the hover state off.
    if (mActivationIndex >= 0 && slider.ViewValue(ActivationId()) <= 0.5f)
        colour = mInactiveColour;
    else if (mHoverModColour.getAlpha() != 0 && slider.IsHovered())
        colour = mHoverModColour;
    else
        colour = e != 0.0f ? mModColour : mNoAmountColour;
    slider.DrawValue(g, GetNormalizedValue(), GetDisplayedAmount(e * mRangeMultiplier), colour,
                     FeatureParams::OverlayOf(slider, AmountId()), mBipolar);
    if (mOverModulation)
        WithFeedback::Paint(g);
}

// Never claims the event; its effect is to replace paramId by the amount's id. With the default
// masks, 0 for the amount and 1 for the base, a click without bit 1 edits the amount and one with
// it keeps the main parameter. With masks 1 and 0 it is the other way round, since the amount
// click is then the more specific.
bool WithModulationDisplay::OnMouseAction(std::int32_t, const juce::MouseEvent& event, std::uint32_t& paramId)
{
    if (!mModulated)
        return false;
    const std::int32_t m = MaskOf(event);
    if ((mAmountClick & ~m) != 0)
        return false;
    // The more specific click wins; with as many modifiers, the base click.
    if ((m & mBaseClick) == mBaseClick && std::popcount(static_cast<std::uint32_t>(mBaseClick)) >=
                                              std::popcount(static_cast<std::uint32_t>(mAmountClick)))
        return false;
    const std::uint32_t amount = AmountId();
    if (amount != ISlider::kNoParam)
        paramId = amount;
    return false;
}

float WithModulationDisplay::GetDragSensitivity(const juce::MouseEvent& event, std::uint32_t paramId)
{
    if (!mModulated || paramId != AmountId())
        return ISlider::kNoSensitivity;
    // The sign follows mModReverse because Amount negates the value as well; the two cancel, so
    // the drawn amount moves the same way under the pointer in both modes.
    if (!event.mods.isCtrlDown() && !event.mods.isRightButtonDown())
        return mModReverse ? -0.0026666666f : 0.0026666666f;
    // The slider's own fine rate, with the sign applied.
    return mModReverse ? -ISlider::kNoSensitivity : ISlider::kNoSensitivity;
}

// Makes the amount stick at the centre and where the modulated range reaches 0 or 1. A step across
// such a point is shortened by the dead zone but never pulled back past the point. The second
// result tells whether the step got clear of it. A dead zone of 0 turns all this off.
ComputedValue WithModulationDisplay::ComputeNewValue(float a, float b, std::uint32_t paramId)
{
    const float z = mDeadZone;
    if (paramId != AmountId() || z == 0.0f)
        return {};
    float f = a + b;
    const float g = GetSlider().ViewValue(GetSlider().MainParamId());
    bool centreCrossed = false;
    bool released = false;
    // With a dead zone of 0.075, a step from 0.6 to 0.45 would become 0.525 and is held at 0.5,
    // while a step to 0.4 ends at 0.475 and counts as released.
    if (a > 0.5f && f <= 0.5f)
    {
        f = std::min(f + z, 0.5f);
        centreCrossed = true;
        released = f < 0.49f;
    }
    else if (a < 0.5f && f >= 0.5f)
    {
        f = std::max(f - z, 0.5f);
        centreCrossed = true;
        released = f > 0.51f;
    }
    else if (a == 0.5f)
    {
        centreCrossed = true;
        released = std::abs(b) > 0.01f;
    }
    // With the main value at 0 or 1, one range limit falls on the centre itself: for g = 0, (1 -
    // g) / 2 is 0.5. Going on would shorten the same step twice.
    if (centreCrossed && (g < 0.02f || g > 0.98f))
        return {f, released};
    // The modulated range touches 0 where 2x + g = 1 and 1 where 2x + g = 2.
    const float m = 2.0f * a + g;
    const float l = 2.0f * f + g;
    // The state on each side of both limits is noted before the step; a difference afterwards
    // means that a limit was really passed.
    const bool lowBefore = m < 1.0f;
    const bool highBefore = m > 2.0f;
    bool lowAfter = l < 1.0f;
    bool highAfter = l > 2.0f;
    // Only one branch runs, so a step is shortened once here. For g = 0.5 the limits lie at 0.25
    // and 0.75: from 0.7, a step to 0.8 is held at 0.75, while a step to 0.9 ends at 0.825.
    if (l < 1.0f && m >= 1.0f)
    {
        f = std::min((1.0f - g) * 0.5f, f + z);
        // The states after a shortened step are tested with a margin of about 0.02, so an amount
        // resting on the limit counts as not having crossed it, even with rounding.
        lowAfter = 2.0f * f + g - 0.98f < 0.0f;
    }
    else if (l >= 1.0f && m < 1.0f)
    {
        f = std::max(f - z, (1.0f - g) * 0.5f);
        lowAfter = 2.0f * f + g - 0.01f < 1.01f;
    }
    else if (l > 2.0f && m <= 2.0f)
    {
        f = std::max(1.0f - g * 0.5f, f - z);
        highAfter = 2.0f * f + g - 0.01f > 2.01f;
    }
    else if (l <= 2.0f && m > 2.0f)
    {
        f = std::min(1.0f - g * 0.5f, f + z);
        highAfter = 2.0f * f + g - 0.98f > 1.0f;
    }
    return {f, released || lowBefore != lowAfter || highBefore != highAfter};
}

void WithModulationDisplay::CollectParamNames(std::vector<DeclarativeUI::ParamTooltipInfo>& list)
{
    if (!mModulated)
        return;
    ISlider& slider = GetSlider();
    const std::uint32_t amount = AmountId();
    DeclarativeUI::ParamTooltipInfo entry;
    entry.mParamId = amount;
    entry.mName = slider.GetParamDisplayName(amount);
    entry.mText = slider.GetParamValueText(amount);
    // The text comes from the stored amount, so it needs the same reversal that Amount applies to
    // the drawing.
    if (mModReverse)
        entry.mText = TurnSign(entry.mText);
    entry.mColour = mModColour;
    list.push_back(std::move(entry));
}

void WithModulationDisplay::UpdateViewFromModel(std::uint32_t paramId)
{
    // The base class goes first, because RefreshDisplayState reads the display flags mVisible and
    // mHideMainParam.
    WithFeedback::UpdateViewFromModel(paramId);
    if (mAssignedIndex >= 0)
        RefreshDisplayState();
    if (!mModulated)
        return;
    const std::uint32_t activation = ActivationId();
    // The kNoParam test keeps an absent activation parameter from matching an incoming id of that
    // same value.
    if (paramId != AmountId() && (activation == ISlider::kNoParam || paramId != activation))
        return;
    ISlider& slider = GetSlider();
    slider.repaint();
    // Above 0.5 counts as active, the same threshold Paint uses; without an activation parameter
    // the modulation is taken as active.
    const bool active = activation == ISlider::kNoParam || slider.ViewValue(activation) > 0.5f;
    (*mHasModulation)(slider.ViewValue(AmountId()) != 0.5f && active ? 1 : 0);
}
} // namespace Veloran::JuceVeloranLib
