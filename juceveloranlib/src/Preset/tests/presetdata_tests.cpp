/*
 * Checks preset identities and preset records purely in memory: equality, the Differs comparison,
 * text and path forms, the metadata round trip, slot lookup and the constructor that builds a
 * record around a slot. Many tests run a table of small changes or cases against one base, and
 * stream the row's label or input into the failure message so that the failing row can be told
 * from the others. Slot numbers count from 1 for children, while slot 0 stands for the preset
 * itself. Expectations on log text go through a collector attached to the CLog singleton, so it
 * has to exist before the calls whose lines are checked.
 */
#include "basictools/Log.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Veloran::JuceVeloranLib;

namespace
{
// Lines logged on the "preset" channel while the collector lives.
class PresetLog : public CLog::Output
{
public:
    // The preset channel is opened down to debug because the lines the tests wait for arrive at
    // level info. The member mLog is built before the constructor body runs, so the configuration
    // is in place by the time the collector is attached.
    PresetLog() : mLog("LogInRelease 1\nLogOutputColors 0\npreset debug\n")
    {
        CSingleton<CLog>::GetInstance()->SetOutput(this);
    }
    // The destructor body runs before mLog and mLines are destroyed, so the singleton lets go of
    // this object while it is still whole. Without the reset the singleton would keep a pointer to
    // a dead stack object after the test.
    ~PresetLog() override { CSingleton<CLog>::GetInstance()->SetOutput(nullptr); }

    // Lines that don't parse, or that belong to another channel, are dropped here. The tests can
    // therefore assert exact line counts without being upset by what the rest of the program logs.
    void Receive(const std::string& line) override
    {
        logtest::LogLine parsed;
        if (logtest::ParseLogLine(line, parsed) && parsed.channel == "preset")
            mLines.push_back(parsed);
    }

    // Kept in order of arrival; the tests address entries by index and compare the size after each
    // step.
    std::vector<logtest::LogLine> mLines;

private:
    logtest::ConfiguredLog mLog;
};

// Only the name and the instrument are set, the rest stays at its defaults, so two calls with the
// same arguments give equal identities. The default 84 is an index with a name in
// InstrumentsTable, which the path and JSON checks depend on.
PresetDataId MakeIdentity(const std::string& name, std::int32_t instrument = 84)
{
    PresetDataId id;
    id.mName = name;
    id.mInstrumentIndex = instrument;
    return id;
}

using IdentityChange = std::pair<const char*, std::function<void(PresetDataId&)>>;
using PresetChange = std::pair<const char*, std::function<void(PresetData&)>>;
} // namespace

// ---------------------------------------------------------------------------
// Defaults and copies

TEST(PresetDataIdTest, Defaults)
{
    const PresetDataId id;
    EXPECT_EQ(id.mLegacyType, "Unknown");
    EXPECT_EQ(id.mFallbackType, "Custom");
    // The variation indices start at -1 because 0 is a real value: WritingMetadata expects a part
    // variation of 0 to be written out and one of -1 to be left out.
    EXPECT_EQ(id.mVariationIndex, -1);
    EXPECT_EQ(id.mInstrumentPart1VariationIdx, -1);
    EXPECT_EQ(id.mInstrumentPart2VariationIdx, -1);
    EXPECT_EQ(id.mInstrumentIndex, 0);
    EXPECT_EQ(id.mMode, 0);
    EXPECT_FALSE(id.mFactory);
    EXPECT_TRUE(id.mMetadata.empty());
}

TEST(PresetDataTest, MoveEmptiesTheSourceAndCopiesAreDeep)
{
    PresetData preset;
    preset.mFloatValues["A"] = 1.0f;
    preset.mStringValues["B"] = "b";
    preset.mChildren.resize(2);
    preset.mChildGroups.resize(2);
    PresetData moved(std::move(preset));
    EXPECT_EQ(moved.mFloatValues.size(), 1u);
    EXPECT_EQ(moved.mChildren.size(), 2u);
    // The standard leaves a moved-from std::map in an unspecified state, so an empty source is a
    // promise PresetData makes on top of it.
    EXPECT_TRUE(preset.mFloatValues.empty());
    EXPECT_TRUE(preset.mStringValues.empty());
    EXPECT_TRUE(preset.mChildren.empty());
    EXPECT_TRUE(preset.mChildGroups.empty());
    PresetData copy = moved;
    // The same key is changed on purpose: if the copy shared its storage with the source, the
    // source would read 2.0 here instead of 1.0.
    copy.mFloatValues["A"] = 2.0f;
    EXPECT_EQ(moved.mFloatValues.at("A"), 1.0f);
}

// ---------------------------------------------------------------------------
// Identity comparison

TEST(PresetDataIdTest, ComparedFieldsMakeADifference)
{
    // Each row touches a single field, so a row fails as soon as equality stops looking at that
    // field. A new field that should count in comparisons needs a row here, one that should not
    // belongs in the table of the next test.
    const std::vector<IdentityChange> compared = {
        {"name", [](PresetDataId& id) { id.mName = "x"; }},
        {"sound designer", [](PresetDataId& id) { id.mSoundDesigner = "x"; }},
        {"pack", [](PresetDataId& id) { id.mPackName = "x"; }},
        {"type", [](PresetDataId& id) { id.mType = "x"; }},
        {"subtype", [](PresetDataId& id) { id.mSubtype = "x"; }},
        {"instrument", [](PresetDataId& id) { id.mInstrumentIndex = 3; }},
        {"favorite", [](PresetDataId& id) { id.mFavorite = true; }},
        {"characteristics", [](PresetDataId& id) { id.mCharacteristics["Styles"] = {"Dark"}; }},
        {"characteristics order",
         [](PresetDataId& id) {
             // Same two strings as in the base, only swapped: {"Soft", "Dark"} against {"Dark",
             // "Soft"}. The lists are compared in order, not as sets.
             id.mCharacteristics["Styles"] = {"Soft", "Dark"};
         }},
        {"comment", [](PresetDataId& id) { id.mComment = "x"; }},
        {"factory", [](PresetDataId& id) { id.mFactory = true; }},
        {"time", [](PresetDataId& id) { id.mTimeLastSave = 1; }},
        {"version", [](PresetDataId& id) { id.mVersion = "x"; }},
        {"byte 1", [](PresetDataId& id) { id.mLegacyByte1 = 1; }},
        {"byte 2", [](PresetDataId& id) { id.mLegacyByte2 = 1; }},
        {"byte 3", [](PresetDataId& id) { id.mLegacyByte3 = 1; }},
        {"mode", [](PresetDataId& id) { id.mMode = 1; }},
    };
    PresetDataId base = MakeIdentity("N");
    base.mCharacteristics["Styles"] = {"Dark", "Soft"};
    for (const auto& [what, change] : compared)
    {
        // A fresh copy for each row keeps the changes from piling up; otherwise the first
        // difference would hide every later row.
        PresetDataId other = base;
        change(other);
        EXPECT_FALSE(other == base) << what;
        // Asked separately from ==, so the two operators can't drift apart unnoticed.
        EXPECT_TRUE(other != base) << what;
    }
}

TEST(PresetDataIdTest, OtherFieldsDoNotTakePart)
{
    // Equality is narrower than having the same contents: two equal identities may still hold
    // different metadata, variations or part indices. Code that has to notice a change in one of
    // these can't rely on ==. Rows that set two fields fail if either of them takes part.
    const std::vector<IdentityChange> ignored = {
        {"variation", [](PresetDataId& id) { id.mVariationIndex = 4; }},
        {"legacy type", [](PresetDataId& id) { id.mLegacyType = "x"; }},
        {"fallback type", [](PresetDataId& id) { id.mFallbackType = "x"; }},
        {"legacy characteristics", [](PresetDataId& id) { id.mLegacyCharacteristics = {"x"}; }},
        {"host state",
         [](PresetDataId& id) {
             id.mFromHostState = true;
             id.mHostStateText = "x";
         }},
        {"converted",
         [](PresetDataId& id) {
             id.mConvertedToMulti = true;
             id.mBothParts = true;
         }},
        {"products",
         [](PresetDataId& id) {
             id.mProductIds = {1};
             id.mProductText = "x";
         }},
        {"metadata", [](PresetDataId& id) { id.mMetadata["X"] = "y"; }},
        {"part 1", [](PresetDataId& id) { id.mInstrumentPart1 = 12; }},
        {"part variation", [](PresetDataId& id) { id.mInstrumentPart2VariationIdx = 2; }},
        {"playlist",
         [](PresetDataId& id) {
             id.mPlaylistPreset = 2;
             id.mPlaylistPresetMappingInitialized = true;
         }},
        {"original",
         [](PresetDataId& id) {
             id.mOriginalFactory = true;
             id.mOriginalPackName = "x";
         }},
        {"versions",
         [](PresetDataId& id) {
             id.mZFVersionFirst = "1";
             id.mZFVersionLast = "2";
         }},
    };
    const PresetDataId base = MakeIdentity("N");
    for (const auto& [what, change] : ignored)
    {
        PresetDataId other = base;
        change(other);
        EXPECT_TRUE(other == base) << what;
    }
}

// ---------------------------------------------------------------------------
// Differs

TEST(PresetDataTest, DiffersOnFloatsWithATolerance)
{
    PresetLog log;
    PresetData a, b;
    a.mFloatValues["Vol"] = 0.5f;
    // The gap is about 0.000004 here and about 0.00002 in the next step, so the tolerance must lie
    // between the two.
    b.mFloatValues["Vol"] = 0.500004f;
    EXPECT_FALSE(a.Differs(b));
    EXPECT_TRUE(log.mLines.empty());

    b.mFloatValues["Vol"] = 0.50002f;
    EXPECT_TRUE(a.Differs(b));
    ASSERT_EQ(log.mLines.size(), 1u);
    EXPECT_EQ(log.mLines[0].level, "info");
    // The line names the entry on both sides, since the names may differ as well as the values.
    EXPECT_EQ(log.mLines[0].message, "Preset are different Vol : 0.5 =/= Vol : 0.50002");

    // A name difference is logged too; a size difference is not.
    PresetData c;
    // Both maps hold one entry, so the comparison gets as far as the names, finds Vol against Vox
    // and logs a second line.
    c.mFloatValues["Vox"] = 0.5f;
    EXPECT_TRUE(a.Differs(c));
    EXPECT_EQ(log.mLines.size(), 2u);
    // Now c holds two floats and a holds one. The answer is still true, but the line count stays
    // at 2.
    c.mFloatValues["Vol"] = 0.5f;
    EXPECT_TRUE(a.Differs(c));
    EXPECT_EQ(log.mLines.size(), 2u);
}

TEST(PresetDataTest, DiffersOnEveryPart)
{
    // The base holds one entry of each kind, so a row can alter exactly one aspect. The rows that
    // add an entry use an empty or zero value on purpose: a float "Z" of 0.0 on one side still
    // differs from no "Z" at all.
    const std::vector<PresetChange> changes = {
        {"identity", [](PresetData& p) { p.mId.mName = "other"; }},
        {"extra float", [](PresetData& p) { p.mFloatValues["Z"] = 0.0f; }},
        {"string value", [](PresetData& p) { p.mStringValues["S"] = "t"; }},
        {"string name",
         [](PresetData& p) {
             // Replaces the whole map, so the size stays 1 and the value stays "s"; the key is the
             // only thing left to tell the two apart.
             p.mStringValues = {{"T", "s"}};
         }},
        {"extra string", [](PresetData& p) { p.mStringValues["U"] = ""; }},
        {"child count", [](PresetData& p) { p.mChildren.emplace_back(); }},
        {"child", [](PresetData& p) { p.mChildren[0].mName = "c2"; }},
        {"group count", [](PresetData& p) { p.mChildGroups.emplace_back(); }},
        {"group length", [](PresetData& p) { p.mChildGroups[0].emplace_back(); }},
        {"group member", [](PresetData& p) { p.mChildGroups[0][0].mComment = "x"; }},
    };
    PresetData base;
    base.mId = MakeIdentity("N");
    base.mFloatValues["A"] = 0.25f;
    base.mStringValues["S"] = "s";
    base.mChildren = {MakeIdentity("c1")};
    base.mChildGroups = {{MakeIdentity("g1")}};
    // Guards the table below: if the base differed from itself, every row would pass for the wrong
    // reason.
    EXPECT_FALSE(base.Differs(base));
    for (const auto& [what, change] : changes)
    {
        PresetData other = base;
        change(other);
        EXPECT_TRUE(base.Differs(other)) << what;
        // Asked in both directions, because a comparison that walked only one side's entries would
        // miss those that exist only on the other.
        EXPECT_TRUE(other.Differs(base)) << what;
    }
    // A child that differs only in variation does not count.
    PresetData other = base;
    // In line with identity equality, which leaves mVariationIndex out; the children follow the
    // same rule as the preset's own identity.
    other.mChildren[0].mVariationIndex = 5;
    EXPECT_FALSE(base.Differs(other));
}

// ---------------------------------------------------------------------------
// Text forms

TEST(PresetDataIdTest, DebugLine)
{
    PresetDataId id;
    // Empty fields keep their labels, which is where the double spaces come from. Index 0 prints
    // the table's first name, followed by the variation -1.
    EXPECT_EQ(id.ToDebugString(),
              "p :  sd :  pk :  i : " + InstrumentsTable[0].name + " -1 t :  st :  m : Single c : [] (User)");

    id.mName = "Warm";
    id.mSoundDesigner = "Ann";
    id.mPackName = "Basics";
    id.mInstrumentIndex = 84;
    id.mVariationIndex = 2;
    id.mType = "Dorer";
    id.mSubtype = "Solo";
    // The list keeps its own order in the text, Soft before Dark, while the kinds come in the key
    // order of the map, so Genres added below is printed ahead of Styles.
    id.mCharacteristics["Styles"] = {"Soft", "Dark"};
    EXPECT_EQ(id.ToDebugString(), "p : Warm sd : Ann pk : Basics i : " + InstrumentsTable[84].name +
                                      " 2 t : Dorer st : Solo m : Single c : [ [Styles, Soft, Dark] ] (User)");

    id.mMode = 5;
    id.mFactory = true;
    id.mInstrumentIndex = 91;
    id.mCharacteristics["Genres"] = {};
    // Index 91 prints no name, which leaves two spaces before the variation 2. Mode 5 reads as
    // Multi, so that word isn't reserved for mode 1, and a kind without values still prints its
    // comma.
    EXPECT_EQ(id.ToDebugString(), "p : Warm sd : Ann pk : Basics i :  2 t : Dorer st : Solo m : Multi c : "
                                  "[ [Genres, ]  [Styles, Soft, Dark] ] (Factory)");
    // A negative index must not reach the table lookup; it prints an empty name just as 91 does.
    id.mInstrumentIndex = -3;
    EXPECT_NE(id.ToDebugString().find(" i :  2 "), std::string::npos);

    // Its fields come from files: none forges a line or reorders one.
    id.mName = "W\x1B[2J\nFORGED\xE2\x80\xAE";
    id.mPackName = "B\x9B";
    id.mCharacteristics["Styles"] = {"S\xD8\x9C"};
    const std::string line = id.ToDebugString();
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. Escaping works byte by byte, with two upper-case hex digits each: the newline becomes
    // the four characters \x0A, and the three bytes after FORGED give three escapes.
    EXPECT_EQ(line.rfind("p : W\\x1B[2J\\x0AFORGED\\xE2\\x80\\xAE sd : Ann pk : B\\x9B i ", 0), 0u) << line;
    EXPECT_NE(line.find("[Styles, S\\xD8\\x9C]"), std::string::npos) << line;
}

TEST(PresetDataIdTest, PresetFilePath)
{
    struct Case
    {
        const char* mFolder;
        bool mFactory;
        const char* mPack;
        const char* mName;
        const char* mExpected;
    };
    // The path is folder, User or Factory, pack, name, joined by single slashes. An empty part
    // drops out together with its separator, so an empty pack gives /presets/User/N. A folder
    // ending in a slash or a name starting with one doesn't double it, and backslashes in the
    // folder become slashes.
    const Case cases[] = {
        {"C:\\Presets\\Dorer", false, "P", "N", "C:/Presets/Dorer/User/P/N"},
        {"/presets", false, "", "N", "/presets/User/N"},
        {"/presets/", true, "P", "N", "/presets/Factory/P/N"},
        {"", true, "P", "N", "Factory/P/N"},
        {"/presets", false, "P", "", "/presets/User/P"},
        {"/presets", false, "P", "/N", "/presets/User/P/N"},
    };
    for (const Case& c : cases)
    {
        PresetDataId id;
        id.mPackName = c.mPack;
        id.mName = c.mName;
        id.mFactory = !c.mFactory; // the argument decides, not the flag
        EXPECT_EQ(id.GetPresetFilePath(c.mFolder, c.mFactory), c.mExpected) << c.mFolder;
    }
}

TEST(PresetDataIdTest, InstrumentPresetPathAndJson)
{
    PresetDataId id = MakeIdentity("N");
    id.mPackName = "P";
    id.mType = "Dorer";
    const std::string instrument = GetInstrumentName(84, true);
    // With an empty name the expected strings below would start with a slash and no longer
    // describe the path, so the test stops here.
    ASSERT_FALSE(instrument.empty());
    EXPECT_EQ(id.GetInstrumentPresetPath(), instrument + "/User/P/N");
    // The whole object is compared, so an additional key would fail too. The path uses the name
    // from GetInstrumentName, whereas instrument_name is the one from the table.
    EXPECT_EQ(id.ToJson(), (nlohmann::json{{"path", instrument + "/User/P/N"},
                                           {"preset_name", "N"},
                                           {"type_name", "Dorer"},
                                           {"instrument_name", InstrumentsTable[84].name}}));

    id.mFactory = true;
    // For a factory preset the path is the only key; the names are left out rather than sent
    // empty.
    EXPECT_EQ(id.ToJson(), (nlohmann::json{{"path", instrument + "/Factory/P/N"}}));

    id.mFactory = false;
    id.mInstrumentIndex = 91;
    // An index without a name is no error: the key stays with an empty string, and the path starts
    // at User without a leading slash.
    EXPECT_EQ(id.ToJson().at("instrument_name"), "");
    EXPECT_EQ(id.ToJson().at("path"), "User/P/N");
}

TEST(PresetDataIdTest, FullHostMulti)
{
    struct Case
    {
        std::int32_t mInstrument;
        std::int32_t mMode;
        std::uint32_t mPart1;
        std::uint32_t mPart2;
        bool mExpected;
    };
    // Four conditions have to hold together: instrument 60 or 1, mode exactly 1, and both parts
    // non-zero. Each false row breaks just one of them; mode 2 and instrument 50 are the near
    // misses.
    const Case cases[] = {{60, 1, 84, 12, true},  {1, 1, 84, 12, true},   {50, 1, 84, 12, false},
                          {60, 0, 84, 12, false}, {60, 2, 84, 12, false}, {60, 1, 0, 12, false},
                          {60, 1, 84, 0, false},  {84, 1, 84, 12, false}};
    for (const Case& c : cases)
    {
        PresetDataId id = MakeIdentity("N", c.mInstrument);
        id.mMode = c.mMode;
        id.mInstrumentPart1 = c.mPart1;
        id.mInstrumentPart2 = c.mPart2;
        EXPECT_EQ(id.IsFullHostMulti(), c.mExpected) << c.mInstrument << " " << c.mMode;
    }
}

// ---------------------------------------------------------------------------
// Metadata and characteristics

TEST(PresetDataIdTest, WritingMetadata)
{
    PresetDataId id;
    // Writing first drops the keys it manages, even where the field is at its default and nothing
    // replaces them. The old Type and InstrumentPart1 therefore vanish, Tags goes with them, and
    // the unknown key X survives.
    id.mMetadata = {{"Tags", "t"}, {"X", "x"}, {"Type", "old"}, {"InstrumentPart1", "4"}};
    id.WriteFieldsToMetadata();
    EXPECT_EQ(id.mMetadata, (std::map<std::string, std::string>{{"X", "x"}}));

    id.mPlaylistPreset = -2; // only values above 0 are written
    id.mPlaylistPresetMappingInitialized = true;
    // Above 2147483647, the limit of a signed 32-bit integer, so the text has to be made and read
    // as an unsigned number.
    id.mInstrumentPart1 = 4000000000u;
    // Zero is written because the unset value is -1. Part 1's variation is still -1, and its key
    // is missing from the expected map.
    id.mInstrumentPart2VariationIdx = 0;
    id.mOriginalFactory = true;
    id.mZFVersionLast = "2.0";
    id.mType = "Keys";
    id.mCharacteristics = {{"Genres", {"Pop"}}, {"Styles", {"Bright", "Dark"}}, {"Empty", {}}};
    id.WriteFieldsToMetadata();
    // In the characteristics text a semicolon ends each kind, a comma separates the kind from its
    // values and a bar separates the values. Kinds follow the sorted order of the map, not the
    // order they were assigned in.
    const std::map<std::string, std::string> expected = {
        {"X", "x"},
        {"PlaylistPresetMappingInitialized", "1"},
        {"InstrumentPart1", "4000000000"},
        {"InstrumentPart2VariationIdx", "0"},
        {"OriginalFactory", "1"},
        {"ZFVersionLast", "2.0"},
        {"Type", "Keys"},
        {"Characteristics", "Empty,;Genres,Pop;Styles,Bright|Dark;"},
    };
    EXPECT_EQ(id.mMetadata, expected);

    // Written and read, every field comes back (a part index above 2^31 included).
    PresetDataId read;
    // The fresh record gets nothing but the metadata, so the values checked below can only have
    // come through the text.
    read.mMetadata = id.mMetadata;
    read.ReadFieldsFromMetadata();
    EXPECT_EQ(read.mInstrumentPart1, 4000000000u);
    EXPECT_EQ(read.mInstrumentPart2VariationIdx, 0);
    EXPECT_EQ(read.mInstrumentPart1VariationIdx, -1);
    EXPECT_TRUE(read.mPlaylistPresetMappingInitialized);
    // The -2 was never written, so the reader finds no key and the field ends at 0.
    EXPECT_EQ(read.mPlaylistPreset, 0);
    EXPECT_TRUE(read.mOriginalFactory);
    EXPECT_EQ(read.mZFVersionLast, "2.0");
    EXPECT_EQ(read.mCharacteristics, id.mCharacteristics);
    EXPECT_EQ(read.mType, "Keys");
}

TEST(PresetDataIdTest, ReadingMetadata)
{
    PresetDataId id;
    // Stale values are planted so that the test can tell a reset from a field that was never
    // touched: a missing Type key clears mType instead of keeping it.
    id.mType = "stale";
    id.mCharacteristics["Old"] = {"x"};
    // Flags are read as numbers: 0 is false and 7 is true. The -1 for an unsigned part index isn't
    // rejected but wraps around to 4294967295, which is 2^32 - 1.
    id.mMetadata = {{"PlaylistPresetMappingInitialized", "0"},
                    {"OriginalFactory", "7"},
                    {"InstrumentPart2", "-1"},
                    {"Tags", "kept"}};
    id.ReadFieldsFromMetadata();
    EXPECT_FALSE(id.mPlaylistPresetMappingInitialized);
    EXPECT_TRUE(id.mOriginalFactory);
    EXPECT_EQ(id.mInstrumentPart2, 4294967295u);
    EXPECT_TRUE(id.mType.empty());
    EXPECT_TRUE(id.mCharacteristics.empty()); // key absent: map emptied
    EXPECT_EQ(id.mMetadata.at("Tags"), "kept");

    // A characteristics text adds to the map and replaces the kinds it names.
    id.mCharacteristics = {{"Genres", {"Rock"}}, {"Styles", {"Soft"}}};
    // Merging happens per kind, not per value: Styles loses Soft and holds only Dark, while
    // Genres, which the text doesn't mention, keeps Rock.
    id.mMetadata = {{"Characteristics", "Styles,Dark;"}};
    id.ReadFieldsFromMetadata();
    EXPECT_EQ(id.mCharacteristics, (CharacteristicsMap{{"Genres", {"Rock"}}, {"Styles", {"Dark"}}}));

    // Malformed numbers surface as exceptions, so whoever reads metadata that came from a file has
    // to be ready for them. The value 99999999999 is too large for 32 bits, signed or unsigned,
    // and has to be refused for InstrumentPart1 even on platforms where unsigned long could hold
    // it.
    for (const char* key : {"PlaylistPreset", "OriginalFactory", "InstrumentPart1VariationIdx", "InstrumentPart1"})
    {
        PresetDataId bad;
        bad.mMetadata = {{key, "abc"}};
        EXPECT_THROW(bad.ReadFieldsFromMetadata(), std::invalid_argument) << key;
        bad.mMetadata = {{key, "99999999999"}};
        EXPECT_THROW(bad.ReadFieldsFromMetadata(), std::out_of_range) << key;
    }
}

TEST(PresetDataIdTest, CharacteristicsText)
{
    CharacteristicsMap map;
    // The value comes first and the kind second; both are strings, so swapping them would compile.
    // A missing kind is created, and a repeated value is appended again rather than merged.
    AddCharacteristic("Pop", "Genres", map);
    AddCharacteristic("Bright", "Styles", map);
    AddCharacteristic("Dark", "Styles", map);
    AddCharacteristic("Dark", "Styles", map);
    EXPECT_EQ(map.at("Styles"), (std::vector<std::string>{"Bright", "Dark", "Dark"}));
    map.at("Styles").pop_back();
    EXPECT_EQ(CharacteristicsToText(map), "Genres,Pop;Styles,Bright|Dark;");
    EXPECT_EQ(CharacteristicsToText({{"Empty", {}}}), "Empty,;");
    EXPECT_EQ(CharacteristicsToText({}), "");

    struct Case
    {
        const char* mText;
        CharacteristicsMap mExpected;
    };
    // Empty pieces are skipped at each level. In the first row A keeps x and y, B has no values
    // and gets an empty list, and C takes z although a second comma precedes it; the last entry
    // needs no semicolon. With ",x;" the first non-empty piece is x, so x becomes the kind. In
    // "K,a,b;" the piece after the second comma is ignored.
    const Case cases[] = {
        {"A,x||y;;B;C,,z", {{"A", {"x", "y"}}, {"B", {}}, {"C", {"z"}}}},
        {",x;", {{"x", {}}}},
        {"Empty,;", {{"Empty", {}}}},
        {"K,a,b;", {{"K", {"a"}}}},
        {"", {}},
        {";;;", {}},
    };
    for (const Case& c : cases)
    {
        CharacteristicsMap read;
        ParseCharacteristicsText(c.mText, read);
        EXPECT_EQ(read, c.mExpected) << c.mText;
    }
}

// ---------------------------------------------------------------------------
// Instrument and slot accessors

TEST(PresetDataTest, MainAndBrowsingInstrumentIndex)
{
    struct Case
    {
        const char* mWhat;
        std::int32_t mInstrument;
        std::int32_t mMode;
        std::uint32_t mPart1;
        std::uint32_t mPart2;
        std::vector<std::int32_t> mChildren;
        std::uint32_t mMain;
        std::uint32_t mBrowsing;
    };
    // Instruments 84 and 26 answer with their own index. A full multi has the main index 84
    // whatever its parts are, and browses as itself. Otherwise, on 60 and 50, the main index is
    // the first non-zero one among part 1, part 2 and the children: {0, 8} gives 8. Browsing in
    // single mode takes the first child even if it is 0, and a lone child isn't used by either.
    const Case cases[] = {
        {"plain", 84, 0, 0, 0, {}, 84, 84},
        {"plain multi", 26, 1, 0, 0, {26, 26}, 26, 26},
        {"full multi", 60, 1, 3, 12, {}, 84, 60},
        {"edition 1 full multi", 1, 1, 3, 12, {}, 84, 1},
        {"edition 50 multi", 50, 1, 3, 12, {}, 3, 50},
        {"single, part 2 only", 60, 0, 0, 12, {7, 8}, 12, 7},
        {"single, part 1", 60, 0, 5, 12, {7, 8}, 5, 7},
        {"children", 60, 0, 0, 0, {7, 8}, 7, 7},
        {"second child", 60, 0, 0, 0, {0, 8}, 8, 0},
        {"one child", 60, 0, 0, 0, {7}, 0, 0},
        {"nothing", 1, 0, 0, 0, {}, 0, 0},
    };
    for (const Case& c : cases)
    {
        PresetData preset;
        preset.mId = MakeIdentity("N", c.mInstrument);
        preset.mId.mMode = c.mMode;
        preset.mId.mInstrumentPart1 = c.mPart1;
        preset.mId.mInstrumentPart2 = c.mPart2;
        for (std::int32_t child : c.mChildren)
            preset.mChildren.push_back(MakeIdentity("c", child));
        EXPECT_EQ(preset.GetMainInstrumentIndex(), c.mMain) << c.mWhat;
        EXPECT_EQ(preset.GetBrowsingInstrumentIndex(), c.mBrowsing) << c.mWhat;
    }
}

TEST(PresetDataTest, SlotAccessors)
{
    PresetLog log;
    PresetData preset;
    preset.mId = MakeIdentity("N", 60);
    preset.mChildren = {MakeIdentity("a", 84), MakeIdentity("b", 12)};
    preset.mChildren[1].mVariationIndex = 3;

    // Slot 0 reads the preset's own identity and slot n reads mChildren[n - 1], so two children
    // make 2 the highest valid slot.
    EXPECT_EQ(preset.GetSlotInstrumentIndex(0), 60u);
    EXPECT_EQ(preset.GetSlotInstrumentIndex(1), 84u);
    EXPECT_EQ(preset.GetSlotInstrumentIndex(2), 12u);
    EXPECT_EQ(preset.GetSlotVariationIndex(0), -1);
    // The first child still has the default variation -1, yet its slot reports 0. Slot 0 reports
    // -1, so the two kinds of slot treat an unset variation differently.
    EXPECT_EQ(preset.GetSlotVariationIndex(1), 0);
    EXPECT_EQ(preset.GetSlotVariationIndex(2), 3);
    EXPECT_TRUE(log.mLines.empty());

    // A slot past the end doesn't throw: the instrument falls back to 0, the variation to -1, and
    // each call logs one line. The count in the message is the number of children, leaving out
    // slot 0.
    EXPECT_EQ(preset.GetSlotInstrumentIndex(3), 0u);
    ASSERT_EQ(log.mLines.size(), 1u);
    EXPECT_EQ(log.mLines[0].message, "Cannot get instrument on slot 3 - only 2 slots availables");
    EXPECT_EQ(log.mLines[0].level, "info");
    EXPECT_EQ(preset.GetSlotVariationIndex(7), -1);
    ASSERT_EQ(log.mLines.size(), 2u);
    EXPECT_EQ(log.mLines[1].message, "Cannot get instrument on slot 7 - only 2 slots availables");
}

TEST(PresetDataTest, SlotPresetId)
{
    PresetData preset;
    preset.mId = MakeIdentity("Host", 60);
    preset.mChildren = {MakeIdentity("a", 84), MakeIdentity("b", 12)};

    // The slot goes in and comes out through the same variable: the callee may correct it, so
    // callers should go on with the value they get back.
    std::uint32_t slot = 2;
    EXPECT_EQ(GetSlotPresetId(preset, slot).mName, "a"); // single: always part 1
    EXPECT_EQ(slot, 1u);

    preset.mId.mMode = 1;
    slot = 2;
    EXPECT_EQ(GetSlotPresetId(preset, slot).mName, "b");
    EXPECT_EQ(slot, 2u);
    // A slot without a child falls back to the preset's own identity but leaves the slot number
    // alone, so 3 stays 3.
    slot = 3;
    EXPECT_EQ(GetSlotPresetId(preset, slot).mName, "Host"); // no such child
    EXPECT_EQ(slot, 3u);
    slot = 0;
    EXPECT_EQ(GetSlotPresetId(preset, slot).mName, "Host");

    // Off the host instrument there are no parts to choose from: the preset itself is returned and
    // the slot is set to 0, even though the mode is still 1.
    preset.mId.mInstrumentIndex = 84;
    slot = 2;
    EXPECT_EQ(GetSlotPresetId(preset, slot).mName, "Host");
    EXPECT_EQ(slot, 0u);
}

TEST(PresetDataTest, SlotConstructorAtSlot0)
{
    PresetData base;
    base.mId = MakeIdentity("Base", 60);
    base.mFloatValues["A"] = 1.0f;
    base.mStringValues["S"] = "s";
    base.mChildren = {MakeIdentity("a", 84)};
    base.mChildGroups = {{MakeIdentity("g", 84)}};
    PresetDataId identity = MakeIdentity("New", 0);
    // Both flags are set so that the checks below can show the constructor clears them instead of
    // copying them.
    identity.mConvertedToMulti = true;
    identity.mBothParts = true;

    // At slot 0 the new identity becomes the preset's own, with its instrument 0 replaced by the
    // argument 84. Children and groups are taken over from the base, but its float and string
    // values are not.
    const PresetData plain(identity, base, 0, 84);
    EXPECT_TRUE(plain.mFloatValues.empty());
    EXPECT_TRUE(plain.mStringValues.empty());
    EXPECT_EQ(plain.mId.mName, "New");
    EXPECT_EQ(plain.mId.mInstrumentIndex, 84);
    EXPECT_FALSE(plain.mId.mConvertedToMulti);
    EXPECT_FALSE(plain.mId.mBothParts);
    EXPECT_EQ(plain.mChildren.size(), 1u);
    EXPECT_EQ(plain.mChildGroups.size(), 1u);

    // Index 26 is always multi: ten parts, each of the preset's instrument, single.
    const PresetData parts(identity, base, 0, 26);
    // The identity passed in has mode 0, so the 1 comes from the instrument index alone.
    EXPECT_EQ(parts.mId.mMode, 1);
    ASSERT_EQ(parts.mChildren.size(), 10u);
    // The existing child is kept and the list grows from one to ten around it; only its instrument
    // changes, from 84 to 26.
    EXPECT_EQ(parts.mChildren[0].mName, "a");
    for (const PresetDataId& child : parts.mChildren)
    {
        EXPECT_EQ(child.mInstrumentIndex, 26);
        EXPECT_EQ(child.mMode, 0);
    }

    // The preset host keeps its children as they are.
    identity.mMode = 1;
    // In mode 1 the list grows from one child to two. The old child keeps 84 and the added one has
    // the default index 0, so nothing here is overwritten with 60.
    const PresetData host(identity, base, 0, 60);
    ASSERT_EQ(host.mChildren.size(), 2u);
    EXPECT_EQ(host.mChildren[0].mInstrumentIndex, 84);
    EXPECT_EQ(host.mChildren[1].mInstrumentIndex, 0);

    // Single mode: no resize.
    identity.mMode = 0;
    EXPECT_EQ(PresetData(identity, base, 0, 13).mChildren.size(), 1u);
}

TEST(PresetDataTest, SlotConstructorAtAPart)
{
    PresetData base;
    base.mId = MakeIdentity("Base", 84);
    base.mChildren = {MakeIdentity("a", 84), MakeIdentity("b", 12)};
    const PresetDataId identity = MakeIdentity("New", 7);

    // Slot 2 addresses mChildren[1]. In single mode the preset itself also takes the new identity,
    // but with instrument 60, while the child keeps the identity's own 7. The base's 84 and the
    // argument 0 don't show up in the preset's index.
    const PresetData single(identity, base, 2, 0);
    EXPECT_EQ(single.mId.mName, "New");
    EXPECT_EQ(single.mId.mInstrumentIndex, 60);
    EXPECT_EQ(single.mId.mMode, 0);
    EXPECT_EQ(single.mChildren[1].mName, "New");
    EXPECT_EQ(single.mChildren[1].mInstrumentIndex, 7);
    EXPECT_EQ(single.mChildren[0].mName, "a");

    base.mId.mMode = 1;
    // In multi mode the preset keeps its own identity, and only the addressed child is replaced.
    const PresetData multi(identity, base, 1, 0);
    EXPECT_EQ(multi.mId.mName, "Base");
    EXPECT_EQ(multi.mChildren[0].mName, "New");

    // Two children allow slots 1 and 2. Unlike the slot accessors, which log and fall back, the
    // constructor throws and doesn't extend the list.
    EXPECT_THROW(PresetData(identity, base, 3, 0), std::out_of_range);
}
