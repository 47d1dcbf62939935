/*
 * Exercises UndoSystem and the changes it stores, mainly against small models whose logs show
 * which steps ran and in what order. The tests move time by hand, because how long ago the last
 * change came decides whether a new one joins the current transaction, opens another or is
 * dropped. Edits are applied first and recorded afterwards, so the logs hold replayed steps rather
 * than the edits themselves. Later sections replace the simple value model with a fake preset
 * manager, JUCE's message loop and a fake component. The fixtures build on each other, and the
 * clock and models they hold are referenced by the history, which makes member order matter.
 */
#include "juceveloranlib/src/Preset/IPresetBrowserLoader.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/widgets/envelopes/EnvelopeEdit.h"
#include "wrapperlib/src/ParameterUndoableChange.h"
#include "wrapperlib/src/PresetUndoableChange.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"
#include "wrapperlib/src/tests/Inside.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using Veloran::Inside;

namespace
{
using Veloran::JuceVeloranLib::IPresetBrowserLoader;
using Veloran::JuceVeloranLib::IPresetManager;
using Veloran::JuceVeloranLib::IUndoSystem;
using Veloran::JuceVeloranLib::PresetData;
using Veloran::WrapperLib::LambdaUndoableChange;
using Veloran::WrapperLib::ParameterUndoableChange;
using Veloran::WrapperLib::ParamId;
using Veloran::WrapperLib::ParamValue;
using Veloran::WrapperLib::PresetUndoableChange;
using Veloran::WrapperLib::UndoableChange;
using Veloran::WrapperLib::UndoSystem;

// Clock units per millisecond, so the clock counts nanoseconds: Advance(50) adds 50,000,000 to
// mNow.
constexpr std::int64_t kMs = 1000000;

// A clock the tests move by hand; it starts far from 0 like a real one.
struct TestClock
{
    std::int64_t mNow = 1000000 * kMs;
    void Advance(std::int64_t ms) { mNow += ms * kMs; }
    UndoSystem::Clock Get()
    {
        // The returned function reads mNow through this, so later Advance calls are seen at once.
        // The TestClock must therefore stay in place and outlive the UndoSystem that received the
        // function.
        return [this] { return mNow; };
    }
};

// A model of named integer values with changes that merge per key, like
// parameter changes do.
struct ValueModel
{
    // Read with operator[], which inserts 0 for a key not seen before. That is why the first edit
    // of any key is recorded as starting from 0.
    std::map<std::string, int> mValues;
    // Filled by Redo and Undo and not by the fixture's Edit, so it holds replayed steps in the
    // order they ran.
    std::vector<std::string> mCalls;
};

class ValueChange : public UndoableChange
{
public:
    // The base class is initialised before the members, so the name is built from key while it is
    // still intact; the move into mKey comes after. Key "Cutoff" with 0 and 1 gives "Cutoff 0>1".
    ValueChange(ValueModel& model, std::string key, int before, int after)
        : UndoableChange(key + " " + std::to_string(before) + ">" + std::to_string(after)), mModel(model),
          mKey(std::move(key)), mBefore(before), mAfter(after)
    {}
    // Returning true means the step is finished. A change that returns false asks to be called
    // again later, which the message loop tests rely on.
    bool Redo() override
    {
        mModel.mValues[mKey] = mAfter;
        mModel.mCalls.push_back("redo " + mKey);
        return true;
    }
    bool Undo() override
    {
        mModel.mValues[mKey] = mBefore;
        mModel.mCalls.push_back("undo " + mKey);
        return true;
    }
    // Keeps its own mBefore and takes the later mAfter, so 0>1 followed by 1>2 becomes 0>2 and one
    // undo goes back to 0. Another kind of change or another key is refused and left untouched,
    // and the caller must then keep both.
    bool MergeWith(UndoableChange& other) override
    {
        auto* later = dynamic_cast<ValueChange*>(&other);
        if (!later || later->mKey != mKey)
            return false;
        mAfter = later->mAfter;
        // The name was fixed at construction, so it has to be rebuilt or it would go on showing
        // the old end value.
        mName = mKey + " " + std::to_string(mBefore) + ">" + std::to_string(mAfter);
        return true;
    }
    // Mostly matters after a merge: 0>1 and then 1>0 leaves 0>0, which the history can discard.
    bool IsNoOp() const override { return mBefore == mAfter; }

private:
    ValueModel& mModel;
    std::string mKey;
    int mBefore;
    int mAfter;
};

struct CountingListener : IUndoSystem::Listener
{
    int mCalls = 0;
    // Optional hook, run after the count is raised. The check before the call is needed because
    // calling an empty std::function throws.
    std::function<void()> mOnChange;
    void UndoSystemChanged() override
    {
        ++mCalls;
        if (mOnChange)
            mOnChange();
    }
};

class UndoSystemTest : public testing::Test
{
protected:
    // Sets the value as a user edit would, and records it.
    void Edit(const std::string& key, int value)
    {
        // Must be read before the assignment below, or the change would record the new value on
        // both sides and count as a no-op.
        const int before = mModel.mValues[key];
        mModel.mValues[key] = value;
        // The value is already in the model here, so adding a change must not run Redo; the tests
        // that compare mCalls after an undo would show an extra "redo" entry.
        mUndo.AddChange(std::make_unique<ValueChange>(mModel, key, before, value));
    }
    int Value(const std::string& key) { return mModel.mValues[key]; }

    TestClock mClock;
    ValueModel mModel;
    // Declared last so that it is built after the clock it reads and destroyed before the clock
    // and the model, which its changes refer to.
    UndoSystem mUndo{mClock.Get()};
};

// ---------------------------------------------------------------- grouping

TEST_F(UndoSystemTest, FreshSystemState)
{
    EXPECT_TRUE(mUndo.IsEnabled());
    EXPECT_FALSE(mUndo.IsBusy());
    // The index is the number of the last applied transaction. Real transactions count from 1, and
    // 0 stands for the state before any of them.
    EXPECT_EQ(mUndo.GetCurrentIndex(), 0);
    EXPECT_EQ(mUndo.GetNbTransactions(), 0u);
    EXPECT_FALSE(mUndo.CanUndo());
    EXPECT_FALSE(mUndo.CanRedo());
    EXPECT_EQ(mUndo.GetTransactionName(0), "Initial State");
    EXPECT_TRUE(mUndo.ShouldCloseTransaction());
}

TEST_F(UndoSystemTest, ChangesWithin120msMergeIntoOneChange)
{
    Edit("Cutoff", 1);
    mClock.Advance(50);
    Edit("Cutoff", 2);
    ASSERT_EQ(mUndo.GetNbTransactions(), 1u);
    const auto* transaction = Inside(mUndo).GetTransaction(1);
    ASSERT_EQ(Inside(*transaction).GetNbChanges(), 1u);
    // The second edit came 50 ms after the first, so 0>1 and 1>2 merged into one change, and a
    // single undo goes from 2 straight back to 0.
    EXPECT_EQ(Inside(*transaction).GetChange(0).GetName(), "Cutoff 0>2");
    mUndo.Undo();
    EXPECT_EQ(Value("Cutoff"), 0);
}

TEST_F(UndoSystemTest, ChangeAndChangeBackLeavesNoTransaction)
{
    Edit("Other", 5);
    mClock.Advance(500);
    Edit("Cutoff", 1);
    mClock.Advance(50);
    Edit("Cutoff", 0);
    // Cutoff opened transaction 2, then 0>1 and 1>0 merged into a no-op. The change is removed,
    // the transaction it leaves empty goes with it, and the index falls back from 2 to 1.
    EXPECT_EQ(mUndo.GetNbTransactions(), 1u);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 1);
    EXPECT_EQ(mUndo.GetTransactionName(1), "Other 0>5");
}

TEST_F(UndoSystemTest, ChangesFarApartFormSeparateTransactions)
{
    Edit("Cutoff", 1);
    // 200 ms is beyond the 120 ms window, so even a change to the same key is not merged.
    mClock.Advance(200);
    Edit("Cutoff", 2);
    EXPECT_EQ(mUndo.GetNbTransactions(), 2u);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 2);
}

TEST_F(UndoSystemTest, DifferentParametersWithin120msShareATransaction)
{
    Edit("Cutoff", 1);
    mClock.Advance(100);
    Edit("Resonance", 3);
    ASSERT_EQ(mUndo.GetNbTransactions(), 1u);
    // Without an explicit name the transaction joins the names of its changes, oldest first. Undo
    // runs them the other way round, newest first, unless told otherwise.
    EXPECT_EQ(mUndo.GetTransactionName(1), "Cutoff 0>1 | Resonance 0>3");
    mUndo.Undo();
    EXPECT_EQ(mModel.mCalls, (std::vector<std::string>{"undo Resonance", "undo Cutoff"}));
}

TEST_F(UndoSystemTest, GestureKeepsSlowChangesTogether)
{
    Edit("Other", 9);
    mClock.Advance(500);
    // The recorded changes carry no parameter id, so an open gesture holds together whatever
    // arrives during it, not just changes to parameter 7.
    mUndo.BeginParamEdit(7);
    // Value 1 comes 500 ms after "Other" and opens transaction 2. Values 2 to 4 follow at 200 ms
    // steps, too far apart to join on their own, but the gesture keeps them in it and they merge
    // into 0>4. Value 10 comes 400 ms after the last change and 200 ms after the gesture's end, so
    // it opens transaction 3.
    for (int value = 1; value <= 4; ++value)
    {
        Edit("Cutoff", value);
        mClock.Advance(200);
    }
    mUndo.EndParamEdit(7);
    mClock.Advance(200);
    Edit("Cutoff", 10);
    // The first change of the gesture came late, so it opened a transaction.
    ASSERT_EQ(mUndo.GetNbTransactions(), 3u);
    EXPECT_EQ(mUndo.GetTransactionName(2), "Cutoff 0>4");
    EXPECT_EQ(mUndo.GetTransactionName(3), "Cutoff 4>10");
}

TEST_F(UndoSystemTest, GestureFirstChangeJoinsWhenRecent)
{
    Edit("Other", 9);
    // 50 ms after "Other" is within the window, so beginning a gesture does not by itself force a
    // new transaction. The 300 ms pause later is covered by the gesture.
    mClock.Advance(50);
    mUndo.BeginParamEdit(7);
    Edit("Cutoff", 1);
    mClock.Advance(300);
    Edit("Cutoff", 2);
    mUndo.EndParamEdit(7);
    EXPECT_EQ(mUndo.GetNbTransactions(), 1u);
}

TEST_F(UndoSystemTest, EndOfGestureRestartsTheWindow)
{
    mUndo.BeginParamEdit(7);
    Edit("Cutoff", 1);
    mClock.Advance(500);
    // A change 500 ms after the last one, but just after the gesture ended.
    mUndo.EndParamEdit(7);
    // The new change is 550 ms after the last one but 50 ms after the gesture's end. It joins
    // because the end of a gesture counts as activity for the window.
    mClock.Advance(50);
    Edit("Cutoff", 2);
    EXPECT_EQ(mUndo.GetNbTransactions(), 1u);
}

TEST_F(UndoSystemTest, EmptyTransactionKeptWhileGestureOpenPurgedAtEnd)
{
    Edit("Other", 9);
    mClock.Advance(500);
    mUndo.BeginParamEdit(7);
    Edit("Cutoff", 1);
    mClock.Advance(50);
    Edit("Cutoff", 0);
    // The two Cutoff edits cancel out, but the transaction stays while the gesture is open, since
    // more changes may still arrive for it. EndParamEdit then purges it and the index goes from 2
    // to 1.
    EXPECT_EQ(mUndo.GetNbTransactions(), 2u);
    EXPECT_EQ(mUndo.GetTransactionName(2), "<Empty Transaction>");
    mUndo.EndParamEdit(7);
    EXPECT_EQ(mUndo.GetNbTransactions(), 1u);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 1);
}

TEST_F(UndoSystemTest, ExplicitTransactionGathersEverything)
{
    Edit("Before", 1);
    // No time has passed since "Before", so without the explicit transaction the changes below
    // would be candidates for joining transaction 1 rather than opening one of their own.
    mUndo.BeginTransaction("Randomize", true);
    EXPECT_TRUE(mUndo.IsInTransaction());
    for (int i = 0; i < 10; ++i)
    {
        mClock.Advance(1000);
        Edit("P" + std::to_string(i), i + 1);
    }
    // Passing false shuts the transaction to later changes. "After" comes only 10 ms later and
    // still lands in transaction 3.
    mUndo.EndTransaction(false);
    EXPECT_FALSE(mUndo.IsInTransaction());
    ASSERT_EQ(mUndo.GetNbTransactions(), 2u);
    EXPECT_EQ(mUndo.GetTransactionName(2), "Randomize");
    EXPECT_EQ(Inside(*Inside(mUndo).GetTransaction(2)).GetNbChanges(), 10u);
    mClock.Advance(10);
    Edit("After", 1);
    EXPECT_EQ(mUndo.GetNbTransactions(), 3u);
    EXPECT_EQ(mUndo.GetTransactionName(3), "After 0>1");
}

TEST_F(UndoSystemTest, EndTransactionAllowingMergeLetsARecentChangeJoin)
{
    mUndo.BeginTransaction("Group", true);
    Edit("A", 1);
    // Passing true leaves the normal window in force, so B joins at 50 ms. The explicit name
    // "Group" stays and is not replaced by the joined change names.
    mUndo.EndTransaction(true);
    mClock.Advance(50);
    Edit("B", 1);
    EXPECT_EQ(mUndo.GetNbTransactions(), 1u);
    EXPECT_EQ(mUndo.GetTransactionName(1), "Group");
}

TEST_F(UndoSystemTest, AnEnvelopeEditorsStepLetsAChangeRightAfterJoinIt)
{
    Veloran::JuceVeloranLib::EnvelopeEdit step;
    step.Begin(&mUndo, "Env : Adding Point");
    EXPECT_TRUE(mUndo.IsInTransaction());
    Edit("Added", 1);
    Edit("Count", 4);
    step.End(&mUndo, [](std::uint32_t) {});
    EXPECT_FALSE(mUndo.IsInTransaction());
    mClock.Advance(50);
    Edit("Level", 1);
    ASSERT_EQ(mUndo.GetNbTransactions(), 1u);
    EXPECT_EQ(mUndo.GetTransactionName(1), "Env : Adding Point");
    // Added and Count from the step itself, plus Level, which came 50 ms after the step ended.
    EXPECT_EQ(Inside(*Inside(mUndo).GetTransaction(1)).GetNbChanges(), 3u);
    mClock.Advance(500);
    Edit("Later", 1);
    EXPECT_EQ(mUndo.GetNbTransactions(), 2u);

    // Inside a transaction opened by someone else the step neither opens nor closes one.
    mClock.Advance(500);
    mUndo.BeginTransaction("Randomize", false);
    Veloran::JuceVeloranLib::EnvelopeEdit inner;
    inner.Begin(&mUndo, "Env : Removing Point");
    Edit("Removed", 1);
    inner.End(&mUndo, [](std::uint32_t) {});
    // Still open after inner.End, so closing it remains the job of whoever called
    // BeginTransaction. The removed point is therefore recorded under "Randomize" and not under
    // the inner step's own name.
    EXPECT_TRUE(mUndo.IsInTransaction());
    mUndo.EndTransaction(false);
    ASSERT_EQ(mUndo.GetNbTransactions(), 3u);
    EXPECT_EQ(mUndo.GetTransactionName(3), "Randomize");
}

TEST_F(UndoSystemTest, UndoOrderFollowsTheTransactionFlag)
{
    struct Case
    {
        bool mUndoNewestFirst;
        std::vector<std::string> mExpected;
    };
    // The changes are added in the order C, B, A. Newest first therefore undoes A, B, C, and
    // oldest first undoes C, B, A. Redo is expected in the order of adding in both cases, whatever
    // the flag.
    const Case cases[] = {
        {true, {"undo A", "undo B", "undo C"}},
        {false, {"undo C", "undo B", "undo A"}},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.mUndoNewestFirst);
        TestClock clock;
        ValueModel model;
        UndoSystem undo(clock.Get());
        undo.BeginTransaction("T", testCase.mUndoNewestFirst);
        for (const char* key : {"C", "B", "A"})
            undo.AddChange(std::make_unique<ValueChange>(model, key, 0, 1));
        undo.EndTransaction(false);
        undo.Undo();
        EXPECT_EQ(model.mCalls, testCase.mExpected);
        // Emptied so that the next comparison sees the redo calls alone.
        model.mCalls.clear();
        undo.Redo();
        EXPECT_EQ(model.mCalls, (std::vector<std::string>{"redo C", "redo B", "redo A"}));
    }
}

TEST_F(UndoSystemTest, SetUndoNewestFirstChangesTheNewestTransaction)
{
    Edit("A", 1);
    Edit("B", 1);
    // Both edits happened at the same clock time and share one transaction. The flag is changed
    // after they were recorded and still governs how they are undone.
    mUndo.SetUndoNewestFirst(false);
    mUndo.Undo();
    EXPECT_EQ(mModel.mCalls, (std::vector<std::string>{"undo A", "undo B"}));
}

TEST_F(UndoSystemTest, PendingNameOpensANamedTransaction)
{
    Edit("A", 1);
    mUndo.SetPendingTransactionName("Sequencer Regen");
    EXPECT_TRUE(mUndo.IsPendingTransactionOpen());
    // 50 ms would normally let B join A's transaction. The pending name forces a new one, gives it
    // its name and is used up by doing so.
    mClock.Advance(50);
    Edit("B", 1);
    EXPECT_FALSE(mUndo.IsPendingTransactionOpen());
    ASSERT_EQ(mUndo.GetNbTransactions(), 2u);
    EXPECT_EQ(mUndo.GetTransactionName(2), "Sequencer Regen");
}

TEST_F(UndoSystemTest, StalePendingNameIsIgnored)
{
    Edit("A", 1);
    mUndo.SetPendingTransactionName("Late");
    // A pending name expires together with the 120 ms window. B opens its own transaction because
    // of the gap, and its name shows that "Late" was not applied.
    mClock.Advance(130);
    EXPECT_FALSE(mUndo.IsPendingTransactionOpen());
    Edit("B", 1);
    ASSERT_EQ(mUndo.GetNbTransactions(), 2u);
    EXPECT_EQ(mUndo.GetTransactionName(2), "B 0>1");
}

TEST_F(UndoSystemTest, PendingNameIgnoredInsideExplicitTransaction)
{
    mUndo.BeginTransaction("Outer", true);
    mUndo.SetPendingTransactionName("Inner");
    EXPECT_FALSE(mUndo.IsPendingTransactionOpen());
}

TEST_F(UndoSystemTest, HoldAndTouchKeepTheTransactionOpen)
{
    Edit("A", 1);
    mUndo.HoldTransaction();
    mClock.Advance(1000);
    Edit("B", 1);
    // Ends the hold. B had joined 1000 ms after A only because of that hold.
    mUndo.EndTransaction(true);
    EXPECT_EQ(mUndo.GetNbTransactions(), 1u);
    mClock.Advance(1000);
    // Moves the time of the last activity to now. C comes 100 ms after this, although 1100 ms
    // after B, and so still joins.
    mUndo.TouchLastChangeTime();
    mClock.Advance(100);
    EXPECT_FALSE(mUndo.ShouldCloseTransaction());
    Edit("C", 1);
    EXPECT_EQ(mUndo.GetNbTransactions(), 1u);
}

// ShouldCloseTransaction tells whether the next change would start a new transaction. The steps
// below walk through its conditions in turn, and each answer depends on the clock and the history
// left by the lines before it.
TEST_F(UndoSystemTest, ShouldCloseTransactionAnswers)
{
    EXPECT_TRUE(mUndo.ShouldCloseTransaction()); // nothing to undo
    Edit("A", 1);
    EXPECT_FALSE(mUndo.ShouldCloseTransaction()); // a change just now
    mClock.Advance(200);
    EXPECT_TRUE(mUndo.ShouldCloseTransaction());
    mUndo.BeginParamEdit(1);
    EXPECT_TRUE(mUndo.ShouldCloseTransaction()); // gesture without change yet
    Edit("A", 2);
    mClock.Advance(200);
    EXPECT_FALSE(mUndo.ShouldCloseTransaction()); // gesture with a change
    mUndo.EndParamEdit(1);
    mClock.Advance(200);
    mUndo.BeginTransaction("T", true);
    // True even though a transaction was just begun: it receives its first change only at the next
    // edit, and that edit must not land in the previous transaction.
    EXPECT_TRUE(mUndo.ShouldCloseTransaction()); // a new one is forced
    Edit("B", 1);
    mClock.Advance(200);
    EXPECT_FALSE(mUndo.ShouldCloseTransaction()); // inside the transaction
    mUndo.EndTransaction(true);
    mUndo.Undo();
    // Right after an undo, incoming changes are dropped as echoes, so there is nothing to close
    // for them.
    EXPECT_FALSE(mUndo.ShouldCloseTransaction()); // quiet after a step
    mClock.Advance(200);
    EXPECT_TRUE(mUndo.ShouldCloseTransaction()); // something to redo
    mUndo.SetEnabled(false);
    EXPECT_FALSE(mUndo.ShouldCloseTransaction());
}

// ---------------------------------------------------------------- quiet periods

TEST_F(UndoSystemTest, NothingRecordedFor3sAfterClear)
{
    Edit("A", 1);
    mUndo.Clear();
    EXPECT_EQ(mUndo.GetNbTransactions(), 0u);
    // Dropped edits still change the model, so A is 2 afterwards although the history is empty.
    // The next edit falls 3100 ms after Clear, past the 3 s quiet period, and is recorded.
    mClock.Advance(2000);
    Edit("A", 2);
    EXPECT_EQ(mUndo.GetNbTransactions(), 0u);
    mClock.Advance(1100);
    Edit("A", 3);
    EXPECT_EQ(mUndo.GetNbTransactions(), 1u);
}

TEST_F(UndoSystemTest, UndoEchoesIgnoredThenUserChangeCutsRedoTail)
{
    Edit("A", 1);
    mClock.Advance(200);
    Edit("A", 2);
    mClock.Advance(200);
    mUndo.Undo();
    EXPECT_EQ(Value("A"), 1);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 1);
    // The notification the undo itself caused comes back as a change.
    mClock.Advance(20);
    Edit("A", 1);
    // The echo came 20 ms after the undo and was dropped. Had it been treated as a user change,
    // the undone transaction 2 could no longer be redone.
    EXPECT_EQ(mUndo.GetNbTransactions(), 2u);
    mClock.Advance(130);
    Edit("A", 5);
    // The edit at 150 ms after the undo cuts away the undone "A 1>2" and takes its place, so the
    // count stays 2 while the name becomes "A 1>5".
    EXPECT_EQ(mUndo.GetNbTransactions(), 2u);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 2);
    EXPECT_EQ(mUndo.GetTransactionName(2), "A 1>5");
    EXPECT_FALSE(mUndo.CanRedo());
}

TEST_F(UndoSystemTest, DisabledSystemRecordsNothing)
{
    mUndo.SetEnabled(false);
    EXPECT_FALSE(mUndo.IsEnabled());
    Edit("A", 1);
    EXPECT_EQ(mUndo.GetNbTransactions(), 0u);
}

TEST_F(UndoSystemTest, ChangesFromInsideAStepAreDropped)
{
    // Changes caused by the step itself must never enter the history.
    mUndo.AddLambdaChange([] { return true; },
                          [this] {
                              mUndo.AddLambdaChange([] { return true; }, [] { return true; }, "echo");
                              return true;
                          },
                          "outer");
    mClock.Advance(500);
    mUndo.Undo();
    // The undone transaction stays in the history so that it can be redone. A count of 2 would
    // mean that the echo got in.
    EXPECT_EQ(mUndo.GetNbTransactions(), 1u);
    EXPECT_EQ(mUndo.GetTransactionName(1), "outer");
}

// ---------------------------------------------------------------- undo and redo

TEST_F(UndoSystemTest, UndoRedoMoveThroughTransactions)
{
    Edit("A", 1);
    mClock.Advance(200);
    Edit("B", 1);
    mClock.Advance(200);
    Edit("C", 1);
    // Moving to index n leaves transactions 1 to n applied and the rest undone. From 3 to 0 undoes
    // C, B and A; the move to 2 further down redoes A and B and leaves C at 0.
    mUndo.GoToTransaction(0);
    EXPECT_EQ(mModel.mValues, (std::map<std::string, int>{{"A", 0}, {"B", 0}, {"C", 0}}));
    EXPECT_EQ(mUndo.GetCurrentIndex(), 0);
    EXPECT_FALSE(mUndo.CanUndo());
    mUndo.GoToTransaction(2);
    EXPECT_EQ(mModel.mValues, (std::map<std::string, int>{{"A", 1}, {"B", 1}, {"C", 0}}));
    mUndo.Redo();
    EXPECT_EQ(Value("C"), 1);
    EXPECT_FALSE(mUndo.CanRedo());
    mUndo.Redo(); // nothing to redo
    EXPECT_EQ(mUndo.GetCurrentIndex(), 3);
}

TEST_F(UndoSystemTest, GoToBeyondTheHistoryDoesNothing)
{
    CountingListener listener;
    Edit("A", 1);
    mUndo.AddListener(&listener);
    // With one transaction the valid targets are 0 and 1. An index beyond them is not clamped to
    // the end: no change runs and no listener is told.
    mUndo.GoToTransaction(2);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 1);
    EXPECT_EQ(listener.mCalls, 0);
    EXPECT_TRUE(mModel.mCalls.empty());
    // mUndo outlives this local listener and keeps a pointer to it, so it has to be removed before
    // the test returns.
    mUndo.RemoveListener(&listener);
}

TEST_F(UndoSystemTest, TransactionNameOutOfRangeIsEmpty)
{
    Edit("A", 1);
    EXPECT_EQ(mUndo.GetTransactionName(2), "");
    EXPECT_EQ(Inside(mUndo).GetTransaction(2), nullptr);
}

// The history keeps every transaction until it is cleared: going back to the
// start reverts the very first edit of a long session too.
TEST_F(UndoSystemTest, HistoryKeepsEveryTransaction)
{
    constexpr std::size_t kEdits = 1000;
    for (std::size_t i = 0; i < kEdits; ++i)
    {
        // A gap of 200 ms puts each edit in a transaction of its own, which makes the counts below
        // equal to kEdits.
        mClock.Advance(200);
        Edit("K" + std::to_string(i), 1);
    }
    EXPECT_EQ(mUndo.GetNbTransactions(), kEdits);
    EXPECT_EQ(mUndo.GetCurrentIndex(), static_cast<int>(kEdits));
    EXPECT_EQ(mUndo.GetTransactionName(1), "K0 0>1");
    mUndo.GoToTransaction(0);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 0);
    EXPECT_EQ(Value("K0"), 0);
    EXPECT_EQ(Value("K999"), 0);
}

// ---------------------------------------------------------------- listeners

TEST_F(UndoSystemTest, ListenersToldOfEveryHistoryChange)
{
    CountingListener listener;
    mUndo.AddListener(&listener);
    Edit("A", 1);
    EXPECT_EQ(listener.mCalls, 1);
    mClock.Advance(50);
    Edit("A", 2); // joins: still a change of the history
    EXPECT_EQ(listener.mCalls, 2);
    mClock.Advance(200);
    mUndo.Undo();
    EXPECT_EQ(listener.mCalls, 3);
    mUndo.Clear();
    EXPECT_EQ(listener.mCalls, 4);
    // Clear started its quiet period, so this edit changes the model but not the history.
    Edit("A", 3); // dropped after the clear: no notification
    EXPECT_EQ(listener.mCalls, 4);
    mUndo.RemoveListener(&listener);
    // 5 s is well past the quiet period, so the next edit is recorded. The count stays at 4 purely
    // because the listener was removed.
    mClock.Advance(5000);
    Edit("A", 4);
    EXPECT_EQ(listener.mCalls, 4);
}

TEST_F(UndoSystemTest, ListenerMayRemoveAnotherWhileBeingTold)
{
    CountingListener first;
    CountingListener second;
    // The set is ordered by address: whichever comes first removes the other.
    CountingListener* earlier = &first < &second ? &first : &second;
    CountingListener* later = earlier == &first ? &second : &first;
    // Takes out a listener that the running notification has not reached yet. The loop over the
    // listeners has to notice this: a plain walk over a copy of the set would still call the
    // removed one.
    earlier->mOnChange = [&] { mUndo.RemoveListener(later); };
    mUndo.AddListener(&first);
    mUndo.AddListener(&second);
    Edit("A", 1);
    EXPECT_EQ(earlier->mCalls, 1);
    EXPECT_EQ(later->mCalls, 0);
    mUndo.RemoveListener(earlier);
}

TEST_F(UndoSystemTest, ListenerSeesBusyClearedWhenTold)
{
    CountingListener listener;
    // Starts as true so that the test also fails if the listener is not called at all.
    bool busySeen = true;
    listener.mOnChange = [&] { busySeen = mUndo.IsBusy(); };
    Edit("A", 1);
    mUndo.AddListener(&listener);
    mUndo.Undo();
    EXPECT_FALSE(busySeen);
    mUndo.RemoveListener(&listener);
}

// ---------------------------------------------------------------- lambda changes

TEST_F(UndoSystemTest, LambdaChangeCallsItsFunctions)
{
    int state = 0;
    mUndo.AddLambdaChange(
        [&] {
            state = 1;
            return true;
        },
        [&] {
            state = -1;
            return true;
        },
        "Lambda");
    EXPECT_EQ(mUndo.GetTransactionName(1), "Lambda");
    mUndo.Undo();
    EXPECT_EQ(state, -1);
    mUndo.Redo();
    EXPECT_EQ(state, 1);
}

TEST(LambdaUndoableChangeTest, EmptyFunctionThrowsBadFunctionCall)
{
    // The empty braces stand for the redo and undo functions. Calling an empty std::function
    // throws std::bad_function_call, and the change lets that through to its caller.
    LambdaUndoableChange change("empty", {}, {});
    EXPECT_THROW(change.Redo(), std::bad_function_call);
    EXPECT_THROW(change.Undo(), std::bad_function_call);
    EXPECT_FALSE(change.IsNoOp());
    LambdaUndoableChange other(
        "other", [] { return true; }, [] { return true; });
    EXPECT_FALSE(change.MergeWith(other));
}

// ---------------------------------------------------------------- exception safety

TEST_F(UndoSystemTest, ExceptionInAChangeDoesNotLeaveTheSystemBusy)
{
    int undos = 0;
    bool fail = true;
    mUndo.AddLambdaChange([] { return true; },
                          [&] {
                              if (fail)
                                  throw std::runtime_error("boom");
                              ++undos;
                              return true;
                          },
                          "Faulty");
    mClock.Advance(200);
    CountingListener listener;
    mUndo.AddListener(&listener);
    EXPECT_THROW(mUndo.Undo(), std::runtime_error);
    EXPECT_FALSE(mUndo.IsBusy());
    // Listeners are told once even though the undo threw.
    EXPECT_EQ(listener.mCalls, 1);
    // The failed change still counts as applied, so undo can try again.
    EXPECT_EQ(mUndo.GetCurrentIndex(), 1);
    fail = false;
    mUndo.Undo();
    EXPECT_EQ(undos, 1);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 0);
    // And recording goes on.
    mClock.Advance(200);
    Edit("A", 1);
    // "Faulty" had been undone by the second attempt, so the new edit cuts it from the redo side
    // and takes its place: one transaction, not two.
    EXPECT_EQ(mUndo.GetNbTransactions(), 1u);
    mUndo.RemoveListener(&listener);
}

TEST_F(UndoSystemTest, EmptyLambdaLeavesTheSystemUsable)
{
    mUndo.AddLambdaChange({}, {}, "Empty");
    mClock.Advance(200);
    // The exception reaches the caller, while the busy state is still reset on the way out.
    // Otherwise the system would go on refusing moves and changes.
    EXPECT_THROW(mUndo.Undo(), std::bad_function_call);
    EXPECT_FALSE(mUndo.IsBusy());
}

TEST_F(UndoSystemTest, ClearFromInsideAStepWaitsForTheChange)
{
    Edit("A", 1);
    mClock.Advance(200);
    bool ran = false;
    mUndo.AddLambdaChange([] { return true; },
                          [&] {
                              mUndo.Clear();
                              // This write goes through a capture stored in the change itself.
                              // Clear must not destroy the running change before its function has
                              // returned.
                              ran = true;
                              return true;
                          },
                          "Clears");
    mClock.Advance(200);
    mUndo.GoToTransaction(0);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(mUndo.IsBusy());
    EXPECT_EQ(mUndo.GetNbTransactions(), 0u);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 0);
    // The undo stopped at the clear: A kept its value.
    EXPECT_EQ(Value("A"), 1);
}

// ---------------------------------------------------------------- preset changes

// Writes presets as small files into a temporary folder, as the real manager
// does, and logs every call in order.
class FakePresetManager : public IPresetManager, public IPresetBrowserLoader
{
public:
    // mkdtemp fills in the trailing XXXXXX in place, so it needs a writable string. Each manager
    // gets a folder of its own; the tmp folder below it is only named here and is created by the
    // first successful write.
    FakePresetManager()
    {
        std::string pattern = testing::TempDir() + "undo_presets_XXXXXX";
        mRoot = mkdtemp(pattern.data());
        mTempFolder = mRoot / "tmp";
    }
    ~FakePresetManager() override { std::filesystem::remove_all(mRoot); }

    void AddListener(IListener*) override {}
    void RemoveListener(IListener*) override {}
    bool IsLoadingPreset() const override { return false; }
    void ReportParameterModified(std::uint32_t, std::int32_t, std::int32_t) override {}
    void MarkCurrentPresetModified() override { mEvents.push_back("modified"); }
    // The call is logged before the failure switch is checked, so tests can see an attempted write
    // as well. The file contains the preset's name, which LoadPresetFromPath reads back to tell
    // which state was loaded.
    bool WriteTemporaryPreset(std::string& outPath, const PresetData& preset) override
    {
        mEvents.push_back("write " + preset.GetPresetName());
        if (mFailWrite)
            return false;
        std::filesystem::create_directories(mTempFolder);
        outPath = (mTempFolder / (preset.GetPresetName() + ".preset")).string();
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // a load opens the file.
        std::ofstream(outPath) << preset.GetPresetName();
        return true;
    }
    bool RemoveTemporaryPresetFolder() override
    {
        mEvents.push_back("remove");
        // remove_all returns how many entries it deleted. For a folder that was not created this
        // is 0, so the result is false and not an error.
        return std::filesystem::remove_all(mTempFolder) > 0;
    }
    void SetLoadingFromUndo(bool loading) override
    {
        mLoadingFromUndo = loading;
        mEvents.push_back(loading ? "undo-flag on" : "undo-flag off");
    }
    bool IsLoadingFromUndo() const { return mLoadingFromUndo; }
    // One object plays both the manager and the browser. The const_cast is needed because this
    // const method has to hand out a pointer that can be used for loading; null stands for a
    // browser that does not exist yet.
    IPresetBrowserLoader* GetPresetBrowserController() const override
    {
        return mHasBrowser ? const_cast<FakePresetManager*>(this) : nullptr;
    }

    bool LoadPresetFromPath(bool async, std::int32_t slot, const std::string& path, std::int32_t readFlags) override
    {
        std::string name;
        std::ifstream(path) >> name;
        // Logged before the throw and the hook, so a failing load leaves a trace too. The current
        // value of the undo flag is included to prove that it was on during the load and not
        // merely at some point around it.
        mEvents.push_back("load " + name + " async=" + std::to_string(async) + " slot=" + std::to_string(slot) +
                          " flags=" + std::to_string(readFlags) + " undo-flag=" + std::to_string(mLoadingFromUndo));
        if (mThrowOnLoad)
            throw std::runtime_error("load failed");
        if (mOnLoad)
            mOnLoad(name);
        // Reached only if the load did not throw. The hook above therefore still sees the previous
        // preset here.
        mCurrentPreset = name;
        return true;
    }

    std::filesystem::path mRoot;
    std::filesystem::path mTempFolder;
    std::vector<std::string> mEvents;
    std::string mCurrentPreset;
    std::function<void(const std::string&)> mOnLoad;
    bool mLoadingFromUndo = false;
    bool mHasBrowser = true;
    bool mFailWrite = false;
    bool mThrowOnLoad = false;
};

// Parts become children in the given order, so part 1 is the first child. With no parts the preset
// has no children.
PresetData MakePreset(const std::string& name, std::vector<std::string> parts = {})
{
    PresetData preset;
    preset.mId.mName = name;
    for (const std::string& part : parts)
    {
        Veloran::JuceVeloranLib::PresetDataId child;
        child.mName = part;
        preset.mChildren.push_back(child);
    }
    return preset;
}

TEST(PresetUndoableChangeTest, Names)
{
    struct Case
    {
        int mPart;
        std::string mExplicitName;
        std::string mExpected;
    };
    // Part 0 names the whole preset, and a higher number names that child: 2 gives "Second". Part
    // 3 lies beyond the two children, so the text after the colon is empty. An explicit name
    // replaces the whole text, whatever the part.
    const Case cases[] = {
        {0, "", "Preset Load : After"},
        {2, "", "Preset Load (Part 2) : Second"},
        {3, "", "Preset Load (Part 3) : "},
        {1, "Convert to Multi", "Convert to Multi"},
    };
    FakePresetManager manager;
    for (const Case& testCase : cases)
    {
        PresetUndoableChange change(&manager, false, MakePreset("Before"), MakePreset("After", {"First", "Second"}),
                                    testCase.mPart, testCase.mExplicitName);
        EXPECT_EQ(change.GetName(), testCase.mExpected);
    }
}

TEST(PresetUndoableChangeTest, RedoAndUndoLoadTheirStateThroughTheBrowser)
{
    FakePresetManager manager;
    // The true argument says that the state after the load was marked modified, which is why
    // "modified" closes the log for Redo but is missing for Undo.
    PresetUndoableChange change(&manager, true, MakePreset("Before"), MakePreset("After"), 0);
    EXPECT_TRUE(change.Redo());
    // The order matters. The file must exist before the load, the flag must surround the load, and
    // the temporary folder may go only once the load is finished, which is why async is 0.
    EXPECT_EQ(manager.mEvents,
              (std::vector<std::string>{"write After", "undo-flag on", "load After async=0 slot=0 flags=3 undo-flag=1",
                                        "remove", "undo-flag off", "modified"}));
    EXPECT_FALSE(std::filesystem::exists(manager.mTempFolder));
    manager.mEvents.clear();
    EXPECT_TRUE(change.Undo());
    // The state before was not marked modified.
    EXPECT_EQ(manager.mEvents,
              (std::vector<std::string>{"write Before", "undo-flag on",
                                        "load Before async=0 slot=0 flags=3 undo-flag=1", "remove", "undo-flag off"}));
    EXPECT_EQ(manager.mCurrentPreset, "Before");
    EXPECT_FALSE(change.IsNoOp());
    PresetUndoableChange other(&manager, false, MakePreset("A"), MakePreset("B"), 0);
    EXPECT_FALSE(change.MergeWith(other));
}

TEST(PresetUndoableChangeTest, MissingBrowserRaisesBeforeWritingAnything)
{
    FakePresetManager manager;
    manager.mHasBrowser = false;
    PresetUndoableChange change(&manager, false, MakePreset("Before"), MakePreset("After"), 0);
    try
    {
        change.Redo();
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "The preset Browser Controller hasn't been created yet");
    }
    // An empty log shows that the browser is looked up first. Checking it after the write would
    // leave a temporary file behind.
    EXPECT_TRUE(manager.mEvents.empty());
    PresetUndoableChange orphan(nullptr, false, MakePreset("Before"), MakePreset("After"), 0);
    EXPECT_THROW(orphan.Undo(), std::runtime_error);
}

TEST(PresetUndoableChangeTest, FailedLoadStillCleansUp)
{
    FakePresetManager manager;
    manager.mThrowOnLoad = true;
    PresetUndoableChange change(&manager, true, MakePreset("Before"), MakePreset("After"), 0);
    EXPECT_THROW(change.Redo(), std::runtime_error);
    EXPECT_FALSE(manager.IsLoadingFromUndo());
    EXPECT_FALSE(std::filesystem::exists(manager.mTempFolder));
    // The flag is switched off last and no "modified" follows, since the new state was not
    // actually loaded.
    EXPECT_EQ(manager.mEvents.back(), "undo-flag off");
}

TEST(PresetUndoableChangeTest, FailedWriteLoadsNothing)
{
    FakePresetManager manager;
    manager.mFailWrite = true;
    PresetUndoableChange change(&manager, true, MakePreset("Before"), MakePreset("After"), 0);
    // Asking again later would fail the same way, so the step counts as done.
    EXPECT_TRUE(change.Redo());
    // Without a file there is nothing to load, so the undo flag is not touched and the preset is
    // not marked modified, although the change was created with true. The folder is still removed
    // in case the write got partway.
    EXPECT_EQ(manager.mEvents, (std::vector<std::string>{"write After", "remove"}));
}

class PresetHistoryTest : public UndoSystemTest
{
protected:
    // A preset load as the component records it: the values the preset sets
    // are applied, then the change is added.
    void LoadPreset(const std::string& before, const std::string& after)
    {
        // Adding the change loads nothing, so the manager's log stays empty until an undo or redo.
        mUndo.AddChange(
            std::make_unique<PresetUndoableChange>(&mPresets, false, MakePreset(before), MakePreset(after), 0));
    }
    // Extracts the preset names from the load events. In "load Init async=0 ..." the name starts
    // at 5 and the next space is at 9, so substr(5, 4) gives "Init". Other events are skipped by
    // the prefix test.
    std::vector<std::string> Loads() const
    {
        std::vector<std::string> loads;
        for (const std::string& event : mPresets.mEvents)
            if (event.rfind("load ", 0) == 0)
                loads.push_back(event.substr(5, event.find(' ', 5) - 5));
        return loads;
    }

    FakePresetManager mPresets;
};

TEST_F(PresetHistoryTest, UndoToStartSkipsTransactionsAboveThePresetLoad)
{
    Edit("A", 1);
    mClock.Advance(200);
    LoadPreset("Init", "Lead");
    mClock.Advance(200);
    Edit("B", 1);
    mClock.Advance(200);
    Edit("C", 1);
    ASSERT_EQ(mUndo.GetNbTransactions(), 4u);
    EXPECT_EQ(mUndo.GetTransactionName(2), "Preset Load : Lead");
    mClock.Advance(200);
    // Going back from 4 to 0, transactions 4 and 3 lie above the preset load in 2. Loading "Init"
    // replaces the whole state, so undoing C and B first would be wasted work.
    mUndo.GoToTransaction(0);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 0);
    EXPECT_EQ(Loads(), (std::vector<std::string>{"Init"}));
    // B and C are restored by the preset; only A is undone on its own.
    EXPECT_EQ(mModel.mCalls, (std::vector<std::string>{"undo A"}));
    // A skipped transaction must still be marked as not applied, or a later redo would take its
    // changes for done.
    EXPECT_EQ(Inside(*Inside(mUndo).GetTransaction(4)).GetAppliedCount(), 0);
}

TEST_F(PresetHistoryTest, RedoToEndSkipsTransactionsBelowThePresetLoad)
{
    Edit("A", 1);
    mClock.Advance(200);
    LoadPreset("Init", "Lead");
    mClock.Advance(200);
    Edit("B", 1);
    mClock.Advance(200);
    mUndo.GoToTransaction(0);
    // Both logs still hold the undo above and are emptied so that only the redo is compared.
    mModel.mCalls.clear();
    mPresets.mEvents.clear();
    // The preset load in transaction 2 covers the edit of A in 1, so the redo starts at "Lead" and
    // then runs B on its own.
    mUndo.GoToTransaction(3);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 3);
    EXPECT_EQ(Loads(), (std::vector<std::string>{"Lead"}));
    EXPECT_EQ(mModel.mCalls, (std::vector<std::string>{"redo B"}));
    // Transaction 1 did not run, but it counts as applied because the preset already contains its
    // effect. A later undo must be able to revert it.
    EXPECT_EQ(Inside(*Inside(mUndo).GetTransaction(1)).GetAppliedCount(), 1);
}

TEST_F(PresetHistoryTest, UndoInsideAMixedTransactionStartsAtThePresetChange)
{
    mUndo.BeginTransaction("Mixed", true);
    Edit("A", 1);
    LoadPreset("Init", "Lead");
    Edit("B", 1);
    mUndo.EndTransaction(false);
    // The transaction holds A, the preset load and B. Undoing newest first would begin with B, but
    // the load of "Init" covers it, so the work starts at the load and then goes on to A.
    mUndo.Undo();
    // The change after the preset load is covered by the earlier preset.
    EXPECT_EQ(Loads(), (std::vector<std::string>{"Init"}));
    EXPECT_EQ(mModel.mCalls, (std::vector<std::string>{"undo A"}));
    mModel.mCalls.clear();
    mUndo.Redo();
    EXPECT_EQ(mModel.mCalls, (std::vector<std::string>{"redo B"}));
    // The preset log was not emptied in between, so it shows the undo's load followed by the
    // redo's.
    EXPECT_EQ(Loads(), (std::vector<std::string>{"Init", "Lead"}));
}

TEST_F(PresetHistoryTest, PresetLoadThatClearsTheHistoryDuringUndo)
{
    // A preset load may clear the history (the component does in some
    // states); the step in progress must survive it.
    Edit("A", 1);
    mClock.Advance(200);
    LoadPreset("Init", "Lead");
    mClock.Advance(200);
    mPresets.mOnLoad = [this](const std::string&) { mUndo.Clear(); };
    mUndo.GoToTransaction(0);
    EXPECT_FALSE(mUndo.IsBusy());
    EXPECT_EQ(mUndo.GetNbTransactions(), 0u);
    // The move to 0 stopped at the preset load, so the edit of A below it was not undone.
    EXPECT_TRUE(mModel.mCalls.empty());
    // The change finished its own cleanup although the history that held it was cleared in the
    // middle of its load.
    EXPECT_FALSE(mPresets.IsLoadingFromUndo());
}

TEST_F(PresetHistoryTest, MissingBrowserDoesNotLeaveTheHistoryBusy)
{
    LoadPreset("Init", "Lead");
    mPresets.mHasBrowser = false;
    mClock.Advance(200);
    EXPECT_THROW(mUndo.Undo(), std::runtime_error);
    EXPECT_FALSE(mUndo.IsBusy());
    // The failed undo left the transaction applied, so the same call works once the browser
    // exists. "Init" appears once because the first attempt failed before reaching the load.
    mPresets.mHasBrowser = true;
    mUndo.Undo();
    EXPECT_EQ(mUndo.GetCurrentIndex(), 0);
    EXPECT_EQ(Loads(), (std::vector<std::string>{"Init"}));
}

// ---------------------------------------------------------------- message loop

// Makes the test thread JUCE's message thread for one test.
class MessageLoopTest : public UndoSystemTest
{
protected:
    // Dispatches messages until `done` holds, polling between the messages
    // that the code under test posts; gives up after `maxRounds` polls.
    bool RunMessageLoopUntil(std::function<bool()> done, int maxRounds = 1000)
    {
        auto* messageManager = juce::MessageManager::getInstance();
        bool reached = false;
        int rounds = 0;
        // Declared before it is assigned because the lambda refers to poll itself. The references
        // to locals stay valid: the last poll stops the loop without posting another, so none is
        // left waiting when this method returns.
        std::function<void()> poll;
        poll = [&] {
            if (done())
                reached = true;
            if (reached || ++rounds > maxRounds)
                messageManager->stopDispatchLoop();
            else
                juce::MessageManager::callAsync(poll);
        };
        juce::MessageManager::callAsync(poll);
        messageManager->runDispatchLoop();
        return reached;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
};

// A change that asks to be tried again a given number of times.
std::unique_ptr<UndoableChange> MakeSlowChange(int& attempts, int failures, std::string name = "Slow")
{
    auto step = [&attempts, failures] { return ++attempts > failures; };
    return std::make_unique<LambdaUndoableChange>(std::move(name), step, step);
}

TEST_F(MessageLoopTest, UnfinishedUndoResumesFromTheMessageLoop)
{
    int attempts = 0;
    Edit("A", 1);
    mClock.Advance(200);
    mUndo.AddChange(MakeSlowChange(attempts, 2));
    mClock.Advance(200);
    CountingListener listener;
    mUndo.AddListener(&listener);
    mUndo.GoToTransaction(0);
    // The first attempt ran inside GoToTransaction and returned false. The move is now suspended:
    // A below it is not undone yet, and listeners are told nothing until the whole move is over.
    EXPECT_TRUE(mUndo.IsBusy());
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(listener.mCalls, 0);

    // While waiting, changes are dropped and moves are ignored.
    mClock.Advance(500);
    // Changes the model but is not recorded, so the history keeps the two transactions for A and
    // the slow change.
    Edit("B", 1);
    mUndo.GoToTransaction(2);
    EXPECT_EQ(mUndo.GetNbTransactions(), 2u);

    ASSERT_TRUE(RunMessageLoopUntil([&] { return !mUndo.IsBusy(); }));
    // One attempt from the call and two from the message loop. The resumed move then carries on to
    // A and tells the listener once for everything.
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 0);
    EXPECT_EQ(Value("A"), 0);
    EXPECT_EQ(listener.mCalls, 1);
    mUndo.RemoveListener(&listener);
}

TEST_F(MessageLoopTest, UnfinishedRedoResumesFromTheMessageLoop)
{
    int attempts = 0;
    mUndo.AddChange(MakeSlowChange(attempts, 0));
    mClock.Advance(200);
    mUndo.Undo();
    // The step counts up and then compares with 0: -1 and 0 ask for another try, 1 finishes. That
    // is also why attempts ends at 1.
    attempts = -2; // the next two calls ask to be tried again
    mUndo.Redo();
    EXPECT_TRUE(mUndo.IsBusy());
    ASSERT_TRUE(RunMessageLoopUntil([&] { return !mUndo.IsBusy(); }));
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 1);
}

TEST_F(MessageLoopTest, ExceptionInAResumedChangeIsContained)
{
    int attempts = 0;
    mUndo.AddLambdaChange([] { return true; },
                          [&] {
                              if (++attempts == 1)
                                  return false;
                              // Thrown from the message loop, where the caller of Undo is no
                              // longer on the stack to catch it. The system has to absorb it,
                              // become idle and leave the change counted as applied.
                              throw std::runtime_error("late failure");
                          },
                          "Fails later");
    mClock.Advance(200);
    mUndo.Undo();
    EXPECT_TRUE(mUndo.IsBusy());
    ASSERT_TRUE(RunMessageLoopUntil([&] { return !mUndo.IsBusy(); }));
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 1);
}

TEST_F(MessageLoopTest, ClearWhileWaitingDropsTheContinuation)
{
    int attempts = 0;
    mUndo.AddChange(MakeSlowChange(attempts, 1));
    mClock.Advance(200);
    mUndo.Undo();
    EXPECT_TRUE(mUndo.IsBusy());
    mUndo.Clear();
    EXPECT_FALSE(mUndo.IsBusy());
    int rounds = 0;
    // Runs six polls, which gives a continuation posted by Undo the chance to fire. The attempt
    // count staying at 1 proves that it did nothing.
    RunMessageLoopUntil([&] { return ++rounds > 5; });
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(mUndo.GetNbTransactions(), 0u);
}

TEST_F(MessageLoopTest, DestroyedSystemIgnoresItsContinuation)
{
    int attempts = 0;
    {
        UndoSystem undo(mClock.Get());
        undo.AddChange(MakeSlowChange(attempts, 1));
        mClock.Advance(200);
        undo.Undo();
        // The system is destroyed while its continuation is still queued. Running the loop
        // afterwards must not reach the destroyed object or call the change again.
        EXPECT_TRUE(undo.IsBusy());
    }
    int rounds = 0;
    RunMessageLoopUntil([&] { return ++rounds > 5; });
    EXPECT_EQ(attempts, 1);
}

TEST(UndoWithoutMessageLoopTest, UnfinishedStepWithoutMessageLoopEndsIdle)
{
    // A message manager left by other code in the same process would make the step resumable and
    // defeat the test. The lookup used here does not create one.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        GTEST_SKIP() << "a message manager exists";
    TestClock clock;
    UndoSystem undo(clock.Get());
    int attempts = 0;
    undo.AddChange(MakeSlowChange(attempts, 1));
    clock.Advance(200);
    undo.Undo();
    // With no loop to resume it, the step would stay unfinished for good. It is given up instead:
    // the system is idle again and the change still counts as applied.
    EXPECT_FALSE(undo.IsBusy());
    EXPECT_EQ(undo.GetCurrentIndex(), 1);
}

// ---------------------------------------------------------------- parameter changes

using Veloran::WrapperLib::Testing::FakeComponent;
using Veloran::WrapperLib::Testing::InstrumentDescBuilder;
using EditCall = FakeComponent::EditCall;

struct CountingPresetProvider : Veloran::WrapperLib::IPresetManagerProvider
{
    IPresetManager* GetPresetManager() override { return mManager; }
    // Null until a test sets it, which stands for a preset manager that does not exist yet.
    IPresetManager* mManager = nullptr;
};

class ParameterUndoTest : public testing::Test
{
protected:
    // The instrument must be fully described before it is put into slot 0. Its parameters cover
    // different ways of naming a value: with a unit, without one, a list of items, an empty list,
    // an internal parameter and raw data.
    ParameterUndoTest()
    {
        const std::uint32_t instrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(instrument));
        builder.AddContinuous("Cutoff", 0.5f).mUnit = "Hz";
        builder.AddContinuous("Resonance", 0.0f);
        builder.AddDiscrete("Wave", {"Saw", "Square", "Sine"}, 0.0f);
        builder.AddDiscrete("NoItems", {}, 0.0f);
        builder.AddContinuous("Hidden", 0.0f, true);
        builder.AddData("Blob", {1, 2, 3});
        mCutoff = builder.IdOf("Cutoff");
        mResonance = builder.IdOf("Resonance");
        mWave = builder.IdOf("Wave");
        mNoItems = builder.IdOf("NoItems");
        mHidden = builder.IdOf("Hidden");
        mBlob = builder.IdOf("Blob");
        mComponent.SetSlotInstrument(0, instrument);
    }

    // A user edit as the component records it: the value changes, then the
    // change enters the history.
    void UserEdit(ParamId id, ParamValue value)
    {
        // Copied before performEdit overwrites it. The parameter is used without a null check, so
        // the id has to belong to the instrument in the slot.
        ParamValue before = mComponent.FindParam(id)->GetValue();
        mComponent.performEdit(Veloran::WrapperLib::kChangeSourceFirstController, id, value);
        mUndo.AddChange(std::make_unique<ParameterUndoableChange>(id, before, value, mComponent, &mProvider));
    }
    float FloatOf(ParamId id) { return mComponent.FindParam(id)->GetValue().GetFloat(); }
    std::string HostText(ParamId id, float normalized)
    {
        // A fixed buffer of 128 UTF-16 units, as VST3 defines it. Expected names are built from
        // this text so that the tests do not depend on how the host text is formatted.
        Steinberg::Vst::String128 text = {};
        mComponent.FindVstParam(id)->toString(normalized, text);
        return Veloran::WrapperLib::HostTextToUtf8(text);
    }

    FakeComponent mComponent;
    CountingPresetProvider mProvider;
    TestClock mClock;
    // Declared after the component, the provider and the clock, so it is destroyed before them
    // while its changes still refer to the first two.
    UndoSystem mUndo{mClock.Get()};
    ParamId mCutoff = 0, mResonance = 0, mWave = 0, mNoItems = 0, mHidden = 0, mBlob = 0;
};

TEST_F(ParameterUndoTest, NamesShowBothValues)
{
    struct Case
    {
        ParamId mId;
        float mBefore;
        float mAfter;
        std::string mExpected;
    };
    // Wave has 3 items. 0.5 gives int(1.5) = 1, Square; 0.66 gives int(1.98) = 1, also Square; 1.0
    // gives 3, clamped to 2, Sine. Out of range, -1 clamps to Saw and 7 to Sine. A list without
    // items yields empty texts on both sides.
    const Case cases[] = {
        // Items at clamp(int(n * v), 0, n - 1).
        {mWave, 0.0f, 0.5f, "Wave : Saw > Square"},
        {mWave, 0.66f, 1.0f, "Wave : Square > Sine"},
        {mWave, -1.0f, 7.0f, "Wave : Saw > Sine"},
        {mNoItems, 0.0f, 1.0f, "NoItems :  > "},
        // Internal parameters: three decimals.
        {mHidden, 0.25f, 0.12349f, "Hidden : 0.250 > 0.123"},
        {mHidden, 1.0f, 0.9994f, "Hidden : 1.000 > 0.999"},
    };
    for (const Case& testCase : cases)
    {
        ParameterUndoableChange change(testCase.mId, testCase.mBefore, testCase.mAfter, mComponent);
        EXPECT_EQ(change.GetName(), testCase.mExpected);
    }
}

TEST_F(ParameterUndoTest, HostVisibleNameUsesTheHostTextAndUnits)
{
    // Guards the comparisons below, which would prove little if the host text were empty.
    ASSERT_FALSE(HostText(mCutoff, 0.25f).empty());
    ParameterUndoableChange cutoff(mCutoff, 0.25f, 0.75f, mComponent);
    // The unit follows each value when the parameter has one. Resonance has none, so its name must
    // not contain a stray space after the number.
    EXPECT_EQ(cutoff.GetName(), "Cutoff : " + HostText(mCutoff, 0.25f) + " Hz > " + HostText(mCutoff, 0.75f) + " Hz");
    ParameterUndoableChange resonance(mResonance, 0.25f, 0.75f, mComponent);
    EXPECT_EQ(resonance.GetName(), "Resonance : " + HostText(mResonance, 0.25f) + " > " + HostText(mResonance, 0.75f));
}

TEST_F(ParameterUndoTest, DataChangeName)
{
    const std::uint8_t before[] = {1, 2, 3};
    const std::uint8_t after[] = {4, 5, 6};
    ParameterUndoableChange change(mBlob, ParamValue(before, 3), ParamValue(after, 3), mComponent);
    EXPECT_EQ(change.GetName(), "Blob modified");
    EXPECT_FALSE(change.IsNoOp());
}

TEST_F(ParameterUndoTest, CloseEditsMergeAndNameShowsBothEnds)
{
    UserEdit(mWave, 0.5f);
    mClock.Advance(50);
    UserEdit(mWave, 1.0f);
    ASSERT_EQ(mUndo.GetNbTransactions(), 1u);
    const auto* transaction = Inside(mUndo).GetTransaction(1);
    ASSERT_EQ(Inside(*transaction).GetNbChanges(), 1u);
    // A reference cast throws std::bad_cast if the stored change is of another type, so a wrong
    // type fails the test and is not read as something else.
    const auto& change = dynamic_cast<const ParameterUndoableChange&>(Inside(*transaction).GetChange(0));
    // The merged change keeps the start of the first edit and the end of the second: 0 to 0.5 and
    // 0.5 to 1 become 0 to 1. Its name skips Square accordingly.
    EXPECT_EQ(Inside(change).GetValueBefore(), ParamValue(0.0f));
    EXPECT_EQ(Inside(change).GetValueAfter(), ParamValue(1.0f));
    EXPECT_EQ(mUndo.GetTransactionName(1), "Wave : Saw > Sine");
}

TEST_F(ParameterUndoTest, UnnamedTransactionJoinsItsChangeNames)
{
    UserEdit(mWave, 0.5f);
    mClock.Advance(50);
    UserEdit(mHidden, 0.5f);
    EXPECT_EQ(mUndo.GetTransactionName(1), "Wave : Saw > Square | Hidden : 0.000 > 0.500");
}

TEST_F(ParameterUndoTest, EditAndBackLeavesNoTransaction)
{
    UserEdit(mHidden, 0.7f);
    mClock.Advance(50);
    UserEdit(mHidden, 0.0f);
    // The first edit started at 0.0 and the second ended there, so the merged change is a no-op
    // and its transaction disappears.
    EXPECT_EQ(mUndo.GetNbTransactions(), 0u);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 0);
}

TEST_F(ParameterUndoTest, MergeOnlyWithTheSameParameter)
{
    ParameterUndoableChange first(mHidden, 0.0f, 0.5f, mComponent);
    ParameterUndoableChange other(mWave, 0.0f, 1.0f, mComponent);
    LambdaUndoableChange lambda(
        "l", [] { return true; }, [] { return true; });
    EXPECT_FALSE(first.MergeWith(other));
    EXPECT_FALSE(first.MergeWith(lambda));
    ParameterUndoableChange later(mHidden, 0.5f, 0.0f, mComponent);
    // Merging directly involves no clock: the time window is the history's concern, while the
    // change itself looks only at the kind and the parameter.
    EXPECT_TRUE(first.MergeWith(later));
    EXPECT_TRUE(first.IsNoOp());
    EXPECT_EQ(first.GetName(), "Hidden : 0.000 > 0.000");
}

TEST_F(ParameterUndoTest, UndoAndRedoWriteThroughTheComponentAsSource2)
{
    UserEdit(mResonance, 0.8f);
    mClock.Advance(200);
    // Drops the calls made by the user edit, so the three counted below come from the undo alone.
    mComponent.ClearEditCalls();
    mUndo.Undo();
    EXPECT_FLOAT_EQ(FloatOf(mResonance), 0.0f);
    const auto& calls = mComponent.GetEditCalls();
    ASSERT_EQ(calls.size(), 3u);
    // The write is wrapped in a begin and an end, like a user's gesture, but carries the internal
    // source, which sets it apart from the controller source used in UserEdit.
    const EditCall::Kind kinds[] = {EditCall::kBegin, EditCall::kPerform, EditCall::kEnd};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(calls[i].mKind, kinds[i]);
        EXPECT_EQ(calls[i].mSource, Veloran::WrapperLib::kChangeSourceInternal);
        EXPECT_EQ(calls[i].mId, mResonance);
    }
    EXPECT_EQ(calls[1].mValue, ParamValue(0.0f));
    mUndo.Redo();
    EXPECT_FLOAT_EQ(FloatOf(mResonance), 0.8f);
}

TEST_F(ParameterUndoTest, DataValuesRoundTrip)
{
    const std::uint8_t after[] = {9, 8, 7};
    UserEdit(mBlob, ParamValue(after, 3));
    mClock.Advance(200);
    mUndo.Undo();
    // The bytes given to the builder when the instrument was described, which makes them the value
    // before the edit.
    const std::uint8_t before[] = {1, 2, 3};
    EXPECT_EQ(mComponent.FindParam(mBlob)->GetValue(), ParamValue(before, 3));
    mUndo.Redo();
    EXPECT_EQ(mComponent.FindParam(mBlob)->GetValue(), ParamValue(after, 3));
}

TEST_F(ParameterUndoTest, UndoMarksTheCurrentPresetModified)
{
    FakePresetManager presets;
    UserEdit(mResonance, 0.8f);
    mClock.Advance(200);
    mUndo.Undo(); // no manager yet: nothing to mark
    mProvider.mManager = &presets;
    // The manager was set after the change was created and after its undo, yet it is used here.
    // The provider must therefore be asked at each step and not once at construction.
    mUndo.Redo();
    EXPECT_EQ(presets.mEvents, (std::vector<std::string>{"modified"}));
}

TEST_F(ParameterUndoTest, FailingEditStillClosesTheGesture)
{
    struct ThrowingComponent : FakeComponent
    {
        bool performEdit(Veloran::WrapperLib::ChangeSource source, ParamId id, ParamValue value) override
        {
            // Throws before the base class can log the call. Just the begin and the end are
            // recorded, which is why two calls are expected and the last one is the end.
            if (source == Veloran::WrapperLib::kChangeSourceInternal)
                throw std::runtime_error("edit failed");
            return FakeComponent::performEdit(source, id, std::move(value));
        }
    } component;
    // Uses the same instrument as the fixture's component, so that the id in mResonance is valid
    // here as well.
    component.SetSlotInstrument(0, mComponent.GetSlotInstrumentId(0));
    ParameterUndoableChange change(mResonance, 0.0f, 1.0f, component);
    EXPECT_THROW(change.Undo(), std::runtime_error);
    ASSERT_EQ(component.GetEditCalls().size(), 2u);
    EXPECT_EQ(component.GetEditCalls().back().mKind, EditCall::kEnd);
}

TEST_F(ParameterUndoTest, UnknownParameterGetsAReadableName)
{
    const ParamId unknown = Veloran::WrapperLib::MakeParamId(0, 999, true);
    ParameterUndoableChange change(unknown, 0.5f, 1.0f, mComponent);
    // With no parameter to ask, the name part is empty and the values fall back to three decimals,
    // as for internal parameters.
    EXPECT_EQ(change.GetName(), " : 0.500 > 1.000");
}
} // namespace
