/*
 * Builds filter buttons from GUI XML and paints their rounded outline. Creation reads the toggle
 * and edit settings from the element or its predefined style and applies them to a new item.
 * Painting enters through the gradient override, which picks the top and bottom colours from the
 * pressed state and passes them to the routine that strokes the edges and corners.
 */
#include "juceveloranlib/src/PresetBrowser/FilterPanels/FilterItem.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
std::unique_ptr<FilterItem> FilterItem::Create(const XmlTools::Node* node, const std::string& name,
                                               DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string nodeName(DeclarativeUI::NameOf(node));
    const ToggleAttributes toggles = GetToggleAttribute(node, context);
    const XmlTools::Attribute* editableAttribute = DeclarativeUI::FindAttribute("editable", node, style);
    // Without the attribute the item is not editable; the null test also keeps the flag reader
    // from being called without one.
    const bool editable = editableAttribute != nullptr && AttributeReading::Flag(editableAttribute, nodeName, name);
    auto item = std::make_unique<FilterItem>(name, editable);
    item->SetEditable(editable);
    item->SetToggleAttributes(toggles);
    // Alpha is zero, so this border colour is fully transparent.
    item->mBorderColour = juce::Colour(0x00FFFFFFu);
    // Typed names are limited to 32 characters from the shared set of name characters.
    item->SetInputRestrictions(32, kNameAllowedCharacters);
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("respect-text-display", node, style))
        item->SetRespectTextDisplay(AttributeReading::Flag(a, nodeName, name));
    return item;
}

void FilterItem::DrawGradientOutline(juce::Graphics& g, float x, float y, float width, float height, float cornerSize,
                                     const juce::Colour& light, const juce::Colour& dark, bool down)
{
    // Pressing swaps the two shades, so the light one moves from the top edge to the bottom.
    DrawOutline(g, x, y, width, height, cornerSize, down ? dark : light, down ? light : dark);
}

void FilterItem::DrawOutline(juce::Graphics& g, float x, float y, float width, float height, float cornerSize,
                             const juce::Colour& first, const juce::Colour& second)
{
    if (!EnabledInTree())
        return;
    const juce::Colour side(kSideColour);
    // The half-pixel inset centres a one-pixel line on the pixel grid. For x 0 and width 100 the
    // left edge is at 0.5 and the right at 99.5.
    const float o = x + 0.5f;
    const float u = y + 0.5f;
    const float B = o + width - 1.0f;
    const float A = u + height - 1.0f;
    // The radius is held between 0 and half the inset box. With height 20 and width 100, a corner
    // size of 6 gives 5.5, while 40 gives 9.5 and the straight sides shrink to nothing.
    const float r = std::max(0.0f, std::min({cornerSize - 0.5f, (height - 1.0f) / 2.0f, (width - 1.0f) / 2.0f}));
    // Control points sit 0.45 of the radius from the square corner, which brings the cubic curve
    // close to a quarter circle.
    const float k = 0.45f * r;
    const auto line = [&](float x1, float y1, float x2, float y2, const juce::Colour& colour) {
        g.setColour(colour);
        g.drawLine(x1, y1, x2, y2, 1.0f);
    };
    const auto corner = [&](juce::Point<float> from, juce::Point<float> c1, juce::Point<float> c2,
                            juce::Point<float> to, const juce::Colour& start, const juce::Colour& end) {
        juce::Path path;
        path.startNewSubPath(from);
        path.cubicTo(c1, c2, to);
        // The gradient runs between the curve's end points, so a corner blends the edge colour
        // into the side colour without a visible joint.
        g.setGradientFill(juce::ColourGradient(start, from, end, to, false));
        g.strokePath(path, juce::PathStrokeType(1.0f));
    };
    line(o + r, u, B - r, u, first);
    line(o + r, A, B - r, A, second);
    corner({B - r, u}, {B - k, u}, {B, u + k}, {B, u + r}, first, side);
    corner({o + r, u}, {o + k, u}, {o, u + k}, {o, u + r}, first, side);
    line(B, u + r, B, A - r, side);
    line(o, u + r, o, A - r, side);
    corner({B, A - r}, {B, A - k}, {B - k, A}, {B - r, A}, side, second);
    corner({o, A - r}, {o, A - k}, {o + k, A}, {o + r, A}, side, second);
}
} // namespace Veloran::JuceVeloranLib
