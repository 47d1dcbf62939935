#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::Quillon
{
// The modulation matrix as the strips see it: one block of parameters per
// route setting, the parameter of source s and destination d at
// first + s + d * S, item 0 of the source and destination lists meaning none.
namespace ModulationMatrix
{
constexpr float kNeutralAmount = 0.5f;
constexpr const char* kMorphSource = "Morph";

// "Layer A Part 1 Volume" ... "Layer B Part 2 Volume", the morph source's four destinations.
std::string MorphDestinationName(int index);
// The destination rows of the four names in the destination list's items
// (row = item position - 1); throws with the strip's name for a missing one.
std::array<int, 4> FindMorphRows(const std::vector<std::string>& destinationItems, const std::string& owner);

// The (name, replacement) pairs of a text "name,text;name,text": a later
// pair for the same name replaces an earlier one; malformed items are
// logged with the tag and the owner's name and skipped, under the caller's
// qualified operation.
std::map<std::string, std::string> ParseReplacementText(const std::string& text, const std::string& owner,
                                                        const char* tag, const char* operation);
// Keeps the pairs whose name is a destination item; the others are logged.
void MergeReplacementTexts(const std::map<std::string, std::string>& pairs,
                           const std::vector<std::string>& destinationItems, const std::string& owner,
                           std::map<std::string, std::string>& replacements, const char* operation);
// Item d + 1 of the list, replaced when the map holds it; empty outside the list.
std::string DestinationDisplayName(int destination, const std::vector<std::string>& destinationItems,
                                   const std::map<std::string, std::string>& replacements);
} // namespace ModulationMatrix
} // namespace Veloran::JuceVeloranLib::Quillon
