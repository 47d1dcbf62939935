/*
 * Adapts the general bundle Import to user imports by supplying the manager's sample placement,
 * its target folder and a name test for each preset.
 */
#include "juceveloranlib/src/PresetBrowser/BundleImport.h"

#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"

namespace Veloran::JuceVeloranLib
{
bool HasImportableNames(const PresetData& preset)
{
    return IsSafeFileNameComponent(preset.mId.mPackName) && IsSafeFileNameComponent(preset.mId.mName);
}

bool ImportUserBundle(IPresetManager* manager, const std::filesystem::path& bundle, std::vector<PresetData>& presets,
                      const ImportCheck& check)
{
    const std::filesystem::path filesFolder =
        manager != nullptr ? std::filesystem::u8path(manager->GetBundleFilesFolder()) : std::filesystem::path();
    // The name test stands first, so check sees only presets whose names passed; check may be
    // empty and is therefore tested before it is called.
    return Import(
        bundle, presets,
        [manager](PresetData& preset, std::vector<FileToImport>& files) {
            if (manager != nullptr)
                manager->ImportPresetSamples(preset, files, true);
        },
        filesFolder,
        [&check](const PresetData& preset) { return HasImportableNames(preset) && (!check || check(preset)); });
}
} // namespace Veloran::JuceVeloranLib
