/*
 * Turns one host process block into a series of shorter ProcessData views. Begin checks the block,
 * takes over its bus layout and reads its events; Slice then fills the same member objects again
 * for each index. Audio and parameter points are not copied but reached through the host's
 * pointers, so the host's block must stay valid until its last slice has been processed. Slice may
 * be called only after Begin returned true, with an index from 0 to GetSliceCount() - 1.
 */
#include "wrapperlib/src/VST3/HostBlockSlicer.h"

#include <algorithm>

namespace Veloran::WrapperLib
{
using namespace Steinberg;
using namespace Steinberg::Vst;

HostBlockSlicer::HostBlockSlicer(std::size_t queueCapacity) : mBlockEvents(kMaxEvents)
{
    // Same size as mBlockEvents: a slice can at most take every event of the block, so
    // SliceEventList needs no bounds check of its own.
    mSliceEvents.mEvents.resize(kMaxEvents);
    // At least one entry, so a capacity of 0 still leaves room for one queue.
    mChanges.mQueues.resize(std::max<std::size_t>(queueCapacity, 1));
}

tresult PLUGIN_API HostBlockSlicer::SliceEvents::getEvent(int32 index, Event& e)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mCount)
        return kResultFalse;
    e = mEvents[static_cast<std::size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API HostBlockSlicer::OutputEvents::addEvent(Event& e)
{
    if (mHost == nullptr)
        return kResultFalse;
    // The offset is moved on a copy, so the plug-in's own event stays as it was. An event at 10 in
    // a slice that starts at 512 reaches the host at 522.
    Event moved = e;
    moved.sampleOffset += mStart;
    return mHost->addEvent(moved);
}

// Presents up to three runs of points as one list: the computed start point, the host's points,
// then the computed end point.
tresult PLUGIN_API HostBlockSlicer::SliceQueue::getPoint(int32 index, int32& offset, ParamValue& value)
{
    if (index < 0 || index >= getPointCount())
        return kInvalidArgument;
    if (mHasStart)
    {
        if (index == 0)
        {
            offset = 0;
            value = mStartValue;
            return kResultOk;
        }
        // The start point took index 0, so the host's points sit one further along in this list.
        --index;
    }
    if (index < mCount)
    {
        const tresult result = mHost->getPoint(mFirst + index, offset, value);
        // Only the first slice can hold a point that lies before its start; such a point is moved
        // to frame 0.
        if (result == kResultOk)
            offset = std::max(offset - mStart, 0);
        return result;
    }
    // The range check above leaves only the end point here, which sits on the slice's last frame.
    offset = mLength - 1;
    value = mEndValue;
    return kResultOk;
}

// Copies the bus descriptions once per block. Channel counts are checked here because PointLayout
// writes into fixed arrays of kMaxChannels pointers without checking again.
bool HostBlockSlicer::CopyLayout(const AudioBusBuffers* host, int32 count, Buses& slice)
{
    if (count > kMaxBuses)
        return false;
    for (int32 bus = 0; bus < count; ++bus)
    {
        if (host[bus].numChannels > kMaxChannels)
            return false;
        slice.mBuses[static_cast<std::size_t>(bus)] = host[bus];
    }
    return true;
}

void HostBlockSlicer::PointLayout(const AudioBusBuffers* host, int32 count, Buses& slice, int32 start)
{
    for (int32 bus = 0; bus < count; ++bus)
    {
        const auto b = static_cast<std::size_t>(bus);
        AudioBusBuffers& buffers = slice.mBuses[b];
        // A bus without a channel array stays without one; a single null channel in a valid array
        // stays null too, as adding start to it would make a bad pointer.
        if (host[bus].channelBuffers32 == nullptr)
        {
            buffers.channelBuffers32 = nullptr;
            continue;
        }
        for (int32 c = 0; c < host[bus].numChannels; ++c)
        {
            float* channel = host[bus].channelBuffers32[c];
            slice.mChannels[b][static_cast<std::size_t>(c)] = channel != nullptr ? channel + start : nullptr;
        }
        buffers.channelBuffers32 = slice.mChannels[b].data();
    }
}

bool HostBlockSlicer::Begin(ProcessData& host, int32 sliceSize)
{
    // Cleared first, so a refused block leaves a slice count of 0 instead of the previous block's.
    mHost = nullptr;
    mSliceCount = 0;
    if (sliceSize <= 0 || host.numSamples <= 0 || host.symbolicSampleSize != kSample32)
        return false;
    if ((host.numInputs > 0 && host.inputs == nullptr) || (host.numOutputs > 0 && host.outputs == nullptr))
        return false;
    if (!CopyLayout(host.inputs, host.numInputs, mInputs) || !CopyLayout(host.outputs, host.numOutputs, mOutputs))
        return false;
    mHost = &host;
    mSliceSize = sliceSize;
    // Rounds up, so a remainder gets a shorter slice: 1000 frames in slices of 256 give (1000 +
    // 255) / 256 = 4, the last one 232 frames long.
    mSliceCount = (host.numSamples + sliceSize - 1) / sliceSize;

    // The block's events, read once.
    mBlockEventCount = 0;
    if (host.inputEvents != nullptr)
    {
        const int32 count = host.inputEvents->getEventCount();
        for (int32 i = 0; i < count; ++i)
        {
            if (mBlockEventCount == mBlockEvents.size())
            {
                // Counts this event and all that follow it, since reading stops here.
                mDropped.fetch_add(static_cast<std::uint64_t>(count - i), std::memory_order_relaxed);
                break;
            }
            if (host.inputEvents->getEvent(i, mBlockEvents[mBlockEventCount]) == kResultOk)
                ++mBlockEventCount;
        }
    }
    mOutputEvents.mHost = host.outputEvents;
    return true;
}

void HostBlockSlicer::SliceEventList(int32 start, int32 length, bool first, bool last)
{
    // Events before the block go with the first slice, events after it with
    // the last (the engine host puts them at the block's edges).
    mSliceEvents.mCount = 0;
    const int32 end = start + length;
    for (std::size_t i = 0; i < mBlockEventCount; ++i)
    {
        const Event& e = mBlockEvents[i];
        // The start is inclusive and the end exclusive, so an event on a border is played once:
        // with slices of 256, offset 256 belongs to the second slice at offset 0, not to the
        // first.
        const bool inside =
            (e.sampleOffset >= start || first) && (e.sampleOffset < end || (last && e.sampleOffset >= end));
        if (!inside)
            continue;
        Event& moved = mSliceEvents.mEvents[mSliceEvents.mCount++];
        moved = e;
        moved.sampleOffset = first && e.sampleOffset < 0 ? e.sampleOffset : e.sampleOffset - start;
    }
}

void HostBlockSlicer::SliceParameters(int32 start, int32 length, bool first, bool last)
{
    mChanges.mCount = 0;
    IParameterChanges* changes = mHost->inputParameterChanges;
    if (changes == nullptr)
        return;
    const int32 end = start + length;
    const int32 count = changes->getParameterCount();
    for (int32 q = 0; q < count; ++q)
    {
        IParamValueQueue* queue = changes->getParameterData(q);
        const int32 points = queue != nullptr ? queue->getPointCount() : 0;
        if (points <= 0)
            continue;
        // Points are in offset order: the slice takes [firstInside, afterInside).
        int32 firstInside = 0;
        int32 offset = 0;
        ParamValue value = 0.0;
        if (!first)
        {
            // Skips the points that earlier slices have taken. The first slice skips nothing,
            // which keeps points with a negative offset.
            while (firstInside < points && queue->getPoint(firstInside, offset, value) == kResultOk && offset < start)
                ++firstInside;
        }
        int32 afterInside = firstInside;
        if (last)
            afterInside = points;
        else
            while (afterInside < points && queue->getPoint(afterInside, offset, value) == kResultOk && offset < end)
                ++afterInside;

        SliceQueue slice;
        slice.mHost = queue;
        slice.mFirst = firstInside;
        slice.mCount = afterInside - firstInside;
        slice.mStart = start;
        slice.mLength = length;
        // A ramp from a point before the slice to one inside or after it.
        int32 beforeOffset = 0, nextOffset = 0;
        ParamValue beforeValue = 0.0, nextValue = 0.0;
        // With a point exactly on the slice's start no extra one is needed. Otherwise the value is
        // interpolated: for points (0, 0.0) and (1000, 1.0), a slice starting at 256 begins at
        // 0.256.
        if (firstInside > 0 && firstInside < points &&
            queue->getPoint(firstInside - 1, beforeOffset, beforeValue) == kResultOk &&
            queue->getPoint(firstInside, nextOffset, nextValue) == kResultOk && nextOffset > start &&
            nextOffset > beforeOffset)
        {
            slice.mHasStart = true;
            slice.mStartValue = beforeValue + (nextValue - beforeValue) * static_cast<double>(start - beforeOffset) /
                                                  static_cast<double>(nextOffset - beforeOffset);
        }
        // A ramp from a point inside the slice (or before it) to one after it.
        const int32 lastFrame = end - 1;
        // The end point is computed for the last frame, not for the border, so it stays inside the
        // slice. In the same ramp the slice from 256 to 511 ends at 0.511. A host point already on
        // the last frame makes it unnecessary.
        if (!last && afterInside > 0 && afterInside < points &&
            queue->getPoint(afterInside - 1, beforeOffset, beforeValue) == kResultOk &&
            queue->getPoint(afterInside, nextOffset, nextValue) == kResultOk && beforeOffset < lastFrame &&
            nextOffset > beforeOffset)
        {
            slice.mHasEnd = true;
            slice.mEndValue = beforeValue + (nextValue - beforeValue) * static_cast<double>(lastFrame - beforeOffset) /
                                                static_cast<double>(nextOffset - beforeOffset);
        }
        // Happens for a slice after the queue's last point, or one wholly before its first: the
        // parameter has no change to report there. Tested before the capacity, so an empty queue
        // takes no room.
        if (slice.getPointCount() == 0)
            continue;
        // Counted once per slice, so one host queue that finds no room in four slices adds 4.
        if (mChanges.mCount == mChanges.mQueues.size())
        {
            mDropped.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        mChanges.mQueues[mChanges.mCount++] = slice;
    }
}

ProcessData& HostBlockSlicer::Slice(int32 index)
{
    ProcessData& host = *mHost;
    const int32 start = index * mSliceSize;
    const int32 length = std::min(mSliceSize, host.numSamples - start);
    const bool first = index == 0;
    const bool last = index + 1 == mSliceCount;

    // Starts from the host's data each time, so fields not replaced below keep the host's values.
    mSlice = host;
    mSlice.numSamples = length;
    PointLayout(host.inputs, host.numInputs, mInputs, start);
    PointLayout(host.outputs, host.numOutputs, mOutputs, start);
    mSlice.inputs = host.numInputs > 0 ? mInputs.mBuses.data() : nullptr;
    mSlice.outputs = host.numOutputs > 0 ? mOutputs.mBuses.data() : nullptr;

    SliceEventList(start, length, first, last);
    // Null stays null for events, parameter changes and context, so the plug-in sees the same
    // absences as in the host's block.
    mSlice.inputEvents = host.inputEvents != nullptr ? &mSliceEvents : nullptr;
    // Must be set before the slice is processed, because addEvent adds it to every event sent.
    mOutputEvents.mStart = start;
    mSlice.outputEvents = host.outputEvents != nullptr ? &mOutputEvents : nullptr;
    SliceParameters(start, length, first, last);
    mSlice.inputParameterChanges = host.inputParameterChanges != nullptr ? &mChanges : nullptr;

    if (host.processContext != nullptr)
    {
        // Copied afresh from the host for every slice, so start is added to the block's position
        // and never accumulates over slices.
        mContext = *host.processContext;
        mContext.projectTimeSamples += start;
        mContext.continousTimeSamples += start;
        if ((mContext.state & ProcessContext::kProjectTimeMusicValid) != 0 && mContext.sampleRate > 0.0)
        {
            // Musical time counts quarter notes, so frames become seconds, then beats: 480 frames
            // at 48000 Hz and 120 BPM add 0.02. 120 stands in when the host gives no valid tempo.
            const double tempo = (mContext.state & ProcessContext::kTempoValid) != 0 ? mContext.tempo : 120.0;
            mContext.projectTimeMusic += static_cast<double>(start) / mContext.sampleRate * tempo / 60.0;
        }
        mSlice.processContext = &mContext;
    }
    return mSlice;
}
} // namespace Veloran::WrapperLib
