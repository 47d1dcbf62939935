#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/graphics/Drawable.h"

namespace Veloran::JuceVeloranLib
{
// A line drawn by a component (its "line" element), its end points and arrow
// head kept relative to the component's size; the thickness stays in pixels.
class DrawableLine : public IDrawable
{
public:
    explicit DrawableLine(const std::string& name) : IDrawable(name) {}
    DrawableLine(const DrawableLine&) = default;
    DrawableLine& operator=(const DrawableLine&) = default;

    void Draw(juce::Graphics& g) override;

    // Reads "x1", "x2", "y1", "y2" (required), "line-color", "line-thickness",
    // "arrow-width" with "arrow-length", and "straight-line".
    static void GetDrawableLineAttribute(const XmlTools::Node* element, DrawableLine& line,
                                         const DeclarativeUI::UIBuilderContext& context);
    // End points in pixels of the parent.
    static void SetRelPoints(DrawableLine& line, int x1, int x2, int y1, int y2);

    float mRelX1 = 0.0f;
    float mRelX2 = 0.0f;
    float mRelY1 = 0.0f;
    float mRelY2 = 0.0f;
    float mThickness = 1.0f;
    juce::Colour mColour = UnsetColour();
    bool mArrow = false;
    bool mStraight = false;
    float mRelArrowWidth = 0.0f;
    float mRelArrowLength = 0.0f;
};
} // namespace Veloran::JuceVeloranLib
