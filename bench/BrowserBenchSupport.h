#pragma once
// The preset manager of the browser benchmarks: it answers nothing and
// records nothing, so only the browser's own work is timed.
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"

#include <cstdint>
#include <string>

namespace BrowserBench
{
class SilentPresetManager : public Veloran::JuceVeloranLib::IBrowserPresetManager
{
public:
    Veloran::JuceVeloranLib::PresetDataId GetCurrentPresetId() const override { return {}; }
    void SendStatsEvent(const std::string&, const std::string&, const nlohmann::json&, std::int32_t) override {}
    bool GetNamedPreference(const std::string&, float&, std::int32_t) override { return false; }
    bool IsSoundDesignMode() const override { return false; }
    std::string GetPresetsFolderPath() const override { return {}; }
    void SetPresetLoading(bool, bool) override {}
    std::string GetBrowserDatabasePath() const override { return {}; }
};
} // namespace BrowserBench
