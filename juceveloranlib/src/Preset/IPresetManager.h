#pragma once

// The preset manager through which the plug-in works with presets: the
// edited preset and its modified flag, the listeners told on the message
// thread, and the operations that load, merge and convert presets. Most
// virtual operations are hooks whose real behaviour the instrument's manager
// gives; the base keeps the edited preset consistent between the loader's
// worker, the host's threads and the message thread (one lock for the edited
// preset, its flags and the announced identity).

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Preset/IPresetBrowserLoader.h"
#include "juceveloranlib/src/Preset/IPresetParamWrapper.h"
#include "juceveloranlib/src/Preset/MessageThread.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/PresetToLoadInfo.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IUndoSystem;
class IUndoSystemGetter;
class PresetCheckReport;
struct FileToExport;
struct FileToImport;

// What the manager asks of the preset browser's controller; the manager
// owns the controller it is given.
class IPresetBrowserController : public IPresetBrowserLoader
{
public:
    virtual ~IPresetBrowserController() = default;
    // The file of the listed preset of that identity; empty when none.
    virtual std::string GetPresetFilePath(const PresetDataId& identity, bool flag) = 0;
    virtual bool CanLoadPreset(const PresetDataId& /*identity*/) { return true; }
    virtual void PresetLoadedHook(const PresetData& /*preset*/) {}
    virtual void BeforeSaveHook(PresetData& /*preset*/) {}
    virtual void LoadFinishedHook(bool /*partAboveZero*/) {}
    // Stores the time the preset at the path was opened, as its database row's "time_last_open".
    virtual void SetPresetLastOpenTime(const std::string& /*path*/) {}

    // ---- the preset database, answered by the controller's queries

    // The preset database file; temporary presets go beside it.
    virtual std::string GetDatabaseFilePath() const { return {}; }
    // A listed (not hidden) preset of the identity's name, instrument and
    // pack, with matchFactory also of the same factory kind.
    virtual bool CountPresetsNamed(const PresetDataId& /*identity*/, bool /*matchFactory*/) { return false; }
    virtual bool PackNameExists(const std::string& /*name*/) { return false; }
    virtual bool PresetNameExists(const std::string& /*name*/) { return false; }
    // Inserts the preset's row, or updates the row of that file path.
    virtual void AddPresetToDataBase(const PresetDataId& /*identity*/, const std::string& /*path*/, bool /*first*/,
                                     bool /*second*/)
    {}
    virtual void UpdateSmartFilledControllers(bool /*refilter*/) {}
    virtual void UpdatePresetList(bool /*refilter*/, bool /*followUp*/) {}
    // The file of the current row of the active playlist; empty when none.
    virtual std::string GetCurrentPlaylistPresetPath() { return {}; }
    // The name of the current preset as the playlists know it; empty when none.
    virtual std::string GetCurrentPlaylistPresetName() { return {}; }

    // ---- the mapping pages and the hardware part buttons

    virtual void OnMappingPageSelected(std::uint32_t /*page*/) {}
    virtual void OnSlotShown(std::uint32_t /*slot*/) {}
    // True when the browser took the part button's request; outName may then
    // hold a preset name for the hardware display.
    virtual bool SelectSlotFromHardware(std::uint32_t /*shownPage*/, std::uint32_t /*slot*/, std::string& outName)
    {
        outName.clear();
        return false;
    }

    // ---- what the hardware display shows after a load

    virtual bool IsPlaylistActive() const { return false; }
    // The hardware browses the category tree: the display shows the tree
    // position, not the current preset.
    virtual bool IsBrowsingTreeShown() const { return false; }
    // A hardware previous, next or validate button is held.
    virtual bool IsBrowseButtonHeld() const { return false; }
    virtual std::int32_t GetBrowsingMode() const { return 0; }
    virtual std::string GetCurrentPresetDisplayText() { return {}; }
    // The tree position's entry and node name; the display text formed from them.
    virtual std::string GetHardwareDisplayInfo(std::string& first, std::string& second)
    {
        first.clear();
        second.clear();
        return {};
    }
};

// Which hidden modes the marker files switch on.
struct ModeMarkers
{
    // "sounddesignmode.txt" exists.
    bool mSoundDesignMarkerPresent = false;
    // It exists and its first character is not "0".
    bool mSoundDesignMode = false;
    // "validatormode.txt" exists and "sounddesignmode.txt" does not.
    bool mValidatorMode = false;
};

// The folder of the marker files: the program-data folder's "Veloran".
std::string GetModeMarkerFolder();
ModeMarkers ReadModeMarkerFiles();
// The text without a trailing "_" number: "Dorer_2" and "Dorer_2b" give
// "Dorer"; "Dorer_x", "Dorer_" and "Dorer" stay.
std::string StripNumericSuffix(const std::string& text);

class IPresetManager;

// Receives the notification messages on the message thread for its manager.
class IPresetManagerMessageListener
{
public:
    enum Kind : std::int32_t
    {
        kEditedIdentityChanged = 0,
        kCurrentPresetChanged = 1,
        kPresetManagerChanged = 2,
    };
    struct Message
    {
        std::int32_t mKind = 0;
    };

    explicit IPresetManagerMessageListener(IPresetManager* manager) : mManager(manager) {}
    void HandleMessage(const Message& message);

private:
    IPresetManager* mManager;
};

// True when a's major number (leading integer) is greater than b's, or the
// majors are equal and a's minor number (after the first ".") is greater.
bool IsVersionNewer(const std::string& a, const std::string& b);

class IPresetManager
{
public:
    // The edited preset and whether it differs from the preset it came from.
    struct SPresetState
    {
        PresetData mPresetData;
        bool mModified = false;
    };

    // Receivers of the manager's notifications, on the message thread. A
    // listener that is destroyed leaves every manager it was registered with.
    class IListener
    {
    public:
        IListener() = default;
        IListener(const IListener&) = delete;
        IListener& operator=(const IListener&) = delete;
        virtual ~IListener();
        virtual void PresetManagerChangedNotification() = 0;
        // A preset became the edited preset, or the edited preset changed.
        virtual void CurrentPresetChangedNotification() = 0;
        virtual void PresetLoadingEndedNotification() {}
        virtual void EditedIdentityChangedNotification(const PresetDataId& /*identity*/, std::int32_t /*part*/,
                                                       std::int32_t /*index*/)
        {}

    private:
        friend class IPresetManager;
        // Managers holding this listener; guarded by the registry lock.
        std::vector<IPresetManager*> mManagers;
    };

    // Takes the loader (may be null).
    explicit IPresetManager(std::unique_ptr<IPresetLoader> loader = nullptr);
    virtual ~IPresetManager();
    IPresetManager(const IPresetManager&) = delete;
    IPresetManager& operator=(const IPresetManager&) = delete;

    // The listener set is ordered by address and holds a listener at most
    // once; not owned. Removing during a notification is allowed: a listener
    // removed is not called afterwards.
    virtual void AddListener(IListener* listener);
    virtual void RemoveListener(IListener* listener);

    // ---- operations kept for the parameter actions and the undo history

    // True while a preset load is in progress (IsPresetLoading).
    virtual bool IsLoadingPreset() const { return IsPresetLoading(); }
    // An ordinary edit of a preset-saved parameter (OnParameterEdited).
    virtual void ReportParameterModified(std::uint32_t paramId, std::int32_t slot, std::int32_t singleId)
    {
        OnParameterEdited(paramId, slot, singleId);
    }
    // Sets the modified flag of the edited preset and announces it.
    virtual void MarkCurrentPresetModified() { MarkEditedPresetModified(0); }
    // Writes the preset into the temporary preset folder; its path in outPath.
    virtual bool WriteTemporaryPreset(std::string& outPath, const PresetData& preset)
    {
        return SavePresetDataToTempFile(outPath, preset);
    }
    // Removes the temporary preset folder; true when anything was removed.
    virtual bool RemoveTemporaryPresetFolder() { return RemoveTempFolder(); }
    // Set while the undo history applies a preset change.
    virtual void SetLoadingFromUndo(bool loadingFromUndo) { mLoadingFromUndo = loadingFromUndo; }
    // The browser's loader; null until the preset browser exists.
    virtual IPresetBrowserLoader* GetPresetBrowserController() const { return mBrowserController.get(); }

    // ---- virtual operations of the manager, in interface order

    virtual bool CanLoadPreset(const PresetDataId& /*identity*/) { return true; }
    virtual bool StartPresetPackDownload(std::int32_t /*pack*/, const std::wstring& /*first*/,
                                         const std::wstring& /*second*/)
    {
        return false;
    }
    virtual void RefreshStoreContent() {}
    virtual void AddStatsEvent(const nlohmann::json& /*value*/) {}
    virtual void SendStatsEvent(const std::string& /*category*/, const std::string& /*event*/,
                                std::int32_t /*revision*/)
    {}
    virtual void SendStatsEvent(const std::string& /*category*/, const std::string& /*event*/,
                                const nlohmann::json& /*content*/, std::int32_t /*revision*/)
    {}
    virtual bool GetProductResources(nlohmann::json& /*out*/, std::int32_t /*instrumentIndex*/) { return false; }
    virtual void RefreshPresetBrowser() {}
    virtual bool IsSoundDesignMode() const { return false; }
    virtual void SetSoundDesignMode(std::int32_t /*mode*/) {}
    virtual bool HasSoundDesignModeFile() const { return false; }
    virtual bool IsValidatorMode() const { return false; }
    // Either of the two modes in which presets are worked on rather than played.
    bool IsInPresetMode() const { return IsSoundDesignMode() || IsValidatorMode(); }
    // The sample files the preset refers to, checked into the report under
    // the preset's position in the checked pack.
    virtual void CheckPresetSamples(PresetCheckReport& /*report*/, const PresetData& /*preset*/,
                                    std::int32_t /*presetIndex*/)
    {}
    // Text preferences of the component for an instrument slot: the slot's
    // named string values, written to the preference file at once so that a
    // choice of the user outlives the session. False and nothing stored
    // without a component.
    virtual bool GetPreferenceText(const std::string& key, std::string& value, std::int32_t slot)
    {
        return GetSlotStringValue(key, value, slot);
    }
    virtual void SetPreferenceText(const std::string& key, const std::string& value, std::int32_t slot)
    {
        SetSlotStringValue(key, value, true, slot);
    }
    // Number preferences of an instrument slot; save writes the preference file at once.
    virtual bool GetPreferenceValue(const std::string& /*key*/, float& /*value*/, std::int32_t /*slot*/)
    {
        return false;
    }
    virtual void SetPreferenceValue(const std::string& /*key*/, float /*value*/, bool /*save*/, std::int32_t /*slot*/)
    {}
    virtual void SetHardwareFilterModeParam(float /*value*/) {}
    virtual void SetHardwareFilterDisplayParam(std::int32_t /*item*/) {}
    virtual void SendTextToHardwareDisplay(const std::string& /*text*/) {}
    // An accessibility announcement of the editor, through the component.
    virtual void PostAccessibilityAnnouncement(const std::string& /*text*/) {}
    virtual void SetMapControllerTabParam(float /*value*/) {}
    virtual float GetMapControllerTabParam() { return 0.0f; }
    virtual bool IsLoadingState() const { return false; }
    virtual bool IsPresetLoading() const { return false; }
    virtual bool IsLoadingPresetOrState() const { return false; }
    virtual void SetPresetLoading(bool /*loading*/, std::int32_t /*part*/) {}
    virtual bool GetClientFlag() const { return mClientFlag; }
    virtual void SetClientFlag(bool flag) { mClientFlag = flag; }
    virtual void UpdateMultiParameter(std::int32_t /*part*/) {}
    virtual std::int32_t LoadPresetFromInfo(const PresetToLoadInfo& request);
    // Loads the selection again, at once on the calling thread.
    virtual std::int32_t LoadPresetState(const PresetSelectionState& state);
    virtual void OnPresetLoaded(const PresetData& preset, std::uint32_t part);
    virtual void SetEditedFavoriteFlag(bool favorite);
    virtual void ClearEditedComment();
    virtual void OnParameterEdited(std::uint32_t paramId, std::int32_t part, std::int32_t singleId);
    virtual bool Load(PresetData& preset, const PresetToLoadInfo& request);
    // Gathers the current sound under the preset's identity, saves it and
    // lists it; with updateEdited it becomes the edited preset.
    virtual bool Save(const PresetData& preset, std::uint32_t part, bool updateEdited);
    virtual bool ConvertToMulti();
    virtual bool ConvertToSingle(std::int32_t part);
    virtual void SetCurrentSlot(std::int32_t part);
    virtual bool GenerateDefaultMacros(std::int32_t /*number*/, std::optional<std::size_t> /*macro*/) { return true; }
    virtual bool LoadMacroSlot(std::int32_t /*number*/, std::optional<std::size_t> /*macro*/) { return true; }
    virtual bool SetStateFromPresetData(const PresetData& /*preset*/) { return true; }
    virtual PresetData GetCurrentPresetData() { return {}; }
    virtual bool InstrumentHookA() { return true; }
    virtual bool InstrumentHookB() { return true; }
    virtual bool InstrumentHookC() { return true; }
    virtual void ConvertCurrentEditedPresetFromSingleToMulti(bool copySingles);
    virtual void ConvertCurrentEditedPresetFromMultiToSingle();
    virtual PresetData GatherPresetDataToSave();
    // Temporary preset files, in GetTempFolderPath() under the preset's name;
    // the path comes back in outPath.
    virtual bool SavePartToTempFile(std::string& outPath, std::int32_t part);
    virtual bool SaveToTempFile(std::string& outPath);
    virtual bool SavePresetDataToTempFile(std::string& outPath, const PresetData& preset);
    // Part `part` of the preset file at sourcePath; outPath unchanged when
    // the source cannot be read.
    virtual bool ExtractPartToTempFile(std::string& outPath, std::int32_t part, const std::string& sourcePath);
    virtual void ImportExternalPresets(const std::string& /*source*/, std::vector<PresetData>& /*out*/,
                                       const std::string& /*packName*/)
    {}
    virtual bool CanImportExternalPresets() const { return false; }
    virtual bool GetSlotStringValue(const std::string& /*name*/, std::string& /*out*/, std::int32_t /*part*/)
    {
        return false;
    }
    virtual bool GetSlotFloatValue(const std::string& /*name*/, float& /*out*/, std::int32_t /*part*/) { return false; }
    virtual void MoveSlotStringValue(const std::string& /*name*/, std::string&& /*text*/, bool /*refresh*/,
                                     std::int32_t /*part*/)
    {}
    virtual void SetSlotStringValue(const std::string& /*name*/, const std::string& /*text*/, bool /*refresh*/,
                                    std::int32_t /*part*/)
    {}
    virtual void SetSlotFloatValue(const std::string& /*name*/, float /*value*/, bool /*refresh*/,
                                   std::int32_t /*part*/)
    {}
    virtual bool IsMidiAssignModeOn() { return false; }
    virtual bool SkipsStyleAndGenreSets() { return false; }
    // Instruments whose icons the store's pack page leaves out.
    virtual bool IsInstrumentExcludedPrimary(std::int32_t /*instrumentId*/) const { return false; }
    virtual bool IsInstrumentExcludedSecondary(std::int32_t /*instrumentId*/) const { return false; }
    virtual std::string GetControllerName() { return {}; }
    virtual std::string GetParamNameFromDisplayName(const std::string& displayName) { return displayName; }
    virtual void CollectPresetSamples(PresetData& /*preset*/, std::vector<FileToExport>& /*out*/, bool /*flag*/) {}
    // Gives the sample files carried with the preset their place (the bundle
    // import writes them) and points its records at them; the files it does
    // not take stay in the list. Writes nothing; throws for a file it
    // refuses, which refuses the bundle.
    virtual void ImportPresetSamples(PresetData& /*preset*/, std::vector<FileToImport>& /*files*/, bool /*flag*/) {}
    // Whether this instrument turns sysex (".syx") files into presets.
    virtual bool CanConvertSysex() { return false; }
    // Turns the file's patches into presets of the bank bankBase + "_Sysex",
    // stores them and lists them; the list stays empty when nothing could be
    // converted.
    virtual void ConvertSysexFile(const std::string& /*path*/, std::vector<PresetData>& /*presets*/,
                                  const std::string& /*bankBase*/)
    {}
    virtual std::string GetParamDisplayName(std::uint32_t paramId);
    virtual std::string GetParamName(std::uint32_t paramId);
    virtual void ListParamIds(std::vector<std::uint32_t>& ids, std::uint32_t part);
    virtual void ListMidiAssignableParamIds(std::vector<std::uint32_t>& ids, std::uint32_t part);
    virtual IUndoSystem* GetUndoSystem() { return nullptr; }
    virtual IUndoSystemGetter* GetUndoSystemGetter() { return nullptr; }
    virtual void BeginPresetChange(std::int32_t /*part*/) {}
    virtual void EndPresetChange() {}
    virtual void CancelPresetChange() {}

    // ---- operations that are not virtual

    // Delivers at once on the message thread, posts otherwise (lost when
    // there is no message thread). A message still queued when the manager
    // is destroyed is not delivered.
    void PostToMessageThread(std::int32_t kind);
    void NotifyCurrentPresetChanged();
    // Calls PresetLoadingEndedNotification on every listener, on this thread.
    void NotifyPresetLoadingEnded();
    // The controller, or std::runtime_error "The preset Browser Controller
    // hasn't been created yet".
    IPresetBrowserController& RequirePresetBrowserController() const;
    IPresetBrowserController* GetBrowserController() const { return mBrowserController.get(); }
    // Replaces (and destroys) the controller held before.
    void SetPresetBrowserController(std::unique_ptr<IPresetBrowserController> controller);
    // Veloran::CException "You need to define a mPresetParamWrapper to use
    // this function " when there is no wrapper.
    void CheckPresetParamWrapper() const;
    std::string GetModifiedMarker() const;
    // A copy: the edited preset may change on another thread.
    std::vector<PresetDataId> GetCurrentChildList() const;
    void SetChildName(const std::string& name, std::int32_t part, std::int32_t index);
    void SetEditedIdentity(const PresetDataId& identity, std::int32_t instrumentIndex);
    bool CopySingleInCurrentPart(std::int32_t sourceSingle, std::int32_t destinationSingle);
    // The values of child (voice group) `from` of the edited preset onto child
    // `to`, as one preset change. Throws as CheckPresetParamWrapper before
    // anything changes; false, with nothing applied, when the children's
    // values cannot be renamed (same child, no such child, an instrument
    // without part names).
    bool CopyPresetChild(std::int32_t from, std::int32_t to);
    bool LoadSinglePresetInPart(const PresetDataId& identity, std::int32_t sourceSingle,
                                std::int32_t destinationSingle);
    // As LoadSinglePresetInPart, but a preset whose file cannot be found or
    // read is refused (false) and leaves every part as it was.
    bool LoadPresetIntoPart(const PresetDataId& identity, std::int32_t sourceSingle, std::int32_t destinationSingle);
    // Entry i of the current parts list becomes entries[i], for i below both sizes.
    void SetCurrentChildList(const std::vector<PresetDataId>& entries);
    // Every parameter of the single in the current part takes its default value.
    void ResetSingleToDefaults(std::int32_t single);
    void ResetLoaderRequest();
    void MarkEditedPresetModified(std::int32_t part);

    // ---- saving, import and temporary files

    // Writes the preset under the presets root (a playlist's copy over its
    // playlist row) and lists it in the database; false (logged) when the
    // file could not be written, and then nothing reaches the database.
    // Without `replace` an existing preset file is never replaced.
    bool SavePresetFileAndUpdatePresetList(const PresetData& preset, std::uint32_t part, bool keepVersions, bool update,
                                           bool replace = true);
    // Saves imported presets into one pack under names that neither the
    // database nor the disk knows yet, never over an existing file; the names
    // taken stay in the list.
    void AddPresetsToDataBase(std::vector<PresetData>& presets, bool keepVersions);
    // A bundle of the presets, the edited one carrying the current sound.
    bool ExportPresets(const std::wstring& path, std::vector<PresetData>& presets);
    // Removes every temporary preset folder; true when anything was removed.
    bool RemoveTempFolder();
    bool PresetFileExists(const PresetDataId& identity) const;
    // Beside the database file with a controller, under the presets folder
    // otherwise; private to the user (0700).
    std::string GetTempFolderPath() const;
    // Where a bundle import puts the carried files that no sample claims.
    std::string GetBundleFilesFolder() const;
    // The folder presets are saved in (and looked for) before the
    // instrument's name: the database's folder, or the presets folder.
    std::string GetSaveRootFolder() const;

    // Applies a preset through the wrapper with the state-load filter while
    // the component restores its state, the preset-load filter otherwise;
    // false (logged) for a preset without name or pack. The loaders apply
    // through PresetLoader::LoadPreset, which is this; the manager itself
    // calls it here, as this folder sits below the browser's.
    static bool LoadPresetThroughWrapper(PresetData& preset, std::uint32_t part, IPresetParamWrapper& wrapper,
                                         bool stateRestoring, std::int32_t table);
    // False for a preset saved by a newer version of its instrument than the
    // one loaded (its version against the wrapper's GetInstrumentVersion).
    // Loads test it before any value is applied, so a refusal changes nothing.
    bool AcceptsPresetVersion(const PresetData& preset) const;

    // ---- the edited preset, its flags and the announced identity (locked)

    PresetData GetEditedPreset() const;
    PresetDataId GetEditedIdentity() const;
    bool IsModified() const;
    void SetModified(bool modified);
    // Runs `edit` on the edited preset under the state lock; `edit` must not
    // call back into the manager.
    void EditPresetState(const std::function<void(SPresetState&)>& edit);
    struct Announcement
    {
        PresetDataId mIdentity;
        std::int32_t mPart = 0;
        std::int32_t mIndex = -1;
    };
    Announcement GetAnnouncement() const;

    std::int32_t GetCurrentSlot() const { return mCurrentPart.load(); }
    // Whether a preset has been loaded into the whole instrument since the
    // manager was made (the sound store keeps a copy of it when it opens).
    bool IsPresetLoaded() const { return mPresetLoaded.load(); }
    const std::string& GetPresetsRoot() const { return mPresetsRoot; }
    void SetPresetsRoot(std::string root) { mPresetsRoot = std::move(root); }
    bool IsInfoChangeInProgress() const { return mInfoChangeInProgress.load(); }
    void SetInfoChangeInProgress(bool inProgress) { mInfoChangeInProgress = inProgress; }
    bool IsListUpdateSuppressed() const { return mListUpdateSuppressed.load(); }
    void SetListUpdateSuppressed(bool suppressed) { mListUpdateSuppressed = suppressed; }

    IPresetLoader* GetPresetLoader() const { return mPresetLoader.get(); }
    IPresetParamWrapper* GetPresetParamWrapper() const { return mPresetParamWrapper.get(); }
    // Replaces and destroys the wrapper held before.
    void SetPresetParamWrapper(std::unique_ptr<IPresetParamWrapper> wrapper);
    // The message thread the notifications go to; none = notifications lost.
    void SetMessageThread(std::shared_ptr<IMessageThread> messageThread);
    std::shared_ptr<IMessageThread> GetMessageThread() const;
    // Calls `notify` on every registered listener in address order, skipping
    // those removed meanwhile.
    void ForEachListener(const std::function<void(IListener&)>& notify);
    std::size_t GetListenerCount() const;

protected:
    // Host instrument: the preset-host product's editions.
    static bool IsHostInstrument(std::int32_t instrumentIndex)
    {
        return instrumentIndex == 1 || instrumentIndex == 50 || instrumentIndex == 60;
    }
    // Copies into the announcement and posts kind 0, only with listeners.
    void Announce(const PresetDataId& identity, std::int32_t part, std::int32_t index);
    // Writes the preset into the temporary folder under its name.
    bool WriteTempPreset(std::string& outPath, PresetData& preset);

    std::unique_ptr<IPresetParamWrapper> mPresetParamWrapper;
    // Set by the instrument's Load (any thread), never cleared.
    std::atomic<bool> mPresetLoaded{false};

private:
    VELORAN_TESTS_LOOK_INSIDE;
    friend class IPresetManagerMessageListener;
    void Unlink(IListener* listener);

    std::set<IListener*> mListeners;
    IPresetManagerMessageListener mMessageListener;
    std::string mPresetsRoot = "./";
    std::unique_ptr<IPresetBrowserController> mBrowserController;
    std::unique_ptr<IPresetLoader> mPresetLoader;

    // Guards the edited preset, its flags and the announcement.
    mutable std::mutex mStateMutex;
    SPresetState mState;
    Announcement mAnnouncement;

    std::atomic<std::int32_t> mCurrentPart{0};
    std::atomic<bool> mInfoChangeInProgress{false};
    std::atomic<bool> mListUpdateSuppressed{false};
    std::atomic<bool> mClientFlag{false};
    std::atomic<bool> mLoadingFromUndo{false};

    mutable std::mutex mMessageThreadMutex;
    std::shared_ptr<IMessageThread> mMessageThread;
    // Lets a posted message find out whether its manager still exists.
    std::shared_ptr<std::atomic<IPresetManager*>> mAlive;
};
} // namespace Veloran::JuceVeloranLib
