#pragma once

#include "wrapperlib/src/VeloranProcessor/LockFreeRing.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataRecords.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Veloran::WrapperLib
{
// The output towards a hardware controller: the audio threads queue the
// parameter values and notes to send, a worker drains the queues to the
// device. Only the queues and their wake-up live here for now; the device
// side (controller definitions, ports, the worker) comes with the MIDI output.
class OutputMidiManager
{
public:
    static constexpr std::size_t kQueueCapacity = 512; // 513 places

    // One three-byte MIDI message.
    struct NoteMessage
    {
        std::uint8_t mStatus = 0;
        std::uint8_t mData1 = 0;
        std::uint8_t mData2 = 0;
        std::uint8_t mPart = 0;
    };

    OutputMidiManager() = default;
    virtual ~OutputMidiManager() = default;
    OutputMidiManager(const OutputMidiManager&) = delete;
    OutputMidiManager& operator=(const OutputMidiManager&) = delete;

    // Audio thread. False (logged) when the ring is full.
    bool AddParameterPacketOnAudioMidiOutputQueue(const OutputParamValue& packet);
    // Audio thread: note on (0x90) or off (0x80), data bytes masked to 7 bits,
    // on channel part - 1 when enabled with note mode 2, else channel 0. False
    // (logged) when the ring is full.
    bool AddMidiNoteOnAudioMidiOutputQueue(std::uint32_t note, std::uint32_t velocity, bool on, std::uint32_t part);

    // Either ring holds something.
    bool HasQueuedData() const { return !mParamQueue.IsEmpty() || !mNoteQueue.IsEmpty(); }
    // Sets the wake flag and signals the worker; never blocks.
    void Wake();
    // Worker: waits until woken or the timeout passed; clears the wake flag.
    // True when it was woken.
    bool WaitForWake(std::chrono::milliseconds timeout);
    bool IsWakeRequested() const { return mWakeRequested.load(std::memory_order_acquire); }

    // Worker side of the rings.
    bool PopParameter(OutputParamValue& out) { return mParamQueue.Pop(out); }
    bool PopNote(NoteMessage& out) { return mNoteQueue.Pop(out); }

    bool IsEnabled() const { return mEnabled.load(std::memory_order_relaxed); }
    void SetEnabled(bool enabled) { mEnabled.store(enabled, std::memory_order_relaxed); }
    // 1: notes of every part are sent; 2: notes of parts other than 0.
    std::int32_t GetNoteMode() const { return mNoteMode.load(std::memory_order_relaxed); }
    void SetNoteMode(std::int32_t mode) { mNoteMode.store(mode, std::memory_order_relaxed); }

private:
    LockFreeRing<OutputParamValue, kQueueCapacity> mParamQueue;
    LockFreeRing<NoteMessage, kQueueCapacity> mNoteQueue;
    std::atomic<bool> mEnabled{false};
    std::atomic<std::int32_t> mNoteMode{1};
    std::atomic<bool> mWakeRequested{false};
    std::mutex mWakeMutex; // the worker's only; the audio side never takes it
    std::condition_variable mWakeCondition;
};
} // namespace Veloran::WrapperLib
