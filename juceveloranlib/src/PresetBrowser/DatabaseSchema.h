#pragma once

// The preset database's file format: every table and index of "db.db3", its
// version, and what happens when a file of another version is opened.

#include "juceveloranlib/src/PresetBrowser/Database.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Veloran::JuceVeloranLib::PresetDatabaseSchema
{
// The "PRAGMA user_version" of this schema.
constexpr std::int32_t kSchemaVersion = 47;
// The database file in the presets root folder.
constexpr const char* kDatabaseFileName = "db.db3";
// The filter index of the characteristic links by characteristic.
constexpr const char* kCharacteristicLinksIndex = "pc_characteristic";
// The filter index that gives an instrument's presets in name order.
constexpr const char* kNameOrderIndex = "pid_name_order";
// The presets whose liked flag is neither 1 nor 0 (a partial index holds
// them: almost always none).
constexpr const char* kOtherLikedCondition = "favorite IS NULL OR favorite NOT IN (0, 1)";

// The side index of the searched texts: a trigram index of each preset's
// name and comment as the search compares them, the keys of the presets
// changed since it was last brought up to date, and the triggers on the
// presets table that note those keys (plain SQL, so any writer of the file
// keeps working and keeps the note).
constexpr const char* kSearchIndexTable = "Preset_Search";
constexpr const char* kSearchChangesTable = "Preset_Search_Changes";

struct TableDefinition
{
    const char* mName;
    // The name the creation log gives (differs only for Playlist_Songs).
    const char* mLogName;
    const char* mCreateSql;
};

struct IndexDefinition
{
    const char* mName;
    const char* mCreateSql;
};

// The tables in creation order, and the indexes created after them.
const std::vector<TableDefinition>& Tables();
const std::vector<IndexDefinition>& Indexes();
// The indexes that serve the filter panels' queries. Files of this version
// made before them gain them when opened; nothing else changes.
const std::vector<IndexDefinition>& FilterIndexes();

// Creates the filter indexes a file of this version lacks, in one
// transaction; true when all of them exist afterwards.
bool AddFilterIndexes(Database& database);

// Whether this SQLite library has the trigram index (asked once).
bool HasTrigramIndex(Database& database);
// Creates the side index of the searched texts when it or one of its
// triggers is missing, filled from the presets, else brings it up to date;
// false when the library lacks the trigram index or the file could not be
// written (the search then reads the presets).
bool AddSearchIndex(Database& database);
// Whether the side index and its triggers are all in the file (so that the
// index with the noted changes covers every preset).
bool HasSearchIndex(Database& database);
// Puts the noted changes into the side index; true when none is left. Fails
// harmlessly when another connection writes (they stay noted); without
// waitForWriters it then gives up at once instead of waiting for it.
bool ApplySearchIndexChanges(Database& database, bool waitForWriters = true);

// Creates every table and index and sets the user version, in one
// transaction. A DatabaseError or other std::runtime_error is logged and
// thrown on (the transaction then rolls back).
void CreateTables(Database& database);

// "PRAGMA user_version" by the atoi rules (0 when unreadable or not loaded).
std::int32_t ReadUserVersion(Database& database);

// What the version check found and did.
enum class VersionCheck
{
    Created,     // a new or never versioned file: the tables were created
    Rebuilt,     // an older file: emptied and created again
    EmptyFailed, // an older file that could not be emptied: left as it was
    Kept,        // the current or a newer version: used as found
    NotLoaded,   // no library: nothing done
};

// Run on every construction of the preset browser model, right after the
// Database: creates, rebuilds or keeps the schema as the file's version asks,
// recreates the tables of a file whose tables were all dropped, and adds the
// filter indexes and the side index of the searched texts to a file of this
// version that lacks them (a newer file is left as found). createTables, when
// given, creates the tables in place of CreateTables (the model's own).
VersionCheck CheckSchemaVersion(Database& database, const std::function<void()>& createTables = {});
} // namespace Veloran::JuceVeloranLib::PresetDatabaseSchema
