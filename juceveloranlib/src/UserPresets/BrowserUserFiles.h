#pragma once

// The preset browser controller as the owner of the playlist and tag files:
// its model and database, its preset rows, and the preset files read and
// written as the instrument's presets.

#include "juceveloranlib/src/PresetBrowser/UserFiles/UserFilesController.h"

#include <mutex>
#include <string>

namespace Veloran::JuceVeloranLib
{
class PresetBrowserController;

class BrowserUserFiles final : public IUserFilesController
{
public:
    explicit BrowserUserFiles(PresetBrowserController& browser) : mBrowser(browser) {}
    virtual ~BrowserUserFiles() = default;
    BrowserUserFiles(const BrowserUserFiles&) = delete;
    BrowserUserFiles& operator=(const BrowserUserFiles&) = delete;

    PresetBrowserModel& GetModel() override;
    void AddPresetToDataBase(const PresetDataId& id, const std::string& filePath, bool ownTransaction) override;
    void RemovePresetFromDataBase(const std::string& filePath) override;
    void DeletePreset(const std::string& presetKey, const std::string& filePath) override;
    bool ReadPresetFile(const std::string& path, PresetData& preset) override;
    bool ReadPresetId(const std::string& path, PresetDataId& id) override;
    bool WritePresetFile(const std::string& path, const PresetData& preset) override;
    std::unique_lock<std::recursive_mutex> LockFiles() override { return std::unique_lock(mMutex); }

private:
    PresetBrowserController& mBrowser;
    // The playlist files are shared by the message thread and the
    // population's thread.
    std::recursive_mutex mMutex;
};
} // namespace Veloran::JuceVeloranLib
