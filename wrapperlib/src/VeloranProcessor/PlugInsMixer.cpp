/*
 * Runs the engines of up to three slots for one host block and mixes them into the host's output.
 * Part 0 reads the other parts' sound as its inputs, so rows 1 and 2 are rendered into part
 * buffers first, and then row 0 (part 0's active engine) and row 3 (its prepared one) run on top
 * of them. For a row, ProcessBlock takes the slot's lock word without waiting, fills the record,
 * adds MIDI, runs the engine and applies the fade; ReleaseRows returns the held words at the end.
 * One worker thread can run row 2, but the audio thread waits for its result. The message thread
 * side sets rates, starts and stops that worker, and locks a slot while its entry changes.
 */
#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"

#include "basictools/Log.h"
#include "basictools/RealtimeLog.h"
#include "juceveloranlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/VeloranProcessor/IProcessController.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#define VELORAN_SPIN_PAUSE() _mm_pause()
#else
// Without a pause instruction the spin loops simply poll faster; SpinForJob still yields now and
// then and stops at its time limit.
#define VELORAN_SPIN_PAUSE() ((void)0)
#endif

namespace Veloran::WrapperLib
{
namespace
{
using namespace Steinberg::Vst;

// The order has to follow the probe indices: SlotProbe adds the part number to kProbeSlot0 or
// kProbeSlot0Alt, so the three names of a group must stay consecutive. A list shorter than
// kProbeCount would leave null pointers, from which the constructor would then build strings.
const char* const kProbeNames[PlugInsMixer::kProbeCount] = {
    "process",    "slot0",    "slot1",      "slot2",      "slot0'",      "slot1'",     "slot2'",
    "audio wait", "callback", "slot1 wait", "slot2 wait", "slot1 sleep", "slot2 sleep"};

// Indexed by part - 1. Linux accepts thread names of at most 15 characters, and pthread_setname_np
// refuses a longer one.
const char* const kWorkerNames[2] = {"Slot A", "Slot B"};

// The channel nibble is masked off, and a note-on with velocity 0 counts as a note-off, as MIDI
// defines it: status 0x93 with data 60, 0 gives 0x90 and a zero velocity, so it is one.
bool IsNoteOff(const Processor::MidiEvent& e)
{
    return (e.mStatus & 0xF0) == 0x80 || ((e.mStatus & 0xF0) == 0x90 && e.mData2 == 0);
}

// The worker's timing: it wakes this long before a block is due (at most a
// quarter of the period) and spins at most this long after it (at most half
// the period) before it sleeps until the next one.
constexpr std::int64_t kWorkerLeadNs = 300000;
constexpr std::int64_t kWorkerLateNs = 500000;
// Without regular blocks it looks again this often.
constexpr std::int64_t kWorkerIdleNs = 5000000;
// Blocks further apart than this many periods are no longer regular.
constexpr std::int64_t kWorkerIdlePeriods = 8;

// The steady clock never jumps when the system time is set, so the differences between block
// starts stay meaningful.
std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

PlugInsMixer::PlugInsMixer(PlugInsManager& plugins, ProcessDataManager& processData)
    : mProcessData(processData), mPlugins(plugins)
{
    // One allocation holds both channels back to back: left starts at 0, right at
    // kMaxBlockSamples. The code that uses RowBlock relies on this layout. Allocating here keeps
    // the block path free of allocations for these buffers.
    for (auto& block : mPartBuffers)
        block = std::make_unique<float[]>(2 * kMaxBlockSamples); // zeroed
    // Shared by the unused input pairs of part 0, so it has to stay zero: engines may read it but
    // must not write to their inputs.
    mSilence = std::make_unique<float[]>(kMaxBlockSamples);
    for (RowPointers& pointers : mRowPointers)
    {
        // One array per row, cut into equal pieces: stream i starts at i * kEventsPerStream.
        // SetUpSlot later resets just the counts and keeps these pointers.
        pointers.mStreamEvents = std::make_unique<Processor::MidiEvent[]>(kEventStreamsPerRow * kEventsPerStream);
        for (uint32 i = 0; i < kEventStreamsPerRow; ++i)
        {
            pointers.mStreams[i].mEventCount = 0;
            pointers.mStreams[i].mEvents = pointers.mStreamEvents.get() + i * kEventsPerStream;
            // These pointers lead into the RowPointers object itself, so the objects must keep
            // their addresses from here on.
            pointers.mStreamList[i] = &pointers.mStreams[i];
        }
    }
    mProbe = PerfLogger::Probe(std::vector<std::string>(std::begin(kProbeNames), std::end(kProbeNames)));
}

PlugInsMixer::~PlugInsMixer()
{
    // Normally stopped by SetActive(false); a worker still running would
    // reach destroyed rows.
    for (uint32 part = 1; part < kParts; ++part)
        StopWorker(part);
}

// The manager reports 0 slots before its Init, in which case no part exists and the loops over the
// parts do nothing.
uint32_t PlugInsMixer::PartCount() const
{
    const uint32 count = mPlugins.GetSlotCount();
    return count < kParts ? count : kParts;
}

bool PlugInsMixer::PartExists(uint32 part) const
{
    return part < PartCount();
}

// Looks at the entry without taking its lock word, which suits the message thread because that is
// the thread that replaces entries. The audio side goes through AcquireMain and AcquireAlternate
// instead.
bool PlugInsMixer::HasInitialisedEngine(uint32 part, bool pending) const
{
    if (!PartExists(part))
        return false;
    PlugInsManager::Plugin* entry = pending ? mPlugins.GetPendingPlugin(part) : mPlugins.GetActivePlugin(part);
    return entry != nullptr && entry->mHandler != nullptr && entry->mHandler->IsInitialized();
}

// ---------------------------------------------------------------------------
// Message thread

void PlugInsMixer::SetUpProcessing(float sampleRate, std::optional<uint32> engineBlockSize)
{
    VLOG("init", kLogNotice, "PlugInsMixer : set sample rate to ", sampleRate);
    mSampleRate = sampleRate;
    mEngineBlockSize = engineBlockSize;
    Processor::EngineProcessSetup& setup = mPlugins.GetProcessSetup();
    setup.mSampleRate = sampleRate;
    // The separate flag lets an engine tell "no block size given" from a real size; the 0 alone
    // carries no meaning.
    setup.mBlockSize = engineBlockSize ? static_cast<int32>(*engineBlockSize) : 0;
    setup.mBlockSizeGiven = engineBlockSize ? 1 : 0;
    // The prepared engine gets the same set-up as the active one, so that exchanging the entries
    // does not bring in an engine at the old sample rate.
    for (uint32 slot = 0; slot < PartCount(); ++slot)
    {
        if (PlugInsManager::Plugin* entry = mPlugins.GetActivePlugin(slot))
            mPlugins.SetUpPluginSlot(*entry);
        if (PlugInsManager::Plugin* entry = mPlugins.GetPendingPlugin(slot))
            mPlugins.SetUpPluginSlot(*entry);
    }
    if (mProbe != nullptr)
        mProbe->RenameMeasure(kProbeProcess, "process@" + std::to_string(static_cast<int>(sampleRate)));
    // The count restarts because samples counted at the old rate say nothing about the new period.
    mRefreshPeriod = RefreshPeriodFor(sampleRate);
    mRefreshElapsed = 0;
}

void PlugInsMixer::SetActive(bool active)
{
    const bool wasActive = mActive.load(std::memory_order_acquire);
    if (PartCount() > 1)
    {
        if (active && !wasActive)
        {
            // Row 2 can be bound to a part other than 2, so a row still marked runnable names the
            // part to check. A prepared engine counts only while the engine cache is in use.
            const SlotRunner& row2 = mRows[2];
            const uint32 part = row2.mRunnable.load(std::memory_order_acquire) ? row2.mPosition : 2;
            if (HasInitialisedEngine(part, false) ||
                (mPlugins.mEnginesReady.load(std::memory_order_acquire) && HasInitialisedEngine(part, true)))
                StartWorker(2);
        }
        else if (!active && wasActive)
        {
            // The worker is joined before the lock words are given back: once they are free the
            // message thread may replace an entry, and no engine call may still be running on the
            // worker then. Part 0's processing word follows further down because it also exists
            // with a single slot.
            StopWorker(2);
            for (uint32 part = 1; part < PartCount(); ++part)
                Release(mPlugins.GetSlotLocks(part).mProcessLock, 1);
            // Only what the audio side left held: a word the message thread
            // holds (2) stays its own.
            for (uint32 part = 0; part < PartCount(); ++part)
                Release(mPlugins.GetSlotLocks(part).mSwitchLock, 1);
            for (SlotRunner& row : mRows)
                row.mRunnable.store(false, std::memory_order_release);
        }
    }
    if (!active && wasActive)
    {
        Release(mPlugins.GetSlotLocks(0).mProcessLock, 1);
        // No valid block has -1 samples, so the next Process sees a changed size and computes the
        // probe references again.
        mLastBlockSize = -1;
        if (mProbe != nullptr)
            mProbe->BeginInterval(kProbeCallback);
    }
    mActive.store(active, std::memory_order_release);
}

// Brackets a change of the slot's active entry on the message thread: lock, replace the engine,
// unlock. Both halves also decide anew whether row 2 needs its worker, since the change may have
// removed or added the engine it would run. The worker is only touched while processing is active.
void PlugInsMixer::LockSlot(bool lock, uint32 part)
{
    if (!PartExists(part))
    {
        VLOG("process", kLogError, "invalid processor slot id");
        return;
    }
    PlugInsManager::SlotLocks& locks = mPlugins.GetSlotLocks(part);
    const bool active = mActive.load(std::memory_order_acquire);
    const bool enginesReady = mPlugins.mEnginesReady.load(std::memory_order_acquire);
    if (lock)
    {
        // Taking the word comes first, so that part 2's active engine is out of use before the
        // worker that might be running it is joined. The worker stays if a prepared engine can
        // still run.
        LockExclusive(locks.mProcessLock, locks.mProcessRequest);
        if (active && part == 2 && !(enginesReady && HasInitialisedEngine(2, true)))
            StopWorker(2);
        return;
    }
    if (active)
    {
        if (part == 2 && (HasInitialisedEngine(2, false) || (enginesReady && HasInitialisedEngine(2, true))) &&
            !IsWorkerRunning(2))
            StartWorker(2);
        // While part 1 switches, its two engines can fill rows 1 and 2 together, so row 2 has work
        // even when part 2 holds no engine.
        if (part == 1 && HasInitialisedEngine(1, false) && enginesReady && HasInitialisedEngine(1, true) &&
            !IsWorkerRunning(2))
            StartWorker(2);
    }
    // Only the message thread's own hold is given back: storing 0 over the
    // audio side's 1 would let a later lock in while an engine still runs.
    Release(locks.mProcessLock, 2);
}

// Tells whether the part is still in use: it holds a handler in either entry (even one whose
// initialisation failed), or its processing word is taken or requested.
bool PlugInsMixer::IsPartBusy(uint32 part) const
{
    if (!PartExists(part))
        return false;
    auto holds = [this](uint32 slot, bool pending) {
        PlugInsManager::Plugin* entry = pending ? mPlugins.GetPendingPlugin(slot) : mPlugins.GetActivePlugin(slot);
        return entry != nullptr && entry->mHandler != nullptr;
    };
    PlugInsManager::SlotLocks& locks = mPlugins.GetSlotLocks(part);
    if (holds(part, true) || locks.mProcessLock.load(std::memory_order_acquire) != 0 ||
        locks.mProcessRequest.load(std::memory_order_acquire) != 0 || holds(part, false))
        return true;
    // Parts 1 and 2 share rows 1 and 2, and 3 - part names the other one (1 gives 2, 2 gives 1).
    // If that one holds both an active and a prepared engine it may need both rows, so this part
    // counts as busy too.
    const uint32 other = 3 - part;
    return part != 0 && PartExists(other) && holds(other, true) && holds(other, false);
}

// ---------------------------------------------------------------------------
// Worker

bool PlugInsMixer::IsWorkerRunning(uint32 part) const
{
    // Part 0 has no worker, as its rows run on the audio thread, so mWorkers starts with part 1.
    if (part < 1 || part >= kParts)
        return false;
    return mWorkers[part - 1].mAlive.load(std::memory_order_acquire);
}

void PlugInsMixer::StartWorker(uint32 part)
{
    if (part < 1 || part >= kParts)
        return;
    Worker& worker = mWorkers[part - 1];
    if (worker.mThread.joinable())
    {
        // Already running: nothing to do. A worker that has left is joined
        // first, so a joinable thread object is never overwritten.
        if (worker.mAlive.load(std::memory_order_acquire))
            return;
        worker.mThread.join();
    }
    // The flags are set before the thread exists. Setting mAlive afterwards could overwrite the
    // false that a worker stores when it leaves early, and a job handed to it would then be waited
    // for without end.
    worker.mStop.store(false, std::memory_order_release);
    worker.mJob.store(kJobNone, std::memory_order_release);
    worker.mAlive.store(true, std::memory_order_release);
    try
    {
        worker.mThread = std::thread([this, part] { WorkerBody(part); });
    }
    catch (...)
    {
        // std::thread throws when the system refuses a new thread. With mAlive left true the audio
        // thread would hand row 2 to a worker that does not exist.
        worker.mAlive.store(false, std::memory_order_release);
        throw;
    }
    // The hook calls JoinWorker and not StopWorker, since StopWorker would reset the hook while it
    // is running.
    worker.mTeardown.Set("engine worker", [this, part] { JoinWorker(part); });
}

void PlugInsMixer::StopWorker(uint32 part)
{
    if (part < 1 || part >= kParts)
        return;
    mWorkers[part - 1].mTeardown.Reset();
    JoinWorker(part);
}

// May be called twice: a thread already joined is no longer joinable, and the second call returns
// at once.
void PlugInsMixer::JoinWorker(uint32 part)
{
    Worker& worker = mWorkers[part - 1];
    if (!worker.mThread.joinable())
        return;
    worker.mStop.store(true, std::memory_order_release);
    // The stop flag is stored before the counter moves. A worker about to sleep read the counter
    // first and the flag second, so it either sees the flag or finds the counter changed and does
    // not block.
    worker.mWake.fetch_add(1, std::memory_order_release);
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&worker.mWake), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    worker.mThread.join();
    worker.mAlive.store(false, std::memory_order_release);
}

// Returns true only if the whole time went by; a wake-up, a signal, a pending job or a stop gives
// false.
bool PlugInsMixer::Sleep(Worker& worker, std::int64_t ns)
{
    // Must be read before the stop flag and the job. The futex call compares the word with this
    // value, and if a waker has raised it in between the call returns at once, so no wake-up is
    // lost.
    const std::uint32_t seen = worker.mWake.load(std::memory_order_acquire);
    if (worker.mStop.load(std::memory_order_acquire) || ns <= 0)
        return false;
    // Announced before the last look at the job: the audio thread either
    // sees the mark and wakes the worker, or its job is seen here.
    worker.mSleeping.store(true, std::memory_order_seq_cst);
    if (worker.mJob.load(std::memory_order_seq_cst) == kJobPending)
    {
        worker.mSleeping.store(false, std::memory_order_relaxed);
        return false;
    }
    // The time is relative and has to be split, because tv_nsec must stay below one second:
    // 5000000 ns becomes 0 s and 5000000 ns.
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
    timeout.tv_nsec = static_cast<long>(ns % 1000000000);
    const long result = ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&worker.mWake), FUTEX_WAIT_PRIVATE, seen,
                                  &timeout, nullptr, 0);
    const bool timedOut = result != 0 && errno == ETIMEDOUT;
    worker.mSleeping.store(false, std::memory_order_relaxed);
    return timedOut;
}

void PlugInsMixer::SleepUntil(Worker& worker, std::int64_t until)
{
    const std::int64_t before = NowNs();
    // A sleep that was cut short or never began says nothing about wake-up latency, so the
    // estimate stays as it is.
    if (!Sleep(worker, until - before))
        return;
    // The scheduler's wake-up latency: a sleep that ends late makes the
    // worker miss the hand-over and the audio thread run its row itself.
    const std::int64_t late = std::clamp<std::int64_t>(NowNs() - until, 0, kWorkerLateNs);
    // The estimate jumps up at once and falls slowly: with 160000 stored, a sleep that is 200000
    // ns late sets 200000, while one that ends on time gives 160000 * 15 / 16 = 150000. The clamp
    // keeps a single very late wake-up from counting for more than kWorkerLateNs.
    worker.mWakeLateNs = late > worker.mWakeLateNs ? late : (worker.mWakeLateNs * 15 + late) / 16;
}

void PlugInsMixer::SpinForJob(Worker& worker, std::int64_t until)
{
    for (uint32 turn = 1;; ++turn)
    {
        if (worker.mJob.load(std::memory_order_acquire) == kJobPending || worker.mStop.load(std::memory_order_acquire))
            return;
        // Reading the clock costs more than reading the job, so it happens every 64 turns. The
        // yield test sits inside because multiples of 4096 are multiples of 64 as well.
        if ((turn & 63) == 0)
        {
            if (NowNs() >= until)
                return;
            // Another thread that shares this core gets it now and then.
            if ((turn & 4095) == 0)
                std::this_thread::yield();
        }
        VELORAN_SPIN_PAUSE();
    }
}

// The thread's loop: take a pending job if there is one, otherwise predict the next block from the
// last start and the mean period, sleep until shortly before it and then spin. A handed-over job
// wakes the worker from either sleep, so a wrong prediction costs time but loses no job.
void PlugInsMixer::WorkerBody(uint32 part)
{
    Worker& worker = mWorkers[part - 1];
    pthread_setname_np(pthread_self(), kWorkerNames[part - 1]);
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0)
        worker.mScheduling.store(static_cast<int32>(WorkerScheduling::kRealTimeHighest), std::memory_order_release);
    else
    {
        // Without the right to real-time scheduling the worker keeps the
        // default policy with the lowest nice value it is allowed.
        const auto tid = static_cast<id_t>(::gettid());
        // On Linux a thread id passed here changes that thread alone. Counting up from -20, the
        // first value accepted is the strongest one allowed; if even -1 is refused, the nice value
        // stays unchanged.
        for (int nice = -20; nice < 0; ++nice)
            if (::setpriority(PRIO_PROCESS, tid, nice) == 0)
                break;
        worker.mScheduling.store(static_cast<int32>(WorkerScheduling::kDefault), std::memory_order_release);
        VLOG("process", kLogWarning, "PlugInsMixer : real-time priority refused for worker ", kWorkerNames[part - 1]);
    }

    // A thread of the default policy wakes up to 50 us after its time
    // otherwise; a real-time one has no slack anyway.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

    // The worker runs nothing but engine blocks.
    const RealtimeLog::Scope realtime;
    while (!worker.mStop.load(std::memory_order_acquire))
    {
        std::uint32_t pending = kJobPending;
        // The exchange makes sure that just one thread runs the job, since WaitForWorker may claim
        // it too. The plain load in front avoids a write access to the shared word on each turn.
        if (worker.mJob.load(std::memory_order_acquire) == kJobPending &&
            worker.mJob.compare_exchange_strong(pending, kJobOnWorker, std::memory_order_acq_rel))
        {
            // Timed here and recorded by the audio thread: the probe's
            // records of the rows share lines that both threads would write.
            const std::uint64_t started = PerfProbe::ReadCounter();
            // A row without a handler is still reported as done, because the audio thread waits
            // for that state.
            if (mRows[part].mHandler != nullptr)
                mRows[part].mHandler->Process(&mRows[part].mRecord);
            // Has to precede the store of kJobDone: mRunTicks is no atomic, and that release store
            // is what makes it, and the engine's output, visible to the audio thread.
            worker.mRunTicks = PerfProbe::ReadCounter() - started;
            worker.mJob.store(kJobDone, std::memory_order_release);
            continue;
        }
        const std::int64_t now = NowNs();
        const std::int64_t start = worker.mBlockStart.load(std::memory_order_acquire);
        const std::int64_t period = worker.mBlockPeriod.load(std::memory_order_relaxed);
        // No block seen yet, no period measured yet, or the host has paused. With a 10 ms period
        // the worker falls back to short idle sleeps once the last block is more than 80 ms old.
        if (start == 0 || period <= 0 || now - start > kWorkerIdlePeriods * period)
        {
            Sleep(worker, kWorkerIdleNs);
            continue;
        }
        // With a 10 ms period and a measured latency of 0.1 ms the lead is min(0.3, 2.5) + 0.1 =
        // 0.4 ms. Half the period is the ceiling, so that short blocks do not turn the worker into
        // a permanent spinner.
        const std::int64_t lead = std::min(std::min(kWorkerLeadNs, period / 4) + worker.mWakeLateNs, period / 2);
        // Steps over blocks that brought no job. With a start at 100 ms, a 10 ms period and now at
        // 123 ms, 110 and 120 have passed even with 0.5 ms of grace, so the next is 130. The loop
        // stays short because starts older than eight periods took the idle branch.
        std::int64_t next = start + period;
        const std::int64_t late = std::min(kWorkerLateNs, period / 2);
        while (next + late < now)
            next += period;
        if (next - lead > now)
            SleepUntil(worker, next - lead);
        else
            SpinForJob(worker, next + late);
    }
    // From here on WaitForWorker may claim a job that is still pending, so nothing after this
    // store may touch the row.
    worker.mAlive.store(false, std::memory_order_release);
}

void PlugInsMixer::NoteBlockStart(uint32 row)
{
    Worker& worker = mWorkers[row - 1];
    const std::int64_t now = NowNs();
    const std::int64_t previous = worker.mBlockStart.load(std::memory_order_relaxed);
    const std::int64_t period = worker.mBlockPeriod.load(std::memory_order_relaxed);
    if (previous != 0 && now > previous)
    {
        const std::int64_t gap = now - previous;
        // The first gap is taken whole, later ones count one eighth: a 10 ms period and a gap of
        // 18 ms give (70 + 18) / 8 = 11 ms. One late callback therefore barely moves the
        // prediction.
        worker.mBlockPeriod.store(period == 0 ? gap : (period * 7 + gap) / 8, std::memory_order_relaxed);
    }
    // Stored after the period and with release order, so a worker that reads this start also sees
    // a period at least as recent.
    worker.mBlockStart.store(now, std::memory_order_release);
}

// The row's record and MIDI must be complete before this call. The store of kJobPending hands them
// to the worker, and the audio thread must leave them alone until WaitForWorker has returned.
void PlugInsMixer::HandOff(uint32 row)
{
    // The worker keeps time with the blocks that have a job for it.
    NoteBlockStart(row);
    Worker& worker = mWorkers[row - 1];
    worker.mJob.store(kJobPending, std::memory_order_seq_cst);
    // A worker that went to sleep is woken: one system call that never
    // blocks. One that spins sees the job by itself.
    if (worker.mSleeping.load(std::memory_order_seq_cst))
    {
        worker.mWake.fetch_add(1, std::memory_order_release);
        ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&worker.mWake), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr,
                  0);
    }
}

// Spins until row 2 is finished, for as long as the engine call takes. It must follow each
// HandOff, because FinishSlot and the mix read what the worker wrote.
void PlugInsMixer::WaitForWorker(uint32 row)
{
    Worker& worker = mWorkers[row - 1];
    mProbe->BeginInterval(kProbeSlot2Wait);
    worker.mJobs.fetch_add(1, std::memory_order_relaxed);
    bool ranHere = false;
    for (;;)
    {
        if (worker.mJob.load(std::memory_order_acquire) == kJobDone)
            break;
        // Only a worker that has left (stopped meanwhile) leaves its job
        // behind: this thread runs it then.
        std::uint32_t pending = kJobPending;
        // Testing mAlive first leaves the job to a living worker even if it is late. A job that
        // the worker has already begun is no longer pending, so the exchange fails and it cannot
        // run twice.
        if (!worker.mAlive.load(std::memory_order_acquire) &&
            worker.mJob.compare_exchange_strong(pending, kJobOnAudioThread, std::memory_order_acq_rel))
        {
            worker.mMissed.fetch_add(1, std::memory_order_relaxed);
            RunSlot(row);
            ranHere = true;
            break;
        }
        VELORAN_SPIN_PAUSE();
    }
    // RunSlot records its own time, so only a run on the worker is added here.
    if (!ranHere)
        mProbe->Record(SlotProbe(row), static_cast<std::int64_t>(mProbe->TicksToNanoseconds(worker.mRunTicks)));
    worker.mJob.store(kJobNone, std::memory_order_relaxed);
    mProbe->EndInterval(kProbeSlot2Wait);
    mProbe->RecordAccumulated(kProbeSlot2Wait);
}

// ---------------------------------------------------------------------------
// Audio thread

bool PlugInsMixer::Process(ProcessData& host, SlotMixControl& control)
{
    const RealtimeLog::Scope realtime;
    const int32 samples = host.numSamples;
    if (samples != mLastBlockSize && mSampleRate > 0.0f)
    {
        mLastBlockSize = samples;
        // The length of the block in nanoseconds: 480 samples at 48000 Hz give 10000 microseconds,
        // times 1000 is 10000000.
        const auto reference =
            static_cast<std::int64_t>(static_cast<double>(samples) * 1000000.0 / mSampleRate * 1000.0);
        for (uint32 i = 0; i < kPeriodProbes; ++i)
            mProbe->SetReference(i, reference);
    }
    // This interval is opened when Process returns, so it measures the time between the end of one
    // call and the start of the next.
    mProbe->EndInterval(kProbeCallback);
    mProbe->RecordAccumulated(kProbeCallback);
    const std::uint64_t start = PerfProbe::ReadCounter();
    mProbe->BeginInterval(kProbeProcess);

    // The part buffers hold kMaxBlockSamples per channel, so a longer block would write past them.
    // No lock word has been taken yet, so there is nothing to give back.
    if (samples > static_cast<int32>(kMaxBlockSamples) || samples < 0)
    {
        VLOG("process", kLogError, "PlugInsMixer : the requested buffer period is too high : ", samples);
        mProbe->BeginInterval(kProbeCallback);
        return false;
    }

    const bool offline = host.processMode == kOffline;
    IProcessController* controller = mController.load(std::memory_order_acquire);
    JuceVeloranLib::MidiConfigManager* midi = controller != nullptr ? controller->GetMidiConfigManager() : nullptr;
    if (host.processContext != nullptr)
    {
        // The takeover tables are reset once per start of playback: the flag stays set while the
        // transport runs and is cleared when it stops. Offline rendering counts as playing, and
        // without a process context the flag stays as it is.
        const bool playing = (host.processContext->state & ProcessContext::kPlaying) != 0;
        if (offline || playing)
        {
            if (midi != nullptr && !midi->mTakeoverTablesReset.load(std::memory_order_acquire))
            {
                midi->ResetTakeoverTables();
                midi->mTakeoverTablesReset.store(true, std::memory_order_release);
            }
        }
        else if (midi != nullptr)
            midi->mTakeoverTablesReset.store(false, std::memory_order_release);
    }

    if (!offline)
    {
        mRefreshElapsed += static_cast<uint32>(samples);
        // The flags are only requests; ProcessBlock clears one once ReadFeedback has succeeded.
        // The remainder is kept: period 1600 and 3500 elapsed samples leave 300. The test for a
        // period above 0 also keeps the loop below from running forever.
        if (mRefreshElapsed > mRefreshPeriod && mRefreshPeriod > 0)
        {
            for (auto& flag : mRefreshRequest)
                flag.store(1, std::memory_order_relaxed);
            while (mRefreshElapsed > mRefreshPeriod)
                mRefreshElapsed -= mRefreshPeriod;
        }
    }

    const bool result = ProcessBlock(host, control);

    mProbe->EndInterval(kProbeProcess);
    mProbe->RecordAccumulated(kProbeProcess);
    const std::uint64_t elapsed = PerfProbe::ReadCounter() - start;
    mLoad = SmoothLoad(static_cast<double>(elapsed), mSampleRate, static_cast<uint32>(samples), mLoad);
    mAccumulatedSamples += static_cast<float>(samples);
    // Reports about twice a second of audio: at 48000 Hz the limit is 24000 samples, which is 50
    // blocks of 480.
    if (mAccumulatedSamples >= mSampleRate * 0.5f)
    {
        mAccumulatedSamples = 0.0f;
        // Nothing to report to before the component named its parameter.
        if (mLoadParamId != -1)
        {
            OutputParamValue report;
            report.mParamId = static_cast<std::uint32_t>(mLoadParamId);
            report.mSampleOffset = 0;
            report.mValue = mLoad;
            mProcessData.AddParameterPacketOnOutputQueue(report, 0);
        }
        mLoadReports.fetch_add(1, std::memory_order_relaxed);
    }
    mProbe->BeginInterval(kProbeCallback);
    return result;
}

// Expects the audio side to hold the word already. Without a usable engine the word goes back at
// once; otherwise the row keeps it in mHeldLock until ReleaseRows, so the message thread cannot
// replace the engine during the block.
bool PlugInsMixer::Bind(uint32 position, uint32 row, bool alternate, std::atomic<uint32>& word, PlugInHandler* handler)
{
    SlotRunner& runner = mRows[row];
    if (handler == nullptr || !handler->IsInitialized())
    {
        word.store(0, std::memory_order_release);
        runner.mRunnable.store(false, std::memory_order_release);
        return false;
    }
    runner.mPosition = position;
    runner.mAlternate = alternate;
    runner.mHandler = handler;
    runner.mHeldLock = &word;
    runner.mRunnable.store(true, std::memory_order_release);
    return true;
}

bool PlugInsMixer::AcquireMain(uint32 position, uint32 row)
{
    // Cleared before anything can fail, so that a row that gets no lock is not run with the
    // handler of an earlier block.
    mRows[row].mRunnable.store(false, std::memory_order_release);
    if (!PartExists(position))
    {
        VLOG("process", kLogError, "invalid processor slot id");
        return false;
    }
    PlugInsManager::SlotLocks& locks = mPlugins.GetSlotLocks(position);
    if (!TryLock(locks.mProcessLock, locks.mProcessRequest))
        return false;
    // The entry may be read only after the lock succeeded, because the message thread exchanges
    // handlers while it holds the word.
    PlugInsManager::Plugin* entry = mPlugins.GetActivePlugin(position);
    return Bind(position, row, false, locks.mProcessLock, entry != nullptr ? entry->mHandler.get() : nullptr);
}

bool PlugInsMixer::AcquireAlternate(uint32 position, uint32 row)
{
    mRows[row].mRunnable.store(false, std::memory_order_release);
    if (!PartExists(position))
    {
        VLOG("process", kLogError, "invalid processor slot id");
        return false;
    }
    // The prepared entry has its own word, so a part can run both engines in one block and lose
    // either one independently.
    PlugInsManager::SlotLocks& locks = mPlugins.GetSlotLocks(position);
    if (!TryLock(locks.mSwitchLock, locks.mSwitchBusy))
        return false;
    PlugInsManager::Plugin* entry = mPlugins.GetPendingPlugin(position);
    return Bind(position, row, true, locks.mSwitchLock, entry != nullptr ? entry->mHandler.get() : nullptr);
}

// Binds row 1 or 2 to the part and entry that BindRow picks, and prepares its record. The results
// are stored by part and not by row, since the row a part gets can change while it switches.
void PlugInsMixer::TryRow(uint32 row, ProcessData& host, SlotMixControl& control)
{
    const RowBinding binding = BindRow(row, control);
    const uint32 position = binding.mPosition;
    if (!binding.mAlternate)
    {
        const bool taken = AcquireMain(position, row);
        control.mainFree[position] = taken ? 1 : 0;
        if (taken)
            mHoldStates[position] = SetUpSlot(row, host, control);
        return;
    }
    bool mainFree = false;
    if (PartExists(position))
    {
        PlugInsManager::SlotLocks& locks = mPlugins.GetSlotLocks(position);
        mainFree = TestFree(locks.mProcessLock, locks.mProcessRequest, true);
    }
    control.mainFree[position] = mainFree ? 1 : 0;
    if (AcquireAlternate(position, row))
        mHoldStates[position] = SetUpSlot(row, host, control);
    else if (PartExists(position))
    {
        // The previous engine cannot run: its fade ends at once.
        control.fadeKind[position] = 1;
        control.fadeGain[position] = 0.0f;
    }
}

bool PlugInsMixer::ProcessBlock(ProcessData& host, SlotMixControl& control)
{
    const uint32 samples = static_cast<uint32>(host.numSamples);
    const uint32 parts = PartCount();
    const int32* state = control.slotEnabled;

    // A part whose engine is missing or locked in this block then contributes silence to part 0
    // and not its previous sound.
    for (uint32 part = 1; part < parts; ++part)
    {
        float* block = RowBlock(part);
        std::memset(block, 0, sizeof(float) * samples);
        std::memset(block + kMaxBlockSamples, 0, sizeof(float) * samples);
    }
    // Row 3's block is added to the host's output: an engine call that
    // writes nothing must add silence, not the previous block.
    if (state[0] == 2)
    {
        std::memset(RowBlock(3), 0, sizeof(float) * samples);
        std::memset(RowBlock(3) + kMaxBlockSamples, 0, sizeof(float) * samples);
    }
    for (int32& hold : mHoldStates)
        hold = kHoldSwitchRunning;

    // Row 0: part 0's main instance.
    PlugInsManager::SlotLocks& locks0 = mPlugins.GetSlotLocks(0);
    // For part 0, state 1 means that the prepared engine plays in place of the active one, which
    // is only tested for being free. State 0 runs the active engine alone, and state 2 runs both,
    // with row 3 fading out.
    if (state[0] == 1)
    {
        mRows[0].mRunnable.store(false, std::memory_order_release);
        control.mainFree[0] = TestFree(locks0.mProcessLock, locks0.mProcessRequest, false) ? 1 : 0;
    }
    else
    {
        const bool taken = AcquireMain(0, 0);
        control.mainFree[0] = taken ? 1 : 0;
        if (taken)
        {
            const int32 hold = SetUpSlot(0, host, control);
            // Row 0 gets its MIDI before row 3 is set up, because in state 2 SlotMidi copies
            // note-offs for row 3 out of row 0's record.
            SlotMidi(0, hold, host, control);
        }
    }

    // Row 3: part 0's alternate instance while part 0 switches.
    mRows[3].mRunnable.store(false, std::memory_order_release);
    if (state[0] != 0 && AcquireAlternate(0, 3))
    {
        const int32 hold = SetUpSlot(3, host, control);
        SlotMidi(3, hold, host, control);
    }
    else if (state[0] != 0)
    {
        // A fast fade that has already reached gain 0: with the engine out of reach there is
        // nothing left to fade.
        control.fadeKind[0] = 1;
        control.fadeGain[0] = 0.0f;
    }

    // Without part 0 there is nothing to carry the other parts to the output, so the block fails
    // before they are run. Words already taken still have to be given back.
    if (state[0] == 0 && !mRows[0].mRunnable.load(std::memory_order_acquire))
    {
        ReleaseRows();
        return false;
    }

    mRows[1].mRunnable.store(false, std::memory_order_release);
    mRows[2].mRunnable.store(false, std::memory_order_release);
    if (parts > 1)
    {
        if (state[1] == 2)
        {
            TryRow(2, host, control);
            TryRow(1, host, control);
        }
        else
        {
            TryRow(1, host, control);
            TryRow(2, host, control);
        }
    }

    const bool run1 = mRows[1].mRunnable.load(std::memory_order_acquire);
    const bool run2 = mRows[2].mRunnable.load(std::memory_order_acquire);
    // The worker is used only when both rows have an engine; a lone row 2 runs on the audio
    // thread.
    mWorkerMode = control.multiCore != 0 && run1 && run2 && IsWorkerRunning(2);
    // The rows run one after the other: row 1 has finished before row 2 is
    // handed over (row 2 may hear how row 1 ended, and a part's engine may
    // share state with another part's).
    if (run1)
    {
        SlotMidi(1, mHoldStates[mRows[1].mPosition], host, control);
        RunSlot(1);
        FinishSlot(1, host, control);
    }
    if (run2)
    {
        SlotMidi(2, mHoldStates[mRows[2].mPosition], host, control);
        if (mWorkerMode)
        {
            HandOff(2);
            WaitForWorker(2);
        }
        else
            RunSlot(2);
        FinishSlot(2, host, control);
    }

    // Has to sit between the two groups: rows 1 and 2 must have finished their buffers, and rows 0
    // and 3 read them as inputs.
    MixParts(control, samples);
    if (mRows[0].mRunnable.load(std::memory_order_acquire))
    {
        RunSlot(0);
        FinishSlot(0, host, control);
    }
    // Runs after row 0 because in state 2 its block is added to the host's output, which row 0
    // must have written by then.
    if (mRows[3].mRunnable.load(std::memory_order_acquire))
    {
        RunSlot(3);
        FinishSlot(3, host, control);
        if (state[0] == 2 && host.numOutputs > 0 && host.outputs != nullptr &&
            host.outputs[0].channelBuffers32 != nullptr)
        {
            const float* block = RowBlock(3);
            const uint32 channels = static_cast<uint32>(host.outputs[0].numChannels);
            for (uint32 c = 0; c < channels && c < 2; ++c)
                AddInto(host.outputs[0].channelBuffers32[c], block + c * kMaxBlockSamples, samples);
        }
    }

    // Reads only active engines, and must happen before ReleaseRows while their processing words
    // are still held. If ReadFeedback gives up on a busy word, the request stays set and the next
    // block tries again.
    for (SlotRunner& row : mRows)
    {
        if (!row.mRunnable.load(std::memory_order_acquire) || row.mAlternate || row.mPosition >= kParts)
            continue;
        if (mRefreshRequest[row.mPosition].load(std::memory_order_relaxed) != 0 && mPlugins.ReadFeedback(row.mPosition))
            mRefreshRequest[row.mPosition].store(0, std::memory_order_relaxed);
    }

    // SlotMidi asks for this change, and it waits until the end so that the whole block works with
    // one set of states. States 1, 0, 1 become 2, 0, 2.
    if (control.statesUpdated != 0)
    {
        for (int32& s : control.slotEnabled)
            if (s == 1)
                s = 2;
        control.statesUpdated = 0;
    }
    ReleaseRows();
    return true;
}

// The plain store of 0 is correct because mHeldLock is set only in Bind, after the audio side has
// won the word. It must be the last step of a block, as the handlers may be replaced right
// afterwards.
void PlugInsMixer::ReleaseRows()
{
    for (SlotRunner& row : mRows)
    {
        if (row.mHeldLock != nullptr)
        {
            row.mHeldLock->store(0, std::memory_order_release);
            row.mHeldLock = nullptr;
        }
        row.mRunnable.store(false, std::memory_order_release);
    }
}

void PlugInsMixer::SetUpTransport(SlotRunner& runner, const ProcessData& host, uint32 version)
{
    Processor::EngineProcessData& record = runner.mRecord;
    Processor::TransportBlock& block = version >= 3 ? record.mTransport_V3 : record.mTransport;
    block.mOffline = host.processMode == kOffline ? 1 : 0;
    const ProcessContext* context = host.processContext;
    // Without a context this method updates nothing but the offline flag, and the other transport
    // values stay as the previous block left them.
    if (context != nullptr)
    {
        block.mSampleRate = static_cast<float>(context->sampleRate);
        const bool tempoValid = (context->state & ProcessContext::kTempoValid) != 0;
        const double tempo = tempoValid ? context->tempo : 120.0;
        block.mTempo = static_cast<float>(tempo);
        const bool playing = (context->state & ProcessContext::kPlaying) != 0;
        block.mPlaying = playing ? 1 : 0;
        if (version >= 3)
        {
            const bool musicValid = (context->state & ProcessContext::kProjectTimeMusicValid) != 0;
            // If the host plays but gives no valid musical time, the position in quarter notes is
            // worked out from the samples: 96000 samples at 48000 Hz and 120 bpm are 2 s * 120 /
            // 60 = 4. While stopped, the host's value is taken as it is.
            if (!playing || (tempoValid && musicValid))
                record.mMusicalPosition = static_cast<float>(context->projectTimeMusic);
            else if (context->sampleRate > 0.0)
                record.mMusicalPosition = static_cast<float>(static_cast<double>(context->projectTimeSamples) /
                                                             context->sampleRate * tempo / 60.0);
        }
    }
    if (version >= 3)
        record.mTransport = record.mTransport_V3;
}

// A null result stands for silence; SetUpSlot replaces it with the shared zero block.
float* PlugInsMixer::SourceBlock(InputSource source)
{
    switch (source)
    {
    case InputSource::kRow1Block:
        return RowBlock(1);
    case InputSource::kRow2Block:
        return RowBlock(2);
    default:
        return nullptr;
    }
}

// Fills the row's record in layers: defaults from the engine's declared channel counts, then what
// ProcessDataManager sets, then this class's own buffers for the rows that do not write to the
// host. The later layers must stay later, since they override the earlier ones. Returns the hold
// state that SlotMidi needs.
PlugInsMixer::int32 PlugInsMixer::SetUpSlot(uint32 row, ProcessData& host, SlotMixControl& control)
{
    SlotRunner& runner = mRows[row];
    if (!runner.mRunnable.load(std::memory_order_acquire) || runner.mHandler == nullptr)
        return kHoldSwitchRunning;
    Processor::EngineProcessData& record = runner.mRecord;
    RowPointers& pointers = mRowPointers[row];
    const Processor::Info_V5& info = runner.mHandler->GetInfo();
    const uint32 version = info.mInterfaceVersion;
    const uint32 position = runner.mPosition;
    const uint32 parts = PartCount();

    record.mOutputs = pointers.mOutputs;
    record.mOutputCount = 2;
    record.mInputs = pointers.mInputs;
    record.mInputCount = info.mInputChannelCount < 4 ? info.mInputChannelCount : 4;
    // The side chain fields are filled from interface version 4 and the event streams from version
    // 5; for older engines they are left alone.
    if (version >= 4)
    {
        record.mSideChainInputs = pointers.mAux;
        record.mSideChainCount = info.mSideChainChannelCount < 2 ? info.mSideChainChannelCount : 2;
    }
    if (version >= 5)
    {
        const uint32 streams = info.mEventOutputStreamCount;
        record.mEventOutputStreams = pointers.mStreamList;
        record.mEventOutputStreamCount = streams < kEventStreamsPerRow ? streams : kEventStreamsPerRow;
        for (auto& stream : pointers.mStreams)
            stream.mEventCount = 0;
    }

    SetUpTransport(runner, host, version);
    const int32 hold = SelectHoldState(control, position, runner.mAlternate);
    const bool alternateOfSwitch = runner.mAlternate && control.slotEnabled[position] == 2;

    if (alternateOfSwitch)
    {
        mProcessData.SetUpAudio(host, record, runner.mHandler);
        // Part 0 uses event buffers 3, part 1 uses 2 and part 2 uses 1. The index differs from the
        // part's own number, which goes to the set-up of its other engine, so the two do not write
        // into the same list.
        mProcessData.SetUpEventBuffers(record, position == 0 ? 3 : 3 - position);
        // The engine being replaced gets audio but no new parameters or notes; the lists start
        // empty, and SlotMidi may add note-offs for row 3.
        record.mMidiEventCount = 0;
        record.mParameterCount = 0;
        record.mDataCount = 0;
        record.mOutputParameterCount = 0;
        record.mOutputMessageCount = 0;
        record.mOutputMidiEventCount = 0;
    }
    else
        mProcessData.SetUpVeloranProcessData(host, record, position, mPlugins, runner.mHandler, !runner.mAlternate);

    // An engine is never handed more channels than it declared (its block
    // adapter would refuse the whole block).
    if (record.mInputCount > info.mInputChannelCount)
        record.mInputCount = info.mInputChannelCount;
    if (record.mSideChainCount > info.mSideChainChannelCount)
        record.mSideChainCount = info.mSideChainChannelCount;

    // In state 1 row 3 plays alone and keeps the outputs set above; in state 2 it needs its own
    // buffer, because row 0 is using the host's.
    const bool toPartBuffer = row == 1 || row == 2 || (row == 3 && control.slotEnabled[0] == 2);
    if (toPartBuffer)
    {
        float* block = RowBlock(row);
        pointers.mOutputs[0] = block;
        pointers.mOutputs[1] = block + kMaxBlockSamples;
        record.mOutputs = pointers.mOutputs;
        record.mOutputCount = info.mOutputChannelCount < 2 ? info.mOutputChannelCount : 2;
    }

    // Part 0 hears the other parts as stereo pairs: inputs 0 and 1 are the first pair, 2 and 3 the
    // second. Outside a switch (mode 0) the default routing applies.
    if (position == 0 && parts >= 2)
    {
        InputRouting routing;
        if (control.mode != 0)
            routing = SelectInputRouting(control);
        const InputSource* sources = row == 3 ? routing.mRow3 : routing.mRow0;
        for (uint32 pair = 0; pair < 2; ++pair)
        {
            float* block = SourceBlock(sources[pair]);
            // Without a part 2 its pair reads silence too.
            if (pair == 1 && parts < 3 && sources[pair] == InputSource::kRow2Block)
                block = nullptr;
            pointers.mInputs[2 * pair] = block != nullptr ? block : mSilence.get();
            pointers.mInputs[2 * pair + 1] = block != nullptr ? block + kMaxBlockSamples : mSilence.get();
        }
        record.mInputs = pointers.mInputs;
        // Three parts give 4 inputs and two parts give 2, cut down to what the engine declares, so
        // an engine with 2 inputs hears only the first pair.
        const uint32 wanted = 2 * (parts - 1);
        record.mInputCount = wanted < info.mInputChannelCount ? wanted : info.mInputChannelCount;
    }
    return hold;
}

// Gives the row its MIDI events and moves the switch forward by them. The row's record must be set
// up already, and for row 3 the MIDI of row 0 as well. The incoming hold state is compared with
// what SetUpMidi made of its copy, which shows whether the switch was triggered in this block.
void PlugInsMixer::SlotMidi(uint32 row, int32 holdState, ProcessData& host, SlotMixControl& control)
{
    SlotRunner& runner = mRows[row];
    const uint32 position = runner.mPosition;
    const int32* state = control.slotEnabled;
    const bool alternateOfSwitch = runner.mAlternate && state[position] == 2;
    int32 hold = holdState;
    if (!alternateOfSwitch)
        mProcessData.SetUpMidi(position, host, runner.mRecord, &hold);
    else if (row == 3 && mRows[0].mRunnable.load(std::memory_order_acquire))
    {
        // The previous engine of part 0 only hears the end of its notes.
        const Processor::EngineProcessData& main = mRows[0].mRecord;
        Processor::EngineProcessData& record = runner.mRecord;
        if (main.mMidiEvents != nullptr && record.mMidiEvents != nullptr)
            for (uint32 i = 0; i < main.mMidiEventCount && record.mMidiEventCount < kMaxInputEvents; ++i)
            {
                const Processor::MidiEvent& event = main.mMidiEvents[i];
                if (!IsNoteOff(event))
                    continue;
                record.mMidiEvents[record.mMidiEventCount++] = event;
                // The count drops only if the note was marked as held, so a repeated note-off does
                // not count twice, and the second test keeps it from going below 0.
                if (control.ClearHeldNote(event.mData1 & 0x7F) && control.heldNoteCount > 0)
                    --control.heldNoteCount;
            }
    }

    // Part 0 can always start its fade here; another part only if it is switching itself and part
    // 0 is not.
    const bool eligible = position == 0 || (state[position] != 0 && state[0] == 0);
    // SetUpMidi has turned the armed state into holding. In mode 1 the old sound then fades out
    // fast; a slow fade already under way only changes its kind and keeps its gain, so the level
    // does not jump. In mode 2 the states move on at the end of the block.
    if (holdState == kHoldArmed && hold == kHoldHolding)
    {
        if (control.mode == 1 && eligible)
        {
            if (control.fadeKind[position] == 0)
            {
                control.fadeKind[position] = 1;
                control.fadeGain[position] = 1.0f;
            }
            else if (control.fadeKind[position] == 2)
                control.fadeKind[position] = 1;
        }
        else if (control.mode == 2)
            control.statesUpdated = 1;
    }
    else if (control.mode == 2 && holdState == kHoldSwitchRunning)
    {
        // Mode 2 lets the old engine ring until its last note is released and then starts the slow
        // fade from full gain. The test of fadeKind starts it once, and parts 1 and 2 wait while
        // part 0 is running both engines.
        const bool noNotes =
            alternateOfSwitch ? control.heldNoteCount == 0 : mProcessData.GetHeldNoteCount(position) == 0;
        if (noNotes && (position == 0 || state[0] != 2) && control.fadeKind[position] == 0)
        {
            control.fadeKind[position] = 2;
            control.fadeGain[position] = 1.0f;
        }
    }
}

// The alternate engine of part 2 gives kProbeSlot0Alt + 2, the name slot2'. A position out of
// range is counted under part 0.
uint32_t PlugInsMixer::SlotProbe(uint32 row) const
{
    const SlotRunner& runner = mRows[row];
    return (runner.mAlternate ? kProbeSlot0Alt : kProbeSlot0) + (runner.mPosition < kParts ? runner.mPosition : 0);
}

void PlugInsMixer::RunSlot(uint32 row)
{
    SlotRunner& runner = mRows[row];
    if (runner.mHandler == nullptr)
        return;
    const uint32 probe = SlotProbe(row);
    mProbe->BeginInterval(probe);
    runner.mHandler->Process(&runner.mRecord);
    mProbe->EndInterval(probe);
    mProbe->RecordAccumulated(probe);
}

// Closes a row that ran: the record goes back to ProcessDataManager in any case, and the fade
// follows only where one is active. It must come before the row's block is mixed further, because
// the ramp works in place on the outputs.
void PlugInsMixer::FinishSlot(uint32 row, ProcessData& host, SlotMixControl& control)
{
    SlotRunner& runner = mRows[row];
    const uint32 position = runner.mPosition;
    Processor::EngineProcessData& record = runner.mRecord;
    mProcessData.TearDownVeloranProcessData(position, record, host, mPlugins, !runner.mAlternate);
    // During a switch only the engine on its way out is faded; the new one plays at full level.
    if (control.mode != 0 && !runner.mAlternate)
        return;
    if (position >= kParts || control.fadeKind[position] == 0 || record.mOutputs == nullptr)
        return;
    // The start gain is only read here, so both channels get the same ramp.
    const float gain = control.fadeGain[position];
    const float step = control.fadeKind[position] == 1 ? control.fastFadeStep : control.slowFadeStep;
    const uint32 samples = static_cast<uint32>(host.numSamples);
    for (uint32 c = 0; c < record.mOutputCount && c < 2; ++c)
        ApplyFadeRamp(record.mOutputs[c], samples, gain, step);
}

// While part 1 or 2 runs both its engines, rows 1 and 2 are summed into the switching part's own
// buffer, where part 0's input routing finds them. With part 0 in state 2 the buffers stay
// separate.
void PlugInsMixer::MixParts(const SlotMixControl& control, uint32 samples)
{
    const int32* state = control.slotEnabled;
    if (state[0] == 2 || PartCount() < 3)
        return;
    float* row1 = RowBlock(1);
    float* row2 = RowBlock(2);
    if (state[1] == 2)
    {
        AddInto(row1, row2, samples);
        AddInto(row1 + kMaxBlockSamples, row2 + kMaxBlockSamples, samples);
    }
    else if (state[2] == 2)
    {
        AddInto(row2, row1, samples);
        AddInto(row2 + kMaxBlockSamples, row1 + kMaxBlockSamples, samples);
    }
}

// Delivers parameter changes without rendering audio, to active engines only. The row with the
// part's number lends its record as working space, so this must not overlap a running Process.
void PlugInsMixer::FlushParameters(IParameterChanges* changes)
{
    const RealtimeLog::Scope realtime;
    for (uint32 part = 0; part < PartCount(); ++part)
    {
        PlugInsManager::SlotLocks& locks = mPlugins.GetSlotLocks(part);
        // A part that the message thread holds is skipped without waiting, and its changes are not
        // applied by this call.
        if (!TryLock(locks.mProcessLock, locks.mProcessRequest))
            continue;
        PlugInsManager::Plugin* entry = mPlugins.GetActivePlugin(part);
        PlugInHandler* handler = entry != nullptr ? entry->mHandler.get() : nullptr;
        if (handler != nullptr && handler->IsInitialized())
        {
            Processor::EngineProcessData& record = mRows[part].mRecord;
            record.mParameterCount = 0;
            record.mDataCount = 0;
            mProcessData.SetUpParams(changes, record, part, mPlugins);
            for (uint32 i = 0; record.mParameters != nullptr && i < record.mParameterCount; ++i)
                handler->SetParameter(record.mParameters[i].mIndex, record.mParameters[i].mValue);
            for (uint32 i = 0; record.mData != nullptr && i < record.mDataCount; ++i)
            {
                const Processor::DataPacket& packet = record.mData[i];
                std::uint32_t size = static_cast<std::uint32_t>(packet.mSize);
                handler->SetParameterData(packet.mIndex, packet.mData, size);
            }
            // The packets may be released only after the engine has received them. The counts go
            // back to 0 so that nothing later reads released data through this record.
            mProcessData.ReleaseConsumedData(part, record);
            record.mParameterCount = 0;
            record.mDataCount = 0;
        }
        // Reached with or without an engine, so a word that was won is also given back for an
        // empty slot.
        locks.mProcessLock.store(0, std::memory_order_release);
    }
}
} // namespace Veloran::WrapperLib
