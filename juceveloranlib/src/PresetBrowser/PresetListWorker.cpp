#include "juceveloranlib/src/PresetBrowser/PresetListWorker.h"

#include "basictools/Log.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserControllerReaders.h"

#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>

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

std::optional<std::set<std::string>> RunStep(Database& database, const MatchingStep& step,
                                             const std::vector<PresetResultRow>& rows,
                                             std::string PresetDataId::*rowName)
{
    switch (step.source)
    {
    case MatchingSource::Query:
        return NamesOfQuery(database, step.query);
    case MatchingSource::Rows:
        return NamesOfRows(rows, rowName);
    default:
        return std::nullopt;
    }
}
} // namespace

MatchingNames RunMatchingNames(Database& database, const MatchingNamesPlan& plan,
                               const std::vector<PresetResultRow>& rows)
{
    MatchingNames names;
    if (plan.characteristics.source == MatchingSource::Query)
    {
        const bool many = !plan.characteristicsManyQuery.empty() && rows.size() >= plan.manyRows;
        names.characteristics =
            NamesOfQuery(database, many ? plan.characteristicsManyQuery : plan.characteristics.query);
    }
    names.variations = RunStep(database, plan.variations, rows, &PresetDataId::mName);
    switch (plan.types.source)
    {
    case MatchingSource::Rows:
        names.types = NamesOfRows(rows, &PresetDataId::mType);
        if (plan.withSubtypes)
            names.subtypes =
                NamesOfRows(rows, &PresetDataId::mSubtype, [](const PresetResultRow& row) { return row.hasSubtype; });
        break;
    case MatchingSource::TypeAndSubtypeQuery:
    {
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
    names.packs = RunStep(database, plan.packs, rows, &PresetDataId::mPackName);
    names.designers = RunStep(database, plan.designers, rows, &PresetDataId::mSoundDesigner);
    return names;
}

PresetListResult RunPresetList(Database& database, const PresetListRequest& request,
                               const std::function<bool()>& overtaken)
{
    CTiming timing("Time to filterPresetList", 1, true);
    PresetListResult result;
    result.rows.reserve(10000);
    database.execute(request.resultQuery, PresetResultRowsCallback, &result.rows);
    if (request.limitToOne || (overtaken && overtaken()))
        return result;
    if (!request.combinationsQuery.empty())
        database.execute(request.combinationsQuery, InstrumentCombinationRowCallback, &result.combinations);
    CTiming names("Time to UpdateSmartFilledMatchingNames", 1, true);
    result.names = RunMatchingNames(database, request.matching, result.rows);
    return result;
}

// ---------------------------------------------------------------- worker

PresetListWorker::PresetListWorker(Database& database, std::shared_ptr<IMessageThread> messageThread, Receiver receiver)
    : mDatabase(database), mMessageThread(std::move(messageThread)),
      mReceiver(std::make_shared<Receiver>(std::move(receiver)))
{}

PresetListWorker::~PresetListWorker()
{
    Shutdown();
}

bool PresetListWorker::Post(PresetListRequest request)
{
    if (!mAlive->load())
        return false;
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
            std::lock_guard<std::mutex> lock(mRequestMutex);
            mPending.reset();
            mWorkPending = false;
            return false;
        }
    }
    Wake();
    return true;
}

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
    mAlive->store(false);
    Stop();
    std::lock_guard<std::mutex> lock(mRequestMutex);
    mPending.reset();
}

void PresetListWorker::OnWorkerStart()
{
    try
    {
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
        request.swap(mPending);
        discarded.swap(mDiscarded);
        mWorkPending = false;
    }
    discarded = {};
    if (!request || mStop)
        return;
    PresetListResult result;
    const bool failed = !mHasConnection;
    if (!failed)
    {
        try
        {
            const std::uint64_t generation = request->generation;
            result = RunPresetList(mDatabase, *request,
                                   [this, generation] { return generation != mNewest.load() || mStop.load(); });
        }
        catch (const std::exception& error)
        {
            VLOG(kDatabaseChannel, kLogError, "The preset search failed: ", error.what());
            result = {};
        }
    }
    // Overtaken meanwhile: the newer request hands back instead.
    if (request->generation != mNewest.load() || mStop)
        return;
    const std::shared_ptr<std::atomic<bool>> alive = mAlive;
    const std::shared_ptr<Receiver> receiver = mReceiver;
    auto handOver = [alive, receiver, request = std::make_shared<PresetListRequest>(std::move(*request)),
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
