// The velocity-curve profile files: what a profile's text reads as, bad texts
// that change nothing, writing through a temporary file, the folders, names
// and deletion inside the User folder only.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/widgets/ormandv1/profiles/VelocityProfiles.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>

namespace VP = Veloran::JuceVeloranLib::VelocityProfiles;
namespace fs = std::filesystem;

namespace
{
// Makes the parent folders first, so a test can name a nested file directly. The stream is a
// temporary that closes at the end of its statement, so the content is on disk when the function
// returns.
void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const fs::path& path)
{
    // Binary mode keeps line ends as they were written, which the exact comparison of the file's
    // text relies on.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Wraps point elements in the declaration and the root that ParseProfile looks for; an empty
// argument gives a valid profile without points.
std::string Points(const std::string& points)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><rootnode>" + points + "</rootnode>";
}
} // namespace

// Runs one table of texts through ParseProfile and compares status and points. Rows that fail
// expect an empty point list even when a good point came first, as in the row without y.
TEST(VelocityProfiles, WhatATextReadsAs)
{
    struct Case
    {
        const char* what;
        std::string text;
        VP::ReadStatus status;
        std::vector<std::pair<float, float>> points;
    };
    const std::string point = R"(<velocity-curve-point x="0.25" y="0.5"/>)";
    // One point more than the limit of 16 passed to ParseProfile below, so the last one triggers
    // the error.
    std::string seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen += point;
    const Case cases[] = {
        {"two points",
         Points(point + R"(<velocity-curve-point x="1" y="1"/>)"),
         VP::ReadStatus::kOk,
         {{0.25f, 0.5f}, {1.0f, 1.0f}}},
        {"y before x, blanks and trailing text, other elements",
         Points(R"(<other/><velocity-curve-point y=" 0.75abc" x="+0.5" z="9"/>)"),
         VP::ReadStatus::kOk,
         {{0.5f, 0.75f}}},
        {"values outside 0..1 are kept for the editor to clamp",
         Points(R"(<velocity-curve-point x="1.5" y="-0.2"/>)"),
         VP::ReadStatus::kOk,
         {{1.5f, -0.2f}}},
        {"no points", Points(""), VP::ReadStatus::kOk, {}},
        {"only the first rootnode counts",
         "<a/><rootnode>" + point + "</rootnode><rootnode>" + point + point + "</rootnode>",
         VP::ReadStatus::kOk,
         {{0.25f, 0.5f}}},
        {"a point without y",
         Points(point + R"(<velocity-curve-point x="1"/>)"),
         VP::ReadStatus::kMissingCoordinate,
         {}},
        {"no rootnode", "<other>" + point + "</other>", VP::ReadStatus::kNotOpened, {}},
        {"empty", "", VP::ReadStatus::kNotOpened, {}},
        {"malformed", "<rootnode><velocity-curve-point x=\"1\"", VP::ReadStatus::kError, {}},
        {"not a number", Points(R"(<velocity-curve-point x="abc" y="1"/>)"), VP::ReadStatus::kError, {}},
        {"out of range", Points(R"(<velocity-curve-point x="1e40" y="1"/>)"), VP::ReadStatus::kError, {}},
        {"nan", Points(R"(<velocity-curve-point x="nan" y="1"/>)"), VP::ReadStatus::kError, {}},
        {"inf", Points(R"(<velocity-curve-point x="0" y="-inf"/>)"), VP::ReadStatus::kError, {}},
        {"more points than the editor holds", Points(seventeen), VP::ReadStatus::kError, {}},
        {"deep nesting", std::string(300, '<'), VP::ReadStatus::kError, {}},
    };
    for (const Case& c : cases)
    {
        const VP::ReadResult read = VP::ParseProfile(c.text, 16);
        EXPECT_EQ(read.mStatus, c.status) << c.what << ": " << read.mError;
        // Stops the test on a wrong count, since the loop below indexes both lists by the expected
        // size.
        ASSERT_EQ(read.mPoints.size(), c.points.size()) << c.what;
        for (std::size_t i = 0; i < c.points.size(); ++i)
        {
            EXPECT_FLOAT_EQ(read.mPoints[i].mX, c.points[i].first) << c.what;
            EXPECT_FLOAT_EQ(read.mPoints[i].mY, c.points[i].second) << c.what;
        }
    }
    // The status alone does not tell the kError cases apart, so the message is checked for two of
    // them: too many points and text that is not a number.
    EXPECT_EQ(VP::ParseProfile(Points(seventeen), 16).mError, "Velocity curve editor - Trying to load too many points");
    EXPECT_EQ(VP::ParseProfile(Points(R"(<velocity-curve-point x="abc" y="1"/>)"), 16).mError, "invalid stof argument");
}

TEST(VelocityProfiles, WritingGivesTheFormatAndKeepsTheOldFileOnFailure)
{
    // The files go into a temporary folder of this test; the count at the end relies on nothing
    // else being written there.
    logtest::TempDir folder;
    const fs::path path = fs::path(folder.Path()) / "curve.vel";
    // Six decimals with a point whatever the locale.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    ASSERT_EQ(VP::WriteProfile(path.string(), {{0.0f, 0.0f}, {0.5f, 0.7f}, {1.0f, 1.0f}}), VP::WriteStatus::kWritten);
    // setlocale returns null when the German locale is not installed. The write then ran under the
    // locale already in force and there is nothing to put back.
    if (previous != nullptr)
        std::setlocale(LC_NUMERIC, "C");
    // The shared printer's layout; what follows the root is line ends only.
    const std::string text = Read(path);
    const std::string expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
                                 "\t<velocity-curve-point x=\"0.000000\" y=\"0.000000\"/>\n"
                                 "\t<velocity-curve-point x=\"0.500000\" y=\"0.700000\"/>\n"
                                 "\t<velocity-curve-point x=\"1.000000\" y=\"1.000000\"/>\n</rootnode>";
    // The beginning is compared exactly and the rest separately, so the number of line ends after
    // the root may vary.
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_EQ(text.find_first_not_of('\n', expected.size()), std::string::npos);
    const VP::ReadResult read = VP::ReadProfile(path.string(), 16);
    ASSERT_EQ(read.mStatus, VP::ReadStatus::kOk);
    ASSERT_EQ(read.mPoints.size(), 3u);
    // 0.7 has no exact float form; it is written as 0.700000 and must read back as the same float.
    EXPECT_FLOAT_EQ(read.mPoints[1].mY, 0.7f);
    // A folder that is not there: nothing written, nothing left behind.
    EXPECT_EQ(VP::WriteProfile((fs::path(folder.Path()) / "missing" / "x.vel").string(), {{0.0f, 0.0f}}),
              VP::WriteStatus::kNotOpened);
    // A directory named like a profile is not read.
    fs::create_directories(fs::path(folder.Path()) / "dir.vel");
    // The path exists and has the right extension, but ReadProfile asks for a regular file.
    EXPECT_EQ(VP::ReadProfile((fs::path(folder.Path()) / "dir.vel").string(), 16).mStatus, VP::ReadStatus::kNotOpened);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path()))
        ++files;
    // The two entries are curve.vel and the directory dir.vel; a leftover from either write would
    // make three.
    EXPECT_EQ(files, 2u) << "no temporary file stays";
}

TEST(VelocityProfiles, FoldersNamesAndDeletion)
{
    EXPECT_EQ(VP::ProfileRoot("/data/Corvane/Resources"), "/data/Corvane/resources/vel_profiles/");
    logtest::TempDir folder;
    const fs::path root = fs::path(folder.Path()) / "vel_profiles";
    // Written before any Factory folder exists, so the empty list that follows comes from the
    // Factory check and not from an empty User folder.
    Write(root / "User" / "mine.vel", Points(""));
    EXPECT_TRUE(VP::ListProfiles(root.string()).empty()) << "no Factory folder: no profiles";
    Write(root / "Factory" / "soft.vel", Points(""));
    Write(root / "Factory" / "hard.vel", Points(""));
    // The two .txt files test the extension filter: they must not show up among the three profiles
    // expected below.
    Write(root / "Factory" / "notes.txt", "x");
    Write(root / "User" / "mine.txt", "x");
    const std::vector<VP::Profile> profiles = VP::ListProfiles(root.string());
    ASSERT_EQ(profiles.size(), 3u);
    // "soft" was written first, so finding "hard" in front shows that the order comes from the
    // names.
    EXPECT_EQ(profiles[0].mName, "hard");
    EXPECT_EQ(profiles[1].mName, "soft");
    EXPECT_EQ(profiles[2].mName, "mine");
    EXPECT_TRUE(profiles[2].mUser);
    // Both mine.txt and mine.vel have the stem "mine"; "t" sorts before "v", so the .vel file is
    // the last match.
    EXPECT_EQ(fs::path(VP::FindProfileFile((root / "User").string(), "mine")).filename(), "mine.vel")
        << "the last in name order";

    // Covers each reason for refusal: empty, the two dot names, both separators, a control
    // character, a byte that starts no UTF-8 sequence, and 33 bytes against a limit of 32.
    for (const std::string& bad :
         {std::string(), std::string("."), std::string(".."), std::string("a/b"), std::string("a\\b"),
          std::string("tab\tname"), std::string("\xFF"), std::string(33, 'n')})
        EXPECT_FALSE(VP::IsValidProfileName(bad)) << bad;
    // The last character takes two bytes, 0xC3 0xA9, which must pass both the UTF-8 check and the
    // control character check.
    EXPECT_TRUE(VP::IsValidProfileName("Soft attack \xC3\xA9"));
    EXPECT_TRUE(VP::UserProfilePath(root.string(), "../Factory/soft").empty());
    // The name resolves to User/soft.vel, which does not exist, so nothing is removed and the
    // Factory file is not touched.
    EXPECT_FALSE(VP::DeleteUserProfile(root.string(), "soft")) << "a factory profile is not deleted";
    EXPECT_TRUE(fs::exists(root / "Factory" / "soft.vel"));
    EXPECT_TRUE(VP::DeleteUserProfile(root.string(), "mine"));
    EXPECT_FALSE(fs::exists(root / "User" / "mine.vel"));
    // Deletion builds the path with the .vel extension, so a file with the same stem and another
    // extension stays.
    EXPECT_TRUE(fs::exists(root / "User" / "mine.txt"));
    EXPECT_TRUE(VP::UserProfilePath("", "mine").empty()) << "no user folder: nowhere to save";
}

// The user's profiles live in the user data folder; those an earlier version
// saved in the installation's "User" are listed with them and only read.
TEST(VelocityProfiles, TheUsersProfilesAndAnEarlierVersionsOnesMakeOneList)
{
    logtest::TempDir folder;
    const fs::path root = fs::path(folder.Path()) / "res" / "vel_profiles";
    // The folder is passed with a trailing slash and the result still has a single one before
    // "vel_profiles".
    const std::string userRoot = VP::UserProfileRoot(folder.Path() + "/data/");
    EXPECT_EQ(userRoot, folder.Path() + "/data/vel_profiles/");
    EXPECT_EQ(VP::UserProfileRoot(""), "");
    Write(root / "Factory" / "soft.vel", Points(""));
    Write(root / "User" / "old.vel", Points(""));
    // "both" exists in the two User folders: it has to be listed once, and looking it up has to
    // give the file under userRoot.
    Write(root / "User" / "both.vel", Points(""));
    Write(fs::path(userRoot) / "User" / "both.vel", Points(""));
    Write(fs::path(userRoot) / "User" / "mine.vel", Points(""));
    std::vector<std::string> listed;
    for (const VP::Profile& profile : VP::ListProfiles(root.string(), userRoot))
        listed.push_back(profile.mName + (profile.mUser ? " user" : ""));
    // Factory names come first, then one sorted user list, so "old" from the resources ends up
    // behind "mine" from the user folder.
    EXPECT_EQ(listed, (std::vector<std::string>{"soft", "both user", "mine user", "old user"}));
    EXPECT_EQ(VP::FindUserProfileFile(root.string(), userRoot, "both"),
              (fs::path(userRoot) / "User" / "both.vel").string())
        << "the user folder's wins";
    EXPECT_EQ(VP::FindUserProfileFile(root.string(), userRoot, "old"), (root / "User" / "old.vel").string());
    // The lookup goes through the two User folders only, so a name that exists just in Factory
    // gives an empty path.
    EXPECT_EQ(VP::FindUserProfileFile(root.string(), userRoot, "soft"), "");
    // Deletion gets userRoot, where there is no old.vel; unlike FindUserProfileFile it does not
    // fall back to the other root.
    EXPECT_FALSE(VP::DeleteUserProfile(userRoot, "old")) << "the installation's stays";
    EXPECT_TRUE(fs::exists(root / "User" / "old.vel"));
}
