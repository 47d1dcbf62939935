/*
 * Stands in for the MIDI output system in tests. Open hands out a port for one device of a list
 * the test sets, and a port's Send goes back through Add, which appends the device name and the
 * bytes to one shared record list. A single mutex guards the device list, the records and the open
 * state, so ports can send on one thread while a test changes or clears the backend on another.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Midi/MidiOutputDevice.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::WrapperLib
{
// Devices given by a test; every message sent is recorded with its device.
class RecordingMidiOutputBackend : public IMidiOutputBackend
{
public:
    struct Record
    {
        std::string mDevice;
        std::vector<std::uint8_t> mBytes;
    };

    explicit RecordingMidiOutputBackend(std::vector<std::string> devices = {}) : mDevices(std::move(devices)) {}

    std::vector<std::string> ListDevices() override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mDevices;
    }
    std::shared_ptr<IMidiOutputPort> Open(std::size_t index) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // An index equal to the list size is already out of range: with one device only index 0
        // opens. A refused open leaves mNbOpened as it was.
        if (mOpenFails || index >= mDevices.size())
            return nullptr;
        ++mNbOpened;
        return std::make_shared<Port>(*this, mDevices[index]);
    }

    void SetDevices(std::vector<std::string> devices)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mDevices = std::move(devices);
    }
    void SetOpenFails(bool fails)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpenFails = fails;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mRecords.clear();
    }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    class Port : public IMidiOutputPort
    {
    public:
        Port(RecordingMidiOutputBackend& owner, std::string name) : mOwner(owner), mName(std::move(name)) {}
        void Send(const std::vector<std::uint8_t>& message) override { mOwner.Add(mName, message); }

    private:
        // A reference, not an owner: the backend has to outlive the ports it opened.
        RecordingMidiOutputBackend& mOwner;
        std::string mName;
    };

    void Add(const std::string& device, const std::vector<std::uint8_t>& bytes)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mRecords.push_back({device, bytes});
    }

    mutable std::mutex mMutex;
    std::vector<std::string> mDevices;
    std::vector<Record> mRecords;
    bool mOpenFails = false;
    int mNbOpened = 0;
};
} // namespace Veloran::WrapperLib
