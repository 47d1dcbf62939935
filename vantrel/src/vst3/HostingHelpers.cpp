#include "vantrel/src/vst3/HostingHelpers.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Vantrel
{
using namespace Steinberg;
using namespace Steinberg::Vst;

MemoryStream::MemoryStream(const void* data, std::size_t size)
    : mData(static_cast<const char*>(data), static_cast<const char*>(data) + size)
{}

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytesRead != nullptr)
        *numBytesRead = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
        return kInvalidArgument;
    const std::size_t available = mPosition < mData.size() ? mData.size() - mPosition : 0;
    const std::size_t count = std::min(available, static_cast<std::size_t>(numBytes));
    if (count > 0)
        std::memcpy(buffer, mData.data() + mPosition, count);
    mPosition += count;
    if (numBytesRead != nullptr)
        *numBytesRead = static_cast<int32>(count);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
        return kInvalidArgument;
    const std::size_t count = static_cast<std::size_t>(numBytes);
    if (mPosition + count > mData.size())
        mData.resize(mPosition + count);
    if (count > 0)
        std::memcpy(mData.data() + mPosition, buffer, count);
    mPosition += count;
    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
    int64 base = 0;
    switch (mode)
    {
    case kIBSeekSet:
        base = 0;
        break;
    case kIBSeekCur:
        base = static_cast<int64>(mPosition);
        break;
    case kIBSeekEnd:
        base = static_cast<int64>(mData.size());
        break;
    default:
        return kInvalidArgument;
    }
    const int64 target = base + pos;
    if (target < 0)
        return kInvalidArgument;
    mPosition = static_cast<std::size_t>(target);
    if (result != nullptr)
        *result = target;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;
    *pos = static_cast<int64>(mPosition);
    return kResultOk;
}

tresult PLUGIN_API EventList::getEvent(int32 index, Event& e)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mCount)
        return kResultFalse;
    e = mEvents[static_cast<std::size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API EventList::addEvent(Event& e)
{
    if (mCount >= mEvents.size())
        return kResultFalse;
    mEvents[mCount++] = e;
    return kResultOk;
}

tresult PLUGIN_API ParameterValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= mCount)
        return kResultFalse;
    sampleOffset = mPoints[index].offset;
    value = mPoints[index].value;
    return kResultOk;
}

tresult PLUGIN_API ParameterValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    int32 at = 0;
    while (at < mCount && mPoints[at].offset < sampleOffset)
        ++at;
    if (at < mCount && mPoints[at].offset == sampleOffset)
    {
        mPoints[at].value = value;
        index = at;
        return kResultOk;
    }
    if (mCount == kMaxPoints)
    {
        // Full: the latest point takes the place of the last one held.
        if (at == mCount)
        {
            mPoints[mCount - 1] = {sampleOffset, value};
            index = mCount - 1;
            return kResultOk;
        }
        --mCount;
    }
    for (int32 i = mCount; i > at; --i)
        mPoints[i] = mPoints[i - 1];
    mPoints[at] = {sampleOffset, value};
    ++mCount;
    index = at;
    return kResultOk;
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= mCount)
        return nullptr;
    return &mQueues[static_cast<std::size_t>(index)];
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    for (int32 i = 0; i < mCount; ++i)
        if (mQueues[static_cast<std::size_t>(i)].getParameterId() == id)
        {
            index = i;
            return &mQueues[static_cast<std::size_t>(i)];
        }
    if (static_cast<std::size_t>(mCount) >= mQueues.size())
    {
        index = -1;
        return nullptr;
    }
    index = mCount;
    ParameterValueQueue& queue = mQueues[static_cast<std::size_t>(mCount++)];
    queue.Reset(id);
    return &queue;
}

void ParameterChanges::setMaxParameters(std::size_t maxParameters)
{
    mQueues.assign(maxParameters, ParameterValueQueue());
    mCount = 0;
}

void ParameterChangeTransfer::setMaxParameters(std::size_t maxParameters)
{
    std::lock_guard<std::mutex> lock(mWriters);
    mEntries.assign(maxParameters, Entry{0, 0.0, 0});
    mReadIndex.store(0, std::memory_order_relaxed);
    mWriteIndex.store(0, std::memory_order_relaxed);
}

void ParameterChangeTransfer::addSharedChange(ParamID id, ParamValue value, int32 sampleOffset)
{
    std::lock_guard<std::mutex> lock(mWriters);
    addChange(id, value, sampleOffset);
}

void ParameterChangeTransfer::addChange(ParamID id, ParamValue value, int32 sampleOffset)
{
    if (mEntries.empty())
        return;
    const std::size_t write = mWriteIndex.load(std::memory_order_relaxed);
    mEntries[write] = {id, value, sampleOffset};
    const std::size_t next = write + 1 == mEntries.size() ? 0 : write + 1;
    if (next != mReadIndex.load(std::memory_order_acquire))
        mWriteIndex.store(next, std::memory_order_release);
}

bool ParameterChangeTransfer::getNextChange(ParamID& id, ParamValue& value, int32& sampleOffset)
{
    if (mEntries.empty())
        return false;
    const std::size_t read = mReadIndex.load(std::memory_order_relaxed);
    if (read == mWriteIndex.load(std::memory_order_acquire))
        return false;
    const Entry& entry = mEntries[read];
    id = entry.id;
    value = entry.value;
    sampleOffset = entry.sampleOffset;
    mReadIndex.store(read + 1 == mEntries.size() ? 0 : read + 1, std::memory_order_release);
    return true;
}

bool HostProcessData::prepare(IComponent& component, int32 symbolicSampleSize)
{
    unprepare();
    const auto buses = [&](BusDirection direction, std::vector<AudioBusBuffers>& target) {
        const int32 count = std::max(component.getBusCount(kAudio, direction), 0);
        target.assign(static_cast<std::size_t>(count), AudioBusBuffers());
        for (int32 i = 0; i < count; ++i)
        {
            BusInfo info{};
            int32 channels = 0;
            if (component.getBusInfo(kAudio, direction, i, info) == kResultOk)
                channels = std::max(info.channelCount, 0);
            // Room for the stereo pair that the wrapper may give any main bus.
            const std::size_t room = static_cast<std::size_t>(std::max(channels, 2));
            mChannels.push_back(std::make_unique<Sample32*[]>(room));
            for (std::size_t c = 0; c < room; ++c)
                mChannels.back()[c] = nullptr;
            AudioBusBuffers& bus = target[static_cast<std::size_t>(i)];
            bus.numChannels = channels;
            bus.silenceFlags = 0;
            bus.channelBuffers32 = mChannels.back().get();
        }
    };
    buses(kInput, mInputs);
    buses(kOutput, mOutputs);
    mData.symbolicSampleSize = symbolicSampleSize;
    mData.processMode = kRealtime;
    mData.numInputs = static_cast<int32>(mInputs.size());
    mData.numOutputs = static_cast<int32>(mOutputs.size());
    mData.inputs = mInputs.empty() ? nullptr : mInputs.data();
    mData.outputs = mOutputs.empty() ? nullptr : mOutputs.data();
    return true;
}

void HostProcessData::unprepare()
{
    mData.numInputs = 0;
    mData.numOutputs = 0;
    mData.inputs = nullptr;
    mData.outputs = nullptr;
    mInputs.clear();
    mOutputs.clear();
    mChannels.clear();
}
} // namespace Vantrel
