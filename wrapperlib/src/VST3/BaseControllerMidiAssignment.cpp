// The component as the plug-in's MIDI assignment manager: MIDI-learn state in
// reserved parameters, assignment changes published as a data record and
// reported to the host.
//
// Threads: the configuration tables change on the message thread only. The
// host calls MIDI learn on its parameter thread while the editor edits on the
// message thread, so an edit made elsewhere is queued (under a mutex that
// only guards the queue) and the message thread runs the queue in call order
// before any edit of its own. Readers on other threads (the audio side, the
// host's MIDI mapping) only read the tables' atomics.

#include "basictools/AssertCheck.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/Midi/MidiAssignmentChange.h"
#include "wrapperlib/src/Midi/OutputHWDisplay.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Veloran::WrapperLib
{
namespace
{
constexpr std::uint32_t kNoId = 0xFFFFFFFFu;
} // namespace

BaseController::MidiChangeGate::MidiChangeGate(BaseController* component)
    : mTarget(std::make_shared<std::atomic<BaseController*>>(component))
{}

BaseController::MidiChangeGate::~MidiChangeGate()
{
    // Held still, so no posted run or display timer is half-way through the
    // component. The display and the output manager call the component
    // through links that go with this unit's members, so they go first.
    PluginMessageLoop::GetInstance().RunLocked([this] {
        if (BaseController* component = mTarget->load())
        {
            component->mHWDisplay.reset();
            component->mOutputMidi.reset();
        }
        mTarget->store(nullptr);
    });
}

std::array<std::uint8_t, 24> BaseController::MakeAssignmentRecord(std::uint32_t paramId, std::int32_t controller,
                                                                  std::int32_t channel, float min, float max,
                                                                  bool relative, bool controllerConfig)
{
    JuceVeloranLib::MidiAssignmentChange change;
    change.mParamId = static_cast<std::int32_t>(paramId);
    change.mController = controller;
    change.mChannel = channel;
    change.mMin = min;
    change.mMax = max;
    change.mRelative = relative;
    change.mControllerConfig = controllerConfig;
    return change.Encode();
}

void BaseController::RunMidiTableChange(std::function<void()> change)
{
    if (PluginMessageLoop::GetInstance().IsMessageThreadOrLocked())
    {
        // Whatever other threads queued came first.
        RunPendingMidiTableChanges();
        change();
        return;
    }
    bool first = false;
    {
        std::lock_guard lock(mMidiChangesMutex);
        first = mMidiChanges.empty();
        mMidiChanges.push_back(std::move(change));
    }
    if (first)
    {
        PluginMessageLoop::GetInstance().Post([target = mMidiChangeGate.mTarget] {
            if (BaseController* component = target->load())
                component->RunPendingMidiTableChanges();
        });
    }
}

void BaseController::RunPendingMidiTableChanges()
{
    // A change may queue another (its listeners run here): take turns until none is left.
    for (;;)
    {
        std::vector<std::function<void()>> changes;
        {
            std::lock_guard lock(mMidiChangesMutex);
            changes.swap(mMidiChanges);
        }
        if (changes.empty())
            return;
        for (auto& change : changes)
        {
            try
            {
                change();
            }
            catch (const std::exception& error)
            {
                VLOG("midi", 4, "MIDI assignment change failed: ", error.what());
            }
        }
    }
}

std::int32_t BaseController::RemoveMIDIConfig(const std::string& name)
{
    const auto remove = [this, name]() -> std::int32_t {
        SetSelectedParamForMidiLearn(-1);
        const std::int32_t index = FindMIDIConfigIndex(name, GetUserConfigs());
        // The configuration manager makes "Empty" current when the current one goes.
        if (index >= 0)
            MidiConfigManager::RemoveMIDIConfig(name);
        return index;
    };
    if (!PluginMessageLoop::GetInstance().IsMessageThreadOrLocked())
    {
        // Queued: the lists are the message thread's to read.
        RunMidiTableChange([remove] { remove(); });
        return 0;
    }
    std::int32_t index = -1;
    RunMidiTableChange([&] { index = remove(); });
    return index < 0 ? -1 : index;
}

void BaseController::SetMIDIAssignmentRelative(bool relative, std::int32_t controller, std::int32_t channel,
                                               bool controllerConfig)
{
    RunMidiTableChange([this, relative, controller, channel, controllerConfig] {
        MarkCurrentMIDIConfigModified(controllerConfig);
        if (JuceVeloranLib::MidiAssignmentConfig* config = GetCurrentConfig())
            config->SetRelative(controller, channel, relative);
        MarkCurrentMIDIConfigModified(false);
    });
}

void BaseController::SetMIDIAssignmentRange(float min, float max, std::int32_t controller, std::int32_t channel,
                                            bool controllerConfig)
{
    RunMidiTableChange([this, min, max, controller, channel, controllerConfig] {
        MarkCurrentMIDIConfigModified(controllerConfig);
        if (JuceVeloranLib::MidiAssignmentConfig* config = GetCurrentConfig())
            config->SetRange(controller, channel, min, max);
        MarkCurrentMIDIConfigModified(false);
        for (auto* listener : GetListeners())
            listener->OnMIDIAssignmentRangeChanged(controller, channel, min, max);
    });
}

bool BaseController::SetMIDICCAssigned(std::int32_t paramId, std::int32_t controller, std::int32_t channel,
                                       bool controllerConfig, bool notifyHost)
{
    // Refused before it is queued: the table would refuse it anyway.
    std::uint32_t key = 0;
    if (!AssertCheck(controller == -1 || JuceVeloranLib::MidiAssignmentConfig::GetKey(controller, channel, key),
                     "controller < kNbControllersPerChannel && channel < kNbChannels", __FILE__, __LINE__,
                     "[LOG] ## controller = ", controller, " channel = ", channel))
        return false;
    if (!PluginMessageLoop::GetInstance().IsMessageThreadOrLocked())
    {
        RunMidiTableChange([this, paramId, controller, channel, controllerConfig, notifyHost] {
            ApplyAssignmentChange(paramId, controller, channel, controllerConfig, notifyHost, nullptr);
        });
        return true;
    }
    bool result = false;
    RunMidiTableChange(
        [&] { ApplyAssignmentChange(paramId, controller, channel, controllerConfig, notifyHost, &result); });
    return result;
}

void BaseController::ApplyAssignmentChange(std::int32_t paramId, std::int32_t controller, std::int32_t channel,
                                           bool controllerConfig, bool notifyHost, bool* outResult)
{
    // A change that the table refuses (or a removal of nothing) leaves the
    // configuration as it was, its name too.
    if (!MidiConfigManager::SetMIDICCAssigned(paramId, controller, channel))
    {
        if (outResult != nullptr)
            *outResult = false;
        return;
    }
    MarkCurrentMIDIConfigModified(controllerConfig);
    std::array<std::uint8_t, 24> record{};
    if (controller == -1)
        record = MakeAssignmentRecord(static_cast<std::uint32_t>(paramId), -1, -1, 0.0f, 1.0f, false, controllerConfig);
    else
    {
        const JuceVeloranLib::MidiAssignment entry =
            GetCurrentMIDIConfig(controllerConfig).GetAssignment(controller, channel);
        record = MakeAssignmentRecord(static_cast<std::uint32_t>(entry.mParamId), controller, channel, entry.GetMin(),
                                      entry.GetMax(), entry.mRelative, controllerConfig);
    }
    if (const auto id = mReservedIds.GetReservedInternalParamId(0, kReservedInternalParamIdMidiAssignmentChanged))
        performEdit(kChangeSourceInternal, *id, ParamValue(record.data(), record.size()));
    if (notifyHost)
    {
        RestartHost(Steinberg::Vst::kMidiCCAssignmentChanged);
    }
    if (outResult != nullptr)
        *outResult = true;
}

bool BaseController::IsMidiLearnOn()
{
    try
    {
        const ParamValue& value = GetReservedInternalParamInterface(kReservedInternalMIDIAssign, 0).GetValue();
        return value.IsFloat() && value.GetFloat() > 0.0f;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void BaseController::SetMidiLearnMode(bool on)
{
    const ParamId id = GetReservedInternalParamInterface(kReservedInternalMIDIAssign, 0).GetId();
    performEdit(kChangeSourceInternal, id, ParamValue(on ? 1.0f : 0.0f));
}

std::int32_t BaseController::GetSelectedParamForMidiLearn()
{
    const ParamValue& value =
        GetReservedInternalParamInterface(kReservedInternalCurrentParamIdSelectedForMidiCCAssignment, 0).GetValue();
    if (value.IsFloat())
    {
        const float selected = value.GetFloat();
        if (!std::isfinite(selected) || selected < -1.0f || selected > static_cast<float>(kNoId >> 1))
            return -1;
        return static_cast<std::int32_t>(selected);
    }
    // Bytes name no parameter; 0 would select a real one.
    VLOG("midi", 0, "MIDICCAssignmentParamChanged - current id selected has a size which is different of 4");
    return -1;
}

void BaseController::SetSelectedParamForMidiLearn(std::int32_t paramId)
{
    const ParamId id =
        GetReservedInternalParamInterface(kReservedInternalCurrentParamIdSelectedForMidiCCAssignment, 0).GetId();
    // The views come and go on the message thread: they hear of it there.
    RunMidiTableChange([this, id, paramId] {
        performEdit(kChangeSourceInternal, id, ParamValue(static_cast<float>(paramId)));
        for (auto* listener : GetListeners())
            listener->OnParamSelectedForMidiCCAssignment(paramId);
    });
}

std::uint32_t BaseController::GetMidiAssignParamId()
{
    return GetReservedInternalParamInterface(kReservedInternalMIDIAssign, 0).GetId();
}

std::uint32_t BaseController::GetAssignmentChangedParamId()
{
    return GetReservedInternalParamInterface(kReservedInternalParamIdMidiAssignmentChanged, 0).GetId();
}

std::string BaseController::GetParameterName(std::uint32_t paramId)
{
    const std::uint32_t slot = GetParamIdSlot(paramId);
    const std::uint32_t instrument = slot < kSlotCount ? mSlotInstrumentIds[slot] : 0;
    const std::uint32_t index = GetParamIdIndex(paramId);
    const bool vst = !IsInternalParamId(paramId);
    // Instrument 0 and unknown ones answer the default descriptor.
    if (instrument != 0 && mInstrumentParamDescProxy.GetInstrumentParamDesc(instrument) != nullptr &&
        mInstrumentParamDescProxy.IsParamIndexOutOfRange(instrument, index | (vst ? 0u : kInternalParamIdFlag), vst))
        return mInstrumentParamDescProxy.GetParamDescriptor(paramId, 0).mName;
    return mInstrumentParamDescProxy.GetParamDescriptor(paramId, instrument).mName;
}
} // namespace Veloran::WrapperLib
