// The preset manager base: listeners and their notifications on the message
// thread, loading and merging the edited preset, the single and multi-part
// conversions, and the edited preset shared by a worker and the message
// thread.

#include "basictools/CException.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/tests/Inside.h"
#include "juceveloranlib/src/Preset/tests/PresetTestSupport.h"
#include "juceveloranlib/src/Preset/tests/QueueMessageThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Veloran::JuceVeloranLib;

using Testing::QueueMessageThread;
using Veloran::Inside;

// Turns each notification into a short text, so a test can compare kind, order and number of the
// deliveries in one step. An identity event reads "identity name part index".
class RecordingListener : public IPresetManager::IListener
{
public:
    void PresetManagerChangedNotification() override { mEvents.push_back("manager"); }
    void CurrentPresetChangedNotification() override
    {
        // Recorded before the callback runs, so the event is kept even when the callback removes
        // the listener from the manager.
        mEvents.push_back("current");
        if (mOnCurrent)
            mOnCurrent();
    }
    void PresetLoadingEndedNotification() override { mEvents.push_back("ended"); }
    void EditedIdentityChangedNotification(const PresetDataId& identity, std::int32_t part, std::int32_t index) override
    {
        mEvents.push_back("identity " + identity.mName + " " + std::to_string(part) + " " + std::to_string(index));
    }
    // Has no lock: deliveries are expected on the thread that runs the message loop, which in
    // these tests is the test's own.
    std::vector<std::string> mEvents;
    std::function<void()> mOnCurrent;
};

// Records what reaches the parameters.
class FakeWrapper : public IPresetParamWrapper
{
public:
    using IPresetParamWrapper::IPresetParamWrapper;
    void ApplyParamValue(const PresetData&, std::uint32_t id, std::int32_t, std::int32_t mode) override
    {
        // Keeps the id and the mode and ignores the value, so tests can tell which parameters were
        // applied and by which path, not what they were set to.
        mApplied.push_back({id, mode});
    }
    void ReadParamValue(PresetData& preset, std::uint32_t id, std::int32_t) override
    {
        preset.mFloatValues["p" + std::to_string(id)] = 0.5f;
    }
    std::string GetParamDisplayName(std::uint32_t id) override { return "Display " + std::to_string(id); }
    std::string GetParamName(std::uint32_t id) override { return "p" + std::to_string(id); }
    // Splits the three ids by parity: 1 and 3 belong to single 1, and 2 to single 0. The expected
    // lists {1, 3} further down follow from this.
    std::int32_t GetParamSingleId(std::uint32_t id) override { return static_cast<std::int32_t>(id % 2); }
    void ListParamIds(std::vector<std::uint32_t>& ids, std::uint32_t, std::int32_t,
                      const PresetParamFilter& filter) override
    {
        // The filter is recorded but not obeyed: the three ids are appended whatever it says,
        // after those already in the list.
        mListFilters.push_back(filter);
        ids.insert(ids.end(), {1, 2, 3});
    }
    bool ApplyPresetData(PresetData& preset, std::uint32_t part, std::int32_t table,
                         const PresetParamFilter& filter) override
    {
        // Notes the filter and then runs the base class, so the real code still walks the
        // parameters and ends in ApplyParamValue above.
        mApplyFilters.push_back(filter);
        return IPresetParamWrapper::ApplyPresetData(preset, part, table, filter);
    }

    std::vector<std::pair<std::uint32_t, std::int32_t>> mApplied;
    std::vector<PresetParamFilter> mApplyFilters;
    std::vector<PresetParamFilter> mListFilters;
};

class FakeLoader : public IPresetLoader
{
public:
    std::int32_t LoadPresetFromInfo(const PresetToLoadInfo& request) override
    {
        mPending = request;
        // A result the manager does not produce without a loader, where it returns 1, so a test
        // can see that the call got through.
        return 7;
    }
    void ResetPresetData() override { ++mResets; }
    void ResetPendingRequest() override { mPending = PresetToLoadInfo(); }
    PresetToLoadInfo GetPendingRequest() const { return mPending; }
    PresetToLoadInfo mPending;
    int mResets = 0;
};

class FakeBrowser : public IPresetBrowserController
{
public:
    bool LoadPresetFromPath(bool, std::int32_t, const std::string&, std::int32_t) override { return true; }
    // An empty path, the default, stands for a preset that cannot be found.
    std::string GetPresetFilePath(const PresetDataId&, bool) override { return mPath; }
    std::string mPath;
    void PresetLoadedHook(const PresetData& preset) override { mLoaded.push_back(preset.mId.mName); }
    std::vector<std::string> mLoaded;
};

class TestManager : public IPresetManager
{
public:
    using IPresetManager::IPresetManager;
    // A switch for the tests: true makes the next load count as restoring a state, which selects
    // another filter and apply mode.
    bool IsLoadingState() const override { return mLoadingState; }
    void SetPresetLoading(bool loading, std::int32_t part) override
    {
        // A bool prints as 1 or 0, so "1 0" followed by "0 0" means loading was switched on for
        // part 0 and then off again.
        mLoadingCalls.push_back(std::to_string(loading) + " " + std::to_string(part));
    }
    void UpdateMultiParameter(std::int32_t part) override { mMultiUpdates.push_back(part); }
    void SendStatsEvent(const std::string& category, const std::string& event, std::int32_t) override
    {
        mStats.push_back(category + "/" + event);
    }
    bool mLoadingState = false;
    std::vector<std::string> mLoadingCalls;
    std::vector<std::int32_t> mMultiUpdates;
    std::vector<std::string> mStats;
};

// Leaves the version empty and the mode at its default, so a test sets just what it is about.
PresetDataId Identity(const std::string& name, std::int32_t instrument = OwnInstrumentIndex,
                      const std::string& pack = "Dorer")
{
    PresetDataId id;
    id.mName = name;
    id.mPackName = pack;
    id.mInstrumentIndex = instrument;
    return id;
}

PresetData Preset(const std::string& name, std::int32_t instrument = OwnInstrumentIndex)
{
    PresetData preset;
    preset.mId = Identity(name, instrument);
    return preset;
}

// A two-part preset of the preset-host product.
PresetData HostMulti(const std::string& name, const std::string& first, const std::string& second)
{
    PresetData preset = Preset(name, PresetHostInstrumentIndex);
    preset.mId.mMode = 1;
    // Child and group lists run in parallel: group 0 belongs to child 0. Parts are counted from 1,
    // so part 1 is child 0.
    preset.mChildren = {Identity(first), Identity(second)};
    preset.mChildGroups.resize(2);
    // The prefix ties a value to its part, and "Master" belongs to neither. Merging one part has
    // to move the values with that prefix and leave the others.
    preset.mFloatValues = {{"_Slot1_Level", 0.1f}, {"_Slot2_Level", 0.2f}, {"Master", 0.3f}};
    return preset;
}

class PresetManagerTest : public testing::Test
{
protected:
    PresetManagerTest()
    {
        mManager.SetMessageThread(mMessageThread);
        // The raw pointer is taken before ownership moves to the manager. It must not be used once
        // a test has given the manager another wrapper.
        auto wrapper = std::make_unique<FakeWrapper>(&mManager);
        mWrapper = wrapper.get();
        mManager.SetPresetParamWrapper(std::move(wrapper));
    }
    // Shared with the manager, so messages still queued can be pumped after a manager has been
    // destroyed.
    std::shared_ptr<QueueMessageThread> mMessageThread = std::make_shared<QueueMessageThread>();
    TestManager mManager;
    FakeWrapper* mWrapper = nullptr;
};

TEST_F(PresetManagerTest, ListenerSetHoldsEachListenerOnce)
{
    RecordingListener a;
    RecordingListener b;
    mManager.AddListener(&a);
    // Adding the same listener again must have no effect; otherwise one change would reach it
    // twice, and one removal would not be enough.
    mManager.AddListener(&a);
    mManager.AddListener(&b);
    EXPECT_EQ(mManager.GetListenerCount(), 2u);
    RecordingListener stranger;
    // Removing a listener that was not added is allowed and must not drop another one.
    mManager.RemoveListener(&stranger);
    EXPECT_EQ(mManager.GetListenerCount(), 2u);
    mManager.NotifyCurrentPresetChanged();
    EXPECT_EQ(a.mEvents, std::vector<std::string>{"current"});
    mManager.RemoveListener(&a);
    mManager.NotifyCurrentPresetChanged();
    EXPECT_EQ(a.mEvents.size(), 1u);
    EXPECT_EQ(b.mEvents.size(), 2u);
}

TEST_F(PresetManagerTest, DestroyedListenerLeavesTheSet)
{
    RecordingListener kept;
    mManager.AddListener(&kept);
    {
        // Goes out of scope without RemoveListener: its destructor has to take it out of the set,
        // or the notification below would call a destroyed object.
        RecordingListener gone;
        mManager.AddListener(&gone);
        EXPECT_EQ(mManager.GetListenerCount(), 2u);
    }
    EXPECT_EQ(mManager.GetListenerCount(), 1u);
    mManager.NotifyCurrentPresetChanged();
    EXPECT_EQ(kept.mEvents.size(), 1u);

    // A listener that outlives its manager.
    auto listener = std::make_unique<RecordingListener>();
    {
        TestManager shortLived;
        shortLived.AddListener(listener.get());
    }
    // The manager is destroyed already, so the destructor must know that there is nothing left to
    // remove itself from.
    listener.reset();
}

TEST_F(PresetManagerTest, RemovalDuringNotification)
{
    auto first = std::make_unique<RecordingListener>();
    auto second = std::make_unique<RecordingListener>();
    // Whichever is called first removes (destroys) the other, and itself.
    RecordingListener* low = std::min(first.get(), second.get());
    // A reference to the owning pointer, not a copy, so that the callback can destroy the other
    // listener while the notification is under way.
    std::unique_ptr<RecordingListener>& other = low == first.get() ? second : first;
    // Both changes happen while the manager walks its listeners. It therefore must not go on to
    // the destroyed listener, nor rely on an iterator to the one that removed itself.
    low->mOnCurrent = [&] {
        other.reset();
        mManager.RemoveListener(low);
    };
    // The callback is set before this, and no notification runs until both are in, so the other
    // listener is still alive when the callback starts.
    mManager.AddListener(first.get());
    mManager.AddListener(second.get());
    mManager.NotifyCurrentPresetChanged();
    EXPECT_EQ(low->mEvents, std::vector<std::string>{"current"});
    // Both have left: one through its destructor and one through the explicit call.
    EXPECT_EQ(mManager.GetListenerCount(), 0u);
}

TEST_F(PresetManagerTest, PostingFromAnotherThreadWaitsForTheMessageLoop)
{
    RecordingListener listener;
    mManager.AddListener(&listener);
    // Number 1 is delivered as "current" and number 2 as "manager". On the message thread this
    // happens within the call.
    mManager.PostToMessageThread(1);
    EXPECT_EQ(listener.mEvents, std::vector<std::string>{"current"}); // delivered inline
    // Joined before the checks, so the three posts are complete and none can arrive while the
    // events are being read.
    std::thread([&] {
        mManager.PostToMessageThread(2);
        mManager.PostToMessageThread(1);
        mManager.PostToMessageThread(9);
    }).join();
    EXPECT_EQ(listener.mEvents.size(), 1u);
    // The unknown number 9 is queued like the others and is sorted out on delivery, where it
    // produces no event.
    EXPECT_EQ(mMessageThread->Pending(), 3u);
    mMessageThread->Pump();
    // The first "current" is the inline one from above; the other two follow in the order they
    // were posted.
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"current", "manager", "current"}));
}

TEST_F(PresetManagerTest, MessageAfterTheManagerIsGoneDoesNothing)
{
    RecordingListener listener;
    {
        TestManager manager;
        manager.SetMessageThread(mMessageThread);
        manager.AddListener(&listener);
        // Marking a preset as modified from another thread queues its message instead of calling
        // the listener there.
        std::thread([&] { manager.MarkEditedPresetModified(0); }).join();
        EXPECT_EQ(mMessageThread->Pending(), 1u);
    }
    // The queue still holds the message of the destroyed manager. The message has to notice that
    // and must not reach into freed memory; the listener, though alive, gets nothing.
    mMessageThread->Pump();
    EXPECT_TRUE(listener.mEvents.empty());
}

TEST_F(PresetManagerTest, ThrowingListenerDoesNotEscapeAPostedMessage)
{
    // Derives from the recording listener and replaces one notification, the one that message 1
    // triggers.
    struct Throwing : RecordingListener
    {
        void CurrentPresetChangedNotification() override { throw std::runtime_error("listener failed"); }
    } throwing;
    mManager.AddListener(&throwing);
    // Posted from another thread on purpose: a direct call would be delivered inline and not
    // through Pump.
    std::thread([&] { mManager.PostToMessageThread(1); }).join();
    EXPECT_NO_THROW(mMessageThread->Pump());
}

TEST_F(PresetManagerTest, WithoutMessageThreadNotificationsAreLost)
{
    TestManager manager;
    RecordingListener listener;
    manager.AddListener(&listener);
    // With no message loop set, the message is neither queued nor delivered inline, even though
    // the calling thread owns the listener.
    manager.PostToMessageThread(1);
    EXPECT_TRUE(listener.mEvents.empty());
}

TEST_F(PresetManagerTest, AnnouncementsNeedListeners)
{
    mManager.OnPresetLoaded(Preset("Lead 1"), 0);
    // The modified mark is set even when nobody listens. The announcement stays in its empty
    // state, with no name and index -1.
    mManager.OnParameterEdited(7, 0, 0);
    EXPECT_TRUE(mManager.IsModified());
    EXPECT_EQ(mManager.GetModifiedMarker(), "*");
    EXPECT_EQ(mManager.GetAnnouncement().mIdentity.mName, "");
    EXPECT_EQ(mManager.GetAnnouncement().mIndex, -1);

    RecordingListener listener;
    mManager.AddListener(&listener);
    // The preset is a single, so index 3 names no child: the announcement carries the preset
    // itself with -1.
    mManager.OnParameterEdited(7, 0, 3);
    mManager.MarkEditedPresetModified(2);
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"identity Lead 1 0 -1", "identity Lead 1 2 -1"}));
}

TEST_F(PresetManagerTest, OnParameterEditedPicksTheSingle)
{
    RecordingListener listener;
    mManager.AddListener(&listener);
    PresetData edited = HostMulti("Duo", "A", "B");
    // Makes child 1 a multi of its own with two entries, while child 0 stays single, so both ways
    // of looking up a single are reached.
    edited.mChildren[1].mMode = 1;
    edited.mChildGroups[1] = {Identity("B1"), Identity("B2")};
    mManager.OnPresetLoaded(edited, 0);
    // The load above has already sent a "current" event, which would get in the way of the exact
    // comparison.
    listener.mEvents.clear();

    mManager.OnParameterEdited(0, 0, 1); // multi: child 1
    mManager.OnParameterEdited(0, 0, 5); // beyond the children: the preset
    mManager.OnParameterEdited(0, 2, 1); // child 1 is multi: entry 1 of group 1
    mManager.OnParameterEdited(0, 1, 0); // child 0 is single
    mManager.OnParameterEdited(0, 3, 0); // no child 2: nothing
    // Five calls give four events. Part 2 with single 1 goes to group 1, entry 1, which is B2.
    // Part 1 has a single child, so A is announced with index -1. Part 3 has no child and stays
    // silent.
    EXPECT_EQ(listener.mEvents,
              (std::vector<std::string>{"identity B 0 1", "identity Duo 0 -1", "identity B2 2 1", "identity A 1 -1"}));
}

TEST_F(PresetManagerTest, OnPresetLoadedReplacesOrMerges)
{
    RecordingListener listener;
    mManager.AddListener(&listener);
    PresetData whole = HostMulti("Duo", "A", "B");
    // The groups are removed so that the load has to rebuild them: two children must end up with
    // two groups, because later code indexes both lists by the same number.
    whole.mChildGroups.clear();
    mManager.OnPresetLoaded(whole, 0);
    EXPECT_EQ(mManager.GetEditedPreset().mChildGroups.size(), 2u);
    EXPECT_FALSE(mManager.IsModified());
    // The edited preset's versions come from the wrapper.
    EXPECT_EQ(mManager.GetEditedPreset().mChildren[0].mVersion, kOwnInstrumentVersion);
    EXPECT_EQ(listener.mEvents, std::vector<std::string>{"current"});

    // A single loaded into part 2 replaces everything.
    mManager.MarkCurrentPresetModified();
    mManager.OnPresetLoaded(Preset("Solo"), 2);
    EXPECT_EQ(mManager.GetEditedPreset().mId.mName, "Solo");
    EXPECT_FALSE(mManager.IsModified());

    // A multi loaded into part 2 is merged into part 2.
    mManager.OnPresetLoaded(HostMulti("Duo", "A", "B"), 0);
    // Marked before the merge, since a merge must not clear the mark as a full load does: the
    // result is no longer what any file holds.
    mManager.MarkEditedPresetModified(0);
    // Differs from the edited preset in both children, so taking over too much would show as "C"
    // in part 1.
    PresetData other = HostMulti("Other", "C", "D");
    other.mChildren[1].mInstrumentIndex = 12;
    other.mChildren[1].mVariationIndex = 3;
    other.mChildGroups[1] = {Identity("D1")};
    // Holds one value the edited preset has too and one it lacks, and nothing for part 1 or
    // "Master".
    other.mFloatValues = {{"_Slot2_Level", 0.9f}, {"_Slot2_Cutoff", 0.4f}};
    mManager.OnPresetLoaded(other, 2);
    const PresetData merged = mManager.GetEditedPreset();
    EXPECT_TRUE(mManager.IsModified());
    EXPECT_EQ(merged.mId.mName, "Duo");
    EXPECT_EQ(merged.mChildren[0].mName, "A");
    EXPECT_EQ(merged.mChildren[1].mName, "D");
    ASSERT_EQ(merged.mChildGroups[1].size(), 1u);
    EXPECT_EQ(merged.mChildGroups[1][0].mName, "D1");
    // The part fields of the preset follow the merged child: instrument 12 and variation 3 come
    // from child 1 of the loaded preset.
    EXPECT_EQ(merged.mId.mInstrumentPart2, 12u);
    EXPECT_EQ(merged.mId.mInstrumentPart2VariationIdx, 3);
    // Slot 2's level changes from 0.2 to 0.9 and its cutoff is added. Slot 1 and "Master" keep 0.1
    // and 0.3, so values that the loaded preset does not mention are not reset.
    EXPECT_EQ(merged.mFloatValues,
              (std::map<std::string, float>{
                  {"_Slot1_Level", 0.1f}, {"_Slot2_Level", 0.9f}, {"_Slot2_Cutoff", 0.4f}, {"Master", 0.3f}}));
}

TEST_F(PresetManagerTest, ConvertToSingleNamesAfterThePartThatStays)
{
    struct Case
    {
        std::size_t children;
        std::int32_t part;
        const char* name;
    };
    // The argument is the part that goes: removing part 2 leaves A, removing part 1 leaves B. With
    // one or three children there is no single remaining part, and the name Duo stays.
    for (const Case& c : {Case{2, 2, "A"}, Case{2, 1, "B"}, Case{1, 2, "Duo"}, Case{3, 2, "Duo"}})
    {
        PresetData preset = HostMulti("Duo", "A", "B");
        // Shortens the list to one child or fills it up with a third called C, as the row demands.
        preset.mChildren.resize(c.children, Identity("C"));
        mManager.OnPresetLoaded(preset, 0);
        EXPECT_TRUE(mManager.ConvertToSingle(c.part));
        EXPECT_EQ(mManager.GetEditedIdentity().mName, c.name) << c.children << " " << c.part;
        EXPECT_EQ(mManager.GetEditedIdentity().mMode, 0);
        // The conversion does not count as an edit by the user, unlike ConvertToMulti, which sets
        // the mark.
        EXPECT_FALSE(mManager.IsModified());
    }
}

TEST_F(PresetManagerTest, ConvertToMulti)
{
    PresetData preset = HostMulti("Duo", "A", "B");
    preset.mId.mMode = 0;
    // Both parts name an instrument, which is what the flag for both parts is checked against
    // below.
    preset.mId.mInstrumentPart1 = 84;
    preset.mId.mInstrumentPart2 = 84;
    mManager.OnPresetLoaded(preset, 0);
    EXPECT_TRUE(mManager.ConvertToMulti());
    const PresetDataId id = mManager.GetEditedIdentity();
    EXPECT_EQ(id.mMode, 1);
    EXPECT_TRUE(id.mConvertedToMulti);
    EXPECT_TRUE(id.mBothParts);
    EXPECT_TRUE(mManager.IsModified());
    EXPECT_EQ(mManager.mStats, std::vector<std::string>{"Multi/Convert To Multi"});

    PresetData edition50 = preset;
    // The same preset with another instrument number: the two part numbers are still set, but the
    // flag for both parts must stay off.
    edition50.mId.mInstrumentIndex = 50;
    mManager.OnPresetLoaded(edition50, 0);
    mManager.ConvertToMulti();
    EXPECT_FALSE(mManager.GetEditedIdentity().mBothParts);
}

TEST_F(PresetManagerTest, SingleToMultiOfTheCurrentPart)
{
    // Already multi: only the log line.
    mManager.OnPresetLoaded(HostMulti("Duo", "A", "B"), 0);
    // The state before the call, to show that a preset that is already multi is left as it is.
    const PresetData before = mManager.GetEditedPreset();
    mManager.ConvertCurrentEditedPresetFromSingleToMulti(false);
    EXPECT_TRUE(presettest::Same(before, mManager.GetEditedPreset()));
    EXPECT_TRUE(mManager.mMultiUpdates.empty());

    // Part 1 of a host preset: its child group gets the part's two singles.
    mManager.SetCurrentSlot(1);
    PresetData host = HostMulti("Duo", "A", "B");
    // Besides the preset, the child has to carry the host's instrument number here, so that the
    // part itself can become a multi.
    host.mChildren[0].mInstrumentIndex = PresetHostInstrumentIndex;
    mManager.OnPresetLoaded(host, 0);
    mManager.ConvertCurrentEditedPresetFromSingleToMulti(false);
    PresetData edited = mManager.GetEditedPreset();
    EXPECT_EQ(edited.mChildren[0].mMode, 1);
    // The assertion guards the index below. The second entry is a copy of the former child A with
    // mode 0, because a group's entries are singles.
    ASSERT_EQ(edited.mChildGroups[0].size(), 2u);
    EXPECT_EQ(edited.mChildGroups[0][1].mName, "A");
    EXPECT_EQ(edited.mChildGroups[0][1].mMode, 0);
    // With slot 1 selected the current child list is the group of that part, not the list of the
    // two parts.
    EXPECT_EQ(mManager.GetCurrentChildList().size(), 2u);
    EXPECT_EQ(mManager.mMultiUpdates, std::vector<std::int32_t>{1});

    // Going back changes the mode alone. The group keeps its two entries, so nothing of the second
    // single is thrown away.
    mManager.ConvertCurrentEditedPresetFromMultiToSingle();
    EXPECT_EQ(mManager.GetEditedPreset().mChildren[0].mMode, 0);
    EXPECT_EQ(mManager.GetEditedPreset().mChildGroups[0].size(), 2u);

    // This instrument has no parts: the list empties and the mode is set.
    mManager.SetCurrentSlot(0);
    PresetData own = Preset("Own");
    // One child is put in so that the emptying of the list can be seen.
    own.mChildren = {Identity("x")};
    mManager.OnPresetLoaded(own, 0);
    mManager.ConvertCurrentEditedPresetFromSingleToMulti(true);
    edited = mManager.GetEditedPreset();
    EXPECT_TRUE(edited.mChildren.empty());
    // Without parts the mode is set on the preset itself, not on a child as in the host case
    // above.
    EXPECT_EQ(edited.mId.mMode, 1);
}

TEST_F(PresetManagerTest, SetEditedIdentity)
{
    mManager.OnPresetLoaded(Preset("Old"), 0);
    mManager.SetEditedIdentity(Identity("New"), OwnInstrumentIndex);
    EXPECT_EQ(mManager.GetEditedIdentity().mName, "New");
    EXPECT_TRUE(mManager.GetEditedPreset().mChildren.empty());

    // A single shown by the preset-host product: held in part 1.
    mManager.SetEditedIdentity(Identity("Single"), PresetHostInstrumentIndex);
    PresetData edited = mManager.GetEditedPreset();
    EXPECT_EQ(edited.mId.mInstrumentIndex, PresetHostInstrumentIndex);
    EXPECT_EQ(edited.mId.mMode, 0);
    // Two entries even though one single is shown, because the host works with two parts; the
    // second is an identity without a name.
    ASSERT_EQ(edited.mChildren.size(), 2u);
    EXPECT_EQ(edited.mChildren[0].mName, "Single");
    EXPECT_EQ(edited.mChildren[1].mName, "");

    // A multi of the host keeps its children.
    PresetDataId multi = Identity("Multi", 1);
    // Mode 1 is what separates this case from the one before: the identity is taken as the
    // preset's own and is not put into part 1.
    multi.mMode = 1;
    mManager.SetEditedIdentity(multi, PresetHostInstrumentIndex);
    edited = mManager.GetEditedPreset();
    // The identity came with instrument 1, which is replaced by the host's number.
    EXPECT_EQ(edited.mId.mInstrumentIndex, PresetHostInstrumentIndex);
    EXPECT_EQ(edited.mChildren[0].mName, "Single");
}

TEST_F(PresetManagerTest, SetChildName)
{
    RecordingListener listener;
    mManager.AddListener(&listener);
    PresetData preset = HostMulti("Duo", "A", "B");
    preset.mChildGroups[1] = {Identity("B1"), Identity("B2")};
    mManager.OnPresetLoaded(preset, 0);
    listener.mEvents.clear();
    // Index 5 lies beyond the two children and part 3 in the next call does not exist. Both calls
    // must change nothing, not even the modified mark.
    mManager.SetChildName("Z", 0, 5);
    mManager.SetChildName("Z", 3, 0);
    EXPECT_FALSE(mManager.IsModified());
    mManager.SetChildName("A2", 0, 0);
    // Part 2 with index 1 addresses entry 1 of group 1, whereas part 0 in the call before
    // addresses the child list directly.
    mManager.SetChildName("B9", 2, 1);
    const PresetData edited = mManager.GetEditedPreset();
    EXPECT_EQ(edited.mChildren[0].mName, "A2");
    EXPECT_EQ(edited.mChildGroups[1][1].mName, "B9");
    EXPECT_TRUE(mManager.IsModified());
    // For an entry in a group the event carries the name of the child that owns the group, B, and
    // not the new name B9.
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"identity A2 0 0", "identity B 2 1"}));
}

TEST_F(PresetManagerTest, LoadAppliesThroughTheWrapper)
{
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    auto browser = std::make_unique<FakeBrowser>();
    // Kept because the manager takes ownership; the pointer is used to read the recorded names
    // afterwards.
    FakeBrowser* browserView = browser.get();
    mManager.SetPresetBrowserController(std::move(browser));

    PresetData nameless = Preset("");
    // Refused before the wrapper is asked to do anything, so a preset without a name changes no
    // parameter.
    EXPECT_FALSE(mManager.Load(nameless, {}));
    EXPECT_NE(log.Text().find("[ Veloran::JuceVeloranLib::PresetLoader::LoadPreset ] can not load a preset that "
                              "has no bank nor preset name : p :  sd"),
              std::string::npos);
    EXPECT_TRUE(mWrapper->mApplyFilters.empty());

    PresetData preset = Preset("Lead 1");
    ASSERT_TRUE(mManager.Load(preset, {}));
    // The second load of the same preset differs just by this switch, so the change of filter
    // below must come from it.
    mManager.mLoadingState = true;
    ASSERT_TRUE(mManager.Load(preset, {}));
    EXPECT_EQ(mWrapper->mApplyFilters,
              (std::vector<PresetParamFilter>{PresetParamFilter::PresetLoad(), PresetParamFilter::StateLoad()}));
    EXPECT_EQ(mManager.GetEditedIdentity().mName, "Lead 1");
    EXPECT_EQ(browserView->mLoaded, (std::vector<std::string>{"Lead 1", "Lead 1"}));
    // The applied preset was stamped with this instrument's version.
    EXPECT_EQ(preset.mId.mVersion, kOwnInstrumentVersion);
    // Stops here if nothing was applied, since back() on an empty vector is undefined.
    ASSERT_FALSE(mWrapper->mApplied.empty());
    EXPECT_EQ(mWrapper->mApplied.back().second, kApplyModeState);
}

TEST_F(PresetManagerTest, NewerPresetIsRefusedBeforeAnythingIsApplied)
{
    mManager.OnPresetLoaded(Preset("Current"), 0);
    PresetData newer = Preset("Newer");
    // Newer in its second number than what this instrument accepts, which is enough to refuse the
    // preset.
    newer.mId.mVersion = "1.1";
    EXPECT_FALSE(mManager.Load(newer, {}));
    EXPECT_TRUE(mWrapper->mApplied.empty());
    EXPECT_TRUE(mWrapper->mApplyFilters.empty());
    // The edited preset is still the one from before: the version check has to come ahead of both
    // applying and replacing.
    EXPECT_EQ(mManager.GetEditedIdentity().mName, "Current");
    EXPECT_EQ(newer.mId.mVersion, "1.1"); // not stamped either

    PresetData older = Preset("Older");
    // Accepted in spite of its large third and fourth numbers, because just the first two take
    // part in the comparison.
    older.mId.mVersion = "1.0.9.9999";
    EXPECT_TRUE(mManager.Load(older, {}));
    EXPECT_EQ(mManager.GetEditedIdentity().mName, "Older");
}

TEST(PresetVersions, IsVersionNewer)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool newer;
    };
    // Numbers are compared as numbers, so 1.10 is newer than 1.9, and 1.2.9 is not newer than
    // 1.2.0 as the third number does not count. Empty or non-numeric parts count as 0, which makes
    // "1..2" equal to 1.0. A number too large for 32 bits must still compare as larger, not wrap
    // around.
    for (const Case& c : {Case{"2", "1.9", true}, Case{"1.10", "1.9", true}, Case{"1.2.9", "1.2.0", false},
                          Case{"", "0", false}, Case{".", "0.0", false}, Case{"abc", "0", false},
                          Case{"99999999999.1", "2.0", true}, Case{"1..2", "1.0", false}, Case{"5.4.10.B", "5.3", true},
                          Case{"1.0", "1.0.0.3538", false}, Case{" 3", "2", true}})
        EXPECT_EQ(IsVersionNewer(c.a, c.b), c.newer) << c.a << " / " << c.b;
}

TEST_F(PresetManagerTest, WithoutWrapper)
{
    TestManager manager;
    PresetData preset = Preset("Lead 1");
    // Caught by hand instead of with EXPECT_THROW so that the message can be checked as well.
    try
    {
        manager.Load(preset, {});
        FAIL();
    }
    catch (const Veloran::CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("You need to define a mPresetParamWrapper to use this function "),
                  std::string::npos);
    }
    // Starts with one entry to show that without a wrapper the lists are left untouched, not
    // cleared.
    std::vector<std::uint32_t> ids{42};
    manager.ListParamIds(ids, 0);
    manager.ListMidiAssignableParamIds(ids, 0);
    EXPECT_EQ(ids, std::vector<std::uint32_t>{42});
    EXPECT_EQ(manager.GetParamName(1), "");
    EXPECT_EQ(manager.GetParamDisplayName(1), "");
    // The two ways to get the browser differ when there is none: the requiring one throws, the
    // other returns null.
    EXPECT_THROW(manager.RequirePresetBrowserController(), std::runtime_error);
    EXPECT_EQ(manager.GetPresetBrowserController(), nullptr);
    // Without a loader the request is answered with 1 and does not throw.
    EXPECT_EQ(manager.LoadPresetFromInfo({}), 1);
}

TEST_F(PresetManagerTest, ParamListsAndSinglesUseTheirOwnFilter)
{
    std::vector<std::uint32_t> ids;
    // Leaves its filter behind on the wrapper, which is the state the next call has to cope with.
    mManager.ListMidiAssignableParamIds(ids, 0);
    EXPECT_EQ(mWrapper->GetFilter(), PresetParamFilter::MidiAssignable());
    // The whole list, whatever filter an earlier call set on the wrapper.
    mManager.ListParamIds(ids, 0);
    EXPECT_EQ(mWrapper->mListFilters,
              (std::vector<PresetParamFilter>{PresetParamFilter::MidiAssignable(), PresetParamFilter::None()}));
    EXPECT_EQ(mManager.GetParamDisplayName(3), "Display 3");

    // Drops earlier records so that the comparison below sees just what the copy applied.
    mWrapper->mApplied.clear();
    EXPECT_TRUE(mManager.CopySingleInCurrentPart(0, 1));
    // The copy counts as an edit of the preset and not as a load, and it leaves the edit filter
    // set.
    EXPECT_EQ(mWrapper->GetFilter(), PresetParamFilter::PresetEdit());
    // Loading is switched on before the values are applied and off afterwards; if it stayed on,
    // the manager would go on as if a load were running.
    EXPECT_EQ(mManager.mLoadingCalls, (std::vector<std::string>{"1 0", "0 0"}));
    // Only the destination single's parameters, through the edit path.
    EXPECT_EQ(mWrapper->mApplied, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{1, 2}, {3, 2}}));

    const PresetData gathered = mManager.GatherPresetDataToSave();
    EXPECT_EQ(mWrapper->GetFilter(), PresetParamFilter::PresetSave());
    EXPECT_EQ(mWrapper->mListFilters.back(), PresetParamFilter::PresetSave());
    // One value for each of the three ids the wrapper lists.
    EXPECT_EQ(gathered.mFloatValues.size(), 3u);
}

namespace
{
// Two voices of two parameters each, named after the voice's part:
// ids 1, 2 are voice 0 ("Voice1_"), ids 3, 4 voice 1 ("Voice2_").
class VoiceWrapper : public IPresetParamWrapper
{
public:
    using IPresetParamWrapper::IPresetParamWrapper;
    static std::string Name(std::uint32_t id)
    {
        // Ids count from 1, so integer division pairs them: ids 1 and 2 give voice 1, ids 3 and 4
        // give voice 2. Odd ids are the cutoff, even ones the drive.
        return "Voice" + std::to_string((id + 1) / 2) + (id % 2 == 1 ? "_Cutoff" : "_Drive");
    }
    void ApplyParamValue(const PresetData& preset, std::uint32_t id, std::int32_t, std::int32_t mode) override
    {
        const auto found = preset.mFloatValues.find(Name(id));
        // A name missing from the preset gives 0, so a copy that failed to rename its values would
        // show up as zeros in the destination voice.
        mValues[id] = found != preset.mFloatValues.end() ? found->second : 0.0f;
        mModes.push_back(mode);
    }
    void ReadParamValue(PresetData& preset, std::uint32_t id, std::int32_t) override
    {
        preset.mFloatValues[Name(id)] = mValues[id];
    }
    std::string GetParamDisplayName(std::uint32_t id) override { return Name(id); }
    std::string GetParamName(std::uint32_t id) override { return Name(id); }
    // Counts voices from 0, unlike the names: ids 1 and 2 give 0, ids 3 and 4 give 1.
    std::int32_t GetParamSingleId(std::uint32_t id) override { return static_cast<std::int32_t>((id - 1) / 2); }
    void ListParamIds(std::vector<std::uint32_t>& ids, std::uint32_t, std::int32_t, const PresetParamFilter&) override
    {
        ids.insert(ids.end(), {1, 2, 3, 4});
    }
    // Four different values, so that a swapped or skipped parameter can be told apart.
    std::map<std::uint32_t, float> mValues{{1, 0.7f}, {2, 0.6f}, {3, 0.1f}, {4, 0.2f}};
    std::vector<std::int32_t> mModes;
};
} // namespace

TEST_F(PresetManagerTest, CopyingAPresetChildGivesTheOtherChildItsValues)
{
    auto owned = std::make_unique<VoiceWrapper>(&mManager);
    // From here on the fixture's own wrapper has been replaced; the test works with this reference
    // instead.
    VoiceWrapper& wrapper = *owned;
    mManager.SetPresetParamWrapper(std::move(owned));
    mManager.OnPresetLoaded(Preset("Pad", 13), 0);

    EXPECT_TRUE(mManager.CopyPresetChild(0, 1));
    // Voice 1's 0.7 and 0.6 arrive in ids 3 and 4. The wrapper looks values up by name, so the
    // copy has to hand them over under the names of "Voice2_". The source keeps its values.
    EXPECT_EQ(wrapper.mValues, (std::map<std::uint32_t, float>{{1, 0.7f}, {2, 0.6f}, {3, 0.7f}, {4, 0.6f}}));
    // As one preset change, through the edit path, the destination's parameters only.
    EXPECT_EQ(mManager.mLoadingCalls, (std::vector<std::string>{"1 0", "0 0"}));
    EXPECT_EQ(wrapper.GetFilter(), PresetParamFilter::PresetEdit());
    // Two entries for two parameters: the source voice must not be applied again.
    EXPECT_EQ(wrapper.mModes, (std::vector<std::int32_t>{2, 2}));
}

TEST_F(PresetManagerTest, APresetChildThatCannotBeCopiedLeavesEveryValue)
{
    struct Case
    {
        const char* label;
        std::int32_t instrument;
        std::int32_t from;
        std::int32_t to;
    };
    // The first four rows have child numbers that cannot work, the fifth has a source for which
    // the wrapper lists no parameters, and the last two have an instrument that is not handled by
    // this copy.
    for (const Case& c : {Case{"same child", 13, 1, 1}, Case{"no source", 13, -1, 1}, Case{"no destination", 13, 0, -1},
                          Case{"a child past the twelve voices", 13, 0, 12}, Case{"a child without values", 13, 2, 1},
                          Case{"an instrument without part names", OwnInstrumentIndex, 0, 1},
                          Case{"the preset-host product", PresetHostInstrumentIndex, 0, 1}})
    {
        SCOPED_TRACE(c.label);
        logtest::ConfiguredLog log(presettest::kPresetLogConf);
        // A new manager for each row, so values and loading calls of one case cannot hide those of
        // another.
        TestManager manager;
        auto owned = std::make_unique<VoiceWrapper>(&manager);
        VoiceWrapper& wrapper = *owned;
        manager.SetPresetParamWrapper(std::move(owned));
        manager.OnPresetLoaded(Preset("Pad", c.instrument), 0);
        const std::map<std::uint32_t, float> before = wrapper.mValues;
        EXPECT_FALSE(manager.CopyPresetChild(c.from, c.to));
        EXPECT_EQ(wrapper.mValues, before);
        EXPECT_TRUE(wrapper.mModes.empty());
        // Not even the loading flag may be touched, so the checks have to come before loading is
        // switched on.
        EXPECT_TRUE(manager.mLoadingCalls.empty());
        // Refusals are silent for the caller apart from the false result; the log names both
        // children and the preset.
        EXPECT_NE(log.Text().find("Preset child " + std::to_string(c.from) + " not copied onto child " +
                                  std::to_string(c.to) + ": p : Pad"),
                  std::string::npos)
            << log.Text();
    }

    TestManager bare;
    try
    {
        bare.CopyPresetChild(0, 1);
        FAIL() << "a manager without a wrapper copies nothing";
    }
    catch (const Veloran::CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("You need to define a mPresetParamWrapper to use this function "),
                  std::string::npos);
    }
    // The exception leaves the function early. Had loading been switched on before, nothing would
    // switch it off again.
    EXPECT_TRUE(bare.mLoadingCalls.empty()) << "the preset loading flag is not left set";
}

TEST_F(PresetManagerTest, LoadSinglePresetInPart)
{
    logtest::TempDir dir;
    PresetData stored = presettest::MakeDemoInstrumentPreset("Stored");
    ASSERT_TRUE(PresetData::WritePresetFile(dir / "Stored", stored));
    auto browser = std::make_unique<FakeBrowser>();
    browser->mPath = dir / "Stored";
    mManager.SetPresetBrowserController(std::move(browser));

    PresetData edited = Preset("Edited");
    // Mode 1 with two children gives the current part two singles, S0 and S1, which the index
    // argument selects from.
    edited.mId.mMode = 1;
    edited.mChildren = {Identity("S0"), Identity("S1")};
    mManager.OnPresetLoaded(edited, 0);
    // Part -1 is accepted and here works on the current part, as the loading calls for part 0
    // show.
    EXPECT_TRUE(mManager.LoadSinglePresetInPart(Identity("Stored"), -1, 1));
    EXPECT_EQ(mManager.mLoadingCalls, (std::vector<std::string>{"1 0", "0 0"}));
    // The parameters of single 1, through the edit path.
    EXPECT_EQ(mWrapper->mApplied, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{1, 2}, {3, 2}}));
    EXPECT_EQ(mManager.GetCurrentChildList()[1].mName, "Stored");

    // A preset that cannot be found still applies: every value is missing.
    mWrapper->mApplied.clear();
    mManager.SetPresetBrowserController(std::make_unique<FakeBrowser>());
    EXPECT_TRUE(mManager.LoadSinglePresetInPart(Identity("Gone"), 0, 0));
    // Single 0 owns just id 2 in the fake wrapper, hence one applied parameter. The name is taken
    // over even though no file was found.
    EXPECT_EQ(mWrapper->mApplied.size(), 1u);
    EXPECT_EQ(mManager.GetCurrentChildList()[0].mName, "Gone");
}

TEST_F(PresetManagerTest, PartOperationsOfTheMultiLoader)
{
    logtest::TempDir dir;
    PresetData stored = presettest::MakeDemoInstrumentPreset("Stored");
    ASSERT_TRUE(PresetData::WritePresetFile(dir / "Stored", stored));
    // The unnamed stream is destroyed at the end of the statement, which closes the file before it
    // is read.
    std::ofstream(dir / "Broken") << "not a preset";
    auto browser = std::make_unique<FakeBrowser>();
    FakeBrowser* view = browser.get();
    mManager.SetPresetBrowserController(std::move(browser));
    PresetData edited = Preset("Edited");
    edited.mId.mMode = 1;
    edited.mChildren = {Identity("S0"), Identity("S1")};
    mManager.OnPresetLoaded(edited, 0);

    // A preset that cannot be found or read changes no part and no value.
    for (const std::string& path : {std::string(), dir / "Broken"})
    {
        view->mPath = path;
        mWrapper->mApplied.clear();
        // Stricter than LoadSinglePresetInPart, which goes ahead without a file: here both an
        // empty path and an unreadable file refuse the load.
        EXPECT_FALSE(mManager.LoadPresetIntoPart(Identity("Stored"), 0, 1)) << path;
        EXPECT_TRUE(mWrapper->mApplied.empty()) << path;
        EXPECT_EQ(mManager.GetCurrentChildList()[1].mName, "S1") << path;
    }
    view->mPath = dir / "Stored";
    EXPECT_TRUE(mManager.LoadPresetIntoPart(Identity("Stored"), 0, 1));
    // The same call with a readable file, so the refusals above were due to the file and not to
    // the arguments.
    EXPECT_EQ(mManager.GetCurrentChildList()[1].mName, "Stored");

    // Entries beyond the list are not added.
    mManager.SetCurrentChildList({Identity("A"), Identity("B"), Identity("C")});
    // Three identities are offered to a list of two: A and B replace the entries and C is dropped,
    // so the number of singles stays fixed.
    EXPECT_EQ(mManager.GetCurrentChildList().size(), 2u);
    EXPECT_EQ(mManager.GetCurrentChildList()[0].mName, "A");

    // A reset applies nothing but the single's own parameters, while loading.
    mWrapper->mApplied.clear();
    // The earlier loads have left calls here, and the exact comparison below is about the reset
    // alone.
    mManager.mLoadingCalls.clear();
    mManager.ResetSingleToDefaults(1);
    EXPECT_EQ(mWrapper->mApplied, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{1, 2}, {3, 2}}));
    EXPECT_EQ(mManager.mLoadingCalls, (std::vector<std::string>{"1 0", "0 0"}));
}

TEST_F(PresetManagerTest, LoaderRequests)
{
    auto loader = std::make_unique<FakeLoader>();
    // The loader moves into the manager's constructor; this pointer stays valid as long as that
    // manager lives.
    FakeLoader* view = loader.get();
    TestManager manager(std::move(loader));
    PresetToLoadInfo request;
    request.mPresetPathToLoad = "/x";
    request.mTableSelector = 1;
    EXPECT_EQ(manager.LoadPresetFromInfo(request), 7);
    // The request has to arrive unchanged, table selector included.
    EXPECT_EQ(view->GetPendingRequest(), request);
    manager.ResetLoaderRequest();
    EXPECT_EQ(view->GetPendingRequest(), PresetToLoadInfo());
    // Resetting clears the pending request and also calls the loader's data reset, once.
    EXPECT_EQ(view->mResets, 1);
}

// A selection brought back is read at once with its load kind as read flags;
// a temporary copy's file name and folder never become the preset's own.
TEST_F(PresetManagerTest, ASelectionIsLoadedAgainWithItsLoadKind)
{
    struct Case
    {
        PresetSelectionState mState;
        std::uint32_t mReadFlags;
    };
    // The load kind is used as read flags: 2 stays 2 and 3 stays 3. For a temporary copy 3 becomes
    // 2, because flag 1 would rename the preset after the temporary file and its folder.
    const std::vector<Case> cases = {
        {{"/p/Warm", 3, 2, false}, 2u},
        {{"/p/Warm", 3, 3, false}, 3u},
        {{"/tmp/Warm", 3, 3, true}, 2u},
        {{"/tmp/Warm", 3, 2, true}, 2u},
    };
    for (const Case& c : cases)
    {
        auto loader = std::make_unique<FakeLoader>();
        FakeLoader* view = loader.get();
        TestManager manager(std::move(loader));
        EXPECT_EQ(manager.LoadPresetState(c.mState), 7);
        PresetToLoadInfo expected;
        expected.mPresetPathToLoad = c.mState.mPath;
        expected.mTargetInstrument = c.mState.mInstrumentId;
        expected.mReadFlags = c.mReadFlags;
        expected.mTableSelector = 0;
        // Comparing the whole request also catches fields that the manager should have left at
        // their defaults.
        EXPECT_EQ(view->GetPendingRequest(), expected) << c.mState.mLoadKind << " " << c.mState.mTemporary;
    }
}

TEST_F(PresetManagerTest, FlagsKeptForClients)
{
    EXPECT_FALSE(mManager.GetClientFlag());
    mManager.SetClientFlag(true);
    EXPECT_TRUE(mManager.GetClientFlag());
    mManager.SetEditedFavoriteFlag(true);
    PresetData commented = Preset("C");
    // A comment that is really there, so that the empty one below proves the clearing.
    commented.mId.mComment = "note";
    mManager.OnPresetLoaded(commented, 0);
    // Set again, because loading a preset replaced the identity that held the first mark.
    mManager.SetEditedFavoriteFlag(true);
    mManager.ClearEditedComment();
    EXPECT_TRUE(mManager.GetEditedIdentity().mFavorite);
    EXPECT_EQ(mManager.GetEditedIdentity().mComment, "");
    EXPECT_EQ(mManager.GetPresetsRoot(), "./");
    mManager.SetLoadingFromUndo(true);
    EXPECT_TRUE(Inside(static_cast<IPresetManager&>(mManager)).IsLoadingFromUndo());
}

// A worker loads and marks parts while the message thread edits, reads and
// delivers: every access to the edited preset goes through the manager's lock.
TEST_F(PresetManagerTest, WorkerAndMessageThreadShareTheEditedPreset)
{
    RecordingListener listener;
    mManager.AddListener(&listener);
    mManager.OnPresetLoaded(HostMulti("Duo", "A", "B"), 0);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 300; ++i)
        {
            PresetData loaded = HostMulti("Loaded " + std::to_string(i), "A", "B");
            // The part runs through 0, 1 and 2, so whole replacements alternate with merges into
            // either part.
            mManager.OnPresetLoaded(loaded, static_cast<std::uint32_t>(i % 3));
            mManager.MarkEditedPresetModified(i % 3);
            mManager.OnParameterEdited(0, i % 3, 0);
            (void)Inside(static_cast<IPresetManager&>(mManager)).GetPresetState();
        }
        done = true;
    });
    int rounds = 0;
    // At least ten rounds even if the worker finishes first, and otherwise as long as it runs, so
    // the two threads really overlap.
    while (!done || rounds < 10)
    {
        mManager.SetChildName("N" + std::to_string(rounds), 0, 0);
        mManager.SetEditedFavoriteFlag(rounds % 2 == 0);
        (void)mManager.GetModifiedMarker();
        (void)mManager.GetCurrentChildList();
        mManager.ConvertToMulti();
        mManager.SetEditedIdentity(Identity("I"), PresetHostInstrumentIndex);
        // Delivers what the worker has posted so far, and does so on this thread, which keeps the
        // listener's unlocked list free of concurrent writes.
        mMessageThread->Pump();
        ++rounds;
    }
    worker.join();
    // The worker may have posted after the last round; nothing more can arrive once it has been
    // joined.
    mMessageThread->Pump();
    // Which name or mode wins depends on how the threads interleave, so no particular end state is
    // expected.
    EXPECT_FALSE(listener.mEvents.empty());
}
} // namespace
