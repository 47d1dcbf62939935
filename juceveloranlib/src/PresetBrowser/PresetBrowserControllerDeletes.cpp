// Deleting presets and banks, renaming user banks and the liked flag. Files
// and rows change together: a file is only touched inside the presets root,
// and a failure on either side puts the other back.
#include "basictools/Log.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"

#include <boost/filesystem/path.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

namespace Veloran::JuceVeloranLib
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kPresetChannel = "preset";
constexpr const char* kDeletePresetName = "Veloran::JuceVeloranLib::PresetBrowserController::DeletePreset";
// This bank can be neither deleted nor renamed, whereas the one named next is refused only by
// RenameBank.
constexpr const char* kProtectedBankName = "Factory";
constexpr const char* kHostFactoryBankName = "Ondine Factory";
// MoveBankFiles looks into this folder even when no row of the bank belongs to it.
constexpr const char* kOwnInstrumentFolder = "Corvane DORER";

// Paths are compared as text, so both sides of a comparison must go through here to have the same
// form.
std::string CanonicalText(const std::string& path)
{
    return PathToUtf8String(boost::filesystem::path(path), true);
}

bool Exists(const fs::path& path)
{
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing. A path whose status cannot be read counts as absent.
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A free name beside the file for holding it while its rows are deleted.
fs::path HoldingName(const fs::path& file)
{
    // "Pad.json" becomes ".Pad.json.deleting0", then ".deleting1" and so on while names are taken.
    // Staying in the same folder keeps the rename within one file system. After 100 taken names
    // the result is empty, which the caller treats as an error.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const fs::path candidate =
            file.parent_path() / ("." + file.filename().string() + ".deleting" + std::to_string(attempt));
        if (!Exists(candidate))
            return candidate;
    }
    return {};
}

// rc of every statement must be 0.
bool Run(Database& database, const std::string& sql, const SqlParams& params)
{
    return database.execute(sql, params, nullptr, nullptr) == 0;
}
} // namespace

// Checks come first, then the file is renamed, the rows are deleted and committed, and the renamed
// file is removed last. Until the commit both sides can still be put back. An empty keyId skips
// the rows and deletes just the file.
bool PresetBrowserController::DeletePreset(const std::string& keyId, const std::string& filePath)
{
    // Each failure line names its source position and this operation.
    const auto failed = [&keyId](const auto&... detail) {
        VLOG(kPresetChannel, kLogError, SourcePositionPrefix(__FILE__, __LINE__, kDeletePresetName),
             "Failed to remove preset ", keyId, " with error : ", detail...);
        return false;
    };
    const std::string root = GetPresetsRootPath();
    std::string key;
    const bool hasKey = TrySqlKey(keyId, key);
    // An empty id is accepted, but text that is not a key is refused, so that a bad id does not
    // end in deleting a file while its rows stay.
    if (!keyId.empty() && !hasKey)
        return failed("not a key");
    const std::string path = CanonicalText(filePath);
    // The database file is excluded by name as well, since lying inside the root would not protect
    // it.
    if (root.empty() || filePath.empty() || !IsPathInsideFolder(path, root) ||
        path == CanonicalText(mModel.mDatabasePath))
        return failed("the file lies outside the presets root: ", filePath);
    if (hasKey)
    {
        // The file must be the entry's own.
        std::string stored;
        mModel.mDatabase.execute("SELECT file_path FROM Preset_Id WHERE key_id = " + key, SingleValueCallback, &stored);
        // A stored path must match the given one. If the key has no stored path, the file must not
        // belong to another key; a file that no row knows is accepted. stoll and to_string bring
        // the key to plain decimal form before the texts are compared.
        const std::string owner = stored.empty() ? mModel.GetPresetKeyId(path) : std::string();
        if ((!stored.empty() && CanonicalText(stored) != path) ||
            (!owner.empty() && owner != std::to_string(std::stoll(key))))
            return failed("the file is not the preset's own: ", filePath);
    }
    std::error_code error;
    // The link itself is examined and not its target, so a symbolic link is refused as not being a
    // regular file. A missing file is no error yet: its rows are still deleted below.
    const auto status = fs::symlink_status(path, error);
    const bool fileThere = fs::exists(status);
    if (fileThere && !fs::is_regular_file(status))
        return failed("not a preset file: ", filePath);

    // The file is set aside first, so that rows and file go together.
    fs::path holding;
    if (fileThere)
    {
        holding = HoldingName(path);
        if (holding.empty())
            error = std::make_error_code(std::errc::file_exists);
        else
            fs::rename(path, holding, error);
        // Nothing has been changed at this point, so there is nothing to put back.
        if (error)
            return failed(error.message());
    }
    // Does nothing if no file was set aside. A failing rename is logged rather than thrown, as
    // this already runs on an error path.
    const auto restore = [&] {
        if (holding.empty())
            return;
        std::error_code ignored;
        fs::rename(holding, path, ignored);
        if (ignored)
            VLOG(kPresetChannel, kLogError, "[DeletePreset] cannot put back ", path, " : ", ignored.message());
    };

    if (hasKey)
    {
        std::unique_ptr<ScopedTransaction> transaction;
        // While mPopulationPending is set no transaction is opened here, and the statements run
        // without one of their own.
        if (!mPopulationPending.load())
            transaction = std::make_unique<ScopedTransaction>(mModel.mDatabase);
        const SqlParams params{std::stoll(key)};
        Database& database = mModel.mDatabase;
        // The rows that refer to the preset go before its Preset_Id row, and the first failing
        // statement stops the rest.
        bool done = Run(database, "DELETE FROM Preset_Characteristics WHERE preset_key =?", params) &&
                    Run(database, "DELETE FROM Preset_Metadata WHERE preset_key =?", params) &&
                    Run(database, "DELETE FROM Preset_Tags_V2 WHERE preset_key = ?", params) &&
                    Run(database, "DELETE FROM Preset_Id WHERE key_id =?", params);
        if (done && transaction && transaction->IsActive())
            done = transaction->Commit();
        if (!done)
        {
            // The uncommitted transaction ends before the file gets its name back, so rows and
            // file return together.
            transaction.reset();
            restore();
            return failed("its rows could not be deleted");
        }
    }
    // The rows are gone by now, yet the result is false because there was no file to delete.
    if (!fileThere)
        return failed("no file at ", filePath);
    // A failure here is only logged: the rows no longer exist, so the preset counts as deleted
    // even if the renamed file remains.
    fs::remove(holding, error);
    if (error)
        VLOG(kPresetChannel, kLogError, "[DeletePreset] cannot remove ", holding.generic_string(), " : ",
             error.message());
    return true;
}

bool PresetBrowserController::RemovePresetFromDataBase(const std::string& filePath)
{
    // The path is looked up as given and then in canonical form, since the stored text may match
    // just one of them. If neither is known the key stays empty, and DeletePreset handles the file
    // alone.
    std::string key = mModel.GetPresetKeyId(filePath);
    if (key.empty())
        key = mModel.GetPresetKeyId(CanonicalText(filePath));
    return DeletePreset(key, filePath);
}

bool PresetBrowserController::DeleteBank(const std::string& bankName)
{
    if (bankName == kProtectedBankName)
        return false;
    // The bank must be among the names listed for deletion, so an unknown or empty name ends here
    // before files are touched.
    if (!Contains(GetPackNames(2), bankName))
        return false;
    if (!IsValidPresetPathComponent(bankName))
    {
        VLOG(kPresetChannel, kLogError, "[DeleteBank] refused: not a valid bank name: ", bankName);
        return false;
    }
    const bool deleted = DeleteBankContents(bankName, OwnInstrumentIndex);
    // The rows already gone are cleaned up and shown either way.
    DeleteOrphanEntries(true);
    UpdateSmartFilledControllers(true);
    UpdatePresetList(true, true);
    return deleted;
}

// Deletes the presets first, then the emptied folders, the bank file, the shared folder and last
// the pack row. Rows of other instruments are skipped unless instrumentKey is kProductInstruments.
bool PresetBrowserController::DeleteBankContents(const std::string& bankName, std::int32_t instrumentKey)
{
    const std::string root = GetPresetsRootPath();
    if (root.empty() || !IsValidPresetPathComponent(bankName))
    {
        VLOG(kPresetChannel, kLogError, "[DeleteBankContents] refused for bank ", bankName);
        return false;
    }
    const std::vector<PresetDataId> rows = GetPresetsByTypesAndPacks(kAnyMode, bankName, 2, "", kAnyInstrument, "", {});
    std::vector<std::string> instruments;
    for (const PresetDataId& row : rows)
    {
        if (row.mInstrumentIndex != instrumentKey && instrumentKey != kProductInstruments)
            continue;
        // A negative index is raised to 0 before the cast, which would otherwise turn -1 into
        // 4294967295.
        const std::string instrument =
            GetInstrumentName(static_cast<std::uint32_t>(std::max(row.mInstrumentIndex, 0)), true);
        if (!instrument.empty() && !Contains(instruments, instrument))
            instruments.push_back(instrument);
        const std::string path = GetPresetFilePath(row, true);
        // The result is not looked at, as DeletePreset logs its own failures. A file left in the
        // bank folder shows up below, where removing the folder fails and the method returns
        // false.
        if (!path.empty())
            RemovePresetFromDataBase(path);
    }
    std::error_code error;
    for (const std::string& instrument : instruments)
        for (const char* kind : {kFactoryKind, kUserKind})
        {
            const fs::path folder = fs::path(root) / instrument / kind / bankName;
            // Missing folders and symbolic links are skipped; neither counts as a failure.
            if (!fs::is_directory(fs::symlink_status(folder, error)))
                continue;
            // Not recursive: files no row knows stay, and so does their folder.
            if (!fs::remove(folder, error) || error)
            {
                VLOG(kPresetChannel, kLogError, "[DeleteBankContents] cannot remove ", folder.generic_string(), " : ",
                     error.message());
                return false;
            }
        }
    const fs::path bankFile = fs::path(root) / (bankName + ".json");
    // A bank without this file is fine. The removal is tried just for a regular file, and only a
    // failed attempt ends the method.
    if (fs::is_regular_file(fs::symlink_status(bankFile, error)) && (!fs::remove(bankFile, error) || error))
    {
        VLOG(kPresetChannel, kLogError, "[DeleteBankContents] cannot remove ", bankFile.generic_string(), " : ",
             error.message());
        return false;
    }
    const fs::path shared = fs::path(root) / kSharedFolder / bankName;
    if (Exists(shared))
    {
        // Unlike the instrument folders this one is removed with everything in it, and a failure
        // is logged without changing the result.
        fs::remove_all(shared, error);
        if (error)
            VLOG(kPresetChannel, kLogError, "[DeleteBankContents] cannot remove ", shared.generic_string(), " : ",
                 error.message());
    }
    // The pack row stays while a preset still refers to it, for example one of another instrument
    // that was skipped above.
    mModel.mDatabase.execute("DELETE FROM Packs WHERE name = ? AND key_id NOT IN (SELECT pack FROM Preset_Id)",
                             {bankName}, nullptr, nullptr);
    return true;
}

bool PresetBrowserController::RenameBank(const std::string& oldName, const std::string& newName)
{
    if (oldName == kProtectedBankName || oldName == kHostFactoryBankName)
        return false;
    // Old and new name are checked against the same list, so a rename cannot merge two listed
    // banks. The lists are refreshed only after the move has succeeded.
    const std::vector<std::string> names = GetPackNames(1);
    if (!Contains(names, oldName) || Contains(names, newName))
        return false;
    if (!MoveBankFiles(oldName, newName))
        return false;
    UpdateSmartFilledControllers(true);
    UpdatePresetList(true, true);
    return true;
}

// Collects and checks all folder moves, carries them out, and then updates paths and pack name in
// the database. If a move or a statement fails, the folders already moved go back.
bool PresetBrowserController::MoveBankFiles(const std::string& oldName, const std::string& newName)
{
    const std::string root = GetPresetsRootPath();
    if (root.empty())
        return false;
    if (!IsValidPresetPathComponent(oldName) || !IsSafeFileNameComponent(newName) || oldName == newName)
    {
        VLOG(kPresetChannel, kLogError, "[MoveBankFiles] refused: not a valid bank name: ", newName);
        return false;
    }
    const std::vector<PresetDataId> rows = GetPresetsByTypesAndPacks(kAnyMode, oldName, 1, "", kAnyInstrument, "", {});

    // The folders of every instrument with presets in the bank, and the
    // product's own, each checked before anything moves.
    std::vector<std::string> instruments{kOwnInstrumentFolder};
    for (const PresetDataId& row : rows)
    {
        const std::string instrument =
            GetInstrumentName(static_cast<std::uint32_t>(std::max(row.mInstrumentIndex, 0)), true);
        if (!instrument.empty() && !Contains(instruments, instrument))
            instruments.push_back(instrument);
    }
    std::vector<std::pair<fs::path, fs::path>> moves;
    std::error_code error;
    for (const std::string& instrument : instruments)
    {
        const fs::path oldFolder = fs::path(root) / instrument / kUserKind / oldName;
        const fs::path newFolder = fs::path(root) / instrument / kUserKind / newName;
        // An instrument without a folder for this bank has nothing to move. If that holds for all
        // of them, the pack is still renamed below.
        if (!fs::is_directory(fs::symlink_status(oldFolder, error)))
            continue;
        // Checked for all folders before the first move, so a refusal here needs no undo.
        if (Exists(newFolder))
        {
            VLOG(kPresetChannel, kLogError, "[MoveBankFiles] refused: ", newFolder.generic_string(), " already exists");
            return false;
        }
        moves.emplace_back(oldFolder, newFolder);
    }

    std::vector<std::pair<fs::path, fs::path>> moved;
    // Goes through the finished moves from last to first. One that fails is logged, and the others
    // are still moved back.
    const auto undo = [&moved] {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        {
            std::error_code ignored;
            fs::rename(it->second, it->first, ignored);
            if (ignored)
                VLOG(kPresetChannel, kLogError, "[MoveBankFiles] cannot move back ", it->second.generic_string(), " : ",
                     ignored.message());
        }
    };
    std::unique_ptr<ScopedTransaction> transaction;
    if (!mPopulationPending.load())
        transaction = std::make_unique<ScopedTransaction>(mModel.mDatabase);
    for (const auto& [from, to] : moves)
    {
        fs::rename(from, to, error);
        if (error)
        {
            VLOG(kPresetChannel, kLogError, "[MoveBankFiles] cannot move ", from.generic_string(), " : ",
                 error.message());
            undo();
            return false;
        }
        // Recorded after the rename has succeeded, so undo touches just the folders that really
        // moved.
        moved.emplace_back(from, to);
    }

    Database& database = mModel.mDatabase;
    bool done = true;
    // Every row below a moved folder follows it, also those the bank query
    // leaves out (hidden rows, another variation).
    for (const auto& [from, to] : moved)
    {
        // The closing slash keeps the prefix to this one folder: ".../Live/" does not match files
        // in ".../Live 2/".
        const std::string oldPrefix = from.generic_string() + "/";
        const std::string newPrefix = to.generic_string() + "/";
        // Replaces the prefix and keeps the rest: from "/r/A/" to "/r/B/", the path "/r/A/x.json"
        // is cut from position 6 and becomes "/r/B/x.json". Comparing with substr instead of LIKE
        // keeps "%" and "_" in bank names literal.
        done = done && Run(database,
                           "UPDATE Preset_Id SET file_path = ?1 || substr(file_path, length(?2) + 1) WHERE "
                           "substr(file_path, 1, length(?2)) = ?2",
                           {newPrefix, oldPrefix});
    }
    // Every pack row of that name takes the new one, a factory row too.
    done = done && mModel.RenamePack(oldName, newName);
    if (done && transaction && transaction->IsActive())
        done = transaction->Commit();
    if (!done)
    {
        // The database side ends first, so the old paths are valid again when the folders return
        // to them.
        transaction.reset();
        VLOG(kPresetChannel, kLogError, "[MoveBankFiles] the rows of bank ", oldName,
             " could not be updated; its folders are moved back");
        undo();
        return false;
    }
    return true;
}

// Carries the flag to the database, the result row in memory, the file, and then the host's
// displays. Without a key nothing happens. An index outside the results, such as -1, just skips
// the row.
void PresetBrowserController::SetFavorite(const std::string& keyId, bool liked, bool notifyHost,
                                          std::int32_t resultIndex, bool updateDatabase)
{
    CTiming timing("SetFavorite", 1, true);
    if (keyId.empty())
        return;
    if (updateDatabase)
        mModel.SetFavoriteFlag(keyId, liked);
    if (resultIndex >= 0 && static_cast<std::size_t>(resultIndex) < mModel.mResults.size())
        mModel.mResults[static_cast<std::size_t>(resultIndex)].mId.mFavorite = liked;

    const std::string path = GetPresetFilePathByKey(keyId);
    const std::string root = GetPresetsRootPath();
    PresetData preset;
    // The path comes from the database, so it is checked against the root before the file is read
    // and written back.
    if (path.empty() || root.empty() || !IsPathInsideFolder(CanonicalText(path), root) ||
        !PresetData::ReadPresetFile(path, preset, 0))
    {
        VLOG(kPresetChannel, kLogError, "[PresetBrowserController::SetFavorite] Cannot read preset ", path);
        return;
    }
    PresetDataId& id = preset.mId;
    id.mFavorite = liked;
    if (mPresetManager != nullptr)
        mPresetManager->SendStatsEvent("Preset", liked ? "Liked" : "Unliked", id.ToJson(), 1);

    // A factory preset keeps the flag in its side file; its own file stays untouched.
    const bool saved = id.mFactory ? WritePresetInfoFile(path, id) : PresetData::WritePresetFile(path, preset);
    if (!saved)
    {
        VLOG(kPresetChannel, kLogError, "[PresetBrowserController::SetFavorite] Cannot write preset ", path);
        return;
    }
    IEditingHost* host = EditingHost();
    // The row shows the subtype, or the type when there is no subtype, so the same choice is made
    // here to find it.
    if ((mBrowser != nullptr || IsViewWaiting()) && host != nullptr)
        host->SetResultRowLiked(id.mName, id.mSubtype.empty() ? id.mType : id.mSubtype, liked);
    // notifyHost is meant for the loaded preset: it changes the like state shown for the current
    // one, and must stay false when another preset is toggled.
    if (notifyHost && mPresetManager != nullptr && host != nullptr)
    {
        host->SetCurrentPresetFavorite(liked);
        if (mToolbar != nullptr)
            host->SetLikeButtonState(liked);
        host->ShowCurrentPresetOnHardware();
    }
    if (host != nullptr)
        host->PostAccessibilityAnnouncement(id.mName + " : " + (liked ? "Liked" : "Unliked"));
    // The flag affects the list only if favorites are sorted first or mode 1 is active, so the
    // list is left alone in other cases.
    if (updateDatabase && (mModel.mFavoritesFirst || mModel.mBrowsingMode == 1))
        UpdatePresetList(true, true);
}

bool PresetBrowserController::ToggleFavoriteOfCurrentPreset()
{
    // Done before the path is read, so that the toggle applies to the committed selection.
    mModel.CommitSelection();
    const std::string path = mModel.mCurrentPresetPath;
    if (path.empty())
        return false;
    // Taken before the change, and a copy. Both the value to set and the value returned derive
    // from it: a preset that was not liked gives true twice.
    const PresetDataId identity = GetPresetByPath(path);
    std::string key = mModel.GetPresetKeyId(path);
    if (key.empty())
        key = mModel.GetPresetKeyId(CanonicalText(path));
    bool isLoaded = false;
    if (mPresetManager != nullptr)
    {
        const PresetDataId current = mPresetManager->GetCurrentPresetId();
        // Both paths are built with an empty root and each with its own factory flag, so equal
        // texts mean that the selected preset is the loaded one. Without a preset manager isLoaded
        // stays false and the host is not notified.
        isLoaded = current.GetPresetFilePath("", current.mFactory) ==
                   mModel.mCurrentPresetId.GetPresetFilePath("", mModel.mCurrentPresetId.mFactory);
    }
    SetFavorite(key, !identity.mFavorite, isLoaded, mModel.mCurrentIndex, true);
    return !identity.mFavorite;
}
} // namespace Veloran::JuceVeloranLib
