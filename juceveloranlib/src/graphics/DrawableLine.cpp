/*
 * Reads a line from XML and paints it in its parent's current size. Pixel positions from the
 * attributes are divided by the parent's size when read and multiplied by it again in Draw, so the
 * line follows a resized parent. The parent's size must therefore be set before reading. Draw
 * chooses between a filled rectangle, an arrow and a plain line.
 */
#include "juceveloranlib/src/graphics/DrawableLine.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace Reading = AttributeReading;

// Converts pixels to fractions: x1 = 50 in a parent 200 wide is stored as 0.25, and lands on 100
// once the parent is 400 wide. Note the parameter order, both x values before both y values.
void DrawableLine::SetRelPoints(DrawableLine& line, int x1, int x2, int y1, int y2)
{
    // Both sizes are divisors below, so a zero in either one throws before a member is changed.
    if (line.mParentWidth == 0 || line.mParentHeight == 0)
        throw CException("Parent Bounds should be defined before parsing the line",
                         "Veloran::JuceVeloranLib::DrawableLine::SetRelPoints", __LINE__);
    const auto width = static_cast<float>(line.mParentWidth);
    const auto height = static_cast<float>(line.mParentHeight);
    line.mRelX1 = static_cast<float>(x1) / width;
    line.mRelX2 = static_cast<float>(x2) / width;
    line.mRelY1 = static_cast<float>(y1) / height;
    line.mRelY2 = static_cast<float>(y2) / height;
}

void DrawableLine::GetDrawableLineAttribute(const XmlTools::Node* element, DrawableLine& line,
                                            const DeclarativeUI::UIBuilderContext& context)
{
    line.CheckParentBounds();
    const std::string& name = line.GetName();
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(element, context);
    const auto find = [&](std::string_view attribute) {
        return DeclarativeUI::FindAttribute(attribute, element, style);
    };
    // Reads one required coordinate, from the element or its predefined style, and throws with the
    // attribute's name when neither has it.
    const auto point = [&](const char* attribute) {
        const XmlTools::Attribute* found = find(attribute);
        if (found == nullptr)
            throw CException(std::string("Attribute (") + attribute + ") required not defined",
                             "Veloran::JuceVeloranLib::DrawableLine::GetDrawableLineAttribute", __LINE__);
        return Reading::WholeNumber(found, context, name);
    };
    // The four coordinates are read before a point is stored, so a missing one leaves the old end
    // points untouched.
    const int x1 = point("x1");
    const int x2 = point("x2");
    const int y1 = point("y1");
    const int y2 = point("y2");
    SetRelPoints(line, x1, x2, y1, y2);
    if (const XmlTools::Attribute* a = find("line-color"))
        line.mColour = Reading::Colour(a, context, name);
    if (const XmlTools::Attribute* a = find("line-thickness"))
        line.mThickness = static_cast<float>(Reading::LeadingNumber(a, name));
    // An arrow head needs both sizes; with just one of them present mArrow and the stored sizes
    // stay as they were.
    const XmlTools::Attribute* arrowWidth = find("arrow-width");
    const XmlTools::Attribute* arrowLength = find("arrow-length");
    if (arrowWidth != nullptr && arrowLength != nullptr)
    {
        // The width is kept relative to the parent's width and the length to its height, and Draw
        // must scale each by the same side. An arrow-width of 8 in a parent 400 wide is 0.02,
        // drawn as 16 at a width of 800.
        line.mArrow = true;
        line.mRelArrowWidth =
            static_cast<float>(LeadingInt(DeclarativeUI::ValueOf(arrowWidth))) / static_cast<float>(line.mParentWidth);
        line.mRelArrowLength = static_cast<float>(LeadingInt(DeclarativeUI::ValueOf(arrowLength))) /
                               static_cast<float>(line.mParentHeight);
    }
    // Unlike the colour and thickness, which keep their value when absent, a missing attribute
    // resets this flag.
    if (const XmlTools::Attribute* a = find("straight-line"))
        line.mStraight = Reading::FlagOrConstant(a, std::string(DeclarativeUI::NameOf(element)), context, name);
    else
        line.mStraight = false;
}

void DrawableLine::Draw(juce::Graphics& g)
{
    const float t = mThickness;
    // A thickness of 0 (or a non-numeric one) still paints an arrow head; only a
    // non-finite one, which no pixel rectangle can hold, paints nothing.
    if (!std::isfinite(t))
        return;
    const juce::Graphics::ScopedSaveState state(g);
    g.setColour(mColour);
    const auto width = static_cast<float>(mParentWidth);
    const auto height = static_cast<float>(mParentHeight);
    const juce::Point<float> p1(width * mRelX1, height * mRelY1);
    const juce::Point<float> p2(width * mRelX2, height * mRelY2);
    // Centres a straight line on its coordinate: thickness 3 at x = 10 gives half = 1, so the
    // rectangle starts at 9 and covers pixels 9, 10 and 11.
    const float half = std::floor(t / 2.0f);
    // Saturated: beyond an int the conversion is undefined.
    const auto whole = [](float value) {
        // Clamped in double because a float cannot hold the largest int: it rounds up to one more,
        // which would be out of range again.
        return static_cast<int>(std::clamp(static_cast<double>(std::trunc(value)),
                                           static_cast<double>(std::numeric_limits<int>::min()),
                                           static_cast<double>(std::numeric_limits<int>::max())));
    };
    // Exact comparison works here, since equal x attributes give equal fractions and so equal
    // products. The straight cases come before mArrow, so they paint a rectangle without a head; a
    // slanted line falls through to the arrow or plain line even when mStraight is set.
    if (mStraight && p1.x == p2.x)
    {
        g.fillRect(juce::Rectangle<int>(whole(p1.x - half), whole(p1.y), whole(std::round(t)), whole(p2.y - p1.y)));
    }
    else if (mStraight && p1.y == p2.y)
    {
        g.fillRect(juce::Rectangle<int>(whole(p1.x), whole(p1.y - half), whole(p2.x - p1.x), whole(std::round(t))));
    }
    else if (mArrow)
    {
        g.drawArrow(juce::Line<float>(p1, p2), t, width * mRelArrowWidth, height * mRelArrowLength);
    }
    else
    {
        g.drawLine(juce::Line<float>(p1, p2), t);
    }
}
} // namespace Veloran::JuceVeloranLib
