// The component as its editor, actions and preset manager reach the
// parameters: edits, names, listeners and the reserved parameters.

#include "basictools/Log.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerInternals.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Veloran::WrapperLib
{
namespace
{
// The "no parameter" id. With each of its bits set it would also read as an internal id with a
// very high index, so the lookups here test for it before they resolve or use a parameter.
constexpr ParamId kNoId = 0xFFFFFFFFu;

} // namespace

// Null covers three cases: the reserved id, an id that resolves to nothing, and an interface that
// is not a BaseParameter, since the dynamic_cast turns both a null and a foreign type into null.
// Callers therefore need one null check and no type check.
BaseParameter* BaseController::FindBaseParameter(ParamId id)
{
    if (id == kNoId)
        return nullptr;
    return dynamic_cast<BaseParameter*>(FindParamInterface(id));
}

// Resolves an id to its description by splitting it into slot, internal flag and index. The
// pointer refers to the element inside the instrument's own list, so a setter writing through it
// changes the stored description, not a copy.
ParameterDescriptor* BaseController::FindSlotDescriptor(ParamId id)
{
    const std::uint32_t slot = GetParamIdSlot(id);
    // Must stay ahead of the array access below: a slot outside the range would read past
    // mSlotInstrumentIds.
    if (id == kNoId || slot >= kSlotCount)
        return nullptr;
    // The key is the instrument id held by the slot, not the slot number itself.
    InstrumentParamDesc* descriptions = mInstrumentParamDescProxy.GetInstrumentParamDesc(mSlotInstrumentIds[slot]);
    if (descriptions == nullptr)
        return nullptr;
    // Internal and host-visible parameters have separate lists, each with its own index range.
    // Index 3 therefore names two different descriptors depending on the internal flag, and
    // picking the wrong list would return a plausible but wrong entry.
    ParameterDescriptorList& list =
        IsInternalParamId(id) ? descriptions->mInternalParamDescriptors : descriptions->mVstParamDescriptors;
    const std::uint32_t index = GetParamIdIndex(id);
    return index < list.size() ? &list[index] : nullptr;
}

// Renames the live parameter and, where the host can see it, asks the host to read the titles
// again. The early return on an equal name keeps repeated calls from causing needless restarts.
void BaseController::SetParamName(ParamId id, const std::string& name)
{
    BaseParameter* param = FindBaseParameter(id);
    if (param == nullptr || param->GetName() == name)
        return;
    // An empty name means "back to the default": the descriptor's display name is used instead of
    // a blank title.
    param->SetName(name.empty() ? GetSlotDescriptor(id).mDisplayName : name);
    // A restart needs a connected handler and an initialized component. Internal ids are left out
    // because a changed title concerns the host only for parameters it is shown.
    if (getComponentHandler() != nullptr && mInitialized && !IsInternalParamId(id))
        RestartHost(Steinberg::Vst::kParamTitlesChanged);
}

void BaseController::SetParamDefaultNormalized(ParamId id, double normalized)
{
    // The stored default has float precision, so 0.1 comes back as roughly 0.1000000015. Compare
    // defaults with a tolerance.
    if (BaseParameter* param = FindBaseParameter(id))
        param->SetDefaultNormalized(static_cast<float>(normalized));
}

// Updates two places independently: the live parameter, if it is a VstParam, and the descriptor.
// Either may be missing without stopping the other. The result is the descriptor's mapping after
// the assignment, or the argument unchanged when there is no descriptor.
ParamMapping BaseController::SetParamMapping(ParamId id, const ParamMapping& mapping)
{
    if (auto* param = dynamic_cast<VstParam*>(FindBaseParameter(id)))
        param->SetMapping(mapping);
    ParameterDescriptor* descriptor = FindSlotDescriptor(id);
    if (descriptor == nullptr)
        return mapping;
    descriptor->mMapping = mapping;
    return descriptor->mMapping;
}

void BaseController::SetParamUnit(ParamId id, const std::string& unit)
{
    // The live parameter and the descriptor both hold the unit; changing only one would leave them
    // disagreeing.
    if (BaseParameter* param = FindBaseParameter(id))
        param->SetUnit(unit);
    if (ParameterDescriptor* descriptor = FindSlotDescriptor(id))
        descriptor->mUnit = unit;
}

// Hands out a change source number on each call, even when the id or listener is missing and
// nothing gets registered. Unlike RegisterParamListener, it neither checks that the parameter
// exists nor throws.
std::uint32_t BaseController::RegisterController(ParamId id, IParamListener* listener)
{
    const std::uint32_t source = mChangeSourceCounter;
    // 11, 13, 15, ..., 4294967295, then 13 again.
    mChangeSourceCounter = static_cast<std::uint32_t>((std::uint64_t(source) - 10u) % 0xFFFFFFF4ull) + 12u;
    if (id != kNoId && listener != nullptr)
        mNotifier.AddListener(id, listener);
    return source;
}

// The line number is passed in because __LINE__ has to be expanded at the call site; used here it
// would point at this helper. The second value logged is the id with its internal flag masked off.
void BaseController::LogMissingParam(ParamId id, const char* idName, const char* operation, int line)
{
    VLOG("internal", 4, "\n[LOG] ## ", idName, " = ", id, "\n[LOG] ## InternalParamIds::GetParamIndex(", idName,
         ") = ", id & ~kInternalParamIdFlag, ComponentInternals::ComponentSourceLocation(line, operation));
}

// An id without a parameter is logged and the call returns, where RegisterParamListener throws.
void BaseController::UnregisterController(ParamId id, IParamListener* listener)
{
    if (id == kNoId)
        return;
    if (FindParamInterface(id, GetSlotParamRange(id)) == nullptr)
    {
        LogMissingParam(id, "inParamId", "Veloran::WrapperLib::BaseController::UnregisterController", __LINE__);
        return;
    }
    UnregisterParamListener(id, listener);
}

// Moves a listener from one parameter to another, old id first. The halves are independent: a
// missing old parameter is logged and the new registration still goes ahead. Passing kNoId for
// either id turns this into a plain add or a plain remove.
void BaseController::ChangeRegisteredController(IParamListener* listener, ParamId oldId, ParamId newId)
{
    static constexpr const char* kOperation = "Veloran::WrapperLib::BaseController::ChangeRegisteredController";
    if (oldId != kNoId)
    {
        if (FindParamInterface(oldId, GetSlotParamRange(oldId)) != nullptr)
            UnregisterParamListener(oldId, listener);
        else
            LogMissingParam(oldId, "inOldParamId", kOperation, __LINE__);
    }
    if (newId == kNoId)
        return;
    if (FindParamInterface(newId, GetSlotParamRange(newId)) == nullptr)
    {
        LogMissingParam(newId, "inNewParamId", kOperation, __LINE__);
        return;
    }
    if (listener != nullptr)
        mNotifier.AddListener(newId, listener);
}

namespace
{
// Marked noreturn so that functions returning a reference can end with this call and need no
// return value after it.
[[noreturn]] void RaiseMissing(ParamId id)
{
    VLOG("internal", 4, "paraminterface is null \n[LOG] ## inParamId = ", id,
         "\n[LOG] ## InternalParamIds::IsInternalParam(inParamId) = ", IsInternalParamId(id) ? 1 : 0);
    throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
}
} // namespace

ParamInterface& BaseController::GetParamInterface(ParamId id)
{
    // The kNoId test comes first in the expression, so the reserved id goes straight to the throw
    // without a lookup.
    if (ParamInterface* param = id == kNoId ? nullptr : FindParamInterface(id, GetSlotParamRange(id)))
        return *param;
    RaiseMissing(id);
}

// Throws std::out_of_range for an id without a parameter, before any listener is added. A null
// listener is allowed and makes this a checked lookup.
ParamInterface& BaseController::RegisterParamListener(ParamId id, IParamListener* listener)
{
    // Read once and used for both the lookup and the choice of listener list, so the listener is
    // filed with the same set in which the parameter was found.
    const SlotParamRange range = GetSlotParamRange(id);
    ParamInterface* param = id == kNoId ? nullptr : FindParamInterface(id, range);
    if (param == nullptr)
        RaiseMissing(id);
    if (listener != nullptr)
    {
        // A preset prepared on the loader's thread registers on the set it
        // fills; the registrations go live with it.
        if (range.mAlternate)
            mNotifier.AddPendingListener(id, listener);
        else
            mNotifier.AddListener(id, listener);
    }
    return *param;
}

// Shared lookup behind the reserved-parameter methods: kind 0 is general, 1 is reserved vst, any
// other value is reserved internal. Empty means the slot or entry is out of range, or the table
// has no id for it.
std::optional<ParamId> BaseController::ReservedId(unsigned kind, std::uint32_t entry, std::uint32_t slot)
{
    // The table reads the set of the calling thread (alternate while a
    // preset of layout kind 1 is prepared).
    if (slot >= kSlotCount)
        return std::nullopt;
    switch (kind)
    {
    case 0:
        // Each kind has its own entry limit, tested before the table is touched.
        return entry < kGeneralCount ? mReservedIds.GetGeneralParamId(slot, entry) : std::nullopt;
    case 1:
        return entry < kReservedVstCount ? mReservedIds.GetReservedVstParamId(slot, entry) : std::nullopt;
    default:
        return entry < kReservedInternalCount ? mReservedIds.GetReservedInternalParamId(slot, entry) : std::nullopt;
    }
}

// False means only that there is no such reserved id. If the id exists but its parameter does not,
// RegisterParamListener throws instead.
bool BaseController::AddReservedInternalListener(std::uint32_t entry, std::uint32_t slot, IParamListener* listener)
{
    const auto id = ReservedId(2, entry, slot);
    if (!id)
        return false;
    RegisterParamListener(*id, listener);
    return true;
}

bool BaseController::RemoveReservedInternalListener(std::uint32_t entry, std::uint32_t slot, IParamListener* listener)
{
    const auto id = ReservedId(2, entry, slot);
    if (!id)
        return false;
    // Goes straight to the notifier-side removal, without the existence check and log that
    // UnregisterController performs.
    UnregisterParamListener(*id, listener);
    return true;
}

bool BaseController::AddReservedSlotListener(std::uint32_t entry, std::uint32_t slot, IParamListener* listener)
{
    const auto id = ReservedId(0, entry, slot);
    if (!id)
        return false;
    RegisterParamListener(*id, listener);
    return true;
}

bool BaseController::RemoveReservedSlotListener(std::uint32_t entry, std::uint32_t slot, IParamListener* listener)
{
    const auto id = ReservedId(0, entry, slot);
    if (!id)
        return false;
    UnregisterParamListener(*id, listener);
    return true;
}

// Null when the slot has no such reserved id; an id whose parameter cannot be found still throws
// from GetParamInterface.
ParamInterface* BaseController::GetReservedSlotParamInterface(std::uint32_t entry, std::uint32_t slot)
{
    const auto id = ReservedId(0, entry, slot);
    return id ? &GetParamInterface(*id) : nullptr;
}

// The component's own commands look reserved parameters up by identifier:
// one the instrument does not define must simply not match, where this getter
// throws.
ParamInterface& BaseController::GetReservedVstParamInterface(std::uint32_t entry, std::uint32_t slot)
{
    const auto id = ReservedId(1, entry, slot);
    // The entry is tested again here because the id may be missing precisely because entry is out
    // of range, and the name table must not be read with it.
    if (!id)
        throw std::out_of_range(std::string("ParamInterface for reserved vst ") +
                                (entry < kReservedVstCount ? kReservedVstParamNames[entry] : "") + " not found");
    return GetParamInterface(*id);
}

ParamInterface& BaseController::GetReservedInternalParamInterface(std::uint32_t entry, std::uint32_t slot)
{
    const auto id = ReservedId(2, entry, slot);
    if (!id)
        throw std::out_of_range(std::string("ParamInterface for reserved internal ") +
                                (entry < kReservedInternalCount ? kReservedInternalParamNames[entry] : "") +
                                " not found");
    return GetParamInterface(*id);
}

// Tells whether an id is reserved, not whether its parameter can be found: the getter may still
// throw after a true.
bool BaseController::HasReservedVstParam(std::uint32_t entry, std::uint32_t slot)
{
    return ReservedId(1, entry, slot).has_value();
}

bool BaseController::HasReservedInternalParam(std::uint32_t entry, std::uint32_t slot)
{
    return ReservedId(2, entry, slot).has_value();
}

Steinberg::Vst::ParamValue PLUGIN_API BaseController::getParamNormalized(Steinberg::Vst::ParamID tag)
{
    // A host only ever reads a normalised value: a MIDI helper's "no value
    // yet" (-1) reads as 0.
    if (const auto* parameter = dynamic_cast<const VstParam*>(getParameterObject(tag)))
        return std::clamp(parameter->GetHostValue(), 0.0, 1.0);
    if (const MidiHelperSet* helpers = FindLiveHelpers(tag))
        return std::clamp(helpers->GetHostValue(tag), 0.0, 1.0);
    return std::clamp(SingleComponentEffect::getParamNormalized(tag), 0.0, 1.0);
}

Steinberg::int32 PLUGIN_API BaseController::getParameterCount()
{
    const MidiHelperSet* helpers = mSlotParams[0].mHelpers.get();
    // Counts the container's objects plus the helpers of slot 0. getParameterInfo must accept the
    // same range, since a host walks indices from 0 up to this count.
    return parameters.getParameterCount() +
           (helpers != nullptr ? static_cast<Steinberg::int32>(helpers->GetCount()) : 0);
}

Steinberg::tresult PLUGIN_API BaseController::getParameterInfo(Steinberg::int32 paramIndex,
                                                               Steinberg::Vst::ParameterInfo& info)
{
    // A negative index would reach the container's checked access.
    if (paramIndex < 0)
        return Steinberg::kResultFalse;
    const Steinberg::int32 objects = parameters.getParameterCount();
    if (paramIndex < objects)
        return SingleComponentEffect::getParameterInfo(paramIndex, info);
    const MidiHelperSet* helpers = mSlotParams[0].mHelpers.get();
    // Slot 0's index is its id: the helpers sit right after the objects.
    if (helpers == nullptr || !helpers->HoldsIndex(static_cast<std::uint32_t>(paramIndex)))
        return Steinberg::kResultFalse;
    helpers->GetInfo(static_cast<std::uint32_t>(paramIndex), info);
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API BaseController::getParamStringByValue(Steinberg::Vst::ParamID tag,
                                                                    Steinberg::Vst::ParamValue valueNormalized,
                                                                    Steinberg::Vst::String128 string)
{
    // Helpers are not objects in the SDK's container, so the base class could not convert their
    // values. This method and the three conversions after it ask the helpers first and leave other
    // tags to the base.
    if (const MidiHelperSet* helpers = FindLiveHelpers(tag))
    {
        helpers->ToString(tag, valueNormalized, string);
        return Steinberg::kResultTrue;
    }
    return SingleComponentEffect::getParamStringByValue(tag, valueNormalized, string);
}

Steinberg::tresult PLUGIN_API BaseController::getParamValueByString(Steinberg::Vst::ParamID tag,
                                                                    Steinberg::Vst::TChar* string,
                                                                    Steinberg::Vst::ParamValue& valueNormalized)
{
    if (const MidiHelperSet* helpers = FindLiveHelpers(tag))
        return helpers->FromString(tag, string, valueNormalized) ? Steinberg::kResultTrue : Steinberg::kResultFalse;
    return SingleComponentEffect::getParamValueByString(tag, string, valueNormalized);
}

Steinberg::Vst::ParamValue PLUGIN_API BaseController::normalizedParamToPlain(Steinberg::Vst::ParamID tag,
                                                                             Steinberg::Vst::ParamValue valueNormalized)
{
    if (const MidiHelperSet* helpers = FindLiveHelpers(tag))
        return helpers->ToPlain(tag, valueNormalized);
    return SingleComponentEffect::normalizedParamToPlain(tag, valueNormalized);
}

Steinberg::Vst::ParamValue PLUGIN_API BaseController::plainParamToNormalized(Steinberg::Vst::ParamID tag,
                                                                             Steinberg::Vst::ParamValue plainValue)
{
    if (const MidiHelperSet* helpers = FindLiveHelpers(tag))
        return helpers->ToNormalized(tag, plainValue);
    return SingleComponentEffect::plainParamToNormalized(tag, plainValue);
}


// The base call, the reset and the comparison run under the message loop's lock, so the held
// values are not seen half changed. A null handler also clears them but reports nothing.
Steinberg::tresult PLUGIN_API BaseController::setComponentHandler(Steinberg::Vst::IComponentHandler* handler)
{
    Steinberg::tresult result = Steinberg::kResultFalse;
    bool moved = false;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        result = SingleComponentEffect::setComponentHandler(handler);
        ResetHostHeldValues();
        moved = handler != nullptr && mInitialized && HostValuesDifferFromDefaults();
    });
    // Posted, not called: a host is still setting the instance up inside
    // this call and may not take a restart yet. Not from the plug-in's own
    // message thread, which is not the host's: the first activation reports
    // on the host's thread.
    if (moved && !MessageThreadIsOwn() &&
        !PostControllerMessage(BaseControllerMessageListener::kReportInitialValues, 0, 0, ParamValue(0.0f)))
        VLOG("parameters", 3, "no message thread: the initial values are not reported to the host");
    return result;
}

// Walks helpers as well as objects, because it uses this class's count and info methods. Read-only
// parameters are skipped. The clamp in getParamNormalized matters here: a helper without a value
// reads 0 and so equals a default of 0.
bool BaseController::HostValuesDifferFromDefaults()
{
    for (Steinberg::int32 i = 0, count = getParameterCount(); i < count; ++i)
    {
        Steinberg::Vst::ParameterInfo info{};
        if (getParameterInfo(i, info) == Steinberg::kResultOk &&
            (info.flags & Steinberg::Vst::ParameterInfo::kIsReadOnly) == 0 &&
            std::fabs(getParamNormalized(info.id) - info.defaultNormalizedValue) > 1e-9)
            return true;
    }
    return false;
}

bool BaseController::MessageThreadIsOwn()
{
    const PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
    return loop.IsOwnThreadRunning() && !loop.IsHostRunLoopAttached();
}

void BaseController::ReportInitialValues()
{
    // Tested at the time of reporting, since a posted request can arrive after the component's
    // state has changed.
    if (mInitialized && !mTerminating)
        RestartHost(Steinberg::Vst::kParamValuesChanged);
}

void BaseController::ResetHostHeldValues()
{
    // A new handler knows the declared defaults only.
    mHostHeldValues.clear();
    mHostValuesTellQueued = false;
}

// Records what the host already has, so TellHostMovedValues does not send it back: after noting
// 0.5, a parameter still at 0.5 produces no edit.
void BaseController::NoteHostHolds(Steinberg::Vst::ParamID id, double value)
{
    mHostHeldValues[id] = value;
}

void BaseController::QueueTellHostMovedValues()
{
    // Before its first activation a host is still setting the instance up
    // (its controls, a state it restores): edits told then could be handed
    // to the processor after that state and play over it. The activation
    // tells what moved.
    if (mHostValuesTellQueued || !mActivatedOnce || !mInitialized || mTerminating || getComponentHandler() == nullptr)
        return;
    // At once on the message thread: a tell that waited could carry values
    // older than an edit the host makes meanwhile, and write over it.
    if (PluginMessageLoop::GetInstance().IsMessageThreadOrLocked())
    {
        TellHostMovedValues();
        return;
    }
    // The flag is set only when the post succeeds, so further calls merge into the one waiting.
    // After a failed post it stays false and the next call can try again.
    if (PostControllerMessage(BaseControllerMessageListener::kTellHostValues, 0, 0, ParamValue(0.0f)))
        mHostValuesTellQueued = true;
    else
        VLOG("parameters", 2, "no message thread: the host is told the moved values later");
}

void BaseController::TellHostMovedValues()
{
    // Cleared before the checks below, so that leaving early does not block later requests.
    mHostValuesTellQueued = false;
    if (!mInitialized || mTerminating || getComponentHandler() == nullptr)
        return;
    // A load or state under way: asked again shortly, once it is done.
    if (mStateRestoreDepth > 0 || mPresetLoading.load() || mPresetLoadingMark.load() ||
        (mPresetManager != nullptr && mPresetManager->IsPresetLoading()))
    {
        if (mMessageListener != nullptr)
        {
            // Set again because the timer now stands for the pending tell; other requests return
            // early until it has run.
            mHostValuesTellQueued = true;
            mMessageListener->startTimer(BaseControllerMessageListener::kTimerTellHostValues, 20);
        }
        return;
    }
    for (Steinberg::int32 i = 0, count = parameters.getParameterCount(); i < count; ++i)
    {
        const Steinberg::Vst::Parameter* parameter = parameters.getParameterByIndex(i);
        if (parameter == nullptr)
            continue;
        const Steinberg::Vst::ParameterInfo& info = parameter->getInfo();
        if ((info.flags & Steinberg::Vst::ParameterInfo::kIsReadOnly) != 0)
            continue;
        // A value under the user's gesture reaches the host with it.
        if (std::find(mOpenGestures.begin(), mOpenGestures.end(), info.id) != mOpenGestures.end())
            continue;
        const auto known = mHostHeldValues.find(info.id);
        // No entry means the host still assumes the declared default. With default 0.5 and current
        // value 0.7, the first pass sends 0.7 and records it; a second pass finds no difference
        // and sends nothing.
        const double held = known != mHostHeldValues.end() ? known->second : info.defaultNormalizedValue;
        const double value = getParamNormalized(info.id);
        if (std::fabs(value - held) <= 1e-7)
            continue;
        // Recorded before the edit goes out, so a call that comes back from the host during
        // performEdit already finds this value as held.
        mHostHeldValues[info.id] = value;
        // The qualified calls bypass any override in this class. VST3 expects performEdit between
        // beginEdit and endEdit, so each value travels as its own short gesture.
        SingleComponentEffect::beginEdit(info.id);
        SingleComponentEffect::performEdit(info.id, value);
        SingleComponentEffect::endEdit(info.id);
    }
}

} // namespace Veloran::WrapperLib
