/*
 * Turns the destination list of the modulation matrix into what a strip shows: the rows of the
 * morph source and the display name of a row. Lookups go by item text, and row d is item d + 1 of
 * the list. Renaming takes two steps: ParseReplacementText builds a map from the text, then
 * MergeReplacementTexts copies the pairs that name a known item into the map kept by the caller,
 * which is the one DestinationDisplayName consults. No state is held between calls.
 */
#include "juceveloranlib/src/Quillon/ModulationMatrix.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/StringUtils.h"

#include <algorithm>
#include <string_view>

namespace Veloran::JuceVeloranLib::Quillon::ModulationMatrix
{
namespace
{
constexpr const char* kSource = "ModulationMatrix.cpp";

std::vector<std::string> NonEmptyPieces(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    SplitString(text, pieces, std::string_view(&separator, 1));
    return pieces;
}
} // namespace

std::string MorphDestinationName(int index)
{
    // Indexes 0 to 3 give A1, A2, B1 and B2, so 2 yields "Layer B Part 1 Volume". FindMorphRows
    // compares whole strings, so a change of wording here must match the list items.
    return std::string("Layer ") + (index < 2 ? "A " : "B ") + "Part " + (index % 2 == 0 ? "1" : "2") + " Volume";
}

std::array<int, 4> FindMorphRows(const std::vector<std::string>& destinationItems, const std::string& owner)
{
    std::array<int, 4> rows{};
    for (int i = 0; i < 4; ++i)
    {
        const std::string name = MorphDestinationName(i);
        const auto found = std::find(destinationItems.begin(), destinationItems.end(), name);
        if (found == destinationItems.end())
            throw CException(owner + ": morph macro couldn't find layer part dest in destination list (" + name + ")",
                             kSource, __LINE__);
        // A name found at item 5 is row 4.
        rows[static_cast<std::size_t>(i)] = static_cast<int>(found - destinationItems.begin()) - 1;
    }
    return rows;
}

std::map<std::string, std::string> ParseReplacementText(const std::string& text, const std::string& owner,
                                                        const char* tag, const char* operation)
{
    std::map<std::string, std::string> pairs;
    for (const std::string& item : NonEmptyPieces(text, ';'))
    {
        const std::vector<std::string> parts = NonEmptyPieces(item, ',');
        // Exactly two parts are needed, so "a,b,c" is refused whole.
        if (parts.size() == 2)
            pairs[parts[0]] = parts[1];
        else
            VLOG("gui", kLogError, SourcePositionPrefix(__FILE__, __LINE__, operation), tag, "\n[LOG] ## ", "getName()",
                 " = ", owner, " received a badly formatted replacement text: ", item);
    }
    return pairs;
}

void MergeReplacementTexts(const std::map<std::string, std::string>& pairs,
                           const std::vector<std::string>& destinationItems, const std::string& owner,
                           std::map<std::string, std::string>& replacements, const char* operation)
{
    for (const auto& [name, replacement] : pairs)
    {
        if (std::find(destinationItems.begin(), destinationItems.end(), name) != destinationItems.end())
            replacements[name] = replacement;
        else
            VLOG("gui", kLogError, SourcePositionPrefix(__FILE__, __LINE__, operation), "ModulationStrip ",
                 "\n[LOG] ## ", "getName()", " = ", owner, " received a non valid replacement text: ", name);
    }
}

std::string DestinationDisplayName(int destination, const std::vector<std::string>& destinationItems,
                                   const std::map<std::string, std::string>& replacements)
{
    // For -1 the unsigned sum wraps round to 0 and would pass the size test, so the sign is tested
    // as well.
    const auto item = static_cast<std::size_t>(destination) + 1;
    if (destination < 0 || item >= destinationItems.size())
        return std::string();
    const std::string& name = destinationItems[item];
    const auto replaced = replacements.find(name);
    return replaced != replacements.end() ? replaced->second : name;
}
} // namespace Veloran::JuceVeloranLib::Quillon::ModulationMatrix
