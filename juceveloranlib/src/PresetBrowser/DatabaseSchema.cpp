/*
 * Builds the tables and indexes of the preset database and keeps a trigram search index beside the
 * presets. CheckSchemaVersion ties the steps together: it compares the file's user_version with
 * kSchemaVersion, creates or rebuilds the tables, then adds the filter indexes and the search
 * index if they are absent. Tables, Indexes and FilterIndexes hold the SQL as constant lists that
 * the creating functions walk. Triggers on Preset_Id write the keys of changed presets to
 * Preset_Search_Changes, and ApplySearchIndexChanges later carries those presets over into
 * Preset_Search. Nearly all state lives in the file; the process itself remembers just the answer
 * of HasTrigramIndex.
 */
#include "juceveloranlib/src/PresetBrowser/DatabaseSchema.h"

#include "basictools/Log.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>

namespace Veloran::JuceVeloranLib::PresetDatabaseSchema
{
namespace
{
constexpr const char* kChannel = "database";

// The texts the search compares (see BuildSearchRankColumn), in the order
// of the side index's columns.
constexpr const char* kSearchedTexts = "REPLACE(LOWER(name), ' ', ''), REPLACE(LOWER(comment), ' ', '')";

// A trigger's name beside the statement that creates it. The name must equal the one inside the
// SQL, because FillSearchIndex drops by mName and then runs mCreateSql, which has no IF NOT EXISTS
// and fails on a trigger left in place.
struct TriggerDefinition
{
    const char* mName;
    const char* mCreateSql;
};

// An update notes the old key as well: a changed key leaves its old row in
// the index otherwise (harmless, but kept tidy). A key already noted is not
// inserted again: the conflict policy of the writer's statement (an upsert,
// OR ABORT) would override the trigger's and fail the write.
#define VELORAN_NOTE_KEY(key)                                                                                          \
    "INSERT INTO Preset_Search_Changes (preset_key) SELECT " key " WHERE NOT EXISTS (SELECT 1 FROM "                   \
    "Preset_Search_Changes WHERE preset_key = " key "); "
// The triggers write keys to a plain table and leave the slower index work for later. An update
// fires for key_id, name or comment, so setting a preset's favorite notes nothing. Renaming preset
// 7 notes 7 once, as the second insert finds it there; changing key 7 to 9 notes both.
// HasSearchIndex repeats these names and counts them, so a trigger added here must be added there
// too. It compares names alone: a file that already has the triggers keeps the bodies it was made
// with.
const TriggerDefinition kSearchTriggers[] = {
    {"preset_search_added",
     "CREATE TRIGGER preset_search_added AFTER INSERT ON Preset_Id BEGIN " VELORAN_NOTE_KEY("new.key_id") "END"},
    {"preset_search_changed", "CREATE TRIGGER preset_search_changed AFTER UPDATE OF key_id, name, comment ON "
                              "Preset_Id BEGIN " VELORAN_NOTE_KEY("old.key_id") VELORAN_NOTE_KEY("new.key_id") "END"},
    {"preset_search_removed",
     "CREATE TRIGGER preset_search_removed AFTER DELETE ON Preset_Id BEGIN " VELORAN_NOTE_KEY("old.key_id") "END"},
};
#undef VELORAN_NOTE_KEY

// Folds every result code but kOk into false, so that callers can chain statements with || or &&
// and stop at the first failure. Rows are dropped, as no callback is passed.
bool Run(Database& database, const std::string& sql)
{
    return database.execute(sql, nullptr, nullptr) == Sqlite::kOk;
}

// Builds the search index from nothing, whatever an earlier state left behind. It stops at the
// first failing statement with the work half done, so it must run inside the caller's transaction,
// which is then not committed.
bool FillSearchIndex(Database& database)
{
    // HasSearchIndex also answers false when just one of the five parts is gone, so some triggers
    // may still exist here. They go first, or the plain CREATE TRIGGER statements at the end would
    // fail.
    for (const TriggerDefinition& trigger : kSearchTriggers)
        if (!Run(database, std::string("DROP TRIGGER IF EXISTS ") + trigger.mName))
            return false;
    // The index row takes the preset's key_id as its rowid, which is how a noted key later finds
    // its row. Texts go in lower-cased and without spaces: "Glass Bell" is stored as "glassbell",
    // so a search pattern has to be folded the same way to match. The notes are emptied because
    // the fill reads every preset afresh, which settles any change noted before.
    if (!Run(database, "DROP TABLE IF EXISTS Preset_Search") ||
        !Run(database, "CREATE VIRTUAL TABLE Preset_Search USING fts5(name, comment, tokenize = 'trigram')") ||
        !Run(database, "CREATE TABLE IF NOT EXISTS Preset_Search_Changes (preset_key INTEGER PRIMARY KEY)") ||
        !Run(database, "DELETE FROM Preset_Search_Changes") ||
        !Run(database, std::string("INSERT INTO Preset_Search (rowid, name, comment) SELECT key_id, ") +
                           kSearchedTexts + " FROM Preset_Id"))
        return false;
    // Created last, once the table they write to exists and has been emptied.
    for (const TriggerDefinition& trigger : kSearchTriggers)
        if (!Run(database, trigger.mCreateSql))
            return false;
    return true;
}
} // namespace

// Finds out by trial whether the loaded SQLite has FTS5 with the trigram tokenizer: it creates a
// small virtual table and sees whether that works. The answer is kept for the life of the process
// and shared by all Database objects, so later calls cost one atomic read.
bool HasTrigramIndex(Database& database)
{
    // -1 not asked yet; asked of the first loaded library only.
    static std::atomic<int> available{-1};
    // Lets one thread probe while others that arrive meanwhile wait for its answer. The value is
    // tested again under the lock, since the thread ahead may have stored it in the time between
    // the first test and the lock.
    static std::mutex asking;
    if (available.load() >= 0)
        return available.load() != 0;
    // Returns without storing an answer, so a Database whose library did not load does not settle
    // the question for a later one that did.
    if (!database.IsLoaded())
        return false;
    std::lock_guard<std::mutex> lock(asking);
    if (available.load() < 0)
    {
        // The temp schema belongs to the connection, so the probe leaves the preset file untouched
        // and cannot collide with a probe by another process.
        const bool made =
            Run(database, "CREATE VIRTUAL TABLE temp.preset_search_probe USING fts5(t, tokenize = 'trigram')");
        if (made)
            Run(database, "DROP TABLE temp.preset_search_probe");
        else
            VLOG(kChannel, kLogNotice, "No trigram index in this SQLite: searches read every preset");
        // Stored after the probe is finished, so a thread that reads the value without the lock
        // sees either -1 or the final answer.
        available.store(made ? 1 : 0);
    }
    return available.load() != 0;
}

// True when the whole set is present: 2 tables and 3 triggers make 5. The names are matched
// exactly, so the helper tables that FTS5 creates under names such as Preset_Search_data do not
// disturb the count. SQLite drops a table's triggers with the table, so after Preset_Id was
// dropped the count falls short and AddSearchIndex builds the set anew. A failed query gives 0 and
// reads as no index.
bool HasSearchIndex(Database& database)
{
    // The file may have been indexed by a process with a more capable SQLite. The tables are then
    // listed in sqlite_master, but this library could not open Preset_Search, so the index counts
    // as absent.
    if (!HasTrigramIndex(database))
        return false;
    return database.ExecuteInt("SELECT COUNT(*) FROM sqlite_master WHERE (type = 'table' AND name IN "
                               "('Preset_Search', 'Preset_Search_Changes')) OR (type = 'trigger' AND tbl_name = "
                               "'Preset_Id' AND name IN ('preset_search_added', 'preset_search_changed', "
                               "'preset_search_removed'))") == 5;
}

// Brings Preset_Search up to date with the noted presets. True means that no notes were found or
// that the update was committed; after false the notes are still there for a later call. With
// waitForWriters false the call gives way to another writer instead of waiting out the busy
// timeout.
bool ApplySearchIndexChanges(Database& database, bool waitForWriters)
{
    if (!HasSearchIndex(database))
        return false;
    // A plain read, done before any lock is asked for, so the common case of no changes does not
    // hold up other writers.
    if (database.ExecuteInt("SELECT EXISTS (SELECT 1 FROM Preset_Search_Changes)") == 0)
        return true;
    // The connection's own timeout is restored however the transaction ends.
    struct Patience
    {
        // Patience is declared before the transaction and so destroyed after it: the transaction
        // has ended by the time the timeout is put back, on the early returns as well.
        Database& database;
        bool changed;
        ~Patience()
        {
            // Restores the database's configured timeout, not a value read back from the
            // connection. GetConnection depends on the calling thread, and as set and restore run
            // on the same thread, both reach the same connection.
            if (changed)
                database.sqlite3_busy_timeout(database.GetConnection(), database.GetBusyTimeoutMs());
        }
    } patience{database, !waitForWriters};
    // With a timeout of 0 SQLite reports a locked file at once instead of sleeping and retrying.
    if (patience.changed)
        database.sqlite3_busy_timeout(database.GetConnection(), 0);
    // The write lock is taken before the notes are read, because the three statements below must
    // see the same set of keys. Otherwise a key noted by another process after the INSERT would be
    // wiped by the last DELETE, and its preset would keep an outdated index row.
    ScopedTransaction transaction(database, TransactionKind::Immediate);
    // The guard is inactive when this connection already has a transaction open, so the call must
    // not be made inside one.
    if (!transaction.IsActive())
        return false;
    // Suppose 7 was renamed, 9 deleted and 12 added. The first statement removes the index rows of
    // 7 and 9, and 12 has none yet. The second reads 7 and 12 from Preset_Id and finds no 9, so 9
    // stays out. The third clears the notes. The removal must come first, as inserting rowid 7
    // again would conflict with its old row.
    const bool applied =
        Run(database, "DELETE FROM Preset_Search WHERE rowid IN (SELECT preset_key FROM Preset_Search_Changes)") &&
        Run(database, std::string("INSERT INTO Preset_Search (rowid, name, comment) SELECT key_id, ") + kSearchedTexts +
                          " FROM Preset_Id WHERE key_id IN (SELECT preset_key FROM Preset_Search_Changes)") &&
        Run(database, "DELETE FROM Preset_Search_Changes");
    // A failed step skips the commit, so the notes are not cleared without the index rows having
    // been written.
    return applied && transaction.Commit();
}

// Makes sure the search index exists, building it if any part is missing. True says that the index
// is there, not that it is current: the result of applying the noted changes is ignored.
bool AddSearchIndex(Database& database)
{
    if (!HasTrigramIndex(database))
        return false;
    // What another writer holds back stays noted: the searches read the
    // noted presets as well.
    if (HasSearchIndex(database))
    {
        ApplySearchIndexChanges(database, false);
        return true;
    }
    // Made whole in one transaction: the triggers never note changes
    // against an index that was not filled.
    VLOG(kChannel, kLogNotice, "Adding the search index");
    // Two processes may both find the index missing. The write lock puts them in line, and as
    // FillSearchIndex drops and refills what it finds, the second one also ends with a complete
    // index.
    ScopedTransaction transaction(database, TransactionKind::Immediate);
    // The order of the tests matters: nothing is filled without an active transaction, and nothing
    // is committed after a failed fill.
    if (!transaction.IsActive() || !FillSearchIndex(database) || !transaction.Commit())
    {
        VLOG(kChannel, kLogWarning, "Search index not added");
        return false;
    }
    return HasSearchIndex(database);
}

// The tables in the order CreateTables makes them. Some foreign keys name a table further down, as
// Playlist_Presets does with Playlist_Songs; SQLite accepts this because it does not look up the
// parent when the child is created. Editing a statement here does not alter a table in an existing
// file. That takes a higher kSchemaVersion, upon which CheckSchemaVersion drops all tables with
// their contents. A single INTEGER primary key such as Preset_Id.key_id is SQLite's rowid, so it
// is assigned when an insert leaves it out.
const std::vector<TableDefinition>& Tables()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Initialization of a local static is thread-safe in C++.
    static const std::vector<TableDefinition> tables = {
        {"Status", "Status",
         "CREATE TABLE IF NOT EXISTS Status (name TEXT NOT NULL, value TEXT NOT NULL, timestamp TEXT NOT NULL, "
         "PRIMARY KEY(name))"},
        {"Characteristics_Types", "Characteristics_Types",
         "CREATE TABLE IF NOT EXISTS Characteristics_Types (key_id INTEGER, name TEXT UNIQUE NOT NULL, "
         "PRIMARY KEY(key_id))"},
        {"Characteristics", "Characteristics",
         "CREATE TABLE IF NOT EXISTS Characteristics (key_id INTEGER, name TEXT UNIQUE NOT NULL, type_key INTEGER, "
         "FOREIGN KEY(type_key) REFERENCES Characteristics_Types(key_id), PRIMARY KEY(key_id))"},
        {"Instruments", "Instruments",
         "CREATE TABLE IF NOT EXISTS Instruments (key_id INTEGER, name TEXT NOT NULL, display_name TEXT NOT NULL "
         "DEFAULT '', version TEXT NOT NULL, category_id INTEGER, PRIMARY KEY(key_id))"},
        {"Types", "Types",
         "CREATE TABLE IF NOT EXISTS Types (key_id INTEGER, name TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id))"},
        {"Types_V2", "Types_V2",
         "CREATE TABLE IF NOT EXISTS Types_V2 (key_id INTEGER, name TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id))"},
        {"Subtypes_V2", "Subtypes_V2",
         "CREATE TABLE IF NOT EXISTS Subtypes_V2 (key_id INTEGER NOT NULL, name TEXT NOT NULL DEFAULT '', "
         "type_key INTEGER NOT NULL, PRIMARY KEY(key_id), FOREIGN KEY(type_key) REFERENCES Types_V2(key_id), "
         "CONSTRAINT uc_Subtypes UNIQUE (name, type_key))"},
        {"Packs", "Packs",
         "CREATE TABLE IF NOT EXISTS Packs (key_id INTEGER, name TEXT NOT NULL, factory INTEGER DEFAULT 0, "
         "PRIMARY KEY(key_id), CONSTRAINT uc_Pack UNIQUE (name, factory))"},
        {"Sound_Designers", "Sound_Designers",
         "CREATE TABLE IF NOT EXISTS Sound_Designers (key_id INTEGER, name TEXT UNIQUE NOT NULL, "
         "PRIMARY KEY(key_id))"},
        {"Preset_Id", "Preset_Id",
         "CREATE TABLE IF NOT EXISTS Preset_Id (key_id INTEGER, name TEXT NOT NULL, "
         "type INTEGER NOT NULL DEFAULT 0, type_v2 INTEGER NOT NULL DEFAULT 0, "
         "subtype_v2 INTEGER NOT NULL DEFAULT 0, instrument_key INTEGER NOT NULL, "
         "sound_designer INTEGER NOT NULL, rating REAL NOT NULL DEFAULT 0.0, pack INTEGER NOT NULL, "
         "comment TEXT NOT NULL DEFAULT '', file_path TEXT UNIQUE NOT NULL, time_last_save TEXT NOT NULL, "
         "time_last_open TEXT NOT NULL DEFAULT 0, favorite INTEGER DEFAULT 0, "
         "instrument_variation_key_id INTEGER DEFAULT 1, featured_idx INTEGER DEFAULT 10000, "
         "mode INTEGER DEFAULT 0, instrument_key_part1 INTEGER DEFAULT 0, instrument_key_part2 INTEGER DEFAULT 0, "
         "instrument_variation_part1_key_id INTEGER DEFAULT 1, instrument_variation_part2_key_id INTEGER DEFAULT 1, "
         "hide_in_browser INTEGER DEFAULT 0, instrument_renamed INTEGER DEFAULT 0, "
         "ondine_factory INTEGER DEFAULT 0, sample_duration INTEGER DEFAULT 0, PRIMARY KEY(key_id), "
         "FOREIGN KEY(instrument_key) REFERENCES Instruments(key_id), FOREIGN KEY(pack) REFERENCES Packs(key_id), "
         "FOREIGN KEY(type_v2) REFERENCES Types_V2(key_id), FOREIGN KEY(subtype_v2) REFERENCES "
         "Subtypes_V2(key_id), FOREIGN KEY(sound_designer) REFERENCES Sound_Designers(key_id))"},
        {"Preset_Characteristics", "Preset_Characteristics",
         "CREATE TABLE IF NOT EXISTS Preset_Characteristics (key_id INTEGER NOT NULL, preset_key INTEGER, "
         "characteristic_key INTEGER, PRIMARY KEY(key_id), FOREIGN KEY(preset_key) REFERENCES Preset_Id(key_id), "
         "FOREIGN KEY(characteristic_key) REFERENCES Characteristics(key_id), "
         "CONSTRAINT uc_Preset_Char UNIQUE (preset_key, characteristic_key))"},
        {"Variations", "Variations",
         "CREATE TABLE IF NOT EXISTS Variations (key_id INTEGER, name TEXT NOT NULL DEFAULT '', "
         "display_name TEXT NOT NULL DEFAULT '', variation_idx INTEGER DEFAULT 0, instrument_id INTEGER DEFAULT 0, "
         "PRIMARY KEY(key_id), FOREIGN KEY(instrument_id) REFERENCES Instruments(key_id), "
         "CONSTRAINT uc_Variation UNIQUE (variation_idx, name, instrument_id))"},
        {"Playlists", "Playlists",
         "CREATE TABLE IF NOT EXISTS Playlists (key_id INTEGER, name TEXT NOT NULL DEFAULT '', idx INTEGER "
         "DEFAULT 0, instrument_id INTEGER DEFAULT 0, factory INTEGER DEFAULT 0, notes TEXT NOT NULL DEFAULT '', "
         "PRIMARY KEY(key_id))"},
        {"Preset_Playlists", "Preset_Playlists",
         "CREATE TABLE IF NOT EXISTS Preset_Playlists (key_id INTEGER NOT NULL, preset_key INTEGER DEFAULT -1, "
         "playlist_key INTEGER, idx INTEGER DEFAULT 0, PRIMARY KEY(key_id), "
         "FOREIGN KEY(preset_key) REFERENCES Preset_Id(key_id), FOREIGN KEY(playlist_key) REFERENCES "
         "Playlists(key_id))"},
        {"Purchasable_Packs", "Purchasable_Packs",
         "CREATE TABLE Purchasable_Packs (product_id INTEGER NOT NULL, instrument_id INTEGER DEFAULT 0, "
         "name TEXT NOT NULL, buy_url TEXT NOT NULL DEFAULT '', baseline TEXT NOT NULL, description TEXT NOT NULL, "
         "issued_on TEXT NOT NULL DEFAULT 'not-a-date-time', price TEXT, is_free INTEGER DEFAULT 0, "
         "preset_count INTEGER DEFAULT 0, icons_folder TEXT NOT NULL DEFAULT '', parents TEXT NOT NULL DEFAULT '', "
         "title_color TEXT NOT NULL DEFAULT '', bg_color TEXT NOT NULL DEFAULT '', base_price TEXT DEFAULT '', "
         "is_currently_free INTEGER DEFAULT 0, offer_label TEXT NOT NULL DEFAULT '', "
         "discount TEXT NOT NULL DEFAULT '', owned INTEGER NOT NULL DEFAULT 0, in_cart INTEGER NOT NULL DEFAULT 0, "
         "is_new INTEGER NOT NULL DEFAULT 1, sound_designer TEXT NOT NULL DEFAULT '', "
         "hash INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(product_id, instrument_id), "
         "FOREIGN KEY(instrument_id) REFERENCES Instruments(key_id))"},
        {"Purchasable_Packs_Preview", "Purchasable_Packs_Preview",
         "CREATE TABLE Purchasable_Packs_Preview (key_id INTEGER NOT NULL, product_id INTEGER NOT NULL, "
         "instrument_id INTEGER DEFAULT 0, name TEXT NOT NULL, PRIMARY KEY(key_id), "
         "FOREIGN KEY(product_id, instrument_id) REFERENCES Purchasable_Packs(product_id, instrument_id), "
         "CONSTRAINT uc_Pack_Preview UNIQUE (product_id, instrument_id, name))"},
        {"Purchasable_Packs_Presets", "Purchasable_Packs_Presets",
         "CREATE TABLE Purchasable_Packs_Presets (key_id INTEGER NOT NULL, product_id INTEGER NOT NULL, "
         "name TEXT NOT NULL, PRIMARY KEY(key_id), FOREIGN KEY(product_id) REFERENCES "
         "Purchasable_Packs(product_id), CONSTRAINT uc_Pack_Presets UNIQUE (product_id, name))"},
        {"Genres", "Genres",
         "CREATE TABLE Genres (key_id INTEGER NOT NULL, name TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id))"},
        {"SubGenres", "SubGenres",
         "CREATE TABLE SubGenres (key_id INTEGER NOT NULL, genre_id INTEGER NOT NULL, name TEXT UNIQUE NOT NULL, "
         "PRIMARY KEY(key_id), FOREIGN KEY(genre_id) REFERENCES Genres(key_id))"},
        {"Purchasable_Packs_SubGenres", "Purchasable_Packs_SubGenres",
         "CREATE TABLE Purchasable_Packs_SubGenres (product_id INTEGER NOT NULL, subgenre_id INTEGER NOT NULL, "
         "PRIMARY KEY(product_id, subgenre_id), FOREIGN KEY(product_id) REFERENCES Purchasable_Packs(product_id), "
         "FOREIGN KEY(subgenre_id) REFERENCES SubGenres(key_id))"},
        {"Preset_Metadata", "Preset_Metadata",
         "CREATE TABLE IF NOT EXISTS Preset_Metadata (key_id INTEGER NOT NULL, preset_key INTEGER NOT NULL, "
         "name TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY(key_id), FOREIGN KEY(preset_key) REFERENCES "
         "Preset_Id(key_id), CONSTRAINT uc_Metadata UNIQUE (preset_key, name))"},
        {"Tags", "Tags",
         "CREATE TABLE IF NOT EXISTS Tags (key_id INTEGER, name TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id))"},
        {"Preset_Tags", "Preset_Tags",
         "CREATE TABLE Preset_Tags (key_id INTEGER NOT NULL, preset_key INTEGER, tag_key INTEGER, "
         "PRIMARY KEY(key_id), FOREIGN KEY(preset_key) REFERENCES Preset_Id(key_id), FOREIGN KEY(tag_key) "
         "REFERENCES Tags(key_id), CONSTRAINT uc_Preset_tags UNIQUE (preset_key, tag_key))"},
        {"Tags_V2", "Tags_V2",
         "CREATE TABLE IF NOT EXISTS Tags_V2 (key_id INTEGER NOT NULL, idx INTEGER NOT NULL DEFAULT 0, "
         "name TEXT UNIQUE NOT NULL DEFAULT '', display_name TEXT UNIQUE NOT NULL DEFAULT '', "
         "show_in_menu INTEGER NOT NULL DEFAULT 1, color TEXT NOT NULL DEFAULT 'FFFFFF', PRIMARY KEY(key_id))"},
        {"Preset_Tags_V2", "Preset_Tags_V2",
         "CREATE TABLE IF NOT EXISTS Preset_Tags_V2 (preset_key INTEGER NOT NULL, tag_key INTEGER NOT NULL, "
         "date_added TEXT NOT NULL, PRIMARY KEY(preset_key, tag_key), FOREIGN KEY(preset_key) REFERENCES "
         "Preset_Id(key_id), FOREIGN KEY(tag_key) REFERENCES Tags_V2(key_id))"},
        {"Playlists_V2", "Playlists_V2",
         "CREATE TABLE IF NOT EXISTS Playlists_V2 (key_id INTEGER, name TEXT NOT NULL DEFAULT '', "
         "instrument_key INTEGER NOT NULL, idx INTEGER DEFAULT 0, last_change TEXT NOT NULL, PRIMARY KEY(key_id), "
         "UNIQUE(name, instrument_key), FOREIGN KEY(instrument_key) REFERENCES Instruments(key_id))"},
        {"Playlist_Presets", "Playlist_Presets",
         "CREATE TABLE IF NOT EXISTS Playlist_Presets (preset_key INTEGER NOT NULL, playlist_key INTEGER NOT NULL, "
         "song_key INTEGER NOT NULL, idx INTEGER DEFAULT 0, uuid TEXT NOT NULL, PRIMARY KEY(preset_key), "
         "FOREIGN KEY(preset_key) REFERENCES Preset_Id(key_id), FOREIGN KEY(playlist_key) REFERENCES "
         "Playlists_V2(key_id), FOREIGN KEY(song_key) REFERENCES Playlist_Songs(key_id))"},
        {"Playlist_Songs", "Songs",
         "CREATE TABLE IF NOT EXISTS Playlist_Songs (key_id INTEGER, playlist_key INTEGER NOT NULL, "
         "name TEXT NOT NULL, idx INTEGER DEFAULT 0, PRIMARY KEY(key_id), UNIQUE(playlist_key, name), "
         "FOREIGN KEY(playlist_key) REFERENCES Playlists_V2(key_id))"},
        {"Featured", "Featured",
         "CREATE TABLE IF NOT EXISTS Featured (key_id INTEGER NOT NULL, featured_idx INTEGER NOT NULL, "
         "instrument_key INTEGER NOT NULL, preset_key INTEGER NOT NULL, PRIMARY KEY(key_id), "
         "FOREIGN KEY(instrument_key) REFERENCES Instruments(key_id), FOREIGN KEY(preset_key) REFERENCES "
         "Preset_Id(key_id), CONSTRAINT uc_Featured UNIQUE (preset_key, instrument_key, featured_idx))"},
        {"Descriptions", "Descriptions",
         "CREATE TABLE IF NOT EXISTS Descriptions (key_id INTEGER NOT NULL, table_display_name TEXT NOT NULL, "
         "name TEXT NOT NULL, description TEXT, PRIMARY KEY(key_id), "
         "CONSTRAINT uc_Descriptions UNIQUE (table_display_name, name))"},
        {"Preset_Recommendation_Coords", "Preset_Recommendation_Coords",
         "CREATE TABLE IF NOT EXISTS Preset_Recommendation_Coords (key_id INTEGER, note_value INTEGER NOT NULL, "
         "coordinates BLOB NOT NULL, file_path TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id))"},
        {"Preset_Recommendation_Names", "Preset_Recommendation_Names",
         "CREATE TABLE IF NOT EXISTS Preset_Recommendation_Names (key_id INTEGER, file_path TEXT UNIQUE NOT NULL, "
         "PRIMARY KEY(key_id))"},
    };
    return tables;
}

// Indexes made by CreateTables alone. An entry added here reaches new and rebuilt files, but not a
// file already at the current version; one meant for those as well belongs in FilterIndexes.
const std::vector<IndexDefinition>& Indexes()
{
    static const std::vector<IndexDefinition> indexes = {
        {"pid_instkey", "CREATE INDEX pid_instkey ON Preset_Id (instrument_key)"},
        {"pack_name", "CREATE INDEX pack_name ON Packs (name)"},
        {"charac_name", "CREATE INDEX charac_name ON Characteristics (name)"},
        {"pid_instkey1", "CREATE INDEX pid_instkey1 ON Preset_Id (instrument_key_part1)"},
        {"pid_instkey2", "CREATE INDEX pid_instkey2 ON Preset_Id (instrument_key_part2)"},
        {"charac_type_name", "CREATE INDEX charac_type_name ON Characteristics_Types (name)"},
    };
    return indexes;
}

// AddFilterIndexes looks each entry up by mName, so the name must match the one in the SQL, and
// changed columns need a new name to reach existing files. An index on LOWER(name) serves queries
// that write the same expression. The liked index for descending names is read backwards: the
// entries (0, b), (1, a), (1, c) come out as c, a, b, liked first and names descending, which the
// other liked index cannot give in either direction.
const std::vector<IndexDefinition>& FilterIndexes()
{
    // Every Preset_Id column the panels' queries join on or test, led by the
    // instrument and the type: each panel query reads this index alone,
    // never the wide preset rows. The lone designer index serves the
    // designers' preset counts. The links by characteristic let a selected
    // characteristic, or the characteristics panel, start from the links of
    // one characteristic instead of probing every preset's links.
    static const std::vector<IndexDefinition> indexes = {
        {"pid_filters",
         "CREATE INDEX IF NOT EXISTS pid_filters ON Preset_Id (instrument_key, type_v2, subtype_v2, pack, "
         "sound_designer, instrument_variation_key_id, instrument_variation_part1_key_id, "
         "instrument_variation_part2_key_id, hide_in_browser, favorite, mode, instrument_key_part1, "
         "instrument_key_part2)"},
        {"pid_designer", "CREATE INDEX IF NOT EXISTS pid_designer ON Preset_Id (sound_designer)"},
        {kCharacteristicLinksIndex,
         "CREATE INDEX IF NOT EXISTS pc_characteristic ON Preset_Characteristics (characteristic_key, preset_key)"},
        // The list's first rows in name order are read from its start
        // instead of sorting every row of the instrument.
        {kNameOrderIndex, "CREATE INDEX IF NOT EXISTS pid_name_order ON Preset_Id (instrument_key, LOWER(name))"},
        // The same with the liked presets first: one index per name direction,
        // as the flag always runs from liked to not liked.
        {"pid_liked_name_order",
         "CREATE INDEX IF NOT EXISTS pid_liked_name_order ON Preset_Id (instrument_key, favorite DESC, LOWER(name))"},
        {"pid_liked_name_order_desc",
         "CREATE INDEX IF NOT EXISTS pid_liked_name_order_desc ON Preset_Id (instrument_key, favorite, LOWER(name))"},
        // The orders by type, designer and bank walk their lookup table in
        // name order and each name's presets by key.
        {"pid_designer_order",
         "CREATE INDEX IF NOT EXISTS pid_designer_order ON Preset_Id (instrument_key, sound_designer)"},
        {"pid_pack_order", "CREATE INDEX IF NOT EXISTS pid_pack_order ON Preset_Id (instrument_key, pack)"},
        // A list filtered by one bank or one designer reads its first rows in
        // name order from that bank's or designer's presets instead of
        // sorting them all.
        {"pid_pack_name_order",
         "CREATE INDEX IF NOT EXISTS pid_pack_name_order ON Preset_Id (instrument_key, pack, LOWER(name))"},
        {"pid_designer_name_order",
         "CREATE INDEX IF NOT EXISTS pid_designer_name_order ON Preset_Id (instrument_key, sound_designer, "
         "LOWER(name))"},
        {"type_name_order", "CREATE INDEX IF NOT EXISTS type_name_order ON Types_V2 (LOWER(name))"},
        {"designer_name_order", "CREATE INDEX IF NOT EXISTS designer_name_order ON Sound_Designers (LOWER(name))"},
        {"pack_name_order", "CREATE INDEX IF NOT EXISTS pack_name_order ON Packs (LOWER(name))"},
        {"featured_order", "CREATE INDEX IF NOT EXISTS featured_order ON Featured (instrument_key, featured_idx)"},
        // Almost always empty: whether any preset sorts under the other
        // factory's name instead of its bank's.
        {"pid_other_factory",
         "CREATE INDEX IF NOT EXISTS pid_other_factory ON Preset_Id (ondine_factory) WHERE ondine_factory > 0"},
        // The same for a liked flag other than 1 or 0: the liked presets and
        // the others are then read apart only without such presets.
        {"pid_other_liked",
         "CREATE INDEX IF NOT EXISTS pid_other_liked ON Preset_Id (favorite) WHERE favorite IS NULL OR favorite NOT IN "
         "(0, 1)"},
    };
    return indexes;
}

// Adds the filter indexes that a file lacks, in one transaction, and returns whether all of them
// exist afterwards. It needs the tables and columns the indexes name, so CheckSchemaVersion calls
// it just for a file at the current version.
bool AddFilterIndexes(Database& database)
{
    // Looks the names up afresh on each call, once before and once after the work. The pointers
    // stay valid because they point into the static list of FilterIndexes. A lookup that fails
    // reads as 0 and counts as missing; IF NOT EXISTS then makes the statement do nothing for an
    // index that is there.
    const auto missing = [&database] {
        std::vector<const IndexDefinition*> absent;
        for (const IndexDefinition& index : FilterIndexes())
            if (database.ExecuteInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?",
                                    {index.mName}) == 0)
                absent.push_back(&index);
        return absent;
    };
    // Returning here keeps the usual opening, with every index in place, from asking for the write
    // lock.
    const std::vector<const IndexDefinition*> absent = missing();
    if (absent.empty())
        return true;

    // A failure (another process writing the file) leaves the file as it
    // was; the next opening tries again.
    ScopedTransaction transaction(database);
    // The list was read before the lock was taken, so another process may have added an index
    // since. IF NOT EXISTS lets that pass as success.
    for (const IndexDefinition* index : absent)
    {
        VLOG(kChannel, kLogNotice, "Adding index ", index->mName);
        if (database.execute(index->mCreateSql, nullptr, nullptr) != Sqlite::kOk)
        {
            VLOG(kChannel, kLogWarning, "Filter indexes not added");
            return false;
        }
    }
    // Commit returns false for an inactive guard, so a call made inside another transaction on
    // this connection reports failure even though its statements ran.
    if (!transaction.Commit())
    {
        VLOG(kChannel, kLogWarning, "Filter indexes not added");
        return false;
    }
    // Asks the file again instead of inferring success from the commit.
    return missing().empty();
}

// Creates all tables and indexes and stamps the version in one transaction. The results of the
// single statements are ignored; a failing CREATE undoes itself alone and leaves the transaction
// open, so existing tables do not stop the rest.
void CreateTables(Database& database)
{
    ScopedTransaction transaction(database);
    try
    {
        for (const TableDefinition& table : Tables())
        {
            VLOG(kChannel, kLogNotice, "Creating table ", table.mLogName, " : ");
            // A plain CREATE TABLE on an existing table fails harmlessly (logged by execute).
            database.execute(table.mCreateSql, nullptr, nullptr);
            VLOG(kChannel, kLogNotice, "-> success");
        }
        // Indexes come after the tables, since CREATE INDEX fails when its table does not exist.
        for (const IndexDefinition& index : Indexes())
            database.execute(index.mCreateSql, nullptr, nullptr);
        for (const IndexDefinition& index : FilterIndexes())
            database.execute(index.mCreateSql, nullptr, nullptr);
        database.execute("PRAGMA user_version = " + std::to_string(kSchemaVersion), nullptr, nullptr);
        // A failed commit is logged, not thrown. CheckSchemaVersion notices it by reading the
        // version again before it adds further indexes.
        if (!transaction.Commit())
            VLOG(kChannel, kLogError, "Tables not created correctly :(");
    }
    catch (const std::runtime_error&)
    {
        // The exception goes on to the caller, and the guard is destroyed without a commit.
        VLOG(kChannel, kLogNotice, "-> fail");
        throw;
    }
}

// SQLite gives 0 for a file whose version was not set. A failed query also gives 0, as ExecuteInt
// does not tell the two apart.
std::int32_t ReadUserVersion(Database& database)
{
    return database.ExecuteInt("PRAGMA user_version");
}

// Brings the file to the current schema and reports what was done. Version 0 gets tables created;
// another version below kSchemaVersion is emptied first, which loses its contents; an equal or
// higher version is kept. Creation failures are not part of the result, which names the path
// taken.
VersionCheck CheckSchemaVersion(Database& database, const std::function<void()>& createTables)
{
    // A createTables function replaces CreateTables entirely, including the version stamp. If it
    // does not set user_version to kSchemaVersion, the index steps at the end are skipped.
    const auto create = [&] {
        if (createTables)
            createTables();
        else
            CreateTables(database);
    };
    if (!database.IsLoaded())
        return VersionCheck::NotLoaded;

    VersionCheck outcome = VersionCheck::Kept;
    const std::int32_t version = ReadUserVersion(database);
    if (version < kSchemaVersion)
    {
        // Nothing is dropped for version 0, so tables already in an unstamped file survive.
        if (version == 0)
        {
            create();
            outcome = VersionCheck::Created;
        }
        else if (database.EmptyDatabase())
        {
            create();
            outcome = VersionCheck::Rebuilt;
        }
        else
        {
            // The old tables stay and the version with them: the next opening tries again.
            outcome = VersionCheck::EmptyFailed;
        }
    }

    // Catches a file that carries a version but has no tables. The count starts at 0, so a failed
    // query leads to creation too. The type must be std::uint64_t, because UnsignedValueCallback
    // writes through an untyped pointer.
    std::uint64_t tableCount = 0;
    database.execute("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'", UnsignedValueCallback, &tableCount);
    if (tableCount == 0)
    {
        create();
        // Kept becomes Created, while Rebuilt and EmptyFailed stand, as they tell the caller more
        // about what happened to the old contents.
        if (outcome == VersionCheck::Kept)
            outcome = VersionCheck::Created;
    }
    // Read again because create() may have changed the version since the first read. Files still
    // at an older version, or made with a newer one, get no indexes: their tables may lack the
    // columns these name.
    if (ReadUserVersion(database) == kSchemaVersion)
    {
        // Both results are ignored, since the indexes speed up queries and the outcome describes
        // the tables. After a fresh creation the filter indexes are normally present already, and
        // the call returns early.
        AddFilterIndexes(database);
        // Needs Preset_Id, to which the triggers are attached and from which the index is filled.
        // After a rebuild the old search tables are gone with the rest, and this call makes them
        // again.
        AddSearchIndex(database);
    }
    return outcome;
}
} // namespace Veloran::JuceVeloranLib::PresetDatabaseSchema
