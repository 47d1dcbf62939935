/*
 * Looks up and evaluates prebuilt mapping tables, and hands them from a writer to lock-free
 * readers. A table must go through Sort before it is published, because the lookups are binary
 * searches and the snapshot scratch gets its size there. Publish swaps the table in and retires
 * the old one, Reader claims a slot for as long as it uses a table, and Reclaim compares the
 * epochs in those slots with the retirement epochs to decide what can be freed.
 * MappingBaseSnapshot keeps one such reader open across several evaluations.
 */
#include "wrapperlib/src/Macros/ParamMappingEvaluation.h"

#include <algorithm>
#include <cstring>

namespace Veloran::WrapperLib
{
float EvalEntry::Contribution(float x, bool twoStep) const
{
    if (mSourceId == kNoParamId || !mHasAmount)
        return 0.0f;
    // Bounded by both counts, so the curve stays within the filled points: 5 segments with 4
    // points gives 3. With no segment left, x passes through unshaped.
    const std::size_t segments = std::min<std::size_t>(mSegmentCount, mPointCount > 0 ? mPointCount - 1u : 0u);
    const float f = segments > 0 ? EvaluateEnvelopeCurve(x, mX.data(), mY.data(), segments, twoStep) : x;
    return f * mAmount;
}

const EvalSource* MappingEvaluation::FindSource(ParamId id) const
{
    const auto found = std::lower_bound(mSources.begin(), mSources.end(), id,
                                        [](const EvalSource& s, ParamId key) { return s.mId < key; });
    return found != mSources.end() && found->mId == id ? &*found : nullptr;
}

const EvalDestination* MappingEvaluation::FindDestination(ParamId id) const
{
    const auto found = std::lower_bound(mDestinations.begin(), mDestinations.end(), id,
                                        [](const EvalDestination& d, ParamId key) { return d.mId < key; });
    return found != mDestinations.end() && found->mId == id ? &*found : nullptr;
}

void MappingEvaluation::Sort()
{
    // Destinations are sorted together with a remap of the target positions.
    std::vector<std::uint32_t> order(mDestinations.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return mDestinations[a].mId < mDestinations[b].mId; });
    // Maps an old position to the new one. For ids 30, 10, 20 the order is 1, 2, 0 and newPosition
    // is 2, 0, 1, so a target that pointed at position 0 now points at 2.
    std::vector<std::uint32_t> newPosition(order.size());
    std::vector<EvalDestination> sorted;
    sorted.reserve(order.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
    {
        newPosition[order[i]] = i;
        sorted.push_back(mDestinations[order[i]]);
    }
    mDestinations = std::move(sorted);
    for (std::uint32_t& target : mTargets)
        target = newPosition[target];
    // Sources can move freely: each carries its own range into mTargets, whose element order is
    // unchanged.
    std::sort(mSources.begin(), mSources.end(), [](const EvalSource& a, const EvalSource& b) { return a.mId < b.mId; });
    for (std::vector<BaseSnapshot>& snapshot : mSnapshots)
        snapshot.assign(mDestinations.size(), BaseSnapshot{});
    // Take raises the stamp before use, so the first evaluation runs with 1 and no blank element,
    // stamped 0, counts as taken.
    mSnapshotStamps.fill(0);
}

bool EngineValueArrays::Read(ParamId id, float& outValue) const
{
    // On false, outValue is left untouched, so the caller's fallback survives.
    const std::uint32_t slot = GetParamIdSlot(id);
    if (slot >= kSlotCount)
        return false;
    const std::uint32_t index = GetParamIdIndex(id);
    if (IsInternalParamId(id))
    {
        if (mInternal[slot] == nullptr || index >= mInternalCount[slot])
            return false;
        outValue = mInternal[slot][index];
        return true;
    }
    if (mHost[slot] == nullptr || index >= mHostCount[slot])
        return false;
    outValue = mHost[slot][index];
    return true;
}

MappingEvaluationPublisher::MappingEvaluationPublisher()
{
    for (auto& state : mReaderStates)
        state.store(0, std::memory_order_relaxed);
    // An empty table from the start means a reader that gets a slot also gets a table.
    Publish(std::make_unique<MappingEvaluation>());
}

MappingEvaluationPublisher::~MappingEvaluationPublisher() = default;

void MappingEvaluationPublisher::Publish(std::unique_ptr<MappingEvaluation> table)
{
    std::lock_guard<std::mutex> lock(mWriterMutex);
    // Swap first, then advance the epoch: a reader that saw the new epoch
    // also sees the new table.
    mCurrent.store(table.get(), std::memory_order_seq_cst);
    // The value stored is the epoch after the increment: a table replaced while the epoch is 2 is
    // retired at 3, so a reader that entered with 2 keeps it alive and one that entered with 3
    // does not.
    const std::uint64_t replacedAt = mEpoch.fetch_add(1, std::memory_order_seq_cst) + 1;
    if (mOwnedCurrent)
        mRetired.emplace_back(std::move(mOwnedCurrent), replacedAt);
    mOwnedCurrent = std::move(table);
}

std::size_t MappingEvaluationPublisher::Reclaim()
{
    std::lock_guard<std::mutex> lock(mWriterMutex);
    if (mRetired.empty())
        return 0;
    // The oldest epoch a busy reader entered with.
    std::uint64_t oldest = UINT64_MAX;
    for (const auto& state : mReaderStates)
    {
        // With no busy slot, oldest stays at its maximum and the whole retired list is freed.
        const std::uint64_t value = state.load(std::memory_order_seq_cst);
        if (value != 0)
            oldest = std::min(oldest, value >> 1);
    }
    // A table replaced at epoch e can only be held by a reader that entered
    // before e.
    mRetired.erase(
        std::remove_if(mRetired.begin(), mRetired.end(), [&](const auto& retired) { return retired.second <= oldest; }),
        mRetired.end());
    return mRetired.size();
}

MappingEvaluationPublisher::Reader::Reader(const MappingEvaluationPublisher& publisher) : mPublisher(publisher)
{
    // The order matters: epoch, then slot, then table. An epoch that has gone stale by the time
    // the slot is claimed merely delays freeing, but a table loaded before the claim could be
    // freed unnoticed.
    const std::uint64_t epoch = publisher.mEpoch.load(std::memory_order_seq_cst);
    for (std::size_t slot = 0; slot < kReaderSlots; ++slot)
    {
        // Reset for each slot, since a failed exchange overwrites it with the value found.
        std::uint64_t expected = 0;
        if (publisher.mReaderStates[slot].compare_exchange_strong(expected, (epoch << 1) | 1u,
                                                                  std::memory_order_seq_cst))
        {
            mSlot = slot;
            mTable = publisher.mCurrent.load(std::memory_order_seq_cst);
            return;
        }
    }
}

MappingEvaluationPublisher::Reader::~Reader()
{
    // The release store orders the reader's last accesses to the table before the slot shows as
    // free.
    if (mSlot < kReaderSlots)
        mPublisher.mReaderStates[mSlot].store(0, std::memory_order_release);
}
void MappingBaseSnapshot::Take(const MappingEvaluationPublisher& publisher)
{
    mReader.reset();
    mReader.emplace(publisher);
    const MappingEvaluation* table = mReader->Get();
    if (table == nullptr)
        return;
    // A new stamp makes every base the slot's scratch holds stale at once.
    const std::size_t slot = mReader->GetSlot();
    std::uint32_t& stamp = table->mSnapshotStamps[slot];
    // On wrap-around, old elements could match a reused stamp, so they are blanked and counting
    // restarts at 1, as 0 marks a blank element.
    if (++stamp == 0)
    {
        std::vector<MappingEvaluation::BaseSnapshot>& bases = table->mSnapshots[slot];
        std::fill(bases.begin(), bases.end(), MappingEvaluation::BaseSnapshot{});
        stamp = 1;
    }
    mStamp = stamp;
}
} // namespace Veloran::WrapperLib
