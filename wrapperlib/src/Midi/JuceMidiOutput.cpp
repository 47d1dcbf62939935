/*
 * Lists the machine's MIDI outputs through JUCE and opens one by its position in that list. The
 * opened port is the sole owner of its JUCE device, which goes away with the last shared pointer
 * to the port. Messages are sent from the calling thread, with no queue in between.
 */
#include "wrapperlib/src/Midi/MidiOutputDevice.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace Veloran::WrapperLib
{
namespace
{
class JucePort : public IMidiOutputPort
{
public:
    explicit JucePort(std::unique_ptr<juce::MidiOutput> output) : mOutput(std::move(output)) {}
    void Send(const std::vector<std::uint8_t>& message) override
    {
        // An empty vector has no status byte to build a message from, so it is dropped.
        if (message.empty())
            return;
        mOutput->sendMessageNow(juce::MidiMessage(message.data(), static_cast<int>(message.size())));
    }

private:
    std::unique_ptr<juce::MidiOutput> mOutput;
};

class JuceBackend : public IMidiOutputBackend
{
public:
    std::vector<std::string> ListDevices() override
    {
        std::vector<std::string> names;
        for (const auto& device : juce::MidiOutput::getAvailableDevices())
            names.push_back(device.name.toStdString());
        return names;
    }

    std::shared_ptr<IMidiOutputPort> Open(std::size_t index) override
    {
        const auto devices = juce::MidiOutput::getAvailableDevices();
        // The list is read anew, so an index from ListDevices names the same device only while the
        // set of devices is unchanged.
        if (index >= static_cast<std::size_t>(devices.size()))
            return nullptr;
        auto output = juce::MidiOutput::openDevice(devices[static_cast<int>(index)].identifier);
        if (output == nullptr)
            return nullptr;
        return std::make_shared<JucePort>(std::move(output));
    }
};
} // namespace

std::shared_ptr<IMidiOutputBackend> CreateJuceMidiOutputBackend()
{
    return std::make_shared<JuceBackend>();
}
} // namespace Veloran::WrapperLib
