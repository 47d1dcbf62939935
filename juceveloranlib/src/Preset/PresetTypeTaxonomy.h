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

// The effect map for an instrument row whose category is Effect, the
// instrument map otherwise (also for keys past the instruments table).
const TypeSubtypeMap& GetTypeTaxonomy(std::uint32_t instrumentKey);
} // namespace Veloran::JuceVeloranLib
