// The generic preset checks: tables of presets in and issues out.
#include "basictools/Resources.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/SoundDesignManager/PresetChecks.h"
#include "juceveloranlib/src/SoundDesignManager/SpellChecker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace
{
using Issues = std::vector<std::pair<std::int32_t, std::string>>;

// Flattens a report into code and message pairs, dropping the path and number of each finding. The
// order counts when two lists are compared, so expected lists must follow the order of the map,
// which the tables below write as ascending codes.
Issues All(const PresetCheckReport& report)
{
    Issues issues;
    for (const auto& [code, list] : report.mFindings)
        for (const PresetCheckFinding& issue : list)
            issues.emplace_back(code, issue.mMessage);
    return issues;
}

// Repeats a code once for each of its findings, so two issues under one code give two entries.
// Used where the wording of the message doesn't matter.
std::vector<std::int32_t> CodesOf(const PresetCheckReport& report)
{
    std::vector<std::int32_t> codes;
    for (const auto& [code, list] : report.mFindings)
        codes.insert(codes.end(), list.size(), code);
    return codes;
}

// A preset of this product that passes every metadata check of pack "Warm Pack".
PresetData CleanPreset()
{
    // The type, subtype and style have to agree with the instrument tables that RunMetadata picks
    // for this index. Changing a value here also affects kDesignation and the expected messages
    // built on it.
    PresetData preset;
    PresetDataId& id = preset.mId;
    id.mName = "Soft Pad";
    id.mPackName = "Warm Pack";
    id.mInstrumentIndex = OwnInstrumentIndex;
    id.mFactory = true;
    id.mSoundDesigner = "Lena Voss";
    id.mComment = "A warm and wide pad for slow pieces.";
    id.mType = "Pad";
    id.mSubtype = "Evolving Pad";
    id.mCharacteristics = {{"Styles", {"Dark"}}};
    return preset;
}

// Everything one call of CheckPresetMetadata leaves behind. The preset is kept as well because the
// check may rewrite its comment.
struct MetadataRun
{
    PresetCheckReport errors;
    PresetCheckReport warnings;
    // Starts false, so a true value after the run was set by the check itself.
    bool modified = false;
    PresetData preset;
};

// Takes the preset by value, so the caller's copy stays as it was and can be compared with the one
// in the result. The default pack list matches the pack of CleanPreset; a test that renames the
// pack must pass its own list or expect issue 20.
MetadataRun RunMetadata(PresetData preset, const std::vector<std::string>& packs = {"Warm Pack"})
{
    MetadataRun run;
    run.errors.mFolder = "/root";
    run.warnings.mFolder = "/root";
    run.preset = std::move(preset);
    // The index is signed but the test takes an unsigned value. Without the clamp an index of -1
    // would turn into 4294967295; with it, -1 is looked up as 0.
    const bool effect = IsEffectInstrument(static_cast<std::uint32_t>(std::max(run.preset.mId.mInstrumentIndex, 0)));
    CheckPresetMetadata(run.errors, run.warnings, run.preset, effect ? kEffectTypesSubtypes : kInstrumentTypesSubtypes,
                        effect ? EffectCharacteristics : InstrumentCharacteristics, packs, 7, run.modified);
    return run;
}

// How messages name the clean preset: product, Factory or User, pack, preset name. A case that
// changes the factory flag, the pack or the name can't use this constant and has to spell out its
// own path.
const std::string kDesignation = "Corvane DORER/Factory/Warm Pack/Soft Pad";

TEST(PresetIssueTitles, EveryCodeButThirtySevenHasItsTitle)
{
    EXPECT_EQ(GetPresetIssueTitle(0), "Comment shoud start with a capital letter ");
    EXPECT_EQ(GetPresetIssueTitle(24), "The preset name shouldn't contain the word \"Moog\"");
    EXPECT_EQ(GetPresetIssueTitle(42), "Missing or Invalid instrument version");
    // Counts the codes actually visited: 0 to 42 are 43 values, and leaving out 37 gives the 42
    // expected below.
    int titled = 0;
    for (std::int32_t code = 0; code <= 42; ++code)
        if (code != 37)
        {
            EXPECT_FALSE(GetPresetIssueTitle(code).empty()) << code;
            ++titled;
        }
    EXPECT_EQ(titled, 42);
    // The gap inside the range, the first code past its end and a negative one must fail in the
    // same way.
    for (const std::int32_t code : {37, 43, -1})
    {
        // The exception is caught by hand because its text is compared too, which EXPECT_THROW
        // can't do. If nothing is thrown, ADD_FAILURE marks the test as failed and the loop goes
        // on to the next code.
        try
        {
            GetPresetIssueTitle(code);
            ADD_FAILURE() << code;
        }
        catch (const std::out_of_range& error)
        {
            EXPECT_STREQ(error.what(), "invalid unordered_map<K, T> key");
        }
    }
    // The display variant accepts code 37, for which GetPresetIssueTitle throws, and gives the
    // same text for a code that has a title.
    EXPECT_FALSE(GetPresetIssueDisplayTitle(37).empty());
    EXPECT_EQ(GetPresetIssueDisplayTitle(40), GetPresetIssueTitle(40));
}

TEST(PresetCheckTables, FixedDataHoldsItsRows)
{
    // Exact sizes, so adding or removing a row in one of these tables means changing the number
    // here as well.
    EXPECT_EQ(SoundDesignerNames.size(), 209u);
    EXPECT_EQ(SoundDesignerNames.count("Veloran"), 1u);
    EXPECT_EQ(LegacyBankNames.size(), 32u);
    // Bank names are made of capital letters and the digits 1 to 4, as in BASS1; a blank or a
    // small letter would fail.
    for (const std::string& bank : LegacyBankNames)
        for (const char c : bank)
            EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '1' && c <= '4')) << bank;
    // 32 entries with "of" twice.
    EXPECT_EQ(MakeTitleCaseExceptions().size(), 31u);
    EXPECT_EQ(MakeLeadingCharacterExceptions().size(), 12u);
    EXPECT_EQ(FurtherSampleNameCharacters.size(), 13u);
}

TEST(ReadPresetArchiveVersion, HeaderTable)
{
    logtest::TempDir dir;
    struct Case
    {
        const char* label;
        std::string content;
        // The version expected from the header, or -1 when no digit stands in its place.
        std::int32_t version;
        std::vector<std::int32_t> codes;
    };
    // The version is read even when the text before it is not the expected one: "17 0 7" gives
    // issue 34 and still returns 7. A matching start without a digit gives -1 and no issue. Just
    // the first line counts, so in "10 0 \n7" the 7 is never reached. A version above the current
    // one, such as 8, is returned without an issue.
    const std::vector<Case> cases{
        {"current", "22 serialization::archive 10 0 7 0 7 11 Breathy Pad", 7, {}},
        {"reference", "22 serialization::archive 10 0 5\n", 5, {}},
        {"newer product", "22 serialization::archive 10 0 8 more", 8, {}},
        {"other library version", "22 serialization::archive 17 0 7", 7, {34}},
        {"short line", "22 serialization", -1, {34}},
        {"line break before the digit", "22 serialization::archive 10 0 \n7", -1, {}},
        {"no digit", "22 serialization::archive 10 0 x", -1, {}},
        {"empty", "", -1, {34}},
    };
    for (const Case& c : cases)
    {
        // One path serves every case, so each write has to replace the content of the case before
        // it.
        const std::string path = dir / "preset";
        logtest::WriteFile(path, c.content);
        PresetCheckReport report;
        EXPECT_EQ(ReadPresetArchiveVersion(report, path, 3), c.version) << c.label;
        EXPECT_EQ(CodesOf(report), c.codes) << c.label;
        // Issue 34 carries the number passed as third argument and leaves its path field empty;
        // the file's path is part of the message instead, as the check further down shows.
        for (const auto& [code, issues] : report.mFindings)
        {
            EXPECT_TRUE(issues.front().mPath.empty()) << c.label;
            EXPECT_EQ(issues.front().mNumber, 3) << c.label;
        }
    }
    PresetCheckReport report;
    ReadPresetArchiveVersion(report, dir / "preset", 0);
    logtest::WriteFile(dir / "other", "22 serialization::archive 17 0 7");
    PresetCheckReport changed;
    ReadPresetArchiveVersion(changed, dir / "other", 0);
    // The message joins the path, " : " and the header line that was found.
    EXPECT_EQ(All(changed), (Issues{{34, dir / "other" + " : 22 serialization::archive 17 0 7"}}));

    // An absent file gives two issues: 30 for the file, then 34 because the header is empty, which
    // is why that message ends right after the colon.
    PresetCheckReport missing;
    EXPECT_EQ(ReadPresetArchiveVersion(missing, dir / "absent", 1), -1);
    EXPECT_EQ(All(missing), (Issues{{30, dir / "absent"}, {34, dir / "absent" + " : "}}));
}

TEST(CheckVariation, SelectedIndexFromTheParameter)
{
    // Instrument 41 has three variations ("Section").
    struct Case
    {
        float value;
        std::int32_t selected;
    };
    // Values at or beyond the ends are held inside the valid indices: 1.0 selects the last
    // variation, 2, and not 3, while -0.5 selects 0. Not a number also has to give 0; comparisons
    // with it are false, so a change to the clamping must keep that case in mind.
    for (const Case& c : std::vector<Case>{
             {0.999f, 2}, {1.0f, 2}, {-0.5f, 0}, {0.34f, 1}, {0.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}})
    {
        PresetData preset;
        preset.mId.mInstrumentIndex = 41;
        preset.mFloatValues["Section"] = c.value;
        // Runs one step past both ends of 0 to 2, so for each value exactly one of the five stored
        // indices passes and -1 and 3 are refused.
        for (std::int32_t stored = -1; stored <= 3; ++stored)
        {
            preset.mId.mVariationIndex = stored;
            EXPECT_EQ(CheckVariation(preset, 0), stored == c.selected) << c.value << " " << stored;
        }
    }
}

TEST(CheckVariation, PartsInstrumentsWithoutEntriesAndMissingParameters)
{
    PresetData preset;
    preset.mId.mInstrumentIndex = OwnInstrumentIndex; // no variations
    EXPECT_TRUE(CheckVariation(preset, 0));
    // Index 0 has no variations to compare either, so it passes without parameters.
    preset.mId.mInstrumentIndex = 0;
    EXPECT_TRUE(CheckVariation(preset, 0));
    preset.mId.mInstrumentIndex = 41;
    EXPECT_FALSE(CheckVariation(preset, 0)); // no "Section" parameter

    // Instrument 26 without the parameter passes unless it is a two-part host preset.
    PresetData orvik;
    orvik.mId.mInstrumentIndex = 26;
    EXPECT_TRUE(CheckVariation(orvik, 0));

    // Part 1 of a two-part host preset: the part's index and its child's must agree.
    PresetData host;
    // The second argument of CheckVariation picks the part: 1 reads mInstrumentPart1 and the
    // parameter with the _Slot1_ prefix, where 0 in the tests above reads the preset's own
    // instrument and the plain "Section".
    host.mId.mInstrumentIndex = PresetHostInstrumentIndex;
    host.mId.mMode = 1;
    host.mId.mInstrumentPart1 = 41;
    host.mId.mInstrumentPart2 = 2;
    host.mFloatValues["_Slot1_Section"] = 0.5f; // selects 1
    host.mId.mInstrumentPart1VariationIdx = 1;
    EXPECT_FALSE(CheckVariation(host, 1)); // no children
    host.mChildren.resize(2);
    // Now three values agree on 1: the one selected by the parameter, the index stored for the
    // part and the index of the first child.
    host.mChildren[0].mVariationIndex = 1;
    EXPECT_TRUE(CheckVariation(host, 1));
    host.mChildren[0].mVariationIndex = 0;
    EXPECT_FALSE(CheckVariation(host, 1));
    host.mId.mMode = 0; // no longer two parts: the child is not asked
    EXPECT_TRUE(CheckVariation(host, 1));
    // With the child out of play, the stored index 2 is still compared with the selected 1 and
    // fails.
    host.mId.mInstrumentPart1VariationIdx = 2;
    EXPECT_FALSE(CheckVariation(host, 1));
    EXPECT_TRUE(CheckVariation(host, 2)); // instrument 2 has no variations

    // For an instrument without variations -1 counts as valid. Instrument 41 has three, so it
    // needs an index from 0 to 2.
    EXPECT_TRUE(IsVariationIndexValid(0, -1));
    EXPECT_TRUE(IsVariationIndexValid(OwnInstrumentIndex, -1));
    EXPECT_FALSE(IsVariationIndexValid(41, -1));
    EXPECT_TRUE(IsVariationIndexValid(41, 2));
    EXPECT_FALSE(IsVariationIndexValid(41, 3));
}

// The baseline for the table below: as the unchanged preset gives no issue, whatever a case
// reports comes from its own change.
TEST(CheckPresetMetadata, CleanPresetGivesNothing)
{
    const MetadataRun run = RunMetadata(CleanPreset());
    EXPECT_EQ(All(run.errors), Issues{});
    EXPECT_EQ(All(run.warnings), Issues{});
    EXPECT_FALSE(run.modified);
}

TEST(CheckPresetMetadata, IssuesTable)
{
    struct Case
    {
        const char* label;
        // Applied to a fresh CleanPreset, so cases don't build on each other and can stand in any
        // order.
        std::function<void(PresetData&)> change;
        Issues errors;
        // Findings about the comment text (0, 1, 15, 16) and about macro limits (29) are expected
        // here; the other codes in this table are expected as errors.
        Issues warnings;
        // Expected true for a user preset, a favourite and a pack that isn't in the list. The
        // other findings leave the flag alone.
        bool modified = false;
        // The validated pack is the preset's own unless the case says otherwise.
        bool ownPack = true;
    };
    const std::string d = kDesignation;
    const std::vector<Case> cases{
        {"user preset",
         [](PresetData& p) { p.mId.mFactory = false; },
         {{8, "Corvane DORER/User/Warm Pack/Soft Pad"}},
         {},
         true},
        {"favourite", [](PresetData& p) { p.mId.mFavorite = true; }, {{9, d}}, {}, true},
        {"unknown type", [](PresetData& p) { p.mId.mType = "Gizmo"; }, {{18, "Invalid Type Gizmo for file " + d}}, {}},
        {"subtype of another type",
         [](PresetData& p) { p.mId.mSubtype = "Sub Bass"; },
         {{11, "Invalid SubType Sub Bass [Type:Pad] for file " + d}},
         {}},
        {"empty subtype",
         [](PresetData& p) { p.mId.mSubtype.clear(); },
         {{11, "Invalid SubType  [Type:Pad] for file " + d}},
         {}},
        {"unknown designer",
         [](PresetData& p) { p.mId.mSoundDesigner = "Nobody"; },
         {{19, "Invalid Sound Designer Nobody for file " + d}},
         {}},
        {"other pack",
         [](PresetData& p) { p.mId.mPackName = "Cold Pack"; },
         {{20, "Cold Pack for file Corvane DORER/Factory/Cold Pack/Soft Pad"}},
         {},
         true,
         false},
        {"style not allowed",
         [](PresetData& p) { p.mId.mCharacteristics["Styles"].push_back("Shiny"); },
         {{10, "Styles|Shiny for file " + d}},
         {}},
        {"group not catalogued",
         [](PresetData& p) {
             // With the whole group missing from the catalogue, each value in it gives its own
             // issue 10, so two moods give two.
             p.mId.mCharacteristics["Moods"] = {"Happy", "Sad"};
         },
         {{10, "Moods|Happy for file " + d}, {10, "Moods|Sad for file " + d}},
         {}},
        {"trimmed short comment", [](PresetData& p) { p.mId.mComment = " Warm and wide pad"; }, {}, {{1, d}, {15, d}}},
        {"one character comment", [](PresetData& p) { p.mId.mComment = "x"; }, {}, {{16, d}}},
        {"no comment", [](PresetData& p) { p.mId.mComment = "  \t"; }, {}, {{16, d}}},
        {"small first letter",
         [](PresetData& p) { p.mId.mComment = "a warm and wide pad for slow pieces!"; },
         {},
         {{0, d}}},
        {"digit first", [](PresetData& p) { p.mId.mComment = "3 voices of a warm and wide pad?"; }, {}, {}},
        {"instrument note of another instrument",
         [](PresetData& p) { p.mId.mComment = ".INSTRUMENT 3 voices."; },
         {},
         {{0, d}}},
        {"pack with underscore", [](PresetData& p) { p.mId.mPackName = "My Pack_01"; }, {{6, "My Pack_01"}}, {}},
        {"pack in small letters",
         [](PresetData& p) { p.mId.mPackName = "my pack"; },
         {{14, "Pack my pack for file Corvane DORER/Factory/my pack/Soft Pad"}},
         {}},
        {"pack words with exceptions", [](PresetData& p) { p.mId.mPackName = "Pads of the  Night"; }, {}, {}},
        {"trademark word", [](PresetData& p) { p.mId.mName = "Moogy Lead"; }, {{24, "Moogy Lead"}}, {}},
        {"exempt trademark name", [](PresetData& p) { p.mId.mName = "Moody Mooguy"; }, {}, {}},
        {"parentheses with blanks",
         [](PresetData& p) { p.mId.mName = "Lead ( Mono )"; },
         {{2, "Corvane DORER/Factory/Warm Pack/Lead ( Mono )"}, {3, "Corvane DORER/Factory/Warm Pack/Lead ( Mono )"}},
         {}},
        {"underscore in the name",
         [](PresetData& p) { p.mId.mName = "Big_Lead"; },
         {{4, "Corvane DORER/Factory/Warm Pack/Big_Lead"}},
         {}},
        {"word in small letters",
         [](PresetData& p) { p.mId.mName = "Pad of doom"; },
         {{5, "Corvane DORER/Factory/Warm Pack/Pad of doom"}},
         {}},
        {"exception word", [](PresetData& p) { p.mId.mName = "Pad with Bells"; }, {}, {}},
        {"exempt shapes", [](PresetData& p) { p.mId.mName = "d'Amour wA '9 (Big) (1st) Strings"; }, {}, {}},
        {"macro out of range",
         [](PresetData& p) {
             // Macro limits belong in 0 to 1 with a small tolerance: 1.5 and -0.2 are reported,
             // while 1.000005 and -0.000005 pass. Not a number passes as well.
             p.mFloatValues["Macro1_MinValue3"] = 1.5f;
             p.mFloatValues["Macro2_MaxValue36"] = -0.2f;
             p.mFloatValues["Macro3_MaxValue1"] = 1.000005f;
             p.mFloatValues["Macro4_MinValue1"] = -0.000005f;
             p.mFloatValues["Macro4_MinValue2"] = std::numeric_limits<float>::quiet_NaN();
             p.mFloatValues["Macro1_MinValue37"] = 3.0f; // past the 36 values
         },
         {},
         {{29, "Macro1_MinValue3 1.500000 in " + d}, {29, "Macro2_MaxValue36 -0.200000 in " + d}}},
    };
    for (const Case& c : cases)
    {
        PresetData preset = CleanPreset();
        c.change(preset);
        // Unless a case clears ownPack, the list holds the pack name after the change. Otherwise
        // "my pack" or "My Pack_01" would also be reported as unknown and hide what the case is
        // about.
        const MetadataRun run = RunMetadata(preset, {c.ownPack ? preset.mId.mPackName : "Warm Pack"});
        EXPECT_EQ(All(run.errors), c.errors) << c.label;
        EXPECT_EQ(All(run.warnings), c.warnings) << c.label;
        EXPECT_EQ(run.modified, c.modified) << c.label;
    }
}

TEST(CheckPresetMetadata, LimitsOfNamesAndPacks)
{
    PresetData preset = CleanPreset();
    // One character over the limit of 22 for this instrument. The pack is passed as known, so the
    // length is the one thing left to report.
    preset.mId.mPackName = "Abcdefghij Klmnopqrstuv"; // 23
    MetadataRun run = RunMetadata(preset, {preset.mId.mPackName});
    EXPECT_EQ(All(run.errors), (Issues{{17, "22characters max"}}));

    preset = CleanPreset();
    // An effect instrument, so RunMetadata switches to the effect tables. Type and subtype are
    // replaced and the characteristics cleared to fit them, leaving the pack length as the only
    // issue, here with a limit of 20.
    preset.mId.mInstrumentIndex = 66;
    preset.mId.mPackName = "Abcdefghij Klmnopqrst"; // 21
    preset.mId.mType = "Dynamics";
    preset.mId.mSubtype = "Compressor";
    preset.mId.mCharacteristics.clear();
    run = RunMetadata(preset, {preset.mId.mPackName});
    EXPECT_EQ(CodesOf(run.errors), std::vector<std::int32_t>{17});
    EXPECT_EQ(run.errors.mFindings.at(17).front().mMessage, "20characters max");
}

TEST(CheckPresetMetadata, InstrumentExceptions)
{
    // Older instruments, the eight the browser also treats as aliases: nothing at all.
    for (const std::int32_t older : {16, 18, 17, 7, 4, 6, 28, 1})
    {
        PresetData preset = CleanPreset();
        preset.mId.mInstrumentIndex = older;
        // A user preset with an underscore in its name would normally give issues 8 and 4, so the
        // empty reports show that the checks were skipped rather than passed.
        preset.mId.mFactory = false;
        preset.mId.mName = "bad_name";
        const MetadataRun run = RunMetadata(preset);
        EXPECT_TRUE(run.errors.mFindings.empty()) << older;
        EXPECT_TRUE(run.warnings.mFindings.empty()) << older;
        EXPECT_FALSE(run.modified) << older;
    }
    // An instrument the upgrades move on but that is not one of them is checked.
    for (const std::int32_t upgraded : {3, 5, 11, 24, 40})
    {
        PresetData preset = CleanPreset();
        preset.mId.mInstrumentIndex = upgraded;
        preset.mId.mFactory = false;
        preset.mId.mName = "bad_name";
        const MetadataRun run = RunMetadata(preset);
        // Asks for at least one finding in either report without fixing the codes.
        EXPECT_FALSE(run.errors.mFindings.empty() && run.warnings.mFindings.empty()) << upgraded;
    }

    // Instrument 26, single: its bank names, no subtype test, its comment note.
    PresetData orvik = CleanPreset();
    orvik.mId.mInstrumentIndex = 26;
    // The pack list passed is still "Warm Pack", so BASS1 is accepted from the fixed bank names.
    // The subtype and the comment set next would give issues 11 and 0 on the clean preset, as the
    // table above shows.
    orvik.mId.mPackName = "BASS1";
    orvik.mId.mSubtype = "Sub Bass";
    orvik.mId.mComment = ".INSTRUMENT 3 voices.";
    MetadataRun run = RunMetadata(orvik);
    EXPECT_EQ(CodesOf(run.errors), std::vector<std::int32_t>{});
    EXPECT_EQ(CodesOf(run.warnings), std::vector<std::int32_t>{});
    orvik.mId.mPackName = "Elsewhere";
    run = RunMetadata(orvik);
    EXPECT_EQ(CodesOf(run.errors), std::vector<std::int32_t>{20});
    // An unknown pack is reported here, yet the preset isn't marked as modified, unlike the "other
    // pack" case of the table. The same holds for instrument 22 below.
    EXPECT_FALSE(run.modified);

    // Instrument 22: the sibling's version packs.
    PresetData lumora = CleanPreset();
    lumora.mId.mInstrumentIndex = 22;
    // Accepted although it isn't in the pack list; "Lumora 9" shows that the start of the name is
    // not enough.
    lumora.mId.mPackName = "Lumora 3.5";
    run = RunMetadata(lumora);
    EXPECT_EQ(CodesOf(run.errors), std::vector<std::int32_t>{});
    lumora.mId.mPackName = "Lumora 9";
    run = RunMetadata(lumora);
    EXPECT_EQ(CodesOf(run.errors), std::vector<std::int32_t>{20});
    EXPECT_FALSE(run.modified);

    // Instrument 60 in single mode; mappings left on its main slot.
    PresetData host = CleanPreset();
    host.mId.mInstrumentIndex = PresetHostInstrumentIndex;
    host.mId.mMode = 0;
    // Four bytes, lowest first, that give parameter 16. The explicit length is needed because a
    // string built from the literal alone would stop at the first zero byte and be too short to
    // count as a mapping.
    host.mStringValues["Macro2_Mapped5"] = std::string("\x10\x00\x00\x00", 4);
    // Four 0xff bytes read as -1, which means nothing is mapped, so this entry adds no issue.
    host.mStringValues["Macro1_Mapped1"] = std::string("\xff\xff\xff\xff", 4);
    host.mStringValues["Macro3_Mapped2"] = std::string("\x01", 1); // too short to name a parameter
    run = RunMetadata(host);
    const std::string hostDesignation = "Ondine V/Factory/Warm Pack/Soft Pad";
    // One issue 12 for the entry that names a parameter, and one issue 31 for the preset as a
    // whole.
    EXPECT_EQ(All(run.errors), (Issues{{12, "Macro2_Mapped5 mapped in " + hostDesignation}, {31, hostDesignation}}));
}

TEST(CheckPresetMetadata, TemplatePresetRules)
{
    PresetData preset = CleanPreset();
    // The name Default and the type Template belong together, and such a preset must have neither
    // a subtype nor characteristics.
    preset.mId.mName = "Default";
    preset.mId.mType = "Template";
    preset.mId.mSubtype.clear();
    preset.mId.mCharacteristics.clear();
    MetadataRun run = RunMetadata(preset);
    EXPECT_EQ(All(run.errors), Issues{});

    preset.mId.mSubtype = "Evolving Pad";
    run = RunMetadata(preset);
    const std::string d = "Corvane DORER/Factory/Warm Pack/Default";
    // The one wrong subtype is reported twice under code 11: first because it doesn't belong to
    // the type, then because a default preset must have none.
    EXPECT_EQ(All(run.errors), (Issues{{11, "Invalid SubType Evolving Pad [Type:Template] for file " + d},
                                       {11, "Expected empty Subtype for file " + d}}));

    preset = CleanPreset();
    preset.mId.mName = "Default";
    // "Dark" is an allowed style, so issue 10 below comes from the default preset rule. It is
    // given once, however many groups there are.
    preset.mId.mCharacteristics = {{"Styles", {"Dark"}}, {"Genres", {}}};
    run = RunMetadata(preset);
    EXPECT_EQ(All(run.errors), (Issues{{10, "Expected empty characs for file " + d},
                                       {11, "Expected empty Subtype for file " + d},
                                       {18, "Expected Type:Template for file " + d}}));
}

TEST(CheckPresetMetadata, CommentIsTrimmedInPlaceOnly)
{
    PresetData preset = CleanPreset();
    preset.mId.mComment = "\t A warm and wide pad for slow pieces. \r\n";
    // A parameter value outside the id, so the comparison at the end covers more than the
    // metadata.
    preset.mFloatValues["Cutoff"] = 0.5f;
    const PresetData before = preset;
    const MetadataRun run = RunMetadata(preset);
    EXPECT_EQ(run.preset.mId.mComment, "A warm and wide pad for slow pieces.");
    // The copy from before the run gets the trimmed comment and nothing else. If it then equals
    // the result, the check changed no other field that Differs compares.
    PresetData expected = before;
    expected.mId.mComment = run.preset.mId.mComment;
    EXPECT_FALSE(expected.Differs(run.preset));
}

TEST(CheckPresetNameAgainstDisk, NameTable)
{
    struct Case
    {
        std::string name;
        std::string disk;
        std::int32_t instrument;
        Issues issues;
    };
    // One over the limit of 32 characters; the table also holds a name of exactly 32, which
    // passes. Instrument 66 has a lower limit and already refuses 14.
    const std::string name33(33, 'a');
    // The name in the preset and the name on disk are tested for characters separately, marked
    // [PDATA] and [DISK], so "#" in both gives two issues. Names that merely differ are no issue,
    // as the last row shows. The two-byte é gives one issue, not one per byte.
    const std::vector<Case> cases{
        {"Soft Pad", "Soft Pad", OwnInstrumentIndex, {}},
        {name33, name33, OwnInstrumentIndex, {{27, name33}}},
        {std::string(32, 'a'), std::string(32, 'a'), OwnInstrumentIndex, {}},
        {std::string(14, 'a'), std::string(14, 'a'), 66, {{27, std::string(14, 'a')}}},
        {"", "x", OwnInstrumentIndex, {{26, "This  name cannot be empty."}}},
        {" Pad", "Pad", OwnInstrumentIndex, {{26, "This  name cannot start or end with a space."}}},
        {"Pad.", "Pad", OwnInstrumentIndex, {{26, "This  name cannot start or end with a dot."}}},
        {"Pad #1", "Pad #1", OwnInstrumentIndex, {{25, "Pad #1 - [PDATA]"}, {25, "Pad #1 - [DISK]"}}},
        {"Pad 1", "Pad\xc3\xa9", OwnInstrumentIndex, {{25, "Pad\xc3\xa9 - [DISK]"}}},
        {"Pad {A} [B] & C's (D) x_y-z", "ok", OwnInstrumentIndex, {}},
    };
    for (const Case& c : cases)
    {
        PresetData preset;
        preset.mId.mName = c.name;
        preset.mId.mInstrumentIndex = c.instrument;
        PresetCheckReport errors;
        CheckPresetNameAgainstDisk(preset, errors, 2, c.disk);
        EXPECT_EQ(All(errors), c.issues) << c.name;
    }
}

TEST(CheckPresetSample, SampleTable)
{
    logtest::TempDir dir;
    // The "#" is refused in a preset name by the test above but allowed in a sample name.
    logtest::WriteFile(dir / "kick#1.wav", "RIFF");
    PresetData preset;
    preset.mId.mName = "Drums";
    struct Case
    {
        std::string path;
        std::string file;
        Issues issues;
    };
    // An empty path skips the search for the file, so those rows test the file name alone. A path
    // that leads nowhere gives issue 23 with the preset name and the path.
    const std::vector<Case> cases{
        {dir / "kick#1.wav", "kick#1.wav", {}},
        {"", "kick%1.wav", {{28, "kick%1.wav"}}},
        {dir / "gone.wav", "gone.wav", {{23, "Drums -> \"" + dir / "gone.wav" + "\" not found. "}}},
        {"", " gone.wav", {{26, "This  name cannot start or end with a space."}}},
        {"", "a+b,c;d:e!f?g=h<i>j/k\\l\"m.wav", {}},
    };
    for (const Case& c : cases)
    {
        PresetCheckReport report;
        CheckPresetSample(report, preset, 4, c.path, c.file);
        EXPECT_EQ(All(report), c.issues) << c.file;
    }

    // The image cache may refuse a folder: the failure becomes issue 28.
    PresetCheckReport report;
    // Receives the path handed to the callback, which must be called once for a sample that is
    // found.
    std::vector<std::string> indexed;
    CheckPresetSample(report, preset, 4, dir / "kick#1.wav", "kick#1.wav",
                      [&](const std::string& path) { indexed.push_back(path); });
    EXPECT_EQ(indexed, std::vector<std::string>{dir / "kick#1.wav"});
    // The text of a standard exception follows the preset name in the message. Any other thrown
    // value, such as the 5 below, has no text, so the message is the name alone. Neither may leave
    // CheckPresetSample.
    CheckPresetSample(report, preset, 4, dir / "kick#1.wav", "kick#1.wav",
                      [](const std::string&) { throw std::runtime_error("no image"); });
    CheckPresetSample(report, preset, 4, dir / "kick#1.wav", "kick#1.wav", [](const std::string&) { throw 5; });
    // The report is shared by the three calls; the first, successful one added nothing.
    EXPECT_EQ(All(report), (Issues{{28, "Drums -> no image"}, {28, "Drums"}}));
}

TEST(SplitSpellWord, WordTable)
{
    struct Case
    {
        std::string word;
        std::vector<std::string> pieces;
    };
    // "(analog)," first loses the comma, then the pair of brackets. One closing mark is removed,
    // so ".." becomes ".". Brackets go as a matching pair, which leaves "(x]" and a lone "("
    // untouched. The word is cut at the first slash if text stands on both sides: "a/b/c" gives
    // "a" and "b/c", while "/lead" and "pad/" stay whole. A word that is used up still gives one
    // empty piece.
    const std::vector<Case> cases{
        {"(analog),", {"analog"}},
        {"pad/lead.", {"pad", "lead"}},
        {"/lead", {"/lead"}},
        {"pad/", {"pad/"}},
        {"pad//", {"pad", "/"}},
        {"\"warm\"", {"warm"}},
        {"'x'", {"x"}},
        {"[a]", {"a"}},
        {"a/b/c", {"a", "b/c"}},
        {"!", {""}},
        {"()", {""}},
        {"(", {"("}},
        {"..", {"."}},
        {"word", {"word"}},
        {"(x]", {"(x]"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitSpellWord(c.word), c.pieces) << c.word;
}

class SpellCheck : public ::testing::Test
{
protected:
    // The test framework builds a new fixture for each test, so words added to the checker in one
    // test are unknown in the next. DICTIONARY_DIR has to be defined by the build.
    SpellChecker mChecker{std::string(DICTIONARY_DIR) + "/en_US.aff", std::string(DICTIONARY_DIR) + "/en_US.dic"};
};

TEST_F(SpellCheck, MisspeltWordsWithSuggestions)
{
    std::istringstream text("Warm pad with a brigth attack and sloww release.");
    // SpellCheckText appends to the message, so a caller can put the preset name in front.
    std::string message = "Soft Pad: ";
    EXPECT_TRUE(SpellCheckText(text, mChecker, message));
    // Three spaces: one ends the prefix and two are added before the first word. Later words are
    // separated by a comma. Suggestions come from the dictionary, so the tests search for one
    // instead of comparing the whole list.
    EXPECT_EQ(message.rfind("Soft Pad:   brigth -> (", 0), 0u) << message;
    EXPECT_NE(message.find("bright"), std::string::npos) << message;
    EXPECT_NE(message.find(", sloww -> (slow"), std::string::npos) << message;
}

TEST_F(SpellCheck, MisspeltPresetName)
{
    std::istringstream name("Ambiant Stirngs");
    std::string message;
    EXPECT_TRUE(SpellCheckText(name, mChecker, message));
    EXPECT_EQ(message.rfind("  Ambiant", 0), 0u) << message;
    EXPECT_NE(message.find(", Stirngs"), std::string::npos) << message;
    EXPECT_NE(message.find("Strings"), std::string::npos) << message;
}

TEST_F(SpellCheck, CorrectTextAndTheMakersWords)
{
    std::istringstream text("A warm (analog) pad/lead, with \"air\".");
    std::string message = "x";
    // Text without mistakes returns false and leaves the message as it was. The brackets, slash
    // and quotes also show that words are split before they are looked up.
    EXPECT_TRUE(!SpellCheckText(text, mChecker, message));
    EXPECT_EQ(message, "x");

    std::istringstream own("Veloran arpeggiator LFO");
    EXPECT_TRUE(SpellCheckText(own, mChecker, message));
    EXPECT_TRUE(mChecker.AddDictionary(std::string(DICTIONARY_DIR) + "/en_US_veloran.dic"));
    // The first stream has been read to its end, so the same words need a new one, and the message
    // is cleared because the failed check appended to it.
    std::istringstream again("Veloran arpeggiator LFO");
    message.clear();
    EXPECT_FALSE(SpellCheckText(again, mChecker, message)) << message;
    // A missing extra dictionary is reported by the return value, whereas a missing affix file
    // makes the constructor throw, as the next test shows.
    EXPECT_FALSE(mChecker.AddDictionary(std::string(DICTIONARY_DIR) + "/missing.dic"));
}

TEST(SpellChecker, MissingFilesAreRefused)
{
    EXPECT_THROW(SpellChecker("/nonexistent.aff", std::string(DICTIONARY_DIR) + "/en_US.dic"), std::runtime_error);
}

TEST(SpellChecker, ProductCheckerFromTheResourceFolder)
{
    logtest::TempDir resources;
    std::filesystem::create_directories(resources / "dictionary");
    // The instance is shared by the whole process, so the folder set here stays in force for later
    // code until it is set again.
    Resources& folders = *Resources::GetInstance();
    folders.SetResourcesFolder(resources.Path() + "/");
    // The main word list is left out on purpose: without it the loader must return null and not
    // let an exception through.
    for (const char* name : {"en_US.aff", "en_US_veloran.dic"})
        std::filesystem::copy_file(std::string(DICTIONARY_DIR) + "/" + name,
                                   std::filesystem::path(resources / "dictionary") / name);
    EXPECT_EQ(LoadProductSpellChecker(), nullptr);

    std::filesystem::copy_file(std::string(DICTIONARY_DIR) + "/en_US.dic", resources / "dictionary/en_US.dic");
    const std::unique_ptr<SpellChecker> checker = LoadProductSpellChecker();
    // Stops the test here, since the lines below use the pointer.
    ASSERT_NE(checker, nullptr);
    EXPECT_TRUE(checker->Spell("Veloran"));
    EXPECT_TRUE(checker->Spell("bright"));
    EXPECT_FALSE(checker->Spell("brigth"));
}

TEST(Guidelines, MessagesAndLogLines)
{
    logtest::ConfiguredLog capture("LogInRelease 1\nLogOutputColors 0\ncommon warning\n");
    PresetData preset;
    preset.mId.mName = "Bass 1";
    preset.mId.mInstrumentIndex = 13;
    PresetCheckReport warnings;
    PresetCheckReport errors;
    AddGuideline(warnings, preset, "No LFO", 5);
    AddGuidelineFailure(errors, preset, "No Env", 5);
    // An index past the instrument table gives empty brackets in place of a name, and the
    // guideline is still added.
    preset.mId.mInstrumentIndex = 91;
    AddGuideline(warnings, preset, "Past the table", 6);
    // The 13 here is the issue code of guidelines. That it equals the instrument index set above
    // is chance: index 91 gives the same code. The closing dot is added to the text passed in.
    EXPECT_EQ(All(warnings), (Issues{{13, "[Mosaik] Bass 1 - No LFO."}, {13, "[] Bass 1 - Past the table."}}));
    EXPECT_EQ(All(errors), (Issues{{13, "[Mosaik] Bass 1 (failed). No Env."}}));
    EXPECT_NE(capture.Text().find("[Mosaik] Bass 1 - No LFO."), std::string::npos);
}

TEST(Guidelines, GuidelinesAreAddedWhenTheChannelIsSilent)
{
    // With only the error channel on, the guideline must still reach the report while the log
    // stays without it; what is reported doesn't depend on the log settings.
    logtest::ConfiguredLog capture("LogInRelease 1\nLogOutputColors 0\ncommon error\n");
    PresetData preset;
    preset.mId.mName = "Bass 1";
    PresetCheckReport warnings;
    AddGuideline(warnings, preset, "Quiet", 0);
    EXPECT_EQ(warnings.mFindings.at(13).size(), 1u);
    EXPECT_EQ(capture.Text().find("Quiet"), std::string::npos);
}

TEST(PresetText, CutAtTheFirstNul)
{
    PresetData preset;
    // The length 8 covers "Carr", the zero byte and "Env"; without it the string would end at the
    // zero and the cut would not be tested.
    preset.mStringValues["Name"] = std::string("Carr\0Env", 8);
    EXPECT_EQ(GetPresetText(preset, "Name"), "Carr");
    EXPECT_EQ(GetPresetText(preset, "Absent"), "");
    EXPECT_EQ(GetMappedParameterId(std::string("\xff\xff\xff\xff", 4)), -1);
    // Four bytes are read, lowest first: 0x01 plus 0x02 times 256 is 0x0201, or 513. The fifth
    // byte is ignored. Fewer than four bytes give -1, the same answer as for an unmapped entry.
    EXPECT_EQ(GetMappedParameterId(std::string("\x01\x02\x00\x00\x09", 5)), 0x0201);
    EXPECT_EQ(GetMappedParameterId("ab"), -1);
}

TEST(TitleCase, FixAndTest)
{
    struct Case
    {
        std::string in;
        std::string out;
        bool changed;
        // Applies to the text after the fix, not to the input. A fixed text can still fail, as "(
        // X" does, so the two functions are not exact counterparts.
        bool passes;
    };
    // "of" is an exception and keeps its small letter, while "with" does too. "3rd" starts with a
    // digit and stays, and "ébène" is left alone because its first letter is not plain ASCII. The
    // double space in the second row is kept.
    const std::vector<Case> cases{
        {"pad of doom", "Pad of Doom", true, true}, {"(soft) pad  with bells", "(Soft) Pad  with Bells", true, false},
        {"Big Pad", "Big Pad", false, true},        {"( x", "( X", true, false},
        {"3rd pad", "3rd Pad", true, true},         {"ébène pad", "ébène Pad", true, false},
    };
    for (const Case& c : cases)
    {
        // ApplyTitleCase rewrites its argument and returns whether anything changed, so it works
        // on a copy and c.in stays available for the failure messages.
        std::string text = c.in;
        EXPECT_EQ(ApplyTitleCase(text), c.changed) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
        EXPECT_EQ(PassesTitleCaseTest(text), c.passes) << c.in;
    }
}
} // namespace
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
