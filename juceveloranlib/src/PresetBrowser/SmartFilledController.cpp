/*
 * Keeps one category of preset filters: it reads the category's names from the database, tracks
 * which are selected and which still match, and turns the selection into an SQL condition for the
 * preset search. Init comes first, because it stores the owner through which the database is
 * reached; UpdateNames then runs a query, such as one from BuildNamesQuery, and pushes the result
 * to the attached views. Toggles change the shared selection set, refill the views and tell the
 * owner, which can collect the restriction through AppendCondition. Views and owner are held as
 * plain pointers that are not deleted here, so they must outlive their use or be detached.
 */
#include "juceveloranlib/src/PresetBrowser/SmartFilledController.h"

#include "juceveloranlib/src/Preset/InstrumentPartNames.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"

#include <algorithm>
#include <cctype>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Stores one name and description row in the map passed as data. A repeated name overwrites the
// earlier text, and a row with a NULL in either column is skipped. Returning 0 lets the statement
// go on to the next row.
int DescriptionRowCallback(void* data, int columnCount, char** values, char**)
{
    auto& descriptions = *static_cast<std::map<std::string, std::string>*>(data);
    if (columnCount >= 2 && values[0] != nullptr && values[1] != nullptr)
        descriptions[values[0]] = values[1];
    return 0;
}

// Appends the first column of a row and ignores the others, so a names query may carry extra
// columns without disturbing the list.
int FirstPresentValueCallback(void* data, int columnCount, char** values, char**)
{
    if (columnCount >= 1 && values[0] != nullptr)
        static_cast<std::vector<std::string>*>(data)->emplace_back(values[0]);
    return 0;
}

// Keys of a one-column query; a row of another shape stops the statement.
int KeyRowCallback(void* data, int columnCount, char** values, char**)
{
    if (columnCount != 1)
        return 1;
    // A NULL key is skipped without stopping the statement.
    if (values[0] != nullptr)
        static_cast<std::vector<std::string>*>(data)->emplace_back(values[0]);
    return 0;
}
} // namespace

// Compares byte by byte after upper-casing, so "bass" and "BASS" are equal and a stable sort
// leaves them in query order. When one name is a prefix of the other, the shorter comes first.
bool FilterNameLess(const std::string& a, const std::string& b)
{
    const std::size_t count = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        // The inner cast keeps toupper defined for bytes above 127. The outer one makes those
        // bytes negative, so a UTF-8 lead byte such as 0xC3 (-61) sorts before 'A' (65).
        const auto ca = static_cast<signed char>(std::toupper(static_cast<unsigned char>(a[i])));
        const auto cb = static_cast<signed char>(std::toupper(static_cast<unsigned char>(b[i])));
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

// Null until Init has stored an owner; callers test the result and then go on without data.
Database* SmartFilledController::GetDatabase() const
{
    return mOwner != nullptr ? &mOwner->GetDatabase() : nullptr;
}

void SmartFilledController::Init(const SmartFilledControllerSettings& settings, ISmartFilterOwner* owner)
{
    mTableName = settings.tableName;
    mPresetColumn = settings.presetColumn;
    mDisplayName = settings.displayName;
    mAlias = settings.alias;
    mConditionColumn = settings.conditionColumn;
    mConditionValue = settings.conditionValue;
    mConditionOperator = settings.conditionOperator;
    mSortNames = settings.sortNames;
    mMultipleSelection = settings.multipleSelection;
    // Must be set before the query below, since GetDatabase goes through the owner.
    mOwner = owner;
    if (Database* database = GetDatabase())
        database->execute("SELECT name, description FROM Descriptions WHERE table_display_name=?;",
                          SqlParams{mDisplayName}, DescriptionRowCallback, &mDescriptions);
}

void SmartFilledController::ForgetComponent(ISmartFilledView*) {}

void SmartFilledController::DetachComponents()
{
    mComponents.clear();
    mHomeComponent = nullptr;
}

void SmartFilledController::Fill(ISmartFilledView* view, const std::vector<std::string>& names)
{
    if (view != nullptr)
        view->FillWithNames(names);
}

// Ignores null and views already attached, so a view is not filled twice per refresh. A new view
// gets the current names at once instead of waiting for the next refresh.
void SmartFilledController::AttachComponent(ISmartFilledView* view)
{
    if (view == nullptr || std::find(mComponents.begin(), mComponents.end(), view) != mComponents.end())
        return;
    mComponents.push_back(view);
    Fill(view, mNames);
}

// Works on a copy, so adding the home view leaves mComponents unchanged.
std::vector<ISmartFilledView*> SmartFilledController::GetAllViews() const
{
    std::vector<ISmartFilledView*> views = mComponents;
    if (mHomeComponent != nullptr)
        views.push_back(mHomeComponent);
    return views;
}

// A disabled category with a selection stays visible but shows just the selected names, so they
// can still be removed; without a selection it is hidden. Views that are disabled in their tree
// are left as they are.
void SmartFilledController::SetEnabled(bool enabled)
{
    mEnabled = enabled;
    const bool hasSelection = !mSelectedNames.empty();
    for (ISmartFilledView* view : GetAllViews())
    {
        if (!view->IsEnabledInTree())
            continue;
        view->ShowIf(enabled);
        view->SetVisible(enabled || hasSelection);
        view->SetShowSelectedOnly(!enabled && hasSelection);
    }
}

// Selects an unselected name or deselects a selected one. In single-selection mode with {A}
// selected, toggling B gives {B}, or {A, B} when addToSelection is set; toggling B again removes
// it. The statistics event is sent on selecting, not on deselecting.
void SmartFilledController::ToggleSelected(const std::string& name, bool addToSelection, bool notify)
{
    if (mSelectedNames.count(name) == 0)
    {
        if (!mMultipleSelection && !addToSelection)
        {
            // Replacing the old choice runs OnSingleSelection, not OnSelectionCleared, because the
            // set is filled again right below.
            mSelectedNames.clear();
            OnSingleSelection();
        }
        mSelectedNames.insert(name);
        if (mOwner != nullptr)
            mOwner->SendStatsEvent("Filter", mDisplayName, name, 1);
    }
    else
    {
        mSelectedNames.erase(name);
        if (mSelectedNames.empty())
            OnSelectionCleared();
    }
    // The views are refilled before the owner hears of the change. The active filter list is
    // rebuilt last, and also when notify is false.
    RefreshComponents();
    if (notify)
        NotifySelectionChanged();
    if (mOwner != nullptr)
        mOwner->RebuildActiveFilters();
}

// Replaces the selection as a whole: duplicates collapse in the set, and the single-selection
// rule, the selection hooks, the statistics and the active filter list are not involved.
void SmartFilledController::SetSelection(const std::vector<std::string>& names, bool notify)
{
    mSelectedNames.clear();
    mSelectedNames.insert(names.begin(), names.end());
    RefreshComponents();
    if (notify)
        NotifySelectionChanged();
}

void SmartFilledController::ClearSelection(bool notify)
{
    SetSelection({}, notify);
}

// The order is the set's plain byte order, not that of FilterNameLess.
std::vector<std::string> SmartFilledController::GetSelectedNames() const
{
    return {mSelectedNames.begin(), mSelectedNames.end()};
}

void SmartFilledController::SetMatchingFromNames(const std::vector<std::string>& names)
{
    mMatchingNames = std::set<std::string>(names.begin(), names.end());
    RefreshComponents();
}

// The new name goes to the end of the list without a new sort. The matching set is then rebuilt
// from the whole list, so afterwards each listed name matches, whatever SetMatchingNames had left
// out.
void SmartFilledController::AddTypedName(const std::string& name)
{
    mMatchingNames.insert(name);
    mSelectedNames.insert(name);
    mNames.push_back(name);
    SetMatchingFromNames(mNames);
}

void SmartFilledController::SetMatchingNames(const std::set<std::string>& names)
{
    mMatchingNames = names;
    RefreshComponents();
}

// Views receive the full list, not just the matching names. The home view may be null, which Fill
// accepts.
void SmartFilledController::RefreshComponents()
{
    for (ISmartFilledView* view : mComponents)
        Fill(view, mNames);
    Fill(mHomeComponent, mNames);
}

// A change made in a panel takes the request route, which the owner may answer later; other
// changes update the preset list directly.
void SmartFilledController::NotifySelectionChanged()
{
    if (mOwner == nullptr)
        return;
    if (mNoticeFromPanel)
        mOwner->RequestPresetList(true);
    else
        mOwner->UpdatePresetList(true, true);
}

void SmartFilledController::ToggleFromPanel(const std::string& name, bool addToSelection)
{
    // The destructor resets the flag even if the toggle throws; otherwise later changes from
    // elsewhere would also take the panel route.
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{mNoticeFromPanel};
    mNoticeFromPanel = true;
    ToggleSelected(name, addToSelection, true);
}

// The index is stored unchecked, so readers such as ToggleFocused test its range. Each attached
// view highlights the element, but just the first one scrolls; the home view takes no part.
void SmartFilledController::SetFocusedIndex(std::int32_t index, std::int32_t number)
{
    mFocusedIndex = index;
    for (ISmartFilledView* view : mComponents)
        view->HighlightElement(index, number);
    if (!mComponents.empty())
        mComponents.front()->ScrollToElement(index);
}

void SmartFilledController::ToggleFocused()
{
    if (mFocusedIndex < 0 || static_cast<std::size_t>(mFocusedIndex) >= mNames.size())
        return;
    // The name is copied: the toggle may refill the views, never mNames, but
    // a subclass could.
    const std::string name = mNames[static_cast<std::size_t>(mFocusedIndex)];
    // With notify off, no new preset search starts here, though the active filter list is still
    // rebuilt.
    ToggleSelected(name, false, false);
    for (ISmartFilledView* view : mComponents)
        view->UpdateElement(mFocusedIndex);
    if (mHomeComponent != nullptr)
        mHomeComponent->UpdateElement(mFocusedIndex);
}

// The order of the tests matters. A refused empty name is unavailable even when selected, while a
// selected name stays available in a disabled category or when it no longer matches, so it can be
// deselected.
bool SmartFilledController::IsAvailable(const std::string& name, bool allowEmpty) const
{
    if (!allowEmpty && name.empty())
        return false;
    if (mSelectedNames.count(name) != 0)
        return true;
    if (!mEnabled)
        return false;
    return mMatchingNames.count(name) != 0;
}

// The results are positions in the list passed in, which need not be mNames.
std::vector<std::int32_t> SmartFilledController::AvailableIndexesIn(const std::vector<std::string>& names) const
{
    std::vector<std::int32_t> indexes;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (IsAvailable(names[i], mAllowEmptyName))
            indexes.push_back(static_cast<std::int32_t>(i));
    return indexes;
}

std::vector<std::int32_t> SmartFilledController::GetAvailableIndexes()
{
    return AvailableIndexesIn(mNames);
}

std::vector<std::string> SmartFilledController::GetAvailableNames()
{
    std::vector<std::string> names;
    for (const std::string& name : mNames)
        if (IsAvailable(name, mAllowEmptyName))
            names.push_back(name);
    return names;
}

// Looks at the matching set alone: unlike GetAvailableIndexes, it ignores the selection and the
// enabled state.
std::vector<std::int32_t> SmartFilledController::GetMatchingIndexes()
{
    std::vector<std::int32_t> indexes;
    if (mOwner == nullptr)
        return indexes;
    for (std::size_t i = 0; i < mNames.size(); ++i)
        if (mMatchingNames.count(mNames[i]) != 0)
            indexes.push_back(static_cast<std::int32_t>(i));
    return indexes;
}

// Walks from index to the nearest available name. Just the sign of step counts, so 3 moves like 1.
// If none is found, an available current name keeps its index; otherwise the result is the end of
// the list that was reached. With four unavailable names, index 1 and step 1, the position runs to
// 4 and is clamped to 3.
std::int32_t SmartFilledController::NextAvailableIn(const std::vector<std::string>& names, std::int32_t index,
                                                    std::int32_t step) const
{
    if (step == 0)
        return index;
    // 64-bit positions keep the step past either end of the 32-bit range from overflowing.
    const std::int64_t direction = step > 0 ? 1 : -1;
    const auto size = static_cast<std::int64_t>(names.size());
    std::int64_t position = static_cast<std::int64_t>(index) + direction;
    for (; position >= 0 && position < size; position += direction)
        if (IsAvailable(names[static_cast<std::size_t>(position)], mAllowEmptyName))
            return static_cast<std::int32_t>(position);
    const std::string current = (index >= 0 && index < size) ? names[static_cast<std::size_t>(index)] : std::string();
    if (IsAvailable(current, mAllowEmptyName))
        return index;
    if (size == 0)
        return 0;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 0, size - 1));
}

std::int32_t SmartFilledController::GetNextAvailableIndex(std::int32_t index, std::int32_t step)
{
    return NextAvailableIn(mNames, index, step);
}

// An index outside the list gives an empty string, which a caller cannot tell from a listed empty
// name.
std::string SmartFilledController::GetName(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mNames.size())
        return {};
    return mNames[static_cast<std::size_t>(index)];
}

// Asks the attached views in order and takes the first non-empty path; the home view is not asked.
std::string SmartFilledController::GetItemImagePath(const std::string& name)
{
    for (ISmartFilledView* view : mComponents)
    {
        std::string path = view->GetElementImagePath(name, false, true);
        if (!path.empty())
            return path;
    }
    return {};
}

void SmartFilledController::UpdateBrowserAfterClick(bool closeFilterPanels)
{
    if (mOwner == nullptr || !mOwner->HasBrowserView())
        return;
    // With multiple selection or Ctrl held, more clicks may follow, so the panels stay open even
    // if closeFilterPanels is set, and the result button is shown.
    if (mMultipleSelection || mOwner->IsCtrlDown())
    {
        mOwner->ShowHideResultButton(true);
        return;
    }
    if (closeFilterPanels)
        mOwner->CloseFilterPanels();
    mOwner->ShowHideResultButton(false);
}

void SmartFilledController::ShowDescription(const std::string& itemText, std::int32_t screenX, std::int32_t screenY,
                                            std::int32_t width, std::int32_t height, std::int32_t number,
                                            bool firstFlag, bool lastFlag)
{
    const std::string name = InstrumentNameFromDisplayName(itemText);
    const std::string description = GetDescription(name);
    if (mOwner == nullptr || !mOwner->HasBrowserView())
        return;
    // Passes the centre of the item: x 100 and width 50 give 125.
    mOwner->ShowDescription(*this, screenX + width / 2, screenY + height / 2, name, itemText, description,
                            GetItemImagePath(name), number, firstFlag, lastFlag);
}

std::string SmartFilledController::GetDescription(const std::string& name) const
{
    const auto found = mDescriptions.find(name);
    return found != mDescriptions.end() ? found->second : std::string();
}

// The parts are joined as they come: extraColumns must bring its leading comma, where its own
// WHERE keyword, and joins and where the spaces between them.
std::string SmartFilledController::BuildNamesQuery(const std::string& joins, const std::string& where,
                                                   const std::string& alias, const std::string& extraColumns,
                                                   const std::string& prefix)
{
    std::string query = prefix + "SELECT DISTINCT " + alias + "." + (mUseDisplayName ? "display_name" : "name") + " " +
                        extraColumns + " FROM Preset_Id pi " + joins + where;
    if (!mConditionColumn.empty())
    {
        // The fixed condition starts the WHERE clause or extends the given one. Its value is
        // inserted as SQL text, so a text value must already carry its quotes.
        query += (where.empty() ? " WHERE " : " AND ") + alias + "." + mConditionColumn;
        if (mConditionOperator == 0)
            query += " = ";
        else if (mConditionOperator == 1)
            query += " != ";
        query += mConditionValue;
    }
    return query;
}

void SmartFilledController::UpdateNames(const std::string& query)
{
    // The callback appends, so old names must go first. Without an owner the list stays empty.
    mNames.clear();
    if (Database* database = GetDatabase())
        database->execute(query, FirstPresentValueCallback, &mNames);
    // Sorting comes before the next call because that call hands the list to the views.
    SortNames(mNames);
    SetMatchingFromNames(mNames);
    // Selected names that are no longer listed are dropped without a notice to the owner. erase
    // returns the next element, which keeps the loop's iterator valid.
    for (auto it = mSelectedNames.begin(); it != mSelectedNames.end();)
    {
        if (std::find(mNames.begin(), mNames.end(), *it) == mNames.end())
            it = mSelectedNames.erase(it);
        else
            ++it;
    }
}

void SmartFilledController::SortNames(std::vector<std::string>& names)
{
    if (mSortNames)
        std::stable_sort(names.begin(), names.end(), FilterNameLess);
}

void SmartFilledController::AppendCondition(const std::string& separator, std::string& condition, std::string&)
{
    // BuildKeyCondition appends to the string, so text from an earlier call would otherwise remain
    // in front.
    condition.clear();
    if (mSelectedNames.empty() && mConditionColumn.empty())
        return;
    BuildKeyCondition(separator, condition, GetSelectedNames());
}

// Works in two steps: the names are looked up in the category table for their keys, then each key
// is compared with mPresetColumn. With column type_id, key literals 3 and 7 and separator " OR ",
// it appends "(type_id=3 OR type_id=7)". The separator needs its own spaces. When no name or key
// is usable, condition is left as it was.
void SmartFilledController::BuildKeyCondition(const std::string& separator, std::string& condition,
                                              std::vector<std::string> names)
{
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    if (names.empty())
        return;
    std::string list;
    for (const std::string& name : names)
    {
        std::string literal;
        // A name that cannot be a literal (a NUL inside) matches no row anyway.
        if (!TrySqlText(name, literal))
            continue;
        list += (list.empty() ? "" : ",") + literal;
    }
    // An empty list would leave IN() without values, so no query is run.
    if (list.empty())
        return;
    const std::string column = mUseDisplayName ? "display_name" : "name";
    std::string query = "SELECT key_id FROM " + mTableName + " WHERE " + column;
    if (mConditionColumn.empty())
        query += " IN(" + list + ")";
    else
        query += " IN (" + list + ") AND " + mConditionColumn + " = " + mConditionValue;
    std::vector<std::string> keys;
    if (Database* database = GetDatabase())
        database->execute(query, KeyRowCallback, &keys);
    bool any = false;
    for (const std::string& key : keys)
    {
        std::string literal;
        if (!TrySqlKey(key, literal))
            continue;
        // The first usable key opens the bracket and later ones add the separator, so a skipped
        // key leaves no stray separator. The bracket keeps the alternatives together when the
        // caller joins this with other conditions.
        condition += (any ? separator : std::string("(")) + mPresetColumn + "=" + literal;
        any = true;
    }
    if (any)
        condition += ")";
}
} // namespace Veloran::JuceVeloranLib
