/*
 * Stores instruments, their variations and presets in the browser's SQLite database, and finds or
 * selects presets in the current result list. Instrument rows are built from the static instrument
 * tables, and AddInstrumentSet then brings the variation rows in line through GetOrAddVariation.
 * Preset writes settle the preset row first and hand its key to SetPresetMetadata, which replaces
 * the metadata of that key. Keys that arrive as text must pass as decimal integers before they
 * reach a statement; a refused key is logged. The methods share mDatabase, while the index and
 * selection methods at the end work on mResults and fall back on the database when that list is
 * not complete.
 */
#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"

#include <cstdlib>
#include <optional>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kChannel = "database";

// Both strings stay empty for a key that neither the instrument table nor the short name map
// knows.
struct InstrumentNames
{
    std::string name;
    std::string displayName;
};

// The name comes from the table by index, and the display name starts as a copy of it, so an
// instrument without a short name shows its full one. The short name lookup does not depend on the
// table check: a key past the table can still get a display name while its name stays empty.
InstrumentNames NamesOfInstrument(std::uint32_t key)
{
    InstrumentNames names;
    if (key < kInstrumentCount)
        names.name = InstrumentsTable[key].name;
    names.displayName = names.name;
    // The map is keyed by signed 32-bit integers. Without this check a key such as 4294967295
    // would turn into -1 and could match an unrelated entry.
    if (key <= static_cast<std::uint32_t>(INT32_MAX))
    {
        const auto found = InstrumentShortNames.find(static_cast<std::int32_t>(key));
        if (found != InstrumentShortNames.end())
            names.displayName = found->second;
    }
    return names;
}

// Returns a pointer into InstrumentVariations, not a copy, so the caller must not free it. Null
// means that the instrument has no variation list, which callers treat as a single variation named
// after the instrument.
const VariationSet* FindVariations(std::uint32_t key)
{
    if (key > static_cast<std::uint32_t>(INT32_MAX))
        return nullptr;
    const auto found = InstrumentVariations.find(static_cast<std::int32_t>(key));
    return found != InstrumentVariations.end() ? &found->second : nullptr;
}

// Receives the row found by GetOrAddVariation. A keyId that is still 0 after the query means that
// no row matched.
struct VariationTarget
{
    int keyId = 0;
    std::string name;
};

// Depends on the column order of the SELECT in GetOrAddVariation: key first, name second. Should
// several rows match, the last one wins, as each call overwrites the target. It returns 0 in every
// case because a nonzero result from a row callback makes SQLite abort the query.
int VariationRowCallback(void* data, int columnCount, char** values, char** /*names*/)
{
    auto* target = static_cast<VariationTarget*>(data);
    if (target == nullptr || columnCount != 2)
        return 0;
    target->keyId = values[0] != nullptr ? std::atoi(values[0]) : 0;
    target->name = values[1] != nullptr ? values[1] : "";
    return 0;
}

// The key text as an integer; false (and logged) for anything else.
bool ParseKey(const std::string& text, std::int64_t& key, const char* operation)
{
    std::string literal;
    if (!TrySqlKey(text, literal))
    {
        VLOG(kChannel, kLogError, "[", operation, "] refused: key is not a decimal integer: ", text);
        return false;
    }
    // The key is assigned only after the text has been accepted, so the caller's variable keeps
    // its value on refusal.
    key = std::strtoll(literal.c_str(), nullptr, 10);
    return true;
}
} // namespace

// Writes one instrument and replaces a row that conflicts with it, so changed names, version or
// category take effect. AddInstrumentSet differs: it leaves existing rows alone. Key 0 is ignored,
// and no variation rows are made here.
void PresetBrowserModel::AddInstrument(std::uint32_t instrumentKey)
{
    if (instrumentKey == 0)
        return;
    const InstrumentNames names = NamesOfInstrument(instrumentKey);
    const InstrumentEntry& entry = GetInstrumentEntry(instrumentKey);
    // The fields of the entry count only for keys inside the table. For a key at or above
    // kInstrumentCount, version and category are stored as 0.
    const std::uint32_t version = instrumentKey < kInstrumentCount ? static_cast<std::uint32_t>(entry.version) : 0;
    const int category = instrumentKey < kInstrumentCount ? static_cast<int>(entry.category) : 0;
    mDatabase.execute("INSERT OR REPLACE INTO Instruments (key_id, name, display_name, version, category_id) "
                      "VALUES (?, ?, ?, ?, ?)",
                      {instrumentKey, names.name, names.displayName, std::to_string(version), category}, nullptr,
                      nullptr);
}

// Works in three steps: one INSERT for all instruments, then the variations of each key, then the
// cleanup of the Variations table. The cleanup comes last so that it sees the instrument and
// variation rows just written.
void PresetBrowserModel::AddInstrumentSet(const std::set<std::uint32_t>& instrumentKeys)
{
    // An empty set would leave no tuple after VALUES and nothing for pop_back to remove below. The
    // cleanup at the end is skipped as well.
    if (instrumentKeys.empty())
        return;
    std::string values;
    values.reserve(instrumentKeys.size() * 38);
    for (const std::uint32_t key : instrumentKeys)
    {
        const InstrumentNames names = NamesOfInstrument(key);
        const InstrumentEntry& entry = GetInstrumentEntry(key);
        const std::uint32_t version = key < kInstrumentCount ? static_cast<std::uint32_t>(entry.version) : 0;
        const std::uint32_t category = key < kInstrumentCount ? static_cast<std::uint32_t>(entry.category) : 0;
        // The values go into the statement text instead of being bound, so both names must pass
        // through SqlText. Key 5 with version 2 and category 3 adds a tuple of the form
        // (5,name,display name,2,3) followed by a comma.
        values.append("(").append(std::to_string(key)).append(",").append(SqlText(names.name));
        values.append(",").append(SqlText(names.displayName)).append(",").append(std::to_string(version));
        values.append(",").append(std::to_string(category)).append("),");
    }
    // Drops the comma after the last tuple, which would be a syntax error. The string cannot be
    // empty here, since the set holds at least one key.
    values.pop_back();
    mDatabase.execute("INSERT OR IGNORE INTO Instruments (key_id, name, display_name, version, category_id) VALUES " +
                          values,
                      nullptr, nullptr);
    for (const std::uint32_t key : instrumentKeys)
    {
        const VariationSet* variations = FindVariations(key);
        if (variations == nullptr)
        {
            // An instrument without a variation list still gets one row, with index 0 and the
            // instrument's own names.
            GetOrAddVariation(0, key, true);
            continue;
        }
        for (std::size_t i = 0; i < variations->names.size(); ++i)
            GetOrAddVariation(static_cast<int>(i), key, true);
    }
    DeleteUnreferenced("Variations", "key_id", "Instruments", "", "instrument_id");
}

// Returns the key of the stored variation, or 0 if there was none. A row inserted by this call
// also yields 0, so its key has to be fetched with a second call. With add false the database is
// only read; with add true a stored row whose name differs from the table is renamed in place and
// keeps its key.
int PresetBrowserModel::GetOrAddVariation(int variationIndex, std::uint32_t instrumentKey, bool add)
{
    InstrumentNames names = NamesOfInstrument(instrumentKey);
    if (const VariationSet* variations = FindVariations(instrumentKey))
    {
        // An index outside the instrument's list returns 1 before any query runs. For a list of 3
        // names, indices 0 to 2 pass, while -1 and 3 end here. The negative test comes first
        // because the cast to an unsigned type follows.
        if (variationIndex < 0 || static_cast<std::size_t>(variationIndex) >= variations->names.size())
            return 1;
        // A listed variation uses its own name for both columns, so the instrument's short name
        // plays no part.
        names.name = variations->names[static_cast<std::size_t>(variationIndex)];
        names.displayName = names.name;
    }
    else
    {
        // Without a list there is just one variation, so any index asked for, say 4, is looked up
        // and stored as 0.
        variationIndex = 0;
    }
    VariationTarget found;
    mDatabase.execute("SELECT key_id,name FROM Variations WHERE variation_idx = ? AND instrument_id = ?",
                      {variationIndex, instrumentKey}, VariationRowCallback, &found);
    if (!add)
        return found.keyId;
    if (found.keyId != 0)
    {
        // Only the name decides whether to write, which spares an UPDATE when nothing changed. The
        // display name is written along with it but is not compared.
        if (found.name != names.name)
            mDatabase.execute("UPDATE Variations SET name=?, display_name=? WHERE key_id=?",
                              {names.name, names.displayName, found.keyId}, nullptr, nullptr);
        return found.keyId;
    }
    mDatabase.execute("INSERT OR IGNORE INTO Variations (name, display_name, variation_idx, instrument_id) VALUES "
                      "(?, ?, ?, ?)",
                      {names.name, names.displayName, variationIndex, instrumentKey}, nullptr, nullptr);
    return 0;
}

// Inserts the preset or updates the row that already has its path, then replaces its metadata.
// Returns the row's key, or 0 if the mode is not an integer or the row cannot be found afterwards.
std::uint32_t PresetBrowserModel::AddPreset(
    const PresetDataId& preset, std::int32_t typeKey, std::int32_t subtypeKey, std::uint32_t instrumentKey,
    std::int32_t designerKey, std::int32_t packKey, std::int32_t variationKey, const std::string& filePath,
    const std::string& comment, std::uint64_t timeLastSave, const std::string& mode, bool liked,
    const std::map<std::string, std::string>& metadata, bool hidden, std::uint32_t instrumentPart1,
    std::uint32_t instrumentPart2, std::int32_t variationPart1, std::int32_t variationPart2, std::int32_t legacyTypeKey)
{
    std::int64_t modeValue = 0;
    // Checked before the first write, so a bad mode leaves both the preset row and its metadata as
    // they were.
    if (!ParseKey(mode, modeValue, "AddPreset"))
        return 0;
    // The converted path is used for the insert as well as for the lookup below. Using the raw
    // argument in one of them could miss the row wherever conversion changes the text.
    const std::string path = PathToUtf8String(boost::filesystem::path(filePath), true);
    // An existing row of the path is updated in place, so its key and every
    // link to it (tags, playlists, featured, characteristics) stay valid.
    mDatabase.execute(
        "INSERT INTO Preset_Id (name, type, type_v2, subtype_v2, instrument_key, sound_designer, pack, "
        "instrument_variation_key_id, file_path, time_last_save, comment, mode, instrument_key_part1, "
        "instrument_key_part2, instrument_variation_part1_key_id, instrument_variation_part2_key_id, favorite, "
        "hide_in_browser) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) ON CONFLICT(file_path) DO UPDATE SET "
        "name=excluded.name, type=excluded.type, type_v2=excluded.type_v2, subtype_v2=excluded.subtype_v2, "
        "instrument_key=excluded.instrument_key, sound_designer=excluded.sound_designer, pack=excluded.pack, "
        "instrument_variation_key_id=excluded.instrument_variation_key_id, "
        "time_last_save=excluded.time_last_save, comment=excluded.comment, mode=excluded.mode, "
        "instrument_key_part1=excluded.instrument_key_part1, instrument_key_part2=excluded.instrument_key_part2, "
        "instrument_variation_part1_key_id=excluded.instrument_variation_part1_key_id, "
        "instrument_variation_part2_key_id=excluded.instrument_variation_part2_key_id, "
        "favorite=excluded.favorite, hide_in_browser=excluded.hide_in_browser",
        {preset.mName, legacyTypeKey, typeKey, subtypeKey, instrumentKey, designerKey, packKey, variationKey, path,
         std::to_string(timeLastSave), comment, static_cast<long long>(modeValue), instrumentPart1, instrumentPart2,
         variationPart1, variationPart2, liked, hidden},
        nullptr, nullptr);
    // The key is read back by path because SQLite does not move its last insert rowid when the
    // upsert takes the update branch. The lookup serves both branches.
    const std::int32_t key = mDatabase.ExecuteInt("SELECT key_id FROM Preset_Id WHERE file_path = ?", {path});
    if (key <= 0)
    {
        VLOG(kChannel, kLogError, "[AddPreset] preset not stored, metadata skipped: ", path);
        return 0;
    }
    SetPresetMetadata(std::to_string(key), metadata);
    return static_cast<std::uint32_t>(key);
}

// Builds one UPDATE out of the columns to be changed. Empty key texts, an empty name and an empty
// path mean that the stored value stays, whereas save time, favorite, hidden flag, instrument keys
// and variation parts are written on every call. The statement runs only after the last key has
// been parsed, so one malformed key cancels the whole update, metadata included.
void PresetBrowserModel::UpdatePreset(const std::string& keyId, const std::string& designerKey, bool liked,
                                      const std::string& comment, std::uint64_t timeLastSave, const std::string& mode,
                                      const std::string& typeKey, const std::string& subtypeKey,
                                      const std::string& packKey, const std::string& variationKey,
                                      const PresetDataId& preset, const std::string& filePath, bool writeComment,
                                      bool hidden, std::uint32_t instrumentKey, std::uint32_t instrumentPart1,
                                      std::uint32_t instrumentPart2, std::int32_t variationPart1,
                                      std::int32_t variationPart2, const std::map<std::string, std::string>& metadata,
                                      bool rewriteMetadata)
{
    std::int64_t key = 0;
    if (!ParseKey(keyId, key, "UpdatePreset"))
        return;
    std::string sql = "UPDATE Preset_Id SET time_last_save=?";
    SqlParams params{std::to_string(timeLastSave)};
    // Adds a column and its parameter together, since the placeholders are matched by position.
    // Empty text counts as success and adds nothing; false is kept for malformed text. For
    // example, type key 12 appends type_v2=? to the statement and 12 to the parameters.
    const auto addKey = [&](const char* column, const std::string& text) {
        if (text.empty())
            return true;
        std::int64_t value = 0;
        if (!ParseKey(text, value, "UpdatePreset"))
            return false;
        sql += std::string(", ") + column + "=?";
        params.emplace_back(static_cast<long long>(value));
        return true;
    };
    if (!addKey("sound_designer", designerKey))
        return;
    sql += ", favorite=?";
    params.emplace_back(liked);
    // The comment has its own flag because an empty comment is a valid value: it lets the user's
    // text be cleared, which an emptiness test could not tell from leaving it alone.
    if (writeComment)
    {
        sql += ", comment=?";
        params.emplace_back(comment);
    }
    // Evaluation stops at the first refused key. The columns already appended do no harm, as the
    // statement is then dropped.
    if (!addKey("type_v2", typeKey) || !addKey("subtype_v2", subtypeKey) || !addKey("pack", packKey) ||
        !addKey("instrument_variation_key_id", variationKey))
        return;
    if (!preset.mName.empty())
    {
        sql += ", name=?";
        params.emplace_back(preset.mName);
    }
    if (!filePath.empty())
    {
        sql += ", file_path=?";
        params.emplace_back(filePath);
    }
    if (!addKey("mode", mode))
        return;
    sql += ", instrument_key=?, instrument_key_part1=?, instrument_key_part2=?, "
           "instrument_variation_part1_key_id=?, instrument_variation_part2_key_id=?, hide_in_browser=?";
    params.emplace_back(instrumentKey);
    params.emplace_back(instrumentPart1);
    params.emplace_back(instrumentPart2);
    params.emplace_back(variationPart1);
    params.emplace_back(variationPart2);
    params.emplace_back(hidden);
    // The key belongs to the last placeholder, so it must be the last parameter. Further columns
    // have to be added above this point.
    sql += " WHERE key_id = ?";
    params.emplace_back(static_cast<long long>(key));
    mDatabase.execute(sql, params, nullptr, nullptr);
    // With the flag false the metadata argument is ignored and the stored entries stay.
    if (rewriteMetadata)
        SetPresetMetadata(keyId, metadata);
}

// Replaces the whole metadata of a preset: entries missing from the map disappear, and an empty
// map leaves none. It parses the key itself, as UpdatePreset passes on the caller's text.
void PresetBrowserModel::SetPresetMetadata(const std::string& keyId, const std::map<std::string, std::string>& metadata)
{
    std::int64_t key = 0;
    if (!ParseKey(keyId, key, "SetPresetMetadata"))
        return;
    if (key <= 0)
    {
        // No preset row has such a key; its metadata would belong to no one.
        VLOG(kChannel, kLogError, "[SetPresetMetadata] refused for key ", keyId);
        return;
    }
    // The statements below contain this text, made from the parsed number, rather than the
    // caller's string.
    const std::string keyText = std::to_string(key);
    mDatabase.execute("DELETE FROM Preset_Metadata WHERE preset_key = " + keyText, nullptr, nullptr);
    std::string tuples;
    for (const auto& [name, value] : metadata)
    {
        std::string nameLiteral;
        std::string valueLiteral;
        // A refused entry is left out while the others are still stored. Its previous value is
        // gone too, because the DELETE has already run.
        if (!TrySqlText(name, nameLiteral) || !TrySqlText(value, valueLiteral))
        {
            VLOG(kChannel, kLogError, "[SetPresetMetadata] entry refused: holds a NUL character");
            continue;
        }
        // The separator closes one tuple and opens the next; the outermost parentheses are added
        // by the INSERT. Key 7 with two entries becomes (7,name,value), (7,name,value).
        if (!tuples.empty())
            tuples += "), (";
        tuples += keyText + "," + nameLiteral + "," + valueLiteral;
    }
    // If the map was empty or no entry was accepted, there is nothing to insert, and VALUES with
    // empty parentheses would not parse.
    if (!tuples.empty())
        mDatabase.execute("INSERT OR REPLACE INTO Preset_Metadata (preset_key, name, value) VALUES (" + tuples + ")",
                          nullptr, nullptr);
}

// An empty key is passed over silently, while malformed text is logged by ParseKey. Other columns
// of the row are not touched.
void PresetBrowserModel::SetFavoriteFlag(const std::string& keyId, bool liked)
{
    if (keyId.empty())
        return;
    std::int64_t key = 0;
    if (!ParseKey(keyId, key, "SetFavoriteFlag"))
        return;
    mDatabase.execute("UPDATE Preset_Id SET favorite = ? WHERE key_id = ?", {liked, static_cast<long long>(key)},
                      nullptr, nullptr);
}

// Sets the flag for many presets with a single statement. Malformed keys are logged and skipped
// without stopping the rest: 4, x and 9 with liked true give favorite = 1 for keys 4 and 9.
void PresetBrowserModel::SetFavoriteFlags(const std::vector<std::string>& keyIds, bool liked)
{
    std::string keys;
    for (const auto& keyId : keyIds)
    {
        std::string literal;
        if (!TrySqlKey(keyId, literal))
        {
            VLOG(kChannel, kLogError, "[SetFavoriteFlags] key skipped: not a decimal integer: ", keyId);
            continue;
        }
        // Tests the collected text and not the loop position, so that a skipped first key leaves
        // no leading comma.
        if (!keys.empty())
            keys += ",";
        keys += literal;
    }
    if (keys.empty())
        return;
    mDatabase.execute(std::string("UPDATE Preset_Id SET favorite = ") + (liked ? "1" : "0") + " WHERE key_id IN ( " +
                          keys + " )",
                      nullptr, nullptr);
}

// Returns the key as text, or an empty string if no row has this path. FindResultIndexOfPath
// relies on the empty result.
std::string PresetBrowserModel::GetPresetKeyId(const std::string& filePath)
{
    std::string value;
    mDatabase.execute("SELECT key_id FROM Preset_Id WHERE file_path = ?", {filePath}, SingleValueCallback, &value);
    return value;
}

// Finds a visible preset by name, instrument and pack name. The inner join leaves out presets
// whose pack has no row in Packs, and asking for a hidden preset returns an empty path without a
// query.
std::string PresetBrowserModel::FindPresetFilePath(const PresetDataId& preset, bool matchFactory, bool hidden)
{
    if (hidden)
        return {};
    std::string sql = "SELECT file_path FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack  WHERE pi.name = ? "
                      " AND pi.instrument_key = ? AND p.name = ?  AND pi.hide_in_browser = 0";
    SqlParams params{preset.mName, static_cast<std::uint32_t>(preset.mInstrumentIndex), preset.mPackName};
    // The extra condition goes at the end of the text and its value at the end of the parameters,
    // which keeps the positions aligned.
    if (matchFactory)
    {
        sql += " AND p.factory = ?";
        params.emplace_back(preset.mFactory);
    }
    std::string value;
    mDatabase.execute(sql, params, SingleValueCallback, &value);
    return value;
}

void PresetBrowserModel::UpdatePresetFilePath(const std::string& oldPath, const std::string& newPath)
{
    mDatabase.execute("UPDATE Preset_Id SET file_path = ? WHERE file_path = ?", {newPath, oldPath}, nullptr, nullptr);
}

// Name and path change in one statement, so the row is not left with the new name and the old
// path. The row's key stays the same, as does everything stored under it.
void PresetBrowserModel::RenamePresetRow(const std::string& oldPath, const std::string& newName,
                                         const std::string& newPath)
{
    mDatabase.execute("UPDATE Preset_Id SET name = ?, file_path = ? WHERE file_path = ?", {newName, newPath, oldPath},
                      nullptr, nullptr);
}

// Returns the position in the result list, or -1. A complete list is scanned; for an incomplete
// one the database supplies the key, and the list then gives the index of that key.
std::int32_t PresetBrowserModel::FindResultIndexOfPath(const std::string& path)
{
    if (!mResults.IsComplete())
    {
        if (path.empty())
            return -1;
        // One key by the unique path instead of reading every row.
        const std::string key = GetPresetKeyId(path);
        const auto index = key.empty() ? std::nullopt : mResults.IndexOfKey(std::atoi(key.c_str()));
        // The row found by key must also carry the path, since the list and the database may
        // differ, for instance after a preset file was renamed.
        if (!index || mResults[*index].filePath != path)
            return -1;
        return static_cast<std::int32_t>(*index);
    }
    for (std::size_t i = 0; i < mResults.size(); ++i)
        if (mResults[i].filePath == path)
            return static_cast<std::int32_t>(i);
    return -1;
}

// Tries the cheapest source first: the caller's hint, then the current preset's path if the list
// is incomplete, then a scan. Rows match on pack name and preset name alone, so if several share
// both, the hint decides which one is returned, and the scan picks the lowest index.
std::int32_t PresetBrowserModel::FindResultIndex(const PresetDataId& preset, std::int32_t hint)
{
    const auto matches = [&](const PresetResultRow& row) {
        return row.mId.mPackName == preset.mPackName && row.mId.mName == preset.mName;
    };
    // A hint may be outdated. If it is negative, past the end or on another preset, the search
    // simply goes on.
    if (hint >= 0 && static_cast<std::size_t>(hint) < mResults.size() &&
        matches(mResults[static_cast<std::size_t>(hint)]))
        return hint;
    if (!mResults.IsComplete())
    {
        const std::int32_t index = FindResultIndexOfPath(mCurrentPresetPath);
        // The current path may belong to a different preset than the one asked for, so the row is
        // checked before its index is used.
        if (index >= 0 && matches(mResults[static_cast<std::size_t>(index)]))
            return index;
    }
    for (std::size_t i = 0; i < mResults.size(); ++i)
        if (matches(mResults[i]))
            return static_cast<std::int32_t>(i);
    return -1;
}

// Searches from the index towards the end without wrapping round. If rows 3 and 4 have no file
// path, a start at 3 selects row 5. An index out of range, or no row with a path, leaves the
// selection as it is.
void PresetBrowserModel::SelectFirstLoadableFrom(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mResults.size())
        return;
    for (std::size_t i = static_cast<std::size_t>(index); i < mResults.size(); ++i)
    {
        const PresetResultRow& row = mResults[i];
        if (!row.filePath.empty())
        {
            SetCurrentPreset(row, row.filePath, static_cast<std::int32_t>(i));
            return;
        }
    }
}

// The counterpart of SelectFirstLoadableFrom, going down to row 0.
void PresetBrowserModel::SelectLastLoadableUpTo(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mResults.size())
        return;
    // The counter is signed because the loop ends when it reaches -1; an unsigned one would wrap
    // and never fall below 0.
    for (std::int32_t i = index; i >= 0; --i)
    {
        const PresetResultRow& row = mResults[static_cast<std::size_t>(i)];
        if (!row.filePath.empty())
        {
            SetCurrentPreset(row, row.filePath, i);
            return;
        }
    }
}
} // namespace Veloran::JuceVeloranLib
