// Downloads of packs that are not the current one, the install queue, failed
// and cancelled downloads, and installations that must leave the user's
// folders whole when they fail.
#include "juceveloranlib/src/SoundStore/tests/Inside.h"
#include "juceveloranlib/src/SoundStore/tests/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib::Testing
{
namespace
{
class StoreDownloadTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        OpenWith({MakePack(1, "Alpha"), MakePack(2, "Bravo"), MakePack(3, "Charlie")});
        DeliverOnRequest();
    }

    const StoreFolders& Folders() { return Veloran::Inside(Store()).GetFolders(); }
    fs::path InstalledPreset(const std::string& pack, const std::string& name)
    {
        return fs::path(Folders().mPresets) / kStoreInstrument / "Factory" / pack / (pack + " " + name);
    }
    std::int64_t RowsBelow(const std::string& folder)
    {
        return Model().mDatabase.ExecuteInt("SELECT COUNT(*) FROM Preset_Id WHERE substr(file_path, 1, ?) = ?",
                                            {static_cast<long long>(folder.size() + 1), folder + "/"});
    }
    // Every file below the folder, relative to it.
    static std::set<std::string> FilesBelow(const fs::path& folder)
    {
        std::set<std::string> files;
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error))
            if (!it->is_directory())
                files.insert(fs::relative(it->path(), folder).generic_string());
        return files;
    }
};
} // namespace

TEST_F(StoreDownloadTest, AnotherPackIsDownloadedInTwoPartsAndInstalledFromTheQueue)
{
    Select("Alpha");
    CompletePending();
    CompletePending();
    ASSERT_EQ(Store().GetStoreState(), kStoreContentReady);
    mHost.mRequests.clear();

    // A pack list's action button on a pack that is not the current one.
    Store().OnPackAction("Bravo");
    EXPECT_TRUE(Store().IsPackDownloading(2));
    CompletePending();
    CompletePending();
    EXPECT_EQ(mHost.Components(), (std::vector<std::string>{"presets", "samples"}));
    EXPECT_EQ(Veloran::Inside(Store()).GetInstallQueue(), (std::deque<std::int32_t>{2}));
    EXPECT_TRUE(Store().IsStoreTimerRunning(SoundStoreController::kInstallQueueTimer));
    // The pack's presets are known, kept from the browser until installed.
    EXPECT_EQ(RowsBelow(DownloadFolder("Bravo").generic_string()), 2);
    EXPECT_EQ(Model().mDatabase.ExecuteInt("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 1"), 4);

    // The editor goes; the queue goes on.
    Store().ForgetStoreViews();
    Fire(SoundStoreController::kInstallQueueTimer);
    EXPECT_TRUE(Store().IsPackInstalled("Bravo"));
    EXPECT_TRUE(Veloran::Inside(Store()).GetInstallQueue().empty());
    EXPECT_FALSE(Store().IsStoreTimerRunning(SoundStoreController::kInstallQueueTimer));
    EXPECT_TRUE(fs::is_regular_file(InstalledPreset("Bravo", "One")));
    EXPECT_EQ(ReadFile(fs::path(Folders().mSamples) / kStoreInstrument / "Bravo" / "kick.wav"), "RIFF kick");
    EXPECT_EQ(ReadFile(fs::path(Folders().mShared) / "Bravo" / "art.png"), "PNG");
    EXPECT_FALSE(fs::exists(DownloadFolder("Bravo") / "Presets"));
    // The rows now name the installed files, shown in the browser.
    EXPECT_EQ(RowsBelow(DownloadFolder("Bravo").generic_string()), 0);
    EXPECT_EQ(RowsBelow(Folders().mPresets), 2);
    EXPECT_EQ(Veloran::Inside(Store()).GetPackStatus(2), kPackStatusInstalled);
    EXPECT_EQ(mHost.mStats.back(), "Store|Install Pack|\"Bravo\"|1");
    // The current pack stays where it was.
    EXPECT_EQ(Store().GetStoreState(), kStoreContentReady);
    EXPECT_FALSE(Store().IsPackInstalled("Alpha"));
}

TEST_F(StoreDownloadTest, PacksCompletedMeanwhileAreInstalledOnePerTickInTheirOrder)
{
    Store().OnPackAction("Charlie");
    Store().OnPackAction("Bravo");
    // Both presets parts, then Bravo's samples before Charlie's.
    auto pending = mDelivered;
    mDelivered.clear();
    for (const auto& request : pending)
    {
        WriteDownload(request.mDestination, fs::path(request.mDestination).filename().string(), request.mComponent);
        Store().OnPackDownloadDone(request.mProductId, true, request.mComponent);
    }
    ASSERT_EQ(mDelivered.size(), 2u);
    std::swap(mDelivered[0], mDelivered[1]);
    CompletePending();
    EXPECT_EQ(Veloran::Inside(Store()).GetInstallQueue(), (std::deque<std::int32_t>{2, 3}));

    Fire(SoundStoreController::kInstallQueueTimer);
    EXPECT_TRUE(Store().IsPackInstalled("Bravo"));
    EXPECT_FALSE(Store().IsPackInstalled("Charlie"));
    Fire(SoundStoreController::kInstallQueueTimer);
    EXPECT_TRUE(Store().IsPackInstalled("Charlie"));
    EXPECT_FALSE(Store().IsStoreTimerRunning(SoundStoreController::kInstallQueueTimer));
}

TEST_F(StoreDownloadTest, AFailedOrCancelledDownloadLeavesNothingBehind)
{
    for (const bool beforeAnyFile : {false, true})
    {
        SCOPED_TRACE(beforeAnyFile ? "nothing written" : "cancelled halfway");
        Select("Alpha");
        if (!beforeAnyFile)
        {
            CompletePending();
            ASSERT_EQ(mHost.Components().back(), "samples");
            // Part of the samples arrived, then the companion gave up.
            WriteFile(DownloadFolder("Alpha") / "Samples" / kStoreInstrument / "Alpha" / "half.wav", "RI");
        }
        CompletePending(false);
        EXPECT_EQ(Store().GetStoreState(), kStorePackSelected);
        EXPECT_FALSE(fs::exists(DownloadFolder("Alpha")));
        EXPECT_FALSE(Store().IsPackInstalled("Alpha"));
        EXPECT_FALSE(Store().IsPackDownloading(1));
        EXPECT_EQ(RowsBelow(Veloran::Inside(Store()).GetTemporaryFolder()), 0);
        EXPECT_TRUE(FilesBelow(Folders().mPresets).count("Alpha.json") == 0);
        EXPECT_FALSE(fs::exists(fs::path(Folders().mSamples) / kStoreInstrument / "Alpha"));
        Veloran::Inside(Store()).GetAllPacks().ClearSelection(true);
    }
    // The pack can be asked for again.
    mHost.mRequests.clear();
    Store().OnPackAction("Alpha");
    EXPECT_EQ(mHost.Components(), (std::vector<std::string>{"presets"}));
}

TEST_F(StoreDownloadTest, NoticesOfDownloadsNotAskedForAreLeftAlone)
{
    WriteDownload(DownloadFolder("Charlie").generic_string(), "Charlie", "");
    Store().OnPackDownloadDone(3, true, "");
    Store().OnPackDownloadDone(0, true, "");
    EXPECT_TRUE(Veloran::Inside(Store()).GetInstallQueue().empty());
    EXPECT_FALSE(Store().IsPackInstalled("Charlie"));
    EXPECT_TRUE(mHost.mRequests.empty());
}

TEST_F(StoreDownloadTest, ADownloadWithoutDescriptorBringsNoPack)
{
    Select("Alpha");
    // The companion reports success but wrote nothing usable.
    mDelivered.clear();
    Store().OnPackDownloadDone(1, true, "presets");
    EXPECT_EQ(Store().GetStoreState(), kStorePackSelected);
    // No endless round of requests for a pack that never comes.
    EXPECT_EQ(mHost.Components(), (std::vector<std::string>{"presets"}));
}

TEST_F(StoreDownloadTest, InstallationIsAllOrNothing)
{
    // The user's own file where the pack's folder would go.
    WriteFile(fs::path(Folders().mPresets) / kStoreInstrument / "Factory" / "Bravo", "user's file");
    const std::set<std::string> before = FilesBelow(mRoot);
    WriteDownload(DownloadFolder("Bravo").generic_string(), "Bravo", "");
    EXPECT_FALSE(Store().InstallPackFiles("Bravo"));
    std::set<std::string> after = FilesBelow(mRoot);
    for (auto it = after.begin(); it != after.end();)
        it = it->find("/" + fs::path(Veloran::Inside(Store()).GetTemporaryFolder()).filename().string() + "/") !=
                     std::string::npos
                 ? after.erase(it)
                 : std::next(it);
    EXPECT_EQ(after, before);
    EXPECT_EQ(ReadFile(fs::path(Folders().mPresets) / kStoreInstrument / "Factory" / "Bravo"), "user's file");
    // The download stays for another try.
    EXPECT_TRUE(Store().IsPackDownloaded("Bravo"));

    // A user's folder where a downloaded file would go stays a folder too.
    fs::remove(fs::path(Folders().mPresets) / kStoreInstrument / "Factory" / "Bravo");
    fs::create_directories(fs::path(Folders().mShared) / "Bravo" / "art.png");
    WriteFile(fs::path(Folders().mShared) / "Bravo" / "art.png" / "mine.txt", "mine");
    EXPECT_FALSE(Store().InstallPackFiles("Bravo"));
    EXPECT_EQ(ReadFile(fs::path(Folders().mShared) / "Bravo" / "art.png" / "mine.txt"), "mine");
    EXPECT_FALSE(fs::exists(InstalledPreset("Bravo", "One")));
    EXPECT_FALSE(Store().IsPackInstalled("Bravo"));
}

TEST_F(StoreDownloadTest, AnUpdateReplacesFilesThroughTemporaryNames)
{
    WriteDownload(DownloadFolder("Bravo").generic_string(), "Bravo", "");
    ASSERT_TRUE(Store().InstallPackFiles("Bravo"));
    WriteFile(InstalledPreset("Bravo", "One"), "old version");
    WriteFile(fs::path(Folders().mPresets) / kStoreInstrument / "Factory" / "Bravo" / "Mine", "user's preset");
    WriteDownload(DownloadFolder("Bravo").generic_string(), "Bravo", "");
    ASSERT_TRUE(Store().InstallPackFiles("Bravo"));
    EXPECT_NE(ReadFile(InstalledPreset("Bravo", "One")), "old version");
    EXPECT_EQ(ReadFile(fs::path(Folders().mPresets) / kStoreInstrument / "Factory" / "Bravo" / "Mine"),
              "user's preset");
    for (const std::string& file : FilesBelow(mRoot))
        EXPECT_TRUE(file.find(".part-") == std::string::npos && file.find(".old-") == std::string::npos) << file;
}

// A file of the user's where a pack's file goes is never replaced, in the
// presets, shared or samples folder: the pack is not installed and the
// download stays. One of the same content is no collision.
TEST_F(StoreDownloadTest, APackNeverReplacesAFileItDidNotInstall)
{
    const fs::path places[] = {
        InstalledPreset("Bravo", "One"),
        fs::path(Folders().mShared) / "Bravo" / "art.png",
        fs::path(Folders().mSamples) / kStoreInstrument / "Bravo" / "kick.wav",
    };
    for (const fs::path& place : places)
    {
        SCOPED_TRACE(place.generic_string());
        WriteFile(place, "the user's own");
        WriteDownload(DownloadFolder("Bravo").generic_string(), "Bravo", "");
        EXPECT_FALSE(Store().InstallPackFiles("Bravo"));
        EXPECT_EQ(ReadFile(place), "the user's own");
        EXPECT_FALSE(Store().IsPackInstalled("Bravo"));
        EXPECT_TRUE(Store().IsPackDownloaded("Bravo"));
        fs::remove(place);
    }
    WriteFile(fs::path(Folders().mShared) / "Bravo" / "art.png", "PNG");
    ASSERT_TRUE(Store().InstallPackFiles("Bravo"));
    EXPECT_TRUE(Store().IsPackInstalled("Bravo"));
}

// A pack installed before its files were recorded owns the presets that the
// database lists under its name: a file of the user's in the pack's folder
// is no file of the pack's, even where the new version puts one of that name.
TEST_F(StoreDownloadTest, APackInstalledWithoutARecordReplacesOnlyTheFilesListedAsItsOwn)
{
    WriteDownload(DownloadFolder("Bravo").generic_string(), "Bravo", "");
    ASSERT_TRUE(Store().InstallPackFiles("Bravo"));
    Store().AddPackPresetsToDB(2, true);
    ASSERT_EQ(RowsBelow((fs::path(Folders().mPresets) / kStoreInstrument / "Factory" / "Bravo").generic_string()), 2);
    ASSERT_TRUE(fs::remove(fs::path(Folders().mPresets) / ".Bravo.files"));
    WriteFile(InstalledPreset("Bravo", "One"), "old version");
    const fs::path users = InstalledPreset("Bravo", "Three");
    WriteFile(users, "the user's own");

    // The new version names the user's file: it is kept, and nothing is installed.
    WriteDownload(DownloadFolder("Bravo").generic_string(), "Bravo", "", {"One", "Two", "Three"});
    EXPECT_FALSE(Store().InstallPackFiles("Bravo"));
    EXPECT_EQ(ReadFile(users), "the user's own");
    EXPECT_EQ(ReadFile(InstalledPreset("Bravo", "One")), "old version");
    EXPECT_TRUE(Store().IsPackDownloaded("Bravo"));

    // Beside the user's file, the pack's own files are replaced.
    const fs::path moved = InstalledPreset("Bravo", "Mine");
    fs::rename(users, moved);
    EXPECT_TRUE(Store().InstallPackFiles("Bravo"));
    EXPECT_NE(ReadFile(InstalledPreset("Bravo", "One")), "old version");
    EXPECT_TRUE(fs::exists(users));
    EXPECT_EQ(ReadFile(moved), "the user's own");
    for (const std::string& file : FilesBelow(mRoot))
        EXPECT_TRUE(file.find(".part-") == std::string::npos && file.find(".old-") == std::string::npos) << file;
}

TEST_F(StoreDownloadTest, LinksInADownloadAreNeitherFollowedNorCopied)
{
    WriteFile(mRoot / "secret.txt", "secret");
    WriteDownload(DownloadFolder("Bravo").generic_string(), "Bravo", "");
    const fs::path presets = DownloadFolder("Bravo") / "Presets" / kStoreInstrument / "Factory" / "Bravo";
    fs::create_symlink(mRoot / "secret.txt", presets / "Bravo Link");
    fs::create_directory_symlink(mRoot, presets / "Root Link");
    ASSERT_TRUE(Store().InstallPackFiles("Bravo"));
    EXPECT_TRUE(fs::exists(InstalledPreset("Bravo", "One")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(InstalledPreset("Bravo", "Link"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(InstalledPreset("Bravo", "Link").parent_path() / "Root Link")));

    // A download folder that is itself a link is no download.
    fs::create_directories(DownloadFolder("Charlie"));
    fs::create_directories(mRoot / "elsewhere" / "Presets");
    WriteFile(mRoot / "elsewhere" / "Presets" / "Charlie.json", R"({"version":"1"})");
    fs::create_directory_symlink(mRoot / "elsewhere" / "Presets", DownloadFolder("Charlie") / "Presets");
    EXPECT_FALSE(Store().InstallPackFiles("Charlie"));
}

TEST_F(StoreDownloadTest, APackInstallsItsInstrumentFoldersAndNothingElseAtTheTop)
{
    // The user's database beside the presets is never replaced by a pack's file.
    const fs::path database = fs::path(Folders().mPresets) / "db.db3";
    const std::string before = ReadFile(database);
    WriteDownload(DownloadFolder("Bravo").generic_string(), "Bravo", "");
    WriteFile(DownloadFolder("Bravo") / "Presets" / "db.db3", "not a database");
    WriteFile(DownloadFolder("Bravo") / "Presets" / "log.conf", "level=0");
    ASSERT_TRUE(Store().InstallPackFiles("Bravo"));
    EXPECT_EQ(ReadFile(database), before);
    EXPECT_FALSE(fs::exists(fs::path(Folders().mPresets) / "log.conf"));
    EXPECT_TRUE(fs::is_regular_file(InstalledPreset("Bravo", "One")));
    EXPECT_TRUE(Store().IsPackInstalled("Bravo"));

    // A descriptor that is a link marks nothing installed and installs nothing.
    WriteDownload(DownloadFolder("Charlie").generic_string(), "Charlie", "");
    const fs::path descriptor = DownloadFolder("Charlie") / "Presets" / "Charlie.json";
    fs::rename(descriptor, mRoot / "elsewhere.json");
    fs::create_symlink(mRoot / "elsewhere.json", descriptor);
    EXPECT_FALSE(Store().InstallPackFiles("Charlie"));
    EXPECT_FALSE(fs::exists(InstalledPreset("Charlie", "One")));
    EXPECT_FALSE(Store().IsPackInstalled("Charlie"));
}

TEST_F(StoreDownloadTest, PresetsOfRenamedInstrumentsGoToTheNewFolder)
{
    WriteDownload(DownloadFolder("Bravo").generic_string(), "Bravo", "");
    WriteFile(DownloadFolder("Bravo") / "Presets" / "Ondine 4" / "Factory" / "Bravo" / "Old Song", "old");
    ASSERT_TRUE(Store().InstallPackFiles("Bravo"));
    EXPECT_EQ(ReadFile(fs::path(Folders().mPresets) / "Ondine V" / "Factory" / "Bravo" / "Old Song"), "old");
    EXPECT_FALSE(fs::exists(fs::path(Folders().mPresets) / "Ondine 4"));
}

TEST_F(StoreDownloadTest, CopyingNeverReplacesAFolderByAFileOrAFileByAFolder)
{
    WriteFile(mRoot / "source" / "same", "file");
    fs::create_directories(mRoot / "target" / "same");
    WriteFile(mRoot / "target" / "same" / "keep", "keep");
    EXPECT_FALSE(CopyFolderContents((mRoot / "source").string(), (mRoot / "target").string()));
    EXPECT_EQ(ReadFile(mRoot / "target" / "same" / "keep"), "keep");

    // Folders merge.
    WriteFile(mRoot / "tree" / "same" / "new", "new");
    EXPECT_TRUE(CopyTree((mRoot / "tree" / "same").string(), (mRoot / "target").string()));
    EXPECT_EQ(FilesBelow(mRoot / "target"), (std::set<std::string>{"same/keep", "same/new"}));
    EXPECT_FALSE(CopyFolderContents((mRoot / "missing").string(), (mRoot / "target").string()));
}

TEST_F(StoreDownloadTest, ThePackDescriptorSaysWhetherADownloadIsAPreview)
{
    WriteDownload(DownloadFolder("Bravo").generic_string(), "Bravo", "presets");
    const fs::path descriptor = DownloadFolder("Bravo") / "Presets" / "Bravo.json";
    // Without "is_preview" a download is a full pack.
    EXPECT_TRUE(Store().DownloadedPackIsPreview("Bravo", false));
    ASSERT_TRUE(Store().SetDownloadedPackPreview("Bravo", true));
    EXPECT_EQ(ReadFile(descriptor), R"({"is_preview":true,"version":"1.0"})");
    EXPECT_TRUE(Store().DownloadedPackIsPreview("Bravo", true));

    // A descriptor that cannot be read describes neither; writing it keeps
    // the flag asked for with an empty version.
    WriteFile(descriptor, R"({"version":"1.0","is_preview":"yes"})");
    EXPECT_FALSE(Store().DownloadedPackIsPreview("Bravo", true));
    EXPECT_FALSE(Store().DownloadedPackIsPreview("Bravo", false));
    ASSERT_TRUE(Store().SetDownloadedPackPreview("Bravo", false));
    EXPECT_EQ(ReadFile(descriptor), R"({"is_preview":false,"version":""})");
    // Only a descriptor that exists is written.
    EXPECT_FALSE(Store().SetDownloadedPackPreview("Charlie", true));
    EXPECT_FALSE(fs::exists(DownloadFolder("Charlie") / "Presets" / "Charlie.json"));
}

TEST_F(StoreDownloadTest, TheTemporaryFolderIsMadeAgainAndRemovedWithTheStore)
{
    const std::string temporary = Veloran::Inside(Store()).GetTemporaryFolder();
    ASSERT_FALSE(temporary.empty());
    EXPECT_EQ(fs::path(temporary).parent_path(), mRoot / "tmp");
    const std::string name = fs::path(temporary).filename().string();
    ASSERT_EQ(name.size(), 19u);
    for (std::size_t i = 0; i < name.size(); ++i)
        EXPECT_TRUE(i % 5 == 4 ? name[i] == '-' : std::isxdigit(static_cast<unsigned char>(name[i])) != 0) << name;

    fs::remove_all(temporary);
    Store().OnPackAction("Bravo");
    EXPECT_TRUE(fs::is_directory(temporary));
    mController.reset();
    EXPECT_FALSE(fs::exists(temporary));
}

TEST_F(StoreDownloadTest, InstallingAPreviewFetchesTheRestFirst)
{
    WriteDownload(DownloadFolder("Bravo").generic_string(), "Bravo", "presets");
    ASSERT_TRUE(Store().SetDownloadedPackPreview("Bravo", true));
    Store().InstallPack(2, "Bravo");
    EXPECT_FALSE(Store().IsPackInstalled("Bravo"));
    EXPECT_EQ(mHost.Components(), (std::vector<std::string>{"samples"}));
    // While it downloads a second request does nothing.
    Store().InstallPack(2, "Bravo");
    EXPECT_EQ(mHost.mRequests.size(), 1u);
}

TEST_F(StoreDownloadTest, ARefusedRequestForAnotherPackIsRetriedForThatPackAndThenLetGo)
{
    Select("Alpha");
    CompletePending();
    CompletePending();
    ASSERT_EQ(Store().GetStoreState(), kStoreContentReady);
    mHost.mRequests.clear();
    mHost.mAccept = false;

    Store().OnPackAction("Bravo");
    EXPECT_TRUE(Store().IsStoreTimerRunning(SoundStoreController::kDownloadRetryTimer));
    Fire(SoundStoreController::kDownloadRetryTimer);
    ASSERT_EQ(mHost.mRequests.size(), 2u);
    EXPECT_EQ(mHost.mRequests[1].mProductId, 2);
    // Refused again: no more attempts, and nothing stays marked downloading.
    EXPECT_FALSE(Store().IsStoreTimerRunning(SoundStoreController::kDownloadRetryTimer));
    EXPECT_FALSE(Store().IsPackDownloading(2));
    EXPECT_EQ(Veloran::Inside(Store()).GetPackStatus(2), kPackStatusInstall);
    EXPECT_EQ(Store().GetStoreState(), kStoreContentReady);

    // The user asks again and the companion takes it.
    mHost.mAccept = true;
    Store().OnPackAction("Bravo");
    EXPECT_EQ(mHost.mRequests.size(), 3u);
    EXPECT_TRUE(Store().IsPackDownloading(2));
}

TEST_F(StoreDownloadTest, ARetryTheCurrentPackNoLongerWaitsForLetsItGo)
{
    mHost.mAccept = false;
    Select("Alpha");
    ASSERT_TRUE(Store().IsStoreTimerRunning(SoundStoreController::kDownloadRetryTimer));
    // Another pack becomes current before the retry.
    mHost.mAccept = true;
    Select("Bravo");
    Fire(SoundStoreController::kDownloadRetryTimer);
    EXPECT_FALSE(Store().IsPackDownloading(1));
    EXPECT_TRUE(Store().IsPackDownloading(2));
    for (const auto& request : mHost.mRequests)
        EXPECT_TRUE(request.mProductId == 1 || request.mProductId == 2);
    EXPECT_EQ(mHost.mRequests.back().mProductId, 2);
}

TEST_F(StoreDownloadTest, BadNoticesFromTheCompanion)
{
    Select("Alpha");
    ASSERT_EQ(mDelivered.size(), 1u);
    // Progress that is no fraction is shown as none or as all.
    for (const float fraction : {std::nanf(""), -3.0f, std::numeric_limits<float>::infinity()})
        Store().SetPackDownloadProgress(1, fraction);
    const std::vector<std::string> expected{"progress Alpha 0.000000", "progress Alpha 0.000000",
                                            "progress Alpha 0.000000"};
    std::vector<std::string> shown = mPanel.List("Sound Banks List").mCalls;
    shown.erase(std::remove_if(shown.begin(), shown.end(),
                               [](const std::string& call) { return call.rfind("progress", 0) != 0; }),
                shown.end());
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(shown.end() - 3, shown.end()), expected);
    // Notices of products the store knows nothing of change nothing.
    Store().SetPackDownloadProgress(999, 0.5f);
    Store().OnPackDownloadDone(999, true, "samples");
    Store().OnPackDownloadDone(-1, false, "");
    EXPECT_EQ(Store().GetStoreState(), kStoreDownloading);
    EXPECT_TRUE(Store().IsPackDownloading(1));

    // A descriptor the companion wrote wrongly is written again as a preview.
    WriteDownload(DownloadFolder("Alpha").generic_string(), "Alpha", "presets");
    WriteFile(DownloadFolder("Alpha") / "Presets" / "Alpha.json", "{\"version\": [1, 2");
    Store().OnPackDownloadDone(1, true, "presets");
    EXPECT_EQ(ReadFile(DownloadFolder("Alpha") / "Presets" / "Alpha.json"), R"({"is_preview":true,"version":""})");
    EXPECT_EQ(mHost.Components(), (std::vector<std::string>{"presets", "samples"}));
}

TEST_F(StoreTest, DownloadedPresetsAreListedWhenTheDataFolderIsReachedThroughALink)
{
    // The user data folder is reached through a symbolic link; the database
    // names the files by their real paths.
    const fs::path link = mRoot.string() + "-link";
    fs::create_directory_symlink(mRoot, link);
    mController.reset();
    mController = std::make_unique<SoundStoreController>((link / "Presets" / "db.db3").generic_string(), &mManager,
                                                         std::vector<std::string>{kStoreInstrument});
    mController->SetTimer(&mTimer);
    mController->SetStoreHost(&mHost);
    mController->Init(false);
    OpenWith({MakePack(1, "Alpha")});
    DeliverOnRequest();
    Select("Alpha");
    CompletePending();
    EXPECT_EQ(mPanel.mResults.Names(), (std::vector<std::string>{"Alpha One", "Alpha Two"}));
    mController.reset();
    fs::remove(link);
}
} // namespace Veloran::JuceVeloranLib::Testing
