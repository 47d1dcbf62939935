#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The kind of a product; the number is what the preset database stores.
enum class InstrumentCategory : std::int32_t
{
    None = 0,
    Instrument = 1,
    Keys = 2,
    Organ = 3,
    PresetHost = 4,
    Effect = 5,
    Hardware = 6,
};

// One product of the maker. Rows may share a name (editions of one product).
struct InstrumentEntry
{
    std::string name;
    // The edition, appended to the full name when greater than 1.
    std::int32_t version = 0;
    InstrumentCategory category = InstrumentCategory::None;
    // Placed between the name and the edition: " V", " " or empty.
    std::string suffix;
    // Web identifier, lower case with hyphens; may be empty.
    std::string slug;
};

inline constexpr std::size_t kInstrumentCount = 91;
// The row of this instrument.
inline constexpr std::int32_t OwnInstrumentIndex = 84;
// The row of the preset-host product's current edition.
inline constexpr std::int32_t PresetHostInstrumentIndex = 60;

// Indexed by instrument index, which presets and the database store: rows
// never move. Row 0 is "no instrument".
extern const std::array<InstrumentEntry, kInstrumentCount> InstrumentsTable;

struct VariationSet
{
    // The parameter that selects the variation.
    std::string paramName;
    // Position = variation number.
    std::vector<std::string> names;
    bool visibleInBrowser = false;
};

extern const std::map<std::int32_t, VariationSet> InstrumentVariations;
// Superseded instrument index -> the index that replaces it.
extern const std::map<std::int32_t, std::int32_t> InstrumentUpgrades;
// Old full name -> new full name.
extern const std::map<std::string, std::string> InstrumentNameChanges;
extern const std::map<std::int32_t, std::string> InstrumentShortNames;
// Instrument name -> (FX1 selector step, FX2 selector step).
extern const std::map<std::string, std::pair<std::int32_t, std::int32_t>> FxSelectorsByInstrumentName;

// The full display name: name, suffix and, when asked and greater than 1, the
// edition. Empty for row 0 and for indexes past the table.
std::string GetInstrumentName(std::uint32_t index, bool withVersion);
// The first row whose name equals the text exactly; 0 when none does.
std::int32_t GetInstrumentIndexFromName(const std::string& name);
// The first row whose full name with edition equals the text; 0 when none does.
std::int32_t GetInstrumentIndexFromKey(const std::string& key);
// The short name when the index has one, else the row's name; empty past the table.
std::string GetInstrumentShortName(std::uint32_t index);
// The row name of the first index whose short name is the text; the text itself
// when it is no short name.
std::string GetInstrumentNameFromShortName(const std::string& shortName);

// The row, or the empty row 0 for an index past the table.
const InstrumentEntry& GetInstrumentEntry(std::uint32_t index);
bool IsEffectInstrument(std::uint32_t index);

// The normalised value of variation `number` of a set: number / (count - 1),
// and 0 for a set of one.
float GetVariationNormalizedValue(const VariationSet& variations, std::size_t number);

// The FX selector steps for a preset-host part holding `index`: (0, 0) for
// no instrument, the table's pair for the row's name, (5, 7) otherwise.
std::pair<std::int32_t, std::int32_t> GetFxSelectorSteps(std::uint32_t index);
} // namespace Veloran::JuceVeloranLib
