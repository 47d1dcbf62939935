/*
 * Turns a PresetListRequest into rows, count, keys and matching names, either directly through
 * RunPresetList or on a worker thread. RunPresetList first tries to narrow a search to its
 * candidate keys, then reads a page or all rows, then the combinations and names, asking the
 * overtaken callback between the expensive reads. The worker keeps a single pending slot under a
 * mutex: Post fills it and wakes the thread, DoWork empties it and runs it, and HandOver sends
 * results to the message thread. A generation counter decides whether a result still counts, and a
 * shared flag mutes hand-overs after Shutdown.
 */
#include "juceveloranlib/src/PresetBrowser/PresetListWorker.h"

#include "basictools/Log.h"
#include "basictools/StringUtils.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/PresetBrowser/DatabaseSchema.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserControllerReaders.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kDatabaseChannel = "database";

std::set<std::string> NamesOfQuery(Database& database, const std::string& query)
{
    std::set<std::string> names;
    database.execute(query, MatchingNamesRowCallback, &names);
    return names;
}

// Few distinct names among many rows: hashed first, ordered once.
template <typename Include>
std::set<std::string> NamesOfRows(const std::vector<PresetResultRow>& rows, std::string PresetDataId::*name,
                                  Include include)
{
    // The views point into the strings of rows, which outlive this set; the strings are copied
    // only once per distinct name, when the ordered set is built on return.
    std::unordered_set<std::string_view> distinct;
    for (const PresetResultRow& row : rows)
        if (include(row))
            distinct.insert(row.mId.*name);
    return {distinct.begin(), distinct.end()};
}

std::set<std::string> NamesOfRows(const std::vector<PresetResultRow>& rows, std::string PresetDataId::*name)
{
    return NamesOfRows(rows, name, [](const PresetResultRow&) { return true; });
}

std::set<std::string> Ordered(const std::unordered_set<std::string>& names)
{
    return {names.begin(), names.end()};
}

// An empty optional means the step has no source here, while an engaged but empty set means the
// source was read and gave no names. rowNames, when given, replaces rows, because rows may hold
// only the first page.
std::optional<std::set<std::string>> RunStep(Database& database, const MatchingStep& step,
                                             const std::vector<PresetResultRow>& rows,
                                             std::string PresetDataId::*rowName,
                                             const std::unordered_set<std::string>* rowNames)
{
    switch (step.source)
    {
    case MatchingSource::Query:
        return NamesOfQuery(database, step.query);
    case MatchingSource::Rows:
        return rowNames != nullptr ? Ordered(*rowNames) : NamesOfRows(rows, rowName);
    default:
        return std::nullopt;
    }
}
} // namespace

MatchingNames RunMatchingNames(Database& database, const MatchingNamesPlan& plan,
                               const std::vector<PresetResultRow>& rows, std::optional<std::size_t> rowCount,
                               const ResultRowNames* rowNames)
{
    MatchingNames names;
    if (plan.characteristics.source == MatchingSource::Query)
    {
        // The total count decides, not the rows at hand: with manyRows 5000, a page of 100 rows
        // and rowCount 12000, the query for many is taken. Without a rowCount the size of rows is
        // compared, and an empty query for many leaves the ordinary one in use.
        const bool many = !plan.characteristicsManyQuery.empty() && rowCount.value_or(rows.size()) >= plan.manyRows;
        names.characteristics =
            NamesOfQuery(database, many ? plan.characteristicsManyQuery : plan.characteristics.query);
    }
    // ResultRowNames carries no variation names, so a Rows source for the variations reads the
    // given rows themselves.
    names.variations = RunStep(database, plan.variations, rows, &PresetDataId::mName, nullptr);
    switch (plan.types.source)
    {
    case MatchingSource::Rows:
        names.types = rowNames != nullptr ? Ordered(rowNames->types) : NamesOfRows(rows, &PresetDataId::mType);
        // Without withSubtypes the subtypes stay unset rather than empty. Rows that have no
        // subtype are left out, so their mSubtype text never becomes a name.
        if (plan.withSubtypes)
            names.subtypes = rowNames != nullptr
                                 ? Ordered(rowNames->subtypes)
                                 : NamesOfRows(rows, &PresetDataId::mSubtype,
                                               [](const PresetResultRow& row) { return row.hasSubtype; });
        break;
    case MatchingSource::TypeAndSubtypeQuery:
    {
        // One pass fills both sets, so types and subtypes are set together here, whatever
        // withSubtypes says.
        TypeAndSubtypeNames both;
        database.execute(plan.types.query, TypeAndSubtypeNamesRowCallback, &both);
        names.types = std::move(both.types);
        names.subtypes = std::move(both.subtypes);
        break;
    }
    case MatchingSource::Query:
        names.types = NamesOfQuery(database, plan.types.query);
        break;
    default:
        break;
    }
    names.packs = RunStep(database, plan.packs, rows, &PresetDataId::mPackName, rowNames ? &rowNames->packs : nullptr);
    names.designers = RunStep(database, plan.designers, rows, &PresetDataId::mSoundDesigner,
                              rowNames ? &rowNames->designers : nullptr);
    return names;
}

namespace
{
// Lets one row callback fill two targets. It holds only references, so the key vector and the name
// sets must outlive the query it is passed to.
struct KeysAndNames
{
    std::vector<std::int32_t>& keys;
    ResultRowNames& names;
};

// Columns: key, favourite, type, subtype, pack, designer (then the rank).
int KeysAndNamesCallback(void* data, int columnCount, char** values, char** names)
{
    auto* target = static_cast<KeysAndNames*>(data);
    PresetKeyRowCallback(&target->keys, columnCount, values, names);
    // A keys query with fewer than six columns still delivers its keys; only the names are left
    // out.
    if (columnCount < 6)
        return 0;
    const auto add = [values](std::unordered_set<std::string>& set, int column) {
        // A column may be null, for instance for a row without a subtype; it adds nothing, and
        // building a std::string from a null pointer would be undefined.
        if (values[column] != nullptr)
            set.emplace(values[column]);
    };
    add(target->names.types, 2);
    add(target->names.subtypes, 3);
    add(target->names.packs, 4);
    add(target->names.designers, 5);
    return 0;
}

// One row: the count of rows, then the distinct type, subtype, pack and
// designer keys of all rows, each as a comma-separated list.
struct CountAndKeys
{
    // Tells a query that ran but gave no usable row from one that really counted zero rows.
    bool read = false;
    std::uint64_t count = 0;
    std::string keys[4];
};

int CountAndKeysCallback(void* data, int columnCount, char** values, char**)
{
    auto* target = static_cast<CountAndKeys*>(data);
    // With too few columns read stays false, so ReadCountAndNames reports failure and the caller
    // turns to the separate count query.
    if (columnCount < 5)
        return 1;
    target->read = true;
    target->count = values[0] != nullptr ? std::strtoull(values[0], nullptr, 10) : 0;
    // keys[0] comes from column 1, since column 0 is the count. A null list becomes an empty one.
    for (int column = 0; column < 4; ++column)
        target->keys[column] = values[column + 1] != nullptr ? values[column + 1] : "";
    return 0;
}

// The keys of a list as numbers again: nothing but them reaches the lookup.
std::optional<std::string> KeyList(const std::string& keys)
{
    // Each piece is parsed and written anew, so "3,7,12" comes back as "3,7,12", while a single
    // piece that ReadStrictInt32 refuses discards the whole list. The result can therefore be
    // pasted into an IN clause.
    std::vector<std::string> pieces;
    SplitString(keys, pieces, ",");
    std::string list;
    for (const std::string& piece : pieces)
    {
        const std::optional<std::int32_t> key = ReadStrictInt32(piece.c_str());
        if (!key)
            return std::nullopt;
        if (!list.empty())
            list += ',';
        list += std::to_string(*key);
    }
    return list;
}

int NameCallback(void* data, int columnCount, char** values, char**)
{
    if (columnCount >= 1 && values[0] != nullptr)
        static_cast<std::unordered_set<std::string>*>(data)->emplace(values[0]);
    return 0;
}

// The count and the names of all rows in one pass over them (no row is
// sorted or grouped), the names then looked up by key; false when a query
// fails.
bool ReadCountAndNames(Database& database, const std::string& query, std::uint64_t& count, ResultRowNames& names)
{
    CountAndKeys read;
    // Both checks are needed: the query can succeed without delivering a row.
    if (database.execute(query, CountAndKeysCallback, &read) != 0 || !read.read)
        return false;
    // The tables, the sets below and the key columns share one order. With keys[2] holding "4,9",
    // the names of keys 4 and 9 are read from Packs into names.packs. Changing one order means
    // changing all three, and the column order of the query too.
    static constexpr const char* kLookups[] = {"Types_V2", "Subtypes_V2", "Packs", "Sound_Designers"};
    std::unordered_set<std::string>* const sets[] = {&names.types, &names.subtypes, &names.packs, &names.designers};
    for (int column = 0; column < 4; ++column)
    {
        const std::optional<std::string> keys = KeyList(read.keys[column]);
        if (!keys)
            return false;
        if (keys->empty())
            continue;
        if (database.execute(std::string("SELECT name FROM ") + kLookups[column] + " WHERE key_id IN (" + *keys + ")",
                             NameCallback, sets[column]) != 0)
            return false;
    }
    // Written only after each lookup has succeeded, so a false return leaves count untouched. The
    // name sets may be partly filled by then, and the caller has to empty them.
    count = read.count;
    return true;
}

// The combinations and the matching names of the request.
void RunNames(Database& database, const PresetListRequest& request, PresetListResult& result,
              const ResultRowNames* rowNames)
{
    if (!request.combinationsQuery.empty())
        database.execute(request.combinationsQuery, InstrumentCombinationRowCallback, &result.combinations);
    CTiming names("Time to UpdateSmartFilledMatchingNames", 1, true);
    result.names = RunMatchingNames(database, request.matching, result.rows, result.count, rowNames);
}

// The first rows of a search from its query in name order: the rows of
// the first rank come first, so the read stops once they fill the page;
// those of the second rank follow them. False when the query fails.
bool ReadRankedFirstRows(Database& database, const std::string& query, std::size_t firstRows,
                         std::vector<PresetResultRow>& rows)
{
    // Stepped by hand instead of through execute, so that reading can end as soon as the page is
    // full.
    Statement statement(database, query);
    if (!statement.IsValid())
        return false;
    const int columns = statement.ColumnCount();
    int rankColumn = -1;
    for (int column = 0; column < columns; ++column)
        if (statement.ColumnName(column) == "search_found")
            rankColumn = column;
    // Without a search_found column the ranks cannot be told apart; the caller then falls back on
    // the sorted result query.
    if (rankColumn < 0)
        return false;
    // Rows of the second rank wait here until the walk ends. With firstRows 3 and ranks 2, 1, 2, 1
    // in reading order, the page becomes the two rows of rank 1 followed by the first of rank 2.
    std::vector<PresetResultRow> second;
    std::vector<std::string> texts(static_cast<std::size_t>(columns));
    std::vector<char*> values(static_cast<std::size_t>(columns));
    // Starts as kOk so that a loop that never steps, with firstRows 0, does not count as an error.
    std::int32_t result = Sqlite::kOk;
    while (rows.size() < firstRows && (result = statement.Step()) == Sqlite::kRow)
    {
        const bool first = statement.ColumnText(rankColumn) == "1";
        // The page can take at most firstRows rows of the second rank, so further ones are skipped
        // without reading their columns.
        if (!first && second.size() >= firstRows)
            continue;
        for (int column = 0; column < columns; ++column)
        {
            const auto at = static_cast<std::size_t>(column);
            // The callback expects C strings, so texts owns a copy of each column and values
            // points into it. The pointers hold until the next row overwrites the texts, hence the
            // callback runs within the same turn.
            texts[at] = statement.ColumnText(column);
            values[at] = statement.IsNull(column) ? nullptr : texts[at].data();
        }
        PresetResultRowsCallback(first ? &rows : &second, columns, values.data(), nullptr);
    }
    // kRow here means the page filled up before the query ended, which is a success like kDone.
    if (result != Sqlite::kRow && result != Sqlite::kDone && result != Sqlite::kOk)
    {
        // The caller appends the rows of the fallback query to this same vector, so a partial read
        // must not stay in it.
        rows.clear();
        return false;
    }
    for (std::size_t i = 0; i < second.size() && rows.size() < firstRows; ++i)
        rows.push_back(std::move(second[i]));
    return true;
}

// The first rows, their count and the keys of all rows; the names of all
// rows with the keys, or before them when the request reads them apart
// (then the combinations and the matching names are run). A first page
// goes to firstPage twice: its rows as soon as they are read, then with
// their count and, when read apart, the names.
void RunPagedRows(Database& database, const PresetListRequest& request, PresetListResult& result,
                  ResultRowNames& rowNames, const std::function<bool()>& overtaken,
                  const std::function<void(PresetListResult&&)>& firstPage, bool& namesRun)
{
    result.rows.reserve(request.firstRows);
    const bool walk = !request.rankedRowsQuery.empty();
    // A LIMIT is appended to the text, so the result query must end where one may follow, without
    // a LIMIT or semicolon of its own.
    if (!walk || !ReadRankedFirstRows(database, request.rankedRowsQuery, request.firstRows, result.rows))
        database.execute(request.resultQuery + " LIMIT " + std::to_string(request.firstRows), PresetResultRowsCallback,
                         &result.rows);
    // A page that is not full holds all rows: with firstRows 100 and 40 rows read, the count is 40
    // and the keys and names come from those rows without another query. Exactly 100 rows still
    // take the longer path, since more may follow. firstPage is not called here; the caller runs
    // the names and returns the whole result.
    if (result.rows.size() < request.firstRows)
    {
        result.count = result.rows.size();
        for (const PresetResultRow& row : result.rows)
        {
            result.keys.push_back(row.presetKey);
            rowNames.types.insert(row.mId.mType);
            if (row.hasSubtype)
                rowNames.subtypes.insert(row.mId.mSubtype);
            rowNames.packs.insert(row.mId.mPackName);
            rowNames.designers.insert(row.mId.mSoundDesigner);
        }
        return;
    }
    // The rows are shown while their count and names are read: the count
    // reads every row.
    if (firstPage)
    {
        PresetListResult ahead;
        // Copied, not moved: the same rows are needed for the second hand-over and for the final
        // result.
        ahead.rows = result.rows;
        ahead.count = result.rows.size();
        ahead.firstPage = true;
        ahead.countKnown = false;
        ahead.withNames = false;
        firstPage(std::move(ahead));
    }
    if (overtaken && overtaken())
        return;
    // The names and the count in one pass over the rows; a failed names
    // query leaves the count to its own query and the names to the keys.
    std::uint64_t rowCount = 0;
    if (!request.rowNamesQuery.empty() && ReadCountAndNames(database, request.rowNamesQuery, rowCount, rowNames))
    {
        // The count never falls below the rows already read, for example when the table shrank
        // between the two queries.
        result.count = std::max<std::size_t>(static_cast<std::size_t>(rowCount), result.rows.size());
        RunNames(database, request, result, &rowNames);
        namesRun = true;
    }
    else
    {
        // Drops names a failed ReadCountAndNames may have left behind; the keys query below
        // collects them afresh.
        rowNames = {};
        std::uint64_t count = 0;
        database.execute(request.countQuery, UnsignedValueCallback, &count);
        result.count = std::max<std::size_t>(static_cast<std::size_t>(count), result.rows.size());
    }
    if (firstPage && !(overtaken && overtaken()))
    {
        PresetListResult ahead;
        ahead.rows = result.rows;
        ahead.count = result.count;
        ahead.firstPage = true;
        ahead.withNames = namesRun;
        if (namesRun)
        {
            // The names travel once, with this page. Clearing them and withNames in result tells
            // the receiver that the final result carries none and that those it already has stay
            // valid. Without a firstPage callback they remain in result.
            ahead.combinations = std::move(result.combinations);
            ahead.names = std::move(result.names);
            result.combinations.clear();
            result.names = {};
            result.withNames = false;
        }
        firstPage(std::move(ahead));
    }
    if (overtaken && overtaken())
        return;
    result.keys.reserve(result.count);
    if (namesRun)
        database.execute(request.keysQuery, PresetKeyRowCallback, &result.keys);
    else
    {
        // The names were not read apart, so the keys query gathers them on its way, and
        // RunPresetList runs the matching names afterwards.
        KeysAndNames target{result.keys, rowNames};
        database.execute(request.keysQuery, KeysAndNamesCallback, &target);
    }
    // Without keys (a failed read) the rows read them again when shown.
    if (!result.keys.empty())
        result.count = std::max(result.keys.size(), result.rows.size());
}
} // namespace

namespace
{
// The presets a search may find, read once: many, and the first rows are
// walked along the order's index; few, and every query of the request names
// their keys instead of reading the side index again. Nothing to change
// when the request has no candidates query or it fails.
std::optional<PresetListRequest> WithSearchCandidates(Database& database, const PresetListRequest& request)
{
    if (request.searchCandidatesQuery.empty() || request.searchCandidatesCondition.empty())
        return std::nullopt;
    Statement statement(database, request.searchCandidatesQuery);
    if (!statement.IsValid())
        return std::nullopt;
    std::string keys;
    std::size_t count = 0;
    std::int32_t step = Sqlite::kOk;
    while ((step = statement.Step()) == Sqlite::kRow)
    {
        const std::string key = statement.ColumnText(0);
        // The keys are pasted into SQL text, so anything but digits and minus signs, an empty text
        // included, gives up the narrowing and leaves the request as it was.
        if (key.empty() || key.find_first_not_of("-0123456789") != std::string::npos)
            return std::nullopt;
        keys += (count++ == 0 ? "" : ",") + key;
    }
    if (step != Sqlite::kDone && step != Sqlite::kOk)
        return std::nullopt;
    PresetListRequest named(request);
    named.searchCandidatesQuery.clear();
    // With walkCandidates 500, 500 keys keep rankedRowsQuery and the first rows are walked, while
    // 499 keys go on to the replacement below.
    if (count >= request.walkCandidates)
        return named;
    // An empty rankedRowsQuery makes RunPagedRows use the sorted result query, which is cheap for
    // so few keys.
    named.rankedRowsQuery.clear();
    // Each query holding the condition must know the alias pi. With no candidates the list is
    // empty, which SQLite accepts and which matches no row.
    const std::string condition = "pi.key_id IN (" + keys + ")";
    // A new query field that contains searchCandidatesCondition has to be added to this list, or
    // it keeps reading the side index. Queries without the condition pass through unchanged.
    for (std::string* query :
         {&named.resultQuery, &named.combinationsQuery, &named.baseCondition, &named.countQuery, &named.keysQuery,
          &named.rowsQuery, &named.rowNamesQuery, &named.matching.characteristics.query,
          &named.matching.characteristicsManyQuery, &named.matching.variations.query, &named.matching.types.query,
          &named.matching.packs.query, &named.matching.designers.query})
        ReplaceAll(*query, request.searchCandidatesCondition, condition);
    return named;
}
} // namespace

PresetListResult RunPresetList(Database& database, const PresetListRequest& given,
                               const std::function<bool()>& overtaken,
                               const std::function<void(PresetListResult&&)>& firstPage)
{
    CTiming timing("Time to filterPresetList", 1, true);
    const std::optional<PresetListRequest> named = WithSearchCandidates(database, given);
    // Only a reference, so named has to live as long as request. The caller's own request is never
    // altered.
    const PresetListRequest& request = named ? *named : given;
    PresetListResult result;
    const bool paged = request.paged && !request.limitToOne;
    ResultRowNames rowNames;
    bool namesRun = false;
    if (paged)
        RunPagedRows(database, request, result, rowNames, overtaken, firstPage, namesRun);
    else
    {
        result.rows.reserve(10000);
        database.execute(request.resultQuery, PresetResultRowsCallback, &result.rows);
        result.count = result.rows.size();
    }
    // The last check before the names, which may take several queries; an overtaken run returns
    // with its rows alone.
    if (request.limitToOne || namesRun || (overtaken && overtaken()))
        return result;
    // An unpaged run holds all rows, so the Rows sources can read them directly and need no
    // rowNames.
    RunNames(database, request, result, paged ? &rowNames : nullptr);
    return result;
}

// ---------------------------------------------------------------- worker

PresetListWorker::PresetListWorker(Database& database, std::shared_ptr<IMessageThread> messageThread, Receiver receiver)
    : mDatabase(database), mMessageThread(std::move(messageThread)),
      mReceiver(std::make_shared<Receiver>(std::move(receiver)))
{}

// The derived members, such as the mutex and the connection, are destroyed before the WorkerThread
// base, so the thread has to be stopped here.
PresetListWorker::~PresetListWorker()
{
    Shutdown();
}

bool PresetListWorker::Post(PresetListRequest request)
{
    if (!mAlive->load())
        return false;
    // Set before the slot is filled, so a running older request sees itself overtaken at the
    // earliest moment.
    mNewest = request.generation;
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mPending = std::move(request);
        mWorkPending = true;
    }
    if (!IsRunning())
    {
        try
        {
            Start("PresetSearch");
        }
        catch (const std::system_error& failure)
        {
            VLOG(kDatabaseChannel, kLogError, "The preset search thread cannot start: ", failure.what());
            // The caller runs the request itself after a false return, so it is withdrawn here;
            // otherwise a later successful start could run it again.
            std::lock_guard<std::mutex> lock(mRequestMutex);
            mPending.reset();
            mWorkPending = false;
            return false;
        }
    }
    Wake();
    return true;
}

// When the thread is not running, the rows are not moved from and stay with the caller to free.
void PresetListWorker::Discard(std::vector<PresetResultRow>&& rows)
{
    if (rows.empty() || !IsRunning())
        return;
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mDiscarded.push_back(std::move(rows));
        mWorkPending = true;
    }
    Wake();
}

void PresetListWorker::Shutdown()
{
    // Cleared before Stop, so that Post refuses new requests and hand-overs already queued on the
    // message thread do nothing when their turn comes.
    mAlive->store(false);
    Stop();
    std::lock_guard<std::mutex> lock(mRequestMutex);
    mPending.reset();
}

void PresetListWorker::OnWorkerStart()
{
    try
    {
        // Opened on the worker thread itself. If that fails the thread keeps running, and DoWork
        // hands each request back with failed set.
        mConnection.emplace(mDatabase);
        mHasConnection = true;
    }
    catch (const std::exception& error)
    {
        VLOG(kDatabaseChannel, kLogError, "The preset search thread has no connection: ", error.what());
        mHasConnection = false;
    }
}

void PresetListWorker::OnWorkerExit()
{
    mConnection.reset();
}

void PresetListWorker::DoWork()
{
    std::optional<PresetListRequest> request;
    std::vector<std::vector<PresetResultRow>> discarded;
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        // Swapping under the lock empties the slot, so a Post during the run can fill it and set
        // mWorkPending again without being lost.
        request.swap(mPending);
        discarded.swap(mDiscarded);
        mWorkPending = false;
    }
    // Freed after the lock is released, so a large batch does not hold up a Post on the message
    // thread.
    discarded = {};
    // A wake-up from Discard alone brings no request.
    if (!request || mStop)
        return;
    PresetListResult result;
    const bool failed = !mHasConnection;
    if (!failed)
    {
        try
        {
            const std::uint64_t generation = request->generation;
            // Compares with the generation copied above, and also gives way when the thread is
            // being stopped, so Shutdown need not wait for the remaining queries.
            const auto overtaken = [this, generation] { return generation != mNewest.load() || mStop.load(); };
            result = RunPresetList(mDatabase, *request, overtaken, [&](PresetListResult&& ahead) {
                // The request is copied because the run still reads it and the final hand-over
                // needs it; only the page itself is moved.
                if (!overtaken())
                    HandOver(PresetListRequest(*request), std::move(ahead), false);
            });
        }
        catch (const std::exception& error)
        {
            VLOG(kDatabaseChannel, kLogError, "The preset search failed: ", error.what());
            result = {};
        }
    }
    // Read now, because the hand-over below moves the request away.
    const bool searchIndexed = request->searchIndexed && !failed;
    // Overtaken meanwhile: the newer request hands back instead.
    if (request->generation == mNewest.load() && !mStop)
        HandOver(std::move(*request), std::move(result), failed);
    // After the hand-over, and never waiting for another writer of the file:
    // the next request may be posted meanwhile.
    if (searchIndexed && !mStop)
    {
        try
        {
            PresetDatabaseSchema::ApplySearchIndexChanges(mDatabase, false);
        }
        catch (const std::exception& error)
        {
            // The result has already been handed over, so a failure here costs no more than a
            // warning.
            VLOG(kDatabaseChannel, kLogWarning, "The search index was not brought up to date: ", error.what());
        }
    }
}

void PresetListWorker::HandOver(PresetListRequest&& request, PresetListResult&& result, bool failed)
{
    // The closure takes shared pointers instead of this, since it may still sit in the message
    // queue after the worker is destroyed.
    const std::shared_ptr<std::atomic<bool>> alive = mAlive;
    const std::shared_ptr<Receiver> receiver = mReceiver;
    // Request and result sit behind shared pointers so that the closure can be copied, as a
    // std::function requires, without copying the rows.
    auto handOver = [alive, receiver, request = std::make_shared<PresetListRequest>(std::move(request)),
                     result = std::make_shared<PresetListResult>(std::move(result)), failed]() mutable {
        // Runs on the message thread, where Shutdown is called too.
        if (!alive->load())
            return;
        (*receiver)(std::move(*request), std::move(*result), failed);
    };
    if (!mMessageThread->Post(std::move(handOver)))
        VLOG(kDatabaseChannel, kLogError, "The preset search result has no message thread to go to");
}
} // namespace Veloran::JuceVeloranLib
