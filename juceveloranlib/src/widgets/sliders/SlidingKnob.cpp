/*
 * Draws a knob as a full ring track with a thumb of constant length on it, and reads the two
 * attributes that shape the thumb. Set-up runs the SoftKnob's own first, then converts the
 * position word to a number. Painting maps the value to a start and a length, both fractions of
 * the sweep, and hands them to DrawArc.
 */
#include "juceveloranlib/src/widgets/sliders/SlidingKnob.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/SlidingKnob";
}

std::int32_t SlidingKnob::ParseThumbPosition(const std::string& text, const std::string& componentName)
{
    if (text == "standard")
        return kThumbStandard;
    if (text == "centered")
        return kThumbCentered;
    if (text == "left")
        return kThumbLeft;
    if (text == "right")
        return kThumbRight;
    throw CException(componentName + ": thumb-position unknown: '" + text + "'.", kSource, __LINE__);
}

AttributeDefinitions SlidingKnob::BuildSlidingKnobAttributes(const AttributeDefinitions& knobSchema)
{
    AttributeDefinitions schema = knobSchema;
    schema.mKindName = "slidingknob";
    AttributesHolder::DeclareMemberAttribute(schema, "thumb-angle", &SlidingKnob::mThumbAngle,
                                             AttributeValue(0.15707964));
    AttributesHolder::DeclareMemberAttribute(schema, "thumb-position", &SlidingKnob::mThumbPosition, AttributeValue(0));
    // The member is an integer but the attribute is written as a word, so the definition is
    // copied, given a parser and declared again under its name. at() throws when the name is
    // absent, so the declaration above has to come first.
    AttributeDefinition position = schema.mDefinitions.at("thumb-position");
    position.mParser = [](const std::string& text, const std::string& owner) {
        return AttributeValue(ParseThumbPosition(text, owner));
    };
    AttributesHolder::Declare(schema, "thumb-position", std::move(position));
    return schema;
}

const AttributeDefinitions& SlidingKnob::GetAttributeDefinitions() const
{
    // Built once, on the first call. The qualified call is needed: an unqualified one would come
    // back to this override.
    static const AttributeDefinitions kSchema = BuildSlidingKnobAttributes(SoftKnob::GetAttributeDefinitions());
    return kSchema;
}

void SlidingKnob::InitFromAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
{
    SoftKnob::InitFromAttributes(node, context);
    // Follows the base's set-up so that it tests mBipolar as that leaves it.
    if (mBipolar)
        throw CException(GetName() + ": SlidingKnob can't be bipolar.", kSource, __LINE__);
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    mThumbAngle = static_cast<float>(DeclarativeUI::GetAttributeOrDefault<double>(
        "thumb-angle", node, style, static_cast<double>(mThumbAngle), context.mNumericConstants,
        static_cast<double>(std::numeric_limits<float>::max())));
    mThumbPosition = ParseThumbPosition(
        DeclarativeUI::GetAttributeOrDefault("thumb-position", node, style, "standard", context.mStringConstants),
        GetName());
}

float SlidingKnob::ThumbLength() const
{
    const float sweep = mAngle + mLeftAngle;
    // A thumb of 0.157 on a sweep of 3.14 covers 0.05 of the track. A sweep of zero gives length 0
    // instead of a division by zero.
    return sweep != 0.0f ? mThumbAngle / sweep : 0.0f;
}

float SlidingKnob::ThumbStart(float v) const
{
    const float f = ThumbLength();
    switch (mThumbPosition)
    {
    case kThumbStandard:
        // Here the thumb stays on the track for values from 0 to 1: with f = 0.2 it starts between
        // 0 and 0.8. In the other modes it can pass an end; centered starts at -0.1 for v = 0.
        return v - f * v;
    case kThumbCentered:
        return v - f / 2.0f;
    case kThumbLeft:
        return v - f;
    case kThumbRight:
        return v;
    default:
        return 0.0f;
    }
}

void SlidingKnob::PaintBackground(juce::Graphics& g)
{
    const float v = ViewValue(PaintedParamId());
    Arc track;
    track.mLength = 1.0f;
    track.mColour = mBackgroundColour;
    track.mThickness = mRingThickness;
    DrawArc(g, track);
    Arc thumb;
    thumb.mStart = ThumbStart(v);
    thumb.mLength = ThumbLength();
    thumb.mColour = mForegroundColour;
    thumb.mThickness = mRingThickness;
    DrawArc(g, thumb);
    // The index may be negative or past the end, so it is checked before use.
    if (isEnabled() && mPaintedIndex >= 0 && static_cast<std::size_t>(mPaintedIndex) < mParams.size())
    {
        const juce::Colour learn = mParams[static_cast<std::size_t>(mPaintedIndex)]->mMidiAssignable.GetOverlayColour();
        if (learn.getAlpha() != 0)
        {
            // Copies the track, so the overlay covers the whole ring, thumb included, and must be
            // drawn last.
            Arc cover = track;
            cover.mColour = learn;
            DrawArc(g, cover);
        }
    }
}
} // namespace Veloran::JuceVeloranLib
