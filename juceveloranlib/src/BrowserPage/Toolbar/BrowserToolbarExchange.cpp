// The toolbar's export of presets and banks to bundles, and its import of
// bundles and playlist files, each through an asynchronous file chooser.
#include "basictools/Log.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/BrowserToolbarPreset.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetBundle.h"
#include "juceveloranlib/src/PresetBrowser/BundleImport.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/buttons/FileChooserRunner.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace Veloran::JuceVeloranLib
{
namespace
{
namespace fs = std::filesystem;
// Serves in ExportPreset as the upper bound of the indices that get a name: 0 to 90 are looked up,
// while 91 or a negative index gives an empty instrument name.
constexpr std::int32_t kAllInstruments = 91;
constexpr std::int32_t kAnyMode = 2;
// ExportBank lists with this outside sound design mode and with kAllBanks inside it.
constexpr std::int32_t kUserBanksOnly = 1;
constexpr std::int32_t kAllBanks = 2;

std::string Slashed(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which the
// bytes above 127 in a UTF-8 path are where char is signed. Lowering lets .SYX match .syx.
std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A list of blanks and separators offers every file.
std::string PatternsOrAll(const std::string& patterns)
{
    // The search gives npos for an empty text too, so both an empty list and " ; " become "*",
    // while "*.abc;" is returned unchanged.
    return patterns.find_first_not_of(" ;") == std::string::npos ? std::string("*") : patterns;
}
} // namespace

// The stamp is local time to the minute: seven minutes past two in the afternoon ends in 14h07.
// Two exports of the same preset within one minute get the same suggested name.
std::string BrowserToolbarPreset::GetDateStamp(std::time_t when)
{
    std::tm local{};
    // The reentrant call fills this function's own struct instead of a static one shared between
    // threads.
    if (localtime_r(&when, &local) == nullptr)
        local = std::tm{};
    char text[32] = {};
    std::strftime(text, sizeof(text), "%Y%m%d_%Hh%M", &local);
    return text;
}

// The pop-up stays up while the chooser is open, so each end of an exchange has to replace or hide
// it through HideProgress, ShowError or ShowImportSucceeded. IsSaveViewAvailable is false as long
// as it is on screen.
void BrowserToolbarPreset::ShowProgress(const std::string& title, const std::string& message)
{
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset();
    mMessagePopup->SetTitle(title);
    mMessagePopup->SetMessage(message);
    mMessagePopup->SetButton(
        0, "Please wait", [] { return false; }, false, true);
    mMessagePopup->Show();
}

void BrowserToolbarPreset::HideProgress()
{
    if (mMessagePopup != nullptr)
        mMessagePopup->Hide();
}

// Works on the same pop-up as ShowProgress, so the error takes the place of the waiting message
// and callers need no HideProgress first.
void BrowserToolbarPreset::ShowError(const std::string& message)
{
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Error");
    mMessagePopup->SetMessage(message);
    mMessagePopup->Show();
}

// The list is refreshed at once, but ImportSuccessful is emitted only when the user presses Ok.
// Without a pop-up the list is still refreshed and the signal is not sent.
void BrowserToolbarPreset::ShowImportSucceeded()
{
    if (mMessagePopup != nullptr)
    {
        // The button's action runs later, so it holds a SafePointer, which turns null if the
        // toolbar is deleted before the press.
        const juce::Component::SafePointer<BrowserToolbarPreset> alive(this);
        mMessagePopup->Reset();
        mMessagePopup->SetTitle("Import");
        mMessagePopup->SetMessage("Presets imported successfully.");
        mMessagePopup->SetButton(
            0, "Ok",
            [alive] {
                if (alive != nullptr)
                    alive->Emit("ImportSuccessful");
                return true;
            },
            true, true);
        mMessagePopup->Show();
    }
    Browser().UpdatePresetList(true, true);
}

// The edited preset is copied before the chooser opens and that copy is written, so a load or an
// edit made in the meantime does not change what is exported.
void BrowserToolbarPreset::ExportPreset()
{
    if (mPresetManager == nullptr)
        return;
    Browser();
    const PresetData edited = mPresetManager->GetEditedPreset();
    const PresetDataId& id = edited.mId;
    const std::string instrument = id.mInstrumentIndex >= 0 && id.mInstrumentIndex < kAllInstruments
                                       ? GetInstrumentName(static_cast<std::uint32_t>(id.mInstrumentIndex), false)
                                       : std::string();
    // For an instrument Piano and a preset Soft the suggestion starts with Piano_Preset_Soft_ and
    // ends with the stamp. The extension is added later, by WithExtension.
    const std::string name = instrument + "_Preset_" + id.mName + "_" + GetDateStamp(std::time(nullptr));
    const std::string location = std::string(id.mFactory ? "Factory" : "User") + "\\" + id.mPackName + "\\" + id.mName;
    ShowProgress("Export Preset", "Exporting , please wait . . .");
    const juce::Component::SafePointer<BrowserToolbarPreset> alive(this);
    GetFileChooserRunner()(
        "Export Preset " + location,
        mLastFolder.getChildFile(juce::String::fromUTF8(name.c_str())).getFullPathName().toStdString(),
        PatternsOrAll(mFilePatterns), true, [alive, edited](std::string path) {
            if (alive == nullptr)
                return;
            if (path.empty())
                return alive->HideProgress();
            // Comes after the empty test on purpose: WithExtension would turn an empty path into a
            // dot and the extension, and a cancelled chooser would look like a choice.
            path = alive->WithExtension(path);
            alive->mLastFolder = juce::File(juce::String::fromUTF8(path.c_str())).getParentDirectory();
            alive->mPresetManager->SendStatsEvent("Preset", "Export", edited.mId.ToJson(), 1);
            std::vector<PresetData> presets{edited};
            // The path is UTF-8 in a std::string; u8path decodes it as such, where a plain
            // fs::path would use the platform's narrow encoding.
            if (alive->mPresetManager->ExportPresets(fs::u8path(path).wstring(), presets))
                alive->HideProgress();
            else
                alive->ShowError("An error occured while exporting the preset(s).");
        });
}

// Unlike ExportPreset, this reads its content when the path comes back: the bank is listed and its
// files are read inside the callback, so presets saved while the chooser was open can be included.
void BrowserToolbarPreset::ExportBank(const std::string& bank)
{
    if (mPresetManager == nullptr)
        return;
    Browser();
    const std::string name = GetInstrumentName(static_cast<std::uint32_t>(kInstrumentId), true) + "_Bank_" + bank +
                             "_" + GetDateStamp(std::time(nullptr));
    ShowProgress("Export Bank", "Exporting, please wait . . .");
    const std::string location =
        std::string(mPresetManager->GetEditedIdentity().mFactory ? "Factory" : "User") + "\\" + bank;
    const juce::Component::SafePointer<BrowserToolbarPreset> alive(this);
    GetFileChooserRunner()(
        "Export Bank " + location,
        mLastFolder.getChildFile(juce::String::fromUTF8(name.c_str())).getFullPathName().toStdString(),
        PatternsOrAll(mFilePatterns), true, [alive, bank](std::string path) {
            if (alive == nullptr)
                return;
            if (path.empty())
                return alive->HideProgress();
            path = alive->WithExtension(path);
            PresetBrowserController& browser = alive->Browser();
            const std::int32_t banks = alive->mPresetManager->IsSoundDesignMode() ? kAllBanks : kUserBanksOnly;
            std::vector<PresetData> presets;
            for (const PresetDataId& listed :
                 browser.GetPresetsByTypesAndPacks(kAnyMode, bank, banks, {}, kInstrumentId, {}, {}))
            {
                // A preset that cannot be read would go into the bundle empty:
                // the bank is not exported rather than exported wrong.
                PresetData preset;
                const std::string file = browser.GetPresetFilePath(listed, true);
                // An empty path counts as a failure too, and the short circuit keeps
                // ReadPresetFile from being called with it.
                if (file.empty() || !PresetData::ReadPresetFile(file, preset, 3))
                {
                    VLOG("preset", kLogError, "Export Bank: cannot read ", listed.ToDebugString(), " at ", file);
                    return alive->ShowError("An error occured while exporting the bank.");
                }
                presets.push_back(std::move(preset));
            }
            // The folder is remembered only once each preset has been read, so a bank that fails
            // there leaves the next chooser's starting folder as it was.
            alive->mLastFolder = juce::File(juce::String::fromUTF8(path.c_str())).getParentDirectory();
            alive->mPresetManager->SendStatsEvent("Preset", "Export Bank", nlohmann::json(bank), 1);
            if (alive->mPresetManager->ExportPresets(fs::u8path(path).wstring(), presets))
                alive->HideProgress();
            else
                alive->ShowError("An error occured while exporting the bank.");
        });
}

// With the extension abc, Bass becomes Bass.abc. An extension the user typed is kept and not
// replaced, and without a configured extension the path is returned as it is.
std::string BrowserToolbarPreset::WithExtension(const std::string& path) const
{
    if (mSettings.mExtension.empty() || fs::u8path(path).has_extension())
        return path;
    return path + "." + mSettings.mExtension;
}

// For a playlist pattern P, patterns "*.abc" and a manager that converts Sysex, the chooser is
// offered "P;*.abc;;*.syx". Blank patterns put "*" in the middle.
void BrowserToolbarPreset::Import(const std::string& patterns)
{
    Browser();
    std::string offered = mPlaylistPattern + ";" + PatternsOrAll(patterns) + ";";
    if (mPresetManager->CanConvertSysex())
        offered += ";*.syx";
    ShowProgress("Import", "Importing, please wait . . .");
    const juce::Component::SafePointer<BrowserToolbarPreset> alive(this);
    GetFileChooserRunner()("Import", mLastFolder.getFullPathName().toStdString(), offered, false,
                           [alive](std::string path) {
                               if (alive != nullptr)
                                   alive->ImportChosenFile(path);
                           });
}

// ImportFile reports its errors in the pop-up and returns normally, so the refresh also follows a
// cancelled chooser or a refused file.
void BrowserToolbarPreset::ImportChosenFile(const std::string& path)
{
    ImportFile(path);
    // The banks the import selected (or the filters it left) show as the active filters.
    Browser().RefreshActiveFilters();
}

// Branches on the extension in any letter case: .syx is converted, .vplst goes to the playlists,
// and other files are read as a user bundle. Each of these branches ends in ShowError or
// ShowImportSucceeded, which replaces the progress message.
void BrowserToolbarPreset::ImportFile(const std::string& path)
{
    if (path.empty())
        return HideProgress();
    const fs::path file = fs::u8path(path);
    const std::string extension = file.extension().string();
    if (!mSettings.mBackupExtension.empty() && extension == "." + mSettings.mBackupExtension)
        ImportBackupFile(path);
    // Set before the file is read, so the next chooser opens in this folder even if the import
    // fails.
    mLastFolder = juce::File(juce::String::fromUTF8(path.c_str())).getParentDirectory();
    const std::string failed = "An error occured while importing " + Slashed(path);
    PresetBrowserController& browser = Browser();
    if (Lowered(extension) == ".syx")
    {
        std::vector<PresetData> converted;
        std::error_code error;
        // The error_code overload does not throw for a file system error; a file that cannot be
        // checked counts as missing.
        if (fs::exists(file, error))
        {
            mPresetManager->SendStatsEvent("Preset", "Import Sysex", 1);
            // The bank is named after the file's folder.
            mPresetManager->ConvertSysexFile(path, converted, file.parent_path().filename().string());
        }
        // The vector is the only result looked at: a missing file, a failed conversion and a file
        // without presets give the same message.
        if (converted.empty())
            return ShowError("The Sysex file could not be converted.");
        return ShowImportSucceeded();
    }
    if (Lowered(extension) == ".vplst")
    {
        IBrowserPlaylists* playlists = browser.GetPlaylists();
        // No playlists object and a refused file end in the same error.
        if (playlists == nullptr || !playlists->ImportPlaylistFile(path))
        {
            VLOG("playlist", kLogError, failed, " ", __FILE__, ":", __LINE__,
                 " Veloran::JuceVeloranLib::BrowserToolbarPreset::Import");
            return ShowError(failed);
        }
        return ShowImportSucceeded();
    }
    mPresetManager->SendStatsEvent("Preset", "Import Files", 1);
    std::vector<PresetData> presets;
    // An exception from reading, from the database, from the filters or from the load becomes the
    // same message as a refused bundle. The handler does not undo the steps that ran before the
    // throw.
    try
    {
        const bool read = ImportUserBundle(mPresetManager, file, presets);
        // A refused bundle (a bank or preset name that is no file name among them) wrote nothing.
        if (!read)
        {
            VLOG("preset", kLogError, failed);
            return ShowError(failed);
        }
        // The presets enter the database before their banks are selected and before the path of a
        // single preset is asked for.
        mPresetManager->AddPresetsToDataBase(presets, true);
        if (!presets.empty() && mSettings.mUpdateFiltersAfterImport)
        {
            std::vector<std::string> banks;
            // One entry per preset: three presets of one bank pass its name three times. The page
            // then shows the first preset's bank, and the emptiness test above is what allows
            // front().
            for (const PresetData& preset : presets)
                banks.push_back(preset.mId.mPackName);
            browser.GetPacksFilter()->SetSelection(banks, true);
            if (IToolbarBrowserPage* page = BrowserPage())
                page->ShowBank(banks.front());
        }
        // Only a bundle of exactly one preset is loaded straight away; with several, the loaded
        // preset stays.
        if (presets.size() == 1)
            browser.LoadPresetFromPath(false, 0, browser.GetPresetFilePath(presets.front().mId, true), 1);
    }
    catch (const std::exception& error)
    {
        VLOG("preset", kLogError, __FILE__, ":", __LINE__, " Veloran::JuceVeloranLib::BrowserToolbarPreset::Import ",
             "An error occured while importing ", path, " : ", error.what());
        return ShowError(failed);
    }
    // A bundle that was read but holds no presets also ends here, as a success.
    ShowImportSucceeded();
}
} // namespace Veloran::JuceVeloranLib
