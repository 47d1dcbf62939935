#pragma once

// A host block longer than the engine host takes, played as consecutive
// slices. Each slice is a view of the host's block at the slice's position:
// the audio buffers point into the host's, events and parameter points keep
// their place (their offsets taken from the slice's start), an automation
// ramp that crosses a slice border gets the ramp's value at the border, the
// transport moves on by the slice's start, and events the plug-in sends go
// back to the host at their offset in the whole block. Everything is set up
// when the slicer is made: a block allocates nothing.

#include "wrapperlib/src/VST2/HostProcessData.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Veloran::WrapperLib
{
class HostBlockSlicer
{
public:
    static constexpr Steinberg::int32 kMaxBuses = 8;
    static constexpr Steinberg::int32 kMaxChannels = 16;
    static constexpr std::size_t kMaxEvents = 4096;

    // queueCapacity: the most parameter queues a host block may hold.
    explicit HostBlockSlicer(std::size_t queueCapacity);
    HostBlockSlicer(const HostBlockSlicer&) = delete;
    HostBlockSlicer& operator=(const HostBlockSlicer&) = delete;

    // Audio thread. Takes a block of 32-bit samples apart into slices of at
    // most sliceSize frames; false when its buses do not fit the slicer
    // (more buses or channels than it has room for).
    bool Begin(Steinberg::Vst::ProcessData& host, Steinberg::int32 sliceSize);
    Steinberg::int32 GetSliceCount() const { return mSliceCount; }
    // The slice's process data, valid until the next call.
    Steinberg::Vst::ProcessData& Slice(Steinberg::int32 index);

    // Events and parameter queues beyond the slicer's room (counted, never reset).
    std::uint64_t GetDroppedCount() const { return mDropped.load(std::memory_order_relaxed); }

private:
    // The slice's events, copied from the block's with their offsets moved.
    class SliceEvents final : public UncountedInterface<Steinberg::Vst::IEventList>
    {
    public:
        Steinberg::int32 PLUGIN_API getEventCount() override { return static_cast<Steinberg::int32>(mCount); }
        Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
        Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event&) override { return Steinberg::kResultFalse; }

        std::vector<Steinberg::Vst::Event> mEvents;
        std::size_t mCount = 0;
    };

    // Events the plug-in sends in a slice, handed to the host's list at
    // their place in the whole block.
    class OutputEvents final : public UncountedInterface<Steinberg::Vst::IEventList>
    {
    public:
        Steinberg::int32 PLUGIN_API getEventCount() override { return mHost != nullptr ? mHost->getEventCount() : 0; }
        Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override
        {
            return mHost != nullptr ? mHost->getEvent(index, e) : Steinberg::kResultFalse;
        }
        Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;

        Steinberg::Vst::IEventList* mHost = nullptr;
        Steinberg::int32 mStart = 0;
    };

    // One host queue seen from a slice: the host's points inside the slice,
    // and the ramp's values at the slice's first and last frame where a ramp
    // crosses them.
    class SliceQueue final : public UncountedInterface<Steinberg::Vst::IParamValueQueue>
    {
    public:
        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mHost->getParameterId(); }
        Steinberg::int32 PLUGIN_API getPointCount() override
        {
            return mCount + (mHasStart ? 1 : 0) + (mHasEnd ? 1 : 0);
        }
        Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& offset,
                                               Steinberg::Vst::ParamValue& value) override;
        Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32&) override
        {
            return Steinberg::kResultFalse;
        }

        Steinberg::Vst::IParamValueQueue* mHost = nullptr;
        Steinberg::int32 mFirst = 0;
        Steinberg::int32 mCount = 0;
        Steinberg::int32 mStart = 0;
        Steinberg::int32 mLength = 0;
        bool mHasStart = false;
        bool mHasEnd = false;
        Steinberg::Vst::ParamValue mStartValue = 0.0;
        Steinberg::Vst::ParamValue mEndValue = 0.0;
    };

    class SliceChanges final : public UncountedInterface<Steinberg::Vst::IParameterChanges>
    {
    public:
        Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32>(mCount); }
        Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override
        {
            return index >= 0 && static_cast<std::size_t>(index) < mCount ? &mQueues[static_cast<std::size_t>(index)]
                                                                          : nullptr;
        }
        Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID&,
                                                                      Steinberg::int32&) override
        {
            return nullptr;
        }

        std::vector<SliceQueue> mQueues;
        std::size_t mCount = 0;
    };

    struct Buses
    {
        std::array<Steinberg::Vst::AudioBusBuffers, kMaxBuses> mBuses{};
        std::array<std::array<float*, kMaxChannels>, kMaxBuses> mChannels{};
    };

    static bool CopyLayout(const Steinberg::Vst::AudioBusBuffers* host, Steinberg::int32 count, Buses& slice);
    static void PointLayout(const Steinberg::Vst::AudioBusBuffers* host, Steinberg::int32 count, Buses& slice,
                            Steinberg::int32 start);
    void SliceParameters(Steinberg::int32 start, Steinberg::int32 length, bool first, bool last);
    void SliceEventList(Steinberg::int32 start, Steinberg::int32 length, bool first, bool last);

    Steinberg::Vst::ProcessData* mHost = nullptr;
    Steinberg::Vst::ProcessData mSlice{};
    Steinberg::Vst::ProcessContext mContext{};
    Buses mInputs;
    Buses mOutputs;
    std::vector<Steinberg::Vst::Event> mBlockEvents;
    std::size_t mBlockEventCount = 0;
    SliceEvents mSliceEvents;
    OutputEvents mOutputEvents;
    SliceChanges mChanges;
    Steinberg::int32 mSliceSize = 0;
    Steinberg::int32 mSliceCount = 0;
    // Written by the audio thread, read by the message thread's reports.
    std::atomic<std::uint64_t> mDropped{0};
};
} // namespace Veloran::WrapperLib
