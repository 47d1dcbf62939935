#pragma once

#include "wrapperlib/src/Macros/ParamMappingSelector.h"
#include "wrapperlib/src/Params/ParamId.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace Veloran::WrapperLib
{
inline constexpr ParamId kNoParamId = 0xFFFFFFFFu;
// Hops followed along a chain of mappings (source -> mapped source -> ...).
inline constexpr int kMaxMappingHops = 8;
// Audio-side readers that may hold a table at once.
inline constexpr std::size_t kMappingReaderSlots = 8;

// One mapping that drives a destination, with every value it needs resolved
// when the evaluation was built.
struct EvalEntry
{
    ParamId mSourceId = kNoParamId;
    // The source's value when the evaluation was built.
    float mSourceValue = 0.0f;
    // False for a direct link: the destination follows the source's value.
    bool mHasAmount = false;
    // (amount - 0.5) * 2 for a family entry, the range width of a fixed link.
    float mAmount = 0.0f;
    // The value of the entry's minimum companion (the base an entry gives its
    // destination when it is the changed one); -1 when there is none.
    float mMinValue = -1.0f;
    std::uint8_t mPointCount = 0;
    std::uint8_t mSegmentCount = 0;
    std::array<float, kMaxEnvelopePoints> mX{};
    std::array<float, kMaxEnvelopePoints> mY{};
    // The contribution for a source value x.
    float Contribution(float x, bool twoStep) const;
};

struct EvalDestination
{
    ParamId mId = kNoParamId;
    // The stored base value, or the destination's value when it has none.
    float mBase = 0.0f;
    bool mHasStoredBase = false;
    bool mTwoStep = false;
    // The destination is itself a mapping source: its total drives further.
    bool mIsSource = false;
    std::uint32_t mFirstEntry = 0;
    std::uint32_t mEntryCount = 0;
};

struct EvalSource
{
    ParamId mId = kNoParamId;
    std::uint32_t mFirstTarget = 0;
    std::uint32_t mTargetCount = 0;
};

// The immutable table the audio thread evaluates; built on the message thread.
struct MappingEvaluation
{
    std::vector<EvalSource> mSources;           // by id
    std::vector<std::uint32_t> mTargets;        // destination positions, per source
    std::vector<EvalDestination> mDestinations; // by id
    std::vector<EvalEntry> mEntries;
    std::uint64_t mVersion = 0;

    // The bases one evaluation has taken or set so far (a direct link moves
    // its destination's base for the sources that follow), one element per
    // destination and per reader slot: sized by Sort, written only by the
    // reader holding that slot. An element counts for the evaluation whose
    // stamp it carries, so nothing is cleared between evaluations.
    struct BaseSnapshot
    {
        float mValue = 0.0f;
        std::uint32_t mStamp = 0;
    };
    mutable std::array<std::vector<BaseSnapshot>, kMappingReaderSlots> mSnapshots;
    mutable std::array<std::uint32_t, kMappingReaderSlots> mSnapshotStamps{};

    const EvalSource* FindSource(ParamId id) const;
    const EvalDestination* FindDestination(ParamId id) const;
    void Sort();
};

// The engine's own values of the three slots (host-visible and internal
// parameters, by index within the slot); empty arrays fall back on the values
// the evaluation was built with.
struct EngineValueArrays
{
    const float* mHost[kSlotCount] = {};
    std::size_t mHostCount[kSlotCount] = {};
    const float* mInternal[kSlotCount] = {};
    std::size_t mInternalCount[kSlotCount] = {};

    bool IsEmpty() const { return mHost[0] == nullptr || mHostCount[0] == 0; }
    bool Read(ParamId id, float& outValue) const;
};

// What one evaluation writes: (identifier, value) pairs within a fixed room.
struct MappingOutput
{
    static constexpr std::size_t kCapacity = 512;
    std::array<std::pair<ParamId, float>, kCapacity> mValues{};
    std::size_t mCount = 0;
    // Pairs that did not fit.
    std::size_t mDropped = 0;

    void Clear()
    {
        mCount = 0;
        mDropped = 0;
    }
    void Add(ParamId id, float value)
    {
        if (mCount < kCapacity)
            mValues[mCount++] = {id, value};
        else
            ++mDropped;
    }
};

// Publishes evaluation tables to the audio side and reclaims replaced ones.
// Readers (any thread, several at once) never allocate, lock or wait; the
// writer (message thread) frees a replaced table only once no reader that may
// hold it is left, judged from the epoch each reader entered with.
class MappingEvaluationPublisher
{
public:
    static constexpr std::size_t kReaderSlots = kMappingReaderSlots;

    MappingEvaluationPublisher();
    ~MappingEvaluationPublisher();
    MappingEvaluationPublisher(const MappingEvaluationPublisher&) = delete;
    MappingEvaluationPublisher& operator=(const MappingEvaluationPublisher&) = delete;

    // Writer side.
    void Publish(std::unique_ptr<MappingEvaluation> table);
    // Frees the replaced tables no reader can hold any more; returns how many remain.
    std::size_t Reclaim();

    // Reader side: holds the current table for its lifetime.
    class Reader
    {
    public:
        explicit Reader(const MappingEvaluationPublisher& publisher);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        // Null when every reader slot was busy (nothing is evaluated then).
        const MappingEvaluation* Get() const { return mTable; }
        // The slot held, below kReaderSlots whenever Get gives a table.
        std::size_t GetSlot() const { return mSlot; }

    private:
        const MappingEvaluationPublisher& mPublisher;
        std::size_t mSlot = kReaderSlots;
        const MappingEvaluation* mTable = nullptr;
    };

private:
    // 0 = free; otherwise (epoch << 1) | 1.
    mutable std::array<std::atomic<std::uint64_t>, kReaderSlots> mReaderStates;
    std::atomic<const MappingEvaluation*> mCurrent{nullptr};
    std::atomic<std::uint64_t> mEpoch{1};
    mutable std::mutex mWriterMutex;
    std::unique_ptr<MappingEvaluation> mOwnedCurrent;
    // (table, epoch at which it was replaced)
    std::vector<std::pair<std::unique_ptr<MappingEvaluation>, std::uint64_t>> mRetired;
};
// The bases the evaluations of one engine block share: taken once at the
// block's start and used by every evaluation of that block, so that a direct
// link that moves a destination's base counts for the sources evaluated after
// it in the same block. Holds the published table and a reader slot until
// Release (or the next Take); owned by the caller, allocates nothing.
class MappingBaseSnapshot
{
public:
    MappingBaseSnapshot() = default;
    ~MappingBaseSnapshot() { Release(); }
    MappingBaseSnapshot(const MappingBaseSnapshot&) = delete;
    MappingBaseSnapshot& operator=(const MappingBaseSnapshot&) = delete;

    // Lets go of the table held before, then holds the current one with bases
    // fresh from it.
    void Take(const MappingEvaluationPublisher& publisher);
    void Release() { mReader.reset(); }
    bool IsTaken() const { return mReader.has_value(); }
    // Null when not taken or when every reader slot was busy.
    const MappingEvaluation* GetTable() const { return mReader ? mReader->Get() : nullptr; }
    // The bases taken or set since Take; valid while GetTable is not null.
    std::vector<MappingEvaluation::BaseSnapshot>& GetBases() const
    {
        return GetTable()->mSnapshots[mReader->GetSlot()];
    }
    std::uint32_t GetStamp() const { return mStamp; }

private:
    std::optional<MappingEvaluationPublisher::Reader> mReader;
    std::uint32_t mStamp = 0;
};
} // namespace Veloran::WrapperLib
