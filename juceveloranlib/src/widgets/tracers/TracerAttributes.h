#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// The attribute readers of the tracers: the element's attribute, else its
// predefined style's. A value the readers refuse is a build error in the
// reading service's own words.
namespace Veloran::JuceVeloranLib::TracerAttributes
{
struct Reader
{
    Reader(const XmlTools::Node* node, const std::string& owner, DeclarativeUI::UIBuilderContext& context);

    float Float(const char* name, float fallback, float maximum = std::numeric_limits<float>::max()) const;
    std::uint64_t Count(const char* name, std::uint64_t fallback) const;
    // "0" or "1", or a GUI constant standing for one of them.
    bool Flag(const char* name, bool fallback) const;
    // 0/1 as an expression: any value up to 1, non-zero is on.
    bool NumberFlag(const char* name, bool fallback) const;
    juce::Colour Colour(const char* name, juce::Colour fallback) const;
    // The text with the string constants substituted.
    std::string Text(const char* name, const std::string& fallback) const;
    // Comma-separated numbers; an item that is not one throws
    // "Cannot convert <item> to float in attribute <name>".
    std::vector<float> FloatList(const char* name) const;

    const XmlTools::Node* mNode;
    const XmlTools::Node* mStyle;
    std::string mOwner;
    DeclarativeUI::UIBuilderContext& mContext;
};
} // namespace Veloran::JuceVeloranLib::TracerAttributes
