#pragma once
// The types the controller's browsing, loading and timer operations share:
// the browse step of an encoder, the browsing tree walked by hardware
// controllers, the timer that drives the controller, and the narrow
// interfaces of the preset manager, the views and the playlists that those
// operations reach. The views and managers offer the extra interfaces beside
// the ones the controller already holds (found with dynamic_cast), so a view
// without them simply skips those steps.
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/PresetToLoadInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IUserFilesController;
class SmartFilledController;

// The record a load choice becomes; the preset loader's own request.
using PresetLoadRequest = PresetToLoadInfo;

// Whole steps and a fraction of an encoder; fractions add up between calls.
struct BrowseStep
{
    std::int32_t mSteps = 0;
    float mFraction = 0.0f;
};

// A button or panel of the browser view that shows one tree entry.
class IBrowseEntryView
{
public:
    virtual ~IBrowseEntryView() = default;
    virtual bool IsSwitchedOn() const = 0;
    virtual void SetBrowseHighlight(bool highlighted) = 0;
    virtual void SendMouseEnter() = 0;
    virtual void SendMouseExit() = 0;
    // A mouse-down and a mouse-up with no position.
    virtual void SendClick() = 0;
    virtual void Repaint() = 0;
};

// Clicks the button unless it is missing or already on (the editor's type
// shortcut keys open the browser this way).
void ClickButtonUnlessOn(IBrowseEntryView* button);

// One node of the browsing tree.
struct BrowsingNode
{
    // Node kinds.
    static constexpr std::int32_t kInstruments = 0;
    static constexpr std::int32_t kTypes = 1;
    static constexpr std::int32_t kTypeValues = 2;
    static constexpr std::int32_t kSoundBanks = 3;
    static constexpr std::int32_t kValueLevel = 4;
    static constexpr std::int32_t kFavorites = 5;
    static constexpr std::int32_t kLikedSounds = 6;
    static constexpr std::int32_t kTag = 7;
    static constexpr std::int32_t kPlaylists = 8;
    static constexpr std::int32_t kPlaylist = 9;

    std::string name;
    SmartFilledController* filterController = nullptr;
    BrowsingNode* parent = nullptr;
    std::vector<std::unique_ptr<BrowsingNode>> children;
    std::int32_t kind = kValueLevel;
    IBrowseEntryView* view = nullptr;
    std::int32_t highlight = 0;
    bool valuesFromController = false;
    bool resetOnEnter = true;
    bool backShown = false;
    std::int32_t autoDescend = 0;

    BrowsingNode* AddChild(const std::string& childName, std::int32_t childKind, SmartFilledController* controller,
                           IBrowseEntryView* childView);
    // The unnamed value level; the node lists its controller's values from now on.
    BrowsingNode* AddValueLevel(std::int32_t childKind, std::int32_t childAutoDescend,
                                SmartFilledController* controller, IBrowseEntryView* childView);
    void ClearChildren();
    BrowsingNode* FindOrAddChild(const std::string& childName, std::int32_t childKind);
    std::int32_t StepIndex(std::int32_t index, std::int32_t step) const;
    // Entries: the available values of a value node, else the children.
    std::int32_t EntryCount() const;
    // Empty for an index out of range.
    std::string EntryName(std::int32_t index) const;
    // The child entering the highlighted entry leads to (the only child of a
    // value node); null when none.
    BrowsingNode* HighlightedChild() const;
    std::int32_t IndexOfChild(std::int32_t childKind) const;
};

// The timer service that calls the controller's timerCallback on the
// message thread; tests drive the ticks themselves.
class IControllerTimer
{
public:
    virtual ~IControllerTimer() = default;
    virtual void StartTimer(std::int32_t timerId, std::int32_t intervalMs) = 0;
    virtual void StopTimer(std::int32_t timerId) = 0;
};

// What loading, stepping, browsing and the timer need of the preset manager
// beyond IBrowserPresetManager. Every member does nothing by default.
class IBrowserLoadingManager
{
public:
    virtual ~IBrowserLoadingManager() = default;
    // Saves the edited state of the slot once before a load.
    virtual void PrepareForPresetLoad(std::int32_t /*slot*/) {}
    // Hands the request to the preset loader; its result.
    virtual std::int32_t LoadPresetRequest(const PresetLoadRequest& /*request*/) { return 1; }
    // The current preset's info was just changed through the info panel.
    virtual bool IsInfoChangeInProgress() const { return false; }
    // The effective instrument of the current preset.
    virtual std::int32_t GetCurrentInstrumentIndex() const { return 0; }
    virtual void SetControllerBrowseLevel(float /*level*/) {}
    virtual void SendDisplayText(const std::string& /*text*/) {}
    virtual void SendCategoryToController(float /*category*/) {}
    // A population finished.
    virtual void OnPresetDatabaseUpdated() {}
    // A file exists where the identity's preset file would be.
    virtual bool PresetFileExists(const PresetDataId& /*identity*/) { return false; }
    virtual void PostAccessibilityAnnouncement(const std::string& /*text*/) {}
};

// What the controller needs of the browser view beyond IPresetBrowserView.
class IBrowserNavigationView
{
public:
    virtual ~IBrowserNavigationView() = default;
    virtual void ScrollResultsToTop() {}
    // Highlights the browse cursor's row.
    virtual void SetHighlightedRow(std::int32_t /*row*/, float /*remainder*/) {}
    virtual bool IsHomePageShowing() const { return false; }
    // The all-sounds tab's button is shown and switched on.
    virtual bool IsAllSoundsTabActive() const { return false; }
    // "OpenGuiPageLibrary", "OpenGuiPageExplore", "OpenGuiPageInstrument".
    virtual void EmitSignal(const std::string& /*signal*/) {}
    virtual std::int32_t GetSelectedResultCount() const { return 0; }
    // The file paths of the selected result rows, in selection order.
    virtual std::vector<std::string> GetSelectedResultPaths() const { return {}; }
    // The named button of a tree entry ("Types Filter Button", ...); null when none.
    virtual IBrowseEntryView* FindEntryView(const std::string& /*name*/) { return nullptr; }
    // The tag list view highlights that tag (empty: none).
    virtual void HighlightTag(const std::string& /*displayName*/) {}
    virtual void RefreshTagList() {}
};

// What the controller needs of the preset toolbar beyond IPresetToolbarView.
class IToolbarLikeView
{
public:
    virtual ~IToolbarLikeView() = default;
    virtual void SetLikedButton(bool liked) = 0;
    // The liked button follows the preset manager's current preset.
    virtual void UpdateFavoriteButton() = 0;
    // The manager's answer to a load request: 0 started (or done), 1 no such
    // preset, 2 the preset can't be opened here.
    virtual void OnPresetLoadResult(std::int32_t /*outcome*/) {}
    // A preset stepped to waits for the end of the delay before its load.
    virtual bool IsStepWaiting() const { return false; }
};

// The playlists of this instrument as stepping and the tree see them.
class IBrowserPlaylists
{
public:
    virtual ~IBrowserPlaylists() = default;
    virtual bool IsActive() const = 0;
    virtual void Deactivate() {}
    virtual std::vector<std::string> GetPlaylistNames() const { return {}; }
    virtual void NotifyPlaylistSet(const std::string& /*name*/) {}
    // The playlists menu marks the playlist the browsing tree stands on; -1: none.
    virtual void HighlightPlaylist(std::int32_t /*index*/) {}
    virtual std::int32_t GetCurrentRow() const { return -1; }
    virtual void SetCurrentRow(std::int32_t /*row*/) {}
    virtual bool IsSongRow(std::int32_t /*row*/) const { return false; }
    virtual void LoadNextPreset() {}
    virtual void LoadPreviousPreset() {}
    // The first preset of the previous song that has presets; from the first
    // song, the last one.
    virtual void LoadPreviousSong() {}
    virtual void LoadRow(std::int32_t /*row*/, std::int32_t /*flags*/) {}
    virtual void LoadSelectedRow() {}
    virtual void SelectCurrentRow() {}
    // The selection the encoder moves (not loaded until LoadSelectedRow).
    virtual bool HasSelectedRow() const { return false; }
    virtual void SelectFirstPresetRow() {}
    virtual void SelectNextPresetRow() {}
    virtual void SelectPreviousPresetRow() {}
    virtual void SelectNextSong() {}
    virtual void SelectPreviousSong() {}
    virtual bool IsSelectedRowPreset() const { return false; }
    // The selected row's text with its number, its song's name, its preset's name.
    virtual std::string GetSelectedRowText() const { return {}; }
    virtual std::string GetSelectedSongName() const { return {}; }
    virtual std::string GetSelectedPresetName() const { return {}; }
    virtual std::string GetCurrentSongName() const { return {}; }
    virtual std::string GetCurrentPresetName() const { return {}; }
    virtual std::int32_t GetSongCount() const { return 0; }
    virtual std::int32_t GetRowCount() const { return 0; }
    // The file of the current playlist row; empty when none.
    virtual std::string GetCurrentPresetPath() const { return {}; }
    // Adds the preset files to the named playlist.
    virtual void AddPresetsToPlaylist(const std::vector<std::string>& /*paths*/, const std::string& /*playlist*/) {}
    // Imports a playlist file; false (nothing added) when it could not be read.
    virtual bool ImportPlaylistFile(const std::string& /*path*/) { return false; }

    // Called on the database population's thread, before the browser is used.
    // The one-time import of legacy playlists; false when they could not be
    // parsed.
    virtual bool ImportLegacyPlaylists() { return true; }
    // Drops the rows of playlists whose folder has gone.
    virtual void RemoveMissingPlaylists() {}
    // The owner of the playlist and tag files; null: none.
    virtual IUserFilesController* GetUserFiles() { return nullptr; }
};

// The two records of a save, rename or move check.
struct SaveCheckRecord
{
    std::string mName;
    std::string mBank;
    // Decimal text; empty: 0.
    std::string mInstrumentKey;
    // Key ids of the selected presets (a move of several).
    std::vector<std::string> mSelectedKeys;
    bool mFactory = false;
};
} // namespace Veloran::JuceVeloranLib
