// Writing presets into the database (saved and scanned presets), the
// variation rows, the legacy row repair, the edits of the preset info view
// and the time a preset was last opened.
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserControllerReaders.h"
#include "juceveloranlib/src/PresetBrowser/PresetDatabasePopulation.h"
#include "juceveloranlib/src/PresetBrowser/PresetInfoSelection.h"

#include <boost/filesystem/path.hpp>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kPresetChannel = "preset";
constexpr const char* kPresetFileChannel = "Preset";

std::uint64_t NowSeconds()
{
    // Whole seconds of the system clock, the same scale as st_mtime, so this value can stand in
    // for a file time where LastWriteSeconds fails.
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// Leaves seconds untouched on failure, so a caller can keep its own default or fall back to
// NowSeconds.
bool LastWriteSeconds(const std::string& path, std::uint64_t& seconds)
{
    struct stat info
    {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    // A time before 1970 is negative and would become a huge number in the unsigned cast, so it is
    // stored as 0.
    seconds = info.st_mtime > 0 ? static_cast<std::uint64_t>(info.st_mtime) : 0;
    return true;
}

bool Exists(const fs::path& path)
{
    std::error_code error;
    // symlink_status does not follow a final link, so a dangling link still counts as existing and
    // its name is treated as taken.
    return fs::exists(fs::symlink_status(path, error));
}

// updatePreset passes both sides of its path comparisons through this conversion. Comparing a raw
// path with a converted one could miss a match.
std::string CanonicalText(const std::string& path)
{
    return PathToUtf8String(boost::filesystem::path(path), true);
}

// A key text of the edit record: empty, or a decimal key.
bool IsEmptyOrKey(const std::string& text)
{
    // Only the success of the conversion matters here; the literal it produces is dropped.
    std::string literal;
    return text.empty() || TrySqlKey(text, literal);
}

// A population over the controller's model that only lends its row writers.
struct RowWriter
{
    RowWriter(PresetBrowserModel& model, bool populationPending, const std::string& root, std::uint32_t instrument)
    {
        // This is a snapshot: the writer sees the pending state as it was when it was constructed,
        // not later changes of the controller's flag.
        flags.mPopulationPending.store(populationPending);
        PopulationOptions options;
        options.mPresetsRoot = root;
        options.mInstrumentKey = instrument;
        populator = std::make_unique<PresetDatabasePopulator>(model, flags, options);
    }
    // Declared before populator because members are built in order and destroyed in reverse: the
    // flags exist before the populator receives them and are still there while it is destroyed.
    PopulationFlags flags;
    std::unique_ptr<PresetDatabasePopulator> populator;
};
} // namespace

// The presets root is the folder that holds the database file. Trailing slashes are cut so that
// callers can append "/" themselves: "/data/Presets/" becomes "/data/Presets", while a lone "/"
// stays. The result is empty when the database path has no folder, and updatePreset refuses to
// edit in that case.
std::string PresetBrowserController::GetPresetsRootPath() const
{
    const std::string folder = GetFolderFromPath(mModel.mDatabasePath);
    if (folder.empty())
        return {};
    std::string root = CanonicalText(folder);
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

void PresetBrowserController::AddPresetToDataBase(const PresetDataId& preset, const std::string& filePath,
                                                  bool /*first*/, bool useTransaction)
{
    // The typed zero selects the overload that takes a save time, where 0 means unknown. The key
    // that overload returns is dropped here.
    AddPresetToDataBase(preset, filePath, std::uint64_t{0}, useTransaction);
}

// Inserts or updates the row of one preset file and returns its key. The rows the preset refers to
// (instruments, pack, designer, type, subtype, variations) are looked up or created first, because
// the preset row is written with their keys.
std::int32_t PresetBrowserController::AddPresetToDataBase(const PresetDataId& preset, const std::string& filePath,
                                                          std::uint64_t lastSave, bool useTransaction)
{
    // No transaction is opened while a population is pending, even if the caller asks for one; the
    // writes then go out without a commit in this method.
    std::unique_ptr<ScopedTransaction> transaction;
    if (useTransaction && !mPopulationPending.load())
        transaction = std::make_unique<ScopedTransaction>(mModel.mDatabase);
    // An unknown save time is taken from the file, and from the clock only if the file cannot be
    // examined.
    if (lastSave == 0 && !LastWriteSeconds(filePath, lastSave))
        lastSave = NowSeconds();
    // A negative index is raised to 0 before the cast; -1 would otherwise turn into 4294967295.
    const auto instrument = static_cast<std::uint32_t>(std::max(preset.mInstrumentIndex, 0));
    mModel.AddInstrument(instrument);
    mModel.AddInstrument(preset.mInstrumentPart1);
    mModel.AddInstrument(preset.mInstrumentPart2);
    const std::int32_t pack = mModel.GetOrAddPack(preset.mPackName, preset.mFactory);
    const std::int32_t designer = mModel.GetOrAddSoundDesigner(preset.mSoundDesigner);
    const std::int32_t type = mModel.GetOrAddType(preset.mType);
    const std::int32_t subtype = mModel.GetOrAddSubtype(preset.mSubtype, preset.mType);
    const int variation = mModel.GetOrAddVariation(preset.mVariationIndex, instrument, false);
    const int variation1 =
        mModel.GetOrAddVariation(preset.mInstrumentPart1VariationIdx, preset.mInstrumentPart1, false);
    const int variation2 =
        mModel.GetOrAddVariation(preset.mInstrumentPart2VariationIdx, preset.mInstrumentPart2, false);

    // The file path identifies the preset, so adding the same path again updates its row instead
    // of making a second one. The hidden flag is read along with the key because the update below
    // is handed it back.
    KeyAndHidden row;
    mModel.mDatabase.execute("SELECT key_id, hide_in_browser FROM Preset_Id WHERE file_path=?", {filePath},
                             KeyAndHiddenRowCallback, &row);
    std::int32_t key = 0;
    // The key text stays empty when no row matched, which is what selects the insert branch.
    if (!row.keyText.empty())
    {
        key = std::atoi(row.keyText.c_str());
        mModel.UpdatePreset(row.keyText, std::to_string(designer), preset.mFavorite, preset.mComment, lastSave,
                            std::to_string(preset.mMode), std::to_string(type), std::to_string(subtype),
                            std::to_string(pack), std::to_string(variation), preset, filePath, true, row.hidden,
                            instrument, preset.mInstrumentPart1, preset.mInstrumentPart2, variation1, variation2,
                            preset.mMetadata, true);
    }
    else
    {
        key = static_cast<std::int32_t>(mModel.AddPreset(
            preset, type, subtype, instrument, designer, pack, variation, filePath, preset.mComment, lastSave,
            std::to_string(preset.mMode), preset.mFavorite, preset.mMetadata, preset.mPlaylistPreset != 0,
            preset.mInstrumentPart1, preset.mInstrumentPart2, variation1, variation2, 0));
    }
    if (key > 0)
    {
        // The order matters: the names are added first and the map is loaded afterwards, so it
        // includes entries that were just created when the linking looks for their keys. Linking
        // gets false for its own transaction because this method already handles that.
        mModel.AddCharacteristicsOfPreset(preset.mCharacteristics);
        auto characteristics = mModel.LoadCharacteristics();
        LinkPresetToCharacteristics(preset.mCharacteristics, std::to_string(key), characteristics, false);
    }
    if (transaction)
        transaction->Commit();
    return key;
}

bool PresetBrowserController::LinkPresetToCharacteristics(
    const CharacteristicsMap& characteristics, const std::string& keyId,
    std::map<std::pair<std::string, std::string>, std::int32_t>& keys, bool useTransaction)
{
    // The writer lives for this call only; the populator does the linking on the controller's
    // model, and keys is passed through to it.
    RowWriter writer(mModel, mPopulationPending.load(), GetPresetsRootPath(),
                     static_cast<std::uint32_t>(mInstrumentKey));
    return writer.populator->LinkPresetToCharacteristics(characteristics, keyId, keys, useTransaction);
}

// The filter is resolved again after the repair, since the key held in mVariationKeyId may no
// longer fit the repaired rows. The inner block ends the writer before that lookup.
void PresetBrowserController::CheckVariationsOnDB()
{
    {
        RowWriter writer(mModel, mPopulationPending.load(), GetPresetsRootPath(),
                         static_cast<std::uint32_t>(mInstrumentKey));
        writer.populator->CheckVariationsOnDB();
    }
    ApplyVariationFilter();
}

// Turns the variation name into the key of its row for the current instrument. mVariationKeyId is
// meaningful only while mVariationFilterOn is true: the two paths that switch the filter off leave
// the old key in place.
void PresetBrowserController::ApplyVariationFilter()
{
    if (mVariationName.empty())
    {
        mVariationFilterOn = false;
        return;
    }
    std::string value;
    mModel.mDatabase.execute("SELECT key_id FROM Variations WHERE name = ? AND instrument_id = ?",
                             {mVariationName, mInstrumentKey}, SingleValueCallback, &value);
    if (!value.empty())
    {
        mVariationKeyId = std::atoi(value.c_str());
        mVariationFilterOn = true;
    }
    else
    {
        mVariationFilterOn = false;
        VLOG(kPresetChannel, kLogError, "Could not find variation ", mVariationName, " in database !");
    }
}

PresetBrowserController::IEditingHost* PresetBrowserController::EditingHost() const
{
    // An explicitly set host wins; otherwise the preset manager is used if it also implements the
    // interface. The result can be null, so callers test it.
    return mEditingHost != nullptr ? mEditingHost : dynamic_cast<IEditingHost*>(mPresetManager);
}

// Applies an edit to both the preset file and its row. The checks come first, then the file is
// written, then the row, and the old file goes last. Until the row is committed a failure can
// therefore still be undone on disk. A false return means the edit was refused or undone.
bool PresetBrowserController::updatePreset(const PresetEditRecord& edit, const std::string& keyId, bool applyComment,
                                           bool applyCharacteristics)
{
    Database& database = mModel.mDatabase;
    std::string key;
    std::vector<std::string> values;
    // The key is joined into the SQL text, so only the literal from TrySqlKey is used. A text that
    // is no key skips the query and ends in the same "not found" branch as an unknown key.
    if (TrySqlKey(keyId, key))
    {
        std::int32_t columns = -1;
        AllColumnsTarget target{&values, &columns};
        database.execute("SELECT file_path, sound_designer FROM Preset_Id WHERE key_id = " + key,
                         CollectAllColumnsCallback, &target);
    }
    // One row with two columns gives exactly two values: the path in values[0] and the designer
    // key in values[1].
    if (values.size() != 2)
    {
        VLOG(kPresetChannel, kLogError, "Preset not found in DB. key_id=", keyId);
        return false;
    }
    // Key texts of the record reach SQL as keys only.
    for (const std::string* text : {&edit.mPackKey, &edit.mVariationKey, &edit.mTypeKey, &edit.mSubtypeKey})
        if (!IsEmptyOrKey(*text))
        {
            VLOG(kPresetChannel, kLogError, "[updatePreset] refused: a key is not a decimal integer: ", *text);
            return false;
        }

    const std::string root = GetPresetsRootPath();
    // A relative path in the row is taken from the presets root: "A/B" under "/data/Presets"
    // becomes "/data/Presets/A/B".
    std::string storedPath = values[0];
    if (!storedPath.empty() && storedPath.front() != '/' && !root.empty())
        storedPath = root + "/" + storedPath;
    std::error_code error;
    if (storedPath.empty() || !fs::is_regular_file(storedPath, error))
    {
        VLOG(kPresetChannel, kLogError, "Preset path not exiting. key_id=", keyId);
        return false;
    }
    std::string oldPath = CanonicalText(storedPath);
    // This path is later overwritten or deleted, so it must lie inside the root before anything
    // touches it.
    if (root.empty() || !IsPathInsideFolder(oldPath, root))
    {
        VLOG(kPresetChannel, kLogError,
             "[updatePreset] refused: the preset file lies outside the presets root: ", oldPath);
        return false;
    }

    // An empty designer name keeps the key the row already has.
    const std::string designerKey =
        edit.mDesignerName.empty() ? values[1] : std::to_string(mModel.GetOrAddSoundDesigner(edit.mDesignerName));

    // Characteristics are read from the database, not from the file; with applyCharacteristics set
    // they replace those in the file, so the file catches up with the links in the database.
    CharacteristicsMap characteristics;
    database.execute("SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN Characteristics_Types ct ON "
                     "ct.key_id = c.type_key INNER JOIN Preset_Characteristics pc ON pc.characteristic_key = c.key_id "
                     "INNER JOIN Preset_Id pi ON pi.key_id = pc.preset_key INNER JOIN Instruments i ON i.key_id = "
                     "pi.instrument_key  WHERE pc.preset_key = " +
                         key,
                     ReadCharacteristicRow, &characteristics);

    PresetData preset;
    if (!PresetData::ReadPresetFile(oldPath, preset, 0))
    {
        VLOG(kPresetFileChannel, kLogError, "Error Can't read preset File ", oldPath);
        return false;
    }
    // What is undone when the row cannot be written.
    const PresetData original = preset;
    // A reference into preset, so each change made through id ends up in the file written below.
    PresetDataId& id = preset.mId;
    if (mPresetManager != nullptr && mPresetManager->IsSoundDesignMode())
        id.mFactory = true;

    // Decided while the old file is still in place and the model still holds the old path; after a
    // move neither test would match. Playlist presets are compared with the path the host reports,
    // others with the model's current path.
    bool isCurrent = false;
    if (id.mPlaylistPreset != 0)
    {
        IEditingHost* host = EditingHost();
        isCurrent = host != nullptr && host->IsCurrentPresetPlaylistPreset() &&
                    CanonicalText(host->GetPlaylistCurrentPresetPath()) == oldPath;
    }
    else if (!mModel.mCurrentPresetPath.empty() && fs::exists(mModel.mCurrentPresetPath, error))
    {
        isCurrent = CanonicalText(mModel.mCurrentPresetPath) == oldPath;
    }

    const fs::path oldFile(oldPath);
    std::string sourcePath = oldPath;
    bool renamed = false;
    // A rename is judged against the file name on disk, not against the name stored inside the
    // preset.
    if (!edit.mName.empty() && edit.mName != oldFile.filename().string())
    {
        // The name is joined to the parent folder, and a path join with an absolute right side
        // discards the left side, so the name has to be a plain component.
        if (!IsSafeFileNameComponent(edit.mName))
        {
            VLOG(kPresetChannel, kLogError, "[updatePreset] refused: not a valid preset name: ", edit.mName);
            return false;
        }
        renamed = true;
        sourcePath = (oldFile.parent_path() / edit.mName).generic_string();
    }
    if (!edit.mName.empty())
        id.mName = edit.mName;
    if (!edit.mDesignerName.empty())
        id.mSoundDesigner = edit.mDesignerName;
    if (!edit.mTypeName.empty())
        id.mType = edit.mTypeName;
    // An empty text in the edit means "unchanged", so removing the subtype needs a flag of its
    // own.
    if (!edit.mSubtypeName.empty())
        id.mSubtype = edit.mSubtypeName;
    else if (edit.mClearSubtype)
        id.mSubtype.clear();
    if (applyCharacteristics)
        id.mCharacteristics = characteristics;
    id.mTimeLastSave = NowSeconds();
    if (applyComment)
        id.mComment = edit.mComment;
    // Compared before mPackName is overwritten below; afterwards the two would always be equal.
    const bool bankChanged = !edit.mBank.empty() && edit.mBank != id.mPackName;
    if (!edit.mBank.empty())
        id.mPackName = edit.mBank;

    std::string targetPath = sourcePath;
    fs::path createdFolder;
    // Only a bank change moves a preset to another folder, and a playlist preset stays where it is
    // and just gets the new pack name.
    if (bankChanged && id.mPlaylistPreset == 0)
    {
        const std::string instrument =
            GetInstrumentName(static_cast<std::uint32_t>(std::max(id.mInstrumentIndex, 0)), true);
        if (!IsSafeFileNameComponent(edit.mBank) || !IsValidPresetPathComponent(id.mName) || instrument.empty())
        {
            VLOG(kPresetChannel, kLogError, "[updatePreset] refused: not a valid bank or preset name: ", edit.mBank);
            return false;
        }
        const fs::path folder = fs::path(root) / instrument / (id.mFactory ? kFactoryKind : kUserKind) / edit.mBank;
        // Built from id.mName, which already carries a new name, so a rename together with a bank
        // change is one single move.
        targetPath = (folder / id.mName).generic_string();
        if (!fs::is_directory(folder, error))
        {
            // The first missing ancestor is what an undo removes.
            fs::path missing = folder;
            // Example: with /r/A present and /r/A/K/B wanted, the walk starts at B, steps up to K
            // because K is missing, and stops there because A exists. An undo then removes K and
            // leaves A alone.
            while (!missing.parent_path().empty() && !Exists(missing.parent_path()))
                missing = missing.parent_path();
            // On failure createdFolder stays empty, so undoFolder deletes nothing.
            if (!fs::create_directories(folder, error) || error)
                VLOG(kPresetChannel, kLogError, "[updatePreset] cannot create ", folder.generic_string(), " : ",
                     error.message());
            else
                createdFolder = missing;
        }
    }
    // Deletes a whole tree, so createdFolder may only ever name a folder this call created.
    const auto undoFolder = [&createdFolder] {
        if (createdFolder.empty())
            return;
        std::error_code ignored;
        fs::remove_all(createdFolder, ignored);
    };
    if (!IsPathInsideFolder(targetPath, root))
    {
        VLOG(kPresetChannel, kLogError,
             "[updatePreset] refused: the target lies outside the presets root: ", targetPath);
        undoFolder();
        return false;
    }
    // Writing over the preset's own file is allowed; a different path must be free, or another
    // preset would be lost.
    const bool moves = targetPath != oldPath;
    if (moves && Exists(targetPath))
    {
        VLOG(kPresetChannel, kLogError, "[updatePreset] refused: a file already exists at ", targetPath);
        undoFolder();
        return false;
    }

    // Written beside the target, read back and only then put in place.
    if (!PresetData::WritePresetFile(targetPath, preset))
    {
        VLOG(kPresetChannel, kLogError, "[updatePreset] cannot write the preset to ", targetPath);
        undoFolder();
        return false;
    }
    // This form is stored in the row and compared with what is read back from it.
    targetPath = CanonicalText(targetPath);
    // After a move the old file is still untouched, so deleting the new one is enough. An edit in
    // place has already overwritten the file, so the contents kept in original are written again.
    const auto undoFile = [&] {
        if (moves)
        {
            std::error_code ignored;
            fs::remove(targetPath, ignored);
            undoFolder();
        }
        else
        {
            PresetData restore = original;
            if (!PresetData::WritePresetFile(oldPath, restore))
                VLOG(kPresetChannel, kLogError, "[updatePreset] cannot restore ", oldPath);
        }
    };

    // The row gets the time of the file as written, and the edit time only if the file cannot be
    // examined.
    std::uint64_t lastWrite = 0;
    if (!LastWriteSeconds(targetPath, lastWrite))
        lastWrite = id.mTimeLastSave;
    {
        std::unique_ptr<ScopedTransaction> transaction;
        if (!mPopulationPending.load())
            transaction = std::make_unique<ScopedTransaction>(database);
        const int variation1 = mModel.GetOrAddVariation(id.mInstrumentPart1VariationIdx, id.mInstrumentPart1, false);
        const int variation2 = mModel.GetOrAddVariation(id.mInstrumentPart2VariationIdx, id.mInstrumentPart2, false);
        // Carries a name only for a rename; otherwise it stays at its defaults.
        PresetDataId nameOnly;
        if (renamed)
            nameOnly.mName = edit.mName;
        // A preset without subtype has the row a scan of its file gives it.
        const std::string subtypeKey = edit.mSubtypeName.empty() && edit.mClearSubtype
                                           ? std::to_string(mModel.GetOrAddSubtype(std::string(), id.mType))
                                           : edit.mSubtypeKey;
        mModel.UpdatePreset(key, designerKey, edit.mFavorite == "1", edit.mComment, lastWrite, std::to_string(id.mMode),
                            edit.mTypeKey, subtypeKey, edit.mPackKey, edit.mVariationKey, nameOnly, targetPath,
                            applyComment, id.mPlaylistPreset != 0,
                            static_cast<std::uint32_t>(std::max(id.mInstrumentIndex, 0)), id.mInstrumentPart1,
                            id.mInstrumentPart2, variation1, variation2, {}, false);
        // Read straight after the update so that no other write can alter the count; exactly one
        // row has to be affected.
        const bool written = database.Changes() == 1;
        std::string storedNow;
        database.execute("SELECT file_path FROM Preset_Id WHERE key_id = " + key, SingleValueCallback, &storedNow);
        // The commit is tried only after the row was written and holds the new path. Without a
        // transaction of its own, those two checks decide alone.
        const bool committed =
            written && storedNow == targetPath && (!transaction || !transaction->IsActive() || transaction->Commit());
        if (!committed)
        {
            VLOG(kPresetChannel, kLogError, "[updatePreset] the row of key ", keyId,
                 " could not be written; the preset file is left as it was");
            // The transaction is released before the file is put back, so the row and the file are
            // both returned to their earlier state.
            transaction.reset();
            undoFile();
            return false;
        }
    }

    if (moves)
    {
        // The row already points to the new file, so a failed removal is only logged and the edit
        // still counts as done; the old file then remains beside it.
        if (!fs::remove(oldPath, error) || error)
            VLOG(kPresetChannel, kLogError, "[updatePreset] cannot remove ", oldPath, " : ", error.message());
    }

    if (isCurrent)
    {
        if (targetPath.empty())
            mModel.ClearCurrentPreset();
        else if (id.mInstrumentIndex != 0)
        {
            mModel.mCurrentPresetId = id;
            mModel.mCurrentPresetPath = targetPath;
            mModel.mCurrentIndex = -1;
        }
        // The host is told even when the instrument index is 0 and the model was left alone, but
        // only if a browser is open or a view is waiting.
        if (IEditingHost* host = EditingHost(); (mBrowser != nullptr || IsViewWaiting()) && host != nullptr)
            host->SetCurrentPresetIdentity(id, OwnInstrumentIndex);
    }
    return true;
}

// Looks the row up by the converted path. An unknown path gives no positive key and nothing is
// written, so opening a file that is not in the database adds no row.
void PresetBrowserController::UpdateTimeLastOpen(const std::string& filePath)
{
    const std::uint64_t now = NowSeconds();
    const std::int32_t key =
        mModel.mDatabase.ExecuteInt("SELECT key_id FROM Preset_Id WHERE file_path=?", {CanonicalText(filePath)});
    if (key > 0)
        mModel.mDatabase.execute("UPDATE Preset_Id SET time_last_open=? WHERE key_id = ?", {std::to_string(now), key},
                                 nullptr, nullptr);
}
} // namespace Veloran::JuceVeloranLib
