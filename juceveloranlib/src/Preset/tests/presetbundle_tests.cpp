// Preset bundles: presets of the demo instrument and their sample files into
// a ZIP and back, the order and naming rules of the entries, and bundles
// whose content or carried file paths try to do harm.

#include "basictools/testing/AllocationCounter.h"
#include "juceveloranlib/src/Preset/PresetArchive.h"
#include "juceveloranlib/src/Preset/PresetBundle.h"
#include "juceveloranlib/src/Preset/tests/PresetTestSupport.h"
#include "ziptool/src/ZipFile.h"
#include "ziptool/src/tests/Inside.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace Veloran::JuceVeloranLib;
using logtest::ReadFile;
using logtest::TempDir;
using logtest::WriteFile;

// A plain substring search over the whole log, so callers may pass just the stable front of a
// message and leave out the error text that follows it.
bool HasLine(const std::string& log, const std::string& text)
{
    return log.find(text) != std::string::npos;
}

// Gives the regular files as paths relative to the folder, with forward slashes, so that tests can
// compare against fixed lists on any platform.
std::vector<std::string> FilesBelow(const fs::path& folder)
{
    std::vector<std::string> files;
    // A missing folder counts as empty. Tests can thus ask whether an import wrote files without
    // knowing if it got as far as creating the folder; the iterator would throw here.
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path().lexically_relative(folder).generic_string());
    // Directory iteration has no defined order, and the callers compare whole vectors.
    std::sort(files.begin(), files.end());
    return files;
}

// The pack name becomes part of the entry name on export: the default pack and "Lead 1" end up as
// "Corvane DORER/User/Dorer/Lead 1". Two presets with equal arguments therefore collide in a
// bundle.
PresetData UserPreset(const std::string& name, const std::string& pack = "Dorer")
{
    PresetData preset = presettest::MakeDemoInstrumentPreset(name);
    preset.mId.mPackName = pack;
    return preset;
}

// Writes a ZIP with the given entries, bypassing Export.
void WriteZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    Veloran::zip::ZipFile zip;
    for (const auto& [name, content] : entries)
    {
        std::istringstream in(content);
        // ASSERT_TRUE returns from the function it stands in, which is why this helper is void. A
        // failure here marks the test as failed but does not stop the calling test body.
        ASSERT_TRUE(zip.AddFile(name, in));
    }
    ASSERT_TRUE(zip.WriteToFile(path.string()));
}

// Yields the bytes a bundle entry has when its preset carries no files;
// RoundTripWithAdditionalFiles checks that equality. Together with WriteZip it builds bundles that
// Export would not produce, such as ones with free entry names or cut archives.
std::string ArchiveOf(PresetData preset)
{
    std::ostringstream out;
    WritePresetDataToStream(out, preset);
    return out.str();
}

// Every test gets a fresh fixture object from gtest, and all its paths lie below that object's
// mDir. Neither the bundle nor the samples folder exists until a test, Export or Import creates
// it.
class PresetBundleTest : public testing::Test
{
protected:
    fs::path Bundle() const { return fs::path(mDir.Path()) / "out.bundle"; }
    fs::path Samples() const { return fs::path(mDir.Path()) / "samples"; }
    TempDir mDir;
};

TEST_F(PresetBundleTest, RoundTripWithAdditionalFiles)
{
    // The explicit length keeps what follows the embedded NUL. The literal has 13 characters, so
    // 14 takes in its closing NUL as well and the sample is 20014 bytes. NUL, control bytes and
    // the newline would expose any text handling on the way through the bundle.
    const std::string sample = std::string("RIFF\0\x01\x02 data\n", 14) + std::string(20000, 'x');
    WriteFile(mDir / "src/kick.wav", sample);
    std::vector<PresetData> presets{UserPreset("Lead 1"), UserPreset("Pad 2")};
    presets[1].mId.mFactory = true;
    // Copied before Export, which takes the list by reference and may change the presets in it.
    const PresetData original = presets[0];

    int exportCalls = 0;
    ASSERT_TRUE(Export(Bundle(), presets, [&](PresetData& preset, std::vector<FileToExport>& files) {
        ++exportCalls;
        EXPECT_TRUE(files.empty());
        // Just one of the two presets carries a file, so the import below must report the file
        // counts 1 and 0, in that order.
        if (preset.mId.mName == "Lead 1")
            files.push_back({mDir / "src/kick.wav", "User/kick.wav", {}});
    }));
    EXPECT_EQ(exportCalls, 2);
    // The caller's list is changed: the factory preset remembers its origin.
    EXPECT_FALSE(presets[1].mId.mFactory);
    // The origin fields keep the pack and name the preset had as a factory preset, while the
    // preset itself goes into the bundle as a user preset. They have to survive the import too,
    // which is checked on imported[2].
    EXPECT_TRUE(presets[1].mId.mOriginalFactory);
    EXPECT_EQ(presets[1].mId.mOriginalPackName, "Dorer");
    EXPECT_EQ(presets[1].mId.mOriginalPresetName, "Pad 2");

    {
        // The inner scope closes the stream before Import opens the same file.
        std::ifstream in(Bundle(), std::ios::binary);
        Veloran::zip::ZipFile zip;
        zip.Read(in);
        std::vector<std::string> names;
        for (const auto& [name, content] : zip.GetData())
            names.push_back(name);
        // Both entries lie under "User", including the one that came in as a factory preset. The
        // archive comparison below uses presets[1] as Export left it, so the stored bytes must
        // already contain the changed flags.
        EXPECT_EQ(names,
                  (std::vector<std::string>{"Corvane DORER/User/Dorer/Lead 1", "Corvane DORER/User/Dorer/Pad 2"}));
        // Without carried files an entry is exactly one archive.
        EXPECT_EQ(*Veloran::Inside(zip).Find("Corvane DORER/User/Dorer/Pad 2"), ArchiveOf(presets[1]));
    }

    // Starts with one preset to show that Import appends: the existing one stays at index 0 and
    // the imported ones follow.
    std::vector<PresetData> imported{UserPreset("Already there")};
    std::vector<std::size_t> fileCounts;
    ASSERT_TRUE(Import(
        Bundle(), imported, [&](PresetData&, std::vector<FileToImport>& files) { fileCounts.push_back(files.size()); },
        Samples()));
    ASSERT_EQ(imported.size(), 3u);
    EXPECT_EQ(imported[0].mId.mName, "Already there");
    EXPECT_EQ(imported[1].mId.mName, "Lead 1");
    EXPECT_EQ(imported[1].mFloatValues, original.mFloatValues);
    EXPECT_EQ(imported[1].mStringValues, original.mStringValues);
    EXPECT_EQ(imported[2].mId.mName, "Pad 2");
    EXPECT_TRUE(imported[2].mId.mOriginalFactory);
    EXPECT_EQ(fileCounts, (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(FilesBelow(Samples()), std::vector<std::string>{"User/kick.wav"});
    EXPECT_EQ(ReadFile((Samples() / "User/kick.wav").string()), sample);

    // Importing the same bundle again finds the same file and is clean.
    std::vector<PresetData> again;
    // An empty callback is allowed. User/kick.wav is already there with equal content, which
    // counts as success; the "different file" case in HostileAdditionalFilePaths shows the
    // opposite outcome.
    EXPECT_TRUE(Import(Bundle(), again, {}, Samples()));
    EXPECT_EQ(again.size(), 2u);
}

TEST_F(PresetBundleTest, DuplicateEntryKeepsTheFirst)
{
    // Same pack and same name give the same entry name. Export still succeeds, and the level tells
    // which preset won: 0.25 is the first, 0.75 the second. Both values are exact in binary, so
    // comparing floats for equality is fine.
    std::vector<PresetData> presets{UserPreset("Lead 1"), UserPreset("Lead 1")};
    presets[0].mFloatValues["Level"] = 0.25f;
    presets[1].mFloatValues["Level"] = 0.75f;
    ASSERT_TRUE(Export(Bundle(), presets));
    std::vector<PresetData> imported;
    ASSERT_TRUE(Import(Bundle(), imported));
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].mFloatValues["Level"], 0.25f);
}

TEST_F(PresetBundleTest, ExportReplacesAnExistingFile)
{
    // The log has to be set up before the call whose messages are checked.
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    WriteFile(Bundle().string(), "old");
    std::vector<PresetData> presets{UserPreset("Lead 1")};
    ASSERT_TRUE(Export(Bundle(), presets));
    EXPECT_TRUE(HasLine(log.Text(), "[ Veloran::JuceVeloranLib::Export ] This file is already existing, delete it "
                                    "before exporting: " +
                                        Bundle().generic_string()));
    EXPECT_NE(ReadFile(Bundle().string()), "old");
    // Only the bundle is in the folder: the temporary file went.
    EXPECT_EQ(FilesBelow(mDir.Path()), std::vector<std::string>{"out.bundle"});
}

TEST_F(PresetBundleTest, FailedExportKeepsTheOldFile)
{
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    std::vector<PresetData> presets{UserPreset("Lead 1")};
    // The parent folders do not exist. Export must report failure rather than create them.
    const fs::path missing = fs::path(mDir.Path()) / "no/such/folder/out.bundle";
    EXPECT_FALSE(Export(missing, presets));
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(PresetBundleTest, EntriesImportInNameOrder)
{
    // The entries are added as b, a and must come out as A, B, so the order of adding does not
    // decide the order of import.
    WriteZip(Bundle(), {{"b", ArchiveOf(UserPreset("B"))}, {"a", ArchiveOf(UserPreset("A"))}});
    std::vector<PresetData> imported;
    ASSERT_TRUE(Import(Bundle(), imported));
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(imported[0].mId.mName, "A");
    EXPECT_EQ(imported[1].mId.mName, "B");
}

TEST_F(PresetBundleTest, InstrumentIndexes)
{
    PresetData old = UserPreset("Old");
    // An accepted index other than our own is rewritten during import, so the preset that arrives
    // carries OwnInstrumentIndex and not 71.
    old.mId.mInstrumentIndex = 71;
    WriteZip(Bundle(), {{"a", ArchiveOf(old)}});
    std::vector<PresetData> imported;
    ASSERT_TRUE(Import(Bundle(), imported));
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].mId.mInstrumentIndex, OwnInstrumentIndex);

    // One preset of another instrument: nothing is imported, no file written.
    struct Case
    {
        std::int32_t index;
        bool accepted;
    };
    // Each index is tried in a bundle of two presets, where the other one is acceptable. A refused
    // index must take the good preset and its file down with it.
    for (const Case& c :
         {Case{0, false}, Case{60, false}, Case{71, true}, Case{84, true}, Case{91, false}, Case{-1, false}})
    {
        logtest::ConfiguredLog log(presettest::kPresetLogConf);
        std::error_code ignored;
        // Files left by the previous pass would be counted in this one. The error_code overload
        // reports a failure through its argument instead of throwing.
        fs::remove_all(Samples(), ignored);
        WriteFile(mDir / "src/s.wav", "sample");
        PresetData carrier = UserPreset("A carrier");
        std::vector<PresetData> list{carrier};
        ASSERT_TRUE(Export(Bundle(), list, [&](PresetData&, std::vector<FileToExport>& files) {
            files.push_back({mDir / "src/s.wav", "x/s.wav", {}});
        }));
        // Re-pack with the foreign preset beside the carrier.
        std::ifstream in(Bundle(), std::ios::binary);
        Veloran::zip::ZipFile zip;
        zip.Read(in);
        // Closed before WriteZip writes to the same path. The entries remain available from zip.
        in.close();
        PresetData foreign = UserPreset("Z foreign");
        foreign.mId.mInstrumentIndex = c.index;
        // The carrier's entry is copied as raw bytes because its sample file is stored in it;
        // ArchiveOf would give the preset alone. Named "a", it comes before the foreign "z", so an
        // import that wrote files as it went would leave s.wav behind before meeting the foreign
        // preset.
        WriteZip(Bundle(),
                 {{"a", *Veloran::Inside(zip).Find("Corvane DORER/User/Dorer/A carrier")}, {"z", ArchiveOf(foreign)}});
        std::vector<PresetData> result{UserPreset("Mine")};
        EXPECT_EQ(Import(Bundle(), result, {}, Samples()), c.accepted) << c.index;
        // "Mine" plus both imported presets make 3; after a refusal "Mine" alone is left, so the
        // caller's list is untouched.
        EXPECT_EQ(result.size(), c.accepted ? 3u : 1u) << c.index;
        EXPECT_EQ(FilesBelow(Samples()).size(), c.accepted ? 1u : 0u) << c.index;
        if (!c.accepted)
        {
            EXPECT_TRUE(HasLine(log.Text(), "[ Veloran::JuceVeloranLib::Import ] An error occured while importing "))
                << c.index;
        }
    }
}

TEST_F(PresetBundleTest, BlankPackOrNameIsSkippedQuietly)
{
    // Pack and name are trimmed before the test for blank. " \t " and " " become empty and drop
    // their presets, while "  B  " and " Dorer\n" arrive as "B" and "Dorer". Skipping does not
    // turn the result into a failure, unlike a damaged entry.
    WriteZip(Bundle(), {{"a", ArchiveOf(UserPreset("A", " \t "))},
                        {"b", ArchiveOf(UserPreset("  B  ", " Dorer\n"))},
                        {"c", ArchiveOf(UserPreset(" ", "Dorer"))}});
    std::vector<PresetData> imported;
    ASSERT_TRUE(Import(Bundle(), imported));
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].mId.mName, "B");
    EXPECT_EQ(imported[0].mId.mPackName, "Dorer");
}

TEST_F(PresetBundleTest, BadEntriesAreReportedAndSkipped)
{
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    const std::string good = ArchiveOf(UserPreset("Good"));
    // In name order the bad entries fall on both sides of the good one: empty, garbage, good,
    // truncated. The import must carry on after a failure, keep what it could read and still
    // return false.
    WriteZip(Bundle(), {{"garbage", "not an archive at all"},
                        {"good", good},
                        {"truncated", good.substr(0, good.size() / 2)},
                        {"empty", ""}});
    std::vector<PresetData> imported;
    EXPECT_FALSE(Import(Bundle(), imported));
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].mId.mName, "Good");
    for (const char* name : {"garbage", "truncated", "empty"})
        EXPECT_TRUE(HasLine(log.Text(), std::string("Couldn't import file: ") + name + " With error : ")) << name;
}

// A name from the bundle reaches the log escaped: it neither forges a line
// nor sends a terminal a sequence, nor turns the line around.
TEST_F(PresetBundleTest, NamesFromTheBundleAreLoggedEscaped)
{
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    WriteZip(Bundle(), {{"evil\x1B[2J\x07\n[ Veloran ] forged\xE2\x80\xAE", "not an archive at all"}});
    std::vector<PresetData> imported;
    EXPECT_FALSE(Import(Bundle(), imported));
    EXPECT_TRUE(HasLine(log.Text(),
                        "Couldn't import file: evil\\x1B[2J\\x07\\x0A[ Veloran ] forged\\xE2\\x80\\xAE With "
                        "error : "))
        << log.Text();
    // The newline is left out of this loop because the log contains line ends of its own; the
    // escaped \x0A in the text above covers it.
    for (const char raw : {'\x1B', '\x07'})
        EXPECT_EQ(log.Text().find(raw), std::string::npos) << log.Text();
    EXPECT_EQ(log.Text().find("\xE2\x80\xAE"), std::string::npos) << log.Text();
}

TEST_F(PresetBundleTest, BadSecondArchiveKeepsThePreset)
{
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    // An entry is the preset's archive with an optional second archive behind it for the carried
    // files. This second one starts properly but breaks off: after the path x/a comes 999, and
    // then no content. The preset was read before that point and is kept, yet the result is false.
    WriteZip(Bundle(), {{"a", ArchiveOf(UserPreset("A")) + "22 serialization::archive 10 0 0 5 1 0\n3 x/a 999"}});
    std::vector<PresetData> imported;
    EXPECT_FALSE(Import(Bundle(), imported, {}, Samples()));
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_TRUE(HasLine(log.Text(), "Failed to read additional files in imported archive. With error : "));
    EXPECT_TRUE(FilesBelow(Samples()).empty());
}

TEST_F(PresetBundleTest, ZeroByteFileAndFolder)
{
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    // A zero-byte file counts as a bundle with no presets and succeeds. A folder or a missing path
    // is a failure.
    WriteFile(Bundle().string(), "");
    std::vector<PresetData> imported;
    EXPECT_TRUE(Import(Bundle(), imported));
    EXPECT_TRUE(imported.empty());

    EXPECT_FALSE(Import(mDir.Path(), imported));
    EXPECT_TRUE(
        HasLine(log.Text(), "[ Veloran::JuceVeloranLib::Import ] can only import regular files : " + mDir.Path()));
    EXPECT_FALSE(Import(mDir / "missing", imported));
}

TEST_F(PresetBundleTest, MissingSourceFileIsSkippedOnExport)
{
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    std::vector<PresetData> presets{UserPreset("Lead 1")};
    ASSERT_TRUE(Export(Bundle(), presets, [&](PresetData&, std::vector<FileToExport>& files) {
        files.push_back({mDir / "nothing.wav", "x/nothing.wav", {}});
    }));
    EXPECT_TRUE(HasLine(log.Text(), "[ Veloran::JuceVeloranLib::AddFilesToStream ] Couldn't find file to export: " +
                                        (fs::path(mDir.Path()) / "nothing.wav").generic_string()));
    std::vector<PresetData> imported;
    // The starting value 99 cannot come from the callback here, so a 0 afterwards proves that the
    // callback ran and was given an empty list.
    std::size_t files = 99;
    ASSERT_TRUE(Import(Bundle(), imported, [&](PresetData&, std::vector<FileToImport>& list) { files = list.size(); }));
    EXPECT_EQ(files, 0u);
}

// Carried file paths are outside input: only relative paths below the target
// folder are written, through no link, and no different file is replaced.
TEST_F(PresetBundleTest, HostileAdditionalFilePaths)
{
    const fs::path outside = fs::path(mDir.Path()) / "outside";
    fs::create_directories(outside);
    struct Case
    {
        const char* label;
        std::string archivePath;
        // The expected return value of Import. It can be true although nothing is written: a path
        // without a folder is logged and passed over, not treated as an error.
        bool clean;
        // Files that must exist after the import; the two placed beforehand are added to the
        // expectation in the loop.
        std::vector<std::string> written;
        // Null means that the log is not checked for this case.
        const char* message;
    };
    // Paths are refused by form, not by where they would end: "a/./x.wav" stays inside the folder
    // and is still rejected. "a/../../x.wav" enters a, returns to the folder and then leaves it.
    // Backslashes are turned into slashes first, hence "..\x.wav" is logged as "../x.wav". The
    // explicit length 8 keeps the characters after the embedded NUL, where the constructor would
    // otherwise stop at "a/x".
    const std::vector<Case> cases{
        {"plain", "Drums/kick.wav", true, {"Drums/kick.wav"}, nullptr},
        {"deeper", "a/b/c.wav", true, {"a/b/c.wav"}, nullptr},
        {"no folder", "kick.wav", true, {}, "Additional file: kick.wav has an empty parent directory"},
        {"empty", "", true, {}, " has an empty parent directory"},
        {"absolute", (outside / "x.wav").string(), false, {}, "Couldn't import additional file: "},
        {"drive", "C:/x.wav", false, {}, "Couldn't import additional file: C:/x.wav"},
        {"backslash parent", "..\\x.wav", false, {}, "Couldn't import additional file: ../x.wav"},
        {"climbs out", "a/../../x.wav", false, {}, "Couldn't import additional file: a/../../x.wav"},
        {"parent", "../x.wav", false, {}, "Couldn't import additional file: ../x.wav"},
        {"dot", "a/./x.wav", false, {}, "Couldn't import additional file: a/./x.wav"},
        {"control", std::string("a/x\x01.wav"), false, {}, "Couldn't import additional file: "},
        {"nul", std::string("a/x\0.wav", 8), false, {}, "Couldn't import additional file: "},
        {"link", "link/x.wav", false, {}, "Couldn't import additional file: link/x.wav"},
        {"different file", "keep/x.wav", false, {"keep/x.wav"}, "another file of that name exists and is kept"},
        {"same file", "same/x.wav", true, {"same/x.wav"}, nullptr},
    };
    for (const Case& c : cases)
    {
        logtest::ConfiguredLog log(presettest::kPresetLogConf);
        std::error_code ignored;
        // Every case starts from the same folder contents. remove_all deletes the symlink itself
        // and does not follow it into outside.
        fs::remove_all(Samples(), ignored);
        fs::create_directories(Samples());
        fs::create_directory_symlink(outside, Samples() / "link");
        // Differs from the carried content, so the import must leave it alone and report it. The
        // file written next holds exactly the carried bytes and is accepted as already present.
        WriteFile((Samples() / "keep/x.wav").string(), "the user's own");
        WriteFile((Samples() / "same/x.wav").string(), "carried");
        WriteFile(mDir / "src.wav", "carried");

        std::vector<PresetData> presets{UserPreset("Lead 1")};
        ASSERT_TRUE(Export(Bundle(), presets, [&](PresetData&, std::vector<FileToExport>& files) {
            files.push_back({mDir / "src.wav", fs::path(c.archivePath), {}});
        })) << c.label;
        std::vector<PresetData> imported;
        EXPECT_EQ(Import(Bundle(), imported, {}, Samples()), c.clean) << c.label;
        EXPECT_EQ(imported.size(), 1u) << c.label;

        // The two files placed above are there in every case. The "different file" and "same file"
        // cases name them again in written, so the search below keeps them from being listed
        // twice.
        std::vector<std::string> expected{"keep/x.wav", "same/x.wav"};
        for (const std::string& file : c.written)
            if (std::find(expected.begin(), expected.end(), file) == expected.end())
                expected.push_back(file);
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> found;
        // FilesBelow is not used because symlinks have to be left out here. The iterator does not
        // descend into linked folders by default, so outside needs the check of its own below.
        for (const auto& entry : fs::recursive_directory_iterator(Samples()))
            if (entry.is_regular_file(ignored) && !entry.is_symlink())
                found.push_back(entry.path().lexically_relative(Samples()).generic_string());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << c.label;
        // Both the absolute path and "link/x.wav" would end up in this folder if they were
        // followed.
        EXPECT_TRUE(FilesBelow(outside).empty()) << c.label;
        EXPECT_EQ(ReadFile((Samples() / "keep/x.wav").string()), "the user's own") << c.label;
        // Where "../x.wav" would land: Samples() lies directly below the temporary folder, so one
        // step up is the temporary folder itself. The same holds for "a/../../x.wav".
        EXPECT_FALSE(fs::exists(fs::path(mDir.Path()) / "x.wav")) << c.label;
        if (c.message)
        {
            EXPECT_TRUE(HasLine(log.Text(), c.message)) << c.label << "\n" << log.Text();
        }
    }
}

// A caller that names no folder writes nothing, least of all relative to
// the working folder of the host (the home folder of a console session).
TEST_F(PresetBundleTest, NoFolderWritesNothingBelowTheWorkingFolder)
{
    const fs::path home = fs::path(mDir.Path()) / "home";
    fs::create_directories(home);
    WriteFile(mDir / "src.desktop", "[Desktop Entry]");
    std::vector<PresetData> presets{UserPreset("Lead 1")};
    ASSERT_TRUE(Export(Bundle(), presets, [&](PresetData&, std::vector<FileToExport>& files) {
        files.push_back({mDir / "src.desktop", ".config/autostart/x.desktop", {}});
    }));
    const fs::path before = fs::current_path();
    // With this as working folder, a path resolved against it would create
    // home/.config/autostart/x.desktop, which FilesBelow(home) would then show.
    fs::current_path(home);
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    std::vector<PresetData> imported;
    // The result is stored, not checked at once, so that the working folder is put back first. It
    // belongs to the whole process, and a failing check must not leave it changed for later tests.
    const bool clean = Import(Bundle(), imported);
    fs::current_path(before);
    EXPECT_FALSE(clean);
    // The refused file costs the clean result but not the preset.
    EXPECT_EQ(imported.size(), 1u);
    EXPECT_TRUE(FilesBelow(home).empty());
    EXPECT_TRUE(HasLine(log.Text(), "Couldn't import additional file: .config/autostart/x.desktop")) << log.Text();
}

// A larger bundle than the import takes is refused unread.
TEST_F(PresetBundleTest, ABundleAboveTheCapIsRefused)
{
    std::vector<PresetData> presets{UserPreset("Lead 1")};
    ASSERT_TRUE(Export(Bundle(), presets));
    // One byte above the limit. The bundle was valid before it grew, and the message checked below
    // pins the refusal to its size.
    fs::resize_file(Bundle(), kMaxBundleBytes + 1); // sparse: nothing is written
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    std::vector<PresetData> imported;
    EXPECT_FALSE(Import(Bundle(), imported));
    EXPECT_TRUE(imported.empty());
    EXPECT_TRUE(HasLine(log.Text(), "bundle too large to import")) << log.Text();
}

// A carried file is held once: in the file handed on, read straight from the
// bundle. Each further copy (of the entry, of its tail, into a stream) would
// show here as a multiple of its size.
TEST_F(PresetBundleTest, ImportHoldsACarriedFileOnce)
{
    // 8 MiB, that is 8388608 bytes, large enough for one copy of the file to outweigh the other
    // allocations of an import.
    constexpr std::size_t kSize = 8u << 20;
    WriteFile(mDir / "src/long.wav", std::string(kSize, 'w'));
    std::vector<PresetData> presets{UserPreset("Lead 1")};
    ASSERT_TRUE(Export(Bundle(), presets, [&](PresetData&, std::vector<FileToExport>& files) {
        files.push_back({mDir / "src/long.wav", "Samples/long.wav", {}});
    }));
    std::vector<PresetData> imported;
    std::size_t handed = 0;
    // Counting starts after the export and stops right after the import, so neither building the 8
    // MiB source nor the checks by gtest enter the sum.
    Veloran::Testing::ScopedAllocationCount count;
    const bool clean = Import(
        Bundle(), imported,
        [&handed](PresetData&, std::vector<FileToImport>& files) {
            // Iterates by reference; a copy of the file made here would be counted against Import.
            for (const FileToImport& file : files)
                handed += file.mContent.size();
        },
        Samples());
    count.Stop();
    const long long bytes = Veloran::Testing::CountedAllocationBytes();
    EXPECT_TRUE(clean);
    EXPECT_EQ(handed, kSize);
    // Asks for the size alone, without loading the file.
    EXPECT_EQ(fs::file_size(Samples() / "Samples/long.wav"), kSize);
    // The limit is 12582912 bytes: one copy of the file and 4 MiB for everything else. A second
    // copy would bring the sum to at least 16777216 and fail.
    EXPECT_LT(bytes, static_cast<long long>(kSize) * 3 / 2) << bytes << " bytes allocated";
}

TEST(PresetBundleStreams, ReadStreamToString)
{
    std::istringstream empty("");
    EXPECT_EQ(ReadStreamToString(empty), "");
    // 24593 bytes are no multiple of 8192, so a reader working in blocks of that size would have
    // to end with a short one of 17 bytes.
    std::string big(3 * 8192 + 17, '\0');
    // As 31 is odd, i * 31 runs through all 256 byte values, NUL and line ends among them. A
    // reader that stops at or converts one of them would be caught.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31);
    std::istringstream in(big);
    EXPECT_EQ(ReadStreamToString(in), big);
}

TEST(PresetBundleStreams, FilesToImportRoundTrip)
{
    // The first content consists of a NUL, a newline, a space and a digit, which could be mistaken
    // for separators or numbers in a text archive; the length 4 keeps the NUL from ending it. The
    // second file is empty and must still come back as an element of the list.
    std::vector<FileToImport> files{{"a\\b/c.wav", std::string("\0\n 1", 4), {}}, {"d/e", "", {}}};
    std::stringstream stream;
    WriteFilesToImport(stream, files);
    std::vector<FileToImport> read;
    ReadFilesToImport(stream, read);
    ASSERT_EQ(read.size(), 2u);
    // The backslash comes back as a slash on every platform, also where it is an ordinary
    // character in a file name.
    EXPECT_EQ(read[0].mPath.generic_string(), "a/b/c.wav");
    EXPECT_EQ(read[0].mContent, files[0].mContent);
    EXPECT_EQ(read[1].mPath.generic_string(), "d/e");
    // A count larger than the input is refused before anything is allocated.
    std::istringstream lying("22 serialization::archive 10 0 0 4000000000 1 0\n");
    std::vector<FileToImport> none;
    // Refusal is by exception, which leaves the caller's list empty; Import turns a failure of
    // this kind into a log line and a false result, as BadSecondArchiveKeepsThePreset shows.
    EXPECT_ANY_THROW(ReadFilesToImport(lying, none));
    EXPECT_TRUE(none.empty());
}
} // namespace
