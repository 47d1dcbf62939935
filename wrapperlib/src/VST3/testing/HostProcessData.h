/*
 * Plays back events and parameter points through the VST3 interfaces a plug-in reads during a
 * block. A test or tool fills the public containers with AddNote and Add, or through the
 * interfaces' own add calls, and the getters then serve the entries by index, in the order they
 * were added. Nothing is sorted or merged, so the caller decides the order of offsets. A chosen
 * index can be made to fail, to exercise a reader's error path.
 */
#pragma once

// The host's side of a block's inputs: event lists and parameter changes as a
// host fills them, for the command-line tools, the benchmarks and the tests.

#include "wrapperlib/src/VST2/HostProcessData.h"

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace Veloran::WrapperLib
{
class HostEventList : public UncountedInterface<Steinberg::Vst::IEventList>
{
public:
    Steinberg::int32 PLUGIN_API getEventCount() override { return static_cast<Steinberg::int32>(mEvents.size()); }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override
    {
        // The default mFailingIndex of -1 matches no readable event, since negative indexes are
        // already refused. A refused index still counts in getEventCount, and e is left as the
        // caller passed it.
        if (index < 0 || index >= getEventCount() || index == mFailingIndex)
            return Steinberg::kResultFalse;
        e = mEvents[static_cast<std::size_t>(index)];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override
    {
        mEvents.push_back(e);
        return Steinberg::kResultOk;
    }

    // A note-on (velocity 0..1) or note-off at a sample offset of the block.
    void AddNote(bool on, int pitch, float velocity, int offset, int channel = 0)
    {
        // Value-initialised, so the fields not set below, such as the bus index and the flags, are
        // zero.
        Steinberg::Vst::Event e{};
        e.sampleOffset = offset;
        if (on)
        {
            e.type = Steinberg::Vst::Event::kNoteOnEvent;
            e.noteOn.channel = static_cast<Steinberg::int16>(channel);
            e.noteOn.pitch = static_cast<Steinberg::int16>(pitch);
            e.noteOn.velocity = velocity;
            // In VST3 a note id of -1 means that the host gives none, so the note is matched by
            // channel and pitch.
            e.noteOn.noteId = -1;
        }
        else
        {
            e.type = Steinberg::Vst::Event::kNoteOffEvent;
            e.noteOff.channel = static_cast<Steinberg::int16>(channel);
            e.noteOff.pitch = static_cast<Steinberg::int16>(pitch);
            e.noteOff.velocity = velocity;
            e.noteOff.noteId = -1;
        }
        mEvents.push_back(e);
    }

    std::vector<Steinberg::Vst::Event> mEvents;
    // getEvent refuses this index (a host whose list cannot be read).
    Steinberg::int32 mFailingIndex = -1;
};

using HostPoints = std::vector<std::pair<Steinberg::int32, double>>;

class HostParamValueQueue : public UncountedInterface<Steinberg::Vst::IParamValueQueue>
{
public:
    HostParamValueQueue(Steinberg::Vst::ParamID id, HostPoints points) : mId(id), mPoints(std::move(points)) {}

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32>(mPoints.size()); }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override
    {
        // As with events, the refused point stays in the count, and both outputs keep their former
        // values.
        if (index < 0 || index >= getPointCount() || index == mFailingPoint)
            return Steinberg::kResultFalse;
        sampleOffset = mPoints[static_cast<std::size_t>(index)].first;
        value = mPoints[static_cast<std::size_t>(index)].second;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override
    {
        mPoints.emplace_back(sampleOffset, value);
        // Taken after the append, so the first point added to an empty queue gets index 0.
        index = getPointCount() - 1;
        return Steinberg::kResultOk;
    }

    Steinberg::Vst::ParamID mId;
    HostPoints mPoints;
    // getPoint refuses this index.
    Steinberg::int32 mFailingPoint = -1;
};

class HostParameterChanges : public UncountedInterface<Steinberg::Vst::IParameterChanges>
{
public:
    HostParamValueQueue& Add(Steinberg::Vst::ParamID id, HostPoints points)
    {
        // An id added twice gets two queues, each counted as a parameter of its own. The returned
        // reference lets the caller set mFailingPoint or add points later.
        mQueues.emplace_back(id, std::move(points));
        return mQueues.back();
    }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32>(mQueues.size()); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override
    {
        // The pointer is into mQueues, which keeps ownership; the reader must not use it after
        // this object is gone.
        return index >= 0 && index < getParameterCount() ? &mQueues[static_cast<std::size_t>(index)] : nullptr;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override
    {
        // The queue starts without points and the caller fills it through addPoint. Here too an id
        // that already has a queue gets another one.
        mQueues.emplace_back(id, HostPoints{});
        index = getParameterCount() - 1;
        return &mQueues.back();
    }

    // Queues keep their addresses while more are added.
    std::deque<HostParamValueQueue> mQueues;
};
} // namespace Veloran::WrapperLib
