// Loading presets from the browser through the generic preset loader into
// the preset manager base, following the manager after loads, and stepping
// through the results of the demo presets.
#include "juceveloranlib/src/PresetBrowser/PresetBrowserManagerLink.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/tests/NavigationTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/tests/PresetLogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib::Testing
{
namespace
{
// Fixture for loading and browsing against a fixed list. SetUp fills it with twelve results, and
// the literal row numbers in the tests rest on that count: 11 is the last row and 12 the first
// index out of range. Loads are observed through mManager, whose request, result and loading lists
// the tests read after each call.
class ControllerLoadingTest : public DemoPresetsRoot
{
protected:
    void SetUp() override
    {
        DemoPresetsRoot::SetUp();
        mController = MakeController(false);
        mController->SetToolbarBrowser(&mToolbar);
        mController->UpdatePresetList(true, false);
        // A fatal failure in SetUp keeps the test body from running, so a wrong count stops here
        // instead of letting Row() index past the end of the vector.
        ASSERT_EQ(mController->GetModel().mResults.size(), 12u);
    }

    PresetBrowserModel& Model() { return mController->GetModel(); }
    // The index is not checked, and the reference points into mResults, so it must not be kept
    // across a refill or clear of the list.
    const PresetResultRow& Row(std::size_t index) { return Model().mResults[index]; }

    RecordingToolbar mToolbar;
};

TEST_F(ControllerLoadingTest, SelectedResultIsLoadedIntoThePresetManager)
{
    // The load runs to its end inside this call: the request, the edited identity and the applied
    // state are all checked straight afterwards, with no notification in between.
    ASSERT_TRUE(mController->SelectResultAt(2));
    ASSERT_EQ(mManager.mRequests.size(), 1u);
    const PresetLoadRequest& request = mManager.mRequests.front();
    EXPECT_EQ(request.mPresetPathToLoad, Row(2).filePath);
    EXPECT_EQ(request.mTargetPart, 0);
    EXPECT_EQ(request.mTargetInstrument, 84);
    EXPECT_EQ(request.mReadFlags, 1u);
    EXPECT_FALSE(request.mNotify);
    EXPECT_EQ(request.mTableSelector, 1);
    EXPECT_EQ(mManager.mPrepared, std::vector<std::int32_t>{0});
    EXPECT_EQ(mManager.mBase.GetEditedIdentity().mName, Row(2).mId.mName);
    EXPECT_FALSE(mManager.mBase.mWrapper->mApplied.empty());
    EXPECT_EQ(Model().mCurrentIndex, 2);
    EXPECT_EQ(Model().mCurrentPresetPath, Row(2).filePath);

    // The component confirms the load; the browser follows the manager.
    Model().ClearCurrentPreset();
    // The current preset was cleared just before, so the index 2 found below must have been worked
    // out again from what the manager holds. It cannot be left over from SelectResultAt.
    mController->NotifyPresetLoaded(0);
    EXPECT_EQ(Model().mCurrentIndex, 2);
    EXPECT_EQ(Model().mCurrentPresetPath, Row(2).filePath);
    // The current preset and the browse cursor are separate: following a load sets mCurrentIndex
    // but leaves the cursor unset at -1.
    EXPECT_EQ(Model().mSelectedRow, -1);
    EXPECT_EQ(mToolbar.mFavoriteUpdates, 1);

    // A part slot only refreshes the toolbar.
    Model().ClearCurrentPreset();
    mController->NotifyPresetLoaded(1);
    EXPECT_EQ(Model().mCurrentIndex, -1);
    EXPECT_EQ(mToolbar.mFavoriteUpdates, 2);

    // The loader stored the time the file was opened.
    EXPECT_NE(mController->GetDatabase().ExecuteInt("SELECT time_last_open FROM Preset_Id WHERE file_path = ?",
                                                    {Row(2).filePath}),
              0);
}

// Every followed load, of the whole preset or of a part, reaches the page's hook.
TEST_F(ControllerLoadingTest, EveryFollowedLoadReachesTheBrowserViewsHook)
{
    const std::unique_ptr<FakeBrowserView> view = FakeBrowserView::WithAllPanels();
    mController->setBrowserComponent(view.get());
    ASSERT_TRUE(mController->SelectResultAt(2));
    EXPECT_EQ(view->mLoadedHooks, 0) << "the request alone is no load";
    int expected = 0;
    // Slot 0 comes back at the end, so a repeat for a slot already seen must count too. After the
    // four notifications expected is 4.
    for (const std::int32_t slot : {0, 1, 2, 0})
    {
        mController->NotifyPresetLoaded(slot);
        EXPECT_EQ(view->mLoadedHooks, ++expected) << "slot " << slot;
    }
    EXPECT_EQ(Model().mCurrentIndex, 2);
    // The view is a local that dies before the fixture's controller. After the close the
    // controller must no longer call it, so the count stays at 4 through the notification that
    // follows.
    mController->SetBrowserOpen(false);
    mController->NotifyPresetLoaded(0);
    EXPECT_EQ(view->mLoadedHooks, expected) << "a closed browser's view hears nothing";
}

TEST_F(ControllerLoadingTest, RefusedSelectionsRequestNothing)
{
    // Row 5 stays in range but has no path, which makes it a refusal of a different kind from the
    // bad indices in the loop: -1 lies below the range, 12 is one past the last row and 100 is far
    // outside.
    Model().mResults[5].filePath.clear();
    for (const std::int32_t index : {-1, 12, 100, 5})
        EXPECT_FALSE(mController->SelectResultAt(index)) << index;
    EXPECT_TRUE(mManager.mRequests.empty());
    // With an empty list even index 0 is out of range, so the check has to use the current size of
    // the list.
    Model().mResults.clear();
    EXPECT_FALSE(mController->SelectResultAt(0));
    EXPECT_TRUE(mManager.mRequests.empty());
}

// An empty path is refused for slot 0 but accepted for a part slot, where it goes on as a request
// with an empty path. A relative path is joined to the presets root, so the second and third cases
// must end in the same absolute request.
TEST_F(ControllerLoadingTest, LoadingByPath)
{
    struct Case
    {
        const char* what;
        std::int32_t slot;
        std::string path;
        std::int32_t flags;
        bool accepted;
        std::string requested;
        // In these cases the request keeps just the lowest bit of the flags passed in: 1 stays 1,
        // 3 becomes 1 and 2 becomes 0.
        std::uint32_t requestedFlags;
    };
    const std::string absolute = PresetPath("Stage", "Growl Bass");
    const std::vector<Case> cases = {
        {"empty path, whole preset", 0, "", 0, false, "", 0},
        {"absolute path used unchanged", 0, absolute, 1, true, absolute, 1},
        {"relative path below the root", 0, "Corvane DORER/Factory/Stage/Growl Bass", 3, true, absolute, 1},
        {"empty path for a part slot", 2, "", 2, true, "", 0},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case so that the size check of 1 counts this case's request alone.
        mManager.mRequests.clear();
        EXPECT_EQ(mController->LoadPresetFromPath(false, c.slot, c.path, c.flags), c.accepted) << c.what;
        if (!c.accepted)
        {
            EXPECT_TRUE(mManager.mRequests.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(mManager.mRequests.size(), 1u) << c.what;
        EXPECT_EQ(mManager.mRequests[0].mPresetPathToLoad, c.requested) << c.what;
        EXPECT_EQ(mManager.mRequests[0].mTargetPart, c.slot) << c.what;
        EXPECT_EQ(mManager.mRequests[0].mReadFlags, c.requestedFlags) << c.what;
        // A load by path carries selector 0, while a load by SelectResultAt carries 1, as the
        // first test checks.
        EXPECT_EQ(mManager.mRequests[0].mTableSelector, 0) << c.what;
    }
    // The last case sent an empty path to part slot 2. The identity loaded into slot 0 by the
    // cases before it must have survived that.
    EXPECT_EQ(mManager.mBase.GetEditedIdentity().mName, "Growl Bass");

    // Not while the preset's info is being changed.
    mManager.mRequests.clear();
    mManager.mInfoChange = true;
    // The same slot, path and flags were accepted in the second case, so the refusal can come from
    // mInfoChange alone.
    EXPECT_FALSE(mController->LoadPresetFromPath(false, 0, absolute, 1));
    EXPECT_TRUE(mManager.mRequests.empty());
}

TEST_F(ControllerLoadingTest, RefusedPresetChangesNothing)
{
    ASSERT_TRUE(mController->SelectResultAt(0));
    // Following the first load sets the browser on row 0's preset, which gives the later
    // comparison of mCurrentIndex a settled starting point.
    mController->NotifyPresetLoaded(0);
    const PresetDataId before = mManager.mBase.GetEditedIdentity();
    const std::size_t applied = mManager.mBase.mWrapper->mApplied.size();
    const std::int32_t index = Model().mCurrentIndex;

    PresetData newer;
    // A readable demo preset is the starting point, so that the altered identity, with its version
    // of 99.0, is what sets the new file apart from one that loads.
    ASSERT_TRUE(PresetData::ReadPresetFile(PresetPath("Stage", "Growl Bass"), newer, 0));
    newer.mId.mName = "From The Future";
    newer.mId.mFactory = false;
    newer.mId.mPackName = "Later";
    newer.mId.mVersion = "99.0";
    // The folder and file name repeat the identity set above: User for a preset that is not
    // factory, then the pack name, then the preset name.
    const std::string path = mRoot + "/Corvane DORER/User/Later/From The Future";
    ASSERT_TRUE(PresetData::WritePresetFile(path, newer));

    // True means that the request was handed to the manager, not that the preset was applied. The
    // outcome is read from mResults, where the refused load leaves a value other than 1.
    EXPECT_TRUE(mController->LoadPresetFromPath(false, 0, path, 1));
    // One result comes from SelectResultAt(0) and one from the load by path. The fatal check also
    // guards the back() call after it.
    ASSERT_EQ(mManager.mResults.size(), 2u);
    EXPECT_NE(mManager.mResults.back(), 1);
    EXPECT_EQ(mManager.mBase.GetEditedIdentity().mName, before.mName);
    EXPECT_EQ(mManager.mBase.mWrapper->mApplied.size(), applied);
    // A notification after the refused load must look up the preset that is still being edited, so
    // the browser stays on the row it had before.
    mController->NotifyPresetLoaded(0);
    EXPECT_EQ(Model().mCurrentIndex, index);
}

// The two cases cover both kinds of handler: a std::exception adds its what() text to the message,
// while a thrown int has none and gives the bare message. Neither may escape StepPreset, since
// that would end the test as a failure.
TEST_F(ControllerLoadingTest, AFailingLoadOfTheCursorIsLoggedAndEndsTheLoadingState)
{
    struct Case
    {
        const char* label;
        std::function<void()> fault;
        std::string message;
    };
    const std::vector<Case> cases{
        {"a standard exception", [] { throw std::runtime_error("boom"); }, "Error during preset loading ! boom"},
        {"anything else", [] { throw 7; }, "Error during preset loading !"},
    };
    for (const Case& c : cases)
    {
        // A new object for each case keeps the first case's message out of the second case's
        // comparison.
        PresetLines lines;
        mManager.mLoading.clear();
        mManager.mLoadFault = c.fault;
        mController->StepPreset(0);
        EXPECT_EQ(lines.Messages("error", "Error during preset loading"), std::vector<std::string>{c.message})
            << c.label;
        // Exactly one loading call is expected, with both flags false, so the loading state is
        // ended even though the load threw.
        EXPECT_EQ(mManager.mLoading, (std::vector<std::pair<bool, bool>>{{false, false}})) << c.label;
    }
    mManager.mLoadFault = nullptr;
    // Two cases give two requests: a load that throws is still recorded, and it is not tried a
    // second time.
    EXPECT_EQ(mManager.mRequests.size(), cases.size());
}

TEST_F(ControllerLoadingTest, BrowseCursorWrapsAroundTheResults)
{
    struct Case
    {
        std::int32_t from;
        std::int32_t step;
        std::int32_t to;
    };
    // Row and step are added and wrapped over twelve rows: 0 - 1 gives 11, 11 + 1 = 12 gives 0,
    // and 10 + 3 = 13 gives 1. The last case, 3 - 15 = -12, lies a whole turn below 0 and lands on
    // 0, so steps longer than the list and negative sums must wrap as well.
    for (const Case& c : std::vector<Case>{{0, -1, 11}, {11, 1, 0}, {10, 3, 1}, {4, 0, 4}, {3, -15, 0}})
    {
        Model().mSelectedRow = c.from;
        // The argument pairs whole steps with a fraction of a step. BrowseResults moves
        // mSelectedRow and loads nothing, which the check for empty requests after the loop
        // confirms.
        mController->BrowseResults({c.step, 0.0f});
        EXPECT_EQ(Model().mSelectedRow, c.to) << c.from << " " << c.step;
    }
    EXPECT_TRUE(mManager.mRequests.empty());

    // No cursor: the current preset's row, else row 0.
    Model().mSelectedRow = -1;
    Model().SetCurrentPreset(Row(7), Row(7).filePath, 7);
    // A step of 0 with no cursor still places one: on row 7 while that is the current preset, and
    // on row 0 once the current preset is cleared.
    mController->BrowseResults({0, 0.0f});
    EXPECT_EQ(Model().mSelectedRow, 7);
    Model().mSelectedRow = -1;
    Model().ClearCurrentPreset();
    mController->BrowseResults({0, 0.0f});
    EXPECT_EQ(Model().mSelectedRow, 0);
}

TEST_F(ControllerLoadingTest, BrowseSkipsRowsWithoutInstrumentAndAddsFractions)
{
    // An instrument index of 0 marks a row without an instrument. One step from row 2 would reach
    // row 3, so the cursor goes on in the same direction to row 4.
    Model().mResults[3].mId.mInstrumentIndex = 0;
    Model().mSelectedRow = 2;
    // The returned row describes the place the cursor came to rest on, after skipping, and not the
    // row the plain sum of position and step would give.
    const SBrowserRow row = mController->BrowseResults({1, 0.0f});
    EXPECT_EQ(Model().mSelectedRow, 4);
    EXPECT_EQ(row.mPresetName, Row(4).mId.mName);

    // Every row without an instrument: the cursor ends where it started.
    for (PresetResultRow& result : Model().mResults)
        result.mId.mInstrumentIndex = 0;
    Model().mSelectedRow = 6;
    // With no row to stop on, the search has to end after one turn of the list. Without that limit
    // the skipping would never finish.
    mController->BrowseResults({1, 0.0f});
    EXPECT_EQ(Model().mSelectedRow, 6);
}

TEST_F(ControllerLoadingTest, EncoderFractionsAccumulate)
{
    Model().mSelectedRow = 5;
    mController->BrowseResults({0, 0.3f});
    EXPECT_EQ(Model().mSelectedRow, 5);
    EXPECT_FLOAT_EQ(Veloran::Inside(*mController).GetStepRemainder(), 0.3f);
    mController->BrowseResults({0, 0.3f});
    EXPECT_EQ(Model().mSelectedRow, 6);
    // The remainder is a difference of rounded floats and not exactly -0.4, hence the tolerance.
    EXPECT_NEAR(Veloran::Inside(*mController).GetStepRemainder(), -0.4f, 1e-6);
    mController->BrowseResults({0, -0.3f});
    mController->BrowseResults({0, -0.3f});
    EXPECT_EQ(Model().mSelectedRow, 5);
}

// Each step loads the row it reaches, starting from the current preset: 4 to 5, back to 4, then to
// 3.
TEST_F(ControllerLoadingTest, SteppingLoadsTheRowReached)
{
    ASSERT_TRUE(mController->SelectResultAt(4));
    mController->StepForward(false);
    EXPECT_EQ(Model().mCurrentIndex, 5);
    EXPECT_EQ(mManager.mBase.GetEditedIdentity().mName, Row(5).mId.mName);
    mController->StepBackward(false);
    mController->StepBackward(false);
    EXPECT_EQ(Model().mCurrentIndex, 3);
    EXPECT_EQ(mManager.mRequests.back().mPresetPathToLoad, Row(3).filePath);
    mController->StepPreset(0);
    EXPECT_EQ(Model().mCurrentIndex, 3);
    // One request from the selection, three from the steps and one from StepPreset(0): a step of
    // zero loads the current row again instead of doing nothing.
    EXPECT_EQ(mManager.mRequests.size(), 5u);

    // The first result, through the list.
    mController->LoadFirstResult();
    EXPECT_EQ(Model().mCurrentIndex, 0);
    EXPECT_EQ(mManager.mBase.GetEditedIdentity().mName, Row(0).mId.mName);
}

TEST_F(ControllerLoadingTest, PlaylistModeTakesOverStepping)
{
    RecordingPlaylists playlists;
    playlists.mActive = true;
    playlists.mRow = 3;
    playlists.mSongRows = {2};
    Inside<PresetBrowserController>(*mController).SetPlaylists(&playlists);

    mController->StepForward(false);
    mController->StepBackward(false);
    EXPECT_EQ(playlists.mRow, 2);
    playlists.mRow = 5;
    // A forced step back does not ask the playlist for its previous entry. It sets the row itself,
    // 5 - 1 = 4, and then selects it.
    mController->StepBackward(true);
    mController->LoadBrowsedResult();
    // Each step records a move followed by a select, while LoadBrowsedResult adds the single call
    // "selected".
    EXPECT_EQ(playlists.mCalls,
              (std::vector<std::string>{"next", "select", "previous", "select", "row 4", "select", "selected"}));
    EXPECT_TRUE(mManager.mRequests.empty());

    playlists.mCalls.clear();
    EXPECT_TRUE(mController->HandleArrowKey(2));
    playlists.mRow = 0;
    // On row 0 key 1 is still reported as handled although there is nothing above to move to, so
    // the list of calls holds just the "next" from key 2. Key 3 is not handled at all.
    EXPECT_TRUE(mController->HandleArrowKey(1));
    EXPECT_FALSE(mController->HandleArrowKey(3));
    EXPECT_EQ(playlists.mCalls, std::vector<std::string>{"next"});
    playlists.mActive = false;
    EXPECT_FALSE(mController->HandleArrowKey(2));

    // A load from the browser clears the playlist's current row.
    playlists.mCalls.clear();
    ASSERT_TRUE(mController->SelectResultAt(1));
    EXPECT_EQ(playlists.mCalls, std::vector<std::string>{"row -1"});
}
// Selecting moves the current preset and tells the view, but sends no load request. The table
// fixes the edges: at the last row without wrapping, next returns -1 and leaves row 11 current,
// whereas previous on row 0 returns 0 and sends the view "select-1".
TEST_F(ControllerLoadingTest, NextAndPreviousSelection)
{
    auto view = std::make_unique<NavigationView>();
    for (const char* name : {"List Packs Filter", "List Types Filter"})
        view->AddPanel(name);
    mController->setBrowserComponent(view.get());

    struct Case
    {
        const char* what;
        bool next;
        std::int32_t current; // -1: no current preset
        bool wrap;
        std::int32_t result;
        std::int32_t currentAfter;
        const char* viewSelection; // empty: unchanged
    };
    const std::vector<Case> cases = {
        {"next without current", true, -1, false, 0, 0, "select0"},
        {"next from the middle", true, 4, false, 5, 5, "select5"},
        {"next on the last row", true, 11, false, -1, 11, ""},
        {"next on the last row, wrapping", true, 11, true, 0, 0, "select0"},
        {"previous without current", false, -1, false, 0, 0, ""},
        {"previous from the middle", false, 4, false, 3, 3, "select3"},
        {"previous on row 0", false, 0, false, 0, 0, "select-1"},
        {"previous on row 0, wrapping", false, 0, true, 11, 11, "select11"},
    };
    for (const Case& c : cases)
    {
        // A negative index stands for having no current preset. It must not reach Row(), where the
        // cast to an unsigned type would turn it into a huge index.
        if (c.current < 0)
            Model().ClearCurrentPreset();
        else
            Model().SetCurrentPreset(Row(static_cast<std::size_t>(c.current)),
                                     Row(static_cast<std::size_t>(c.current)).filePath, c.current);
        // Cleared after the starting state is set up, so that the signals compared below come from
        // the selection call alone.
        view->mSignals.clear();
        const std::int32_t result =
            c.next ? mController->SelectNextPreset(c.wrap) : mController->SelectPreviousPreset(c.wrap);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(Model().mCurrentIndex, c.currentAfter) << c.what;
        if (std::string(c.viewSelection).empty())
            EXPECT_TRUE(view->mSignals.empty()) << c.what;
        else
            EXPECT_EQ(view->mSignals, std::vector<std::string>{c.viewSelection}) << c.what;
    }
    // Selecting never loads.
    EXPECT_TRUE(mManager.mRequests.empty());

    // Playlist mode: the playlist steps.
    RecordingPlaylists playlists;
    playlists.mActive = true;
    playlists.mRow = 2;
    Inside<PresetBrowserController>(*mController).SetPlaylists(&playlists);
    // In playlist mode both calls return -1, since no browser result is selected. The step back
    // asks for row 1, one below the row 2 set above.
    EXPECT_EQ(mController->SelectNextPreset(true), -1);
    EXPECT_EQ(mController->SelectPreviousPreset(true), -1);
    EXPECT_EQ(playlists.mCalls, (std::vector<std::string>{"next", "row 1"}));
    // The playlist is taken away again so that the selections by path below work on the browser's
    // own results.
    Inside<PresetBrowserController>(*mController).SetPlaylists(nullptr);

    // Selection by path.
    EXPECT_TRUE(mController->SelectResultByPath(Row(6).filePath));
    EXPECT_EQ(Model().mCurrentIndex, 6);
    // An unknown path does not leave the old selection standing: index and path are cleared, and
    // the view is told to select nothing.
    EXPECT_FALSE(mController->SelectResultByPath("/nowhere"));
    EXPECT_EQ(Model().mCurrentIndex, -1);
    EXPECT_TRUE(Model().mCurrentPresetPath.empty());
    EXPECT_EQ(view->mSignals.back(), "select-1");

    // The paths are given in reverse row order, so the comparison also shows that the controller
    // passes on the view's order without sorting it.
    view->mSelected = {Row(1).filePath, Row(0).filePath};
    EXPECT_EQ(mController->GetSelectedPresetPaths(), view->mSelected);
    mController->SetBrowserOpen(false);
    EXPECT_TRUE(mController->GetSelectedPresetPaths().empty());
}

TEST_F(ControllerLoadingTest, PlaylistBrowsingSelectsWithoutLoading)
{
    RecordingPlaylists playlists;
    playlists.mActive = true;
    Inside<PresetBrowserController>(*mController).SetPlaylists(&playlists);
    // With a playlist active the step goes to the playlist and the returned row shows its texts.
    // Tree browsing, in the next test, shows the same two texts with their places swapped.
    const SBrowserRow row = mController->BrowseResults({1, 0.0f});
    EXPECT_EQ(row.mInstrumentName, "Opener");
    EXPECT_EQ(row.mPresetName, "2. Warm Section");
    mController->BrowseResults({-1, 0.0f});
    // A step of 0 reaches the playlist as no call at all, which is why two entries are expected
    // for three BrowseResults calls.
    mController->BrowseResults({0, 0.0f});
    EXPECT_EQ(playlists.mCalls, (std::vector<std::string>{"select next preset", "select previous preset"}));
    // What is announced is the bare name, without the number "2. " that the display row puts
    // before it.
    EXPECT_EQ(mManager.mAnnouncements.back(), "Warm Section");
    EXPECT_TRUE(mManager.mRequests.empty());
}

TEST_F(ControllerLoadingTest, TreeSteppingInAPlaylistJumpsBetweenSongs)
{
    // Rows: 0 song, 1 preset, 2 song without presets, 3 song, 4 preset.
    RecordingPlaylists playlists;
    playlists.mActive = true;
    // A song has presets when the row after it is not another song. Row 2 is followed directly by
    // song row 3, so stepping forward from row 1 passes over it and lands on row 4, the first
    // preset of song 3.
    playlists.mSongRows = {0, 2, 3};
    playlists.mRowCount = 5;
    playlists.mRow = 1;
    Inside<PresetBrowserController>(*mController).SetPlaylists(&playlists);
    const SBrowserRow display = mController->StartBrowsing();
    EXPECT_TRUE(mController->IsTreeBrowsing());
    EXPECT_EQ(display.mInstrumentName, "2. Warm Section");
    EXPECT_EQ(display.mPresetName, "Opener");

    playlists.mCalls.clear();
    mController->StepForward(false);
    EXPECT_EQ(playlists.mCalls, (std::vector<std::string>{"row 4", "select"}));
    // From the last song, the first song that has presets.
    playlists.mRow = 4;
    playlists.mCalls.clear();
    // Row 4 belongs to the last song, so the search wraps to song row 0 and takes its first
    // preset, row 1.
    mController->StepForward(false);
    EXPECT_EQ(playlists.mCalls, (std::vector<std::string>{"row 1", "select"}));
    // Forced: the next preset row. Back in the tree: the previous song's
    // first preset loads.
    playlists.mCalls.clear();
    mController->StepForward(true);
    mController->StepBackward(false);
    EXPECT_EQ(playlists.mCalls, (std::vector<std::string>{"next", "select", "previous song", "select"}));
    EXPECT_TRUE(mManager.mRequests.empty());
}

// A loader that records what the manager base hands it.
class RecordingLoader : public IPresetLoader
{
public:
    // The request is stored as a copy, so a test can read it after the manager's call has
    // returned.
    std::int32_t LoadPresetFromInfo(const PresetToLoadInfo& request) override
    {
        mRequests.push_back(request);
        return 0;
    }
    void ResetPresetData() override {}
    void ResetPendingRequest() override {}
    std::vector<PresetToLoadInfo> mRequests;
};

// Runs the real manager base with small recording overrides, so the tests exercise the base's own
// path from a browser request to the loader. Preferences live in a map instead of a file.
class LinkedManager : public IPresetManager
{
public:
    explicit LinkedManager(std::unique_ptr<IPresetLoader> loader) : IPresetManager(std::move(loader)) {}
    void BeginPresetChange(std::int32_t part) override { mBegun.push_back(part); }
    // Returns false for an unknown key and then leaves value as it was. The slot is part of the
    // key, so the same name in two slots means two separate preferences.
    bool GetPreferenceValue(const std::string& key, float& value, std::int32_t slot) override
    {
        const auto found = mPreferences.find({slot, key});
        if (found == mPreferences.end())
            return false;
        value = found->second;
        return true;
    }
    // The save flag has no effect here apart from being recorded, so a test can check what the
    // link passed on.
    void SetPreferenceValue(const std::string& key, float value, bool save, std::int32_t slot) override
    {
        mPreferences[{slot, key}] = value;
        mSaves.push_back(save);
    }
    std::vector<std::int32_t> mBegun;
    std::map<std::pair<std::int32_t, std::string>, float> mPreferences;
    std::vector<bool> mSaves;
};

TEST_F(DemoPresetsRoot, ManagerBaseReceivesTheControllersLoads)
{
    auto loader = std::make_unique<RecordingLoader>();
    // The reference is taken before the pointer is moved away. Moving a unique_ptr leaves the
    // object where it is, so the reference holds for as long as the manager keeps the loader.
    RecordingLoader& requests = *loader;
    LinkedManager manager(std::move(loader));
    manager.SetPresetsRoot(mRoot);
    // The order of declaration matters: locals are destroyed in reverse, so the controller goes
    // before the link it points to, and the link before the manager.
    PresetManagerBrowserLink link(manager, mDatabasePath);
    auto controller =
        std::make_unique<PresetBrowserController>(mDatabasePath, &link, std::vector<std::string>{"Corvane DORER"});
    Inside<PresetBrowserController>(*controller).SetPopulationOptions(Options());
    controller->Init(false);
    controller->UpdatePresetList(true, false);
    ASSERT_EQ(controller->GetModel().mResults.size(), 12u);

    ASSERT_TRUE(controller->SelectResultAt(3));
    ASSERT_EQ(requests.mRequests.size(), 1u);
    EXPECT_EQ(requests.mRequests[0].mPresetPathToLoad, controller->GetModel().mResults[3].filePath);
    EXPECT_EQ(manager.mBegun, std::vector<std::int32_t>{0});

    PresetDataId id = controller->GetModel().mResults[3].mId;
    // The check works from the identity and not from a stored path: changing the name alone is
    // enough to turn the answer to false.
    EXPECT_TRUE(link.PresetFileExists(id));
    id.mName = "Not There";
    EXPECT_FALSE(link.PresetFileExists(id));

    manager.SetInfoChangeInProgress(true);
    // The request count stays at 1, the one from SelectResultAt(3), so the refusal comes before
    // the loader is reached.
    EXPECT_FALSE(controller->LoadPresetFromPath(true, 0, controller->GetModel().mResults[0].filePath, 1));
    EXPECT_EQ(requests.mRequests.size(), 1u);
}

// The result list's preferences are the manager's, in part slot 0, stored
// without writing the file at once; what the manager lacks is absent.
TEST_F(DemoPresetsRoot, TheResultListPreferencesAreTheManagersOwn)
{
    LinkedManager manager(std::make_unique<RecordingLoader>());
    PresetManagerBrowserLink link(manager, mDatabasePath);
    PresetBrowserController controller(mDatabasePath, &link, std::vector<std::string>{"Corvane DORER"});
    float value = -1.0f;
    EXPECT_FALSE(link.GetNamedPreference(PresetBrowserController::kFavoritesPreference, value, 0));

    controller.StoreResultListPreference(PresetBrowserController::kFavoritesPreference, 1.0f);
    controller.StoreResultListPreference(PresetBrowserController::kColumn2TypePreference, 2.0f);
    // The keys are written out in full and not taken from the constants, so a change to a
    // constant, which would lose touch with values stored under the old name, shows up here.
    const std::map<std::pair<std::int32_t, std::string>, float> expected = {
        {{0, "Pref_presetbrowserresultlist_favorites"}, 1.0f},
        {{0, "Pref_presetbrowserresultlist_column2_type"}, 2.0f}};
    EXPECT_EQ(manager.mPreferences, expected);
    EXPECT_EQ(manager.mSaves, (std::vector<bool>{false, false}));
    EXPECT_TRUE(link.GetNamedPreference("Pref_presetbrowserresultlist_column2_type", value, 0));
    EXPECT_EQ(value, 2.0f);
    EXPECT_FALSE(link.GetNamedPreference("Pref_presetbrowserresultlist_column2_type", value, 1));
    link.SetNamedPreference("Pref_presetbrowserresultlist_featured", 0.0f, true, 0);
    // The link hands the caller's save flag through unchanged, while StoreResultListPreference
    // passes false.
    EXPECT_EQ(manager.mSaves.back(), true);
}

// The plug-in's manager services that the link reaches, recorded.
class ServicesManager : public IPresetManager
{
public:
    ServicesManager() : IPresetManager(std::make_unique<RecordingLoader>()) {}
    void SetHardwareFilterModeParam(float value) override { mModes.push_back(value); }
    void SetHardwareFilterDisplayParam(std::int32_t item) override { mCategories.push_back(item); }
    void SendTextToHardwareDisplay(const std::string& text) override { mDisplays.push_back(text); }
    void PostAccessibilityAnnouncement(const std::string& text) override { mSaid.push_back(text); }
    using IPresetManager::SendStatsEvent;
    // Declaring this override hides the base's other functions of the same name, and the
    // using-declaration above brings them back for callers.
    void SendStatsEvent(const std::string& category, const std::string& event, const nlohmann::json& content,
                        std::int32_t revision) override
    {
        mStats.push_back({category, event, content, revision});
    }

    // The entries are built from a braced list, so the order of the members has to match category,
    // event, content, revision.
    struct Stat
    {
        std::string mCategory;
        std::string mEvent;
        nlohmann::json mContent;
        std::int32_t mRevision;
    };
    std::vector<Stat> mStats;
    std::vector<float> mModes;
    std::vector<std::int32_t> mCategories;
    std::vector<std::string> mDisplays;
    std::vector<std::string> mSaid;
};

// A controller held by a manager base through the link, as in the plug-in,
// with a toolbar and a page.
class LinkedControllerTest : public DemoPresetsRoot
{
protected:
    void SetUp() override
    {
        DemoPresetsRoot::SetUp();
        mServices.SetPresetsRoot(mRoot);
        mLink = std::make_unique<PresetManagerBrowserLink>(mServices, mDatabasePath);
        auto controller = std::make_unique<PresetBrowserController>(mDatabasePath, mLink.get(),
                                                                    std::vector<std::string>{"Corvane DORER"});
        // Kept as a plain pointer because ownership passes to the manager two lines on. It is
        // valid until TearDown replaces the controller with null.
        mBrowser = controller.get();
        Inside<PresetBrowserController>(*mBrowser).SetPopulationOptions(Options());
        mServices.SetPresetBrowserController(std::move(controller));
        mBrowser->Init(false);
        mBrowser->SetToolbarBrowser(&mToolbar);
        mBrowser->setBrowserComponent(mView.get());
        mBrowser->UpdatePresetList(true, false);
        ASSERT_EQ(mBrowser->GetModel().mResults.size(), 12u);
    }
    void TearDown() override
    {
        // The controller goes before the link it calls.
        mServices.SetPresetBrowserController(nullptr);
        mLink.reset();
        DemoPresetsRoot::TearDown();
    }

    // Declared before the link, which refers to it, so that it would also be destroyed after the
    // link.
    ServicesManager mServices;
    std::unique_ptr<PresetManagerBrowserLink> mLink;
    PresetBrowserController* mBrowser = nullptr;
    RecordingToolbar mToolbar;
    std::unique_ptr<FakeBrowserView> mView = FakeBrowserView::WithAllPanels();
};

TEST_F(LinkedControllerTest, TheHardwareControllerAndTheAnnouncementsFollowTheBrowsing)
{
    using Texts = std::vector<std::string>;
    struct Case
    {
        const char* mWhat;
        // Runs the operation; the display texts it should have written.
        std::function<Texts()> mCommand;
        // The browse level the hardware is left at: 1 presets, 0 categories.
        float mMode;
        std::vector<std::int32_t> mCategories;
        // The start of an announcement made; empty: none expected.
        std::string mSaid;
    };
    // The cases build on each other and their order matters: the second shortcut undoes the first,
    // and browsing can stop because the case before it started it.
    const Case cases[] = {
        {"a type shortcut",
         [this] {
             // Passing 0 and then 4 selects category 4. Passing 4 for both, as the next case does,
             // takes the selection back and sends category 0.
             mBrowser->SelectTypeShortcut(0, 4);
             return Texts{};
         },
         1.0f,
         {4},
         "Select Pad"},
        {"the same shortcut again",
         [this] {
             mBrowser->SelectTypeShortcut(4, 4);
             return Texts{};
         },
         1.0f,
         {0},
         ""},
        {"browsing starts",
         [this] {
             // The expected text is built from the row that StartBrowsing returns, so the
             // operation runs and its expected display text is formed in the same expression.
             return Texts{FormatParameterDisplay(BrowseItemDisplayEntry(mBrowser->StartBrowsing()), true, false, 0)};
         },
         0.0f,
         {},
         "Browsing "},
        // The hardware goes back to the presets and shows the one it is on.
        {"browsing stops",
         [this] { return Texts{mBrowser->GetDisplayTextFor(mBrowser->StopBrowsing(false))}; },
         1.0f,
         {},
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        mServices.mModes.clear();
        mServices.mCategories.clear();
        mServices.mSaid.clear();
        mServices.mDisplays.clear();
        // The operation runs inside this call, so the recorders have to be cleared before it and
        // read after it.
        const Texts shown = c.mCommand();
        ASSERT_FALSE(mServices.mModes.empty());
        // Just the last mode is compared: passing modes during an operation are allowed, and what
        // counts is where the hardware ends up.
        EXPECT_EQ(mServices.mModes.back(), c.mMode);
        EXPECT_EQ(mServices.mCategories, c.mCategories);
        if (!c.mSaid.empty())
        {
            // rfind with position 0 can match at the very start alone, which makes it a test for a
            // prefix.
            const bool said = std::any_of(mServices.mSaid.begin(), mServices.mSaid.end(),
                                          [&c](const std::string& text) { return text.rfind(c.mSaid, 0) == 0; });
            EXPECT_TRUE(said) << testing::PrintToString(mServices.mSaid);
        }
        EXPECT_EQ(mServices.mDisplays, shown);
    }
}

TEST_F(LinkedControllerTest, ALikeReachesTheEditedPresetTheToolbarTheListAndTheHardware)
{
    // A copy and not a reference, so that changes SetFavorite makes to the list cannot alter the
    // expected values.
    const PresetResultRow row = mBrowser->GetModel().mResults[4];
    PresetData preset;
    ASSERT_TRUE(PresetData::ReadPresetFile(row.filePath, preset, 0));
    ASSERT_FALSE(preset.mId.mFavorite);
    // The liked preset is the edited one.
    mServices.EditPresetState([&](IPresetManager::SPresetState& state) { state.mPresetData = preset; });
    const std::string key = std::to_string(row.presetKey);
    // The result list is told the subtype where there is one, and otherwise the type.
    const std::string label = row.mId.mSubtype.empty() ? row.mId.mType : row.mId.mSubtype;

    struct Case
    {
        bool mLiked;
        bool mNotifyHost;
        // The edited preset's flag afterwards: what its next save writes.
        bool mEdited;
    };
    // The edited flag follows the like when the host is notified. The first case sets it, the
    // second unlikes in the database alone and leaves it true, and the third unlikes with the host
    // notified and brings it to false.
    const Case cases[] = {{true, true, true}, {false, false, true}, {false, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mLiked ? "like" : "unlike") + (c.mNotifyHost ? " the edited preset" : ""));
        mToolbar.mLiked.clear();
        mServices.mDisplays.clear();
        mServices.mSaid.clear();
        mView->mResultList->mLikedRows.clear();
        mBrowser->SetFavorite(key, c.mLiked, c.mNotifyHost, 4, true);

        EXPECT_EQ(mBrowser->GetPresetByPath(row.filePath).mFavorite, c.mLiked);
        EXPECT_EQ(mServices.GetEditedIdentity().mFavorite, c.mEdited);
        EXPECT_EQ(mToolbar.mLiked, c.mNotifyHost ? std::vector<bool>{c.mLiked} : std::vector<bool>{});
        EXPECT_EQ(mServices.mDisplays, c.mNotifyHost ? std::vector<std::string>{mBrowser->GetCurrentPresetDisplayText()}
                                                     : std::vector<std::string>{});
        EXPECT_EQ(mView->mResultList->mLikedRows,
                  std::vector<std::string>{row.mId.mName + "|" + label + "|" + (c.mLiked ? "1" : "0")});
        // The announcement is made in all three cases, unlike the toolbar and display updates,
        // which depend on mNotifyHost.
        EXPECT_EQ(mServices.mSaid, std::vector<std::string>{row.mId.mName + " : " + (c.mLiked ? "Liked" : "Unliked")});
    }
}

// The browser's usage events reach the manager with the content their kind
// gives (a text, or the preset identity as a JSON object) and revision 1.
TEST_F(LinkedControllerTest, TheBrowsersUsageEventsReachTheManagerWithTheirContentAndRevision)
{
    const PresetResultRow row = mBrowser->GetModel().mResults[4];
    mBrowser->SetSearchText("Pad");
    mBrowser->GetTypesFilter()->ToggleSelected(row.mId.mType, false, true);
    mBrowser->SetFavorite(std::to_string(row.presetKey), true, false, 4, true);
    // Three actions give three events in the order they were made. The check is fatal because the
    // entries are indexed below.
    ASSERT_EQ(mServices.mStats.size(), 3u);
    const ServicesManager::Stat& search = mServices.mStats[0];
    EXPECT_EQ(search.mCategory, "Filter");
    EXPECT_EQ(search.mEvent, "Search");
    EXPECT_EQ(search.mContent, nlohmann::json("Pad"));
    EXPECT_EQ(search.mRevision, 1);
    const ServicesManager::Stat& filter = mServices.mStats[1];
    EXPECT_EQ(filter.mCategory, "Filter");
    EXPECT_EQ(filter.mContent, nlohmann::json(row.mId.mType));
    EXPECT_EQ(filter.mRevision, 1);
    const ServicesManager::Stat& liked = mServices.mStats[2];
    EXPECT_EQ(liked.mCategory, "Preset");
    EXPECT_EQ(liked.mEvent, "Liked");
    ASSERT_TRUE(liked.mContent.is_object()) << liked.mContent.dump();
    // value() gives the empty default when the key is absent, so this one check fails both for a
    // missing path and for an empty one.
    EXPECT_FALSE(liked.mContent.value("path", "").empty()) << liked.mContent.dump();
    EXPECT_EQ(liked.mRevision, 1);
}

TEST_F(LinkedControllerTest, ARenameOfTheCurrentPresetBecomesTheEditedPresetsIdentity)
{
    PresetData preset;
    ASSERT_TRUE(PresetData::ReadPresetFile(mBrowser->GetModel().mResults[0].filePath, preset, 0));
    // The demo preset is turned into a user preset of its own, so the rename works on the new file
    // and leaves the demo file it was read from alone.
    preset.mId.mName = "My Pad";
    preset.mId.mPackName = "Mine";
    preset.mId.mFactory = false;
    const std::string folder = mRoot + "/Corvane DORER";
    const std::string path = folder + "/User/Mine/My Pad";
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    const std::int32_t key = mBrowser->AddPresetToDataBase(preset.mId, path, std::uint64_t{0}, true);
    ASSERT_GT(key, 0);
    mBrowser->UpdatePresetList(true, false);
    // The row is looked up by path because the new preset's place in the refreshed list is not
    // known in advance.
    const std::int32_t index = mBrowser->GetModel().FindResultIndexOfPath(path);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(mBrowser->SelectResultAt(index));
    // The recording loader applies nothing: the manager holds the preset as a load leaves it.
    mServices.SetEditedIdentity(preset.mId, OwnInstrumentIndex);

    PresetBrowserController::PresetEditRecord edit;
    // The name is the one field filled in. The pack name is expected to stay "Mine", so a field
    // left at its default does not overwrite the stored value.
    edit.mName = "Renamed Pad";
    ASSERT_TRUE(mBrowser->updatePreset(edit, std::to_string(key), false, false));

    // The file is named after the preset, so a rename changes the path too, from User/Mine/My Pad
    // to User/Mine/Renamed Pad, and the model's current path must follow.
    const std::string renamed = folder + "/User/Mine/Renamed Pad";
    EXPECT_EQ(mBrowser->GetModel().mCurrentPresetPath, renamed);
    const PresetDataId edited = mServices.GetEditedIdentity();
    EXPECT_EQ(edited.mName, "Renamed Pad");
    EXPECT_EQ(edited.mPackName, "Mine");
    // The next save writes the renamed file, not the old one again.
    EXPECT_EQ(edited.GetPresetFilePath(folder, edited.mFactory), renamed);
}

} // namespace
} // namespace Veloran::JuceVeloranLib::Testing
