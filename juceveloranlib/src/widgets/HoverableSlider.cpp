/*
 * Draws a knob from one of two image strips, chosen by whether the mouse is over it. Entering and
 * leaving change only the name in mCurrentImageName, which PaintBackground and GetFrameBounds read
 * at the next paint. The control takes the size of the wider strip, and the normal frame is drawn
 * smaller and centred, so the knob seems to grow in place. Both strips are indexed by the same
 * mFrameNumber, so they need the same frame order.
 */
#include "juceveloranlib/src/widgets/HoverableSlider.h"

#include "basictools/CException.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/HoverableSlider";
}

// These name the drawables inside the slider, and kHoverImage is also the name of the XML
// attribute.
const std::string HoverableSlider::kImage = "image";
const std::string HoverableSlider::kHoverImage = "hover-image";

std::unique_ptr<HoverableSlider> HoverableSlider::Create(const XmlTools::Node* node, const std::string& name,
                                                         IMidiAssignmentManager* midiManager,
                                                         DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    const SliderAttributes attributes = ReadSliderAttributes(node, context);
    auto slider =
        std::make_unique<HoverableSlider>(name, attributes, context.mControllerGenerator, FirstParamId(params));
    // The normal strip is required, unlike the hover strip below.
    if (!slider->SetDrawableImageStrip(kImage, attributes.mImageName))
        throw CException("Can't find image strip " + attributes.mImageName + " for slider " + name, kSource, __LINE__);
    BindFromXml(node, name, midiManager, context, params, *slider);
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const XmlTools::Attribute* hover = DeclarativeUI::FindAttribute(kHoverImage, node, style);
    if (hover == nullptr)
        throw CException("Attribute (" + kHoverImage + ") required not defined", kSource, __LINE__);
    // A hover strip that is not found is not an error: the hover state then has no image.
    slider->SetDrawableImageStrip(
        kHoverImage, DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(hover), context.mStringConstants));
    if (const XmlTools::Attribute* radius = DeclarativeUI::FindAttribute("hit-radius", node, style))
    {
        const float value = ParseLeadingFloat(DeclarativeUI::ValueOf(radius));
        // Zero, a negative number or text that reads as 0 leaves the default of 1, so the control
        // cannot lose its whole hit area.
        if (value > 0.0f)
            slider->mHitRadius = value;
    }
    int normalWidth = 0;
    int hoverWidth = 0;
    int height = 0;
    slider->GetDrawableImageFrameSize(kImage, 1, normalWidth, height);
    slider->GetDrawableImageFrameSize(kHoverImage, 1, hoverWidth, height);
    // The wider strip sets the size, and the hover strip wins a tie. If no hover width is read,
    // the 0 it starts from picks the normal strip.
    slider->SetSizeFromImage(hoverWidth < normalWidth ? kImage : kHoverImage);
    return slider;
}

void HoverableSlider::mouseEnter(const juce::MouseEvent&)
{
    mCurrentImageName = kHoverImage;
}

void HoverableSlider::mouseExit(const juce::MouseEvent&)
{
    mCurrentImageName = kImage;
}

// A circle around the centre, based on the width alone. mHitRadius scales the square of the
// radius: at a width of 40, a value of 1 gives 20 pixels and 0.25 gives 10. Slider's own test must
// agree as well.
bool HoverableSlider::hitTest(int x, int y)
{
    const float dx = static_cast<float>(x) - static_cast<float>(getWidth()) / 2.0f;
    const float dy = static_cast<float>(y) - static_cast<float>(getHeight()) / 2.0f;
    const float w = static_cast<float>(getWidth());
    return dx * dx + dy * dy < w * w * mHitRadius * 0.25f && Slider::hitTest(x, y);
}

juce::Rectangle<int> HoverableSlider::GetFrameBounds()
{
    const int W = getWidth();
    const int H = getHeight();
    if (mCurrentImageName == kHoverImage)
        return {0, 0, W, H};
    const juce::Image& image = GetStripFrame(kImage, mFrameNumber);
    const juce::Image& hover = GetStripFrame(kHoverImage, mFrameNumber);
    // Without a hover frame there is nothing to be smaller than: full size.
    if (!image.isValid() || !hover.isValid() || hover.getWidth() <= 0)
        return {0, 0, W, H};
    // The ratio of the frame widths scales both directions. A 48 pixel frame with a 64 pixel hover
    // frame in a 64 by 64 control gives k = 0.75, so a 48 by 48 picture placed at (8, 8).
    const double k = static_cast<double>(image.getWidth()) / hover.getWidth();
    return {static_cast<int>((1.0 - k) * W * 0.5), static_cast<int>(H * (1.0 - k) * 0.5), static_cast<int>(W * k),
            static_cast<int>(H * k)};
}

void HoverableSlider::PaintBackground(juce::Graphics& g)
{
    const juce::Image& image = GetStripFrame(mCurrentImageName, mFrameNumber);
    if (!image.isValid())
        return;
    const juce::Rectangle<int> r = GetFrameBounds();
    g.drawImage(image, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, image.getWidth(), image.getHeight());
    // With the last argument true, JUCE uses the image as a mask and fills it with the current
    // colour. The learn tint and the foreground colour thus keep to the knob's shape, with the
    // foreground on top.
    if (LearnOverlay(g))
        g.drawImage(image, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, image.getWidth(), image.getHeight(),
                    true);
    g.setColour(mForegroundColour);
    g.drawImage(image, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, image.getWidth(), image.getHeight(),
                true);
}
} // namespace Veloran::JuceVeloranLib
