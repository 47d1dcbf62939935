#pragma once
// The browser controller's view of a preset manager built on the manager
// base: what the controller asks for (identity, statistics, loading, the
// sound-design flag, the presets root) forwarded to the IPresetManager.
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserNavigation.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserViews.h"

#include <string>

namespace Veloran::JuceVeloranLib
{
class PresetManagerBrowserLink : public IBrowserPresetManager,
                                 public IBrowserLoadingManager,
                                 public PresetBrowserController::IEditingHost
{
public:
    // The manager is not owned and outlives the link; databasePath is the
    // browser controller's database file.
    PresetManagerBrowserLink(IPresetManager& manager, std::string databasePath);

    // IBrowserPresetManager.
    PresetDataId GetCurrentPresetId() const override;
    void SendStatsEvent(const std::string& category, const std::string& event, const nlohmann::json& content,
                        std::int32_t revision) override;
    bool GetNamedPreference(const std::string& name, float& value, std::int32_t partSlot) override;
    void SetNamedPreference(const std::string& name, float value, bool save, std::int32_t partSlot) override;
    bool IsSoundDesignMode() const override;
    std::string GetPresetsFolderPath() const override;
    void SetPresetLoading(bool loading, bool notify) override;
    std::string GetBrowserDatabasePath() const override { return mDatabasePath; }
    std::shared_ptr<IMessageThread> GetMessageThread() const override { return mManager.GetMessageThread(); }

    // IBrowserLoadingManager.
    void PrepareForPresetLoad(std::int32_t slot) override;
    std::int32_t LoadPresetRequest(const PresetLoadRequest& request) override;
    bool IsInfoChangeInProgress() const override;
    std::int32_t GetCurrentInstrumentIndex() const override;
    void OnPresetDatabaseUpdated() override;
    bool PresetFileExists(const PresetDataId& identity) override;
    // The hardware controller's browse level (1 presets, 0 categories), its
    // category and its display. The display texts reach it also when a view
    // starts or stops the browsing; after a hardware command the component
    // writes its own text as well.
    void SetControllerBrowseLevel(float level) override;
    void SendDisplayText(const std::string& text) override;
    void SendCategoryToController(float category) override;

    // Spoken through the component (the controller's and the editing
    // operations' announcements alike).
    void PostAccessibilityAnnouncement(const std::string& text) override;
    // IEditingHost: likes and renames reach the edited preset, the toolbar,
    // the result list and the hardware display.
    bool IsCurrentPresetPlaylistPreset() override;
    std::string GetPlaylistCurrentPresetPath() override;
    void SetCurrentPresetIdentity(const PresetDataId& identity, std::int32_t instrumentKey) override;
    void SetCurrentPresetFavorite(bool liked) override;
    bool SetLikeButtonState(bool liked) override;
    void ShowCurrentPresetOnHardware() override;
    void SetResultRowLiked(const std::string& presetName, const std::string& typeLabel, bool liked) override;

protected:
    IPresetManager& GetManager() const { return mManager; }

private:
    // The controller the manager holds; null when none or another kind.
    PresetBrowserController* Browser() const;

    IPresetManager& mManager;
    std::string mDatabasePath;
};
} // namespace Veloran::JuceVeloranLib
