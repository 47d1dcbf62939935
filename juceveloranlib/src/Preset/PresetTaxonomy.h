#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The fixed vocabulary of preset classification (type, subtype, pack and the
// three kinds of characteristics) and the tables that bring presets saved under
// older classifications up to date. Every table is a constant built during
// static initialisation and never written afterwards, so any thread reads it
// without locking. Code that runs during static initialisation of another
// source file must not read them.
namespace Veloran::JuceVeloranLib
{
// Characteristic kind ("Characteristics", "Styles", "Genres") -> allowed names,
// in their catalogue order.
using CharacteristicCatalogue = std::map<std::string, std::vector<std::string>>;
// Old name -> new name; an empty new name means the old one is removed.
using NameRenames = std::map<std::string, std::string>;

// The three kinds, as keys of the catalogues and of preset metadata.
inline constexpr const char* kCharacteristicsKind = "Characteristics";
inline constexpr const char* kStylesKind = "Styles";
inline constexpr const char* kGenresKind = "Genres";

// For presets of instruments that are not effects.
extern const CharacteristicCatalogue InstrumentCharacteristics;
// For presets of effects.
extern const CharacteristicCatalogue EffectCharacteristics;

extern const std::string FactoryPackName;        // "Factory"
extern const std::string VintageFactoryPackName; // "Vintage Factory"
// FactoryPackName, VintageFactoryPackName.
extern const std::vector<std::string> InstrumentFactoryBanks;
// "Factory", "Mono", "Stereo", "MonoToStereo".
extern const std::vector<std::string> EffectFactoryBanks;
// The two factory packs, then the packs of the sibling product's editions.
extern const std::vector<std::string> ExtendedFactoryPacks;
// Same text as VintageFactoryPackName, kept apart: the browser lists this
// characteristic first.
extern const std::string VintageFactoryCharacteristic;

// Old characteristic -> new subtype, one table per old type.
extern const NameRenames BassSubtypeByCharacteristic;    // type "Bass"
extern const NameRenames LeadSubtypeByCharacteristic;    // type "Lead"
extern const NameRenames PadSubtypeByCharacteristic;     // type "Pad"
extern const NameRenames SfxSubtypeByCharacteristic;     // type "SFX"
extern const NameRenames StringsSubtypeByCharacteristic; // type "Strings"

// Old type -> new type.
extern const NameRenames TypeRenames;
// Type -> (old subtype -> new subtype).
extern const std::map<std::string, NameRenames> SubtypeRenames;
// Old characteristic or style -> replacement (empty: removed).
extern const NameRenames CharacteristicRenames;

// Tutorial step condition word -> code ("next" 0, empty word 1).
extern const std::map<std::string, std::int32_t> TutoCondition;
// The name of the tutorial action's internal pre-action signal.
extern const std::string TutorialPreActionName; // "__Internal_PreAction"

// The catalogue for a preset of the given instrument index: the effect one
// when the index is a row of the product table whose category is Effect, the
// instrument one otherwise (also for indexes outside the table).
const CharacteristicCatalogue& GetCharacteristicsCatalogue(std::int32_t instrumentIndex);
// The catalogue and factory banks of this product as a whole (its own row).
const CharacteristicCatalogue& GetProductCharacteristics();
const std::vector<std::string>& GetProductFactoryBanks();
// The factory packs the browser checks for an instrument whose name changed:
// ExtendedFactoryPacks for rows 22 and 60, EffectFactoryBanks for effect
// rows, InstrumentFactoryBanks otherwise.
const std::vector<std::string>& GetFactoryPacksOfInstrument(std::int32_t instrumentIndex);

// Whether the bank is a factory bank of this product: listed in its factory
// banks, or the preset-host product's name followed by " Factory".
bool IsFactoryBank(const std::string& bank);
} // namespace Veloran::JuceVeloranLib
