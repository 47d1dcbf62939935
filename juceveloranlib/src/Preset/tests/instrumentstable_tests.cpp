/*
 * Guards the static instrument table and the lookups over it: full names, short names, variations,
 * upgrades, renames and effect selector steps. Rows are addressed by index, and row 0 is the empty
 * entry that also serves as the answer for "not found" and for indexes past the end. Some tests
 * pin single rows and totals that other code depends on; others walk a whole table and check that
 * its entries fit the main table. An edit of a table therefore usually needs the matching count
 * here changed too. The tests read constants and can run in any order.
 */
#include "juceveloranlib/src/Preset/InstrumentsTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

using namespace Veloran::JuceVeloranLib;

namespace
{
// The pinned columns of one row, compared field by field so that a failure shows which column
// moved.
struct FixedRow
{
    std::uint32_t index;
    const char* name;
    std::int32_t version;
    InstrumentCategory category;
    const char* suffix;
    const char* slug;
};
} // namespace

TEST(InstrumentsTable, RowsTheSystemReliesOn)
{
    EXPECT_EQ(InstrumentsTable.size(), 91u);
    EXPECT_EQ(OwnInstrumentIndex, 84);
    EXPECT_EQ(PresetHostInstrumentIndex, 60);
    // The suffix is pinned with its blanks because full names are joined from it: row 1 has a
    // single blank before its edition number, row 60 has " V" and shows no number.
    const FixedRow rows[] = {
        {0, "", 0, InstrumentCategory::None, "", ""},
        {1, "Ondine", 4, InstrumentCategory::PresetHost, " ", "ondine"},
        {60, "Ondine", 5, InstrumentCategory::PresetHost, " V", "ondine-v"},
        {84, "Corvane DORER", 1, InstrumentCategory::Instrument, "", "corvane-dorer"},
    };
    for (const FixedRow& r : rows)
    {
        SCOPED_TRACE(r.index);
        const InstrumentEntry& e = InstrumentsTable[r.index];
        EXPECT_EQ(e.name, r.name);
        EXPECT_EQ(e.version, r.version);
        EXPECT_EQ(e.category, r.category);
        EXPECT_EQ(e.suffix, r.suffix);
        EXPECT_EQ(e.slug, r.slug);
    }
    // The category's numeric value is pinned as well as its name, so reordering the enumeration
    // fails here.
    EXPECT_EQ(static_cast<int>(InstrumentsTable[OwnInstrumentIndex].category), 1);
    EXPECT_FALSE(IsEffectInstrument(OwnInstrumentIndex));
}

TEST(InstrumentsTable, RowsAreWellFormed)
{
    // Both sets find duplicates: insert reports false in its second value when the text is already
    // there.
    std::set<std::string> slugs;
    std::set<std::string> fullNames;
    int presetHosts = 0;
    // Starts at 1 because row 0 is the empty entry and would fail the checks for a name, a version
    // and a category.
    for (std::uint32_t i = 1; i < kInstrumentCount; ++i)
    {
        SCOPED_TRACE(i);
        const InstrumentEntry& e = InstrumentsTable[i];
        EXPECT_FALSE(e.name.empty());
        EXPECT_GE(e.version, 1);
        EXPECT_NE(e.category, InstrumentCategory::None);
        EXPECT_TRUE(e.suffix.empty() || e.suffix == " " || e.suffix == " V") << e.suffix;
        // The cast to unsigned char is needed because islower and isdigit are undefined for
        // negative char values.
        for (char ch : e.slug)
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(ch)) || std::isdigit(static_cast<unsigned char>(ch)) ||
                        ch == '-')
                << e.slug;
        EXPECT_TRUE(slugs.insert(e.slug).second) << e.slug;
        // Every row can be found again by its full name.
        const std::string full = GetInstrumentName(i, true);
        EXPECT_TRUE(fullNames.insert(full).second) << full;
        // Going from index to full name and back must give the same index, which holds only while
        // full names are unique.
        EXPECT_EQ(GetInstrumentIndexFromKey(full), static_cast<std::int32_t>(i)) << full;
        if (e.category == InstrumentCategory::PresetHost)
            ++presetHosts;
    }
    // The preset-host product's editions are rows 1, 50 and 60.
    EXPECT_EQ(presetHosts, 3);
    EXPECT_EQ(InstrumentsTable[50].category, InstrumentCategory::PresetHost);
    EXPECT_EQ(InstrumentsTable[22].name, "Lumora");
}

TEST(InstrumentsTable, GetInstrumentName)
{
    struct Case
    {
        std::uint32_t index;
        bool withVersion;
        const char* expected;
    };
    // The edition number is appended only for some rows. Row 1 gives "Ondine" + " " + "4" with the
    // version and "Ondine " with its trailing blank without it. Row 60 reads "Ondine V" either
    // way. Index 0 and indexes past the table, up to the largest 32-bit value, give an empty text.
    const Case cases[] = {
        {0, true, ""},
        {0, false, ""},
        {91, true, ""},
        {0xFFFFFFFFu, true, ""},
        {60, true, "Ondine V"},
        {60, false, "Ondine V"},
        {1, true, "Ondine 4"},
        {1, false, "Ondine "},
        {84, true, "Corvane DORER"},
        {84, false, "Corvane DORER"},
        {15, true, "Halcyon Strings"}, // edition 2, never shown
        {22, true, "Lumora"},          // edition 4, never shown
        {40, true, "Basalt 2"},
        {40, false, "Basalt "},
        {64, true, "Nimbus Reverb V2"},
        {3, true, "Basalt"}, // edition 1 is not shown
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.index) + (c.withVersion ? " with" : " without"));
        EXPECT_EQ(GetInstrumentName(c.index, c.withVersion), c.expected);
    }
}

TEST(InstrumentsTable, IndexFromNameAndKey)
{
    struct Case
    {
        const char* text;
        std::int32_t fromName;
        std::int32_t fromKey;
    };
    // The name lookup compares the bare name, the key lookup the full name. "Ondine" finds row 1
    // by name but no row by key, because the editions' full names carry more; "Ondine 4" is the
    // reverse. "Basalt" finds row 3 both ways, since its edition 1 is not shown. A result of 0
    // means not found.
    const Case cases[] = {
        {"Ondine", 1, 0}, // lowest of the rows sharing the name
        {"Ondine V", 0, 60},       {"Ondine 4", 0, 1},      {"Ondine ", 0, 0},
        {"Corvane DORER", 84, 84}, {"corvane dorer", 0, 0}, {"", 0, 0}, // row 0 matches the empty text
        {"Nothing Like It", 0, 0}, {"Basalt", 3, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetInstrumentIndexFromName(c.text), c.fromName);
        EXPECT_EQ(GetInstrumentIndexFromKey(c.text), c.fromKey);
    }
}

TEST(InstrumentsTable, ShortNames)
{
    EXPECT_EQ(InstrumentShortNames.size(), 7u);
    EXPECT_EQ(GetInstrumentShortName(60), "Multi");
    EXPECT_EQ(GetInstrumentShortName(84), "Corv. DORER");
    EXPECT_EQ(GetInstrumentShortName(1), "Ondine"); // the row's name, not the full name
    // Row 40 has no short name of its own, so the bare row name is returned, without edition or
    // trailing blank.
    EXPECT_EQ(GetInstrumentShortName(40), "Basalt");
    EXPECT_EQ(GetInstrumentShortName(0), "");
    EXPECT_EQ(GetInstrumentShortName(91), "");
    EXPECT_EQ(GetInstrumentShortName(0xFFFFFFFFu), "");

    EXPECT_EQ(GetInstrumentNameFromShortName("Multi"), "Ondine");
    EXPECT_EQ(GetInstrumentNameFromShortName("Corv. DORER"), "Corvane DORER");
    // A text that is no short name passes through unchanged, so callers can hand in a full name as
    // well.
    EXPECT_EQ(GetInstrumentNameFromShortName("Not a short name"), "Not a short name");
    EXPECT_EQ(GetInstrumentNameFromShortName(""), "");
    // Each pair must work in both directions. The way back gives the row's bare name, so "Multi"
    // leads to "Ondine" and not to "Ondine V".
    for (const auto& [index, shortName] : InstrumentShortNames)
    {
        SCOPED_TRACE(shortName);
        // Must be an ASSERT: the index is used on the table a few lines below, and a bad one has
        // to end the test first.
        ASSERT_LT(index, 91);
        EXPECT_EQ(GetInstrumentShortName(static_cast<std::uint32_t>(index)), shortName);
        EXPECT_EQ(GetInstrumentNameFromShortName(shortName), InstrumentsTable[index].name);
    }
}

TEST(InstrumentsTable, Variations)
{
    // The total is made of the parts counted below: 1 undefined entry, 16 stereo/mono rows, 1
    // three-way row and 1 instrument row make 19.
    ASSERT_EQ(InstrumentVariations.size(), 19u);
    const VariationSet& undefined = InstrumentVariations.at(0);
    EXPECT_EQ(undefined.paramName, "");
    EXPECT_EQ(undefined.names, std::vector<std::string>{"Undefined"});
    EXPECT_FALSE(undefined.visibleInBrowser);
    // The own instrument has no entry, so code must not look it up with at(), which would throw.
    EXPECT_EQ(InstrumentVariations.count(OwnInstrumentIndex), 0u);

    const std::vector<std::string> stereoMono = {"Stereo", "Mono"};
    const std::vector<std::string> threeWay = {"Stereo", "MonoToStereo", "Mono"};
    int stereoMonoRows = 0;
    int threeWayRows = 0;
    int instrumentRows = 0;
    for (const auto& [index, set] : InstrumentVariations)
    {
        SCOPED_TRACE(index);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 91);
        EXPECT_FALSE(set.visibleInBrowser);
        // The undefined entry at 0 was checked above and belongs to row 0, which has no category
        // to compare.
        if (index == 0)
            continue;
        const InstrumentCategory category = InstrumentsTable[index].category;
        // The names decide the branch: the two channel layouts belong to effects with the
        // parameter name "Variations", anything else must be an instrument with three names and a
        // parameter name of its own.
        if (set.names == stereoMono || set.names == threeWay)
        {
            EXPECT_EQ(category, InstrumentCategory::Effect);
            EXPECT_EQ(set.paramName, "Variations");
            (set.names == stereoMono ? stereoMonoRows : threeWayRows)++;
        }
        else
        {
            EXPECT_EQ(category, InstrumentCategory::Instrument);
            EXPECT_EQ(set.names.size(), 3u);
            EXPECT_FALSE(set.paramName.empty());
            EXPECT_NE(set.paramName, "Variations");
            ++instrumentRows;
        }
    }
    EXPECT_EQ(stereoMonoRows, 16);
    EXPECT_EQ(threeWayRows, 1);
    EXPECT_EQ(instrumentRows, 1);
}

TEST(InstrumentsTable, VariationNormalizedValue)
{
    // Sets with one, two, three and no names cover the cases of the formula, including those where
    // dividing by the number of names less one would divide by zero.
    const VariationSet one{"p", {"Only"}, false};
    const VariationSet two{"p", {"Stereo", "Mono"}, false};
    const VariationSet three{"p", {"a", "b", "c"}, false};
    const VariationSet none{"p", {}, false};
    EXPECT_EQ(GetVariationNormalizedValue(one, 0), 0.0f);
    EXPECT_EQ(GetVariationNormalizedValue(two, 0), 0.0f);
    EXPECT_EQ(GetVariationNormalizedValue(two, 1), 1.0f);
    // The value is the index over the number of names less one: 1 / (3 - 1) = 0.5. Index 9 is past
    // the last name and is held at 1.
    EXPECT_EQ(GetVariationNormalizedValue(three, 1), 0.5f);
    EXPECT_EQ(GetVariationNormalizedValue(three, 9), 1.0f);
    EXPECT_EQ(GetVariationNormalizedValue(none, 0), 0.0f);
}

TEST(InstrumentsTable, Upgrades)
{
    ASSERT_EQ(InstrumentUpgrades.size(), 8u);
    // The oldest preset-host edition points straight at row 60, not at row 50 between them.
    EXPECT_EQ(InstrumentUpgrades.at(1), 60);
    int chains = 0;
    for (const auto& [from, to] : InstrumentUpgrades)
    {
        SCOPED_TRACE(from);
        ASSERT_GT(from, 0);
        ASSERT_LT(from, 91);
        ASSERT_GT(to, 0);
        ASSERT_LT(to, 91);
        // Editions of one product, newer edition replacing the older.
        EXPECT_EQ(InstrumentsTable[from].category, InstrumentsTable[to].category);
        // Strictly older to newer, which also rules out a row that upgrades to itself and any
        // circle of upgrades.
        EXPECT_LT(InstrumentsTable[from].version, InstrumentsTable[to].version);
        EXPECT_EQ(InstrumentsTable[from].name, InstrumentsTable[to].name);
        // A target that has an upgrade itself makes a chain, so following an upgrade once may not
        // reach the newest edition.
        if (InstrumentUpgrades.count(to) != 0)
        {
            ++chains;
            EXPECT_EQ(InstrumentUpgrades.count(InstrumentUpgrades.at(to)), 0u); // two steps at most
        }
    }
    EXPECT_EQ(chains, 1);
    EXPECT_EQ(InstrumentUpgrades.count(OwnInstrumentIndex), 0u);
}

TEST(InstrumentsTable, NameChangesPointAtRows)
{
    ASSERT_EQ(InstrumentNameChanges.size(), 3u);
    EXPECT_EQ(InstrumentNameChanges.at("Ondine 4"), "Ondine V");
    for (const auto& [oldName, newName] : InstrumentNameChanges)
    {
        SCOPED_TRACE(oldName);
        // New names must be full names, as the key lookup compares those; 0 would mean that an old
        // preset's instrument leads nowhere.
        EXPECT_NE(GetInstrumentIndexFromKey(newName), 0);
    }
    EXPECT_EQ(GetInstrumentIndexFromKey(InstrumentNameChanges.at("Lumora Studio")), 22);
}

TEST(InstrumentsTable, FxSelectors)
{
    ASSERT_EQ(FxSelectorsByInstrumentName.size(), 11u);
    for (const auto& [name, steps] : FxSelectorsByInstrumentName)
    {
        SCOPED_TRACE(name);
        // The selectors are keyed by bare name, so the name lookup is used; the key lookup would
        // miss products whose full name shows an edition.
        const std::int32_t index = GetInstrumentIndexFromName(name);
        EXPECT_NE(index, 0);
        EXPECT_NE(index, OwnInstrumentIndex);
        EXPECT_GE(steps.first, 4);
        EXPECT_LE(steps.first, 7);
        EXPECT_GE(steps.second, 4);
        EXPECT_LE(steps.second, 7);
    }
    using Steps = std::pair<std::int32_t, std::int32_t>;
    // Index 0 gives no steps, while an instrument without an entry gets 5 and 7. Index 91 is past
    // the table and also gets these defaults, not those of index 0.
    EXPECT_EQ(GetFxSelectorSteps(0), (Steps{0, 0}));
    EXPECT_EQ(GetFxSelectorSteps(91), (Steps{5, 7}));
    EXPECT_EQ(GetFxSelectorSteps(OwnInstrumentIndex), (Steps{5, 7}));
    EXPECT_EQ(GetFxSelectorSteps(2), FxSelectorsByInstrumentName.at("Arcwave"));
    // Looked up by name, so every edition of a product shares its steps.
    EXPECT_EQ(GetFxSelectorSteps(62), FxSelectorsByInstrumentName.at("Basalt"));
}

TEST(InstrumentsTable, EntryAccessIsBoundsChecked)
{
    // Addresses are compared, not contents: an index out of range must return a reference to row 0
    // itself, so the result stays valid as long as the table does.
    EXPECT_EQ(&GetInstrumentEntry(91), &InstrumentsTable[0]);
    EXPECT_EQ(&GetInstrumentEntry(0xFFFFFFFFu), &InstrumentsTable[0]);
    EXPECT_EQ(GetInstrumentEntry(91).version, 0);
    EXPECT_EQ(&GetInstrumentEntry(84), &InstrumentsTable[84]);
    EXPECT_TRUE(IsEffectInstrument(6));
    // An index out of range falls back to row 0, whose category is None, and so is no effect.
    EXPECT_FALSE(IsEffectInstrument(91));
}
