// The manager's operations that put presets on disk and into the preset
// database: saving, import under free names, bundle export, temporary preset
// files and the marker files of the hidden modes.

#include "basictools/Log.h"
#include "basictools/LogText.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetBundle.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/Preset/PresetLogSupport.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace Veloran::JuceVeloranLib
{
namespace
{
// Names tried for one imported preset when files keep appearing under them.
constexpr int kMaxImportAttempts = 16;
using PresetDetail::kPresetChannel;

// Cuts "/" and "\" from the end until one character is left, so "/a//" becomes "/a" while the root
// "/" survives.
std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

std::string Join(const std::string& folder, const std::string& name)
{
    return WithoutTrailingSlashes(folder) + "/" + name;
}

// A negative index counts as 0; cast unchanged it would wrap to a huge unsigned number.
std::string InstrumentFolderName(std::int32_t index)
{
    return GetInstrumentName(static_cast<std::uint32_t>(std::max(index, 0)), true);
}

// Creates the folder readable by the user only; false when it cannot be made
// or is not a folder of its own (a link is refused).
bool EnsurePrivateFolder(const std::string& folder)
{
    std::error_code code;
    // symlink_status looks at the entry itself. With fs::status a link to a directory would pass
    // for a directory, and the refusal below would not work.
    const fs::file_status status = fs::symlink_status(folder, code);
    if (fs::is_symlink(status))
        return false;
    if (!fs::exists(status))
    {
        // Missing parents are created too. Success is judged by the error code, since the return
        // value is also false when the folder already exists.
        fs::create_directories(folder, code);
        if (code)
            return false;
    }
    else if (!fs::is_directory(status))
        return false;
    // Runs for a folder that was already there as well as for a new one: replace sets the mode to
    // exactly owner_all, so 755 is turned into 700.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, code);
    return true;
}
} // namespace

// ---------------------------------------------------------------- free functions

std::string GetModeMarkerFolder()
{
    Resources* resources = CSingleton<Resources>::GetInstance();
    resources->EnsureInitialized();
    // The result ends in "/", so callers append a bare file name. Trailing slashes are cut first
    // to avoid a double one.
    return WithoutTrailingSlashes(resources->GetProgramDataFolder()) + "/Veloran/";
}

// The sound design marker takes precedence: when its file exists, validator mode is off whatever
// the other marker says, even if the sound design file holds "0" and so switches its own mode off.
ModeMarkers ReadModeMarkerFiles()
{
    const std::string folder = GetModeMarkerFolder();
    const std::string soundDesign = folder + "sounddesignmode.txt";
    const bool validator = PathExists(folder + "validatormode.txt");
    ModeMarkers markers;
    if (PathExists(soundDesign))
    {
        // Presence and mode are kept apart: only the first character is read, so "0" gives present
        // with the mode off, while "1" or an empty file gives present with the mode on.
        markers.mSoundDesignMarkerPresent = true;
        std::ifstream in(soundDesign);
        char first = '\0';
        // An empty (or unreadable) file counts as not "0".
        markers.mSoundDesignMode = !(in.get(first) && first == '0');
        markers.mValidatorMode = false;
    }
    else
        markers.mValidatorMode = validator;
    return markers;
}

// Cuts the last "_" and the number after it: "Lead_3" gives "Lead" and "A_1_2" gives "A_1". Text
// without an underscore, such as "42", comes back unchanged, as does "Lead_x", where no number can
// be read.
std::string StripNumericSuffix(const std::string& text)
{
    const std::size_t underscore = text.rfind('_');
    const std::string tail = underscore == std::string::npos ? text : text.substr(underscore + 1);
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would make
    // a good number look unreadable.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(tail.c_str(), &end, 10);
    // end still at the start means that no digits were read. The int limits matter where long is
    // wider: "Lead_99999999999" fits a 64-bit long but is kept whole.
    const bool read = end != tail.c_str() && errno != ERANGE && value >= INT_MIN && value <= INT_MAX;
    if (!read || underscore == std::string::npos)
        return text;
    return text.substr(0, underscore);
}

// ---------------------------------------------------------------- folders

std::string IPresetManager::GetSaveRootFolder() const
{
    // Files go beside the database that the browser has open; without a browser or a database path
    // the default presets folder is used. The temporary folder follows this choice, so its place
    // can change with the database.
    if (mBrowserController)
    {
        const std::string database = mBrowserController->GetDatabaseFilePath();
        if (!database.empty())
            return GetFolderFromPath(database);
    }
    return GetPresetsFolderPath();
}

std::string IPresetManager::GetTempFolderPath() const
{
    return Join(GetSaveRootFolder(), kTempFolder);
}

std::string IPresetManager::GetBundleFilesFolder() const
{
    return Join(GetTempFolderPath(), "bundle_files");
}

bool IPresetManager::RemoveTempFolder()
{
    // Temporary files may lie beside the database as well as under the
    // presets folder: both go.
    std::vector<std::string> folders{Join(GetPresetsFolderPath(), kTempFolder)};
    // The two paths are equal when the save root is the default presets folder; the comparison
    // keeps the same folder from being handled twice.
    const std::string current = GetTempFolderPath();
    if (current != folders.front())
        folders.push_back(current);
    bool removed = false;
    for (const std::string& folder : folders)
    {
        std::error_code code;
        // The deletion stands left of "|| removed" on purpose: the other way round, a first
        // success would short-circuit and leave the second folder in place. One deletion is enough
        // for a true result.
        if (fs::is_symlink(fs::symlink_status(folder, code)))
            removed = fs::remove(folder, code) || removed; // the link, never its target
        else
            removed = fs::remove_all(folder, code) > 0 || removed;
    }
    return removed;
}

// Looks under the factory or user path according to the identity's own mark, unlike the saving
// code below, which takes that mark from the current mode.
bool IPresetManager::PresetFileExists(const PresetDataId& identity) const
{
    const std::string folder = Join(GetSaveRootFolder(), InstrumentFolderName(identity.mInstrumentIndex));
    return PathExists(identity.GetPresetFilePath(folder, identity.mFactory));
}

// ---------------------------------------------------------------- temporary files

bool IPresetManager::WriteTempPreset(std::string& outPath, PresetData& preset)
{
    // The name becomes a file name in the temporary folder: one component only.
    if (!IsValidPresetPathComponent(preset.mId.mName))
    {
        VLOG(kPresetChannel, kLogError, SourceBaseName(__FILE__), ":", __LINE__,
             " [ Veloran::JuceVeloranLib::IPresetManager::SavePresetDataToTempFile ] ",
             "can not save a temporary preset whose name is not a valid file name : ", preset.mId.ToDebugString());
        return false;
    }
    const std::string folder = GetTempFolderPath();
    if (!EnsurePrivateFolder(folder))
    {
        VLOG(kPresetChannel, kLogError, "Can't create the temporary preset folder ", folder);
        return false;
    }
    const std::string path = Join(folder, preset.mId.mName);
    if (!IsPathInsideFolder(path, folder))
        return false;
    // Set before the write, so a failed write still leaves the path in outPath; the refusals above
    // leave it untouched. Callers have to go by the return value.
    outPath = path;
    return PresetData::WritePresetFile(path, preset);
}

bool IPresetManager::SaveToTempFile(std::string& outPath)
{
    CheckPresetParamWrapper();
    PresetData preset = mPresetParamWrapper->GatherPresetData(0, PresetParamFilter::PresetSave());
    return WriteTempPreset(outPath, preset);
}

bool IPresetManager::SavePartToTempFile(std::string& outPath, std::int32_t part)
{
    // The same part number is used twice: first to gather the state, then to pick the slot that
    // becomes a single preset. Both clamp a negative part to 0.
    CheckPresetParamWrapper();
    PresetData preset = mPresetParamWrapper->GatherPresetData(static_cast<std::uint32_t>(std::max(part, 0)),
                                                              PresetParamFilter::PresetSave());
    preset.ConvertOndineSlotToPluginSingle(static_cast<unsigned>(std::max(part, 0)));
    return WriteTempPreset(outPath, preset);
}

bool IPresetManager::SavePresetDataToTempFile(std::string& outPath, const PresetData& preset)
{
    // WriteTempPreset takes a modifiable preset, so the caller's const one is copied first.
    PresetData copy = preset;
    return WriteTempPreset(outPath, copy);
}

bool IPresetManager::ExtractPartToTempFile(std::string& outPath, std::int32_t part, const std::string& sourcePath)
{
    PresetData preset;
    if (!PresetData::ReadPresetFile(sourcePath, preset, 3))
        return false;
    // Works on the preset read from sourcePath, not on the current plug-in state, and leaves the
    // source file as it is; only the converted copy is written.
    preset.ConvertOndineSlotToPluginSingle(static_cast<unsigned>(std::max(part, 0)));
    return WriteTempPreset(outPath, preset);
}

// ---------------------------------------------------------------- saving

bool IPresetManager::Save(const PresetData& target, std::uint32_t part, bool updateEdited)
{
    // The sound comes from the current state, while identity, children and child groups come from
    // target. The filter has to be set before gathering, because this GatherPresetData call is
    // given none of its own.
    CheckPresetParamWrapper();
    mPresetParamWrapper->SetPresetSaveFilter();
    PresetData preset = mPresetParamWrapper->GatherPresetData(part);
    if (mBrowserController)
        mBrowserController->BeforeSaveHook(preset);
    // Assigned after the hook has run, so target's identity and child lists replace whatever
    // gathering or the hook put there.
    preset.mId = target.mId;
    preset.mChildren = target.mChildren;
    preset.mChildGroups = target.mChildGroups;
    // The callee converts and stamps its own copy, so the preset handed to OnPresetLoaded below is
    // still in its gathered, unconverted form.
    if (!SavePresetFileAndUpdatePresetList(preset, part, false, updateEdited))
        return false;
    if (updateEdited)
    {
        // Read after the file is saved but before OnPresetLoaded, which is given the new identity.
        // Name, pack and instrument decide; a difference in any one makes the load an undoable
        // change.
        const PresetDataId edited = GetEditedIdentity();
        if (edited.mName == preset.mId.mName && edited.mPackName == preset.mId.mPackName &&
            edited.mInstrumentIndex == preset.mId.mInstrumentIndex)
            OnPresetLoaded(preset, part);
        else
        {
            // Saving under another identity is an undoable preset change.
            BeginPresetChange(0);
            OnPresetLoaded(preset, part);
            EndPresetChange();
        }
    }
    return true;
}

bool IPresetManager::SavePresetFileAndUpdatePresetList(const PresetData& preset, std::uint32_t part, bool keepVersions,
                                                       bool update, bool replace)
{
    PresetData copy = preset;
    // The current mode decides between factory and user preset; the mark the caller set is
    // overridden.
    copy.mId.mFactory = IsSoundDesignMode();
    // The order counts: conversion can change what the preset holds, so the variation index and
    // the part fields below are taken from the converted copy.
    copy.ConvertOndineSlotToPluginSingle(part);
    copy.UpdateVariationIndex();
    if (IsHostInstrument(copy.mId.mInstrumentIndex))
    {
        copy.mId.mInstrumentPart1 = copy.GetSlotInstrumentIndex(1);
        copy.mId.mInstrumentPart2 = copy.GetSlotInstrumentIndex(2);
        copy.mId.mInstrumentPart1VariationIdx = copy.GetSlotVariationIndex(1);
        copy.mId.mInstrumentPart2VariationIdx = copy.GetSlotVariationIndex(2);
    }
    if (!keepVersions)
    {
        CheckPresetParamWrapper();
        mPresetParamWrapper->StampVersions(copy);
    }

    bool saved = false;
    if (copy.mId.mPlaylistPreset != 0)
    {
        // Set before the write so that the saved file carries the flag too.
        copy.mId.mPlaylistPresetMappingInitialized = true;
        const std::string path =
            mBrowserController ? mBrowserController->GetCurrentPlaylistPresetPath() : std::string();
        saved = copy.SaveToFileFromFullPath(path);
        if (saved && mBrowserController)
            mBrowserController->AddPresetToDataBase(copy.mId, path, false, true);
    }
    else
    {
        // The database row gets the path built from the same folder and factory mark as the file.
        // It is added only after a successful save, so a failed write leaves no row behind.
        const std::string folder = Join(GetPresetsRoot(), InstrumentFolderName(copy.mId.mInstrumentIndex));
        saved = copy.SaveToFile(folder, replace);
        if (saved && mBrowserController)
            mBrowserController->AddPresetToDataBase(copy.mId, copy.mId.GetPresetFilePath(folder, copy.mId.mFactory),
                                                    false, true);
    }
    if (!saved)
    {
        VLOG(kPresetChannel, kLogError, SourceBaseName(__FILE__), ":", __LINE__,
             " [ Veloran::JuceVeloranLib::IPresetManager::SavePresetFileAndUpdatePresetList ] ",
             "could not save to file ", copy.mId.ToDebugString());
        return false;
    }
    if (!IsListUpdateSuppressed() && mBrowserController)
    {
        mBrowserController->UpdateSmartFilledControllers(false);
        mBrowserController->UpdatePresetList(true, update);
    }
    // Suppression lasts for one successful save. A failed one returns earlier with the flag still
    // set, so a caller that suppresses updates sets it before each save and clears it at the end.
    SetListUpdateSuppressed(false);
    return true;
}

void IPresetManager::AddPresetsToDataBase(std::vector<PresetData>& presets, bool keepVersions)
{
    if (presets.empty())
        return;
    IPresetBrowserController* browser = mBrowserController.get();
    std::string pack = presets.front().mId.mPackName;
    if (browser)
    {
        // One known preset is enough to move the whole import into a free pack, so presets that
        // arrive together stay together.
        bool known = false;
        for (const PresetData& preset : presets)
            if (browser->CountPresetsNamed(preset.mId, false))
            {
                known = true;
                break;
            }
        if (known)
        {
            // The bare name is tried first, then numbers are added to the full original name: for
            // "Keys_2" the order is "Keys", "Keys_2_1", "Keys_2_2".
            std::string candidate = StripNumericSuffix(pack);
            for (int n = 1; browser->PackNameExists(candidate); ++n)
                candidate = pack + "_" + std::to_string(n);
            pack = candidate;
        }
    }
    // A file on the disk counts as well as a listed row: hidden rows and files
    // the database does not know are never replaced.
    auto onDisk = [this](const PresetDataId& id, const std::string& name) {
        PresetDataId candidate = id;
        candidate.mName = name;
        // Must match the mark that SavePresetFileAndUpdatePresetList sets, or the check would look
        // at a different path from the one written.
        candidate.mFactory = IsSoundDesignMode();
        const std::string folder = Join(GetPresetsRoot(), InstrumentFolderName(candidate.mInstrumentIndex));
        std::error_code error;
        // symlink_status counts a link whose target is missing as taken, where a plain exists on
        // the path would call it free.
        return fs::exists(fs::symlink_status(candidate.GetPresetFilePath(folder, candidate.mFactory), error));
    };
    for (PresetData& preset : presets)
    {
        preset.mId.mPackName = pack;
        // The original name is kept for all attempts, so suffixes do not pile up: if "Pad_1"
        // appears meanwhile, the next try is "Pad_2" and not "Pad_1_1".
        const std::string name = preset.mId.mName;
        bool taken = (browser && browser->CountPresetsNamed(preset.mId, true)) || onDisk(preset.mId, name);
        preset.mId.mFactory = false;
        bool saved = false;
        // A file that appears between the choice and the write takes the next name.
        for (int attempt = 0; attempt < kMaxImportAttempts && !saved; ++attempt)
        {
            if (taken)
            {
                std::string candidate = StripNumericSuffix(name);
                for (int n = 1; (browser && browser->PresetNameExists(candidate)) || onDisk(preset.mId, candidate); ++n)
                    candidate = name + "_" + std::to_string(n);
                preset.mId.mName = candidate;
            }
            // Set again on each attempt because a successful save clears it. Without it the
            // browser list would be rebuilt for every imported preset.
            SetListUpdateSuppressed(true);
            try
            {
                // replace is false, so a file that turned up after the name was chosen makes the
                // save fail instead of being overwritten.
                saved = SavePresetFileAndUpdatePresetList(preset, 0, keepVersions, false, false);
            }
            catch (const std::exception& error)
            {
                VLOG(kPresetChannel, kLogError, "Import : ", EscapedForLog(error.what()));
            }
            // A failure with no file under the name has another cause, such as a full disk, which
            // a new name would not cure, so the attempts end. An existing file means the name was
            // lost, and the next one is tried.
            if (saved || !onDisk(preset.mId, preset.mId.mName))
                break;
            taken = true;
        }
        if (!saved)
            VLOG(kPresetChannel, kLogError, SourceBaseName(__FILE__), ":", __LINE__,
                 " [ Veloran::JuceVeloranLib::IPresetManager::AddPresetsToDataBase ] ",
                 "Import : could not save to file ", preset.mId.ToDebugString());
    }
    // Clears the flag that a failed last save leaves set; the browser is then refreshed once for
    // the whole import.
    SetListUpdateSuppressed(false);
    if (browser)
        browser->UpdateSmartFilledControllers(true);
}

bool IPresetManager::ExportPresets(const std::wstring& path, std::vector<PresetData>& presets)
{
    try
    {
        if (mPresetParamWrapper)
        {
            mPresetParamWrapper->SetPresetSaveFilter();
            const PresetDataId edited = GetEditedIdentity();
            for (PresetData& preset : presets)
                if (preset.mId.mPackName == edited.mPackName && preset.mId.mName == edited.mName)
                {
                    // The edited preset is exported as it sounds now, unsaved changes included, by
                    // replacing its entry in the caller's vector. Only the first entry with the
                    // same pack and name is replaced.
                    preset = mPresetParamWrapper->GatherPresetData(0);
                    break;
                }
        }
        return Export(fs::path(path), presets, [this](PresetData& preset, std::vector<FileToExport>& files) {
            CollectPresetSamples(preset, files, false);
        });
    }
    catch (const std::exception& error)
    {
        // The caller is the GUI: the failure is reported by the result.
        VLOG(kPresetChannel, kLogError, SourceBaseName(__FILE__), ":", __LINE__,
             " [ Veloran::JuceVeloranLib::IPresetManager::ExportPresets ] ", "Export failed : ", error.what());
        return false;
    }
}
} // namespace Veloran::JuceVeloranLib
