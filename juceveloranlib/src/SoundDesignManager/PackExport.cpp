// The pack deliverables of the sound-design tools: the pack description in
// YAML, the pack table, the comments and spelling reports, the in-app export
// with its bundle and zip, and bundles imported as factory content. Every
// file is written inside the export folder (names are single components),
// through a temporary file and a rename.
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/StringUtils.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetBundle.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/PresetBrowser/BundleImport.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/JsonFile.h"
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"
#include "juceveloranlib/src/SoundDesignManager/ExportFormats.h"
#include "juceveloranlib/src/SoundDesignManager/PresetChecks.h"

#include <Poco/Path.h>
#include <Poco/Zip/Compress.h>
#include <boost/filesystem/path.hpp>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <locale>
#include <map>
#include <sstream>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kChannel = "common";
constexpr const char* kOpenError = "Error when trying to open file";

// Integers go through std::to_string, which adds no digit grouping whatever the global locale is,
// so file names and YAML numbers keep one form.
std::string Decimal(std::int64_t number)
{
    return std::to_string(number);
}

// Pads one digit with a zero: 7 gives "07", 12 stays "12". The value must not be negative, as the
// zero would land before the sign.
std::string TwoDigits(int value)
{
    return (value < 10 ? "0" : "") + Decimal(value);
}

// 20240307_09h05 for the local time now.
std::string MakeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct, so other threads that convert times at the same
    // moment cannot disturb the result.
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: 124 and 2 become "202403". The stamp stops at
    // minutes, so two calls within the same minute return the same name.
    return Decimal(local.tm_year + 1900) + TwoDigits(local.tm_mon + 1) + TwoDigits(local.tm_mday) + "_" +
           TwoDigits(local.tm_hour) + "h" + TwoDigits(local.tm_min);
}

// An index outside the table gives an empty slug instead of reading past the array. SubFolder
// takes an empty name as the base folder itself, so such files land directly in "presets" or
// "samples".
std::string Slug(std::int64_t instrument)
{
    if (instrument < 0 || instrument >= static_cast<std::int64_t>(kInstrumentCount))
        return {};
    return InstrumentsTable[static_cast<std::size_t>(instrument)].slug;
}

// A negative index has to be caught before the cast, since -1 would turn into 4294967295. There is
// no upper limit here, unlike in Slug.
std::string InstrumentFolder(std::int64_t instrument)
{
    return instrument < 0 ? std::string() : GetInstrumentName(static_cast<std::uint32_t>(instrument), true);
}

// A folder below `base` named by one component (an empty one is `base`
// itself), created when missing. `folder` may be `base`.
bool SubFolder(const fs::path& base, const std::string& name, fs::path& folder)
{
    // The copy is needed because callers pass the same variable as `base` and `folder`. Without it
    // the assignment below would change the base too, and the final inside check would compare the
    // new folder with itself.
    const fs::path parent = base;
    if (name.empty())
    {
        folder = parent;
        return true;
    }
    if (!IsValidPresetPathComponent(name))
        return false;
    folder = parent / name;
    // create_directories also returns false when the folder already exists, so success is read
    // from the error code and not from the return value.
    std::error_code error;
    fs::create_directories(folder, error);
    return !error && IsPathInsideFolder(folder.string(), parent.string());
}

// Copies the file under the name unless a file of that name is there; the
// copy goes through a temporary file, so a broken copy never looks complete.
bool CopyFileIfMissing(const fs::path& source, const fs::path& folder, const std::string& name)
{
    if (!IsValidPresetPathComponent(name))
        return false;
    const fs::path target = folder / name;
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone still counts as a file
    // of that name and is left alone.
    if (fs::exists(fs::symlink_status(target, error)))
        return true;
    // The temporary file sits in the target folder so that the rename stays within one file
    // system. overwrite_existing lets a new run take over a leftover from an interrupted copy.
    const fs::path temporary = folder / ("." + name + ".copying");
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::rename(temporary, target, error);
    if (error)
    {
        // The removal gets its own error code, otherwise it would overwrite the copy or rename
        // error that is logged next.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        VLOG(kChannel, kLogError, "cannot copy ", source.string(), " to ", target.string(), ": ", error.message());
        return false;
    }
    return true;
}

// The whole folder, without its root, into a zip file beside it.
bool ZipFolder(const fs::path& folder, const fs::path& target)
{
    // The temporary zip is placed beside the target. The caller's target lies outside the zipped
    // folder, so the archive does not pick itself up while it is being written.
    const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".writing");
    try
    {
        {
            // The inner scope closes the stream before the rename, so the data has left the
            // stream's buffer when the file gets its final name.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            if (!out)
                return false;
            // The second argument declares the stream seekable, which lets Poco go back and fill
            // in sizes and checksums in the entry headers.
            Poco::Zip::Compress compress(out, true);
            Poco::Path root(folder.string());
            // Without this Poco would take the last component for a file name, and addRecursive
            // expects a directory.
            root.makeDirectory();
            compress.addRecursive(root, Poco::Zip::ZipCommon::CL_NORMAL, true);
            compress.close();
            // Buffered bytes reach the file only here, so a full disk may show up no earlier. The
            // throw leads to the handler below, which removes the partial file.
            out.flush();
            if (!out)
                throw std::runtime_error("write error");
        }
        fs::rename(temporary, target);
        return true;
    }
    catch (const std::exception& failure)
    {
        VLOG(kChannel, kLogError, "cannot write the zip ", target.string(), ": ", failure.what());
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
}

// Uses the locale overload of tolower, which takes a plain char. The one-argument C version would
// need a cast to unsigned char for negative values.
std::string LowerCase(const std::string& text)
{
    const std::locale locale;
    std::string lower = text;
    for (char& c : lower)
        c = std::tolower(c, locale);
    return lower;
}
} // namespace

// ---------------------------------------------------------------- export folder and files

std::string ControllerSoundDesigner::GetExportFolder()
{
    std::string folder;
    bool found = false;
    // The lambda writes to locals by reference and the result is tested right after, so this
    // relies on RunOnMessageThread returning only once the lambda has run.
    if (mPresetManager != nullptr)
        RunOnMessageThread([&] { found = mPresetManager->GetPreferenceText(kExportFolderPreference, folder, 0); });
    if (!found)
    {
        SetStatus("Can't set export path ! Desktop by default", kStatusError);
        folder.clear();
        GetKnownFolderPath(KnownFolder::Desktop, folder);
    }
    // The lock is taken after the message thread call. Holding it during the call could deadlock
    // if the message thread were waiting for the same mutex. The returned copy is made before the
    // lock is released.
    std::lock_guard<std::mutex> lock(mDataMutex);
    mExportFolder = folder;
    return mExportFolder;
}

void ControllerSoundDesigner::SetExportFolder(const std::string& folder)
{
    if (mPresetManager != nullptr)
        RunOnMessageThread([&] { mPresetManager->SetPreferenceText(kExportFolderPreference, folder, 0); });
    // Reads the preference back, so the status shows what is really in effect and mExportFolder is
    // refreshed. Without a preset manager that is the desktop and not the folder passed in.
    const std::string stored = GetExportFolder();
    SetStatus("New path : " + stored, kStatusSuccess);
    NotifyStatusChanged();
}

// Builds the full path of an export file and is the common gate for the names of the exports in
// this file. `target` may already be set when the result is false, so callers must use it only on
// true.
bool ControllerSoundDesigner::ExportTarget(const std::string& folder, const std::string& name, std::string& target)
{
    // Names come from the database and from the user: one component inside the folder.
    if (folder.empty() || !IsValidPresetPathComponent(name))
    {
        VLOG(kChannel, kLogError, "refused export file name \"", name, "\" in \"", folder, "\"");
        return false;
    }
    target = (fs::path(folder) / name).string();
    return IsPathInsideFolder(target, folder);
}

// Takes the finished text in one piece. The exports build their content in memory first, so a run
// that stops early leaves a file from an earlier export as it was.
bool ControllerSoundDesigner::WriteExportFile(const std::string& path, const std::string& text)
{
    std::string error;
    if (WriteFileAtomically(boost::filesystem::path(path), text, error))
        return true;
    VLOG(kChannel, kLogError, "cannot write ", path, ": ", error);
    return false;
}

// ---------------------------------------------------------------- pack description

void ControllerSoundDesigner::ExportPackInfoYaml()
{
    SetStatus("Exporting to .Yaml", kStatusNotice);
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    const std::string folder = GetExportFolder();
    const std::string pack = GetSelectedPack();
    // Four passes over the presets follow (designers, names, types, instruments), each adding one
    // step per preset. With 50 presets a step is 0.005, and 4 x 50 steps make 1.0. The test avoids
    // a division by zero for an empty selection.
    const double step = presets.empty() ? 0.0 : 0.25 / static_cast<double>(presets.size());

    std::string designers;
    for (const PresetDataId& id : presets)
    {
        if (designers.find(id.mSoundDesigner) == std::string::npos)
            designers += id.mSoundDesigner + " , ";
        AddProgress(step);
    }
    std::string target;
    if (!ExportTarget(folder, pack + "_info.yml", target))
    {
        SetStatus(kOpenError, kStatusError);
        return;
    }

    std::ostringstream out;
    // Keeps the global locale out of the stream, so a program-wide locale cannot change the format
    // of the file.
    out.imbue(std::locale::classic());
    // The key carries its own indentation, dash and colon and is written as it stands; only the
    // value goes through YamlScalar. With the two leading blanks, "    nb: " ends up six columns
    // deep, level with "type" after "  - type: ". Changing the blanks in a key changes the
    // nesting.
    const auto line = [&out](const std::string& key, const std::string& value) {
        out << "  " << key << YamlScalar(value) << "\n";
    };
    out << "---\n";
    line("product_id: ", "TBD");
    line("slug: ", "TBD");
    line("is_inapp: ", "true");
    line("name: ", pack);
    line("baseline: ", "TBD");
    line("intro_phrase: ", "TBD");
    line("sound_designer: ", designers);
    line("preset_count: ", Decimal(static_cast<std::int64_t>(presets.size())));
    line("price: ", "500");
    line("title_color: ", "0xFFFF0000");
    line("bg_color: ", "0xFFFF0000");
    line("description: ", "TBD");
    out << "\n";
    line("previewable: ", "");
    for (int i = 0; i < 5; ++i)
        line("  - ", "");
    out << "\n";
    line("subgenres: ", "");
    line("  - genre: ", "TBD");
    line("    subgenre: ", "TBD");
    out << "\n";
    line("all_presets: ", "");
    for (const PresetDataId& id : presets)
    {
        line("  - ", id.mName);
        AddProgress(step);
    }
    out << "\n";
    // The map sorts by type, so the list comes out in the same order however the presets are
    // ordered in the selection. Example: Pad, Bass, Pad gives Bass 1, then Pad 2.
    std::map<std::string, std::int64_t> types;
    for (const PresetDataId& id : presets)
    {
        ++types[id.mType];
        AddProgress(step);
    }
    line("sounds_distribution: ", "");
    for (const auto& [type, count] : types)
    {
        line("  - type: ", LowerCase(type));
        line("    nb: ", Decimal(count));
    }
    out << "\n";
    // Counted by index and turned into a slug only on output, so the entries follow the order of
    // the instruments table and not the alphabet.
    std::map<std::int32_t, std::int64_t> instruments;
    for (const PresetDataId& id : presets)
    {
        ++instruments[id.mInstrumentIndex];
        AddProgress(step);
    }
    line("plugins_distribution: ", "");
    for (const auto& [instrument, count] : instruments)
    {
        line("  - slug: ", Slug(instrument));
        line("    nb: ", Decimal(count));
    }
    out << "\n";
    line("demo_songs: ", "");
    // Written straight to the stream and not through `line`, so no scalar follows the two keys and
    // a YAML reader sees them as null.
    out << "  "
        << "  - title:"
        << "\n";
    out << "  "
        << "    file:"
        << "\n";

    if (!WriteExportFile(target, out.str()))
    {
        SetStatus(kOpenError, kStatusError);
        return;
    }
    // Set outright because the added steps may miss 1.0 by rounding, and because an empty
    // selection adds none.
    mProgress = 1.0;
    SetStatus("Successfully exported " + pack + " to .YAML", kStatusSuccess);
}

// ---------------------------------------------------------------- pack table

void ControllerSoundDesigner::ExportPackCsv()
{
    const std::string pack = GetSelectedPack();
    SetStatus("Exporting " + pack + " to CSV", kStatusSuccess);
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    const std::string folder = GetExportFolder();
    std::string target;
    if (!ExportTarget(folder, pack + ".csv", target))
    {
        SetStatus(kOpenError, kStatusError);
        return;
    }
    std::ostringstream out;
    out << "Preset,Designer,Bank,Instrument,Type,Subtype,Comment,Styles\n";
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    bool cancelled = false;
    for (const PresetDataId& id : presets)
    {
        std::string path;
        PresetData data;
        // An unreadable preset gets no row and does not stop the table.
        if (!ReadListedPreset(id, path, data))
            continue;
        // Tested before anything of the row is written, so a cancelled table ends on a complete
        // line.
        if (IsCancelRequested() || mShuttingDown)
        {
            cancelled = true;
            break;
        }
        std::string comment = id.mComment;
        // Commas are taken out of the comment before the field is quoted: "Warm, wide" becomes
        // "Warm wide".
        std::erase(comment, ',');
        out << CsvField(id.mName) << "," << CsvField(id.mSoundDesigner) << "," << CsvField(id.mPackName) << ","
            << CsvField(GetInstrumentDisplayName(id.mInstrumentIndex)) << "," << CsvField(id.mType) << ","
            << CsvField(id.mSubtype) << "," << CsvField(comment);
        // Only the values of a group are written, not its name, so the number of fields differs
        // from row to row. Groups {Warm, Soft} and {Dark} append ", Warm,Soft, Dark".
        for (const auto& [group, values] : data.mId.mCharacteristics)
        {
            std::vector<std::string> fields;
            // Each value is escaped before the join. Escaping the joined text would treat the
            // separators as part of one field.
            for (const std::string& value : values)
                fields.push_back(CsvField(value));
            out << ", " << stlutils::join(",", fields.begin(), fields.end());
        }
        out << "\n";
        AddProgress(step);
    }
    // A cancelled table keeps the rows written so far.
    if (!WriteExportFile(target, out.str()))
    {
        SetStatus(kOpenError, kStatusError);
        return;
    }
    if (cancelled)
    {
        mProgress = 1.0;
        SetStatus("Export cancelled", kStatusNotice);
        return;
    }
    SetStatus("Successfully exported to CSV", kStatusSuccess);
}

// ---------------------------------------------------------------- text reports

void ControllerSoundDesigner::ExportCommentsText()
{
    SetStatus("Exporting comments to text", kStatusSuccess);
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    const std::string folder = GetExportFolder();
    std::string target;
    if (!ExportTarget(folder, GetSelectedPack() + "_COMMENTS.txt", target))
    {
        SetStatus(kOpenError, kStatusError);
        return;
    }
    std::string text;
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    for (const PresetDataId& id : presets)
    {
        text += "[" + id.mName + "] " + id.mComment + "\n\n";
        AddProgress(step);
    }
    if (!WriteExportFile(target, text))
    {
        SetStatus(kOpenError, kStatusError);
        return;
    }
    mProgress = 1.0;
    SetStatus("Successfully exported comments to text", kStatusSuccess);
}

// Saves the spelling findings already held in mSpellReport and runs no check itself. The file name
// is fixed and not tied to the pack, so the next export replaces it.
void ControllerSoundDesigner::ExportSpellIssuesText()
{
    SetStatus("Exporting spell issues to text", kStatusSuccess);
    const std::string folder = GetExportFolder();
    std::string target;
    if (!ExportTarget(folder, "preset_spell_issues.txt", target))
    {
        SetStatus(kOpenError, kStatusError);
        return;
    }
    std::string text;
    // Uses find and not operator[], which would insert an empty entry into the report. With no
    // findings an empty file is still written.
    const auto issues = mSpellReport.mFindings.find(kIssueCommentSpelling);
    if (issues != mSpellReport.mFindings.end())
        for (const PresetCheckFinding& issue : issues->second)
            text += issue.mMessage + "\n";
    if (!WriteExportFile(target, text))
    {
        SetStatus(kOpenError, kStatusError);
        return;
    }
    mProgress = 1.0;
    SetStatus("Successfully exported spell issues to text", kStatusSuccess);
}

// ---------------------------------------------------------------- in-app export

void ControllerSoundDesigner::ExportPackInApp()
{
    SetStatus("Exporting to In App", kStatusNotice);
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    const std::string folder = GetExportFolder();
    const std::string pack = GetSelectedPack();
    const std::string stampName = MakeStamp();
    std::string base;
    std::string zipTarget;
    std::string bundleName = pack + ".ondx";
    fs::path stamp;
    // SubFolder comes last because it is the only test that creates something: a refused name
    // leaves no folder behind. Creating the stamp folder also creates the base folder above it.
    if (!ExportTarget(folder, pack + "_InApp", base) || !ExportTarget(folder, pack + "_InApp.zip", zipTarget) ||
        !IsValidPresetPathComponent(bundleName) || !SubFolder(fs::path(base), stampName, stamp))
    {
        SetStatus(kOpenError, kStatusError);
        return;
    }

    // The preset loop covers the first half of the progress, the bundle adds 0.25, and the end
    // sets 1.0. With 20 presets each one adds 0.025.
    const double step = presets.empty() ? 0.0 : 0.5 / static_cast<double>(presets.size());
    std::vector<PresetData> bundle;
    for (std::size_t i = 0; i < presets.size(); ++i)
    {
        if (IsCancelRequested() || mShuttingDown)
            return;
        const PresetDataId& listed = presets[i];
        const auto index = static_cast<std::int32_t>(i);
        const std::string relative = listed.GetPresetFilePath("", listed.mFactory);
        std::string path;
        PresetData data;
        // The failure goes into the check report, which later turns the final status into an
        // error, while the export goes on with the next preset.
        if (!ReadListedPreset(listed, path, data))
        {
            mCheckReport.AddFinding(kIssueUnreadablePreset, relative, data, index);
            continue;
        }
        // Done on the data in memory before it is bundled and before its samples are collected, so
        // both steps see the converted preset.
        if (data.mId.mInstrumentIndex == PresetHostInstrumentIndex && data.mId.mMode == 0)
            data.ConvertOndineSlotToPluginSingle(1);
        const std::int32_t version = ReadPresetArchiveVersion(mCheckReport, path, index);
        // Only archives of version 8 or 9 are written again, and over the listed file itself, not
        // a copy. This has to come before the copy into the export, which would otherwise hold the
        // old file. If the write fails, the preset is left out.
        if ((version == 8 || version == 9) && !PresetData::WritePresetFile(path, data))
        {
            mCheckReport.AddFinding(kIssueUnreadablePreset, relative + " - write failed", data, index);
            continue;
        }
        bundle.push_back(data);

        // Taken from the data after the conversion and not from the listed entry, so the folders
        // match what goes into the bundle.
        const std::int32_t instrument = data.mId.mInstrumentIndex;
        fs::path presetsFolder;
        // A failure here is only logged. The bundle is written from memory and does not need this
        // copy.
        if (!SubFolder(stamp, "presets", presetsFolder) || !SubFolder(presetsFolder, Slug(instrument), presetsFolder) ||
            !CopyFileIfMissing(path, presetsFolder, data.mId.mName))
            VLOG(kChannel, kLogError, "the preset file ", path, " was not copied into the in-app export");

        std::vector<FileToExport> files;
        if (mPresetManager != nullptr)
            RunOnMessageThread([&] { mPresetManager->CollectPresetSamples(data, files, true); });
        for (const FileToExport& file : files)
        {
            // The owner is the folder part of the sample's path in the archive, compared with the
            // full folder name of each instrument. A deeper path such as
            // "<instrument>/sub/kick.wav" therefore matches none.
            const std::string owner = file.mArchivePath.parent_path().generic_string();
            std::int32_t sampleInstrument = 0;
            for (std::int32_t candidate = 0; candidate < static_cast<std::int32_t>(kInstrumentCount); ++candidate)
                if (InstrumentFolder(candidate) == owner)
                {
                    sampleInstrument = candidate;
                    break;
                }
            // 0 is also the starting value of the search, so a sample with no matching owner goes
            // to the folder of the preset's own instrument.
            if (sampleInstrument == 0)
                sampleInstrument = instrument;
            fs::path samplesFolder;
            const bool folderMade = SubFolder(stamp, "samples", samplesFolder) &&
                                    SubFolder(samplesFolder, Slug(sampleInstrument), samplesFolder);
            std::error_code error;
            // A missing sample ends the whole export, unlike a failed copy, which is only logged.
            // The files copied so far stay in the stamp folder, but no bundle or zip is made.
            if (!fs::exists(file.mSourcePath, error))
            {
                mProgress = 1.0;
                SetStatus("Error ! The sample " + file.mSourcePath.string() + " doesn't exist", kStatusError);
                return;
            }
            if (!folderMade ||
                !CopyFileIfMissing(file.mSourcePath, samplesFolder, file.mSourcePath.filename().string()))
                VLOG(kChannel, kLogError, "the sample ", file.mSourcePath.string(),
                     " was not copied into the in-app export");
        }
        AddProgress(step);
    }

    // One finding in the report is enough for the error status at the end, even if the bundle and
    // the zip were written.
    const bool noIssue = mCheckReport.mFindings.empty();
    SetStatus("Exporting to ondx... (may take some time)", kStatusNotice);
    bool exported = false;
    try
    {
        // The callback hands Export the samples of each preset and, as in the loop above, asks the
        // manager on the message thread. Exceptions are caught around the call, so `exported`
        // stays false and the zip step still runs.
        exported = Export(stamp / bundleName, bundle, [this](PresetData& preset, std::vector<FileToExport>& files) {
            if (mPresetManager != nullptr)
                RunOnMessageThread([&] { mPresetManager->CollectPresetSamples(preset, files, true); });
        });
    }
    catch (const std::exception& failure)
    {
        VLOG(kChannel, kLogError, "cannot write the bundle ", (stamp / bundleName).string(), ": ", failure.what());
    }
    AddProgress(0.25);
    // Cancelling is looked at between the long steps, not within ZipFolder. This is the last point
    // where it prevents the zip.
    if (IsCancelRequested() || mShuttingDown)
    {
        mProgress = 1.0;
        SetStatus("...", kStatusNotice);
        return;
    }

    SetStatus("Compressing to zip... (may take some time)", kStatusNotice);
    // The base folder is zipped, not the new stamp folder, so stamp folders left there by earlier
    // exports go into the archive too.
    const bool zipped = ZipFolder(fs::path(base), fs::path(zipTarget));
    mProgress = 1.0;
    // A cancel during the zip step changes only the status, and the zip that was written stays in
    // place.
    if (IsCancelRequested() || mShuttingDown)
        SetStatus("Cancelling...", kStatusNotice);
    else if (noIssue && exported && zipped)
        SetStatus("Successfully exported " + pack + " to InApp", kStatusSuccess);
    else
        SetStatus("Error " + pack + "Check _CONVERSION_INVALID.txt", kStatusError);
}

// ---------------------------------------------------------------- imports

namespace
{
// Reads a bundle and lists its presets in the database, on the message
// thread's side; false when the bundle could not be read cleanly. A preset
// the browser's name check or `check` refuses refuses the bundle before
// anything is written.
bool ImportBundle(IPresetManager* manager, const std::string& file, std::vector<PresetData>& presets,
                  const ImportCheck& check)
{
    // Exceptions stop here and become false, so none leaves the lambda that runs this on the
    // message thread.
    try
    {
        const bool imported = ImportUserBundle(manager, fs::path(file), presets, check);
        // The database is touched only after the whole bundle was accepted, so a refused one adds
        // no entries.
        if (imported && manager != nullptr)
            manager->AddPresetsToDataBase(presets, true);
        return imported;
    }
    catch (const std::exception& failure)
    {
        VLOG(kChannel, kLogError, "cannot import the bundle ", file, ": ", failure.what());
        return false;
    }
}

// The factory file of an imported preset under the presets root; false when
// its name or pack would not stay one folder level.
bool FactoryTarget(IPresetManager* manager, const PresetDataId& id, std::string& path)
{
    // Returning here leaves `path` as the caller passed it. ImportAsFactoryBank uses an empty path
    // to tell that no target was built and then reports the preset's designation instead.
    if (manager == nullptr || !IsValidPresetPathComponent(id.mName) || !IsValidPresetPathComponent(id.mPackName))
        return false;
    std::string root = manager->GetPresetsRoot();
    // Drops trailing slashes so that the join below does not double them: "/data/presets//"
    // becomes "/data/presets". The size test keeps a root of "/" from becoming empty.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    const std::string folder = root + "/" + InstrumentFolder(id.mInstrumentIndex);
    path = id.GetPresetFilePath(folder, true);
    return IsPathInsideFolder(path, root);
}
} // namespace

// Shared first half of both imports: takes the chosen file and pack, imports on the message thread
// and sets the status for each way it can fail. On true, `presets` holds the accepted presets,
// exactly one if `onlyOne` is set. `packName` is filled either way.
bool ControllerSoundDesigner::ImportNamedBundle(const std::string& status, std::string& packName,
                                                std::vector<PresetData>& presets, bool intoPack, bool onlyOne)
{
    std::string file;
    {
        // The two fields are copied together under the lock, which is released before the long
        // import.
        std::lock_guard<std::mutex> lock(mDataMutex);
        file = mImportFile;
        packName = mImportPackName;
    }
    SetStatus(status + packName, kStatusImport);
    // The presets go into the chosen pack: its name is checked with theirs,
    // before a sample is written.
    const std::string pack = packName;
    // The preset itself is ignored, because this tests the pack name alone. With `intoPack` false
    // the chosen pack name is not used for the target and any name passes.
    const ImportCheck check = [intoPack, pack](const PresetData&) {
        return !intoPack || IsSafeFileNameComponent(pack);
    };
    // The count is known once every preset was read, before anything is
    // written: a bundle refused for it leaves nothing behind.
    std::size_t read = 0;
    // With `onlyOne`, the first preset makes `read` 1 and passes; a second makes it 2 and is
    // refused, which refuses the bundle. Without it the counter is not touched.
    const ImportCheck counted = [&check, onlyOne, &read](const PresetData& preset) {
        return check(preset) && (!onlyOne || ++read == 1);
    };
    bool imported = false;
    RunOnMessageThread([&] { imported = ImportBundle(mPresetManager, file, presets, counted); });
    // `read > 1` catches a bundle refused for a second preset, where `imported` is false. The
    // other half catches one that was imported but held no preset, with `read` still 0.
    if (onlyOne && (read > 1 || (imported && presets.size() != 1)))
    {
        SetStatus("Should have only one preset", kStatusError);
        return false;
    }
    if (imported)
        return true;
    std::vector<std::string> refused;
    // Runs the tests again to find which presets were refused, with `check` and not `counted`,
    // whose counter has already moved on. A bad pack name fails for all presets, so all of them
    // are listed.
    for (const PresetData& preset : presets)
        if (!HasImportableNames(preset) || !check(preset))
            refused.push_back(GetPresetDesignation(preset.mId));
    // No refused name means the import failed for another reason, such as a file that could not be
    // read, so the general error is shown.
    if (refused.empty())
    {
        SetStatus(kOpenError, kStatusError);
        return false;
    }
    StartEdit();
    {
        // mEditOutcome is shared state and is changed under mDataMutex, here as in
        // ImportAsFactoryBank.
        std::lock_guard<std::mutex> lock(mDataMutex);
        mEditOutcome.mFailed = refused;
    }
    SetStatus("Nothing imported: a bank or preset name is not allowed", kStatusError);
    return false;
}

void ControllerSoundDesigner::ImportAsDefaultBank()
{
    std::string packName;
    std::vector<PresetData> presets;
    if (!ImportNamedBundle("Importing as default bank ", packName, presets, false, true))
        return;
    // front() is valid because `onlyOne` made ImportNamedBundle return true for exactly one
    // preset.
    PresetData& preset = presets.front();
    PresetDataId& id = preset.mId;
    // The bundle's own name, pack and type are replaced by fixed values. The instrument index is
    // kept and picks the folder the template is written to.
    id.mFactory = true;
    id.mFavorite = false;
    id.mName = "Default";
    id.mPackName = "Factory";
    id.mType = "Template";
    id.mSubtype.clear();
    id.mCharacteristics.clear();
    std::string path;
    // The atomic writer replaces an existing template only once the new one is complete.
    if (FactoryTarget(mPresetManager, id, path) && PresetData::WritePresetFile(path, preset))
        SetStatus("Successfully imported as Default preset", kStatusSuccess);
    else
        SetStatus("Cannot write Default preset", kStatusError);
}

// Moves the imported presets into the chosen pack as factory content, one file each, then selects
// that pack and validates it. A preset that cannot be written is noted and the rest go on.
void ControllerSoundDesigner::ImportAsFactoryBank()
{
    std::string packName;
    std::vector<PresetData> presets;
    if (!ImportNamedBundle("Importing as factory bank ", packName, presets, true))
        return;
    StartEdit();
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    for (PresetData& preset : presets)
    {
        preset.mId.mFactory = true;
        preset.mId.mFavorite = false;
        preset.mId.mPackName = packName;
        std::string path;
        const bool written =
            FactoryTarget(mPresetManager, preset.mId, path) && PresetData::WritePresetFile(path, preset);
        {
            // Held only for the push and not during the file write. A written preset goes to
            // mChanged with its path, a failed one to mFailed.
            std::lock_guard<std::mutex> lock(mDataMutex);
            (written ? mEditOutcome.mChanged : mEditOutcome.mFailed)
                .push_back(path.empty() ? GetPresetDesignation(preset.mId) : path);
        }
        if (!written)
            VLOG(kChannel, kLogError, "the imported preset ", preset.mId.ToDebugString(), " was not written");
        // Tested after the outcome was recorded, so the current preset is accounted for. Files
        // written before the cancel stay, and neither the selection nor the validation below
        // happens.
        if (IsCancelRequested() || mShuttingDown)
        {
            mProgress = 1.0;
            SetStatus("Import cancelled", kStatusNotice);
            return;
        }
        AddProgress(step);
    }
    SetStatus("Successfully imported as Factory", kStatusSuccess);
    // The selection moves first because ValidatePack gets no pack as an argument. The progress
    // goes back to 0 because the import has used up its range and the validation starts afresh.
    SetSelection(packName, false);
    mProgress = 0.0;
    ValidatePack();
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
