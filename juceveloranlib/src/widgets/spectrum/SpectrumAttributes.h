#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The spectrum views' attributes, looked up on the element and then on its
// predefined style; a value the readers refuse names the view and the attribute.
struct SpectrumAttributes
{
    SpectrumAttributes(const XmlTools::Node* node, const std::string& name, DeclarativeUI::UIBuilderContext& context);

    const XmlTools::Attribute* Find(const std::string& attribute) const;
    bool Flag(const std::string& attribute, bool fallback) const;
    float Float(const std::string& attribute, float fallback) const;
    int Int(const std::string& attribute, int fallback) const;
    std::uint64_t Unsigned(const std::string& attribute, std::uint64_t fallback, std::uint64_t maximum) const;
    juce::Colour Colour(const std::string& attribute, juce::Colour fallback) const;
    std::string Text(const std::string& attribute, const std::string& fallback) const;

    const XmlTools::Node* mNode;
    const XmlTools::Node* mStyle;
    std::string mName;
    DeclarativeUI::UIBuilderContext& mContext;
};
} // namespace Veloran::JuceVeloranLib
