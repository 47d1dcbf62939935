/*
 * Draws a slider's fader cap at the value of the painted parameter and turns a press beside the
 * cap into a jump of that value. Init must run first: it reads the attributes into the members,
 * loads the images, settles the cap's size and throws CException on settings that contradict each
 * other. Painting, hit testing and mouse handling then take the cap's rectangle from CapBounds, so
 * they agree on where it is. Paint picks an image or a shape and leaves the drawing to PaintImage
 * or PaintShape. After Init, the "SetFaderColor" slot can still change the fill colour.
 */
#include "juceveloranlib/src/widgets/sliders/features/WithFader.h"

#include "basictools/CException.h"
#include "basictools/CSingleton.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ImageHeader.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"
#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"
#include "juceveloranlib/src/widgets/sliders/features/FeatureColours.h"
#include "juceveloranlib/src/widgets/sliders/features/FeatureParams.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/features/WithFader";
// The value of mDisableColour that means no tint is drawn over a disabled slider.
constexpr juce::uint32 kNoDisableColour = 0x00FFFFFFu;

// Gives false when the path does not resolve or the size cannot be read; Init turns that into an
// exception, so width and height are used only after success.
bool ImageSizeOf(const std::string& path, int& width, int& height)
{
    const std::string resolved = CSingleton<VeloranImageManager>::GetInstance()->ResolveImagePath(path);
    return !resolved.empty() && GetImageSize(resolved, width, height);
}
} // namespace

// The names declared here must be the first kDeclaredAttributeCount entries of kAttributeNames,
// because kReadAttributes is cut from that list after them. A new declared attribute therefore
// goes into the first part of the list and raises the count.
void WithFader::AddAttributes(AttributeDefinitions& schema)
{
    AttributesHolder::DeclareImageAttribute(schema, "fader-image");
    AttributesHolder::DeclareImageAttribute(schema, "fader-image-disabled");
    AttributesHolder::DeclareMemberAttribute(schema, "fader-size", &WithFader::mSize, AttributeValue(0.0));
    AttributesHolder::DeclareMemberAttribute(schema, "fader-moustache-box-external-size",
                                             &WithFader::mMoustacheBoxExternalSize, AttributeValue(0.0));
    AttributesHolder::DeclareMemberAttribute(schema, "fader-shape", &WithFader::mShape, AttributeValue(0));
    // The member is an integer but the attribute is a word, so the parser is replaced: "circle"
    // becomes 1. The at() call needs the declaration just above to have been made.
    schema.mDefinitions.at("fader-shape").mParser = [](const std::string& text, const std::string& owner) {
        return AttributeValue(ParseShape(text, owner));
    };
    AttributesHolder::DeclareMemberAttribute(schema, "fader-hover-size-ratio", &WithFader::mHoverSizeRatio,
                                             AttributeValue(1.0));
    AttributesHolder::DeclareMemberAttribute(schema, "fader-color", &WithFader::mColour,
                                             AttributeValue(juce::Colour(0x00000000u)));
    AttributesHolder::DeclareMemberAttribute(schema, "fader-border-color", &WithFader::mBorderColour,
                                             AttributeValue(juce::Colour(0x00000000u)));
    AttributesHolder::DeclareMemberAttribute(schema, "fader-glow", &WithFader::mGlow, AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "fader-glow-size", &WithFader::mGlowSize, AttributeValue(17.0));
    AttributesHolder::DeclareMemberAttribute(schema, "fader-inner-shadow-radius", &WithFader::mInnerShadowRadius,
                                             AttributeValue(0.0));
    AttributesHolder::DeclareMemberAttribute(schema, "fader-border-thickness", &WithFader::mBorderThickness,
                                             AttributeValue(0.0));
    AttributesHolder::DeclareMemberAttribute(schema, "fader-corners-size", &WithFader::mCornersSize,
                                             AttributeValue(0.0));
    AttributesHolder::DeclareMemberAttribute(schema, "jump-to-mouse", &WithFader::mJumpToMouse, AttributeValue(true));
    AttributesHolder::DeclareMemberAttribute(schema, "fader-with-text", &WithFader::mWithText, AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "enable-hit-test", &WithFader::mEnableHitTest,
                                             AttributeValue(false));
}

// The match is exact and case-sensitive, and an empty text throws like any unknown one. The
// default "rectangle" is supplied by Init, not here.
std::int32_t WithFader::ParseShape(const std::string& text, const std::string& sliderName)
{
    if (text == "rectangle")
        return kRectangle;
    if (text == "circle")
        return kCircle;
    if (text == "moustache-box")
        return kMoustacheBox;
    throw CException(sliderName + ": Fader shape " + text + " doesn't exist.", kSource, __LINE__);
}

// The order of the steps matters: images are loaded before the size is measured from them, the
// fill colour is read before the hover colour that falls back to it, and the exclusive pairs are
// checked once both sides have their final value.
void WithFader::Init(const SliderFeatureInit& init)
{
    using FeatureSupport::Flag;
    using FeatureSupport::Number;
    ISlider& slider = GetSlider();
    const XmlTools::Node* style = FeatureSupport::StyleOf(init);
    const auto text = [&](std::string_view name, const std::string& fallback) {
        return DeclarativeUI::GetAttributeOrDefault(name, init.mNode, style, fallback, init.mContext.mStringConstants);
    };
    const auto colour = [&](std::string_view name, juce::Colour fallback) {
        const XmlTools::Attribute* attribute = DeclarativeUI::FindAttribute(name, init.mNode, style);
        return attribute != nullptr ? ZColour::ColourFromAttribute(attribute, init.mContext) : fallback;
    };

    const std::string image = text("fader-image", "");
    const std::string disabledImage = text("fader-image-disabled", "");
    mSize = static_cast<float>(Number(init, "fader-size", 0.0));
    mMoustacheBoxExternalSize = static_cast<float>(Number(init, "fader-moustache-box-external-size", 0.0));
    mShape = ParseShape(text("fader-shape", "rectangle"), init.mName);

    // The cap needs an image or a size. An image that cannot be loaded throws even when a size is
    // given, and without an image a size of 0 throws because there is nothing to measure.
    if (!image.empty())
    {
        if (!slider.SetDrawableImage("fader-image", image, true))
            throw CException("Fader image " + image + " doesn't exist.", kSource, __LINE__);
    }
    else if (mSize == 0.0f)
    {
        throw CException("Fader " + init.mName + " needs a fader-image or a fader-size", kSource, __LINE__);
    }
    // The disabled image is only a variant of the normal one, so it is refused on its own.
    if (!disabledImage.empty())
    {
        if (image.empty())
            throw CException("Fader " + init.mName + " needs a fader-image to have a fader-image-disabled", kSource,
                             __LINE__);
        if (!slider.SetDrawableImage("fader-image-disabled", disabledImage, true))
            throw CException("Fader disabled image " + disabledImage + " doesn't exists.", kSource, __LINE__);
    }

    // A size of 0 means "take it from the image", which is known to be loaded at this point. A
    // size given in the attributes is kept and the image is stretched to the cap.
    if (mSize == 0.0f)
    {
        int width = 0;
        int height = 0;
        if (!ImageSizeOf(slider.GetImageEntryPath("fader-image"), width, height))
            throw CException("Can't get size of image: " + image, kSource, __LINE__);
        // One size serves both images, so they have to match when it is measured. With an explicit
        // fader-size this comparison is not made.
        if (slider.GetDrawableImage("fader-image-disabled").isValid())
        {
            int disabledWidth = 0;
            int disabledHeight = 0;
            if (!ImageSizeOf(slider.GetImageEntryPath("fader-image-disabled"), disabledWidth, disabledHeight))
                throw CException("Can't get size of image: " + disabledImage, kSource, __LINE__);
            if (disabledWidth != width || disabledHeight != height)
                throw CException("The sizes of images fader-image and fader-image-disabled do not match", kSource,
                                 __LINE__);
        }
        // The size is the cap's extent along the slider: an image 20 wide and 40 high gives 20 on
        // a horizontal slider and 40 on a vertical one.
        mSize = static_cast<float>(slider.IsHorizontal() ? width : height);
    }

    mColour = colour("fader-color", mColour);
    // Without its own attribute the hover colour equals the fill colour just read, so hovering
    // changes nothing.
    mHoverColour = colour("fader-hover-color", mColour);
    mJumpToMouse = Flag(init, "jump-to-mouse", mJumpToMouse);

    // Here -1 stands for an absent attribute. Any other glow size, 0 included, switches the glow
    // on.
    const double glowSize = Number(init, "fader-glow-size", -1.0);
    if (glowSize != -1.0)
    {
        mGlowSize = static_cast<float>(glowSize);
        mGlow = true;
    }
    // Read after the glow size so that an explicit fader-glow has the last word: a glow size of 10
    // together with fader-glow false leaves the glow off.
    mGlow = Flag(init, "fader-glow", mGlow);

    mInnerShadowRadius = static_cast<float>(Number(init, "fader-inner-shadow-radius", mInnerShadowRadius));
    mHoverSizeRatio = static_cast<float>(Number(init, "fader-hover-size-ratio", mHoverSizeRatio));
    mCornersSize = static_cast<float>(Number(init, "fader-corners-size", mCornersSize));
    mWithText = Flag(init, "fader-with-text", mWithText);
    mWithStaticText = Flag(init, "fader-with-static-text", mWithStaticText);
    // PaintShape draws a single text in the cap, so only one source may be chosen.
    if (mWithText && mWithStaticText)
        throw CException(init.mName + ": cannot have both fader-display-text and fader-display-static-text.", kSource,
                         __LINE__);

    mEnableHitTest = Flag(init, "enable-hit-test", mEnableHitTest);
    mBorderThickness = static_cast<float>(Number(init, "fader-border-thickness", mBorderThickness));
    mBorderColour = colour("fader-border-color", mBorderColour);
    mShadowColour = colour("fader-shadow-color", juce::Colour(0xFF000000u));
    mShadowSize = static_cast<float>(Number(init, "fader-shadow-size", 0.0));
    mShadowX = static_cast<float>(Number(init, "fader-shadow-x", 0.0));
    mShadowY = static_cast<float>(Number(init, "fader-shadow-y", 0.0));

    // A radius of 0 counts as no inner shadow and passes together with a glow.
    if (mGlow && mInnerShadowRadius > 0.0f)
        throw CException(init.mName + ": fader-glow and fader-inner-shadow-radius are exclusive.", kSource, __LINE__);

    // When the element or its style sets drag-release-pos, that choice stays and may only be
    // overridden during a drag, see OnMouseAction. Otherwise it is derived: an mAutomaticResetMs
    // of -1 releases at the value, any other number at the middle. The force attribute is read
    // only in the first case.
    if (DeclarativeUI::FindAttribute("drag-release-pos", init.mNode, style) != nullptr)
        mForceDragReleasePos = Flag(init, "fader-force-drag-release-pos", false);
    else
        slider.mDragReleasePos =
            slider.mAutomaticResetMs == -1 ? ISliderAttribute::kReleaseAtValue : ISliderAttribute::kReleaseAtMiddle;

    // The slot captures this, so it must not be called after the feature is gone. It changes
    // mColour only; mHoverColour keeps what Init gave it.
    slider.RegisterSlot<void(const std::string&)>("SetFaderColor", [this](const std::string& value) {
        // A text that is no hexadecimal colour changes nothing.
        if (const auto parsed = FeatureColours::ParseSlotColour(value))
        {
            mColour = *parsed;
            GetSlider().repaint();
        }
    });
}

float WithFader::Scale() const
{
    return FeatureParams::ScaleOf(GetSlider());
}

juce::Rectangle<float> WithFader::CapBounds(float value, float size)
{
    // The scaled size is cut to whole pixels: a scale of 1.5 and a size of 15 give 22.5, so 22.
    const auto thickness = static_cast<float>(static_cast<int>(Scale() * size));
    return GetSlider().GetValueBounds(value, thickness);
}

bool WithFader::HasCap() const
{
    // An image or a set fill colour makes a cap. HitTest uses this to refuse all hits when there
    // is none.
    return GetSlider().GetDrawableImage("fader-image").isValid() || FeatureColours::IsSet(mColour);
}

juce::Colour WithFader::OverlayOfPainted() const
{
    return FeatureParams::OverlayOf(GetSlider(), PaintedId());
}

void WithFader::Paint(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    // The qualified name calls SmartComponent's own version without virtual dispatch. Its answer
    // is kept apart from slider.IsHovered(), and the hover colour needs the first to be true and
    // the second false.
    const bool pointedAt = slider.DeclarativeUI::SmartComponent::IsHovered();
    // The ratio also applies during a drag, when the pointer may have left the slider: size 20
    // with ratio 1.2 gives 24.
    const float size = pointedAt || slider.mDragged ? mSize * mHoverSizeRatio : mSize;
    const juce::Rectangle<float> cap = CapBounds(size);
    const juce::Colour fill =
        pointedAt && !slider.IsHovered() && FeatureColours::IsSet(mHoverColour) ? mHoverColour : mColour;
    const juce::Image& disabledImage = slider.GetDrawableImage("fader-image-disabled");
    const juce::Image& image = slider.GetDrawableImage("fader-image");
    // The disabled image comes first and is painted without the disable tint, as it shows that
    // state itself. The normal image stands in when there is no disabled one and does get the
    // tint. With neither an image nor a set colour nothing is drawn.
    if (!slider.isEnabled() && disabledImage.isValid())
        PaintImage(g, disabledImage, cap, false);
    else if (image.isValid())
        PaintImage(g, image, cap, true);
    else if (FeatureColours::IsSet(fill))
        PaintShape(g, fill, cap);
}

void WithFader::PaintImage(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> cap, bool overlayAllowed)
{
    ISlider& slider = GetSlider();
    // Rounded outwards to whole pixels, so the image covers the cap completely.
    const juce::Rectangle<int> destination = cap.getSmallestIntegerContainer();
    // JUCE draws images with the opacity of the current colour, so an opaque one has to be set
    // first.
    g.setColour(juce::Colours::white);
    g.drawImage(image, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(), 0, 0,
                image.getWidth(), image.getHeight());
    const MidiAssignable* assignable = FeatureParams::AssignableOf(slider, PaintedId());
    // With the last argument true, drawImage fills the image's alpha shape with the current brush,
    // so the overlay follows the outline of the picture and not its rectangle.
    if (assignable != nullptr && assignable->PaintOverlay(g))
        g.drawImage(image, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(), 0,
                    0, image.getWidth(), image.getHeight(), true);
    // The tint fills the whole destination rectangle, transparent parts of the image included.
    if (overlayAllowed && !slider.isEnabled() && slider.mDisableColour.getARGB() != kNoDisableColour)
    {
        g.setColour(slider.mDisableColour);
        g.fillRect(destination);
    }
}

// Draws from back to front: drop shadow, glow, fill, inner shadow, border, disable tint, text.
// Each layer may cover the ones before it, so the order is part of the look.
void WithFader::PaintShape(juce::Graphics& g, juce::Colour fill, juce::Rectangle<float> cap)
{
    ISlider& slider = GetSlider();
    const float d = Scale();
    const float cx = cap.getCentreX();
    const float cy = cap.getCentreY();
    const float corners = d * mCornersSize;
    const float diameter = d * mSize;
    juce::Path path;
    if (mShape == kCircle)
    {
        const float r = diameter * 0.5f;
        // Only the circle has a drop shadow. The radial gradient starts at the shifted centre and
        // reaches alpha 0 after the scaled shadow size plus the radius: at scale 1, with radius 10
        // and shadow size 6, after 16 pixels. The fill spans the slider's local bounds, so the
        // shadow ends there.
        if (mShadowSize > 0.0f && mShadowColour.getAlpha() != 0)
        {
            const float sx = cx + d * mShadowX;
            const float sy = cy + d * mShadowY;
            g.setGradientFill(juce::ColourGradient(mShadowColour, sx, sy, mShadowColour.withAlpha(0.0f),
                                                   sx + d * mShadowSize + r, sy, true));
            g.fillRect(slider.getLocalBounds());
        }
        path.addEllipse(cx - r, cy - r, diameter, diameter);
    }
    else if (mShape == kMoustacheBox)
    {
        // The bar has its own thickness and is moved so that its centre lies on the cap's centre.
        const auto outerThickness = static_cast<float>(static_cast<int>(d * mMoustacheBoxExternalSize));
        const juce::Rectangle<float> outer = slider.GetValueBounds(slider.ViewValue(PaintedId()), outerThickness);
        const juce::Rectangle<float> bar(cx - outer.getWidth() * 0.5f, cy - outer.getHeight() * 0.5f, outer.getWidth(),
                                         outer.getHeight());
        // The box is the middle half of the cap's width at full height: a cap at x 10 and 40 wide
        // gives a box from 20 to 40.
        const juce::Rectangle<float> box(cap.getX() + cap.getWidth() * 0.25f, cap.getY(),
                                         std::max(cap.getWidth() * 0.5f, 0.0f), cap.getHeight());
        // Both parts go into one path, so glow, fill and inner shadow treat them as a single
        // figure.
        for (const auto& part : {bar, box})
        {
            if (corners > 0.0f)
                path.addRoundedRectangle(part, corners);
            else
                path.addRectangle(part);
        }
    }
    else if (corners > 0.0f)
    {
        path.addRoundedRectangle(cap, corners);
    }
    else
    {
        path.addRectangle(cap);
    }

    // Drawn before the fill, which then covers the part of the glow that lies inside the shape.
    if (mGlow)
        CSingleton<ZLookAndFeel>::GetInstance()->DrawStrokeWithGlow(g, path, 1.0f, d * mGlowSize, fill);
    // The MIDI-learn tint is blended over the fill colour; a transparent overlay leaves it
    // unchanged.
    g.setColour(fill.overlaidWith(OverlayOfPainted()));
    g.fillPath(path);
    if (mInnerShadowRadius > 0.0f)
        DrawPathInnerGlow(g, path, juce::Colour(0x4C000000u), d * mInnerShadowRadius, 0.0f);

    if (mBorderThickness > 0.0f && mShape != kMoustacheBox)
    {
        // The border follows GetScaleFactor(), unlike the other lengths here, which use Scale().
        // It is never thinner than 0.1.
        float t = slider.GetScaleFactor() * mBorderThickness;
        if (t <= 0.1f)
            t = 0.1f;
        g.setColour(mBorderColour);
        if (mShape == kCircle)
        {
            // The stroke is centred on the ellipse, so the ellipse shrinks by one thickness to
            // keep the line inside the circle: diameter 20 and thickness 2 draw at 18, covering 16
            // to 20.
            const float inner = diameter - t;
            g.drawEllipse(cx - inner * 0.5f, cy - inner * 0.5f, inner, inner, t);
        }
        else
        {
            const juce::Rectangle<float> r(cap.getX() + t * 0.5f, cap.getY() + t * 0.5f,
                                           std::max(cap.getWidth() - t, 0.0f), std::max(cap.getHeight() - t, 0.0f));
            if (corners > 0.0f)
                g.drawRoundedRectangle(r, corners, t);
            else
                g.drawRect(r, t);
        }
    }

    // With a glow the tint is widened by the glow's reach, so that the halo is dimmed as well.
    if (!slider.isEnabled() && slider.mDisableColour.getARGB() != kNoDisableColour)
    {
        g.setColour(slider.mDisableColour);
        g.fillRect(mGlow ? cap.expanded(d * mGlowSize) : cap);
    }

    if (mWithText || mWithStaticText)
    {
        // The static text is the slider's own; the other is the value of the main parameter, which
        // need not be the painted one. Drawn last, it stays above the disable tint.
        const std::string text = mWithStaticText ? slider.GetText() : slider.GetParamValueText(slider.MainParamId());
        g.setFont(slider.GetScaledFont());
        g.setColour(slider.mTextColour);
        g.drawText(juce::String::fromUTF8(text.c_str()), cap, juce::Justification::centred, true);
    }
}

// Without enable-hit-test the whole slider takes hits. Otherwise only the cap does, at its plain
// size without the hover ratio, so the area does not grow under the pointer. Left and top edges
// are inside, right and bottom edges outside.
bool WithFader::HitTest(int x, int y)
{
    if (!mEnableHitTest)
        return true;
    if (!HasCap())
        return false;
    const juce::Rectangle<float> cap = CapBounds(mSize);
    const auto px = static_cast<float>(x);
    const auto py = static_cast<float>(y);
    return cap.getX() <= px && px < cap.getRight() && cap.getY() <= py && py < cap.getBottom();
}

// Returns false on every path, including after a jump. Outside the forced-release case only a
// press gets past the first checks.
bool WithFader::OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId)
{
    ISlider& slider = GetSlider();
    // With a forced release position, a press stores the current one and replaces it by the
    // derived one, and mouse up puts the stored one back. The press then goes on to the jump
    // below; the other phases end here.
    if (mForceDragReleasePos && !slider.IsHovered())
    {
        if (phase == kMouseDownPhase)
        {
            mSavedDragReleasePos = slider.mDragReleasePos;
            slider.mDragReleasePos =
                slider.mAutomaticResetMs == -1 ? ISliderAttribute::kReleaseAtValue : ISliderAttribute::kReleaseAtMiddle;
        }
        else
        {
            if (phase == kMouseUpPhase)
                slider.mDragReleasePos = mSavedDragReleasePos;
            return false;
        }
    }
    else if (phase != kMouseDownPhase)
    {
        return false;
    }
    // A jump makes sense only for the parameter whose value the cap shows, and not while that
    // parameter is learning a MIDI control.
    if (!mJumpToMouse || slider.IsLearning(paramId) || paramId != PaintedId())
        return false;
    const juce::Rectangle<float> cap = CapBounds(mSize);
    const float x = event.position.x;
    const float y = event.position.y;
    // A press on the cap itself leaves the value alone, so a drag can start without a jump.
    if (cap.getX() <= x && x < cap.getRight() && cap.getY() <= y && y < cap.getBottom())
        return false;
    const auto width = static_cast<float>(slider.getWidth());
    const auto height = static_cast<float>(slider.getHeight());
    float value = 0.0f;
    // Horizontal values grow to the right. Vertical ones are flipped because y grows downwards: y
    // 30 in a height of 120 gives 0.75. A slider without extent gives 0 instead of dividing by
    // zero.
    if (slider.IsHorizontal())
        value = width > 0.0f ? x / width : 0.0f;
    else
        value = height > 0.0f ? std::clamp(1.0f - y / height, 0.0f, 1.0f) : 0.0f;
    // The pointer's value is offered to ComputeNewValue first, and a usable answer replaces it.
    const ComputedValue computed = slider.ComputeNewValue(value, 0.0f, paramId);
    // The sentinel or NaN (no feature's answer) keeps the pointer's value.
    const float target = computed.mValue == ISlider::kNoValue || std::isnan(computed.mValue) ? value : computed.mValue;
    slider.ApplyNormalizedValueOfParam(target, paramId, true, false);
    return false;
}

// Gives a rate only to a vertical slider whose parameter has items, dragged without Ctrl or the
// right button. It is half the inverse height, so 200 pixels give 0.0025; the height test also
// keeps the division valid.
float WithFader::GetDragSensitivity(const juce::MouseEvent& event, std::uint32_t paramId)
{
    ISlider& slider = GetSlider();
    if (event.mods.isCtrlDown() || event.mods.isRightButtonDown() || slider.ItemCount(paramId) == 0 ||
        slider.IsHorizontal() || slider.getHeight() <= 0)
        return ISlider::kNoSensitivity;
    return 0.5f / static_cast<float>(slider.getHeight());
}
} // namespace Veloran::JuceVeloranLib
