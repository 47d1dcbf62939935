/*
 * Builds the SQL behind the store's pack and genre lists, fills the lists from it and turns
 * selections into conditions on presets. A listing query goes to FillNames, which stores the
 * names, publishes them as matching and drops selected names that are gone. AppendCondition goes
 * the other way: it looks up the keys of the selected names and joins them as numbers. Init must
 * run first, because selection changes and the link between the genre and sub-genre filters go
 * through the store controller it finds.
 */
#include "juceveloranlib/src/SoundStore/StoreFilterControllers.h"

#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Null values are skipped, so there can be fewer entries than rows. It collects names as well as
// keys, the latter as text.
int FirstColumnCallback(void* data, int columnCount, char** values, char**)
{
    if (columnCount >= 1 && values[0] != nullptr)
        static_cast<std::vector<std::string>*>(data)->emplace_back(values[0]);
    return 0;
}

// Carries two destinations through the callback's single data pointer. It owns neither, so both
// must outlive the query.
struct PackTable
{
    std::map<std::string, std::int32_t>* productIds;
    std::string* iconsFolder;
};

int PackTableCallback(void* data, int columnCount, char** values, char**)
{
    auto& table = *static_cast<PackTable*>(data);
    if (columnCount < 1)
        return 0;
    // The columns are name, product id and icons folder. emplace keeps the first id when a name
    // comes twice.
    if (columnCount >= 2 && values[0] != nullptr && values[1] != nullptr)
        table.productIds->emplace(values[0], ParseDecimal32(values[1]));
    // Each row that has a folder overwrites the one before, so the last such row decides.
    if (columnCount >= 3 && values[2] != nullptr)
        *table.iconsFolder = values[2];
    return 0;
}

// The keys a lookup returned, as decimal literals (anything else is dropped).
std::vector<std::string> KeyLiterals(const std::vector<std::string>& keys)
{
    std::vector<std::string> literals;
    for (const std::string& key : keys)
    {
        std::string literal;
        if (TrySqlKey(key, literal))
            literals.push_back(literal);
    }
    return literals;
}

std::string JoinTerms(const std::string& column, const std::vector<std::string>& keys, const std::string& separator)
{
    // No keys give an empty text rather than "()", so callers can test for no condition with
    // empty().
    if (keys.empty())
        return {};
    std::string condition = "(";
    // Column "pi.pack" with keys 3 and 7 and the separator " OR " gives "(pi.pack=3 OR
    // pi.pack=7)". The genre filter's merging relies on exactly one bracket at each end.
    for (std::size_t i = 0; i < keys.size(); ++i)
        condition += (i == 0 ? "" : separator) + column + "=" + keys[i];
    return condition + ")";
}

SqlParams NameParams(const std::vector<std::string>& names)
{
    // The parameters keep the order of the names and so match the placeholders one to one.
    SqlParams params;
    for (const std::string& name : names)
        params.emplace_back(name);
    return params;
}

// The base FillNames over a bound query: the names in row order, sorted as
// the controller sorts, and selected names that went are dropped.
void FillFromQuery(Database* database, const SqlFragment& query, std::vector<std::string>& names)
{
    // Cleared before the database test, so a missing database leaves an empty list and not the old
    // names.
    names.clear();
    if (database != nullptr)
        Execute(*database, query, FirstColumnCallback, &names);
}

void DropMissingSelected(std::set<std::string>& selected, const std::vector<std::string>& names)
{
    // erase returns the next element, which keeps the loop valid while it removes. The set is
    // changed directly, without a notification.
    for (auto it = selected.begin(); it != selected.end();)
    {
        if (std::find(names.begin(), names.end(), *it) == names.end())
            it = selected.erase(it);
        else
            ++it;
    }
}

// "?" placeholders for names in chunks the library takes in one statement.
constexpr std::size_t kNamesPerLookup = 500;
} // namespace

// ---------------------------------------------------------------- pack lists

void PurchasablePacksController::Init(const SmartFilledControllerSettings& settings, ISmartFilterOwner* owner)
{
    PacksController::Init(settings, owner);
    // The cast gives null for an owner that is no store. Selection changes then go to the base
    // class and AppendCondition leaves the condition as it got it.
    mSoundStoreController = dynamic_cast<SoundStoreController*>(owner);
    // Set after the base set-up so that this value stands.
    mSortNames = false;
}

SqlFragment PurchasablePacksController::BuildListingQuery(const SqlFragment& where, const std::string& alias,
                                                          const SqlFragment& extraColumns,
                                                          const std::string& prefix) const
{
    const std::string& a = alias;
    SqlFragment query(prefix + "SELECT DISTINCT " + a + ".name ");
    // The extra columns follow the name directly, so a non-empty fragment must bring its own
    // leading comma.
    query += extraColumns;
    query += " FROM " + mTableName + " " + a;
    // Left joins keep packs that have no sub-genre. A pack with three sub-genres comes out of the
    // joins as three rows, which DISTINCT folds into one when the selected columns agree.
    query += " LEFT JOIN Purchasable_Packs_SubGenres ppg ON ppg.product_id = " + a + ".product_id " +
             "LEFT JOIN Subgenres sg ON sg.key_id = ppg.subgenre_id " + "LEFT JOIN Genres g ON g.key_id = sg.genre_id ";
    // Holds what must precede the next term. After a given where part that is " AND "; after the
    // bare WHERE written below, the first term needs only a blank and later ones " AND ".
    std::string separator;
    if (!where.empty())
    {
        query += SqlFragment(" ") + where;
        separator = " AND ";
    }
    else
    {
        query += " WHERE ";
        separator = " ";
    }
    if (!mConditionColumn.empty())
    {
        query += separator + a + "." + mConditionColumn + " = " + mConditionValue;
        separator = " AND ";
    }
    switch (mListingMode)
    {
    case PackListingMode::Promotions:
        // One sign is enough: free at the moment, a discount text, or a price that differs from
        // the base price, such as 49 against 99. RegularPrice below is the exact opposite for rows
        // without nulls. A row whose only irregularity is a null discount matches neither.
        query += separator + " (is_currently_free=1 OR NOT discount='' OR price != base_price)";
        break;
    case PackListingMode::RegularPrice:
        query += separator + " (is_currently_free=0 AND discount='' AND price == base_price)";
        break;
    case PackListingMode::Free:
        // Reads is_free, a different column from the is_currently_free of the two modes above.
        query += separator + " is_free=1 ";
        break;
    // All and Library add no term of their own.
    default:
        break;
    }
    // Newest packs come first. A leading order of "rank" gives "ORDER BY rank, date(...) DESC", so
    // the date only settles equal ranks. date() drops the time of day, so packs of the same day
    // are equal here.
    query += " ORDER BY " + (mLeadingOrder.empty() ? std::string() : mLeadingOrder + ", ") + "date(" + a +
             ".issued_on) DESC";
    return query;
}

void PurchasablePacksController::FillNames(const SqlFragment& query)
{
    // Cleared before the database test, so the table never holds ids from an earlier fill.
    mPackProductIds.clear();
    Database* database = GetDatabase();
    if (database != nullptr)
    {
        PackTable table{&mPackProductIds, &mIconsFolder};
        // The left join starts from the pack table, so packs outside the listing are kept: with 10
        // packs of which 2 are listed, the table gets all 10 and mNames only 2. The listing is
        // embedded as a subquery and must therefore yield a column called name.
        const SqlFragment all =
            SqlFragment("SELECT DISTINCT p.name, p.product_id, p.icons_folder FROM Purchasable_Packs p LEFT JOIN (") +
            query + SqlFragment(") AS r ON r.name = p.name");
        Execute(*database, all, PackTableCallback, &table);
    }
    // The listing runs again by itself, since its order and its narrower set of names are what the
    // list shows. The names must be complete before they are published and before the selection is
    // checked against them.
    FillFromQuery(database, query, mNames);
    SortNames(mNames);
    SetMatchingFromNames(mNames);
    DropMissingSelected(mSelectedNames, mNames);
}

void PurchasablePacksController::SetFocusedIndex(std::int32_t index, std::int32_t number)
{
    PacksController::SetFocusedIndex(index, number);
    for (ISmartFilledView* view : mComponents)
        view->ScrollToElement(index);
}

void PurchasablePacksController::AppendCondition(const std::string& separator, std::string& condition,
                                                 std::string& /*joins*/)
{
    if (mSoundStoreController == nullptr)
        return;
    condition.clear();
    // Nothing selected has two meanings: with a panel attached and the store open no preset
    // matches, otherwise the empty condition restricts nothing.
    if (mSelectedNames.empty())
    {
        if (mSoundStoreController->GetSoundStore() != nullptr && mSoundStoreController->IsStoreOpened())
            condition = "1=0";
        return;
    }
    Database* database = GetDatabase();
    // Without a database the condition stays empty, which means no restriction.
    if (database == nullptr)
        return;
    const std::vector<std::string> selected = GetSelectedNames();
    std::vector<std::string> offered;
    std::string productCondition;
    if (!mConditionColumn.empty())
        productCondition = " AND " + mConditionColumn + " = " + mConditionValue;
    // 1200 names are looked up as 500, 500 and 200, and the results gather in one vector. std::min
    // ends the last chunk at the end of the list.
    for (std::size_t from = 0; from < selected.size(); from += kNamesPerLookup)
    {
        const std::vector<std::string> chunk(
            selected.begin() + static_cast<std::ptrdiff_t>(from),
            selected.begin() + static_cast<std::ptrdiff_t>(std::min(selected.size(), from + kNamesPerLookup)));
        database->execute("SELECT name FROM " + mTableName + " WHERE name IN (" + SqlPlaceholders(chunk.size()) + ")" +
                              productCondition,
                          NameParams(chunk), FirstColumnCallback, &offered);
    }
    // Selected names that no offered pack has: no restriction.
    if (offered.empty())
        return;
    // The presets of a pack are the rows of its pack, of the name the pack's
    // presets were indexed under.
    std::vector<std::string> keys;
    for (std::size_t from = 0; from < offered.size(); from += kNamesPerLookup)
    {
        const std::vector<std::string> chunk(
            offered.begin() + static_cast<std::ptrdiff_t>(from),
            offered.begin() + static_cast<std::ptrdiff_t>(std::min(offered.size(), from + kNamesPerLookup)));
        database->execute("SELECT key_id FROM Packs WHERE name IN (" + SqlPlaceholders(chunk.size()) + ")",
                          NameParams(chunk), FirstColumnCallback, &keys);
    }
    // The alias pi must exist in the query that takes this condition. Keys 4 and 9 joined with "
    // OR " give "(pi.pack=4 OR pi.pack=9)".
    condition = JoinTerms("pi.pack", KeyLiterals(keys), separator);
    // Offered packs whose presets are not in the database yet list nothing.
    if (condition.empty())
        condition = "1=0";
}

void PurchasablePacksController::NotifySelectionChanged()
{
    // Passing the filter itself tells the store controller which selection changed.
    if (mSoundStoreController != nullptr)
        mSoundStoreController->OnFilterSelectionChanged(*this);
    else
        PacksController::NotifySelectionChanged();
}

void PurchasablePacksController::SetPackStatus(const std::string& packName, std::int32_t status)
{
    // The components can include plain filter panels, which have no pack status. The cast picks
    // out the pack lists and skips the rest; progress and refresh below work the same way.
    for (ISmartFilledView* view : mComponents)
        if (auto* list = dynamic_cast<IPackListView*>(view))
            list->ShowPackStatus(packName, status);
}

void PurchasablePacksController::SetPackProgress(const std::string& packName, float fraction)
{
    for (ISmartFilledView* view : mComponents)
        if (auto* list = dynamic_cast<IPackListView*>(view))
            list->ShowPackProgress(packName, fraction);
}

void PurchasablePacksController::RefreshPack(const std::string& packName)
{
    for (ISmartFilledView* view : mComponents)
        if (auto* list = dynamic_cast<IPackListView*>(view))
            list->RefreshDownloadButtons(packName);
}

// ---------------------------------------------------------------- genre filters

void FilterStoreController::Init(const SmartFilledControllerSettings& settings, ISmartFilterOwner* owner)
{
    SmartFilledController::Init(settings, owner);
    mSoundStoreController = dynamic_cast<SoundStoreController*>(owner);
}

void FilterStoreController::NotifySelectionChanged()
{
    if (mSoundStoreController != nullptr)
        mSoundStoreController->OnFilterSelectionChanged(*this);
    else
        SmartFilledController::NotifySelectionChanged();
}

std::string FilterStoreController::BuildBoundKeyCondition(const std::string& separator,
                                                          const std::vector<std::string>& names)
{
    Database* database = GetDatabase();
    // Returning early for no names also avoids a lookup with an empty IN list.
    if (database == nullptr || names.empty())
        return {};
    std::vector<std::string> keys;
    for (std::size_t from = 0; from < names.size(); from += kNamesPerLookup)
    {
        const std::vector<std::string> chunk(
            names.begin() + static_cast<std::ptrdiff_t>(from),
            names.begin() + static_cast<std::ptrdiff_t>(std::min(names.size(), from + kNamesPerLookup)));
        std::string sql = "SELECT key_id FROM " + mTableName + " WHERE name IN (" + SqlPlaceholders(chunk.size()) + ")";
        // The same name may stand in rows that this filter does not cover, so the filter's own
        // condition limits the lookup too.
        if (!mConditionColumn.empty())
            sql += " AND " + mConditionColumn + " = " + mConditionValue;
        database->execute(sql, NameParams(chunk), FirstColumnCallback, &keys);
    }
    // The keys of all chunks end up in a single bracket. Names without a key drop out, and if none
    // has one the result is empty and restricts nothing.
    return JoinTerms(mPresetColumn, KeyLiterals(keys), separator);
}

void FilterStoreController::AppendCondition(const std::string& separator, std::string& condition,
                                            std::string& /*joins*/)
{
    condition.clear();
    if (mSelectedNames.empty() && mConditionColumn.empty())
        return;
    condition = BuildBoundKeyCondition(separator, GetSelectedNames());
}

void FilterStoreController::FillNames(const SqlFragment& query)
{
    // Same order as for the packs: fill, sort, publish, then drop selected names that are no
    // longer listed.
    FillFromQuery(GetDatabase(), query, mNames);
    SortNames(mNames);
    SetMatchingFromNames(mNames);
    DropMissingSelected(mSelectedNames, mNames);
}

SqlFragment FilterGenresController::BuildGenreQuery(const std::string& joins, const SqlFragment& where,
                                                    const std::string& alias, const SqlFragment& extraColumns,
                                                    const std::string& prefix) const
{
    const std::string& a = alias;
    // The inner query finds the products, so joins and where may refer to pp but not to the outer
    // alias. The outer inner joins then keep just the genres that at least one of these products
    // has, and DISTINCT lists a genre of ten packs once.
    return SqlFragment(prefix + "SELECT DISTINCT " + a + ".name FROM (SELECT pp.product_id ") + extraColumns +
           SqlFragment(" FROM Purchasable_Packs pp " + joins) + where +
           SqlFragment(
               ") AS res JOIN Purchasable_Packs_SubGenres ppg ON res.product_id = ppg.product_id JOIN SubGenres sg ON "
               "sg.key_id = ppg.subgenre_id JOIN Genres " +
               a + " ON sg.genre_id = " + a + ".key_id ");
}

void FilterGenresController::AppendCondition(const std::string& separator, std::string& condition, std::string& joins)
{
    // Works on a copy: genres dropped below leave the condition but stay selected in the list.
    std::vector<std::string> genres = GetSelectedNames();
    FilterSubgenresController* subgenres =
        mSoundStoreController != nullptr ? &mSoundStoreController->GetSubgenresFilter() : nullptr;
    if (subgenres != nullptr && !genres.empty())
    {
        const std::set<std::string>& selected = subgenres->GetSelectedSet();
        // A genre goes as soon as one of its sub-genres is selected. If it stayed, the OR below
        // would bring back all its presets and the narrower choice would have no effect. Each
        // selected genre costs one database query here.
        genres.erase(std::remove_if(genres.begin(), genres.end(),
                                    [&](const std::string& genre) {
                                        for (const std::string& name :
                                             mSoundStoreController->GetSubgenresOfGenre(genre))
                                            if (selected.count(name) != 0)
                                                return true;
                                        return false;
                                    }),
                     genres.end());
    }
    condition = BuildBoundKeyCondition(separator, genres);
    std::string subgenreCondition;
    // Sub-genres are always joined with " OR ", whatever separator the caller gave for the genres.
    if (subgenres != nullptr)
        subgenres->AppendCondition(" OR ", subgenreCondition, joins);
    // Both parts are bracketed, so the closing bracket of the first and the opening one of the
    // second are cut: "(a=1)" and "(b=4 OR b=6)" become "(a=1 OR b=4 OR b=6)". If either part is
    // empty, appending yields the other one unchanged.
    if (!condition.empty() && !subgenreCondition.empty())
        condition = condition.substr(0, condition.size() - 1) + " OR " + subgenreCondition.substr(1);
    else
        condition += subgenreCondition;
}

void FilterGenresController::ClearSelection(bool notify)
{
    FilterStoreController::ClearSelection(notify);
    // Sub-genres are cleared along with the genres, since a selection left there would still
    // narrow the presets through AppendCondition.
    if (mSoundStoreController != nullptr)
        mSoundStoreController->GetSubgenresFilter().ClearSelection(notify);
}

void FilterGenresController::RefreshComponents()
{
    FilterStoreController::RefreshComponents();
    // The sub-genre list is derived from the selected genres, so it has to be rebuilt whenever the
    // genre views are.
    if (mSoundStoreController != nullptr)
        mSoundStoreController->GetSubgenresFilter().RefreshComponents();
}

void FilterGenresController::OnSelectionCleared()
{
    // Clearing the genres takes the sub-genre selection with it here as well.
    if (mSoundStoreController != nullptr)
        mSoundStoreController->GetSubgenresFilter().SetSelection({}, false);
}

// FillNames calls this after the query, so the empty body is what leaves the row order alone.
void FilterGenresController::SortNames(std::vector<std::string>& /*names*/) {}

SqlFragment FilterSubgenresController::BuildSubgenreQuery(const std::string& joins, const SqlFragment& where,
                                                          const std::string& alias, const SqlFragment& extraColumns,
                                                          const std::string& prefix) const
{
    const std::string& a = alias;
    return SqlFragment(prefix + "SELECT DISTINCT " + a + ".name FROM (SELECT pp.product_id ") + extraColumns +
           SqlFragment(" FROM Purchasable_Packs pp " + joins) + where +
           SqlFragment(") AS res JOIN Purchasable_Packs_SubGenres ppg ON res.product_id = ppg.product_id JOIN "
                       "SubGenres " +
                       a + " ON sg.key_id = ppg.subgenre_id JOIN Genres g ON g.key_id = " + a + ".genre_id ");
}

void FilterSubgenresController::RefreshComponents()
{
    // Genres are looked up through the store controller; without it the views keep what they show.
    if (mSoundStoreController == nullptr)
        return;
    std::vector<std::string> genres = mSoundStoreController->GetGenresFilter().GetSelectedNames();
    // With genre A selected and a selected sub-genre that belongs to B, the list covers A and B,
    // so a selected sub-genre stays visible without its genre being selected. The search keeps a
    // genre from being added twice.
    for (const std::string& subgenre : GetSelectedNames())
        if (const auto genre = mSoundStoreController->GetGenreOfSubgenre(subgenre))
            if (std::find(genres.begin(), genres.end(), *genre) == genres.end())
                genres.push_back(*genre);
    std::vector<std::string> items;
    // The returned vector is a temporary that lives until the loop ends, so its strings can be
    // moved out.
    for (const std::string& genre : genres)
        for (std::string& name : mSoundStoreController->GetSubgenresOfGenre(genre))
            items.push_back(std::move(name));
    // The views get this derived list and not mNames, which stays as FillNames left it.
    for (ISmartFilledView* view : mComponents)
        Fill(view, items);
}
} // namespace Veloran::JuceVeloranLib
