// What the companion and downloaded packs hand the store: descriptor texts,
// pack names, parents texts and issue dates, good and hostile.
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/tests/PresetLogLines.h"
#include "juceveloranlib/src/SoundStore/PresetPackInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace
{
// mVersion and mPreview are compared only when mValid is true, so the refused rows of the table
// carry "" and false there merely to fill the fields.
struct DescriptorCase
{
    std::string mText;
    bool mValid;
    std::string mVersion;
    bool mPreview;
};

class DescriptorTest : public ::testing::TestWithParam<DescriptorCase>
{};
} // namespace

TEST_P(DescriptorTest, ReadsOrRefusesLeavingTheRecord)
{
    const DescriptorCase& c = GetParam();
    JsonData::PresetPack pack;
    // Both fields start with values a wrong parse would disturb. The row {"version":"1.0"} has no
    // is_preview and still expects false, so an accepted text must overwrite the true set here,
    // while a refused text must leave both values standing.
    pack.version = "before";
    pack.is_preview = true;
    std::string error;
    EXPECT_EQ(ParsePresetPackDescriptor(c.mText, pack, error), c.mValid) << error;
    if (c.mValid)
    {
        EXPECT_EQ(pack.version, c.mVersion);
        EXPECT_EQ(pack.is_preview, c.mPreview);
    }
    else
    {
        // A refusal has to be all or nothing: {"version":"1","is_preview":"yes"} has a usable
        // version, yet "before" must survive, so fields may not be stored while the text is still
        // being checked.
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(pack.version, "before");
        EXPECT_TRUE(pack.is_preview);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, DescriptorTest, ::testing::Values(
    DescriptorCase{R"({"version":"1.0"})", true, "1.0", false},
    DescriptorCase{R"({"version":"2","is_preview":true,"later":{"a":[1]}})", true, "2", true},
    DescriptorCase{R"({"is_preview":false})", false, "", false},
    DescriptorCase{R"({"version":1})", false, "", false},
    DescriptorCase{R"({"version":"1","is_preview":"yes"})", false, "", false},
    DescriptorCase{R"({"version":"1","is_preview":1})", false, "", false},
    DescriptorCase{R"({"version":"1","is_preview":null})", false, "", false},
    DescriptorCase{R"(["version","1"])", false, "", false},
    DescriptorCase{R"("version")", false, "", false},
    DescriptorCase{"", false, "", false},
    DescriptorCase{R"({"version":"1")", false, "", false},
    DescriptorCase{"{\"version\":\"\xff\"}", false, "", false},
    DescriptorCase{std::string(100000, '['), false, "", false},
    DescriptorCase{"{\"version\":\"" + std::string(70000, 'a') + "\"}", false, "", false}));
// clang-format on

TEST(PresetPackDescriptor, WritesOneLineInKeyOrderAndReadsItBack)
{
    JsonData::PresetPack pack;
    pack.version = "1.0 \"beta\"";
    pack.is_preview = true;
    // The whole string is compared, so key order, the escaped quotes and the absence of blanks are
    // all fixed; adding a field to the descriptor changes this text.
    EXPECT_EQ(WritePresetPackDescriptor(pack), R"({"is_preview":true,"version":"1.0 \"beta\""})");
    JsonData::PresetPack read;
    std::string error;
    ASSERT_TRUE(ParsePresetPackDescriptor(WritePresetPackDescriptor(pack), read, error));
    EXPECT_EQ(read.version, pack.version);
    // A version that is no UTF-8 is written all the same.
    pack.version = "\xff";
    // The table above refuses a raw \xff byte, so the writer has to put something readable in its
    // place. What it puts there is not compared, only that the text parses.
    EXPECT_TRUE(ParsePresetPackDescriptor(WritePresetPackDescriptor(pack), read, error)) << error;
}

// A descriptor file that cannot be read or written is logged with the
// source position and the operation in front of the message.
TEST(PresetPackDescriptor, FileErrorsNameWhereTheyComeFrom)
{
    logtest::TempDir folder;
    const std::string invalid = folder.Path() + "/Broken.json";
    // The text ends after the colon, so the file exists but cannot be parsed. The unnamed stream
    // closes at the end of this statement, which puts the text on disk before a case reads it.
    std::ofstream(invalid) << "{\"version\":";
    // The parent of this path is a file: nothing can be written below it.
    const std::string unwritable = invalid + "/Pack.json";
    // The namespaces and the word struct inside the angle brackets are part of the expected log
    // text; renaming or moving the type means changing this string too.
    const std::string owner =
        "Veloran::JuceVeloranLib::JsonFile<struct Veloran::JuceVeloranLib::JsonData::PresetPack>::";
    struct Case
    {
        std::string mWhat;
        std::function<bool()> mRun;
        std::string mOperation;
        std::string mMessage;
    };
    // The lambdas hold references to the local paths, so they may run only while this test body is
    // alive, as the loop below does.
    const std::vector<Case> cases = {
        {"read",
         [&] {
             JsonData::PresetPack pack;
             return ReadPresetPackDescriptorFile(invalid, pack);
         },
         "ParseJsonFile", "[INVALID JSON] The json file is not valid " + invalid},
        {"missing",
         [&] {
             JsonData::PresetPack pack;
             return ReadPresetPackDescriptorFile(folder.Path() + "/None.json", pack);
         },
         "ParseJsonFile", "[INVALID JSON] The json file is not valid " + folder.Path() + "/None.json"},
        {"write", [&] { return WritePresetPackDescriptorFile(unwritable, JsonData::PresetPack()); },
         "SerializeJsonFile", "[INVALID JSON] The json data is not valid " + unwritable},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // Made before the call runs and anew for each case, because exactly one error line is
        // expected per case.
        Testing::PresetLines lines;
        EXPECT_FALSE(c.mRun());
        const std::vector<std::string> errors = lines.Messages("error", "[INVALID JSON]");
        ASSERT_EQ(errors.size(), 1u);
        const std::string prefix = "PresetPackInfo.cpp:";
        // rfind with position 0 matches at the start of the line or not at all, which makes it a
        // "begins with" test.
        EXPECT_EQ(errors[0].rfind(prefix, 0), 0u) << errors[0];
        const std::string named = " [ " + owner + c.mOperation + " ] " + c.mMessage;
        // Searched for separately from the prefix, so whatever stands between the file name and
        // the bracket, such as a line number, may change without breaking the test.
        EXPECT_NE(errors[0].find(named), std::string::npos) << errors[0];
    }
}

TEST(StorePackNames, OnlyOnePlainPathComponent)
{
    // Quotes, percent signs, letters outside ASCII and dots are allowed; "...x" shows that leading
    // dots alone do not make a name a path step.
    for (const char* name : {"Night Pads", "Rock'n'Roll", "100% Bass", "Über Keys", "a.b", "...x"})
        EXPECT_TRUE(IsValidStorePackName(name)) << name;
    // These are std::string rather than char pointers because of the name with a NUL inside: its
    // length of 8 is given explicitly, or the text would end after "nul" and pass as a plain name.
    // The 251 letters test the length limit from above.
    for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("../x"),
                                    std::string("a/b"), std::string("a\\b"), std::string("/abs"),
                                    std::string("line\nbreak"), std::string("nul\0byte", 8), std::string(251, 'a')})
        EXPECT_FALSE(IsValidStorePackName(name)) << name;
}

TEST(StorePackTexts, ParentsAndIssueDates)
{
    using Parents = std::vector<std::pair<std::int32_t, std::string>>;
    // Out of order with an empty piece between: two entries sorted by name.
    EXPECT_EQ(ParentsFromText("12,Zeta;;7,Alpha"), (Parents{{7, "Alpha"}, {12, "Zeta"}}));
    // Without a comma the whole piece is the number and the name stays empty; the entry is kept.
    EXPECT_EQ(ParentsFromText("5"), (Parents{{5, ""}}));
    EXPECT_EQ(ParentsFromText(";;;"), Parents{});
    // A number that cannot be read ("x") or does not fit 32 bits (99999999999) becomes 0 and its
    // entry is kept. Big comes before Name because the result is sorted by name.
    EXPECT_EQ(ParentsFromText("x,Name;99999999999,Big"), (Parents{{0, "Big"}, {0, "Name"}}));
    // Writing keeps the order given: 84 stays ahead of 1, though sorting by number or by name
    // would swap them.
    EXPECT_EQ(ParentsToText({{84, "Corvane DORER"}, {1, "B"}}), "84,Corvane DORER;1,B");

    boost::gregorian::date date(boost::gregorian::not_a_date_time);
    // A month name is accepted on input, but the text written back uses the month's number.
    ASSERT_TRUE(ParseIssueDate("2024-Mar-01", date));
    EXPECT_EQ(IssueDateToText(date), "2024-03-01");
    // Month 13, and 30 February even in the leap year 2024, are refused rather than rolled over
    // into the next month. A day with surplus zeros and a year too large for an integer are
    // refused as well.
    for (const std::string& bad : {std::string(""), std::string("yesterday"), std::string("2024-13-01"),
                                   std::string("2024-02-30"), std::string("-1-1-1"), std::string("99999999999-01-01"),
                                   std::string("2024-01-00001"), std::string(1, '\0') + "20001,0"})
    {
        // Set afresh for each text, to show that a refused date leaves the caller's value as it
        // was.
        boost::gregorian::date kept(2020, 5, 5);
        EXPECT_FALSE(ParseIssueDate(bad, kept)) << bad;
        EXPECT_EQ(kept, boost::gregorian::date(2020, 5, 5)) << bad;
    }
    EXPECT_EQ(IssueDateToText(boost::gregorian::date(boost::gregorian::not_a_date_time)), "not-a-date-time");
}
} // namespace Veloran::JuceVeloranLib
