/*
 * Pins down the text format and helper functions of MiniPresetFile through their public calls
 * alone. Entries go out through Render and come back through Read, which must also refuse
 * malformed text with a status, a reason and no entries. The remaining tests cover what goes into
 * entry values: Base64 blobs, decimal numbers and sample paths relative to a base folder. Most of
 * them walk a table of cases and stream the input into the failure message, so a failing row can
 * be told from the others.
 */
#include "juceveloranlib/src/widgets/graphicswidgets/MiniPresetFile.h"
#include "juceveloranlib/src/widgets/graphicswidgets/testing/MiniPresetText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace File = Veloran::JuceVeloranLib::MiniPresetFile;

TEST(MiniPresetFileTest, RenderedFileReadsBackTheSameEntries)
{
    // The entries cover a value with a normalized twin, markup characters that need escaping,
    // binary data as Base64, and entries without a normalized value, which must come back as
    // nullopt and not as an empty string.
    const std::vector<File::Entry> entries = {
        {"gain", "440.000000", std::string("0.250000")},
        {"mode", "Saw & <Square>", std::string("0.500000")},
        {"blob", File::EncodeBase64({0, 1, 2, 250, 255}), std::nullopt},
        {"sample", "/sub/kick.wav", std::nullopt},
    };
    const std::string text = File::Render(entries);
    EXPECT_NE(text.find("<instrument_version value=\"1.0.0.3538\"/>"), std::string::npos) << text;
    const File::ReadResult read = File::Read(text);
    ASSERT_EQ(read.mStatus, File::ReadStatus::kOk) << read.mError;
    ASSERT_EQ(read.mEntries.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(read.mEntries[i].mKey, entries[i].mKey);
        EXPECT_EQ(read.mEntries[i].mValue, entries[i].mValue);
        EXPECT_EQ(read.mEntries[i].mNormalized, entries[i].mNormalized);
    }
}

TEST(MiniPresetFileTest, TextsThatAreNoMiniPresetAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* mText;
        File::ReadStatus mStatus;
        const char* mReason;
    };
    // An empty reason beside kUnreadable means that the message is left open; a kCorrupted row
    // must match its text exactly. Params are counted from 1, so the second one lacking a value is
    // reported as "param 2".
    const Case cases[] = {
        {"", File::ReadStatus::kUnreadable, ""},
        {"<rootnode><param key=\"a\" value=\"1\"/>", File::ReadStatus::kUnreadable, ""},
        {"<other><param key=\"a\" value=\"1\"/></other>", File::ReadStatus::kUnreadable, "no \"rootnode\" element"},
        {"<rootnode><param value=\"1\"/></rootnode>", File::ReadStatus::kCorrupted, "param 1 has no key"},
        {"<rootnode><param key=\"a\" value=\"1\"/><param key=\"b\"/></rootnode>", File::ReadStatus::kCorrupted,
         "param 2 has no value"},
        {"<rootnode><instrument_version value=\"1.0.0.3538\"/></rootnode>", File::ReadStatus::kOk, ""},
        {"<rootnode><other key=\"a\"/><param key=\"a\" value=\"\"/></rootnode>", File::ReadStatus::kOk, ""},
    };
    for (const Case& c : cases)
    {
        const File::ReadResult read = File::Read(c.mText);
        EXPECT_EQ(read.mStatus, c.mStatus) << c.mText;
        if (c.mStatus == File::ReadStatus::kCorrupted || std::string(c.mReason).size() != 0)
        {
            EXPECT_EQ(read.mError, c.mReason) << c.mText;
        }
        if (c.mStatus != File::ReadStatus::kOk)
        {
            // A refusal hands back nothing, even when an earlier param was good, as in the row
            // where param 1 is complete and param 2 is not.
            EXPECT_TRUE(read.mEntries.empty()) << c.mText;
        }
    }
}

TEST(MiniPresetFileTest, AFileLargerThanTheLimitIsNotParsed)
{
    // One byte over the limit is the smallest size that must be refused.
    const File::ReadResult read = File::Read(std::string(File::kMaxFileSize + 1, ' '));
    EXPECT_EQ(read.mStatus, File::ReadStatus::kUnreadable);
}

TEST(MiniPresetFileTest, Base64FollowsTheStandardAlphabetAndPadding)
{
    struct Case
    {
        std::vector<std::uint8_t> mBytes;
        const char* mText;
    };
    // The rows cover all three padding lengths. The last one reaches the two symbols of the
    // alphabet: FB FF splits into 62, 63 and 60, which gives "+/8" and one pad.
    const Case cases[] = {
        {{}, ""},
        {{'f'}, "Zg=="},
        {{'f', 'o'}, "Zm8="},
        {{'f', 'o', 'o'}, "Zm9v"},
        {{'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy"},
        {{0xFB, 0xFF}, "+/8="},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(File::EncodeBase64(c.mBytes), c.mText);
        std::vector<std::uint8_t> decoded;
        EXPECT_TRUE(File::DecodeBase64(c.mText, decoded)) << c.mText;
        EXPECT_EQ(decoded, c.mBytes) << c.mText;
    }
    // Unused low bits of the last character are ignored, as lenient decoders do.
    std::vector<std::uint8_t> loose;
    // 'h' is 33, binary 100001. Its top two bits complete the byte 'f' and the low four, 0001, are
    // dropped, so the result equals that of "Zg==".
    EXPECT_TRUE(File::DecodeBase64("Zh==", loose));
    EXPECT_EQ(loose, std::vector<std::uint8_t>{'f'});
    // Refused are lengths that are no multiple of four, padding that is misplaced or followed by
    // data, a lone symbol holding just six bits, white space, and the URL variant's '-' and '_'.
    for (const char* bad : {"Zg", "Zg=", "Z===", "=Zg=", "Zg==Zg==", "Zm9v!", "Zm 9", "Zm-_", "Z=g="})
    {
        std::vector<std::uint8_t> decoded;
        EXPECT_FALSE(File::DecodeBase64(bad, decoded)) << bad;
    }
}

TEST(MiniPresetFileTest, NumbersAreWholeFiniteTextsWithoutWhiteSpace)
{
    struct Case
    {
        const char* mText;
        bool mOk;
        double mValue;
    };
    const Case cases[] = {
        {"0.5", true, 0.5},  {"5e-1", true, 0.5},         {"-12.25", true, -12.25},
        {"+3", true, 3.0},   {"440.000000", true, 440.0}, {" 0.5", false, 0},
        {"0.5 ", false, 0},  {"abc", false, 0},           {"", false, 0},
        {"nan", false, 0},   {"inf", false, 0},           {"1e999", false, 0},
        {"0,5", false, 0},   {"+-1", false, 0},           {"0x10", false, 0},
        {"1.5.2", false, 0},
    };
    for (const Case& c : cases)
    {
        // No row expects -99, so a parser that reports success without writing its result fails
        // the comparison below.
        double value = -99.0;
        EXPECT_EQ(File::ParseNumber(c.mText, value), c.mOk) << c.mText;
        if (c.mOk)
        {
            EXPECT_DOUBLE_EQ(value, c.mValue) << c.mText;
        }
    }
}

TEST(MiniPresetFileTest, SamplePathsStayInsideTheSamplesFolder)
{
    // A stored path is what follows the base, with its leading separator and its slashes kept as
    // they were. "Samples2" begins with the same text but has no separator after it, so it counts
    // as outside.
    const std::string base = "/home/u/Samples";
    EXPECT_EQ(File::ToStoredPath(base, "/home/u/Samples\\sub\\kick.wav"), "\\sub\\kick.wav");
    EXPECT_EQ(File::ToStoredPath(base, "/home/u/Samples/sub/kick.wav"), "/sub/kick.wav");
    EXPECT_EQ(File::ToStoredPath(base, "/home/u/Samples2/kick.wav"), "");
    EXPECT_EQ(File::ToStoredPath(base, "/elsewhere/kick.wav"), "");
    EXPECT_EQ(File::ToStoredPath("", "/home/u/Samples/kick.wav"), "");

    struct Case
    {
        const char* mValue;
        bool mOk;
        const char* mPath;
    };
    // An empty value is accepted and gives an empty path. A value without a leading separator is
    // refused: "2/kick.wav" glued to the base would name the sibling folder "Samples2". Two dots
    // are refused as a whole path component, not inside a name such as "a..b".
    const Case cases[] = {
        {"", true, ""},
        {"\\sub\\kick.wav", true, "/home/u/Samples/sub/kick.wav"},
        {"/sub/kick.wav", true, "/home/u/Samples/sub/kick.wav"},
        {"/../../etc/passwd", false, ""},
        {"\\..\\secret.wav", false, ""},
        {"/sub/..", false, ""},
        {"2/kick.wav", false, ""},
        {"C:/kick.wav", false, ""},
        {"/a..b/kick.wav", true, "/home/u/Samples/a..b/kick.wav"},
    };
    for (const Case& c : cases)
    {
        // The starting text proves that a refusal clears the path, since those rows expect an
        // empty one.
        std::string path = "unchanged";
        std::string why;
        EXPECT_EQ(File::ResolveStoredPath(base, c.mValue, path, why), c.mOk) << c.mValue;
        EXPECT_EQ(path, c.mPath) << c.mValue;
        if (!c.mOk)
        {
            EXPECT_FALSE(why.empty()) << c.mValue;
        }
    }
    std::string path;
    std::string why;
    EXPECT_FALSE(File::ResolveStoredPath(base, "/" + std::string(File::kMaxPathLength, 'a'), path, why));
    EXPECT_FALSE(File::ResolveStoredPath("", "/kick.wav", path, why));
    // The explicit length of 4 keeps the zero character and the 'b' after it in the string; built
    // from the literal alone it would end at "/a".
    EXPECT_FALSE(File::ResolveStoredPath(base, std::string("/a\0b", 4), path, why));
}
} // namespace
