#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// One opened MIDI output port. Send gets one complete message.
class IMidiOutputPort
{
public:
    virtual ~IMidiOutputPort() = default;
    virtual void Send(const std::vector<std::uint8_t>& message) = 0;
};

// The MIDI output devices of the machine: list, open, send.
class IMidiOutputBackend
{
public:
    virtual ~IMidiOutputBackend() = default;
    // Device names in device order; empty when the machine has none.
    virtual std::vector<std::string> ListDevices() = 0;
    // Null when the index is out of range or the device does not open.
    virtual std::shared_ptr<IMidiOutputPort> Open(std::size_t index) = 0;
};

// Lists nothing and opens nothing.
class NullMidiOutputBackend : public IMidiOutputBackend
{
public:
    std::vector<std::string> ListDevices() override { return {}; }
    std::shared_ptr<IMidiOutputPort> Open(std::size_t) override { return nullptr; }
};

// JUCE's MIDI output (ALSA on Linux); null when JUCE is not built in.
std::shared_ptr<IMidiOutputBackend> CreateJuceMidiOutputBackend();
} // namespace Veloran::WrapperLib
