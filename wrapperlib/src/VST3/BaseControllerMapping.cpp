// Macro and hardware mapping of the slots: the mapping manager built with the
// component, its configuration and slot set-up at initialisation, and the
// component's side of its services.

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMappingHosts.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"

#include <cstring>
#include <iterator>
#include <optional>

namespace Veloran::WrapperLib
{
namespace
{
// Stands for "no parameter": the lookups and listener calls below turn it away, and
// MarkPresetModified passes it on when no single parameter is meant.
constexpr ParamId kNoId = 0xFFFFFFFFu;

// "_Slot<n>_<name>" names a parameter of part n; anything else one of slot 0.
std::pair<std::uint32_t, std::string> SplitSlotKey(const std::string& key)
{
    // "_Slot2_Cutoff" gives {2, "Cutoff"}. "_Slot3_Cutoff" has no valid part digit and "_Slot1_"
    // has no name after the prefix, so both come back whole with slot 0. The length is tested
    // first, which keeps the character reads within the string.
    constexpr std::string_view kPrefix = "_Slot";
    if (key.size() > kPrefix.size() + 2 && key.compare(0, kPrefix.size(), kPrefix) == 0 && key[kPrefix.size()] >= '0' &&
        key[kPrefix.size()] <= '2' && key[kPrefix.size() + 1] == '_')
        return {static_cast<std::uint32_t>(key[kPrefix.size()] - '0'), key.substr(kPrefix.size() + 2)};
    return {0, key};
}
} // namespace

// ---- The mapping manager's host ----------------------------------------------

BaseController::MappingHost::MappingHost(BaseController& component)
    : ParamMappingDescriptionsHost(component.mInstrumentParamDescProxy,
                                   [&component](std::uint32_t slot) {
                                       // Looked up on each call instead of being stored, so the
                                       // host follows a change of the current table or of a slot's
                                       // instrument.
                                       return component.GetSlotInstrumentIdInTable(component.GetCurrentTable(), slot);
                                   }),
      mComponent(component)
{}

std::string BaseController::MappingHost::GetInstrumentName(std::uint32_t instrumentId) const
{
    return JuceVeloranLib::GetInstrumentName(instrumentId, false);
}

// Needs both a description and a live parameter object for the id. When either is missing the
// result is false and outValue keeps what it held.
bool BaseController::MappingHost::GetParamValue(ParamId id, ParamValue& outValue) const
{
    if (id == kNoId || GetParamDescriptor(id) == nullptr)
        return false;
    BaseParameter* param = mComponent.FindBaseParameter(id);
    if (param == nullptr)
        return false;
    outValue = param->GetValue();
    return true;
}

void BaseController::MappingHost::PerformEdit(ChangeSource source, ParamId id, const ParamValue& value)
{
    mComponent.performEdit(source, id, value);
}

// The name is resolved against the instrument in slot 0 only. An empty slot 0 and an unknown name
// both give nullopt.
std::optional<ParamId> BaseController::MappingHost::FindReservedParam(const std::string& name) const
{
    const std::uint32_t instrument = GetSlotInstrumentId(0);
    if (instrument == 0)
        return std::nullopt;
    const auto id = mComponent.mInstrumentParamDescProxy.GetParamIdFromNameInSlot(instrument, 0, name);
    if (!id)
        return std::nullopt;
    return static_cast<ParamId>(*id);
}

// A missing id or a null listener is ignored. Listeners are added to the notifier directly, while
// their removal goes through the component's UnregisterParamListener.
void BaseController::MappingHost::RegisterParamListener(ParamId id, IParamListener* listener)
{
    if (id != kNoId && listener != nullptr)
        mComponent.mNotifier.AddListener(id, listener);
}

void BaseController::MappingHost::RemoveParamListener(ParamId id, IParamListener* listener)
{
    if (id != kNoId)
        mComponent.UnregisterParamListener(id, listener);
}

void BaseController::MappingHost::SetParamName(ParamId id, const std::string& name)
{
    mComponent.SetParamName(id, name);
}

void BaseController::MappingHost::RecordParamUndo(ChangeSource source, ParamId id, float value, bool isMacro)
{
    mComponent.RecordParamUndo(source, id, ParamValue(value), isMacro);
}

void BaseController::MappingHost::BeginParamEdit(ChangeSource source, ParamId id)
{
    mComponent.beginEdit(source, id);
}

void BaseController::MappingHost::EndParamEdit(ChangeSource source, ParamId id)
{
    mComponent.endEdit(source, id);
}

bool BaseController::MappingHost::HasPresetManager() const
{
    return mComponent.mPresetManager != nullptr;
}

bool BaseController::MappingHost::IsPresetLoading() const
{
    return mComponent.mPresetLoadingMark.load();
}

// Without a preset manager only the instrument id is filled in, from slot 0, and the other fields
// keep their defaults. The two value lookups are set in either case.
MappingPresetIdentity BaseController::MappingHost::GetCurrentPresetIdentity() const
{
    // The flags are the edited preset's. Its keys are read from the parameters,
    // which hold what was just applied: a stored macro target (from a preset or
    // a host state) keeps the configuration's default macros from replacing it.
    MappingPresetIdentity identity;
    if (const PresetManager* presets = mComponent.mPresetManager.get())
    {
        // Held by value, so that all the fields below describe the same preset. The reference to
        // its id stays valid as long as this copy does.
        const JuceVeloranLib::PresetData preset = presets->GetEditedPreset();
        const JuceVeloranLib::PresetDataId& id = preset.mId;
        identity.mInstrumentId = static_cast<std::uint32_t>(id.mInstrumentIndex);
        identity.mIsMulti = id.mMode == 1;
        identity.mInstrumentPart1 = id.mInstrumentPart1;
        identity.mInstrumentPart2 = id.mInstrumentPart2;
        identity.mConvertedToMulti = id.mConvertedToMulti;
        identity.mConvertedToMultiWithParts = id.mBothParts;
        identity.mFromHostState = id.mFromHostState;
        identity.mIsFactoryPreset = id.mFactory;
        identity.mOriginalFactory = id.mOriginalFactory;
        identity.mPlaylistPreset = id.mPlaylistPreset > 0;
        identity.mPlaylistPresetMappingInitialized = id.mPlaylistPresetMappingInitialized;
        identity.mHasZFVersionFirst = !id.mZFVersionFirst.empty();
        identity.mZFVersionLast = id.mZFVersionLast;
        // Parts count from 1 and children from 0, so child 0 fills entry 1 and child 1 fills entry
        // 2. Entry 0 is not written here, and children beyond the array's size are left out.
        for (std::size_t part = 1; part <= preset.mChildren.size() && part < std::size(identity.mPartPresetInstrument);
             ++part)
            identity.mPartPresetInstrument[part] =
                static_cast<std::uint32_t>(preset.mChildren[part - 1].mInstrumentIndex);
    }
    else
        identity.mInstrumentId = GetSlotInstrumentId(0);
    // The lookups leave this method inside the identity, so they hold the component's pointer by
    // value and no reference to a local. They read the parameters when called, not now, and must
    // not be called once the component is gone.
    BaseController* component = &mComponent;
    // The key's slot prefix picks the instrument, and the rest is the name within it. An empty
    // slot or an unknown name gives nullptr, which both lookups below report as nullopt.
    auto find = [component](const std::string& key) -> BaseParameter* {
        const auto [slot, name] = SplitSlotKey(key);
        const std::uint32_t instrument = component->GetSlotInstrumentId(slot);
        if (instrument == 0)
            return nullptr;
        const auto id = component->mInstrumentParamDescProxy.GetParamIdFromNameInSlot(instrument, slot, name);
        return id ? component->FindBaseParameter(static_cast<ParamId>(*id)) : nullptr;
    };
    // A parameter that holds data is not converted but gives nullopt, so the caller can tell it
    // from a stored 0.
    identity.mFloatValue = [find](const std::string& key) -> std::optional<float> {
        BaseParameter* param = find(key);
        if (param == nullptr || !param->GetValue().IsFloat())
            return std::nullopt;
        return param->GetValue().GetFloat();
    };
    identity.mTextValue = [find](const std::string& key) -> std::optional<std::string> {
        BaseParameter* param = find(key);
        if (param == nullptr || param->GetValue().IsFloat() || param->GetValue().GetData() == nullptr)
            return std::nullopt;
        const ParamValue& value = param->GetValue();
        // The length comes from the value itself, so the bytes need no terminating zero, and zero
        // bytes among them are kept.
        return std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
    };
    return identity;
}

// Gives 0 when there is no preset manager, the same number that marks an empty slot elsewhere in
// the component.
std::uint32_t BaseController::MappingHost::GetPresetPartInstrument(std::uint32_t part) const
{
    const PresetManager* presets = mComponent.mPresetManager.get();
    return presets != nullptr ? presets->GetEditedPreset().GetSlotInstrumentIndex(part) : 0;
}

// The result only tells whether there was a preset manager to take the slot.
bool BaseController::MappingHost::SetCurrentEditedSlot(std::int32_t slot)
{
    PresetManager* presets = mComponent.mPresetManager.get();
    if (presets == nullptr)
        return false;
    presets->SetCurrentSlot(slot);
    return true;
}

void BaseController::MappingHost::OnMappingPageSelected(std::uint32_t page)
{
    if (const PresetManager* presets = mComponent.mPresetManager.get())
        presets->RequirePresetBrowserController().OnMappingPageSelected(page);
}

void BaseController::MappingHost::OnSlotShown(std::uint32_t slot)
{
    if (const PresetManager* presets = mComponent.mPresetManager.get())
        presets->RequirePresetBrowserController().OnSlotShown(slot);
}

bool BaseController::MappingHost::SelectSlotFromHardware(std::uint32_t shownPage, std::uint32_t slot,
                                                         std::string& outName)
{
    // Without a preset manager the && stops at once, so outName stays untouched and the result is
    // false.
    const PresetManager* presets = mComponent.mPresetManager.get();
    return presets != nullptr &&
           presets->RequirePresetBrowserController().SelectSlotFromHardware(shownPage, slot, outName);
}

void BaseController::MappingHost::DisplayTextOnController(const std::string& text)
{
    if (PresetManager* presets = mComponent.mPresetManager.get())
        presets->SendTextToHardwareDisplay(text);
}

void BaseController::MappingHost::StoreEngineParamValue(ParamId id, float value)
{
    // The manager's values reach the engine side through the preset manager.
    if (mComponent.mPresetManager != nullptr)
        mComponent.mPresetManager->SetEngineParamValue(id, value);
    else
        mComponent.SetEngineParamValue(id, value);
}

// False means that nothing was recorded, so the caller can't count on an undo step. This happens
// without an undo system, while it is off or busy, and when either function is empty; calling an
// empty std::function would throw.
bool BaseController::MappingHost::AddUndoChange(std::function<void()> undo, std::function<void()> redo,
                                                const std::string& name)
{
    UndoSystem* undoSystem = mComponent.mUndoSystem.get();
    if (undoSystem == nullptr || !undoSystem->IsEnabled() || undoSystem->IsBusy() || !undo || !redo)
        return false;
    // AddLambdaChange is given the redo first and the undo second, the reverse of this method's
    // own parameters. The wrappers return true because the functions passed in return nothing.
    undoSystem->AddLambdaChange(
        [redo = std::move(redo)] {
            redo();
            return true;
        },
        [undo = std::move(undo)] {
            undo();
            return true;
        },
        name);
    return true;
}

void BaseController::MappingHost::MarkPresetModified(std::int32_t slot, std::int32_t singleId)
{
    // A negative slot is reported as slot 0.
    if (mComponent.mPresetManager != nullptr)
        mComponent.mPresetManager->ReportParameterModified(kNoId, slot < 0 ? 0 : slot, singleId);
}

bool BaseController::MappingHost::HasControllerAssignment(ParamId id) const
{
    // Both start at -1, which reads as "none". Controller number 0 counts as an assignment, hence
    // the test for >= 0.
    std::int32_t controller = -1;
    std::int32_t channel = -1;
    mComponent.GetMIDIAssignmentOfParam(static_cast<std::int32_t>(id),
                                        JuceVeloranLib::MidiConfigManager::kControllerConfig, controller, channel);
    return controller >= 0;
}

// ---- Construction and the steps of initialize and terminate ---------------------

void BaseController::CreateMappingServices()
{
    // The host has to exist before the manager, which is given a plain pointer to it. The
    // component keeps ownership of both.
    mMappingHost = std::make_unique<MappingHost>(*this);
    mActionHost = std::make_unique<ActionHost>(*this);
    mMappingMgr = std::make_unique<ParamMappingMgr>(mMappingHost.get());
}

// Only slot 0 loads the mapping configuration, so it has to be set up before the other slots.
// False means no manager, a slot out of range or a configuration that could not be loaded.
bool BaseController::InitSlotMapping(std::uint32_t slot)
{
    if (mMappingMgr == nullptr || slot >= kSlotCount)
        return false;
    const std::uint32_t instrument = mSlotInstrumentIds[slot];
    if (slot == 0)
    {
        // The configuration names hardware controllers; it is checked against
        // those of the controller definitions.
        if (mMappingMgr->GetHardwareControllerNames().empty() && !mControllerMidiXML.empty())
            mMappingMgr->SetHardwareControllerNames(OutputMidiManager::ParseControllerNames(mControllerMidiXML));
        // Has to be set before Initialize, which loads the instrument's configuration.
        mMappingMgr->SetResourcesFolder(CSingleton<Resources>::GetInstance()->GetResourcesFolder());
        // A failed load ends the set-up here, before any data of the slot is initialised or
        // swapped.
        if (!mMappingMgr->Initialize(instrument))
        {
            VLOG("parameters", kLogError, "The parameter mapping configuration of instrument ", instrument,
                 " could not be loaded");
            return false;
        }
    }
    // A slot whose macro counts disagree with the description is logged by the
    // manager and still set up with what it found.
    mMappingMgr->InitializeSlot(slot, instrument, instrument);
    mMappingMgr->SwapSlotData(slot);
    return true;
}

void BaseController::FinishMappingInit()
{
    if (mMappingMgr == nullptr)
        return;
    // The manager is marked as initialised before the refresh, so the first reload already runs in
    // that state.
    mMappingMgr->SetInitialized(true);
    RefreshMappings(0);
}

void BaseController::TerminateMapping()
{
    if (mMappingMgr == nullptr)
        return;
    // Undoes the mark of FinishMappingInit before the manager is shut down. The manager object
    // itself is kept, so InitSlotMapping can use it again.
    mMappingMgr->SetInitialized(false);
    mMappingMgr->Terminate();
    // The actions follow parameters that go with the slots; the next
    // initialize reads slot 0's file again.
    ReleaseAllActions();
}

void BaseController::RefreshMappings(std::uint32_t slot)
{
    if (mMappingMgr == nullptr)
        return;
    // The edits of the reload are the manager's own, not the user's.
    struct RestoreScope
    {
        bool& mFlag;
        bool mPrevious;
        // Remembers the former value instead of assuming false. If one refresh runs inside
        // another, the inner one puts back true and the outer one goes on under the flag. The
        // destructor does so on every way out, exceptions included.
        explicit RestoreScope(bool& flag) : mFlag(flag), mPrevious(flag) { mFlag = true; }
        ~RestoreScope() { mFlag = mPrevious; }
        RestoreScope(const RestoreScope&) = delete;
        RestoreScope& operator=(const RestoreScope&) = delete;
    } restore(mMappingRestore);
    mMappingMgr->ReloadSlots(slot);
}

// The depth is counted even without a manager, so each call needs its EndMappingStateApply in
// either case.
void BaseController::BeginMappingStateApply()
{
    // Nested applies (a host state around its preset data) refresh once, at
    // the outermost end.
    if (mMappingStateApplyDepth++ == 0 && mMappingMgr != nullptr)
        mMappingMgr->SetApplyingState(true);
}

// With a preset applied inside a host state the depth goes 1, 2, 1, 0. The inner end returns at 1,
// so its refresh argument has no effect; the outermost end alone decides whether the mappings are
// reloaded.
void BaseController::EndMappingStateApply(bool refresh)
{
    // The first test keeps the depth from going below zero. An end at depth 0 therefore still
    // clears the applying mark and may refresh.
    if (mMappingStateApplyDepth > 0 && --mMappingStateApplyDepth > 0)
        return;
    if (mMappingMgr == nullptr)
        return;
    // Cleared before the refresh, which would otherwise run while the manager still counts as
    // applying a state.
    mMappingMgr->SetApplyingState(false);
    if (refresh)
        RefreshMappings(0);
}

void BaseController::SetGuiBuilding(bool flag)
{
    // The flag is kept in slot 0 of the primary table whichever slot is being edited, and is set
    // even when there is no manager.
    mInstrumentSlots[IProcessController::kPrimaryTable][0].mRecord.mGuiBuilding = flag;
    if (mMappingMgr == nullptr)
        return;
    mMappingMgr->SetGuiRebuilding(flag);
    // Runs when the building starts as well as when it ends, each time after the manager has
    // learnt the new flag.
    mMappingMgr->ReapplyCurrentSlotEntries();
}

// Handles a parameter touched while an assignment is in progress: it becomes either a target of
// the selected macro or a direct target of the selected parameter. Outside an assignment, and for
// internal parameters, it does nothing.
void BaseController::SelectForMapAssign(ParamId id)
{
    if (mMappingMgr == nullptr || !mMappingMgr->IsMappingInProgress() || IsInternalParamId(id))
        return;
    const ParameterDescriptor& descriptor = GetParamDescriptor(id);
    // Only a parameter that the host can automate and that allows at most one mapping may become a
    // target.
    if ((descriptor.mVstFlags & kVstFlagCanAutomate) == 0 || descriptor.mNbMapping > 1)
        return;
    ParamMappingMgr& mapping = *mMappingMgr;
    const auto touched = static_cast<std::int32_t>(id);
    const std::int32_t selected = mapping.GetSelectedMappingParam();
    // Nothing selected (-1), a selection with several mappings and one that is already mapped all
    // take the macro path. What remains is a selected parameter without a mapping, which is tied
    // to the touched one directly below.
    if (selected == -1 || mapping.HasSeveralMappings(selected) || mapping.IsMappedParam(selected))
    {
        mapping.AssignToSelectedMacro(touched);
        return;
    }
    const std::vector<std::int32_t> sources = mapping.FindSourcesOfParam(selected);
    // The sources and the value are read before SetMapping changes the mapping. RebaseDestination
    // below gets the value that the touched parameter had beforehand.
    const float value = GetParamValue(id);
    mapping.SetMapping(selected, touched, 0);
    mapping.SetCurrentMapAssignTarget(touched);
    // With exactly one source it is clear which one to refresh. With none or several, the
    // selectors and the destination's base are left as they are.
    if (sources.size() == 1)
    {
        mapping.RefreshParamSelectors(sources.front(), selected, 0);
        mapping.RebaseDestination(kMappingSourceGesture, touched, value);
    }
    // The direct mapping completes the assignment, so the mode ends here; the macro path has
    // returned earlier without ending it.
    mapping.SetMapAssignMode(false);
}

// ---- Macro operations of the component ------------------------------------------

bool BaseController::IsMacroSlotAssigned()
{
    if (mMappingMgr == nullptr)
        return false;
    // The loop has no bound of its own and ends with the item count of the reserved parameter.
    // With 8 items it tests macros 0 to 7 and gives false at 8, or earlier if the parameter can no
    // longer be found.
    for (std::size_t i = 0;; ++i)
    {
        // Looked up again on every step: the instrument may change meanwhile.
        const auto edited = mReservedIds.GetGeneralParamId(0, kGeneralMacroEdited);
        if (!edited)
            return false;
        const ParameterDescriptor& descriptor = GetParamDescriptor(*edited);
        if (i >= descriptor.GetNbItems())
            return false;
        if (mMappingMgr->IsMacroAssigned(i))
            return true;
    }
}

std::int32_t BaseController::GetMacroState()
{
    // 1 when a macro of the edited slot drives a parameter the host does not see.
    return mMappingMgr != nullptr && mMappingMgr->HasMacroMappedToInternalParam() ? 1 : 0;
}

// The index counts within the slot selected in the manager, not across all slots. A negative
// index, no valid selection or an index past the slot's macros leaves everything unchanged.
void BaseController::SetMacroValue(std::int32_t macroIndex, float value)
{
    if (mMappingMgr == nullptr || macroIndex < 0)
        return;
    const std::int32_t slot = mMappingMgr->GetSelectedSlot();
    if (slot < 0 || slot >= static_cast<std::int32_t>(kSlotCount))
        return;
    // GetSlot takes an unsigned number, so the signed slot has to pass the range check above
    // first; -1 would turn into a huge index.
    const std::vector<std::int32_t>& macros = mMappingMgr->GetSlot(static_cast<std::uint32_t>(slot)).mMacroParamIds;
    if (static_cast<std::size_t>(macroIndex) >= macros.size())
        return;
    performEdit(kChangeSourceInternal, static_cast<ParamId>(macros[static_cast<std::size_t>(macroIndex)]),
                ParamValue(value));
}

// This overload works on the manager's current slot and ignores the value. A negative index asks
// for no particular macro and is passed as nullopt, while 0 already means the first macro.
void BaseController::LoadMacroSlot(std::int32_t macroIndex, float /*value*/)
{
    if (mMappingMgr == nullptr)
        return;
    const std::int32_t slot = mMappingMgr->GetCurrentSlot();
    if (slot < 0 || slot >= static_cast<std::int32_t>(kSlotCount))
        return;
    mMappingMgr->LoadCurrentSlot(2, false, false, static_cast<std::uint32_t>(slot),
                                 macroIndex >= 0 ? std::optional<std::int32_t>(macroIndex) : std::nullopt, false, false,
                                 false, false);
}

void BaseController::SetEngineParamValue(std::uint32_t id, float value)
{
    ProcessDataManager* engineHost = mProcessData.get();
    if (engineHost == nullptr)
        return;
    // The copy is the audio side's: part 0's processing lock keeps its block
    // out meanwhile. Its macro expansion uses bases and a scratch list of its
    // own, since another part's block may hold the audio side's.
    PlugInsMixer* mixer = mMixer.get();
    // Without a mixer there is no lock to take, and the value is stored all the same.
    if (mixer != nullptr)
        mixer->LockSlot(true, 0);
    // Nothing may return between the two LockSlot calls, or part 0 would stay locked and its
    // processing held up.
    engineHost->StoreEngineValue(id, value);
    if (mixer != nullptr)
        mixer->LockSlot(false, 0);
}

void BaseController::ClearMacroBaseValues()
{
    if (mMappingMgr != nullptr)
        mMappingMgr->ClearBaseValues();
}

void BaseController::SetMacroCurrentPart(std::int32_t part)
{
    if (mMappingMgr == nullptr)
        return;
    // Set before the test below, which asks the manager for its selected slot after the change.
    mMappingMgr->SetEditedSlot(part);
    // Back on the main part, an assignment made for another part ends.
    if (part == 0 && mMappingMgr->GetSelectedSlot() != 0)
        mMappingMgr->SetMapAssignMode(false);
}

// False without a manager; otherwise the manager's own result. Leaving macro empty passes nullopt
// on, so no single macro is picked out.
bool BaseController::GenerateDefaultMacros(std::int32_t number, std::optional<std::size_t> macro)
{
    if (mMappingMgr == nullptr)
        return false;
    return mMappingMgr->GenerateDefaultMacros(
        number, macro ? std::optional<std::int32_t>(static_cast<std::int32_t>(*macro)) : std::nullopt);
}

// Here the caller chooses the mode and the slot, unlike in the overload above. The result is true
// even when a missing manager or a negative number means that nothing is loaded, so it does not
// tell whether a load took place.
bool BaseController::LoadMacroSlot(std::int32_t mode, std::int32_t number, std::optional<std::size_t> macro)
{
    if (mMappingMgr == nullptr || number < 0)
        return true;
    mMappingMgr->LoadCurrentSlot(mode, false, false, static_cast<std::uint32_t>(number),
                                 macro ? std::optional<std::int32_t>(static_cast<std::int32_t>(*macro)) : std::nullopt,
                                 false, false, false, false);
    return true;
}
} // namespace Veloran::WrapperLib
