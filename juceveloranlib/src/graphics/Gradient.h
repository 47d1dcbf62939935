#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/AttributeGrammar.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <string_view>
#include <vector>

namespace Veloran::JuceVeloranLib
{
struct GradientStop
{
    // Fraction of the start-to-end line.
    float mPosition = 0.0f;
    juce::Colour mColour;
};

// A colour gradient declared by a group of attributes of a component's
// element; turned into a juce::ColourGradient for the area being painted.
class Gradient
{
public:
    // The largest "gradient-size" accepted (the size moves the start point
    // that many times the area away).
    static constexpr float kMaxSize = 1.0e6f;

    // Reads prefix + "gradient-color", "gradient-size", "grad-invert-hover",
    // "radial-gradient", "mirror-gradient" and "gradient-direction" (on the
    // element, then on its style); absent attributes keep their defaults.
    void ReadAttributes(const XmlTools::Node* element, const XmlTools::Node* style,
                        const DeclarativeUI::UIBuilderContext& context, const std::string& componentName,
                        const std::string& prefix);
    // The same through a lookup of the element and its style that the caller has made.
    void ReadAttributes(const DeclarativeUI::AttributeLookup& lookup, const DeclarativeUI::UIBuilderContext& context,
                        const std::string& componentName, std::string_view prefix);

    static GradientDirection ParseDirection(const std::string& text, const std::string& componentName);
    static std::vector<GradientStop> ParseColourList(const std::string& text,
                                                     const DeclarativeUI::ParsingContext* context);

    // The gradient over area for a base colour (used when no stops are given)
    // and the hover state.
    juce::ColourGradient MakeColourGradient(juce::Rectangle<float> area, juce::Colour baseColour, bool hovered) const;

    GradientDirection mDirection;
    std::vector<GradientStop> mStops;
    float mSize = 1.0f;
    bool mInvertOnHover = false;
    bool mMirror = false;
    bool mRadial = false;
};
} // namespace Veloran::JuceVeloranLib
