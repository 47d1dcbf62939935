// What the preset manager, its parameter wrapper and the preset browser ask
// of the component, the state's path through the preset manager with its
// reserved keys, and the preset-browser links.

#include "basictools/Log.h"
#include "juceveloranlib/src/Midi/DisplayText.h"
#include "juceveloranlib/src/Midi/MidiConfigManager.h"
#include "juceveloranlib/src/Preset/IPresetParamWrapper.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetToLoadInfo.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"
#include "wrapperlib/src/Midi/OutputHWDisplay.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerInternals.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <stdexcept>

namespace Veloran::WrapperLib
{
using namespace ComponentInternals;
using JuceVeloranLib::BuildDisplayPayload;
using JuceVeloranLib::PresetData;

namespace
{
constexpr const char* kNoBrowser = "The preset Browser Controller hasn't been created yet";

// The instrument's converter sees one part of the preset by its names
// without the part's prefix.
class PartConverterContext final : public IPresetConverterContext
{
public:
    PartConverterContext(PresetConversionContext& context, std::uint32_t instrument)
        : mContext(context), mInstrument(instrument)
    {}

    std::uint32_t GetInstrumentId() const override { return mInstrument; }
    std::string GetVersionText() const override
    {
        return mContext.mIdentity != nullptr ? mContext.mIdentity->mVersion : std::string();
    }
    float* GetFloat(const std::string& name) override
    {
        auto [value, descriptor] = mContext.Find(name);
        if (value == nullptr && descriptor != nullptr)
            value = mContext.FindOrInsert(name).first;
        return value;
    }
    void CopyFloat(const std::string& from, const std::string& to) override { mContext.CopyValue(from, to); }
    bool GetText(const std::string& name, std::string& outText) const override
    {
        const auto found = mContext.mPreset->mStringValues.find(mContext.mNamePrefix + name);
        if (found == mContext.mPreset->mStringValues.end())
            return false;
        outText = found->second;
        return true;
    }
    void SetText(const std::string& name, const std::string& text) override
    {
        mContext.mPreset->mStringValues[mContext.mNamePrefix + name] = text;
    }

private:
    PresetConversionContext& mContext;
    std::uint32_t mInstrument;
};
} // namespace

// ---------------------------------------------------------------- state through the preset manager

bool BaseController::SetStateThroughPresetManager(PresetData& data, bool honourModifiedMark)
{
    bool result = false;
    {
        FlagScope loading(mPresetLoading);
        // Without a browser (a GUI description that names none) the state
        // still applies; only its browser information has nowhere to go.
        if (mPresetManager->GetBrowserController() == nullptr)
            VLOG("state", 4, kNoBrowser);
        JuceVeloranLib::PresetBrowserController* controller = GetPresetBrowserController();

        bool carried = RestorePlaylistState(data);
        if (const auto stage = data.mStringValues.find(kKeyStageView); stage != data.mStringValues.end())
        {
            if (controller != nullptr)
                controller->SetStageView(stage->second == "1");
            data.mStringValues.erase(stage);
            carried = carried || controller != nullptr;
        }
        if (controller != nullptr)
            controller->mBrowserInfoRestored = carried;

        bool markModified = false;
        if (const auto modified = data.mStringValues.find(kKeyModified);
            honourModifiedMark && modified != data.mStringValues.end() && modified->second == "1" && mInitialized)
        {
            data.mStringValues.erase(modified);
            markModified = true;
        }

        mPresetManager->ResetLoaderRequest();
        result = mPresetManager->Load(data, JuceVeloranLib::PresetToLoadInfo{});

        mPresetManager->EditPresetState([&data](JuceVeloranLib::IPresetManager::SPresetState& state) {
            if (&state.mPresetData == &data)
                return;
            state.mPresetData.mChildren = data.mChildren;
            state.mPresetData.mChildGroups = data.mChildGroups;
        });
        ShowLinesOnHardware(
            {"Preset:", data.mId.mName, data.mId.mSubtype.empty() ? data.mId.mType : data.mId.mSubtype});
        if (markModified)
            mPresetManager->MarkEditedPresetModified(0);
    }
    return result;
}

void BaseController::AddPresetStateKeys(PresetData& preset)
{
    if (!mPresetManager)
        return;
    preset.mStringValues[kKeyModified] = mPresetManager->IsModified() ? "1" : "0";
    // Without a browser the state is still written, without browser keys:
    // failing here would leave the host's project without the sound.
    if (mPresetManager->GetBrowserController() == nullptr)
    {
        VLOG("state", 4, kNoBrowser);
        return;
    }
    AddPlaylistStateKeys(preset);
    if (JuceVeloranLib::PresetBrowserController* controller = GetPresetBrowserController();
        controller != nullptr && controller->IsStageView())
        preset.mStringValues[kKeyStageView] = "1";
}

bool BaseController::GatherPresetManagerState(PresetData& preset)
{
    if (!mPresetManager)
        return false;
    mPresetManager->CheckPresetParamWrapper();
    preset =
        mPresetManager->GetPresetParamWrapper()->GatherPresetData(0, JuceVeloranLib::PresetParamFilter::StateSave());
    return true;
}

bool BaseController::ApplyPendingPresetData(bool honourModified)
{
    return setStateFromPresetData(mPendingPresetData, honourModified);
}

bool BaseController::SetStateFromPresetData(const PresetData& preset, bool flag)
{
    PresetData copy = preset;
    return setStateFromPresetData(copy, flag);
}

PresetData BaseController::GetCurrentPresetData()
{
    return mPresetManager ? mPresetManager->GetEditedPreset() : PresetData();
}

bool BaseController::GetPresetManagerFlag()
{
    return mPresetManager && mPresetManager->GetClientFlag();
}

// ---------------------------------------------------------------- the end of a load

void BaseController::PostParameterRefresh(std::int32_t kind, std::int32_t part)
{
    if (part < 0 || part >= static_cast<std::int32_t>(kSlotCount))
        return;
    const auto slot = static_cast<std::uint32_t>(part);
    SetRefreshPending(slot, true);
    BaseControllerMessageListener* listener = GetMessageListener();
    if (listener != nullptr && PluginMessageLoop::GetInstance().IsMessageThreadOrLocked())
    {
        listener->Execute(BaseControllerMessageListener::PostMessageToMessageQueue(
            BaseControllerMessageListener::kRefreshSlot, static_cast<std::uint32_t>(kind), slot, ParamValue()));
        return;
    }
    if (listener != nullptr && PostControllerMessage(BaseControllerMessageListener::kRefreshSlot,
                                                     static_cast<std::uint32_t>(kind), slot, ParamValue()))
        return;
    // Nobody to refresh the views: the load still has to end.
    OnSlotPresetApplied(slot);
    OnSlotLoadingEnded(slot);
}

std::int32_t ChoosePartToShow(bool firstPartHeld, bool secondPartHeld, std::int32_t configured)
{
    if (firstPartHeld && !secondPartHeld)
        return 1;
    if (!firstPartHeld && secondPartHeld)
        return 2;
    return configured;
}

void BaseController::OnSlotPresetApplied(std::uint32_t slot)
{
    SetRefreshPending(slot, false);
    RefreshMappings(slot == BaseControllerMessageListener::kAllSlots ? 0 : slot);
    if (slot == 0)
    {
        // A new preset on the main part: controllers pick their values up
        // again, and the hardware gets every value once the load is over.
        if (JuceVeloranLib::MidiConfigManager* midi = GetMidiConfigManager())
            midi->ResetTakeoverTables();
        mResendAllValues = true;
        RefreshViewsAfterPreset();
    }
    if (!mPresetManager)
        return;
    if (mPresetManager->GetEditedPreset().mId.mMode == 1)
        mPresetManager->SetCurrentSlot(
            ChoosePartToShow(mSlotInstrumentIds[1] != 0, mSlotInstrumentIds[2] != 0, mPresetManager->GetCurrentSlot()));
    else
        for (std::uint32_t part = 1; part < kSlotCount; ++part)
            BuildLightGui(part);
    // Slot 0's loads reach the browser as current-preset changes.
    if (slot == 1 || slot == 2)
    {
        JuceVeloranLib::PresetBrowserController* browser = GetPresetBrowserController();
        // Logged, not thrown: the load still has to end (OnSlotLoadingEnded).
        if (browser == nullptr)
            VLOG("preset", 4, kNoBrowser);
        else
            browser->NotifyPresetLoaded(static_cast<std::int32_t>(slot));
    }
}

void BaseController::OnSlotLoadingEnded(std::uint32_t slot)
{
    if (mPresetManager)
        mPresetManager->SetPresetLoading(false, static_cast<std::int32_t>(slot));
    if (mResendAllValues.exchange(false) && mOutputMidi != nullptr)
        mOutputMidi->SendCurrentValues();
}

// ---------------------------------------------------------------- IPresetManagerHost

bool BaseController::IsPartPresent(std::int32_t part, std::int32_t table) const
{
    return GetPartInstrument(part, table) != 0;
}

std::int32_t BaseController::GetEngineSlotCount() const
{
    std::int32_t count = 1;
    for (std::uint32_t slot = 1; slot < kSlotCount; ++slot)
        if (mSlotInstrumentIds[slot] != 0)
            count = static_cast<std::int32_t>(slot) + 1;
    return count;
}

void BaseController::LockSlotProcessing(bool lock, std::int32_t slot)
{
    if (!mMixer || slot < 0 || slot >= static_cast<std::int32_t>(kSlotCount))
        return;
    const auto index = static_cast<std::size_t>(slot);
    if (lock == mSlotsLockedForLoad[index])
        return;
    mMixer->LockSlot(lock, static_cast<std::uint32_t>(slot));
    mSlotsLockedForLoad[index] = lock;
}

void BaseController::ReleaseSlotProcessing(bool /*flag*/, std::int32_t part)
{
    // A part-0 preset may bring another "MultiCore" value without editing it.
    if (part == 0)
        if (ParamInterface* multiCore = GetReservedSlotParamInterface(kGeneralMultiCore, 0))
        {
            const ParamValue& value = multiCore->GetValue();
            if (value.IsFloat())
                mMultiCoreRequested.store(value.GetFloat() > 0.5f, std::memory_order_release);
        }
    // A load of part 0 locked every part.
    if (part == 0)
        for (std::int32_t slot = static_cast<std::int32_t>(kSlotCount) - 1; slot >= 0; --slot)
            LockSlotProcessing(false, slot);
    else
        LockSlotProcessing(false, part);
}

bool BaseController::BindSlotParameters(std::int32_t part)
{
    if (part < 0 || part >= static_cast<std::int32_t>(kSlotCount))
        return false;
    if (part != 0)
        return BindSlotEngine(static_cast<std::uint32_t>(part));
    bool bound = true;
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
        bound = BindSlotEngine(slot) && bound;
    return bound;
}

std::int32_t BaseController::GetPartInstrument(std::int32_t part, std::int32_t table) const
{
    if (part < 0 || part >= static_cast<std::int32_t>(kSlotCount))
        return 0;
    return static_cast<std::int32_t>(GetPartInstrument(static_cast<std::uint32_t>(part), table));
}

void BaseController::SyncAlternateParameters(std::int32_t part)
{
    if (part >= 0 && part < static_cast<std::int32_t>(kSlotCount))
        CarryKeptParamValues(static_cast<std::uint32_t>(part));
}

void BaseController::FinishSlotLoad(std::int32_t part, std::int32_t table)
{
    if (part < 0 || part >= static_cast<std::int32_t>(kSlotCount))
        return;
    ApplyAlternateSet(static_cast<std::uint32_t>(part), table == JuceVeloranLib::kAlternateTable ? 1 : 0);
}

bool BaseController::ReapplyLockedValues(std::int32_t part)
{
    if (part < 0 || part >= static_cast<std::int32_t>(kSlotCount))
        return false;
    bool changed = false;
    const std::uint32_t first = static_cast<std::uint32_t>(part);
    const std::uint32_t last = part == 0 ? kSlotCount - 1 : first;
    for (std::uint32_t slot = first; slot <= last; ++slot)
        for (const auto& lock : mInstrumentSlots[0][slot].mRecord.mPresetLocks)
            if (lock != nullptr)
                changed = lock->ApplyLock() || changed;
    return changed;
}

bool BaseController::RestartHost(std::int32_t flags)
{
    Steinberg::Vst::IComponentHandler* handler = getComponentHandler();
    if (handler == nullptr)
        return false;
    if ((flags & Steinberg::Vst::kParamValuesChanged) != 0 &&
        PluginMessageLoop::GetInstance().IsMessageThreadOrLocked())
    {
        // The host reads every value now: what macros moved before is seen.
        mValuesMovedUnseen = false;
        mValuesHeldSince.reset();
        mLastValuesReread = std::chrono::steady_clock::now();
    }
    // A host may read the values again inside the request and so hand over
    // an edit it held, which asks for another restart: Ardour holds a lock
    // of its own meanwhile and would wait on it for ever. The request made
    // from inside waits until the host has returned.
    if (mInHostRestart)
    {
        mPendingRestartFlags |= flags;
        return true;
    }
    struct Scope
    {
        BaseController& mOwner;
        ~Scope()
        {
            mOwner.mInHostRestart = false;
            mOwner.mPendingRestartFlags = 0;
        }
    } scope{*this};
    mInHostRestart = true;
    const std::int32_t requested = flags;
    // Requests that keep asking for more are cut after a few rounds.
    constexpr int kMaxRounds = 8;
    for (int round = 0; round < kMaxRounds && flags != 0; ++round)
    {
        mPendingRestartFlags = 0;
        handler->restartComponent(flags);
        flags = mPendingRestartFlags;
    }
    if ((requested & Steinberg::Vst::kParamValuesChanged) != 0)
        QueueTellHostMovedValues();
    return true;
}

std::int64_t BaseController::GetReservedParamId(const std::string& name, std::int32_t part) const
{
    if (part < 0 || part >= static_cast<std::int32_t>(kSlotCount))
        return -1;
    const auto slot = static_cast<std::uint32_t>(part);
    const std::uint32_t instrument = mSlotInstrumentIds[slot];
    const InstrumentParamDesc* descriptions = mInstrumentParamDescProxy.GetInstrumentParamDesc(instrument);
    if (descriptions == nullptr)
        return -1;
    const std::optional<std::uint32_t> id = mInstrumentParamDescProxy.GetParamIdFromNameInSlot(instrument, slot, name);
    if (!id)
        return -1;
    // Only a parameter object that exists can be edited.
    if (const_cast<BaseController*>(this)->FindBaseParameter(*id) == nullptr)
        return -1;
    return *id;
}

void BaseController::PerformEdit(std::int32_t source, std::uint32_t id, float value)
{
    performEdit(static_cast<ChangeSource>(source), id, ParamValue(value));
}

std::optional<std::optional<float>> BaseController::GetParamObjectFloat(std::uint32_t id) const
{
    BaseParameter* parameter = const_cast<BaseController*>(this)->FindBaseParameter(id);
    if (parameter == nullptr)
        return std::nullopt;
    const ParamValue& value = parameter->GetValue();
    std::optional<std::optional<float>> result{std::in_place};
    if (value.IsFloat())
        *result = value.GetFloat();
    return result;
}

std::int32_t BaseController::GetParamItemCount(std::uint32_t id) const
{
    const ParameterDescriptor& descriptor =
        mInstrumentParamDescProxy.GetParamDescriptor(id, mSlotInstrumentIds[GetParamIdSlot(id) % kSlotCount]);
    return static_cast<std::int32_t>(descriptor.GetItemList().mItems.size());
}

const ParameterDescriptor& BaseController::GetDefaultDescriptor() const
{
    // The proxy answers its default descriptor for an instrument it does not know.
    return mInstrumentParamDescProxy.GetParamDescriptor(0, 0);
}

void BaseController::SendTextToHardwareDisplay(const std::string& text)
{
    SendHardwareDisplayText(text);
}

void BaseController::ShowLinesOnHardware(const std::vector<std::string>& lines)
{
    // The display takes numbered lines, from 1.
    std::map<int, std::string> numbered;
    for (std::size_t i = 0; i < lines.size(); ++i)
        numbered[static_cast<int>(i) + 1] = lines[i];
    SendTextToHardwareDisplay(BuildDisplayPayload(numbered));
}

// A part's named values are the editor settings of its preferences, so
// that they come back with the next session.
std::map<std::string, std::string>* BaseController::GetPartStringValues(std::int32_t part)
{
    return part >= 0 && part < static_cast<std::int32_t>(kSlotCount)
               ? &GetSlotPreferences(static_cast<std::uint32_t>(part)).mGuiStrPrefs
               : nullptr;
}

std::map<std::string, float>* BaseController::GetPartFloatValues(std::int32_t part)
{
    return part >= 0 && part < static_cast<std::int32_t>(kSlotCount)
               ? &GetSlotPreferences(static_cast<std::uint32_t>(part)).mGuiPrefs
               : nullptr;
}

void BaseController::RefreshPartValues(std::int32_t part)
{
    if (part >= 0 && part < static_cast<std::int32_t>(kSlotCount))
        SavePreferenceParams(static_cast<std::uint32_t>(part));
}

// ---------------------------------------------------------------- IPresetParamHost

std::uint32_t BaseController::GetPartInstrument(std::uint32_t part, std::int32_t table) const
{
    if (part >= kSlotCount)
        return 0;
    return table == JuceVeloranLib::kAlternateTable ? mAltSlotInstrumentIds[part] : mSlotInstrumentIds[part];
}

std::optional<ParamValue> BaseController::GetParamObjectValue(ParamId id, std::int32_t table) const
{
    auto* self = const_cast<BaseController*>(this);
    BaseParameter* parameter = nullptr;
    if (table == JuceVeloranLib::kAlternateTable)
        parameter =
            dynamic_cast<BaseParameter*>(self->LookUpSlotParam(id, self->GetSlotRange(GetParamIdSlot(id), true)));
    else
        parameter = self->FindBaseParameter(id);
    if (parameter == nullptr)
        return std::nullopt;
    return parameter->GetValue();
}

float BaseController::GetParamValue(ParamId id) const
{
    return const_cast<BaseController*>(this)->GetParamValue(id);
}

std::optional<std::string> BaseController::GetParamRaw(ParamId id) const
{
    auto* self = const_cast<BaseController*>(this);
    if (self->FindBaseParameter(id) == nullptr)
        return std::nullopt;
    std::uint64_t size = 0;
    const std::uint8_t* data = nullptr;
    self->GetParamDataOnly(id, size, data);
    return std::string(reinterpret_cast<const char*>(data), data != nullptr ? size : 0);
}

bool BaseController::StoreParamValue(ParamId id, std::int32_t table, const ParamValue& value, std::int32_t source)
{
    // A load puts its values into the parameter objects of the set it fills:
    // the pending mark set, the value replaced. No listener hears of it here,
    // nothing linked follows and nothing reaches the host or the undo
    // history: the load's end has the part's parameters told to their
    // listeners (those not ignored on load) and the host read every moved
    // value again.
    const bool alternate = table == JuceVeloranLib::kAlternateTable;
    BaseParameter* parameter =
        alternate ? dynamic_cast<BaseParameter*>(LookUpSlotParam(id, GetSlotRange(GetParamIdSlot(id), true)))
                  : FindBaseParameter(id);
    if (parameter == nullptr)
        return false;
    // The live set applies the value with the load's mode. The alternate set,
    // filled on the loader's thread, is only stored, marked when it changed:
    // nothing reads it until the exchange at the end of the load makes it
    // live.
    if (!alternate)
        parameter->SetChanged(true);
    parameter->SetValue(value, alternate ? kChangeSourceSilent : static_cast<ChangeSource>(source), kNotifyNever);
    // A state's host-visible value is kept from now on until the whole
    // state is in place.
    if (!alternate && source == JuceVeloranLib::kApplyModeState && mStateRestoreDepth > 0 && !IsInternalParamId(id))
        mStateRestoredIds.insert(id);
    return true;
}

void BaseController::PerformEdit(std::int32_t source, ParamId id, const ParamValue& value)
{
    performEdit(static_cast<ChangeSource>(source), id, value);
}

bool BaseController::RunPresetConverter(PresetConversionContext& context, std::uint32_t part, std::int32_t table)
{
    if (context.mPreset == nullptr)
        return false;
    PartConverterContext converted(context, GetPartInstrument(part, table));
    return GetPresetConverter().Convert(converted);
}

// ---------------------------------------------------------------- preset-browser links

void BaseController::ToggleLike()
{
    if (!mPresetManager)
        return;
    JuceVeloranLib::PresetBrowserController* browser = GetPresetBrowserController();
    if (browser == nullptr)
        throw std::runtime_error(kNoBrowser);
    // The store's pages other than its presets have no current preset to like.
    if (JuceVeloranLib::SoundStoreController* store = GetSoundStore();
        store != nullptr && store->IsStoreOpened() && browser->GetBrowsingMode() != 4)
        return;
    const bool liked = browser->ToggleFavoriteOfCurrentPreset();
    if (mOutputMidi != nullptr && mOutputMidi->HasCurrentControllerFlag(kFlagDontDisplayLikeAnimation))
    {
        SendTextToHardwareDisplay(browser->GetCurrentPresetDisplayText());
    }
    else
    {
        const std::string line = browser->GetCurrentPresetId().mName + " " + (liked ? " Liked" : " Unliked");
        ShowLinesOnHardware({line, line});
    }
    if (BaseControllerMessageListener* listener = GetMessageListener())
        listener->stopTimer(BaseControllerMessageListener::kTimerLongPress);
    SetLongPressConsumed(true);
}

bool BaseController::HasControllerFeature() const
{
    return mOutputMidi != nullptr && mOutputMidi->HasCurrentControllerFlag(kFlagCanSelectFilteringMode);
}

void BaseController::SetVariation(float value)
{
    // By the description's name: the shown name may have been changed (a macro's label).
    for (const auto& parameter : mSlotParams[0].mInternal)
        if (parameter != nullptr && GetSlotDescriptor(parameter->GetId()).mName == "Variations")
            parameter->SetValue(ParamValue(value), kChangeSourceInternal, kNotifyAlways);
    const auto variations = JuceVeloranLib::InstrumentVariations.find(JuceVeloranLib::OwnInstrumentIndex);
    if (variations == JuceVeloranLib::InstrumentVariations.end() || !mPresetManager)
        return;
    const auto count = static_cast<float>(variations->second.names.size());
    const auto index = static_cast<std::int32_t>(value * (count - 1.0f));
    mPresetManager->EditPresetState([index](JuceVeloranLib::IPresetManager::SPresetState& state) {
        state.mPresetData.mId.mVariationIndex = index;
    });
}

void BaseController::CurrentPresetChangedNotification()
{
    if (!mPresetManager)
        return;
    JuceVeloranLib::PresetBrowserController* browser = GetPresetBrowserController();
    // Logged, not thrown: the other listeners and the rest of the load
    // still have to run without a browser.
    if (browser == nullptr)
    {
        VLOG("preset", 4, kNoBrowser);
        return;
    }
    browser->NotifyPresetLoaded(0);
}

std::int32_t BaseController::GetBrowserMode()
{
    if (!mPresetManager)
        return 0;
    JuceVeloranLib::PresetBrowserController* browser = GetPresetBrowserController();
    if (browser == nullptr)
        throw std::runtime_error(kNoBrowser);
    return browser->GetBrowsingMode() == 2 ? 2 : 1;
}

void BaseController::RefreshBrowserResults()
{
    if (!mPresetManager)
        return;
    JuceVeloranLib::PresetBrowserController* browser = GetPresetBrowserController();
    if (browser == nullptr)
        throw std::runtime_error(kNoBrowser);
    JuceVeloranLib::IPresetBrowserView* view = browser->GetBrowser();
    JuceVeloranLib::IPresetResultView* results = view != nullptr ? view->GetResultList() : nullptr;
    if (results == nullptr)
        return;
    // The list the user looks at keeps its rows.
    if (const auto* component = dynamic_cast<const juce::Component*>(results))
        if (component->isVisible() && component->isShowing())
            return;
    browser->RefreshResults();
}
} // namespace Veloran::WrapperLib
