/*
 * Runs preset loads, saves and single/multi conversions on top of IPresetManager, which keeps the
 * edited state, and hands engine, parameter and host work to the component. A load has two halves:
 * Load lets the AsyncPresetLoader apply the preset, then CompleteLoad, posted to the message
 * thread if Load runs elsewhere, switches the slots and tells browser and host. Both take
 * mLoadLock in turn; the loader's pending path shows whether a completion is still current, and
 * mAliveToken whether the manager still exists. Without a component, operations that need one do
 * nothing or return a neutral value.
 */
#include "wrapperlib/src/PresetManager.h"

#include "basictools/CSingleton.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetBundle.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "juceveloranlib/src/SoundDesignManager/PresetChecks.h"
#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/IPresetManagerHost.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/PresetParamWrapper.h"
#include "wrapperlib/src/actions/SampleExportDescription.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace Veloran::WrapperLib
{
using JuceVeloranLib::PresetData;
using JuceVeloranLib::PresetDataId;
using JuceVeloranLib::PresetToLoadInfo;

namespace
{
constexpr const char* kChannel = "preset";
// Names under which GetReservedParamId looks up parameters; callers take an id of -1 to mean that
// there is no such parameter.
constexpr const char* kPresetLoading = "PresetLoading";
constexpr const char* kMapControllerTab = "MapControllerTab";
constexpr const char* kPresetMode = "PresetMode";
constexpr const char* kHardwareFilterMode = "Hardware TrelvoMk2 Filter Mode";
constexpr const char* kHardwareFilterDisplay = "Hardware TrelvoMk2 Filter Display";
// Has the value of the VST 3 restart flag kParamValuesChanged, which asks the host to read the
// parameter values again.
constexpr std::int32_t kRestartParamValuesChanged = 4;
// Waits for the audio thread's instrument switch.
constexpr auto kSwitchWait = std::chrono::milliseconds(500);

// Instruments whose presets name further instruments for slots 1 and 2; CompleteLoad reads those
// two only for these indexes.
bool IsHostIndex(std::int32_t index)
{
    return index == 1 || index == 50 || index == 60;
}

// Ticks are 100 ns long: the statistics below divide them by 10000000 to get seconds.
std::int64_t NowTicks()
{
    return CTiming::Now();
}
} // namespace

// The loader receives this while the base class is being built, before mComponent and the other
// members here exist, so its constructor must not call back into the manager.
PresetManager::PresetManager(IPresetManagerHost* component, IPresetParamHost* paramHost)
    : IPresetManager(std::make_unique<AsyncPresetLoader>(this, component)), mComponent(component),
      mAliveToken(std::make_shared<std::atomic<PresetManager*>>(this))
{
    // The base class owns the loader; this is a second, non-owning pointer with the concrete type.
    // The cast holds because the constructor has just passed in an AsyncPresetLoader.
    mAsyncLoader = static_cast<AsyncPresetLoader*>(GetPresetLoader());
    const JuceVeloranLib::ModeMarkers markers = JuceVeloranLib::ReadModeMarkerFiles();
    mSoundDesignMarkerPresent = markers.mSoundDesignMarkerPresent;
    mSoundDesignMode = markers.mSoundDesignMode;
    mValidatorMode = markers.mValidatorMode;
    if (paramHost)
        SetPresetParamWrapper(std::make_unique<PresetParamWrapper>(paramHost, this));
    // Until a preset is loaded, the edited preset counts as one of this plug-in's own instrument.
    EditPresetState(
        [](SPresetState& state) { state.mPresetData.mId.mInstrumentIndex = JuceVeloranLib::OwnInstrumentIndex; });
    // Start point for the duration that SendSessionStats reports.
    mSessionStart = NowTicks();
}

PresetManager::~PresetManager()
{
    // The worker may be inside Load, which uses this class's members: it
    // stops before they go. Completions still posted find no manager.
    mAliveToken->store(nullptr);
    if (mAsyncLoader)
        mAsyncLoader->StopLoading();
}

AsyncPresetLoader* PresetManager::GetAsyncLoader() const
{
    return mAsyncLoader;
}

// ---------------------------------------------------------------- loading

bool PresetManager::Load(PresetData& preset, const PresetToLoadInfo& request)
{
    // True means that the loader has applied the preset. When the completion was posted, its work
    // on slots, browser and host may still lie ahead at that moment.
    if (!mComponent)
        return false;
    std::unique_lock<std::mutex> lock(mLoadLock);
    CheckPresetParamWrapper();
    // A preset of a newer instrument version is refused before the engine or
    // any value is touched, so a refusal changes nothing.
    if (!AcceptsPresetVersion(preset))
    {
        VLOG(kChannel, kLogWarning,
             "The preset was saved by a newer version of its instrument: ", preset.mId.ToDebugString());
        return false;
    }
    // Slot switches still outstanding are completed before the loader starts on the new preset.
    if (mComponent->CanSwitchPartEngines())
    {
        mComponent->PauseSlotProcessing(0);
        mComponent->ClearPauseRequest(0);
        mComponent->CompleteSlotSwitches();
    }
    // A failed load ends here: no completion follows, so neither the browser nor the host is told,
    // and mPresetLoaded keeps its value.
    if (!mAsyncLoader->Load(preset, request, *GetPresetParamWrapper()))
        return false;
    // A file or a state applied to the whole instrument; a load into one
    // part leaves part 0 as it was.
    if (request.mTargetPart == 0)
        mPresetLoaded = true;
    // CompleteLoad takes the same mutex, and std::mutex is not recursive. Keeping the lock would
    // deadlock when the completion runs directly on this thread.
    lock.unlock();

    // Holds what the second half needs from the request. The path is what CompleteLoad compares
    // with the loader's pending path.
    Completion completion{preset, request.mPresetPathToLoad, request.mTargetPart, request.mNotify,
                          request.mTableSelector};
    const std::shared_ptr<JuceVeloranLib::IMessageThread> messageThread = GetMessageThread();
    // Stops exceptions from leaving the completion, since a posted one would throw into the
    // message loop. A failure is logged and Load still returns true.
    const auto runGuarded = [](PresetManager* manager, const Completion& work) {
        try
        {
            manager->CompleteLoad(work);
        }
        catch (const std::exception& error)
        {
            VLOG(kChannel, kLogError, "Preset load completion failed: ", error.what());
        }
        catch (...)
        {
            VLOG(kChannel, kLogError, "Preset load completion failed");
        }
    };
    if (messageThread && !messageThread->IsMessageThread())
    {
        // The callback holds the token and not this. The shared pointer keeps the token alive
        // after the manager is gone, and its null then turns the callback into a no-op.
        const std::shared_ptr<std::atomic<PresetManager*>> token = mAliveToken;
        // This copy is moved into the callback, so the original is still intact for the direct
        // call if Post returns false.
        Completion copy = completion;
        if (messageThread->Post([token, runGuarded, work = std::move(copy)]() {
                if (PresetManager* manager = token->load())
                    runGuarded(manager, work);
            }))
            return true;
        // No message loop to post to: the load completes here.
    }
    runGuarded(this, completion);
    return true;
}

// Second half of a load. It brings the slots to the preset's instruments, locks them while the
// load is finished and values are bound, releases them, and only then informs browser, display and
// host. Each check of the pending path drops a completion that a newer request has overtaken.
void PresetManager::CompleteLoad(const Completion& completion)
{
    if (!mComponent)
        return;
    if (mAsyncLoader->GetPendingPath() != completion.mPath)
        return; // a newer request was made, or the request was reset
    CTiming timing("PresetManager::Load", 2, true);
    // Held to the end, so no other load can begin in between. Whatever is called from here must
    // not call Load on this thread, as that would wait for this very lock.
    std::lock_guard<std::mutex> lock(mLoadLock);
    // A newer load may have taken the lock first and filled the alternate
    // set with its own preset: this completion must not make that one live.
    if (mAsyncLoader->GetPendingPath() != completion.mPath)
        return;
    const std::int32_t part = completion.mPart;
    const std::int32_t table = completion.mTableSelector;
    const PresetData& preset = completion.mPreset;

    // Remembers which kind of request has to be cleared further down: switch requests on this
    // path, a pause request otherwise.
    bool enginePath = false;
    if (mComponent->CanSwitchPartEngines())
    {
        enginePath = true;
        if (part == 0)
        {
            // Slot 0 takes the preset's own instrument. Slots 1 and 2 stay 0 unless the preset is
            // of a host instrument: index 15 gives {15, 0, 0}, while index 50 fills in both from
            // the preset.
            std::array<std::int32_t, 3> instruments{preset.mId.mInstrumentIndex, 0, 0};
            if (IsHostIndex(preset.mId.mInstrumentIndex))
            {
                instruments[1] = static_cast<std::int32_t>(preset.GetSlotInstrumentIndex(1));
                instruments[2] = static_cast<std::int32_t>(preset.GetSlotInstrumentIndex(2));
            }
            mComponent->SwitchSlotInstruments(instruments, table);
        }
        else if (mComponent->IsPartPresent(part, table))
        {
            // While audio is being processed, the switch is requested and then awaited. If
            // processing is off or the request is refused, the engine is switched directly on this
            // thread.
            if (mComponent->IsProcessingActive() && mComponent->RequestPartSwitch(part, preset.mId.mInstrumentIndex))
            {
                // Polls once per millisecond for at most 500 ms, so an audio thread that has
                // stopped cannot block the load for good. The steady clock keeps changes of the
                // system time out of the wait. CompleteSlotSwitches runs whether the switch
                // finished or the time ran out.
                const auto end = std::chrono::steady_clock::now() + kSwitchWait;
                while (mComponent->IsPartSwitchPending(part) && std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                mComponent->CompleteSlotSwitches();
            }
            else
                mComponent->SwitchSlotEngineNow(part);
        }
    }
    else if (!mComponent->HasSwitchingEngineHost())
        mComponent->PauseSlotProcessing(part);

    if (table == JuceVeloranLib::kAlternateTable)
        mComponent->SyncAlternateParameters(part);
    SetPresetLoading(true, part);
    if (part == 0)
        mComponent->ClearMacroBaseValues();
    const bool slots = mComponent->HasEngineSlots();
    if (slots)
    {
        // A load into the whole instrument also locks the slots from 1 up; a load into one part
        // locks that part alone.
        mComponent->LockSlotProcessing(true, part);
        if (part == 0)
            for (std::int32_t slot = 1; slot < mComponent->GetEngineSlotCount(); ++slot)
                mComponent->LockSlotProcessing(true, slot);
    }
    // Clears what was requested above. For part 0 that covers slots 1 and 2 as well, matching the
    // three instruments handed to SwitchSlotInstruments.
    if (enginePath)
    {
        mComponent->ClearSwitchRequest(part);
        if (part == 0)
        {
            mComponent->ClearSwitchRequest(1);
            mComponent->ClearSwitchRequest(2);
        }
    }
    else
        mComponent->ClearPauseRequest(part);
    mComponent->FinishSlotLoad(part, table);
    // Runs after FinishSlotLoad, so that locked values are put back over those the load brought
    // in. If that changed something, the sound differs from the stored preset, which is why the
    // result can mark it as modified below.
    const bool lockedChanged = mComponent->ReapplyLockedValues(part);
    mComponent->BindSlotParameters(part);
    if (slots)
        mComponent->ReleaseSlotProcessing(false, part);

    // The base class takes an unsigned part, so a negative one is passed as 0 and does not wrap to
    // a huge number.
    OnPresetLoaded(preset, static_cast<std::uint32_t>(std::max(part, 0)));
    JuceVeloranLib::IPresetBrowserController* browser = GetBrowserController();
    if (browser)
        browser->PresetLoadedHook(preset);
    mComponent->PostParameterRefresh(4, part);

    if (!browser)
        // The load itself is complete; only the hardware display is skipped.
        VLOG(kChannel, kLogError, "The preset Browser Controller hasn't been created yet");
    else if (!browser->IsPlaylistActive())
    {
        // With the browsing tree hidden, the display shows the current preset. With the tree open,
        // it gets text only while the browse button is held and both parts of the text are filled
        // in. An active playlist suppresses both.
        if (!browser->IsBrowsingTreeShown())
            SendTextToHardwareDisplay(browser->GetCurrentPresetDisplayText());
        else if (browser->IsBrowseButtonHeld())
        {
            std::string first;
            std::string second;
            const std::string text = browser->GetHardwareDisplayInfo(first, second);
            if (!first.empty() && !second.empty())
                SendTextToHardwareDisplay(text);
        }
    }
    // Skipped during a state restore, as is the PresetLoading edit in SetPresetLoading.
    if (!mComponent->IsRestoringState())
        mComponent->RestartHost(kRestartParamValuesChanged);
    if (table == JuceVeloranLib::kAlternateTable)
    {
        // Locked values that were put back count as a modification even if the request asked for
        // no notification.
        if (completion.mNotify || lockedChanged)
        {
            SetModified(true);
            NotifyCurrentPresetChanged();
        }
        if (browser)
            browser->LoadFinishedHook(part > 0);
    }
}

// Calls come in pairs: true opens a preset change on the component, and a later false closes it
// and announces the end of loading. The flag is set before the parameter edit, so whoever reacts
// to the edit already finds the new state.
void PresetManager::SetPresetLoading(bool loading, std::int32_t part)
{
    if (!mComponent)
        return;
    mComponent->SetPresetLoadingFlag(loading);
    // The reserved parameter follows loads of the whole instrument only; loads into a single part
    // and state restores leave it alone.
    if (part == 0 && !mComponent->IsRestoringState())
    {
        const std::int64_t id = mComponent->GetReservedParamId(kPresetLoading, 0);
        if (id != -1)
        {
            VLOG("audio_engine", kLogNotice, "[Controller] set param PresetLoading to ", loading ? 1 : 0);
            mComponent->PerformEdit(2, static_cast<std::uint32_t>(id), loading ? 1.0f : 0.0f);
        }
    }
    if (loading)
        mComponent->BeginPresetChange(0);
    else
    {
        mComponent->EndPresetChange();
        NotifyPresetLoadingEnded();
    }
}

// The lookup returns 64 bits so that -1 stays distinct from every 32-bit id; the cast therefore
// comes after the check. An instrument without the parameter is skipped silently.
void PresetManager::SetReservedParam(const std::string& name, std::int32_t part, float value)
{
    if (!mComponent)
        return;
    const std::int64_t id = mComponent->GetReservedParamId(name, part);
    if (id != -1)
        mComponent->PerformEdit(2, static_cast<std::uint32_t>(id), value);
}

// Writes PresetMode as 1 if the part's mode is 1 and as 0 otherwise. Part 0 or below uses the
// preset's own mode and part n uses child n - 1, so part 2 reads mChildren[1]. A part beyond the
// children counts as mode 0.
void PresetManager::UpdateMultiParameter(std::int32_t part)
{
    if (!mComponent)
        return;
    const PresetData edited = GetEditedPreset();
    std::int32_t mode = 0;
    if (part <= 0)
        mode = edited.mId.mMode;
    else if (static_cast<std::size_t>(part) <= edited.mChildren.size())
        mode = edited.mChildren[static_cast<std::size_t>(part - 1)].mMode;
    SetReservedParam(kPresetMode, part, mode == 1 ? 1.0f : 0.0f);
}

void PresetManager::OnPresetLoaded(const PresetData& preset, std::uint32_t part)
{
    IPresetManager::OnPresetLoaded(preset, part);
    // Read after the base class has processed the load, so it describes the new preset.
    const PresetDataId edited = GetEditedIdentity();
    std::int32_t updated = static_cast<std::int32_t>(part);
    // For a host instrument in mode 0, a load of part 0 refreshes the PresetMode of part 1 instead
    // of part 0's.
    if (IsHostIndex(edited.mInstrumentIndex) && part == 0 && edited.mMode == 0)
        updated = 1;
    UpdateMultiParameter(updated);
}

// Editing a parameter can turn a mode 0 preset of the preset host into a multi; other instruments
// and modes are left as they are.
void PresetManager::OnParameterEdited(std::uint32_t paramId, std::int32_t part, std::int32_t singleId)
{
    IPresetManager::OnParameterEdited(paramId, part, singleId);
    if (!mComponent)
        return;
    // The internal flag is masked out before the id is compared, so an internal parameter is
    // judged by its plain id: 999999 passes, 1000000 does not.
    const PresetDataId edited = GetEditedIdentity();
    // Part 0's parameters, internal ones included.
    if (edited.mInstrumentIndex != JuceVeloranLib::PresetHostInstrumentIndex || edited.mMode != 0 ||
        (paramId & ~kInternalParamIdFlag) >= 1000000u)
        return;
    const InstrumentParamDesc* descriptions =
        CSingleton<InstrumentParamDescArray>::GetInstance()->Find(JuceVeloranLib::PresetHostInstrumentIndex);
    const ParameterDescriptor* descriptor =
        descriptions ? &descriptions->GetDescriptor(paramId) : &mComponent->GetDefaultDescriptor();
    // Just one kind of parameter leaves the preset as it is: a mappable one whose mNbMapping is
    // not 4.
    if ((descriptor->mMappingFlags & kMappingFlagMappable) == 0 || descriptor->mNbMapping == 4)
        ConvertToMulti();
}

bool PresetManager::GenerateDefaultMacros(std::int32_t number, std::optional<std::size_t> macro)
{
    return mComponent && mComponent->GenerateDefaultMacros(number, macro);
}

bool PresetManager::LoadMacroSlot(std::int32_t number, std::optional<std::size_t> macro)
{
    if (!mComponent)
        return false;
    // The component's call reports no result here, so true means that the request was handed over.
    mComponent->LoadMacroSlot(2, number, macro);
    return true;
}

bool PresetManager::SetStateFromPresetData(const PresetData& preset)
{
    if (!mComponent)
        return false;
    // Comes first, so that a completion still waiting no longer matches the pending path and
    // cannot finish an older load over the new state.
    ResetLoaderRequest();
    return mComponent->SetStateFromPresetData(preset, true);
}

PresetData PresetManager::GetCurrentPresetData()
{
    return mComponent ? mComponent->GetCurrentPresetData() : PresetData();
}

bool PresetManager::CanLoadPreset(const PresetDataId& identity)
{
    JuceVeloranLib::IPresetBrowserController* browser = GetBrowserController();
    // Without a browser nothing restricts loading, so the answer is yes.
    return browser ? browser->CanLoadPreset(identity) : true;
}

// ---------------------------------------------------------------- saving and conversions

bool PresetManager::Save(const PresetData& preset, std::uint32_t part, bool updateEdited)
{
    if (!mComponent)
        return false;
    // Product ids and product text are stripped from a copy, for the preset and each child: they
    // do not reach the saved preset, and the caller's object keeps them.
    PresetData copy = preset;
    copy.mId.mProductIds.clear();
    copy.mId.mProductText.clear();
    for (PresetDataId& child : copy.mChildren)
    {
        child.mProductIds.clear();
        child.mProductText.clear();
    }
    return IPresetManager::Save(copy, part, updateEdited);
}

// Refused while the loader's work preset has a name, which counts as a load in progress. After the
// conversion the loader's preset data is reset, as it dates from before the change.
bool PresetManager::ConvertToMulti()
{
    if (mAsyncLoader->IsWorkPresetNamed())
    {
        VLOG(kChannel, kLogWarning, "Cannot convert to multi during a preset load");
        return false;
    }
    IPresetManager::ConvertToMulti();
    mAsyncLoader->ResetPresetData();
    return true;
}

// Follows the same rules as ConvertToMulti: no conversion during a load, and the loader's data is
// dropped afterwards.
bool PresetManager::ConvertToSingle(std::int32_t part)
{
    if (mAsyncLoader->IsWorkPresetNamed())
    {
        VLOG(kChannel, kLogWarning, "Cannot come back to single during a preset load");
        return false;
    }
    IPresetManager::ConvertToSingle(part);
    mAsyncLoader->ResetPresetData();
    return true;
}

void PresetManager::SetCurrentSlot(std::int32_t part)
{
    IPresetManager::SetCurrentSlot(part);
    if (!mComponent)
        return;
    // Part 0 is the whole instrument and has no slot editor to show, but the macros follow the
    // selection for part 0 too.
    if (part > 0)
        mComponent->ShowSlotEditor(part);
    mComponent->SetMacroCurrentPart(part);
}

void PresetManager::ConvertCurrentEditedPresetFromSingleToMulti(bool copySingles)
{
    IPresetManager::ConvertCurrentEditedPresetFromSingleToMulti(copySingles);
    // The conversion changes the preset's mode, so the PresetMode parameter has to be written
    // again afterwards.
    UpdateMultiParameter(GetCurrentSlot());
}

// Does nothing unless the edited preset has both a name and a pack name. A negative part is
// treated as part 0.
void PresetManager::RemoveEditedSlot(std::int32_t part)
{
    EditPresetState([part](SPresetState& state) {
        PresetData& edited = state.mPresetData;
        if (!edited.mId.mName.empty() && !edited.mId.mPackName.empty())
            edited.RemoveSlot(static_cast<unsigned>(std::max(part, 0)));
    });
}

void PresetManager::SetEngineParamValue(std::uint32_t id, float value)
{
    if (mComponent)
        mComponent->SetEngineParamValue(id, value);
}

// Part 0 cannot be changed here, although IsPartActive reads it, so its entry keeps its initial
// value. The entries are atomics, so a flag can be read on another thread without a lock.
void PresetManager::SetPartActive(std::int32_t part, bool active)
{
    if (part > 0 && part < static_cast<std::int32_t>(mPartActive.size()))
        mPartActive[static_cast<std::size_t>(part)].store(active);
}

bool PresetManager::IsPartActive(std::int32_t part) const
{
    return part >= 0 && part < static_cast<std::int32_t>(mPartActive.size()) &&
           mPartActive[static_cast<std::size_t>(part)].load();
}

// ---------------------------------------------------------------- statistics

void PresetManager::AddStatsEvent(const nlohmann::json& value)
{
    // merge_patch merges objects key by key, removes keys whose new value is null and replaces
    // arrays whole. A value that brings its own "Events" array would thus replace the list that
    // SendStatsEvent has collected.
    mStats.merge_patch(value);
}

void PresetManager::SendStatsEvent(const std::string& category, const std::string& event, std::int32_t revision)
{
    // A null content means that the event has no details.
    SendStatsEvent(category, event, nlohmann::json(), revision);
}

void PresetManager::SendStatsEvent(const std::string& category, const std::string& event, const nlohmann::json& content,
                                   std::int32_t revision)
{
    const std::int64_t ticks = NowTicks();
    try
    {
        // An object becomes the event itself, and any other non-null value goes under "content": 5
        // gives {"content": 5, ...}. The four fixed keys are written last, so they win over keys
        // of the same name in the content.
        nlohmann::json item = content.is_object() ? content : nlohmann::json::object();
        if (!content.is_object() && !content.is_null())
            item["content"] = content;
        item["ts"] = ticks / 10000000;
        item["rev"] = revision;
        item["Event"] = event;
        item["Category"] = category;
        // A null record becomes an object; any other kind raises the
        // library's type error, logged below.
        nlohmann::json& events = mStats["Events"];
        if (events.is_null())
            events = nlohmann::json::array();
        events.push_back(std::move(item));
    }
    catch (const std::exception& error)
    {
        // By default dump throws on invalid UTF-8, perhaps the very error being reported.
        // Replacing the bad bytes keeps this handler from throwing in turn.
        VLOG("stats", kLogError, "Error while adding stats ",
             content.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), " : ", error.what());
    }
}

void PresetManager::SendSessionStats()
{
    if (!mComponent)
        return;
    const std::int64_t ticks = NowTicks();
    // The tick count is used as time since the Unix epoch, which ctime_r expects in seconds.
    const std::time_t seconds = static_cast<std::time_t>(ticks / 10000000);
    char buffer[64] = {};
    // ctime_r ends its text with a line break, removed below. If it fails, the date is empty and
    // the rest is still sent.
    std::string date = ctime_r(&seconds, buffer) ? buffer : "";
    std::erase(date, '\n');
    // Whole seconds: 59999999 ticks since the start count as 5. Since the data is merged, a second
    // call overwrites these three values and does not add a second session.
    AddStatsEvent({{"session_data", {{"Date", date}, {"duration_s", (ticks - mSessionStart) / 10000000}, {"rev", 1}}}});
    mComponent->SendStats(mStats);
}

bool PresetManager::GetProductResources(nlohmann::json& out, std::int32_t instrumentIndex)
{
    if (!mComponent || instrumentIndex < 0 ||
        static_cast<std::size_t>(instrumentIndex) >= JuceVeloranLib::kInstrumentCount)
        return false;
    // The software center numbers its products after the product table's rows.
    return mComponent->GetResources(out, instrumentIndex);
}

// Finds which string parameters of the preset name samples and has each of those files checked.
// The parameter names come from the instrument's actions file, which is parsed once and then
// served from mSampleParamsByInstrument. A failed attempt is not remembered, so the next preset of
// that instrument tries again and logs again.
void PresetManager::CheckPresetSamples(JuceVeloranLib::PresetCheckReport& report,
                                       const JuceVeloranLib::PresetData& preset, std::int32_t presetIndex)
{
    // The instruments whose presets refer to sample files.
    static constexpr std::int32_t kSampleInstruments[] = {15, 22, 26, 34, 35, 52, 53, 60, 67,
                                                          69, 71, 75, 77, 78, 82, 84, 86};
    const std::int32_t instrument = preset.mId.mInstrumentIndex;
    if (std::find(std::begin(kSampleInstruments), std::end(kSampleInstruments), instrument) ==
        std::end(kSampleInstruments))
        return;
    const std::string instrumentName = JuceVeloranLib::GetInstrumentName(static_cast<std::uint32_t>(instrument), true);
    auto described = mSampleParamsByInstrument.find(instrument);
    if (described == mSampleParamsByInstrument.end())
    {
        const std::string fileName = instrumentName + "_actions.xml";
        Resources& resources = *CSingleton<Resources>::GetInstance();
        resources.EnsureInitialized();
        std::string folder;
        if (!resources.FindFile(fileName, folder, false))
        {
            VLOG(kChannel, kLogError, "Samples check : couldn't find the file ", fileName);
            return;
        }
        // Joined without a separator, so the folder has to end with one.
        const std::string path = folder + fileName;
        std::unique_ptr<XmlTools::XmlFileDocument> document;
        // A malformed file throws to the caller; nothing is kept of it.
        if (!XmlTools::LoadDocument(path, document))
        {
            VLOG(kChannel, kLogError, "Samples check : couldn't read the file ", path);
            return;
        }
        // Points into document, which therefore has to stay alive until the description has been
        // read.
        const XmlTools::Node* root = document->mDocument.first_node("rootnode");
        if (root == nullptr)
        {
            VLOG(kChannel, kLogError, "Samples check : couldn't find the node rootnode in the file ", path);
            return;
        }
        ActionParsingContext context;
        context.mResourcesFolder = resources.GetResourcesFolder();
        std::optional<SampleExportDescription> description;
        SampleExportHelper::ReadExportDescription(description, root, context, static_cast<std::uint32_t>(instrument));
        if (!description)
        {
            VLOG(kChannel, kLogError, "Samples check : couldn't find the node samplesmanager in the file ", path);
            return;
        }
        // Only the parameter names are copied into the cache; the document and the rest of the
        // description go away with this block.
        described = mSampleParamsByInstrument.emplace(instrument, description->mSampleParams).first;
    }
    const std::filesystem::path samplesFolder = JuceVeloranLib::ResolveSamplesFolder(instrumentName);
    for (const std::string& name : described->second)
    {
        // A preset need not hold every sample parameter; one without a stored value is passed
        // over.
        const auto stored = preset.mStringValues.find(name);
        if (stored == preset.mStringValues.end())
            continue;
        // The path is appended to the samples folder below. The path operator of std::filesystem
        // drops the left side if the right one is absolute, so an absolute sample path is checked
        // as it stands.
        const std::string samplePath = JuceVeloranLib::LoadAudioSample(stored->second).GetPath();
        const std::string fileName = std::filesystem::path(samplePath).filename().string();
        // A sample parameter left empty refers to no file: nothing to check.
        if (!fileName.empty())
            JuceVeloranLib::SoundDesignManager::CheckPresetSample(report, preset, presetIndex,
                                                                  (samplesFolder / samplePath).string(), fileName);
    }
}

// ---------------------------------------------------------------- modes and browser

void PresetManager::SetSoundDesignMode(std::int32_t mode)
{
    // In memory the mode is just on or off, while the marker file keeps the number: mode 2 is true
    // here and "2" in the file. The member changes even if the file cannot be written.
    mSoundDesignMode = mode != 0;
    const std::string path = JuceVeloranLib::GetModeMarkerFolder() + "sounddesignmode.txt";
    // Written beside and renamed, so the marker is never half written.
    const std::string temporary = path + ".tmp";
    {
        // The block around this stream closes it before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.is_open())
            return;
        out << static_cast<unsigned>(mode);
        // Buffered output may fail only when flushed, for example on a full disk. The partial file
        // is then removed and the previous marker stays in force.
        if (!out.flush())
        {
            out.close();
            std::remove(temporary.c_str());
            return;
        }
    }
    std::error_code code;
    // The error_code overload reports a failure without throwing. The old marker then remains, and
    // the temporary file is cleaned up.
    std::filesystem::rename(temporary, path, code);
    if (code)
        std::filesystem::remove(temporary, code);
}

void PresetManager::RefreshPresetBrowser()
{
    if (!mComponent)
        return;
    // The controllers are refilled only after the database task has ended, so they do not show a
    // half-updated database.
    mComponent->WaitForPresetDatabaseTask();
    // Its one caller, the browser's timer, catches and logs the error.
    JuceVeloranLib::IPresetBrowserController& browser = RequirePresetBrowserController();
    if (browser.GetBrowsingMode() == 0)
        browser.UpdateSmartFilledControllers(true);
}

bool PresetManager::StartPresetPackDownload(std::int32_t pack, const std::wstring& first, const std::wstring& second)
{
    return mComponent && mComponent->RequestPackDownload(pack, first, second);
}

void PresetManager::RefreshStoreContent()
{
    if (mComponent)
        mComponent->RefreshStoreContent(true, false);
}

// ---------------------------------------------------------------- reserved parameters

void PresetManager::SetHardwareFilterModeParam(float value)
{
    SetReservedParam(kHardwareFilterMode, 0, value);
}

void PresetManager::SetHardwareFilterDisplayParam(std::int32_t item)
{
    if (!mComponent)
        return;
    const std::int64_t id = mComponent->GetReservedParamId(kHardwareFilterDisplay, 0);
    if (id == -1)
        return;
    const std::int32_t count = mComponent->GetParamItemCount(static_cast<std::uint32_t>(id));
    // Spreads the items evenly over 0 to 1: item 2 of 5 is 2 / 4 = 0.5. With one item or none the
    // divisor would be zero or negative, so the value is 0.
    const float value = count > 1 ? static_cast<float>(item) / static_cast<float>(count - 1) : 0.0f;
    mComponent->PerformEdit(2, static_cast<std::uint32_t>(id), value);
}

void PresetManager::SendTextToHardwareDisplay(const std::string& text)
{
    if (mComponent)
        mComponent->SendTextToHardwareDisplay(text);
}

void PresetManager::PostAccessibilityAnnouncement(const std::string& text)
{
    if (mComponent)
        mComponent->AnnounceForAccessibility(text);
}

void PresetManager::SetMapControllerTabParam(float value)
{
    SetReservedParam(kMapControllerTab, 0, value);
}

// Gives 0 if there is no component or no such parameter, and -1 if the parameter exists but yields
// no float value. Callers can therefore tell a tab value of 0 from an unreadable one, but not from
// a missing parameter.
float PresetManager::GetMapControllerTabParam()
{
    if (!mComponent)
        return 0.0f;
    const std::int64_t id = mComponent->GetReservedParamId(kMapControllerTab, 0);
    if (id == -1)
        return 0.0f;
    const std::optional<std::optional<float>> value = mComponent->GetParamObjectFloat(static_cast<std::uint32_t>(id));
    if (!value || !*value)
        return -1.0f;
    return **value;
}

bool PresetManager::IsLoadingState() const
{
    return mComponent && mComponent->IsRestoringState();
}

bool PresetManager::IsPresetLoading() const
{
    return mComponent && mComponent->IsPresetLoadingFlag();
}

// True during either kind of load; a state restore and a preset load have separate flags on the
// component.
bool PresetManager::IsLoadingPresetOrState() const
{
    return IsLoadingState() || IsPresetLoading();
}

// ---------------------------------------------------------------- named part values

bool PresetManager::GetSlotStringValue(const std::string& name, std::string& out, std::int32_t part)
{
    // The map belongs to the component and may be absent for a part. When the result is false, out
    // has not been touched, so a caller can preset it with a default.
    std::map<std::string, std::string>* values = mComponent ? mComponent->GetPartStringValues(part) : nullptr;
    if (!values)
        return false;
    const auto found = values->find(name);
    if (found == values->end())
        return false;
    out = found->second;
    return true;
}

bool PresetManager::GetSlotFloatValue(const std::string& name, float& out, std::int32_t part)
{
    std::map<std::string, float>* values = mComponent ? mComponent->GetPartFloatValues(part) : nullptr;
    if (!values)
        return false;
    const auto found = values->find(name);
    if (found == values->end())
        return false;
    out = found->second;
    return true;
}

// Adds the name if it is new and overwrites it otherwise. The caller's text is moved from only if
// the part has a map.
void PresetManager::MoveSlotStringValue(const std::string& name, std::string&& text, bool refresh, std::int32_t part)
{
    std::map<std::string, std::string>* values = mComponent ? mComponent->GetPartStringValues(part) : nullptr;
    if (!values)
        return;
    (*values)[name] = std::move(text);
    // A caller that sets several values can pass false for all but the last and so refresh the
    // part once.
    if (refresh)
        mComponent->RefreshPartValues(part);
}

void PresetManager::SetSlotStringValue(const std::string& name, const std::string& text, bool refresh,
                                       std::int32_t part)
{
    // The copy is what gets moved into the map, so the caller's text stays whole.
    std::string copy = text;
    MoveSlotStringValue(name, std::move(copy), refresh, part);
}

// Float counterpart of MoveSlotStringValue, with the same handling of new names and refresh.
void PresetManager::SetSlotFloatValue(const std::string& name, float value, bool refresh, std::int32_t part)
{
    std::map<std::string, float>* values = mComponent ? mComponent->GetPartFloatValues(part) : nullptr;
    if (!values)
        return;
    (*values)[name] = value;
    if (refresh)
        mComponent->RefreshPartValues(part);
}

// ---------------------------------------------------------------- forwards

bool PresetManager::InstrumentHookA()
{
    // Without a component the base class gives the answer; the two hooks below do the same.
    return mComponent ? mComponent->InstrumentHookA() : IPresetManager::InstrumentHookA();
}

bool PresetManager::InstrumentHookB()
{
    return mComponent ? mComponent->InstrumentHookB() : IPresetManager::InstrumentHookB();
}

bool PresetManager::InstrumentHookC()
{
    return mComponent ? mComponent->InstrumentHookC() : IPresetManager::InstrumentHookC();
}

bool PresetManager::IsMidiAssignModeOn()
{
    return mComponent && mComponent->IsMidiAssignModeOn();
}

bool PresetManager::SkipsStyleAndGenreSets()
{
    return mComponent && mComponent->SkipsStyleAndGenreSets();
}

std::string PresetManager::GetControllerName()
{
    return mComponent ? mComponent->GetControllerName() : std::string();
}

std::string PresetManager::GetParamNameFromDisplayName(const std::string& displayName)
{
    if (!mComponent)
        return {};
    // While the loader thread fills the alternate set, names must be looked up for the instrument
    // being loaded. The main table still describes the current one, which is right for other
    // threads.
    const std::int32_t table = IsLoaderThread() && mAsyncLoader->GetPendingTableSelector() == 1
                                   ? JuceVeloranLib::kAlternateTable
                                   : JuceVeloranLib::kMainTable;
    const std::int32_t instrument = mComponent->GetPartInstrument(0, table);
    // A negative instrument index is looked up as 0, as the cast would otherwise turn it into a
    // huge one.
    const InstrumentParamDesc* descriptions =
        CSingleton<InstrumentParamDescArray>::GetInstance()->Find(static_cast<std::uint32_t>(std::max(instrument, 0)));
    if (!descriptions)
        return {};
    // Searched in order, so if two parameters share a display name the first one wins. An unknown
    // name gives an empty string.
    for (const ParameterDescriptor& descriptor : descriptions->mVstParamDescriptors)
        if (descriptor.mDisplayName == displayName)
            return descriptor.mName;
    return {};
}

void PresetManager::CollectPresetSamples(PresetData& preset, std::vector<JuceVeloranLib::FileToExport>& out, bool flag)
{
    if (mComponent)
        mComponent->CollectPresetSamples(preset, out, flag);
}

void PresetManager::ImportPresetSamples(PresetData& preset, std::vector<JuceVeloranLib::FileToImport>& files, bool flag)
{
    if (mComponent)
        mComponent->ImportPresetSamples(preset, files, flag);
}

JuceVeloranLib::IUndoSystem* PresetManager::GetUndoSystem()
{
    return mComponent ? mComponent->GetUndoSystem() : nullptr;
}

JuceVeloranLib::IUndoSystemGetter* PresetManager::GetUndoSystemGetter()
{
    return mComponent ? mComponent->GetUndoSystemGetter() : nullptr;
}

void PresetManager::BeginPresetChange(std::int32_t part)
{
    if (mComponent)
        mComponent->BeginPresetChange(part);
}

void PresetManager::EndPresetChange()
{
    if (mComponent)
        mComponent->EndPresetChange();
}

void PresetManager::CancelPresetChange()
{
    if (mComponent)
        mComponent->CancelPresetChange();
}
} // namespace Veloran::WrapperLib
