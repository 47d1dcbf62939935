/*
 * Fills a DrawableImage from an XML element and paints it in layers. Reading handles the general
 * drawable attributes first, then resolves the image name to a file path; the pixels are not
 * loaded here. Draw fetches the picture by that path from the shared VeloranImageManager and
 * stacks background, picture, foreground colour, border and text, so each layer covers the ones
 * before it.
 */
#include "juceveloranlib/src/graphics/DrawableImage.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"

#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace Reading = AttributeReading;

void DrawableImage::GetDrawableImageAttribute(const XmlTools::Node* element, DrawableImage& image,
                                              DeclarativeUI::UIBuilderContext& context)
{
    // The result of FindAttribute is null for an absent attribute, so each member below keeps the
    // value it had unless its attribute is present.
    ZDrawable::GetDrawableAttribute(element, image, context, false);
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(element, context);
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("bg-image", element, style))
    {
        const std::string name = Reading::Text(a, context);
        std::string path;
        // An empty name removes the image, while a name that FindImageFile cannot resolve leaves
        // the previous path in place.
        if (name.empty())
            image.mImagePath.clear();
        else if (CSingleton<VeloranImageManager>::GetInstance()->FindImageFile(name, path, false, true))
            image.mImagePath = path;
    }
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("fg-color", element, style))
        image.mForegroundColour = Reading::Colour(a, context, image.GetName());
}

void DrawableImage::Draw(juce::Graphics& g)
{
    DrawBackground(g, false, false, UnsetColour(), false);
    if (!mImagePath.empty())
    {
        VeloranImageManager& images = *CSingleton<VeloranImageManager>::GetInstance();
        // The picture is loaded on first use: a path without a valid image triggers one reload,
        // and the second lookup below picks up its result. If that is invalid too, the picture is
        // skipped and the other layers are still painted.
        if (!images.FindImage(mImagePath).isValid())
            images.ReloadImage(mImagePath);
        const juce::Image& picture = images.FindImage(mImagePath);
        if (picture.isValid())
        {
            const auto width = static_cast<float>(mParentWidth);
            const auto height = static_cast<float>(mParentHeight);
            // Fractions of the parent become whole pixels by dropping the decimals: a parent 101
            // wide with mRelWidth 0.5 gives 50.
            const auto x = static_cast<int>(std::trunc(width * mRelX));
            const auto y = static_cast<int>(std::trunc(height * mRelY));
            const auto w = static_cast<int>(std::trunc(width * mRelWidth));
            const auto h = static_cast<int>(std::trunc(height * mRelHeight));
            const float corner = GetCornerSizePixels();
            // Restores the clip at the end of this block, so the rounded corners cut only the
            // picture and not the layers painted after it.
            const juce::Graphics::ScopedSaveState state(g);
            if (corner > 0.0f)
            {
                juce::Path clip;
                clip.addRoundedRectangle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                         static_cast<float>(h), corner);
                g.reduceClipRegion(clip);
            }
            g.drawImage(picture, x, y, w, h, 0, 0, picture.getWidth(), picture.getHeight());
        }
    }
    if (!IsUnset(mForegroundColour))
        DrawBackground(g, false, false, mForegroundColour, false);
    DrawBorder(g);
    DrawTextContent(g, false);
}
} // namespace Veloran::JuceVeloranLib
