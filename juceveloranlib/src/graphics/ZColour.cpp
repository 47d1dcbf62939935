/*
 * Holds a fixed table of interface colours under text names and turns colour texts from the GUI
 * XML into toolkit colours. The table is filled at construction; after that, reading an unknown
 * name falls back to a marker colour, while writing one throws. The static readers do not touch
 * the table: they rely on the namespace's parsers, which work with 32-bit values. Attributes are
 * read through ColourFromString, so an attribute and a plain text follow the same rules.
 */
#include "juceveloranlib/src/graphics/ZColour.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/ColourText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
const char* const kSource = "juceveloranlib/src/graphics/ZColour";

std::optional<Colour32> JuceColourName(const std::string& name)
{
    const juce::Colour colour = juce::Colours::findColourForName(
        juce::String::fromUTF8(name.data(), static_cast<int>(name.size())), juce::Colours::white);
    return colour.getARGB();
}
} // namespace

// These entries are the complete set of names, because SetColour refuses to add one; a colour that
// the XML is to override needs a default here first. Values are alpha, red, green, blue:
// 0x00FFFFFF has alpha 0 and is therefore invisible, not white.
ZColour::ZColour()
    : mColours{
          {"combobox-text", juce::Colour(0xFFFFFFFFu)},
          {"combobox-bg", juce::Colour(0xFF050505u)},
          {"popupmenu-bg", juce::Colour(0xFF2E3033u)},
          {"popupmenu-active-bg", juce::Colour(0xFF1B1C1Fu)},
          {"popupmenu-text", juce::Colour(0xFFF0F0F0u)},
          {"popupmenu-active-text", juce::Colour(0xFFFFFFFFu)},
          {"scrollbar-bg", juce::Colour(0x00FFFFFFu)},
          {"scrollbar-thumb", juce::Colour(0xFF878584u)},
          {"label-passive", juce::Colour(0xFF7AACDEu)},
          {"label-active-blue", juce::Colour(0xFFBFDFFFu)},
          {"label-active-orange", juce::Colour(0xFFFF9900u)},
          {"bg-darkblue", juce::Colour(0xFF0F1D2Au)},
          {"flint-darkgrey", juce::Colour(0xFF1A1A1Au)},
          {"flint-grey", juce::Colour(0xFFD1D1D1u)},
          {"flint-blue", juce::Colour(0xFF008FF7u)},
          {"sc-default-text", juce::Colour(0xFF000000u)},
          {"sc-hover", juce::Colour(0x00FFFFFFu)},
          {"window-bg", juce::Colour(0xFF27272Du)},
          {"window-title-text", juce::Colour(0xFFB3B3B3u)},
          {"window-title-text-inactive", juce::Colour(0xFFB3B3B3u)},
          {"window-title-bg", juce::Colour(0xFF111015u)},
      }
{}

juce::Colour ZColour::GetColour(const std::string& name) const
{
    const auto found = mColours.find(name);
    if (found != mColours.end())
        return found->second;
    // Logged at each request, so a wrong name used in a paint routine repeats the message at every
    // repaint.
    VLOG("gui", kLogError,
         Veloran::SourcePositionPrefix(__FILE__, __LINE__, "Veloran::JuceVeloranLib::ZColour::GetColour"), "Colour ",
         name, " not found.");
    return juce::Colour(kMissingColour);
}

void ZColour::SetColour(const std::string& name, const juce::Colour& colour)
{
    // A lookup instead of operator[], which would silently add a misspelt name. The look-and-feel
    // copies these values, so a change shows in its toolkit colours after its next InitColours.
    const auto found = mColours.find(name);
    if (found == mColours.end())
        throw CException("Colour " + name + " not defined.", kSource, __LINE__);
    found->second = colour;
}

juce::Colour ZColour::ParseColourString(const std::string& text)
{
    // The namespace has to be spelled out: inside the class the bare name finds this one-parameter
    // member and hides the free function.
    return juce::Colour(Veloran::JuceVeloranLib::ParseColourString(text, JuceColourName));
}

std::optional<juce::Colour> ZColour::FindNamedColour(const DeclarativeUI::ParsingContext& context,
                                                     const std::string& name)
{
    // The 32-bit value is wrapped by hand; an empty result is passed on, which leaves the reaction
    // to an unknown constant to the caller.
    if (const std::optional<Colour32> colour = Veloran::JuceVeloranLib::FindNamedColour(context, name))
        return juce::Colour(*colour);
    return std::nullopt;
}

juce::Colour ZColour::ColourFromString(const DeclarativeUI::ParsingContext& context, const std::string& text)
{
    return juce::Colour(Veloran::JuceVeloranLib::ColourFromString(context, text, JuceColourName));
}

juce::Colour ZColour::ColourFromAttribute(const XmlTools::Attribute* attribute,
                                          const DeclarativeUI::ParsingContext& context)
{
    if (attribute == nullptr)
        throw CException("Attribute color empty - should be tested before calling function", kSource, __LINE__);
    return ColourFromString(context, DeclarativeUI::ValueOf(attribute));
}

juce::Colour ZColour::GetColourAttribute(const std::string& name, const XmlTools::Node* element,
                                         const XmlTools::Node* style, const DeclarativeUI::ParsingContext& context,
                                         const std::string& ownerName)
{
    // Owner "knob" and name "color" give "knob: Attribute (color) required not defined"; an empty
    // owner drops the prefix and its colon.
    const XmlTools::Attribute* attribute = DeclarativeUI::FindAttribute(name, element, style);
    if (attribute == nullptr)
        throw CException((ownerName.empty() ? std::string() : ownerName + ": ") + "Attribute (" + name +
                             ") required not defined",
                         kSource, __LINE__);
    return ColourFromAttribute(attribute, context);
}

DeclarativeUI::ColourParser ZColour::MakeColourParser()
{
    // The lambda captures nothing, so it stays usable independently of any ZColour instance. It
    // returns the packed value, not a juce::Colour, but reads texts exactly as ColourFromString
    // does.
    return [](const DeclarativeUI::ParsingContext& context, const std::string& text) -> DeclarativeUI::Colour32 {
        return Veloran::JuceVeloranLib::ColourFromString(context, text, JuceColourName);
    };
}
} // namespace Veloran::JuceVeloranLib
