#pragma once

// Small fakes for the process data manager's tests: a component, VST 3 event
// and parameter lists, host buffers and instrument descriptions.

#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"
#include "wrapperlib/src/VeloranProcessor/IProcessController.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Veloran::WrapperLib::Testing
{
// One recorded performEdit.
struct Edit
{
    ChangeSource mOrigin = 0;
    ParamId mId = 0;
    bool mIsFloat = true;
    // Set for a float edit only; a block edit leaves it at 0 and puts its content in mBytes.
    float mValue = 0.0f;
    std::vector<std::uint8_t> mBytes;
};

// Answers queries from public fields that a test sets beforehand and records what is sent to it.
// Apart from mProcessCalled the fields are plain, so a test should read them on the thread that
// made the calls or after that thread is done.
class FakeController : public IProcessController
{
public:
    bool performEdit(ChangeSource origin, ParamId id, ParamValue value) override
    {
        // Throws before anything is stored, so a refused edit leaves no entry in mEdits.
        if (mThrowOnEdit)
            throw std::runtime_error("edit refused");
        Edit edit;
        edit.mOrigin = origin;
        edit.mId = id;
        edit.mIsFloat = value.IsFloat();
        // An empty block is still recorded, with mIsFloat false and mBytes empty, which keeps it
        // distinct from a float edit of 0.
        if (edit.mIsFloat)
            edit.mValue = value.GetFloat();
        else if (value.GetSize() != 0)
            edit.mBytes.assign(value.GetData(), value.GetData() + value.GetSize());
        mEdits.push_back(std::move(edit));
        return true;
    }
    // Reads and clears the flag in one atomic step, so a flag set once is answered with true once
    // and with false after that.
    bool TakeProcessCalled() override { return mProcessCalled.exchange(false); }
    std::int32_t GetLayoutKind() override { return mLayoutKind; }
    std::optional<ParamId> GetGeneralParamIdInTable(std::uint32_t table, std::uint32_t slot, unsigned position) override
    {
        return Find(mGeneralIds, table, slot, position);
    }
    std::optional<ParamId> GetReservedInternalParamIdInTable(std::uint32_t table, std::uint32_t slot,
                                                             unsigned position) override
    {
        return Find(mInternalIds, table, slot, position);
    }
    OutputMidiManager* GetOutputMidiManager() override { return mOutputMidi; }
    void DeliverEngineFeedback() override { ++mFeedbackDeliveries; }

    float GetParamValueAndMark(ParamId id, bool& outMark) override
    {
        // The mark is cleared on each call, so callers see an unmarked value whatever outMark held
        // before.
        outMark = false;
        return GetParamValue(id);
    }
    float GetParamValue(ParamId id) override
    {
        const auto found = mValues.find(id);
        // An id that the test gave no value answers -1, which lies outside the 0 to 1 range of
        // normalized VST values and so stands out in a check.
        return found == mValues.end() ? -1.0f : found->second;
    }
    bool LoadDefaultPreset(const std::string&) override { return false; }
    bool IsSlotGuiVisible(std::uint32_t) override { return true; }
    bool IsSlotActive(std::uint32_t slot) override { return GetSlotInstrumentId(slot) != 0; }
    // Slots 0 to 2 have an entry; a higher slot answers 0, which IsSlotActive in turn reports as
    // inactive.
    std::uint32_t GetSlotInstrumentId(std::uint32_t slot) override { return slot < 3 ? mInstruments[slot] : 0; }

    using IdMap = std::map<std::array<std::uint32_t, 3>, ParamId>;
    static std::optional<ParamId> Find(const IdMap& map, std::uint32_t table, std::uint32_t slot, unsigned position)
    {
        // The key is the exact triple of table, slot and position. A triple that the test did not
        // enter gives no id instead of a default one.
        const auto found = map.find({table, slot, position});
        if (found == map.end())
            return std::nullopt;
        return found->second;
    }

    std::vector<Edit> mEdits;
    std::atomic<bool> mProcessCalled{false};
    std::int32_t mLayoutKind = 0;
    IdMap mGeneralIds;
    IdMap mInternalIds;
    std::map<ParamId, float> mValues;
    std::array<std::uint32_t, 3> mInstruments{};
    // Borrowed from the test: the fake neither creates nor deletes it, and it stays null until a
    // test sets it.
    OutputMidiManager* mOutputMidi = nullptr;
    int mFeedbackDeliveries = 0;
    bool mThrowOnEdit = false;
};

// The engine host of these tests: no slots, so no engine handlers.
using TestPlugins = PlugInsManager;

template <class Interface>
using NoRefCount = UncountedInterface<Interface>;

using FakeEventList = HostEventList;

// Parameter changes without any change (the parameter path has its own tests).
class EmptyParameterChanges : public NoRefCount<Steinberg::Vst::IParameterChanges>
{
public:
    // With a count of 0, a reader that loops over the changes never asks for a queue, and a writer
    // that tries to add one gets null.
    Steinberg::int32 PLUGIN_API getParameterCount() override { return 0; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32) override { return nullptr; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID&,
                                                                  Steinberg::int32&) override
    {
        return nullptr;
    }
};

inline Steinberg::Vst::Event NoteOn(std::int16_t channel, std::int16_t pitch, float velocity, std::int32_t offset = 0)
{
    // Fields not set below, such as the bus index, start at zero.
    Steinberg::Vst::Event e{};
    e.type = Steinberg::Vst::Event::kNoteOnEvent;
    e.sampleOffset = offset;
    e.noteOn.channel = channel;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = velocity;
    // In VST 3 a note id of -1 means that the host gives none, so the note is known by its channel
    // and pitch.
    e.noteOn.noteId = -1;
    return e;
}

inline Steinberg::Vst::Event NoteOff(std::int16_t channel, std::int16_t pitch, float velocity, std::int32_t offset = 0)
{
    Steinberg::Vst::Event e{};
    e.type = Steinberg::Vst::Event::kNoteOffEvent;
    e.sampleOffset = offset;
    // Note-off data is a separate member of the event's union with its own field order, so it has
    // to be filled through noteOff, not noteOn.
    e.noteOff.channel = channel;
    e.noteOff.pitch = pitch;
    e.noteOff.velocity = velocity;
    e.noteOff.noteId = -1;
    return e;
}

// Host buffers of one block: up to three buses in each direction.
struct HostBlock
{
    static constexpr std::int32_t kFrames = 64;

    // Each list gives the channel count per bus; the default is one stereo bus each way. A list
    // may have at most three entries, because the bus number indexes arrays of three.
    explicit HostBlock(std::vector<std::int32_t> inputChannels = {2}, std::vector<std::int32_t> outputChannels = {2})
    {
        for (std::size_t b = 0; b < inputChannels.size(); ++b)
            AddBus(mInputBuses, mInputPointers[b], mInputSamples[b], inputChannels[b]);
        for (std::size_t b = 0; b < outputChannels.size(); ++b)
            AddBus(mOutputBuses, mOutputPointers[b], mOutputSamples[b], outputChannels[b]);
        mData.numSamples = kFrames;
        mData.numInputs = static_cast<std::int32_t>(mInputBuses.size());
        // The bus pointers are taken after the last AddBus, since a growing vector may move its
        // elements. An empty direction gets a null pointer along with its count of 0.
        mData.inputs = mInputBuses.empty() ? nullptr : mInputBuses.data();
        mData.numOutputs = static_cast<std::int32_t>(mOutputBuses.size());
        mData.outputs = mOutputBuses.empty() ? nullptr : mOutputBuses.data();
        mData.inputEvents = &mInputEvents;
        mData.outputEvents = &mOutputEvents;
        mData.inputParameterChanges = &mChanges;
    }
    // A copy's mData would still point at the buses, events and samples of the block it was copied
    // from.
    HostBlock(const HostBlock&) = delete;
    HostBlock& operator=(const HostBlock&) = delete;

    static void AddBus(std::vector<Steinberg::Vst::AudioBusBuffers>& buses, std::array<float*, 4>& pointers,
                       std::array<std::array<float, kFrames>, 4>& samples, std::int32_t channels)
    {
        Steinberg::Vst::AudioBusBuffers bus{};
        bus.numChannels = channels;
        for (std::int32_t c = 0; c < channels && c < 4; ++c)
            pointers[static_cast<std::size_t>(c)] = samples[static_cast<std::size_t>(c)].data();
        // The bus keeps just the address of the pointer array, so both the pointers and the
        // samples must be members of the block and not locals.
        bus.channelBuffers32 = pointers.data();
        buses.push_back(bus);
    }

    std::vector<Steinberg::Vst::AudioBusBuffers> mInputBuses;
    std::vector<Steinberg::Vst::AudioBusBuffers> mOutputBuses;
    std::array<std::array<float*, 4>, 3> mInputPointers{};
    std::array<std::array<float*, 4>, 3> mOutputPointers{};
    // Value-initialized, so a new block starts with silence in its inputs and zeros in its
    // outputs.
    std::array<std::array<std::array<float, kFrames>, 4>, 3> mInputSamples{};
    std::array<std::array<std::array<float, kFrames>, 4>, 3> mOutputSamples{};
    FakeEventList mInputEvents;
    FakeEventList mOutputEvents;
    EmptyParameterChanges mChanges;
    Steinberg::Vst::ProcessData mData{};
};

// Fresh descriptions under an id no other test uses, with bound parameters.
class TestInstrument
{
public:
    TestInstrument()
    {
        // One counter serves the whole program, so instruments made in different test sources
        // differ too: the first gets 61000, the next 61001.
        static std::atomic<std::uint32_t> next{61000};
        mId = next.fetch_add(1);
        CSingleton<InstrumentParamDescArray>::GetInstance()->Add(mId);
        mDesc = &CSingleton<InstrumentParamDescArray>::GetInstance()->Get(mId);
    }

    // Adds a parameter bound to the engine index; answers its slot-0 id.
    ParamId Add(const std::string& name, std::int32_t engineIndex, bool internal = false,
                std::function<void(ParameterDescriptor&)> adjust = {})
    {
        ParameterDescriptor descriptor;
        descriptor.mName = name;
        // Runs before the descriptor is added, so what the test changes here is part of what
        // AddDescriptor receives.
        if (adjust)
            adjust(descriptor);
        auto& list = internal ? mDesc->mInternalParamDescriptors : mDesc->mVstParamDescriptors;
        // The index is the list's size before the addition: the third internal parameter gets 2
        // with the internal flag set, the third host-visible one plain 2.
        const std::uint32_t index = static_cast<std::uint32_t>(list.size()) | (internal ? kInternalParamIdFlag : 0u);
        mDesc->AddDescriptor(list, descriptor, index);
        // A negative engine index leaves the parameter without an engine binding.
        if (engineIndex >= 0)
            mDesc->SetDescriptorPlugInsBinding(index, engineIndex);
        return index;
    }

    std::uint32_t mId = 0;
    InstrumentParamDesc* mDesc = nullptr;
};
} // namespace Veloran::WrapperLib::Testing
