// The preset database's access layer and schema, on real SQLite files in
// temporary folders.

#include "basictools/testing/SharedLibraryCopy.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/PresetBrowser/DatabaseSchema.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <latch>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Veloran::JuceVeloranLib;
namespace Schema = Veloran::JuceVeloranLib::PresetDatabaseSchema;
using logtest::ConfiguredLog;
using logtest::TempDir;
using Veloran::Inside;

namespace
{
// Tests below search the captured log for pieces such as "| notice  | openDatabase" and "| error
// | [execute]". The database entry therefore has to let through notices as well as errors, and
// colours stay off so that no control codes split the texts being matched.
const char* const kLogConf = "LogInRelease 1\nLogOutputColors 0\ndatabase debug\n";

// The rows of a query as texts ("NULL" for NULL), columns joined with "|".
std::vector<std::string> Rows(Database& db, const std::string& sql, const SqlParams& params = {})
{
    // The checks in here are EXPECTs because a fatal googletest assertion can be used only in a
    // function returning void. A statement that cannot be prepared or bound is reported together
    // with its SQL, and the function still returns the rows it got.
    std::vector<std::string> rows;
    Statement statement(db, sql);
    EXPECT_TRUE(statement.IsValid()) << sql << ": " << statement.GetError();
    EXPECT_TRUE(statement.BindAll(params)) << sql;
    while (statement.Next())
    {
        std::string row;
        for (int i = 0; i < statement.ColumnCount(); ++i)
        {
            if (i > 0)
                row += "|";
            // NULL is tested before the text is read, so it stays distinct from an empty text. The
            // row ('1', NULL) becomes "1|NULL" and ('1', '') becomes "1|". Values are not escaped:
            // a caller that splits a row at the bars relies on the values holding none.
            row += statement.IsNull(i) ? std::string("NULL") : statement.ColumnText(i);
        }
        rows.push_back(row);
    }
    // The loop ends on a false from Next(), which alone does not say why the rows stopped. kDone
    // shows that the statement ran to its end, so a half-read result is not mistaken for a short
    // table.
    EXPECT_EQ(statement.GetResult(), Sqlite::kDone) << sql << ": " << statement.GetError();
    return rows;
}

std::string One(Database& db, const std::string& sql)
{
    const auto rows = Rows(db, sql);
    return rows.empty() ? std::string("<none>") : rows.front();
}

// The schema's tables; the side index of the searched texts apart.
std::vector<std::string> OurTables(Database& db)
{
    // An underscore in LIKE matches one arbitrary character, so the one in Preset_Search is
    // escaped; the doubled backslashes reach SQLite as single ones. Sorting by rowid gives the
    // tables in the order sqlite_master lists them, and ExpectedTableOrder is compared with
    // exactly that order.
    return Rows(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND name NOT "
                    "LIKE 'Preset\\_Search%' ESCAPE '\\' ORDER BY rowid");
}

// The side index's entries in the schema: its table (with the tables of the
// module), the noted changes and the triggers.
std::vector<std::string> SearchIndexEntries(Database& db)
{
    // Triggers are taken whatever their name is, so a stray trigger on another table also makes
    // the comparison fail. Sorting by name compares bytes, which puts "Preset_Search_Changes"
    // before "Preset_Search_config" and the triggers, starting with a small p, last.
    return Rows(db, "SELECT type || ' ' || name FROM sqlite_master WHERE name LIKE 'Preset\\_Search%' ESCAPE '\\' OR "
                    "type = 'trigger' ORDER BY name");
}

// SQLite names the indexes it makes for UNIQUE and primary key constraints "sqlite_autoindex_...",
// and the LIKE filter drops them. What remains comes from CREATE INDEX statements. The rows read
// "index:table", and ActualIndexes cuts them at the colon to get the index name.
std::vector<std::string> OurIndexes(Database& db)
{
    return Rows(db, "SELECT name || ':' || tbl_name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE "
                    "'sqlite_%' ORDER BY rowid");
}

// ExecuteInt answers 0 when its query fails, as the tests on failing statements show. A missing
// table therefore counts the same as an empty one, apart from the logged error, and a test that
// expects 0 needs another check if the table's existence matters.
int Count(Database& db, const std::string& table)
{
    return db.ExecuteInt("SELECT COUNT(*) FROM \"" + table + "\"");
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Counts matches that do not overlap, because the search goes on behind the end of the last match:
// "aa" occurs twice in "aaaa". The part must not be empty, since the position would then stay
// where it is and the loop would not end.
int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Restores the library name a path-only Database loads.
class LibraryNameGuard
{
public:
    // The name belongs to the class and not to one Database, so it applies to each path-only
    // Database constructed while the guard lives. Declare the guard before the Database it is
    // meant for.
    explicit LibraryNameGuard(const std::string& name) { Veloran::TestAccess<Database>::SetDefaultLibraryName(name); }
    // Sets one fixed value and does not remember the name found at construction. Guards therefore
    // do not stack: when an inner one ends, the outer one's name is gone as well.
    ~LibraryNameGuard() { Veloran::TestAccess<Database>::SetDefaultLibraryName(""); }
    // A copy would reset the shared name in its own destructor while the first guard is still in
    // use.
    LibraryNameGuard(const LibraryNameGuard&) = delete;
    LibraryNameGuard& operator=(const LibraryNameGuard&) = delete;
};

// googletest builds a new fixture object for each test, so each one has its own folder and starts
// without a database file. Databases declared in a test body are closed before mDir is destroyed,
// since the locals of the body go before the members of the fixture.
class DatabaseTest : public testing::Test
{
protected:
    std::string DbPath() const { return mDir / Schema::kDatabaseFileName; }
    TempDir mDir;
};
} // namespace

// ---------------------------------------------------------------------------
// The expected schema, written out column by column: "name TYPE [NN] [=default] [pk]".

namespace
{
// The texts have to match what ActualColumns builds, in the table's column order. A default is
// written as SQLite reports it, as an SQL expression: =0 for a number and ='' for the empty text,
// quotes included. "INTEGER pk" and "INTEGER NN pk" differ because NOT NULL is reported only where
// it was declared. In a composite key each member gets "pk", without its position in the key.
const std::map<std::string, std::vector<std::string>>& ExpectedColumns()
{
    static const std::map<std::string, std::vector<std::string>> columns = {
        {"Status", {"name TEXT NN pk", "value TEXT NN", "timestamp TEXT NN"}},
        {"Characteristics_Types", {"key_id INTEGER pk", "name TEXT NN"}},
        {"Characteristics", {"key_id INTEGER pk", "name TEXT NN", "type_key INTEGER"}},
        {"Instruments",
         {"key_id INTEGER pk", "name TEXT NN", "display_name TEXT NN =''", "version TEXT NN", "category_id INTEGER"}},
        {"Types", {"key_id INTEGER pk", "name TEXT NN"}},
        {"Types_V2", {"key_id INTEGER pk", "name TEXT NN"}},
        {"Subtypes_V2", {"key_id INTEGER NN pk", "name TEXT NN =''", "type_key INTEGER NN"}},
        {"Packs", {"key_id INTEGER pk", "name TEXT NN", "factory INTEGER =0"}},
        {"Sound_Designers", {"key_id INTEGER pk", "name TEXT NN"}},
        {"Preset_Id",
         {"key_id INTEGER pk",
          "name TEXT NN",
          "type INTEGER NN =0",
          "type_v2 INTEGER NN =0",
          "subtype_v2 INTEGER NN =0",
          "instrument_key INTEGER NN",
          "sound_designer INTEGER NN",
          "rating REAL NN =0.0",
          "pack INTEGER NN",
          "comment TEXT NN =''",
          "file_path TEXT NN",
          "time_last_save TEXT NN",
          "time_last_open TEXT NN =0",
          "favorite INTEGER =0",
          "instrument_variation_key_id INTEGER =1",
          "featured_idx INTEGER =10000",
          "mode INTEGER =0",
          "instrument_key_part1 INTEGER =0",
          "instrument_key_part2 INTEGER =0",
          "instrument_variation_part1_key_id INTEGER =1",
          "instrument_variation_part2_key_id INTEGER =1",
          "hide_in_browser INTEGER =0",
          "instrument_renamed INTEGER =0",
          "ondine_factory INTEGER =0",
          "sample_duration INTEGER =0"}},
        {"Preset_Characteristics", {"key_id INTEGER NN pk", "preset_key INTEGER", "characteristic_key INTEGER"}},
        {"Variations",
         {"key_id INTEGER pk", "name TEXT NN =''", "display_name TEXT NN =''", "variation_idx INTEGER =0",
          "instrument_id INTEGER =0"}},
        {"Playlists",
         {"key_id INTEGER pk", "name TEXT NN =''", "idx INTEGER =0", "instrument_id INTEGER =0", "factory INTEGER =0",
          "notes TEXT NN =''"}},
        {"Preset_Playlists",
         {"key_id INTEGER NN pk", "preset_key INTEGER =-1", "playlist_key INTEGER", "idx INTEGER =0"}},
        {"Purchasable_Packs",
         {"product_id INTEGER NN pk",
          "instrument_id INTEGER =0 pk",
          "name TEXT NN",
          "buy_url TEXT NN =''",
          "baseline TEXT NN",
          "description TEXT NN",
          "issued_on TEXT NN ='not-a-date-time'",
          "price TEXT",
          "is_free INTEGER =0",
          "preset_count INTEGER =0",
          "icons_folder TEXT NN =''",
          "parents TEXT NN =''",
          "title_color TEXT NN =''",
          "bg_color TEXT NN =''",
          "base_price TEXT =''",
          "is_currently_free INTEGER =0",
          "offer_label TEXT NN =''",
          "discount TEXT NN =''",
          "owned INTEGER NN =0",
          "in_cart INTEGER NN =0",
          "is_new INTEGER NN =1",
          "sound_designer TEXT NN =''",
          "hash INTEGER NN =0"}},
        {"Purchasable_Packs_Preview",
         {"key_id INTEGER NN pk", "product_id INTEGER NN", "instrument_id INTEGER =0", "name TEXT NN"}},
        {"Purchasable_Packs_Presets", {"key_id INTEGER NN pk", "product_id INTEGER NN", "name TEXT NN"}},
        {"Genres", {"key_id INTEGER NN pk", "name TEXT NN"}},
        {"SubGenres", {"key_id INTEGER NN pk", "genre_id INTEGER NN", "name TEXT NN"}},
        {"Purchasable_Packs_SubGenres", {"product_id INTEGER NN pk", "subgenre_id INTEGER NN pk"}},
        {"Preset_Metadata", {"key_id INTEGER NN pk", "preset_key INTEGER NN", "name TEXT NN", "value TEXT NN"}},
        {"Tags", {"key_id INTEGER pk", "name TEXT NN"}},
        {"Preset_Tags", {"key_id INTEGER NN pk", "preset_key INTEGER", "tag_key INTEGER"}},
        {"Tags_V2",
         {"key_id INTEGER NN pk", "idx INTEGER NN =0", "name TEXT NN =''", "display_name TEXT NN =''",
          "show_in_menu INTEGER NN =1", "color TEXT NN ='FFFFFF'"}},
        {"Preset_Tags_V2", {"preset_key INTEGER NN pk", "tag_key INTEGER NN pk", "date_added TEXT NN"}},
        {"Playlists_V2",
         {"key_id INTEGER pk", "name TEXT NN =''", "instrument_key INTEGER NN", "idx INTEGER =0",
          "last_change TEXT NN"}},
        {"Playlist_Presets",
         {"preset_key INTEGER NN pk", "playlist_key INTEGER NN", "song_key INTEGER NN", "idx INTEGER =0",
          "uuid TEXT NN"}},
        {"Playlist_Songs", {"key_id INTEGER pk", "playlist_key INTEGER NN", "name TEXT NN", "idx INTEGER =0"}},
        {"Featured",
         {"key_id INTEGER NN pk", "featured_idx INTEGER NN", "instrument_key INTEGER NN", "preset_key INTEGER NN"}},
        {"Descriptions", {"key_id INTEGER NN pk", "table_display_name TEXT NN", "name TEXT NN", "description TEXT"}},
        {"Preset_Recommendation_Coords",
         {"key_id INTEGER pk", "note_value INTEGER NN", "coordinates BLOB NN", "file_path TEXT NN"}},
        {"Preset_Recommendation_Names", {"key_id INTEGER pk", "file_path TEXT NN"}},
    };
    return columns;
}

// Used twice: as the exact order in the file and as the list of tables ExpectCurrentSchema walks
// through. A table added here also needs an entry in ExpectedColumns and ExpectedUniques, whose
// lookups throw for a missing name. ExpectedForeignKeys needs one only if the table has foreign
// keys.
const std::vector<std::string>& ExpectedTableOrder()
{
    static const std::vector<std::string> order = {"Status",
                                                   "Characteristics_Types",
                                                   "Characteristics",
                                                   "Instruments",
                                                   "Types",
                                                   "Types_V2",
                                                   "Subtypes_V2",
                                                   "Packs",
                                                   "Sound_Designers",
                                                   "Preset_Id",
                                                   "Preset_Characteristics",
                                                   "Variations",
                                                   "Playlists",
                                                   "Preset_Playlists",
                                                   "Purchasable_Packs",
                                                   "Purchasable_Packs_Preview",
                                                   "Purchasable_Packs_Presets",
                                                   "Genres",
                                                   "SubGenres",
                                                   "Purchasable_Packs_SubGenres",
                                                   "Preset_Metadata",
                                                   "Tags",
                                                   "Preset_Tags",
                                                   "Tags_V2",
                                                   "Preset_Tags_V2",
                                                   "Playlists_V2",
                                                   "Playlist_Presets",
                                                   "Playlist_Songs",
                                                   "Featured",
                                                   "Descriptions",
                                                   "Preset_Recommendation_Coords",
                                                   "Preset_Recommendation_Names"};
    return order;
}

// Unique column sets per table (UNIQUE columns and UNIQUE constraints; the
// primary keys that are not the row id show up here too, marked "pk:").
const std::map<std::string, std::set<std::string>>& ExpectedUniques()
{
    // An INTEGER PRIMARY KEY is the row id itself and has no index, so tables such as Genres show
    // no "pk:" entry, while a text key or a composite key does. One text is one constraint: Packs
    // has "name,factory", a single rule over both columns, whereas Tags_V2 has "name" and
    // "display_name", two separate rules. A table without constraints still needs its empty set.
    static const std::map<std::string, std::set<std::string>> uniques = {
        {"Status", {"pk:name"}},
        {"Characteristics_Types", {"name"}},
        {"Characteristics", {"name"}},
        {"Instruments", {}},
        {"Types", {"name"}},
        {"Types_V2", {"name"}},
        {"Subtypes_V2", {"name,type_key"}},
        {"Packs", {"name,factory"}},
        {"Sound_Designers", {"name"}},
        {"Preset_Id", {"file_path"}},
        {"Preset_Characteristics", {"preset_key,characteristic_key"}},
        {"Variations", {"variation_idx,name,instrument_id"}},
        {"Playlists", {}},
        {"Preset_Playlists", {}},
        {"Purchasable_Packs", {"pk:product_id,instrument_id"}},
        {"Purchasable_Packs_Preview", {"product_id,instrument_id,name"}},
        {"Purchasable_Packs_Presets", {"product_id,name"}},
        {"Genres", {"name"}},
        {"SubGenres", {"name"}},
        {"Purchasable_Packs_SubGenres", {"pk:product_id,subgenre_id"}},
        {"Preset_Metadata", {"preset_key,name"}},
        {"Tags", {"name"}},
        {"Preset_Tags", {"preset_key,tag_key"}},
        {"Tags_V2", {"name", "display_name"}},
        {"Preset_Tags_V2", {"pk:preset_key,tag_key"}},
        {"Playlists_V2", {"name,instrument_key"}},
        {"Playlist_Presets", {}},
        {"Playlist_Songs", {"playlist_key,name"}},
        {"Featured", {"preset_key,instrument_key,featured_idx"}},
        {"Descriptions", {"table_display_name,name"}},
        {"Preset_Recommendation_Coords", {"file_path"}},
        {"Preset_Recommendation_Names", {"file_path"}},
    };
    return uniques;
}

// Foreign keys per table: "from->Table.to" (several columns joined with ",").
const std::map<std::string, std::set<std::string>>& ExpectedForeignKeys()
{
    // Tables without foreign keys are left out, and ExpectCurrentSchema reads their absence as an
    // empty set. A key over two columns is one text, as for Purchasable_Packs_Preview; two texts
    // there would mean two independent keys. Preset_Id refers to five tables, while its columns
    // instrument_key_part1 and instrument_key_part2 carry no reference.
    static const std::map<std::string, std::set<std::string>> keys = {
        {"Characteristics", {"type_key->Characteristics_Types.key_id"}},
        {"Subtypes_V2", {"type_key->Types_V2.key_id"}},
        {"Preset_Id",
         {"instrument_key->Instruments.key_id", "pack->Packs.key_id", "type_v2->Types_V2.key_id",
          "subtype_v2->Subtypes_V2.key_id", "sound_designer->Sound_Designers.key_id"}},
        {"Preset_Characteristics", {"preset_key->Preset_Id.key_id", "characteristic_key->Characteristics.key_id"}},
        {"Variations", {"instrument_id->Instruments.key_id"}},
        {"Preset_Playlists", {"preset_key->Preset_Id.key_id", "playlist_key->Playlists.key_id"}},
        {"Purchasable_Packs", {"instrument_id->Instruments.key_id"}},
        {"Purchasable_Packs_Preview", {"product_id,instrument_id->Purchasable_Packs.product_id,instrument_id"}},
        {"Purchasable_Packs_Presets", {"product_id->Purchasable_Packs.product_id"}},
        {"SubGenres", {"genre_id->Genres.key_id"}},
        {"Purchasable_Packs_SubGenres", {"product_id->Purchasable_Packs.product_id", "subgenre_id->SubGenres.key_id"}},
        {"Preset_Metadata", {"preset_key->Preset_Id.key_id"}},
        {"Preset_Tags", {"preset_key->Preset_Id.key_id", "tag_key->Tags.key_id"}},
        {"Preset_Tags_V2", {"preset_key->Preset_Id.key_id", "tag_key->Tags_V2.key_id"}},
        {"Playlists_V2", {"instrument_key->Instruments.key_id"}},
        {"Playlist_Presets",
         {"preset_key->Preset_Id.key_id", "playlist_key->Playlists_V2.key_id", "song_key->Playlist_Songs.key_id"}},
        {"Playlist_Songs", {"playlist_key->Playlists_V2.key_id"}},
        {"Featured", {"instrument_key->Instruments.key_id", "preset_key->Preset_Id.key_id"}},
    };
    return keys;
}

const std::vector<std::string>& ExpectedIndexes()
{
    static const std::vector<std::string> indexes = {"pid_instkey:Preset_Id(instrument_key)",
                                                     "pack_name:Packs(name)",
                                                     "charac_name:Characteristics(name)",
                                                     "pid_instkey1:Preset_Id(instrument_key_part1)",
                                                     "pid_instkey2:Preset_Id(instrument_key_part2)",
                                                     "charac_type_name:Characteristics_Types(name)",
                                                     "pid_filters:Preset_Id(instrument_key,type_v2,subtype_v2,pack,"
                                                     "sound_designer,instrument_variation_key_id,"
                                                     "instrument_variation_part1_key_id,"
                                                     "instrument_variation_part2_key_id,hide_in_browser,favorite,"
                                                     "mode,instrument_key_part1,instrument_key_part2)",
                                                     "pid_designer:Preset_Id(sound_designer)",
                                                     "pc_characteristic:Preset_Characteristics(characteristic_key,"
                                                     "preset_key)",
                                                     "pid_name_order:Preset_Id(instrument_key,LOWER(name))",
                                                     "pid_liked_name_order:Preset_Id(instrument_key,favorite,"
                                                     "LOWER(name))",
                                                     "pid_liked_name_order_desc:Preset_Id(instrument_key,favorite,"
                                                     "LOWER(name))",
                                                     "pid_designer_order:Preset_Id(instrument_key,sound_designer)",
                                                     "pid_pack_order:Preset_Id(instrument_key,pack)",
                                                     "pid_pack_name_order:Preset_Id(instrument_key,pack,LOWER(name))",
                                                     "pid_designer_name_order:Preset_Id(instrument_key,sound_designer,"
                                                     "LOWER(name))",
                                                     "type_name_order:Types_V2(LOWER(name))",
                                                     "designer_name_order:Sound_Designers(LOWER(name))",
                                                     "pack_name_order:Packs(LOWER(name))",
                                                     "featured_order:Featured(instrument_key,featured_idx)",
                                                     "pid_other_factory:Preset_Id(ondine_factory)",
                                                     "pid_other_liked:Preset_Id(favorite)"};
    return indexes;
}

std::vector<std::string> ActualColumns(Database& db, const std::string& table)
{
    std::vector<std::string> columns;
    Statement info(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid");
    info.BindAll({table});
    while (info.Next())
    {
        std::string column = info.ColumnText(0) + " " + info.ColumnText(1);
        if (info.ColumnInt64(2) != 0)
            column += " NN";
        // A column without a default has NULL here, while a default of the empty text arrives as
        // two quote characters. Testing for NULL rather than for an empty text keeps the two
        // apart.
        if (!info.IsNull(3))
            column += " =" + info.ColumnText(3);
        if (info.ColumnInt64(4) != 0)
            column += " pk";
        columns.push_back(column);
    }
    return columns;
}

// Lists the unique indexes of a table, then asks for the columns of each. For Purchasable_Packs
// the index has origin "pk" and the columns product_id and instrument_id, which gives
// "pk:product_id,instrument_id". Plain indexes are filtered out and are checked through
// ActualIndexes.
std::set<std::string> ActualUniques(Database& db, const std::string& table)
{
    std::set<std::string> uniques;
    for (const std::string& row :
         Rows(db, "SELECT name, origin FROM pragma_index_list(?) WHERE \"unique\" = 1", {table}))
    {
        // Rows() has joined name and origin with a bar, so the row is cut at the first one. This
        // holds as long as index names contain no bar.
        const std::string index = row.substr(0, row.find('|'));
        const std::string origin = row.substr(row.find('|') + 1);
        std::string columns;
        // Sorting by seqno keeps the columns in index order, so "name,type_key" and
        // "type_key,name" would be seen as different constraints.
        for (const std::string& column : Rows(db, "SELECT name FROM pragma_index_info(?) ORDER BY seqno", {index}))
            columns += (columns.empty() ? "" : ",") + column;
        uniques.insert((origin == "pk" ? "pk:" : "") + columns);
    }
    return uniques;
}

std::set<std::string> ActualForeignKeys(Database& db, const std::string& table)
{
    std::map<std::string, std::pair<std::string, std::string>> byId; // id -> (from, to) with table
    std::map<std::string, std::string> tableOf;
    for (const std::string& row :
         Rows(db, "SELECT id, \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?) ORDER BY id, seq", {table}))
    {
        std::vector<std::string> parts;
        std::size_t start = 0;
        // Splits the joined row into id, table, from and to. The loop takes the parts that end at
        // a bar; the push behind it adds the last one, which has no bar after it.
        for (std::size_t bar = row.find('|'); bar != std::string::npos; bar = row.find('|', start))
        {
            parts.push_back(row.substr(start, bar - start));
            start = bar + 1;
        }
        parts.push_back(row.substr(start));
        // The first row of an id creates the entry with two empty texts, which is why no comma is
        // put in front of the first column. The rows arrive in seq order, so the two sides of the
        // key stay paired position by position.
        auto& entry = byId[parts[0]];
        entry.first += (entry.first.empty() ? "" : ",") + parts[2];
        entry.second += (entry.second.empty() ? "" : ",") + parts[3];
        tableOf[parts[0]] = parts[1];
    }
    std::set<std::string> keys;
    // The ids served only for grouping and are dropped here, so the comparison does not depend on
    // how SQLite numbers the keys of a table.
    for (const auto& [id, fromTo] : byId)
        keys.insert(fromTo.first + "->" + tableOf[id] + "." + fromTo.second);
    return keys;
}

// Extends each "index:table" of OurIndexes by the column list, so "pid_name_order:Preset_Id"
// becomes "pid_name_order:Preset_Id(instrument_key,LOWER(name))". An expression has a NULL name
// and is written as LOWER(name) whatever it really is. The result therefore checks where an
// expression stands in the index, not how it is worded.
std::vector<std::string> ActualIndexes(Database& db)
{
    std::vector<std::string> indexes;
    for (const std::string& row : OurIndexes(db))
    {
        const std::string name = row.substr(0, row.find(':'));
        std::string columns;
        // The schema's one expression column has no name.
        for (const std::string& column :
             Rows(db, "SELECT IFNULL(name, 'LOWER(name)') FROM pragma_index_info(?) ORDER BY seqno", {name}))
            columns += (columns.empty() ? "" : ",") + column;
        indexes.push_back(row + "(" + columns + ")");
    }
    return indexes;
}

// Compares the file's real layout with the lists above, then looks at the version and the side
// index. Non-fatal checks are used throughout, so one run reports all the differences it finds. It
// expects the current version exactly and does not fit a file kept at a newer one.
void ExpectCurrentSchema(Database& db)
{
    EXPECT_EQ(OurTables(db), ExpectedTableOrder());
    for (const std::string& table : ExpectedTableOrder())
    {
        EXPECT_EQ(ActualColumns(db, table), ExpectedColumns().at(table)) << table;
        EXPECT_EQ(ActualUniques(db, table), ExpectedUniques().at(table)) << table;
        // find() is used here, unlike at() in the lines before, because tables without foreign
        // keys have no entry in the map.
        const auto keys = ExpectedForeignKeys().find(table);
        EXPECT_EQ(ActualForeignKeys(db, table),
                  keys != ExpectedForeignKeys().end() ? keys->second : std::set<std::string>())
            << table;
    }
    // An index added to an older file comes last.
    std::vector<std::string> indexes = ActualIndexes(db);
    // Copied because the list has to be sorted, and the original is shared by later calls. Both
    // sides are sorted since an index that was dropped and added again no longer stands at its
    // first place in the schema.
    std::vector<std::string> expected = ExpectedIndexes();
    std::sort(indexes.begin(), indexes.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(indexes, expected);
    // 47 is the user_version of the current layout. VersionTransitions builds files on both sides
    // of it and checks how they are treated.
    EXPECT_EQ(Schema::ReadUserVersion(db), 47);
    // The side index, filled with every preset and without changes left.
    EXPECT_EQ(SearchIndexEntries(db),
              (std::vector<std::string>{"table Preset_Search", "table Preset_Search_Changes",
                                        "table Preset_Search_config", "table Preset_Search_content",
                                        "table Preset_Search_data", "table Preset_Search_docsize",
                                        "table Preset_Search_idx", "trigger preset_search_added",
                                        "trigger preset_search_changed", "trigger preset_search_removed"}));
    // Asked before the rows are counted: in a database without presets both counts would be 0 even
    // if the search table were missing.
    EXPECT_TRUE(Schema::HasSearchIndex(db));
    // These two checks call for one search entry per preset and no noted changes. A test that
    // inserts presets has to run CheckSchemaVersion again before it calls this function.
    EXPECT_EQ(Count(db, "Preset_Search"), Count(db, "Preset_Id"));
    EXPECT_EQ(Count(db, "Preset_Search_Changes"), 0);
}

// A hand-made file of an older layout: a few tables, an index, rows, the given version.
void MakeOldDatabase(const std::string& path, int version)
{
    // The schema check is left out on purpose, so the file holds just what the statements below
    // create. Preset_Id and Packs have the names of current tables but fewer columns, while
    // Legacy_Only has no counterpart and shows whether the old contents were removed. The
    // connection closes at the end of the function, before the test opens the file itself.
    Database db(path);
    ASSERT_TRUE(db.IsLoaded());
    ASSERT_EQ(db.execute("CREATE TABLE Preset_Id (key_id INTEGER PRIMARY KEY, name TEXT, file_path TEXT);"
                         "CREATE TABLE Packs (key_id INTEGER PRIMARY KEY, name TEXT);"
                         "CREATE TABLE Legacy_Only (x INTEGER);"
                         "CREATE INDEX old_pack_name ON Packs (name);"
                         "INSERT INTO Preset_Id (name, file_path) VALUES ('Old', '/p/Old');"
                         "INSERT INTO Packs (name) VALUES ('Old pack');"
                         "INSERT INTO Legacy_Only VALUES (1);"
                         "PRAGMA user_version = " +
                             std::to_string(version),
                         nullptr, nullptr),
              Sqlite::kOk);
}
} // namespace

TEST_F(DatabaseTest, NewFileGetsTheWholeSchema)
{
    // Makes sure the result Created below comes from a missing file and not from one that was left
    // behind.
    ASSERT_FALSE(boost::filesystem::exists(DbPath()));
    Database db(DbPath());
    ASSERT_TRUE(db.IsLoaded()) << Inside(db).GetLoadError();
    EXPECT_EQ(Schema::CheckSchemaVersion(db), Schema::VersionCheck::Created);
    ExpectCurrentSchema(db);
    // The first two counts are read from the file, the other three from the lists the schema code
    // works with. The 22 indexes in the file are the 6 general ones and the 16 filter indexes
    // together.
    EXPECT_EQ(OurTables(db).size(), 32u);
    EXPECT_EQ(OurIndexes(db).size(), 22u);
    EXPECT_EQ(Schema::Tables().size(), 32u);
    EXPECT_EQ(Schema::Indexes().size(), 6u);
    EXPECT_EQ(Schema::FilterIndexes().size(), 16u);
}

TEST_F(DatabaseTest, TheOwnersTableCreationRunsInPlaceOfTheBuiltInOne)
{
    Database db(DbPath());
    ASSERT_TRUE(db.IsLoaded()) << Inside(db).GetLoadError();
    std::int32_t created = 0;
    // Counts its calls and then does the ordinary creation. The counter shows that the function
    // was used, and ExpectCurrentSchema that the rest of the schema check still completed the file
    // around it.
    const auto create = [&] {
        ++created;
        Schema::CreateTables(db);
    };
    EXPECT_EQ(Schema::CheckSchemaVersion(db, create), Schema::VersionCheck::Created);
    EXPECT_EQ(created, 1);
    ExpectCurrentSchema(db);
    // A current file is kept: nothing is created again.
    EXPECT_EQ(Schema::CheckSchemaVersion(db, create), Schema::VersionCheck::Kept);
    EXPECT_EQ(created, 1);
}

TEST_F(DatabaseTest, CreationIsLoggedPerTable)
{
    ConfiguredLog log(kLogConf);
    Database db(DbPath());
    // Called directly, without the version check, so the log has the creation itself and the
    // opening of the file but no decision about versions.
    Schema::CreateTables(db);
    const std::string text = log.Text();
    EXPECT_TRUE(Contains(text, "Creating table Status : \n")) << text;
    // The name in the log is a label and can differ from the table's name: Playlist_Songs is
    // announced as "Songs". The next check makes sure the table's own name does not show up in
    // such a message.
    EXPECT_TRUE(Contains(text, "Creating table Songs : \n"));
    EXPECT_FALSE(Contains(text, "Creating table Playlist_Songs"));
    // One success per table of the schema. The indexes and the search table must not write the
    // same text, or the number would be higher.
    EXPECT_EQ(Occurrences(text, "-> success\n"), 32);
    EXPECT_FALSE(Contains(text, "Tables not created correctly :("));
}

TEST_F(DatabaseTest, VersionTransitions)
{
    // One starting file and what the schema check makes of it. Version 0 is what SQLite reports
    // for a file whose version was never set.
    struct Case
    {
        const char* name;
        int version; // -1: no file at all
        Schema::VersionCheck outcome;
        // Checked through the table Legacy_Only, which the schema code never creates: if it is
        // there afterwards, the old contents survived. With no file to start from it cannot exist,
        // hence false in the first case.
        bool oldRowsKept;
        int versionAfter;
    };
    // The current version lies between the last two cases. Older versioned files are emptied and
    // built anew, a newer one is left alone, and an unversioned one is completed without losing
    // its rows. The version is set to 47 except in the newer file, which keeps its 48.
    const Case cases[] = {
        {"missing file", -1, Schema::VersionCheck::Created, false, 47},
        {"unversioned old layout", 0, Schema::VersionCheck::Created, true, 47},
        {"version 1", 1, Schema::VersionCheck::Rebuilt, false, 47},
        {"version 46", 46, Schema::VersionCheck::Rebuilt, false, 47},
        {"version 48", 48, Schema::VersionCheck::Kept, true, 48},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A folder per case, so that no case opens the file of the one before it.
        TempDir dir;
        const std::string path = dir / "db.db3";
        if (c.version >= 0)
            MakeOldDatabase(path, c.version);
        Database db(path);
        EXPECT_EQ(Schema::CheckSchemaVersion(db), c.outcome);
        EXPECT_EQ(Schema::ReadUserVersion(db), c.versionAfter);
        const auto tables = OurTables(db);
        const bool legacyKept = std::find(tables.begin(), tables.end(), "Legacy_Only") != tables.end();
        EXPECT_EQ(legacyKept, c.oldRowsKept);
        // The unversioned file is not checked against the full schema, although it also ends as
        // Created: its Preset_Id and Packs keep their old, shorter column lists.
        if (c.outcome == Schema::VersionCheck::Rebuilt || c.version == -1)
        {
            ExpectCurrentSchema(db);
            // The old file had one row in each of these tables, so 0 shows that they were replaced
            // and not merely altered.
            EXPECT_EQ(Count(db, "Preset_Id"), 0);
            EXPECT_EQ(Count(db, "Packs"), 0);
        }
        if (c.version == 48)
        {
            // Used as found: none of the current tables or indexes is added.
            EXPECT_EQ(tables, (std::vector<std::string>{"Preset_Id", "Packs", "Legacy_Only"}));
            EXPECT_EQ(OurIndexes(db), (std::vector<std::string>{"old_pack_name:Packs"}));
            EXPECT_EQ(Count(db, "Preset_Id"), 1);
        }
        if (c.version == 0)
        {
            // Tables that exist are kept as they are; the missing ones are added.
            EXPECT_EQ(Count(db, "Preset_Id"), 1);
            // The 32 tables of the schema plus Legacy_Only. Preset_Id and Packs existed before and
            // count once.
            EXPECT_EQ(tables.size(), 33u);
        }
    }
}

TEST_F(DatabaseTest, CurrentFileIsKeptWithItsRows)
{
    {
        // The inner block closes this connection, so the second Database has to find the row and
        // the version in the file.
        Database db(DbPath());
        Schema::CheckSchemaVersion(db);
        ASSERT_EQ(db.execute("INSERT INTO Packs (name, factory) VALUES ('Keep', 1)", nullptr, nullptr), Sqlite::kOk);
    }
    Database db(DbPath());
    EXPECT_EQ(Schema::CheckSchemaVersion(db), Schema::VersionCheck::Kept);
    EXPECT_EQ(Count(db, "Packs"), 1);
    ExpectCurrentSchema(db);
}

namespace
{
// Every row of every table, and every schema entry but the filter indexes.
std::vector<std::string> Contents(Database& db)
{
    // Builds a quoted list for NOT IN, such as 'pid_filters', 'pid_designer'. The filter indexes
    // are left out because they are the part that may differ between two snapshots.
    std::string filterIndexes;
    for (const auto& index : Schema::FilterIndexes())
        filterIndexes += std::string(filterIndexes.empty() ? "'" : ", '") + index.mName + "'";
    // The indexes SQLite makes itself have no SQL text. Without IFNULL the whole concatenation
    // would be NULL for them, and their names would be lost from the snapshot.
    std::vector<std::string> contents =
        Rows(db, "SELECT type || ' ' || name || ' ' || IFNULL(sql, '') FROM sqlite_master WHERE name NOT IN (" +
                     filterIndexes + ") ORDER BY name");
    // OurTables leaves out the tables of the side index, so their rows, which change when it
    // catches up with new presets, are not part of the snapshot. Their entries in the schema are,
    // through the query above.
    for (const std::string& table : OurTables(db))
        for (const std::string& row : Rows(db, "SELECT * FROM \"" + table + "\" ORDER BY rowid"))
            contents.push_back(table + ": " + row);
    return contents;
}

// Drops the named indexes, or all filter indexes for an empty list.
void DropFilterIndexes(Database& db, std::vector<std::string> names = {})
{
    // The list is taken by value so that it can be filled in here. Dropping all of them takes the
    // 22 indexes down to the 6 that are not filter indexes.
    if (names.empty())
        for (const auto& index : Schema::FilterIndexes())
            names.emplace_back(index.mName);
    for (const std::string& name : names)
        ASSERT_EQ(db.execute("DROP INDEX " + name, nullptr, nullptr), Sqlite::kOk) << name;
}
} // namespace

// A file of this version written before the filter indexes existed, or by
// the build that had only the preset indexes, gains the missing ones when
// opened; its rows and the rest of its schema stay as they were.
TEST_F(DatabaseTest, CurrentFileWithoutFilterIndexesGainsThem)
{
    // Here an empty list stands for all filter indexes, as in DropFilterIndexes. The number left
    // follows from the 22 in a full file: 22 - 16 = 6, 22 - 1 = 21 and 22 - 12 = 10.
    const struct
    {
        const char* what;
        std::vector<std::string> dropped;
        std::size_t indexesLeft;
    } cases[] = {
        {"none of them", {}, 6u},
        {"no link index", {"pc_characteristic"}, 21u},
        {"no sort order indexes",
         {"pid_liked_name_order", "pid_liked_name_order_desc", "pid_designer_order", "pid_pack_order",
          "pid_pack_name_order", "pid_designer_name_order", "type_name_order", "designer_name_order", "pack_name_order",
          "featured_order", "pid_other_factory", "pid_other_liked"},
         10u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share the fixture's path, so the folder is emptied in between. Otherwise the
        // second case would open the file of the first, and its inserts would add to the rows
        // already there.
        boost::filesystem::remove_all(mDir.Path());
        boost::filesystem::create_directories(mDir.Path());
        std::vector<std::string> before;
        {
            Database db(DbPath());
            Schema::CheckSchemaVersion(db);
            // The rows are written while the indexes still exist. They give the indexes added
            // later something to cover, and the snapshot something to compare.
            ASSERT_EQ(db.execute("INSERT INTO Packs (name, factory) VALUES ('Keep', 1);"
                                 "INSERT INTO Sound_Designers (name) VALUES ('Someone');"
                                 "INSERT INTO Characteristics (name, type_key) VALUES ('Warm', 1);"
                                 "INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, "
                                 "time_last_save) VALUES ('A', 84, 1, 1, '/p/A', '1'), ('B', 84, 1, 1, '/p/B', '2');"
                                 "INSERT INTO Preset_Characteristics (preset_key, characteristic_key) VALUES (2, 1)",
                                 nullptr, nullptr),
                      Sqlite::kOk);
            DropFilterIndexes(db, c.dropped);
            ASSERT_EQ(OurIndexes(db).size(), c.indexesLeft);
            // Taken after the drop and before the connection closes: this is the state the second
            // opening has to preserve.
            before = Contents(db);
        }
        // The log starts after the file was prepared, so an "Adding index" line in it can come
        // only from the second opening.
        ConfiguredLog log(kLogConf);
        Database db(DbPath());
        EXPECT_EQ(Schema::CheckSchemaVersion(db), Schema::VersionCheck::Kept);
        ExpectCurrentSchema(db);
        EXPECT_EQ(Contents(db), before);
        EXPECT_EQ(Count(db, "Preset_Id"), 2);
        EXPECT_EQ(Count(db, "Preset_Characteristics"), 1);
        for (const auto& index : Schema::FilterIndexes())
        {
            // An empty list means that each of them was dropped, so the search in the list is
            // needed only for the other cases.
            const bool dropped = c.dropped.empty() || std::find(c.dropped.begin(), c.dropped.end(),
                                                                std::string(index.mName)) != c.dropped.end();
            // The line break in the searched text matters because some names begin with another
            // one. In the third case pid_designer was kept and pid_designer_order was added;
            // without the break, the second one's line would count as a match for the first.
            EXPECT_EQ(Contains(log.Text(), std::string("Adding index ") + index.mName + "\n"), dropped)
                << index.mName << log.Text();
        }
        EXPECT_EQ(Contains(log.Text(), "Adding index pid_filters"), c.dropped.empty()) << log.Text();

        // Opening it again finds nothing to add.
        log.Clear();
        // True also means that there was nothing to do. The two checks after it make sure that no
        // index is announced and no CREATE INDEX reaches the database.
        EXPECT_TRUE(Schema::AddFilterIndexes(db));
        EXPECT_EQ(Schema::CheckSchemaVersion(db), Schema::VersionCheck::Kept);
        EXPECT_FALSE(Contains(log.Text(), "Adding index")) << log.Text();
        EXPECT_FALSE(Contains(log.Text(), "CREATE INDEX")) << log.Text();
    }
}

// While another connection holds the write lock the indexes cannot be added:
// the file stays usable as it was, and a later opening adds them.
TEST_F(DatabaseTest, FilterIndexesWaitForAWriter)
{
    {
        Database db(DbPath());
        Schema::CheckSchemaVersion(db);
        DropFilterIndexes(db);
    }
    // BEGIN IMMEDIATE takes the write lock without changing a row. The lock lasts until the COMMIT
    // below, so the whole opening in the next block runs against it.
    Database writer(DbPath());
    ASSERT_EQ(writer.execute("BEGIN IMMEDIATE", nullptr, nullptr), Sqlite::kOk);
    {
        Database db(DbPath());
        // Failing to add the indexes is not an error of the schema check: the outcome is still
        // Kept, and the 6 other indexes show that none was added halfway.
        EXPECT_EQ(Schema::CheckSchemaVersion(db), Schema::VersionCheck::Kept);
        EXPECT_EQ(OurIndexes(db).size(), 6u);
        EXPECT_EQ(Count(db, "Types_V2"), 0);
    }
    ASSERT_EQ(writer.execute("COMMIT", nullptr, nullptr), Sqlite::kOk);
    // A new opening is what triggers the next attempt. The lock is free by now, although the
    // writer's connection is still open.
    Database db(DbPath());
    EXPECT_EQ(Schema::CheckSchemaVersion(db), Schema::VersionCheck::Kept);
    ExpectCurrentSchema(db);
}

TEST_F(DatabaseTest, FileWithAllTablesDroppedIsRecreated)
{
    {
        Database db(DbPath());
        Schema::CheckSchemaVersion(db);
        ConfiguredLog log(kLogConf);
        const bool emptied = db.EmptyDatabase();
        ASSERT_TRUE(emptied) << log.Text();
        ASSERT_TRUE(OurTables(db).empty());
        // Emptying drops the tables but leaves user_version at 47. The version alone would make
        // the file look current, so the schema check also has to notice that there are no tables;
        // that is what Created below confirms.
        ASSERT_EQ(Schema::ReadUserVersion(db), 47);
    }
    Database db(DbPath());
    EXPECT_EQ(Schema::CheckSchemaVersion(db), Schema::VersionCheck::Created);
    ExpectCurrentSchema(db);
}

TEST_F(DatabaseTest, OldFileThatCannotBeEmptiedKeepsItsVersion)
{
    MakeOldDatabase(DbPath(), 46);
    {
        // A table of a module this library lacks cannot be dropped.
        Database db(DbPath());
        // Writes the entry of a virtual table straight into the schema table, because a CREATE
        // VIRTUAL TABLE with an unknown module would be refused. The connection is closed
        // afterwards, so the next one reads the entry when it loads the schema from the file.
        ASSERT_EQ(db.execute("PRAGMA writable_schema=ON;"
                             "INSERT INTO sqlite_master VALUES ('table', 'vt', 'vt', 0, "
                             "'CREATE VIRTUAL TABLE vt USING no_such_module()');"
                             "PRAGMA writable_schema=OFF",
                             nullptr, nullptr),
                  Sqlite::kOk);
    }
    ConfiguredLog log(kLogConf);
    Database db(DbPath());
    EXPECT_EQ(Schema::CheckSchemaVersion(db), Schema::VersionCheck::EmptyFailed);
    EXPECT_TRUE(Contains(log.Text(), "Database was not cleaned correctly.")) << log.Text();
    // The version has to stay at 46. If it were raised although the old tables are still there,
    // the next opening would take the file for a current one.
    EXPECT_EQ(Schema::ReadUserVersion(db), 46);
    // The tables that could have been dropped still hold their rows, so emptying works as a whole
    // or not at all.
    EXPECT_EQ(Count(db, "Preset_Id"), 1); // nothing half-dropped
    EXPECT_EQ(Count(db, "Legacy_Only"), 1);
}

TEST_F(DatabaseTest, SecondCreationChangesNothing)
{
    Database db(DbPath());
    Schema::CheckSchemaVersion(db);
    // This row tells kept tables from new ones: if the second creation replaced Genres, the count
    // below would be 0.
    db.execute("INSERT INTO Genres (name) VALUES ('Ambient')", nullptr, nullptr);
    {
        ConfiguredLog log(kLogConf);
        Schema::CreateTables(db); // the plain creations fail, harmlessly
        // The statements carry no IF NOT EXISTS, so they fail for existing tables and SQLite's
        // message lands in the log. The final complaint stays away because the tables are there in
        // the end.
        EXPECT_TRUE(Contains(log.Text(), "table Genres already exists")) << log.Text();
        EXPECT_FALSE(Contains(log.Text(), "Tables not created correctly :("));
    }
    EXPECT_EQ(Count(db, "Genres"), 1);
    ExpectCurrentSchema(db);
}

TEST_F(DatabaseTest, PresetRowDefaultsAndConstraints)
{
    Database db(DbPath());
    Schema::CheckSchemaVersion(db);
    // Gives the required columns that have no default, and leaves the others to the schema. The
    // path is bound, so the same text can be run again below with the same path.
    const std::string insert = "INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, "
                               "time_last_save) VALUES ('Lead', 1, 2, 3, ?, '1700000000')";
    // The pack with the key 3 does not exist, and the insert still succeeds: the declared foreign
    // keys are not enforced on this connection. FailedCommitEndsInRollback has to switch them on
    // itself.
    ASSERT_EQ(db.execute(insert, {"/presets/Lead"}, nullptr, nullptr), Sqlite::kOk);
    EXPECT_EQ(Veloran::Inside(db).LastInsertRowId(), 1);
    // Two bars side by side are the comment, whose default is the empty text. The rating reads
    // "0.0" because its column is a REAL, while time_last_open is a text column that shows its
    // default as "0".
    EXPECT_EQ(One(db, "SELECT key_id, type, type_v2, subtype_v2, rating, comment, time_last_open, favorite, "
                      "instrument_variation_key_id, featured_idx, mode, instrument_key_part1, instrument_key_part2, "
                      "instrument_variation_part1_key_id, instrument_variation_part2_key_id, hide_in_browser, "
                      "instrument_renamed, ondine_factory, sample_duration FROM Preset_Id"),
              "1|0|0|0|0.0||0|0|1|10000|0|0|0|1|1|0|0|0|0");
    // file_path is the column that must be unique. The name may repeat, but here the same path
    // comes again, and the count shows that the refused row left nothing behind.
    EXPECT_EQ(db.execute(insert, {"/presets/Lead"}, nullptr, nullptr), Sqlite::kConstraint);
    EXPECT_EQ(Count(db, "Preset_Id"), 1);

    // The uniqueness of a pack covers name and factory together, so one name may exist once with
    // each value. Repeating the pair ('Bank', 1) is refused.
    EXPECT_EQ(db.execute("INSERT INTO Packs (name, factory) VALUES ('Bank', 1), ('Bank', 0)", nullptr, nullptr),
              Sqlite::kOk);
    EXPECT_EQ(Count(db, "Packs"), 2);
    EXPECT_EQ(db.execute("INSERT INTO Packs (name, factory) VALUES ('Bank', 1)", nullptr, nullptr),
              Sqlite::kConstraint);
}

// ---------------------------------------------------------------------------
// Library loading

TEST_F(DatabaseTest, MissingLibraryDisablesTheDatabase)
{
    struct Case
    {
        const char* library;
        const char* logged;
    };
    // Three different points of failure: a plain name the loader cannot find, a path whose file
    // does not exist, and a library that loads but does not have the functions of SQLite.
    const Case cases[] = {
        {"libsqlite3-missing.so.0", "Failed to load sqlite dynamic library from libsqlite3-missing.so.0"},
        {"/no/such/folder/libsqlite3.so.0", "Failed to find sqlite dynamic library /no/such/folder/libsqlite3.so.0"},
        {"libz.so.1", "Failed to load sqlite functions"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.library);
        ConfiguredLog log(kLogConf);
        // The guard comes before the Database, whose constructor looks up the name. It is also
        // destroyed after it, at the end of each round.
        LibraryNameGuard name(c.library);
        Database db(DbPath());
        EXPECT_FALSE(db.IsLoaded());
        EXPECT_FALSE(Inside(db).IsOpen());
        EXPECT_TRUE(Contains(Inside(db).GetLoadError(), c.logged)) << Inside(db).GetLoadError();
        EXPECT_TRUE(Contains(log.Text(), c.logged)) << log.Text();
        EXPECT_TRUE(Contains(log.Text(), "| database    | error   | ")) << log.Text();
        // From here on the calls are made on a Database without any library function behind it.
        // Running a statement gives kNotLoaded, the calls that return a number give 0, and the two
        // thread connection calls throw, because they have no result to report a failure with.
        EXPECT_EQ(db.execute("SELECT 1", nullptr, nullptr), Sqlite::kNotLoaded);
        EXPECT_EQ(db.execute("SELECT ?", {1}, nullptr, nullptr), Sqlite::kNotLoaded);
        EXPECT_EQ(db.ExecuteInt("SELECT 7"), 0);
        EXPECT_FALSE(db.EmptyDatabase());
        EXPECT_EQ(Veloran::Inside(db).LastInsertRowId(), 0);
        EXPECT_EQ(Schema::CheckSchemaVersion(db), Schema::VersionCheck::NotLoaded);
        Statement statement(db, "SELECT 1");
        EXPECT_FALSE(statement.IsValid());
        EXPECT_EQ(statement.Step(), Sqlite::kNotLoaded);
        EXPECT_THROW(db.OpenThreadConnection(), DatabaseError);
        EXPECT_THROW(db.CloseThreadConnection(), DatabaseError);
        EXPECT_EQ(db.GetConnection(), nullptr);
        {
            // The transaction did not start, so Commit() reports false, and leaving the block has
            // to work without a connection as well.
            ScopedTransaction transaction(db);
            EXPECT_FALSE(transaction.Commit());
        }
        // Nothing was created on disk, because without the library the path is never opened.
        EXPECT_FALSE(boost::filesystem::exists(DbPath()));
    }
    LibraryNameGuard restored("");
    EXPECT_EQ(Database::GetDefaultLibraryName(), "libsqlite3.so.0");
}

// A copy in the shared folder is loaded first; without one the system's
// library is loaded by its name.
TEST_F(DatabaseTest, ACopyInTheSharedFolderIsLoadedBeforeTheSystemLibrary)
{
    TempDir root;
    Veloran::SharedFolderFixture shared(root.Path());
    // Asked before and after the copy is placed. The different answers show that the name is
    // worked out at the time of the call and not stored from the first one.
    EXPECT_EQ(Database::GetDefaultLibraryName(), Database::kDefaultLibraryName);

    const std::string copy = shared.Place(Database::kSharedLibraryBaseName, Database::kDefaultLibraryName);
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(Database::GetDefaultLibraryName(), copy);
    Database db(DbPath());
    ASSERT_TRUE(db.IsLoaded());
    EXPECT_EQ(db.ExecuteInt("SELECT 6 * 7"), 42);
}

TEST_F(DatabaseTest, DebianLibraryLoadsWithoutTheOptionalFunction)
{
    // Naming the library bypasses the lookup of the default, so a copy in a shared folder plays no
    // part here.
    Database db(DbPath(), Database::kDefaultLibraryName);
    ASSERT_TRUE(db.IsLoaded());
    EXPECT_TRUE(Inside(db).IsOpen());
    EXPECT_EQ(db.GetBusyTimeoutMs(), 1000);
    EXPECT_TRUE(Inside(db).GetLoadError().empty());
    // The missing function does not stop the loading: IsLoaded() is true and the load error is
    // empty all the same.
    EXPECT_FALSE(Inside(db).HasExecBlob());
    EXPECT_TRUE(static_cast<bool>(db.sqlite3_wal_checkpoint_v2));
    EXPECT_EQ(db.ExecuteInt("SELECT 6 * 7"), 42);
    // Nonzero means that the library was built with its mutexes. SharedMainConnectionAcrossThreads
    // depends on that when two threads use one connection.
    EXPECT_NE(db.sqlite3_threadsafe(), 0);
}

TEST_F(DatabaseTest, ConnectionThatCannotOpenFailsEveryStatement)
{
    ConfiguredLog log(kLogConf);
    // SQLite creates a missing file but not a missing folder, so the opening fails although the
    // library itself loaded. IsLoaded() and IsOpen() therefore differ here.
    const std::string path = mDir / "missing-folder/db.db3";
    Database db(path);
    ASSERT_TRUE(db.IsLoaded());
    EXPECT_FALSE(Inside(db).IsOpen());
    EXPECT_EQ(db.GetConnection(), nullptr);
    // The opening ends silently; the statements that follow say why they fail.
    EXPECT_FALSE(Contains(log.Text(), "| error ")) << log.Text();
    EXPECT_FALSE(Contains(log.Text(), "Failed to open/create database")) << log.Text();
    EXPECT_NE(db.execute("SELECT 1", nullptr, nullptr), Sqlite::kOk);
    EXPECT_TRUE(Contains(log.Text(), "[execute] query failed with error code 21 (no open connection): SELECT 1"))
        << log.Text();
    // Written as try and catch, where EXPECT_THROW would be shorter, because the code and the full
    // message of the exception are checked too.
    try
    {
        db.OpenThreadConnection();
        ADD_FAILURE() << "no error";
    }
    catch (const DatabaseError& error)
    {
        EXPECT_EQ(error.GetCode(), Sqlite::kCantOpen);
        EXPECT_EQ(std::string(error.what()),
                  "Failed to open/create database : " + path + " : unable to open database file");
    }
    // The failed opening left no entry that would hide the main connection.
    EXPECT_EQ(db.GetConnection(), nullptr);
}

// ---------------------------------------------------------------------------
// Journal mode, statements and their logging

TEST_F(DatabaseTest, JournalModeBecomesWalOnce)
{
    {
        Database db(DbPath());
        // The first opening has already switched the file to WAL, so it is set back here. The mode
        // is stored in the file, and the next connection finds "delete".
        ASSERT_EQ(db.execute("PRAGMA journal_mode=DELETE", nullptr, nullptr), Sqlite::kOk);
        ASSERT_EQ(One(db, "PRAGMA journal_mode"), "delete");
    }
    {
        ConfiguredLog log(kLogConf);
        Database db(DbPath());
        EXPECT_EQ(One(db, "PRAGMA journal_mode"), "wal");
        EXPECT_TRUE(Contains(log.Text(), "| notice  | openDatabase\n")) << log.Text();
        EXPECT_TRUE(Contains(log.Text(), "[execute] PRAGMA journal_mode=WAL\n"));
        // The cache size belongs to a connection and is not stored in the file, so it has to be
        // set at the opening. A negative value is an amount in KiB instead of a number of pages.
        EXPECT_TRUE(Contains(log.Text(), "[execute] PRAGMA cache_size=-20000\n"));
        EXPECT_EQ(One(db, "PRAGMA cache_size"), "-20000");
    }
    {
        ConfiguredLog log(kLogConf);
        Database db(DbPath());
        EXPECT_FALSE(Contains(log.Text(), "journal_mode=WAL")) << log.Text();
        EXPECT_EQ(One(db, "PRAGMA journal_mode"), "wal");
    }
}

// The page cache is the main connection's, and no connection maps the file;
// every connection, a worker's too, refuses functions with side effects in
// the file's schema.
TEST_F(DatabaseTest, WorkerConnectionsKeepTheLibraryDefaults)
{
    Database db(DbPath());
    const std::vector<std::string> pragmas = {"cache_size", "mmap_size", "trusted_schema"};
    std::vector<std::string> main;
    for (const std::string& pragma : pragmas)
        main.push_back(One(db, "PRAGMA " + pragma));
    EXPECT_EQ(main, (std::vector<std::string>{"-20000", "0", "0"}));

    std::vector<std::string> worker;
    // The vector is filled by the worker and read after the join, so it needs no lock. The
    // Database is the same object; the thread's registered connection is what makes the same
    // queries answer for another connection.
    std::thread thread([&] {
        ScopedThreadConnection connection(db);
        for (const std::string& pragma : pragmas)
            worker.push_back(One(db, "PRAGMA " + pragma));
    });
    thread.join();
    // The worker's cache stays at SQLite's default of -2000, a tenth of the main connection's. The
    // other two values are equal on both.
    EXPECT_EQ(worker, (std::vector<std::string>{"-2000", "0", "0"}));
}

TEST_F(DatabaseTest, FailingStatementIsLoggedAndReturnsItsCode)
{
    Database db(DbPath());
    ConfiguredLog log(kLogConf);
    EXPECT_EQ(db.execute("SELEC 1", nullptr, nullptr), Sqlite::kError);
    EXPECT_TRUE(Contains(log.Text(), "| error   | [execute] query failed with error code 1 (near \"SELEC\": syntax "
                                     "error): SELEC 1\n"))
        << log.Text();
    // The statement is logged as a notice in addition to the error, so the log shows what was run
    // even when it fails.
    EXPECT_TRUE(Contains(log.Text(), "| notice  | [execute] SELEC 1\n"));
    // A failing query gives 0, which a caller cannot tell from a real 0 by the value alone.
    EXPECT_EQ(db.ExecuteInt("SELECT nothing FROM nowhere"), 0);
}

TEST_F(DatabaseTest, ThrowingCallbackIsContained)
{
    Database db(DbPath());
    ConfiguredLog log(kLogConf);
    // SQLite is C code, and an exception must not travel through it. Both ways of running a
    // statement have to catch it and return kError. The plus sign turns the lambda into an
    // ordinary function pointer, which works only because it captures nothing.
    auto throwing = [](void*, int, char**, char**) -> int { throw std::runtime_error("reader failed"); };
    EXPECT_EQ(db.execute("SELECT 1", +throwing, nullptr), Sqlite::kError);
    EXPECT_EQ(db.execute("SELECT ?", {1}, +throwing, nullptr), Sqlite::kError);
    EXPECT_EQ(Occurrences(log.Text(), "[execute] PREVIOUS CMD THROW\n"), 2) << log.Text();
    EXPECT_EQ(db.ExecuteInt("SELECT 3"), 3); // the connection is still usable
}

TEST_F(DatabaseTest, RowCallbacks)
{
    Database db(DbPath());
    // Column b is NULL in two of the three rows, which is what separates the callbacks below in
    // how they treat missing values.
    ASSERT_EQ(db.execute("CREATE TABLE t (a TEXT, b TEXT); INSERT INTO t VALUES ('1', NULL), ('2', 'x'), ('3', NULL)",
                         nullptr, nullptr),
              Sqlite::kOk);

    std::vector<std::string> first;
    EXPECT_EQ(db.execute("SELECT a, b FROM t ORDER BY a", CollectFirstColumnCallback, &first), Sqlite::kOk);
    EXPECT_EQ(first, (std::vector<std::string>{"1", "2", "3"}));

    std::vector<std::string> all;
    std::int32_t count = -1;
    AllColumnsTarget target{&all, &count};
    EXPECT_EQ(db.execute("SELECT a, b FROM t ORDER BY a", CollectAllColumnsCallback, &target), Sqlite::kOk);
    // NULLs are left out: three rows of two columns give four texts, not six. A place in the list
    // can therefore not be computed from row and column, even though the number of columns is
    // returned as well.
    EXPECT_EQ(all, (std::vector<std::string>{"1", "2", "x", "3"}));
    EXPECT_EQ(count, 2);

    std::string single = "untouched";
    EXPECT_EQ(db.execute("SELECT a FROM t ORDER BY a", SingleValueCallback, &single), Sqlite::kOk);
    EXPECT_EQ(single, "3"); // the last row wins
    single = "untouched";
    EXPECT_EQ(db.execute("SELECT a, b FROM t", SingleValueCallback, &single), Sqlite::kOk);
    EXPECT_EQ(single, "untouched"); // rows of two columns are ignored

    struct UnsignedCase
    {
        const char* sql;
        std::int32_t result;
        std::uint64_t value;
    };
    // The largest accepted value is 4294967295, the limit of 32 bits, although the target has 64.
    // For anything else the callback stops the statement, which gives kAbort, and the target keeps
    // the 99 it started with.
    const UnsignedCase unsignedCases[] = {
        {"SELECT 4294967295", Sqlite::kOk, 4294967295ull},
        {"SELECT 0", Sqlite::kOk, 0},
        {"SELECT 4294967296", Sqlite::kAbort, 99},
        {"SELECT -1", Sqlite::kAbort, 99},
        {"SELECT 'abc'", Sqlite::kAbort, 99},
        {"SELECT ''", Sqlite::kAbort, 99},
        {"SELECT NULL", Sqlite::kAbort, 99},
        {"SELECT COUNT(*) FROM t", Sqlite::kOk, 3},
    };
    for (const UnsignedCase& c : unsignedCases)
    {
        std::uint64_t value = 99;
        EXPECT_EQ(db.execute(c.sql, UnsignedValueCallback, &value), c.result) << c.sql;
        EXPECT_EQ(value, c.value) << c.sql;
    }

    struct IntCase
    {
        const char* sql;
        std::int32_t value;
    };
    // The value is read like C reads numbers from text: leading blanks are skipped, reading stops
    // at the first character that does not fit, and too large a number is cut to the largest int.
    // No digits, NULL and no row all give 0.
    const IntCase intCases[] = {
        {"SELECT '  12abc'", 12},           {"SELECT '-5'", -5}, {"SELECT 'x'", 0},
        {"SELECT 99999999999", 2147483647}, {"SELECT NULL", 0},  {"SELECT 1 WHERE 0", 0},
    };
    for (const IntCase& c : intCases)
        EXPECT_EQ(db.ExecuteInt(c.sql), c.value) << c.sql;
}

TEST_F(DatabaseTest, BusyStatementIsRetriedThenReported)
{
    Database db(DbPath());
    Schema::CheckSchemaVersion(db);
    // A second connection holds the write lock.
    sqlite3* other = nullptr;
    // Opened through the loaded library functions and not as a second Database, so it is a bare
    // connection without registration, and the test has to close it itself.
    ASSERT_EQ(db.sqlite3_open(DbPath().c_str(), &other), Sqlite::kOk);
    ASSERT_EQ(db.sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), Sqlite::kOk);
    // Short waits keep the test quick; the retries themselves stay.
    db.sqlite3_busy_timeout(db.GetConnection(), 5);
    {
        ConfiguredLog log(kLogConf);
        EXPECT_EQ(db.execute("INSERT INTO Genres (name) VALUES ('Busy')", nullptr, nullptr), Sqlite::kBusy);
        EXPECT_EQ(db.execute("INSERT INTO Genres (name) VALUES (?)", {"Busy"}, nullptr, nullptr), Sqlite::kBusy);
        // One line for each of the two statements: the attempts in between are not logged as
        // failures of their own.
        EXPECT_EQ(Occurrences(log.Text(), "[execute] query failed with error code 5 (database is locked)"), 2)
            << log.Text();
    }
    ASSERT_EQ(db.sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), Sqlite::kOk);
    db.sqlite3_close(other);
    // The lock is gone, and the same connection can write again. The count of 1 shows that the two
    // refused inserts did not get through later.
    EXPECT_EQ(db.execute("INSERT INTO Genres (name) VALUES ('Free')", nullptr, nullptr), Sqlite::kOk);
    EXPECT_EQ(Count(db, "Genres"), 1);
}

TEST_F(DatabaseTest, ABusyStatementAfterRowsWereHandedOverIsNotRunAgain)
{
    Database db(DbPath());
    Schema::CheckSchemaVersion(db);
    ASSERT_EQ(db.execute("INSERT INTO Genres (name) VALUES ('A'), ('B')", nullptr, nullptr), Sqlite::kOk);
    sqlite3* other = nullptr;
    ASSERT_EQ(db.sqlite3_open(DbPath().c_str(), &other), Sqlite::kOk);
    ASSERT_EQ(db.sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), Sqlite::kOk);
    db.sqlite3_busy_timeout(db.GetConnection(), 5);
    // The reading statement hands its rows over, then the writing one finds
    // the database locked: a retry would hand the rows over again.
    std::vector<std::string> names;
    const auto collect = [](void* data, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(data)->push_back(values[0] != nullptr ? values[0] : "");
        return 0;
    };
    {
        ConfiguredLog log(kLogConf);
        // A script with two statements: the SELECT needs no write lock and hands over both names,
        // then the INSERT is refused. Running the script again would leave A, B, A, B in the list,
        // so kBusy has to be returned at once.
        EXPECT_EQ(db.execute("SELECT name FROM Genres ORDER BY name; INSERT INTO Genres (name) VALUES ('C')", collect,
                             &names),
                  Sqlite::kBusy);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(db.sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), Sqlite::kOk);
    db.sqlite3_close(other);
    // The two genres from the start; the third was not written, neither at first nor after the
    // lock was released.
    EXPECT_EQ(Count(db, "Genres"), 2);
}

// ---------------------------------------------------------------------------
// Transactions

TEST_F(DatabaseTest, TransactionsRefuseToNestOnOneConnection)
{
    Database db(DbPath());
    Schema::CheckSchemaVersion(db);
    ConfiguredLog log(kLogConf);
    {
        ScopedTransaction outer(db);
        EXPECT_TRUE(outer.IsActive());
        db.execute("INSERT INTO Genres (name) VALUES ('A')", nullptr, nullptr);
        {
            ScopedTransaction inner(db);
            // The connection already has a transaction, so the second object does not begin one.
            // It stays inactive, and its end must not roll back the outer transaction.
            EXPECT_FALSE(inner.IsActive());
            EXPECT_TRUE(Contains(log.Text(), "| database    | error   | ScopedTransaction: could not begin a "
                                             "transaction on this connection.\n"))
                << log.Text();
            // Runs inside the outer transaction, since both objects use one connection. That is
            // why both rows are there after the outer commit, although the inner Commit() returned
            // false.
            db.execute("INSERT INTO Genres (name) VALUES ('B')", nullptr, nullptr);
            EXPECT_FALSE(inner.Commit()); // commits nothing
        }
        EXPECT_TRUE(outer.Commit());
        EXPECT_TRUE(outer.Commit()); // a second commit runs nothing
    }
    EXPECT_EQ(Count(db, "Genres"), 2);
    // The outer object has ended and is no longer registered, so the connection can start a new
    // transaction.
    ScopedTransaction again(db);
    EXPECT_TRUE(again.IsActive());
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted)
{
    Database db(DbPath());
    Schema::CheckSchemaVersion(db);
    {
        ScopedTransaction transaction(db);
        // The block ends without a commit, and the destructor takes the row back.
        db.execute("INSERT INTO Genres (name) VALUES ('Lost')", nullptr, nullptr);
    }
    EXPECT_EQ(Count(db, "Genres"), 0);
    {
        ScopedTransaction transaction(db);
        db.execute("INSERT INTO Genres (name) VALUES ('Step 1')", nullptr, nullptr);
        // Makes the work so far permanent and goes on in a new transaction with the same object.
        // Of the three inserts, the first two are followed by such a step and stay; the third is
        // rolled back at the end of the block.
        transaction.CommitAndBegin();
        db.execute("INSERT INTO Genres (name) VALUES ('Step 2')", nullptr, nullptr);
        transaction.CommitAndBegin();
        db.execute("INSERT INTO Genres (name) VALUES ('Lost')", nullptr, nullptr);
        ScopedTransaction nested(db); // still registered after the steps
        EXPECT_FALSE(nested.IsActive());
    }
    EXPECT_EQ(Rows(db, "SELECT name FROM Genres ORDER BY key_id"), (std::vector<std::string>{"Step 1", "Step 2"}));
    {
        // Repeats the step with the other kind of transaction. One more row is kept, which makes
        // three: "Step 1", "Step 2" and "Immediate".
        ScopedTransaction transaction(db, TransactionKind::Immediate);
        EXPECT_TRUE(transaction.IsActive());
        db.execute("INSERT INTO Genres (name) VALUES ('Immediate')", nullptr, nullptr);
        transaction.CommitAndBegin();
        db.execute("INSERT INTO Genres (name) VALUES ('Lost')", nullptr, nullptr);
    }
    EXPECT_EQ(Count(db, "Genres"), 3);
}

TEST_F(DatabaseTest, FailedCommitEndsInRollback)
{
    Database db(DbPath());
    ASSERT_EQ(db.execute("CREATE TABLE parent (id INTEGER PRIMARY KEY);"
                         "CREATE TABLE child (p INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED);"
                         "PRAGMA foreign_keys=ON",
                         nullptr, nullptr),
              Sqlite::kOk);
    {
        ScopedTransaction transaction(db);
        db.execute("INSERT INTO child VALUES (7)", nullptr, nullptr);
        // After such a failure SQLite leaves the transaction open. It has to be rolled back
        // explicitly, or the row would still be visible below and the next transaction could not
        // begin.
        EXPECT_FALSE(transaction.Commit());
    }
    EXPECT_EQ(Count(db, "child"), 0);
    ScopedTransaction next(db);
    EXPECT_TRUE(next.IsActive());
}

TEST_F(DatabaseTest, ImmediateTransactionRefusedWhileAnotherWriterHoldsTheLock)
{
    Database db(DbPath());
    Schema::CheckSchemaVersion(db);
    sqlite3* other = nullptr;
    ASSERT_EQ(db.sqlite3_open(DbPath().c_str(), &other), Sqlite::kOk);
    ASSERT_EQ(db.sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), Sqlite::kOk);
    // The connection would otherwise wait a full second per attempt for a lock that this same
    // thread holds through the other handle.
    db.sqlite3_busy_timeout(db.GetConnection(), 5);
    {
        // An immediate transaction asks for the write lock when it begins, so the refusal shows in
        // IsActive() and not at some later insert.
        ScopedTransaction transaction(db, TransactionKind::Immediate);
        EXPECT_FALSE(transaction.IsActive());
        EXPECT_FALSE(transaction.Commit());
    }
    db.sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    db.sqlite3_close(other);
    // Rolling back on the other connection released the lock, and the same request now succeeds.
    ScopedTransaction transaction(db, TransactionKind::Immediate);
    EXPECT_TRUE(transaction.IsActive());
}

TEST_F(DatabaseTest, WriteAfterReadSurvivesAnotherInstancesWrite)
{
    // Two instances share one file: one reads, the other writes, the first
    // then writes what it read. In WAL mode a deferred transaction loses its
    // write at once; the default one holds the lock and the other waits.
    Database db(DbPath());
    Schema::CheckSchemaVersion(db);
    sqlite3* other = nullptr;
    ASSERT_EQ(db.sqlite3_open(DbPath().c_str(), &other), Sqlite::kOk);
    // With no waiting time the other connection's insert returns at once. Both run on this thread,
    // so waiting would be pointless: the lock is given back only further down.
    db.sqlite3_busy_timeout(other, 0);
    {
        ScopedTransaction transaction(db);
        ASSERT_TRUE(transaction.IsActive());
        EXPECT_EQ(Count(db, "Genres"), 0);
        // The result is left unchecked, because the point is what happens to the first
        // connection's write. It has read the table before, and its insert and commit must still
        // succeed.
        db.sqlite3_exec(other, "INSERT INTO Genres (name) VALUES ('Other')", nullptr, nullptr, nullptr);
        EXPECT_EQ(db.execute("INSERT INTO Genres (name) VALUES ('Mine')", nullptr, nullptr), Sqlite::kOk);
        EXPECT_TRUE(transaction.Commit());
    }
    db.sqlite3_close(other);
    EXPECT_EQ(Rows(db, "SELECT name FROM Genres WHERE name = 'Mine'"), (std::vector<std::string>{"Mine"}));
}

// ---------------------------------------------------------------------------
// Connections per thread

TEST_F(DatabaseTest, ThreadsWithTheirOwnConnections)
{
    Database db(DbPath());
    Schema::CheckSchemaVersion(db);
    sqlite3* const main = db.GetConnection();
    ASSERT_NE(main, nullptr);

    constexpr int kThreads = 2;
    constexpr int kRows = 60;
    std::atomic<int> failures{0};
    // Each thread writes its own element and the main thread reads them after the joins, so the
    // vector needs no lock.
    std::vector<sqlite3*> seen(kThreads, nullptr);
    // Both connections are open at once when their addresses are compared:
    // one closed first could be made again at the same address.
    std::latch bothOpen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // The number is captured by value, since the loop changes it while the threads run. The
        // rest is captured by reference, which holds because both threads are joined before those
        // locals end.
        threads.emplace_back([&, t] {
            bool arrived = false;
            try
            {
                ScopedThreadConnection connection(db);
                seen[static_cast<std::size_t>(t)] = db.GetConnection();
                // Set before the wait, so that an exception thrown later does not count this
                // thread a second time in the handler.
                arrived = true;
                bothOpen.arrive_and_wait();
                ScopedTransaction transaction(db, TransactionKind::Immediate);
                if (!transaction.IsActive())
                    ++failures;
                // The rows go in steps of 20, with a commit after the rows 19, 39 and 59. Between
                // two steps the write lock is free for the other thread, which may have been
                // waiting for it.
                for (int i = 0; i < kRows; ++i)
                {
                    const std::string name = "T" + std::to_string(t) + "'s; 100% row " + std::to_string(i);
                    if (db.execute("INSERT INTO Genres (name) VALUES (?)", {name}, nullptr, nullptr) != Sqlite::kOk)
                        ++failures;
                    if (i % 20 == 19)
                        transaction.CommitAndBegin(); // commits in steps
                }
                if (!transaction.Commit())
                    ++failures;
            }
            catch (const DatabaseError&)
            {
                ++failures;
                // A thread whose connection could not be opened would never arrive. Counting down
                // on its behalf lets the other one go on, and the test ends with a failure instead
                // of hanging.
                if (!arrived)
                    bothOpen.count_down();
            }
        });
    }
    // The main thread keeps reading on the main connection meanwhile.
    for (int i = 0; i < 20; ++i)
        EXPECT_GE(db.ExecuteInt("SELECT COUNT(*) FROM Genres"), 0);
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_NE(seen[0], main);
    EXPECT_NE(seen[1], main);
    EXPECT_NE(seen[0], seen[1]);
    // The lookup goes by the calling thread: workers with a registered connection get theirs, and
    // other threads get the main one.
    EXPECT_EQ(db.GetConnection(), main); // the main thread never registered
    EXPECT_EQ(Count(db, "Genres"), kThreads * kRows);
    // The name holds a quote, a semicolon and a percent sign. Finding it exactly once shows that
    // it was stored as given when bound as a value.
    EXPECT_EQ(db.ExecuteInt("SELECT COUNT(*) FROM Genres WHERE name = ?", {"T1's; 100% row 59"}), 1);
}

TEST_F(DatabaseTest, SharedMainConnectionAcrossThreads)
{
    Database db(DbPath());
    Schema::CheckSchemaVersion(db);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
    {
        // Neither thread opens a connection, so both run on the main one. The thread's number is
        // part of the name because Tags accepts a name once: 2 times 40 different names make the
        // 80 rows.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i)
            {
                const std::string name = "t" + std::to_string(t) + "-" + std::to_string(i);
                if (db.execute("INSERT INTO Tags (name) VALUES (?)", {name}, nullptr, nullptr) != Sqlite::kOk)
                    ++failures;
                std::vector<std::string> names;
                if (db.execute("SELECT name FROM Tags", CollectFirstColumnCallback, &names) != Sqlite::kOk)
                    ++failures;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Count(db, "Tags"), 80);
}

TEST_F(DatabaseTest, LeftoverThreadConnectionsCloseWithTheDatabase)
{
    // Held by a pointer so that the moment of closing is explicit: the reset at the end has to
    // close the connection whose thread is long gone.
    auto db = std::make_unique<Database>(DbPath());
    std::thread worker([&] { db->OpenThreadConnection(); }); // never closed by the worker
    worker.join();
    db->OpenThreadConnection();
    sqlite3* own = db->GetConnection();
    db->OpenThreadConnection(); // a second call keeps the same connection
    EXPECT_EQ(db->GetConnection(), own);
    db->CloseThreadConnection();
    // The first close already removes the connection, because the second opening did not count
    // separately. The thread is back on the main connection.
    EXPECT_NE(db->GetConnection(), own);
    db->CloseThreadConnection(); // nothing left to close
    db.reset();
}

// ---------------------------------------------------------------------------
// Quoting and binding

namespace
{
const std::vector<std::string>& HostileNames()
{
    // Texts that would break a statement put together carelessly: quotes, semicolons, comment
    // marks, LIKE wildcards, parameter names, an empty text and UTF-8. A zero byte is missing
    // because SqlText refuses it; SqlTextAndKeys covers that case.
    static const std::vector<std::string> names = {
        "O'Brien",
        "'; DROP TABLE Packs; --",
        "Robert'); DELETE FROM Packs WHERE ('1'='1",
        "100% \"pure\"",
        "a;b;c;",
        "''''",
        "",
        "_%_",
        "back\\slash",
        "?1 ?2 :name @x $y",
        "caf\xC3\xA9 \xE2\x99\xAA",
    };
    return names;
}
} // namespace

TEST(DatabaseQuoting, EscapeSqlQuotes)
{
    // Single quotes are doubled and nothing else is touched, so two of them become four. Double
    // quotes, percent signs and underscores have no special meaning inside a quoted SQL text.
    EXPECT_EQ(EscapeSqlQuotes(""), "");
    EXPECT_EQ(EscapeSqlQuotes("it's"), "it''s");
    EXPECT_EQ(EscapeSqlQuotes("''"), "''''");
    EXPECT_EQ(EscapeSqlQuotes("\"%;_"), "\"%;_");
}

TEST(DatabaseQuoting, SqlTextAndKeys)
{
    EXPECT_EQ(SqlText(""), "''");
    EXPECT_EQ(SqlText("it's"), "'it''s'");
    // The length is given because a C string would end at the zero byte. SQL text ends there as
    // well, so such a value cannot be written as a literal: SqlText throws, and TrySqlText returns
    // false for callers that do not want an exception.
    EXPECT_THROW(SqlText(std::string("a\0b", 3)), DatabaseError);
    std::string literal = "old";
    EXPECT_FALSE(TrySqlText(std::string("\0", 1), literal));

    struct KeyCase
    {
        const char* text;
        const char* literal; // null: refused
    };
    // The whole text has to be one 64-bit integer, and the literal is written anew from its value:
    // "007" gives 7 and "-0" gives 0. Both limits of the range pass and one step beyond is
    // refused. Blanks, a plus sign or trailing SQL are refused rather than cut off.
    const KeyCase cases[] = {
        {"42", "42"},
        {"007", "7"},
        {"-7", "-7"},
        {"-0", "0"},
        {"0", "0"},
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"9223372036854775808", nullptr},
        {"-9223372036854775809", nullptr},
        {"", nullptr},
        {"-", nullptr},
        {" 1", nullptr},
        {"1 ", nullptr},
        {"+1", nullptr},
        {"1.0", nullptr},
        {"0x10", nullptr},
        {"1 OR 1=1", nullptr},
        {"1; DROP TABLE Packs", nullptr},
        {"1'", nullptr},
    };
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string out;
        EXPECT_EQ(TrySqlKey(c.text, out), c.literal != nullptr);
        if (c.literal != nullptr)
            EXPECT_EQ(out, c.literal);
    }
}

TEST_F(DatabaseTest, HostileNamesRoundTripQuotedAndBound)
{
    Database db(DbPath());
    Schema::CheckSchemaVersion(db);
    for (const std::string& name : HostileNames())
    {
        SCOPED_TRACE(name);
        // The table is emptied for each name, so the counts of 2 below mean the two rows of this
        // round.
        ASSERT_EQ(db.execute("DELETE FROM Packs", nullptr, nullptr), Sqlite::kOk);
        // As a quoted literal in statement text.
        EXPECT_EQ(db.execute("INSERT INTO Packs (name, factory) VALUES (" + SqlText(name) + ", 1)", nullptr, nullptr),
                  Sqlite::kOk);
        // And as a bound value.
        EXPECT_EQ(db.execute("INSERT INTO Packs (name, factory) VALUES (?, ?)", {name, 0}, nullptr, nullptr),
                  Sqlite::kOk);
        // The two rows differ in factory, which the uniqueness of Packs requires: 0 is the bound
        // one and 1 the quoted one. Equal names show that both ways store the same text.
        EXPECT_EQ(Rows(db, "SELECT name FROM Packs ORDER BY factory"), (std::vector<std::string>{name, name}));
        EXPECT_EQ(db.ExecuteInt("SELECT COUNT(*) FROM Packs WHERE name = " + SqlText(name)), 2);
        EXPECT_EQ(db.ExecuteInt("SELECT COUNT(*) FROM Packs WHERE name = ?", {name}), 2);
        // A LIKE pattern bound as a value still only matches.
        std::vector<std::string> found;
        // Wildcards in the name act as wildcards here, since binding does not escape them for
        // LIKE. Each name still matches itself: "_%_" fits its own three characters, and the empty
        // name becomes the pattern "%".
        EXPECT_EQ(
            db.execute("SELECT name FROM Packs WHERE name LIKE ? || '%'", {name}, CollectFirstColumnCallback, &found),
            Sqlite::kOk);
        EXPECT_EQ(found.size(), 2u);
    }
    // Some of the names contain DROP TABLE or DELETE. The number of tables shows that none of that
    // text was run as a statement.
    EXPECT_EQ(OurTables(db).size(), 32u);
}

TEST_F(DatabaseTest, BoundStatementsAreSingleStatements)
{
    Database db(DbPath());
    Schema::CheckSchemaVersion(db);
    ConfiguredLog log(kLogConf);
    // Values can belong to one statement only, so further SQL behind it is refused as misuse.
    // Empty statements and blanks behind it do not count as a second one.
    EXPECT_EQ(db.execute("SELECT ?; DROP TABLE Packs", {1}, nullptr, nullptr), Sqlite::kMisuse);
    EXPECT_TRUE(Contains(log.Text(), "(more than one statement)")) << log.Text();
    EXPECT_EQ(db.execute("SELECT ?;  ; ", {1}, nullptr, nullptr), Sqlite::kOk);
    // The number of values has to fit exactly: too few and too many both give kRange, so no
    // parameter is left at NULL unnoticed.
    EXPECT_EQ(db.execute("SELECT ?, ?", {1}, nullptr, nullptr), Sqlite::kRange);
    EXPECT_EQ(db.execute("SELECT 1", {1}, nullptr, nullptr), Sqlite::kRange);
    EXPECT_EQ(db.execute("   ", {}, nullptr, nullptr), Sqlite::kOk);
    auto stop = [](void*, int, char**, char**) -> int { return 1; };
    // A callback that returns nonzero ends the statement, and the caller sees kAbort, the same
    // code as with the execute that takes no values.
    EXPECT_EQ(db.execute("SELECT 1", {}, +stop, nullptr), Sqlite::kAbort);
    EXPECT_EQ(OurTables(db).size(), 32u);
}

TEST_F(DatabaseTest, StatementValues)
{
    Database db(DbPath());
    Schema::CheckSchemaVersion(db);
    // The blob's bytes come back whole, the zero byte included, as a column's text.
    const std::string blob("\x00\x01\xFF'", 4);
    {
        // The block ends the inserting statement before the rows are read.
        Statement insert(db, "INSERT INTO Preset_Recommendation_Coords (note_value, coordinates, file_path) "
                             "VALUES (?, X'0001FF27', ?)");
        ASSERT_TRUE(insert.IsValid());
        ASSERT_TRUE(insert.BindAll({60, "/a'b"}));
        EXPECT_EQ(insert.Run(), Sqlite::kOk);
        EXPECT_EQ(db.Changes(), 1);
        EXPECT_EQ(Veloran::Inside(db).LastInsertRowId(), 1);
        // SQLite accepts new values only after a statement has been reset. The second run uses
        // another note_value but the same file_path, and the path is what has to be unique.
        ASSERT_TRUE(insert.Reset());
        ASSERT_TRUE(insert.BindAll({61, "/a'b"}));
        EXPECT_EQ(insert.Run(), Sqlite::kConstraint);
    }
    // Parameters stand in the place of columns, so the values bound come straight back: the null
    // pointer as NULL, 2.5 as the text "2.5" and true as 1.
    Statement select(db, "SELECT note_value, coordinates, file_path, ?, ?, ? FROM Preset_Recommendation_Coords");
    ASSERT_TRUE(select.BindAll({nullptr, 2.5, true}));
    ASSERT_TRUE(select.Next());
    EXPECT_EQ(select.ColumnCount(), 6);
    EXPECT_EQ(select.ColumnName(0), "note_value");
    EXPECT_EQ(select.ColumnInt64(0), 60);
    EXPECT_EQ(select.ColumnText(1), blob);
    EXPECT_EQ(select.ColumnText(2), "/a'b");
    EXPECT_TRUE(select.IsNull(3));
    EXPECT_EQ(select.ColumnText(4), "2.5");
    EXPECT_EQ(select.ColumnInt64(5), 1);
    EXPECT_FALSE(select.Next());
    EXPECT_EQ(select.GetResult(), Sqlite::kDone);

    // A statement that cannot be prepared does not throw. It remembers the code and the message,
    // and later calls fail with them, so a caller may check once at the end.
    Statement broken(db, "SELECT FROM");
    EXPECT_FALSE(broken.IsValid());
    EXPECT_EQ(broken.GetResult(), Sqlite::kError);
    EXPECT_TRUE(Contains(broken.GetError(), "syntax error")) << broken.GetError();
    EXPECT_FALSE(broken.Bind(1, 1));
    EXPECT_EQ(broken.Step(), Sqlite::kError);
}

// ---------------------------------------------------------------------------
// Paths

TEST_F(DatabaseTest, PathToUtf8String)
{
    // Paths that do not exist: unchanged with the canonical flag, lexically kept without it.
    EXPECT_EQ(PathToUtf8String("c:/Presets/Lead", true), "C:/Presets/Lead");
    // Paths with a drive letter are written in one form: a capital letter and forward slashes. The
    // same preset then has one spelling in the database, however the path was typed.
    EXPECT_EQ(PathToUtf8String("d:\\Presets\\Bank\\Lead", true), "D:/Presets/Bank/Lead");
    EXPECT_EQ(PathToUtf8String("/no/such/folder/x", true), "/no/such/folder/x");
    EXPECT_EQ(PathToUtf8String("/no/such/folder/x", false), "/no/such/folder/x");
    // Too short for a drive prefix and without a colon, so it comes back as it is.
    EXPECT_EQ(PathToUtf8String("ab", true), "ab");

    // Existing paths are resolved, links and dots included.
    boost::filesystem::create_directories(mDir / "real/Bank");
    boost::filesystem::create_directory_symlink(mDir / "real", mDir / "link");
    // The temporary folder may itself be reached through a link, so the expected start of the path
    // is resolved too and not taken from mDir.
    const std::string real = boost::filesystem::canonical(mDir / "real").string();
    EXPECT_EQ(PathToUtf8String(mDir / "link/Bank/../Bank", true), real + "/Bank");
    // The last part does not exist yet. Without the canonical flag the existing part is still
    // resolved, here from link to real, and the rest is appended as given, spaces and UTF-8
    // included.
    EXPECT_EQ(PathToUtf8String(mDir / "link/Bank/new preset", false), real + "/Bank/new preset");
    EXPECT_EQ(PathToUtf8String(mDir / "link/Bank/caf\xC3\xA9", false), real + "/Bank/caf\xC3\xA9");
}
