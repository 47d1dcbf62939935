#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/graphics/Drawable.h"

namespace Veloran::JuceVeloranLib
{
// A drawable that also shows a named image, stretched over its rectangle
// (clipped to rounded corners when it has a corner size), optionally covered
// by a foreground colour.
class DrawableImage : public ZDrawable
{
public:
    explicit DrawableImage(const std::string& name) : ZDrawable(name) {}
    ~DrawableImage() override = default;
    DrawableImage(const DrawableImage&) = default;
    DrawableImage& operator=(const DrawableImage&) = default;

    void Draw(juce::Graphics& g) override;

    // The drawable's own attributes, then "bg-image" and "fg-color".
    static void GetDrawableImageAttribute(const XmlTools::Node* element, DrawableImage& image,
                                          DeclarativeUI::UIBuilderContext& context);

    std::string mImagePath;
    juce::Colour mForegroundColour = UnsetColour();
};
} // namespace Veloran::JuceVeloranLib
