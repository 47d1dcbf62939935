// The current pack's states: a table of what is on disk, what happens, and
// where the pack comes to rest, with what the store asked the companion for.
#include "juceveloranlib/src/SoundStore/tests/Inside.h"
#include "juceveloranlib/src/SoundStore/tests/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace Veloran::JuceVeloranLib::Testing
{
namespace
{
// What lies on disk for the pack before it is selected.
enum class OnDisk
{
    Nothing,
    // The presets part alone, with the pack recorded as a preview.
    Preview,
    Full,
    Installed,
    // A pack already installed, beside which a complete download lies once more.
    InstalledWithFullLeftover,
};

// What happens after the selection.
enum class Event
{
    None,
    PresetsArrive,
    PresetsThenSamplesArrive,
    DownloadFails,
    // The host refuses the first request and takes the one made by the retry timer.
    RequestRefused,
    RequestRefusedTwice,
    InstallAsked,
    // The installation is asked for while the presets are still on their way.
    InstallAskedWhileDownloading,
    Deselected,
};

// One row of the table: the disk and the event go in, the remaining values are what must hold once
// the event has been handled.
struct StateCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest demands.
    const char* mName;
    OnDisk mDisk;
    Event mEvent;
    std::int32_t mState;
    // The parts asked of the host, in order and with repeats: a refused request counts too, so one
    // refusal and its retry give presets twice.
    std::vector<std::string> mComponents;
    std::int32_t mStatus;
    bool mInstalled;
};

// Adds the table parameter to the common fixture; the TEST_F cases further down use StoreTest
// directly and need no parameter.
class StoreStateTest : public StoreTest, public ::testing::WithParamInterface<StateCase>
{};

const char* const kPack = "Night Pads";

std::string Name(const ::testing::TestParamInfo<StateCase>& info)
{
    return info.param.mName;
}
} // namespace

TEST_P(StoreStateTest, EventsAndStates)
{
    const StateCase& c = GetParam();
    // The store is opened first, but the disk is laid out before Select below, because selecting
    // the pack is what makes the store look at its files.
    OpenWith({MakePack(12, kPack)});
    const std::string download = DownloadFolder(kPack).generic_string();
    switch (c.mDisk)
    {
    case OnDisk::Nothing:
        break;
    case OnDisk::Preview:
        WriteDownload(download, kPack, "presets");
        ASSERT_TRUE(Store().SetDownloadedPackPreview(kPack, true));
        break;
    case OnDisk::Full:
        WriteDownload(download, kPack, "");
        break;
    case OnDisk::Installed:
    case OnDisk::InstalledWithFullLeftover:
        WriteDownload(download, kPack, "");
        ASSERT_TRUE(Store().InstallPackFiles(kPack));
        // The second download is written after the installation. Written earlier it would simply
        // be the content being installed, and nothing would be left over to clean up.
        if (c.mDisk == OnDisk::InstalledWithFullLeftover)
            WriteDownload(download, kPack, "");
        break;
    }
    // Set before Select, since the selection itself already makes the first request.
    if (c.mEvent == Event::RequestRefused || c.mEvent == Event::RequestRefusedTwice)
        mHost.mAccept = false;
    // Has to come before Select for the same reason: a request may be made inside the selection.
    DeliverOnRequest();
    Select(kPack);

    switch (c.mEvent)
    {
    case Event::None:
        break;
    case Event::PresetsArrive:
        CompletePending();
        break;
    // Two completions are needed because the parts come one after the other: the first delivers
    // the presets, which leads to the request for the samples, and the second delivers those.
    case Event::PresetsThenSamplesArrive:
        CompletePending();
        CompletePending();
        break;
    case Event::DownloadFails:
        CompletePending(false);
        break;
    case Event::RequestRefused:
        // One more request 500 ms later, taken this time.
        EXPECT_TRUE(Store().IsStoreTimerRunning(SoundStoreController::kDownloadRetryTimer));
        // The host must accept again before the timer fires, as the retry is made inside Fire. The
        // pack then rests in the downloading state with two requests for the presets.
        mHost.mAccept = true;
        Fire(SoundStoreController::kDownloadRetryTimer);
        break;
    case Event::RequestRefusedTwice:
        // The host still refuses, so the retry fails as well. The timer must not be running
        // afterwards, or the store would go on asking for as long as the host refuses.
        Fire(SoundStoreController::kDownloadRetryTimer);
        EXPECT_FALSE(Store().IsStoreTimerRunning(SoundStoreController::kDownloadRetryTimer));
        break;
    case Event::InstallAsked:
        // The full download has already brought the pack to the ready state, where the action of
        // the pack page means installing it.
        Store().OnCurrentPackAction();
        break;
    case Event::InstallAskedWhileDownloading:
        // Nothing can be installed yet, so the wish is only remembered. The second completion
        // below then installs the pack without another call.
        Store().InstallCurrentPack();
        EXPECT_TRUE(Veloran::Inside(Store()).IsInstallWhenReady());
        CompletePending();
        CompletePending();
        break;
    case Event::Deselected:
        // The download on disk is complete, yet the store must end with no current pack and the
        // pack's status must stay at install.
        Veloran::Inside(Store()).GetAllPacks().ClearSelection(true);
        break;
    }

    EXPECT_EQ(Store().GetStoreState(), c.mState);
    // The whole list is compared, so a request too many fails the row just like a missing one; an
    // empty list means that the files on disk were enough.
    EXPECT_EQ(mHost.Components(), c.mComponents);
    EXPECT_EQ(Veloran::Inside(Store()).GetPackStatus(12), c.mStatus);
    EXPECT_EQ(Store().IsPackInstalled(kPack), c.mInstalled);
    // Holds for each way of reaching this state: fresh installation, early request, pack installed
    // before, and leftovers. The downloaded presets must be gone, and the remembered wish must be
    // cleared so that it cannot act on a pack selected later.
    if (c.mState == kStoreInstalled)
    {
        EXPECT_FALSE(fs::exists(fs::path(download) / "Presets"));
        EXPECT_FALSE(Veloran::Inside(Store()).IsInstallWhenReady());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, StoreStateTest, ::testing::Values(
    StateCase{"NothingOnDiskAsksForThePresets", OnDisk::Nothing, Event::None,
              kStoreDownloading, {"presets"}, kPackStatusInstall, false},
    StateCase{"PresetsArriveThenTheSamplesAreAskedFor", OnDisk::Nothing, Event::PresetsArrive,
              kStoreDownloading, {"presets", "samples"}, kPackStatusInstall, false},
    StateCase{"BothPartsArriveAndThePackRestsReady", OnDisk::Nothing, Event::PresetsThenSamplesArrive,
              kStoreContentReady, {"presets", "samples"}, kPackStatusInstall, false},
    StateCase{"AFailedDownloadFallsBackToSelected", OnDisk::Nothing, Event::DownloadFails,
              kStorePackSelected, {"presets"}, kPackStatusInstall, false},
    StateCase{"ARefusedRequestIsMadeOnceMore", OnDisk::Nothing, Event::RequestRefused,
              kStoreDownloading, {"presets", "presets"}, kPackStatusInstall, false},
    StateCase{"TwoRefusalsLeaveThePackSelected", OnDisk::Nothing, Event::RequestRefusedTwice,
              kStorePackSelected, {"presets", "presets"}, kPackStatusInstall, false},
    StateCase{"APreviewOnDiskAsksForTheSamplesAtOnce", OnDisk::Preview, Event::None,
              kStoreDownloading, {"samples"}, kPackStatusInstall, false},
    StateCase{"AFullDownloadOnDiskIsReadyWithoutARequest", OnDisk::Full, Event::None,
              kStoreContentReady, {}, kPackStatusInstall, false},
    StateCase{"InstallingAReadyPack", OnDisk::Full, Event::InstallAsked,
              kStoreInstalled, {}, kPackStatusInstalled, true},
    StateCase{"InstallAskedEarlyInstallsWhenTheContentIsThere", OnDisk::Nothing, Event::InstallAskedWhileDownloading,
              kStoreInstalled, {"presets", "samples"}, kPackStatusInstalled, true},
    StateCase{"AnInstalledPackIsInstalledWithoutARequest", OnDisk::Installed, Event::None,
              kStoreInstalled, {}, kPackStatusInstalled, true},
    StateCase{"LeftoversOfAnInstalledPackAreRemoved", OnDisk::InstalledWithFullLeftover, Event::None,
              kStoreInstalled, {}, kPackStatusInstalled, true},
    StateCase{"DeselectingEndsTheCurrentPack", OnDisk::Full, Event::Deselected,
              kStoreNoPack, {}, kPackStatusInstall, false}),
    Name);
// clang-format on

TEST_F(StoreTest, StateChangesPublishOnceAndDownloadingSignalsFollowTheRules)
{
    OpenWith({MakePack(12, kPack)});
    DeliverOnRequest();
    Select(kPack);
    ASSERT_EQ(Store().GetStoreState(), kStoreDownloading);
    EXPECT_EQ(mPanel.Signals("PackDownloading"), (std::vector<std::string>{"PackDownloading 1"}));
    // The same state again publishes nothing.
    const auto states = mViewer.mStates.size();
    Store().SetStoreState(kStoreDownloading);
    EXPECT_EQ(mViewer.mStates.size(), states);

    // Downloading to preview: not left; preview to downloading: left (0, not 1).
    CompletePending();
    // Completing the presets takes the state from downloading to preview and on to downloading for
    // the samples. It ends where it began, but a single 0 has been sent and no second 1.
    EXPECT_EQ(mPanel.Signals("PackDownloading"), (std::vector<std::string>{"PackDownloading 1", "PackDownloading 0"}));
    EXPECT_EQ(Store().GetStoreState(), kStoreDownloading);
    EXPECT_EQ(mViewer.mStates.back(), kStoreDownloading);
    // The pack page shows the progress of the current pack.
    EXPECT_NE(std::find(mViewer.mBar.mCalls.begin(), mViewer.mBar.mCalls.end(), "progress 0.500000"),
              mViewer.mBar.mCalls.end());

    // A status of another pack reaches the lists, not the pack page.
    const auto statuses = mViewer.mStatuses.size();
    // No offered pack has the id 99; the current one is 12.
    Store().SetPackStatus(99, kPackStatusInstalled);
    EXPECT_EQ(mViewer.mStatuses.size(), statuses);
}
} // namespace Veloran::JuceVeloranLib::Testing

namespace Veloran::JuceVeloranLib::Testing
{
TEST_F(StoreTest, TheCurrentPackSelectedInAnotherListKeepsItsStateAndStartsItsPageAgain)
{
    OpenWith({MakePack(12, kPack), MakePack(13, "Other")});
    DeliverOnRequest();
    Select(kPack);
    ASSERT_EQ(Store().GetStoreState(), kStoreDownloading);
    // Both counts are taken after the first selection, so the checks below measure only what the
    // second one adds.
    const auto stats = mHost.mStats.size();
    const auto pages = mPanel.Signals("reset page").size();

    Veloran::Inside(Store()).GetLibraryPacks().SetSelection({kPack}, true);
    // Selecting in one list clears the selection in the other, so the pack is never marked in
    // both, and the current list moves along with the selection.
    EXPECT_TRUE(Veloran::Inside(Store()).GetAllPacks().GetSelectedSet().empty());
    EXPECT_EQ(Veloran::Inside(Store()).GetCurrentPackList(), &Veloran::Inside(Store()).GetLibraryPacks());
    EXPECT_EQ(Store().GetStoreState(), kStoreDownloading);
    EXPECT_EQ(Store().GetCurrentPackInfo().mProductId, 12);
    // No second "Selected" event, no second request, the page shown again.
    EXPECT_EQ(mHost.mStats.size(), stats);
    EXPECT_EQ(mHost.mRequests.size(), 1u);
    // Exactly one more reset: the page starts again although neither the pack nor its state has
    // changed.
    EXPECT_EQ(mPanel.Signals("reset page").size(), pages + 1);
}

TEST_F(StoreTest, APackSelectedWhileTheStoreIsHiddenLeavesNoSelection)
{
    // The packs are synced and the panel attached by hand, without a call to SetStoreOpened(true),
    // so the store is still hidden when Select runs.
    ASSERT_TRUE(Store().SyncPurchasablePacks({MakePack(12, kPack)}));
    AttachPanel();
    Select(kPack);
    EXPECT_TRUE(Veloran::Inside(Store()).GetAllPacks().GetSelectedSet().empty());
    EXPECT_EQ(Store().GetStoreState(), kStoreNoPack);
    EXPECT_TRUE(mHost.mRequests.empty());
}

TEST_F(StoreTest, TheFirstOpeningLoadsTheOfferedPacksBeforeItCountsThem)
{
    // The component answers the request as it does: the packs are synced and
    // the lists refreshed, inside the opening; the opening refreshes them again.
    bool openedWhenLoaded = false;
    // Starts at 1 because 0 is the expected result; a callback that never ran would otherwise go
    // unnoticed. The flag above starts false for the same reason.
    std::size_t statsWhenLoaded = 1;
    // Runs inside SetStoreOpened(true) and notes what the store looks like at that moment, so it
    // must be in place before the opening.
    mHost.mOnContentLoad = [&] {
        openedWhenLoaded = Store().IsStoreOpened();
        statsWhenLoaded = mHost.mStats.size();
        ASSERT_TRUE(Store().SyncPurchasablePacks({MakePack(12, kPack)}));
        Store().RefreshPackLists();
    };
    AttachPanel();
    Store().SetStoreOpened(true);
    EXPECT_EQ(mHost.mContentLoads, 1);
    EXPECT_TRUE(openedWhenLoaded);
    EXPECT_EQ(statsWhenLoaded, 0u) << "the load comes before the opening's event";
    EXPECT_EQ(mHost.mStats, (std::vector<std::string>{"Store|Open|null|1"}));
    // The count already holds the pack: the panel does not show the store initialising.
    EXPECT_EQ(mPanel.Signals("StoreInitializing").back(), "StoreInitializing 0");
    // The row was written by the sync inside the callback; the opening itself adds none.
    EXPECT_EQ(CountRows("SELECT COUNT(*) FROM Purchasable_Packs"), 1);
    // Refreshed twice, the lists hold the pack once and it can be selected.
    EXPECT_EQ(Veloran::Inside(Store()).GetAllPacks().GetNames(), (std::vector<std::string>{kPack}));
    Select(kPack);
    EXPECT_EQ(Store().GetCurrentPackInfo().mProductId, 12);

    // Later openings do not ask again.
    Store().SetStoreOpened(false);
    // Closing is delayed, so the timer is fired to finish it. Without this the next opening would
    // merely cancel the close and prove nothing about a second opening.
    Fire(SoundStoreController::kCloseTimer);
    Store().SetStoreOpened(true);
    EXPECT_EQ(mHost.mContentLoads, 1);
}

TEST_F(StoreTest, DestroyingTheStoreStopsTheBrowsersTimerAndItsOwn)
{
    OpenWith({MakePack(12, kPack)});
    // Population, closing and stepping each put timer work in hand, so that the destruction below
    // has timers of both the browser and the store to stop.
    Veloran::Inside(Store()).StartPopulation(true);
    Store().SetStoreOpened(false);
    Store().SelectNextPreset(false);
    std::set<std::string> running;
    // Replays the recorded timer calls from the given index into the set of running ids. A call
    // that begins with "start" has its id between that word and the '=', so "start1=500" gives
    // "1"; any other call is taken as "stop" with the id right behind it.
    const auto follow = [&](std::size_t from) {
        for (std::size_t i = from; i < mTimer.mCalls.size(); ++i)
        {
            const std::string& call = mTimer.mCalls[i];
            if (call.rfind("start", 0) == 0)
                running.insert(call.substr(5, call.find('=') - 5));
            else
                running.erase(call.substr(4));
        }
    };
    follow(0);
    // Makes sure both ids are running before the store goes; otherwise the empty set at the end
    // would prove nothing.
    ASSERT_TRUE(running.count("0") != 0 && running.count("1") != 0) << ::testing::PrintToString(running);
    // Index of the first call made by the destruction. The second replay continues with the same
    // set, so a timer started again on the way out would show up as still running.
    const std::size_t before = mTimer.mCalls.size();
    mController.reset();
    follow(before);
    EXPECT_TRUE(running.empty()) << ::testing::PrintToString(running);
}

TEST_F(StoreTest, HidingAndShowingAgainWithinTheCloseDelayCancelsTheClose)
{
    // The sound playing at the opening is kept in a temporary preset.
    const fs::path temporary = mRoot / "Presets" / "tmp" / "Edited";
    // The file and the host's answers must be ready before OpenWith, because the opening is when
    // the store takes note of the sound to bring back.
    WriteFile(temporary, "preset");
    mHost.mPresetLoaded = true;
    mHost.mTemporaryPreset = temporary.generic_string();
    OpenWith({MakePack(12, kPack)});
    Store().SetStoreOpened(false);
    EXPECT_TRUE(Store().IsStoreTimerRunning(SoundStoreController::kCloseTimer));
    Store().SetStoreOpened(true);
    // Reopening in time leaves the store as it was: the close timer stops, and the sound is not
    // restored, since the store never really closed.
    EXPECT_FALSE(Store().IsStoreTimerRunning(SoundStoreController::kCloseTimer));
    EXPECT_TRUE(Store().IsStoreOpened());
    EXPECT_TRUE(mHost.mRestores.empty());
    // The offered packs are asked for at the first opening only.
    EXPECT_EQ(mHost.mContentLoads, 1);

    // Closed for good: the sound of before comes back, its temporary file
    // goes, and every pack counts as seen.
    Store().SetStoreOpened(false);
    // This time the close runs to its end. The restore must come exactly once, name the same path
    // and be marked temporary.
    Fire(SoundStoreController::kCloseTimer);
    EXPECT_FALSE(Store().IsStoreOpened());
    ASSERT_EQ(mHost.mRestores.size(), 1u);
    EXPECT_EQ(mHost.mRestores[0].mPath, temporary.generic_string());
    EXPECT_TRUE(mHost.mRestores[0].mTemporary);
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(CountRows("SELECT COUNT(*) FROM Purchasable_Packs WHERE is_new = 1"), 0);
    // The whole list is compared: two hides and one real close give a single signal.
    EXPECT_EQ(mPanel.Signals("EmailChanged"), (std::vector<std::string>{"EmailChanged ''"}));
}
} // namespace Veloran::JuceVeloranLib::Testing

namespace Veloran::JuceVeloranLib::Testing
{
TEST_F(StoreTest, SteppingThroughTheStorePresetsLoadsOnlyTheLastRowReached)
{
    OpenWith({MakePack(12, kPack)});
    FakeStoreResultList& list = mPanel.mResults;
    // The second row has an empty path, which makes it the one that can be reached but not loaded.
    list.mRows = {{"One", kPack, "", "", "", "/a/One", 1},
                  {"Two", kPack, "", "", "", "", 2},
                  {"Three", kPack, "", "", "", "/a/Three", 3}};

    // No row and no selection: the first row, loaded a second later.
    EXPECT_EQ(Store().SelectNextPreset(false), -1);
    EXPECT_EQ(list.mCurrent, 0);
    EXPECT_TRUE(Store().IsStoreTimerRunning(SoundStoreController::kDelayedLoadTimer));
    Fire(SoundStoreController::kDelayedLoadTimer);
    EXPECT_EQ(list.mSelected, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(list.mNotifiedSelections, 1);

    // Quick steps: only the row reached last is selected; no wrap at the end.
    Store().StepForward(false);
    // Three steps from row 0 go to 1, to 2 and then nowhere. The third sends no comment signal
    // either, so the signals end at 2.
    Store().StepForward(false);
    Store().StepForward(false);
    EXPECT_EQ(list.mCurrent, 2);
    EXPECT_EQ(mPanel.Signals("comment"), (std::vector<std::string>{"comment 0", "comment 1", "comment 2"}));
    Fire(SoundStoreController::kDelayedLoadTimer);
    EXPECT_EQ(list.mSelected, (std::vector<std::int32_t>{2}));
    // Two notified selections for three rows reached: row 1 was passed before the timer fired and
    // was not loaded.
    EXPECT_EQ(list.mNotifiedSelections, 2);
    EXPECT_FALSE(Store().IsStoreTimerRunning(SoundStoreController::kDelayedLoadTimer));

    // A row without a file is not loaded.
    Store().SelectPreviousPreset(false);
    EXPECT_EQ(list.mCurrent, 1);
    // The step back from row 2 reaches row 1. The timer fires as usual, but the count stays at 2
    // because that row has no path.
    Fire(SoundStoreController::kDelayedLoadTimer);
    EXPECT_EQ(list.mNotifiedSelections, 2);
    Store().StepBackward(false);
    // The first step back reaches row 0 and this one stays there, so stepping does not wrap at the
    // start either.
    Store().StepBackward(false);
    EXPECT_EQ(list.mCurrent, 0);

    // Outside the store the browser steps as ever.
    Store().SetStoreOpened(false);
    // The close has to be complete, because stepping counts as a store step for as long as the
    // store is open.
    Fire(SoundStoreController::kCloseTimer);
    const auto comments = mPanel.Signals("comment").size();
    Store().SelectNextPreset(false);
    // An unchanged count shows that the step did not go through the store's rows, where reaching a
    // new row sends a comment signal.
    EXPECT_EQ(mPanel.Signals("comment").size(), comments);
}
} // namespace Veloran::JuceVeloranLib::Testing
