/*
 * Declares the base class for a plug-in whose processor and controller share one object, so both
 * sides can reach the same members without messages between them. A subclass adds its buses and
 * parameters, overrides the processing and state calls it supports, and leaves bus bookkeeping to
 * this class. The host may call the controller part and the processing part from different
 * threads, and nothing here locks, so shared members need their own protection.
 */
#pragma once

// The processor and the edit controller in one object: an edit controller
// with units (EditControllerEx1) that is also the component and the audio
// processor. What a subclass does not override keeps the documented default:
// bus lists, parameter container, units, connection point.

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "public.sdk/source/vst/vstbus.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace Veloran::WrapperLib
{
// One object with one reference count: a pointer to any of its interfaces keeps the whole of it
// alive. The setState and getState of IComponent and of the controller have the same signature, so
// one override replaces both.
class SingleComponentEffect : public Steinberg::Vst::EditControllerEx1,
                              public Steinberg::Vst::IComponent,
                              public Steinberg::Vst::IAudioProcessor,
                              public Steinberg::Vst::IProcessContextRequirements
{
public:
    SingleComponentEffect();
    ~SingleComponentEffect() override;

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // IComponent
    Steinberg::tresult PLUGIN_API getControllerClassId(Steinberg::TUID classId) override;
    // This call, getRoutingInfo, setState, getState, setProcessing and process answer
    // kNotImplemented until overridden.
    Steinberg::tresult PLUGIN_API setIoMode(Steinberg::Vst::IoMode mode) override;
    Steinberg::int32 PLUGIN_API getBusCount(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
    Steinberg::tresult PLUGIN_API getBusInfo(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                             Steinberg::int32 index, Steinberg::Vst::BusInfo& bus) override;
    Steinberg::tresult PLUGIN_API getRoutingInfo(Steinberg::Vst::RoutingInfo& inInfo,
                                                 Steinberg::Vst::RoutingInfo& outInfo) override;
    Steinberg::tresult PLUGIN_API activateBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                              Steinberg::int32 index, Steinberg::TBool state) override;
    // The default only reports success; a subclass that allocates or clears buffers on activation
    // does so in its override.
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
    // The one state serves both the component and the edit controller.
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;

    // IAudioProcessor
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;
    // Gives the arrangement the bus holds now: the one it was added with, or the last one
    // setBusArrangements stored.
    Steinberg::tresult PLUGIN_API getBusArrangement(Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                    Steinberg::Vst::SpeakerArrangement& arr) override;
    // The default accepts kSample32 only. setupProcessing relies on this answer, so process must
    // be able to handle every size accepted here.
    Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
    // Zero tells the host that no delay needs compensating; a subclass that looks ahead overrides
    // it.
    Steinberg::uint32 PLUGIN_API getLatencySamples() override { return 0; }
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
    // kNoTail tells the host that the output ends with the input, so a subclass with a reverb,
    // delay or release that sounds on must override it.
    Steinberg::uint32 PLUGIN_API getTailSamples() override { return Steinberg::Vst::kNoTail; }

    // IProcessContextRequirements: hosts that honour it fill only the
    // process context fields asked for here.
    Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override { return mProcessContextRequirements; }

    // Buses, in the order the host lists them.
    Steinberg::Vst::AudioBus* addAudioInput(const Steinberg::Vst::TChar* name, Steinberg::Vst::SpeakerArrangement arr,
                                            Steinberg::Vst::BusType busType = Steinberg::Vst::kMain,
                                            Steinberg::int32 flags = Steinberg::Vst::BusInfo::kDefaultActive);
    // The position in the list is the index the host uses: the first output added is 0, the second
    // 1. kDefaultActive is only advice passed on in BusInfo; the bus itself starts inactive until
    // activateBus is called for it.
    Steinberg::Vst::AudioBus* addAudioOutput(const Steinberg::Vst::TChar* name, Steinberg::Vst::SpeakerArrangement arr,
                                             Steinberg::Vst::BusType busType = Steinberg::Vst::kMain,
                                             Steinberg::int32 flags = Steinberg::Vst::BusInfo::kDefaultActive);
    // The channel count is what the host reads from getBusInfo for this bus.
    Steinberg::Vst::EventBus* addEventInput(const Steinberg::Vst::TChar* name, Steinberg::int32 channels = 16,
                                            Steinberg::Vst::BusType busType = Steinberg::Vst::kMain,
                                            Steinberg::int32 flags = Steinberg::Vst::BusInfo::kDefaultActive);
    Steinberg::Vst::EventBus* addEventOutput(const Steinberg::Vst::TChar* name, Steinberg::int32 channels = 16,
                                             Steinberg::Vst::BusType busType = Steinberg::Vst::kMain,
                                             Steinberg::int32 flags = Steinberg::Vst::BusInfo::kDefaultActive);
    // Drops inputs and outputs together, which invalidates the borrowed pointers from the add
    // methods. Later additions count from index 0 again.
    void removeAudioBusses();
    void removeEventBusses();
    // The list belongs to this object; callers check for null and for the index range before they
    // use it.
    Steinberg::Vst::BusList* getBusList(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir);

    // Gives the class its own entry in the SDK's run-time type information, with EditControllerEx1
    // as its parent.
    OBJ_METHODS(SingleComponentEffect, Steinberg::Vst::EditControllerEx1)
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    // Every interface base declares addRef and release; this forwards them all to the controller's
    // single count.
    REFCOUNT_METHODS(Steinberg::Vst::EditControllerEx1)

protected:
    // The last setup accepted by setupProcessing, for a subclass to read when it sizes its
    // buffers.
    Steinberg::Vst::ProcessSetup processSetup{};
    // The four lists own their buses through reference-counted pointers. The audio lists must hold
    // only AudioBus objects, because the arrangement calls cast to that type.
    Steinberg::Vst::BusList audioInputs;
    Steinberg::Vst::BusList audioOutputs;
    Steinberg::Vst::BusList eventInputs;
    Steinberg::Vst::BusList eventOutputs;
    // The IProcessContextRequirements flags; none unless a subclass asks.
    Steinberg::uint32 mProcessContextRequirements = 0;
};
} // namespace Veloran::WrapperLib
