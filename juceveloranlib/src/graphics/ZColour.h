#pragma once

#include "basictools/CSingleton.h"
#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/ParsingContext.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <optional>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The process-wide table of named colours that the look-and-feel and the
// widgets share, and the readers of every colour text of the GUI XML.
class ZColour : public CSingleton<ZColour>
{
public:
    // The colour that GetColour answers for a name outside the table.
    static constexpr juce::uint32 kMissingColour = 0xFFFF0000u;

    ZColour();

    // The entry's colour; an unknown name logs an error and gives opaque red.
    juce::Colour GetColour(const std::string& name) const;
    // Replaces an entry's colour; an unknown name throws "Colour " + name + " not defined.".
    void SetColour(const std::string& name, const juce::Colour& colour);

    // A toolkit colour name, "white", or an optional "0x" and 6 or 8 hexadecimal digits.
    static juce::Colour ParseColourString(const std::string& text);
    // A colour constant of the GUI XML (as written, then with the string constants substituted).
    static std::optional<juce::Colour> FindNamedColour(const DeclarativeUI::ParsingContext& context,
                                                       const std::string& name);
    // Any colour text of the GUI XML.
    static juce::Colour ColourFromString(const DeclarativeUI::ParsingContext& context, const std::string& text);
    // ColourFromString of the attribute's value; a null attribute throws.
    static juce::Colour ColourFromAttribute(const XmlTools::Attribute* attribute,
                                            const DeclarativeUI::ParsingContext& context);
    // The attribute on the element, else on its style; a missing one throws
    // (owner + ": " when given) + "Attribute (" + name + ") required not defined".
    static juce::Colour GetColourAttribute(const std::string& name, const XmlTools::Node* element,
                                           const XmlTools::Node* style, const DeclarativeUI::ParsingContext& context,
                                           const std::string& ownerName);

    // The reader that a builder context uses for its colour texts.
    static DeclarativeUI::ColourParser MakeColourParser();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::map<std::string, juce::Colour> mColours;
};
} // namespace Veloran::JuceVeloranLib
