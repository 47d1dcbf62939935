/*
 * Reads a gradient's settings from component attributes and later builds the JUCE gradient to
 * paint. ReadAttributes fills the fields through an attribute lookup, passing colour lists and
 * directions to the two parse functions. MakeColourGradient then uses those fields with an area, a
 * base colour and the hover state, and changes nothing in the object, so one read can serve many
 * paints.
 */
#include "juceveloranlib/src/graphics/Gradient.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <map>

namespace Veloran::JuceVeloranLib
{
namespace Reading = AttributeReading;

GradientDirection Gradient::ParseDirection(const std::string& text, const std::string& componentName)
{
    return GradientDirectionFromText(text, componentName);
}

std::vector<GradientStop> Gradient::ParseColourList(const std::string& text,
                                                    const DeclarativeUI::ParsingContext* context)
{
    static const std::map<std::string, double> kNoConstants;
    // The parser takes colours through this callback, so a colour text is resolved with the
    // context when there is one and by the plain parser when there is none.
    const ColourTextReader readColour = [context](const std::string& colourText) -> Colour32 {
        if (context != nullptr)
            return ZColour::ColourFromString(*context, colourText).getARGB();
        return ZColour::ParseColourString(colourText).getARGB();
    };
    std::vector<GradientStop> stops;
    for (const GradientColourStop& stop :
         GradientStopsFromText(text, context != nullptr ? context->mNumericConstants : kNoConstants, readColour))
        stops.push_back({stop.mPosition, juce::Colour(stop.mColour)});
    return stops;
}

void Gradient::ReadAttributes(const XmlTools::Node* element, const XmlTools::Node* style,
                              const DeclarativeUI::UIBuilderContext& context, const std::string& componentName,
                              const std::string& prefix)
{
    ReadAttributes(DeclarativeUI::AttributeLookup(element, style), context, componentName, prefix);
}

void Gradient::ReadAttributes(const DeclarativeUI::AttributeLookup& lookup,
                              const DeclarativeUI::UIBuilderContext& context, const std::string& componentName,
                              std::string_view prefix)
{
    // Most components have none of these: names are made, and the element's
    // name is read, only as far as needed.
    std::string prefixed;
    // The full name is built in one shared buffer that each call overwrites: prefix "x-" and
    // "gradient-size" look up "x-gradient-size". An empty prefix skips the buffer.
    const auto find = [&](std::string_view name) {
        if (prefix.empty())
            return lookup.Find(name);
        prefixed.assign(prefix).append(name);
        return lookup.Find(prefixed);
    };
    const auto flag = [&](const XmlTools::Attribute* attribute) {
        return Reading::FlagOrConstant(attribute, std::string(DeclarativeUI::NameOf(lookup.Element())), context,
                                       componentName);
    };
    // Only attributes that are found change a field, so a second read on the same object lays its
    // values over the first. A colour list that is found replaces the earlier stops as a whole.
    if (const XmlTools::Attribute* colours = find("gradient-color"))
    {
        mStops = ParseColourList(Reading::Text(colours, context), &context);
    }
    if (const XmlTools::Attribute* size = find("gradient-size"))
        mSize = static_cast<float>(Reading::Number(size, context, componentName, kMaxSize));
    if (const XmlTools::Attribute* invert = find("grad-invert-hover"))
        mInvertOnHover = flag(invert);
    if (const XmlTools::Attribute* radial = find("radial-gradient"))
        mRadial = flag(radial);
    if (const XmlTools::Attribute* mirror = find("mirror-gradient"))
        mMirror = flag(mirror);
    if (const XmlTools::Attribute* direction = find("gradient-direction"))
        mDirection = ParseDirection(Reading::Text(direction, context), componentName);
}

juce::ColourGradient Gradient::MakeColourGradient(juce::Rectangle<float> area, juce::Colour baseColour,
                                                  bool hovered) const
{
    juce::ColourGradient gradient;
    gradient.isRadial = mRadial;
    if (mStops.empty())
    {
        gradient.addColour(0.0, baseColour.withMultipliedBrightness(0.9f));
        gradient.addColour(1.0, baseColour.withMultipliedBrightness(1.1f));
    }
    else if (mStops.size() == 1)
    {
        // The single stop gives the far colour only; its position is not used.
        gradient.addColour(0.0, baseColour);
        gradient.addColour(1.0, mStops.front().mColour);
    }
    else
    {
        for (const GradientStop& stop : mStops)
            gradient.addColour(static_cast<double>(stop.mPosition), stop.mColour);
    }

    // The direction holds fractions of the area: with x 10, width 200 and mX0 0.5 the line starts
    // at x 110.
    juce::Point<float> start(area.getX() + area.getWidth() * mDirection.mX0,
                             area.getY() + area.getHeight() * mDirection.mY0);
    juce::Point<float> end(area.getX() + area.getWidth() * mDirection.mX1,
                           area.getY() + area.getHeight() * mDirection.mY1);
    // The swap comes before the size and mirror steps, so these work from the swapped ends.
    if (mInvertOnHover && hovered)
        std::swap(start, end);

    if (!mMirror)
    {
        // The end stays fixed and the start moves along the line. From 0 to 100, size 0.5 starts
        // at 50 and size 2 starts at -100.
        start = end - (end - start) * mSize;
    }
    else
    {
        // The colours are copied out because the gradient is cleared and refilled with each one
        // placed twice, symmetrically about the middle.
        std::vector<std::pair<double, juce::Colour>> sorted;
        for (int i = 0; i < gradient.getNumColours(); ++i)
            sorted.emplace_back(gradient.getColourPosition(i), gradient.getColour(i));
        gradient.clearColours();
        const double size = static_cast<double>(mSize);
        for (auto entry = sorted.rbegin(); entry != sorted.rend(); ++entry)
        {
            // With size 1, a stop at 1 gives t = 0.5 and lands on 0 and 1, while a stop at 0 gives
            // t = 0 and lands on 0.5 twice. With size 0.5 the stop at 0 lands on 0.25 and 0.75.
            const double t = 0.5 - size / 2.0 + entry->first * size / 2.0;
            gradient.addColour(0.5 - t, entry->second);
            gradient.addColour(0.5 + t, entry->second);
        }
        // Doubles the line backwards, which puts the old start at its midpoint: 0 to 100 becomes
        // -100 to 100.
        start = start - (end - start);
    }
    gradient.point1 = start;
    gradient.point2 = end;
    return gradient;
}
} // namespace Veloran::JuceVeloranLib
