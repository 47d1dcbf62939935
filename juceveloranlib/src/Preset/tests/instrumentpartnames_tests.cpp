/*
 * Pins how an instrument index becomes a part count, part naming, a browser name and a place in
 * the browser's variation numbering. The functions under test are called with plain values and
 * share no state between tests. Numbering runs over a list of instrument indexes given as text:
 * index 0 counts first, then the listed ones in ascending order, and an instrument's offset is the
 * sum of the counts before it. Some tests use the default variation table, in which each index
 * counts one; others pass a table of their own to reach real variation counts.
 */
#include "juceveloranlib/src/Preset/InstrumentPartNames.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace Veloran::JuceVeloranLib;

using Naming = std::pair<std::string, std::string>;

TEST(InstrumentPartNames, NumberOfParts)
{
    // Each pair is an instrument index and its expected number of parts. Index 0, index 91 just
    // past the table and 5000 must give 0 parts instead of reading outside the table.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {1, 2}, {7, 2}, {50, 2}, {60, 2}, {13, 12}, {26, 10}, {84, 0}, {0, 0}, {4, 0}, {90, 0}, {91, 0}, {5000, 0},
    };
    for (const auto& [instrument, parts] : cases)
        EXPECT_EQ(GetNbParts(instrument), parts) << instrument;
}

TEST(InstrumentPartNames, PartNaming)
{
    struct Case
    {
        std::int32_t part;
        std::uint32_t instrument;
        Naming naming;
    };
    // Parts count from 0, but the two naming schemes differ. For instrument 60 part 0 has no
    // naming and part 2 is "Part 2", while for instrument 13 part 0 is "Voice 1" and part 11 is
    // "Voice 12". Instrument 7 names part 0 "Upper" and gives "Lower" for parts 1 and 5. Negative
    // parts and indexes without parts give two empty texts.
    const Case cases[] = {
        {0, 60, {"", ""}},
        {2, 60, {"_Slot2_", "Part 2"}},
        {1, 1, {"_Slot1_", "Part 1"}},
        {1, 50, {"_Slot1_", "Part 1"}},
        {0, 13, {"Voice0_", "Voice 1"}},
        {11, 13, {"Voice11_", "Voice 12"}},
        {9, 26, {"Voice9_", "Voice 10"}},
        {0, 4, {"Patch0_", "Patch 1"}},
        {3, 4, {"Patch3_", "Patch 4"}},
        {0, 7, {"PROG0_", "Upper"}},
        {1, 7, {"PROG1_", "Lower"}},
        {5, 7, {"PROG5_", "Lower"}},
        {0, 84, {"", ""}},
        {3, 84, {"", ""}},
        {1, 91, {"", ""}},
        {-1, 60, {"", ""}},
        {-1, 13, {"", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPartNaming(c.part, c.instrument), c.naming) << c.part << " " << c.instrument;
}

TEST(InstrumentPartNames, BrowserNames)
{
    EXPECT_EQ(GetInstrumentBrowserName(84), "Corv. DORER");
    EXPECT_EQ(GetInstrumentBrowserName(60), "Multi");
    EXPECT_EQ(GetInstrumentBrowserName(2), InstrumentsTable[2].name);
    EXPECT_EQ(GetInstrumentBrowserName(0), "");
    EXPECT_EQ(GetInstrumentBrowserName(91), "");
    // The way back from a display name is exact: "corv. dorer" in lower case is no alias and comes
    // back unchanged, as does an unknown or an empty text.
    EXPECT_EQ(InstrumentNameFromDisplayName("Corv. DORER"), "Corvane DORER");
    EXPECT_EQ(InstrumentNameFromDisplayName("Multi"), "Ondine");
    EXPECT_EQ(InstrumentNameFromDisplayName("corv. dorer"), "corv. dorer");
    EXPECT_EQ(InstrumentNameFromDisplayName("No such alias"), "No such alias");
    EXPECT_EQ(InstrumentNameFromDisplayName(""), "");
}

TEST(InstrumentPartNames, CountVariationsOfTheTable)
{
    // No row of the table counts its variations: one entry per index.
    EXPECT_EQ(CountVariations({}), 1);
    // Index 0 is counted even for an empty list, so naming it, even twice, adds nothing.
    EXPECT_EQ(CountVariations({"0", "0"}), 1);
    EXPECT_EQ(CountVariations({"84"}), 2);
    // The repeated 84 counts once: 1 for index 0, then 1 each for 6, 84 and 500 gives 4.
    EXPECT_EQ(CountVariations({"84", "6", "84", "500"}), 4);
    EXPECT_EQ(GetVariationOffsetAndName({"84"}, 84), (std::pair<std::int32_t, std::string>{1, "Corvane DORER"}));
    // Offset 0 with an empty name is the answer for index 0 and also for 60, which is not in the
    // list.
    EXPECT_EQ(GetVariationOffsetAndName({"84"}, 0), (std::pair<std::int32_t, std::string>{0, ""}));
    EXPECT_EQ(GetVariationOffsetAndName({"84"}, 60), (std::pair<std::int32_t, std::string>{0, ""}));
    // An index past the table counts 1 and has no name.
    EXPECT_EQ(GetVariationOffsetAndName({"84", "500"}, 500), (std::pair<std::int32_t, std::string>{2, ""}));
}

TEST(InstrumentPartNames, CountedVariations)
{
    // The keys are instrument indexes. The flag at the end decides whether the names count: 8 has
    // two names but counts as one, and 10 is flagged but has no names.
    const VariationTable table = {
        {0, {"Variations", {"A", "B", "C"}, true}},
        {6, {"Variations", {"Stereo", "Mono"}, true}},
        {8, {"Variations", {"Stereo", "Mono"}, false}},
        {10, {"Variations", {}, true}},
    };
    EXPECT_EQ(CountVariations({}, table), 3);
    // The terms stand for indexes 0, 6, 8, 10 and 84 in turn, which makes 7. Index 84 has no
    // record in this table and so counts one.
    EXPECT_EQ(CountVariations({"6", "8", "10", "84"}, table), 3 + 2 + 1 + 0 + 1);
    // The smallest listed index above 0 starts after index 0's count.
    EXPECT_EQ(GetVariationOffsetAndName({"84", "6"}, 6, table), (std::pair<std::int32_t, std::string>{3, "Stereo"}));
    // Index 84 comes after 6 although it is listed first: 3 for index 0 plus 2 for index 6 puts it
    // at 5.
    EXPECT_EQ(GetVariationOffsetAndName({"84", "6"}, 84, table),
              (std::pair<std::int32_t, std::string>{5, "Corvane DORER"}));
    EXPECT_EQ(GetVariationOffsetAndName({"8"}, 8, table),
              (std::pair<std::int32_t, std::string>{3, InstrumentsTable[8].name}));
    // A counted record without names keeps the row's name and counts nothing.
    EXPECT_EQ(GetVariationOffsetAndName({"10", "84"}, 84, table),
              (std::pair<std::int32_t, std::string>{3, "Corvane DORER"}));
    EXPECT_EQ(GetVariationOffsetAndName({"10"}, 10, table),
              (std::pair<std::int32_t, std::string>{3, InstrumentsTable[10].name}));
    // Index 0 needs no listing; it starts at 0 and takes the first of its own variation names.
    EXPECT_EQ(GetVariationOffsetAndName({}, 0, table), (std::pair<std::int32_t, std::string>{0, "A"}));
}

TEST(InstrumentPartNames, BadIndexTexts)
{
    struct Case
    {
        std::vector<std::string> list;
        bool outOfRange;
    };
    // The bad text is the last entry of each list, which the failure message relies on.
    const Case cases[] = {
        {{"abc"}, false}, {{""}, false}, {{"84", "x1"}, false}, {{"99999999999"}, true}, {{"-99999999999"}, true},
    };
    for (const Case& c : cases)
    {
        try
        {
            CountVariations(c.list);
            ADD_FAILURE() << "no exception for " << c.list.back();
        }
        catch (const std::out_of_range& error)
        {
            EXPECT_TRUE(c.outOfRange);
            // The exact wording is compared, so a change of the conversion that throws the right
            // type with another text fails here.
            EXPECT_STREQ(error.what(), "stoi argument out of range");
        }
        catch (const std::invalid_argument& error)
        {
            EXPECT_FALSE(c.outOfRange);
            EXPECT_STREQ(error.what(), "invalid stoi argument");
        }
        // The list {"84", "x1"} throws although the wanted 84 comes first, so a lookup must not
        // stop converting at its match.
        EXPECT_ANY_THROW(GetVariationOffsetAndName(c.list, 84));
    }
    // The standard conversion reads a leading number and stops at the rest.
    EXPECT_EQ(CountVariations({" 84", "84abc"}), 2);
}

TEST(InstrumentPartNames, AgreesWithTheMultiPartCatalogue)
{
    // These three are the preset-host editions. Their key prefix carries the part number itself,
    // as in "_Slot2_" for part 2, and part 0 has none.
    for (std::uint32_t instrument : {1u, 50u, 60u})
        for (std::int32_t part = 0; part < 3; ++part)
            EXPECT_EQ(GetPartNaming(part, instrument).first,
                      part == 0 ? std::string() : "_Slot" + std::to_string(part) + "_");
}
