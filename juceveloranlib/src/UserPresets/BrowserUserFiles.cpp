#include "juceveloranlib/src/UserPresets/BrowserUserFiles.h"

#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
// Playlist copies are read with the upgrade step only: their name and
// folder never follow the file's place (the folder is an identifier).
constexpr unsigned kReadFlags = 2;
} // namespace

PresetBrowserModel& BrowserUserFiles::GetModel()
{
    return mBrowser.GetModel();
}

void BrowserUserFiles::AddPresetToDataBase(const PresetDataId& id, const std::string& filePath, bool ownTransaction)
{
    mBrowser.AddPresetToDataBase(id, filePath, std::uint64_t{0}, ownTransaction);
}

void BrowserUserFiles::RemovePresetFromDataBase(const std::string& filePath)
{
    mBrowser.RemovePresetFromDataBase(filePath);
}

void BrowserUserFiles::DeletePreset(const std::string& presetKey, const std::string& filePath)
{
    mBrowser.DeletePreset(presetKey, filePath);
}

bool BrowserUserFiles::ReadPresetFile(const std::string& path, PresetData& preset)
{
    return PresetData::ReadPresetFile(path, preset, kReadFlags);
}

bool BrowserUserFiles::ReadPresetId(const std::string& path, PresetDataId& id)
{
    return PresetData::ReadPresetId(path, id, kReadFlags);
}

bool BrowserUserFiles::WritePresetFile(const std::string& path, const PresetData& preset)
{
    PresetData copy = preset;
    return PresetData::WritePresetFile(path, copy);
}
} // namespace Veloran::JuceVeloranLib
