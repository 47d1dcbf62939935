#include "wrapperlib/src/UndoSystem.h"

#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/IPresetBrowserLoader.h"
#include "wrapperlib/src/PresetUndoableChange.h"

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

namespace
{
using Veloran::JuceVeloranLib::IPresetBrowserLoader;
using Veloran::JuceVeloranLib::IPresetManager;
using Veloran::JuceVeloranLib::IUndoSystem;
using Veloran::JuceVeloranLib::PresetData;
using Veloran::WrapperLib::LambdaUndoableChange;
using Veloran::WrapperLib::PresetUndoableChange;
using Veloran::WrapperLib::UndoableChange;
using Veloran::WrapperLib::UndoSystem;

constexpr std::int64_t kMs = 1000000;

// A clock the tests move by hand; it starts far from 0 like a real one.
struct TestClock
{
    std::int64_t mNow = 1000000 * kMs;
    void Advance(std::int64_t ms) { mNow += ms * kMs; }
    UndoSystem::Clock Get()
    {
        return [this] { return mNow; };
    }
};

// A model of named integer values with changes that merge per key, like
// parameter changes do.
struct ValueModel
{
    std::map<std::string, int> mValues;
    std::vector<std::string> mCalls;
};

class ValueChange : public UndoableChange
{
public:
    ValueChange(ValueModel& model, std::string key, int before, int after)
        : UndoableChange(key + " " + std::to_string(before) + ">" + std::to_string(after)),
          mModel(model), mKey(std::move(key)), mBefore(before), mAfter(after)
    {
    }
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
    bool MergeWith(UndoableChange& other) override
    {
        auto* later = dynamic_cast<ValueChange*>(&other);
        if (!later || later->mKey != mKey)
            return false;
        mAfter = later->mAfter;
        mName = mKey + " " + std::to_string(mBefore) + ">" + std::to_string(mAfter);
        return true;
    }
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
        const int before = mModel.mValues[key];
        mModel.mValues[key] = value;
        mUndo.AddChange(std::make_unique<ValueChange>(mModel, key, before, value));
    }
    int Value(const std::string& key) { return mModel.mValues[key]; }

    TestClock mClock;
    ValueModel mModel;
    UndoSystem mUndo{mClock.Get()};
};

// ---------------------------------------------------------------- grouping

TEST_F(UndoSystemTest, FreshSystemState)
{
    EXPECT_TRUE(mUndo.IsEnabled());
    EXPECT_FALSE(mUndo.IsBusy());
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
    const auto* transaction = mUndo.GetTransaction(1);
    ASSERT_EQ(transaction->GetNbChanges(), 1u);
    EXPECT_EQ(transaction->GetChange(0).GetName(), "Cutoff 0>2");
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
    EXPECT_EQ(mUndo.GetNbTransactions(), 1u);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 1);
    EXPECT_EQ(mUndo.GetTransactionName(1), "Other 0>5");
}

TEST_F(UndoSystemTest, ChangesFarApartFormSeparateTransactions)
{
    Edit("Cutoff", 1);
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
    EXPECT_EQ(mUndo.GetTransactionName(1), "Cutoff 0>1 | Resonance 0>3");
    mUndo.Undo();
    EXPECT_EQ(mModel.mCalls, (std::vector<std::string>{"undo Resonance", "undo Cutoff"}));
}

TEST_F(UndoSystemTest, GestureKeepsSlowChangesTogether)
{
    Edit("Other", 9);
    mClock.Advance(500);
    mUndo.BeginParamEdit(7);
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
    EXPECT_EQ(mUndo.GetNbTransactions(), 2u);
    EXPECT_EQ(mUndo.GetTransactionName(2), "<Empty Transaction>");
    mUndo.EndParamEdit(7);
    EXPECT_EQ(mUndo.GetNbTransactions(), 1u);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 1);
}

TEST_F(UndoSystemTest, ExplicitTransactionGathersEverything)
{
    Edit("Before", 1);
    mUndo.BeginTransaction("Randomize", true);
    EXPECT_TRUE(mUndo.IsInTransaction());
    for (int i = 0; i < 10; ++i)
    {
        mClock.Advance(1000);
        Edit("P" + std::to_string(i), i + 1);
    }
    mUndo.EndTransaction(false);
    EXPECT_FALSE(mUndo.IsInTransaction());
    ASSERT_EQ(mUndo.GetNbTransactions(), 2u);
    EXPECT_EQ(mUndo.GetTransactionName(2), "Randomize");
    EXPECT_EQ(mUndo.GetTransaction(2)->GetNbChanges(), 10u);
    mClock.Advance(10);
    Edit("After", 1);
    EXPECT_EQ(mUndo.GetNbTransactions(), 3u);
    EXPECT_EQ(mUndo.GetTransactionName(3), "After 0>1");
}

TEST_F(UndoSystemTest, EndTransactionAllowingMergeLetsARecentChangeJoin)
{
    mUndo.BeginTransaction("Group", true);
    Edit("A", 1);
    mUndo.EndTransaction(true);
    mClock.Advance(50);
    Edit("B", 1);
    EXPECT_EQ(mUndo.GetNbTransactions(), 1u);
    EXPECT_EQ(mUndo.GetTransactionName(1), "Group");
}

TEST_F(UndoSystemTest, UndoOrderFollowsTheTransactionFlag)
{
    struct Case
    {
        bool mUndoNewestFirst;
        std::vector<std::string> mExpected;
    };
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
        model.mCalls.clear();
        undo.Redo();
        EXPECT_EQ(model.mCalls, (std::vector<std::string>{"redo C", "redo B", "redo A"}));
    }
}

TEST_F(UndoSystemTest, SetUndoNewestFirstChangesTheNewestTransaction)
{
    Edit("A", 1);
    Edit("B", 1);
    mUndo.SetUndoNewestFirst(false);
    mUndo.Undo();
    EXPECT_EQ(mModel.mCalls, (std::vector<std::string>{"undo A", "undo B"}));
}

TEST_F(UndoSystemTest, PendingNameOpensANamedTransaction)
{
    Edit("A", 1);
    mUndo.SetPendingTransactionName("Sequencer Regen");
    EXPECT_TRUE(mUndo.IsPendingTransactionOpen());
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
    mUndo.EndTransaction(true);
    EXPECT_EQ(mUndo.GetNbTransactions(), 1u);
    mClock.Advance(1000);
    mUndo.TouchLastChangeTime();
    mClock.Advance(100);
    EXPECT_FALSE(mUndo.ShouldCloseTransaction());
    Edit("C", 1);
    EXPECT_EQ(mUndo.GetNbTransactions(), 1u);
}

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
    EXPECT_TRUE(mUndo.ShouldCloseTransaction()); // a new one is forced
    Edit("B", 1);
    mClock.Advance(200);
    EXPECT_FALSE(mUndo.ShouldCloseTransaction()); // inside the transaction
    mUndo.EndTransaction(true);
    mUndo.Undo();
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
    EXPECT_EQ(mUndo.GetNbTransactions(), 2u);
    mClock.Advance(130);
    Edit("A", 5);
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
    mUndo.GoToTransaction(2);
    EXPECT_EQ(mUndo.GetCurrentIndex(), 1);
    EXPECT_EQ(listener.mCalls, 0);
    EXPECT_TRUE(mModel.mCalls.empty());
    mUndo.RemoveListener(&listener);
}

TEST_F(UndoSystemTest, TransactionNameOutOfRangeIsEmpty)
{
    Edit("A", 1);
    EXPECT_EQ(mUndo.GetTransactionName(2), "");
    EXPECT_EQ(mUndo.GetTransaction(2), nullptr);
}

TEST_F(UndoSystemTest, HistoryIsBounded)
{
    for (std::size_t i = 0; i < UndoSystem::kMaxTransactions + 5; ++i)
    {
        mClock.Advance(200);
        Edit("K" + std::to_string(i), 1);
    }
    EXPECT_EQ(mUndo.GetNbTransactions(), UndoSystem::kMaxTransactions);
    EXPECT_EQ(mUndo.GetCurrentIndex(), static_cast<int>(UndoSystem::kMaxTransactions));
    // The oldest went first.
    EXPECT_EQ(mUndo.GetTransactionName(1), "K5 0>1");
    mUndo.GoToTransaction(0);
    EXPECT_EQ(Value("K5"), 0);
    EXPECT_EQ(Value("K4"), 1);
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
    Edit("A", 3); // dropped after the clear: no notification
    EXPECT_EQ(listener.mCalls, 4);
    mUndo.RemoveListener(&listener);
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
    mUndo.AddLambdaChange([&] { state = 1; return true; }, [&] { state = -1; return true; }, "Lambda");
    EXPECT_EQ(mUndo.GetTransactionName(1), "Lambda");
    mUndo.Undo();
    EXPECT_EQ(state, -1);
    mUndo.Redo();
    EXPECT_EQ(state, 1);
}

TEST(LambdaUndoableChangeTest, EmptyFunctionThrowsBadFunctionCall)
{
    LambdaUndoableChange change("empty", {}, {});
    EXPECT_THROW(change.Redo(), std::bad_function_call);
    EXPECT_THROW(change.Undo(), std::bad_function_call);
    EXPECT_FALSE(change.IsNoOp());
    LambdaUndoableChange other("other", [] { return true; }, [] { return true; });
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
    EXPECT_EQ(mUndo.GetNbTransactions(), 1u);
    mUndo.RemoveListener(&listener);
}

TEST_F(UndoSystemTest, EmptyLambdaLeavesTheSystemUsable)
{
    mUndo.AddLambdaChange({}, {}, "Empty");
    mClock.Advance(200);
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
} // namespace
