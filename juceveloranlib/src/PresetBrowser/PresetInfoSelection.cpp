/*
 * Reads one or more presets from the SQLite database into a single edit record and writes edited
 * characteristics back through a linker. LoadFromKeyIds runs the info query in batches;
 * ReadPresetInfoRow hands the columns to MergeField, which keeps a text the presets share and
 * marks one that differs. PresetInfoSelection holds such a record in mRecord, whose mKeyIds tell
 * GetCharacteristics and ApplyCharacteristics which presets to work on, so the record must be
 * filled before they are called. Keys and search texts reach the statements as bound parameters;
 * just the placeholder list is built as text.
 */
#include "juceveloranlib/src/PresetBrowser/PresetInfoSelection.h"

#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Ids per statement, well below SQLite's bound-parameter limit.
constexpr std::size_t kIdsPerStatement = 500;

// Ends inside the IN list: the caller appends the placeholders and the closing bracket. Column 0
// is the key, and the twelve columns after it must stay in the order of kInfoColumnFields. The
// joins are inner ones, so a preset without a matching type, subtype, instrument, designer or pack
// row yields no row at all.
const char* const kPresetInfoQuery =
    "SELECT pi.key_id AS pID, pi.comment, pi.name AS pName, pack AS pack_id, i.key_id AS iName, sd.name AS sdName, "
    "pi.type_v2 AS type_id, t.name AS typeName, p.name AS pkName, pi.favorite AS pFav, pi.file_path AS pPath, "
    "pi.subtype_v2 AS subtype_id, st.name AS subtype_name FROM Preset_Id pi "
    "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 INNER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 "
    "INNER JOIN Instruments i ON i.key_id = pi.instrument_key "
    "INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer INNER JOIN Packs p ON p.key_id = pi.pack "
    "WHERE pi.key_id IN (";

// Column n of the info query (from 1) merges into field kInfoColumnFields[n - 1].
constexpr std::int32_t kInfoColumnFields[] = {
    PresetInfoRecord::kComment,       PresetInfoRecord::kPresetName,    PresetInfoRecord::kPackId,
    PresetInfoRecord::kInstrumentKey, PresetInfoRecord::kSoundDesigner, PresetInfoRecord::kTypeId,
    PresetInfoRecord::kTypeName,      PresetInfoRecord::kPackName,      PresetInfoRecord::kFavorite,
    PresetInfoRecord::kFilePath,      PresetInfoRecord::kSubtypeId,     PresetInfoRecord::kSubtypeName,
};

// Builds the inside of an SQL IN list: 3 gives "?,?,?" and 0 gives an empty text.
std::string Placeholders(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += i == 0 ? "?" : ",?";
    return text;
}

// Key texts as integers; a text that is no key (an empty one from a failed
// lookup) matches no row and is left out.
std::vector<std::int64_t> ParseKeys(const std::vector<std::string>& texts)
{
    std::vector<std::int64_t> keys;
    for (const std::string& text : texts)
    {
        std::string literal;
        if (TrySqlKey(text, literal))
            keys.push_back(std::strtoll(literal.c_str(), nullptr, 10));
    }
    return keys;
}

// Runs the callback once per batch, with as many placeholders as parameters. 1200 keys give
// batches of 500, 500 and 200; an empty list gives no call at all.
template <typename Key>
void ForEachChunk(const std::vector<Key>& keys, const auto& run)
{
    for (std::size_t first = 0; first < keys.size(); first += kIdsPerStatement)
    {
        const std::size_t count = std::min(kIdsPerStatement, keys.size() - first);
        SqlParams params;
        for (std::size_t i = first; i < first + count; ++i)
            params.emplace_back(static_cast<long long>(keys[i]));
        run(Placeholders(count), params);
    }
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}
} // namespace

void PresetInfoRecord::Clear()
{
    // Relies on the field indexes running from 0 without gaps: GetField returns null for an index
    // it does not know, and the result is dereferenced here.
    for (std::int32_t index = 0; index < kFieldCount; ++index)
        GetField(index)->clear();
    mKeyIds.clear();
    mCharacteristics.clear();
    mIsFactory = false;
    mHideInBrowser = false;
    // The bits must go together with the texts: a bit left set would make MergeField ignore that
    // field in the next load.
    mDifferingFields = 0;
}

std::string* PresetInfoRecord::GetField(std::int32_t index)
{
    // The const overload holds the one switch over the fields. The const may be cast away because
    // this overload is reached through a non-const record.
    return const_cast<std::string*>(static_cast<const PresetInfoRecord*>(this)->GetField(index));
}

const std::string* PresetInfoRecord::GetField(std::int32_t index) const
{
    switch (index)
    {
    case kPresetName:
        return &mPresetName;
    case kTypeId:
        return &mTypeId;
    case kTypeName:
        return &mTypeName;
    case kSubtypeId:
        return &mSubtypeId;
    case kSubtypeName:
        return &mSubtypeName;
    case kPackId:
        return &mPackId;
    case kPackName:
        return &mPackName;
    case kSoundDesigner:
        return &mSoundDesigner;
    case kInstrumentKey:
        return &mInstrumentKey;
    case kFavorite:
        return &mFavorite;
    case kFilePath:
        return &mFilePath;
    case kComment:
        return &mComment;
    default:
        return nullptr;
    }
}

bool PresetInfoRecord::IsDiffering(std::int32_t index) const
{
    // The range test comes first because a shift by a negative or too large count is undefined.
    return index >= 0 && index < kFieldCount && (mDifferingFields & (1u << index)) != 0;
}

void PresetInfoRecord::MergeField(std::int32_t index, const std::string& value)
{
    std::string* field = GetField(index);
    // A marked field is left alone. With "A", "B", "A" the second value blanks the text and sets
    // its bit; without this test the third would fill the text again as if the presets agreed.
    if (field == nullptr || IsDiffering(index) || *field == value)
        return;
    if (!field->empty())
    {
        field->clear();
        mDifferingFields |= 1u << index;
        return;
    }
    *field = value;
}

void PresetInfoRecord::LoadFromKeyIds(const std::vector<std::int32_t>& keyIds, PresetBrowserModel& model)
{
    // Merging builds on what is already there, so the old texts and bits have to go before the
    // first row arrives.
    Clear();
    if (keyIds.empty())
        return;
    Database& database = model.mDatabase;
    // The same record is passed to each batch, so presets are compared across batches too. mKeyIds
    // is filled from the rows returned and can therefore be shorter than keyIds or in another
    // order.
    ForEachChunk(keyIds, [&](const std::string& placeholders, const SqlParams& params) {
        database.execute(kPresetInfoQuery + placeholders + ")", params, ReadPresetInfoRow, this);
    });

    // The factory state is asked of the packs and gathered over the batches: one pack with "1"
    // among the selected presets is enough to set mIsFactory.
    std::vector<std::string> factoryValues;
    ForEachChunk(keyIds, [&](const std::string& placeholders, const SqlParams& params) {
        std::int32_t count = -1;
        AllColumnsTarget target{&factoryValues, &count};
        database.execute("SELECT factory FROM Packs WHERE key_id IN ( SELECT DISTINCT pack FROM Preset_Id WHERE "
                         "key_id IN (" +
                             placeholders + "))",
                         params, CollectAllColumnsCallback, &target);
    });
    mIsFactory = Contains(factoryValues, "1");
}

// Called once per result row. In the sqlite3_exec form a non-zero return would stop the query, so
// a row that cannot be used is passed over with 0. A null column is merged as an empty text.
int ReadPresetInfoRow(void* data, int columnCount, char** values, char** /*columnNames*/)
{
    auto& record = *static_cast<PresetInfoRecord*>(data);
    if (columnCount < 1 || values == nullptr)
        return 0;
    record.mKeyIds.emplace_back(values[0] != nullptr ? values[0] : "");
    // Column 0 is the key, so a row of 13 columns gives last = 12, and column 12 uses table entry
    // 11. The limit keeps a wider row from reading past the table.
    const int last = std::min<int>(columnCount - 1, static_cast<int>(std::size(kInfoColumnFields)));
    for (int column = 1; column <= last; ++column)
        record.MergeField(kInfoColumnFields[column - 1], values[column] != nullptr ? values[column] : "");
    return 0;
}

// Turns flat rows into lists by type: the row ("Warm", "Timbre") appends "Warm" to out["Timbre"].
// Appending keeps the order of the query and what the map held before.
int ReadCharacteristicRow(void* data, int columnCount, char** values, char** /*columnNames*/)
{
    auto& out = *static_cast<CharacteristicsMap*>(data);
    if (columnCount < 2 || values == nullptr || values[0] == nullptr || values[1] == nullptr)
        return 0;
    out[values[1]].emplace_back(values[0]);
    return 0;
}

// Finds the columns by their names, so their order in the SELECT does not matter. A row is stored
// when both texts are present and non-empty; for a repeated name the key read last stays.
int ReadCharacteristicKeyRow(void* data, int columnCount, char** values, char** columnNames)
{
    auto& keys = *static_cast<std::map<std::string, std::string>*>(data);
    if (columnCount != 2 || values == nullptr || columnNames == nullptr)
        return 0;
    std::string name;
    std::string keyId;
    for (int column = 0; column < 2; ++column)
    {
        if (values[column] == nullptr || columnNames[column] == nullptr)
            continue;
        const std::string columnName = columnNames[column];
        if (columnName == "name")
            name = values[column];
        else if (columnName == "key_id")
            keyId = values[column];
    }
    if (!name.empty() && !keyId.empty())
        keys[name] = keyId;
    return 0;
}

PresetInfoSelection::PresetInfoSelection(PresetBrowserModel& model, IPresetCharacteristicsLinker* linker)
    : mModel(model), mLinker(linker)
{}

// A record with a file path is looked up by path and name. One without is looked up by pack name,
// instrument, preset name, factory flag and hidden flag, where the instrument may match the joined
// key or either of the two part columns.
bool PresetInfoSelection::FindKeyId(const PresetInfoRecord& record)
{
    mRecord.Clear();
    mRecord = record;
    std::string keyId;
    if (!mRecord.mFilePath.empty())
    {
        mModel.mDatabase.execute("SELECT pi.key_id FROM Preset_Id pi WHERE pi.file_path = ? AND pi.name = ?",
                                 {mRecord.mFilePath, mRecord.mPresetName}, SingleValueCallback, &keyId);
    }
    else
    {
        // The instrument is bound three times, and the parameter list must follow the order of the
        // question marks.
        const std::string& instrument = mRecord.mInstrumentKey;
        mModel.mDatabase.execute(
            "SELECT pi.key_id FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack INNER JOIN Instruments i ON "
            "i.key_id = pi.instrument_key WHERE p.name = ? AND (i.key_id = ? OR pi.instrument_key_part1 = ? OR "
            "pi.instrument_key_part2 = ?) AND pi.name = ? AND p.factory = ? AND pi.hide_in_browser = ?",
            {mRecord.mPackName, instrument, instrument, instrument, mRecord.mPresetName,
             std::string(mRecord.mIsFactory ? "1" : "0"), mRecord.mHideInBrowser ? 1 : 0},
            SingleValueCallback, &keyId);
    }
    // Pushed even when empty, and behind the keys copied from the argument. ParseKeys and isKey
    // leave an empty key out later.
    mRecord.mKeyIds.push_back(keyId);
    return true;
}

// Appends to out without clearing it. An index within range whose key text is empty ends in the
// early return; it does not fall back to the whole selection.
void PresetInfoSelection::GetCharacteristics(CharacteristicsMap& out, std::int32_t index)
{
    const std::vector<std::string>& all = mRecord.mKeyIds;
    std::vector<std::int64_t> keys;
    if (index >= 0 && static_cast<std::size_t>(index) < all.size())
        keys = ParseKeys({all[static_cast<std::size_t>(index)]});
    else
        keys = ParseKeys(all);
    if (keys.empty())
        return;
    const std::string query =
        "SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN Characteristics_Types ct ON ct.key_id = "
        "c.type_key INNER JOIN Preset_Characteristics pc ON pc.characteristic_key = c.key_id WHERE pc.preset_key IN (";
    // Up to 500 keys fit into one statement, where the database itself removes duplicates and
    // sorts by name.
    if (keys.size() <= kIdsPerStatement)
    {
        SqlParams params;
        for (const std::int64_t key : keys)
            params.emplace_back(static_cast<long long>(key));
        mModel.mDatabase.execute(query + Placeholders(keys.size()) + ") ORDER BY c.name ASC", params,
                                 ReadCharacteristicRow, &out);
        return;
    }
    // A larger selection is read in batches and put back into one distinct,
    // name-ordered list (characteristic names are unique, and the byte order
    // of std::string is the database's binary order).
    std::map<std::string, std::string> typeByName;
    // DISTINCT works within one statement, so a characteristic shared by the 10th and the 900th
    // preset comes back in two batches. The map keeps it once, with the type seen first.
    ForEachChunk(keys, [&](const std::string& placeholders, const SqlParams& params) {
        CharacteristicsMap batch;
        mModel.mDatabase.execute(query + placeholders + ")", params, ReadCharacteristicRow, &batch);
        for (const auto& [type, names] : batch)
            for (const std::string& name : names)
                typeByName.emplace(name, type);
    });
    // The map is walked in name order, so the names appended to each type are ascending, as after
    // the single statement.
    for (const auto& [name, type] : typeByName)
        out[type].push_back(name);
}

bool PresetInfoSelection::ApplyCharacteristics(const CharacteristicsMap& newCharacteristics,
                                               const CharacteristicEditState& editState)
{
    // A set per type drops repeated names before AddCharacteristics gets them.
    std::map<std::string, std::set<std::string>> toAdd;
    for (const auto& [type, names] : newCharacteristics)
        toAdd[type].insert(names.begin(), names.end());
    mModel.AddCharacteristics(toAdd);
    // Read after the additions, so that the map handed to the linker can hold keys for names that
    // are new.
    CharacteristicKeyMap keys = mModel.LoadCharacteristics();
    if (mLinker == nullptr)
        return true;

    const std::vector<std::string> keyIds = mRecord.mKeyIds;
    // A key that a failed lookup left empty names no preset: no links are
    // written for it.
    const auto isKey = [](const std::string& keyId) {
        std::string literal;
        return TrySqlKey(keyId, literal);
    };
    // For one preset the view's map is the complete new set and replaces the links as it stands;
    // editState is not consulted.
    if (keyIds.size() == 1)
    {
        if (isKey(keyIds.front()))
            mLinker->LinkPresetToCharacteristics(newCharacteristics, keyIds.front(), keys, true);
        return true;
    }
    // For several presets the edits are applied to each preset's own set, so that what they do not
    // share survives. Within one type, a preset with A and B, edited as A unticked and C ticked,
    // ends up with B and C.
    for (std::size_t i = 0; i < keyIds.size(); ++i)
    {
        if (!isKey(keyIds[i]))
            continue;
        CharacteristicsMap own;
        // Index i names the same preset in the copied list and in mRecord.mKeyIds, which is the
        // list GetCharacteristics reads.
        GetCharacteristics(own, static_cast<std::int32_t>(i));

        CharacteristicsMap merged;
        for (const auto& [type, names] : own)
        {
            const auto edited = editState.find(type);
            for (const std::string& name : names)
            {
                // Dropping a name takes an unticked entry under its own type; a name that the edit
                // state does not list is kept.
                const bool unticked =
                    edited != editState.end() &&
                    std::any_of(edited->second.begin(), edited->second.end(),
                                [&name](const auto& entry) { return entry.first == name && !entry.second; });
                if (!unticked)
                    merged[type].push_back(name);
            }
        }
        for (const auto& [type, entries] : editState)
        {
            // Creates the type's list when the preset had none, so a type of the edit state is
            // present in merged even with nothing ticked. The Contains test below keeps a name the
            // preset already has from being linked twice.
            std::vector<std::string>& list = merged[type];
            for (const auto& [name, ticked] : entries)
                if (ticked && !Contains(list, name))
                    list.push_back(name);
        }
        mLinker->LinkPresetToCharacteristics(merged, keyIds[i], keys, true);
    }
    return true;
}

// Rows are written over the entries already held, so a repeated call refreshes the keys of the
// names still in the table.
void PresetInfoSelection::LoadCharacteristicKeys()
{
    mModel.mDatabase.execute("SELECT key_id, name FROM Characteristics", ReadCharacteristicKeyRow,
                             &mCharacteristicKeys);
}
} // namespace Veloran::JuceVeloranLib
