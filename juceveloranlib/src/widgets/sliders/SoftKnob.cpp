/*
 * Paints a rotary control as arcs around a centre disc and tells which of the two the pointer is
 * on. InitFromAttributes turns markup into proportions and colours; sizes are fractions of the
 * knob's radius and values run from 0 to 1 until AngleOf turns them into radians. PaintBackground
 * stacks shadow, disc, outlines and ring in a configurable order, and nearly all ring parts go
 * through DrawArc. mouseMove keeps mHoverState, which is 0 on the centre, 1 on the ring and 2 when
 * the two are not told apart, and painting, dragging and parameter choice read it.
 * RecomputeCenterDrawn must follow a direct change of the centre colours during set-up, because
 * that hover logic depends on its result.
 */
#include "juceveloranlib/src/widgets/sliders/SoftKnob.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZFont.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <type_traits>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/SoftKnob";
constexpr float kPi = juce::MathConstants<float>::pi;

// Exactly 0x00FFFFFF is the marker for a colour that was not given. Other colours with zero alpha,
// such as 0x00000000, count as given and are simply invisible.
bool IsTransparentWhite(juce::Colour colour)
{
    return colour.getARGB() == 0x00FFFFFFu;
}

// Lays b on top of a. A fully transparent a gives b unchanged, so its hidden red, green and blue
// never bleed into the mix.
juce::Colour Over(juce::Colour a, juce::Colour b)
{
    if (a.getAlpha() == 0)
        return b;
    const juce::Colour result = a.overlaidWith(b);
    return result.getAlpha() == 0 ? a : result;
}

ZLookAndFeel& Look()
{
    return *CSingleton<ZLookAndFeel>::GetInstance();
}

// NaN needs its own test: std::clamp would hand it back unchanged, and it would then spread into
// every coordinate computed from it.
float Sane(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}
} // namespace

SoftKnob::SoftKnob(const std::string& name, const ISliderAttribute& record,
                   DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids)
    : ISlider(name, record, generator, ids)
{}

// Turns a layer name into the number that PaintBackground compares with: 0 is drawn before the
// outer outlines, 1 between them and the ring, 2 after the ring. Both the schema's parser and
// InitFromAttributes use it, so an unknown name fails with the same message by either way.
std::int32_t SoftKnob::ParseCenterLayer(const std::string& text, const std::string& elementName,
                                        const std::string& attribute)
{
    if (text == "under-everything")
        return 0;
    if (text == "over-outlines")
        return 1;
    if (text == "over-outlines-ring")
        return 2;
    throw CException(elementName + ": unknown " + attribute + " : '" + text + "'", kSource, __LINE__);
}

AttributeDefinitions SoftKnob::BuildSoftKnobAttributes(const AttributeDefinitions& sliderSchema)
{
    // Starts from a copy of the slider's entries, so the knob accepts those too, and leaves the
    // schema passed in untouched.
    AttributeDefinitions schema = sliderSchema;
    schema.mKindName = "softknob";
    const auto transparent = AttributeValue(juce::Colour(0x00FFFFFFu));
    AttributesHolder::DeclareMemberAttribute(schema, "angle", &SoftKnob::mAngle, AttributeValue(2.6703539));
    AttributesHolder::DeclareMemberAttribute(schema, "radius", &SoftKnob::mRadius, AttributeValue(1.0));
    AttributesHolder::DeclareMemberAttribute(schema, "ring-thickness", &SoftKnob::mRingThickness, AttributeValue(0.4));
    AttributesHolder::DeclareMemberAttribute(schema, "ring-gradient-color", &SoftKnob::mRingGradientColour,
                                             transparent);
    AttributesHolder::DeclareMemberAttribute(schema, "ring-glow-value", &SoftKnob::mRingGlowValue, AttributeValue(0.0));
    AttributesHolder::DeclareMemberAttribute(schema, "ring-rounded-corners", &SoftKnob::mRingRoundedCorners,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "ring-discrete", &SoftKnob::mRingDiscrete, AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "ring-discrete-nb-values", &SoftKnob::mRingDiscreteValueCount,
                                             AttributeValue(0));
    AttributesHolder::DeclareMemberAttribute(schema, "ring-discrete-values-radius",
                                             &SoftKnob::mRingDiscreteValuesRadius, AttributeValue(10.0));
    AttributesHolder::DeclareMemberAttribute(schema, "ring-outline-thickness", &SoftKnob::mRingOutlineThickness,
                                             AttributeValue(0.0));
    AttributesHolder::DeclareMemberAttribute(schema, "ring-outline-3D", &SoftKnob::mRingOutline3D,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "ring-outline-color", &SoftKnob::mRingOutlineColour,
                                             AttributeValue(juce::Colour(0xFF808080u)));
    AttributesHolder::DeclareMemberAttribute(schema, "inner-ring-thickness", &SoftKnob::mInnerRingThickness,
                                             AttributeValue(0.133));
    AttributesHolder::DeclareMemberAttribute(schema, "show-span-outline", &SoftKnob::mShowSpanOutline,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "span-glow", &SoftKnob::mSpanGlow, AttributeValue(0.0));
    AttributesHolder::DeclareMemberAttribute(schema, "span-hover-glow", &SoftKnob::mSpanHoverGlow, AttributeValue(0.0));
    AttributesHolder::DeclareMemberAttribute(schema, "value-marker-width", &SoftKnob::mValueMarkerWidth,
                                             AttributeValue(0.03));
    AttributesHolder::DeclareMemberAttribute(schema, "value-marker-rounded", &SoftKnob::mValueMarkerRounded,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "bipolar", &SoftKnob::mBipolar, AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "border-hover-color", &SoftKnob::mBorderHoverColour, transparent);
    AttributesHolder::DeclareMemberAttribute(schema, "hover-color-on-ring", &SoftKnob::mHoverColourOnRing,
                                             AttributeValue(true));
    AttributesHolder::DeclareMemberAttribute(schema, "max-angle-color", &SoftKnob::mMaxAngleColour, transparent);
    AttributesHolder::DeclareMemberAttribute(schema, "center-size", &SoftKnob::mCenterSize, AttributeValue(0.0));
    // The three colours that decide whether a centre is drawn recompute it.
    const auto centreColour = [&](std::string_view name, juce::Colour SoftKnob::*member) {
        AttributeDefinition definition;
        definition.mType = kColour;
        definition.mDefault = transparent;
        // The dynamic_cast is on a reference, so a holder that is not a SoftKnob raises
        // std::bad_cast instead of reading an unrelated member.
        definition.mGetter = [member](const AttributesHolder& holder) {
            return AttributeValue(dynamic_cast<const SoftKnob&>(holder).*member);
        };
        definition.mSetter = [member](AttributesHolder& holder, const AttributeValue& value) {
            auto& knob = dynamic_cast<SoftKnob&>(holder);
            knob.*member = value.ToColour();
            knob.RecomputeCenterDrawn();
        };
        AttributesHolder::Declare(schema, name, std::move(definition));
    };
    centreColour("center-color", &SoftKnob::mCenterColour);
    centreColour("center-hover-color", &SoftKnob::mCenterHoverColour);
    centreColour("center-value-color", &SoftKnob::mValueColour);
    AttributesHolder::DeclareMemberAttribute(schema, "center-value-min-color", &SoftKnob::mValueMinColour, transparent);
    AttributesHolder::DeclareMemberAttribute(schema, "center-value-max-color", &SoftKnob::mValueMaxColour, transparent);
    AttributesHolder::DeclareMemberAttribute(schema, "center-value-thickness", &SoftKnob::mValueThickness,
                                             AttributeValue(0.2));
    AttributesHolder::DeclareMemberAttribute(schema, "center-value-width", &SoftKnob::mValueWidth, AttributeValue(0.6));
    AttributesHolder::DeclareMemberAttribute(schema, "center-value-start", &SoftKnob::mValueStart, AttributeValue(0.0));
    AttributesHolder::DeclareMemberAttribute(schema, "center-value-glow", &SoftKnob::mValueGlow, AttributeValue(0.0));
    AttributesHolder::DeclareMemberAttribute(schema, "center-text-display", &SoftKnob::mTextShown,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "center-text-display-value", &SoftKnob::mTextShowsValue,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "center-text-value-unit-display", &SoftKnob::mTextWithUnit,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "center-text-value-display-mapping",
                                             &SoftKnob::mTextWithDisplayMapping, AttributeValue(true));
    AttributesHolder::DeclareMemberAttribute(schema, "center-text-auto-rotate", &SoftKnob::mTextRotates,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "center-text", &SoftKnob::mCenterText,
                                             AttributeValue(std::string()));
    AttributesHolder::DeclareMemberAttribute(schema, "center-text-size", &SoftKnob::mCenterTextSize,
                                             AttributeValue(20.0));
    AttributesHolder::DeclareMemberAttribute(schema, "center-text-color", &SoftKnob::mCenterTextColour,
                                             AttributeValue(juce::Colour(0xFFFFFFFFu)));
    AttributesHolder::DeclareMemberAttribute(schema, "rounded-center-value", &SoftKnob::mRoundedCenterValue,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "center-shadow-position", &SoftKnob::mShadowPosition,
                                             AttributeValue(0));
    AttributesHolder::DeclareMemberAttribute(schema, "center-position", &SoftKnob::mCenterPosition, AttributeValue(2));
    AttributesHolder::DeclareMemberAttribute(schema, "center-gradient", &SoftKnob::mCenterGradient,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "center-value-display-as-icon", &SoftKnob::mValueAsIcon,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "center-value-icon-text", &SoftKnob::mIconText,
                                             AttributeValue(std::string()));
    AttributesHolder::DeclareMemberAttribute(schema, "center-value-icon-color", &SoftKnob::mIconColour, transparent);
    AttributesHolder::DeclareMemberAttribute(schema, "center-value-icon-position", &SoftKnob::mIconPosition,
                                             AttributeValue(1.0));
    AttributesHolder::DeclareMemberAttribute(schema, "center-shadow", &SoftKnob::mShadow, AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "center-hover-shadow", &SoftKnob::mHoverShadow,
                                             AttributeValue(false));
    const auto shadow = AttributeValue(juce::Colour(0x90000000u));
    AttributesHolder::DeclareMemberAttribute(schema, "shadow-color", &SoftKnob::mShadowColour, shadow);
    AttributesHolder::DeclareMemberAttribute(schema, "shadow-hover-color", &SoftKnob::mShadowHoverColour, shadow);
    AttributesHolder::DeclareMemberAttribute(schema, "shadow-offset-x-factor", &SoftKnob::mShadowOffsetXFactor,
                                             AttributeValue(4.0));
    AttributesHolder::DeclareMemberAttribute(schema, "shadow-offset-y-factor", &SoftKnob::mShadowOffsetYFactor,
                                             AttributeValue(4.0));
    // The ten entries of each outline, on the outline's own fields.
    const auto outlineField = [&]<class Field>(const std::string& name, CenterOutline SoftKnob::*outline,
                                               Field CenterOutline::*field, AttributeValue fallback) {
        AttributeDefinition definition;
        // The attribute type follows from the type of the field pointer: bool, float (published as
        // a double) or, for what remains, a colour. A new field of some other type would wrongly
        // land in the colour branch here and needs its own case.
        definition.mType = std::is_same_v<Field, bool> ? kBool : std::is_same_v<Field, float> ? kDouble : kColour;
        definition.mDefault = fallback;
        definition.mGetter = [outline, field](const AttributesHolder& holder) {
            return AttributeValue(dynamic_cast<const SoftKnob&>(holder).*outline.*field);
        };
        definition.mSetter = [outline, field](AttributesHolder& holder, const AttributeValue& value) {
            Field& target = dynamic_cast<SoftKnob&>(holder).*outline.*field;
            // The branches must be if constexpr: each instantiation may compile only the
            // assignment that fits its field, since a colour cannot be assigned to a bool or a
            // float.
            if constexpr (std::is_same_v<Field, bool>)
                target = value.ToBool();
            else if constexpr (std::is_same_v<Field, float>)
                target = value.ToFloat();
            else
                target = value.ToColour();
        };
        AttributesHolder::Declare(schema, name, std::move(definition));
    };
    // Pairs each attribute prefix with its outline member. The flag is the default of the gradient
    // switch, which is on for the innermost outline only.
    for (const auto& [prefix, outline, gradient] :
         {std::tuple<std::string, CenterOutline SoftKnob::*, bool>{"center-outline", &SoftKnob::mCenterOutline, true},
          {"center-outer-outline", &SoftKnob::mOuterOutline, false},
          {"center-extra-outline", &SoftKnob::mExtraOutline, false}})
    {
        // The bare prefix is itself an attribute and holds the thickness; the other nine add a
        // suffix to it.
        outlineField(prefix, outline, &CenterOutline::mThickness, AttributeValue(0.0));
        outlineField(prefix + "-contrast", outline, &CenterOutline::mContrast, AttributeValue(0.1));
        outlineField(prefix + "-gradient", outline, &CenterOutline::mGradient, AttributeValue(gradient));
        outlineField(prefix + "-gradient-follow-value", outline, &CenterOutline::mFollowsValue, AttributeValue(false));
        outlineField(prefix + "-gradient-size", outline, &CenterOutline::mGradientSize, AttributeValue(1.0));
        outlineField(prefix + "-gradient-angle", outline, &CenterOutline::mGradientAngle, AttributeValue(0.0));
        outlineField(prefix + "-gradient-start-color", outline, &CenterOutline::mStartColour, transparent);
        outlineField(prefix + "-gradient-end-color", outline, &CenterOutline::mEndColour, transparent);
        outlineField(prefix + "-color", outline, &CenterOutline::mColour, transparent);
        outlineField(prefix + "-hover-color", outline, &CenterOutline::mHoverColour, transparent);
    }
    // Both layers are integers in memory but words in markup. The existing definition is copied,
    // given a parser and declared again, so "over-outlines" is stored as 1. The .at lookup throws
    // if the plain entry is absent, so this has to come after the declarations above.
    for (const char* layer : {"center-shadow-position", "center-position"})
    {
        AttributeDefinition definition = schema.mDefinitions.at(layer);
        definition.mParser = [name = std::string(layer)](const std::string& text, const std::string& owner) {
            return AttributeValue(ParseCenterLayer(text, owner, name));
        };
        AttributesHolder::Declare(schema, layer, std::move(definition));
    }
    return schema;
}

const AttributeDefinitions& SoftKnob::GetAttributeDefinitions() const
{
    // Created on first use and shared by all knobs. Each entry reaches its value through a member
    // pointer, so the one schema serves every instance.
    static const AttributeDefinitions kSchema = BuildSoftKnobAttributes(ISlider::GetAttributeDefinitions());
    return kSchema;
}

// A centre counts as drawn when at least one of the three colours was given, even a fully
// transparent one that isn't the marker value. The result switches on the split between centre and
// ring in mouseMove, OnMouseAction and IsDragEnabled. Centre text alone does not switch it on.
void SoftKnob::RecomputeCenterDrawn()
{
    mCenterDrawn = !IsTransparentWhite(mCenterColour) || !IsTransparentWhite(mCenterHoverColour) ||
                   !IsTransparentWhite(mValueColour);
}

// ---- Set-up ------------------------------------------------------------------------------------------------

void SoftKnob::InitFromAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
{
    RegisterSlot<void(const std::string&)>("SetBorderHoverColor", [this](const std::string& text) {
        mBorderHoverColour = ZDrawable::ParseHexColour(text);
        repaint();
    });
    RegisterSlot<void(const std::string&)>("SetCenterValueColor", [this](const std::string& text) {
        // Sets all three colours alike, so the blend along the value range in DrawCenterValue
        // gives this one colour everywhere.
        mValueColour = mValueMinColour = mValueMaxColour = ZDrawable::ParseHexColour(text);
        repaint();
    });
    RegisterSlot<void(int)>("ShowSpanOutline", [this](int on) {
        mShowSpanOutline = on != 0;
        repaint();
    });
    RegisterSlot<void(const std::string&)>("SetCenterText", [this](const std::string& text) {
        mCenterText = text;
        repaint();
    });

    // An attribute is searched on the node together with its predefined style. If neither has it,
    // the fallback passed by the caller applies, which is often the member's present value.
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string nodeName(DeclarativeUI::NameOf(node));
    const DeclarativeUI::AttributeLookup lookup(node, style);
    const auto find = [&](std::string_view name) { return lookup.Find(name); };
    const auto number = [&](std::string_view name, float fallback) {
        return static_cast<float>(DeclarativeUI::GetAttributeOrDefault<double>(
            name, lookup, static_cast<double>(fallback), context.mNumericConstants,
            static_cast<double>(std::numeric_limits<float>::max())));
    };
    const auto flag = [&](std::string_view name, bool fallback) {
        const XmlTools::Attribute* attribute = find(name);
        return attribute != nullptr ? XmlTools::GetBoolAttribute(attribute, nodeName, context.mNumericConstants)
                                    : fallback;
    };
    const auto colour = [&](std::string_view name, juce::Colour fallback) {
        const XmlTools::Attribute* attribute = find(name);
        return attribute != nullptr ? ZColour::ColourFromAttribute(attribute, context) : fallback;
    };
    const auto text = [&](std::string_view name, const std::string& fallback) {
        return DeclarativeUI::GetAttributeOrDefault(name, node, style, fallback, context.mStringConstants);
    };

    // Order matters in this block: left-angle falls back to the angle just read and hover-radius
    // to the radius just read. With only angle given, the sweep is the same on both sides of the
    // top; with only radius given, hovering changes nothing.
    mAngle = number("angle", mAngle);
    mLeftAngle = number("left-angle", mAngle);
    mRadius = number("radius", mRadius);
    mHoverRadius = number("hover-radius", mRadius);
    mRingThickness = number("ring-thickness", mRingThickness);
    mRingGradientColour = colour("ring-gradient-color", mRingGradientColour);
    mRingGlowValue = number("ring-glow-value", mRingGlowValue);
    mRingRoundedCorners = flag("ring-rounded-corners", false);
    mRingDiscrete = flag("ring-discrete", false);
    mRingDiscreteValueCount = DeclarativeUI::GetAttributeOrDefault<int>(
        "ring-discrete-nb-values", node, style, mRingDiscreteValueCount, context.mNumericConstants);
    mRingDiscreteValuesRadius = number("ring-discrete-values-radius", mRingDiscreteValuesRadius);
    mRingOutlineThickness = number("ring-outline-thickness", mRingOutlineThickness);
    mRingOutline3D = flag("ring-outline-3D", false);
    mRingOutlineColour = colour("ring-outline-color", mRingOutlineColour);
    // Falls back to the ring thickness as read, before a zero is resolved further down, so a zero
    // is carried over and resolved for the hover pair separately.
    mHoverRingThickness = number("hover-ring-thickness", mRingThickness);
    mInnerRingThickness = number("inner-ring-thickness", mInnerRingThickness);
    mBipolar = flag("bipolar", false);
    mShowSpanOutline = flag("show-span-outline", false);
    mSpanGlow = number("span-glow", 0.0f);
    // Without its own value the hover glow equals the normal one, so the ring does not change
    // under the pointer.
    mSpanHoverGlow = number("span-hover-glow", mSpanGlow);
    mValueMarkerWidth = number("value-marker-width", mValueMarkerWidth);
    mValueMarkerRounded = flag("value-marker-rounded", mValueMarkerRounded);
    mBackgroundSpanMin = number("background-value-span-min", mBackgroundSpanMin);
    mBackgroundSpanMax = number("background-value-span-max", mBackgroundSpanMax);
    // The conditions are written as negated comparisons so that NaN fails them too. The three
    // checks together require 0 <= min < max <= 1: 0.2 with 0.8 passes, while 0.5 with 0.5 gets
    // through the first two and is stopped by the third.
    if (!(mBackgroundSpanMin >= 0.0f && mBackgroundSpanMin < 1.0f))
        throw CException(nodeName + ": value of background-value-span-min should be in [0;1[", kSource, __LINE__);
    if (!(mBackgroundSpanMax > 0.0f && mBackgroundSpanMax <= 1.0f))
        throw CException(nodeName + ": value of background-value-span-max should be in ]0;1]", kSource, __LINE__);
    if (!(mBackgroundSpanMax > mBackgroundSpanMin))
        throw CException(nodeName + ": value of background-value-span-min should be strictly less than value of "
                                    "background-value-span-max",
                         kSource, __LINE__);
    // The 3D outline is built from four fixed quarters of the whole sweep, so it cannot follow a
    // shortened background span.
    if (mRingOutline3D && (mBackgroundSpanMin != 0.0f || mBackgroundSpanMax != 1.0f))
        throw CException(nodeName + ": background-value-span-min and background-value-span-maxcan't be used with "
                                    "ring-outline-3D",
                         kSource, __LINE__);

    // The centre.
    mCenterColour = colour("center-color", mCenterColour);
    mCenterGradient = flag("center-gradient", false);
    mCenterGradientDescription.ReadAttributes(node, style, context, GetName(), "center-");
    mCenterHoverColour = colour("center-hover-color", mCenterHoverColour);
    // A centre without a hover colour of its own keeps its normal colour under the pointer instead
    // of turning invisible.
    if (IsTransparentWhite(mCenterHoverColour))
        mCenterHoverColour = mCenterColour;
    mValueColour = colour("center-value-color", mValueColour);
    // Both ends default to the middle colour, so the value line has one constant colour unless an
    // end is given.
    mValueMinColour = colour("center-value-min-color", mValueColour);
    mValueMaxColour = colour("center-value-max-color", mValueColour);
    mValueThickness = number("center-value-thickness", mValueThickness);
    mValueWidth = number("center-value-width", mValueWidth);
    mValueStart = number("center-value-start", mValueStart);
    mValueGlow = number("center-value-glow", mValueGlow);
    mTextShown = flag("center-text-display", mTextShown);
    mTextShowsValue = flag("center-text-display-value", mTextShowsValue);
    mTextWithUnit = flag("center-text-value-unit-display", mTextWithUnit);
    mTextWithDisplayMapping = flag("center-text-value-display-mapping", mTextWithDisplayMapping);
    mTextRotates = flag("center-text-auto-rotate", mTextRotates);
    mCenterTextSize = number("center-text-size", mCenterTextSize);
    mCenterTextColour = colour("center-text-color", mCenterTextColour);
    mCenterTextFont = CSingleton<ZFont>::GetInstance()->GetFont(text("center-text-font", "Veloran.ttf"));
    mCenterText = text("center-text", std::string());
    mValueAsIcon = flag("center-value-display-as-icon", false);
    mIconColour = colour("center-value-icon-color", mIconColour);
    if (mValueAsIcon)
        mIconFont = CSingleton<ZFont>::GetInstance()->GetFont("Veloran.ttf");
    // The default glyph is converted to UTF-8 because DrawCenterValue decodes the string as UTF-8
    // whether it came from markup or from here.
    mIconText = text("center-value-icon-text", juce::String::charToString(0xE913).toStdString());
    mIconSize = number("center-value-icon-size", mIconSize);
    mIconPosition = number("center-value-icon-position", mIconPosition);
    mRoundedCenterValue = flag("rounded-center-value", mRoundedCenterValue);
    // Zero here means "not given" and asks the resolve step to work the size out from the ring.
    mCenterSize = number("center-size", 0.0f);
    mHoverCenterSize = number("hover-center-size", mCenterSize);
    // The disc and the ring's inner edge stay 0.06 of the radius apart unless both are given.
    const auto resolve = [](float& centre, float& ring) {
        // With neither given the ring becomes 0.4 and the disc 0.54. A ring of 0.3 alone gives a
        // disc of 0.64, and a disc of 0.7 alone with a zero ring gives a ring of 0.24. When both
        // are non-zero they are left as they are, even if they overlap.
        if (centre == 0.0f)
        {
            if (ring == 0.0f)
                ring = 0.4f;
            centre = 0.94f - ring;
        }
        else if (ring == 0.0f)
        {
            ring = 0.94f - centre;
        }
    };
    // The hover pair took its fallbacks from the unresolved values, so both pairs are resolved
    // only now. With ring 0.3, hover ring 0.4 and no centre size, the disc is 0.64 normally and
    // 0.54 on hover. Had the hover size been read after this step, it would have stayed 0.64 and
    // run into the thicker ring.
    resolve(mCenterSize, mRingThickness);
    resolve(mHoverCenterSize, mHoverRingThickness);
    const auto outline = [&](const std::string& prefix, CenterOutline& o, bool gradientDefault,
                             juce::Colour startFallback) {
        o.mThickness = number(prefix, o.mThickness);
        o.mContrast = number(prefix + "-contrast", o.mContrast);
        o.mGradient = flag(prefix + "-gradient", gradientDefault);
        o.mFollowsValue = flag(prefix + "-gradient-follow-value", false);
        o.mGradientSize = number(prefix + "-gradient-size", o.mGradientSize);
        o.mGradientAngle = number(prefix + "-gradient-angle", o.mGradientAngle);
        o.mStartColour = colour(prefix + "-gradient-start-color", startFallback);
        o.mEndColour = colour(prefix + "-gradient-end-color", o.mEndColour);
        o.mColour = colour(prefix + "-color", o.mColour);
        // Only the innermost outline borrows its normal colour when no hover colour is given. The
        // other two keep the hover colour they already hold. The address comparison tells which
        // outline is being read.
        o.mHoverColour =
            colour(prefix + "-hover-color",
                   find(prefix + "-hover-color") == nullptr && &o == &mCenterOutline ? o.mColour : o.mHoverColour);
    };
    outline("center-outline", mCenterOutline, true, mCenterOutline.mStartColour);
    // Must come before the extra outline, which uses the start colour read here as its own
    // fallback.
    outline("center-outer-outline", mOuterOutline, false, mOuterOutline.mStartColour);
    outline("center-extra-outline", mExtraOutline, false, mOuterOutline.mStartColour);
    mShadow = flag("center-shadow", false);
    mHoverShadow = flag("center-hover-shadow", mShadow);
    mShadowColour = colour("shadow-color", mShadowColour);
    mShadowHoverColour = colour("shadow-hover-color", mShadowColour);
    mShadowOffsetXFactor = number("shadow-offset-x-factor", mShadowOffsetXFactor);
    mShadowOffsetYFactor = number("shadow-offset-y-factor", mShadowOffsetYFactor);
    // A radius past 50 pixels makes one paint blur for seconds.
    mShadowSize = std::min(number("center-shadow-size", mShadowSize), 50.0f);
    mCenterNoise = flag("center-noise", false);
    // The texture is mandatory only when noise is on; a missing attribute or an image that won't
    // load then stops the set-up.
    if (mCenterNoise)
    {
        const std::string texture = DeclarativeUI::GetRequiredAttribute("center-noise-texture", node, style,
                                                                        context.mStringConstants, GetName());
        if (!SetDrawableImage("center-noise-texture", texture, true))
            throw CException("Can't find center-noise-texture " + texture + " for component " + GetName(), kSource,
                             __LINE__);
        mCenterNoiseAlpha = number("center-noise-alpha", 1.0f);
    }
    // Without the attribute the layer number already in the member stays in force.
    if (const XmlTools::Attribute* layer = find("center-shadow-position"))
        mShadowPosition = ParseCenterLayer(DeclarativeUI::ValueOf(layer), nodeName, "center-shadow-position");
    if (const XmlTools::Attribute* layer = find("center-position"))
        mCenterPosition = ParseCenterLayer(DeclarativeUI::ValueOf(layer), nodeName, "center-position");
    // The assignments above write the colour members directly and so bypass the schema setters
    // that would normally refresh this. It has to run after the last of the three colours has its
    // final value.
    RecomputeCenterDrawn();

    mHitTestRadius = number("hittest-radius", mHitTestRadius);
    mBorderHoverColour = colour("border-hover-color", mBorderHoverColour);
    mHoverColourOnRing = flag("hover-color-on-ring", mHoverColourOnRing);
    mMaxAngleColour = colour("max-angle-color", mMaxAngleColour);
    mFeaturesInterceptCenter = flag("features-intercept-center", false);
}

// ---- Geometry -------------------------------------------------------------------------------------------------

float SoftKnob::HalfSize() const
{
    // The halves are whole numbers: a component 101 wide and 45 high gives 22. This is the pixel
    // length that the radius factor is multiplied by throughout the drawing code.
    return static_cast<float>(std::min(getHeight() / 2, getWidth() / 2));
}

namespace
{
// With hover animation the size slides between its two values: normal 0.8, hover 1.0 and a hover
// amount of 0.25 give 0.85. Without it the size jumps, and a button held down counts as hovering,
// so the knob does not shrink in the middle of a drag.
template <class Knob>
float Blend(const Knob& knob, float normal, float hover)
{
    if (knob.mHoverAnimation)
        return normal * (1.0f - knob.mHoverAmount) + hover * knob.mHoverAmount;
    return knob.DeclarativeUI::SmartComponent::IsHovered() || knob.isMouseButtonDown(false) ? hover : normal;
}
} // namespace

// A factor of HalfSize(). The ring thickness and centre size below are in turn fractions of this
// radius, so they follow it when it changes on hover.
float SoftKnob::GetRadius() const
{
    return Blend(*this, mRadius, mHoverRadius);
}

float SoftKnob::GetRingThickness() const
{
    return Blend(*this, mRingThickness, mHoverRingThickness);
}

float SoftKnob::GetCenterSize() const
{
    return Blend(*this, mCenterSize, mHoverCenterSize);
}

// Maps value 0 to -mLeftAngle and 1 to mAngle, in radians with 0 at the top. If both angles are
// 2.67, 0.5 lands at the top; with a left angle of 1 and a right angle of 3 it lands at 1 instead.
// Nothing is clamped, so values outside 0 to 1 give angles beyond the sweep.
float SoftKnob::AngleOf(float x) const
{
    return (mAngle + mLeftAngle) * x - mLeftAngle;
}

float SoftKnob::ClampAngle(float angle) const
{
    // std::clamp requires its lower bound not to exceed its upper one. The inner max keeps that
    // true even when mAngle is below -mLeftAngle; the sweep then shrinks to a single angle.
    return std::clamp(angle, -mLeftAngle, std::max(mAngle, -mLeftAngle));
}

// Angles run clockwise from the top, hence sine for x and a subtracted cosine for y, which grows
// downwards. In a 100 by 100 component, radius 40 at a quarter turn gives (90, 50).
juce::Point<float> SoftKnob::PointAt(float angle, float radius) const
{
    return {static_cast<float>(getWidth()) / 2.0f + radius * std::sin(angle),
            static_cast<float>(getHeight()) / 2.0f - radius * std::cos(angle)};
}

// Before a reference height is known the factor is 1, which also avoids dividing by zero.
float SoftKnob::ScaleToReference() const
{
    return mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
}

// Leaves the colour alone unless the control is disabled and the disable colour is visible. A
// fully transparent input then becomes the disable colour, so even an unpainted ring can show the
// disabled look.
juce::Colour SoftKnob::DisabledOver(juce::Colour colour) const
{
    if (isEnabled() || mDisableColour.getAlpha() == 0)
        return colour;
    return colour.getAlpha() == 0 ? mDisableColour : Over(colour, mDisableColour);
}

// A square of side k centred on the value's angle at 0.8 of the radius. Sane keeps NaN and
// out-of-range values on the sweep.
juce::Rectangle<float> SoftKnob::GetValueBounds(float x, float k)
{
    x = Sane(x);
    const float R = GetRadius() * HalfSize();
    const juce::Point<float> centre = PointAt(AngleOf(x), 0.8f * R);
    return {centre.x - k / 2.0f, centre.y - k / 2.0f, k, k};
}

void SoftKnob::AddRingSegment(juce::Path& path, float x, float y, float width, float height, float from, float to,
                              float innerProportion)
{
    path.addPieSegment(x, y, width, height, from, to, innerProportion);
}

// Draws one band of the ring. Start and length are in value units; the radius factor gives the
// outer edge and the thickness the width, both as fractions of the knob's radius. From these it
// picks a fill, then draws dots, a round-ended stroke, a filled segment or its outline, and lastly
// the tip glow and the part that wraps round.
void SoftKnob::DrawArc(juce::Graphics& g, const Arc& arc)
{
    const float d = arc.mRadiusFactor;
    const float e = arc.mThickness;
    if (d <= 0.0f || arc.mColour.getAlpha() == 0)
        return;
    float a = arc.mStart;
    float b = arc.mLength;
    // A bipolar value below the middle arrives with a negative length. It is turned round so that
    // the start is the lower end: start 0.5 with length -0.2 becomes 0.3 to 0.5.
    if (b < 0.0f)
    {
        a += b;
        b = -b;
    }
    const float A = a + b;
    float C = AngleOf(a);
    float B = AngleOf(A);
    // Both sides must come within 0.001 of half a turn, so that the two ends of the sweep meet at
    // the bottom.
    const bool fullCircle = std::abs(mAngle - kPi) < 0.001f && std::abs(mLeftAngle - kPi) < 0.001f;
    // On a full circle with wrapping the angles stay unclamped and a single arc can run across the
    // seam. In other cases the part outside the sweep is cut off here, and with wrapping on it is
    // drawn again at the other end by the last block.
    if (arc.mClamp && !(mValueWrap && fullCircle))
    {
        C = ClampAngle(C);
        B = ClampAngle(B);
    }
    // An empty arc has nothing to draw, except in discrete mode, where a value of 0 still shows
    // the first dot.
    if (!mRingDiscrete && B == C)
        return;
    const float R = GetRadius() * HalfSize();
    const float r = R * d;
    const auto W = static_cast<float>(getWidth());
    const auto H = static_cast<float>(getHeight());

    juce::FillType fill(arc.mColour);
    if (arc.mGradient)
    {
        // Swapping exchanges which end gets which colour without moving the two gradient points.
        const juce::Colour one = arc.mSwap ? arc.mGradientColour : arc.mColour;
        const juce::Colour two = arc.mSwap ? arc.mColour : arc.mGradientColour;
        juce::Point<float> p1;
        juce::Point<float> p2;
        if (arc.mCentredGradient)
        {
            // The centred form runs straight up from the bottom of the circle to its top, so its
            // colours do not depend on where the arc begins or ends.
            p1 = {W / 2.0f, H / 2.0f + r};
            p2 = {W / 2.0f, H / 2.0f - r};
        }
        else
        {
            p1 = PointAt(C, r);
            // The second point comes from the gradient span, not from the arc's length. A growing
            // value therefore uncovers more of a fixed gradient instead of stretching it.
            const float end = AngleOf(a + arc.mGradientSpan);
            p2 = PointAt(arc.mClamp ? ClampAngle(end) : end, r);
        }
        fill = juce::FillType(juce::ColourGradient(one, p1, two, p2, false));
    }
    g.setFillType(fill);

    if (mRingDiscrete)
    {
        std::int32_t n = mRingDiscreteValueCount;
        // A count of zero is taken from the number of items of the painted parameter.
        if (n == 0)
            n = ItemCount(PaintedParamId());
        // No count: no dot spacing, no dots.
        if (n < 1)
            return;
        const float diameter = mRingDiscreteValuesRadius * ScaleToReference();
        // n dots span 0 to 1 with n - 1 gaps, so five dots are 0.25 apart. A single dot would
        // divide by zero, hence the fixed step.
        const float step = n == 1 ? 1.0f : 1.0f / static_cast<float>(n - 1);
        juce::Path dots;
        // Dots are laid out from 0 up to the arc's upper end, whatever its start. With five values
        // and an end at 0.5 they sit at 0, 0.25 and 0.5. The small tolerance keeps the last one
        // when rounding puts its position just above the end.
        for (std::int32_t i = 0;; ++i)
        {
            const float s = static_cast<float>(i) * step;
            if (s > A + 1e-6f)
                break;
            const juce::Point<float> at = PointAt(AngleOf(s), r);
            dots.addEllipse(at.x - diameter / 2.0f, at.y - diameter / 2.0f, diameter, diameter);
        }
        g.fillPath(dots);
        return;
    }

    // The middle line of the band, equal to R * (d - e / 2). For R 50, factor 1 and thickness 0.4
    // this is 40, halfway between the edges at 30 and 50.
    const float middle = r * (1.0f - e / (2.0f * d));
    if (mRingRoundedCorners)
    {
        juce::Path path;
        path.addCentredArc(W / 2.0f, H / 2.0f, middle, middle, 0.0f, C, B, true);
        // Rounded caps stick out past both ends by half the stroke width, so this form covers
        // slightly more angle than the plain segment.
        const juce::PathStrokeType stroke(r * e, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);
        if (arc.mGlow > 0.0f)
        {
            Look().StrokePathWithGlow(g, path, arc.mGlow * ScaleToReference() + r * e, arc.mColour, stroke);
            // The glow is handed the plain colour and works on the same graphics context, so the
            // arc's own fill, possibly a gradient, is set again before the band is painted.
            g.setFillType(fill);
        }
        juce::Path stroked;
        stroke.createStrokedPath(stroked, path);
        g.fillPath(stroked);
    }
    else
    {
        juce::Path segment;
        // The last argument is the hole's radius as a share of the outer one. Factor 0.8 with
        // thickness 0.2 gives 0.75, so the band reaches from 0.6 to 0.8 of the radius.
        AddRingSegment(segment, W / 2.0f - r, H / 2.0f - r, 2.0f * r, 2.0f * r, C, B, 1.0f - e / d);
        if (arc.mFilled)
        {
            if (arc.mGlow > 0.0f)
            {
                Look().FillPathWithGlow(g, segment, arc.mGlow * ScaleToReference(), arc.mColour);
                g.setFillType(fill);
            }
            g.fillPath(segment);
        }
        else
        {
            if (arc.mGlow > 0.0f)
            {
                Look().DrawStrokeWithGlow(g, segment, arc.mOutlineThickness, arc.mGlow * ScaleToReference(),
                                          arc.mColour);
                g.setFillType(fill);
            }
            // Unfilled arcs, such as the border, trace the segment's edge. The line width here is
            // in pixels and not a fraction of the radius.
            juce::Path stroked;
            juce::PathStrokeType(arc.mOutlineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
                .createStrokedPath(stroked, segment);
            g.fillPath(stroked);
        }
    }

    if (mRingGlowValue > 0.0f)
    {
        // Picks the end where the value sits. On a symmetric knob the middle is angle 0, so a
        // bipolar arc whose lower end is not 0 came from a value below the middle and glows there;
        // other arcs glow at the upper end. The path is a sliver of 0.01 radian, and discrete
        // knobs have returned before this point.
        const bool atStart = arc.mCentredGradient && C != 0.0f;
        const float end = atStart ? C : B;
        juce::Path tip;
        tip.addCentredArc(W / 2.0f, H / 2.0f, middle, middle, 0.0f, end - 0.01f, end, true);
        Look().FillPathWithGlow(g, tip, mRingGlowValue * ScaleToReference(), arc.mColour);
    }

    // Draws the part that left the sweep at the opposite end. An arc reaching 1.2 adds one from 0
    // to 0.2, and an arc starting at -0.1 adds one from 0.9 to 1. For an overshoot smaller than
    // one whole range the copy lies within 0 to 1, so the recursion ends there. Glow and gradient
    // are switched off for the copy.
    if (mValueWrap && !fullCircle)
    {
        Arc rest = arc;
        rest.mFilled = true;
        rest.mGlow = 0.0f;
        rest.mClamp = true;
        rest.mGradient = false;
        if (a >= 0.0f && A > 1.0f)
        {
            rest.mStart = 0.0f;
            rest.mLength = A - 1.0f;
            DrawArc(g, rest);
        }
        else if (a < 0.0f)
        {
            rest.mStart = a + 1.0f;
            rest.mLength = 1.0f - (a + 1.0f);
            DrawArc(g, rest);
        }
    }
}

// ---- Painting ----------------------------------------------------------------------------------------------------

void SoftKnob::DrawBackgroundImage(juce::Graphics& g)
{
    const juce::Image& image = GetDrawableImage("bg-image");
    if (image.isValid())
        g.drawImage(image, getLocalBounds().toFloat());
}

void SoftKnob::DrawRingBackground(juce::Graphics& g)
{
    const float t = GetRingThickness();
    const float k = mRingOutlineThickness;
    Arc arc;
    arc.mColour = mRingOutlineColour;
    if (k > 0.0f)
    {
        // Four quarters of the sweep, each fading between the outline colour and full
        // transparency. The swap flag reverses the fade on two of them, so light and dark sides
        // alternate round the ring. The last quarter is pushed outwards by the outline's width
        // instead of inwards.
        if (mRingOutline3D)
        {
            arc.mGradient = true;
            arc.mGradientColour = juce::Colour(0x00000000u);
            arc.mGradientSpan = 0.25f;
            arc.mLength = 0.25f;
            for (const auto& [start, factor, thickness, swap] :
                 {std::tuple{0.0f, 1.0f, t + k, false}, std::tuple{0.5f, 1.0f, t + k, false},
                  std::tuple{0.25f, 1.0f, t + k, true}, std::tuple{0.75f, 1.0f + k, t, true}})
            {
                arc.mStart = start;
                arc.mRadiusFactor = factor;
                arc.mThickness = thickness;
                arc.mSwap = swap;
                DrawArc(g, arc);
            }
            // The same Arc is used again for the background below, which would otherwise inherit
            // the gradient.
            arc.mGradient = false;
            arc.mSwap = false;
        }
        else
        {
            // Two bands in the outline colour, one reaching further in and one further out, with
            // the background painted over them. With ring thickness 0.4 and outline 0.05 they
            // cover 0.55 to 1 and 0.65 to 1.05. The background then hides 0.6 to 1, leaving a rim
            // of 0.05 on each side.
            arc.mStart = mBackgroundSpanMin;
            arc.mLength = mBackgroundSpanMax - mBackgroundSpanMin;
            arc.mRadiusFactor = 1.0f;
            arc.mThickness = t + k;
            DrawArc(g, arc);
            arc.mRadiusFactor = 1.0f + k;
            arc.mThickness = t;
            DrawArc(g, arc);
        }
    }
    arc.mStart = mBackgroundSpanMin;
    arc.mLength = mBackgroundSpanMax - mBackgroundSpanMin;
    arc.mColour = mBackgroundColour;
    arc.mRadiusFactor = 1.0f;
    arc.mThickness = t;
    DrawArc(g, arc);
}

// Draws the pointer on the disc as a radial line or, if asked for, as a glyph. An unset value
// colour means no pointer of either kind, even when an icon colour was given.
void SoftKnob::DrawCenterValue(juce::Graphics& g, juce::Colour overlay)
{
    if (IsTransparentWhite(mValueColour))
        return;
    const float x = ViewValue(MainParamId());
    const float theta = AngleOf(x);
    const float R = GetRadius() * HalfSize();
    // The pointer is measured from 5 percent beyond the disc's edge, so a line starting at 0
    // slightly overlaps it.
    const float r = 1.05f * GetCenterSize() * R;
    // Three colours are spread over the range: the minimum at 0, the plain one at 0.5 and the
    // maximum at 1. At 0.75 the plain colour is mixed half and half with the maximum, at 0.25 with
    // the minimum.
    const juce::Colour base = x >= 0.5f ? mValueColour.interpolatedWith(mValueMaxColour, 2.0f * x - 1.0f)
                                        : mValueColour.interpolatedWith(mValueMinColour, 1.0f - 2.0f * x);
    const juce::Colour colour = DisabledOver(Over(base, overlay));
    if (mValueAsIcon)
    {
        // A negative icon size means the full width of the component.
        const float z = mIconSize >= 0.0f ? GetScaleFactor() * mIconSize : static_cast<float>(getWidth());
        const juce::Point<float> centre = PointAt(theta, r * mIconPosition);
        // The rotation must not leak into what is drawn afterwards; the saved state removes it
        // when the scope ends.
        const juce::Graphics::ScopedSaveState state(g);
        g.setFont(mIconFont.withHeight(z));
        g.setColour(mIconColour);
        // Turns the glyph about its own centre, so it is upright at the top of the dial and leans
        // outwards along the sweep.
        g.addTransform(juce::AffineTransform::rotation(ClampAngle(theta), centre.x, centre.y));
        g.drawText(juce::String::fromUTF8(mIconText.c_str()),
                   juce::Rectangle<float>(centre.x - z / 2.0f, centre.y - z / 2.0f, z, z), juce::Justification::centred,
                   false);
        return;
    }
    juce::Path line;
    // Both offsets count inwards from the outer end. Start 0 with width 0.6 draws from r to 0.4 r;
    // start 0.1 moves the same line to between 0.9 r and 0.3 r.
    line.startNewSubPath(PointAt(theta, (1.0f - mValueStart) * r));
    line.lineTo(PointAt(theta, (1.0f - mValueStart - mValueWidth) * r));
    const juce::PathStrokeType stroke(r * mValueThickness, juce::PathStrokeType::mitered,
                                      mRoundedCenterValue ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt);
    if (mValueGlow > 0.0f)
    {
        Look().StrokePathWithGlow(g, line, mValueGlow * ScaleToReference() + r * mValueThickness, base, stroke);
        return;
    }
    juce::Path stroked;
    stroke.createStrokedPath(stroked, line);
    g.setColour(colour);
    g.fillPath(stroked);
}

void SoftKnob::DrawCenterText(juce::Graphics& g)
{
    if (!mTextShown)
        return;
    const auto W = static_cast<float>(getWidth());
    const auto H = static_cast<float>(getHeight());
    // A negative text size uses the component's width as the font height, as the icon does.
    const float h = mCenterTextSize >= 0.0f ? GetScaleFactor() * mCenterTextSize : W;
    const juce::Graphics::ScopedSaveState state(g);
    g.setFont(mCenterTextFont.withHeight(h));
    g.setColour(mCenterTextColour);
    // Shows either the painted parameter's live value or the fixed text. The value formatting
    // options have no effect on the fixed text.
    const std::string text =
        mTextShowsValue ? GetValueText(PaintedParamId(), mTextWithDisplayMapping, mTextWithUnit, 1) : mCenterText;
    // The rotation is about the middle of the component and has to be set before the text is
    // drawn. The saved state above takes it away again.
    if (mTextRotates)
        g.addTransform(
            juce::AffineTransform::rotation(ClampAngle(AngleOf(ViewValue(PaintedParamId()))), W / 2.0f, H / 2.0f));
    g.drawText(juce::String::fromUTF8(text.c_str()), juce::Rectangle<float>(0.0f, (H - h) / 2.0f, W, h),
               juce::Justification::centred, false);
}

// The one source for the disc's rectangle: fill, outlines, noise clip and shadow all use it, so
// they stay aligned while the hover size changes. In a 100 by 100 component with radius 0.9 and
// centre size 0.5 the disc's radius is 22.5.
juce::Rectangle<float> SoftKnob::DiscBounds() const
{
    const float cr = GetCenterSize() * GetRadius() * HalfSize();
    return {static_cast<float>(getWidth()) / 2.0f - cr, static_cast<float>(getHeight()) / 2.0f - cr, 2.0f * cr,
            2.0f * cr};
}

void SoftKnob::DrawCenterOutline(juce::Graphics& g, const CenterOutline& outline, float thickness,
                                 juce::Colour centreColour, bool hovered)
{
    const juce::Rectangle<float> disc = DiscBounds();
    const float cr = disc.getWidth() / 2.0f;
    if (!outline.mGradient)
    {
        // A plain outline uses its own two colours; the disc's colour and the contrast matter only
        // to the gradient form.
        g.setColour(hovered ? outline.mHoverColour : outline.mColour);
    }
    else
    {
        // Contrast moves a channel towards 255 or towards 0. With contrast 0.1 a channel of 100
        // becomes 114 on the light side and 90 on the dark side; contrast 0 leaves it unchanged.
        const float q = outline.mContrast + 1.0f;
        const auto channel = [q](juce::uint8 c, bool lighter) {
            const float value = lighter ? 255.0f - (255.0f - static_cast<float>(c)) / q : static_cast<float>(c) / q;
            return static_cast<juce::uint8>(std::clamp(static_cast<int>(value), 0, 255));
        };
        const auto shaded = [&](bool lighter) {
            return juce::Colour(channel(centreColour.getRed(), lighter), channel(centreColour.getGreen(), lighter),
                                channel(centreColour.getBlue(), lighter), centreColour.getAlpha());
        };
        // Gradient ends that were not given are derived from the disc's colour, so an outline
        // looks bevelled without further settings.
        const juce::Colour start = IsTransparentWhite(outline.mStartColour) ? shaded(true) : outline.mStartColour;
        const juce::Colour end = IsTransparentWhite(outline.mEndColour) ? shaded(false) : outline.mEndColour;
        const float x = outline.mFollowsValue ? std::clamp(ViewValue(MainParamId()), 0.0f, 1.0f) : 0.5f;
        // The angle setting is in half turns and is added to the value's angle, or to that of 0.5
        // if the gradient does not follow the value. The end colour sits on the opposite side of
        // the disc. On a symmetric knob with angle 0 the start colour is at the top.
        const float phi = juce::MathConstants<float>::pi * outline.mGradientAngle + ClampAngle(AngleOf(x));
        g.setGradientFill(juce::ColourGradient(start, PointAt(phi, cr), end,
                                               PointAt(phi + juce::MathConstants<float>::pi, cr), false));
    }
    // The width is a fraction of the disc's radius, and the line is centred on the disc's edge.
    g.drawEllipse(disc, cr * thickness);
}

void SoftKnob::DrawOuterOutlines(juce::Graphics& g, bool hovered, juce::Colour centreColour)
{
    // Widths add up because wider lines are painted first and narrower ones on top. With
    // thicknesses of 0.05, 0.03 and 0.02 from the inside out, the extra line is 0.10 wide and the
    // outer one 0.08. The innermost one, 0.05 wide, comes with DrawCenter. Changing the order
    // would hide the narrower lines.
    const float inner = mCenterOutline.mThickness;
    if (mExtraOutline.mThickness > 0.0f)
        DrawCenterOutline(g, mExtraOutline, mExtraOutline.mThickness + mOuterOutline.mThickness + inner, centreColour,
                          hovered);
    if (mOuterOutline.mThickness > 0.0f)
        DrawCenterOutline(g, mOuterOutline, mOuterOutline.mThickness + inner, centreColour, hovered);
}

void SoftKnob::DrawShadow(juce::Graphics& g, bool hovered, juce::Colour centreColour)
{
    // A shadow that is on normally also shows on hover; the hover switch can only add one.
    if (!(mShadow || (hovered && mHoverShadow)))
        return;
    const float s = GetScaleFactor();
    const int ox = static_cast<int>(std::round(s * mShadowOffsetXFactor));
    const int oy = static_cast<int>(std::round(s * mShadowOffsetYFactor));
    // The size loses its fraction before it is scaled. A size of zero or less takes the average of
    // the two offsets, at least 1: at scale 2 with factors of 4, both offsets are 8 and so is the
    // radius.
    const int radius = mShadowSize > 0.0f ? static_cast<int>(std::trunc(mShadowSize) * s) : std::max((ox + oy) / 2, 1);
    juce::Path disc;
    disc.addEllipse(DiscBounds());
    const juce::Graphics::ScopedSaveState state(g);
    if (centreColour.getAlpha() < 255)
    {
        // The shadow never shows through a see-through disc.
        juce::Path outside;
        outside.addRectangle(getLocalBounds().toFloat());
        outside.addPath(disc);
        // With even-odd filling, the disc inside the rectangle becomes a hole, so the clip keeps
        // only what lies outside the disc.
        outside.setUsingNonZeroWinding(false);
        g.reduceClipRegion(outside);
    }
    // A small size can come out as zero after truncation, and juce::DropShadow requires a radius
    // above zero.
    juce::DropShadow(hovered ? mShadowHoverColour : mShadowColour, std::max(radius, 1), {ox, oy}).drawForPath(g, disc);
}

void SoftKnob::DrawCenter(juce::Graphics& g, bool centreHovered)
{
    // Stays null when the painted index does not point into the parameter list; no overlay is
    // applied then.
    const MidiAssignable* learn = mPaintedIndex >= 0 && static_cast<std::size_t>(mPaintedIndex) < mParams.size()
                                      ? &mParams[static_cast<std::size_t>(mPaintedIndex)]->mMidiAssignable
                                      : nullptr;
    const juce::Colour overlay =
        !isEnabled() || learn == nullptr ? juce::Colour(0x00000000u) : learn->GetOverlayColour();
    const juce::Colour c = centreHovered ? mCenterHoverColour : mCenterColour;
    // A gradient can make the disc visible even though the plain colour is transparent. It counts
    // as showing if one of its stops is visible, or if it has no stops of its own.
    const bool gradientShows =
        mCenterGradient &&
        (mCenterGradientDescription.mStops.empty() ||
         std::any_of(mCenterGradientDescription.mStops.begin(), mCenterGradientDescription.mStops.end(),
                     [](const GradientStop& stop) { return stop.mColour.getAlpha() != 0; }));
    if (c.getAlpha() != 0 || gradientShows)
    {
        // The overlaid and possibly disabled colour is passed to the gradient and to the outline
        // below as well, so derived outline shades follow the disc.
        const juce::Colour fillColour = DisabledOver(Over(c, overlay));
        const juce::Rectangle<float> disc = DiscBounds();
        if (mCenterGradient)
            g.setGradientFill(mCenterGradientDescription.MakeColourGradient(disc, fillColour, centreHovered));
        else
            g.setColour(fillColour);
        g.fillEllipse(disc);
        const juce::Image& noise = GetDrawableImage("center-noise-texture");
        if (mCenterNoise && noise.isValid())
        {
            // The clip keeps the square texture inside the disc, and leaving the scope removes it.
            const juce::Graphics::ScopedSaveState state(g);
            juce::Path clip;
            clip.addEllipse(disc);
            g.reduceClipRegion(clip);
            g.setOpacity(mCenterNoiseAlpha);
            const juce::Rectangle<int> area = disc.getSmallestIntegerContainer();
            // The source area is never larger than the texture. A disc 60 pixels wide takes a 60
            // pixel piece of a 256 pixel texture unscaled, while one 300 pixels wide stretches all
            // 256.
            g.drawImage(noise, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0,
                        std::min(area.getWidth(), noise.getWidth()), std::min(area.getHeight(), noise.getHeight()));
            g.setOpacity(1.0f);
        }
        if (mCenterOutline.mThickness > 0.0f)
            DrawCenterOutline(g, mCenterOutline, mCenterOutline.mThickness, fillColour, centreHovered);
    }
    // Outside the condition above, so text and pointer appear even when the disc itself is
    // invisible.
    DrawCenterText(g);
    DrawCenterValue(g, overlay);
}

// Paints in a fixed order: image, end marks, outer outlines, ring, border, value, overlay. Shadow
// and disc are slotted in at one of three places given by their layer numbers. When both share a
// place the shadow goes first, as it would otherwise fall on the disc.
void SoftKnob::PaintBackground(juce::Graphics& g)
{
    const float t = GetRingThickness();
    const bool bipolar = IsBipolar();
    DrawBackgroundImage(g);
    if (mMaxAngleColour.getAlpha() != 0)
    {
        // Two short ticks at the ends of the sweep, 0 to 0.016 and 0.984 to 1. They lie outside
        // the ring: with thickness 0.2 they reach from 1.15 to 1.45 times the radius, so they need
        // a radius factor well below 1 to fit into the component.
        Arc mark;
        mark.mColour = mMaxAngleColour;
        mark.mRadiusFactor = 1.5f * t + 1.15f;
        mark.mThickness = 1.5f * t;
        mark.mCentredGradient = bipolar;
        mark.mLength = 0.016f;
        for (const float start : {0.0f, 0.984f})
        {
            mark.mStart = start;
            DrawArc(g, mark);
        }
    }
    const bool hovered = SmartComponent::IsHovered() || isMouseButtonDown(false);
    const bool enabled = isEnabled();
    // Only the ring state takes the highlight away from the disc. State 2 still counts as hovering
    // it, so the disc lights up too when ring and centre are not told apart.
    const bool centreHovered = enabled && hovered && mHoverState != 1;
    const juce::Colour centreColour = hovered ? mCenterHoverColour : mCenterColour;
    if (mShadowPosition == 0)
        DrawShadow(g, hovered, centreColour);
    if (mCenterPosition == 0)
        DrawCenter(g, centreHovered);
    DrawOuterOutlines(g, hovered, centreColour);
    if (mShadowPosition == 1)
        DrawShadow(g, hovered, centreColour);
    if (mCenterPosition == 1)
        DrawCenter(g, centreHovered);
    DrawRingBackground(g);

    const float v = ViewValue(PaintedParamId());
    Arc ring;
    ring.mThickness = t;
    ring.mCentredGradient = bipolar;
    // The border is the outline of a full-length ring segment, drawn before the value arc, which
    // therefore covers its inner part. Its hover colour is left out while the pointer is on the
    // centre.
    if (mBorder)
    {
        ring.mLength = 1.0f;
        ring.mFilled = false;
        ring.mOutlineThickness = GetActiveBorderThickness();
        if (enabled && hovered && mHoverState != 0 && !IsTransparentWhite(mBorderHoverColour))
            ring.mColour = mBorderHoverColour;
        else
            ring.mColour = mBorderColour;
        if (ring.mColour.getAlpha() != 0)
            DrawArc(g, ring);
    }
    if (mFeatureDisplayState != 2)
    {
        Arc value;
        // A bipolar arc starts at the middle of the sweep.
        value.mStart = bipolar ? 0.5f : 0.0f;
        // Negative below the middle: a value of 0.3 gives -0.2, which DrawArc turns into 0.3 to
        // 0.5.
        value.mLength = bipolar ? v - 0.5f : v;
        value.mColour = mForegroundColour;
        value.mThickness = t;
        value.mCentredGradient = bipolar;
        value.mGlow = mSpanGlow;
        value.mGradient = mForegroundGradientOn;
        value.mGradientColour = mRingGradientColour;
        // Puts the ring gradient colour at the first gradient point and the foreground colour at
        // the second.
        value.mSwap = true;
        DrawArc(g, value);
    }
    juce::Colour overlay(0x00000000u);
    if (enabled)
    {
        if (mPaintedIndex >= 0 && static_cast<std::size_t>(mPaintedIndex) < mParams.size())
            overlay = mParams[static_cast<std::size_t>(mPaintedIndex)]->mMidiAssignable.GetOverlayColour();
        // The hover colour goes underneath the parameter's own overlay, which stays readable. On
        // the ring it needs its switch to be on, and over the centre the ring gets no hover tint.
        if (hovered && (mHoverState == 2 || (mHoverState == 1 && mHoverColourOnRing)))
            overlay = Over(mHoverColour, overlay);
    }
    else
    {
        overlay = DisabledOver(overlay);
    }
    // With neither foreground nor background visible there is no ring to tint, and the overlay
    // would make one appear.
    if (overlay.getAlpha() != 0 && (mForegroundColour.getAlpha() != 0 || mBackgroundColour.getAlpha() != 0))
    {
        Arc cover;
        cover.mLength = 1.0f;
        cover.mColour = overlay;
        cover.mThickness = t;
        DrawArc(g, cover);
    }
    if (mShadowPosition == 2)
        DrawShadow(g, hovered, centreColour);
    if (mCenterPosition == 2)
        DrawCenter(g, centreHovered);
}

// Draws a signed span of length b from a as a thin band inside the ring, optionally mirrored to
// both sides, and a hairline along the rest of the track.
void SoftKnob::DrawValue(juce::Graphics& g, float a, float b, juce::Colour colourA, juce::Colour colourB, bool mirrored)
{
    const float t = GetRingThickness();
    const juce::Colour colour = DisabledOver(Over(colourA, colourB));
    const float glow = isEnabled() && mHoverState == 1 ? mSpanHoverGlow : mSpanGlow;
    if (b != 0.0f)
    {
        Arc inner;
        inner.mColour = colour;
        // Centres the thin band within the ring. Ring 0.4 and inner thickness 0.133 give an outer
        // edge of 0.8665 and an inner edge of 0.7335, either side of 0.8.
        inner.mRadiusFactor = 1.0f - (t - mInnerRingThickness) / 2.0f;
        inner.mThickness = mInnerRingThickness;
        inner.mCentredGradient = IsBipolar();
        inner.mGlow = glow;
        if (!mirrored)
        {
            inner.mStart = a;
            inner.mLength = b;
            DrawArc(g, inner);
        }
        else
        {
            // The mirrored arcs leave a gap of 0.0125 on each side of a without moving their far
            // ends. For b 0.2 the first runs from a + 0.0125 over 0.1875, ending at a + 0.2, and
            // the second is its mirror image. The 0.01 limit keeps very short spans visible.
            const float shortened = b > 0.0f ? std::max(b - 0.0125f, 0.01f) : std::min(b + 0.0125f, -0.01f);
            const float offset = b > 0.0f ? 0.0125f : -0.0125f;
            inner.mStart = a + offset;
            inner.mLength = shortened;
            DrawArc(g, inner);
            inner.mStart = a - offset;
            inner.mLength = -shortened;
            DrawArc(g, inner);
        }
    }
    if (mShowSpanOutline)
    {
        const float R = GetRadius() * HalfSize();
        const float middle = (1.0f - t / 2.0f) * R;
        const auto outline = [&](float from, float to) {
            juce::Path path;
            path.addCentredArc(static_cast<float>(getWidth()) / 2.0f, static_cast<float>(getHeight()) / 2.0f, middle,
                               middle, 0.0f, ClampAngle(AngleOf(from)), ClampAngle(AngleOf(to)), true);
            if (glow > 0.0f)
                Look().DrawStrokeWithGlow(g, path, 1.0f, glow * ScaleToReference(), colour);
            else
            {
                g.setColour(colour);
                g.strokePath(path, juce::PathStrokeType(1.0f));
            }
        };
        // The hairline is interrupted by the same 0.0125 on each side of a. The tests leave out a
        // piece that would be empty or run backwards when a is close to an end.
        if (a > 0.0125f)
            outline(0.0f, a - 0.0125f);
        if (a < 0.9875f)
            outline(a + 0.0125f, 1.0f);
    }
}

void SoftKnob::DrawRange(juce::Graphics& g, float a, float b, juce::Colour colourA, juce::Colour colourB)
{
    // An upper end below the lower one means that there is no range to show.
    if (a > b)
        return;
    const float t = GetRingThickness();
    const juce::Colour colour = DisabledOver(Over(colourA, colourB));
    Arc range;
    range.mStart = a;
    range.mLength = b - a;
    range.mColour = colour;
    // Starts 0.02 inside the ring's inner edge and takes half of the room there. With ring 0.4 and
    // disc 0.54 the gap is 0.06, so the band is 0.03 wide and reaches from 0.58 to 0.55, just
    // clear of the disc. Without a centre the room is taken to be as wide as the ring.
    range.mRadiusFactor = 1.0f - t - 0.02f;
    const float w = mCenterDrawn ? 1.0f - t - GetCenterSize() : t;
    range.mThickness = w / 2.0f;
    range.mCentredGradient = IsBipolar();
    DrawArc(g, range);
}

void SoftKnob::DrawMarkedRange(juce::Graphics& g, float a, float b, juce::Colour colourA, juce::Colour colourB,
                               bool endMarks, bool halo)
{
    if (a > b)
        return;
    const float t = GetRingThickness();
    const juce::Colour colour = DisabledOver(Over(colourA, colourB));
    if (halo)
    {
        // A soft glow just outside the ring, as far as the knob's radius of the moment leaves room.
        const float reach = std::min(1.0f / std::max(GetRadius(), 0.01f), 2.0f * t + 1.0f);
        Arc glow;
        glow.mStart = a;
        glow.mLength = b - a;
        glow.mColour = colour.withAlpha(static_cast<juce::uint8>(std::min(255, (colour.getAlpha() + 1) / 2)));
        glow.mThickness = 0.0f;
        // Lies midway between 1 - 2t and the reach. With radius 0.8 and ring 0.2 the reach is
        // min(1.25, 1.4) = 1.25, the lower limit is 0.6 and the middle 0.925. The 0.01 floor in
        // the reach guards against dividing by a zero radius.
        glow.mRadiusFactor = (1.0f - 2.0f * t + reach) / 2.0f;
        glow.mGlow = GetRadius() * HalfSize() * (reach - (1.0f - 2.0f * t));
        DrawArc(g, glow);
    }
    DrawRange(g, a, b, colourA, colourB);
    // The end marks begin at 1.1 times the radius, outside the ring, so they are skipped when a
    // full radius leaves no room for them.
    if (endMarks && mRadius < 1.0f)
    {
        const float w = mCenterDrawn ? 1.0f - t - GetCenterSize() : t;
        for (const float end : {a, b})
        {
            Arc mark;
            mark.mStart = end - 0.01f;
            mark.mLength = 0.02f;
            mark.mColour = colour;
            mark.mRadiusFactor = 0.75f * w + 1.1f;
            mark.mThickness = 0.75f * w;
            // Unclamped, so a mark at 0 or 1 keeps its full width of 0.02 although half of it lies
            // beyond the sweep.
            mark.mClamp = false;
            DrawArc(g, mark);
        }
    }
}

// The marker is a short arc centred on x and stroked across the whole ring thickness. Its width is
// in value units and its ends are clamped, so at x 0 a width of 0.03 shows only the half from 0 to
// 0.015.
void SoftKnob::DrawMarker(juce::Graphics& g, float x, juce::Colour a, juce::Colour b)
{
    const float t = GetRingThickness();
    const float R = GetRadius() * HalfSize();
    const float middle = (1.0f - t / 2.0f) * R;
    juce::Path path;
    path.addCentredArc(static_cast<float>(getWidth()) / 2.0f, static_cast<float>(getHeight()) / 2.0f, middle, middle,
                       0.0f, ClampAngle(AngleOf(x - mValueMarkerWidth / 2.0f)),
                       ClampAngle(AngleOf(x + mValueMarkerWidth / 2.0f)), true);
    juce::Path stroked;
    juce::PathStrokeType(t * R, mValueMarkerRounded ? juce::PathStrokeType::curved : juce::PathStrokeType::mitered,
                         mValueMarkerRounded ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt)
        .createStrokedPath(stroked, path);
    g.setColour(DisabledOver(Over(a, b)));
    g.fillPath(stroked);
}

// Marks the areas of two marker positions as dirty, not the arc between them. The centre arc is
// the same as in DrawMarker; expanding its box by the whole ring thickness, twice what the stroke
// reaches, leaves a margin for caps and smoothed edges. Changes to the marker's geometry belong in
// both places.
void SoftKnob::RepaintRange(float a, float b)
{
    const float t = GetRingThickness();
    const float R = GetRadius() * HalfSize();
    const float middle = (1.0f - t / 2.0f) * R;
    for (const float x : {a, b})
    {
        juce::Path path;
        path.addCentredArc(static_cast<float>(getWidth()) / 2.0f, static_cast<float>(getHeight()) / 2.0f, middle,
                           middle, 0.0f, ClampAngle(AngleOf(x - mValueMarkerWidth / 2.0f)),
                           ClampAngle(AngleOf(x + mValueMarkerWidth / 2.0f)), true);
        repaint(path.getBounds().expanded(t * R).getSmallestIntegerContainer());
    }
}

// Gives a box around the arcs of both ranges, so that the old picture is erased and the new one
// drawn in one repaint. Each box starts from the arc's two end points and is widened by the
// extreme points that the arc passes in between.
juce::Rectangle<int> SoftKnob::GetValueRepaintArea(const ModulationRange& previous, const ModulationRange& next) const
{
    const float t = GetRingThickness();
    const float R = GetRadius() * HalfSize();
    const float middle = (1.0f - t / 2.0f) * R;
    const float sweep = mAngle + mLeftAngle;
    const auto area = [&](const ModulationRange& range) {
        // A range that shows nothing (or holds no numbers) has no area.
        if (!(range.mFrom <= range.mTo))
            return juce::Rectangle<int>();
        juce::Point<float> low = PointAt(ClampAngle(AngleOf(range.mFrom)), middle);
        juce::Point<float> high = low;
        const auto extend = [&](juce::Point<float> p) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        };
        extend(PointAt(ClampAngle(AngleOf(range.mTo)), middle));
        // Between its end points the arc bulges out where it passes the left, the middle or the right.
        const auto bulge = [&](float angle, float value) {
            // Only extremes strictly inside the range count, as the end points are already in the
            // box.
            if (range.mFrom < value && value < range.mTo)
                extend(PointAt(angle, middle));
        };
        bulge(AngleOf(0.5f), 0.5f);
        // Converts the leftmost and rightmost angles back into values by inverting AngleOf, which
        // needs a sweep other than zero. With 2.67 on both sides, the rightmost point is at (1.571
        // + 2.67) / 5.34, about 0.79, so a range from 0.6 to 0.9 gets its box widened there.
        if (sweep != 0.0f)
            for (const float angle : {-kPi / 2.0f, kPi / 2.0f})
                bulge(angle, (angle + mLeftAngle) / sweep);
        // Half the ring's thickness turns the middle line into the whole band, and three more
        // pixels cover the smoothed edges.
        return juce::Rectangle<float>(low, high).expanded(t * R / 2.0f + 3.0f).getSmallestIntegerContainer();
    };
    // An empty one adds nothing to the union.
    return area(previous).getUnion(area(next));
}

void SoftKnob::RepaintValue(const ModulationRange& previous, const ModulationRange& next)
{
    const juce::Rectangle<int> area = GetValueRepaintArea(previous, next);
    // When neither range shows anything the union is empty and no repaint is requested.
    if (!area.isEmpty())
        repaint(area);
}

// Fills the modulated span with a colour that fades by angle towards both ends. JUCE's gradients
// are linear or radial, so the sweep is computed pixel by pixel into an image, which then serves
// as the brush for an arc of the ring's thickness.
void SoftKnob::DrawModulation(juce::Graphics& g, const ModulationRange& range, juce::Colour a, juce::Colour b)
{
    DrawMarker(g, range.mValue, a, b);
    // An inverted range leaves just the marker, which has been drawn by now.
    if (range.mTo < range.mFrom)
        return;
    const float u = ClampAngle(AngleOf(range.mFrom));
    const float v = ClampAngle(AngleOf(range.mValue));
    const float o = ClampAngle(AngleOf(range.mTo));
    const auto scaled = [&](float factor) {
        return a.withAlpha(
            static_cast<juce::uint8>(std::clamp(juce::roundToInt(factor * static_cast<float>(a.getAlpha())), 0, 255)));
    };
    // The ends keep the colour but scale its alpha: an alpha of 200 with a start factor of 0.25
    // gives 50.
    const juce::Colour c1 = scaled(range.mStartAlpha);
    const juce::Colour c2 = scaled(range.mEndAlpha);
    const int W = getWidth();
    const int H = getHeight();
    if (W <= 0 || H <= 0)
        return;
    const float t = GetRingThickness();
    const float R = GetRadius() * HalfSize();
    // The coloured zone is one pixel wider than the ring on each side, so the smoothed edge of the
    // arc does not pick up transparent pixels.
    const float inner = std::max((1.0f - t) * R - 1.0f, 0.0f);
    const float outer = R + 1.0f;
    juce::Image image(juce::Image::ARGB, W, H, true);
    {
        // The inner scope ends the pixel access before the image is used as a brush.
        juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                const float dx = static_cast<float>(x) - static_cast<float>(W) / 2.0f;
                const float dy = static_cast<float>(H) / 2.0f - static_cast<float>(y);
                const float distance = dx * dx + dy * dy;
                // Compares squared distances, which saves a square root per pixel. Skipped pixels
                // stay transparent because the image was created cleared.
                if (distance < inner * inner || distance > outer * outer)
                    continue;
                // The swapped arguments measure the angle clockwise from the top, as PointAt does,
                // so it can be compared with the clamped angles directly.
                const float phi = std::atan2(dx, dy);
                juce::Colour colour;
                // Before the range the start colour holds and after it the end colour. In between
                // the colour blends up to full strength at the value and away from it again: with
                // value angle 1 and end angle 2, an angle of 1.5 is halfway from a to c2. The
                // ternaries avoid dividing by zero when the value sits on an end.
                if (phi <= u)
                    colour = c1;
                else if (phi >= o)
                    colour = c2;
                else if (phi >= v)
                    colour = a.interpolatedWith(c2, o > v ? (phi - v) / (o - v) : 1.0f);
                else
                    colour = c1.interpolatedWith(a, v > u ? (phi - u) / (v - u) : 1.0f);
                pixels.setPixelColour(x, y, colour);
            }
    }
    const float middle = (1.0f - t / 2.0f) * R;
    juce::Path path;
    path.addCentredArc(static_cast<float>(W) / 2.0f, static_cast<float>(H) / 2.0f, middle, middle, 0.0f, u, o, true);
    juce::Path stroked;
    juce::PathStrokeType(t * R, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath(stroked, path);
    // The identity transform lines the image up with the component's pixels, which the angles
    // above were computed for.
    g.setFillType(juce::FillType(image, juce::AffineTransform()));
    g.fillPath(stroked);
}

// ---- Pointer -----------------------------------------------------------------------------------------------------

bool SoftKnob::OnMouseAction(std::int32_t, const juce::MouseEvent&, std::uint32_t& paramId)
{
    // Over the centre the action goes to the main parameter, replacing the id passed in. In the
    // other states the id stays as the caller set it.
    if (mCenterDrawn && mHoverState == 0)
        paramId = MainParamId();
    return false;
}

bool SoftKnob::IsDragEnabled()
{
    // Dragging is off only while the pointer is on a drawn centre that features may not intercept.
    return !(!mFeaturesInterceptCenter && mCenterDrawn && mHoverState == 0);
}

void SoftKnob::mouseMove(const juce::MouseEvent& event)
{
    ISlider::mouseMove(event);
    // Without a centre there is nothing to tell apart, so the hover state is left as it is.
    if (!mCenterDrawn)
        return;
    const std::uint32_t p = MainParamId();
    std::uint32_t q = p;
    const std::int32_t saved = mHoverState;
    // Asks which parameter an action here would reach. State 2 is set for the call because in
    // state 0 OnMouseAction would answer with the main parameter whatever the position, and the
    // pointer could not leave the centre. The saved state is put back so that the change test
    // below compares with the real one.
    mHoverState = 2;
    OnMouseAction(kMouseMovePhase, event, q);
    mHoverState = saved;
    std::int32_t state = 2;
    // Ring and centre are told apart only when the answer is a parameter other than the main one.
    // Otherwise both would act on the same parameter and state 2 stands.
    if (q != p)
    {
        state = 0;
        const float dx = event.position.x - static_cast<float>(getWidth()) / 2.0f;
        const float dy = static_cast<float>(getHeight()) / 2.0f - event.position.y;
        const float R = GetRadius() * HalfSize();
        const float t = GetRingThickness();
        const float distance = std::sqrt(dx * dx + dy * dy);
        // The border between disc and ring is halfway through the gap: with ring 0.4 and disc 0.54
        // it is at 0.57 of the radius. The angle test adds 0.1 radian of tolerance past the end of
        // the sweep; a pointer further into the bottom opening counts as the centre.
        if (distance >= ((1.0f - t) * R + GetCenterSize() * R) / 2.0f && std::abs(std::atan2(dx, dy)) <= mAngle + 0.1f)
        {
            state = 1;
            mActiveParamId = q;
        }
    }
    // Cursor and repaint follow only a change of state, so moving within one zone costs no
    // painting.
    if (state != mHoverState)
    {
        mHoverState = state;
        setMouseCursor(state == 1 && isEnabled() ? juce::MouseCursor::UpDownResizeCursor
                                                 : juce::MouseCursor::NormalCursor);
        repaint();
    }
}

void SoftKnob::mouseExit(const juce::MouseEvent& event)
{
    ISlider::mouseExit(event);
    if (!mCenterDrawn)
        return;
    // Resets to 2 and not to 0, because 0 would keep sending actions to the main parameter and
    // keep dragging off as if the pointer were still on the centre.
    mHoverState = 2;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}

void SoftKnob::mouseEnter(const juce::MouseEvent& event)
{
    ISlider::mouseEnter(event);
    // Only when the hovered look differs from the normal one.
    if (mCenterDrawn &&
        (mCenterHoverColour != mCenterColour || mHoverShadow != mShadow || mShadowHoverColour != mShadowColour))
        repaint();
}

bool SoftKnob::hitTest(int x, int y)
{
    if (!juce::Component::hitTest(x, y))
        return false;
    // A radius of zero or less, or NaN, switches the round test off and leaves the whole rectangle
    // clickable.
    if (!(mHitTestRadius > 0.0f))
        return true;
    const float dx = static_cast<float>(x) - static_cast<float>(getWidth()) / 2.0f;
    const float dy = static_cast<float>(y) - static_cast<float>(getHeight()) / 2.0f;
    // Relative to half the shorter side, not to the drawn radius, so the clickable area does not
    // change when the knob grows on hover. Rounding the distance down is generous by just under a
    // pixel: at 100 by 100 with factor 0.9 the limit is 45 and a distance of 45.9 still hits.
    const float limit =
        mHitTestRadius * std::min(static_cast<float>(getWidth()) / 2.0f, static_cast<float>(getHeight()) / 2.0f);
    return std::floor(std::sqrt(dx * dx + dy * dy)) <= limit;
}
} // namespace Veloran::JuceVeloranLib
