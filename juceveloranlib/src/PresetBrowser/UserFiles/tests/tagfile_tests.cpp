/*
 * Exercises a tag kept as a JSON file under the Shared/Tags folder and mirrored in the Tags_V2 and
 * Preset_Tags_V2 tables. Cases put a file on disk or change a tag in memory, build a TagFile on
 * the fixture's controller, then compare the file text, the rows and the log. Building the object
 * reads the file, so disk content and log capture have to be in place first. Save(false) is used
 * where the file alone matters, Save(true) where link rows must follow. The failure cases check
 * that the file from before stays as it was.
 */
#include "basictools/CException.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModelTags.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/TagFile.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/tests/UserFilesTestSupport.h"

#include <filesystem>

using namespace Veloran::JuceVeloranLib;
using logtest::ConfiguredLog;
using logtest::ReadFile;
using logtest::WriteFile;
using Veloran::Inside;

namespace
{
class TagFileTest : public userfilestest::UserFilesTest
{
protected:
    // Has to name the same file that TagFile reads and writes, since tests both plant files here
    // and read back what Save produced.
    std::string TagPath(const std::string& name) const { return mRoot + "/Shared/Tags/" + name + ".json"; }
};

// Colours are off so that the message searches below run on plain text.
constexpr const char* kLogConf = "LogInRelease 1\nLogOutputColors 0\npreset debug\nGUI debug\ninit debug\n";
} // namespace

TEST_F(TagFileTest, NewTagTakesTheTableRowAndSavesTheCompactForm)
{
    TagFile tag("Red", mController.get());
    EXPECT_EQ(tag.GetData().idx, 0);
    EXPECT_EQ(tag.GetData().display_name, "Red");
    EXPECT_EQ(tag.GetData().color, "E41D1D");
    EXPECT_TRUE(tag.GetData().show_in_menu);
    EXPECT_TRUE(tag.GetData().presets.empty());
    EXPECT_FALSE(tag.GetKey().empty());
    // The key comes from a Tags_V2 row, so construction already adds the tag to the database even
    // though it writes no file.
    EXPECT_EQ(tag.GetKey(), TagPlaylistQueries::GetTagKeyId(mController->GetDatabase(), "Red"));
    EXPECT_FALSE(std::filesystem::exists(TagPath("Red"))); // construction writes nothing

    EXPECT_TRUE(tag.Save(false));
    // Compares the whole text, so a new field, another key order or added spaces all fail here.
    EXPECT_EQ(ReadFile(TagPath("Red")),
              R"({"color":"E41D1D","display_name":"Red","idx":0,"name":"Red","presets":[],"show_in_menu":true,)"
              R"("version":1})");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mRoot + "/Shared/Tags"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(TagFileTest, FileContentIsKeptOrResetByTheTable)
{
    // One file text with what must survive reading it: the display name and the number of presets.
    struct Case
    {
        const char* mText;
        const char* mDisplayName;
        std::size_t mPresets;
    };
    const Case cases[] = {
        // Another colour is replaced by the table's.
        {R"({"color":"000000","display_name":"Mine","idx":0,"name":"Red","presets":[{"date_added":5,"name":"a",)"
         R"("path":"/a"}],"show_in_menu":true,"version":1})",
         "Mine", 1},
        // A name that is not the file's resets everything.
        {R"({"color":"E41D1D","display_name":"Mine","idx":0,"name":"Blue","presets":[{"date_added":5,"name":"a",)"
         R"("path":"/a"}],"show_in_menu":true,"version":1})",
         "Red", 0},
        // A missing key fails the read.
        {R"({})", "Red", 0},
        // Not JSON.
        {R"({"color":)", "Red", 0},
    };
    for (const Case& c : cases)
    {
        // The file is written before the tag is built, because the constructor reads it. All cases
        // share one controller, so rows left by one case are still there in the next.
        WriteFile(TagPath("Red"), c.mText);
        TagFile tag("Red", mController.get());
        EXPECT_EQ(tag.GetData().color, "E41D1D") << c.mText;
        EXPECT_EQ(tag.GetData().display_name, c.mDisplayName) << c.mText;
        EXPECT_EQ(tag.GetData().presets.size(), c.mPresets) << c.mText;
        EXPECT_EQ(tag.GetData().version, 1);
    }
}

TEST_F(TagFileTest, InvalidFileIsLoggedAndMissingFileIsNot)
{
    {
        // Nothing has been saved yet, so this covers the missing file. The block ends this log
        // before the second one opens.
        ConfiguredLog log(kLogConf);
        TagFile tag("Red", mController.get());
        EXPECT_EQ(log.Text().find("[INVALID JSON]"), std::string::npos);
    }
    // An empty object is well-formed JSON but lacks the required keys, which counts as invalid
    // just like broken syntax.
    WriteFile(TagPath("Red"), "{}");
    ConfiguredLog log(kLogConf);
    TagFile tag("Red", mController.get());
    EXPECT_NE(log.Text().find("[INVALID JSON] The json file is not valid " + TagPath("Red")), std::string::npos);
    // Whatever the read found, the tag must be left holding a JSON object and not a null document.
    EXPECT_TRUE(Inside(tag).GetDocument().is_object());
}

TEST_F(TagFileTest, NumbersOfOtherJsonTypesAreAccepted)
{
    // The fraction in 3.9 is cut off, giving 3, and a boolean passes as the version number.
    WriteFile(TagPath("Green"),
              R"({"color":"2C8F06","display_name":"G","idx":3.9,"name":"Green","presets":[],"show_in_menu":false,)"
              R"("version":true,"extra":1})");
    TagFile tag("Green", mController.get());
    EXPECT_EQ(tag.GetData().idx, 3);
    // "G" proves that the file was accepted: a failed read would put the tag's own name, "Green",
    // here.
    EXPECT_EQ(tag.GetData().display_name, "G");
    ASSERT_TRUE(tag.Save(false));
    // Save writes the known fields only, so an unknown key in the file is lost on the next save.
    EXPECT_EQ(ReadFile(TagPath("Green")).find("extra"), std::string::npos);
}

TEST_F(TagFileTest, DatesTakeAnyNumberButNoBoolean)
{
    // The date is pasted in unquoted, so "7.9" becomes a JSON number and "true" a JSON boolean.
    const auto write = [this](const char* date) {
        WriteFile(TagPath("Green"),
                  std::string(R"({"color":"2C8F06","display_name":"G","idx":3,"name":"Green","presets":[)") +
                      R"({"date_added":)" + date + R"(,"name":"a","path":"/a"}],"show_in_menu":false,"version":1})");
    };
    write("7.9");
    {
        TagFile tag("Green", mController.get());
        ASSERT_EQ(tag.GetData().presets.size(), 1u);
        EXPECT_EQ(tag.GetData().presets[0].date_added, 7u);
    }
    // Unlike version, a date refuses a boolean, and the one bad entry invalidates the whole file:
    // the display name falls back to "Green" and the list is empty.
    write("true");
    ConfiguredLog log(kLogConf);
    TagFile tag("Green", mController.get());
    EXPECT_NE(log.Text().find("[INVALID JSON] The json file is not valid " + TagPath("Green")), std::string::npos);
    EXPECT_EQ(tag.GetData().display_name, "Green");
    EXPECT_TRUE(tag.GetData().presets.empty());
}

TEST_F(TagFileTest, NumbersThatDoNotFitMakeTheFileInvalid)
{
    // The values are legal JSON numbers outside the range of a 32-bit integer; 4294967296 is 2^32,
    // one more than an unsigned one can hold. C++ leaves the conversion of an out-of-range double
    // undefined, so the range has to be checked before converting.
    for (const char* idx : {"2e+77", "-1e300", "4294967296"})
    {
        WriteFile(TagPath("Green"), std::string(R"({"color":"2C8F06","display_name":"G","idx":)") + idx +
                                        R"(,"name":"Green","presets":[],"show_in_menu":false,"version":1})");
        ConfiguredLog log(kLogConf);
        TagFile tag("Green", mController.get());
        EXPECT_NE(log.Text().find("[INVALID JSON]"), std::string::npos) << idx;
        EXPECT_EQ(tag.GetData().display_name, "Green") << idx;
    }
}

TEST_F(TagFileTest, UnknownAndHostileNamesAreRefusedBeforeAnyFileIsTouched)
{
    // "red" shows that the lookup is case-sensitive. The path-like names must fail that same
    // lookup and never become part of a file name.
    for (const std::string name : {"Pink", "../../outside", "red", "", "/etc/passwd"})
    {
        try
        {
            TagFile tag(name, mController.get());
            // Reached only if the constructor did not throw.
            ADD_FAILURE() << name;
        }
        catch (const Veloran::CException& error)
        {
            EXPECT_NE(std::string(error.what()).find("Tag " + name + " not defined."), std::string::npos);
        }
    }
    // Not even the folder may exist, and no row may have been added: the name is checked before
    // disk or database work starts.
    EXPECT_FALSE(std::filesystem::exists(mRoot + "/Shared"));
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Tags_V2"), "0");
}

TEST_F(TagFileTest, PresetsWrittenAndReadBackThroughFileAndDatabase)
{
    // The quotes, semicolon and percent sign are legal in a file name but have meaning in SQL, so
    // this name tests both the JSON and the statements.
    const std::string a = MakePreset("/Corvane DORER/User/Bank/Lead 'A'; %");
    const std::string b = MakePreset("/Corvane DORER/User/Bank/Pad");
    {
        TagFile tag("Blue", mController.get());
        EXPECT_FALSE(tag.GetData().show_in_menu);
        EXPECT_TRUE(tag.AddPreset(a));
        EXPECT_TRUE(tag.GetData().show_in_menu); // the first preset shows the tag
        // AddPreset updates the tag's row at once; no Save has run yet.
        EXPECT_EQ(mController->Value("SELECT show_in_menu FROM Tags_V2 WHERE name = 'Blue'"), "1");
        const std::uint64_t first = tag.GetData().presets[0].date_added;
        // Adding the same preset again succeeds without a second entry and keeps the first date,
        // so a, a, b gives two entries.
        EXPECT_TRUE(tag.AddPreset(a));
        EXPECT_TRUE(tag.AddPreset(b));
        ASSERT_EQ(tag.GetData().presets.size(), 2u);
        EXPECT_EQ(tag.GetData().presets[0].date_added, first);
        // The stored path is relative to the root but keeps its leading slash, while AddPreset was
        // given the full path.
        EXPECT_EQ(tag.GetData().presets[0].path, "/Corvane DORER/User/Bank/Lead 'A'; %");
        EXPECT_EQ(tag.GetData().presets[0].name, "Lead 'A'; %");
        EXPECT_TRUE(tag.Save(true));
    }
    TagFile again("Blue", mController.get());
    ASSERT_EQ(again.GetData().presets.size(), 2u);
    EXPECT_EQ(again.GetData().presets[1].path, "/Corvane DORER/User/Bank/Pad");
    EXPECT_EQ(TagPlaylistQueries::GetPresetTagNames(mController->GetDatabase(), a), std::vector<std::string>{"Blue"});
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Preset_Tags_V2"), "2");

    // The following Save(true) must also delete the link row of the removed preset, taking the
    // count from 2 to 1.
    again.RemovePreset(a);
    EXPECT_TRUE(again.Save(true));
    EXPECT_TRUE(TagPlaylistQueries::GetPresetTagNames(mController->GetDatabase(), a).empty());
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Preset_Tags_V2"), "1");
}

TEST_F(TagFileTest, PathsOutsideTheRootAreRefused)
{
    TagFile tag("Red", mController.get());
    logtest::TempDir other;
    // This file really exists, so the refusal is due to its place and not to a missing file.
    const std::string outside = other / "Preset";
    WriteFile(outside, "x");
    EXPECT_FALSE(tag.AddPreset(outside));
    // With a root of /tmp/r this is /tmp/r/../rx/P, which resolves to /tmp/rx/P. It starts with
    // the same characters as the root yet lies beside it, so a plain prefix comparison would let
    // it through.
    EXPECT_FALSE(tag.AddPreset(mRoot + "/../" + std::filesystem::path(mRoot).filename().string() + "x/P"));
    EXPECT_TRUE(tag.GetData().presets.empty());
}

TEST_F(TagFileTest, MissingPresetsAndHostileEntriesAreDroppedWithoutTouchingOtherFiles)
{
    const std::string kept = MakePreset("/Corvane DORER/User/Bank/Kept");
    const std::string gone = MakePreset("/Corvane DORER/User/Bank/Gone");
    // The file exists but the database has no row for it.
    const std::string noRow = MakePreset("/Corvane DORER/User/Bank/NoRow", "User", false);
    logtest::TempDir other;
    WriteFile(other / "victim", "v");
    // Leads from the root to the real victim file: with /tmp/r and /tmp/o as the two folders it is
    // /../o/victim.
    const std::string escape = "/../" + std::filesystem::relative(other.Path(), mRoot + "/..").string() + "/victim";
    // Gives the victim a row as well, so that a wrong deletion would show in the database as well
    // as on disk.
    mController->AddRow("victim", other / "victim");
    {
        TagFile tag("Red", mController.get());
        tag.AddPreset(kept);
        tag.AddPreset(gone);
        tag.AddPreset(noRow);
        // Pushed straight into the data because AddPreset checks its paths. The second entry names
        // a real preset but lacks the leading slash.
        tag.GetData().presets.push_back({"victim", escape, 1});
        tag.GetData().presets.push_back({"victim", "Corvane DORER/User/Bank/Kept", 1});
        ASSERT_TRUE(tag.Save(false));
    }
    // Removed only after saving, so the tag file still lists a preset that is no longer on disk.
    std::filesystem::remove(gone);
    ConfiguredLog log(kLogConf);
    TagFile tag("Red", mController.get());
    EXPECT_TRUE(tag.UpdateDatabase());
    ASSERT_EQ(tag.GetData().presets.size(), 2u);
    EXPECT_EQ(tag.GetData().presets[0].name, "Kept");
    EXPECT_EQ(tag.GetData().presets[1].name, "NoRow"); // kept in the file, no link row
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Preset_Tags_V2"), "1");
    // Only the preset that vanished from inside the root is handed on for deletion; the malformed
    // entries are dropped without reaching it.
    EXPECT_EQ(mController->mDeleted, std::vector<std::string>{gone});
    EXPECT_NE(
        log.Text().find("[TagFile::CheckPresets] Couldn't find preset key or file : /Corvane DORER/User/Bank/Gone"),
        std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(other / "victim"));
    EXPECT_NE(mController->GetPresetKeyId(other / "victim"), "");
}

TEST_F(TagFileTest, AllPresetsGoneLeavesNoLinkRows)
{
    const std::string a = MakePreset("/Corvane DORER/User/Bank/A");
    TagFile tag("Red", mController.get());
    tag.AddPreset(a);
    // Creates the link row first; otherwise the zero at the end would prove nothing. An emptied
    // list must still clear the old links.
    ASSERT_TRUE(tag.Save(true));
    std::filesystem::remove(a);
    EXPECT_TRUE(tag.UpdateDatabase());
    EXPECT_TRUE(tag.GetData().presets.empty());
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Preset_Tags_V2"), "0");
}

TEST_F(TagFileTest, DisplayNameWithQuotesGoesToDatabaseAndFileUnchanged)
{
    // Pasted into a statement unescaped, this text would end the literal and start a second
    // command; the double quotes test the JSON side.
    const std::string name = "It's \"mine\"; DROP TABLE Tags_V2; --%";
    {
        TagFile tag("Yellow", mController.get());
        tag.SetDisplayName(name);
        // The new name is in the database before any Save.
        EXPECT_EQ(TagPlaylistQueries::GetTagNameFromDisplayName(mController->GetDatabase(), name), "Yellow");
        ASSERT_TRUE(tag.Save(false));
    }
    TagFile tag("Yellow", mController.get());
    EXPECT_EQ(tag.GetData().display_name, name);
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Tags_V2"), "1");
}

TEST_F(TagFileTest, FailedEncodingIsReportedAndTheOldFileStays)
{
    TagFile tag("Red", mController.get());
    ASSERT_TRUE(tag.Save(false));
    const std::string before = ReadFile(TagPath("Red"));
    // The byte 0xFF never occurs in valid UTF-8, so the JSON encoder must reject the text. The
    // space after it ends the hex escape.
    tag.GetData().display_name = "bad \xff utf-8";
    ConfiguredLog log(kLogConf);
    EXPECT_FALSE(tag.Save(false));
    EXPECT_EQ(ReadFile(TagPath("Red")), before);
    EXPECT_NE(log.Text().find("[INVALID JSON] The json data is not valid " + TagPath("Red")), std::string::npos);
}

TEST_F(TagFileTest, FailedDatabaseMirrorKeepsTheOldFile)
{
    const std::string a = MakePreset("/Corvane DORER/User/Bank/A");
    TagFile tag("Red", mController.get());
    ASSERT_TRUE(tag.Save(false));
    const std::string before = ReadFile(TagPath("Red"));
    tag.AddPreset(a);
    // With the link table gone the mirror step has to fail. The tag now holds a preset that the
    // old file lacks, so an unchanged file shows that it was not replaced.
    mController->GetDatabase().execute("DROP TABLE Preset_Tags_V2", nullptr, nullptr);
    EXPECT_FALSE(tag.Save(true));
    EXPECT_EQ(ReadFile(TagPath("Red")), before);
}

TEST_F(TagFileTest, FailedReplaceIsReportedAndLeavesNoTemporaryFile)
{
    // The target is a folder with content: the rename cannot replace it.
    const std::string target = mRoot + "/Shared/Tags/Red.json";
    WriteFile(target + "/inside", "keep");
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(target, "{}", error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos);
    EXPECT_EQ(ReadFile(target + "/inside"), "keep");
    // The one entry is the Red.json folder itself; a leftover temporary file would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mRoot + "/Shared/Tags"),
                            std::filesystem::directory_iterator()),
              1);
    // A parent that is a file.
    WriteFile(mRoot + "/plain", "x");
    EXPECT_FALSE(WriteFileAtomically(mRoot + "/plain/Red.json", "{}", error));
    EXPECT_NE(error.find("cannot create folder"), std::string::npos);
    // Red.json is still a folder here: building the tag must cope with that, and only Save reports
    // the failure.
    TagFile tag("Red", mController.get());
    EXPECT_FALSE(tag.Save(false));
}

TEST(UserFilePaths, SafeComponentsAndRelativePaths)
{
    for (const char* good : {"a", "Lead 'A'", "..a", "a..", ".hidden", "%;\""})
        EXPECT_TRUE(IsSafePathComponent(good)) << good;
    // The explicit length 3 keeps the NUL inside the string; without it the text would stop at
    // "a", which is a good name. Dots are refused only as the whole name, so "..a" passes.
    for (const std::string& bad : {std::string(), std::string("."), std::string(".."), std::string("a/b"),
                                   std::string("a\\b"), std::string("a\0b", 3)})
        EXPECT_FALSE(IsSafePathComponent(bad)) << bad;
    EXPECT_TRUE(IsSafeRelativePath("/a/b c/d"));
    // A path needs a leading slash and a valid name after each slash, so "/a/b/" fails on the
    // empty name at its end.
    for (const char* bad : {"", "/", "a/b", "/a//b", "/a/../b", "/a/b/", "/./a", "/a\\b"})
        EXPECT_FALSE(IsSafeRelativePath(bad)) << bad;
}

TEST_F(TagFileTest, DuplicateEntriesFromAFileDoNotFailTheMirror)
{
    const std::string a = MakePreset("/Corvane DORER/User/Bank/A");
    const std::string b = MakePreset("/Corvane DORER/User/Bank/B");
    {
        TagFile tag("Red", mController.get());
        tag.AddPreset(a);
        tag.AddPreset(b);
        // AddPreset would skip the duplicate, so it is pushed directly. Three entries then name
        // two presets, and the mirror must end with two link rows.
        tag.GetData().presets.push_back(tag.GetData().presets[0]);
        ASSERT_TRUE(tag.Save(false));
    }
    TagFile tag("Red", mController.get());
    ASSERT_EQ(tag.GetData().presets.size(), 3u);
    EXPECT_TRUE(tag.Save(true));
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Preset_Tags_V2"), "2");
}

TEST_F(TagFileTest, LargeTagIsWrittenAndReadBack)
{
    constexpr int kCount = 10000;
    {
        TagFile tag("Purple", mController.get());
        // None of these presets exists on disk or in the database. Saving without the mirror and
        // reading back do not check that, so all entries must return.
        for (int i = 0; i < kCount; ++i)
            tag.GetData().presets.push_back({"P" + std::to_string(i), "/Corvane DORER/User/B/P" + std::to_string(i),
                                             static_cast<std::uint64_t>(i)});
        ASSERT_TRUE(tag.Save(false));
    }
    TagFile tag("Purple", mController.get());
    ASSERT_EQ(tag.GetData().presets.size(), static_cast<std::size_t>(kCount));
    // The last date, 9999, shows that the order is kept and the end of the list is not cut off.
    EXPECT_EQ(tag.GetData().presets.back().date_added, static_cast<std::uint64_t>(kCount - 1));
}
