/*
 * Answers part-naming and variation questions from the instrument tables. The variation functions
 * turn the listed texts into a sorted set of indexes and walk it, adding up entries per
 * instrument; the short overloads do so over InstrumentVariations. Counting and offsets share the
 * same helpers, so an offset agrees with the total.
 */
#include "juceveloranlib/src/Preset/InstrumentPartNames.h"

#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetPartCatalogues.h"

#include <set>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
bool IsPresetHost(std::uint32_t index)
{
    return index == 1 || index == 50 || index == 60;
}

std::string RowName(std::int64_t index)
{
    if (index < 0 || index >= static_cast<std::int64_t>(kInstrumentCount))
        return {};
    return InstrumentsTable[static_cast<std::size_t>(index)].name;
}

// The standard conversion, with the messages callers and logs have always seen.
std::int32_t ParseIndex(const std::string& text)
{
    try
    {
        // Parsing stops at the first character that is no digit, so "12abc" gives 12, while an
        // empty text throws invalid_argument.
        return std::stoi(text);
    }
    catch (const std::invalid_argument&)
    {
        throw std::invalid_argument("invalid stoi argument");
    }
    catch (const std::out_of_range&)
    {
        throw std::out_of_range("stoi argument out of range");
    }
}

std::set<std::int32_t> ListedIndexes(const std::vector<std::string>& texts)
{
    // The set drops duplicates and sorts ascending, with 0 put in first: "7", "4", "7" become 0,
    // 4, 7. Offsets therefore do not depend on the order of the texts.
    std::set<std::int32_t> indexes{0};
    for (const std::string& text : texts)
        indexes.insert(ParseIndex(text));
    return indexes;
}

const VariationSet* CountedVariations(const VariationTable& table, std::int32_t index)
{
    // Null covers both an instrument without a row and one whose variations are hidden. The
    // pointer refers into the caller's table and must not outlive it.
    const auto found = table.find(index);
    if (found == table.end() || !found->second.visibleInBrowser)
        return nullptr;
    return &found->second;
}

std::int32_t EntriesOf(const VariationTable& table, std::int32_t index)
{
    const VariationSet* variations = CountedVariations(table, index);
    // A visible set with no names adds 0, whereas a hidden or absent one adds 1.
    return variations != nullptr ? static_cast<std::int32_t>(variations->names.size()) : 1;
}
} // namespace

std::uint32_t GetNbParts(std::uint32_t instrumentIndex)
{
    return GetInstrumentPartCount(instrumentIndex);
}

std::pair<std::string, std::string> GetPartNaming(std::int32_t part, std::uint32_t instrumentIndex)
{
    // Must precede the unsigned cast, which would turn -1 into 4294967295.
    if (part < 0)
        return {};
    const auto partIndex = static_cast<std::uint32_t>(part);
    if (IsPresetHost(instrumentIndex))
        return GetPartNamePrefixes(partIndex, instrumentIndex);
    const std::string number = std::to_string(part);
    // Widened to 64 bits so that adding 1 to the largest part number cannot overflow.
    const std::string label = std::to_string(static_cast<std::int64_t>(part) + 1);
    switch (instrumentIndex)
    {
    case 4:
        return {"Patch" + number + "_", "Patch " + label};
    case 7:
        // Any part other than 0 is labelled "Lower", not just part 1.
        return {"PROG" + number + "_", part == 0 ? "Upper" : "Lower"};
    case 13:
    case 26:
        return {"Voice" + number + "_", "Voice " + label};
    default:
        return {};
    }
}

std::string GetInstrumentBrowserName(std::uint32_t instrumentIndex)
{
    return GetInstrumentShortName(instrumentIndex);
}

std::string InstrumentNameFromDisplayName(const std::string& displayName)
{
    return GetInstrumentNameFromShortName(displayName);
}

std::int32_t CountVariations(const std::vector<std::string>& instrumentIndexes)
{
    return CountVariations(instrumentIndexes, InstrumentVariations);
}

std::pair<std::int32_t, std::string> GetVariationOffsetAndName(const std::vector<std::string>& instrumentIndexes,
                                                               std::int32_t instrumentIndex)
{
    return GetVariationOffsetAndName(instrumentIndexes, instrumentIndex, InstrumentVariations);
}

std::int32_t CountVariations(const std::vector<std::string>& instrumentIndexes, const VariationTable& variations)
{
    std::int32_t count = 0;
    for (const std::int32_t index : ListedIndexes(instrumentIndexes))
        count += EntriesOf(variations, index);
    return count;
}

std::pair<std::int32_t, std::string> GetVariationOffsetAndName(const std::vector<std::string>& instrumentIndexes,
                                                               std::int32_t instrumentIndex,
                                                               const VariationTable& variations)
{
    // Sums the entries of the smaller listed indexes. With "7" and "4" listed, 4 showing three
    // names and 0 hidden, index 7 gets 1 + 3 = 4.
    std::int32_t offset = 0;
    for (const std::int32_t index : ListedIndexes(instrumentIndexes))
    {
        if (index == instrumentIndex)
        {
            std::string name = RowName(index);
            const VariationSet* counted = CountedVariations(variations, index);
            // The row's name stays when the visible set is empty, as front() needs at least one
            // element.
            if (counted != nullptr && !counted->names.empty())
                name = counted->names.front();
            return {offset, name};
        }
        offset += EntriesOf(variations, index);
    }
    return {0, {}};
}
} // namespace Veloran::JuceVeloranLib
