#pragma once

// The plug-in's preset manager: the generic preset logic tied to the
// component. It owns the asynchronous loader and the parameter wrapper,
// completes every load on the component's side (instrument switches,
// parameter binding, host, undo, hardware display, browser) on the message
// thread, keeps the session's usage statistics and exposes the sound-design
// and validator modes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"

#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Veloran::WrapperLib
{
class AsyncPresetLoader;
class IPresetManagerHost;
class IPresetParamHost;

class PresetManager : public JuceVeloranLib::IPresetManager
{
public:
    // The component may be null: every operation then does nothing. The
    // parameter host feeds the wrapper (null = no wrapper is made).
    PresetManager(IPresetManagerHost* component, IPresetParamHost* paramHost);
    ~PresetManager() override;

    AsyncPresetLoader* GetAsyncLoader() const;

    bool CanLoadPreset(const JuceVeloranLib::PresetDataId& identity) override;
    bool StartPresetPackDownload(std::int32_t pack, const std::wstring& first, const std::wstring& second) override;
    void RefreshStoreContent() override;
    void AddStatsEvent(const nlohmann::json& value) override;
    void SendStatsEvent(const std::string& category, const std::string& event, std::int32_t revision) override;
    void SendStatsEvent(const std::string& category, const std::string& event, const nlohmann::json& content,
                        std::int32_t revision) override;
    bool GetProductResources(nlohmann::json& out, std::int32_t instrumentIndex) override;
    bool IsInstrumentExcludedPrimary(std::int32_t instrumentId) const override
    {
        return instrumentId == 172 || instrumentId == 431;
    }
    bool IsInstrumentExcludedSecondary(std::int32_t instrumentId) const override { return instrumentId == 155; }
    void RefreshPresetBrowser() override;
    bool IsSoundDesignMode() const override { return mSoundDesignMode; }
    void SetSoundDesignMode(std::int32_t mode) override;
    bool HasSoundDesignModeFile() const override { return mSoundDesignMarkerPresent; }
    bool IsValidatorMode() const override { return mValidatorMode; }
    void SetHardwareFilterModeParam(float value) override;
    void SetHardwareFilterDisplayParam(std::int32_t item) override;
    void SendTextToHardwareDisplay(const std::string& text) override;
    void PostAccessibilityAnnouncement(const std::string& text) override;
    void SetMapControllerTabParam(float value) override;
    float GetMapControllerTabParam() override;
    bool IsLoadingState() const override;
    bool IsPresetLoading() const override;
    bool IsLoadingPresetOrState() const override;
    void SetPresetLoading(bool loading, std::int32_t part) override;
    void UpdateMultiParameter(std::int32_t part) override;
    void OnPresetLoaded(const JuceVeloranLib::PresetData& preset, std::uint32_t part) override;
    void OnParameterEdited(std::uint32_t paramId, std::int32_t part, std::int32_t singleId) override;
    // Applies the preset on the calling thread (the loader's worker for an
    // asynchronous request) and completes the load on the message thread.
    bool Load(JuceVeloranLib::PresetData& preset, const JuceVeloranLib::PresetToLoadInfo& request) override;
    bool Save(const JuceVeloranLib::PresetData& preset, std::uint32_t part, bool updateEdited) override;
    bool ConvertToMulti() override;
    bool ConvertToSingle(std::int32_t part) override;
    void SetCurrentSlot(std::int32_t part) override;
    bool GenerateDefaultMacros(std::int32_t number, std::optional<std::size_t> macro) override;
    bool LoadMacroSlot(std::int32_t number, std::optional<std::size_t> macro) override;
    bool SetStateFromPresetData(const JuceVeloranLib::PresetData& preset) override;
    JuceVeloranLib::PresetData GetCurrentPresetData() override;
    void ConvertCurrentEditedPresetFromSingleToMulti(bool copySingles) override;
    bool GetSlotStringValue(const std::string& name, std::string& out, std::int32_t part) override;
    bool GetSlotFloatValue(const std::string& name, float& out, std::int32_t part) override;
    void MoveSlotStringValue(const std::string& name, std::string&& text, bool refresh, std::int32_t part) override;
    void SetSlotStringValue(const std::string& name, const std::string& text, bool refresh, std::int32_t part) override;
    void SetSlotFloatValue(const std::string& name, float value, bool refresh, std::int32_t part) override;
    bool InstrumentHookA() override;
    bool InstrumentHookB() override;
    bool InstrumentHookC() override;
    bool IsMidiAssignModeOn() override;
    bool SkipsStyleAndGenreSets() override;
    std::string GetControllerName() override;
    std::string GetParamNameFromDisplayName(const std::string& displayName) override;
    void CollectPresetSamples(JuceVeloranLib::PresetData& preset, std::vector<JuceVeloranLib::FileToExport>& out,
                              bool flag) override;
    void ImportPresetSamples(JuceVeloranLib::PresetData& preset, std::vector<JuceVeloranLib::FileToImport>& files,
                             bool flag) override;
    void CheckPresetSamples(JuceVeloranLib::PresetCheckReport& report, const JuceVeloranLib::PresetData& preset,
                            std::int32_t presetIndex) override;
    JuceVeloranLib::IUndoSystem* GetUndoSystem() override;
    JuceVeloranLib::IUndoSystemGetter* GetUndoSystemGetter() override;
    void BeginPresetChange(std::int32_t part) override;
    void EndPresetChange() override;
    void CancelPresetChange() override;

    // The component calls these when it terminates, and when it changes the
    // instrument of a part.
    void SendSessionStats();
    virtual void RemoveEditedSlot(std::int32_t part);
    void SetEngineParamValue(std::uint32_t id, float value);
    // The parts' "active" flags: part 0 always; parts 1 and 2 as the last
    // load of their content left them. Any thread.
    void SetPartActive(std::int32_t part, bool active);
    bool IsPartActive(std::int32_t part) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct Completion
    {
        JuceVeloranLib::PresetData mPreset;
        std::string mPath;
        std::int32_t mPart = 0;
        bool mNotify = false;
        std::int32_t mTableSelector = 0;
    };
    // The message-thread half of a load.
    void CompleteLoad(const Completion& completion);
    void SetReservedParam(const std::string& name, std::int32_t part, float value);

    IPresetManagerHost* mComponent;
    AsyncPresetLoader* mAsyncLoader = nullptr;
    std::int64_t mSessionStart = 0;
    bool mSoundDesignMarkerPresent = false;
    bool mSoundDesignMode = false;
    bool mValidatorMode = false;
    // Held by Load up to its version test and by the completion.
    std::mutex mLoadLock;
    nlohmann::json mStats;
    // Names of the sample parameters of each instrument checked so far.
    std::unordered_map<std::int32_t, std::vector<std::string>> mSampleParamsByInstrument;
    // Lets a posted completion find out whether the manager still exists.
    std::shared_ptr<std::atomic<PresetManager*>> mAliveToken;
    std::array<std::atomic<bool>, 3> mPartActive{true, false, false};
};
} // namespace Veloran::WrapperLib
