/*
 * Opens ports that hand each message back to their backend, where Add stores it beside the device
 * name. One mutex covers the device list, the records and the open count, so sending and
 * inspecting may happen on different threads.
 */
#include "wrapperlib/src/Midi/testing/RecordingMidiOutputBackend.h"

namespace Veloran::WrapperLib
{
class RecordingMidiOutputBackend::Port : public IMidiOutputPort
{
public:
    Port(RecordingMidiOutputBackend& owner, std::string name) : mOwner(owner), mName(std::move(name)) {}
    void Send(const std::vector<std::uint8_t>& message) override { mOwner.Add(mName, message); }

private:
    // A plain reference: the backend must outlive its ports.
    RecordingMidiOutputBackend& mOwner;
    std::string mName;
};

RecordingMidiOutputBackend::RecordingMidiOutputBackend(std::vector<std::string> devices) : mDevices(std::move(devices))
{}

std::vector<std::string> RecordingMidiOutputBackend::ListDevices()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mDevices;
}

std::shared_ptr<IMidiOutputPort> RecordingMidiOutputBackend::Open(std::size_t index)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // A refused open or an index past the list gives null and is not counted.
    if (mOpenFails || index >= mDevices.size())
        return nullptr;
    ++mNbOpened;
    return std::make_shared<Port>(*this, mDevices[index]);
}

void RecordingMidiOutputBackend::Clear()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The devices and the open count stay as they are.
    mRecords.clear();
}

void RecordingMidiOutputBackend::Add(const std::string& device, const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRecords.push_back({device, bytes});
}
} // namespace Veloran::WrapperLib
