/*
 * Groups recorded changes into transactions and moves a position back and forth through that
 * history. A change enters through AddChange and either joins the newest transaction or opens a
 * new one, depending on timing, open parameter edits and explicit transactions. Undo, Redo and
 * GoToTransaction set a target, and ContinueGoTo replays changes until the position meets it,
 * going through the message loop whenever a change is not done yet. mBusy covers the whole walk
 * and blocks recording, while mInStep covers a single change and makes Clear wait. mSequence tells
 * a queued continuation whether its walk is still the current one.
 */
#include "wrapperlib/src/UndoSystem.h"

#include "basictools/Log.h"
#include "wrapperlib/src/PresetUndoableChange.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <exception>

namespace Veloran::WrapperLib
{
namespace
{
constexpr const char* kUndoLogChannel = "internal";
constexpr const char* kInitialStateName = "Initial State";
constexpr const char* kEmptyTransactionName = "<Empty Transaction>";
constexpr const char* kChangeNameSeparator = " | ";

bool IsPresetChange(const UndoableChange& change)
{
    return dynamic_cast<const PresetUndoableChange*>(&change) != nullptr;
}

// A steady clock does not jump when the system time is set, so the time windows stay correct.
std::int64_t SteadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// ---------------------------------------------------------------- transaction

void UndoTransaction::AddChange(std::unique_ptr<UndoableChange> change)
{
    if (!change)
        return;
    bool absorbed = false;
    // Goes from the newest change to the oldest and stops at the first that accepts the merge.
    for (std::size_t i = mChanges.size(); i-- > 0;)
    {
        if (mChanges[i]->MergeWith(*change))
        {
            absorbed = true;
            // A merge can cancel a change out. Removing it may leave the transaction empty, which
            // PurgeEmptyTransactions deals with later.
            if (mChanges[i]->IsNoOp())
                mChanges.erase(mChanges.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (!absorbed)
        mChanges.push_back(std::move(change));
    // The change has already taken effect when it is recorded, so the whole list counts as
    // applied.
    mAppliedCount = static_cast<int>(mChanges.size());
}

bool UndoTransaction::HasPresetChange() const
{
    return std::any_of(mChanges.begin(), mChanges.end(), [](const auto& change) { return IsPresetChange(*change); });
}

// Moves the applied count so that the next change to undo is a preset change, and returns false if
// there is none or it is already reverted. With parameter, preset, parameter all applied and
// newest first, the count drops from 3 to 2: the last parameter is skipped and index 1 comes next.
bool UndoTransaction::SkipToPresetChangeForUndo()
{
    const int count = static_cast<int>(mChanges.size());
    if (mUndoNewestFirst)
    {
        // Reverting the oldest preset change makes the later ones pointless.
        for (int i = 0; i < count; ++i)
        {
            if (!IsPresetChange(*mChanges[static_cast<std::size_t>(i)]))
                continue;
            if (i >= mAppliedCount)
                return false;
            mAppliedCount = i + 1;
            return true;
        }
        return false;
    }
    // Oldest first: the applied changes are the last mAppliedCount ones;
    // start at the newest preset change, skipping those before it.
    for (int i = count; i-- > 0;)
    {
        if (!IsPresetChange(*mChanges[static_cast<std::size_t>(i)]))
            continue;
        // The first count - mAppliedCount changes are already reverted in this order, so a preset
        // change among them needs no skip.
        if (i < count - mAppliedCount)
            return false;
        // With 3 changes and the preset at index 1 the count becomes 2, and NextChangeToUndo picks
        // 3 - 2 = 1.
        mAppliedCount = count - i;
        return true;
    }
    return false;
}

// Looks for the newest preset change and counts those before it as applied without running them.
// The preset itself stays unapplied, so it is still to be run.
bool UndoTransaction::SkipToPresetChangeForRedo()
{
    for (int i = static_cast<int>(mChanges.size()); i-- > 0;)
    {
        if (!IsPresetChange(*mChanges[static_cast<std::size_t>(i)]))
            continue;
        if (mAppliedCount > i)
            return false;
        mAppliedCount = i;
        return true;
    }
    return false;
}

// Needs at least one applied change, or the index leaves the list. With 3 changes, newest first
// yields 2, 1, 0 and oldest first 0, 1, 2 as the count falls.
UndoableChange& UndoTransaction::NextChangeToUndo()
{
    const std::size_t index = mUndoNewestFirst ? static_cast<std::size_t>(mAppliedCount - 1)
                                               : mChanges.size() - static_cast<std::size_t>(mAppliedCount);
    return *mChanges[index];
}

// A given name wins; otherwise the names of the changes are joined, as in "A | B".
std::string UndoTransaction::GetDisplayName() const
{
    if (!mName.empty())
        return mName;
    if (mChanges.empty())
        return kEmptyTransactionName;
    std::string name;
    for (std::size_t i = 0; i < mChanges.size(); ++i)
    {
        if (i > 0)
            name += kChangeNameSeparator;
        name += mChanges[i]->GetName();
    }
    return name;
}

// ---------------------------------------------------------------- undo system

UndoSystem::UndoSystem(Clock clock)
    : mClock(clock ? std::move(clock) : Clock(&SteadyNowNs)), mAlive(std::make_shared<UndoSystem*>(this))
{}

// Releasing mAlive expires the weak pointers held by queued continuations, which then do nothing.
UndoSystem::~UndoSystem() = default;

std::int64_t UndoSystem::Now() const
{
    return mClock();
}

bool UndoSystem::IsWithin(std::int64_t now, std::int64_t then, float windowNs)
{
    // 0 stands for "never", so nothing is held back at start.
    if (then == 0)
        return false;
    // Subtracts as integers and converts only the difference; a float could not hold full
    // nanosecond time stamps precisely. The window's end is exclusive.
    return static_cast<float>(now - then) < windowNs;
}

// The time windows cover changes that arrive just after a replay step or a clear, so late effects
// of either are not recorded as new edits.
bool UndoSystem::IsRecordingBlocked(std::int64_t now) const
{
    return mBusy || IsWithin(now, mLastStepTime, kTransactionWindowNs) || !mEnabled ||
           IsWithin(now, mLastClearTime, kQuietAfterClearNs);
}

void UndoSystem::AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name)
{
    AddChange(std::make_unique<LambdaUndoableChange>(name, std::move(redo), std::move(undo)));
}

void UndoSystem::AddChange(std::unique_ptr<UndoableChange> change)
{
    if (!change)
        return;
    const std::int64_t now = Now();
    // A blocked change is dropped, not kept for later, and leaves the time of the last change
    // untouched.
    if (IsRecordingBlocked(now))
        return;

    // Kept before it is overwritten; compared with the new time, every change would look recent.
    const std::int64_t previousChangeTime = mLastChangeTime;
    mLastChangeTime = now;
    const bool recent = IsWithin(now, previousChangeTime, kTransactionWindowNs);

    // A fresh name proposal forces a transaction of its own. It serves one change at most, and a
    // stale one is discarded below.
    if (mNameProposalSet && IsWithin(now, mNameProposalTime, kTransactionWindowNs))
    {
        mForceNewTransaction = true;
        mPendingTransactionName = mNameProposal;
    }
    mNameProposalSet = false;

    const bool gestureOpen = !mOpenEdits.empty();
    // The gesture term matters only when recent is false, and then needs mGestureStarted to be
    // false as well. So a slow drag stays in one transaction through any pause, but its first
    // change opens a new one unless another change came just before.
    const bool joins = CanUndo() && !CanRedo() && !mForceNewTransaction &&
                       (mInExplicitTransaction || recent || (gestureOpen && mGestureStarted == recent));
    if (joins)
    {
        mTransactions.back()->AddChange(std::move(change));
    }
    else
    {
        // Recording after an undo drops what could have been redone: with 5 transactions and the
        // position at 3, the last two go.
        mTransactions.erase(mTransactions.begin() + mCurrentIndex, mTransactions.end());
        auto transaction = std::make_unique<UndoTransaction>(mPendingTransactionName,
                                                             mInExplicitTransaction ? mNextUndoNewestFirst : true);
        transaction->AddChange(std::move(change));
        mTransactions.push_back(std::move(transaction));
        mCurrentIndex = static_cast<int>(mTransactions.size());
        // Cleared after one use, so later changes of an explicit transaction join the one just
        // opened.
        mForceNewTransaction = false;
        mPendingTransactionName.clear();
    }

    // From now on the open gesture has a recorded change, which lets its later ones join.
    mGestureStarted = false;
    PurgeEmptyTransactions();
    NotifyListeners();
}

// Index 0 is the state before any transaction, so transaction n is stored at n - 1. An index past
// the end gives an empty name.
std::string UndoSystem::GetTransactionName(unsigned index) const
{
    if (index == 0)
        return kInitialStateName;
    if (index > mTransactions.size())
        return {};
    return mTransactions[index - 1]->GetDisplayName();
}

void UndoSystem::Undo()
{
    if (CanUndo())
        GoToTransaction(static_cast<unsigned>(mCurrentIndex - 1));
}

void UndoSystem::Redo()
{
    if (CanRedo())
        GoToTransaction(static_cast<unsigned>(mCurrentIndex + 1));
}

void UndoSystem::Clear()
{
    // A change being replayed may clear the history (a preset load does);
    // its transaction must outlive the call, so the clear waits for it.
    if (mInStep)
    {
        mClearRequested = true;
        return;
    }
    ClearNow();
}

void UndoSystem::ClearNow()
{
    mClearRequested = false;
    // A continuation still in the queue belongs to the old history.
    ++mSequence;
    // Blocks recording and new walks while the transactions are being destroyed.
    mBusy = true;
    mTransactions.clear();
    mCurrentIndex = 0;
    mTargetIndex = 0;
    mBusy = false;
    // Starts the quiet period in which IsRecordingBlocked refuses changes.
    mLastClearTime = Now();
    NotifyListeners();
}

// The index is the number of transactions that shall be applied, 0 being the initial state. A
// request made during a walk is ignored, not queued.
void UndoSystem::GoToTransaction(unsigned index)
{
    if (index > mTransactions.size() || mBusy)
        return;
    mTargetIndex = static_cast<int>(index);
    mBusy = true;
    ++mSequence;
    ContinueGoTo();
}

// Creates nothing yet: the transaction appears with its first change, so a begin and end without
// changes leave no entry.
void UndoSystem::BeginTransaction(const std::string& name, bool undoNewestFirst)
{
    mInExplicitTransaction = true;
    mForceNewTransaction = true;
    mNextUndoNewestFirst = undoNewestFirst;
    mPendingTransactionName = name;
    mNameProposalSet = false;
}

void UndoSystem::EndTransaction(bool allowMerge)
{
    mInExplicitTransaction = false;
    // If merging is allowed, a change that follows within the time window can still join the
    // transaction just ended.
    mForceNewTransaction = !allowMerge;
    mPendingTransactionName.clear();
}

void UndoSystem::SetPendingTransactionName(const std::string& name)
{
    if (mInExplicitTransaction)
        return;
    mNameProposal = name;
    mNameProposalSet = true;
    mNameProposalTime = Now();
}

void UndoSystem::TouchLastChangeTime()
{
    mLastChangeTime = Now();
}

bool UndoSystem::IsPendingTransactionOpen() const
{
    return mNameProposalSet && IsWithin(Now(), mNameProposalTime, kTransactionWindowNs);
}

// Answers whether the next change would open a new transaction, using the same conditions as
// AddChange but changing nothing. While recording is blocked the answer is false.
bool UndoSystem::ShouldCloseTransaction() const
{
    const std::int64_t now = Now();
    if (IsRecordingBlocked(now))
        return false;
    if (!CanUndo() || CanRedo() || mForceNewTransaction)
        return true;
    if (mInExplicitTransaction || IsWithin(now, mLastChangeTime, kTransactionWindowNs) ||
        (!mOpenEdits.empty() && !mGestureStarted))
        return false;
    return true;
}

void UndoSystem::SetUndoNewestFirst(bool undoNewestFirst)
{
    if (IsRecordingBlocked(Now()))
        return;
    if (mForceNewTransaction || mTransactions.empty())
        mNextUndoNewestFirst = undoNewestFirst;
    else
        mTransactions.back()->SetUndoNewestFirst(undoNewestFirst);
}

void UndoSystem::BeginParamEdit(std::uint32_t paramId)
{
    // Only the first of several overlapping edits starts a gesture; another parameter touched
    // meanwhile belongs to the same one.
    if (mOpenEdits.empty())
        mGestureStarted = true;
    mOpenEdits.insert(paramId);
}

void UndoSystem::EndParamEdit(std::uint32_t paramId)
{
    mOpenEdits.erase(paramId);
    // If the gesture recorded something, the time window starts again at its release. Without a
    // change the old time stays.
    if (!mGestureStarted)
        mLastChangeTime = Now();
    PurgeEmptyTransactions();
}

void UndoSystem::AddListener(Listener* listener)
{
    if (listener)
        mListeners.insert(listener);
}

void UndoSystem::RemoveListener(Listener* listener)
{
    mListeners.erase(listener);
}

void UndoSystem::NotifyListeners()
{
    // A listener may remove itself or another one while being told.
    const std::vector<Listener*> listeners(mListeners.begin(), mListeners.end());
    for (Listener* listener : listeners)
    {
        // Looked up again before each call, because a listener removed during the loop may no
        // longer exist.
        if (mListeners.count(listener) != 0)
            listener->UndoSystemChanged();
    }
}

void UndoSystem::PurgeEmptyTransactions()
{
    // While history is replayed the step sequence holds indexes into it.
    if (!mOpenEdits.empty() || mBusy)
        return;
    // Only empty transactions below the position move it. With four transactions, the position at
    // 3 and the second and fourth empty, the position becomes 2.
    int emptyBelow = 0;
    for (int i = 0; i < mCurrentIndex && i < static_cast<int>(mTransactions.size()); ++i)
    {
        if (mTransactions[static_cast<std::size_t>(i)]->IsEmpty())
            ++emptyBelow;
    }
    const auto newEnd = std::remove_if(mTransactions.begin(), mTransactions.end(),
                                       [](const auto& transaction) { return transaction->IsEmpty(); });
    if (newEnd == mTransactions.end())
        return;
    mTransactions.erase(newEnd, mTransactions.end());
    mCurrentIndex -= emptyBelow;
    NotifyListeners();
}

// ---------------------------------------------------------------- stepping

bool UndoSystem::RunChange(UndoableChange& change, bool undo)
{
    // Resets the flag even when the change throws; otherwise Clear would go on waiting for a step
    // that has ended.
    struct InStepScope
    {
        bool& mFlag;
        explicit InStepScope(bool& flag) : mFlag(flag) { mFlag = true; }
        ~InStepScope() { mFlag = false; }
    } scope(mInStep);
    return undo ? change.Undo() : change.Redo();
}

UndoSystem::StepOutcome UndoSystem::StepUndo()
{
    // Undoing a preset change restores everything that later transactions
    // changed, so their own undos are skipped.
    for (int k = mTargetIndex + 1; k <= mCurrentIndex; ++k)
    {
        UndoTransaction& transaction = *mTransactions[static_cast<std::size_t>(k - 1)];
        if (!transaction.HasPresetChange())
            continue;
        if (transaction.SkipToPresetChangeForUndo())
        {
            // These are marked without being run, so that a later redo starts them from their
            // first change. With target 1, position 5 and a preset change in transaction 3,
            // numbers 4 and 5 are marked and the position becomes 3.
            for (int above = k + 1; above <= mCurrentIndex; ++above)
                mTransactions[static_cast<std::size_t>(above - 1)]->MarkFullyReverted();
            mCurrentIndex = k;
        }
        // Only the oldest transaction with a preset change is considered, whether or not it
        // allowed a skip.
        break;
    }

    while (mCurrentIndex > mTargetIndex)
    {
        UndoTransaction& transaction = *mTransactions[static_cast<std::size_t>(mCurrentIndex - 1)];
        while (transaction.HasChangeToUndo())
        {
            const bool done = RunChange(transaction.NextChangeToUndo(), true);
            // Checked before the transaction is touched again, as the whole history is about to be
            // dropped.
            if (mClearRequested)
                return StepOutcome::kClearRequested;
            // The change is not marked, so the continuation calls the same one again.
            if (!done)
            {
                mLastStepTime = Now();
                return StepOutcome::kRetryLater;
            }
            transaction.MarkOneReverted();
        }
        mLastStepTime = Now();
        --mCurrentIndex;
    }
    return StepOutcome::kReached;
}

UndoSystem::StepOutcome UndoSystem::StepRedo()
{
    // Redoing the newest preset change sets every value the transactions
    // before it would have set.
    for (int k = mTargetIndex; k > mCurrentIndex; --k)
    {
        // Searches downwards from the target. With position 1, target 5 and a preset change in
        // transaction 3, number 2 is marked applied without running and the walk goes on with 3, 4
        // and 5.
        UndoTransaction& transaction = *mTransactions[static_cast<std::size_t>(k - 1)];
        if (!transaction.HasPresetChange())
            continue;
        if (transaction.SkipToPresetChangeForRedo())
        {
            for (int below = mCurrentIndex + 1; below < k; ++below)
                mTransactions[static_cast<std::size_t>(below - 1)]->MarkFullyApplied();
            mCurrentIndex = k - 1;
        }
        break;
    }

    while (mCurrentIndex < mTargetIndex)
    {
        UndoTransaction& transaction = *mTransactions[static_cast<std::size_t>(mCurrentIndex)];
        while (transaction.HasChangeToRedo())
        {
            const bool done = RunChange(transaction.NextChangeToRedo(), false);
            if (mClearRequested)
                return StepOutcome::kClearRequested;
            if (!done)
            {
                mLastStepTime = Now();
                return StepOutcome::kRetryLater;
            }
            transaction.MarkOneApplied();
        }
        mLastStepTime = Now();
        ++mCurrentIndex;
    }
    return StepOutcome::kReached;
}

UndoSystem::StepOutcome UndoSystem::RunSteps()
{
    mTargetIndex = std::min(mTargetIndex, static_cast<int>(mTransactions.size()));
    if (mTargetIndex < mCurrentIndex)
        return StepUndo();
    if (mTargetIndex > mCurrentIndex)
        return StepRedo();
    return StepOutcome::kReached;
}

void UndoSystem::ContinueGoTo()
{
    // Refuses to start a second walk from within a running change, as both would move the same
    // position.
    if (!mBusy || mInStep)
        return;
    StepOutcome outcome = StepOutcome::kReached;
    try
    {
        outcome = RunSteps();
    }
    catch (const std::exception& e)
    {
        CSingleton<CLog>::GetInstance()->Log(kUndoLogChannel, kLogError,
                                             "[UndoSystem] Undo or redo failed: ", e.what());
        // Makes the system idle before the exception leaves, since mBusy would otherwise stay set
        // and block recording and undo.
        AbortAfterException();
        throw;
    }
    catch (...)
    {
        CSingleton<CLog>::GetInstance()->Log(kUndoLogChannel, kLogError,
                                             "[UndoSystem] Undo or redo failed with an unknown exception");
        AbortAfterException();
        throw;
    }

    switch (outcome)
    {
    case StepOutcome::kReached:
        FinishGoTo();
        break;
    // mBusy stays set while the continuation waits, so nothing is recorded between two attempts.
    case StepOutcome::kRetryLater:
        PostContinuation();
        break;
    case StepOutcome::kClearRequested:
        ClearNow();
        break;
    }
}

void UndoSystem::AbortAfterException()
{
    // The failed change keeps its place: it counts as applied (undo) or as
    // not applied (redo), so a later undo or redo tries it again.
    mLastStepTime = Now();
    if (mClearRequested)
    {
        ClearNow();
        return;
    }
    // Voids any continuation still queued for the failed walk.
    ++mSequence;
    mBusy = false;
    NotifyListeners();
}

void UndoSystem::FinishGoTo()
{
    mBusy = false;
    NotifyListeners();
}

// Queues the rest of the walk. The callback holds a weak pointer and the current sequence number,
// so it does nothing once the system is destroyed or the walk was replaced or cleared.
void UndoSystem::PostContinuation()
{
    const std::weak_ptr<UndoSystem*> alive = mAlive;
    const std::uint64_t sequence = mSequence;
    const bool posted = juce::MessageManager::callAsync([alive, sequence] {
        const auto self = alive.lock();
        if (!self || (*self)->mSequence != sequence)
            return;
        try
        {
            (*self)->ContinueGoTo();
        }
        catch (...)
        {
            // Logged and the system made idle by ContinueGoTo; nothing may
            // escape into the message loop.
        }
    });
    // Without a continuation no one would end the walk, so it ends here, with the history left at
    // the point it had reached.
    if (!posted)
    {
        CSingleton<CLog>::GetInstance()->Log(kUndoLogChannel, kLogError,
                                             "[UndoSystem] No message loop to resume the undo or redo");
        ++mSequence;
        mBusy = false;
        NotifyListeners();
    }
}
} // namespace Veloran::WrapperLib
