#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "basictools/Log.h"

namespace Veloran::WrapperLib
{
bool OutputMidiManager::AddParameterPacketOnAudioMidiOutputQueue(const OutputParamValue& packet)
{
    if (mParamQueue.Push(packet))
        return true;
    VLOG("parameters", kLogError, __FILE__, ":", __LINE__, " [ ",
         "Veloran::WrapperLib::OutputMidiManager::AddParameterPacketOnAudioMidiOutputQueue", " ] ",
         "No more space available in the parameter outputqueue");
    return false;
}

bool OutputMidiManager::AddMidiNoteOnAudioMidiOutputQueue(std::uint32_t note, std::uint32_t velocity, bool on,
                                                         std::uint32_t part)
{
    std::uint8_t channel = 0;
    if (IsEnabled() && GetNoteMode() == 2 && part > 0)
        channel = static_cast<std::uint8_t>((part - 1) & 0x0F);
    NoteMessage message;
    message.mStatus = static_cast<std::uint8_t>((on ? 0x90 : 0x80) | channel);
    message.mData1 = static_cast<std::uint8_t>(note & 0x7F);
    message.mData2 = static_cast<std::uint8_t>(velocity & 0x7F);
    message.mPart = static_cast<std::uint8_t>(part);
    if (mNoteQueue.Push(message))
        return true;
    VLOG("parameters", kLogError, __FILE__, ":", __LINE__, " [ ",
         "Veloran::WrapperLib::OutputMidiManager::AddMidiNoteOnAudioMidiOutputQueue", " ] ",
         "No more space available in the midi notes outputqueue");
    return false;
}

void OutputMidiManager::Wake()
{
    mWakeRequested.store(true, std::memory_order_release);
    // Signalling without the mutex never blocks; the worker re-checks the flag
    // under the mutex, so a wake-up between its check and its wait is not lost
    // beyond its timeout.
    mWakeCondition.notify_one();
}

bool OutputMidiManager::WaitForWake(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mWakeMutex);
    const bool woken = mWakeCondition.wait_for(
        lock, timeout, [this] { return mWakeRequested.load(std::memory_order_acquire); });
    mWakeRequested.store(false, std::memory_order_release);
    return woken;
}
} // namespace Veloran::WrapperLib
