#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/ComponentTemplate.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
struct ParsingContext;

// 32-bit ARGB colour.
using Colour32 = std::uint32_t;

// Reads a colour text of the GUI XML (colour constant names, "NAME/alpha",
// literals). The GUI plugs in its colour table's reader; without one the
// built-in ColourFromString of UIBuilderUtils.h is used.
using ColourParser = std::function<Colour32(const ParsingContext& context, const std::string& text)>;

// Resolves a parameter name of the GUI XML to its index; -1 for a name it does not know.
using ParameterLookup = std::function<std::int32_t(const std::string& name)>;

// One skin found by the skin scan; the name comes first.
struct SkinEntry
{
    std::string mName;
    std::string mDisplayName;
};

// The state that every reader of one GUI XML or action file shares: the
// constant tables, the styles and templates, and the guards of the expansion.
// The editor's build context extends it with the GUI's own members.
struct ParsingContext
{
    // The unsigned form of -1: no size parameter.
    static constexpr std::uint32_t kNoParameter = std::numeric_limits<std::uint32_t>::max();

    // Variables of every numeric expression; ordered byte-wise, which decides
    // which name wins where names are matched inside a text.
    std::map<std::string, double> mNumericConstants;
    // Substituted into text attributes, in name order.
    std::map<std::string, std::string> mStringConstants;
    std::map<std::string, Colour32> mColourConstants;

    // Resources folder of the instrument (ends with "/"), searched first for
    // included files, then mSearchFolders in order.
    std::string mResourcesFolder;
    std::list<std::string> mSearchFolders;

    // Predefined styles by name; the elements belong to the builder's
    // documents (see UIBuilderBase).
    std::map<std::string, XmlTools::Node*> mPredefinedStyles;
    // Component templates by id; the first definition of an id stays.
    std::unordered_map<std::string, ComponentTemplate> mComponentTemplates;

    std::vector<SkinEntry> mSkins;
    // Last value given to "__SKIN__".
    std::string mCurrentSkin;
    // Display text of the size parameter's value when "__SIZE__" was bound.
    std::string mCurrentSize;
    std::uint32_t mSizeParamIndex = kNoParameter;

    // Optional services of the GUI; empty in plain readers and tests.
    ColourParser mColourParser;
    ParameterLookup mParameterLookup;

    // Guards of the expansion: nesting of walks and the template instances
    // being expanded (a template used inside itself never ends).
    unsigned mExpansionDepth = 0;
    std::vector<std::string> mOpenTemplates;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
