/*
 * Checks how ParameterNotifier delivers changes to listeners and how BaseParameter::SetValue
 * decides when to notify, using InternalParam as the concrete parameter. RecordingListener writes
 * each call into a shared log, so a test can compare both the order and the content of
 * notifications. Listeners are kept per parameter id in an active and a pending table for each
 * slot, and only the active one is called. Registration is known on both sides, so a listener or a
 * notifier can be destroyed first. Several tests change registrations from inside a callback.
 */
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/tests/Inside.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using Veloran::Inside;
using namespace Veloran::WrapperLib;

using Veloran::Inside;

namespace
{
// The value is stored as a copy, so an entry stays valid after the notification that produced it
// has ended.
struct Call
{
    std::string mListener;
    ParamId mId;
    ParamValue mValue;
    ChangeSource mSource;
};

// Holds the log by reference, so the log has to be declared before the listener. Several listeners
// write to the same log, which is what makes the order between them visible.
class RecordingListener : public IParamListener
{
public:
    RecordingListener(std::string name, std::vector<Call>& log) : mName(std::move(name)), mLog(log) {}

    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override
    {
        // Logged before the hook runs, so calls triggered by the hook appear after this one in the
        // log.
        mLog.push_back({mName, id, value, source});
        // Calling an empty std::function throws, so listeners without a hook skip this.
        if (mOnCall)
            mOnCall(id, value, source);
    }

    std::function<void(ParamId, const ParamValue&, ChangeSource)> mOnCall;

private:
    std::string mName;
    std::vector<Call>& mLog;
};

// Reduces the log to listener names, for tests where only the call order matters.
std::vector<std::string> Names(const std::vector<Call>& log)
{
    std::vector<std::string> names;
    for (const Call& call : log)
        names.push_back(call.mListener);
    return names;
}

// Lives at namespace scope, so it outlasts each parameter constructed with it.
const ItemList kNoItems;

// Slot 0, index 5, internal, which gives 0x80000005: the top bit marks an internal id and each
// slot adds 1000000.
constexpr ParamId kId = MakeParamId(0, 5, true);

// Listeners are locals of the test bodies, so they are destroyed before these members and can
// still unregister from a living notifier.
class NotifierTest : public ::testing::Test
{
protected:
    ParameterNotifier mNotifier;
    std::vector<Call> mLog;
};
} // namespace

TEST_F(NotifierTest, CallsListenersOfTheIdInRegistrationOrderWithValueAndSource)
{
    RecordingListener a("a", mLog);
    RecordingListener b("b", mLog);
    RecordingListener other("other", mLog);
    mNotifier.AddListener(kId, &a);
    mNotifier.AddListener(kId, &b);
    // Registering the same listener twice for one id is not merged: it holds two places in the
    // order and is called twice.
    mNotifier.AddListener(kId, &a);
    mNotifier.AddListener(kId + 1, &other);
    // The same index in another slot is another parameter.
    mNotifier.AddListener(GetParamIdForSlot(kId, 1), &other);

    mNotifier.Notify(kId, ParamValue(0.25f), 13);

    EXPECT_EQ(Names(mLog), (std::vector<std::string>{"a", "b", "a"}));
    for (const Call& call : mLog)
    {
        EXPECT_EQ(call.mId, kId);
        EXPECT_EQ(call.mValue, ParamValue(0.25f));
        EXPECT_EQ(call.mSource, 13);
    }
    EXPECT_EQ(Inside(mNotifier).GetNbListeners(kId), 3u);
}

TEST_F(NotifierTest, SlotsOutsideTheThreeAreRefused)
{
    RecordingListener a("a", mLog);
    // Valid slots are 0 to 2, so 3 is the first one past the end. The id itself can still be
    // computed, which is why the notifier has to check the slot before it picks a table.
    const ParamId badSlot = MakeParamId(3, 1, false);
    mNotifier.AddListener(badSlot, &a);
    // The listener must not remember a registration the notifier refused. The cast hands Inside
    // the interface type rather than RecordingListener.
    EXPECT_EQ(Inside(static_cast<const Veloran::WrapperLib::IParamListener&>(a)).GetNbRegistrations(), 0u);
    mNotifier.Notify(badSlot, ParamValue(1.0f), 2);
    mNotifier.Notify(MakeParamId(2000, 1, true), ParamValue(1.0f), 2);
    EXPECT_TRUE(mLog.empty());
    // Removing for a refused slot has to be harmless too, since callers pair it with AddListener.
    mNotifier.RemoveListener(badSlot, &a);
}

TEST_F(NotifierTest, ListenerAddedDuringNotificationWaitsForTheNextOne)
{
    RecordingListener a("a", mLog);
    RecordingListener late("late", mLog);
    a.mOnCall = [&](ParamId, const ParamValue&, ChangeSource) {
        // The count is 1 only in the first round, so the second listener is added once and not
        // again on the next notification.
        if (Inside(mNotifier).GetNbListeners(kId) == 1)
            mNotifier.AddListener(kId, &late);
    };
    mNotifier.AddListener(kId, &a);
    mNotifier.Notify(kId, ParamValue(0.0f), 2);
    // The new listener is already in the table when the round continues, yet it is not called. A
    // round covers the listeners registered when it started.
    EXPECT_EQ(Names(mLog), (std::vector<std::string>{"a"}));
    mLog.clear();
    mNotifier.Notify(kId, ParamValue(0.0f), 2);
    EXPECT_EQ(Names(mLog), (std::vector<std::string>{"a", "late"}));
}

// Removal takes effect in the table at once, but the running round still reaches the listener
// because the object is alive. Code that unregisters inside a callback has to expect one more
// call.
TEST_F(NotifierTest, ListenerRemovedDuringNotificationIsStillCalledThatTime)
{
    RecordingListener a("a", mLog);
    RecordingListener b("b", mLog);
    a.mOnCall = [&](ParamId id, const ParamValue&, ChangeSource) { mNotifier.RemoveListener(id, &b); };
    mNotifier.AddListener(kId, &a);
    mNotifier.AddListener(kId, &b);
    mNotifier.Notify(kId, ParamValue(0.0f), 2);
    EXPECT_EQ(Names(mLog), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Inside(static_cast<const Veloran::WrapperLib::IParamListener&>(b)).GetNbRegistrations(), 0u);
}

// Unlike a removed listener, a destroyed one must be skipped in the running round, since calling
// it would use freed memory.
TEST_F(NotifierTest, ListenerDestroyedDuringNotificationIsNeverCalled)
{
    RecordingListener a("a", mLog);
    // Held by pointers so that the hook can destroy them in the middle of a round, while both are
    // still waiting for their turn.
    auto doomed = std::make_unique<RecordingListener>("doomed", mLog);
    auto unregisteredThenDoomed = std::make_unique<RecordingListener>("unregistered", mLog);
    a.mOnCall = [&](ParamId id, const ParamValue&, ChangeSource) {
        // Still registered at this point, so its destruction also has to take its entry out of the
        // table.
        doomed.reset();
        // Not registered any more when destroyed: it cannot tell the notifier.
        mNotifier.RemoveListener(id, unregisteredThenDoomed.get());
        unregisteredThenDoomed.reset();
    };
    mNotifier.AddListener(kId, &a);
    mNotifier.AddListener(kId, doomed.get());
    mNotifier.AddListener(kId, unregisteredThenDoomed.get());
    mNotifier.Notify(kId, ParamValue(0.0f), 2);
    EXPECT_EQ(Names(mLog), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Inside(mNotifier).GetNbListeners(kId), 1u);
}

TEST_F(NotifierTest, DestroyedListenerLeavesEveryTable)
{
    const ParamId slot1 = GetParamIdForSlot(kId, 1);
    const ParamId slot2Vst = MakeParamId(2, 7, false);
    {
        RecordingListener a("a", mLog);
        mNotifier.AddListener(kId, &a);
        mNotifier.AddListener(kId, &a);
        mNotifier.AddListener(slot1, &a);
        // Goes into the pending table only, so the destructor has to clean both kinds of table and
        // not just the active one.
        mNotifier.AddPendingListener(slot2Vst, &a);
        // Both tables of one slot at once.
        mNotifier.AddListener(slot1 + 1, &a);
        mNotifier.AddPendingListener(slot1 + 1, &a);
        // Registrations count ids, not table entries. The double registration of kId is one, and
        // the id present in both tables of slot 1 is one, so six calls give four.
        EXPECT_EQ(Inside(static_cast<const Veloran::WrapperLib::IParamListener&>(a)).GetNbRegistrations(), 4u);
    }
    EXPECT_EQ(Inside(mNotifier).GetNbListeners(kId), 0u);
    EXPECT_EQ(Inside(mNotifier).GetNbListeners(slot1), 0u);
    EXPECT_EQ(Inside(mNotifier).GetNbListeners(slot1 + 1), 0u);
    EXPECT_EQ(Inside(mNotifier).GetNbPendingListeners(slot1 + 1), 0u);
    EXPECT_EQ(Inside(mNotifier).GetNbPendingListeners(slot2Vst), 0u);
    // Brings the former pending table of slot 2 into use, so an entry left behind there would be
    // called by the next Notify.
    mNotifier.SwapSlotTables(2);
    mNotifier.Notify(slot2Vst, ParamValue(1.0f), 2);
    mNotifier.Notify(kId, ParamValue(1.0f), 2);
    EXPECT_TRUE(mLog.empty());
}

// Lets a slot's next set of listeners be prepared while the current set keeps receiving calls. The
// exchange switches from one set to the other in a single step.
TEST_F(NotifierTest, PendingListenersWaitUntilTheSlotsTablesAreExchanged)
{
    const ParamId id = MakeParamId(1, 3, false);
    const ParamId other = MakeParamId(2, 3, false);
    RecordingListener current("current", mLog);
    RecordingListener next("next", mLog);
    mNotifier.AddListener(id, &current);
    mNotifier.AddPendingListener(id, &next);
    mNotifier.AddPendingListener(other, &next);
    mNotifier.Notify(id, ParamValue(0.5f), 2);
    EXPECT_EQ(Names(mLog), (std::vector<std::string>{"current"}));
    mLog.clear();
    mNotifier.SwapSlotTables(1);
    mNotifier.Notify(id, ParamValue(0.5f), 2);
    EXPECT_EQ(Names(mLog), (std::vector<std::string>{"next"}));
    // The tables trade places and nothing is dropped: the remaining pending entry is the listener
    // that was active before the exchange.
    EXPECT_EQ(Inside(mNotifier).GetNbPendingListeners(id), 1u);
    // Another slot's pending table stays where it was.
    mLog.clear();
    mNotifier.Notify(other, ParamValue(0.5f), 2);
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(Inside(mNotifier).GetNbPendingListeners(other), 1u);
}

TEST_F(NotifierTest, RemovingPrefersTheActiveTable)
{
    const ParamId id = MakeParamId(1, 3, false);
    RecordingListener a("a", mLog);
    mNotifier.AddListener(id, &a);
    mNotifier.AddPendingListener(id, &a);
    // One call removes from one table only. A listener present in both needs two calls, and the
    // active entry goes first.
    mNotifier.RemoveListener(id, &a);
    EXPECT_EQ(Inside(mNotifier).GetNbListeners(id), 0u);
    EXPECT_EQ(Inside(mNotifier).GetNbPendingListeners(id), 1u);
    // Still followed through the pending table.
    EXPECT_EQ(a.FindNotifier(id), &mNotifier);
    mNotifier.RemoveListener(id, &a);
    EXPECT_EQ(Inside(mNotifier).GetNbPendingListeners(id), 0u);
    // The listener forgets the notifier only once no table holds it for this id. Forgetting
    // earlier would leave the pending entry behind when the listener is destroyed.
    EXPECT_EQ(a.FindNotifier(id), nullptr);
    // Not registered: a warning, nothing else.
    mNotifier.RemoveListener(id, &a);
    EXPECT_EQ(Inside(static_cast<const Veloran::WrapperLib::IParamListener&>(a)).GetNbRegistrations(), 0u);
}

TEST_F(NotifierTest, EmptyingOneSlotKeepsTheListenersOtherRegistrations)
{
    const ParamId slot0 = MakeParamId(0, 1, false);
    const ParamId slot1 = MakeParamId(1, 1, false);
    {
        RecordingListener a("a", mLog);
        mNotifier.AddListener(slot0, &a);
        mNotifier.AddListener(slot1, &a);
        // With false the active table is emptied, as the silent Notify below confirms. The
        // listener's record for slot 1 goes with it, while the one for slot 0 must stay so that
        // destruction still finds that entry.
        mNotifier.ClearSlotTable(1, false);
        EXPECT_EQ(a.FindNotifier(slot1), nullptr);
        EXPECT_EQ(a.FindNotifier(slot0), &mNotifier);
        mNotifier.Notify(slot1, ParamValue(0.0f), 2);
        EXPECT_TRUE(mLog.empty());
    }
    // The slot-0 entry went with the listener.
    EXPECT_EQ(Inside(mNotifier).GetNbListeners(slot0), 0u);
}

TEST_F(NotifierTest, AfterClearListenersForgetTheNotifierAndDestructionChangesNothing)
{
    auto a = std::make_unique<RecordingListener>("a", mLog);
    mNotifier.AddListener(kId, a.get());
    mNotifier.AddPendingListener(MakeParamId(2, 0, false), a.get());
    // Clear empties active and pending tables of all slots, makes the listeners forget the
    // notifier and leaves it shut down until Revive.
    mNotifier.Clear();
    EXPECT_TRUE(Inside(mNotifier).IsShutDown());
    EXPECT_EQ(Inside(static_cast<const Veloran::WrapperLib::IParamListener&>(*a)).GetNbRegistrations(), 0u);
    EXPECT_EQ(Inside(mNotifier).GetNbListeners(kId), 0u);
    // Destroyed while the notifier is shut down. The listener holds no registration any more, so
    // its destructor has nothing to remove.
    a.reset();
    mNotifier.Revive();
    EXPECT_FALSE(Inside(mNotifier).IsShutDown());
}

// The reverse lifetime: the notifier has to erase itself from its listeners when it goes, or the
// later destructor of the listener would reach into a dead object.
TEST(NotifierLifetime, NotifierDestroyedBeforeItsListeners)
{
    std::vector<Call> log;
    RecordingListener a("a", log);
    {
        ParameterNotifier notifier;
        notifier.AddListener(kId, &a);
    }
    EXPECT_EQ(Inside(static_cast<const Veloran::WrapperLib::IParamListener&>(a)).GetNbRegistrations(), 0u);
}

// BaseParameter::SetValue: what is stored and when listeners hear of it.
namespace
{
struct SetStep
{
    ParamValue mValue;
    NotifyMode mMode;
};

// mNotified lists the values listeners should receive, in order, and not the values stored.
// mChangedAfter is the expected flag after the last step.
struct SetValueCase
{
    const char* mName;
    ParamValue mInitial;
    std::vector<SetStep> mSteps;
    std::vector<ParamValue> mNotified;
    bool mChangedAfter;
};

// The local vector is gone after the return, so the result has to hold its own bytes.
ParamValue Bytes(std::initializer_list<std::uint8_t> bytes)
{
    const std::vector<std::uint8_t> v(bytes);
    return ParamValue(v.data(), v.size());
}
} // namespace

TEST(BaseParameterSetValue, NotifiesAsTheModeSays)
{
    // A silent set marks the parameter as changed, even with equal content, and a notification
    // clears the mark. kNotifyIfChanged notifies when the float differs or when the mark is set:
    // after silent 0.2, 0.3 and 0.4, setting 0.4 again still notifies once. Data counts as changed
    // each time, even with the same bytes.
    const std::vector<SetValueCase> cases = {
        {"mode 2 with the same float", 0.5f, {{0.5f, kNotifyIfChanged}}, {}, false},
        {"mode 2 with another float", 0.5f, {{0.75f, kNotifyIfChanged}}, {0.75f}, false},
        {"mode 1 with the same float", 0.5f, {{0.5f, kNotifyAlways}}, {0.5f}, false},
        {"mode 0 never", 0.5f, {{0.75f, kNotifyNever}, {0.5f, kNotifyNever}}, {}, true},
        {"three silent changes then mode 2 with the last value",
         0.1f,
         {{0.2f, kNotifyNever}, {0.3f, kNotifyNever}, {0.4f, kNotifyNever}, {0.4f, kNotifyIfChanged}},
         {0.4f},
         false},
        {"mode 2 twice with one value", 0.1f, {{0.2f, kNotifyIfChanged}, {0.2f, kNotifyIfChanged}}, {0.2f}, false},
        {"data with mode 2 and the same bytes",
         Bytes({1, 2}),
         {{Bytes({1, 2}), kNotifyIfChanged}},
         {Bytes({1, 2})},
         false},
        {"data silently", Bytes({1, 2}), {{Bytes({1, 2}), kNotifyNever}}, {}, true},
        // An internal parameter keeps values outside 0..1 as they are.
        {"float outside the unit range", 0.0f, {{1.5f, kNotifyAlways}}, {1.5f}, false},
    };
    for (const SetValueCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ParameterNotifier notifier;
        std::vector<Call> log;
        RecordingListener listener("l", log);
        InternalParam param(kId, "P", 0, kNoItems, "", 0.0f, notifier);
        // Must not count as a change. Otherwise the first case, which sets the same float again,
        // would notify because of the mark alone.
        param.InitValue(c.mInitial);
        notifier.AddListener(kId, &listener);
        for (const SetStep& step : c.mSteps)
        {
            // The table is const and SetValue is given an rvalue, so each step moves from a copy.
            ParamValue value = step.mValue;
            param.SetValue(std::move(value), 7, step.mMode);
        }
        // Asserted because the loop below indexes c.mNotified by the length of the log.
        ASSERT_EQ(log.size(), c.mNotified.size());
        for (std::size_t i = 0; i < log.size(); ++i)
        {
            EXPECT_EQ(log[i].mValue, c.mNotified[i]);
            EXPECT_EQ(log[i].mSource, 7);
        }
        EXPECT_EQ(param.IsChanged(), c.mChangedAfter);
        // The last value is stored whatever the mode; the mode only decides who hears of it.
        EXPECT_EQ(param.GetValue(), c.mSteps.back().mValue);
    }
}

// NotifyListeners passes a value through without touching the stored one, so listeners can be
// shown 0.9 while the parameter keeps 0.25.
TEST(BaseParameterSetValue, NotifyListenersStoresNothing)
{
    ParameterNotifier notifier;
    std::vector<Call> log;
    RecordingListener listener("l", log);
    InternalParam param(kId, "P", 0, kNoItems, "", 0.0f, notifier);
    param.InitValue(0.25f);
    notifier.AddListener(kId, &listener);
    param.NotifyListeners(ParamValue(0.9f), kChangeSourceShowOnly);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].mValue, ParamValue(0.9f));
    EXPECT_EQ(log[0].mSource, kChangeSourceShowOnly);
    EXPECT_EQ(param.GetValue(), ParamValue(0.25f));
}

TEST(BaseParameterSetValue, NestedChangesCompleteBeforeTheNextOuterListener)
{
    ParameterNotifier notifier;
    std::vector<Call> log;
    const ParamId other = kId + 1;
    InternalParam first(kId, "First", 0, kNoItems, "", 0.0f, notifier);
    InternalParam second(other, "Second", 0, kNoItems, "", 0.0f, notifier);
    RecordingListener linker("linker", log);
    RecordingListener after("after", log);
    RecordingListener follower("follower", log);
    linker.mOnCall = [&](ParamId, const ParamValue& value, ChangeSource source) {
        // Runs inside the notification of the first parameter, so the same notifier is entered
        // again before its outer loop has finished.
        second.SetValue(value, source, kNotifyAlways);
    };
    notifier.AddListener(kId, &linker);
    notifier.AddListener(kId, &after);
    notifier.AddListener(other, &follower);
    first.SetValue(0.6f, 2, kNotifyAlways);
    // The order is depth first: linker sets the second parameter, follower hears of it, and only
    // then does the outer round go on to after.
    EXPECT_EQ(Names(log), (std::vector<std::string>{"linker", "follower", "after"}));
    EXPECT_EQ(second.GetValue(), ParamValue(0.6f));
}

TEST(BaseParameterSetValue, MovedValueLeavesTheCallersFloatZero)
{
    ParameterNotifier notifier;
    InternalParam param(kId, "P", 0, kNoItems, "", 0.0f, notifier);
    ParamValue value = Bytes({9, 8, 7});
    // The bytes move into the parameter and the caller's object goes back to float zero, so a
    // caller must not expect to read its old data afterwards.
    param.SetValue(std::move(value), 2, kNotifyNever);
    EXPECT_TRUE(value.IsFloat()); // NOLINT: the moved-from state is specified
    EXPECT_EQ(value, ParamValue(0.0f));
    EXPECT_EQ(param.GetValue(), Bytes({9, 8, 7}));
}

TEST(BaseParameterAccessors, NameDefaultAndItems)
{
    ParameterNotifier notifier;
    ItemList items;
    items.mItems = {"A", "B", "C"};
    InternalParam param(kId, "Name", 1, items, "dB", 0.3f, notifier);
    EXPECT_EQ(param.GetName(), "Name");
    EXPECT_EQ(param.GetId(), kId);
    EXPECT_EQ(param.GetType(), 1);
    EXPECT_EQ(param.GetNbItems(), 3u);
    EXPECT_FLOAT_EQ(param.GetDefaultNormalized(), 0.3f);
    // The explicit BaseParameter argument selects the base class, which is where the unit is held.
    EXPECT_EQ(Inside<BaseParameter>(param).GetUnit(), "dB");
    param.SetName("");
    EXPECT_EQ(param.GetName(), "");
    param.SetDefaultNormalized(0.8f);
    EXPECT_FLOAT_EQ(param.GetDefaultNormalized(), 0.8f);
}
