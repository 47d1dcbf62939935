#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "wrapperlib/src/UndoableChange.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
class PresetUndoableChange;

// One entry of the history: changes that are undone and redone together.
class UndoTransaction
{
public:
    UndoTransaction(std::string name, bool undoNewestFirst) : mName(std::move(name)), mUndoNewestFirst(undoNewestFirst)
    {}

    // Merges the change into the newest change that accepts it (dropping the
    // result when it became a no-op), else appends it.
    void AddChange(std::unique_ptr<UndoableChange> change);

    bool HasPresetChange() const;
    // Prepares the applied count so that an undo starts at the preset change
    // whose earlier state restores everything else; false when no preset
    // change of this transaction is still applied.
    bool SkipToPresetChangeForUndo();
    // Prepares the applied count so that a redo starts at the newest preset
    // change; false when none is still to be applied.
    bool SkipToPresetChangeForRedo();

    // Stepping one change at a time, so that the history can stop after any
    // change: the next change to revert (undo order) or to apply (oldest first).
    bool HasChangeToUndo() const { return mAppliedCount > 0; }
    UndoableChange& NextChangeToUndo();
    void MarkOneReverted() { --mAppliedCount; }
    bool HasChangeToRedo() const { return mAppliedCount < static_cast<int>(mChanges.size()); }
    UndoableChange& NextChangeToRedo() { return *mChanges[static_cast<std::size_t>(mAppliedCount)]; }
    void MarkOneApplied() { ++mAppliedCount; }

    void MarkFullyApplied() { mAppliedCount = static_cast<int>(mChanges.size()); }
    void MarkFullyReverted() { mAppliedCount = 0; }

    std::string GetDisplayName() const;
    bool IsEmpty() const { return mChanges.empty(); }
    const std::string& GetName() const { return mName; }
    void SetUndoNewestFirst(bool undoNewestFirst) { mUndoNewestFirst = undoNewestFirst; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Oldest first.
    std::vector<std::unique_ptr<UndoableChange>> mChanges;
    // With undo newest first the applied changes are [0, count); with undo
    // oldest first they are the last `count` ones. Both forms agree for a
    // fully applied and a fully reverted transaction.
    int mAppliedCount = 0;
    std::string mName;
    bool mUndoNewestFirst = true;
};

// The component's undo history. Recorded changes are grouped into
// transactions by time (120 ms), by edit gestures and by explicit
// transactions; undo and redo move through the history transaction by
// transaction. Runs on the message thread only, without locks.
class UndoSystem final : public JuceVeloranLib::IUndoSystem
{
public:
    // Monotonic time in nanoseconds.
    using Clock = std::function<std::int64_t()>;

    static constexpr float kTransactionWindowNs = 120000000.0f;
    static constexpr float kQuietAfterClearNs = 3000000000.0f;

    // Without a clock the monotonic system clock is used.
    explicit UndoSystem(Clock clock = {});
    ~UndoSystem();

    UndoSystem(const UndoSystem&) = delete;
    UndoSystem& operator=(const UndoSystem&) = delete;

    // IUndoSystem, in its order.
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override;
    bool IsEnabled() const override { return mEnabled; }
    void SetEnabled(bool enabled) override { mEnabled = enabled; }
    int GetCurrentIndex() const override { return mCurrentIndex; }
    std::size_t GetNbTransactions() const override { return mTransactions.size(); }
    std::string GetTransactionName(unsigned index) const override;
    void Undo() override;
    bool CanUndo() const override { return mCurrentIndex > 0; }
    void Redo() override;
    bool CanRedo() const override { return mCurrentIndex < static_cast<int>(mTransactions.size()); }
    bool IsBusy() const override { return mBusy; }
    void Clear() override;
    void GoToTransaction(unsigned index) override;
    void BeginTransaction(const std::string& name, bool undoNewestFirst) override;
    void EndTransaction(bool allowMerge) override;
    void SetPendingTransactionName(const std::string& name) override;
    void HoldTransaction() override { mInExplicitTransaction = true; }
    void TouchLastChangeTime() override;
    bool IsInTransaction() const override { return mInExplicitTransaction; }
    bool IsPendingTransactionOpen() const override;
    bool ShouldCloseTransaction() const override;
    void SetUndoNewestFirst(bool undoNewestFirst) override;

    // Records a change; a change that is not kept is destroyed.
    void AddChange(std::unique_ptr<UndoableChange> change);

    // Edit gestures, from the component's begin-edit and end-edit.
    void BeginParamEdit(std::uint32_t paramId);
    void EndParamEdit(std::uint32_t paramId);

    // Listeners are not owned; a listener removes itself before it dies.
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    // Removes the transactions without changes (not while a gesture is open
    // or history is being replayed).
    void PurgeEmptyTransactions();
    void NotifyListeners();

    // Runs the step sequence towards the target until it is reached or a
    // change asks to be tried again later; does nothing when not busy.
    void ContinueGoTo();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::int64_t Now() const;
    // True when `then` is set and less than `windowNs` before `now`.
    static bool IsWithin(std::int64_t now, std::int64_t then, float windowNs);
    // Busy, in a quiet period or disabled.
    bool IsRecordingBlocked(std::int64_t now) const;
    enum class StepOutcome
    {
        kReached,
        kRetryLater,
        kClearRequested,
    };
    StepOutcome RunSteps();
    StepOutcome StepUndo();
    StepOutcome StepRedo();
    // Runs one change inside a step; a clear asked for meanwhile is deferred.
    bool RunChange(UndoableChange& change, bool undo);
    void AbortAfterException();
    // Ends a step sequence: not busy, listeners told.
    void FinishGoTo();
    void PostContinuation();
    void ClearNow();

    std::set<Listener*> mListeners;
    int mCurrentIndex = 0;
    int mTargetIndex = 0;
    std::vector<std::unique_ptr<UndoTransaction>> mTransactions;
    bool mBusy = false;
    bool mInExplicitTransaction = false;
    bool mNextUndoNewestFirst = true;
    bool mForceNewTransaction = false;
    bool mEnabled = true;
    std::string mPendingTransactionName;
    std::set<std::uint32_t> mOpenEdits;
    bool mGestureStarted = false;
    std::int64_t mLastChangeTime = 0;
    std::int64_t mLastStepTime = 0;
    std::int64_t mLastClearTime = 0;
    std::string mNameProposal;
    bool mNameProposalSet = false;
    std::int64_t mNameProposalTime = 0;

    Clock mClock;
    // True while a change runs inside a step; a clear asked for then waits
    // until the change has returned.
    bool mInStep = false;
    bool mClearRequested = false;
    // Tells a posted continuation whether it still belongs to the running
    // step sequence.
    std::uint64_t mSequence = 0;
    // Lets a posted continuation see that the system is gone.
    std::shared_ptr<UndoSystem*> mAlive;
};
} // namespace Veloran::WrapperLib
