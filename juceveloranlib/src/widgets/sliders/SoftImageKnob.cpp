/*
 * Draws a knob whose centre, backdrop and ring-hover layer are bitmaps, while the ring itself
 * still comes from SoftKnob. InitFromAttributes loads the images and tints,
 * UpdateAfterChildrenLoading then records the reference height and replaces centre sizes left at
 * -1, and the bounds used for painting scale from that height. Painting is driven by
 * SoftKnob::PaintBackground, which calls the two draw overrides here. The hover state shared with
 * the base class decides whether the ring-hover image shows, so the pointer handlers reset it and
 * ask for a repaint.
 */
#include "juceveloranlib/src/widgets/sliders/SoftImageKnob.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/SoftImageKnob";

// The final true makes JUCE use the image's alpha channel as a mask filled with the current
// colour. The image's own colours are ignored, so the tint follows its shape and soft edges.
void DrawTinted(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setColour(colour);
    g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
}
} // namespace

AttributeDefinitions SoftImageKnob::BuildSoftImageKnobAttributes(const AttributeDefinitions& knobSchema)
{
    AttributeDefinitions schema = knobSchema;
    schema.mKindName = "softimageknob";
    const auto transparent = AttributeValue(juce::Colour(0x00FFFFFFu));
    AttributesHolder::DeclareMemberAttribute(schema, "bg-image-color", &SoftImageKnob::mBackgroundImageColour,
                                             transparent);
    AttributesHolder::DeclareMemberAttribute(schema, "span-hover-image-color", &SoftImageKnob::mSpanHoverImageColour,
                                             transparent);
    AttributesHolder::DeclareMemberAttribute(schema, "center-image-x", &SoftImageKnob::mCenterImageX,
                                             AttributeValue(0));
    AttributesHolder::DeclareMemberAttribute(schema, "center-image-y", &SoftImageKnob::mCenterImageY,
                                             AttributeValue(0));
    AttributesHolder::DeclareMemberAttribute(schema, "center-image-w", &SoftImageKnob::mCenterImageW,
                                             AttributeValue(-1));
    AttributesHolder::DeclareMemberAttribute(schema, "center-image-h", &SoftImageKnob::mCenterImageH,
                                             AttributeValue(-1));
    return schema;
}

const AttributeDefinitions& SoftImageKnob::GetAttributeDefinitions() const
{
    // Built on the first call and then shared by every instance. The base schema is fetched with
    // an explicit SoftKnob:: because an unqualified call would come back to this override while
    // the static is still being initialised.
    static const AttributeDefinitions kSchema = BuildSoftImageKnobAttributes(SoftKnob::GetAttributeDefinitions());
    return kSchema;
}

void SoftImageKnob::InitFromAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
{
    // The base class reads the ring, centre and text attributes first; the code below only adds
    // the image attributes.
    SoftKnob::InitFromAttributes(node, context);
    RegisterSlot<void(const std::string&)>("SetBgImageColor", [this](const std::string& text) {
        mBackgroundImageColour = ZDrawable::ParseHexColour(text);
        repaint();
    });
    RegisterSlot<void(const std::string&)>("SetSpanHoverImageColor", [this](const std::string& text) {
        mSpanHoverImageColour = ZDrawable::ParseHexColour(text);
        // The span tint is used only while the pointer is on the ring (state 1), so in other
        // states the new colour just waits for the next paint.
        if (mHoverState == 1)
            repaint();
    });
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const auto colour = [&](std::string_view name, juce::Colour fallback) {
        const XmlTools::Attribute* attribute = DeclarativeUI::FindAttribute(name, node, style);
        return attribute != nullptr ? ZColour::ColourFromAttribute(attribute, context) : fallback;
    };
    const auto path = [&](std::string_view name) {
        return DeclarativeUI::GetAttributeOrDefault(name, node, style, "", context.mStringConstants);
    };
    const auto integer = [&](std::string_view name, std::int32_t fallback) {
        return DeclarativeUI::GetAttributeOrDefault<int>(name, node, style, fallback, context.mNumericConstants);
    };
    mBackgroundImageColour = colour("bg-image-color", mBackgroundImageColour);
    const std::string centre = path("center-image");
    if (!centre.empty() && !SetDrawableImage("center-image", centre, true))
        throw CException("Can't find center-image " + centre + " for component " + GetName(), kSource, __LINE__);
    const std::string hover = path("center-hover-image");
    // An explicit hover image must load or the set-up fails. With only a centre image given, the
    // else branch uses that same image for hovering, so DrawCenter can look up either name.
    if (!hover.empty() || centre.empty())
    {
        if (!SetDrawableImage("center-hover-image", hover, true))
            throw CException("Can't find center-hover-image " + hover + " for component " + GetName(), kSource,
                             __LINE__);
    }
    else
    {
        SetDrawableImage("center-hover-image", centre, false);
    }
    const std::string span = path("span-hover-image");
    if (!span.empty() && !SetDrawableImage("span-hover-image", span, true))
        throw CException("Can't find span-hover-image " + span + " for component " + GetName(), kSource, __LINE__);
    mCenterImageX = integer("center-image-x", 0);
    mCenterImageY = integer("center-image-y", 0);
    // -1 stands for "use the image's own size" and is resolved once the component has its size.
    mCenterImageW = integer("center-image-w", -1);
    mCenterImageH = integer("center-image-h", -1);
    mSpanHoverImageColour = colour("span-hover-image-color", mSpanHoverImageColour);
}

void SoftImageKnob::UpdateAfterChildrenLoading()
{
    // From here on ScaleToReference returns 1 at this height, so the centre rectangle and scaled
    // ring details grow and shrink with later resizes.
    mReferenceHeight = getHeight();
    const juce::Image& image = GetDrawableImage("center-image");
    if (image.isValid())
    {
        if (mCenterImageW == -1)
            mCenterImageW = image.getWidth();
        if (mCenterImageH == -1)
            mCenterImageH = image.getHeight();
    }
}

// Scales the rectangle given in reference pixels, then rounds outwards to whole pixels. With
// reference height 100 and current height 150, x 10 and width 33 become 15 and 49.5, so the result
// spans 15 to 65.
juce::Rectangle<int> SoftImageKnob::GetCenterImageBounds() const
{
    const float s = ScaleToReference();
    return juce::Rectangle<float>(static_cast<float>(mCenterImageX) * s, static_cast<float>(mCenterImageY) * s,
                                  static_cast<float>(mCenterImageW) * s, static_cast<float>(mCenterImageH) * s)
        .getSmallestIntegerContainer();
}

void SoftImageKnob::DrawBackgroundImage(juce::Graphics& g)
{
    const juce::Rectangle<float> all = getLocalBounds().toFloat();
    const juce::Image& background = GetDrawableImage("bg-image");
    if (background.isValid())
    {
        // drawImage uses the opacity of the current fill, so it is set to full before each
        // untinted draw.
        g.setOpacity(1.0f);
        g.drawImage(background, all);
        if (mBackgroundImageColour.getAlpha() != 0)
            DrawTinted(g, background, all, mBackgroundImageColour);
    }
    const juce::Image& span = GetDrawableImage("span-hover-image");
    if (mHoverState == 1 && span.isValid())
    {
        // Transparent white means no tint was chosen and the image is drawn as it is. A different
        // colour with zero alpha, such as 0x00000000, draws nothing at all.
        if (mSpanHoverImageColour.getARGB() == 0x00FFFFFFu)
        {
            g.setOpacity(1.0f);
            g.drawImage(span, all);
        }
        else if (mSpanHoverImageColour.getAlpha() != 0)
        {
            DrawTinted(g, span, all, mSpanHoverImageColour);
        }
    }
}

void SoftImageKnob::DrawCenter(juce::Graphics& g, bool centreHovered)
{
    juce::Colour overlay(0x00000000u);
    // The painted index can be negative or past the end of the list, so both ends are checked
    // before indexing.
    if (isEnabled() && mPaintedIndex >= 0 && static_cast<std::size_t>(mPaintedIndex) < mParams.size())
        overlay = mParams[static_cast<std::size_t>(mPaintedIndex)]->mMidiAssignable.GetOverlayColour();
    const juce::Image& image = GetDrawableImage(centreHovered ? "center-hover-image" : "center-image");
    if (image.isValid())
    {
        const juce::Rectangle<float> area = GetCenterImageBounds().toFloat();
        g.setOpacity(1.0f);
        g.drawImage(image, area);
        if (overlay.getAlpha() != 0)
            DrawTinted(g, image, area, overlay);
    }
    // Text and value line go on after the image and its tint, so they stay visible on top of it.
    DrawCenterText(g);
    DrawCenterValue(g, overlay);
}

void SoftImageKnob::mouseEnter(const juce::MouseEvent& event)
{
    SoftKnob::mouseEnter(event);
    // The base class repaints only when its centre colours or shadows differ on hover; the images
    // can differ even when those are equal.
    repaint();
}

void SoftImageKnob::mouseExit(const juce::MouseEvent& event)
{
    // Goes straight to ISlider, as SoftKnob's handler returns without a repaint when no centre
    // colour is set, which would leave the hover image on screen.
    ISlider::mouseExit(event);
    if (mCenterDrawn)
    {
        mHoverState = 2;
        setMouseCursor(juce::MouseCursor::NormalCursor);
    }
    repaint();
}
} // namespace Veloran::JuceVeloranLib
