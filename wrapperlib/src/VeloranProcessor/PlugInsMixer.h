#pragma once

#include "basictools/PerfLogger.h"
#include "basictools/TestAccess.h"
#include "basictools/ThreadTeardown.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorInterface.h"
#include "wrapperlib/src/VeloranProcessor/SlotMixControl.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace Steinberg::Vst
{
struct ProcessData;
class IParameterChanges;
} // namespace Steinberg::Vst

namespace Veloran::WrapperLib
{
class IProcessController;
class PlugInsManager;
class PlugInHandler;
class ProcessDataManager;

// Runs the engines of one host block: parts 1 and 2 into the part buffers
// (part 2 on the worker "Slot B", after part 1, when asked), their audio
// into part 0's engine, part 0 into the host's outputs, plus the fades and
// the note hand-over while an engine is switched, and the processing-load
// report. Blocks are at most kMaxBlockSamples long (the component plays
// longer ones in slices).
//
// Threads: Process and FlushParameters on the host's audio thread; the
// worker runs only engine calls of row 2; everything else on the message
// thread. The instance lock words live in the plug-ins manager: the audio
// side takes them with one compare-and-swap 0 -> 1 and never waits, the
// message thread raises the request (or busy) byte and spins 0 -> 2.
class PlugInsMixer
{
public:
    using uint32 = std::uint32_t;
    using int32 = std::int32_t;

    static constexpr uint32 kMaxBlockSamples = 4096;
    static constexpr uint32 kParts = 3;
    static constexpr uint32 kRows = 4;
    static constexpr uint32 kEventStreamsPerRow = 3;
    static constexpr uint32 kEventsPerStream = 256;
    // Room of the block's input event list of one processor slot.
    static constexpr uint32 kMaxInputEvents = 1024;

    // The probes, in this order.
    enum ProbeIndex : uint32
    {
        kProbeProcess,
        kProbeSlot0,
        kProbeSlot1,
        kProbeSlot2,
        kProbeSlot0Alt,
        kProbeSlot1Alt,
        kProbeSlot2Alt,
        kProbeAudioWait,
        kProbeCallback,
        kProbeSlot1Wait,
        kProbeSlot2Wait,
        kProbeSlot1Sleep,
        kProbeSlot2Sleep,
        kProbeCount
    };
    // The probes that measure shares of the block period.
    static constexpr uint32 kPeriodProbes = 8;

    // Hold states of a part for one block (passed to SetUpMidi).
    enum HoldState : int32
    {
        kHoldNormal = 0,
        kHoldArmed = 1,
        kHoldHolding = 2,
        kHoldSwitchRunning = 3,
    };

    // What a pair of part 0's inputs reads.
    enum class InputSource : std::uint8_t
    {
        kRow1Block,
        kRow2Block,
        kSilence,
    };
    struct InputRouting
    {
        InputSource mRow0[2] = {InputSource::kRow1Block, InputSource::kRow2Block};
        InputSource mRow3[2] = {InputSource::kRow1Block, InputSource::kRow2Block};
        bool operator==(const InputRouting&) const = default;
    };

    // The instance a row is bound to in a block.
    struct RowBinding
    {
        uint32 mPosition = 0;
        bool mAlternate = false;
        bool operator==(const RowBinding&) const = default;
    };

    // How the worker's scheduling request ended.
    enum class WorkerScheduling : int32
    {
        kNotStarted,
        kRealTimeHighest, // SCHED_FIFO at its highest priority
        kDefault,         // the system refused real-time scheduling
    };

    PlugInsMixer(PlugInsManager& plugins, ProcessDataManager& processData);
    ~PlugInsMixer();
    PlugInsMixer(const PlugInsMixer&) = delete;
    PlugInsMixer& operator=(const PlugInsMixer&) = delete;

    // Message thread.
    void SetUpProcessing(float sampleRate, std::optional<uint32> engineBlockSize = std::nullopt);
    void SetActive(bool active);
    // lock: exclusive access of the message thread to the part's main instance.
    void LockSlot(bool lock, uint32 part);
    bool IsPartBusy(uint32 part) const;
    // Part 2 is the worker "Slot B" (part 1 "Slot A" is never started).
    void StartWorker(uint32 part);
    void StopWorker(uint32 part);
    bool IsWorkerRunning(uint32 part) const;

    // Audio thread: one block; false when nothing ran (or the block is refused).
    bool Process(Steinberg::Vst::ProcessData& host, SlotMixControl& control);
    // Audio thread: the parameter changes of a process call without audio.
    void FlushParameters(Steinberg::Vst::IParameterChanges* changes);

    // The component whose MIDI pick-up tables are reset when the transport
    // starts (message thread, before processing; may stay null).
    void SetProcessController(IProcessController* controller)
    {
        mController.store(controller, std::memory_order_release);
    }

    // The identifier of slot 0's "CPU" parameter; -1 reports nothing.
    int32 mLoadParamId = -1;

    bool IsActive() const { return mActive.load(std::memory_order_acquire); }

    // Building blocks, public for their tests.

    // samples[i] *= clamp(gain - i * step, 0, 1), four samples at a time;
    // a gain at or below 0 zeroes the samples.
    static void ApplyFadeRamp(float* samples, uint32 count, float gain, float step);
    // destination[i] += source[i], four samples at a time.
    static void AddInto(float* destination, const float* source, uint32 count);
    // Part 0's inputs of rows 0 and 3 for the control record.
    static InputRouting SelectInputRouting(const SlotMixControl& control);
    // The instances rows 1 and 2 run, by the parts' switch states.
    static RowBinding BindRow(uint32 row, const SlotMixControl& control);
    // The hold state of a runnable row.
    static int32 SelectHoldState(const SlotMixControl& control, uint32 part, bool alternate);
    // Exponential average of the share of the block period spent processing.
    static float SmoothLoad(double processNs, float sampleRate, uint32 blockSize, float previous);
    static uint32 RefreshPeriodFor(float sampleRate) { return static_cast<uint32>(sampleRate * 0.03f); }

    // Audio side: one compare-and-swap 0 -> 1 unless the request byte is set.
    static bool TryLock(std::atomic<uint32>& word, const std::atomic<std::uint8_t>& request);
    // Whether the instance is free: the word is taken and given back at once
    // (acceptHeld: a word this block already holds counts as free).
    static bool TestFree(std::atomic<uint32>& word, const std::atomic<std::uint8_t>& request, bool acceptHeld);
    // Message thread: raise the request byte, spin 0 -> 2 with 1 ms sleeps,
    // lower the byte.
    static void LockExclusive(std::atomic<uint32>& word, std::atomic<std::uint8_t>& request);
    // Gives a word back only when it holds the expected value.
    static bool Release(std::atomic<uint32>& word, uint32 expected);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Row 2's record is written by the worker: each row on lines of its own.
    struct alignas(64) SlotRunner
    {
        uint32 mPosition = 0;
        bool mAlternate = false;
        std::atomic<bool> mRunnable{false};
        Processor::EngineProcessData mRecord;
        PlugInHandler* mHandler = nullptr;
        // The lock word the row holds this block (null: none).
        std::atomic<uint32>* mHeldLock = nullptr;
    };

    // A job of the worker: handed by the audio thread (pending), taken and
    // done by the worker while the audio thread spins; only a worker that
    // has left leaves it to the audio thread.
    enum JobState : uint32
    {
        kJobNone,
        kJobPending,
        kJobOnWorker,
        kJobOnAudioThread,
        kJobDone,
    };

    // The worker keeps time with the blocks: it sleeps until shortly before
    // the next job is due and spins until it comes, so the audio thread
    // seldom has to wake it. A job that finds it asleep wakes it with one
    // futex wake (a system call that never blocks; no lock on the audio side).
    //
    // Laid out by who writes: the hand-over line (the audio thread and the
    // worker, once each per block), the worker's own line, the audio
    // thread's counters, and the message thread's. Nothing the worker reads
    // while it spins shares a line with what the audio thread writes between
    // two hand-overs.
    struct alignas(64) Worker
    {
        std::atomic<uint32> mJob{kJobNone};
        std::atomic<bool> mStop{false};
        // Set by the worker while it sleeps in the kernel (or is about to).
        std::atomic<bool> mSleeping{false};
        // Written by the audio thread at each job: its time and the smoothed
        // time between jobs (nanoseconds of the steady clock).
        std::atomic<std::int64_t> mBlockStart{0};
        std::atomic<std::int64_t> mBlockPeriod{0};
        // The worker's: how long its last job ran (handed over with the job's
        // end), and how late its timed sleeps end (smoothed), which it wakes
        // that much earlier for.
        alignas(64) std::uint64_t mRunTicks = 0;
        std::int64_t mWakeLateNs = 0;
        alignas(64) std::atomic<std::uint64_t> mJobs{0};
        std::atomic<std::uint64_t> mMissed{0};
        alignas(64) std::thread mThread;
        std::atomic<bool> mAlive{false};
        std::atomic<int32> mScheduling{static_cast<int32>(WorkerScheduling::kNotStarted)};
        // Futex word: raised to wake the worker (a job, or a stop).
        std::atomic<uint32> mWake{0};
        ThreadTeardown::Registration mTeardown;
    };
    void JoinWorker(uint32 part);

    bool ProcessBlock(Steinberg::Vst::ProcessData& host, SlotMixControl& control);
    bool AcquireMain(uint32 position, uint32 row);
    bool AcquireAlternate(uint32 position, uint32 row);
    bool Bind(uint32 position, uint32 row, bool alternate, std::atomic<uint32>& word, PlugInHandler* handler);
    void TryRow(uint32 row, Steinberg::Vst::ProcessData& host, SlotMixControl& control);
    int32 SetUpSlot(uint32 row, Steinberg::Vst::ProcessData& host, SlotMixControl& control);
    void SetUpTransport(SlotRunner& runner, const Steinberg::Vst::ProcessData& host, uint32 version);
    void SlotMidi(uint32 row, int32 holdState, Steinberg::Vst::ProcessData& host, SlotMixControl& control);
    void RunSlot(uint32 row);
    // The probe of a row's engine call.
    uint32 SlotProbe(uint32 row) const;
    void FinishSlot(uint32 row, Steinberg::Vst::ProcessData& host, SlotMixControl& control);
    void MixParts(const SlotMixControl& control, uint32 samples);
    void ReleaseRows();
    float* RowBlock(uint32 row) { return mPartBuffers[row - 1].get(); }
    float* SourceBlock(InputSource source);
    // Audio thread: notes the time of a job for the worker's timing.
    void NoteBlockStart(uint32 row);
    void HandOff(uint32 row);
    // Audio thread: spins until the worker has done the row's job (this
    // thread runs it only when the worker has left).
    void WaitForWorker(uint32 row);
    void WorkerBody(uint32 part);
    // Worker: sleeps in the kernel for at most ns (a stop wakes it); false
    // when woken before the time.
    static bool Sleep(Worker& worker, std::int64_t ns);
    // Worker: sleeps until shortly before the time, learning how late its
    // sleeps end.
    static void SleepUntil(Worker& worker, std::int64_t until);
    // Worker: spins until a job is pending, a stop is asked or the time is up.
    static void SpinForJob(Worker& worker, std::int64_t until);
    bool HasInitialisedEngine(uint32 part, bool pending) const;
    bool PartExists(uint32 part) const;
    uint32 PartCount() const;

    ProcessDataManager& mProcessData;
    PlugInsManager& mPlugins;
    // Blocks of rows 1, 2 and 3: two channels of kMaxBlockSamples each.
    std::array<std::unique_ptr<float[]>, 3> mPartBuffers;
    std::unique_ptr<float[]> mSilence;
    struct alignas(64) RowPointers
    {
        float* mOutputs[2] = {};
        float* mInputs[4] = {};
        float* mAux[2] = {};
        Processor::EventOutputStream mStreams[kEventStreamsPerRow] = {};
        Processor::EventOutputStream* mStreamList[kEventStreamsPerRow] = {};
        std::unique_ptr<Processor::MidiEvent[]> mStreamEvents;
    };
    std::array<RowPointers, kRows> mRowPointers;
    float mLoad = 0.0f;
    float mAccumulatedSamples = 0.0f;
    PerfLogger::ProbePtr mProbe;
    float mSampleRate = 44100.0f;
    std::optional<uint32> mEngineBlockSize;
    uint32 mRefreshPeriod = 1320;
    uint32 mRefreshElapsed = 0;
    std::array<std::atomic<std::uint8_t>, kParts> mRefreshRequest{};
    std::array<Worker, 2> mWorkers;
    std::array<SlotRunner, kRows> mRows;
    std::atomic<bool> mActive{false};

    std::array<int32, kParts> mHoldStates{};
    bool mWorkerMode = false;
    int32 mLastBlockSize = -1;
    std::atomic<std::uint64_t> mLoadReports{0};
    std::atomic<IProcessController*> mController{nullptr};
};
} // namespace Veloran::WrapperLib
