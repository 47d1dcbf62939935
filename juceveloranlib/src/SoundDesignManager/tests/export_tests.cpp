// The pack deliverables: the YAML description and the CSV table as their
// readers see them, the text reports, the in-app export with its bundle and
// zip, and bundles brought back as factory content.
#include "juceveloranlib/src/SoundDesignManager/ExportFormats.h"
#include "juceveloranlib/src/SoundDesignManager/PresetChecks.h"
#include "juceveloranlib/src/SoundDesignManager/testing/CsvReader.h"
#include "juceveloranlib/src/SoundDesignManager/tests/PackTestFixture.h"
#include "juceveloranlib/src/SoundDesignManager/tests/YamlTree.h"

#include <Poco/Zip/ZipArchive.h>
#include <gtest/gtest.h>

#include <fstream>

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
namespace
{
// Checks the pack exports and the bundle imports on real files in a temporary folder. A test
// writes presets and opens the designer, then starts an operation through RunAndWait, and only
// after that reads the status text and the files left on disk. Tests that expect a refusal take a
// snapshot of the folder first and compare it afterwards, so a stray file fails them even when the
// status text is right.
class ExportTest : public PackTest
{
protected:
    // Three presets of one pack, each with text that strains a format: a comma in a comment, a
    // name that starts with a bracket, an empty comment, a comma in a designer, and a comment with
    // quotes and a line break. Several tests count on exactly three presets, two of type Pad and
    // one of type Keys.
    void WritePack()
    {
        PresetData joanna = MakeValidPreset("Soft Pad", "Warm Pack");
        joanna.mId.mSoundDesigner = "Joanna";
        joanna.mId.mComment = "warm, bright";
        // Styles stands before Genres here, yet the table test expects Ambient ahead of Dark and
        // Bright, so the export must go by key and not by the order given.
        joanna.mId.mCharacteristics = {{"Styles", {"Dark", "Bright"}}, {"Genres", {"Ambient"}}};
        Write(joanna);
        PresetData ann = MakeValidPreset("[Big] Keys", "Warm Pack");
        ann.mId.mSoundDesigner = "Ann";
        ann.mId.mType = "Keys";
        ann.mId.mSubtype = "Bells";
        ann.mId.mComment = "";
        Write(ann);
        PresetData marc = MakeValidPreset("Deep Pad", "Warm Pack");
        marc.mId.mSoundDesigner = "Smith, John";
        marc.mId.mComment = "Line one.\nLine \"two\".";
        Write(marc);
    }

    std::string ExportFile(const std::string& name) const { return mExport + "/" + name; }

    // The files of the test's folder that do not belong to the presets folder.
    std::vector<std::string> FilesOutsidePresets() const
    {
        // FilesBelow gives paths relative to the folder, so rfind with position 0 works as a
        // prefix test. Only names are collected, not bytes: a file that is rewritten in place goes
        // unnoticed here, which is what Contents is for.
        std::vector<std::string> files;
        for (const std::string& file : FilesBelow(mDir.Path()))
            if (file.rfind("presets/", 0) != 0)
                files.push_back(file);
        return files;
    }

    // Every file below the test's folder (the database with its log, the
    // presets and the carried files) with its bytes. The database's shared
    // index is left out: a read changes it.
    std::map<std::string, std::string> Contents() const
    {
        // Keyed by relative path, so two snapshots of the same folder can be compared entry by
        // entry.
        std::map<std::string, std::string> contents;
        for (const std::string& file : FilesBelow(mDir.Path()))
            if (fs::path(file).extension() != ".db3-shm")
                contents[file] = Bytes(mDir / file);
        return contents;
    }
    // The files whose bytes changed since `before`, came or went.
    std::vector<std::string> ChangedSince(const std::map<std::string, std::string>& before) const
    {
        // An empty result means that the folder holds the same files with the same bytes as in the
        // snapshot.
        const std::map<std::string, std::string> now = Contents();
        std::vector<std::string> changed;
        for (const auto& [file, bytes] : before)
        {
            // This pass finds files that were removed or rewritten.
            const auto found = now.find(file);
            if (found == now.end() || found->second != bytes)
                changed.push_back(file);
        }
        // Only files unknown to the snapshot count here, so no file is reported by both passes.
        for (const auto& [file, bytes] : now)
            if (before.count(file) == 0)
                changed.push_back(file);
        return changed;
    }

    // The presets of the pack as the browser lists them, by name.
    std::map<std::string, PresetData> PackPresets(const std::string& pack)
    {
        // The key is the path below the pack's folder and does not contain the pack name. A preset
        // and its copy in another pack therefore share a key, which the round trip test relies on.
        std::map<std::string, PresetData> presets;
        for (const std::string& file : FilesBelow(mRoot + "/" + kInstrumentFolder + "/Factory/" + pack))
            presets[file] = Read(mRoot + "/" + kInstrumentFolder + "/Factory/" + pack + "/" + file);
        return presets;
    }
};

// Compares the whole text first, which pins blanks and blank lines, and then parses it, which
// shows that the quoting means the same to a reader.
TEST_F(ExportTest, PackDescriptionYaml)
{
    WritePack();
    Open();
    ASSERT_TRUE(mDesigner->SelectPack("Warm Pack"));
    RunAndWait([this] { mDesigner->ExportPackInfoYaml(); });
    EXPECT_EQ(Status().mText, "Successfully exported Warm Pack to .YAML");
    EXPECT_EQ(mDesigner->GetProgress(), 1.0);
    const std::string text = Bytes(ExportFile("Warm Pack_info.yml"));

    // The order of the presets is the browser's; the rest is fixed.
    std::vector<std::string> names;
    for (const PresetDataId& id : mDesigner->GetSelectedPresets())
        names.push_back(id.mName);
    ASSERT_EQ(names.size(), 3u);
    // Mirrors the export's rule: a designer is added when the text so far does not contain the
    // name, and each one is followed by " , ", so the list ends with a separator. The search is
    // case-sensitive, so "Ann" is not found inside "Joanna" and both are listed.
    std::string designers;
    for (const PresetDataId& id : mDesigner->GetSelectedPresets())
        if (designers.find(id.mSoundDesigner) == std::string::npos)
            designers += id.mSoundDesigner + " , ";
    std::string expected = "---\n"
                           "  product_id: TBD\n"
                           "  slug: TBD\n"
                           "  is_inapp: true\n"
                           "  name: Warm Pack\n"
                           "  baseline: TBD\n"
                           "  intro_phrase: TBD\n"
                           "  sound_designer: " +
                           designers +
                           "\n"
                           "  preset_count: 3\n"
                           "  price: 500\n"
                           "  title_color: 0xFFFF0000\n"
                           "  bg_color: 0xFFFF0000\n"
                           "  description: TBD\n"
                           "\n"
                           "  previewable: \n"
                           "    - \n    - \n    - \n    - \n    - \n"
                           "\n"
                           "  subgenres: \n"
                           "    - genre: TBD\n"
                           "      subgenre: TBD\n"
                           "\n"
                           "  all_presets: \n";
    // Names pass through YamlScalar because "[Big] Keys" written plain would open a flow sequence
    // in YAML. The other two names come out unchanged.
    for (const std::string& name : names)
        expected += "    - " + YamlScalar(name) + "\n";
    // Types are written in lower case with their counts: one Keys and two Pad presets make the 3
    // of preset_count. All three use the same instrument, hence a single plugin entry with 3.
    expected += "\n"
                "  sounds_distribution: \n"
                "    - type: keys\n"
                "      nb: 1\n"
                "    - type: pad\n"
                "      nb: 2\n"
                "\n"
                "  plugins_distribution: \n"
                "    - slug: corvane-dorer\n"
                "      nb: 3\n"
                "\n"
                "  demo_songs: \n"
                "    - title:\n"
                "      file:\n";
    EXPECT_EQ(text, expected);

    // What a YAML reader makes of it.
    YamlNode root;
    // Asserted and not just expected, since the lines below follow the pointers that Find returns.
    ASSERT_TRUE(ParseYaml(text, root));
    ASSERT_EQ(root.mKind, YamlNode::kMapping);
    EXPECT_EQ(root.Find("name")->mText, "Warm Pack");
    EXPECT_EQ(root.Find("preset_count")->mText, "3");
    const YamlNode* all = root.Find("all_presets");
    ASSERT_TRUE(all != nullptr && all->mKind == YamlNode::kSequence);
    std::vector<std::string> read;
    for (const YamlNode& item : all->mItems)
        read.push_back(item.mText);
    // The quotes around "[Big] Keys" are gone after parsing, so the list equals the browser's
    // names in the browser's order.
    EXPECT_EQ(read, names);
    // A dash with nothing after it still counts as an item.
    EXPECT_EQ(root.Find("previewable")->mItems.size(), 5u);
    const YamlNode* sounds = root.Find("sounds_distribution");
    ASSERT_TRUE(sounds != nullptr && sounds->mItems.size() == 2);
    EXPECT_EQ(sounds->mItems[1].Find("type")->mText, "pad");
    EXPECT_EQ(sounds->mItems[1].Find("nb")->mText, "2");
    // A key with no value reads as null, which the reader keeps apart from an empty text.
    EXPECT_TRUE(root.Find("demo_songs")->mItems[0].Find("title")->mNull);
}

// The rule for repeated designers is a search in the joined text, not a comparison of whole names.
// Once "Ann Keller , " is there, "Ann" is found inside it and is not added.
TEST_F(ExportTest, DesignersFoundInsideTheTextAreNotRepeated)
{
    PresetData first = MakeValidPreset("Aaa Pad", "Two Pack");
    first.mId.mSoundDesigner = "Ann Keller";
    Write(first);
    PresetData second = MakeValidPreset("Bbb Pad", "Two Pack");
    second.mId.mSoundDesigner = "Ann";
    Write(second);
    Open();
    ASSERT_TRUE(mDesigner->SelectPack("Two Pack"));
    const std::vector<PresetDataId> listed = mDesigner->GetSelectedPresets();
    ASSERT_EQ(listed.size(), 2u);
    // The order is a precondition. With the shorter name first, the longer one would not be found
    // in "Ann , " and both would be listed.
    ASSERT_EQ(listed[0].mSoundDesigner, "Ann Keller");
    RunAndWait([this] { mDesigner->ExportPackInfoYaml(); });
    const std::string text = Bytes(ExportFile("Two Pack_info.yml"));
    EXPECT_NE(text.find("\n  sound_designer: Ann Keller , \n"), std::string::npos) << text;
}

// With no pack selected the pack name is empty, which leaves two blanks in the status text and a
// file name that is only the suffix. The export still succeeds.
TEST_F(ExportTest, YamlWithoutSelectedPack)
{
    Open();
    RunAndWait([this] { mDesigner->ExportPackInfoYaml(); });
    EXPECT_EQ(Status().mText, "Successfully exported  to .YAML");
    const std::string text = Bytes(ExportFile("_info.yml"));
    EXPECT_NE(text.find("\n  name: \n"), std::string::npos);
    EXPECT_NE(text.find("\n  preset_count: 0\n"), std::string::npos);
    // With no presets the blank line follows the key directly, and the text must still parse.
    EXPECT_NE(text.find("\n  all_presets: \n\n"), std::string::npos);
    YamlNode root;
    EXPECT_TRUE(ParseYaml(text, root));
}

TEST_F(ExportTest, PackTableCsv)
{
    WritePack();
    Open();
    ASSERT_TRUE(mDesigner->SelectPack("Warm Pack"));
    RunAndWait([this] { mDesigner->ExportPackCsv(); });
    EXPECT_EQ(Status().mText, "Successfully exported to CSV");
    const std::string text = Bytes(ExportFile("Warm Pack.csv"));
    std::vector<std::vector<std::string>> records;
    ASSERT_TRUE(ParseCsv(text, records)) << text;
    // One header and three presets. The text has more line breaks than that, because one comment
    // holds a break inside its quotes, so counting lines would give the wrong number.
    ASSERT_EQ(records.size(), 4u);
    // The header has eight columns, but a row has seven fixed fields followed by its
    // characteristics and can be longer than the header.
    EXPECT_EQ(records[0], (std::vector<std::string>{"Preset", "Designer", "Bank", "Instrument", "Type", "Subtype",
                                                    "Comment", "Styles"}));
    // Keyed by preset name, so the checks below do not depend on the order of the rows.
    std::map<std::string, std::vector<std::string>> rows;
    for (std::size_t i = 1; i < records.size(); ++i)
        rows[records[i][0]] = records[i];
    // Characteristics in key order: ", " then the names joined with ",".
    EXPECT_EQ(rows["Soft Pad"],
              (std::vector<std::string>{"Soft Pad", "Joanna", "Warm Pack", "Corvane DORER", "Pad", "Evolving Pad",
                                        "warm bright", " Ambient", " Dark", "Bright"}));
    // The empty comment keeps its place as an empty field. The single " Dark" comes from the
    // characteristics that MakeValidPreset sets.
    EXPECT_EQ(rows["[Big] Keys"], (std::vector<std::string>{"[Big] Keys", "Ann", "Warm Pack", "Corvane DORER", "Keys",
                                                            "Bells", "", " Dark"}));
    // Unlike a comma in a comment, the comma in the designer survives, because that field is
    // quoted. The line break and the quotes of the comment come back unchanged too.
    EXPECT_EQ(rows["Deep Pad"], (std::vector<std::string>{"Deep Pad", "Smith, John", "Warm Pack", "Corvane DORER",
                                                          "Pad", "Evolving Pad", "Line one.\nLine \"two\".", " Dark"}));
    // The raw line shows what parsing hides: the comment and the characteristics stand there
    // without quotes.
    EXPECT_NE(
        text.find("\nSoft Pad,Joanna,Warm Pack,Corvane DORER,Pad,Evolving Pad,warm bright, Ambient, Dark,Bright\n"),
        std::string::npos)
        << text;
}

TEST_F(ExportTest, CommentsAndSpellingReports)
{
    WritePack();
    // The only misspelt comment of the pack, so the spelling report must come down to this preset.
    PresetData typo = MakeValidPreset("Typo Pad", "Warm Pack");
    typo.mId.mComment = "A pad with a brigth shine.";
    Write(typo);
    Open();
    ASSERT_TRUE(mDesigner->SelectPack("Warm Pack"));
    RunAndWait([this] { mDesigner->ExportCommentsText(); });
    EXPECT_EQ(Status().mText, "Successfully exported comments to text");
    const std::string comments = Bytes(ExportFile("Warm Pack_COMMENTS.txt"));
    EXPECT_NE(comments.find("[Soft Pad] warm, bright\n\n"), std::string::npos);
    // A preset with an empty comment still gets its entry, and the brackets of its name stay
    // inside those of the format.
    EXPECT_NE(comments.find("[[Big] Keys] \n\n"), std::string::npos);

    // Validation runs before the spelling export, and the line checked below is about a comment it
    // has looked at.
    RunAndWait([this] { mDesigner->ValidatePack(); });
    RunAndWait([this] { mDesigner->ExportSpellIssuesText(); });
    EXPECT_EQ(Status().mText, "Successfully exported spell issues to text");
    const std::string spelling = Bytes(ExportFile("preset_spell_issues.txt"));
    // Only the start of the line is compared. The suggestions after the parenthesis are left open,
    // so the test does not depend on which words are proposed.
    EXPECT_EQ(spelling.rfind("Typo Pad:   brigth -> (", 0), 0u) << spelling;
    // One line break means one reported line: the three presets of WritePack add nothing.
    EXPECT_EQ(std::count(spelling.begin(), spelling.end(), '\n'), 1);
}

TEST_F(ExportTest, ExportFolderPreferenceAndDesktop)
{
    Open();
    logtest::TempDir desktop;
    // Declared after the folder and so destroyed before it: the guard on the variable ends while
    // the folder object still exists.
    logtest::EnvGuard guard("XDG_DESKTOP_DIR", desktop.Path());
    // Without a stored preference the folder falls back to the desktop, and the status says so.
    mManager.mTextPreferences.clear();
    EXPECT_EQ(mDesigner->GetExportFolder(), desktop.Path());
    EXPECT_EQ(Status().mText, "Can't set export path ! Desktop by default");
    RunAndWait([this] { mDesigner->ExportCommentsText(); });
    EXPECT_TRUE(Exists(desktop / "_COMMENTS.txt"));

    // Kept so that the check below can show that setting the folder changes the status exactly
    // once.
    const int changes = mStatusBar.mChanges;
    mDesigner->SetExportFolder(mExport);
    // The preference is stored under its name with "#0" appended. If the entry is missing, at()
    // throws and the test fails.
    EXPECT_EQ(mManager.mTextPreferences.at(std::string(kExportFolderPreference) + "#0"), mExport);
    EXPECT_EQ(Status().mText, "New path : " + mExport);
    EXPECT_EQ(Status().mKind, kStatusSuccess);
    EXPECT_EQ(mStatusBar.mChanges, changes + 1);
}

TEST_F(ExportTest, ExportsStayInsideTheExportFolder)
{
    Write(MakeValidPreset("Soft Pad", "Warm Pack"));
    Open();
    // Taken after Open, so files that opening creates are not mistaken for stray exports.
    const std::vector<std::string> outsideBefore = FilesOutsidePresets();
    // One name climbs out of the folder, one would need a subfolder and one is nothing but parent
    // steps. Each is tried with all four exports, so twelve runs must end with the same error.
    for (const std::string& pack : {std::string("../escape"), std::string("a/b"), std::string("../..")})
    {
        mDesigner->SelectPack(pack);
        for (const auto& operation : std::vector<std::function<void()>>{
                 [this] { mDesigner->ExportPackInfoYaml(); }, [this] { mDesigner->ExportPackCsv(); },
                 [this] { mDesigner->ExportCommentsText(); }, [this] { mDesigner->ExportPackInApp(); }})
        {
            RunAndWait(operation);
            EXPECT_EQ(Status().mText, "Error when trying to open file") << pack;
        }
    }
    EXPECT_EQ(FilesOutsidePresets(), outsideBefore);
}

TEST_F(ExportTest, InAppExportWithSamplesBundleAndZip)
{
    Write(MakeValidPreset("Soft Pad", "Warm Pack"));
    Write(MakeValidPreset("Deep Pad", "Warm Pack"));
    const std::string sample = mDir / "samples/kick.wav";
    logtest::WriteFile(sample, "RIFF....WAVE");
    FileToExport file;
    file.mSourcePath = sample;
    // The path in the archive names the instrument folder, the user bank and the pack. The export
    // below keeps only the file name and puts it under samples/corvane-dorer.
    file.mArchivePath = std::string(kInstrumentFolder) + "/User/Warm Pack/kick.wav";
    // Samples are looked up by preset name; "Deep Pad" has none and must be exported all the same.
    mManager.mSamples["Soft Pad"] = {file};
    Open();
    ASSERT_TRUE(mDesigner->SelectPack("Warm Pack"));
    RunAndWait([this] { mDesigner->ExportPackInApp(); });
    EXPECT_EQ(Status().mText, "Successfully exported Warm Pack to InApp");
    EXPECT_EQ(mDesigner->GetProgress(), 1.0);

    const std::string base = ExportFile("Warm Pack_InApp");
    std::vector<std::string> stamps;
    for (const auto& entry : fs::directory_iterator(base))
        stamps.push_back(entry.path().filename().string());
    ASSERT_EQ(stamps.size(), 1u);
    // The folder name is eight characters, '_', two characters, 'h' and two more: 8 + 1 + 2 + 1 +
    // 2 = 14, with '_' at index 8 and 'h' at index 11. The value itself depends on the clock, so
    // only its shape is checked.
    EXPECT_EQ(stamps[0].size(), 14u);
    EXPECT_EQ(stamps[0][8], '_');
    EXPECT_EQ(stamps[0][11], 'h');
    const std::string stamp = stamps[0];
    // Vectors compare in order, so this also relies on FilesBelow listing "Warm Pack.ondx" before
    // the lower-case folder names.
    EXPECT_EQ(FilesBelow(base + "/" + stamp),
              (std::vector<std::string>{"Warm Pack.ondx", "presets/corvane-dorer/Deep Pad",
                                        "presets/corvane-dorer/Soft Pad", "samples/corvane-dorer/kick.wav"}));
    // The loose preset file is a byte for byte copy of the one in the presets folder.
    EXPECT_EQ(Bytes(base + "/" + stamp + "/presets/corvane-dorer/Soft Pad"),
              Bytes(PresetPath(MakeValidPreset("Soft Pad", "Warm Pack").mId)));

    std::ifstream zip(ExportFile("Warm Pack_InApp.zip"), std::ios::binary);
    Poco::Zip::ZipArchive archive(zip);
    // Folder entries are skipped and a set is used, so neither they nor the order of the archive's
    // entries matter. Every file must sit under the dated folder's name.
    std::set<std::string> entries;
    for (auto it = archive.headerBegin(); it != archive.headerEnd(); ++it)
        if (!it->second.isDirectory())
            entries.insert(it->first);
    EXPECT_EQ(entries, (std::set<std::string>{stamp + "/Warm Pack.ondx", stamp + "/presets/corvane-dorer/Deep Pad",
                                              stamp + "/presets/corvane-dorer/Soft Pad",
                                              stamp + "/samples/corvane-dorer/kick.wav"}));

    // The bundle carries both presets.
    std::vector<PresetData> bundled;
    // Unpacks into a folder of its own, away from the exported files that were compared above.
    EXPECT_TRUE(Import(fs::path(base + "/" + stamp + "/Warm Pack.ondx"), bundled, {}, fs::path(mDir / "unpacked")));
    EXPECT_EQ(bundled.size(), 2u);

    // A second export within the minute reuses the folder; the zip holds every dated folder.
    RunAndWait([this] { mDesigner->ExportPackInApp(); });
    // Only the status is checked, so the test also holds when the minute turns between the two
    // exports and a second dated folder appears.
    EXPECT_EQ(Status().mText, "Successfully exported Warm Pack to InApp");
}

TEST_F(ExportTest, InAppExportStopsAtAMissingSampleAndFailsWithIssues)
{
    Write(MakeValidPreset("Soft Pad", "Warm Pack"));
    FileToExport file;
    // This file is never created, so the export meets a sample that it cannot find.
    file.mSourcePath = mDir / "samples/gone.wav";
    file.mArchivePath = std::string(kInstrumentFolder) + "/User/Warm Pack/gone.wav";
    mManager.mSamples["Soft Pad"] = {file};
    Open();
    ASSERT_TRUE(mDesigner->SelectPack("Warm Pack"));
    RunAndWait([this] { mDesigner->ExportPackInApp(); });
    // The / binds tighter than +, so the full path is built before it is joined into the message.
    EXPECT_EQ(Status().mText, "Error ! The sample " + mDir / "samples/gone.wav" + " doesn't exist");
    EXPECT_FALSE(Exists(ExportFile("Warm Pack_InApp.zip")));

    // With the sample gone from the list, the finding added below is the only thing left that can
    // change the outcome.
    mManager.mSamples.clear();
    PresetCheckFinding earlier;
    earlier.mCode = 8;
    // Findings are grouped by their code, so the key must match mCode.
    mDesigner->GetCheckReport().mFindings[8].push_back(earlier);
    RunAndWait([this] { mDesigner->ExportPackInApp(); });
    // A missing sample stops the export before the zip, but a finding does not: the status names
    // the report, and the zip is there.
    EXPECT_EQ(Status().mText, "Error Warm PackCheck _CONVERSION_INVALID.txt");
    EXPECT_TRUE(Exists(ExportFile("Warm Pack_InApp.zip")));
}

TEST_F(ExportTest, PackExportedAndImportedBackIsIdentical)
{
    WritePack();
    Open();
    // Read from disk before the export, so both sides of the comparison have gone through the same
    // reader.
    const std::map<std::string, PresetData> originals = PackPresets("Warm Pack");
    ASSERT_EQ(originals.size(), 3u);
    ASSERT_TRUE(mDesigner->SelectPack("Warm Pack"));
    RunAndWait([this] { mDesigner->ExportPackInApp(); });
    ASSERT_EQ(Status().mText, "Successfully exported Warm Pack to InApp");
    std::string bundle;
    // Searched recursively, because the bundle lies in a dated folder whose name is not known in
    // advance.
    for (const auto& entry : fs::recursive_directory_iterator(ExportFile("Warm Pack_InApp")))
        if (entry.path().extension() == ".ondx")
            bundle = entry.path().string();
    ASSERT_FALSE(bundle.empty());

    mDesigner->SetImportFile(bundle);
    mDesigner->SetImportPackName("Imported Pack");
    RunAndWait([this] { mDesigner->ImportAsFactoryBank(); });
    // The import also selects the pack it has created.
    EXPECT_EQ(mDesigner->GetSelectedPack(), "Imported Pack");
    const std::map<std::string, PresetData> imported = PackPresets("Imported Pack");
    // Equal sizes, together with at() finding every original below, prove that both packs hold the
    // same names.
    ASSERT_EQ(imported.size(), originals.size());
    for (const auto& [name, original] : originals)
    {
        const PresetData& copy = imported.at(name);
        EXPECT_EQ(copy.mFloatValues, original.mFloatValues) << name;
        EXPECT_EQ(copy.mStringValues, original.mStringValues) << name;
        EXPECT_EQ(copy.mId.mName, original.mId.mName);
        EXPECT_EQ(copy.mId.mSoundDesigner, original.mId.mSoundDesigner);
        EXPECT_EQ(copy.mId.mComment, original.mId.mComment);
        EXPECT_EQ(copy.mId.mType, original.mId.mType);
        EXPECT_EQ(copy.mId.mSubtype, original.mId.mSubtype);
        EXPECT_EQ(copy.mId.mCharacteristics, original.mId.mCharacteristics);
        EXPECT_EQ(copy.mId.mInstrumentIndex, original.mId.mInstrumentIndex);
        // The bundle holds its presets as user presets, so the factory mark has to be set by the
        // import. Together with the pack name it is what may differ from the bundle.
        EXPECT_TRUE(copy.mId.mFactory);
        EXPECT_EQ(copy.mId.mPackName, "Imported Pack");
    }
}

TEST_F(ExportTest, ImportsStayInsideThePresetsFolder)
{
    Write(MakeValidPreset("Soft Pad", "Warm Pack"));
    Open();
    std::vector<PresetData> presets{MakeValidPreset("Soft Pad", "Warm Pack")};
    const std::string bundle = mDir / "one.ondx";
    ASSERT_TRUE(Export(fs::path(bundle), presets));
    // Taken once the bundle is written, so the bundle belongs to the expected files.
    const std::vector<std::string> outsideBefore = FilesOutsidePresets();

    // The empty name is refused like the two that contain separators.
    for (const std::string& pack : {std::string("../../outside"), std::string("a/b"), std::string("")})
    {
        mDesigner->SetImportFile(bundle);
        mDesigner->SetImportPackName(pack);
        RunAndWait([this] { mDesigner->ImportAsFactoryBank(); });
        EXPECT_EQ(mDesigner->GetEditOutcome().mChanged, std::vector<std::string>{}) << pack;
        // The bundle holds one preset, so one failure accounts for all of it.
        EXPECT_EQ(mDesigner->GetEditOutcome().mFailed.size(), 1u) << pack;
    }
    // Nothing appeared outside the presets folder.
    EXPECT_EQ(FilesOutsidePresets(), outsideBefore);

    mDesigner->SetImportFile(mDir / "not-a-bundle");
    // Starts with the signature of a zip entry but has no valid archive behind it, so a look at
    // the first bytes is not enough to refuse it. It is written after the folder comparison, which
    // would otherwise report it.
    logtest::WriteFile(mDir / "not-a-bundle", "PK\x03\x04 broken");
    RunAndWait([this] { mDesigner->ImportAsFactoryBank(); });
    EXPECT_EQ(Status().mText, "Error when trying to open file");
}

// The window's imports pass the browser's name check, and a factory import
// checks the chosen pack's name with them: a bundle with a name the browser
// refuses writes nothing, neither its presets nor the files they carry, and
// the refused presets are the edit's failures.
TEST_F(ExportTest, ImportsRefuseTheNamesTheBrowserRefusesAndWriteNothing)
{
    Open();
    logtest::WriteFile(mDir / "src/notes.txt", "notes");
    // Gives each preset a carried file named after it, so an import that unpacked files before
    // checking names would show up in ChangedSince. EXPECT is used because ASSERT returns without
    // a value, which a lambda returning a string does not allow.
    const auto bundleOf = [this](const std::string& file, std::vector<PresetData> presets) {
        EXPECT_TRUE(
            Export(fs::path(mDir / file), presets, [this](PresetData& preset, std::vector<FileToExport>& files) {
                files.push_back({fs::path(mDir / "src/notes.txt"), "Notes/" + preset.mId.mName + ".txt", {}});
            }));
        return mDir / file;
    };
    // The allowed preset comes first: one refused name must hold back the whole bundle, including
    // presets already passed.
    const std::string refusedName =
        bundleOf("name.ondx", {MakeValidPreset("A Good One", "Warm Pack"), MakeValidPreset("Bad: name", "Warm Pack")});
    const std::string refusedPack = bundleOf("pack.ondx", {MakeValidPreset("Lead", "My|Pack")});
    const std::string good = bundleOf("good.ondx", {MakeValidPreset("Lead", "Warm Pack")});
    // Taken after all three bundles exist. As no case may write anything, the one snapshot serves
    // them all.
    const std::map<std::string, std::string> before = Contents();
    // As the bundle holds them: user presets.
    const auto designation = [](const std::string& name, const std::string& pack) {
        PresetData preset = MakeValidPreset(name, pack);
        preset.mId.mFactory = false;
        return GetPresetDesignation(preset.mId);
    };
    const struct
    {
        const char* what;
        std::string bundle;
        std::string pack;
        bool asDefault;
        // Only the presets at fault are listed: in the first case "A Good One" is not a failure
        // although it is not imported either. In the last case the preset is named with the
        // bundle's own pack, not the refused one that was chosen.
        std::vector<std::string> refused;
    } cases[] = {
        {"a preset name", refusedName, "Factory", false, {designation("Bad: name", "Warm Pack")}},
        {"a bank name", refusedPack, "Factory", false, {designation("Lead", "My|Pack")}},
        {"a bank name, as the default preset", refusedPack, "", true, {designation("Lead", "My|Pack")}},
        {"the chosen pack's name", good, "Warm:Pack", false, {designation("Lead", "Warm Pack")}},
    };
    for (const auto& c : cases)
    {
        mDesigner->SetImportFile(c.bundle);
        // Set in every round, so that no case runs with the pack name of the one before.
        mDesigner->SetImportPackName(c.pack);
        // Capturing the case by reference relies on RunAndWait returning only when the operation
        // is over.
        RunAndWait([this, &c] {
            if (c.asDefault)
                mDesigner->ImportAsDefaultBank();
            else
                mDesigner->ImportAsFactoryBank();
        });
        EXPECT_EQ(Status().mText, "Nothing imported: a bank or preset name is not allowed") << c.what;
        EXPECT_EQ(mDesigner->GetEditOutcome().mFailed, c.refused) << c.what;
        EXPECT_EQ(ChangedSince(before), std::vector<std::string>{}) << c.what;
    }
}

TEST_F(ExportTest, ImportAsDefaultTemplate)
{
    Open();
    std::vector<PresetData> one{MakeValidPreset("Some Lead", "Any Pack")};
    ASSERT_TRUE(Export(fs::path(mDir / "one.ondx"), one));
    mDesigner->SetImportFile(mDir / "one.ondx");
    RunAndWait([this] { mDesigner->ImportAsDefaultBank(); });
    EXPECT_EQ(Status().mText, "Successfully imported as Default preset");
    // The preset lands in the bank "Factory" inside the factory folder under a fixed name,
    // whatever name and pack it had in the bundle.
    const PresetData written = Read(mRoot + "/" + kInstrumentFolder + "/Factory/Factory/Default");
    EXPECT_EQ(written.mId.mName, "Default");
    EXPECT_EQ(written.mId.mType, "Template");
    // Subtype and characteristics are cleared, not carried over from the imported preset.
    EXPECT_TRUE(written.mId.mSubtype.empty());
    EXPECT_TRUE(written.mId.mCharacteristics.empty());
    EXPECT_TRUE(written.mId.mFactory);

    // A bundle of another number of presets is refused before anything is
    // written: the database and the folders stay byte for byte as they were,
    // without its presets and the files they carry.
    logtest::WriteFile(mDir / "src/notes.txt", "notes");
    const auto withNotes = [this](PresetData& preset, std::vector<FileToExport>& files) {
        files.push_back({fs::path(mDir / "src/notes.txt"), "Notes/" + preset.mId.mName + ".txt", {}});
    };
    std::vector<PresetData> two{MakeValidPreset("A", "P"), MakeValidPreset("B", "P")};
    ASSERT_TRUE(Export(fs::path(mDir / "two.ondx"), two, withNotes));
    // Zero is tested as well as two, so a check for "more than one" would not be enough.
    std::vector<PresetData> none;
    ASSERT_TRUE(Export(fs::path(mDir / "none.ondx"), none, withNotes));
    // Taken after the notes and both bundles are written, so that only the imports can cause a
    // difference.
    const std::map<std::string, std::string> before = Contents();
    for (const char* bundle : {"two.ondx", "none.ondx"})
    {
        mDesigner->SetImportFile(mDir / bundle);
        RunAndWait([this] { mDesigner->ImportAsDefaultBank(); });
        EXPECT_EQ(Status().mText, "Should have only one preset") << bundle;
        EXPECT_EQ(ChangedSince(before), std::vector<std::string>{}) << bundle;
    }

    // A file that cannot be opened gets its own message, distinct from the one about the number of
    // presets.
    mDesigner->SetImportFile(mDir / "missing.ondx");
    RunAndWait([this] { mDesigner->ImportAsDefaultBank(); });
    EXPECT_EQ(Status().mText, "Error when trying to open file");
}
} // namespace
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
