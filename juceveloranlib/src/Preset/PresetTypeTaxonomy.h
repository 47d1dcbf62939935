#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The fixed type and subtype vocabulary of presets. Built during static
// initialisation and never written afterwards.
namespace Veloran::JuceVeloranLib
{
// Type name -> its subtypes in display order; types walk in byte order.
using TypeSubtypeMap = std::map<std::string, std::vector<std::string>>;

// Presets of instrument products.
extern const TypeSubtypeMap kInstrumentTypesSubtypes;
// Presets of effect products.
extern const TypeSubtypeMap kEffectTypesSubtypes;
// The instrument types in display order.
extern const std::vector<std::string> kInstrumentTypesOrder;
// The names the preset upgrades use for the same two maps (not copies).
extern const TypeSubtypeMap& InstrumentTypeSubtypes;
extern const TypeSubtypeMap& EffectTypeSubtypes;

// The effect map for an instrument row whose category is Effect, the
// instrument map otherwise (also for keys past the instruments table).
const TypeSubtypeMap& GetTypeTaxonomy(std::uint32_t instrumentKey);
// The map of this product as a whole (by its own row's category).
const TypeSubtypeMap& GetProductTypeTaxonomy();

// The first type, walking the map in its byte order, whose list holds the
// subtype exactly; none for an unlisted or empty subtype.
std::optional<std::string> FindTypeOfSubtype(const TypeSubtypeMap& taxonomy, const std::string& subtype);

// The subtypes offered for a type: `used` (the subtypes presets already use,
// kept first and in their order), then each listed subtype of the type not
// yet among them, in list order.
std::vector<std::string> AppendBuiltInSubtypes(std::vector<std::string> used, const TypeSubtypeMap& taxonomy,
                                               const std::string& type);
// The names of kInstrumentTypesOrder that occur in `types`, in that order;
// other names are dropped.
std::vector<std::string> SortTypesByDisplayOrder(const std::vector<std::string>& types);
// The types of the product's map, in walking order.
std::vector<std::string> GetProductTypeNames();
} // namespace Veloran::JuceVeloranLib
