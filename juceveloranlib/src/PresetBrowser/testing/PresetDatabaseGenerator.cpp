/*
 * Fills a preset database with made-up but repeatable data and holds helpers that build and read
 * the browser's result query. Generation runs in dependency order: lookup rows are added first,
 * their keys are read back, then presets are inserted with their links, followed by featured
 * entries and playlists. Everything up to the commit shares one transaction, and the search index
 * is brought up to date after it. The query helpers take their filters, sorting and search text
 * from the model, and the row callback adds rows to that model's results.
 */
#include "juceveloranlib/src/PresetBrowser/testing/PresetDatabaseGenerator.h"

#include "juceveloranlib/src/Preset/PresetTaxonomy.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"
#include "juceveloranlib/src/PresetBrowser/DatabaseSchema.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace
{
const char* const kBuiltInTags[] = {"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"};
// Runs parallel to kBuiltInTags: entry i is the colour of tag i, so both arrays need the same
// length and order.
const char* const kTagColors[] = {"FF3B30", "FF9500", "FFCC00", "34C759", "007AFF", "AF52DE", "8E8E93"};
const char* const kWords[] = {"Warm",  "Dark",   "Glass", "Night", "Drift", "Pulse", "Dust",  "Echo",
                              "Storm", "Velvet", "Neon",  "Amber", "Iron",  "Silk",  "Frost", "Ember"};

// Runs a prepared statement again with new values, so the insert loops do not parse their SQL for
// each row.
void Run(Statement& statement, const SqlParams& params)
{
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so this
    // comes first.
    statement.Reset();
    statement.BindAll(params);
    statement.Run();
}
} // namespace

// Expects a database without presets: the featured and playlist parts take the keys 1 to
// presetCount for granted. If presets are requested, there must also be at least one pack and one
// sound designer to draw from.
void GeneratePresetDatabase(PresetBrowserModel& model, const PresetDatabaseGeneratorOptions& options)
{
    Database& database = model.mDatabase;
    // The same seed gives the same data with the same standard library. An added, removed or moved
    // draw changes the values of all later ones.
    std::mt19937 random(options.seed);
    const auto pick = [&random](std::size_t count) {
        // The count must be at least 1: with 0, count - 1 wraps to the largest size_t and the
        // result is no valid index.
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };

    ScopedTransaction transaction(database);

    const std::set<std::uint32_t> instruments = {84, 2, 26, 60};
    model.AddInstrumentSet(instruments);

    std::set<std::string> types;
    // Pairs of subtype name and type name, so a subtype name listed under two types stays two
    // entries.
    std::set<std::pair<std::string, std::string>> subtypes;
    for (const auto& [type, names] : kInstrumentTypesSubtypes)
    {
        types.insert(type);
        for (const auto& subtype : names)
            subtypes.insert({subtype, type});
    }
    model.AddTypes(types);
    model.AddLegacyTypes({"Unknown", "Bass", "Lead", "Pad"});
    model.AddSubtypes(subtypes);

    std::set<std::pair<std::string, bool>> packs;
    // Every third pack is a factory pack: of seven, packs 0, 3 and 6 are and the other four are
    // user packs.
    for (std::uint32_t i = 0; i < options.packCount; ++i)
        packs.insert({"Pack " + std::to_string(i), i % 3 == 0});
    model.AddPacks(packs);
    std::set<std::string> designers;
    for (std::uint32_t i = 0; i < options.designerCount; ++i)
        designers.insert("Designer " + std::to_string(i));
    model.AddSoundDesigners(designers);

    std::map<std::string, std::set<std::string>> characteristics;
    for (const auto& [kind, names] : InstrumentCharacteristics)
        characteristics[kind].insert(names.begin(), names.end());
    model.AddCharacteristics(characteristics);

    // Loaded after the additions above, so that their keys are in the tables.
    const LookupTables tables = model.LoadLookupTables();
    // The two vectors run in step: position n describes the same pack in both.
    std::vector<std::int32_t> packKeys;
    std::vector<bool> packFactory;
    for (const auto& [pack, key] : tables.mPacks)
    {
        packKeys.push_back(key);
        packFactory.push_back(pack.second);
    }
    std::vector<std::int32_t> designerKeys;
    for (const auto& [name, key] : tables.mSoundDesigners)
        designerKeys.push_back(key);
    std::vector<std::pair<std::int32_t, std::int32_t>> typeSubtypeKeys;
    // The table is keyed by subtype name and type key. Storing type and subtype key as a pair
    // means one draw gives a preset a subtype that belongs to its type.
    for (const auto& [subtype, key] : tables.mSubtypes)
        typeSubtypeKeys.push_back({subtype.second, key});
    std::vector<std::int32_t> characteristicKeys;
    for (const auto& [name, key] : tables.mCharacteristics)
        characteristicKeys.push_back(key);
    std::map<std::uint32_t, std::int32_t> variationKeys;
    for (const std::uint32_t instrument : instruments)
        variationKeys[instrument] = model.GetOrAddVariation(0, instrument, false);
    // All generated presets share this one legacy type. The table cannot be empty here, as four
    // types were added above.
    const std::int32_t legacyType = tables.mLegacyTypes.begin()->second;

    for (std::size_t i = 0; i < std::size(kBuiltInTags); ++i)
        database.execute("INSERT OR IGNORE INTO Tags_V2 (name, display_name, idx, show_in_menu, color) "
                         "VALUES (?, ?, ?, 1, ?)",
                         {kBuiltInTags[i], kBuiltInTags[i], static_cast<int>(i), kTagColors[i]}, nullptr, nullptr);
    std::vector<std::int32_t> tagKeys;
    // Keys are looked up by name, since an insert skipped by OR IGNORE leaves no new row id. The
    // order follows kBuiltInTags.
    for (const char* tag : kBuiltInTags)
        tagKeys.push_back(database.ExecuteInt("SELECT key_id FROM Tags_V2 WHERE name = ?", {tag}));

    // The 18 placeholders are filled by position, so the value list in the loop must keep the
    // column order given here.
    Statement insertPreset(database,
                           "INSERT INTO Preset_Id (name, type, type_v2, subtype_v2, instrument_key, sound_designer, "
                           "pack, instrument_variation_key_id, file_path, time_last_save, comment, mode, "
                           "instrument_key_part1, instrument_key_part2, instrument_variation_part1_key_id, "
                           "instrument_variation_part2_key_id, favorite, hide_in_browser) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    Statement insertCharacteristic(database, "INSERT OR IGNORE INTO Preset_Characteristics (preset_key, "
                                             "characteristic_key) VALUES (?, ?)");
    Statement insertTag(database, "INSERT OR IGNORE INTO Preset_Tags_V2 (preset_key, tag_key, date_added) "
                                  "VALUES (?, ?, '1700000000')");
    Statement insertMetadata(database, "INSERT OR IGNORE INTO Preset_Metadata (preset_key, name, value) "
                                       "VALUES (?, 'ZFVersionLast', '1.2.0')");

    // Repeats every ten presets: seven for instrument 84 and one each for 2, 60 and 26.
    const std::vector<std::uint32_t> instrumentOfPreset = {84, 84, 84, 84, 84, 84, 84, 2, 60, 26};
    for (std::uint32_t i = 0; i < options.presetCount; ++i)
    {
        // A position in packKeys and packFactory, not a database key; the folder name below uses
        // the same position.
        const std::size_t pack = pick(packKeys.size());
        const auto [typeKey, subtypeKey] = typeSubtypeKeys[pick(typeSubtypeKeys.size())];
        const std::uint32_t instrument = instrumentOfPreset[i % instrumentOfPreset.size()];
        // These two instruments get presets made of two parts, 84 and 2, with the variations of
        // those parts. The others store 0 for both parts.
        const bool multi = instrument == 26 || instrument == 60;
        // The two words may repeat between presets; the number at the end keeps each name, and
        // with it each path, distinct.
        std::string name = std::string(kWords[pick(std::size(kWords))]) + " " + kWords[pick(std::size(kWords))] + " " +
                           std::to_string(i);
        const std::string path = options.rootFolder + "/Corvane DORER/" + (packFactory[pack] ? "Factory" : "User") +
                                 "/Pack " + std::to_string(pack) + "/" + name;
        // Preset 8, for example, is for instrument 60, so it has mode 1 and parts 84 and 2, and
        // its comment is "A Storm sound for night sessions". Comments go to every fourth preset,
        // and as i is then a multiple of 4 they use only Warm, Drift, Storm and Iron. Every 97th
        // preset is hidden, starting with preset 0.
        Run(insertPreset,
            {name, legacyType, typeKey, subtypeKey, instrument, designerKeys[pick(designerKeys.size())], packKeys[pack],
             variationKeys[instrument], path, std::to_string(1600000000 + i),
             i % 4 == 0 ? std::string("A ") + kWords[i % std::size(kWords)] + " sound for night sessions"
                        : std::string(),
             multi ? 1 : 0, multi ? 84u : 0u, multi ? 2u : 0u, multi ? variationKeys[84] : 1,
             multi ? variationKeys[2] : 1, options.favoriteEvery != 0 && i % options.favoriteEvery == 0, i % 97 == 0});
        // Read before the inserts below, which would replace the last row id with their own.
        const std::int64_t presetKey = Veloran::Inside(database).LastInsertRowId();
        // The same characteristic can be drawn twice, and OR IGNORE skips a row that breaks a
        // unique key, so the option is an upper limit.
        for (std::uint32_t c = 0; c < options.characteristicsPerPreset && !characteristicKeys.empty(); ++c)
            Run(insertCharacteristic,
                {static_cast<long long>(presetKey), characteristicKeys[pick(characteristicKeys.size())]});
        // Zero turns tagging off and also avoids a modulo by zero. With tagEvery 5, presets 0, 5
        // and 10 get Red, Orange and Yellow, and preset 35 starts again at Red.
        if (options.tagEvery != 0 && i % options.tagEvery == 0)
            Run(insertTag, {static_cast<long long>(presetKey), tagKeys[(i / options.tagEvery) % tagKeys.size()]});
        if (i % 10 == 0)
            Run(insertMetadata, {static_cast<long long>(presetKey)});
    }

    Statement insertFeatured(database, "INSERT OR IGNORE INTO Featured (featured_idx, instrument_key, preset_key) "
                                       "VALUES (?, 84, ?)");
    // Capped because the loop below reads that many entries of order, which has one for each
    // preset.
    const std::uint32_t featured = std::min(options.featuredCount, options.presetCount);
    // One position per featured preset, as the featured list gives them.
    std::vector<std::uint32_t> order(options.presetCount);
    for (std::uint32_t i = 0; i < options.presetCount; ++i)
        order[i] = i + 1;
    // Taking the first entries of a shuffled key list gives random presets without repeats.
    std::shuffle(order.begin(), order.end(), random);
    for (std::uint32_t i = 0; i < featured; ++i)
        Run(insertFeatured, {static_cast<int>(i), static_cast<long long>(order[i])});

    Statement insertSong(database, "INSERT OR IGNORE INTO Playlist_Songs (playlist_key, name, idx) VALUES (?, ?, ?)");
    Statement insertEntry(database, "INSERT OR IGNORE INTO Playlist_Presets (preset_key, playlist_key, song_key, "
                                    "idx, uuid) VALUES (?, ?, ?, ?, ?)");
    // Runs on across playlists, so no preset is used twice. With 20 for each playlist, the first
    // takes keys 1 to 20 and the second 21 to 40; once the presets run out, later playlists get
    // their song but no entries.
    std::uint32_t nextPreset = 1;
    for (std::uint32_t p = 0; p < options.playlistCount; ++p)
    {
        const std::string name = "Playlist " + std::to_string(p);
        database.execute("INSERT OR IGNORE INTO Playlists_V2 (name, instrument_key, idx, last_change) "
                         "VALUES (?, 84, ?, '1700000000')",
                         {name, static_cast<int>(p)}, nullptr, nullptr);
        const std::int32_t playlistKey =
            database.ExecuteInt("SELECT key_id FROM Playlists_V2 WHERE name = ? AND instrument_key = 84", {name});
        Run(insertSong, {playlistKey, std::string("Song 1"), 0});
        const std::int64_t songKey = Veloran::Inside(database).LastInsertRowId();
        for (std::uint32_t e = 0; e < options.presetsPerPlaylist && nextPreset <= options.presetCount; ++e)
        {
            // Four groups of four hex digits, three dashes and the closing NUL make exactly 20.
            // The preset key is split into its low and high half: playlist 1, entry 2, preset
            // 70000 gives 0001-0002-1170-0001.
            char uuid[20];
            std::snprintf(uuid, sizeof uuid, "%04x-%04x-%04x-%04x", p & 0xFFFF, e & 0xFFFF, nextPreset & 0xFFFF,
                          (nextPreset >> 16) & 0xFFFF);
            Run(insertEntry, {static_cast<long long>(nextPreset), playlistKey, static_cast<long long>(songKey),
                              static_cast<int>(e), std::string(uuid)});
            ++nextPreset;
        }
    }

    transaction.Commit();
    // Done once for all presets, after the commit.
    PresetDatabaseSchema::ApplySearchIndexChanges(database);
}

// Joins the parts in the order SQL requires: WITH clause, columns, joins, WHERE, ORDER BY, LIMIT.
// The extra condition goes in as SQL text, so values in it must already be quoted.
std::string BuildResultQuery(const PresetBrowserModel& model, const std::string& extraCondition,
                             std::uint32_t instrumentKey)
{
    const InstrumentFilter instruments = BuildInstrumentFilter(model.mInstrumentKeys, true);
    std::ostringstream where;
    AppendWhereClause(where, "pi.hide_in_browser = 0");
    AppendWhereClause(where, extraCondition);
    AppendWhereClause(where, instruments.condition);
    // The name search_found has to come from the search columns, so this test and
    // BuildSearchColumns must go by the same text.
    if (!model.mSearchText.empty())
        AppendWhereClause(where, " search_found ");
    std::string query = instruments.withClause;
    query += BuildSearchColumns(model.mSearchText);
    // Inner joins drop a preset whose lookup row is missing; the outer ones keep presets without a
    // subtype, part variations or a featured entry. The featured instrument is tested in the join
    // and not in WHERE, which would remove all presets that are not featured.
    query += "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 "
             "LEFT OUTER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 "
             "INNER JOIN Instruments i ON i.key_id = pi.instrument_key "
             "INNER JOIN Packs p ON p.key_id = pi.pack "
             "INNER JOIN Variations v ON v.key_id = pi.instrument_variation_key_id "
             "LEFT OUTER JOIN Variations v1 ON v1.key_id = pi.instrument_variation_part1_key_id "
             "LEFT OUTER JOIN Variations v2 ON v2.key_id = pi.instrument_variation_part2_key_id "
             "INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer "
             "LEFT OUTER JOIN Featured f ON f.preset_key = pi.key_id AND f.instrument_key = ";
    query += std::to_string(instrumentKey);
    query += " ";
    query += where.str();
    query += BuildOrderByClause(model.mFavoritesFirst, model.mFeaturedOrder, model.mSortColumn, model.mSortDescending,
                                model.mSecondarySortColumn, model.mSecondarySortDescending, !model.mSearchText.empty());
    // Applied after sorting, so the single row is the first in the chosen order.
    if (model.mLimitToOne)
        query += " LIMIT 1 ";
    return query;
}

std::string BuildSearchLikePattern(const std::string& text)
{
    // Quotes are escaped last, on the finished LIKE value, so that the outer pair still encloses
    // all of it. The trailing space separates it from the SQL that follows.
    return "'" + EscapeSqlQuotes(SearchLikeValue(text)) + "' ";
}

// Row callback for a query run with a PresetBrowserModel as its data pointer. It appends to
// mResults without clearing, so results of an earlier query stay unless the caller removes them.
int PresetResultRowCallback(void* data, int columnCount, char** values, char** names)
{
    auto* model = static_cast<PresetBrowserModel*>(data);
    // Rows of any other width are skipped. Zero is returned even then, because SQLite stops the
    // query on a nonzero result.
    if (model == nullptr || (columnCount != 22 && columnCount != 23))
        return 0;
    std::vector<PresetResultRow> row;
    // Leaves the decoding to the callback that fills a plain vector, so the column layout is not
    // repeated here.
    PresetResultRowsCallback(&row, columnCount, values, names);
    for (PresetResultRow& read : row)
        model->mResults.push_back(std::move(read));
    return 0;
}
} // namespace Veloran::JuceVeloranLib
