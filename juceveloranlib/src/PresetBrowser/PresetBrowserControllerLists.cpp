// Preset lists and single-preset lookups for the menus, the save checks and
// the bank operations.
#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetTaxonomy.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserControllerReaders.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Builds the SQL that lists presets and looks up single ones, then runs it on the model's
// database, where row callbacks fill the object whose address is passed along. The two list
// methods work alike: they collect WHERE pieces, run a count to size the vector, then run the row
// query with the sort order held in the model. Both also obey the variation filter and the
// metadata condition kept in the controller. Values reach a query either as bound parameters or as
// literals made by TrySqlText and TrySqlKey, and a value that can't become a literal must end in
// an empty result, not in a dropped filter.
constexpr const char* kDatabaseChannel = "database";

// Ends before FROM so that a caller can append further result columns, as
// GetPresetsByTypesAndPacks does with its characteristics count.
constexpr const char* kPresetListSelect =
    "SELECT pi.key_id, pi.name AS presetName, i.key_id AS instruID, i.version AS instruVers, sd.name AS sdName, "
    "t.name AS typeName, p.name AS pkName, pi.favorite AS pFav, p.factory as pkFactory, pi.comment, pi.mode, "
    "pi.time_last_save, pi.instrument_variation_key_id,pi.hide_in_browser, st.name AS subtypeName";
// These are inner joins: a preset without a matching instrument, type, subtype, designer or pack
// row drops out of the lists, the counts and GetPresetWhere alike.
constexpr const char* kPresetListJoins =
    "INNER JOIN Instruments i ON i.key_id = pi.instrument_key INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 INNER "
    "JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 INNER JOIN Sound_Designers sd ON sd.key_id = "
    "pi.sound_designer INNER JOIN Packs p ON p.key_id = pi.pack ";
constexpr const char* kMetadataJoin = " LEFT OUTER JOIN Preset_Metadata metadata ON metadata.preset_key = pi.key_id ";
constexpr std::int32_t kNoInstrument = 91;
// Not compared with the instrument column: a caller passing this value gets the filter built from
// mModel.mInstrumentKeys instead.
constexpr std::int32_t kProductInstrumentsKey = 60;
// Room reserved ahead of a list query is bounded whatever the count query says.
constexpr std::uint64_t kMaxReserve = 1u << 20;

std::string StandardPresetQuery()
{
    return std::string(kPresetListSelect) + " FROM Preset_Id pi " + kPresetListJoins;
}

// The last value of a count query, or nothing.
std::uint64_t ReadCount(Database& database, const std::string& query)
{
    // A query that yields no row leaves this empty and counts as 0, which only costs the caller
    // its reservation.
    std::vector<std::string> values;
    database.execute(query, CollectFirstColumnCallback, &values);
    if (values.empty())
        return 0;
    char* end = nullptr;
    const std::string& text = values.back();
    const unsigned long long count = std::strtoull(text.c_str(), &end, 10);
    // strtoull accepts a minus sign and wraps the value to a huge one, so a leading '-' is turned
    // into 0. An empty text leaves end at its start, so the first test settles it before front()
    // is reached.
    return (end == text.c_str() || text.front() == '-') ? 0 : count;
}

// An empty string stands for no restriction on the mode.
std::string ModeCondition(std::int32_t mode)
{
    return mode == PresetBrowserController::kAnyMode ? std::string() : "  pi.mode =" + std::to_string(mode);
}
} // namespace

// Names of the characteristics linked to at least one preset outside the excluded instruments. The
// comparison in ORDER BY gives 1 or 0, so DESC puts the one special name first and the others
// follow alphabetically without regard to case. The keys are spliced as they are and must be a
// comma-separated list such as "3,7"; SQLite also takes an empty list, which excludes nothing.
std::string BuildCharacteristicsInUseQuery(const std::string& excludedInstrumentKeys)
{
    std::string literal;
    TrySqlText(VintageFactoryCharacteristic, literal);
    // The characteristic keys are gathered from the presets first: joining
    // from the characteristics to their links has no index to use.
    return "SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN Characteristics_Types ct ON ct.key_id = "
           "c.type_key WHERE c.key_id IN (SELECT DISTINCT pc.characteristic_key FROM Preset_Id pi INNER JOIN "
           "Preset_Characteristics pc ON pc.preset_key = pi.key_id INNER JOIN Instruments i ON i.key_id = "
           "pi.instrument_key WHERE i.key_id NOT IN (" +
           excludedInstrumentKeys + ")) ORDER BY c.name == " + literal + " DESC, LOWER(c.name)  ASC";
}

// Keeps the map's order of types and, within a type, the order of its list. A name listed under
// two types appears twice.
std::vector<std::string> FlattenListsByType(const CharacteristicsMap& lists)
{
    std::vector<std::string> names;
    for (const auto& [type, list] : lists)
        names.insert(names.end(), list.begin(), list.end());
    return names;
}

std::vector<PresetDataId> PresetBrowserController::GetPresets(std::int32_t mode, std::int32_t instrument)
{
    // The filter may carry a WITH clause, which has to open the statement. That is why the count
    // query and the row query each start with withClause; a single instrument needs only the
    // condition.
    InstrumentFilter restriction;
    if (instrument == kProductInstrumentsKey)
        restriction = BuildInstrumentFilter(mModel.mInstrumentKeys, true);
    else if (instrument != kNoInstrument)
        restriction.condition = " pi.instrument_key =" + std::to_string(instrument);
    else
        restriction.condition.clear();

    std::ostringstream where;
    AppendWhereClause(where, ModeCondition(mode));
    if (mVariationFilterOn)
        AppendWhereClause(where, " pi.instrument_variation_key_id = " + std::to_string(mVariationKeyId));
    AppendWhereClause(where, mMetadataCondition);
    AppendWhereClause(where, " (pi.hide_in_browser = 0) ");
    AppendWhereClause(where, restriction.condition);
    const std::string order =
        BuildOrderByClause(mModel.mFavoritesFirst, false, mModel.mSortColumn, mModel.mSortDescending,
                           mModel.mSecondarySortColumn, mModel.mSecondarySortDescending, false);
    // The join comes and goes with the condition. Joined without need, it would repeat a preset
    // once for each of its metadata rows.
    const std::string extraJoin = mMetadataCondition.empty() ? std::string() : std::string(kMetadataJoin);

    std::vector<PresetDataId> presets;
    const std::uint64_t count =
        ReadCount(mModel.mDatabase, restriction.withClause + "SELECT COUNT(pi.key_id)  FROM Preset_Id pi " + extraJoin +
                                        kPresetListJoins + where.str());
    // The count is only a hint, so capping it loses no rows: a count of 5,000,000 reserves
    // 1,048,576 entries and the vector grows from there.
    presets.reserve(static_cast<std::size_t>(std::min(count, kMaxReserve)));
    const std::string query = restriction.withClause + StandardPresetQuery() + extraJoin + where.str() + order;
    VLOG(kDatabaseChannel, kLogDebug, "[GetPresets] ", query);
    mModel.mDatabase.execute(query, PresetIdRowCallback, &presets);
    return presets;
}

// Empty texts, an empty characteristics list and a factory other than 0 or 1 each leave their
// criterion open; the criteria that are set must hold together. Hidden presets are left out.
std::vector<PresetDataId> PresetBrowserController::GetPresetsByTypesAndPacks(
    std::int32_t mode, const std::string& pack, std::int32_t factory, const std::string& type, std::int32_t instrument,
    const std::string& subtype, const std::vector<std::string>& characteristics)
{
    InstrumentFilter restriction;
    if (instrument == kProductInstrumentsKey)
        restriction = BuildInstrumentFilter(mModel.mInstrumentKeys, true);
    else if (instrument != kNoInstrument)
        restriction.condition = " pi.instrument_key =" + std::to_string(instrument);
    else
        restriction.condition.clear();

    std::ostringstream where;
    std::string literal;
    // A name that can't be written as a literal becomes a condition that is never true. Leaving
    // the condition out would widen the list to other packs; the type and subtype below follow the
    // same rule.
    if (!pack.empty())
        AppendWhereClause(where, TrySqlText(pack, literal) ? " p.name = " + literal : std::string("(0 = 1)"));
    // The argument is a choice, not the column's value: 0 asks for rows with p.factory = 1, and 1
    // asks for rows with p.factory = 0.
    if (factory == 0 || factory == 1)
        AppendWhereClause(where, std::string(" p.factory = ") + (factory == 1 ? "0" : "1"));
    if (!type.empty())
        AppendWhereClause(where, TrySqlText(type, literal) ? "t.name = " + literal + " " : std::string("(0 = 1)"));
    if (!subtype.empty())
        AppendWhereClause(where, TrySqlText(subtype, literal) ? "st.name = " + literal + " " : std::string("(0 = 1)"));
    if (!characteristics.empty())
    {
        const std::string list = BuildCharacteristicNameList(characteristics);
        AppendWhereClause(where, list.empty() ? std::string("(0 = 1)") : list);
    }
    AppendWhereClause(where, ModeCondition(mode));
    if (mVariationFilterOn)
        AppendWhereClause(where, " pi.instrument_variation_key_id = " + std::to_string(mVariationKeyId));
    AppendWhereClause(where, " pi.hide_in_browser=0 ");
    AppendWhereClause(where, mMetadataCondition);
    AppendWhereClause(where, restriction.condition);

    std::string group;
    std::string countColumn;
    std::string characteristicsJoin;
    // These three parts need each other: HAVING names the nbCharacs column, which counts over the
    // joined characteristics. With two names requested, a group stays only if it has links to two
    // different matching names. The names passed in must therefore be distinct, since a repeated
    // one would raise the required number beyond what COUNT(DISTINCT) can reach.
    if (!characteristics.empty())
    {
        group = " GROUP BY pi.name HAVING nbCharacs = " + std::to_string(characteristics.size());
        countColumn = ", COUNT(DISTINCT c.name) AS nbCharacs ";
        characteristicsJoin = " JOIN Preset_Characteristics pc ON pi.key_id = pc.preset_key JOIN Characteristics c "
                              "ON pc.characteristic_key = c.key_id ";
    }
    // Starts with the optional extra column, so it continues a column list directly. Both the
    // count query and the row query are completed with it and thus filter alike; the order is
    // added to the row query only.
    const std::string body = countColumn + " FROM Preset_Id pi " + kPresetListJoins +
                             (mMetadataCondition.empty() ? std::string() : std::string(kMetadataJoin)) +
                             characteristicsJoin + where.str() + group;
    const std::string order =
        BuildOrderByClause(mModel.mFavoritesFirst, false, mModel.mSortColumn, mModel.mSortDescending,
                           mModel.mSecondarySortColumn, mModel.mSecondarySortDescending, false);

    std::vector<PresetDataId> presets;
    const std::uint64_t count = ReadCount(mModel.mDatabase, restriction.withClause + "SELECT COUNT(pi.key_id) " + body);
    presets.reserve(static_cast<std::size_t>(std::min(count, kMaxReserve)));
    const std::string query = restriction.withClause + kPresetListSelect + body + order;
    VLOG(kDatabaseChannel, kLogDebug, "[GetPresetsByTypesAndPacks] ", query);
    mModel.mDatabase.execute(query, PresetIdRowCallback, &presets);
    return presets;
}

// The condition is spliced into the query, so callers must have quoted their values. An empty
// condition drops the WHERE and lets every preset through.
PresetDataId PresetBrowserController::GetPresetWhere(const std::string& condition)
{
    PresetDataId preset;
    std::string key;
    PresetRecordTarget target{&preset, &key};
    mModel.mDatabase.execute(StandardPresetQuery() + (condition.empty() ? std::string() : " WHERE " + condition),
                             PresetRecordRowCallback, &target);
    // The row reader left the variation's key in the index field.
    preset.mVariationIndex = mModel.mDatabase.ExecuteInt("SELECT variation_idx FROM Variations WHERE key_id = " +
                                                         std::to_string(preset.mVariationIndex));
    std::string keyLiteral;
    // The key stays empty when no row was read; the characteristics and metadata queries are then
    // skipped.
    if (!key.empty() && TrySqlKey(key, keyLiteral))
    {
        mModel.mDatabase.execute("SELECT c.name, ct.name FROM Characteristics c INNER JOIN Characteristics_Types ct "
                                 "ON ct.key_id = c.type_key  WHERE c.key_id IN (SELECT Characteristic_key FROM "
                                 "Preset_Characteristics WHERE preset_key IN (" +
                                     keyLiteral + ") )",
                                 CharacteristicsByTypeRowCallback, &preset.mCharacteristics);
        preset.mMetadata.clear();
        mModel.mDatabase.execute("SELECT name,value FROM Preset_Metadata WHERE preset_key = " + keyLiteral,
                                 MetadataRowCallback, &preset.mMetadata);
    }
    return preset;
}

PresetDataId PresetBrowserController::GetPresetByKeyId(std::uint32_t keyId)
{
    return GetPresetWhere("pi.key_id=" + std::to_string(keyId));
}

PresetDataId PresetBrowserController::GetPresetByPath(const std::string& path)
{
    std::string literal;
    // The impossible condition sends an unquotable path through the same lookup as an unknown one,
    // so both give the same result. An empty condition would match every preset instead.
    if (!TrySqlText(PathToUtf8String(boost::filesystem::path(path), true), literal))
        return GetPresetWhere("0 = 1");
    return GetPresetWhere("pi.file_path=" + literal);
}

std::string PresetBrowserController::GetPresetFilePath(const PresetDataId& preset, bool checkFactory)
{
    return mModel.FindPresetFilePath(preset, checkFactory);
}

// Answers whether a visible preset has this name, instrument and pack; the count itself is not
// returned.
bool PresetBrowserController::CountPresetsNamed(const PresetDataId& preset, bool checkFactory)
{
    std::string sql = "SELECT count(*) FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE pi.name = ? "
                      " AND pi.instrument_key = ?  AND pi.hide_in_browser = 0  AND p.name = ?";
    SqlParams params{preset.mName, preset.mInstrumentIndex, preset.mPackName};
    // The placeholder and its parameter are added together, because values are bound in the order
    // of the question marks.
    if (checkFactory)
    {
        sql += " AND p.factory = ?";
        params.emplace_back(preset.mFactory);
    }
    return mModel.mDatabase.ExecuteInt(sql, params) != 0;
}

// Looks at the name alone, across packs and instruments and including hidden presets, unlike
// CountPresetsNamed. The stored file path is the evidence, so a row with an empty path does not
// count.
bool PresetBrowserController::PresetNameExists(const std::string& name)
{
    std::string value;
    mModel.mDatabase.execute("SELECT file_path FROM Preset_Id WHERE name=?", {name}, SingleValueCallback, &value);
    return !value.empty();
}

bool PresetBrowserController::PackNameExists(const std::string& name)
{
    std::string value;
    mModel.mDatabase.execute("SELECT name FROM Packs WHERE name=?", {name}, SingleValueCallback, &value);
    return !value.empty();
}

// An unusable key and an unknown key both give an empty path.
std::string PresetBrowserController::GetPresetFilePathByKey(const std::string& keyId)
{
    std::string literal;
    if (!TrySqlKey(keyId, literal))
        return {};
    std::string value;
    mModel.mDatabase.execute("SELECT file_path FROM Preset_Id WHERE key_id = " + literal, SingleValueCallback, &value);
    return value;
}

// In sound design mode the whole catalogue is returned. Otherwise the names in use come first, in
// the order of the query, and the catalogue's missing names are appended to their type. With B and
// X in use and A and B in the catalogue, the type ends up as B, X, A.
CharacteristicsMap PresetBrowserController::GetCharacteristicsByType()
{
    const CharacteristicCatalogue& taxonomy = GetProductCharacteristics();
    if (mPresetManager != nullptr && mPresetManager->IsSoundDesignMode())
        return taxonomy;

    // Presets of effect instruments don't count as use; their indexes are joined by commas for the
    // NOT IN list.
    std::string effects;
    for (std::uint32_t index = 0; index < kInstrumentCount; ++index)
        if (IsEffectInstrument(index))
        {
            if (!effects.empty())
                effects += ',';
            effects += std::to_string(index);
        }
    CharacteristicsMap result;
    mModel.mDatabase.execute(BuildCharacteristicsInUseQuery(effects), CharacteristicsByTypeRowCallback, &result);

    for (const auto& [type, names] : taxonomy)
    {
        auto found = result.find(type);
        if (found == result.end())
        {
            // A type with no name in use is seeded with its first catalogue name, and the loop
            // below adds the rest without repeating that one. A type whose catalogue list is empty
            // is not created.
            if (!names.empty())
                result.emplace(type, std::vector<std::string>{names.front()});
            found = result.find(type);
            if (found == result.end())
                continue;
        }
        for (const std::string& name : names)
            if (std::find(found->second.begin(), found->second.end(), name) == found->second.end())
                found->second.push_back(name);
    }
    return result;
}

std::vector<std::string> PresetBrowserController::GetCharacteristicNames()
{
    return FlattenListsByType(GetCharacteristicsByType());
}

// The root is the folder holding the browser database; only when no database path is known does
// the manager's presets folder take its place. The path is composed, not checked for existence.
std::string PresetBrowserController::GetDefaultPresetPath()
{
    std::string databasePath = mPresetManager != nullptr ? mPresetManager->GetBrowserDatabasePath() : mDatabasePath;
    std::string root;
    if (!databasePath.empty())
        root = boost::filesystem::path(databasePath).parent_path().generic_string();
    else if (mPresetManager != nullptr)
        root = mPresetManager->GetPresetsFolderPath();
    return root + "/" + GetInstrumentName(static_cast<std::uint32_t>(mInstrumentKey), true) + "/Factory/" +
           "Factory/Default";
}

// An empty pack and instrument 0 mean no restriction. Hidden presets are found too, since the
// query does not test hide_in_browser.
void PresetBrowserController::FindPresetFilesByName(std::vector<std::pair<std::string, std::int32_t>>& found,
                                                    const std::string& name, const std::string& pack,
                                                    std::int32_t instrument)
{
    std::string sql = "SELECT pi.file_path, pi.instrument_key FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = "
                      "pi.pack WHERE pi.name = ?";
    SqlParams params{name};
    if (!pack.empty())
    {
        sql += " AND p.name = ?";
        params.emplace_back(pack);
    }
    if (instrument != 0)
    {
        sql += " AND pi.instrument_key = ?";
        params.emplace_back(instrument);
    }
    mModel.mDatabase.execute(sql, params, FoundFilesRowCallback, &found);
}
} // namespace Veloran::JuceVeloranLib
