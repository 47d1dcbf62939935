#pragma once

// Turns the MIDI packets of an AAX block into what a VST 3 plug-in takes:
// notes and poly pressure as events, controllers, pitch-bend and channel
// after-touch as parameter changes through the plug-in's MIDI assignments,
// program changes as values of its program-change parameters. Values set
// this way are also queued for the edit side. Runs on the audio thread:
// nothing here allocates or locks.

#include "basictools/TestAccess.h"
#include "vantrel/src/AudioThreadLog.h"
#include "vantrel/src/aax/AAX_Interfaces.h"

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <atomic>
#include <cstdint>

// Parameter values set by MIDI on the audio thread, for the edit side: a ring
// of 129 entries with one writer and one reader. A full ring drops the entry.
class MidiParamQueue
{
public:
    static constexpr std::size_t kSize = 129;
    struct Entry
    {
        std::uint32_t mId;
        double mValue;
    };
    bool Push(std::uint32_t id, double value);
    bool Pop(Entry& entry);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    Entry mEntries[kSize] = {};
    std::atomic<std::size_t> mRead{0};
    std::atomic<std::size_t> mWrite{0};
    std::atomic<std::uint64_t> mDropped{0};
};

class CHandleMidi
{
public:
    // What the conversion looks up: the plug-in's MIDI assignments and
    // program-change parameters.
    class ITargets
    {
    public:
        virtual ~ITargets() = default;
        virtual bool HasMidiTables() const = 0;
        // Controllers 0..127, channel after-touch 128, pitch-bend 129; -1 when unassigned.
        virtual std::int32_t GetMidiCCParam(int channel, int controller) const = 0;
        virtual std::int32_t GetProgramChangeParam(int channel) const = 0;
        virtual std::int32_t GetProgramChangeSteps(int channel) const = 0;
    };

    static constexpr int kAfterTouchEntry = 128;
    static constexpr int kPitchBendEntry = 129;

    CHandleMidi(const ITargets& targets, MidiParamQueue& queue, AudioThreadLog* log)
        : mTargets(targets), mQueue(queue), mLog(log)
    {}

    // Time stamps at or beyond the block's end are taken as its last sample;
    // a packet shorter than its message is dropped. Program changes go into
    // this block's parameter changes.
    void PushInputMidiEvents(AAX_IMIDINode* midiInputNode, Steinberg::Vst::IEventList* inputEventList,
                             Steinberg::Vst::IParameterChanges& inputParameterChanges, std::int32_t numSamples);

private:
    void AssignedController(int channel, int entry, double value, std::int32_t offset, bool controlChange,
                            Steinberg::Vst::IParameterChanges& changes);
    void ProgramChange(int channel, int program, std::int32_t offset, Steinberg::Vst::IParameterChanges& changes);
    template <class... Pieces>
    void Log(int level, const Pieces&... pieces);

    const ITargets& mTargets;
    MidiParamQueue& mQueue;
    AudioThreadLog* mLog;
};
