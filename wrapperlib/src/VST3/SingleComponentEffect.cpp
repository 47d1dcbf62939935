/*
 * Keeps the bus lists and the process setup behind the component and audio processor interfaces,
 * and answers the remaining host calls with neutral defaults that a subclass overrides. Buses
 * enter through the add methods, and the host's queries, activation and arrangement calls then
 * reach them by media type, direction and index. The setup is first filled with defaults and then
 * replaced by the host's through setupProcessing. Parameters, units and the host context stay with
 * EditControllerEx1, so initialize and terminate end there.
 */
#include "wrapperlib/src/VST3/SingleComponentEffect.h"

#include <cstring>

namespace Veloran::WrapperLib
{
using namespace Steinberg;
using namespace Steinberg::Vst;

// Each list carries the media type and direction by which getBusList picks it, so the two must
// agree. The setup values stand only until the host's first accepted setupProcessing; code that
// reads processSetup earlier finds 44100 Hz, blocks of up to 1024 samples and 32-bit floats.
SingleComponentEffect::SingleComponentEffect()
    : audioInputs(kAudio, kInput), audioOutputs(kAudio, kOutput), eventInputs(kEvent, kInput),
      eventOutputs(kEvent, kOutput)
{
    processSetup.maxSamplesPerBlock = 1024;
    processSetup.processMode = kRealtime;
    processSetup.sampleRate = 44100.0;
    processSetup.symbolicSampleSize = kSample32;
}

SingleComponentEffect::~SingleComponentEffect() = default;

// Adds no buses: a subclass adds its own, usually in its override after this call has succeeded.
tresult PLUGIN_API SingleComponentEffect::initialize(FUnknown* context)
{
    return EditControllerEx1::initialize(context);
}

// Empties what a subclass set up between initialize and terminate, so that a later initialize adds
// its buses to empty lists instead of doubling them. Pointers handed out by the add methods must
// not be used afterwards unless the caller holds a reference of its own.
tresult PLUGIN_API SingleComponentEffect::terminate()
{
    parameters.removeAll();
    removeAudioBusses();
    removeEventBusses();
    return EditControllerEx1::terminate();
}

tresult PLUGIN_API SingleComponentEffect::queryInterface(const TUID iid, void** obj)
{
    // Only the interfaces added beside the controller are matched here. FUnknown and IPluginBase,
    // which are reachable through more than one base, are left to EditControllerEx1, so the object
    // answers with one identity whichever interface it is asked through.
    QUERY_INTERFACE(iid, obj, IComponent::iid, IComponent)
    QUERY_INTERFACE(iid, obj, IAudioProcessor::iid, IAudioProcessor)
    QUERY_INTERFACE(iid, obj, IProcessContextRequirements::iid, IProcessContextRequirements)
    return EditControllerEx1::queryInterface(iid, obj);
}

tresult PLUGIN_API SingleComponentEffect::getControllerClassId(TUID)
{
    // Processor and controller are one object: there is no separate class.
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setIoMode(IoMode)
{
    return kNotImplemented;
}

// Any direction other than kInput selects the output list. A media type other than audio or event
// gives null, which getBusCount turns into 0 and the indexed calls into kInvalidArgument.
BusList* SingleComponentEffect::getBusList(MediaType type, BusDirection dir)
{
    if (type == kAudio)
        return dir == kInput ? &audioInputs : &audioOutputs;
    if (type == kEvent)
        return dir == kInput ? &eventInputs : &eventOutputs;
    return nullptr;
}

int32 PLUGIN_API SingleComponentEffect::getBusCount(MediaType type, BusDirection dir)
{
    BusList* list = getBusList(type, dir);
    return list != nullptr ? static_cast<int32>(list->size()) : 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info)
{
    BusList* list = getBusList(type, dir);
    if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    Bus* bus = list->at(static_cast<std::size_t>(index));
    // Type and direction are written here because the bus's getInfo fills in only its own part:
    // name, channel count, bus type and flags.
    info.mediaType = type;
    info.direction = dir;
    return bus->getInfo(info) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo(RoutingInfo&, RoutingInfo&)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
    BusList* list = getBusList(type, dir);
    if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    // Only the bus's flag changes; a subclass that wants to skip inactive buses has to read it in
    // its process.
    list->at(static_cast<std::size_t>(index))->setActive(state);
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::setActive(TBool)
{
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setState(IBStream*)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::getState(IBStream*)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                             SpeakerArrangement* outputs, int32 numOuts)
{
    if (numIns < 0 || numOuts < 0)
        return kInvalidArgument;
    // More buses than exist is a refusal, fewer is accepted. With one input and two outputs, a
    // call with 1 and 3 returns kResultFalse, while 1 and 1 sets the first output and leaves the
    // second as it was. All checks come before the loops, so a refused call changes no bus.
    if (numIns > static_cast<int32>(audioInputs.size()) || numOuts > static_cast<int32>(audioOutputs.size()))
        return kResultFalse;
    if ((numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr))
        return kInvalidArgument;
    for (int32 i = 0; i < numIns; ++i)
    {
        // The cast is unchecked: it holds because addAudioInput and addAudioOutput put nothing but
        // AudioBus objects into these lists. A subclass that fills them directly must do the same.
        auto* bus = static_cast<AudioBus*>(audioInputs.at(static_cast<std::size_t>(i)).get());
        if (bus != nullptr)
            bus->setArrangement(inputs[i]);
    }
    for (int32 i = 0; i < numOuts; ++i)
    {
        auto* bus = static_cast<AudioBus*>(audioOutputs.at(static_cast<std::size_t>(i)).get());
        if (bus != nullptr)
            bus->setArrangement(outputs[i]);
    }
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
    BusList* list = getBusList(kAudio, dir);
    if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    auto* bus = static_cast<AudioBus*>(list->at(static_cast<std::size_t>(index)).get());
    if (bus == nullptr)
        return kResultFalse;
    arr = bus->getArrangement();
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::setupProcessing(ProcessSetup& setup)
{
    // Asks the virtual method, so a subclass that also accepts 64-bit samples widens both answers
    // with one override. A refused setup leaves the previous processSetup in place.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
        return kResultFalse;
    processSetup = setup;
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setProcessing(TBool)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::process(ProcessData&)
{
    return kNotImplemented;
}

AudioBus* SingleComponentEffect::addAudioInput(const TChar* name, SpeakerArrangement arr, BusType busType, int32 flags)
{
    auto* bus = new AudioBus(name, busType, flags, arr);
    // The false makes the list take over the reference that new created, without adding another;
    // with true the count would stay one too high and the bus would never be freed. The returned
    // pointer is borrowed.
    audioInputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

AudioBus* SingleComponentEffect::addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType, int32 flags)
{
    auto* bus = new AudioBus(name, busType, flags, arr);
    audioOutputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

EventBus* SingleComponentEffect::addEventInput(const TChar* name, int32 channels, BusType busType, int32 flags)
{
    auto* bus = new EventBus(name, busType, flags, channels);
    eventInputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

EventBus* SingleComponentEffect::addEventOutput(const TChar* name, int32 channels, BusType busType, int32 flags)
{
    auto* bus = new EventBus(name, busType, flags, channels);
    eventOutputs.push_back(IPtr<Bus>(bus, false));
    return bus;
}

void SingleComponentEffect::removeAudioBusses()
{
    audioInputs.clear();
    audioOutputs.clear();
}

void SingleComponentEffect::removeEventBusses()
{
    eventInputs.clear();
    eventOutputs.clear();
}
} // namespace Veloran::WrapperLib
