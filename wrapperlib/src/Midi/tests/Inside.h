/*
 * Specialises TestAccess for the recording backend, the hardware display and the output manager,
 * giving tests their private state. Each specialisation holds only a reference, so the object must
 * outlive it. Where the class has a mutex for that state, the accessor takes it and returns a
 * copy, which stays usable while other threads carry on.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Midi/OutputHWDisplay.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Midi/testing/RecordingMidiOutputBackend.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::RecordingMidiOutputBackend>
{
    using Backend = Veloran::WrapperLib::RecordingMidiOutputBackend;
    Backend& o;

    std::vector<Backend::Record> GetRecords() const
    {
        std::lock_guard<std::mutex> lock(o.mMutex);
        return o.mRecords;
    }
    // The bytes alone, in the order they were sent, for tests that don't care which device got
    // them.
    std::vector<std::vector<std::uint8_t>> GetMessages() const
    {
        std::lock_guard<std::mutex> lock(o.mMutex);
        std::vector<std::vector<std::uint8_t>> messages;
        for (const auto& record : o.mRecords)
            messages.push_back(record.mBytes);
        return messages;
    }
    int GetNbOpened() const
    {
        std::lock_guard<std::mutex> lock(o.mMutex);
        return o.mNbOpened;
    }
    // Affects later ListDevices and Open calls; a port already open keeps the name it was opened
    // with.
    void SetDevices(std::vector<std::string> devices) const
    {
        std::lock_guard<std::mutex> lock(o.mMutex);
        o.mDevices = std::move(devices);
    }
    // Ports that are already open go on recording.
    void SetOpenFails(bool fails) const
    {
        std::lock_guard<std::mutex> lock(o.mMutex);
        o.mOpenFails = fails;
    }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::OutputHWDisplay>
{
    Veloran::WrapperLib::OutputHWDisplay& o;

    std::string GetDisplayText() const
    {
        std::lock_guard<std::mutex> lock(o.mMutex);
        return o.mDisplayText;
    }
    std::string GetLongText() const
    {
        std::lock_guard<std::mutex> lock(o.mMutex);
        return o.mLongText;
    }
    std::string GetLastName() const
    {
        std::lock_guard<std::mutex> lock(o.mMutex);
        return o.mLastName;
    }
    int GetTooltipTextParamId() const
    {
        std::lock_guard<std::mutex> lock(o.mMutex);
        return o.mTooltipTextParamId;
    }
    // The value text composed last.
    std::string GetValueText() const
    {
        std::lock_guard<std::mutex> lock(o.mMutex);
        return o.mValueText;
    }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::OutputMidiManager>
{
    Veloran::WrapperLib::OutputMidiManager& o;

    // Refers to the manager's own string, so it follows later changes; copy it to compare before
    // and after.
    const std::string& GetCurrentOutputName() const { return o.mCurrentOutputName; }
    // Only looks at the flag, whereas WaitForWake clears it.
    bool IsWakeRequested() const { return o.mWakeRequested.load(std::memory_order_acquire); }
    // Stays true until the thread is joined, even if its function has already returned.
    bool IsWorkerRunning() const { return o.mWorkerThread.joinable(); }
    // The step the module's teardown runs for the worker.
    void RunTeardownStep() const { o.StopWorker(); }
};
