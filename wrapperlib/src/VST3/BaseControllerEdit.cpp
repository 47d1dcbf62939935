// The parameter edit path: every change of a parameter value, whatever its
// origin, the edit gestures towards the host, the host's own edits and the
// refresh of a slot's listeners.

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/actions/PolyLimiter.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include <juce_events/juce_events.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace Veloran::WrapperLib
{
namespace
{
constexpr ParamId kNoId = 0xFFFFFFFFu;
// Nested edits (links, mappings, listeners) deeper than this are cut even
// when each one edits another parameter.
constexpr std::size_t kMaxNestedEdits = 64;

// The flags word's bit that makes the edit path report an edit whatever its
// origin (bit 7).
constexpr std::uint32_t kFlagAlwaysReport = 1u << 7;
constexpr std::uint32_t kFlagsPresetRelevant =
    kParamFlagSavedInState | kParamFlagSavedInPreset | kParamFlagSavedInPrefFile;

bool HostKnowsId(ParamId id)
{
    return id != kNoId && !IsInternalParamId(id) && GetParamIdSlot(id) == 0;
}

bool IsStoreOnly(ChangeSource origin)
{
    return origin == kEditOriginSilent || origin == kEditOriginPresetLock;
}

// Closes the host gesture of an origin-10 edit on every way out.
class GestureScope
{
public:
    GestureScope(BaseController& component, ChangeSource origin, ParamId id)
        : mComponent(component), mId(id), mOpen(origin == kEditOriginGesture && HostKnowsId(id))
    {
        if (mOpen)
            mComponent.SingleComponentEffect::beginEdit(mId);
    }
    ~GestureScope()
    {
        if (mOpen)
            mComponent.SingleComponentEffect::endEdit(mId);
    }
    GestureScope(const GestureScope&) = delete;
    GestureScope& operator=(const GestureScope&) = delete;

private:
    BaseController& mComponent;
    ParamId mId;
    bool mOpen;
};

// Keeps the edit in the in-flight list for its duration.
class InFlightScope
{
public:
    using Edit = BaseController::EditInFlight;
    InFlightScope(std::vector<Edit>& list, Edit edit) : mList(list) { mList.push_back(std::move(edit)); }
    ~InFlightScope() { mList.pop_back(); }
    InFlightScope(const InFlightScope&) = delete;
    InFlightScope& operator=(const InFlightScope&) = delete;

private:
    std::vector<Edit>& mList;
};
} // namespace

bool BaseController::performEdit(ChangeSource origin, ParamId id, ParamValue value)
{
    // Parameters, listeners, undo and the host report belong to the message
    // thread; other threads only post. Before the toolkit's message loop
    // exists the edit runs where it is.
    if (!PluginMessageLoop::GetInstance().IsMessageThreadOrLocked() &&
        juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        if (PostControllerMessage(BaseControllerMessageListener::kParameterEdit, static_cast<std::uint32_t>(origin), id,
                                  std::move(value)))
            return true;
        VLOG("parameters", 3, "edit of param ", id, " dropped: no message listener");
        return false;
    }
    // While a state is applied, the host-visible values it restored stay as
    // they were saved, whatever their application sets off.
    if (IsKeptByStateRestore(id))
    {
        VLOG("parameters", 1, "edit of param ", id, " (origin ", origin, ") not applied: the restored state keeps it");
        return false;
    }
    // A parameter may be written again inside its own edit by another origin
    // (an action resending its value), or by the same origin with another
    // value (a forcer setting its value back); the same value under the same
    // origin again has come round a cycle. Cycles that change the value end
    // at the nesting limit.
    const bool cycle = std::any_of(mEditsInFlight.begin(), mEditsInFlight.end(), [&](const EditInFlight& e) {
        return e.mId == id && e.mOrigin == origin && e.mValue == value;
    });
    if (cycle)
    {
        // Linked parameters meet again with the value already in progress:
        // nothing is lost, so this is no warning.
        VLOG("parameters", 1, "edit of param ", id, " cut: it comes back to an edit in progress");
        return false;
    }
    if (mEditsInFlight.size() >= kMaxNestedEdits)
    {
        VLOG("parameters", 3, "edit of param ", id, " cut: edits nested too deep");
        return false;
    }
    bool done = false;
    {
        InFlightScope inFlight(mEditsInFlight, EditInFlight{id, origin, value});
        done = DoPerformEdit(origin, id, value);
    }
    if (mEditsInFlight.empty())
    {
        RunFollowUpEdits();
        if (mValuesMovedUnseen && !mHostEditId)
            RequestValuesReread();
    }
    return done;
}

bool BaseController::DoPerformEdit(ChangeSource origin, ParamId id, const ParamValue& value)
{
    GestureScope gesture(*this, origin, id);

    if (origin != kEditOriginSilent && origin != kEditOriginPresetLock && origin != kEditOriginMacro)
        RecordParamUndo(origin, id, value, false);

    const ParameterDescriptor& descriptor = GetParamDescriptor(id);
    if (value.IsFloat() != descriptor.mDefaultValue.IsFloat())
        return false;
    if (!value.IsFloat() && value.GetSize() > descriptor.mDefaultValue.GetSize() &&
        (descriptor.mFlags & kParamFlagVariableSize) == 0)
        return false;

    std::uint32_t slot = 0;
    const bool slotKnown = mInstrumentParamDescProxy.GetSlotIdFromParamId(id, slot);
    if (!slotKnown)
        slot = 0;
    BaseParameter* param = FindBaseParameter(id);
    if (param == nullptr)
        return false;

    // A macro's write of a host-visible value is not the host's to record,
    // but the host must read it again.
    std::optional<float> before;
    if (origin == kEditOriginMacro && !mHostEditId && param->GetValue().IsFloat())
        before = param->GetValue().GetFloat();
    StoreEditedValue(*param, origin, id, value, descriptor, slot);
    // A raw controller value is not stored: what follows it is told the value
    // itself, not the one the parameter kept.
    const ParamValue current = origin == kEditOriginRawMidi ? value : param->GetValue();

    ParamMappingMgr* mapping = mMappingMgr.get();
    if (mapping != nullptr && mapping->IsSlotSelected(0))
    {
        // The main layer is held: nothing moves along.
    }
    else if (mapping != nullptr && (mapping->IsSlotSelected(1) || mapping->IsSlotSelected(2)))
    {
        TransferParamToParts(id, current.IsFloat() ? current.GetFloat() : 0.0f);
    }
    else
    {
        std::vector<ParamId> linked;
        GetLinkedParams(id, linked);
        for (ParamId target : linked)
            performEdit(origin, target, current);
    }

    if (origin >= kEditOriginFirstController)
    {
        const auto channel = mReservedIds.GetReservedInternalParamId(0, kReservedInternalMIDIChannel);
        if (channel && *channel == id)
        {
            if (const auto allSoundsOff = mInstrumentParamDescProxy.GetParamIdFromNameInSlot(mSlotInstrumentIds[0], 0,
                                                                                             "VST3_CtrlAllSoundsOff"))
            {
                performEdit(kEditOriginComponent, *allSoundsOff, ParamValue(1.0f));
                performEdit(kEditOriginComponent, *allSoundsOff, ParamValue(0.0f));
                for (std::int32_t key = 0; key < 128; ++key)
                    PlayKeyboardNote(key, false, false);
            }
        }
    }

    const std::uint32_t mappingFlags = descriptor.mMappingFlags;
    if (origin == kEditOriginRawMidi)
        return false;
    if (mappingFlags != 0 && origin != kEditOriginSilent && origin != kEditOriginPresetLock &&
        origin != kEditOriginMacro && origin != kEditOriginNoMapping && mapping != nullptr)
        mapping->OnParamEdited(origin, id, current);

    // What the instrument derives from a host edit (an action, a link) is
    // not the host's own change: the host is told, and so hands it to the
    // processor with the next block.
    // A MIDI helper's reset is the plug-in's own bookkeeping, no value.
    const bool derivedFromHostEdit = origin == kEditOriginHost && mHostEditId && *mHostEditId != id &&
                                     !InstrumentParamDescProxy::IsMIDICCHelperParam(ComputeFirstMidiHelper(), id);
    const bool wanted = origin == kEditOriginComponent || origin == kEditOriginNoMapping ||
                        origin == kEditOriginGesture || origin >= kEditOriginFirstController ||
                        (origin == kEditOriginMidiLearn && mHostKind == 3) || derivedFromHostEdit;
    const bool report = (wanted && mInitialized && !mTerminating) || (descriptor.mFlags & kFlagAlwaysReport) != 0;
    if (report)
        ReportEdit(origin, id, current, descriptor, slot, slotKnown);
    else if (HostKnowsId(id) && slotKnown &&
             !InstrumentParamDescProxy::IsMIDICCHelperParam(ComputeFirstMidiHelper(), id))
    {
        if (mHostEditId && *mHostEditId != id)
            // Moved by the host's edit but not the host's to record (a macro's
            // destinations): the host reads the values again once the edit ends.
            mHostValuesMoved = true;
        else if (before && current.IsFloat() && current.GetFloat() != *before)
            // Moved by a macro that the editor, a controller or the plug-in
            // itself turned.
            NoteValuesMovedUnseen();
    }
    return true;
}

void BaseController::NoteValuesMovedUnseen()
{
    if (mInitialized && !mTerminating && getComponentHandler() != nullptr)
        mValuesMovedUnseen = true;
}

void BaseController::RequestValuesReread()
{
    if (!mValuesMovedUnseen || mValuesRereadQueued)
        return;
    if (!PostControllerMessage(BaseControllerMessageListener::kValuesMovedUnseen, 0, 0, ParamValue(0.0f)))
    {
        // Kept: the next request or restart covers it.
        VLOG("parameters", 2, "no message thread: the host reads the moved values later");
        return;
    }
    mValuesRereadQueued = true;
}

void BaseController::ReportValuesMovedUnseen()
{
    mValuesRereadQueued = false;
    if (mMessageListener != nullptr)
        mMessageListener->stopTimer(BaseControllerMessageListener::kTimerValuesReread);
    if (!mValuesMovedUnseen)
        return;
    if (!mInitialized || mTerminating || getComponentHandler() == nullptr)
    {
        mValuesMovedUnseen = false;
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    Clock::time_point due = mLastValuesReread + kValuesRereadInterval;
    // A preset or state being applied asks the host itself when it is done.
    const bool applying = mStateRestoreDepth > 0 || mPresetLoading.load() || mPresetLoadingMark.load() ||
                          (mPresetManager != nullptr && mPresetManager->IsPresetLoading());
    if (applying)
        due = std::max(due, now + kValuesRereadInterval);
    else if (!mOpenGestures.empty())
    {
        // A drag is read once when it ends.
        if (!mValuesHeldSince)
            mValuesHeldSince = now;
        due = std::max(due, *mValuesHeldSince + kValuesRereadGestureHold);
    }
    if (now < due)
    {
        if (mMessageListener == nullptr)
            return;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count() + 1;
        mMessageListener->startTimer(BaseControllerMessageListener::kTimerValuesReread, static_cast<int>(wait));
        mValuesRereadQueued = true;
        return;
    }
    RestartHost(Steinberg::Vst::kParamValuesChanged);
}

void BaseController::StoreEditedValue(BaseParameter& param, ChangeSource origin, ParamId id, const ParamValue& value,
                                      const ParameterDescriptor& descriptor, std::uint32_t slot)
{
    if (mPresetManager != nullptr)
    {
        if (IsStoreOnly(origin))
        {
            param.SetValue(value, origin, kNotifyNever);
            return;
        }
        if (origin == kEditOriginMacro || (origin == kEditOriginEngine && !descriptor.mUpdatePresetChangeFromEngine))
        {
            param.SetValue(value, origin, kNotifyAlways);
            return;
        }
        RecordParamUndo(origin, id, value, false);
        const std::uint32_t flags = descriptor.mFlags;
        const bool guiBuilding = IsAnySlotViewBuilding();
        const bool mappingReloading = mMappingRestore || (mMappingMgr != nullptr && mMappingMgr->IsReloading());
        // A raw controller value is never stored, so it cannot modify the preset.
        if (origin != kEditOriginRawMidi && (flags & kFlagsPresetRelevant) != 0 &&
            (flags & kParamFlagNotSetModified) == 0 && !mPresetManager->IsPresetLoading() && !guiBuilding &&
            !mappingReloading && !(value == param.GetValue()))
            mPresetManager->ReportParameterModified(id, static_cast<std::int32_t>(slot), descriptor.mSingleId);
    }
    if (origin == kEditOriginRawMidi)
        param.NotifyListeners(value, origin);
    else if (IsStoreOnly(origin))
        param.SetValue(value, origin, kNotifyNever);
    else
        param.SetValue(value, origin, kNotifyAlways);
}

void BaseController::ReportEdit(ChangeSource origin, ParamId id, const ParamValue& value,
                                const ParameterDescriptor& descriptor, std::uint32_t slot, bool slotKnown)
{
    if ((descriptor.mFlags & kParamFlagSavedInPrefFile) != 0 && mInitialized)
        SavePreferenceParams(slot, id);

    if (!IsInternalParamId(id) && slotKnown && slot == 0)
    {
        // A host only takes normalised values (a helper's -1 is none).
        const float normalized = value.IsFloat() ? std::clamp(value.GetFloat(), 0.0f, 1.0f) : 0.0f;
        VLOG("parameters", 1, "Controller::performEdit(", descriptor.mName, ") ", normalized);
        // A state being applied is no edit: its passing values (macros
        // propagated before their own values arrived) would reach a host that
        // queues reported values for the next block and play over the
        // restored ones. The host reads every value again once it is applied.
        if (mStateRestoreDepth > 0)
            return;
        if ((descriptor.mMappingFlags & kMappingFlagMappable) != 0 && mHostKind == 3 && descriptor.mNbMapping == 1)
        {
            std::int32_t destination = -1;
            if (mMappingMgr == nullptr ||
                !mMappingMgr->FindMappingTarget(static_cast<std::int32_t>(id), destination, 0))
                return;
        }
        const Steinberg::tresult result = SingleComponentEffect::performEdit(id, normalized);
        if (result == Steinberg::kResultOk)
            NoteHostHolds(id, normalized);
        else if (!mMappingRestore)
            VLOG("message", 3, "could not send vst param perform edit : id ", id, " name ", descriptor.mName, " value ",
                 normalized);
        return;
    }

    if (origin >= kEditOriginFirstController && (slot == 1 || slot == 2) && mMappingMgr != nullptr)
    {
        std::int32_t destination = -1;
        if (mMappingMgr->FindMappingOfParam(static_cast<std::int32_t>(id), destination))
            return;
    }
    if (mPlugIns != nullptr)
    {
        const PlugInsManager::Plugin* entry = mPlugIns->GetActivePlugin(slot);
        if (entry == nullptr || !entry->HasEngine() || entry->mBindingPending)
            return;
    }
    float limited = 0.0f;
    if (FindPolyLimiterOverride(slot, id, limited))
        SendParamToProcessor(id, ParamValue(limited));
    else
        SendParamToProcessor(id, value);
}

void BaseController::SendParamToProcessor(ParamId id, const ParamValue& value)
{
    const std::string start = "Processor: could not process internal paramdata (id:" + std::to_string(id) +
                              ", name:" + GetParamDescriptor(id).mName;
    if (mPlugIns == nullptr || mProcessData == nullptr)
    {
        VLOG("parameters", 4, start, ") PluginManager or ProcessDataMgr not initialized");
        return;
    }
    float floatValue = 0.0f;
    const void* bytes = value.GetData();
    if (value.IsFloat())
    {
        floatValue = value.GetFloat();
        bytes = &floatValue;
    }
    if (!mProcessData->PushParamDataFromProcessorNotify(id, bytes, value.GetSize(), *mPlugIns))
        VLOG("parameters", 4, start, ")");
}

// Host family 1 follows a mappable parameter's gesture on the parameter its
// mapping drives when that one is the host's to see.
std::optional<ParamId> BaseController::HostGestureTargetOfMapping(ParamId id)
{
    const ParameterDescriptor& descriptor = GetParamDescriptor(id);
    if ((descriptor.mMappingFlags & kMappingFlagMappable) == 0 || mHostKind != 1 || mMappingMgr == nullptr ||
        getComponentHandler() == nullptr)
        return std::nullopt;
    std::int32_t destination = -1;
    ParamMappingEntry entry;
    if (mMappingMgr->FindMappingTarget(static_cast<std::int32_t>(id), destination, 0) ||
        !mMappingMgr->FindMappingOfParam(id, entry) || !HostKnowsId(entry.mTargetId))
        return std::nullopt;
    return entry.mTargetId;
}

void BaseController::beginEdit(ChangeSource origin, ParamId id)
{
    if (PluginMessageLoop::GetInstance().IsMessageThreadOrLocked())
    {
        // Gestures that never end are forgotten, oldest first.
        if (mOpenGestures.size() >= kMaxNestedEdits)
            mOpenGestures.erase(mOpenGestures.begin());
        mOpenGestures.push_back(id);
    }
    if (HostKnowsId(id) && getComponentHandler() != nullptr)
        SingleComponentEffect::beginEdit(id);
    if (const auto target = HostGestureTargetOfMapping(id))
        SingleComponentEffect::beginEdit(*target);
    if (mUndoSystem != nullptr && ShouldRecordParamUndo(origin, id))
        mUndoSystem->BeginParamEdit(id);
}

void BaseController::endEdit(ChangeSource, ParamId id)
{
    if (const auto target = HostGestureTargetOfMapping(id))
        SingleComponentEffect::endEdit(*target);
    if (HostKnowsId(id) && getComponentHandler() != nullptr)
        SingleComponentEffect::endEdit(id);
    // Also for a gesture the recorder did not accept when it began: an id
    // left in the set would hold every later change in one transaction.
    if (mUndoSystem != nullptr)
        mUndoSystem->EndParamEdit(id);
    if (!PluginMessageLoop::GetInstance().IsMessageThreadOrLocked())
        return;
    const auto open = std::find(mOpenGestures.begin(), mOpenGestures.end(), id);
    if (open == mOpenGestures.end())
        return;
    mOpenGestures.erase(open);
    if (mOpenGestures.empty() && mValuesMovedUnseen)
    {
        // The gesture's end is the moment the host reads what it moved.
        mValuesHeldSince.reset();
        if (mValuesRereadQueued && mMessageListener != nullptr &&
            mMessageListener->isTimerRunning(BaseControllerMessageListener::kTimerValuesReread))
        {
            mMessageListener->stopTimer(BaseControllerMessageListener::kTimerValuesReread);
            mValuesRereadQueued = false;
        }
        RequestValuesReread();
    }
}

Steinberg::tresult PLUGIN_API BaseController::setParamNormalized(Steinberg::Vst::ParamID tag,
                                                                 Steinberg::Vst::ParamValue value)
{
    try
    {
        // The load sets the values: what the host sends meanwhile is dropped.
        const auto refusedWhileLoading = [this] {
            if (mPresetManager == nullptr || !mPresetManager->IsPresetLoading())
                return false;
            VLOG("parameters", 3, "Preset is loading : do not process host event.");
            return true;
        };
        if (refusedWhileLoading())
            return Steinberg::kResultFalse;
        VLOG("parameters", 1, "Controller::setParamNormalized(cc:", tag, ") ", value);
        if (value < 0.0)
            return value == -1.0 ? Steinberg::kResultOk : Steinberg::kResultFalse;
        if (value > 1.0 || value != value)
            return Steinberg::kResultFalse;
        // MIDI helper and program-change parameters, and the helper reset of a
        // parameter that a controller drives.
        {
            Steinberg::tresult midiResult = Steinberg::kResultFalse;
            if (HandleMidiParamNormalized(tag, value, midiResult))
                return midiResult;
        }
        // The parameter objects belong to the message thread: a host without a
        // run loop calls from its own thread, which holds the loop meanwhile; a
        // thread that cannot hold it hands the edit over, in call order.
        PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
        const auto handOver = [&] {
            if (getParameterObject(tag) == nullptr)
                return Steinberg::kResultFalse;
            if (!PostControllerMessage(BaseControllerMessageListener::kHostEdit, 0, tag,
                                       ParamValue(static_cast<float>(value))))
            {
                VLOG("parameters", 3, "host edit of param ", tag, " dropped: no message listener");
                return Steinberg::kResultFalse;
            }
            return Steinberg::kResultOk;
        };
        if (!loop.CanHoldMessageThread())
            return handOver();
        Steinberg::tresult result = Steinberg::kResultOk;
        loop.RunLocked([&] {
            // A state handed over before this edit comes first.
            ApplyPendingHostState();
            // A load that began while this call waited for the message thread.
            result = refusedWhileLoading() ? Steinberg::kResultFalse : ApplyHostEdit(tag, value);
        });
        return result;
    }
    catch (const std::exception& e)
    {
        VLOG("internal", 4, "assert fail  => setParamNormalized\nat file : ", SourceBaseName(__FILE__), ":", __LINE__,
             "\n", e.what());
    }
    catch (...)
    {
        VLOG("internal", 4, "assert fail  => \nat file : ", SourceBaseName(__FILE__), ":", __LINE__);
    }
    return Steinberg::kResultFalse;
}

Steinberg::tresult BaseController::ApplyHostEdit(ParamId tag, double value)
{
    if (tag != kNoId)
    {
        if (ParamInterface* param = FindParamInterface(tag))
        {
            const ParamValue held = param->GetValue();
            if (held.IsFloat() && held.GetFloat() == static_cast<float>(value))
            {
                NoteHostHolds(tag, value);
                return Steinberg::kResultOk;
            }
        }
    }
    Steinberg::Vst::Parameter* parameter = getParameterObject(tag);
    if (parameter == nullptr)
        return Steinberg::kResultFalse;
    NoteHostHolds(tag, value);
    parameter->setNormalized(value);
    // Nested host edits (a host answering a report) keep the outer one. An
    // edit the host hands over while it reads the values again is an edit
    // of its own.
    const std::optional<ParamId> outer = mHostEditId;
    {
        if (!outer)
            mHostEditId = tag;
        struct Restore
        {
            std::optional<ParamId>& mSlot;
            std::optional<ParamId> mValue;
            ~Restore() { mSlot = mValue; }
        } restore{mHostEditId, outer};
        performEdit(kEditOriginHost, tag, ParamValue(static_cast<float>(value)));
    }
    if (!outer && mHostValuesMoved)
    {
        mHostValuesMoved = false;
        if (mInitialized)
            RestartHost(Steinberg::Vst::kParamValuesChanged);
    }
    return Steinberg::kResultOk;
}

void BaseController::PostControllerMessage(std::int32_t kind, std::uint32_t argument, float value)
{
    if (kind == BaseControllerMessageListener::kRefreshSlot)
    {
        RequestSlotRefresh(static_cast<ChangeSource>(argument), 0);
        return;
    }
    if (!PluginMessageLoop::GetInstance().IsMessageThreadOrLocked() &&
        juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        if (!PostControllerMessage(kind, argument, kNoId, ParamValue(value)))
            VLOG("internal", 3, "message of kind ", kind, " dropped: no message listener");
        return;
    }
    if (mMessageListener != nullptr)
        mMessageListener->handleMessage(
            BaseControllerMessageListener::PostMessageToMessageQueue(kind, argument, kNoId, ParamValue(value)));
}

void BaseController::RequestSlotRefresh(ChangeSource origin, std::uint32_t slot)
{
    if (slot < kSlotCount)
        mRefreshPending[slot] = true;
    if (slot == 0)
    {
        mRefreshPending[1] = true;
        mRefreshPending[2] = true;
    }
    const auto kind = BaseControllerMessageListener::kRefreshSlot;
    if (!PluginMessageLoop::GetInstance().IsMessageThreadOrLocked() &&
        juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        if (!PostControllerMessage(kind, static_cast<std::uint32_t>(origin), slot, ParamValue(0.0f)))
            VLOG("internal", 3, "refresh of slot ", slot, " dropped: no message listener");
        return;
    }
    if (mMessageListener != nullptr)
        mMessageListener->handleMessage(BaseControllerMessageListener::PostMessageToMessageQueue(
            kind, static_cast<std::uint32_t>(origin), slot, ParamValue(0.0f)));
}

void BaseController::RefreshSlotParameters(std::uint32_t slot, ChangeSource origin)
{
    if (slot >= kSlotCount)
        return;
    std::optional<ParamId> presetLoading;
    if ((slot == 1 || slot == 2) && !mPresetLoading.load())
    {
        presetLoading = mReservedIds.GetGeneralParamId(slot, kGeneralPresetLoading);
        if (presetLoading)
        {
            VLOG("gui", 2, "[Controller] set param PresetLoading to 1");
            performEdit(kEditOriginMacro, *presetLoading, ParamValue(1.0f));
        }
    }
    mRefreshPending[slot] = false;
    const std::uint32_t instrument = mSlotInstrumentIds[slot];
    const InstrumentParamDesc* descriptions =
        instrument != 0 ? mInstrumentParamDescProxy.GetInstrumentParamDesc(instrument) : nullptr;
    if (descriptions != nullptr)
    {
        const ParamId slotBase = slot * kParamIdSlotStride;
        const MidiHelperSet* helpers = GetSlotParamRange(slotBase).mParams->mHelpers.get();
        auto refresh = [&](const ParameterDescriptorList& list, ParamId flag, bool hostVisible) {
            for (std::size_t index = 0; index < list.size(); ++index)
            {
                const ParameterDescriptor& descriptor = list[index];
                const ParamId id = (slotBase + static_cast<ParamId>(index)) | flag;
                // A helper's listeners are told its value without making it an object.
                if (hostVisible && helpers != nullptr && helpers->HoldsIndex(static_cast<std::uint32_t>(index)) &&
                    helpers->FindMadeParam(static_cast<std::uint32_t>(index)) == nullptr)
                {
                    if ((descriptor.mFlags & kParamFlagIgnoreOnLoad) == 0 &&
                        (origin != kEditOriginPresetLock || (descriptor.mFlags & kParamFlagSavedInPreset) != 0))
                        mNotifier.Notify(
                            id,
                            ParamValue(static_cast<float>(helpers->GetHostValue(static_cast<std::uint32_t>(index)))),
                            origin);
                    continue;
                }
                auto* param = dynamic_cast<BaseParameter*>(FindParamInterface(id));
                if (param == nullptr || (descriptor.mFlags & kParamFlagIgnoreOnLoad) != 0 ||
                    (origin == kEditOriginPresetLock && (descriptor.mFlags & kParamFlagSavedInPreset) == 0))
                    continue;
                if (hostVisible && IsStoreOnly(origin) && (descriptor.mFlags & kParamFlagOptimizeLoad) != 0 &&
                    !param->IsChanged())
                    continue;
                // Told, the value is no longer pending: the next load's
                // "optimizeload" filter asks about that load's changes only.
                param->NotifyListeners(origin);
            }
        };
        refresh(descriptions->mInternalParamDescriptors, kInternalParamIdFlag, false);
        refresh(descriptions->mVstParamDescriptors, 0, true);
    }
    if (presetLoading && !mPresetLoading.load())
    {
        VLOG("gui", 2, "[Controller] set param PresetLoading to 0");
        performEdit(kEditOriginMacro, *presetLoading, ParamValue(0.0f));
    }
}

bool BaseController::FindPolyLimiterOverride(std::uint32_t slot, ParamId id, float& outValue)
{
    if (slot >= kSlotCount)
        return false;
    const PolyLimiter* limiter = mInstrumentSlots[0][slot].mRecord.mPolyLimiter.get();
    if (limiter == nullptr)
        return false;
    for (const PolyLimiter::EngineOverride& entry : limiter->GetEngineOverrides())
    {
        if (entry.mEnabled && entry.mId == id)
        {
            outValue = entry.mValue;
            return true;
        }
    }
    return false;
}
} // namespace Veloran::WrapperLib
