/*
 * Draws sliders from image strips. ImageSlider turns the painted parameter's value, optionally
 * bent by a mapping table, into a frame number kept in mCurrentFrame; model updates and a change
 * of painted parameter refresh it, and both painting and hit testing read it. InitFromAttributes
 * has to register the strips before a frame can be fetched. ImageTextSlider reuses the strip
 * access but picks its frames while painting, composing the controller's current item text from up
 * to three glyphs.
 */
#include "juceveloranlib/src/widgets/sliders/ImageSlider.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/ImageSlider";

VeloranImageManager& Images()
{
    return *CSingleton<VeloranImageManager>::GetInstance();
}

bool Visible(juce::Colour colour)
{
    return colour.getAlpha() != 0;
}

std::string Prefixed(const std::string& name, const std::string& message)
{
    return name.empty() ? message : name + ": " + message;
}

// Frame of a strip of n frames for a position 0..1.
std::int32_t FrameFor(std::int32_t n, float position)
{
    // Frames count from 1. With 128 frames, position 0.5 gives 64 and so frame 65.
    const float f = std::trunc(static_cast<float>(n) * position);
    // Position 1 would give index 128 of 128, so it is held to 127 and shows the last frame.
    // Negative positions show the first.
    const float clamped = std::max(0.0f, std::min(f, static_cast<float>(n - 1)));
    return static_cast<std::int32_t>(clamped) + 1;
}

// The frame count of a strip: the attribute, else the name's number.
std::int32_t ReadFrameCount(std::string_view attribute, const std::string& imageName, const XmlTools::Node* node,
                            const XmlTools::Node* style, DeclarativeUI::UIBuilderContext& context,
                            const std::string& sliderName)
{
    // -1 stands for "not given", so writing -1 explicitly also falls back to the number in the
    // image name.
    const int given = DeclarativeUI::GetAttributeOrDefault<int>(attribute, node, style, -1, context.mNumericConstants);
    if (given != -1)
        return given;
    const std::int32_t derived = ImageSlider::FrameCountFromName(imageName);
    if (derived == -1)
        throw CException(Prefixed(sliderName, "Attribute (" + std::string(attribute) + ") required not defined"),
                         kSource, __LINE__);
    return derived;
}
} // namespace

ImageSlider::~ImageSlider() = default;

AttributeDefinitions ImageSlider::BuildImageSliderAttributes(const AttributeDefinitions& sliderSchema)
{
    AttributeDefinitions schema = sliderSchema;
    schema.mKindName = "imageslider";
    AttributesHolder::DeclareMemberAttribute(schema, "image-nb", &ImageSlider::mFrameCount, AttributeValue(1));
    // The default of 0 makes DrawMarker return at once, so a slider without a marker strip draws
    // none.
    AttributesHolder::DeclareMemberAttribute(schema, "marker-image-nb", &ImageSlider::mMarkerFrameCount,
                                             AttributeValue(0));
    AttributesHolder::DeclareMemberAttribute(schema, "marker-x", &ImageSlider::mMarkerX, AttributeValue(0));
    AttributesHolder::DeclareMemberAttribute(schema, "marker-y", &ImageSlider::mMarkerY, AttributeValue(0));
    AttributesHolder::DeclareMemberAttribute(schema, "marker-w", &ImageSlider::mMarkerWidth, AttributeValue(0));
    AttributesHolder::DeclareMemberAttribute(schema, "marker-h", &ImageSlider::mMarkerHeight, AttributeValue(0));
    return schema;
}

const AttributeDefinitions& ImageSlider::GetAttributeDefinitions() const
{
    static const AttributeDefinitions kSchema = BuildImageSliderAttributes(ISlider::GetAttributeDefinitions());
    return kSchema;
}

// Takes the part after the last underscore, or the whole stem if there is none: a stem of
// "knob_128" gives 128, "128" gives 128, while "knob" and "knob_12a" give -1. ReadFrameCount
// treats -1 as no count found.
std::int32_t ImageSlider::FrameCountFromName(const std::string& imageName)
{
    const std::string stem = RemoveExtension(imageName);
    const std::size_t underscore = stem.rfind('_');
    const std::string number = underscore == std::string::npos ? stem : stem.substr(underscore + 1);
    if (number.empty() ||
        !(std::isdigit(static_cast<unsigned char>(number[0])) || number[0] == '-' || number[0] == '+'))
        return -1;
    // Skips one leading sign. A sign with nothing after it counts as no number.
    const std::size_t digitsFrom = std::isdigit(static_cast<unsigned char>(number[0])) ? 0 : 1;
    if (number.size() == digitsFrom ||
        !std::all_of(number.begin() + static_cast<std::ptrdiff_t>(digitsFrom), number.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
        return -1;
    // Too many digits for an int is an error of its own, not a missing count.
    const long long value =
        number.size() - digitsFrom > 10 ? std::numeric_limits<long long>::max() : std::stoll(number);
    // Ten digits fit a long long, so stoll above cannot overflow. Longer numbers were replaced by
    // the long long maximum and are rejected here along with those beyond 32 bits.
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
        throw CException("Frame count out of range in image name " + imageName, kSource, __LINE__);
    return static_cast<std::int32_t>(value);
}

// ---- Set-up ------------------------------------------------------------------------------------------------

void ImageSlider::InitFromAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string image =
        DeclarativeUI::GetRequiredAttribute("image", node, style, context.mStringConstants, GetName());
    // Needed before SetSizeFromImage, which uses the count to choose between the whole image and
    // the first frame.
    mFrameCount = ReadFrameCount("image-nb", image, node, style, context, GetName());
    if (!SetDrawableImageStrip("image", image))
        throw CException("Can't find image strip " + image + " for slider " + GetName(), kSource, __LINE__);
    SetSizeFromImage("image");

    const std::string hover =
        DeclarativeUI::GetAttributeOrDefault("hover-image", node, style, "", context.mStringConstants);
    if (!hover.empty())
    {
        // No frame count is read for the hover strip. Painting indexes it with mCurrentFrame,
        // which comes from mFrameCount, so it should hold as many frames as the main strip.
        mHasHoverStrip = true;
        if (!SetDrawableImageStrip("hover-image", hover))
            throw CException("Can't find (hover) image strip " + hover + " for slider " + GetName(), kSource, __LINE__);
    }

    const std::string marker =
        DeclarativeUI::GetAttributeOrDefault("marker-image", node, style, "", context.mStringConstants);
    if (!marker.empty())
    {
        mMarkerFrameCount = ReadFrameCount("marker-image-nb", marker, node, style, context, GetName());
        if (!SetDrawableImageStrip("marker-image", marker))
            throw CException("Can't find marker image strip " + marker + " for slider " + GetName(), kSource, __LINE__);
        const auto integer = [&](std::string_view name, std::int32_t fallback) {
            return DeclarativeUI::GetAttributeOrDefault<int>(name, node, style, fallback, context.mNumericConstants);
        };
        mMarkerX = integer("marker-x", 0);
        mMarkerY = integer("marker-y", 0);
        int width = 0;
        int height = 0;
        // The size of the marker's first frame is only the fallback for marker-w and marker-h.
        // Both are zeroed on failure so that no half-written size is used.
        if (!GetDrawableImageFrameSize("marker-image", 1, width, height))
            width = height = 0;
        mMarkerWidth = integer("marker-w", width);
        mMarkerHeight = integer("marker-h", height);
    }

    const std::string table =
        DeclarativeUI::GetAttributeOrDefault("image-mapping-table", node, style, "", context.mStringConstants);
    if (!table.empty())
    {
        std::vector<float> values;
        std::size_t from = 0;
        // At the last piece, comma is clamped to table.size(), which moves from one past it and
        // ends the loop. Empty pieces are dropped, so "0,,1" yields two values. Each piece is
        // evaluated as an expression and may use the numeric constants.
        while (from <= table.size())
        {
            const std::size_t comma = std::min(table.find(',', from), table.size());
            const std::string piece = table.substr(from, comma - from);
            if (!piece.empty())
                values.push_back(static_cast<float>(ArithmeticExpression::evaluate(piece, context.mNumericConstants)));
            from = comma + 1;
        }
        const std::string bounded = "Can't read attribute image-mapping-table (must be bounded between 0 and 1) "
                                    "for slider " +
                                    GetName();
        // Looks at the first and last values only. The negated comparisons also reject NaN, which
        // a plain "< 0" or "> 1" test would let through.
        if (values.empty() || !(values.front() >= 0.0f) || !(values.back() <= 1.0f))
            throw CException(bounded, kSource, __LINE__);
        try
        {
            // A table that the mapping's constructor refuses with invalid_argument is reported as
            // a CException, like the other set-up errors here.
            mImageMapping = std::make_unique<MappingTools::TablePotardMapping>(std::move(values));
        }
        catch (const std::invalid_argument& error)
        {
            throw CException(error.what(), kSource, __LINE__);
        }
    }
}

// Fills in only the dimensions that are still unset: a slider 40 wide with no height and a 64 by
// 64 frame becomes 40 by 64. An invalid image leaves the size alone.
void ImageSlider::SetSizeFromImage(const std::string& entryName)
{
    const juce::Image& image = mFrameCount < 2 ? GetDrawableImage(entryName) : FrameOf("image", 1);
    if (!image.isValid())
        return;
    setSize(getWidth() > 0 ? getWidth() : image.getWidth(), getHeight() > 0 ? getHeight() : image.getHeight());
}

// ---- Frames ----------------------------------------------------------------------------------------------------

const juce::Image& ImageSlider::FrameOf(std::string_view entryName, std::int32_t frame) const
{
    // Static because the function returns a reference; a local image would be gone when the caller
    // tests it with isValid().
    static const juce::Image kNone;
    const std::string path = GetImageEntryPath(entryName);
    // Negative frames have to be stopped before the cast below, which would turn -1 into a huge
    // unsigned index.
    if (path.empty() || frame < 0)
        return kNone;
    return Images().GetImageFromStrip(path, static_cast<unsigned>(frame));
}

// The table, when present, bends the value before it is divided into frames, so the frames need
// not be spread evenly over the parameter's range.
std::int32_t ImageSlider::ComputeFrame() const
{
    const float v = ViewValue(PaintedParamId());
    const float m = mImageMapping != nullptr ? mImageMapping->ToValue(v) : v;
    if (mFrameCount < 1)
        return 1;
    return FrameFor(mFrameCount, m);
}

void ImageSlider::RefreshFrame()
{
    // With no frames there is no frame change to detect, so the component is repainted on each
    // call.
    if (mFrameCount == 0)
    {
        mCurrentFrame = 1;
        repaint();
        return;
    }
    const std::int32_t frame = ComputeFrame();
    // Repaints only when another frame is due. With 128 frames, going from 0.500 to 0.503 stays on
    // frame 65 and costs no painting.
    if (frame != 0 && frame != mCurrentFrame)
    {
        mCurrentFrame = frame;
        repaint();
    }
}

void ImageSlider::UpdateViewFromModel(std::uint32_t paramId)
{
    ISlider::UpdateViewFromModel(paramId);
    // The frame depends on the painted parameter alone, so updates of the slider's other
    // parameters do not touch it.
    if (paramId == PaintedParamId())
        RefreshFrame();
}

void ImageSlider::SetParamIdxToPaint(std::int32_t index)
{
    ISlider::SetParamIdxToPaint(index);
    // The newly painted parameter may hold a different value, so the frame is worked out now
    // rather than at its next model update.
    RefreshFrame();
}

// ---- Mouse ------------------------------------------------------------------------------------------------------

void ImageSlider::mouseEnter(const juce::MouseEvent& event)
{
    mPointerInside = true;
    ISlider::mouseEnter(event);
    // The pointer flag selects the strip in PaintBackground, so entering changes the picture here
    // only if a hover strip exists.
    if (mHasHoverStrip)
        repaint();
}

void ImageSlider::mouseExit(const juce::MouseEvent& event)
{
    mPointerInside = false;
    ISlider::mouseExit(event);
    if (mHasHoverStrip)
        repaint();
}

// Makes the slider react to the visible shape of its current frame, so that clicks on transparent
// corners fall through. Setting mIgnoreAlphaHitTest restores the plain rectangle.
bool ImageSlider::hitTest(int x, int y)
{
    if (!juce::Component::hitTest(x, y))
        return false;
    if (mIgnoreAlphaHitTest)
        return true;
    const juce::Image& image = FrameOf("image", mCurrentFrame);
    // Without a usable frame there is no shape to test against, so the whole rectangle accepts the
    // pointer.
    if (!image.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return true;
    // Converts component to image coordinates, since the frame is stretched to the component: a 64
    // pixel wide frame shown at 128 maps x = 100 to column 50.
    const double px = std::trunc(static_cast<double>(image.getWidth()) / getWidth() * x);
    const double py = std::trunc(static_cast<double>(image.getHeight()) / getHeight() * y);
    if (px < 0.0 || py < 0.0 || px >= image.getWidth() || py >= image.getHeight())
        return false;
    // Alpha runs from 0 to 255, so pixels below about a quarter opacity do not count as part of
    // the slider.
    return image.getPixelAt(static_cast<int>(px), static_cast<int>(py)).getAlpha() >= 64;
}

// ---- Painting ----------------------------------------------------------------------------------------------------

juce::Colour ImageSlider::LearnTint() const
{
    const auto index = static_cast<std::size_t>(mPaintedIndex);
    if (!isEnabled() || mPaintedIndex < 0 || index >= mParams.size())
        return juce::Colour(0x00FFFFFFu);
    return GetMidiAssignable(mParams[index]->mParamId).GetOverlayColour();
}

// The first pass draws the image itself; each later pass uses its alpha channel as a mask filled
// with one colour, so overlays follow the image's shape. They stack in the order tint, hover,
// foreground, disabled, and fully transparent colours are skipped. Hover and disabled exclude each
// other through isEnabled().
void ImageSlider::DrawImageWithOverlays(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area,
                                        juce::Colour tint)
{
    if (!image.isValid())
        return;
    const auto draw = [&](bool fill) {
        g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, image.getWidth(),
                    image.getHeight(), fill);
    };
    draw(false);
    const auto overlay = [&](juce::Colour colour) {
        g.setColour(colour);
        draw(true);
    };
    if (Visible(tint))
        overlay(tint);
    if (isEnabled() && isMouseOver(false) && Visible(mHoverColour))
        overlay(mHoverColour);
    if (Visible(mForegroundColour))
        overlay(mForegroundColour);
    if (!isEnabled() && Visible(mDisableColour))
        overlay(mDisableColour);
}

void ImageSlider::PaintBackground(juce::Graphics& g)
{
    if (mFrameCount <= 0)
        return;
    // JUCE draws images with the opacity of the current colour, so an opaque colour has to be set
    // before the first pass.
    g.setColour(juce::Colours::white);
    const juce::Image& image = FrameOf(mHasHoverStrip && mPointerInside ? "hover-image" : "image", mCurrentFrame);
    if (!image.isValid())
        return;
    DrawImageWithOverlays(g, image, getLocalBounds(), LearnTint());
}

juce::Rectangle<int> ImageSlider::GetMarkerBounds() const
{
    // Before the reference height is known the marker keeps its own size.
    const float s =
        mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
    // Marker coordinates are relative to the reference height. With a reference of 100 and a
    // height of 50, an x of 15 scales to 7.5 and is cut to 7. Horizontal values use the same
    // factor, which keeps the marker's proportions.
    const auto scaled = [s](std::int32_t value) { return static_cast<int>(std::trunc(static_cast<float>(value) * s)); };
    return {scaled(mMarkerX), scaled(mMarkerY), scaled(mMarkerWidth), scaled(mMarkerHeight)};
}

void ImageSlider::DrawMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour tint)
{
    if (mMarkerFrameCount < 1)
        return;
    // The alpha of this colour sets how opaque the plain marker image is drawn; its hue plays no
    // part in that pass.
    g.setColour(colour);
    const juce::Image& image = FrameOf("marker-image", FrameFor(mMarkerFrameCount, value));
    DrawImageWithOverlays(g, image, GetMarkerBounds(), tint);
}

void ImageSlider::RepaintRange(float, float)
{
    // The marker occupies the same rectangle whatever value it shows, so the range is not needed
    // to know what to redraw.
    repaint(GetMarkerBounds());
}

// ---- Digit glyphs -------------------------------------------------------------------------------------------------

bool ImageTextSlider::GlyphFramesOf(const std::string& text, std::int32_t& sign, std::int32_t& tens,
                                    std::int32_t& units)
{
    // Checks the length first, so asking for the character after the last one is simply "no
    // digit".
    const auto digit = [&](std::size_t at) {
        return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0;
    };
    if (text.empty())
        return false;
    // Text beginning with '0' gets one fixed set of frames, whatever follows the zero.
    if (text[0] == '0')
    {
        sign = 11;
        tens = 10;
        units = 11;
        return true;
    }
    const std::size_t p = text[0] == '-' ? 1 : 0;
    // An item that is no number ("-", letters) has no glyphs.
    if (!digit(p))
        return false;
    // Up to two digits are read after the sign: "-12" gives frames 10, 1, 2 and "7" gives 11, 0,
    // 7.
    sign = p == 1 ? 10 : 11;
    if (digit(p + 1))
    {
        tens = text[p] - '0';
        units = text[p + 1] - '0';
    }
    else
    {
        tens = 0;
        units = text[p] - '0';
    }
    return true;
}

void ImageTextSlider::InitFromAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    // Does not call ImageSlider's version, so no frame count, hover strip, marker or mapping table
    // is read. The glyph frames are addressed directly by number when painting.
    const std::string image =
        DeclarativeUI::GetRequiredAttribute("image", node, style, context.mStringConstants, GetName());
    if (!SetDrawableImageStrip("image", image))
        throw CException("Can't find image strip " + image + " for slider " + GetName(), kSource, __LINE__);
}

void ImageTextSlider::UpdateCursor()
{
    setMouseCursor(isEnabled() ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void ImageTextSlider::enablementChanged()
{
    // Enablement can change after loading, so the cursor is chosen again here as well as in
    // UpdateAfterChildrenLoading.
    UpdateCursor();
    ImageSlider::enablementChanged();
}

void ImageTextSlider::UpdateAfterChildrenLoading()
{
    UpdateCursor();
    const juce::Image& reference = FrameOf("image", 11);
    // Records the glyph's share of the component's height at load time, so glyphs scale with later
    // resizing: 20 pixels in a height of 40 gives 0.5, and at height 80 they are drawn 40 high.
    // Needs the strip registered and the height set; otherwise the ratio stays as it was.
    if (reference.isValid() && getHeight() > 0)
        mGlyphHeightRatio = static_cast<float>(reference.getHeight()) / static_cast<float>(getHeight());
}

void ImageTextSlider::UpdateViewFromModel(std::uint32_t paramId)
{
    // Calls ISlider directly and bypasses ImageSlider's frame refresh, because a new text has to
    // be repainted even though mCurrentFrame plays no part in it.
    ISlider::UpdateViewFromModel(paramId);
    if (paramId == PaintedParamId())
        repaint();
}

void ImageTextSlider::PaintBackground(juce::Graphics& g)
{
    // Only a parameter with discrete values has item texts to show. Without a controller, or with
    // an index outside the list, nothing is drawn.
    IParameterController* controller = ControllerOf(PaintedParamId());
    if (controller == nullptr || controller->GetParamNbDiscreteValues() <= 0)
        return;
    const std::vector<std::string> items = controller->GetItemTexts();
    const std::int32_t index = controller->GetDiscreteValueIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        return;
    std::int32_t frames[3] = {0, 0, 0};
    if (!GlyphFramesOf(items[static_cast<std::size_t>(index)], frames[0], frames[1], frames[2]))
        return;
    const int W = getWidth();
    const int H = getHeight();
    // The glyphs share a band of 85 percent of the width, with m as its left margin.
    const auto a = static_cast<int>(static_cast<float>(W) * 0.85f);
    const auto m = static_cast<int>(static_cast<float>(W) * 0.074999988f);
    for (int k = 0; k < 3; ++k)
    {
        const juce::Image& glyph = FrameOf("image", frames[k]);
        // Skips just this glyph and keeps the others in place. The height test also protects the
        // division below.
        if (!glyph.isValid() || glyph.getHeight() <= 0)
            continue;
        const auto h = static_cast<int>(static_cast<float>(H) * mGlyphHeightRatio);
        const auto w = static_cast<int>(static_cast<float>(h) *
                                        (static_cast<float>(glyph.getWidth()) / static_cast<float>(glyph.getHeight())));
        const int y = (H - h) / 2;
        // Left-aligned sign, centred tens, right-aligned units. For W = 100, a = 85 and m = 7, so
        // glyphs 20 wide land at 7, 39 and 72.
        const int x = k == 0 ? m : k == 1 ? m + (a - w) / 2 : a + m - w;
        g.drawImage(glyph, x, y, w, h, 0, 0, glyph.getWidth(), glyph.getHeight());
    }
}
} // namespace Veloran::JuceVeloranLib
