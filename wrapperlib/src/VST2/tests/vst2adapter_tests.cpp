/*
 * Drives the adapter from both ends. FakeHost answers and records the host callback, FakeFactory
 * makes FakeComponent as the VST 3 side, and the tests send VST 2 opcodes and look at what arrives
 * on the other side. The fixture's Open, Start and Process keep a host's order: create and
 * effOpen, then sample rate, block size and resume, then audio. The fakes share static switches
 * and instance records, so a test that changes a switch has to put it back. After effClose the
 * effect must not be used again, and TearDown checks that no component is left alive.
 */
#include "wrapperlib/src/VST2/Vst2Adapter.h"
#include "wrapperlib/src/VST2/Vst2Records.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstunits.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Veloran::WrapperLib::Vst2;

// Stops at 127 characters, which leaves room for the terminating zero in a String128.
void CopyWide(char16* destination, const char16_t* text)
{
    std::size_t i = 0;
    for (; text[i] && i < 127; ++i)
        destination[i] = static_cast<char16>(text[i]);
    destination[i] = 0;
}

// A small instrument: no audio input, one stereo output, one event input,
// three parameters; controller 7 of channel 1 is mapped to parameter 0.
class FakeComponent : public IComponent,
                      public IAudioProcessor,
                      public IEditController,
                      public IMidiMapping,
                      public IVst2NksLink,
                      public IUnitInfo
{
public:
    // The newest instance. It becomes null when that one dies and does not fall back to an older
    // one.
    static inline FakeComponent* sLast = nullptr;
    // Counts constructions minus destructions, so a reference the adapter fails to release shows
    // up as a number above 0 in TearDown.
    static inline int sAlive = 0;
    // queryInterface reads this switch at the moment of the question, so it has to be set before
    // the effect is made. The same goes for sWithPrograms and sSplit.
    static inline bool sWithNksLink = false;
    static inline bool sWithPrograms = false;
    // Processor and controller as two objects of this class.
    static inline bool sSplit = false;
    // Living instances in the order of their creation; the test with two objects relies on the
    // processor being first and the controller second.
    static inline std::vector<FakeComponent*> sInstances;
    // Sixteen single characters fill the TUID exactly. A string literal of this length would need
    // a seventeenth byte for its zero.
    static constexpr TUID kControllerId = {'f', 'a', 'k', 'e', ' ', 'c', 'o', 'n',
                                           't', 'r', 'o', 'l', 'l', 'e', 'r', '!'};
    // Set by the factory between construction and the first queryInterface, because that call
    // depends on it when sSplit is on.
    bool isController = false;

    FakeComponent()
    {
        sLast = this;
        ++sAlive;
        sInstances.push_back(this);
    }
    virtual ~FakeComponent()
    {
        --sAlive;
        // The constructor entered each instance, so find has a hit.
        sInstances.erase(std::find(sInstances.begin(), sInstances.end(), this));
        if (sLast == this)
            sLast = nullptr;
    }

    // FUnknown
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        // When split, the processor refuses the controller's interfaces and the controller refuses
        // the processor's. Without this the adapter could take one object for both roles and the
        // split would go untested.
        const bool controllerSide =
            FUnknownPrivate::iidEqual(iid, IEditController::iid) || FUnknownPrivate::iidEqual(iid, IMidiMapping::iid);
        const bool processorSide =
            FUnknownPrivate::iidEqual(iid, IComponent::iid) || FUnknownPrivate::iidEqual(iid, IAudioProcessor::iid);
        if (sSplit && ((isController && processorSide) || (!isController && controllerSide)))
        {
            *obj = nullptr;
            return kNoInterface;
        }
        // FUnknown is a base several times over, so one path is chosen. The same pointer must be
        // answered each time, since COM-style identity is compared through it.
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IComponent::iid) ||
            FUnknownPrivate::iidEqual(iid, IPluginBase::iid))
            *obj = static_cast<IComponent*>(this);
        else if (FUnknownPrivate::iidEqual(iid, IAudioProcessor::iid))
            *obj = static_cast<IAudioProcessor*>(this);
        else if (FUnknownPrivate::iidEqual(iid, IEditController::iid))
            *obj = static_cast<IEditController*>(this);
        else if (FUnknownPrivate::iidEqual(iid, IMidiMapping::iid))
            *obj = static_cast<IMidiMapping*>(this);
        else if (sWithNksLink && FUnknownPrivate::iidEqual(iid, IVst2NksLink::iid))
            *obj = static_cast<IVst2NksLink*>(this);
        else if (sWithPrograms && FUnknownPrivate::iidEqual(iid, IUnitInfo::iid))
            *obj = static_cast<IUnitInfo*>(this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }
        // The pointer handed out carries its own reference, which the caller releases.
        addRef();
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return ++mRefs; }
    uint32 PLUGIN_API release() override
    {
        // The count is kept in a local because the member is gone once the object has deleted
        // itself.
        const uint32 refs = --mRefs;
        if (refs == 0)
            delete this;
        return refs;
    }

    // IPluginBase
    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        ++initializeCalls;
        // Asks the context for the host interface and keeps the answer code, so tests can tell a
        // missing interface from a host that refuses to give a name.
        FUnknownPtr<IHostApplication> host(context);
        String128 name{};
        hostNameAnswer = host ? host->getName(name) : kNoInterface;
        if (hostNameAnswer == kResultOk)
        {
            for (int i = 0; i < 128 && name[i]; ++i)
                hostName.push_back(static_cast<char>(name[i]));
        }
        return kResultOk;
    }
    tresult PLUGIN_API terminate() override
    {
        ++terminateCalls;
        return kResultOk;
    }

    // IComponent
    tresult PLUGIN_API getControllerClassId(TUID id) override
    {
        // Refusing tells the adapter that there is no separate controller class and that the
        // component should be asked for the controller interface itself.
        if (!sSplit)
            return kNotImplemented;
        std::memcpy(id, kControllerId, sizeof(TUID));
        return kResultOk;
    }
    tresult PLUGIN_API setIoMode(IoMode) override { return kResultOk; }
    int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) override
    {
        // Output exists for audio alone and input for events alone, one bus each. The adapter
        // tests therefore expect numInputs 0 and numOutputs 2.
        return dir == kOutput ? (type == kAudio ? 1 : 0) : (type == kEvent ? 1 : 0);
    }
    tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override
    {
        if (index != 0 || getBusCount(type, dir) == 0)
            return kInvalidArgument;
        bus = {};
        bus.mediaType = type;
        bus.direction = dir;
        // The 16 event channels are what effGetNumMidiInputChannels answers.
        bus.channelCount = type == kAudio ? 2 : 16;
        return kResultOk;
    }
    tresult PLUGIN_API getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
    tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32, TBool state) override
    {
        activeBuses[{type, dir}] = state != 0;
        return kResultOk;
    }
    tresult PLUGIN_API setActive(TBool state) override
    {
        active = state != 0;
        return kResultOk;
    }
    // One implementation for both sides, as the product's component has.
    tresult PLUGIN_API setState(IBStream* state) override
    {
        // Counted before parsing, so a refused state counts as a call too. A count of 0 therefore
        // proves that the component was not asked at all.
        ++setStateCalls;
        std::string text = ReadAll(state);
        lastSetState = text;
        std::istringstream in(text);
        std::string magic;
        // Values are parsed into locals first, so text with a wrong magic or too few numbers
        // leaves mValues as it was.
        double values[3];
        if (!(in >> magic >> values[0] >> values[1] >> values[2]) || magic != "FAKE")
            return kResultFalse;
        // The fourth value, the program parameter, is not part of the state.
        for (int i = 0; i < 3; ++i)
            mValues[i] = values[i];
        return kResultOk;
    }
    tresult PLUGIN_API getState(IBStream* state) override
    {
        std::ostringstream out;
        // Seventeen significant digits bring a double back exactly from text.
        out.precision(17);
        out << "FAKE " << mValues[0] << ' ' << mValues[1] << ' ' << mValues[2];
        std::string text = out.str();
        int32 written = 0;
        // A short write counts as failure, even if the stream itself reports success.
        return state->write(text.data(), static_cast<int32>(text.size()), &written) == kResultOk &&
                       written == static_cast<int32>(text.size())
                   ? kResultOk
                   : kResultFalse;
    }

    // IAudioProcessor
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement*, int32, SpeakerArrangement*, int32) override
    {
        // Refuses every arrangement, so the output stays the stereo that getBusArrangement
        // reports.
        return kResultFalse;
    }
    tresult PLUGIN_API getBusArrangement(BusDirection, int32, SpeakerArrangement& arr) override
    {
        arr = SpeakerArr::kStereo;
        return kResultOk;
    }
    tresult PLUGIN_API canProcessSampleSize(int32 size) override
    {
        // Only 32-bit samples are taken, which is why effSetProcessPrecision must answer 0 for 64
        // bits.
        return size == kSample32 ? kResultOk : kResultFalse;
    }
    uint32 PLUGIN_API getLatencySamples() override { return 12; }
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) override
    {
        lastSetup = setup;
        return kResultOk;
    }
    tresult PLUGIN_API setProcessing(TBool state) override
    {
        processing = state != 0;
        return kResultOk;
    }
    tresult PLUGIN_API process(ProcessData& data) override
    {
        // What the tests need is copied out of data, since its pointers belong to the caller and
        // hold for this call.
        Block block;
        block.samples = data.numSamples;
        block.hasContext = data.processContext != nullptr;
        if (data.processContext)
            block.projectTime = data.processContext->projectTimeSamples;
        if (IParameterChanges* changes = data.inputParameterChanges)
        {
            for (int32 i = 0; i < changes->getParameterCount(); ++i)
            {
                IParamValueQueue* queue = changes->getParameterData(i);
                for (int32 p = 0; p < queue->getPointCount(); ++p)
                {
                    int32 offset = 0;
                    ParamValue value = 0;
                    queue->getPoint(p, offset, value);
                    // All points are recorded in order with their offsets, while mProcessorValues
                    // keeps just the last one of the block.
                    block.changes.push_back({queue->getParameterId(), offset, value});
                    mProcessorValues[queue->getParameterId()] = value;
                }
            }
        }
        if (IEventList* events = data.inputEvents)
        {
            for (int32 i = 0; i < events->getEventCount(); ++i)
            {
                Event e{};
                // The event is copied, but a data event still points to the bytes of whoever sent
                // it.
                events->getEvent(i, e);
                block.events.push_back(e);
            }
        }
        // The whole block gets the final value of parameter 0, so output shows what reached the
        // processor. Before a change for id 0 arrives the map yields 0, not the 0.5 that the
        // controller side starts with.
        const float level = static_cast<float>(mProcessorValues[0]);
        for (int32 c = 0; c < data.outputs[0].numChannels; ++c)
            for (int32 s = 0; s < data.numSamples; ++s)
                data.outputs[0].channelBuffers32[c][s] = level;
        ++processCalls;
        // Copying is switched off in the thread test, where the list would grow with each block.
        if (recordBlocks)
            blocks.push_back(std::move(block));
        return kResultOk;
    }
    // VST 2 expresses "no tail" as 1, which is the answer the tests expect from effGetTailSize.
    uint32 PLUGIN_API getTailSamples() override { return kNoTail; }

    // IEditController
    tresult PLUGIN_API setComponentState(IBStream* state) override
    {
        ++setComponentStateCalls;
        lastComponentState = ReadAll(state);
        return kResultOk;
    }
    // The fourth parameter, the program change, exists only together with the program list.
    int32 PLUGIN_API getParameterCount() override { return sWithPrograms ? 4 : 3; }
    tresult PLUGIN_API getParameterInfo(int32 index, ParameterInfo& info) override
    {
        if (index < 0 || index >= getParameterCount())
            return kInvalidArgument;
        info = {};
        // Ids differ from indices after the first, so code that mixes them up is caught: index 1
        // is id 7 and index 2 is id 100.
        static const ParamID ids[] = {0, 7, 100, 200};
        info.id = ids[index];
        // The default for the two ordinary parameters. Bypass and program replace it below, so
        // neither is automatable.
        info.flags = ParameterInfo::kCanAutomate;
        if (index == 0)
        {
            CopyWide(info.title, u"Gain");
            CopyWide(info.shortTitle, u"Gn");
            CopyWide(info.units, u"dB");
        }
        else if (index == 1)
        {
            // With 40 characters this title exceeds the 32 that a name may have, so the short
            // title "Tune" must appear instead.
            CopyWide(info.title, u"A parameter title longer than thirty-two");
            CopyWide(info.shortTitle, u"Tune");
            // Nine characters, one more than a VST 2 label holds.
            CopyWide(info.units, u"semitones");
        }
        else if (index == 2)
        {
            CopyWide(info.title, u"Bypass");
            info.flags = ParameterInfo::kIsBypass;
        }
        else
        {
            CopyWide(info.title, u"Program");
            info.flags = ParameterInfo::kIsProgramChange;
            info.unitId = kRootUnitId;
        }
        return kResultOk;
    }
    tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue value, String128 string) override
    {
        // Id 0 at 0.5 gives "0:50 units", ten characters, so the display text has to be cut as
        // well.
        std::string text = std::to_string(id) + ":" + std::to_string(static_cast<int>(value * 100)) + " units";
        // The loop runs one step past the text to write the terminating zero.
        for (std::size_t i = 0; i <= text.size(); ++i)
            string[i] = static_cast<char16>(i < text.size() ? text[i] : 0);
        return kResultOk;
    }
    tresult PLUGIN_API getParamValueByString(ParamID, TChar* string, ParamValue& value) override
    {
        std::string text;
        for (int i = 0; string[i]; ++i)
            text.push_back(static_cast<char>(string[i]));
        try
        {
            // Reads percent, so "75" becomes 0.75. stod throws when the text has no number, and
            // that turns into kResultFalse.
            value = std::stod(text) / 100.0;
        }
        catch (...)
        {
            return kResultFalse;
        }
        return kResultOk;
    }
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID, ParamValue value) override { return value; }
    ParamValue PLUGIN_API plainParamToNormalized(ParamID, ParamValue value) override { return value; }
    ParamValue PLUGIN_API getParamNormalized(ParamID id) override { return mValues[Slot(id)]; }
    tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) override
    {
        mValues[Slot(id)] = value;
        return kResultOk;
    }
    tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) override
    {
        // Kept as a plain pointer without a reference. Tests call through it to play the part of a
        // plug-in that edits its own parameters.
        this->handler = handler;
        return kResultOk;
    }
    IPlugView* PLUGIN_API createView(FIDString) override { return nullptr; }

    // IMidiMapping
    tresult PLUGIN_API getMidiControllerAssignment(int32 bus, int16 channel, CtrlNumber number, ParamID& id) override
    {
        // Channels count from 0 here, so this matches status byte 0xB1 and not 0xB0.
        if (bus == 0 && channel == 1 && number == 7)
        {
            id = 0;
            return kResultOk;
        }
        // Pitch bend maps to id 7 on each channel, unlike controller 7, which is bound to channel
        // 1.
        if (bus == 0 && number == kPitchBend)
        {
            id = 7;
            return kResultOk;
        }
        return kResultFalse;
    }

    // IVst2NksLink
    void PLUGIN_API SetVst2Host(AEffect* effect, HostCallback callback) override
    {
        nksEffect = effect;
        nksCallback = callback;
    }
    VstIntPtr PLUGIN_API HandleVendorSpecific(VstInt32 index, VstIntPtr value, void*, float) override
    {
        // The sum shows that both arguments arrived and that the answer came from the component:
        // 40 and 2 give 42.
        return index + value;
    }
    AEffect* nksEffect = nullptr;
    HostCallback nksCallback = nullptr;

    // IUnitInfo: the root unit has a list of three programs.
    int32 PLUGIN_API getUnitCount() override { return 1; }
    tresult PLUGIN_API getUnitInfo(int32 index, UnitInfo& info) override
    {
        if (index != 0)
            return kInvalidArgument;
        info = {};
        info.id = kRootUnitId;
        info.parentUnitId = kNoParentUnitId;
        // Ties the root unit to the program list below; getProgramName accepts just this list id.
        info.programListId = 33;
        return kResultOk;
    }
    int32 PLUGIN_API getProgramListCount() override { return 1; }
    tresult PLUGIN_API getProgramListInfo(int32 index, ProgramListInfo& info) override
    {
        if (index != 0)
            return kInvalidArgument;
        info = {};
        info.id = 33;
        info.programCount = 3;
        return kResultOk;
    }
    tresult PLUGIN_API getProgramName(ProgramListID list, int32 index, String128 name) override
    {
        static const char16_t* names[] = {u"Init", u"Warm Pad", u"Bright Lead"};
        if (list != 33 || index < 0 || index > 2)
            return kInvalidArgument;
        CopyWide(name, names[index]);
        return kResultOk;
    }
    tresult PLUGIN_API getProgramInfo(ProgramListID, int32, Steinberg::Vst::CString, String128) override
    {
        return kResultFalse;
    }
    tresult PLUGIN_API hasProgramPitchNames(ProgramListID, int32) override { return kResultFalse; }
    tresult PLUGIN_API getProgramPitchName(ProgramListID, int32, int16, String128) override { return kResultFalse; }
    UnitID PLUGIN_API getSelectedUnit() override { return kRootUnitId; }
    tresult PLUGIN_API selectUnit(UnitID) override { return kResultOk; }
    tresult PLUGIN_API getUnitByBus(MediaType, BusDirection, int32, int32, UnitID& unit) override
    {
        unit = kRootUnitId;
        return kResultOk;
    }
    tresult PLUGIN_API setUnitProgramData(int32, int32, IBStream*) override { return kResultFalse; }

    struct Change
    {
        ParamID id;
        int32 offset;
        ParamValue value;
    };
    // One process call as the component saw it, so a host block that is cut into slices gives
    // several of these.
    struct Block
    {
        int32 samples = 0;
        bool hasContext = false;
        TSamples projectTime = 0;
        std::vector<Change> changes;
        std::vector<Event> events;
    };

    int initializeCalls = 0, terminateCalls = 0, setStateCalls = 0, setComponentStateCalls = 0;
    tresult hostNameAnswer = kResultFalse;
    std::string hostName, lastSetState, lastComponentState;
    std::map<std::pair<MediaType, BusDirection>, bool> activeBuses;
    bool active = false, processing = false;
    ProcessSetup lastSetup{};
    IComponentHandler* handler = nullptr;
    // Atomic because the audio thread of the last test reads it. processCalls is atomic as well,
    // since the test thread polls it during processing.
    std::atomic<bool> recordBlocks{true};
    std::atomic<int> processCalls{0};
    std::vector<Block> blocks;
    // The controller's values, placed by Slot. They are separate from mProcessorValues, which
    // change only through the parameter changes of a block.
    double mValues[4] = {0.5, 0.25, 0.0, 0.0};

private:
    // Maps ids 0, 7 and 100 to slots 0 to 2. Other ids fall into slot 3, which is meant for the
    // program parameter 200.
    static int Slot(ParamID id) { return id == 0 ? 0 : id == 7 ? 1 : id == 100 ? 2 : 3; }
    static std::string ReadAll(IBStream* stream)
    {
        std::string text;
        char buffer[256];
        int32 got = 0;
        // Reads in pieces of 256 bytes until the stream fails or gives nothing, because a single
        // read may return less than the whole state.
        while (stream->read(buffer, sizeof(buffer), &got) == kResultOk && got > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        return text;
    }
    // Starts at 1 for the creator, who gives that reference up in createInstance.
    std::atomic<uint32> mRefs{1};
    std::map<ParamID, ParamValue> mProcessorValues;
};

class FakeFactory : public IPluginFactory2
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPluginFactory::iid) ||
            FUnknownPrivate::iidEqual(iid, IPluginFactory2::iid))
        {
            *obj = static_cast<IPluginFactory2*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // The factory is a member of the test fixture, so counting has no effect and release must not
    // delete it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override
    {
        *info = {};
        std::strcpy(info->vendor, "Veloran");
        return kResultOk;
    }
    // The separate controller class is not listed, so the adapter can learn its id from
    // getControllerClassId and not by enumeration.
    int32 PLUGIN_API countClasses() override { return 1; }
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override
    {
        if (index != 0)
            return kInvalidArgument;
        *info = {};
        // An id is 16 raw bytes without a terminating zero, hence memcpy here and memcmp in
        // createInstance, although the parameter type looks like a string.
        std::memcpy(info->cid, kVst2ComponentClassId, sizeof(TUID));
        std::strcpy(info->category, kVstAudioEffectClass);
        std::strcpy(info->name, "Corvane DORER");
        return kResultOk;
    }
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override
    {
        *obj = nullptr;
        const bool controller = std::memcmp(cid, FakeComponent::kControllerId, sizeof(TUID)) == 0;
        // failCreate stands for a plug-in that cannot be made. An unknown class id takes the same
        // way out, with obj already null.
        if (failCreate || (!controller && std::memcmp(cid, kVst2ComponentClassId, sizeof(TUID)) != 0))
            return kResultFalse;
        auto* component = new FakeComponent;
        component->isController = controller;
        // The new object holds one reference, a successful query adds the caller's, and release
        // drops the first. If the interface is refused, release brings the count to 0 and deletes
        // the object.
        const tresult result = component->queryInterface(iid, obj);
        component->release();
        return result;
    }
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override
    {
        if (index != 0)
            return kInvalidArgument;
        *info = {};
        std::memcpy(info->cid, kVst2ComponentClassId, sizeof(TUID));
        std::strcpy(info->name, "Corvane DORER");
        std::strcpy(info->subCategories, "Instrument|Synth");
        std::strcpy(info->version, "1.0.0.3538");
        return kResultOk;
    }
    // Makes each createInstance fail while it is set.
    bool failCreate = false;
};

// The VST 2 host: answers the queries the adapter makes and records calls.
struct FakeHost
{
    struct Call
    {
        VstInt32 opcode;
        VstInt32 index;
        float opt;
    };
    VstIntPtr version = 2400;
    std::string product = "Test Host";
    bool hasProduct = true;
    // The answer to the capability question; a non-zero value, even a negative one, makes the
    // adapter probe for an editor view.
    VstIntPtr nksAnswer = 0;
    bool giveTime = true;
    VstTimeInfo time{};
    std::vector<Call> calls;
    // Guards calls, since the effect may call back from the audio thread as well as from the
    // test's own.
    std::mutex mutex;

    // The callback is a plain function without a user pointer, so it finds its host here. The
    // fixture sets it before an effect is made.
    static inline FakeHost* sCurrent = nullptr;

    static VstIntPtr Callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void* ptr, float opt)
    {
        FakeHost& host = *sCurrent;
        switch (opcode)
        {
        case audioMasterVersion:
            return host.version;
        case audioMasterGetProductString:
            if (!host.hasProduct)
                return 0;
            std::strcpy(static_cast<char*>(ptr), host.product.c_str());
            return 1;
        case audioMasterCanDo:
            return std::strcmp(static_cast<const char*>(ptr), kVst2NksHostCapability) == 0 ? host.nksAnswer : 0;
        case audioMasterGetTime:
            // Hands out the address of the member itself, so a change to time shows at the next
            // query. The position does not advance by itself between blocks.
            return host.giveTime ? reinterpret_cast<VstIntPtr>(&host.time) : 0;
        default:
        {
            // Opcodes answered above are not recorded, so calls holds just what the effect tells
            // the host.
            std::lock_guard<std::mutex> lock(host.mutex);
            host.calls.push_back({opcode, index, opt});
            return 0;
        }
        }
    }
};

class Vst2AdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHost::sCurrent = &mHost;
        mHost.time.samplePos = 4800;
        mHost.time.sampleRate = 48000;
        mHost.time.tempo = 120;
        mHost.time.ppqPos = 2;
        // Marks tempo and ppqPos as valid; the bars, cycle and time signature bits stay off.
        mHost.time.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;
    }
    void TearDown() override
    {
        // Closes what the test left open, then counts the living components. sCurrent is cleared
        // last, because closing may still call the host.
        if (mEffect)
            Dispatch(effClose);
        EXPECT_EQ(FakeComponent::sAlive, 0);
        FakeHost::sCurrent = nullptr;
    }

    // Made, and opened as a host opens it.
    AEffect* Open()
    {
        mEffect = Vst2CreateEffect(&FakeHost::Callback, &mFactory);
        // Creation alone is not enough: until effOpen the adapter holds back what the plug-in
        // would tell the host.
        if (mEffect)
            Dispatch(effOpen);
        return mEffect;
    }
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        const VstIntPtr result = mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
        // effClose ends the effect, so the pointer is dropped and TearDown does not close it
        // twice.
        if (opcode == effClose)
            mEffect = nullptr;
        return result;
    }
    std::string Text(VstInt32 opcode, VstInt32 index = 0)
    {
        char buffer[256];
        // The buffer starts full of letters, so the text ends where the adapter wrote a zero and
        // not at one that was there by chance.
        std::memset(buffer, 'Z', sizeof(buffer));
        Dispatch(opcode, index, 0, buffer);
        return buffer;
    }
    void Start(double rate = 48000, VstIntPtr block = 256)
    {
        // Rate and block size come before resume, as resume hands them to the component. The rate
        // goes in opt as a float and the block size in value.
        Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
        Dispatch(effSetBlockSize, 0, block);
        Dispatch(effMainsChanged, 0, 1);
    }
    void Process(int frames)
    {
        // -1 is a level the fake does not produce in these tests, so samples that were left
        // unwritten can be told from silence.
        mLeft.assign(static_cast<std::size_t>(frames), -1.0f);
        mRight.assign(static_cast<std::size_t>(frames), -1.0f);
        float* outputs[] = {mLeft.data(), mRight.data()};
        // The instrument has no audio input, so no input buffers are passed.
        mEffect->processReplacing(mEffect, nullptr, outputs, frames);
    }
    std::vector<FakeHost::Call> CallsOf(std::initializer_list<VstInt32> opcodes)
    {
        std::vector<FakeHost::Call> out;
        // Goes through the calls on the outside and the opcodes on the inside, so the result keeps
        // the order in which the host was called.
        for (const auto& call : mHost.calls)
            for (VstInt32 op : opcodes)
                if (call.opcode == op)
                    out.push_back(call);
        return out;
    }

    FakeHost mHost;
    FakeFactory mFactory;
    AEffect* mEffect = nullptr;
    std::vector<float> mLeft, mRight;
};

TEST_F(Vst2AdapterTest, NoEffectWhenItCannotBeMade)
{
    // A host that answers version 0 is refused, and the count below shows that no component is
    // left over from the attempt.
    mHost.version = 0;
    EXPECT_EQ(Vst2CreateEffect(&FakeHost::Callback, &mFactory), nullptr);
    EXPECT_EQ(FakeComponent::sAlive, 0);
    mHost.version = 2400;
    EXPECT_EQ(Vst2CreateEffect(&FakeHost::Callback, nullptr), nullptr);
    EXPECT_EQ(Vst2CreateEffect(nullptr, &mFactory), nullptr);
    mFactory.failCreate = true;
    EXPECT_EQ(Vst2CreateEffect(&FakeHost::Callback, &mFactory), nullptr);
    // A class the factory does not know: createInstance refuses it although failCreate is off
    // again.
    const TUID other = {'n', 'o', 't', ' ', 't', 'h', 'i', 's', ' ', 'c', 'l', 'a', 's', 's', '!', '!'};
    mFactory.failCreate = false;
    EXPECT_EQ(Vst2CreateEffect(&FakeHost::Callback, &mFactory, other, kVst2UniqueId), nullptr);
    EXPECT_EQ(FakeComponent::sAlive, 0);
}

TEST_F(Vst2AdapterTest, OpenDescribesTheComponent)
{
    ASSERT_TRUE(Open());
    EXPECT_EQ(mEffect->magic, FourCC('V', 's', 't', 'P'));
    EXPECT_EQ(mEffect->uniqueID, 0x546B726E);
    EXPECT_EQ(mEffect->numParams, 3);
    EXPECT_EQ(mEffect->numPrograms, 1);
    EXPECT_EQ(mEffect->numInputs, 0);
    EXPECT_EQ(mEffect->numOutputs, 2);
    // "1.0.0.3538" packs one byte for each part. 3538 keeps its low byte 210, so the result is
    // 16777216 + 210.
    EXPECT_EQ(mEffect->version, 16777426);
    // The latency that the fake component reports.
    EXPECT_EQ(mEffect->initialDelay, 12);
    EXPECT_TRUE(mEffect->flags & effFlagsIsSynth);
    EXPECT_TRUE(mEffect->flags & effFlagsCanReplacing);
    EXPECT_TRUE(mEffect->flags & effFlagsProgramChunks);
    // A host without the NKS callbacks is promised an editor without a probe.
    EXPECT_TRUE(mEffect->flags & effFlagsHasEditor);

    FakeComponent& component = *FakeComponent::sLast;
    EXPECT_EQ(component.initializeCalls, 1);
    EXPECT_EQ(component.hostNameAnswer, kResultOk);
    EXPECT_EQ(component.hostName, "VST2 Wrapper");
    EXPECT_NE(component.handler, nullptr);
    EXPECT_TRUE((component.activeBuses[{kAudio, kOutput}]));
    EXPECT_TRUE((component.activeBuses[{kEvent, kInput}]));

    // A second effOpen after the one sent by Open; the answers below must not suffer from it.
    Dispatch(effOpen);
    EXPECT_EQ(Text(effGetEffectName), "Corvane DORER");
    EXPECT_EQ(Text(effGetProductString), "Corvane DORER");
    EXPECT_EQ(Text(effGetVendorString), "Veloran");
    EXPECT_EQ(Dispatch(effGetVendorVersion), 16777426);
    EXPECT_EQ(Dispatch(effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(Dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(Dispatch(effGetNumMidiInputChannels), 16);
    EXPECT_EQ(Dispatch(effGetTailSize), 1);
    // Follows the component's canProcessSampleSize: 32 bits are accepted and 64 bits refused.
    EXPECT_EQ(Dispatch(effSetProcessPrecision, 0, kVstProcessPrecision32), 1);
    EXPECT_EQ(Dispatch(effSetProcessPrecision, 0, kVstProcessPrecision64), 0);

    TUID id{};
    // A request addressed to the adapter itself: it writes the component's 16-byte class id to ptr
    // and answers 1.
    EXPECT_EQ(Dispatch(effVendorSpecific, FourCC('s', 't', 'C', 'A'), FourCC('F', 'U', 'I', 'D'), id), 1);
    EXPECT_EQ(std::memcmp(id, kVst2ComponentClassId, sizeof(TUID)), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kVst2ComponentClassId), 16), "nrlVVASITkrnProc");
    // An unknown request gets 0, as this component has no link to pass it to.
    EXPECT_EQ(Dispatch(effVendorSpecific, 1, 2, nullptr), 0);
}

TEST_F(Vst2AdapterTest, HostWithoutProductTextGetsNoHostName)
{
    mHost.hasProduct = false;
    ASSERT_TRUE(Open());
    // The host application object is still there, but getName fails because the host gave no
    // product text.
    EXPECT_EQ(FakeComponent::sLast->hostNameAnswer, kResultFalse);
    EXPECT_TRUE(FakeComponent::sLast->hostName.empty());
}

TEST_F(Vst2AdapterTest, CanDoAnswers)
{
    ASSERT_TRUE(Open());
    struct Case
    {
        const char* text;
        VstIntPtr answer;
    };
    // 1 means yes, -1 a definite no and 0 not known. Ordinary capabilities match in either letter
    // case. The NKS text yields 0 here because the component offers no link.
    const Case cases[] = {
        {"receiveVstEvents", 1}, {"RECEIVEVSTMIDIEVENT", 1}, {"receiveVstTimeInfo", 1}, {"sendVstEvents", -1},
        {"bypass", 1},           {"NKSCallbacks", 0},        {"nkscallbacks", 0},       {"somethingElse", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dispatch(effCanDo, 0, 0, const_cast<char*>(c.text)), c.answer) << c.text;
    // A question without text is answered 0.
    EXPECT_EQ(Dispatch(effCanDo), 0);
}

TEST_F(Vst2AdapterTest, NksLinkOfTheComponent)
{
    FakeComponent::sWithNksLink = true;
    // The result is kept and the switch put back before the assertion, which leaves the test on
    // failure and would otherwise pass the switch on to later tests.
    const bool opened = Open() != nullptr;
    FakeComponent::sWithNksLink = false;
    ASSERT_TRUE(opened);
    EXPECT_EQ(FakeComponent::sLast->nksEffect, mEffect);
    EXPECT_EQ(FakeComponent::sLast->nksCallback, &FakeHost::Callback);
    EXPECT_EQ(Dispatch(effCanDo, 0, 0, const_cast<char*>("NKSCallbacks")), 1);
    // This capability is compared with its exact letter case, unlike the others.
    EXPECT_EQ(Dispatch(effCanDo, 0, 0, const_cast<char*>("nkscallbacks")), 0);
    // Passed on to the component, whose fake handler adds index and value.
    EXPECT_EQ(Dispatch(effVendorSpecific, 40, 2, nullptr), 42);
    // The adapter's own requests stay its own.
    TUID id{};
    EXPECT_EQ(Dispatch(effVendorSpecific, FourCC('s', 't', 'C', 'A'), FourCC('F', 'U', 'I', 'D'), id), 1);
}

TEST_F(Vst2AdapterTest, ParameterTexts)
{
    ASSERT_TRUE(Open());
    EXPECT_EQ(Text(effGetParamName, 0), "Gain");
    // The long title gives way to the short one.
    EXPECT_EQ(Text(effGetParamName, 1), "Tune");
    EXPECT_EQ(Text(effGetParamLabel, 0), "dB");
    EXPECT_EQ(Text(effGetParamLabel, 1), "semitone");
    // The component's "0:50 units" cut to eight characters.
    EXPECT_EQ(Text(effGetParamDisplay, 0), "0:50 uni");
    EXPECT_EQ(Dispatch(effCanBeAutomated, 0), 1);
    EXPECT_EQ(Dispatch(effCanBeAutomated, 2), 0);
    // There are three parameters, so 3 is the first index past the end.
    EXPECT_EQ(Dispatch(effCanBeAutomated, 3), 0);
    EXPECT_EQ(Dispatch(effCanBeAutomated, -1), 0);
    // Indices outside the list are left alone.
    char untouched[8] = "keep";
    // A query for a missing parameter must not even write an empty text.
    Dispatch(effGetParamName, 3, 0, untouched);
    EXPECT_STREQ(untouched, "keep");

    char number[] = "75";
    // "75" becomes 0.75 in the component, and getParameter then reads that value back as a float.
    EXPECT_EQ(Dispatch(effString2Parameter, 0, 0, number), 1);
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 0), 0.75f);
    char bad[] = "x";
    EXPECT_EQ(Dispatch(effString2Parameter, 0, 0, bad), 0);
}

TEST_F(Vst2AdapterTest, TextHelpers)
{
    // The flag swaps exactly "semitones" for "semi". With a capital letter the text is merely cut
    // to eight characters.
    EXPECT_EQ(Vst2ParameterLabel("semitones", true), "semi");
    EXPECT_EQ(Vst2ParameterLabel("semitones", false), "semitone");
    EXPECT_EQ(Vst2ParameterLabel("Semitones", true), "Semitone");
    EXPECT_EQ(Vst2ParameterLabel("Hz", true), "Hz");
    // The limit is 32: 33 characters bring in the short title, and 32 are kept. If both titles are
    // too long, the short one is cut.
    EXPECT_EQ(Vst2ParameterName(std::string(33, 'a'), "short"), "short");
    EXPECT_EQ(Vst2ParameterName(std::string(32, 'a'), "short"), std::string(32, 'a'));
    EXPECT_EQ(Vst2ParameterName(std::string(40, 'a'), std::string(40, 'b')), std::string(32, 'b'));

    struct Case
    {
        const char* text;
        VstInt32 packed;
    };
    // Parts go into bytes from the top down and missing ones count as 0. Larger parts keep their
    // low byte, so 300 becomes 44 and 256 becomes 0. Text without a leading number gives version
    // 1, and so does a null pointer.
    const Case cases[] = {
        {"1.0.0.3538", 16777426},
        {"2.3.4.5", (2 << 24) + (3 << 16) + (4 << 8) + 5},
        {"1.2", (1 << 24) + (2 << 16)},
        {"", 1 << 24},
        {"x.y", 1 << 24},
        {"1.0.300.256", (1 << 24) + (44 << 8)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vst2PackVendorVersion(c.text), c.packed) << c.text;
    EXPECT_EQ(Vst2PackVendorVersion(nullptr), 1 << 24);
}

TEST_F(Vst2AdapterTest, ResumeProcessAndSuspend)
{
    ASSERT_TRUE(Open());
    FakeComponent& component = *FakeComponent::sLast;
    Process(64); // before resume: silence, nothing reaches the component
    EXPECT_EQ(component.processCalls, 0);
    EXPECT_EQ(mLeft[0], 0.0f);

    Start(48000, 256);
    EXPECT_TRUE(component.active);
    EXPECT_TRUE(component.processing);
    EXPECT_EQ(component.lastSetup.sampleRate, 48000);
    EXPECT_EQ(component.lastSetup.maxSamplesPerBlock, 256);
    EXPECT_EQ(component.lastSetup.symbolicSampleSize, kSample32);

    // The controller has the new value at once; the processor gets it with the next block, as a
    // change at offset 0.
    mEffect->setParameter(mEffect, 0, 0.25f);
    EXPECT_DOUBLE_EQ(component.mValues[0], 0.25);
    Process(256);
    ASSERT_EQ(component.blocks.size(), 1u);
    const auto& block = component.blocks[0];
    EXPECT_EQ(block.samples, 256);
    EXPECT_TRUE(block.hasContext);
    EXPECT_EQ(block.projectTime, 4800);
    ASSERT_EQ(block.changes.size(), 1u);
    EXPECT_EQ(block.changes[0].id, 0u);
    EXPECT_EQ(block.changes[0].offset, 0);
    EXPECT_FLOAT_EQ(static_cast<float>(block.changes[0].value), 0.25f);
    // First and last samples, taken from different channels, carry the new level, so the whole
    // block was written.
    EXPECT_FLOAT_EQ(mLeft[255], 0.25f);
    EXPECT_FLOAT_EQ(mRight[0], 0.25f);

    // A value is handed over once.
    Process(256);
    EXPECT_TRUE(component.blocks[1].changes.empty());

    // Bypass goes to the bypass parameter.
    EXPECT_EQ(Dispatch(effSetBypass, 0, 1), 1);
    Process(16);
    // This is the third block, at index 2, and the bypass parameter has id 100 although its index
    // is 2.
    ASSERT_EQ(component.blocks[2].changes.size(), 1u);
    EXPECT_EQ(component.blocks[2].changes[0].id, 100u);

    // Suspending stops processing and deactivates the component.
    Dispatch(effMainsChanged, 0, 0);
    EXPECT_FALSE(component.active);
    EXPECT_FALSE(component.processing);
}

TEST_F(Vst2AdapterTest, SampleRateChangeWhileActiveSetsUpAgain)
{
    ASSERT_TRUE(Open());
    Start(48000, 256);
    // The component must see a new setup without a suspend from the host, and it has to be active
    // again afterwards.
    Dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ(FakeComponent::sLast->lastSetup.sampleRate, 96000);
    EXPECT_TRUE(FakeComponent::sLast->active);
    Dispatch(effSetBlockSize, 0, 0); // refused
    // A block size of 0 leaves the earlier 256 in force.
    EXPECT_EQ(FakeComponent::sLast->lastSetup.maxSamplesPerBlock, 256);
}

TEST_F(Vst2AdapterTest, MidiEventsReachTheComponent)
{
    ASSERT_TRUE(Open());
    Start(48000, 256);
    FakeComponent& component = *FakeComponent::sLast;

    auto midi = [](int delta, unsigned char status, unsigned char d1, unsigned char d2) {
        VstMidiEvent e{};
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent);
        e.deltaFrames = delta;
        // The low four bits of the status byte are the channel counted from 0, so 0x91 is a
        // note-on on channel 1.
        e.midiData[0] = static_cast<char>(status);
        e.midiData[1] = static_cast<char>(d1);
        e.midiData[2] = static_cast<char>(d2);
        return e;
    };
    VstMidiEvent noteOn = midi(10, 0x91, 60, 127);
    VstMidiEvent noteOff = midi(300, 0x81, 60, 64);
    // A note-on with velocity 0 means note-off in MIDI, and the component must receive it as one.
    VstMidiEvent zeroVelocity = midi(12, 0x90, 62, 0);
    VstMidiEvent controller = midi(20, 0xB1, 7, 127);
    // Channel 2 has no mapping for controller 7, so this event must leave no trace in the block.
    VstMidiEvent unmapped = midi(21, 0xB2, 7, 127);
    // Two data bytes of 0x7F form 16383, the top of the 14-bit range, which becomes 1.0.
    VstMidiEvent bend = midi(30, 0xE0, 0x7F, 0x7F);
    char sysexBytes[] = {static_cast<char>(0xF0), 0x01, 0x02, static_cast<char>(0xF7)};
    VstMidiSysexEvent sysex{};
    sysex.type = kVstSysExType;
    sysex.byteSize = sizeof(VstMidiSysexEvent);
    sysex.deltaFrames = 5;
    sysex.dumpBytes = 4;
    sysex.sysexDump = sysexBytes;

    // Has the head of VstEvents with room for seven pointers instead of two, so the entries start
    // at the same offset.
    struct
    {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[7];
    } list{7,
           0,
           {reinterpret_cast<VstEvent*>(&noteOn), reinterpret_cast<VstEvent*>(&noteOff),
            reinterpret_cast<VstEvent*>(&zeroVelocity), reinterpret_cast<VstEvent*>(&controller),
            reinterpret_cast<VstEvent*>(&unmapped), reinterpret_cast<VstEvent*>(&bend),
            reinterpret_cast<VstEvent*>(&sysex)}};
    EXPECT_EQ(Dispatch(effProcessEvents, 0, 0, &list), 1);

    // 400 frames with a block size of 256: two slices, events placed in
    // theirs.
    Process(400);
    ASSERT_EQ(component.blocks.size(), 2u);
    EXPECT_EQ(component.blocks[0].samples, 256);
    EXPECT_EQ(component.blocks[1].samples, 144);
    // The second slice starts 256 samples later, at 5056.
    EXPECT_EQ(component.blocks[1].projectTime, 4800 + 256);

    const auto& first = component.blocks[0].events;
    // Events keep the order in which the host listed them and are not sorted: the sysex event with
    // delta 5 comes after those at 10 and 12.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].type, Event::kNoteOnEvent);
    EXPECT_EQ(first[0].sampleOffset, 10);
    EXPECT_EQ(first[0].noteOn.channel, 1);
    EXPECT_EQ(first[0].noteOn.pitch, 60);
    EXPECT_FLOAT_EQ(first[0].noteOn.velocity, 1.0f);
    EXPECT_EQ(first[1].type, Event::kNoteOffEvent);
    EXPECT_EQ(first[1].noteOff.pitch, 62);
    EXPECT_EQ(first[2].type, Event::kDataEvent);
    EXPECT_EQ(first[2].data.size, 4u);
    EXPECT_EQ(first[2].data.bytes[1], 0x01);
    // The bytes are at another address than the host's buffer, so the adapter keeps its own copy
    // of the message.
    EXPECT_NE(reinterpret_cast<const void*>(first[2].data.bytes), reinterpret_cast<const void*>(sysexBytes));

    const auto& second = component.blocks[1].events;
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].type, Event::kNoteOffEvent);
    // Offsets count from the start of the slice, so frame 300 becomes 44.
    EXPECT_EQ(second[0].sampleOffset, 300 - 256);
    EXPECT_NEAR(second[0].noteOff.velocity, 64 / 127.0f, 1e-6);

    const auto& changes = component.blocks[0].changes;
    // Mapped controllers arrive as parameter changes and not as events: controller 7 for id 0 and
    // pitch bend for id 7, both with their frame as offset.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].id, 0u);
    EXPECT_EQ(changes[0].offset, 20);
    EXPECT_DOUBLE_EQ(changes[0].value, 1.0);
    EXPECT_EQ(changes[1].id, 7u);
    EXPECT_EQ(changes[1].offset, 30);
    EXPECT_DOUBLE_EQ(changes[1].value, 1.0);
    EXPECT_TRUE(component.blocks[1].changes.empty());

    // Events go to one host block only.
    Process(100);
    EXPECT_TRUE(component.blocks[2].events.empty());
}

TEST_F(Vst2AdapterTest, ChunkRoundTrip)
{
    ASSERT_TRUE(Open());
    FakeComponent& component = *FakeComponent::sLast;
    // 0.125 and 0.875 are exact in binary, so they can be compared for equality after passing
    // through text and float.
    component.mValues[0] = 0.125;
    component.mValues[1] = 0.875;

    void* data = nullptr;
    // data receives the address of the adapter's buffer, and the result is its size.
    const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 16);
    ASSERT_NE(data, nullptr);
    const auto chunk = ReadVst2EffectChunk(data, static_cast<std::size_t>(size));
    ASSERT_TRUE(chunk);
    const std::string state(chunk->componentState.begin(), chunk->componentState.end());
    EXPECT_EQ(state.rfind("FAKE ", 0), 0u);
    // One object for both sides: the chunk carries its state twice.
    EXPECT_EQ(chunk->controllerState, chunk->componentState);
    // Copied because the buffer belongs to the adapter, and the effect is closed before the bytes
    // are used again.
    const std::vector<std::uint8_t> saved(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);

    // Cleared so that the values below can come from nothing but the chunk.
    component.mValues[0] = 0.0;
    component.mValues[1] = 0.0;
    EXPECT_EQ(Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(saved.size()), const_cast<std::uint8_t*>(saved.data())),
              1);
    EXPECT_DOUBLE_EQ(component.mValues[0], 0.125);
    EXPECT_DOUBLE_EQ(component.mValues[1], 0.875);
    // The controller side is told the component state once, and setState runs once and not twice
    // although one object plays both roles.
    EXPECT_EQ(component.setComponentStateCalls, 1);
    EXPECT_EQ(component.lastComponentState, state);
    EXPECT_EQ(component.setStateCalls, 1);

    // A fresh instance restored from the same chunk has the same values.
    Dispatch(effClose);
    ASSERT_TRUE(Open());
    // Index 1 asks for a program instead of a bank; the same bytes are accepted for either.
    EXPECT_EQ(Dispatch(effSetChunk, 1, static_cast<VstIntPtr>(saved.size()), const_cast<std::uint8_t*>(saved.data())),
              1);
    EXPECT_DOUBLE_EQ(FakeComponent::sLast->mValues[1], 0.875);
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 1), 0.875f);
}

TEST_F(Vst2AdapterTest, BadChunksChangeNothing)
{
    ASSERT_TRUE(Open());
    FakeComponent& component = *FakeComponent::sLast;
    void* data = nullptr;
    const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
    std::vector<std::uint8_t> chunk(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);

    auto lying = chunk;
    lying[8] = 0xFF; // second size beyond the data
    EXPECT_EQ(Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(lying.size()), lying.data()), 0);
    // Ten bytes are fewer than the 16 that a chunk needs besides its two states.
    std::vector<std::uint8_t> shortChunk(chunk.begin(), chunk.begin() + 10);
    EXPECT_EQ(Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(shortChunk.size()), shortChunk.data()), 0);
    EXPECT_EQ(Dispatch(effSetChunk, 0, 0, chunk.data()), 0);
    EXPECT_EQ(Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), nullptr), 0);
    EXPECT_EQ(Dispatch(effGetChunk, 0, 0, nullptr), 0);
    // The layout is checked before the component is asked, so a damaged chunk cannot leave it half
    // restored.
    EXPECT_EQ(component.setStateCalls, 0);
    EXPECT_EQ(component.setComponentStateCalls, 0);

    // A state the component refuses answers 0.
    const std::vector<std::uint8_t> refused = WriteVst2EffectChunk({{'n', 'o'}, {'n', 'o'}});
    // The chunk itself is well formed here, so it gets as far as setState, and the 0 reflects the
    // component's own refusal.
    EXPECT_EQ(
        Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(refused.size()), const_cast<std::uint8_t*>(refused.data())), 0);
}

TEST_F(Vst2AdapterTest, ComponentEditsReachTheHost)
{
    ASSERT_TRUE(Open());
    Start();
    IComponentHandler* handler = FakeComponent::sLast->handler;
    // The plug-in speaks of ids and the host of indices: id 7 must arrive as index 1.
    handler->beginEdit(7);
    handler->performEdit(7, 0.5);
    handler->endEdit(7);
    // An id that is not in the parameter list has no index. The edit is refused and the host hears
    // nothing, so three calls remain.
    EXPECT_EQ(handler->performEdit(12345, 0.5), kResultFalse);
    const auto calls = CallsOf({audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit});
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls[0].index, 1);
    EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[1].index, 1);
    EXPECT_FLOAT_EQ(calls[1].opt, 0.5f);
    EXPECT_EQ(calls[2].opcode, audioMasterEndEdit);

    // The edit also reaches the processor in the next block.
    Process(32);
    ASSERT_EQ(FakeComponent::sLast->blocks.back().changes.size(), 1u);
    EXPECT_EQ(FakeComponent::sLast->blocks.back().changes[0].id, 7u);

    // A changed latency is passed on as a change of the effect's input and output properties.
    handler->restartComponent(kLatencyChanged);
    EXPECT_EQ(CallsOf({audioMasterIOChanged}).size(), 1u);
}

// Until the host opened the effect it may still be setting it up: what the
// plug-in would tell it on its own waits; afterwards it reaches the host.
TEST_F(Vst2AdapterTest, NothingReachesTheHostBeforeItOpensTheEffect)
{
    // Made without the fixture's Open, which would send effOpen at once.
    mEffect = Vst2CreateEffect(&FakeHost::Callback, &mFactory);
    ASSERT_NE(mEffect, nullptr);
    IComponentHandler* handler = FakeComponent::sLast->handler;
    const auto told = [&] {
        return CallsOf({audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit, audioMasterUpdateDisplay,
                        audioMasterIOChanged})
            .size();
    };
    const auto tell = [&] {
        handler->beginEdit(7);
        handler->performEdit(7, 0.5);
        handler->endEdit(7);
        handler->restartComponent(kParamValuesChanged | kLatencyChanged);
    };
    tell();
    EXPECT_EQ(told(), 0u);
    Dispatch(effOpen);
    tell();
    // Begin, automate and end for the edit, then one display update and one latency change. The
    // five from before opening are not sent later.
    EXPECT_EQ(told(), 5u);
}

TEST_F(Vst2AdapterTest, DisplayRefreshMovesParameterZeroForLive)
{
    struct Case
    {
        const char* product;
        bool moves;
    };
    // The word has to appear in the product text with exactly this letter case; its position does
    // not matter.
    const Case cases[] = {{"Ableton Live 11", true}, {"Live", true}, {"ableton live", false}, {"LIVE", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.product);
        // One FakeHost serves all cases, so the calls of the previous one are removed.
        mHost.calls.clear();
        mHost.product = c.product;
        ASSERT_TRUE(Open());
        FakeComponent::sLast->mValues[0] = 0.25;
        FakeComponent::sLast->handler->restartComponent(kParamValuesChanged);
        const auto calls =
            CallsOf({audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit, audioMasterUpdateDisplay});
        if (c.moves)
        {
            // Parameter 0 goes to 0.75 and back to 0.25 inside one edit, so the host sees a
            // movement but ends with the old value. The display update follows last.
            ASSERT_EQ(calls.size(), 5u);
            EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
            EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
            EXPECT_FLOAT_EQ(calls[1].opt, 0.75f);
            EXPECT_EQ(calls[2].opcode, audioMasterAutomate);
            EXPECT_FLOAT_EQ(calls[2].opt, 0.25f);
            EXPECT_EQ(calls[3].opcode, audioMasterEndEdit);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(calls[static_cast<std::size_t>(i)].index, 0);
        }
        else
        {
            ASSERT_EQ(calls.size(), 1u);
        }
        EXPECT_EQ(calls.back().opcode, audioMasterUpdateDisplay);
        // Closed in the loop, as the next Open overwrites mEffect.
        Dispatch(effClose);
    }
}

TEST_F(Vst2AdapterTest, NksHostsGetAnEditorOnlyWhenTheControllerGivesAView)
{
    // The fake controller gives no view: probed for an NKS host, whatever
    // non-zero answer it gives, so no editor is announced.
    for (const VstIntPtr answer : {VstIntPtr{1}, VstIntPtr{-1}})
    {
        // Both 1 and -1 lead to the probe, and createView of the fake returns null.
        mHost.nksAnswer = answer;
        ASSERT_TRUE(Open());
        EXPECT_FALSE(mEffect->flags & effFlagsHasEditor) << answer;
        Dispatch(effClose);
    }
}

TEST_F(Vst2AdapterTest, EditorOpcodesAnswerNoEditor)
{
    ASSERT_TRUE(Open());
    // Starts as a non-null value, so the null below proves that the adapter wrote to it.
    ERect* rect = reinterpret_cast<ERect*>(0x1);
    EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);
    EXPECT_EQ(Dispatch(effEditOpen), 0);
    EXPECT_EQ(Dispatch(effEditIdle), 0);
    EXPECT_EQ(Dispatch(effEditClose), 0);
}

TEST_F(Vst2AdapterTest, ProgramsAndPatchInfo)
{
    ASSERT_TRUE(Open());
    EXPECT_EQ(Text(effGetProgramName), "Default");
    char name[] = "A program name that is far too long for VST 2";
    Dispatch(effSetProgramName, 0, 0, name);
    // A program name keeps at most 24 characters, and both name queries return the shortened text.
    EXPECT_EQ(Text(effGetProgramName), std::string(name).substr(0, 24));
    EXPECT_EQ(Text(effGetProgramNameIndexed, 0), std::string(name).substr(0, 24));
    EXPECT_EQ(Dispatch(effGetProgram), 0);
    VstPatchChunkInfo info{};
    info.pluginUniqueID = kVst2UniqueId;
    // A bank made for this plug-in's id is not objected to and gets 0; one with another id is
    // turned down with -1.
    EXPECT_EQ(Dispatch(effBeginLoadBank, 0, 0, &info), 0);
    info.pluginUniqueID = 1;
    EXPECT_EQ(Dispatch(effBeginLoadProgram, 0, 0, &info), -1);
}

TEST_F(Vst2AdapterTest, ProgramsOfTheRootUnit)
{
    FakeComponent::sWithPrograms = true;
    // The switch is put back before the assertion, since a failure there would leave it on for the
    // tests that follow.
    const bool opened = Open() != nullptr;
    FakeComponent::sWithPrograms = false;
    ASSERT_TRUE(opened);
    EXPECT_EQ(mEffect->numPrograms, 3);
    EXPECT_EQ(mEffect->numParams, 4);
    EXPECT_EQ(Text(effGetProgramName), "Init");
    EXPECT_EQ(Text(effGetProgramNameIndexed, 2), "Bright Lead");
    // Past the end of the list there is no name to write, so the null pointer is not needed.
    EXPECT_EQ(Dispatch(effGetProgramNameIndexed, 3, 0, nullptr), 0);
    Dispatch(effSetProgram, 0, 1);
    EXPECT_EQ(Dispatch(effGetProgram), 1);
    EXPECT_EQ(Text(effGetProgramName), "Warm Pad");
    // Program 1 of three lies halfway between the first and the last, 1 / (3 - 1) = 0.5, on the
    // program parameter.
    EXPECT_DOUBLE_EQ(FakeComponent::sLast->mValues[3], 0.5);
    Dispatch(effSetProgram, 0, 3); // beyond the list: ignored
    EXPECT_EQ(Dispatch(effGetProgram), 1);
    char name[] = "Renamed";
    Dispatch(effSetProgramName, 0, 0, name);
    // The names belong to the component's list, so renaming has no effect here, unlike for the
    // single default program.
    EXPECT_EQ(Text(effGetProgramName), "Warm Pad");
}

TEST_F(Vst2AdapterTest, ProcessorAndControllerAsTwoObjects)
{
    FakeComponent::sSplit = true;
    struct Reset
    {
        // A destructor puts the switch back on each way out, including an assertion that ends the
        // test early.
        ~Reset() { FakeComponent::sSplit = false; }
    } reset;
    ASSERT_TRUE(Open());
    ASSERT_EQ(FakeComponent::sInstances.size(), 2u);
    // Relies on creation order; the assertion on isController confirms it for the second object.
    FakeComponent& processor = *FakeComponent::sInstances[0];
    FakeComponent& controller = *FakeComponent::sInstances[1];
    ASSERT_TRUE(controller.isController);
    EXPECT_EQ(processor.initializeCalls, 1);
    EXPECT_EQ(controller.initializeCalls, 1);
    EXPECT_EQ(controller.hostName, "VST2 Wrapper");
    // The controller learns the processor's state at once.
    EXPECT_EQ(controller.setComponentStateCalls, 1);
    EXPECT_EQ(controller.lastComponentState.rfind("FAKE ", 0), 0u);
    // Edits come from the controller, so it alone gets the handler.
    EXPECT_NE(controller.handler, nullptr);
    EXPECT_EQ(processor.handler, nullptr);

    // Set on the controller alone, so this value can return only through the controller's part of
    // the chunk.
    controller.mValues[0] = 0.625;
    void* data = nullptr;
    const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 16);
    const std::vector<std::uint8_t> saved(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    controller.mValues[0] = 0.0;
    EXPECT_EQ(Dispatch(effSetChunk, 0, size, const_cast<std::uint8_t*>(saved.data())), 1);
    EXPECT_EQ(processor.setStateCalls, 1);
    // The second call; the first one came while the effect was being made.
    EXPECT_EQ(controller.setComponentStateCalls, 2);
    // The controller is told the very bytes that the processor was given.
    EXPECT_EQ(controller.lastComponentState, processor.lastSetState);
    EXPECT_EQ(controller.setStateCalls, 1);
    // The fake's setComponentState merely records its text, so this value comes from the
    // controller's own setState.
    EXPECT_DOUBLE_EQ(controller.mValues[0], 0.625);

    Start();
    EXPECT_TRUE(processor.active);
    mEffect->setParameter(mEffect, 0, 0.5f);
    // setParameter changes the controller, and the block below carries the same change to the
    // processor.
    EXPECT_DOUBLE_EQ(controller.mValues[0], 0.5);
    Process(32);
    ASSERT_EQ(processor.blocks.size(), 1u);
    EXPECT_EQ(processor.blocks[0].changes.size(), 1u);
    // Audio goes to the processor object alone.
    EXPECT_TRUE(controller.blocks.empty());

    Dispatch(effClose);
    EXPECT_EQ(FakeComponent::sAlive, 0);
}

TEST_F(Vst2AdapterTest, CloseTerminatesAndReleasesTheComponent)
{
    ASSERT_TRUE(Open());
    Start();
    // Valid until effClose; after it the test looks at the static count and no longer at this
    // pointer.
    FakeComponent* component = FakeComponent::sLast;
    EXPECT_EQ(FakeComponent::sAlive, 1);
    EXPECT_EQ(component->terminateCalls, 0);
    Dispatch(effClose);
    EXPECT_EQ(FakeComponent::sAlive, 0);
}

TEST_F(Vst2AdapterTest, ParametersFromAnotherThreadWhileProcessing)
{
    ASSERT_TRUE(Open());
    Start(48000, 64);
    FakeComponent& component = *FakeComponent::sLast;
    // Switched off before the thread starts, so thousands of blocks are not stored.
    component.recordBlocks = false;
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        while (!stop.load())
        {
            // The buffers live on the audio thread's stack, and their 64 frames equal the block
            // size, so each host block gives one process call.
            float left[64], right[64];
            float* outputs[] = {left, right};
            mEffect->processReplacing(mEffect, nullptr, outputs, 64);
        }
    });
    // Waits until audio really runs, so the loop below competes with it and does not finish before
    // the thread has begun.
    while (component.processCalls.load() == 0)
        std::this_thread::yield();
    const int start = component.processCalls.load();
    // Goes on for at least 2000 values and until 20 more blocks have passed, so that setting and
    // processing overlap on fast and slow machines alike.
    for (int i = 1; i <= 2000 || component.processCalls.load() < start + 20; ++i)
        mEffect->setParameter(mEffect, 1, static_cast<float>(i % 1000) / 1000.0f);
    // Touches parameter 0 once, while audio still runs. Whether a block takes it up before the
    // thread ends is left open.
    mEffect->setParameter(mEffect, 0, 1.0f);
    stop = true;
    // The thread must have ended before Process below drives the same effect from here.
    audio.join();
    EXPECT_GT(component.processCalls.load(), 0);
    // The last value set has reached the processor by the next block: the
    // fake's output level is its parameter 0.
    Process(64);
    // Holds whether the value came with this block or an earlier one, because the fake keeps its
    // processor values between blocks.
    EXPECT_FLOAT_EQ(mLeft[0], 1.0f);
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 0), 1.0f);
}
} // namespace
} // namespace Veloran::WrapperLib
