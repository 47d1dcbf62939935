#pragma once

// What the tag and playlist files need of the preset browser controller: its
// model (with the database and the database path), and the preset rows and
// files those user files point at. The browser controller implements it.

#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace Veloran::JuceVeloranLib
{
class IUserFilesController
{
public:
    virtual PresetBrowserModel& GetModel() = 0;
    Database& GetDatabase() { return GetModel().mDatabase; }
    // The database file; its folder is the presets root of the user files.
    const std::string& GetDatabasePath() { return GetModel().mDatabasePath; }

    // Registers a preset file; ownTransaction false joins the caller's transaction.
    virtual void AddPresetToDataBase(const PresetDataId& id, const std::string& filePath, bool ownTransaction) = 0;
    // Deletes the preset's rows and its file.
    virtual void RemovePresetFromDataBase(const std::string& filePath) = 0;
    virtual void DeletePreset(const std::string& presetKey, const std::string& filePath) = 0;

    // Preset files.
    virtual bool ReadPresetFile(const std::string& path, PresetData& preset) = 0;
    virtual bool ReadPresetId(const std::string& path, PresetDataId& id) = 0;
    // Creates missing folders.
    virtual bool WritePresetFile(const std::string& path, const PresetData& preset) = 0;

    // Held while the files and their rows are read and written by one side
    // (the population's thread or the message thread); an empty lock when
    // the owner has only one thread.
    virtual std::unique_lock<std::recursive_mutex> LockFiles() { return {}; }

protected:
    ~IUserFilesController() = default;
};
} // namespace Veloran::JuceVeloranLib
