#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetTaxonomy.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"
#include "juceveloranlib/src/Preset/testing/CharacteristicCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Veloran::JuceVeloranLib;

namespace
{
// A kind that the catalogue lacks counts as 0, so a renamed or missing kind shows up as a wrong
// size and not as an exception from at().
std::size_t CountOf(const CharacteristicCatalogue& catalogue, const std::string& kind)
{
    const auto list = catalogue.find(kind);
    return list == catalogue.end() ? 0 : list->second.size();
}

// A rename table's answer for the key, "<none>" when it has nothing for it.
std::string Lookup(const NameRenames& table, const std::string& key)
{
    const auto found = table.find(key);
    return found == table.end() ? std::string("<none>") : found->second;
}

std::string LookupSubtype(const std::string& type, const std::string& subtype)
{
    const auto renames = SubtypeRenames.find(type);
    return renames == SubtypeRenames.end() ? std::string("<none>") : Lookup(renames->second, subtype);
}

// A type is known when it is a key of the instrument's map; a subtype is valid
// when the known type's list holds it.
bool KnownType(std::uint32_t instrument, const std::string& type)
{
    return GetTypeTaxonomy(instrument).count(type) != 0;
}

// An unknown type and a known type without the subtype both give false. Names are compared
// exactly, so "High pass" is valid under the effect type "Filter" and "high pass" is not.
bool ValidSubtype(std::uint32_t instrument, const std::string& type, const std::string& subtype)
{
    const TypeSubtypeMap& taxonomy = GetTypeTaxonomy(instrument);
    const auto found = taxonomy.find(type);
    return found != taxonomy.end() &&
           std::find(found->second.begin(), found->second.end(), subtype) != found->second.end();
}

// The first effect row and the first plain instrument row of the product table.
std::int32_t FirstRowOf(InstrumentCategory category)
{
    for (std::size_t i = 0; i < kInstrumentCount; ++i)
        if (InstrumentsTable[i].category == category)
            return static_cast<std::int32_t>(i);
    // No row has the category. Callers must check for -1 before they use the result as a row,
    // above all after a conversion to an unsigned type.
    return -1;
}
} // namespace

TEST(PresetTaxonomy, CatalogueSizesAndOrder)
{
    // The counts are pinned exactly, so adding or dropping a name in a catalogue means changing
    // the number here too.
    EXPECT_EQ(InstrumentCharacteristics.size(), 3u);
    EXPECT_EQ(CountOf(InstrumentCharacteristics, kCharacteristicsKind), 46u);
    EXPECT_EQ(CountOf(InstrumentCharacteristics, kStylesKind), 25u);
    EXPECT_EQ(CountOf(InstrumentCharacteristics, kGenresKind), 51u);
    EXPECT_EQ(EffectCharacteristics.size(), 3u);
    EXPECT_EQ(CountOf(EffectCharacteristics, kCharacteristicsKind), 39u);
    EXPECT_EQ(CountOf(EffectCharacteristics, kStylesKind), 27u);
    EXPECT_EQ(CountOf(EffectCharacteristics, kGenresKind), 51u);

    // Lists keep their own order, which is not sorted.
    const std::vector<std::string>& instrumentGenres = InstrumentCharacteristics.at("Genres");
    // Sorting would put "Detroit" before "Disco", "Indie Dance" before "Industrial" and "Soul/R&B"
    // before "Soundtrack". The instrument list has each of these pairs the other way round, so
    // sorting it would break these six lines.
    EXPECT_EQ(instrumentGenres[11], "Disco");
    EXPECT_EQ(instrumentGenres[12], "Detroit");
    EXPECT_EQ(instrumentGenres[30], "Industrial");
    EXPECT_EQ(instrumentGenres[31], "Indie Dance");
    EXPECT_EQ(instrumentGenres[42], "Soundtrack");
    EXPECT_EQ(instrumentGenres[43], "Soul/R&B");
    const std::vector<std::string>& effectGenres = EffectCharacteristics.at("Genres");
    // The effect list holds the same neighbours in the opposite order and spells "Soul / R&B" with
    // blanks around the slash. Neither an index nor a spelling can be carried over from one
    // catalogue to the other.
    EXPECT_EQ(effectGenres[11], "Detroit");
    EXPECT_EQ(effectGenres[12], "Disco");
    EXPECT_EQ(effectGenres[42], "Soul / R&B");
    EXPECT_EQ(effectGenres[43], "Soundtrack");
    EXPECT_EQ(InstrumentCharacteristics.at("Characteristics").front(), "Acoustic");
    EXPECT_EQ(InstrumentCharacteristics.at("Characteristics").back(), "Wah");
    EXPECT_EQ(EffectCharacteristics.at("Styles").back(), "Wide");

    // No list repeats a name.
    for (const CharacteristicCatalogue* catalogue : {&InstrumentCharacteristics, &EffectCharacteristics})
        for (const auto& [kind, names] : *catalogue)
            EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << kind;
}

TEST(PresetTaxonomy, WhitelistIsExact)
{
    struct Case
    {
        const CharacteristicCatalogue* catalogue;
        const char* kind;
        const char* name;
        bool allowed;
    };
    // Matching is exact in case, blanks and punctuation. The leading blank of " Ad Libs" belongs
    // to the name, and the two catalogues spell the same genre differently: "Hip Hop/Trap" for
    // instruments, "Hip Hop / Trap" for effects. Some genres are in one catalogue only, such as
    // "Latin" and "Neo-Classical".
    const Case cases[] = {
        {&InstrumentCharacteristics, "Characteristics", " Ad Libs", true},
        {&InstrumentCharacteristics, "Characteristics", "Ad Libs", false},
        {&InstrumentCharacteristics, "Characteristics", "Long", true},
        {&InstrumentCharacteristics, "Characteristics", "long", false},
        {&InstrumentCharacteristics, "Genres", "Hip Hop/Trap", true},
        {&InstrumentCharacteristics, "Genres", "Hip Hop / Trap", false},
        {&InstrumentCharacteristics, "Genres", "hip hop / trap", false},
        {&InstrumentCharacteristics, "Genres", "Latin", true},
        {&InstrumentCharacteristics, "Genres", "Neo-Classical", false},
        {&EffectCharacteristics, "Genres", "Hip Hop / Trap", true},
        {&EffectCharacteristics, "Genres", "Dub/Reggae", false},
        {&EffectCharacteristics, "Genres", "Dub / Reggae", true},
        {&EffectCharacteristics, "Genres", "Neo-Classical", true},
        {&EffectCharacteristics, "Genres", "Latin", false},
        {&EffectCharacteristics, "Styles", "Sci-Fi", true},
        // A name listed under another kind is not allowed here.
        {&InstrumentCharacteristics, "Styles", "Acoustic", false},
        {&InstrumentCharacteristics, "Moods", "Acoustic", false},
    };
    // The kind "Moods" is not in the catalogue, so that case also requires an unknown kind to give
    // false and not to throw.
    for (const Case& c : cases)
        EXPECT_EQ(IsCharacteristicAllowed(*c.catalogue, c.kind, c.name), c.allowed) << c.kind << " '" << c.name << "'";
}

TEST(PresetTaxonomy, PackAndBankNames)
{
    EXPECT_EQ(FactoryPackName, "Factory");
    EXPECT_EQ(VintageFactoryPackName, "Vintage Factory");
    EXPECT_EQ(VintageFactoryCharacteristic, "Vintage Factory");
    // The two constants have equal text but must be separate objects, one naming a characteristic
    // and the other a pack, so this compares addresses.
    EXPECT_NE(&VintageFactoryCharacteristic, &VintageFactoryPackName);
    EXPECT_EQ(InstrumentFactoryBanks, (std::vector<std::string>{"Factory", "Vintage Factory"}));
    EXPECT_EQ(EffectFactoryBanks, (std::vector<std::string>{"Factory", "Mono", "Stereo", "MonoToStereo"}));
    // An assertion and not an expectation, because the lines below index into the list and must
    // not run on a shorter one.
    ASSERT_EQ(ExtendedFactoryPacks.size(), 6u);
    EXPECT_EQ(ExtendedFactoryPacks[0], "Factory");
    EXPECT_EQ(ExtendedFactoryPacks[1], "Vintage Factory");
    // Starts at 2 because the first two packs carry no product name. rfind with position 0 can
    // match only at the very start, so a result of 0 means the pack begins with the name in row 22
    // and a blank, as "Lumora 2.0" does.
    for (std::size_t i = 2; i < ExtendedFactoryPacks.size(); ++i)
        EXPECT_EQ(ExtendedFactoryPacks[i].rfind(InstrumentsTable[22].name + " ", 0), 0u) << ExtendedFactoryPacks[i];
    // The pack names the browser's database holds for the sibling product's editions.
    EXPECT_EQ(ExtendedFactoryPacks, (std::vector<std::string>{"Factory", "Vintage Factory", "Lumora 2.0", "Lumora 3.0",
                                                              "Lumora 3.5", "Lumora 4.0"}));
    EXPECT_EQ(TutoCondition.at("next"), 0);
    EXPECT_EQ(TutoCondition.at(""), 1);
    // Absence is tested with count(), since at() would throw for a missing key. The capital letter
    // alone makes this a different key.
    EXPECT_EQ(TutoCondition.count("Next"), 0u);
    EXPECT_EQ(TutorialPreActionName, "__Internal_PreAction");
}

TEST(PresetTaxonomy, CatalogueChoiceFollowsTheProductTable)
{
    const std::int32_t effect = FirstRowOf(InstrumentCategory::Effect);
    const std::int32_t keys = FirstRowOf(InstrumentCategory::Keys);
    // Refuses the -1 of a missing category and also row 0, which the loop below expects to get the
    // instrument catalogue.
    ASSERT_GT(effect, 0);
    ASSERT_GT(keys, 0);
    // Comparing addresses proves that the shared table itself is returned. A copy with equal
    // contents would fail.
    EXPECT_EQ(&GetCharacteristicsCatalogue(effect), &EffectCharacteristics);
    EXPECT_EQ(&GetCharacteristicsCatalogue(keys), &InstrumentCharacteristics);
    // The row numbers 1000 and -1 show that an index outside the table must still yield a usable
    // catalogue, the instrument one.
    for (std::int32_t index : {0, 60, 84, 91, 1000, -1})
        EXPECT_EQ(&GetCharacteristicsCatalogue(index), &InstrumentCharacteristics) << index;

    // This product is an instrument.
    EXPECT_EQ(&GetProductCharacteristics(), &InstrumentCharacteristics);
    EXPECT_EQ(&GetProductFactoryBanks(), &InstrumentFactoryBanks);

    // Rows 22 and 60 share the extended pack list and an effect row gets the effect banks. The
    // remaining rows tried here get the plain instrument banks, including 91, which lies past the
    // table.
    EXPECT_EQ(&GetFactoryPacksOfInstrument(22), &ExtendedFactoryPacks);
    EXPECT_EQ(&GetFactoryPacksOfInstrument(60), &ExtendedFactoryPacks);
    EXPECT_EQ(&GetFactoryPacksOfInstrument(effect), &EffectFactoryBanks);
    EXPECT_EQ(&GetFactoryPacksOfInstrument(84), &InstrumentFactoryBanks);
    EXPECT_EQ(&GetFactoryPacksOfInstrument(1), &InstrumentFactoryBanks);
    EXPECT_EQ(&GetFactoryPacksOfInstrument(91), &InstrumentFactoryBanks);
}

TEST(PresetTaxonomy, FactoryBanksOfTheProduct)
{
    EXPECT_TRUE(IsFactoryBank("Factory"));
    EXPECT_TRUE(IsFactoryBank("Vintage Factory"));
    // Besides the two fixed names, a bank counts as a factory bank when it is called after the
    // product in row 60, followed by " Factory".
    EXPECT_TRUE(IsFactoryBank(InstrumentsTable[60].name + " Factory"));
    // "Mono" is in EffectFactoryBanks, but this product is an instrument and so does not accept
    // it.
    EXPECT_FALSE(IsFactoryBank("Mono"));
    EXPECT_FALSE(IsFactoryBank("factory"));
    EXPECT_FALSE(IsFactoryBank("User"));
    EXPECT_FALSE(IsFactoryBank(""));
}

TEST(PresetTaxonomy, TypeAndSubtypeRenames)
{
    EXPECT_EQ(TypeRenames.size(), 6u);
    // The first six pairs cover the whole table. None of their targets is itself a key, so one
    // lookup gives the final name: "Percussion" becomes "Drums", and looking up "Drums" finds
    // nothing more.
    const std::pair<const char*, const char*> types[] = {
        {"Percussive", "Drums"}, {"Percussion", "Drums"},  {"Dorer", "Dorer & Winds"},
        {"Synth Lead", "Lead"},  {"SFX", "Sound Effects"}, {"Guitar", "Keys"},
        {"Drums", "<none>"},     {"percussive", "<none>"}, {"", "<none>"},
    };
    // Lookup returns a std::string, so the comparison with the character pointer is by text and
    // not by address.
    for (const auto& [from, to] : types)
        EXPECT_EQ(Lookup(TypeRenames, from), to) << from;

    EXPECT_EQ(SubtypeRenames.size(), 2u);
    struct SubtypeCase
    {
        const char* type;
        const char* from;
        const char* to;
    };
    // The outer key is the new type name. A preset of type "Dorer" therefore needs its type
    // renamed first: TypeRenames gives "Dorer & Winds", and only under that name does "Woodwind"
    // become "Winds Acoustic". Several old names may share one target, as "Cinematic Piano" and
    // "Creative Piano" both become "Hybrid".
    const SubtypeCase subtypes[] = {
        {"Piano", "Grand Piano", "Acoustic Grand"},
        {"Piano", "Upright Piano", "Acoustic Upright"},
        {"Piano", "Cinematic Piano", "Hybrid"},
        {"Piano", "Creative Piano", "Hybrid"},
        {"Dorer & Winds", "Orchestral Dorer", "Dorer Acoustic"},
        {"Dorer & Winds", "Creative Dorer", "Dorer Hybrid"},
        {"Dorer & Winds", "Wind Ensemble", "Winds Hybrid"},
        {"Dorer & Winds", "Woodwind", "Winds Acoustic"},
        {"Dorer & Winds", "Synth Dorer", "Dorer Synth"},
        // Looked up under the preset's type only.
        {"Piano", "Woodwind", "<none>"},
        {"Dorer", "Woodwind", "<none>"},
        {"Keys", "Grand Piano", "<none>"},
    };
    for (const SubtypeCase& c : subtypes)
        EXPECT_EQ(LookupSubtype(c.type, c.from), c.to) << c.type << " / " << c.from;
    // Lookups never insert.
    EXPECT_EQ(SubtypeRenames.size(), 2u);
}

TEST(PresetTaxonomy, CharacteristicRenames)
{
    EXPECT_EQ(CharacteristicRenames.size(), 14u);
    const std::pair<const char*, const char*> cases[] = {
        {"Soundscapes", "Soundscape"},
        {"Sequence", "Sequence/Loop"},
        {"Overdrive", "Distorted"},
        {"Pop/Rock", "Pop"},
        {"Hip Hop / Trap", "Hip Hop/Trap"},
        {"Aggressive", ""},
        {"Arpeggio", ""},
        {"Kick", ""},
        {"Synth Choir", ""},
        {"Woodwind", ""},
        {"Initial", ""},
        {"Long", ""},
        {"Phase", ""},
        {"Quiet", ""},
        {"hip hop / trap", "<none>"},
        {"Soundscape", "<none>"},
        {"Acoustic", "<none>"},
    };
    for (const auto& [from, to] : cases)
        EXPECT_EQ(Lookup(CharacteristicRenames, from), to) << from;
}

TEST(PresetTaxonomy, SubtypeByCharacteristic)
{
    // Which legacy type reads which table is the upgrade's (PresetUpgradeTest.TaxonomyOfLegacyTypes).
    EXPECT_EQ(BassSubtypeByCharacteristic.size(), 6u);
    EXPECT_EQ(LeadSubtypeByCharacteristic.size(), 10u);
    EXPECT_EQ(PadSubtypeByCharacteristic.size(), 14u);
    EXPECT_EQ(SfxSubtypeByCharacteristic.size(), 3u);
    EXPECT_EQ(StringsSubtypeByCharacteristic.size(), 3u);

    struct Case
    {
        const NameRenames* table;
        const char* from;
        const char* to;
    };
    // The same characteristic leads to a different subtype in each table: "Long" gives "Ambient
    // Pad" for pads, "Bowed Strings" for strings and nothing for bass. Choosing the table by type
    // therefore has to come before the lookup.
    const Case cases[] = {
        {&BassSubtypeByCharacteristic, "Short", "Plucked Bass"},
        {&BassSubtypeByCharacteristic, "Quiet", "Sub Bass"},
        {&LeadSubtypeByCharacteristic, "Ensemble", "Poly Lead"},
        {&LeadSubtypeByCharacteristic, "Funky", "Solo Lead"},
        {&PadSubtypeByCharacteristic, "Long", "Ambient Pad"},
        {&PadSubtypeByCharacteristic, "Soundtrack", "Evolving Pad"},
        {&SfxSubtypeByCharacteristic, "Noise", "Noise"},
        {&SfxSubtypeByCharacteristic, "Soundtrack", "Soundtrack"},
        {&SfxSubtypeByCharacteristic, "Ambient", "Ambient SFX"},
        {&StringsSubtypeByCharacteristic, "Long", "Bowed Strings"},
        {&StringsSubtypeByCharacteristic, "Short", "Plucked Strings"},
        {&BassSubtypeByCharacteristic, "Long", "<none>"},
    };
    for (const Case& c : cases)
    {
        const auto found = c.table->find(c.from);
        EXPECT_EQ(found == c.table->end() ? std::string("<none>") : found->second, c.to) << c.from;
    }
}

TEST(PresetTaxonomy, ReadFromManyThreads)
{
    // The tables are shared constants: concurrent readers need no lock.
    std::vector<std::thread> threads;
    // One counter per thread: each thread writes only its own element, so the increments need no
    // lock or atomic.
    std::vector<int> hits(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &hits] {
            // The threads only count. The expectations run on the main thread once the counting is
            // over. The index t is captured by value because the loop goes on changing it while
            // the threads run.
            for (int i = 0; i < 1000; ++i)
                if (IsCharacteristicAllowed(GetCharacteristicsCatalogue(84), "Genres", "Lofi") &&
                    SubtypeRenames.at("Piano").count("Grand Piano") != 0)
                    ++hits[static_cast<std::size_t>(t)];
        });
    // Joining makes the counters readable without a race. It is also required before the vector is
    // destroyed, because destroying a std::thread that is still joinable ends the program.
    for (std::thread& thread : threads)
        thread.join();
    for (int h : hits)
        EXPECT_EQ(h, 1000);
}

namespace
{
// The keys come out in the map's own iteration order, which is what the tests call walking order.
std::vector<std::string> KeysOf(const TypeSubtypeMap& taxonomy)
{
    std::vector<std::string> keys;
    for (const auto& entry : taxonomy)
        keys.push_back(entry.first);
    return keys;
}

// Adds up the list lengths, so a subtype listed under two types counts twice, as "Doubler" does in
// the effect map.
std::size_t SubtypeCount(const TypeSubtypeMap& taxonomy)
{
    std::size_t count = 0;
    for (const auto& entry : taxonomy)
        count += entry.second.size();
    return count;
}

// Picks the map for the row, then searches its lists for the subtype. Where several types list it,
// the first in walking order wins.
std::string TypeOf(std::uint32_t instrument, const std::string& subtype)
{
    return FindTypeOfSubtype(GetTypeTaxonomy(instrument), subtype).value_or("<none>");
}

// When there is no effect row, the -1 turns into 0xFFFFFFFF. GetTypeTaxonomy answers that value
// with the instrument map, so a missing row would not show by itself.
std::uint32_t EffectRow()
{
    return static_cast<std::uint32_t>(FirstRowOf(InstrumentCategory::Effect));
}
} // namespace

TEST(PresetTypeTaxonomy, SizesAndWalkingOrder)
{
    // The totals count types and subtypes separately, so moving a subtype from one type to another
    // leaves them unchanged.
    EXPECT_EQ(kInstrumentTypesSubtypes.size(), 15u);
    EXPECT_EQ(SubtypeCount(kInstrumentTypesSubtypes), 75u);
    EXPECT_EQ(kEffectTypesSubtypes.size(), 13u);
    EXPECT_EQ(SubtypeCount(kEffectTypesSubtypes), 115u);
    EXPECT_EQ(
        KeysOf(kInstrumentTypesSubtypes),
        (std::vector<std::string>{"Bass", "Custom", "Dorer & Winds", "Drums", "Electric Piano", "Keys", "Lead", "Organ",
                                  "Pad", "Piano", "Sequence", "Sound Effects", "Strings", "Template", "Vocal"}));
    // The capital X sorts before the small i.
    EXPECT_EQ(KeysOf(kEffectTypesSubtypes),
              (std::vector<std::string>{"Custom", "Delay", "Distortion", "Dynamics", "EQ", "FX Chain", "Filter",
                                        "Modulation", "Other", "Pitch", "Reverb", "Template", "Utilities"}));
    // The display order is a list of its own, independent of the map's sorted keys: "Keys" is
    // second here but sixth in the map.
    EXPECT_EQ(kInstrumentTypesOrder, (std::vector<std::string>{"Bass", "Keys", "Lead", "Pad", "Piano", "Electric Piano",
                                                               "Organ", "Strings", "Dorer & Winds", "Drums", "Sequence",
                                                               "Vocal", "Sound Effects", "Custom", "Template"}));
    // Comparing as sets ignores the order and requires the same type names on both sides. A type
    // added to the map must also be added to the display order.
    const std::set<std::string> ordered(kInstrumentTypesOrder.begin(), kInstrumentTypesOrder.end());
    const std::vector<std::string> keys = KeysOf(kInstrumentTypesSubtypes);
    EXPECT_EQ(ordered, std::set<std::string>(keys.begin(), keys.end()));
    // Subtype lists keep their given order.
    EXPECT_EQ(kInstrumentTypesSubtypes.at("Keys").front(), "Classic Synth Keys");
    EXPECT_EQ(kInstrumentTypesSubtypes.at("Keys").back(), "Mallets");
    EXPECT_EQ(kEffectTypesSubtypes.at("Modulation").back(), "Frequency Shifter");
}

TEST(PresetTypeTaxonomy, NoInstrumentSubtypeUnderTwoTypes)
{
    // insert() reports false for a name already seen. With unique names, looking up the type of an
    // instrument subtype has a single answer. The effect map does not keep this rule.
    std::set<std::string> seen;
    for (const auto& [type, subtypes] : kInstrumentTypesSubtypes)
        for (const std::string& subtype : subtypes)
            EXPECT_TRUE(seen.insert(subtype).second) << subtype << " under " << type;
}

TEST(PresetTypeTaxonomy, SpellingsAreExact)
{
    for (const char* subtype : {"High pass", "Low pass", "Multi-tap Delay", "Ping-Pong Delay", "Unison/Spread",
                                "M/S EQ", "M/S Delay", "Cabinet & Speaker"})
        EXPECT_NE(FindTypeOfSubtype(kEffectTypesSubtypes, subtype), std::nullopt) << subtype;
    EXPECT_EQ(kInstrumentTypesSubtypes.count("Dorer & Winds"), 1u);
}

TEST(PresetTypeTaxonomy, TypeOfSubtype)
{
    const std::uint32_t effect = EffectRow();
    // Guards against the converted -1 from EffectRow, with which the effect cases would silently
    // run against the instrument map.
    ASSERT_LT(effect, kInstrumentCount);
    struct Case
    {
        std::uint32_t instrument;
        const char* subtype;
        const char* type;
    };
    // The same subtype can belong to different types in the two maps: "Vocoder" is under "Vocal"
    // for instruments and under "Pitch" for effects. "Template" is a type in both, but only the
    // effect map also lists it as a subtype, under "Other".
    const Case cases[] = {
        {effect, "Doubler", "Delay"}, // first of its two types in walking order
        {84, "Doubler", "<none>"},       {84, "Vocoder", "Vocal"},
        {effect, "Vocoder", "Pitch"},    {84, "Sub Bass", "Bass"},
        {effect, "Sub Bass", "Other"},   {84, "Template", "<none>"},
        {effect, "Template", "Other"},   {effect, "high pass", "<none>"},
        {effect, "High pass", "Filter"}, {84, "", "<none>"},
        {effect, "", "<none>"},          {91, "Doubler", "<none>"}, // past the table: the instrument map
        {1000, "Vocoder", "Vocal"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypeOf(c.instrument, c.subtype), c.type) << c.instrument << " " << c.subtype;
}

TEST(PresetTypeTaxonomy, MapChoice)
{
    EXPECT_EQ(&GetTypeTaxonomy(84), &kInstrumentTypesSubtypes);
    EXPECT_EQ(&GetTypeTaxonomy(EffectRow()), &kEffectTypesSubtypes);
    EXPECT_EQ(&GetTypeTaxonomy(91), &kInstrumentTypesSubtypes);
    // This is the value that an index of -1 becomes when converted to an unsigned row number.
    EXPECT_EQ(&GetTypeTaxonomy(0xFFFFFFFFu), &kInstrumentTypesSubtypes);
    EXPECT_EQ(&GetProductTypeTaxonomy(), &kInstrumentTypesSubtypes);
    // One table under both names.
    EXPECT_EQ(&InstrumentTypeSubtypes, &kInstrumentTypesSubtypes);
    EXPECT_EQ(&EffectTypeSubtypes, &kEffectTypesSubtypes);
}

TEST(PresetTypeTaxonomy, KnownTypesAndValidSubtypes)
{
    const std::uint32_t effect = EffectRow();
    // Runs the same checks on both maps, since "Template" and "Custom" are known types with no
    // subtypes in either.
    for (const std::uint32_t instrument : {84u, effect})
    {
        EXPECT_TRUE(KnownType(instrument, "Template"));
        EXPECT_TRUE(KnownType(instrument, "Custom"));
        EXPECT_FALSE(ValidSubtype(instrument, "Template", "Template"));
        EXPECT_FALSE(ValidSubtype(instrument, "Custom", ""));
        EXPECT_FALSE(KnownType(instrument, "custom"));
        EXPECT_FALSE(KnownType(instrument, ""));
    }
    EXPECT_TRUE(ValidSubtype(effect, "Filter", "High pass"));
    EXPECT_FALSE(ValidSubtype(effect, "Filter", "high pass"));
    // The subtype "Template" is valid under "Other", although the type of the same name has none.
    EXPECT_TRUE(ValidSubtype(effect, "Other", "Template"));
    EXPECT_FALSE(KnownType(84, "Filter"));
    EXPECT_FALSE(ValidSubtype(84, "Synth Lead", "Solo Lead")); // an old type name
    EXPECT_TRUE(ValidSubtype(84, "Lead", "Solo Lead"));
}

TEST(PresetTypeTaxonomy, OfferedSubtypes)
{
    // Used subtypes first, then the listed ones not yet present.
    EXPECT_EQ(AppendBuiltInSubtypes({"Zeta", "Sub Bass"}, kInstrumentTypesSubtypes, "Bass"),
              (std::vector<std::string>{"Zeta", "Sub Bass", "Bass Line", "Hard Bass", "Plucked Bass", "Soft Bass"}));
    // The comparison respects case, so "sub bass" does not stand in for "Sub Bass": one used name
    // plus the five listed for "Bass" makes six.
    EXPECT_EQ(AppendBuiltInSubtypes({"sub bass"}, kInstrumentTypesSubtypes, "Bass").size(), 6u);
    // Custom and Template list nothing: only what the database holds.
    EXPECT_EQ(AppendBuiltInSubtypes({"Mine"}, kInstrumentTypesSubtypes, "Custom"), (std::vector<std::string>{"Mine"}));
    EXPECT_TRUE(AppendBuiltInSubtypes({}, kInstrumentTypesSubtypes, "Template").empty());
    // A type that the map lacks adds nothing and gives back the used names unchanged.
    EXPECT_EQ(AppendBuiltInSubtypes({"X"}, kInstrumentTypesSubtypes, "Unknown"), (std::vector<std::string>{"X"}));
}

TEST(PresetTypeTaxonomy, DisplayOrderCountersAndTypeList)
{
    // The result follows kInstrumentTypesOrder and not the input. A name missing from that order
    // is dropped, as the old type name "Synth Lead" is here.
    EXPECT_EQ(SortTypesByDisplayOrder({"Custom", "Bass", "Synth Lead", "Template"}),
              (std::vector<std::string>{"Bass", "Custom", "Template"}));
    // A type given twice appears once in the result.
    EXPECT_EQ(SortTypesByDisplayOrder({"Vocal", "Keys", "Vocal"}), (std::vector<std::string>{"Keys", "Vocal"}));
    EXPECT_TRUE(SortTypesByDisplayOrder({}).empty());

    // The product's type names come in the map's order, not in the display order.
    EXPECT_EQ(GetProductTypeNames(), KeysOf(kInstrumentTypesSubtypes));
}

TEST(PresetTypeTaxonomy, ReadFromManyThreads)
{
    std::vector<std::thread> threads;
    std::vector<int> hits(4, 0);
    // Looked up once before the threads start and then copied into each of them.
    const std::uint32_t effect = EffectRow();
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, effect, &hits] {
            // Each round reads both maps, the effect map through FindTypeOfSubtype and the
            // instrument map through ValidSubtype, and counts only if both answers are right.
            for (int i = 0; i < 1000; ++i)
                if (TypeOf(effect, "Doubler") == "Delay" && ValidSubtype(84u, "Pad", "Choir"))
                    ++hits[static_cast<std::size_t>(t)];
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int h : hits)
        EXPECT_EQ(h, 1000);
}
