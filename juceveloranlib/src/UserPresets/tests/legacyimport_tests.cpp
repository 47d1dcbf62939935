// The one-time migration of the legacy playlist projects at database
// population, the single steps of the legacy importer, and legacy projects
// that arrive as bundles.

#include "juceveloranlib/src/PresetBrowser/UserFiles/PlaylistFile.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"
#include "juceveloranlib/src/UserPresets/PlaylistArchive.h"
#include "juceveloranlib/src/UserPresets/PlaylistLegacyImporter.h"
#include "juceveloranlib/src/UserPresets/tests/Inside.h"
#include "juceveloranlib/src/UserPresets/tests/PlaylistTestSupport.h"
#include "ziptool/src/ZipFile.h"

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

using namespace playlisttest;
using namespace Veloran::JuceVeloranLib::UserPresets;

namespace
{
// The tests look for messages in the log text, so the channels are set to debug for them to be
// written.
constexpr const char* kLogConf = "LogInRelease 1\nLogOutputColors 0\ninit debug\nGUI debug\ngui debug\n";

// Maps each relative path to the file's content, or to "<folder>" for what is no regular file. Two
// equal snapshots thus mean the same names, contents and folders, empty folders included; times
// and permissions are not compared.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    // A missing folder gives the same empty map as an empty one, so a check for an empty snapshot
    // accepts both.
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        const std::string relative = fs::relative(entry.path(), folder).string();
        files[relative] = entry.is_regular_file() ? logtest::ReadFile(entry.path().string()) : "<folder>";
    }
    return files;
}

std::vector<std::string> EntryNames(const std::string& archive)
{
    std::vector<std::string> names;
    std::ifstream in(archive, std::ios::binary);
    std::string error;
    // The error text is dropped, so an archive that cannot be read shows up only as names missing
    // from the result.
    PlaylistArchive::Read(
        in, true, {},
        [&](const PlaylistArchive::Entry& entry, std::istream&, std::string&) {
            names.push_back(entry.Path());
            return true;
        },
        error);
    return names;
}

// Lays out resources, user folder and presets root side by side below one temporary folder, so a
// test can tell which of them a migration changed. Only the projects folder exists at first; the
// marker and the archives are up to the test.
class LegacyTest : public testing::Test
{
protected:
    // Each path is built from an earlier member, so the members have to stay declared in this
    // order.
    LegacyTest()
        : mBase(fs::canonical(mDir.Path()).string()), mResources(mBase + "/resources"),
          mProjects(mResources + "/projects"), mUser(mBase + "/user"), mBackup(mUser + "/ProjectsBackup.zip")
    {
        fs::create_directories(mProjects);
    }

    // A legacy project archive in the old format, its project folder under
    // the given name (the archive's own name may differ).
    std::string Project(const std::string& name, const std::string& folder,
                        const std::vector<std::pair<std::string, std::string>>& extra = {})
    {
        const fs::path demo = fs::path(CONTENT_DIR) / "Presets" / kInstrument / "Factory";
        // The entries carry demo presets under other names: the content of "Breathy Pad" lies at
        // "Opener/Keys/Soft Pad". A row called "Soft Pad" therefore shows that the name came from
        // the project and not from the demo bank.
        const std::vector<std::pair<std::string, std::string>> entries{
            {folder + "/Playlist/plugin.concert.xml", logtest::ReadFile(TEST_DATA_DIR "/legacy/plugin.concert.xml")},
            {folder + "/Playlist/Opener/Keys/Soft Pad", logtest::ReadFile((demo / "Factory" / "Breathy Pad").string())},
            {folder + "/Playlist/Opener/Lead", logtest::ReadFile((demo / "Factory" / "Bright Solo").string())},
            {folder + "/Playlist/Finale/Big", logtest::ReadFile((demo / "Stage" / "Big Unison Lead").string())},
        };
        Veloran::zip::ZipFile zip;
        // The extra entries come last, so a hostile one follows a project that is otherwise
        // complete.
        for (const auto& list : {entries, extra})
        {
            for (const auto& [entry, content] : list)
            {
                std::istringstream stream(content);
                EXPECT_TRUE(zip.AddFile(entry, stream)) << entry;
            }
        }
        const std::string path = mProjects + "/" + name + ".vplst";
        EXPECT_TRUE(zip.WriteToFile(path));
        return path;
    }
    // The population takes up the projects folder only when this file is in it.
    void Marker() { logtest::WriteFile(mProjects + "/project_info.xml", "<rootnode/>"); }

    // The installation; its population runs the migration.
    Installation& Open(std::function<bool(const std::string&)> fault = {})
    {
        // The installation keeps this function and calls it again on Reopen, so folders and fault
        // hook hold there too. The new installation is built before the assignment destroys the
        // old one; a test that opens again therefore closes or resets the old one first, or two
        // browsers would have the same database open.
        mInstallation = std::make_unique<Installation>(mBase + "/presets", [this, fault](PlaylistController& c) {
            Veloran::Inside(c).SetResourcesFolder(mResources);
            Veloran::Inside(c).SetUserFolder(mUser);
            Veloran::Inside(c).SetFaultHook(fault);
        });
        return *mInstallation;
    }
    std::vector<std::string> SongsOf(Installation& inst, const std::string& playlist)
    {
        // Reading the rows makes the playlist current and leaves it so for whatever the test does
        // next.
        inst.Controller().SetCurrentPlaylist(playlist);
        return RowNames(inst.Controller());
    }

    logtest::TempDir mDir;
    std::string mBase;
    std::string mResources;
    std::string mProjects;
    // The user's folder of the instrument, where the backup goes.
    std::string mUser;
    std::string mBackup;
    std::unique_ptr<Installation> mInstallation;
};

// The rows a project made by Project() ends up with: two songs, with the folder "Keys" gone from
// the name of the first preset.
const std::vector<std::string> kGigRows{"#Opener", "Soft Pad", "Lead", "#Finale", "Big"};
} // namespace

// An archive is there but no marker, so the population has to leave both the resources and the
// playlists alone.
TEST_F(LegacyTest, WithoutTheMarkerNothingIsTouched)
{
    Project("Gig", "Gig.vplst");
    const auto before = Snapshot(mResources);
    Installation& inst = Open();
    EXPECT_TRUE(inst.Controller().GetPlaylistNames().empty());
    EXPECT_EQ(Snapshot(mResources), before);
}

TEST_F(LegacyTest, ProjectsBecomePlaylistsOnceWithTheirBackup)
{
    logtest::ConfiguredLog log(kLogConf);
    Marker();
    // Archive and inner folder differ on purpose: the playlist is expected as "Gig", after the
    // archive, not as "Old Gig".
    Project("Gig", "Old Gig.zfconcert");
    Project("Demo Playlist", "Demo Playlist.vplst");
    Project("Demo Playlist 2", "Demo Playlist 2.vplst");
    const auto before = Snapshot(mProjects);
    Installation& inst = Open();
    // "Demo Playlist" is left out while "Demo Playlist 2" is taken, so the exclusion goes by the
    // whole name and not by its beginning.
    EXPECT_EQ(inst.Controller().GetPlaylistNames(), (std::vector<std::string>{"Demo Playlist 2", "Gig"}));
    EXPECT_EQ(SongsOf(inst, "Gig"), kGigRows);
    // Stays second: the loop below walks the rows of the playlist that this call made current.
    EXPECT_EQ(SongsOf(inst, "Demo Playlist 2"), kGigRows);
    // The copies are the playlist's own, each in its identifier folder.
    for (const auto& row : inst.Controller().GetRows())
    {
        if (row.isSong)
            continue;
        // rfind at position 0 that returns 0 means the path starts with the playlist's folder, the
        // song and the preset's identifier, in this order.
        EXPECT_EQ(row.preset.filePath.rfind(inst.PlaylistFolder("Demo Playlist 2") + "/" + row.preset.songName + "/" +
                                                row.preset.uuid + "/",
                                            0),
                  0u)
            << row.preset.filePath;
    }
    EXPECT_NE(log.Text().find("[ImportLegacyZFV::UpdatePathPresetToMove] Preset "), std::string::npos);
    // A preset that cannot be read is logged and left out; it does not stop the project, whose
    // rows above are complete without it.
    EXPECT_NE(log.Text().find("Missing One could not be read"), std::string::npos);

    // The whole projects folder went into the backup in the user's folder,
    // then away: nothing was written into the resources (an install may be
    // read-only).
    EXPECT_FALSE(fs::exists(mProjects));
    EXPECT_TRUE(Snapshot(mResources).empty());
    const std::vector<std::string> backup = EntryNames(mBackup);
    // The folder itself is an entry too, so "projects" is expected next to names such as
    // "projects/Gig.vplst".
    std::set<std::string> expected{"projects"};
    for (const auto& [relative, content] : before)
        expected.insert("projects/" + relative);
    EXPECT_EQ(std::set<std::string>(backup.begin(), backup.end()), expected);
    EXPECT_TRUE(Snapshot(inst.Root() + "/tmp").empty());

    // A later population finds nothing to migrate.
    const auto playlists = Snapshot(inst.Root() + "/Corvane DORER/Playlists");
    // The projects folder is gone by now. The equal snapshot below shows that no playlist was
    // added or copied a second time.
    inst.Reopen();
    EXPECT_EQ(inst.Controller().GetPlaylistNames(), (std::vector<std::string>{"Demo Playlist 2", "Gig"}));
    EXPECT_EQ(SongsOf(inst, "Gig"), kGigRows);
    EXPECT_EQ(Snapshot(inst.Root() + "/Corvane DORER/Playlists"), playlists);
}

// A playlist that existed before must survive each failed migration, on disk, in the database and
// in the controller's list.
TEST_F(LegacyTest, AFailureHalfWayLeavesProjectsPlaylistsAndDatabaseAsTheyWere)
{
    logtest::ConfiguredLog log(kLogConf);
    Installation& first = Open();
    std::string name = "Live";
    std::string error;
    ASSERT_TRUE(first.Controller().CreatePlaylist(name, error));
    ASSERT_TRUE(first.Controller().CreateSong(name, "Song", error));
    first.Controller().AddPresetsToPlaylist({first.Preset("Factory", "Muted Lead")}, name);
    // Closed before the projects appear, so the next population runs in a new installation and the
    // snapshots below are taken with no browser open.
    first.Close();

    Marker();
    Project("Alpha", "Alpha.vplst");
    Project("Beta", "Beta.vplst");
    const auto projects = Snapshot(mProjects);
    const std::string root = mBase + "/presets";
    const auto playlists = Snapshot(root + "/Corvane DORER/Playlists");
    // A marker that cannot go fails only when the record cannot be written either.
    const std::vector<std::set<std::string>> failures{
        {"legacy:playlist Beta/Finale"}, {"legacy:commit"}, {"legacy:marker", "legacy:record"}};
    // The sets are independent rounds: one stops at a song of the second project, one at the
    // commit, one where neither way of marking the migration as done works.
    for (const std::set<std::string>& steps : failures)
    {
        // A set is sorted, so the label of the last round is "legacy:marker".
        const std::string step = *steps.begin();
        log.Clear();
        // The steps are captured by value, as the installation keeps the hook.
        Installation& inst = Open([steps](const std::string& at) { return steps.count(at) != 0; });
        EXPECT_NE(log.Text().find("[PresetBrowserController::populateDatabase] Couldn't parse legacy playlists"),
                  std::string::npos)
            << step;
        EXPECT_EQ(Snapshot(mProjects), projects) << step;
        EXPECT_EQ(Snapshot(root + "/Corvane DORER/Playlists"), playlists) << step;
        // Asked of the tables directly, because the controller's list alone would not show rows
        // left behind in the database.
        EXPECT_EQ(inst.Column("SELECT name FROM Playlists_V2"), std::vector<std::string>{"Live"}) << step;
        EXPECT_EQ(inst.Column("SELECT name FROM Playlist_Songs"), std::vector<std::string>{"Song"}) << step;
        EXPECT_EQ(inst.Controller().GetPlaylistNames(), std::vector<std::string>{"Live"}) << step;
        EXPECT_TRUE(Snapshot(root + "/tmp").empty()) << step;
        // The backup was written before anything else.
        EXPECT_TRUE(fs::exists(mBackup)) << step;
        // A record left by a failed run would make later populations skip projects that were never
        // migrated.
        EXPECT_FALSE(fs::exists(mUser + "/" + kProjectsMigratedFile)) << step;
        // Closes the browser before the next round opens one over the same root; the files stay
        // for it.
        mInstallation.reset();
    }

    // Without the failure the next population migrates.
    Installation& inst = Open();
    // The failed rounds left no names taken, so both projects arrive without a number behind their
    // names.
    EXPECT_EQ(inst.Controller().GetPlaylistNames(), (std::vector<std::string>{"Live", "Alpha", "Beta"}));
    EXPECT_EQ(SongsOf(inst, "Beta"), kGigRows);
    EXPECT_FALSE(fs::exists(mProjects));
}

TEST_F(LegacyTest, ResourcesThatKeepTheirMarkerAreMigratedOnce)
{
    logtest::ConfiguredLog log(kLogConf);
    Marker();
    Project("Gig", "Gig.vplst");
    const auto projects = Snapshot(mProjects);
    // A read-only install; the refusal of the marker's removal is made
    // certain, as a test run by the superuser could remove it all the same.
    struct ReadOnly
    {
        explicit ReadOnly(const std::string& folder) : mFolder(folder)
        {
            // Removing a file needs write permission on its folder, so taking it from the folder
            // is enough. It happens after the marker and the project were written there.
            fs::permissions(mFolder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        }
        // Without the permission back, the temporary folder could not be emptied at the end. As a
        // destructor it also runs when an assertion leaves the test early.
        ~ReadOnly() { fs::permissions(mFolder, fs::perms::owner_write, fs::perm_options::add); }
        std::string mFolder;
    } readOnly(mProjects);
    // Only the marker's removal fails here. The record in the user's folder can still be written,
    // so the migration counts as done, unlike the round above where both fail.
    Installation& inst = Open([](const std::string& at) { return at == "legacy:marker"; });
    EXPECT_EQ(inst.Controller().GetPlaylistNames(), std::vector<std::string>{"Gig"});
    EXPECT_EQ(SongsOf(inst, "Gig"), kGigRows);
    EXPECT_EQ(Snapshot(mProjects), projects);
    // The record names the migrated projects folder, one path with a line end.
    EXPECT_EQ(logtest::ReadFile(mUser + "/" + kProjectsMigratedFile), mProjects + "\n");
    EXPECT_EQ(log.Text().find("Couldn't parse legacy playlists"), std::string::npos) << log.Text();

    // The next population neither migrates nor rolls back, and says nothing of it.
    const auto playlists = Snapshot(inst.Root() + "/Corvane DORER/Playlists");
    // Kept byte for byte: a second migration would show in a rewritten backup even if the
    // playlists came out the same.
    const std::string backup = logtest::ReadFile(mBackup);
    log.Clear();
    // The marker still lies in the resources and the hook is set again, so it is the record alone
    // that holds back a second migration.
    inst.Reopen();
    EXPECT_EQ(inst.Controller().GetPlaylistNames(), std::vector<std::string>{"Gig"});
    EXPECT_EQ(SongsOf(inst, "Gig"), kGigRows);
    EXPECT_EQ(Snapshot(inst.Root() + "/Corvane DORER/Playlists"), playlists);
    EXPECT_EQ(logtest::ReadFile(mBackup), backup);
    // The migration logs on "init" (the population's resources lookup is not its concern).
    std::istringstream lines(log.Text());
    for (std::string line; std::getline(lines, line);)
    {
        logtest::LogLine fields;
        // getline takes the line end off, so it is put back for the parser. Lines that do not
        // parse are passed over.
        if (logtest::ParseLogLine(line + "\n", fields))
        {
            EXPECT_FALSE(fields.channel == "init" && fields.level == "error") << line;
        }
    }
    EXPECT_EQ(log.Text().find("ImportLegacyZFV"), std::string::npos) << log.Text();
    EXPECT_EQ(log.Text().find("Couldn't parse legacy playlists"), std::string::npos) << log.Text();
    EXPECT_EQ(Snapshot(mProjects), projects);
    EXPECT_TRUE(Snapshot(inst.Root() + "/tmp").empty());
}

TEST_F(LegacyTest, FailuresBeforeAnythingIsStagedChangeNothing)
{
    logtest::ConfiguredLog log(kLogConf);
    // A marker and no project.
    Marker();
    Open();
    EXPECT_NE(log.Text().find("No project detected"), std::string::npos);
    // The marker stays, so projects that arrive later can still be migrated; the second half of
    // this test relies on it.
    EXPECT_TRUE(fs::exists(mProjects + "/project_info.xml"));
    EXPECT_FALSE(fs::exists(mBackup));
    // The browser has to be closed before Open builds another over the same presets root.
    mInstallation.reset();

    // The backup cannot be written.
    Project("Gig", "Gig.vplst");
    const auto projects = Snapshot(mProjects);
    // The backup comes before the playlists are made. When it fails, the run ends with the
    // projects in place and no playlist created.
    Installation& inst = Open([](const std::string& at) { return at == "legacy:backup"; });
    EXPECT_NE(log.Text().find("[ImportLegacyZFV::BackupFolder] Couldn't archive : \n"), std::string::npos);
    EXPECT_EQ(Snapshot(mProjects), projects);
    EXPECT_FALSE(fs::exists(mBackup));
    EXPECT_TRUE(inst.Controller().GetPlaylistNames().empty());
}

TEST_F(LegacyTest, ClashingNamesSkippedAndHostileProjects)
{
    logtest::ConfiguredLog log(kLogConf);
    // A playlist "Gig" of another instrument's folder.
    fs::create_directories(mBase + "/presets/Ondine V/Playlists/Gig");
    // The name is already taken under another instrument, and that is enough for the project to
    // become "Gig (1)" here.
    Marker();
    Project("Gig", "Gig.vplst");
    // Climbing out of the project, a project without a playlist file, a copy
    // that fails half way.
    Project("Escape", "Escape.vplst", {{"../../evil", "x"}});
    // Despite its name this is a complete project; the other ending of its inner folder must not
    // keep it from being migrated.
    Project("Nothing", "Nothing.zfconcert", {});
    {
        // Written by hand, because Project() puts a playlist file into each archive it makes.
        Veloran::zip::ZipFile zip;
        std::istringstream stream("x");
        zip.AddFile("readme.txt", stream);
        zip.WriteToFile(mProjects + "/Bare.vplst");
    }
    Project("Copy", "Copy.vplst");
    Installation& inst = Open([](const std::string& at) {
        // Hits the copies of one song in one project, so a step such as "legacy:copy " followed by
        // a path with "/Copy/Finale/" fails and the other projects are copied as usual.
        return at.rfind("legacy:copy ", 0) == 0 && at.find("/Copy/Finale/") != std::string::npos;
    });
    // Of five projects two arrive. Escape fails at unpacking, Bare has no playlist file and Copy
    // fails while copying; each is skipped alone and does not undo the others.
    EXPECT_EQ(inst.Controller().GetPlaylistNames(), (std::vector<std::string>{"Gig (1)", "Nothing"}));
    EXPECT_NE(log.Text().find("[ImportLegacyZFV::UnzipAndRenameProject] Failed to unzip "), std::string::npos);
    EXPECT_NE(log.Text().find("[ImportLegacyZFV] Can't find plugin.concert.xml For project: "), std::string::npos);
    EXPECT_NE(log.Text().find("[ImportLegacyZFV::CopyPlaylists] Couldn't copy file : \n"), std::string::npos);
    // Also pins the form of the log line: source file with any line number, the full name of the
    // function, then the message.
    EXPECT_TRUE(std::regex_search(log.Text(),
                                  std::regex("\\| PlaylistLegacyImporter\\.cpp:[0-9]+ \\[ Veloran::JuceVeloranLib::"
                                             "UserPresets::PlaylistLegacyImporter::ImportLegacyZFV \\] "
                                             "\\[ImportLegacyZFV\\] Can't find plugin\\.concert\\.xml For project: ")))
        << log.Text();
    // Two folders up from the projects folder is the base, and two up from a folder inside it is
    // the resources, so both places are looked at.
    EXPECT_FALSE(fs::exists(mBase + "/evil"));
    EXPECT_FALSE(fs::exists(mResources + "/evil"));
    // Every project went into the backup and away with the folder.
    EXPECT_FALSE(fs::exists(mProjects));
    // The skipped projects have to be in the backup too, as their archives are gone from the
    // resources.
    const std::vector<std::string> backup = EntryNames(mBackup);
    for (const char* archive :
         {"projects/Gig.vplst", "projects/Escape.vplst", "projects/Bare.vplst", "projects/Copy.vplst"})
        EXPECT_NE(std::find(backup.begin(), backup.end(), archive), backup.end()) << archive;
    EXPECT_TRUE(Snapshot(inst.Root() + "/tmp").empty());
}

TEST_F(LegacyTest, PlaylistFilesAreReadAsTheOldFormatSays)
{
    logtest::ConfiguredLog log(kLogConf);
    // Built directly, without an installation, so single steps can be called and their results
    // seen.
    PlaylistLegacyImporter importer({mResources, mBase + "/presets", kInstrument, {}, {}, mUser});
    // Each case gives the text of a playlist file, the result of parsing it and a message the log
    // must hold.
    const struct
    {
        std::string label;
        std::string text;
        bool result;
        std::string message;
    } cases[] = {
        {"empty file", "", false, "Error on opening playlist XML file"},
        {"no rootnode", "<other/>", false, "Error on opening playlist XML file"},
        {"no playlist", "<rootnode/>", false, "Failed to parse playlist file, outInfo is empty"},
        {"no name", "<rootnode><playlist/></rootnode>", false, "Attribute (name) required not defined"},
        {"no path", R"(<rootnode><playlist name="A"><preset/></playlist></rootnode>)", false,
         "Attribute (path) required not defined"},
        {"not XML", "<rootnode><playlist", false, "[ImportLegacyZFV::ParseFromFile][XML] Error on parse playlist file"},
        {"fine",
         R"(<rootnode><playlist name="A"><preset path="Keys/Soft Pad"/><preset path="Soft Pad"/>)"
         R"(<preset path="x" name="Named"/></playlist></rootnode>)",
         true, ""},
    };
    for (const auto& test : cases)
    {
        const std::string file = mBase + "/concert.xml";
        logtest::WriteFile(file, test.text);
        // Several cases expect the same message, so one left by the case before would hide a
        // missing one.
        log.Clear();
        std::vector<LegacyPlaylistInfo> info;
        EXPECT_EQ(importer.ParseFromFile(info, file), test.result) << test.label;
        // The good case has an empty message, which is found in any text, so there the result and
        // the presets below are what counts.
        EXPECT_NE(log.Text().find(test.message), std::string::npos) << test.label << ": " << log.Text();
        if (test.result)
        {
            // Stops the test before an index could reach past the end of the list.
            ASSERT_EQ(info.size(), 1u);
            ASSERT_EQ(info[0].presets.size(), 3u);
            // Without a name attribute the last part of the path is the name: "Keys/Soft Pad"
            // gives "Soft Pad". With one the attribute wins, so the path "x" becomes "Named".
            EXPECT_EQ(info[0].presets[0].name, "Soft Pad");
            EXPECT_EQ(info[0].presets[1].name, "Soft Pad");
            EXPECT_EQ(info[0].presets[2].name, "Named");
            // Two presets may share a name, so only their identifiers keep them apart.
            EXPECT_NE(info[0].presets[0].uuid, info[0].presets[1].uuid);
            EXPECT_TRUE(IsValidPresetUuid(info[0].presets[2].uuid));
        }
    }
    std::vector<std::string> names;
    // A folder that does not exist is reported as false.
    EXPECT_FALSE(importer.GetAvailableProjectsZFV(mBase + "/none", names));
}

TEST_F(LegacyTest, ALegacyProjectInABundleBecomesAPlaylist)
{
    // Opened before the project exists and without a marker, so what appears later can come only
    // from Import.
    Installation& inst = Open();
    // A bundle whose top folder is the bundle's name with ".vplst".
    const std::string bundle = Project("Set", "Set.vplst");
    const std::string moved = mBase + "/Set.vplst";
    // Moved out of the projects folder, so the bundle is read from an ordinary place and its file
    // name still matches its top folder.
    fs::rename(bundle, moved);
    std::string error;
    ASSERT_TRUE(inst.Controller().Import(moved, error)) << error;
    EXPECT_EQ(inst.Controller().GetPlaylistNames(), std::vector<std::string>{"Set"});
    EXPECT_EQ(SongsOf(inst, "Set"), kGigRows);
    // Again: a free name.
    ASSERT_TRUE(inst.Controller().Import(moved, error)) << error;
    // The first playlist stays as it is and the second import gets the next free name, "Set (1)".
    EXPECT_EQ(inst.Controller().GetPlaylistNames(), (std::vector<std::string>{"Set", "Set (1)"}));
    EXPECT_TRUE(Snapshot(inst.Root() + "/tmp").empty());
}

// Both threads create playlists in the same database and folder. The result must hold the edits of
// the one and the migrated projects of the other.
TEST_F(LegacyTest, MigrationOnThePopulationThreadWhileTheMessageThreadEdits)
{
    Marker();
    Project("Gig", "Gig.vplst");
    Project("Set", "Set.vplst");
    const std::string root = mBase + "/presets";
    fs::create_directories(root);
    fs::copy(fs::path(CONTENT_DIR) / "Presets" / kInstrument, fs::path(root) / kInstrument,
             fs::copy_options::recursive);
    // Manager and host are declared before the browser, so they outlive it. Open() is not used
    // because it would run the population before returning.
    RecordingManager manager;
    manager.mRoot = root;
    auto host = std::make_shared<RecordingHost>();
    PresetBrowserController browser(root + "/db.db3", &manager, {kInstrument});
    auto owned = std::make_unique<PlaylistController>(host, browser);
    // The reference is taken before the move and stays valid as long as the browser owns the
    // controller.
    PlaylistController& playlists = *owned;
    // Both folders are set before Init starts the thread that reads them.
    Veloran::Inside(playlists).SetResourcesFolder(mResources);
    Veloran::Inside(playlists).SetUserFolder(mUser);
    browser.AdoptPlaylists(std::move(owned));
    // True puts the population on its own thread, so it can overlap with the edits below.
    browser.Init(true);

    // This thread is the message thread: it edits while the population runs.
    std::vector<std::string> mine;
    for (int i = 0; i < 4; ++i)
    {
        std::string name = "Mine " + std::to_string(i);
        std::string error;
        ASSERT_TRUE(playlists.CreatePlaylist(name, error)) << error;
        ASSERT_TRUE(playlists.CreateSong(name, "Song", error)) << error;
        playlists.AddPresetsToPlaylist({root + "/Corvane DORER/Factory/Stage/Growl Bass"}, name);
        mine.push_back(name);
        // Runs what the population has posted so far between two edits, as a message loop would.
        host->RunPosted();
    }
    // At least a millisecond passes in each round, so the wait ends after a minute or somewhat
    // more. A population that hangs then fails the check below instead of blocking the run.
    for (int i = 0; i < 60000 && Veloran::Inside(browser).IsPopulationRunning(); ++i)
    {
        // No message loop runs in the test, so the browser's timer is called by hand.
        browser.timerCallback(0);
        host->RunPosted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(Veloran::Inside(browser).IsPopulationRunning());
    // Fetches what was posted after the last round of the loop and before the thread ended.
    host->RunPosted();
    std::vector<std::string> names = playlists.GetPlaylistNames();
    // The order depends on how the two threads took turns, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Gig", "Mine 0", "Mine 1", "Mine 2", "Mine 3", "Set"}));
    playlists.SetCurrentPlaylist("Gig");
    EXPECT_EQ(RowNames(playlists), kGigRows);
    // The playlists made while the migration ran must still have their song and their preset, one
    // of each.
    for (const std::string& name : mine)
    {
        playlists.SetCurrentPlaylist(name);
        EXPECT_EQ(RowNames(playlists), (std::vector<std::string>{"#Song", "Growl Bass"})) << name;
    }
    EXPECT_FALSE(fs::exists(mProjects));
    EXPECT_TRUE(fs::exists(mBackup)) << "the backup lies in the test's user folder";
}
