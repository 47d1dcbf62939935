#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "basictools/tests/Inside.h"
#include "wrapperlib/src/Midi/LockFreeRing.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/HostApplicationDetection.h"
#include "wrapperlib/src/VeloranProcessor/MessageDataPool.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VeloranProcessor/Rebufferizer.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::PlugInsMixer>
{
    using PlugInsMixer = Veloran::WrapperLib::PlugInsMixer;
    using uint32 = std::uint32_t;

    PlugInsMixer& o;

    // Whether the part's worker sleeps in the kernel (a job wakes it).
    bool IsWorkerAsleep(uint32 part) const
    {
        return part >= 1 && part < PlugInsMixer::kParts &&
               o.mWorkers[part - 1].mSleeping.load(std::memory_order_acquire);
    }
    PlugInsMixer::WorkerScheduling GetWorkerScheduling(uint32 part) const
    {
        if (part < 1 || part >= PlugInsMixer::kParts)
            return PlugInsMixer::WorkerScheduling::kNotStarted;
        return static_cast<PlugInsMixer::WorkerScheduling>(
            o.mWorkers[part - 1].mScheduling.load(std::memory_order_acquire));
    }
    std::optional<uint32> GetEngineBlockSize() const { return o.mEngineBlockSize; }
    uint32 GetRefreshPeriod() const { return o.mRefreshPeriod; }
    uint32 GetRefreshElapsed() const { return o.mRefreshElapsed; }
    // Load reports pushed so far (also those the output ring refused).
    std::uint64_t GetLoadReportCount() const { return o.mLoadReports.load(std::memory_order_relaxed); }
    bool IsRefreshRequested(uint32 slot) const
    {
        return slot < PlugInsMixer::kParts && o.mRefreshRequest[slot].load(std::memory_order_relaxed) != 0;
    }
    std::string GetProbeName(uint32 index) const
    {
        return o.mProbe != nullptr ? Inside(*o.mProbe).GetMeasureName(index) : std::string();
    }
    float GetSampleRate() const { return o.mSampleRate; }
    // Jobs handed to the part's worker so far, and those of them the audio
    // thread ran itself because the worker had left (stopped meanwhile).
    std::uint64_t GetWorkerJobCount(uint32 part) const
    {
        return part >= 1 && part < PlugInsMixer::kParts ? o.mWorkers[part - 1].mJobs.load(std::memory_order_relaxed)
                                                        : 0;
    }
    std::uint64_t GetWorkerMissedCount(uint32 part) const
    {
        return part >= 1 && part < PlugInsMixer::kParts ? o.mWorkers[part - 1].mMissed.load(std::memory_order_relaxed)
                                                        : 0;
    }
    // The smoothed share of the block period that processing took.
    float GetLoad() const { return o.mLoad; }
};

template <class T>
requires std::is_base_of_v<Veloran::WrapperLib::ContentLoader, T>
struct Veloran::TestAccess<T>
{
    T& o;

    Veloran::WrapperLib::ContentLoader& l() const { return o; }

    // What the description's read would have chosen (its main processor,
    // its "rootnode" flag).
    void SetMainProcessorInstance(const std::string& name) const { l().mMainProcessorInstance = name; }
    void SetOndineParams(bool value) const { l().mOndineParams = value; }

    const auto& GetControllerNames() const { return l().mControllerNames; }
    const auto& GetMainProcessorInstance() const { return l().mMainProcessorInstance; }
    bool GetOndineParams() const { return l().mOndineParams; }
    bool GetAllowAssignableInternalParam() const { return l().mAllowAssignableInternalParam; }
    bool GetMidiAssignableByDefault() const { return l().mMidiAssignableByDefault; }
    const std::string& GetHostApplicationName() const { return l().mHostApplicationName; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::MessageDataPool>
{
    Veloran::WrapperLib::MessageDataPool& o;

    std::uint64_t GetWritePosition() const { return o.mWritePosition.load(std::memory_order_relaxed); }
    std::uint64_t GetReadPosition() const { return o.mReadPosition.load(std::memory_order_acquire); }
};

// A handler, or the handler of a main processor and a pre-processor.
template <class T>
requires std::is_base_of_v<Veloran::WrapperLib::PlugInHandler, T>
struct Veloran::TestAccess<T>
{
    T& o;

    Veloran::WrapperLib::PlugInHandler& h() const { return o; }

    const auto& GetParamInfos() const { return h().mParamInfos; }
    const auto& GetParamIds() const { return h().mParamIds; }
    const auto& GetRebufferizer() const { return h().mRebufferizer; }
    auto* GetPreProcessor() const
    {
        return static_cast<Veloran::WrapperLib::MultiPlugInHandler&>(o).mPreProcessor.get();
    }
    std::uint32_t GetPreParamOffset() const
    {
        return static_cast<Veloran::WrapperLib::MultiPlugInHandler&>(o).mPreParamOffset;
    }
    const auto& GetPreRebufferizer() const
    {
        return static_cast<Veloran::WrapperLib::MultiPlugInHandler&>(o).mPreRebufferizer;
    }
};

template <class T>
requires std::is_base_of_v<Veloran::WrapperLib::PlugInsManager, T>
struct Veloran::TestAccess<T>
{
    T& o;

    Veloran::WrapperLib::PlugInsManager& m() const { return o; }

    const auto& GetLibraries() const { return m().mLibraries; }
    // The cache: engine count and processor ids oldest first.
    std::size_t GetCacheCount() const { return m().mCacheOrder.size(); }
    std::vector<std::int32_t> GetCacheOrder() const
    {
        std::vector<std::int32_t> ids;
        ids.reserve(m().mCacheOrder.size());
        for (const auto* entry : m().mCacheOrder)
            ids.push_back(entry->mId);
        return ids;
    }
    // The buffers of the last warm-up block (output channels).
    const auto& GetWarmUpOutputs() const { return m().mWarmUpOutputs; }
    const auto& GetWarmUpFeedback() const { return m().mWarmUpFeedback; }
    // The feedback the editor reads (slot < kMaxSlots).
    const auto& GetFrontFeedbackBuffer(std::uint32_t slot) const
    {
        return m().mFrontFeedback[std::min(slot, Veloran::WrapperLib::PlugInsManager::kMaxSlots - 1)];
    }
};

template <class T>
requires std::is_base_of_v<Veloran::WrapperLib::ProcessDataManager, T>
struct Veloran::TestAccess<T>
{
    using Manager = Veloran::WrapperLib::ProcessDataManager;
    T& o;

    Manager& d() const { return o; }

    // The queues and block buffers.
    Veloran::WrapperLib::ProcessDataArena& GetArena() const { return *d().mArena; }

    // The MIDI output's mode and a slot's own output setting.
    void SetMidiOutMode(std::int32_t mode) const { d().mMidiOutMode.store(mode, std::memory_order_relaxed); }
    void SetSlotMidiOutput(std::uint32_t slot, Manager::SlotMidiOutput output) const
    {
        if (slot < Manager::kSlots)
            d().mSlotMidiOutput[slot].store(output, std::memory_order_relaxed);
    }

    const std::uint32_t* GetHeldNoteCounts() const { return d().mHeldNoteCount.data(); }
    bool IsNoteHeld(std::uint32_t slot, std::uint32_t note) const
    {
        if (slot >= Manager::kSlots || note >= Manager::kNotes)
            return false;
        return (d().mHeldNotes[slot][note / 64] >> (note % 64)) & 1u;
    }
    bool IsOutputOverflowed(std::uint32_t slot) const
    {
        return slot < Manager::kSlots && d().mOutputOverflow[slot].load(std::memory_order_acquire);
    }
    // Consumed data blocks that could not be handed back to the message
    // thread (release ring and overflow list full): leaked, never freed on
    // the audio thread.
    std::uint64_t GetLeakedDataBlockCount() const { return d().mLeakedDataBlocks.load(std::memory_order_relaxed); }
    bool IsMidiOutEnabled() const { return d().mMidiOutEnabled.load(std::memory_order_relaxed); }
    std::optional<Veloran::WrapperLib::ParamId> GetMidiChannelParam() const { return d().mMidiChannelParam; }
    std::optional<Veloran::WrapperLib::ParamId> GetMainKeyboardBase() const { return d().mMainKeyboardBase; }
    std::optional<Veloran::WrapperLib::ParamId> GetKeyboardBase(std::uint32_t slot) const
    {
        return slot < Manager::kSlots ? d().mKeyboardBase[slot] : std::nullopt;
    }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::Rebufferizer>
{
    Veloran::WrapperLib::Rebufferizer& o;

    std::uint32_t GetBufferSize() const { return o.mInfo.mBlockSize; }
    std::uint32_t GetCarriedCount() const { return o.mCarry.mParameterCount; }
    const Veloran::Processor::ParameterPacket* GetCarried() const { return o.mCarry.mParameters; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::HostExecutable>
{
    using HostExecutable = Veloran::WrapperLib::HostExecutable;

    // Another host's executable in place of the running process's (empty:
    // the running process's again).
    static void SetHostFullPath(const std::string& path)
    {
        const std::lock_guard lock(HostExecutable::sStandInMutex);
        HostExecutable::sStandIn = path;
    }
};

template <class T, std::size_t N>
struct Veloran::TestAccess<Veloran::WrapperLib::LockFreeRing<T, N>>
{
    Veloran::WrapperLib::LockFreeRing<T, N>& o;

    // Consumer side: the oldest element without removing it, or null.
    const T* Peek() const
    {
        const std::uint64_t read = o.mReadIndex.load(std::memory_order_relaxed);
        if (read == o.mWriteIndex.load(std::memory_order_acquire))
            return nullptr;
        return o.Element(read);
    }
};
