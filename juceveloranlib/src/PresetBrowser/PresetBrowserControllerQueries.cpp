// Result filtering, the filter panels' names and matching names, and the
// name lists of the menus.
#include "basictools/Log.h"
#include "basictools/StringUtils.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/PresetBrowser/DatabaseSchema.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserControllerReaders.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kDatabaseChannel = "database";
constexpr const char* kTimingChannel = "timing";

constexpr const char* kTypesJoin = "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 ";
constexpr const char* kSubtypesJoin = "LEFT OUTER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 ";
constexpr const char* kInstrumentsJoin = "INNER JOIN Instruments i ON i.key_id = pi.instrument_key ";
constexpr const char* kPacksJoin = "INNER JOIN Packs p ON p.key_id = pi.pack ";
constexpr const char* kVariationsJoin =
    "INNER JOIN Variations v ON v.key_id = pi.instrument_variation_key_id LEFT OUTER JOIN Variations v1 ON "
    "v1.key_id = pi.instrument_variation_part1_key_id LEFT OUTER JOIN Variations v2 ON v2.key_id = "
    "pi.instrument_variation_part2_key_id ";
constexpr const char* kDesignersJoin = "INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer ";
constexpr const char* kFeaturedJoin = "LEFT OUTER JOIN Featured f ON f.preset_key = pi.key_id AND f.instrument_key = ";
constexpr const char* kMetadataJoin = " LEFT OUTER JOIN Preset_Metadata metadata ON metadata.preset_key = pi.key_id ";
constexpr const char* kTagsJoin =
    " LEFT JOIN Preset_Tags_V2 pt ON pt.preset_key = pi.key_id LEFT JOIN Tags_V2 tags ON tags.key_id = pt.tag_key ";

// The instrument index of a product row that lies past the table: no restriction.
constexpr std::int32_t kNoInstrument = 91;

constexpr const char* kPresetTable = " FROM Preset_Id pi ";
// What filterPresetList appends to the base condition for selected characteristics.
constexpr const char* kCharacteristicsGroup = " GROUP BY pi.key_id HAVING COUNT(pi.key_id) = ";
// A characteristics names query checks each characteristic for one selected
// preset once the selection holds at least 1/32 of the preset rows: about
// 32 links per characteristic are then read, against one lookup per
// selected preset.
constexpr std::uint64_t kManyPresetsShare = 32;
// The rows read with the result query itself: more than a list shows at
// once, in whole pages; the others are read by key when shown.
constexpr std::size_t kFirstResultRows = 2 * PresetResultRows::kPageRows;
// A search whose order has an index to walk sorts the presets the side
// index gives for it up to this many; past it the order's index is walked.
constexpr std::size_t kWalkCandidates = 3000;

// Table and column names are spliced as they are: only plain identifiers pass.
bool IsIdentifier(const std::string& name)
{
    if (name.empty())
        return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// The query with its preset table replaced by the source (see
// FilterClauses::presetSource); unchanged for an empty source.
std::string WithPresetSource(std::string query, const std::string& source)
{
    if (source.empty())
        return query;
    const std::size_t at = query.find(kPresetTable);
    if (at != std::string::npos)
        query.replace(at, std::char_traits<char>::length(kPresetTable), source);
    return query;
}

// A sort by the names of a lookup table walks that table in name order (its
// LOWER(name) index) and each name's presets through their (instrument,
// key) index, so the first page is read without sorting every preset. The
// lookup's inner join becomes the start of the FROM clause.
struct SortDriver
{
    const char* join;
    const char* from;
};

const SortDriver* SortDriverOf(std::int32_t column)
{
    static const SortDriver types{kTypesJoin, " FROM Types_V2 t CROSS JOIN Preset_Id pi ON pi.type_v2 = t.key_id "};
    static const SortDriver designers{
        kDesignersJoin, " FROM Sound_Designers sd CROSS JOIN Preset_Id pi ON pi.sound_designer = sd.key_id "};
    static const SortDriver packs{kPacksJoin, " FROM Packs p CROSS JOIN Preset_Id pi ON pi.pack = p.key_id "};
    switch (column)
    {
    case 2:
        return &types;
    case 3:
        return &designers;
    case 5:
        return &packs;
    default:
        return nullptr;
    }
}

std::string DrivenBy(std::string query, const SortDriver& driver)
{
    const std::size_t from = query.find(kPresetTable);
    if (from != std::string::npos)
        query.replace(from, std::char_traits<char>::length(kPresetTable), driver.from);
    const std::size_t join = query.find(driver.join);
    if (join != std::string::npos)
        query.erase(join, std::char_traits<char>::length(driver.join));
    return query;
}

// An order read as parts that SQLite merges, each part in the order of an
// index: the liked presets apart from the others (liked first), and the
// featured presets, read from the featured positions' index, apart from the
// others (a featured row's position is NULL for them, last in this order).
// A term a part holds constant is that constant in the part, so the part is
// read in the order of its other terms. Each ORDER BY term becomes a result
// column the merge sorts on, after the columns the rows are read from.
struct MergedOrder
{
    bool likedApart = false;
    bool featuredApart = false;
    // The lookup table each part is read in the name order of.
    const SortDriver* driver = nullptr;
    std::string featuredJoin;
};

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string MergedOrderQuery(const std::string& prefix, const std::string& select, const std::string& joins,
                             const std::string& where, const std::string& orderBy, const MergedOrder& merged)
{
    constexpr const char* kOrderBy = " ORDER BY ";
    if (orderBy.compare(0, std::char_traits<char>::length(kOrderBy), kOrderBy) != 0)
        return {};
    std::vector<std::string> terms;
    int depth = 0;
    std::string term;
    for (const char c : orderBy.substr(std::char_traits<char>::length(kOrderBy)))
    {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (c == ',' && depth == 0)
            terms.push_back(std::exchange(term, {}));
        else
            term += c;
    }
    terms.push_back(term);
    std::vector<std::string> expressions;
    std::string order;
    bool likedTerm = false;
    for (std::size_t i = 0; i < terms.size(); ++i)
    {
        std::string expression = Trimmed(terms[i]);
        std::string direction;
        for (const char* suffix : {" ASC", " DESC"})
        {
            const std::size_t length = std::char_traits<char>::length(suffix);
            if (expression.size() > length && expression.compare(expression.size() - length, length, suffix) == 0)
            {
                direction = suffix;
                expression = Trimmed(expression.substr(0, expression.size() - length));
            }
        }
        likedTerm = likedTerm || expression == "favorite";
        expressions.push_back(expression);
        order += (i == 0 ? kOrderBy : ", ") + std::string("sort_") + std::to_string(i) + direction;
    }
    const std::size_t from = select.find(kPresetTable);
    if (from == std::string::npos || (merged.likedApart && !likedTerm))
        return {};
    std::size_t featuredAt = std::string::npos;
    if (merged.featuredApart)
    {
        featuredAt = joins.find(merged.featuredJoin);
        if (merged.featuredJoin.empty() || featuredAt == std::string::npos)
            return {};
    }
    std::string query = prefix;
    for (const int liked : merged.likedApart ? std::vector<int>{1, 0} : std::vector<int>{-1})
        for (const bool featured : merged.featuredApart ? std::vector<bool>{true, false} : std::vector<bool>{true})
        {
            const bool withoutFeatured = merged.featuredApart && !featured;
            std::string part = select.substr(0, from);
            for (std::size_t i = 0; i < expressions.size(); ++i)
            {
                std::string column = expressions[i];
                if (liked >= 0 && column == "favorite")
                    column = std::to_string(liked);
                else if (withoutFeatured && column.find("f.") != std::string::npos)
                    column = "NULL";
                part += ", " + column + " AS sort_" + std::to_string(i);
            }
            std::ostringstream partWhere(where, std::ios::ate);
            // Read through the lookup's order, the flag is no index's lead
            // (the name order's liked index would be searched per name).
            if (liked >= 0)
                AppendWhereClause(partWhere, (merged.driver != nullptr ? "+pi.favorite = " : "pi.favorite = ") +
                                                 std::to_string(liked));
            if (withoutFeatured)
                AppendWhereClause(partWhere, "f.preset_key IS NULL");
            if (merged.featuredApart && featured)
            {
                std::string otherJoins = joins;
                otherJoins.erase(featuredAt, merged.featuredJoin.size());
                part += " FROM Featured f CROSS JOIN Preset_Id pi ON pi.key_id = f.preset_key AND " +
                        merged.featuredJoin.substr(merged.featuredJoin.find("f.instrument_key")) + otherJoins +
                        partWhere.str() + " ";
            }
            else
                part += std::string(kPresetTable) + joins + partWhere.str() + " ";
            if (merged.driver != nullptr)
                part = DrivenBy(part, *merged.driver);
            query += (query.size() == prefix.size() ? "" : " UNION ALL ") + part;
        }
    return query + order;
}

// The result columns without their DISTINCT. Each base join meets at most
// one row (a preset's featured rows differ in their position), so without
// further joins or another preset source every row is a different one, and
// the DISTINCT would only cost SQLite a sort of all rows.
std::string WithoutDistinctRows(std::string query)
{
    constexpr const char* kDistinctKey = "SELECT DISTINCT(pi.key_id),";
    const std::size_t at = query.find(kDistinctKey);
    if (at != std::string::npos)
        query.replace(at, std::char_traits<char>::length(kDistinctKey), "SELECT pi.key_id,");
    return query;
}

std::vector<std::string> CollectNames(Database& database, const std::string& query)
{
    std::vector<std::string> names;
    std::int32_t count = -1;
    AllColumnsTarget target{&names, &count};
    database.execute(query, CollectAllColumnsCallback, &target);
    return names;
}

// All joins of a full preset query, before the panels' own.
} // namespace

std::string FullJoins(std::int32_t instrumentKey)
{
    return std::string(kTypesJoin) + kSubtypesJoin + kInstrumentsJoin + kPacksJoin + kVariationsJoin + kDesignersJoin +
           kFeaturedJoin + std::to_string(instrumentKey) + " ";
}

namespace
{
// The joins a count of result rows needs: the inner ones (a missing lookup
// row drops the preset) and the featured rows (a preset featured twice is
// two rows). The other outer joins meet one row at most, unless a condition
// names them.
std::string CountJoins(std::int32_t instrumentKey, const std::string& conditions)
{
    for (const char* alias : {"st.", "v1.", "v2."})
        if (conditions.find(alias) != std::string::npos)
            return FullJoins(instrumentKey);
    return std::string(kTypesJoin) + kInstrumentsJoin + kPacksJoin +
           "INNER JOIN Variations v ON v.key_id = pi.instrument_variation_key_id " + kDesignersJoin + kFeaturedJoin +
           std::to_string(instrumentKey) + " ";
}
} // namespace

// ---------------------------------------------------------------- filter clauses

InstrumentFilter PresetBrowserController::BuildInstrumentFilter(const std::vector<std::string>& instrumentKeys,
                                                                bool flag)
{
    return Veloran::JuceVeloranLib::BuildInstrumentFilter(instrumentKeys, flag);
}

void PresetBrowserController::BuildFilterClauses(const std::string& searchText, FilterClauses& clauses, bool namesMode)
{
    clauses.extraCondition.clear();
    if (namesMode)
        clauses.typesCondition.clear();
    else
    {
        // The selection's joins become the preset source: the same rows,
        // reached through the selected characteristics' links.
        std::string characteristicJoins;
        mCharacteristicsController.AppendCondition(" AND ", clauses.characteristicsCondition, characteristicJoins);
        if (!characteristicJoins.empty())
        {
            clauses.presetSource = mCharacteristicsController.BuildLinksSource();
            if (clauses.presetSource.empty())
                clauses.joins += characteristicJoins;
        }
        mPacksController.AppendCondition(" OR ", clauses.packsCondition, clauses.joins);
        mTypesController.AppendCondition(" OR ", clauses.typesCondition, clauses.joins);
        mVariationsController.AppendCondition(" OR ", clauses.variationsCondition, clauses.joins);
        mDesignersController.AppendCondition(" OR ", clauses.designersCondition, clauses.joins);
    }

    const InstrumentFilter instruments = BuildInstrumentFilter(mModel.mInstrumentKeys, true);
    clauses.instrumentPrefix = instruments.withClause;
    clauses.instrumentCondition = instruments.condition;

    if (!searchText.empty())
    {
        clauses.extraCondition = " search_found ";
        // The side index picks the presets that may hold the text; the rank
        // column stays the exact test.
        const std::string indexed = BuildSearchIndexCondition(searchText);
        if (!indexed.empty() && PresetDatabaseSchema::HasSearchIndex(mModel.mDatabase))
            clauses.extraCondition += " AND " + indexed + " ";
    }
    if (!mMetadataCondition.empty())
    {
        clauses.joins += kMetadataJoin;
        if (!clauses.extraCondition.empty())
            clauses.extraCondition += " AND ";
        clauses.extraCondition += " " + mMetadataCondition;
    }

    std::ostringstream where(clauses.where, std::ios::ate);
    AppendWhereClause(where, GetHiddenCondition(namesMode));
    switch (mModel.mBrowsingMode)
    {
    case 1:
        AppendWhereClause(where, " (pi.favorite = 1) ");
        break;
    case 2:
        // The panels' names are not restricted to the current tag.
        if (!namesMode)
        {
            std::string literal;
            AppendWhereClause(where, TrySqlText(mTagsController->mSelectedTag, literal)
                                         ? " (tags.name = " + literal + ") "
                                         : std::string(" (0 = 1) "));
        }
        break;
    case 3:
        AppendWhereClause(where, " (p.factory = 0) ");
        break;
    default:
        break;
    }
    if (mVariationFilterOn)
        AppendWhereClause(where, "pi.instrument_variation_key_id = " + std::to_string(mVariationKeyId));
    clauses.where = where.str();
    if (!namesMode && mModel.mBrowsingMode == 2)
        clauses.joins += kTagsJoin;
    AppendExtraConditions(clauses.where, clauses);
}

bool PresetBrowserController::HasActiveFilters()
{
    if (mTypesController.GetSelectedSet().size() > 1)
        return true;
    const SmartFilledController* const others[] = {&mSubtypesController, &mVariationsController,
                                                   &mCharacteristicsController, &mDesignersController,
                                                   &mPacksController};
    for (const SmartFilledController* controller : others)
        if (!controller->GetSelectedSet().empty())
            return true;
    return !mModel.mSearchText.empty();
}

// ---------------------------------------------------------------- result filtering

template <typename Plan>
auto PresetBrowserController::WithListedSearch(Plan&& plan)
{
    const bool store = mPresetManager != nullptr && mPresetManager->IsStoreListingShown();
    // A copy: the plan stores its arguments into the model.
    const std::string text = mModel.mSearchText;
    const std::int32_t mode = mModel.mBrowsingMode;
    const bool favoritesFirst = mModel.mFavoritesFirst;
    const bool featuredOrder = mModel.mFeaturedOrder;
    // The store listing leaves the user's mode and flags in the model.
    struct Restore
    {
        PresetBrowserModel& model;
        bool store;
        std::int32_t mode;
        bool favoritesFirst;
        bool featuredOrder;
        ~Restore()
        {
            if (!store)
                return;
            model.mBrowsingMode = mode;
            model.mFavoritesFirst = favoritesFirst;
            model.mFeaturedOrder = featuredOrder;
        }
    } restore{mModel, store, mode, favoritesFirst, featuredOrder};
    return plan(text, store ? 0 : mode, store ? false : favoritesFirst, store ? false : featuredOrder,
                mModel.mSortColumn, mModel.mSortDescending, mModel.mSecondarySortColumn,
                mModel.mSecondarySortDescending);
}

void PresetBrowserController::UpdatePresetList(bool refilter, bool reveal)
{
    if (mUpdatingList)
        return;
    mUpdatingList = true;
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{mUpdatingList};

    if (refilter)
        WithListedSearch([this](const std::string& text, std::int32_t mode, bool favoritesFirst, bool featuredOrder,
                                std::int32_t column, bool descending, std::int32_t column2, bool descending2) {
            filterPresetList(text, mode, favoritesFirst, featuredOrder, column, descending, column2, descending2);
        });
    ShowResults(reveal);
}

void PresetBrowserController::RequestPresetList(bool reveal)
{
    if (mUpdatingList)
        return;
    const std::shared_ptr<IMessageThread> messageThread =
        mPresetManager != nullptr ? mPresetManager->GetMessageThread() : nullptr;
    // A view attached for a caller that reads the results next lists them at once.
    if (messageThread == nullptr || !mModel.mDatabase.IsLoaded() || mListAtOnce)
    {
        UpdatePresetList(true, reveal);
        return;
    }
    if (mListWorker == nullptr)
        mListWorker = std::make_unique<PresetListWorker>(
            mModel.mDatabase, messageThread,
            [this](PresetListRequest&& request, PresetListResult&& result, bool failed) {
                OnPresetListReady(std::move(request), std::move(result), failed);
            });
    PresetListRequest request = PlanPresetListUpdate();
    request.generation = ++mListGeneration;
    request.reveal = reveal;
    mPendingGeneration = request.generation;
    mPendingNamesGeneration = request.generation;
    if (!mListWorker->Post(std::move(request)))
    {
        mListWorker.reset();
        UpdatePresetList(true, reveal);
    }
}

void PresetBrowserController::OnPresetListReady(PresetListRequest&& request, PresetListResult&& result, bool failed)
{
    // Overtaken by a newer request, posted or run at once.
    if (request.generation != mListGeneration || request.generation != mPendingGeneration)
        return;
    if (failed)
    {
        mPendingGeneration = 0;
        mPendingNamesGeneration = 0;
        UpdatePresetList(true, request.reveal);
        return;
    }
    // The first rows are shown at once; the keys and the names follow.
    if (!result.firstPage)
        mPendingGeneration = 0;
    // A list update the views start meanwhile is ignored, as within UpdatePresetList.
    struct Restore
    {
        bool& flag;
        bool previous;
        ~Restore() { flag = previous; }
    } restore{mUpdatingList, mUpdatingList};
    mUpdatingList = true;
    // The current preset is revealed once the count places the rows.
    const bool reveal = request.reveal && result.countKnown;
    ApplyPresetList(request, std::move(result));
    if (mListWorker != nullptr)
        mListWorker->Discard(std::move(result.rows));
    ShowResults(reveal);
}

void PresetBrowserController::StopPresetListWorker()
{
    if (mListWorker == nullptr)
        return;
    mListWorker->Shutdown();
    mListWorker.reset();
}

void PresetBrowserController::ShowResults(bool reveal)
{
    if (mBrowser != nullptr)
    {
        mBrowser->ShowResultRows(mModel.mResults);
        if (reveal)
            mBrowser->RevealCurrentPreset();
    }
}

PresetListRequest PresetBrowserController::PlanPresetListUpdate()
{
    return WithListedSearch([this](const std::string& text, std::int32_t mode, bool favoritesFirst, bool featuredOrder,
                                   std::int32_t column, bool descending, std::int32_t column2, bool descending2) {
        return PlanPresetList(text, mode, favoritesFirst, featuredOrder, column, descending, column2, descending2);
    });
}

void PresetBrowserController::filterPresetList(const std::string& text, std::int32_t mode, bool favoritesFirst,
                                               bool featuredOrder, std::int32_t column, bool descending,
                                               std::int32_t column2, bool descending2)
{
    ++mListGeneration;
    mPendingGeneration = 0;
    mPendingNamesGeneration = 0;
    const PresetListRequest request =
        PlanPresetList(text, mode, favoritesFirst, featuredOrder, column, descending, column2, descending2);
    ApplyPresetList(request, RunPresetList(mModel.mDatabase, request));
}

PresetListRequest PresetBrowserController::PlanPresetList(const std::string& text, std::int32_t mode,
                                                          bool favoritesFirst, bool featuredOrder, std::int32_t column,
                                                          bool descending, std::int32_t column2, bool descending2)
{
    mModel.mSearchText = text;
    mModel.mBrowsingMode = mode;
    mModel.mFavoritesFirst = favoritesFirst;
    mModel.mFeaturedOrder = featuredOrder;
    mModel.mSortColumn = column;
    mModel.mSortDescending = descending;
    mModel.mSecondarySortColumn = column2;
    mModel.mSecondarySortDescending = descending2;
    const bool limitToOne = mModel.mLimitToOne;

    FilterClauses clauses;
    BuildFilterClauses(text, clauses, false);
    const std::string indexed = BuildSearchIndexCondition(text);
    const bool searchIndexed = !indexed.empty() && clauses.extraCondition.find(indexed) != std::string::npos;

    std::ostringstream conditions(clauses.where, std::ios::ate);
    for (const std::string* condition :
         {&clauses.packsCondition, &clauses.typesCondition, &clauses.characteristicsCondition,
          &clauses.instrumentCondition, &clauses.variationsCondition, &clauses.designersCondition,
          &clauses.extraCondition})
        AppendWhereClause(conditions, *condition);
    std::string where = conditions.str();
    const std::size_t characteristics = mCharacteristicsController.GetSelectedSet().size();
    if (!limitToOne && characteristics > 0)
        where += kCharacteristicsGroup + std::to_string(characteristics) + " ";

    const std::string joins = FullJoins(mInstrumentKey) + clauses.joins;
    const bool distinctRows = clauses.joins.empty() && clauses.presetSource.empty();
    const auto select = [&](const std::string& columns) {
        return distinctRows ? WithoutDistinctRows(columns) : WithPresetSource(columns, clauses.presetSource);
    };
    PresetListRequest request;
    // Shuffled rows are all read: their order is not the query's.
    request.paged = !limitToOne && !mRandomPresetMode;
    // One instrument and no preset of several parts: every row has the same
    // instrument name, so that order is the second one's, which has an index.
    if (column == 4 && mModel.mInstrumentKeys.size() == 1 && clauses.instrumentCondition != "(0=0)" &&
        mModel.mDatabase.ExecuteInt(
            "SELECT EXISTS (SELECT 1 FROM Preset_Id WHERE instrument_key_part1 > 0 AND instrument_key = ?1) OR "
            "EXISTS (SELECT 1 FROM Preset_Id WHERE instrument_key_part2 > 0 AND instrument_key = ?1)",
            {mModel.mInstrumentKeys.front()}) == 0)
    {
        column = column2;
        descending = descending2;
    }
    std::string orderBy =
        BuildOrderByClause(favoritesFirst, featuredOrder, column, descending, column2, descending2, !text.empty());
    // Pages read apart agree only in a total order.
    if (request.paged)
        orderBy += orderBy.empty() ? " ORDER BY pi.key_id" : ", pi.key_id";
    // The order starts with a lookup's names: read in that table's order.
    // Only the whole list: a filter's few rows are found faster by their
    // own index and sorted.
    const bool wholeList = mode == 0 && clauses.packsCondition.empty() && clauses.typesCondition.empty() &&
                           clauses.characteristicsCondition.empty() && clauses.variationsCondition.empty() &&
                           clauses.designersCondition.empty() && clauses.extraCondition.empty() &&
                           clauses.joins.empty() && clauses.presetSource.empty() && characteristics == 0;
    const bool featuredFirst = column == 6 || (featuredOrder && column == 1);
    const SortDriver* lookupOrder = wholeList && text.empty() && !featuredFirst ? SortDriverOf(column) : nullptr;
    if (lookupOrder != nullptr && column == 5)
    {
        // Presets of the other factory sort under its name, not their bank's:
        // only without them is the bank order the banks' name order.
        if (mModel.mDatabase.ExecuteInt("SELECT EXISTS (SELECT 1 FROM Preset_Id WHERE ondine_factory > 0)") != 0)
            lookupOrder = nullptr;
        else
            ReplaceAll(orderBy, BuildSortKey(5, descending),
                       std::string("LOWER(p.name)") + (descending ? " DESC " : " ASC "));
    }
    // With the liked presets first the lookup's order holds within each
    // half only: the halves are merged instead (below).
    const SortDriver* driver = favoritesFirst ? nullptr : lookupOrder;
    const auto ordered = [driver](const std::string& query) {
        return driver != nullptr ? DrivenBy(query, *driver) : query;
    };
    request.resultQuery =
        ordered(clauses.instrumentPrefix + select(BuildSearchColumns(text)) + joins + where + orderBy);
    const bool mergeable =
        request.paged && text.empty() && clauses.presetSource.empty() && clauses.joins.empty() && characteristics == 0;
    MergedOrder merged;
    merged.featuredApart = featuredFirst && mergeable;
    merged.featuredJoin = std::string(kFeaturedJoin) + std::to_string(mInstrumentKey) + " ";
    // The halves hold every row only when the flag is 1 or 0 (the name
    // order has an index of its own that holds the flag).
    merged.likedApart = favoritesFirst && mergeable && (merged.featuredApart || lookupOrder != nullptr) &&
                        mModel.mDatabase.ExecuteInt(std::string("SELECT EXISTS (SELECT 1 FROM Preset_Id WHERE ") +
                                                    PresetDatabaseSchema::kOtherLikedCondition + ")") == 0;
    if (merged.likedApart)
        merged.driver = lookupOrder;
    if (merged.featuredApart && favoritesFirst && !merged.likedApart)
        merged.featuredApart = false;
    if (merged.likedApart || merged.featuredApart)
    {
        const std::string query =
            MergedOrderQuery(clauses.instrumentPrefix, select(BuildSearchColumns(text)), joins, where, orderBy, merged);
        if (!query.empty())
            request.resultQuery = query;
    }
    // A search ranks the name matches before the comment matches: in name
    // order, the liked presets first or not, the rows of each rank are read
    // from the start of the name index (with the liked flag); in the order
    // of a lookup's names, of the whole list, through that lookup's order.
    // Without a second key the order has no rank term.
    const bool unfiltered = mode == 0 && clauses.packsCondition.empty() && clauses.typesCondition.empty() &&
                            clauses.characteristicsCondition.empty() && clauses.variationsCondition.empty() &&
                            clauses.designersCondition.empty() && mMetadataCondition.empty() && clauses.joins.empty() &&
                            clauses.presetSource.empty() && characteristics == 0;
    const SortDriver* searchDriver = unfiltered && !text.empty() && !featuredFirst ? SortDriverOf(column) : nullptr;
    if (searchDriver != nullptr && column == 5 &&
        mModel.mDatabase.ExecuteInt("SELECT EXISTS (SELECT 1 FROM Preset_Id WHERE ondine_factory > 0)") != 0)
        searchDriver = nullptr;
    // With the liked presets first the lookup's order holds within each
    // half: the halves are merged, as without a search (so the flag must be
    // 1 or 0).
    if (searchDriver != nullptr && favoritesFirst &&
        mModel.mDatabase.ExecuteInt(std::string("SELECT EXISTS (SELECT 1 FROM Preset_Id WHERE ") +
                                    PresetDatabaseSchema::kOtherLikedCondition + ")") != 0)
        searchDriver = nullptr;
    if (request.paged && !text.empty() && !featuredOrder && (column == 1 || searchDriver != nullptr) &&
        !BuildSortKey(column2, descending2).empty())
    {
        // The walk tests the text on each preset it passes: the side index's
        // pre-selection would first list every preset that may match.
        std::string walkWhere = where;
        if (searchIndexed)
            ReplaceAll(walkWhere, " AND " + indexed + " ", " ");
        std::string order =
            BuildOrderByClause(favoritesFirst, false, column, descending, column2, descending2, false) + ", pi.key_id";
        // (Without presets of the other factory the bank order is the banks'
        // name order, as above.)
        if (column == 5)
            ReplaceAll(order, BuildSortKey(5, descending),
                       std::string("LOWER(p.name)") + (descending ? " DESC " : " ASC "));
        if (searchDriver != nullptr && favoritesFirst)
        {
            MergedOrder halves;
            halves.likedApart = true;
            halves.driver = searchDriver;
            request.rankedRowsQuery = MergedOrderQuery(clauses.instrumentPrefix, select(BuildSearchColumns(text)),
                                                       joins, walkWhere, order, halves);
        }
        else
        {
            request.rankedRowsQuery =
                clauses.instrumentPrefix + select(BuildSearchColumns(text)) + joins + walkWhere + order;
            if (searchDriver != nullptr)
                request.rankedRowsQuery = DrivenBy(request.rankedRowsQuery, *searchDriver);
        }
        // Few presets that may match are sorted sooner than found by the walk.
        if (searchIndexed)
        {
            request.searchCandidatesQuery = BuildSearchCandidateKeysQuery(text, kWalkCandidates);
            request.searchCandidatesCondition = indexed;
            request.walkCandidates = kWalkCandidates;
        }
    }
    request.searchIndexed = searchIndexed;
    if (request.paged)
    {
        // The keys in the rows' order, with the names the panels may take
        // from the rows and the rank column the order may name. A preset
        // featured twice is two rows, as in the result query.
        const std::string keys =
            select("SELECT DISTINCT(pi.key_id), pi.favorite, t.name, st.name, p.name, sd.name, f.featured_idx" +
                   BuildSearchRankColumn(text) + std::string(kPresetTable));
        request.firstRows = kFirstResultRows;
        request.keysQuery = ordered(clauses.instrumentPrefix + keys + joins + where + orderBy);
        // The condition of a search names its rank column.
        const std::string rank = BuildSearchRankColumn(text);
        const std::string counted =
            distinctRows
                ? "SELECT pi.key_id" + rank + std::string(kPresetTable)
                : WithPresetSource("SELECT DISTINCT(pi.key_id), f.featured_idx" + rank + std::string(kPresetTable),
                                   clauses.presetSource);
        request.countQuery = clauses.instrumentPrefix + "SELECT COUNT(*) FROM (" + counted +
                             CountJoins(mInstrumentKey, clauses.joins + where) + clauses.joins + where + ")";
        request.rowsQuery = BuildSearchColumns("") + FullJoins(mInstrumentKey);
        // The rows' lookup keys, one row per preset and featured position as
        // in the count query (and through its joins: the outer joins that
        // meet one row at most are left out), folded into the count and a
        // list per column.
        const std::string lookupColumns =
            "pi.type_v2 AS tk, pi.subtype_v2 AS sk, pi.pack AS pk, pi.sound_designer AS dk" + rank;
        const std::string lookups = distinctRows ? "SELECT " + lookupColumns + std::string(kPresetTable)
                                                 : WithPresetSource("SELECT DISTINCT pi.key_id, f.featured_idx, " +
                                                                        lookupColumns + std::string(kPresetTable),
                                                                    clauses.presetSource);
        request.rowNamesQuery = clauses.instrumentPrefix +
                                "SELECT COUNT(*), group_concat(DISTINCT tk), group_concat(DISTINCT sk), "
                                "group_concat(DISTINCT pk), group_concat(DISTINCT dk) FROM (" +
                                lookups + CountJoins(mInstrumentKey, clauses.joins + where) + clauses.joins + where +
                                ")";
    }
    if (limitToOne)
        request.resultQuery += " LIMIT 1 ";
    VLOG(kDatabaseChannel, kLogDebug, "[Filter Query] ", request.resultQuery);
    request.limitToOne = limitToOne;
    request.mode = mode;
    if (limitToOne)
        return request;
    request.combinationsQuery =
        clauses.instrumentPrefix +
        WithPresetSource("SELECT v.instrument_id, pi.instrument_key_part1, pi.instrument_key_part2" +
                             BuildSearchRankColumn(text) + std::string(kPresetTable),
                         clauses.presetSource) +
        joins + where;
    request.baseCondition = where;
    request.matching = PlanMatchingNames(where, true);
    return request;
}

void PresetBrowserController::ApplyPresetList(const PresetListRequest& request, PresetListResult&& result)
{
    // The old rows go back in the result: freeing many rows takes a while.
    std::vector<PresetResultRow> old = mModel.mResults.ReleaseHeld();
    mModel.ClearResults();
    if (request.paged && !request.limitToOne)
        mModel.mResults.AssignPaged(std::move(result.rows), result.count, std::move(result.keys),
                                    {&mModel.mDatabase, request.keysQuery, request.rowsQuery});
    else
    {
        if (mRandomPresetMode)
            ShuffleResults(result.rows, request.mode, mModel.mRandomEngine);
        mModel.mResults.Assign(std::move(result.rows));
    }
    result.rows = std::move(old);
    if (request.limitToOne || !result.withNames)
        return;
    if (request.generation == mPendingNamesGeneration)
        mPendingNamesGeneration = 0;
    OnInstrumentCombinations(result.combinations);
    mLastBaseCondition = request.baseCondition;
    ApplyMatchingNames(std::move(result.names));
}

void PresetBrowserController::ClearAllFilters(bool also)
{
    mModel.mSearchText.clear();
    mPacksController.ClearSelection(false);
    mTypesController.ClearSelection(false);
    mSubtypesController.ClearSelection(false);
    mCharacteristicsController.ClearSelection(false);
    mVariationsController.ClearSelection(false);
    mDesignersController.ClearSelection(false);
    if (also)
        mSoundBanksController.ClearSelection(false);
    if (mBrowser != nullptr)
    {
        mBrowser->ClearSearchBar();
        mActiveFilters.Clear();
        mActiveFilters.Rebuild();
        mBrowser->EmitBankSelected(0);
    }
    if (also)
        UpdatePresetList(true, true);
    if (mBrowser != nullptr)
        mBrowser->SelectResultIndex(mModel.mCurrentIndex);
}

void PresetBrowserController::RefreshActiveFilters()
{
    mActiveFilters.Rebuild();
}

void PresetBrowserController::DeleteOrphanEntries(bool ownTransaction)
{
    std::optional<ScopedTransaction> transaction;
    if (ownTransaction && !mPopulationPending)
        transaction.emplace(mModel.mDatabase);
    mModel.DeleteOrphanRows();
    if (transaction)
        transaction->Commit();
}

// ---------------------------------------------------------------- filter panels

std::string PresetBrowserController::BuildCharacteristicNamesQuery(const std::string& joins, const std::string& where,
                                                                   const std::string& extraColumns,
                                                                   const std::string& prefix,
                                                                   const std::string& presetSource,
                                                                   bool manyPresets) const
{
    const std::string head = prefix + "SELECT DISTINCT c.name, ct.name FROM Characteristics c JOIN "
                                      "Characteristics_Types ct ON ct.key_id = c.type_key WHERE ";
    // Many presets selected: a characteristic's links, in preset order,
    // soon reach a selected preset, and the check stops there. The grouped
    // condition of selected characteristics counts rows per preset and
    // needs the whole selection.
    if (manyPresets && presetSource.empty() && where.find(" GROUP BY ") == std::string::npos)
        return head + "EXISTS (SELECT pi.key_id AS pKey " + extraColumns +
               " FROM Preset_Characteristics pc CROSS JOIN Preset_Id pi ON pi.key_id = pc.preset_key AND "
               "pc.characteristic_key = c.key_id " +
               joins + where + ") ORDER BY c.key_id";
    // Otherwise the presets are selected first and their characteristics
    // looked up by key: joining every characteristic link of every preset
    // before the DISTINCT costs seconds at a hundred thousand presets.
    return head +
           "c.key_id IN (SELECT pc.characteristic_key FROM Preset_Characteristics pc WHERE pc.preset_key IN (SELECT "
           "pKey FROM (SELECT pi.key_id AS pKey " +
           extraColumns + (presetSource.empty() ? std::string(kPresetTable) : presetSource) + joins + where +
           "))) ORDER BY c.key_id";
}

std::uint64_t PresetBrowserController::ManyPresetsThreshold()
{
    // Without the links by characteristic each check would scan every link.
    if (mModel.mDatabase.ExecuteInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?",
                                    {PresetDatabaseSchema::kCharacteristicLinksIndex}) == 0)
        return std::numeric_limits<std::uint64_t>::max();
    // The largest key bounds the row count from above and is read from the
    // end of the table at once.
    Statement largest(mModel.mDatabase, "SELECT MAX(key_id) FROM Preset_Id");
    const std::int64_t rows = largest.Next() ? largest.ColumnInt64(0) : 0;
    return static_cast<std::uint64_t>(std::max<std::int64_t>(rows, 0)) / kManyPresetsShare + 1;
}

void PresetBrowserController::UpdateSmartFilledControllers(bool refilter)
{
    if (!mFilterCountsReady)
        return;
    CTiming timing(refilter ? "UpdateSmartFilledControllers + Refilter" : "UpdateSmartFilledControllers", 1, true);

    FilterClauses clauses;
    BuildFilterClauses("", clauses, true);
    const std::string& w = clauses.where;
    const std::string& j = clauses.joins;
    const std::string& p = clauses.instrumentPrefix;
    std::ostringstream instrumentWhere(w, std::ios::ate);
    AppendWhereClause(instrumentWhere, clauses.instrumentCondition);
    const std::string wi = instrumentWhere.str();
    std::ostringstream typesWhere(w, std::ios::ate);
    AppendWhereClause(typesWhere, clauses.typesCondition);
    const std::string subtypesWhere = typesWhere.str();

    mTypesController.UpdateNames(
        mTypesController.BuildNamesQuery(std::string(kTypesJoin) + kPacksJoin + j, wi, "t", "", p));
    mSubtypesController.UpdateNames(mSubtypesController.BuildNamesQuery(
        std::string(kTypesJoin) + kSubtypesJoin + kPacksJoin + j, subtypesWhere, "st", "", p));
    {
        // Counting stops at the threshold: a few thousand rows at most.
        const std::uint64_t threshold = ManyPresetsThreshold();
        std::string counted;
        if (threshold != std::numeric_limits<std::uint64_t>::max())
            mModel.mDatabase.execute(p + "SELECT COUNT(*) FROM (SELECT 1" + kPresetTable + kPacksJoin + j + wi +
                                         " LIMIT " + std::to_string(threshold) + ")",
                                     SingleValueCallback, &counted);
        const bool many = std::strtoull(counted.c_str(), nullptr, 10) >= threshold;
        mCharacteristicsController.UpdateNames(BuildCharacteristicNamesQuery(kPacksJoin + j, wi, "", p, "", many));
    }
    mVariationsController.UpdateNames(
        mVariationsController.BuildNamesQuery(std::string(kVariationsJoin) + kPacksJoin + j, wi, "v", "", p));
    mDesignersController.UpdateNames(
        mDesignersController.BuildNamesQuery(std::string(kDesignersJoin) + kPacksJoin + j, wi, "sd", "", p));
    mPacksController.UpdateNames(mPacksController.BuildNamesQuery(kPacksJoin + j, wi, "p", "", p));
    mSoundBanksController.UpdateNames(mSoundBanksController.BuildNamesQuery(kPacksJoin + j, wi, "p", "", p));

    if (refilter)
        UpdatePresetList(true, true);
}

void PresetBrowserController::UpdateSmartFilledMatchingNames()
{
    CTiming timing("Time to UpdateSmartFilledMatchingNames", 1, true);
    const MatchingNamesPlan plan = PlanMatchingNames(mLastBaseCondition, false);
    ApplyMatchingNames(RunMatchingNames(mModel.mDatabase, plan, {}, mModel.mResults.size()));
}

MatchingNamesPlan PresetBrowserController::PlanMatchingNames(const std::string& baseCondition, bool rowsOfBaseCondition)
{
    MatchingNamesPlan plan;
    const SmartFilledController* const shown[] = {&mCharacteristicsController, &mVariationsController,
                                                  &mTypesController, &mPacksController, &mDesignersController};
    bool any = false;
    for (const SmartFilledController* controller : shown)
        any = any || controller->mFilterVisible;
    if (!any)
        return plan;

    FilterClauses clauses;
    BuildFilterClauses(mModel.mSearchText, clauses, false);
    const std::string joins = FullJoins(mInstrumentKey) + clauses.joins;
    const std::string extra = BuildSearchRankColumn(mModel.mSearchText);
    const std::string& prefix = clauses.instrumentPrefix;
    const auto whereWith = [&](std::initializer_list<const std::string*> conditions) {
        std::ostringstream where(clauses.where, std::ios::ate);
        for (const std::string* condition : conditions)
            AppendWhereClause(where, *condition);
        AppendWhereClause(where, clauses.extraCondition);
        return where.str();
    };
    const auto active = [](const SmartFilledController& controller) {
        return controller.mOffered && controller.mFilterVisible;
    };
    // A panel without a condition of its own asks for the names of the
    // result rows just read: the same joins and conditions. Selected
    // characteristics count links per preset in the result query only.
    const bool grouped = baseCondition.find(kCharacteristicsGroup) != std::string::npos;
    const bool rowsOfBase =
        rowsOfBaseCondition && clauses.characteristicsCondition.empty() && clauses.presetSource.empty() && !grouped;
    const auto fromRows = [rowsOfBase](const SmartFilledController& controller, const std::string& condition) {
        return rowsOfBase && condition.empty() && !controller.HasFixedCondition();
    };
    const auto query = [&clauses](std::string text) {
        return MatchingStep{MatchingSource::Query, WithPresetSource(std::move(text), clauses.presetSource)};
    };

    if (active(mCharacteristicsController))
    {
        VLOG(kTimingChannel, kLogNotice, "Update Characteristics.");
        plan.characteristics = {
            MatchingSource::Query,
            BuildCharacteristicNamesQuery(joins, baseCondition, extra, prefix, clauses.presetSource, false)};
        // The count of the result rows decides (read first when they follow).
        if (clauses.presetSource.empty() && !grouped)
        {
            plan.manyRows = ManyPresetsThreshold();
            plan.characteristicsManyQuery =
                BuildCharacteristicNamesQuery(joins, baseCondition, extra, prefix, clauses.presetSource, true);
        }
    }
    if (active(mVariationsController))
    {
        VLOG(kTimingChannel, kLogNotice, "Update Variations.");
        const std::string where =
            whereWith({&clauses.packsCondition, &clauses.typesCondition, &clauses.characteristicsCondition,
                       &clauses.instrumentCondition, &clauses.designersCondition});
        plan.variations = query(mVariationsController.BuildNamesQuery(joins, where, "v", extra, prefix));
    }
    if (active(mTypesController))
    {
        VLOG(kTimingChannel, kLogNotice, "Update Types & Subtypes.");
        const std::string where =
            whereWith({&clauses.packsCondition, &clauses.characteristicsCondition, &clauses.instrumentCondition,
                       &clauses.variationsCondition, &clauses.designersCondition});
        plan.withSubtypes = mSubtypesController.mOffered;
        if (fromRows(mTypesController, clauses.typesCondition))
            plan.types.source = MatchingSource::Rows;
        else if (plan.withSubtypes)
        {
            // Types and subtypes share the rows: one query reads both names.
            plan.types = query(mTypesController.BuildNamesQuery(joins, where, "t", ", st.name " + extra, prefix));
            plan.types.source = MatchingSource::TypeAndSubtypeQuery;
        }
        else
            plan.types = query(mTypesController.BuildNamesQuery(joins, where, "t", extra, prefix));
    }
    if (active(mPacksController))
    {
        VLOG(kTimingChannel, kLogNotice, "Update Packs.");
        if (fromRows(mPacksController, clauses.packsCondition))
            plan.packs.source = MatchingSource::Rows;
        else
            plan.packs = query(mPacksController.BuildNamesQuery(
                joins,
                whereWith({&clauses.typesCondition, &clauses.characteristicsCondition, &clauses.instrumentCondition,
                           &clauses.variationsCondition, &clauses.designersCondition}),
                "p", extra, prefix));
    }
    if (active(mDesignersController))
    {
        VLOG(kTimingChannel, kLogNotice, "Update Designers.");
        if (fromRows(mDesignersController, clauses.designersCondition))
            plan.designers.source = MatchingSource::Rows;
        else
            plan.designers = query(mDesignersController.BuildNamesQuery(
                joins,
                whereWith({&clauses.packsCondition, &clauses.typesCondition, &clauses.characteristicsCondition,
                           &clauses.instrumentCondition, &clauses.variationsCondition}),
                "sd", extra, prefix));
    }
    return plan;
}

void PresetBrowserController::ApplyMatchingNames(MatchingNames&& names)
{
    if (names.characteristics)
        mCharacteristicsController.SetMatchingNames(*names.characteristics);
    if (names.variations)
        mVariationsController.SetMatchingNames(*names.variations);
    if (names.types)
        mTypesController.SetMatchingNames(*names.types);
    if (names.subtypes)
        mSubtypesController.SetMatchingNames(*names.subtypes);
    if (names.packs)
        mPacksController.SetMatchingNames(*names.packs);
    if (names.designers)
        mDesignersController.SetMatchingNames(*names.designers);
}

std::uint64_t PresetBrowserController::CountAllPresets()
{
    std::string value;
    mModel.mDatabase.execute("SELECT COUNT(key_id) FROM Preset_Id", SingleValueCallback, &value);
    return std::strtoull(value.c_str(), nullptr, 10);
}

std::uint64_t PresetBrowserController::CountFilteredPresets()
{
    const InstrumentFilter instruments = BuildInstrumentFilter(mModel.mInstrumentKeys, true);
    std::string value;
    mModel.mDatabase.execute(instruments.withClause +
                                 "SELECT COUNT(pi.key_id) FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack "
                                 "WHERE " +
                                 instruments.condition,
                             SingleValueCallback, &value);
    return std::strtoull(value.c_str(), nullptr, 10);
}

// ---------------------------------------------------------------- name lists

std::vector<std::string> PresetBrowserController::GetDistinctNames(const std::string& table, std::int32_t mode,
                                                                   std::int32_t instrument,
                                                                   const std::string& joinColumn,
                                                                   const std::string& filterColumn,
                                                                   const std::string& filterValue)
{
    if (!IsIdentifier(table) || !IsIdentifier(joinColumn))
        return {};
    std::ostringstream where;
    if (mode != kAnyMode)
        AppendWhereClause(where, " pi.mode =" + std::to_string(mode));
    if (instrument != kNoInstrument)
        AppendWhereClause(where, " pi.instrument_key =" + std::to_string(instrument));
    if (!filterColumn.empty() && !filterValue.empty())
    {
        if (!IsIdentifier(filterColumn))
            return {};
        // The value is a number in every caller; anything else becomes a literal.
        std::string value;
        if (!TrySqlKey(filterValue, value) && !TrySqlText(filterValue, value))
            return {};
        AppendWhereClause(where, "t." + filterColumn + " = " + value);
    }
    const std::string query = "SELECT DISTINCT(t.name) FROM " + table + " t  INNER JOIN Preset_Id pi ON pi." +
                              joinColumn + " = t.key_id " +
                              (instrument == kNoInstrument ? std::string() : std::string(" ") + kInstrumentsJoin) +
                              where.str() + " ORDER BY LOWER(t.name) ASC";
    return CollectNames(mModel.mDatabase, query);
}

std::vector<std::string> PresetBrowserController::GetPackNamesOfInstrument(std::int32_t which, std::int32_t mode,
                                                                           std::int32_t instrument)
{
    std::string column;
    std::string value;
    if (which == 0 || which == 1)
    {
        column = "factory";
        value = which == 0 ? "1" : "0";
    }
    return GetDistinctNames("Packs", mode, instrument, "pack", column, value);
}

std::vector<std::string> PresetBrowserController::GetPackNames(std::int32_t which)
{
    const std::string exclusion =
        " (pi.instrument_key IS NULL OR NOT(pi.instrument_key = " + std::to_string(26) + " AND pi.mode = 0))";
    std::string conditions;
    if (which == 0)
        conditions = " p.factory = 1 AND " + exclusion;
    else if (which == 1)
        conditions = " p.factory = 0";
    else
        conditions = exclusion;
    if (mIsEffectProduct)
    {
        std::string effects;
        for (std::uint32_t index = 0; index < kInstrumentCount; ++index)
            if (IsEffectInstrument(index))
            {
                if (!effects.empty())
                    effects += ',';
                effects += std::to_string(index);
            }
        if (!conditions.empty())
            conditions += " AND ";
        conditions += " pi.instrument_key IN (" + effects + ")";
        if (mVariationFilterOn)
            conditions += " AND pi.instrument_variation_key_id = " + std::to_string(mVariationKeyId);
    }
    const std::string query = "SELECT DISTINCT(p.name) FROM Packs p  LEFT OUTER JOIN Preset_Id pi ON pi.pack = "
                              "p.key_id " +
                              (conditions.empty() ? std::string() : " WHERE " + conditions) + " ORDER BY p.key_id";
    return CollectNames(mModel.mDatabase, query);
}

std::vector<std::string> PresetBrowserController::GetTypeNames(std::int32_t mode, const std::string& pack,
                                                               std::int32_t factoryKind, std::int32_t instrument)
{
    std::ostringstream where;
    if (!pack.empty())
    {
        std::string literal;
        if (!TrySqlText(pack, literal))
            return {};
        AppendWhereClause(where, " p.name = " + literal);
    }
    if (factoryKind != 2)
        AppendWhereClause(where, std::string(" p.factory = ") + (factoryKind == 1 ? "0" : "1"));
    if (mode != kAnyMode)
        AppendWhereClause(where, "  pi.mode =" + std::to_string(mode));
    if (instrument != kNoInstrument)
        AppendWhereClause(where, " pi.instrument_key =" + std::to_string(instrument));
    if (mVariationFilterOn)
        AppendWhereClause(where, " pi.instrument_variation_key_id = " + std::to_string(mVariationKeyId));
    AppendWhereClause(where, mMetadataCondition);
    const std::string query =
        std::string("SELECT DISTINCT(t.name) FROM Types_V2 t INNER JOIN Preset_Id pi ON pi.type_v2 = t.key_id INNER "
                    "JOIN Packs p ON pi.pack = p.key_id ") +
        (instrument != kNoInstrument ? std::string(" ") + kInstrumentsJoin : std::string()) +
        (mMetadataCondition.empty() ? std::string() : std::string(kMetadataJoin)) + where.str() +
        " ORDER BY LOWER(t.name) ASC";
    return CollectNames(mModel.mDatabase, query);
}

std::string PresetBrowserController::BuildMatchingNamesQuery(const std::string& pattern, const std::string& table,
                                                             const std::string& column)
{
    if (!IsIdentifier(table) || !IsIdentifier(column))
        return {};
    std::string query = "SELECT DISTINCT(t.name) FROM " + table + " t ";
    if (table == "Characteristics")
        query += "INNER JOIN Preset_Characteristics pc ON pc." + column +
                 " = t.key_id LEFT  JOIN Preset_Id pi ON pi.key_id = pc.preset_key ";
    else
        query += "LEFT JOIN Preset_Id pi ON pi." + column + " = t.key_id ";
    query += "WHERE pi.hide_in_browser = 0  AND pi.instrument_key = " + std::to_string(mInstrumentKey);
    if (mVariationFilterOn)
        query += " AND pi.instrument_variation_key_id = " + std::to_string(mVariationKeyId);
    query += " AND REPLACE(LOWER(t.name), ' ', '') LIKE " + pattern;
    return query;
}
} // namespace Veloran::JuceVeloranLib
