#pragma once
// The preset search of the browser in three steps: the queries are built
// from the filter state on the message thread, run against the database
// (on the message thread or on the browser's worker), and their rows and
// name sets applied to the model and the views on the message thread. The
// run step touches nothing but the database and the request.
#include "basictools/WorkerThread.h"
#include "juceveloranlib/src/Preset/MessageThread.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// (variation's instrument id, part-1 instrument key, part-2 instrument key).
using InstrumentCombination = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;

// Where one panel group's matching names come from.
enum class MatchingSource
{
    None,
    Query,
    // Types and subtypes read by one query of two columns.
    TypeAndSubtypeQuery,
    // The names of the result rows just read.
    Rows,
};

struct MatchingStep
{
    MatchingSource source = MatchingSource::None;
    std::string query;
};

// The matching-name queries of the shown panel groups, in the order the
// panels hear them: characteristics, variations, types (and subtypes),
// packs, designers.
struct MatchingNamesPlan
{
    MatchingStep characteristics;
    // The characteristics query for a selection that holds many presets,
    // taken when the result rows reach manyRows.
    std::string characteristicsManyQuery;
    std::uint64_t manyRows = 0;
    MatchingStep variations;
    MatchingStep types;
    // The subtypes follow the types (their source is the types').
    bool withSubtypes = false;
    MatchingStep packs;
    MatchingStep designers;
};

struct MatchingNames
{
    std::optional<std::set<std::string>> characteristics;
    std::optional<std::set<std::string>> variations;
    std::optional<std::set<std::string>> types;
    std::optional<std::set<std::string>> subtypes;
    std::optional<std::set<std::string>> packs;
    std::optional<std::set<std::string>> designers;
};

// One run of the preset search, stamped with the controller's generation.
struct PresetListRequest
{
    std::uint64_t generation = 0;
    bool reveal = false;
    std::string resultQuery;
    bool limitToOne = false;
    // The browsing mode the rows are shuffled for (random preset mode).
    std::int32_t mode = 0;
    // Empty: no instrument-combinations query.
    std::string combinationsQuery;
    // The WHERE part of the result query (the base condition).
    std::string baseCondition;
    // Empty unless limitToOne is false.
    MatchingNamesPlan matching;
    // Paged: only the first rows are read with the result query (firstRows
    // of them), then the count and the keys of all rows in order; the
    // others are read by key when shown (rowsQuery, see PresetResultRows).
    bool paged = false;
    std::size_t firstRows = 0;
    std::string countQuery;
    std::string keysQuery;
    std::string rowsQuery;
    // Paged, a search in name order or in the order of a lookup's names
    // (see PlanPresetList): the result query without the rank term (nor the
    // side index's pre-selection), so in an index's order; the first rows
    // are read from it (the rows of the first rank, then of the second)
    // instead. Unless the candidates query (the keys of the presets the
    // search may find, at most walkCandidates) gives fewer: every query
    // then names those keys in place of searchCandidatesCondition, so that
    // the side index is read once, and the result query sorts them.
    std::string rankedRowsQuery;
    std::string searchCandidatesQuery;
    std::string searchCandidatesCondition;
    std::size_t walkCandidates = 0;
    // The conditions pick their rows through the side index of the searched
    // texts: the changes it has noted are applied after the request.
    bool searchIndexed = false;
    // Paged: one row of the count of rows (the count query's) and the
    // distinct type, subtype, pack and designer keys of all rows, each a
    // comma-separated list, read before the sorted keys so that the panels
    // need not wait for them. Empty: the count has its own query and the
    // names come with the keys.
    std::string rowNamesQuery;
};

struct PresetListResult
{
    // Paged: the first rows only.
    std::vector<PresetResultRow> rows;
    // Paged: the count of all rows and their keys in order (none in a
    // first page handed over ahead).
    std::size_t count = 0;
    std::vector<std::int32_t> keys;
    // Handed over ahead of the keys (and of the combinations and the names
    // unless withNames).
    bool firstPage = false;
    // False in a first page handed over before its count was read: count
    // is then its rows' (the same rows follow with the count).
    bool countKnown = true;
    // The combinations and the names are in this result; the rest of a
    // request whose first page held them has none.
    bool withNames = true;
    std::set<InstrumentCombination> combinations;
    MatchingNames names;
};

// The names of all result rows that the Rows sources take, read with the
// keys when only some rows are read.
struct ResultRowNames
{
    std::unordered_set<std::string> types;
    std::unordered_set<std::string> subtypes;
    std::unordered_set<std::string> packs;
    std::unordered_set<std::string> designers;
};

// The matching names of the plan; rows are the result rows the plan's Rows
// sources read (rowNames in their place when given), rowCount the count of
// all result rows (rows' size when none).
MatchingNames RunMatchingNames(Database& database, const MatchingNamesPlan& plan,
                               const std::vector<PresetResultRow>& rows,
                               std::optional<std::size_t> rowCount = std::nullopt,
                               const ResultRowNames* rowNames = nullptr);
// The result rows, the combinations and the matching names of the request;
// only the rows when overtaken says so once they are read. A paged request
// hands its first rows to firstPage (when given and more rows follow) as
// soon as they are read, then again with their count (and the names when
// read apart from the keys), before it reads the rest.
PresetListResult RunPresetList(Database& database, const PresetListRequest& request,
                               const std::function<bool()>& overtaken = {},
                               const std::function<void(PresetListResult&&)>& firstPage = {});

// Runs the newest request on a thread with its own database connection and
// hands the result to the message thread. A request not yet started is
// replaced by a newer one; a request overtaken while it runs is dropped
// before its names are read. Stop (or destruction) waits for a running
// request and leaves nothing posted that could still reach the receiver.
class PresetListWorker : public WorkerThread<PresetListWorker>
{
public:
    // Called on the message thread with a finished request (a paged one
    // first with its first rows, result.firstPage); failed: the worker has
    // no connection of its own and ran nothing.
    using Receiver = std::function<void(PresetListRequest&&, PresetListResult&&, bool failed)>;

    PresetListWorker(Database& database, std::shared_ptr<IMessageThread> messageThread, Receiver receiver);
    ~PresetListWorker() override;
    PresetListWorker(const PresetListWorker&) = delete;
    PresetListWorker& operator=(const PresetListWorker&) = delete;

    // From the message thread. Starts the thread at the first request;
    // false when it cannot be started (the caller runs the request itself).
    bool Post(PresetListRequest request);
    // Waits for a running request; what it or an earlier one posted no
    // longer reaches the receiver.
    void Shutdown();
    // Rows the message thread no longer needs, freed on the worker.
    void Discard(std::vector<PresetResultRow>&& rows);

    // WorkerThread steps.
    void DoWork();
    void OnWorkerStart();
    void OnWorkerExit();

private:
    void HandOver(PresetListRequest&& request, PresetListResult&& result, bool failed);

    Database& mDatabase;
    std::shared_ptr<IMessageThread> mMessageThread;
    // Shared with the posted hand-overs: cleared by Shutdown.
    std::shared_ptr<std::atomic<bool>> mAlive = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<Receiver> mReceiver;
    std::mutex mRequestMutex;
    std::optional<PresetListRequest> mPending;
    std::vector<std::vector<PresetResultRow>> mDiscarded;
    // The newest generation posted; a running request of an older one stops.
    std::atomic<std::uint64_t> mNewest{0};
    // The worker's own, for the thread's life.
    std::optional<ScopedThreadConnection> mConnection;
    bool mHasConnection = false;
};
} // namespace Veloran::JuceVeloranLib
