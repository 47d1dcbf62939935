/*
 * Turns names of packs, sound designers, types, subtypes and characteristics into row keys of the
 * SQLite database and back, and keeps the timestamped status rows. Single names go through an
 * insert that ignores duplicates followed by a key lookup, while a batch import adds whole sets
 * with multi-row inserts and then reads the tables back into maps. Subtypes and characteristics
 * are stored under the key of their type, so the type must have its row first. Bulk inserts build
 * SQL text from quoted literals, the other value-dependent statements bind parameters. The status
 * methods turn a DatabaseError into a return code; the lookup methods let it reach the caller.
 */
#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kChannel = "database";
// The one row ExchangeUpdateStatus reads and writes; both steps must use the same name, or the
// swap would hand back some other row's value.
constexpr const char* kUpdateStatusName = "DBUpdate";

// The cast drops the fraction, so the text holds whole seconds that ParseUint64 can read back from
// the timestamp column.
std::string NowSecondsText()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

// A whole decimal 32-bit number; false for anything else (NULL included).
bool ParseInt32(const char* text, std::int32_t& value)
{
    // strtoll takes an empty text for 0 without an error and stops at its end, so without this
    // test an empty lookup result would pass as key 0.
    if (text == nullptr || *text == '\0')
        return false;
    // strtoll sets errno on overflow but never clears it, so a value left by an earlier call would
    // make a good number fail.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text, &end, 10);
    // The end test refuses trailing characters: "12a" stops at 'a'. The range test catches what
    // fits 64 bits but not 32, such as "2147483648". The output is left untouched on failure.
    if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

bool ParseUint64(const char* text, std::uint64_t& value)
{
    // A leading minus has to be refused by hand: strtoull accepts it and wraps, so "-1" would
    // become 18446744073709551615 with errno still 0.
    if (text == nullptr || *text == '\0' || *text == '-')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    value = parsed;
    return true;
}

// Borrowed pointers to the caller's outputs, handed through the void* of the row callback; both
// must stay valid until the statement has ended.
struct StatusTarget
{
    std::string* value;
    std::uint64_t* timestamp;
};

// A timestamp that is no number stops the statement, which then fails.
int StatusRowCallback(void* data, int columnCount, char** values, char** /*names*/)
{
    auto* target = static_cast<StatusTarget*>(data);
    if (target == nullptr || columnCount != 2)
        return 0;
    std::uint64_t timestamp = 0;
    // Parsed before either output is written, so a bad timestamp leaves the caller with the empty
    // value and zero time that GetStatus set, never with half a row.
    if (!ParseUint64(values[1], timestamp))
        return 1;
    *target->value = values[0] != nullptr ? values[0] : "";
    *target->timestamp = timestamp;
    return 0;
}

// Expects name and key in that order, as the SELECT lists them. A row with a NULL name is passed
// over, while a key that is no 32-bit number stops the whole read; entries already put in the map
// stay there. Of two rows with the same name the later one wins.
int NameKeyRowCallback(void* data, int columnCount, char** values, char** /*names*/)
{
    auto* target = static_cast<std::map<std::string, std::int32_t>*>(data);
    if (target == nullptr || columnCount < 2 || values[0] == nullptr)
        return 0;
    std::int32_t key = 0;
    if (!ParseInt32(values[1], key))
        return 1;
    (*target)[values[0]] = key;
    return 0;
}

int PackRowCallback(void* data, int columnCount, char** values, char** /*names*/)
{
    auto* target = static_cast<std::map<std::pair<std::string, bool>, std::int32_t>*>(data);
    if (target == nullptr || columnCount < 3 || values[0] == nullptr)
        return 0;
    std::int32_t key = 0;
    if (!ParseInt32(values[2], key))
        return 1;
    // Only the text "1" counts as factory; NULL and any other value make a user pack. AddPacks
    // writes 1 or 0, so its rows read back unchanged. The flag is part of the map key, so a
    // factory and a user pack of the same name are two entries.
    const bool factory = values[1] != nullptr && std::string_view(values[1]) == "1";
    (*target)[{values[0], factory}] = key;
    return 0;
}

// The type key belongs to the map key because the same subtype name may occur under several types:
// ("Pad", 3) and ("Pad", 5) lead to different rows.
int SubtypeRowCallback(void* data, int columnCount, char** values, char** /*names*/)
{
    auto* target = static_cast<std::map<std::pair<std::string, std::int32_t>, std::int32_t>*>(data);
    if (target == nullptr || columnCount < 3 || values[0] == nullptr)
        return 0;
    std::int32_t typeKey = 0;
    std::int32_t key = 0;
    if (!ParseInt32(values[1], typeKey) || !ParseInt32(values[2], key))
        return 1;
    (*target)[{values[0], typeKey}] = key;
    return 0;
}

// Both names are needed to build the map key, so a NULL in either skips the row, while an
// unreadable key stops the read.
int CharacteristicRowCallback(void* data, int columnCount, char** values, char** /*names*/)
{
    auto* target = static_cast<std::map<std::pair<std::string, std::string>, std::int32_t>*>(data);
    if (target == nullptr || columnCount < 3 || values[0] == nullptr || values[1] == nullptr)
        return 0;
    std::int32_t key = 0;
    if (!ParseInt32(values[2], key))
        return 1;
    (*target)[{values[0], values[1]}] = key;
    return 0;
}

// One multi-row INSERT OR IGNORE of single names; names that cannot be
// quoted are left out and logged.
void InsertNames(Database& database, const std::string& table, const std::set<std::string>& names)
{
    if (names.empty())
        return;
    std::string values;
    for (const auto& name : names)
    {
        // The literal goes into the statement text as it is, which is why a name that cannot be
        // quoted must never get as far as the append below.
        std::string literal;
        if (!TrySqlText(name, literal))
        {
            VLOG(kChannel, kLogError, "[", table, "] name refused: holds a NUL character");
            continue;
        }
        // The separator closes one tuple and opens the next; the outermost parentheses come from
        // the statement. The names A and B thus give VALUES ('A'), ('B'). Testing the text instead
        // of the loop position keeps this right when the first name is refused.
        if (!values.empty())
            values += "), (";
        values += literal;
    }
    // With every name refused, the statement would read VALUES (), which is a syntax error.
    if (values.empty())
        return;
    database.execute("INSERT OR IGNORE INTO " + table + " (name) VALUES (" + values + ")", nullptr, nullptr);
}

// No matching row leaves the string empty, which is how the key lookups below report "none";
// callers that need a number pass the text to ParseInt32, which refuses it.
std::string ReadSingle(Database& database, const std::string& sql, const SqlParams& params)
{
    std::string value;
    database.execute(sql, params, SingleValueCallback, &value);
    return value;
}
} // namespace

int PresetBrowserModel::SetStatus(const std::string& name, const std::string& value)
{
    return WriteStatus(name, value, NowSecondsText());
}

int PresetBrowserModel::SetStatusAt(const std::string& name, const std::string& value, std::uint64_t timestamp)
{
    return WriteStatus(name, value, std::to_string(timestamp));
}

// REPLACE deletes a conflicting row and inserts a new one, so value and timestamp change together.
// Failures come back as a code whether the database returns it or throws it, and
// ExchangeUpdateStatus depends on that to reach its Commit.
int PresetBrowserModel::WriteStatus(const std::string& name, const std::string& value, const std::string& timestamp)
{
    try
    {
        return mDatabase.execute("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES (?, ?, ?)",
                                 {name, value, timestamp}, nullptr, nullptr);
    }
    catch (const DatabaseError& error)
    {
        return error.GetCode();
    }
}

int PresetBrowserModel::GetStatus(const std::string& name, std::string& value, std::uint64_t& timestamp)
{
    // Cleared first because a name without a row makes the query succeed without calling the
    // callback: the result is then 0 with an empty value and time 0, not what the caller passed
    // in.
    value.clear();
    timestamp = 0;
    try
    {
        StatusTarget target{&value, &timestamp};
        return mDatabase.execute("SELECT value,timestamp FROM Status WHERE name = ?", {name}, StatusRowCallback,
                                 &target);
    }
    catch (const DatabaseError& error)
    {
        return error.GetCode();
    }
}

int PresetBrowserModel::ExchangeUpdateStatus(std::string& value, std::uint64_t& timestamp)
{
    // Best effort: a checkpoint that throws is swallowed and the exchange goes on. It runs before
    // the transaction starts and again after the commit, since SQLite refuses to checkpoint on a
    // connection that is inside a transaction.
    const auto checkpoint = [this] {
        // A database that could not be opened has no connection to pass on.
        if (!mDatabase.IsLoaded() || mDatabase.GetConnection() == nullptr)
            return;
        try
        {
            mDatabase.sqlite3_wal_checkpoint_v2(mDatabase.GetConnection(), nullptr, Sqlite::kCheckpointFull, nullptr,
                                                nullptr);
        }
        catch (const DatabaseError&)
        {}
    };
    checkpoint();
    // The write lock is taken before the read: two processes cannot both see
    // the flag clear and both start a population.
    ScopedTransaction transaction(mDatabase, TransactionKind::Immediate);
    // The old value needs its own string: GetStatus clears its output at once, and value still
    // holds the text to be written.
    std::string old;
    const int readResult = GetStatus(kUpdateStatusName, old, timestamp);
    // On a failed read nothing is written and value keeps the caller's text, while timestamp has
    // already been reset; the commit just ends the transaction and releases the lock.
    if (readResult != 0)
    {
        transaction.Commit();
        return readResult;
    }
    const int writeResult = SetStatus(kUpdateStatusName, value);
    // Assigned only after the write has used it. With "1" passed in and a row holding "0" at time
    // 100, the row becomes "1" at the current time and the caller gets "0" and 100. This happens
    // even if the write fails, so the return code must be checked before the flag counts as taken.
    value = old;
    transaction.Commit();
    checkpoint();
    return writeResult;
}

void PresetBrowserModel::DeleteUnreferenced(const std::string& table, const std::string& column,
                                            const std::string& sourceTable, const std::string& condition,
                                            const std::string& keyColumn)
{
    // For Types this gives DELETE FROM Types WHERE key_id NOT IN (SELECT DISTINCT type FROM
    // Preset_Id WHERE type IS NOT NULL). If the subquery finds nothing, NOT IN is true for every
    // row and the table is emptied, apart from rows the extra condition holds back.
    std::string sql = "DELETE FROM " + table + " WHERE " + (keyColumn.empty() ? std::string("key_id") : keyColumn) +
                      " NOT IN (SELECT DISTINCT " + column + " FROM " + sourceTable + " WHERE " + column +
                      " IS NOT NULL)"; // one NULL would make NOT IN false for every row
    if (!condition.empty())
        sql += " AND " + condition;
    mDatabase.execute(sql, nullptr, nullptr);
}

void PresetBrowserModel::DeleteOrphanRows()
{
    struct Orphans
    {
        const char* table;
        const char* keyColumn;
        const char* column;
        const char* source;
    };
    // The first six entries drop lookup rows that nothing uses, the last three drop link and
    // metadata rows whose owner is gone. Characteristics must come before Characteristics_Types,
    // so that a type losing its last characteristic goes in the same pass. Packs is not listed, so
    // a pack without presets keeps its row. SQLite ignores case in table names, so Sound_designers
    // and Sound_Designers are the same table.
    static const Orphans kOrphans[] = {
        {"Types", "key_id", "type", "Preset_Id"},
        {"Types_V2", "key_id", "type_v2", "Preset_Id"},
        {"Subtypes_V2", "key_id", "subtype_v2", "Preset_Id"},
        {"Sound_designers", "key_id", "sound_designer", "Preset_Id"},
        {"Characteristics", "key_id", "characteristic_key", "Preset_Characteristics"},
        {"Characteristics_Types", "key_id", "type_key", "Characteristics"},
        {"Preset_Tags_V2", "tag_key", "key_id", "Tags_V2"},
        {"Preset_Metadata", "preset_key", "key_id", "Preset_Id"},
        {"Preset_Characteristics", "preset_key", "key_id", "Preset_Id"},
    };
    for (const Orphans& orphans : kOrphans)
        DeleteUnreferenced(orphans.table, orphans.column, orphans.source, "", orphans.keyColumn);
}

std::int32_t PresetBrowserModel::GetOrAddPack(const std::string& name, bool factory)
{
    if (name.empty())
        return 0;
    // The key is read back with a query because an ignored insert creates no row and so yields no
    // new row id. Name and factory flag together identify the pack, both in the insert and in the
    // lookup.
    mDatabase.execute("INSERT OR IGNORE INTO Packs (name, factory) VALUES (?, ?)", {name, factory}, nullptr, nullptr);
    return mDatabase.ExecuteInt("SELECT key_id FROM Packs WHERE name = ? AND factory = ?", {name, factory});
}

std::int32_t PresetBrowserModel::GetOrAddSoundDesigner(const std::string& name)
{
    if (name.empty())
        return 0;
    mDatabase.execute("INSERT OR IGNORE INTO Sound_Designers (name) VALUES (?)", {name}, nullptr, nullptr);
    return mDatabase.ExecuteInt("SELECT key_id FROM Sound_Designers WHERE name = ?", {name});
}

std::int32_t PresetBrowserModel::GetOrAddType(const std::string& name)
{
    if (name.empty())
        return 0;
    mDatabase.execute("INSERT OR IGNORE INTO Types_V2 (name) VALUES (?)", {name}, nullptr, nullptr);
    return mDatabase.ExecuteInt("SELECT key_id FROM Types_V2 WHERE name = ?", {name});
}

std::int32_t PresetBrowserModel::GetOrAddSubtype(const std::string& subtypeName, const std::string& typeName)
{
    // Only the type name is tested. An empty subtype name is stored as a row of its own under the
    // type, which GetSubtypeNames filters out again.
    if (typeName.empty())
        return 0;
    const std::string typeKeyText = GetTypeKeyId(typeName);
    std::int32_t typeKey = 0;
    if (!ParseInt32(typeKeyText.c_str(), typeKey))
    {
        // Without its type the subtype would be stored under no type at all.
        VLOG(kChannel, kLogError, "[GetOrAddSubtype] no type named ", typeName, " for subtype ", subtypeName);
        return 0;
    }
    mDatabase.execute("INSERT OR IGNORE INTO Subtypes_V2 (name, type_key) VALUES (?, ?)", {subtypeName, typeKey},
                      nullptr, nullptr);
    return mDatabase.ExecuteInt("SELECT key_id FROM Subtypes_V2 WHERE name = ? AND type_key = ?",
                                {subtypeName, typeKey});
}

void PresetBrowserModel::AddPacks(const std::set<std::pair<std::string, bool>>& packs)
{
    if (packs.empty())
        return;
    std::string tuples;
    for (const auto& [name, factory] : packs)
    {
        std::string literal;
        if (!TrySqlText(name, literal))
        {
            VLOG(kChannel, kLogError, "[AddPacks] pack name refused: holds a NUL character");
            continue;
        }
        if (!tuples.empty())
            tuples += "), (";
        // Each piece lacks its outer parentheses, as in InsertNames: a factory pack A and a user
        // pack B give VALUES ('A',1), ('B',0).
        tuples += literal + "," + (factory ? "1" : "0");
    }
    if (!tuples.empty())
        mDatabase.execute("INSERT OR IGNORE INTO Packs (name,factory) VALUES (" + tuples + ")", nullptr, nullptr);
}

void PresetBrowserModel::AddSoundDesigners(const std::set<std::string>& names)
{
    InsertNames(mDatabase, "Sound_Designers", names);
}

void PresetBrowserModel::AddTypes(const std::set<std::string>& names)
{
    InsertNames(mDatabase, "Types_V2", names);
}

void PresetBrowserModel::AddLegacyTypes(const std::set<std::string>& names)
{
    InsertNames(mDatabase, "Types", names);
}

void PresetBrowserModel::AddSubtypes(const std::set<std::pair<std::string, std::string>>& subtypes)
{
    if (subtypes.empty())
        return;
    // One read of the types instead of one query per element.
    std::map<std::string, std::int32_t> types;
    // The types must be in Types_V2 by now, through AddTypes for instance; a type missing from
    // this map costs all of its subtypes, each with its own log line.
    mDatabase.execute("SELECT name, key_id FROM Types_V2", NameKeyRowCallback, &types);
    std::string tuples;
    tuples.reserve(subtypes.size() * 20);
    for (const auto& [subtype, type] : subtypes)
    {
        const auto found = types.find(type);
        std::string literal;
        if (found == types.end())
        {
            VLOG(kChannel, kLogError, "[AddSubtypes] subtype ", subtype, " skipped: no type named ", type);
            continue;
        }
        if (!TrySqlText(subtype, literal))
        {
            VLOG(kChannel, kLogError, "[AddSubtypes] subtype refused: holds a NUL character");
            continue;
        }
        tuples += "(" + literal + "," + std::to_string(found->second) + "),";
    }
    if (tuples.empty())
        return;
    // Each tuple was appended with a comma behind it, so the last one has to go:
    // ('Pluck',4),('Lead',4), would not parse.
    tuples.pop_back();
    mDatabase.execute("INSERT OR IGNORE INTO Subtypes_V2 (name,type_key) VALUES " + tuples, nullptr, nullptr);
}

void PresetBrowserModel::AddCharacteristics(const std::map<std::string, std::set<std::string>>& characteristics)
{
    for (const auto& [type, names] : characteristics)
    {
        if (names.empty())
            continue;
        // Looked up before inserting, so a known type costs one query. After an insert the second
        // lookup finds the new key; if that is still no number, the names of this type are skipped
        // and the loop goes on with the next type.
        std::string typeKeyText = GetCharacteristicTypeKeyId(type);
        if (typeKeyText.empty())
        {
            mDatabase.execute("INSERT OR IGNORE INTO Characteristics_Types (name) VALUES (?)", {type}, nullptr,
                              nullptr);
            typeKeyText = GetCharacteristicTypeKeyId(type);
        }
        std::int32_t typeKey = 0;
        if (!ParseInt32(typeKeyText.c_str(), typeKey))
        {
            VLOG(kChannel, kLogError, "[AddCharacteristics] characteristic type ", type, " could not be stored");
            continue;
        }
        std::string tuples;
        for (const auto& name : names)
        {
            std::string literal;
            if (!TrySqlText(name, literal))
            {
                VLOG(kChannel, kLogError, "[AddCharacteristics] name refused: holds a NUL character");
                continue;
            }
            if (!tuples.empty())
                tuples += ", ";
            tuples += "(" + literal + ", " + std::to_string(typeKey) + ")";
        }
        if (!tuples.empty())
            mDatabase.execute("INSERT OR IGNORE INTO Characteristics (name, type_key) VALUES " + tuples, nullptr,
                              nullptr);
    }
}

void PresetBrowserModel::AddCharacteristicsOfPreset(const CharacteristicsMap& characteristics)
{
    std::map<std::string, std::set<std::string>> sets;
    // Indexing creates the entry even when the type has no names, and the next loop needs that to
    // see such types. Copying into sets also merges repeated names.
    for (const auto& [type, names] : characteristics)
        sets[type].insert(names.begin(), names.end());
    // AddCharacteristics passes over types without names, so their rows are written here; the
    // others get theirs there.
    for (const auto& [type, names] : sets)
        if (names.empty())
            mDatabase.execute("INSERT OR IGNORE INTO Characteristics_Types (name) VALUES (?)", {type}, nullptr,
                              nullptr);
    AddCharacteristics(sets);
}

std::string PresetBrowserModel::GetPackKeyId(const std::string& name, bool factory)
{
    if (name.empty())
        return {};
    return ReadSingle(mDatabase, "SELECT key_id FROM Packs WHERE name = ? AND factory = ?", {name, factory});
}

std::string PresetBrowserModel::GetTypeKeyId(const std::string& typeName)
{
    if (typeName.empty())
        return {};
    return ReadSingle(mDatabase, "SELECT key_id FROM Types_V2 WHERE name = ?", {typeName});
}

std::string PresetBrowserModel::GetSubtypeKeyId(const std::string& subtypeName, const std::string& typeName)
{
    if (subtypeName.empty())
        return {};
    const std::string typeKeyText = GetTypeKeyId(typeName);
    std::int32_t typeKey = 0;
    // An unknown or empty type name gives an empty key text, which fails here, so a subtype is
    // never looked up without its type.
    if (!ParseInt32(typeKeyText.c_str(), typeKey))
        return {};
    return ReadSingle(mDatabase, "SELECT key_id FROM Subtypes_V2 WHERE name = ? AND type_key = ?",
                      {subtypeName, typeKey});
}

std::string PresetBrowserModel::GetCharacteristicTypeKeyId(const std::string& name)
{
    if (name.empty())
        return {};
    return ReadSingle(mDatabase, "SELECT key_id FROM Characteristics_Types WHERE name = ?", {name});
}

// Keys are only found for rows stored before this call, so an import adds its names first and
// loads afterwards. The tables are read by separate statements with no transaction opened here; a
// caller that needs them to match each other must hold one.
LookupTables PresetBrowserModel::LoadLookupTables()
{
    LookupTables tables;
    {
        decltype(tables.mPacks) packs;
        mDatabase.execute("SELECT name, factory, key_id FROM Packs", PackRowCallback, &packs);
        tables.mPacks = std::move(packs);
    }
    {
        decltype(tables.mSoundDesigners) designers;
        mDatabase.execute("SELECT name, key_id FROM Sound_Designers", NameKeyRowCallback, &designers);
        tables.mSoundDesigners = std::move(designers);
    }
    {
        decltype(tables.mTypes) types;
        mDatabase.execute("SELECT name, key_id FROM Types_V2", NameKeyRowCallback, &types);
        tables.mTypes = std::move(types);
    }
    {
        // Types and Types_V2 number their rows independently, so keys from this map must not be
        // used where a Types_V2 key is expected.
        decltype(tables.mLegacyTypes) types;
        mDatabase.execute("SELECT name, key_id FROM Types", NameKeyRowCallback, &types);
        tables.mLegacyTypes = std::move(types);
    }
    {
        decltype(tables.mSubtypes) subtypes;
        mDatabase.execute("SELECT name, type_key, key_id FROM Subtypes_V2", SubtypeRowCallback, &subtypes);
        tables.mSubtypes = std::move(subtypes);
    }
    tables.mCharacteristics = LoadCharacteristics();
    return tables;
}

std::map<std::pair<std::string, std::string>, std::int32_t> PresetBrowserModel::LoadCharacteristics()
{
    std::map<std::pair<std::string, std::string>, std::int32_t> characteristics;
    // The inner join leaves out a characteristic whose type row is missing, because it would have
    // no type name for the map key.
    mDatabase.execute("SELECT c.name, ct.name, c.key_id FROM Characteristics c INNER JOIN Characteristics_Types ct "
                      "ON ct.key_id = c.type_key",
                      CharacteristicRowCallback, &characteristics);
    return characteristics;
}

// Joins what the database holds with the built-in taxonomy. The instrument key only picks the
// taxonomy; the query covers presets of every instrument. A type without a row in Types_V2 skips
// the query and passes an empty list on.
std::vector<std::string> PresetBrowserModel::GetSubtypeNames(const std::string& typeName, std::uint32_t instrumentKey)
{
    const TypeSubtypeMap& taxonomy = GetTypeTaxonomy(instrumentKey);
    std::vector<std::string> names;
    std::int32_t typeKey = 0;
    if (ParseInt32(GetTypeKeyId(typeName).c_str(), typeKey))
    {
        std::int32_t count = -1;
        AllColumnsTarget target{&names, &count};
        // The join with Preset_Id keeps only subtypes that some preset uses, and DISTINCT folds
        // the repeats it causes. Sorting by LOWER puts "arp" before "Bass", which plain byte order
        // would reverse.
        mDatabase.execute("SELECT DISTINCT(st.name) FROM Subtypes_V2 st  INNER JOIN Preset_Id pi ON pi.subtype_v2 = "
                          "st.key_id  INNER JOIN Types_V2 t ON t.key_id = st.type_key  WHERE t.key_id = ?  AND "
                          "st.name != '' ORDER BY LOWER(st.name) ASC",
                          {typeKey}, CollectAllColumnsCallback, &target);
    }
    return AppendBuiltInSubtypes(std::move(names), taxonomy, typeName);
}

bool PresetBrowserModel::RenamePack(const std::string& oldName, const std::string& newName)
{
    // An update that matches no row still succeeds, so true does not prove that a pack of the old
    // name existed.
    return mDatabase.execute("UPDATE Packs SET name=? WHERE name=?", {newName, oldName}, nullptr, nullptr) == 0;
}
} // namespace Veloran::JuceVeloranLib
