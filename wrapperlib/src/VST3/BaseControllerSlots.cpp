// The content of the instrument slots: reloading a slot's instrument, its
// parameters and its engine, the slot reset and the slot-activity parameters.

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/Midi/MidiConfigManager.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerInternals.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace Veloran::WrapperLib
{
namespace
{
// Tests by really opening the file, so a path that exists but can't be opened for reading counts
// as missing. The stream closes itself on return.
bool Readable(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

// Turns the layout flag into the reserved-id table that LoadSlotContent hands to
// CreateSlotParameters and FindSlotControllerParams.
std::uint32_t TableOf(bool alternate)
{
    return alternate ? ReservedParamIdTable::kSecondSet : ReservedParamIdTable::kCurrentSet;
}
} // namespace

std::unique_ptr<ContentLoader> BaseController::CreateContentLoader(std::uint32_t id, bool firstLoad,
                                                                   std::vector<std::string> controllerNames)
{
    // The loader's option flags start as 1, 0, 1; the description may change them.
    return ContentLoader::CreateContentLoader(static_cast<std::int32_t>(id), firstLoad, std::move(controllerNames));
}

// Goes through performEdit as an internal change instead of writing any state here, and returns
// what that edit reports. Slot 0 is refused because it has no activity parameter: the run of ids
// starts at slot 1.
bool BaseController::SetSlotActive(std::uint32_t slot, bool active)
{
    VLOG("audio_engine", 2, "[Controller] set param SlotActive to ", active ? 1 : 0, " on slot ", slot);
    if (slot == 0 || slot >= kSlotCount)
        return false;
    // The activity parameters are addressed as one consecutive run of ids, hence the offset slot -
    // 1: slot 1 uses the first id itself, slot 3 the first id plus 2. Ids inserted between them
    // would break this.
    const auto first = mReservedIds.GetGeneralParamId(0, kGeneralSlotActive1);
    if (!first)
        return false;
    return performEdit(kChangeSourceInternal, *first + (slot - 1), ParamValue(active ? 1.0f : 0.0f));
}

bool BaseController::IsSlotActive(std::uint32_t slot)
{
    // Slot 0 is answered before the range, alternate and preset checks, so it reports active even
    // without a preset manager.
    if (slot == 0)
        return true;
    if (slot >= kSlotCount)
        return false;
    // The alternate set goes live with every part that holds an instrument
    // active (the swap marks them so).
    if (GetAlternateStateMode() == 1)
        return mAltSlotInstrumentIds[slot] != 0;
    return mPresetManager != nullptr && mPresetManager->IsPartActive(static_cast<std::int32_t>(slot));
}

// Takes the outgoing instrument out of the live slot and brings in what the alternate slot holds.
// Only the actions, the preset locks and the mapping data change sides; the instrument ids and the
// parameters are left to the caller.
void BaseController::ResetSlot(std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    InstrumentSlot& live = mInstrumentSlots[0][slot];
    InstrumentSlot& alternate = mInstrumentSlots[1][slot];
    // The save has to come first: LoadSlotContent sets the new preferences path only after this
    // reset, so the path here still belongs to the outgoing instrument. An empty slot or an empty
    // path writes nothing.
    if (mSlotInstrumentIds[slot] != 0 && !live.mPreferences.mFilePath.empty())
        live.mPreferences.Save();
    if (mPresetManager != nullptr)
        mPresetManager->RemoveEditedSlot(static_cast<std::int32_t>(slot));
    CloseSlotView(slot, false);
    // Cleared before the swap, so it acts on the live record's own actions and not on those about
    // to arrive from the alternate one.
    live.mRecord.ClearActions();
    std::swap(live.mRecord.mActions, alternate.mRecord.mActions);
    std::swap(live.mRecord.mPresetLocks, alternate.mRecord.mPresetLocks);
    if (mMappingMgr != nullptr)
        mMappingMgr->SwapSlotData(slot);
}

// Loads instrument id into a slot of the live or the alternate set. Slot 0 takes a short path that
// only rebuilds parameters and prepares the engine. The other slots empty the prepared engine,
// reload parameters, mapping and preferences, and put the new engine in between those steps.
void BaseController::LoadSlotContent(std::uint32_t slot, std::uint32_t id)
{
    if (slot >= kSlotCount)
        return;
    const bool alternate = GetLayoutKind() == 1;
    const SlotParamRange range = GetSlotRange(slot, alternate);
    const std::uint32_t table = TableOf(alternate);
    InstrumentSlot& record = *range.mSlot;
    const bool enginesReady = mPlugIns != nullptr && mPlugIns->mEnginesReady.load();
    // Once the engines are ready, every load counts as a change, even of the same id. Before that,
    // only an id that differs from the live one does: reloading 12 over 12 gives false.
    record.mProcessorChanged = enginesReady || id != mSlotInstrumentIds[slot];

    if (slot == 0)
    {
        if (!enginesReady)
            return;
        // Built from the id the range already holds; the id argument goes to the engine and its
        // binding ids below.
        CreateSlotParameters(range, table, *range.mProcessorId);
        const ProcessorDescriptor main = CSingleton<ProcessorDescriptors>::GetInstance()->GetMainDescriptor();
        if (PlugInsManager::Plugin* pending = mPlugIns->GetPendingPlugin(0))
        {
            // The loader's thread: the release timer and the audio side's
            // previous engine are kept off the prepared entry meanwhile.
            std::lock_guard<std::mutex> entries(mEngineEntriesMutex);
            ComponentInternals::PreparedEntryHold hold(mPlugIns->GetSlotLocks(0));
            mPlugIns->PutProcessorInstanceInSlot(*pending, main.mProcessorId, static_cast<std::int32_t>(id));
            mPlugIns->InitBindingParamIds(*pending, PlugInsManager::MakeSlotContext(id, 0, mReservedIds));
        }
        return;
    }

    // The audio side reads a part's live content: while it changes in the
    // primary table the part's blocks are held off (a load into the
    // alternate table touches nothing that plays).
    struct PartHold
    {
        PlugInsMixer* mMixer = nullptr;
        std::uint32_t mPart = 0;
        // Releasing in the destructor covers every way out, including the early return after a
        // failed parse. A null mixer means no hold was taken, so there is nothing to release.
        ~PartHold()
        {
            if (mMixer != nullptr)
                mMixer->LockSlot(false, mPart);
        }
    } hold;
    // A slot already marked in mSlotsLockedForLoad is skipped, so the destructor can't release a
    // hold that was taken elsewhere.
    if (!alternate && mMixer != nullptr && mPlugIns != nullptr && slot < mPlugIns->GetSlotCount() &&
        !mSlotsLockedForLoad[slot])
    {
        mMixer->LockSlot(true, slot);
        hold.mMixer = mMixer.get();
        hold.mPart = slot;
    }
    // Read before the range's id is overwritten further down; the later comparisons depend on the
    // old value.
    const std::uint32_t previous = *range.mProcessorId;
    record.mDiffers = id != previous;
    const std::string name = id != 0 ? JuceVeloranLib::GetInstrumentName(id, true) : std::string();
    std::int32_t processorId = -1;
    if (!name.empty())
        processorId = CSingleton<ProcessorDescriptors>::GetInstance()->GetLibFullPath(name).mProcessorId;
    PlugInsManager::Plugin* pending = mPlugIns != nullptr ? mPlugIns->GetPendingPlugin(slot) : nullptr;
    // Skipped when the prepared entry already has the wanted processor. With no instrument
    // processorId stays -1, so an entry holding processor 5 still qualifies and is emptied below.
    const bool preload = record.mProcessorChanged && pending != nullptr && pending->mId != processorId;
    // The alternate set reloads a named instrument even when the id is unchanged; the live set
    // reloads only on a new id.
    const bool reload = !name.empty() && (alternate || id != previous);

    if (name.empty())
    {
        range.mParams->mVst.clear();
        range.mParams->mInternal.clear();
        range.mParams->mFloatBytes.clear();
        record.mRecord.mSamplesManager.reset();
    }
    if (preload)
    {
        // First of two steps: the entry gets -1 before the parameters change, and the new
        // processor follows once they are rebuilt. The locks end with this block, so they aren't
        // held while the parameter file is parsed.
        std::lock_guard<std::mutex> entries(mEngineEntriesMutex);
        ComponentInternals::PreparedEntryHold hold(mPlugIns->GetSlotLocks(slot));
        mPlugIns->PutProcessorInstanceInSlot(*pending, -1, 0);
    }

    Resources* resources = CSingleton<Resources>::GetInstance();
    // The resources folder belongs to a shared singleton and is redirected during the load, so
    // both the failure return and the normal path must put it back.
    const std::string savedFolder = resources->GetResourcesFolder();
    // Drops to 0 when no parameter file is found. From there on the slot is treated as emptied,
    // whatever id was asked for.
    std::uint32_t newId = id;
    if (id != previous || reload)
    {
        CTiming timing("Reload params " + name, 2, true);
        if (!alternate && mMappingMgr != nullptr)
            mMappingMgr->ClearSlot(slot, id == 0);
        std::string folder;
        if (!name.empty() && resources->FindFile(name + ".xml", folder, true))
        {
            resources->SetResourcesFolder(folder);
            const std::string path = folder + name + ".xml";
            auto loader = CreateContentLoader(id, false, {});
            if (loader == nullptr || loader->Load(path, &mHostName) != kLoadRead)
            {
                VLOG("param", 4, "The parameter file '", path, "' has not been parsed correctly");
                resources->SetResourcesFolder(savedFolder);
                return;
            }
            // A secondary slot's parameters are never learned by MIDI.
            if (InstrumentParamDesc* descriptions = mInstrumentParamDescProxy.GetInstrumentParamDesc(id))
                for (ParameterDescriptor& descriptor : descriptions->mVstParamDescriptors)
                    descriptor.mFlags &= ~kParamFlagMidiAssignable;
        }
        else
            newId = 0;
        // Compares newId, not id: an instrument without a parameter file loaded into an already
        // empty slot gives 0 against 0 and causes no reset.
        if (!alternate && newId != mSlotInstrumentIds[slot])
        {
            // A multi preset of the preset host with both of its parts set
            // holds its parts inactive while their content changes (read
            // before the reset takes the part out of the edited preset).
            const bool heldInactive =
                mPresetManager != nullptr && mPresetManager->GetEditedIdentity().IsFullHostMulti();
            ResetSlot(slot);
            if (mPresetManager != nullptr)
                mPresetManager->SetPartActive(static_cast<std::int32_t>(slot), newId != 0 && !heldInactive);
        }
        CreateSlotParameters(range, table, newId);
        *range.mProcessorId = newId;
        record.mRecord.mInstrumentId = newId;
        if (newId != 0)
        {
            FindSlotControllerParams(mSlotInstrumentIds[0], newId, table, slot, name);
            // The instrument's own folder in the user's data folder (the
            // program-data folder is kept without a final separator).
            std::string userFolder = resources->GetInstrumentUserFolder(name);
            // The guard matters because pop_back on an empty string is undefined.
            if (!userFolder.empty())
                userFolder.pop_back();
            // Without the instrument's folder they live in its "tmp" folder.
            std::error_code error;
            std::string preferencesFolder = userFolder;
            if (!userFolder.empty() && std::filesystem::is_directory(userFolder, error))
                std::filesystem::create_directories(userFolder + "/tmp", error);
            else if (!userFolder.empty())
                preferencesFolder = userFolder + "/tmp";
            // With the folder /u/Inst present the file is /u/Inst/plugin.pref.xml, otherwise
            // /u/Inst/tmp/plugin.pref.xml. An empty path turns off both the load below and the
            // save in ResetSlot.
            record.mPreferences.SetFilePath(preferencesFolder.empty() ? std::string()
                                                                      : preferencesFolder + "/plugin.pref.xml");
        }
    }
    if (newId != previous && mMappingMgr != nullptr)
        mMappingMgr->InitializeSlot(slot, newId, newId);
    if (reload && newId != 0)
        InitSlotActions(slot);
    resources->SetResourcesFolder(savedFolder);
    // Second step of the engine change. If the slot ended up empty or the processor is unknown,
    // the prepared entry keeps the -1 put there earlier.
    if (preload && newId != 0 && processorId >= 0)
    {
        CTiming timing("Preload engine " + name, 2, true);
        std::lock_guard<std::mutex> entries(mEngineEntriesMutex);
        ComponentInternals::PreparedEntryHold hold(mPlugIns->GetSlotLocks(slot));
        mPlugIns->PutProcessorInstanceInSlot(*pending, processorId, static_cast<std::int32_t>(newId));
    }
    if (newId != previous || reload)
    {
        // An emptied part has no preferences file: its record starts empty
        // rather than holding (and writing) the previous instrument's.
        if (newId == 0)
            record.mPreferences = Preferences();
        else if (!record.mPreferences.mFilePath.empty())
            record.mPreferences.Load();
        // Runs after the preferences were loaded or emptied, so the values applied belong to the
        // new content; the refresh then comes last.
        ApplyPreferenceParams(slot);
        RefreshSlotParameters(slot, 8);
    }
}

// Fills the slot's controller parameter ids in two ways: by looking up the parameter name in the
// new instrument, or else by finding which controller the main instrument uses for that name and
// what the new instrument's MIDI configuration assigns to it.
void BaseController::FindSlotControllerParams(std::uint32_t mainInstrument, std::uint32_t newInstrument,
                                              std::uint32_t table, std::uint32_t slot, const std::string& folderName)
{
    if (slot == 0 || slot >= kSlotCount)
        return;
    const std::string programData = CSingleton<Resources>::GetInstance()->GetProgramDataFolder();
    const std::string hostFolder = JuceVeloranLib::GetInstrumentEntry(JuceVeloranLib::PresetHostInstrumentIndex).name;
    // Listed by priority, as the first readable file wins: the tmp copy comes before the
    // instrument's resources, and the preset host's folder is the last resort.
    const std::string candidates[] = {
        programData + "/Veloran/" + folderName + "/tmp/plugin.prefmidi.xml",
        programData + "/Veloran/" + folderName + "/resources/plugin.prefmidi.xml",
        programData + "/Veloran/" + hostFolder + "/resources/" + folderName + "/resources/plugin.prefmidi.xml",
    };
    std::string configuration;
    for (const std::string& candidate : candidates)
        if (Readable(candidate))
        {
            configuration = candidate;
            break;
        }
    const InstrumentParamDesc* mainDescriptions = mInstrumentParamDescProxy.GetInstrumentParamDesc(mainInstrument);
    const InstrumentParamDesc* newDescriptions = mInstrumentParamDescProxy.GetInstrumentParamDesc(newInstrument);
    std::unique_ptr<JuceVeloranLib::MidiConfigManager> temporary;
    for (unsigned position = 0; position < kMidiControllerCount; ++position)
    {
        // Emptied first, so a position that neither way resolves doesn't keep the previous
        // instrument's id.
        mReservedIds.SetMidiControllerParamId(table, slot, position, std::nullopt);
        const std::string name = kMidiControllerParamNames[position];
        if (newDescriptions != nullptr)
            if (const auto found = newDescriptions->GetParamIdFromName(name))
            {
                // A slot's ids are its local ids shifted by whole strides: local parameter 5 in
                // slot 2 becomes 2 * kParamIdSlotStride + 5.
                mReservedIds.SetMidiControllerParamId(table, slot, position, slot * kParamIdSlotStride + *found);
                continue;
            }
        if (mainDescriptions == nullptr || newDescriptions == nullptr || configuration.empty())
            continue;
        const auto mainId = mainDescriptions->GetParamIdFromName(name);
        if (!mainId)
            continue;
        std::optional<std::uint32_t> controller;
        // The table runs from controller number to parameter, so the reverse lookup is a scan that
        // stops at the first match.
        for (const auto& [number, index] : mainDescriptions->mMidiControllerParams)
            if (index == *mainId)
            {
                controller = number;
                break;
            }
        if (!controller)
            continue;
        // Loaded on first need and kept for the remaining positions, so the file isn't parsed when
        // names alone settle everything.
        if (temporary == nullptr)
        {
            temporary = std::make_unique<JuceVeloranLib::MidiConfigManager>();
            temporary->LoadMIDIConfigs(configuration);
        }
        // The other instrument's own assignment on the first channel.
        const std::int32_t assigned =
            temporary->GetCurrentConfig()->GetParamId(static_cast<std::int32_t>(*controller), 0);
        const auto local = static_cast<std::uint32_t>(assigned);
        // A negative result, an internal id or an index past the descriptors leaves the position
        // empty. If the main instrument has the name on controller 11 and the configuration
        // assigns 42 there, slot 2 gets 2 * kParamIdSlotStride + 42, but nothing when the
        // instrument has just 40 descriptors.
        if (assigned >= 0 && !IsInternalParamId(local) && local < newDescriptions->mVstParamDescriptors.size())
            mReservedIds.SetMidiControllerParamId(table, slot, position, slot * kParamIdSlotStride + local);
    }
}
} // namespace Veloran::WrapperLib
