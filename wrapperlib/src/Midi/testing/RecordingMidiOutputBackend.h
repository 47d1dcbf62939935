/*
 * Replaces real MIDI devices with a list of names and keeps the sent bytes in memory. Open returns
 * a Port, which reports through the private Add; tests read the results through TestAccess.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Midi/MidiOutputDevice.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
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

    explicit RecordingMidiOutputBackend(std::vector<std::string> devices = {});

    std::vector<std::string> ListDevices() override;
    std::shared_ptr<IMidiOutputPort> Open(std::size_t index) override;

    void SetDevices(std::vector<std::string> devices);
    void SetOpenFails(bool fails);
    void Clear();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    class Port;
    void Add(const std::string& device, const std::vector<std::uint8_t>& bytes);

    // Guards all the members below.
    mutable std::mutex mMutex;
    std::vector<std::string> mDevices;
    std::vector<Record> mRecords;
    // While true, Open returns null for every index.
    bool mOpenFails = false;
    // Successful opens only.
    int mNbOpened = 0;
};
} // namespace Veloran::WrapperLib
