#include "juceveloranlib/src/SoundStore/SoundStoreController.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"

#include <algorithm>
#include <filesystem>

namespace Veloran::JuceVeloranLib
{
SoundStoreController::SoundStoreController(const std::string& databasePath, IBrowserPresetManager* presetManager,
                                           const std::vector<std::string>& instrumentNames)
    : PresetBrowserController(databasePath, presetManager, instrumentNames)
{}

SoundStoreController::~SoundStoreController() = default;

std::string SoundStoreController::GetContentKind()
{
    // Assembled at run time, as the companion's other keys are.
    return std::string("preset") + "_" + "pack";
}

void SoundStoreController::SynchronizePacks(std::vector<PresetPack> packs)
{
    for (PresetPack& pack : packs)
        if (const PresetPack* known = FindPack(pack.mId))
        {
            pack.mState = known->mState;
            pack.mNumber = known->mNumber;
            pack.mFlag = known->mFlag;
        }
    mPacks = std::move(packs);
    RefreshPackView();
}

const PresetPack* SoundStoreController::FindPack(std::int32_t id) const
{
    const auto it = std::find_if(mPacks.begin(), mPacks.end(), [id](const PresetPack& p) { return p.mId == id; });
    return it != mPacks.end() ? &*it : nullptr;
}

const PresetPack* SoundStoreController::FindPackByName(const std::string& name) const
{
    const auto it =
        std::find_if(mPacks.begin(), mPacks.end(), [&name](const PresetPack& p) { return p.mName == name; });
    return it != mPacks.end() ? &*it : nullptr;
}

void SoundStoreController::SetDownloadProgress(std::int32_t id, float progress)
{
    mProgress[id] = std::clamp(progress, 0.0f, 1.0f);
}

float SoundStoreController::GetDownloadProgress(std::int32_t id) const
{
    const auto it = mProgress.find(id);
    return it != mProgress.end() ? it->second : -1.0f;
}

void SoundStoreController::CompleteDownload(std::int32_t id, bool success, const std::string& component)
{
    mProgress.erase(id);
    if (!success)
    {
        VLOG("internal", 4, "store download of pack ", id, " failed");
        return;
    }
    mDownloaded.insert(id);
    mDownloadedComponents[id] = component;
    RefreshPack(id);
}

void SoundStoreController::RefreshPack(std::int32_t id)
{
    ++mPackRefreshes[id];
}

int SoundStoreController::GetPackRefreshCount(std::int32_t id) const
{
    const auto it = mPackRefreshes.find(id);
    return it != mPackRefreshes.end() ? it->second : 0;
}

std::string SoundStoreController::GetPackFolder(std::int32_t id) const
{
    const PresetPack* pack = FindPack(id);
    // Pack names come from the companion: one plain component under the local folder.
    if (pack == nullptr || mLocalFolder.empty() || !IsValidPresetPathComponent(pack->mName))
        return {};
    return (std::filesystem::path(mLocalFolder) / pack->mName).string();
}

bool SoundStoreController::IsPackFolderInstalled(std::int32_t id) const
{
    const std::string folder = GetPackFolder(id);
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(folder, error);
}

bool SoundStoreController::InstallPack(std::int32_t id)
{
    if (!IsPackDownloaded(id))
        return false;
    const std::string folder = GetPackFolder(id);
    if (folder.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        VLOG("internal", 4, "could not install the store pack in ", folder, " : ", error.message());
        return false;
    }
    RefreshPack(id);
    return true;
}

void SoundStoreController::SetFolders(const std::string& localFolder, const std::string& samplesRoot)
{
    mLocalFolder = localFolder;
    mSamplesRoot = samplesRoot;
}

std::string SoundStoreController::GetShownPackFolderName() const
{
    const PresetPack* pack = FindPack(mShownPack);
    return pack != nullptr && IsValidPresetPathComponent(pack->mName) ? pack->mName : std::string();
}
} // namespace Veloran::JuceVeloranLib
