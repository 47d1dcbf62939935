/*
 * A test runs an edit through the real controller and can then compare three places: the database
 * rows, the preset files on disk and the calls that reached mHost. SetUp puts the files in place
 * before it opens the controller and populates, because the rows are made from the files.
 * WriteUserPreset on its own therefore adds a file but no row; call Populate afterwards to get
 * one. Row keys travel as text, from Key into the Row helpers.
 */
#pragma once
// A controller over a temporary presets folder: the demo factory presets
// plus user presets written by the test, and a database populated from that
// folder. Helpers read rows and files back.
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/Preset/tests/Inside.h"
#include "juceveloranlib/src/Preset/tests/PresetTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetDatabasePopulation.h"
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::Testing
{
namespace fs = std::filesystem;

// Names the demo content's source folder, its copy below mRoot and the instrument passed to the
// controller, so all three agree.
inline constexpr const char* kOwnFolder = "Corvane DORER";

// Records what the editing operations tell the host side.
class RecordingEditingHost : public PresetBrowserController::IEditingHost
{
public:
    bool IsCurrentPresetPlaylistPreset() override { return mPlaylistCurrent; }
    std::string GetPlaylistCurrentPresetPath() override { return mPlaylistPath; }
    void SetCurrentPresetIdentity(const PresetDataId& identity, std::int32_t instrumentKey) override
    {
        mCalls.push_back("identity:" + identity.mName + ":" + std::to_string(instrumentKey));
    }
    void SetCurrentPresetFavorite(bool liked) override
    {
        mCalls.push_back(std::string("favorite:") + (liked ? "1" : "0"));
    }
    // The answer is fixed to true, so this host does not exercise what a caller does on false.
    bool SetLikeButtonState(bool liked) override
    {
        mCalls.push_back(std::string("like:") + (liked ? "1" : "0"));
        return true;
    }
    void ShowCurrentPresetOnHardware() override { mCalls.push_back("hardware"); }
    void SetResultRowLiked(const std::string& name, const std::string& typeLabel, bool liked) override
    {
        mCalls.push_back("row:" + name + ":" + typeLabel + ":" + (liked ? "1" : "0"));
    }
    void PostAccessibilityAnnouncement(const std::string& text) override { mCalls.push_back("say:" + text); }

    bool mPlaylistCurrent = false;
    std::string mPlaylistPath;
    // All callbacks write to this one list, so their order can be checked. Liking Alpha with the
    // type label Bass adds "row:Alpha:Bass:1".
    std::vector<std::string> mCalls;
};

class EditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // canonical resolves symbolic links, as in the temporary folder on macOS, so paths built
        // from mRoot compare equal to resolved ones. It needs an existing path, hence the suffix
        // is appended afterwards.
        mRoot = fs::canonical(mDir.Path()).generic_string() + "/presets";
        mResources = fs::canonical(mDir.Path()).generic_string() + "/resources";
        fs::create_directories(mRoot);
        fs::create_directories(mResources);
        // Tests edit and delete presets, so they work on a copy and the demo content stays as it
        // is.
        fs::copy(fs::path(CONTENT_DIR) / "Presets" / kOwnFolder, fs::path(mRoot) / kOwnFolder,
                 fs::copy_options::recursive);
        // My Bank holds two presets and Other Bank one, which lets a test tell an edit of one
        // preset from an edit of its whole bank.
        WriteUserPreset("My Bank", "Alpha", "Ann");
        WriteUserPreset("My Bank", "Beta", "Bob");
        WriteUserPreset("Other Bank", "Gamma", "Cid");
        OpenController();
        Populate();
    }

    void TearDown() override
    {
        // The hook is set through a static call and so is not tied to this fixture; left in place,
        // it would also act on the next test in the process.
        Veloran::TestAccess<Veloran::JuceVeloranLib::PresetWriteFaults>::SetHook(nullptr);
        mController.reset();
        std::error_code ignored;
        // Gives the owner's rights on the top folder back in case a test removed them, so that its
        // contents can be deleted. Folders below it are not changed.
        fs::permissions(mDir.Path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }

    void OpenController()
    {
        // Without this reset the assignment below would build the new controller, and open the
        // same database file, while the old one still had it open. Calling this again from a test
        // acts as a restart: the rows stay, as the file is kept.
        mController.reset();
        mController = std::make_unique<PresetBrowserController>(mRoot + "/db.db3", &mManager,
                                                                std::vector<std::string>{kOwnFolder});
        ASSERT_TRUE(Model().mDatabase.IsLoaded());
        mController->Init(false);
        // Set after Init, so mHost sees nothing of what Init does.
        Inside<PresetBrowserController>(*mController).SetEditingHost(&mHost);
    }

    void Populate()
    {
        PopulationFlags flags;
        PopulationOptions options;
        options.mResourcesFolder = mResources;
        PresetDatabasePopulator populator(Model(), flags, options);
        const PopulationResult result = populator.populateDatabase();
        ASSERT_TRUE(result.mCompleted);
    }

    std::string UserPath(const std::string& bank, const std::string& name) const
    {
        // For "My Bank" and "Alpha" this is Corvane DORER/User/My Bank/Alpha below mRoot; no file
        // extension is added.
        return mRoot + "/" + kOwnFolder + "/User/" + bank + "/" + name;
    }
    std::string FactoryPath(const std::string& bank, const std::string& name) const
    {
        return mRoot + "/" + kOwnFolder + "/Factory/" + bank + "/" + name;
    }

    std::string WriteUserPreset(const std::string& bank, const std::string& name, const std::string& designer)
    {
        PresetData preset = presettest::MakeDemoInstrumentPreset(name);
        // The bank serves as folder name and as pack name, and mFactory is false to match the User
        // folder, so the file's identity agrees with its location.
        preset.mId.mPackName = bank;
        preset.mId.mFactory = false;
        preset.mId.mSoundDesigner = designer;
        preset.mId.mComment = "comment of " + name;
        const std::string path = UserPath(bank, name);
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset)) << path;
        return path;
    }

    // SetUp leaves the controller without a view. Call this when a test needs one, and again after
    // OpenController, whose new controller has none.
    void AttachBrowser()
    {
        mView = FakeBrowserView::WithAllPanels();
        mController->setBrowserComponent(mView.get());
    }

    PresetBrowserModel& Model() { return mController->GetModel(); }
    Database& Db() { return Model().mDatabase; }

    std::string Key(const std::string& path) { return Model().GetPresetKeyId(path); }
    // The result stays empty when the query yields no row, so a missing row looks like a row with
    // empty text. Use Count to tell them apart.
    std::string Single(const std::string& sql, const SqlParams& params = {})
    {
        std::string value;
        Db().execute(sql, params, SingleValueCallback, &value);
        return value;
    }
    std::int32_t Count(const std::string& sql, const SqlParams& params = {}) { return Db().ExecuteInt(sql, params); }
    std::string RowPath(const std::string& key)
    {
        return Single("SELECT file_path FROM Preset_Id WHERE key_id = ?", {key});
    }
    std::string RowName(const std::string& key) { return Single("SELECT name FROM Preset_Id WHERE key_id = ?", {key}); }
    std::string RowPack(const std::string& key)
    {
        // The inner join also gives an empty result when the preset's pack key matches no row in
        // Packs.
        return Single("SELECT p.name FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack WHERE pi.key_id = ?", {key});
    }
    std::string RowDesigner(const std::string& key)
    {
        return Single("SELECT sd.name FROM Preset_Id pi JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer "
                      "WHERE pi.key_id = ?",
                      {key});
    }
    std::string RowComment(const std::string& key)
    {
        return Single("SELECT comment FROM Preset_Id WHERE key_id = ?", {key});
    }
    std::string RowFavorite(const std::string& key)
    {
        return Single("SELECT favorite FROM Preset_Id WHERE key_id = ?", {key});
    }

    // Reads the identity from the file and not from the database, so it shows what an edit really
    // wrote.
    static PresetDataId ReadId(const std::string& path)
    {
        PresetDataId id;
        EXPECT_TRUE(PresetData::ReadPresetId(path, id, 0)) << path;
        return id;
    }
    static std::string Bytes(const std::string& path)
    {
        // Binary mode avoids newline translation, so files compare byte for byte. A file that
        // cannot be opened gives an empty string, just like an empty file; check Exists as well.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool Exists(const std::string& path)
    {
        std::error_code ignored;
        return fs::exists(path, ignored);
    }
    // Every file below the presets root except the database's own.
    std::vector<std::string> PresetFiles() const
    {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(mRoot))
        {
            const std::string name = entry.path().filename().string();
            // A prefix test, so SQLite's companion files such as db.db3-journal and db.db3-wal are
            // left out too.
            if (entry.is_regular_file() && name.rfind("db.db3", 0) != 0)
                files.push_back(entry.path().generic_string());
        }
        // Directory iteration has no defined order; sorting makes lists taken before and after an
        // edit comparable.
        std::sort(files.begin(), files.end());
        return files;
    }
    // Makes every change of a table fail.
    void BreakTable(const std::string& table, const std::string& operation)
    {
        // `operation` is one of INSERT, UPDATE or DELETE. The trigger fires per affected row, so a
        // statement that matches no row still succeeds. ABORT undoes the failing statement but
        // leaves an open transaction open. The trigger is stored in the database and survives
        // OpenController, and its name contains only the table, so a table can be broken once per
        // database.
        ASSERT_EQ(Db().execute("CREATE TRIGGER break_" + table + " BEFORE " + operation + " ON " + table +
                                   " BEGIN SELECT RAISE(ABORT, 'broken for the test'); END",
                               nullptr, nullptr),
                  0);
    }

    logtest::TempDir mDir;
    std::string mRoot;
    std::string mResources;
    FakePresetManager mManager;
    RecordingEditingHost mHost;
    std::unique_ptr<FakeBrowserView> mView;
    // Declared last and so destroyed first, before the view, host and manager it was given
    // pointers to and before the folder with its database.
    std::unique_ptr<PresetBrowserController> mController;
};
} // namespace Veloran::JuceVeloranLib::Testing
