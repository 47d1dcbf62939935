#pragma once

// The sound-design manager: what the sound-design window and its tabs share.
// It holds the selection (a pack or the browser's result list), the two
// reports of the last validation, the status line with its kind and the
// progress, and runs one operation at a time on a task thread of its own.
//
// Threads. The window, the tabs and the status bar call the manager on the
// message thread. A background task writes the status (under a lock), the
// progress and the task state (atomics), the reports, the selected presets
// and the edit outcome; the views read those only while no task runs
// (IsIdle). Everything that changes presets or the preset browser runs on
// the message thread (RunOnMessageThread), so the task only reads files and
// the database on its own.

#include "basictools/TestAccess.h"
#include "basictools/ThreadTeardown.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/PresetBrowser/PresetCheckFindings.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;
class PresetBrowserController;
} // namespace Veloran::JuceVeloranLib

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
class SpellChecker;

// The tabs of the window follow the manager through this.
class ObserverSoundDesigner
{
public:
    // After SelectPack.
    virtual void PackChanged() = 0;
    // After an operation or a task finished; the argument is the current tab.
    virtual void ModelChanged(std::int32_t currentTab) = 0;

protected:
    ~ObserverSoundDesigner() = default;
};

// The window's status bar. StatusChanged shows CANCEL, lays the bar out
// 75 % / 25 %, resets the flash and restarts the bar's 3 ms timer; the timer
// then reads GetStatus, GetProgress and GetTaskState, and calls
// AcknowledgeFinishedTask when it finds a finished task.
class IStatusBar
{
public:
    virtual void StatusChanged() = 0;

protected:
    ~IStatusBar() = default;
};

enum TaskState : std::int32_t
{
    kTaskIdle = 0,
    kTaskCancelRequested = 1,
    kTaskRunning = 2,
    kTaskFinished = 3,
};

enum StatusKind : std::int32_t
{
    kStatusError = 0,
    kStatusSuccess = 1,
    kStatusNotice = 2,
    kStatusImport = 3,
    kStatusHelp = 4,
};

enum SoundDesignTab : std::int32_t
{
    kTabValidation = 0,
    kTabFeatured = 1,
    kTabUtilities = 2,
    kTabExport = 3,
    kTabReco = 4,
};

// The comparison of FilterPresetsByParameter: v (the preset's value) against a.
enum ParameterComparison : std::int32_t
{
    kEqual = 0,
    kAtMost = 1,
    kAtLeast = 2,
    kBelow = 3,
    kAbove = 4,
    kDiffers = 5,
};
bool CompareParameter(float value, ParameterComparison comparison, float reference);

// 0 to 3 for macros 1 to 4; empty for all four.
using OptionalMacroIndex = std::optional<std::int32_t>;

// The presets an edit rewrote and those it could not save, by file path.
struct EditOutcome
{
    std::vector<std::string> mChanged;
    std::vector<std::string> mFailed;
};

inline constexpr const char* kResultListName = "Result List";
inline constexpr const char* kTaskRunningText = "A task is running. Wait or cancel it";
inline constexpr const char* kNoBrowserText = "The preset Browser Controller hasn't been created yet";
inline constexpr const char* kExportFolderPreference = "SoundDesign_export_folder_path";

class ControllerSoundDesigner
{
public:
    struct Status
    {
        std::string mText;
        std::int32_t mKind = kStatusError;
    };

    // Sets up the spell checker from the resource folders; without one the
    // spell checks are skipped.
    ControllerSoundDesigner(IPresetManager* presetManager, std::uint32_t instrumentId);
    // Asks a running task to stop and waits for it.
    ~ControllerSoundDesigner();
    ControllerSoundDesigner(const ControllerSoundDesigner&) = delete;
    ControllerSoundDesigner& operator=(const ControllerSoundDesigner&) = delete;

    // ---- window parts

    // Not owned; observers stay until the manager goes.
    void AddObserver(ObserverSoundDesigner* observer);
    // Not owned; null detaches.
    void SetStatusBar(IStatusBar* statusBar);
    void SetCurrentTab(std::int32_t tab) { mCurrentTab = tab; }
    std::int32_t GetCurrentTab() const { return mCurrentTab; }

    // ---- status, progress and tasks

    void SetStatus(const std::string& text, std::int32_t kind);
    Status GetStatus() const;
    void NotifyStatusChanged();
    // Every observer gets ModelChanged with the current tab (message thread).
    void NotifyModelChanged();
    double GetProgress() const { return mProgress; }
    std::int32_t GetTaskState() const { return mTaskState; }
    bool IsIdle() const { return mTaskState == kTaskIdle; }
    // The status bar's CANCEL: a running task is asked to stop.
    void RequestCancel();
    // The status bar found the finished state: every observer gets
    // ModelChanged and the state returns to idle. False when no task had
    // finished.
    bool AcknowledgeFinishedTask();
    // Runs an operation. In the background it starts the task thread when no
    // task is under way (a running one gets the "task is running" status and
    // the request is dropped; a pending cancel or an unacknowledged end drops
    // it silently). In the foreground it runs at once, then tells every
    // observer. An exception of the operation ends it with its text as an
    // error status; it never leaves the task. False when the operation was
    // not run or its thread could not be started.
    bool RunTask(std::function<void()> task, bool inBackground);
    // Waits for the task thread when one was started (not from the task itself).
    void WaitForTask();
    // The window goes: a running task is asked to stop, work it waits to hand
    // to the message thread is given up, and the thread is joined. Nothing
    // runs afterwards.
    void Shutdown();
    // Runs the work where the instrument and the browser may be changed: at
    // once on the message thread or without one, else on the message thread
    // while this thread waits. False (the work not done) when the manager is
    // being destroyed before the message thread took the work.
    bool RunOnMessageThread(const std::function<void()>& work);

    // ---- selection and validation

    bool SelectPack(const std::string& name);
    std::vector<std::string> GetPackNames();
    std::vector<PresetDataId> GetSelectedPresets();
    void CollectSelectedPresets();
    void ValidatePack();
    bool ApplyFix(PresetCheckFinding& issue);
    bool CommitFix(PresetCheckFinding& issue, bool report);
    bool SavePresetOnMessageThread(const PresetData& preset);

    // ---- export and import

    std::string GetExportFolder();
    void SetExportFolder(const std::string& folder);
    void ExportPackInfoYaml();
    void ExportPackInApp();
    void ExportPackCsv();
    void ExportCommentsText();
    void ExportSpellIssuesText();
    void ImportAsDefaultBank();
    void ImportAsFactoryBank();
    void SetImportFile(const std::string& path);
    void SetImportPackName(const std::string& name);

    // ---- bulk edits

    void SetAffix(bool prefix, bool add, const std::string& affix);
    void ConvertPackToMulti();
    void ResetMacros(OptionalMacroIndex macro);
    void ResetPresetMacros(PresetData& preset, OptionalMacroIndex macro);
    void RenameMacros(OptionalMacroIndex macro);
    void DuplicateFxFromBasePreset(const std::string& baseName);
    void ConvertPackToVariation(const std::string& variation);
    void NormalizeNameCase();
    void ChangeInstrumentId(std::int32_t instrumentId);
    void CheckSameInstrument();

    // ---- parameter search and bulk set

    void FilterPresetsByParameter(const std::string& name, ParameterComparison comparison, float value);
    void SetParameterInAllPresets(const std::string& name, const std::string& value, bool createIfMissing);

    // ---- what the views read while no task runs

    PresetCheckReport& GetCheckReport() { return mCheckReport; }
    PresetCheckReport& GetSpellReport() { return mSpellReport; }
    std::vector<PresetDataId>& GetCollectedPresets() { return mSelectedPresets; }
    std::string GetSelectedPack() const;
    bool IsResultListMode() const;
    bool IsSameInstrument() const { return mSameInstrument; }
    EditOutcome GetEditOutcome() const;
    IPresetManager* GetPresetManager() const { return mPresetManager; }
    std::uint32_t GetInstrumentId() const { return mInstrumentId; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // The browser controller, or std::runtime_error kNoBrowserText.
    PresetBrowserController& Browser() const;
    bool IsCancelRequested() const { return mTaskState == kTaskCancelRequested; }
    void NotifyPackChanged();
    void TaskBody(const std::function<void()>& task);
    // Refused with the running-task status unless idle (calls from the views).
    bool RefuseWhileBusy();

    // The file of a listed preset read into `data` (upgraded); false when it
    // cannot be read. `path` is the file asked for.
    bool ReadListedPreset(const PresetDataId& id, std::string& path, PresetData& data);
    // Saves the changed preset where its identity puts it and, once it is
    // there, removes the file it was read from when that is another file.
    // Either file is old or new, never half-written. Recorded in the outcome.
    bool StorePreset(const std::string& oldPath, const PresetData& preset, bool removeEmptyFolder = false);
    // Where SavePresetFileAndUpdatePresetList writes the preset.
    std::string GetSavePath(const PresetData& preset) const;
    void StartEdit();
    // The final status of an edit, with the count of presets not saved.
    void FinishEdit(const std::string& text);
    void AddProgress(double step);
    // What ends a bulk edit before its end besides the edit itself.
    enum class Halt
    {
        OnShutdown,
        OnCancelOrShutdown
    };
    // What a bulk edit does with a listed preset that cannot be read.
    enum class Unread
    {
        Reported, // an error line, and on to the next preset
        Stops     // an error line that names it, and the run ends
    };
    // The loop of every bulk edit: each listed preset that reads is handed
    // to `edit`, which says whether the bar moves, the preset is skipped or
    // the run stops. False where the run stopped before the end.
    template <typename Edit>
    bool EditEachListed(const std::vector<PresetDataId>& presets, Halt halt, Unread unread, Edit edit);
    // Renames each selected preset that reads; one that does not is reported.
    bool RenameEachSelected(const std::function<void(std::string&)>& rename);
    void SetSelection(const std::string& pack, bool resultList);
    // folder/name for an export file whose name is one path component.
    bool ExportTarget(const std::string& folder, const std::string& name, std::string& target);
    bool WriteExportFile(const std::string& path, const std::string& text);
    // Reads the bundle named for import on the message thread, announced as
    // `status` and its pack name; with `intoPack` the pack name is checked as
    // the bundle's names are. False, with the open error shown, when it
    // cannot be read, and with the refused presets as the edit's failures
    // when a name is not allowed (nothing is written then). With `onlyOne` a
    // bundle of another number of presets is refused ("Should have only one
    // preset") before anything is written.
    bool ImportNamedBundle(const std::string& status, std::string& packName, std::vector<PresetData>& presets,
                           bool intoPack, bool onlyOne = false);

    IPresetManager* mPresetManager;
    std::uint32_t mInstrumentId;
    std::vector<ObserverSoundDesigner*> mObservers;
    IStatusBar* mStatusBar = nullptr;
    std::atomic<bool> mSameInstrument{false};
    std::atomic<bool> mPresetHostPack{false};
    bool mResultListMode = false;
    PresetCheckReport mCheckReport;
    PresetCheckReport mSpellReport;
    std::vector<PresetDataId> mSelectedPresets;
    std::string mImportFile;
    std::string mImportPackName;
    std::string mStatusText;
    std::int32_t mStatusKind = kStatusError;
    std::string mSelectedPack;
    std::thread mTaskThread;
    ThreadTeardown::Registration mTaskTeardown;
    std::mutex mTaskMutex;
    std::atomic<std::int32_t> mTaskState{kTaskIdle};
    std::atomic<double> mProgress{0.0};
    std::string mExportFolder;
    std::atomic<std::int32_t> mCurrentTab{kTabValidation};
    std::unique_ptr<SpellChecker> mSpellChecker;
    EditOutcome mEditOutcome;

    // Guards the status text and kind.
    mutable std::mutex mStatusMutex;
    // Guards the selection, the import texts, the export folder and the outcome.
    mutable std::mutex mDataMutex;
    // Set by the destructor: work waiting for the message thread is given up.
    std::atomic<bool> mShuttingDown{false};
};
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
