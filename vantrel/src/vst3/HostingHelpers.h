#pragma once

// The host side's helpers for driving a VST 3 plug-in: a memory stream, an
// event list and parameter changes of fixed capacity (nothing is allocated
// while a block is filled), the parameter change transfer between threads and
// the process data with its bus buffers. The objects are members of their
// owner, so reference counting does nothing.

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Vantrel
{
template <class Interface>
class Uncounted : public Interface
{
public:
    virtual ~Uncounted() = default;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Interface::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid))
        {
            *obj = static_cast<Interface*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

class MemoryStream final : public Uncounted<Steinberg::IBStream>
{
public:
    MemoryStream() = default;
    MemoryStream(const void* data, std::size_t size);

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                       Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;

    const std::vector<char>& Data() const { return mData; }
    std::size_t GetSize() const { return mData.size(); }
    void Rewind() { mPosition = 0; }

private:
    std::vector<char> mData;
    std::size_t mPosition = 0;
};

// A list of events with room for a fixed number; a full list refuses more.
class EventList final : public Uncounted<Steinberg::Vst::IEventList>
{
public:
    explicit EventList(std::size_t capacity) : mEvents(capacity) {}

    Steinberg::int32 PLUGIN_API getEventCount() override { return static_cast<Steinberg::int32>(mCount); }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;

    void Clear() { mCount = 0; }
    const Steinberg::Vst::Event& At(std::size_t index) const { return mEvents[index]; }

private:
    std::vector<Steinberg::Vst::Event> mEvents;
    std::size_t mCount = 0;
};

// One parameter's points of a block, in offset order. A point at an offset
// already held replaces its value; when the queue is full a new point
// replaces the last one, so the latest value is what the block ends with.
class ParameterValueQueue final : public Uncounted<Steinberg::Vst::IParamValueQueue>
{
public:
    static constexpr int kMaxPoints = 16;

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return mCount; }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override;

    void Reset(Steinberg::Vst::ParamID id)
    {
        mId = id;
        mCount = 0;
    }

private:
    struct Point
    {
        Steinberg::int32 offset;
        Steinberg::Vst::ParamValue value;
    };
    Steinberg::Vst::ParamID mId = 0;
    Steinberg::int32 mCount = 0;
    Point mPoints[kMaxPoints] = {};
};

// Parameter changes of one block with room for a fixed number of parameters.
class ParameterChanges final : public Uncounted<Steinberg::Vst::IParameterChanges>
{
public:
    explicit ParameterChanges(std::size_t maxParameters = 0) { setMaxParameters(maxParameters); }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return mCount; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override;

    // Allocates: only outside processing.
    void setMaxParameters(std::size_t maxParameters);
    void clearQueue() { mCount = 0; }

private:
    std::vector<ParameterValueQueue> mQueues;
    Steinberg::int32 mCount = 0;
};

// Values handed from the edit side to the audio side (or back) as a ring of
// {id, value, sample offset}. One reader, which never waits. A ring with
// one writer takes addChange; one with writers on several threads takes
// addSharedChange, which locks among the writers only. When the ring is
// full the entry at the write position is overwritten until the reader
// makes room.
class ParameterChangeTransfer
{
public:
    ParameterChangeTransfer() = default;
    ParameterChangeTransfer(const ParameterChangeTransfer&) = delete;
    ParameterChangeTransfer& operator=(const ParameterChangeTransfer&) = delete;

    // Allocates: only before the threads use the transfer.
    void setMaxParameters(std::size_t maxParameters);
    bool HasStorage() const { return !mEntries.empty(); }

    void addChange(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value, Steinberg::int32 sampleOffset);
    void addSharedChange(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value, Steinberg::int32 sampleOffset);
    bool getNextChange(Steinberg::Vst::ParamID& id, Steinberg::Vst::ParamValue& value, Steinberg::int32& sampleOffset);

private:
    struct Entry
    {
        Steinberg::Vst::ParamID id;
        Steinberg::Vst::ParamValue value;
        Steinberg::int32 sampleOffset;
    };
    std::vector<Entry> mEntries;
    std::atomic<std::size_t> mReadIndex{0};
    std::atomic<std::size_t> mWriteIndex{0};
    std::mutex mWriters;
};

// The data of one process call with the bus buffers of a component. The
// channel pointers are set per block by the caller.
class HostProcessData
{
public:
    HostProcessData() = default;
    ~HostProcessData() { unprepare(); }
    HostProcessData(const HostProcessData&) = delete;
    HostProcessData& operator=(const HostProcessData&) = delete;

    // Allocates the buses of the component (at least two channel pointers each).
    bool prepare(Steinberg::Vst::IComponent& component, Steinberg::int32 symbolicSampleSize);
    void unprepare();

    Steinberg::Vst::ProcessData mData;

private:
    std::vector<Steinberg::Vst::AudioBusBuffers> mInputs;
    std::vector<Steinberg::Vst::AudioBusBuffers> mOutputs;
    std::vector<std::unique_ptr<Steinberg::Vst::Sample32*[]>> mChannels;
};
} // namespace Vantrel
