// The packs the companion offers, written into the store tables in one
// transaction: packs no longer offered go, packs whose content hash is
// unchanged stay untouched, changed packs are rewritten and new ones added.
// Every value is bound; any failing statement takes the whole run back.
#include "basictools/Log.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"

#include <set>
#include <unordered_map>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kDatabaseChannel = "database";
constexpr const char* kPresetChannel = "preset";

struct StoredHashes
{
    std::unordered_map<std::int32_t, std::uint64_t>* hashes;
};

// Fills the map behind data with one entry per row. A row without a product id is skipped, and a
// hash that is NULL or refused by TrySqlKey reads as 0. That check comes first because stoll
// throws on text that is not a number.
int StoredHashCallback(void* data, int columnCount, char** values, char**)
{
    if (columnCount < 2 || values[0] == nullptr)
        return 0;
    std::uint64_t hash = 0;
    std::string literal;
    if (values[1] != nullptr && TrySqlKey(values[1], literal))
        hash = static_cast<std::uint64_t>(std::stoll(literal));
    (*static_cast<StoredHashes*>(data)->hashes)[ParseDecimal32(values[0])] = hash;
    return 0;
}

// Each row overwrites the one before, so the last row wins, and a NULL key becomes an empty
// string. With no rows the callback does not run, so the caller's string must start out empty.
int LastKeyCallback(void* data, int columnCount, char** values, char**)
{
    if (columnCount == 1)
        *static_cast<std::string*>(data) = values[0] != nullptr ? values[0] : "";
    return 0;
}

// One prepared statement run once per bound row.
class BoundStatement
{
public:
    // Only the pointer to the SQL text is kept for the error log, so the text must outlive this
    // object; the string literals used below do.
    BoundStatement(Database& database, const char* sql) : mStatement(database, sql), mSql(sql) {}
    bool Run(const SqlParams& params)
    {
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // reset must come before BindAll. A failed bind skips the run, and false leaves the
        // rollback to the caller.
        mStatement.Reset();
        if (!mStatement.BindAll(params) || mStatement.Run() != Sqlite::kOk)
        {
            VLOG(kDatabaseChannel, kLogError, "[SoundStore] statement failed (", mStatement.GetResult(), " ",
                 mStatement.GetError(), "): ", mSql);
            return false;
        }
        return true;
    }

private:
    Statement mStatement;
    const char* mSql;
};

// SQLite integers are signed 64-bit, so the hash is stored by its bit pattern: a hash with all 64
// bits set is written as -1, and casting -1 back to uint64_t gives the same hash. A hash that was
// not computed is stored as 0.
SqlParam HashParam(const PresetPackInfo& pack)
{
    return SqlParam(static_cast<long long>(pack.mHashComputed ? static_cast<std::int64_t>(pack.mContentHash) : 0));
}

// Genre or sub-genre key by name; empty when there is none.
std::string LookUpKey(Database& database, const char* sql, const std::string& name)
{
    std::string key;
    database.execute(sql, {name}, LastKeyCallback, &key);
    return key;
}
} // namespace

// Works on the packs of mInstrumentKey and returns true only once the run is committed or its
// savepoint released. An empty input is valid and removes all of this instrument's packs from
// Purchasable_Packs.
bool SoundStoreController::SyncPurchasablePacks(const std::vector<PresetPackInfo>& input)
{
    CTiming timing("[SoundStore] SyncPurchasablePacks", 2, true);
    Database& database = mModel.mDatabase;
    const SqlParam instrument(mInstrumentKey);

    // Names become folder and file names: a record whose name cannot is left out.
    std::vector<const PresetPackInfo*> packs;
    std::set<std::int32_t> offered;
    for (const PresetPackInfo& pack : input)
    {
        // A record left out here does not enter offered either, so a row already stored under its
        // product id is deleted further down.
        if (pack.mProductId == 0 || !IsValidStorePackName(pack.mName))
        {
            VLOG(kDatabaseChannel, kLogWarning, "[SoundStore] offered pack ", pack.mProductId,
                 " left out: its name is not one plain file name");
            continue;
        }
        // The first record for a product id wins. The set is used again below to tell which stored
        // packs are gone.
        if (!offered.insert(pack.mProductId).second)
        {
            VLOG(kDatabaseChannel, kLogWarning, "[SoundStore] offered pack ", pack.mProductId, " given twice");
            continue;
        }
        packs.push_back(&pack);
    }

    // Immediate takes SQLite's write lock at the start, so the hashes read below cannot be changed
    // by another connection before the rows are written.
    ScopedTransaction transaction(database, TransactionKind::Immediate);
    // Inside a transaction already running on this connection, a savepoint
    // still takes this run back alone.
    bool savepoint = false;
    if (!transaction.IsActive())
    {
        if (database.execute("SAVEPOINT store_sync", nullptr, nullptr) != Sqlite::kOk)
            return false;
        savepoint = true;
    }
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE has to follow.
    // Without a savepoint, undoing is left to the transaction object. The result is false in both
    // cases, so callers can write return fail().
    const auto fail = [&]() {
        if (savepoint)
        {
            database.execute("ROLLBACK TO store_sync", nullptr, nullptr);
            database.execute("RELEASE store_sync", nullptr, nullptr);
        }
        VLOG(kDatabaseChannel, kLogError, "[SoundStore] pack sync failed: the store tables stay as they were");
        return false;
    };
    // Releasing the savepoint only merges the changes into the outer transaction; they become
    // permanent when that one commits.
    const auto finish = [&]() {
        if (savepoint)
            return database.execute("RELEASE store_sync", nullptr, nullptr) == Sqlite::kOk || fail();
        return transaction.Commit() || fail();
    };

    std::unordered_map<std::int32_t, std::uint64_t> stored;
    StoredHashes read{&stored};
    if (database.execute("SELECT product_id, hash FROM Purchasable_Packs WHERE instrument_id = ?", {instrument},
                         StoredHashCallback, &read) != Sqlite::kOk)
        return fail();

    BoundStatement remove(database, "DELETE FROM Purchasable_Packs WHERE instrument_id = ? AND product_id = ?");
    for (const auto& [productId, hash] : stored)
        if (offered.count(productId) == 0 && !remove.Run({instrument, productId}))
            return fail();

    std::vector<const PresetPackInfo*> changed;
    std::vector<const PresetPackInfo*> added;
    for (const PresetPackInfo* pack : packs)
    {
        // Without a computed hash there is nothing to compare, so a pack already stored is
        // rewritten on each run. With a computed hash, stored 7 against offered 7 leaves the pack
        // alone, and 7 against 9 puts it in changed.
        if (!pack->mHashComputed)
            VLOG(kPresetChannel, kLogWarning, "Hash not computed for Preset Pack ", pack->mName);
        const auto found = stored.find(pack->mProductId);
        if (found == stored.end())
            added.push_back(pack);
        else if (!pack->mHashComputed || found->second != pack->mContentHash)
            changed.push_back(pack);
    }
    // The deletions above may still be pending, so this exit has to go through finish() too.
    if (changed.empty() && added.empty())
        return finish();

    BoundStatement update(
        database, "UPDATE Purchasable_Packs SET product_id=?,instrument_id=?,name=?,baseline=?,description=?,"
                  "issued_on=?,price=?,base_price=?,is_free=?,is_currently_free=?,preset_count=?,icons_folder=?,"
                  "parents=?,discount=?,sound_designer=?,hash=? WHERE product_id=? AND instrument_id=?");
    // The values must follow the order of the placeholders: sixteen columns, then product id and
    // instrument again for the WHERE clause. buy_url is not in the list, so an update keeps what
    // is stored there, while the insert below sets it to an empty string.
    for (const PresetPackInfo* pack : changed)
        if (!update.Run({pack->mProductId, instrument, pack->mName, pack->mBaseline, pack->mDescription,
                         IssueDateToText(pack->mIssueDate), pack->mPrice, pack->mBasePrice, pack->mIsFree,
                         pack->mIsCurrentlyFree, pack->mPresetCount, pack->mIconsFolder, ParentsToText(pack->mParents),
                         pack->mDiscount, pack->mSoundDesigner, HashParam(*pack), pack->mProductId, instrument}))
            return fail();
    BoundStatement insert(database,
                          "INSERT OR IGNORE INTO Purchasable_Packs (product_id,instrument_id,name,buy_url,baseline,"
                          "description,issued_on,price,base_price,is_free,is_currently_free,preset_count,icons_folder,"
                          "parents,discount,sound_designer,hash) VALUES (?,?,?,'',?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // OR IGNORE passes over a row that would break a uniqueness constraint without reporting an
    // error, so such a row does not end the run.
    for (const PresetPackInfo* pack : added)
        if (!insert.Run({pack->mProductId, instrument, pack->mName, pack->mBaseline, pack->mDescription,
                         IssueDateToText(pack->mIssueDate), pack->mPrice, pack->mBasePrice, pack->mIsFree,
                         pack->mIsCurrentlyFree, pack->mPresetCount, pack->mIconsFolder, ParentsToText(pack->mParents),
                         pack->mDiscount, pack->mSoundDesigner, HashParam(*pack)}))
            return fail();

    BoundStatement dropPreviews(database,
                                "DELETE FROM Purchasable_Packs_Preview WHERE product_id = ? AND instrument_id = ?");
    BoundStatement addPreview(database,
                              "INSERT OR IGNORE INTO Purchasable_Packs_Preview (product_id, instrument_id, name) "
                              "VALUES (?,?,?)");
    BoundStatement dropPresets(database, "DELETE FROM Purchasable_Packs_Presets WHERE product_id = ?");
    BoundStatement addPreset(database,
                             "INSERT OR IGNORE INTO Purchasable_Packs_Presets (product_id, name) VALUES (?,?)");
    BoundStatement addGenre(database, "INSERT OR IGNORE INTO Genres (name) VALUES (?)");
    BoundStatement addSubgenre(database, "INSERT OR IGNORE INTO SubGenres (name, genre_id) VALUES (?,?)");
    BoundStatement addLink(database,
                           "INSERT OR IGNORE INTO Purchasable_Packs_SubGenres (product_id, subgenre_id) VALUES (?,?)");
    // Only rewritten and new packs get their previews, presets and genres written again; unchanged
    // packs keep their rows.
    std::vector<const PresetPackInfo*> written = changed;
    written.insert(written.end(), added.begin(), added.end());
    for (const PresetPackInfo* pack : written)
    {
        const SqlParam id(pack->mProductId);
        // Old names go first, so names the pack no longer lists do not linger. Previews are
        // dropped for this instrument, presets by product id alone.
        if (!dropPreviews.Run({id, instrument}) || !dropPresets.Run({id}))
            return fail();
        for (const std::string& preview : pack->mPreviews)
            if (!addPreview.Run({id, instrument, preview}))
                return fail();
        for (const std::string& preset : pack->mPresets)
            if (!addPreset.Run({id, preset}))
                return fail();

        if (pack->mGenres.empty())
            VLOG(kDatabaseChannel, kLogWarning, "No genre found for the preset pack ", pack->mName,
                 " (product ID: ", pack->mProductId, ")");
        for (const auto& [genre, subgenres] : pack->mGenres)
        {
            // The continue comes before addGenre, so a genre without sub-genres is not added to
            // Genres on this pack's account.
            if (subgenres.empty())
            {
                VLOG(kDatabaseChannel, kLogWarning, "No subgenre found for the genre ", genre, " from the preset pack ",
                     pack->mName, " (product ID : ", pack->mProductId, ")");
                continue;
            }
            // The key is looked up first and read again after an insert. For example, genre key 7
            // with an unknown sub-genre inserts that sub-genre with genre_id 7, reads back its
            // key, say 12, and links the product to 12.
            std::string genreKey = LookUpKey(database, "SELECT key_id FROM Genres WHERE name = ?", genre);
            if (genreKey.empty())
            {
                if (!addGenre.Run({genre}))
                    return fail();
                genreKey = LookUpKey(database, "SELECT key_id FROM Genres WHERE name = ?", genre);
            }
            std::string genreLiteral;
            // A key that TrySqlKey refuses skips this genre with its sub-genres, but does not fail
            // the run.
            if (!TrySqlKey(genreKey, genreLiteral))
                continue;
            for (const std::string& subgenre : subgenres)
            {
                // A sub-genre stored under another genre keeps that genre.
                std::string key = LookUpKey(database, "SELECT key_id FROM SubGenres WHERE name = ?", subgenre);
                if (key.empty())
                {
                    if (!addSubgenre.Run({subgenre, static_cast<long long>(std::stoll(genreLiteral))}))
                        return fail();
                    key = LookUpKey(database, "SELECT key_id FROM SubGenres WHERE name = ?", subgenre);
                }
                std::string keyLiteral;
                if (!TrySqlKey(key, keyLiteral))
                    continue;
                if (!addLink.Run({id, static_cast<long long>(std::stoll(keyLiteral))}))
                    return fail();
            }
        }
    }
    return finish();
}
} // namespace Veloran::JuceVeloranLib
