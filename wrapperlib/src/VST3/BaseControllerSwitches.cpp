// Engine switches of the slots: what the preset manager asks on the message
// thread (or the loader's), the audio thread's answers around the mixer, and
// the release of the engines that a switch replaced. The two sides meet in
// atomics only; the message side waits with 1 ms sleeps and a time-out.

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/IPresetParamWrapper.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerInternals.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Veloran::WrapperLib
{
using ComponentInternals::PreparedEntryHold;

namespace
{
// These bound how long a caller may be blocked. When they run out the caller goes on without the
// audio thread's answer, so the code after a wait must cope with an unfinished fade or switch.
constexpr auto kFadeWait = std::chrono::milliseconds(100);
constexpr auto kSwitchWait = std::chrono::milliseconds(500);
constexpr int kReleaseTimerMs = 10;

// Tested on the signed number, before the casts to an unsigned slot: -1 would otherwise become a
// huge index.
bool IsPart(std::int32_t part)
{
    return part >= 0 && part < static_cast<std::int32_t>(kSlotCount);
}

// Waits with 1 ms sleeps while `busy` answers true, at most `limit`.
template <typename Busy>
void WaitWhile(Busy busy, std::chrono::milliseconds limit)
{
    // The condition is tested before the first sleep, so one that is already met costs no delay.
    // Nothing is returned: a caller who must tell success from a time-out has to read the atomic
    // again.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (busy() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

// The smaller of both counts keeps the slot loops inside the fixed arrays. Without a plug-in
// manager it is 0, so those loops don't run and their bodies may use mPlugIns unchecked.
std::uint32_t BaseController::EngineSlotCount() const
{
    return mPlugIns != nullptr ? std::min(mPlugIns->GetSlotCount(), kSlotCount) : 0;
}

// ---------------------------------------------------------------- conditions

bool BaseController::HasSwitchingEngineHost() const
{
    return mPlugIns != nullptr && mPlugIns->mEnginesReady.load();
}

// Requests to the audio thread depend on this: only running blocks move the fade and switch states
// on, and without them a wait would last its full limit.
bool BaseController::IsProcessingActive() const
{
    return mMixer != nullptr && mMixer->IsActive() && mProcessCalled.load();
}

bool BaseController::CanSwitchPartEngines() const
{
    return HasSwitchingEngineHost() && IsProcessingActive();
}

// ---------------------------------------------------------------- message side

void BaseController::FadeOutSlot(std::uint32_t slot)
{
    // The fade state is 0 when idle, 1 while a fade is asked for or running, and 2 once the slot
    // is silent.
    if (slot >= kSlotCount || mPresetLoading.load() || !IsProcessingActive())
        return;
    SlotSwitch& state = mSlotSwitches[slot];
    // A failed exchange leaves the state it found in `idle`. At 1 another caller's fade is under
    // way and this call joins the wait for it; at 2 there is nothing to wait for.
    std::int32_t idle = 0;
    if (!state.mFadeState.compare_exchange_strong(idle, 1) && idle != 1)
        return; // already faded out
    // AdvanceSlotFades sets 2 when the gain reaches zero. After a time-out the request stays at 1,
    // so the fade can still finish later.
    WaitWhile([&state] { return state.mFadeState.load() == 1; }, kFadeWait);
}

void BaseController::PauseSlotProcessing(std::int32_t part)
{
    if (IsPart(part))
        FadeOutSlot(static_cast<std::uint32_t>(part));
}

// Works from any fade state. RunSlotMixer sees the 0 at the start of a later block and drops the
// slot's fade kind; a fade that would end in the current block fails its exchange to 2.
void BaseController::ClearPauseRequest(std::int32_t part)
{
    if (IsPart(part))
        mSlotSwitches[static_cast<std::size_t>(part)].mFadeState.store(0);
}

// Swaps on the calling thread instead of asking the audio thread. Does nothing unless a load has
// marked a prepared engine in one of the two tables.
void BaseController::SwapPreparedEngineNow(std::uint32_t slot)
{
    if (mPlugIns == nullptr || slot >= EngineSlotCount())
        return;
    // The record whose load prepared the engine, the alternate one first.
    InstrumentSlot* record = &mInstrumentSlots[1][slot];
    // The id has to come from the same table as the record, or the slot would be noted under the
    // wrong instrument.
    std::uint32_t instrument = mAltSlotInstrumentIds[slot];
    if (!record->mProcessorChanged)
    {
        record = &mInstrumentSlots[0][slot];
        instrument = mSlotInstrumentIds[slot];
    }
    if (!record->mProcessorChanged)
        return;
    // The swap is done: the end of the load must not swap the entries back.
    record->mProcessorChanged = false;
    {
        // ReleaseSwitchedProcessors takes the same mutex before it touches the pending entry, so
        // the release timer can't hand that entry to the cache in the middle of the swap.
        std::lock_guard<std::mutex> entries(mEngineEntriesMutex);
        // A slot already locked for a load is not locked again here, and so not unlocked either:
        // that stays with the load. The result is kept so that both calls below agree.
        const bool lock = mMixer != nullptr && !mSlotsLockedForLoad[slot];
        if (lock)
            mMixer->LockSlot(true, slot);
        {
            // The inner block ends the hold before the mixer slot is unlocked.
            PreparedEntryHold hold(mPlugIns->GetSlotLocks(slot));
            mPlugIns->SwapPendingPlugin(slot, false);
        }
        if (lock)
            mMixer->LockSlot(false, slot);
    }
    SlotSwitch& state = mSlotSwitches[slot];
    // The old id must be saved before it is overwritten. HandlePendingSwitches counts the nonzero
    // ids of both kinds to choose the mix mode.
    state.mPreviousProcessorId = state.mCurrentProcessorId;
    state.mCurrentProcessorId = static_cast<std::int32_t>(instrument);
    RefreshSlotStreams(slot, static_cast<float>(processSetup.sampleRate));
}

// The switch state runs from 1 (asked) through 2 (taken by the audio thread) to 3 (old engine
// faded out) and back to 0 after the release. This method waits for the end of 1 only, not for the
// whole fade.
void BaseController::SwitchSlotProcessors(const std::array<std::int32_t, 3>& instruments, std::int32_t table)
{
    if (mPlugIns == nullptr)
        return;
    const std::uint32_t slots = EngineSlotCount();
    const std::size_t records = table == JuceVeloranLib::kAlternateTable ? 1 : 0;
    // The flags are read once, so the loops below act on the same slots even though
    // SwapPreparedEngineNow clears them on the way.
    std::array<bool, kSlotCount> switching{};
    bool any = false;
    for (std::uint32_t slot = 0; slot < slots; ++slot)
    {
        switching[slot] = mInstrumentSlots[records][slot].mProcessorChanged;
        any = any || switching[slot];
    }
    if (!any)
        return;
    if (!IsProcessingActive())
    {
        // No block runs: nobody else can take the switch.
        for (std::uint32_t slot = 0; slot < slots; ++slot)
            if (switching[slot])
                SwapPreparedEngineNow(slot);
        return;
    }
    for (std::uint32_t slot = 0; slot < slots; ++slot)
    {
        if (!switching[slot])
            continue;
        // The id is written before the state: the audio thread takes up the request when it sees 1
        // and then reads the id.
        mSlotSwitches[slot].mPendingProcessorId = instruments[slot];
        mSlotSwitches[slot].mSwitchState.store(1);
    }
    // Started before the wait, since the old engines may still be fading when it ends. The timer
    // then releases the slots which the call below finds at 1 or 2.
    if (mMessageListener != nullptr)
        mMessageListener->startTimer(BaseControllerMessageListener::kTimerReleaseSwitched, kReleaseTimerMs);
    WaitWhile(
        [this, slots] {
            for (std::uint32_t slot = 0; slot < slots; ++slot)
                if (mSlotSwitches[slot].mSwitchState.load() == 1)
                    return true;
            return false;
        },
        kSwitchWait);
    ReleaseSwitchedProcessors();
}

void BaseController::SwitchSlotInstruments(const std::array<std::int32_t, 3>& instruments, std::int32_t table)
{
    SwitchSlotProcessors(instruments, table);
}

// Asks without waiting; IsPartSwitchPending tells when the request was taken. False means it can't
// be handled this way (invalid part, part 0 or no running blocks), while true also covers the
// cases with nothing to switch.
bool BaseController::RequestPartSwitch(std::int32_t part, std::int32_t instrument)
{
    if (!IsPart(part) || part == 0 || !IsProcessingActive())
        return false;
    const auto slot = static_cast<std::uint32_t>(part);
    if (slot >= EngineSlotCount())
        return true;
    // Nothing prepared: an empty entry must never be switched in.
    if (!mInstrumentSlots[1][slot].mProcessorChanged && !mInstrumentSlots[0][slot].mProcessorChanged)
        return true;
    mSlotSwitches[slot].mPendingProcessorId = instrument;
    mSlotSwitches[slot].mSwitchState.store(1);
    if (mMessageListener != nullptr)
        mMessageListener->startTimer(BaseControllerMessageListener::kTimerReleaseSwitched, kReleaseTimerMs);
    return true;
}

// States 2 and 3 count as no longer pending, although the replaced engine may not have been
// released yet.
bool BaseController::IsPartSwitchPending(std::int32_t part) const
{
    return IsPart(part) && mSlotSwitches[static_cast<std::size_t>(part)].mSwitchState.load() == 1;
}

void BaseController::SwitchSlotEngineNow(std::int32_t part)
{
    if (IsPart(part))
        SwapPreparedEngineNow(static_cast<std::uint32_t>(part));
}

void BaseController::ClearSwitchRequest(std::int32_t part)
{
    if (!IsPart(part))
        return;
    // 3 (the audio thread's "done") stays for the release.
    std::atomic<std::int32_t>& state = mSlotSwitches[static_cast<std::size_t>(part)].mSwitchState;
    // Exchanges instead of a plain store, so a 3 written meanwhile survives. The order matters: if
    // the audio thread moves 1 to 2 between the two attempts, the second one still catches it.
    for (std::int32_t from : {1, 2})
    {
        std::int32_t expected = from;
        state.compare_exchange_strong(expected, 0);
    }
}

void BaseController::CompleteSlotSwitches()
{
    // Also on the loader's thread, before it prepares the next engines: the
    // entries mutex keeps it apart from the release timer, and it never waits
    // for the message thread (which may wait for the load it runs).
    ReleaseSwitchedProcessors();
}

// Handles the slots at 3 and leaves the others alone. It doesn't wait for fades, so it can be
// called repeatedly; the timer goes on until no slot is at 1 or 2.
void BaseController::ReleaseSwitchedProcessors()
{
    const std::uint32_t slots = EngineSlotCount();
    bool busy = false;
    for (std::uint32_t slot = 0; slot < slots; ++slot)
    {
        SlotSwitch& state = mSlotSwitches[slot];
        if (state.mSwitchState.load() != 3)
        {
            // Read a second time: a slot that reached 3 since the test above still counts as busy,
            // which keeps the timer running for its release.
            busy = busy || state.mSwitchState.load() != 0;
            continue;
        }
        {
            // After the swap the pending entry holds the replaced engine. An entry without a
            // handler is skipped, so a slot marked 3 with nothing to release just returns to 0.
            std::lock_guard<std::mutex> entries(mEngineEntriesMutex);
            PreparedEntryHold hold(mPlugIns->GetSlotLocks(slot));
            PlugInsManager::Plugin* prepared = mPlugIns->GetPendingPlugin(slot);
            if (prepared != nullptr && prepared->mHandler != nullptr)
                mPlugIns->ReleaseToCache(*prepared);
        }
        // The worker is stopped only from the message thread or under its lock, and not while part
        // 2 is busy. Otherwise it is left running and the slot's release completes all the same.
        if (slot > 0 && mMixer != nullptr && PluginMessageLoop::GetInstance().IsMessageThreadOrLocked() &&
            !mMixer->IsPartBusy(2))
            mMixer->StopWorker(2);
        // Comes after the hand-over, so the slot doesn't read as idle while this call still works
        // on its old engine.
        state.mSwitchState.store(0);
        // The switch's fade is over: the slot can be faded out again.
        std::int32_t faded = 2;
        state.mFadeState.compare_exchange_strong(faded, 0);
    }
    if (!busy && mMessageListener != nullptr)
        mMessageListener->stopTimer(BaseControllerMessageListener::kTimerReleaseSwitched);
}

// Drops the fades and marks each slot 3, whatever its state was. Requests not yet taken are lost,
// and the timer releases what the pending entries hold.
void BaseController::ResetSlotSwitches()
{
    for (std::uint32_t slot = 0; slot < EngineSlotCount(); ++slot)
    {
        mSlotMixControl.slotEnabled[slot] = 0;
        mSlotMixControl.fadeKind[slot] = 0;
        mSlotSwitches[slot].mFadeState.store(0);
        mSlotSwitches[slot].mSwitchState.store(3);
    }
    if (mMessageListener != nullptr)
        mMessageListener->startTimer(BaseControllerMessageListener::kTimerReleaseSwitched, kReleaseTimerMs);
}

// ---------------------------------------------------------------- slot content

void BaseController::SetPartInstrument(std::int32_t part, std::int32_t instrument)
{
    // Instrument 0 is accepted and leads to mBothParts being false below; only negative numbers
    // are refused.
    if (!IsPart(part) || instrument < 0)
        return;
    const auto slot = static_cast<std::uint32_t>(part);
    // Part 0 is prepared only when its engine can be switched.
    if (slot == 0 && !HasSwitchingEngineHost())
        return;
    const bool primary = GetLayoutKind() != 1;
    // Kept for the comparison after the load: if the slot's id did not change, the preset state
    // isn't edited.
    const std::uint32_t before = mSlotInstrumentIds[slot];
    LoadSlotContent(slot, static_cast<std::uint32_t>(instrument));
    if (!primary || mPresetManager == nullptr || before == mSlotInstrumentIds[slot])
        return;
    // The slot reset told the preset manager already; the edited preset
    // keeps both parts while it is a multi preset with both instruments.
    mPresetManager->EditPresetState([instrument](JuceVeloranLib::IPresetManager::SPresetState& state) {
        JuceVeloranLib::PresetDataId& id = state.mPresetData.mId;
        // For example mode 1, index 60 and parts 5 and 7 make a multi preset, so mBothParts
        // becomes false. With part 2 at 0 it is no multi preset, and a nonzero instrument sets the
        // flag.
        const bool multi = id.mMode == 1 && (id.mInstrumentIndex == 1 || id.mInstrumentIndex == 60) &&
                           id.mInstrumentPart1 != 0 && id.mInstrumentPart2 != 0;
        id.mBothParts = !multi && instrument != 0;
    });
}

// ---------------------------------------------------------------- audio side

bool BaseController::CommitSlotSwitch(std::uint32_t slot)
{
    // Runs on the audio thread, so each lock is tried once and never waited for. False means that
    // nothing was swapped and no lock taken here is left behind.
    PlugInsManager::SlotLocks& locks = mPlugIns->GetSlotLocks(slot);
    // A switch lock already at 1 is neither taken nor released here; each exit below respects
    // that.
    const bool held = locks.mSwitchLock.load() == 1;
    if (!held)
    {
        std::uint32_t expected = 0;
        if (locks.mSwitchBusy.load() != 0 || !locks.mSwitchLock.compare_exchange_strong(expected, 1))
            return false;
    }
    // The active entry changes too: no message-thread user may hold it.
    std::uint32_t expected = 0;
    if (locks.mProcessRequest.load() != 0 || !locks.mProcessLock.compare_exchange_strong(expected, 1))
    {
        // Gives back the first lock when the second can't be had. Left at 1, it would look held to
        // the next call, which would then never release it.
        if (!held)
            locks.mSwitchLock.store(0);
        return false;
    }
    mPlugIns->SwapPendingPlugin(slot, true);
    locks.mProcessLock.store(0);
    SlotSwitch& state = mSlotSwitches[slot];
    state.mPreviousProcessorId = state.mCurrentProcessorId;
    state.mCurrentProcessorId = state.mPendingProcessorId;
    if (!held)
        locks.mSwitchLock.store(0);
    return true;
}

// Runs before the mix of a block. Requests that can't be taken up stay at 1 and are tried again in
// the next block.
void BaseController::HandlePendingSwitches()
{
    SlotMixControl& control = mSlotMixControl;
    const std::uint32_t slots = EngineSlotCount();
    for (std::uint32_t i = 0; i < slots; ++i)
    {
        if (mSlotSwitches[i].mSwitchState.load() != 1)
            continue;
        // Behind a switch that still runs: that one is hurried.
        for (std::uint32_t k = 0; k < slots; ++k)
        {
            // A slot at 2 blocks new requests in all slots. Its fade is changed to kind 1, the one
            // with the fast step; a slow fade goes on from its present gain, and only a slot
            // without a fade starts at 1.0.
            if (control.slotEnabled[k] != 2)
                continue;
            if (control.fadeKind[k] != 1)
            {
                mSlotSwitches[k].mFadeState.store(1);
                if (control.fadeKind[k] == 0)
                    control.fadeGain[k] = 1.0f;
                control.fadeKind[k] = 1;
            }
            return;
        }
        // A request in slot 0 covers all slots, one in another slot just itself: with three slots,
        // request 0 gives the range 0 to 2 and request 2 gives 2 to 2.
        const std::uint32_t first = i;
        const std::uint32_t last = i == 0 ? slots - 1 : i;
        if (control.slotEnabled[i] == 0)
        {
            bool committed = true;
            for (std::uint32_t s = first; s <= last; ++s)
                if (mSlotSwitches[s].mSwitchState.load() == 1)
                    committed = CommitSlotSwitch(s) && committed;
            // Busy entries: the switch waits for the next block.
            if (!committed)
                return;
        }
        else
        {
            for (std::uint32_t s = first; s <= last; ++s)
                mSlotSwitches[s].mCurrentProcessorId = mSlotSwitches[s].mPendingProcessorId;
        }
        // All slots are counted, not just the switched ones. Two engines before and three after
        // give mode 1; two before and two after give mode 2.
        std::uint32_t previous = 0;
        std::uint32_t current = 0;
        for (const SlotSwitch& state : mSlotSwitches)
        {
            previous += state.mPreviousProcessorId != 0 ? 1 : 0;
            current += state.mCurrentProcessorId != 0 ? 1 : 0;
        }
        control.mode = previous > 2 || current > 2 ? 1 : 2;
        for (std::uint32_t s = first; s <= last; ++s)
        {
            // State 2 ends the wait in SwitchSlotProcessors. For a request in slot 0 it is also
            // set on slots that asked for nothing, so they pass through the same states.
            mSlotSwitches[s].mSwitchState.store(2);
            control.slotEnabled[s] = 1;
        }
        if (control.mode == 2 && mProcessData != nullptr)
        {
            // Copied when the switch is taken, so the mixer gets the notes held at that moment.
            // Mode 1 leaves the earlier copy as it is.
            const auto& held = mProcessData->GetHeldNotes(0);
            control.heldNotes[0] = held[0];
            control.heldNotes[1] = held[1];
            control.heldNoteCount = static_cast<std::int32_t>(mProcessData->GetHeldNoteCount(0));
        }
    }
}

// Runs after the mix and lowers each fading slot's gain by the length of the block. Reaching zero
// turns the fade state to 2 and, in a switch, marks the old engine for release.
void BaseController::AdvanceSlotFades(std::int32_t samples)
{
    SlotMixControl& control = mSlotMixControl;
    const std::uint32_t slots = EngineSlotCount();
    for (std::uint32_t i = 0; i < slots; ++i)
    {
        SlotSwitch& state = mSlotSwitches[i];
        // The state as this block began: what the message thread asks during
        // the block counts from the next one (a fade asked for now has not
        // started; a fade cleared now must not be taken up again).
        const std::int32_t atStart = mFadeAtBlockStart[i];
        if (control.fadeKind[i] == 0)
            continue;
        if (atStart != 1)
        {
            // A fade the mixer started (the previous engine of a switch);
            // one that is silent already does not end a second time.
            if (atStart == 2 && control.fadeGain[i] <= 0.0f)
                continue;
            // Fails if the message thread changed the state since the block began; its change wins
            // and the gain stays as it is for this block.
            std::int32_t expected = atStart;
            if (!state.mFadeState.compare_exchange_strong(expected, 1))
                continue;
        }
        // The steps are per sample: with a step of 0.001 and blocks of 512 samples the gain goes
        // from 1.0 to 0.488 and then, clamped, to 0.
        const float step = control.fadeKind[i] == 1 ? control.fastFadeStep : control.slowFadeStep;
        control.fadeGain[i] = std::max(0.0f, control.fadeGain[i] - static_cast<float>(samples) * step);
        if (control.fadeGain[i] > 0.0f)
            continue;
        // If the request was cleared during the block, the state is no longer 1 and the fade
        // doesn't count as finished.
        std::int32_t fading = 1;
        if (!state.mFadeState.compare_exchange_strong(fading, 2))
            continue;
        // In mode 0 the fade is a mere pause: it ends at 2 and no switch state is touched.
        if (control.mode == 0)
            continue;
        if (i == 0)
        {
            // The end of slot 0's fade closes the switch for all slots. With a new request waiting
            // there the states are left alone, since a 3 would overwrite it; clearing slotEnabled
            // lets the next block take it up.
            const bool pending = mSlotSwitches[0].mSwitchState.load() == 1;
            for (std::uint32_t s = 0; s < slots; ++s)
            {
                control.slotEnabled[s] = 0;
                control.fadeKind[s] = 0;
                if (!pending)
                    mSlotSwitches[s].mSwitchState.store(3);
            }
        }
        else
        {
            control.slotEnabled[i] = 0;
            control.fadeKind[i] = 0;
            // A waiting request of this slot must not be overwritten with 3, nor may the slot be
            // closed while one in slot 0 is about to cover it.
            if (state.mSwitchState.load() != 1 && mSlotSwitches[0].mSwitchState.load() != 1)
                state.mSwitchState.store(3);
        }
    }
}

// The order within a block is fixed: take up switches, note the fade states, mix, then advance the
// fades. False is returned when there is no mixer or no plug-in manager, and the block is then
// left untouched here.
bool BaseController::RunSlotMixer(Steinberg::Vst::ProcessData& data)
{
    if (mMixer == nullptr || mPlugIns == nullptr)
        return false;
    SlotMixControl& control = mSlotMixControl;
    if (mPlugIns->mEnginesReady.load(std::memory_order_relaxed))
        HandlePendingSwitches();
    else
        control.mode = 0;
    const std::uint32_t slots = EngineSlotCount();
    for (std::uint32_t i = 0; i < slots; ++i)
    {
        // Read once, so the choice below and AdvanceSlotFades work from the same value. With 0 the
        // fade kind is cleared before the mix, so a kind found afterwards was set by the mixer.
        const std::int32_t fade = mSlotSwitches[i].mFadeState.load();
        mFadeAtBlockStart[i] = fade;
        if (fade == 0)
            control.fadeKind[i] = 0;
        else if (fade == 1 && control.fadeKind[i] == 0)
        {
            // Full gain is set only when a fade begins. One already under way keeps its gain, or
            // it would start over in each block and never end.
            control.fadeGain[i] = 1.0f;
            control.fadeKind[i] = 1;
        }
    }
    const bool processed = mMixer->Process(data, control);
    AdvanceSlotFades(data.numSamples);
    return processed;
}
} // namespace Veloran::WrapperLib
