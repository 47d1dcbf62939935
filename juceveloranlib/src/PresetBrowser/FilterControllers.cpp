/*
 * Builds the SQL that lists and applies the preset browser's filters, and fills the panels that
 * show them. UpdateNames runs a names query, row callbacks copy the result into members, and
 * RefreshComponents hands those names to the views; AppendCondition turns the selected names into
 * condition text and joins on the preset table, which the SQL calls pi. Types and subtypes reach
 * each other through their owner: their selections merge into one condition, and the subtype
 * panels follow the selected types. The table aliases given in the settings reappear inside
 * hand-written SQL, so both have to change together.
 */
#include "juceveloranlib/src/PresetBrowser/FilterControllers.h"

#include "juceveloranlib/src/Preset/InstrumentPartNames.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
namespace
{
// The plug-in's own instrument row.
constexpr std::uint32_t kOwnInstrumentKey = 84;

// Instrument keys that stand in for others; their presets are not offered as variations.
constexpr std::uint32_t kSubstitutedInstrumentKeys[] = {1, 4, 6, 7, 16, 17, 18, 28};

// Parses leading decimal digits and stops at the first other character: "12x" gives 12, "x" gives
// 0. The text must not be null, so the row callbacks test each value before they call this.
std::int32_t ToInt32(const char* text)
{
    return static_cast<std::int32_t>(std::strtol(text, nullptr, 10));
}

// The text after the last space (the whole text when it has none).
std::string LastWord(const std::string& text)
{
    // A trailing space gives an empty result, because substr accepts a start equal to the length.
    const std::size_t space = text.rfind(' ');
    return space == std::string::npos ? text : text.substr(space + 1);
}

// The two flags at the end are neighbours of the same type, so swapping them still compiles; the
// order is sortNames, then multipleSelection.
SmartFilledControllerSettings MakeSettings(const char* table, const char* column, const char* displayName,
                                           const char* alias, bool sortNames, bool multipleSelection)
{
    SmartFilledControllerSettings settings;
    settings.tableName = table;
    settings.presetColumn = column;
    settings.displayName = displayName;
    settings.alias = alias;
    settings.sortNames = sortNames;
    settings.multipleSelection = multipleSelection;
    return settings;
}

// Carries the targets of PackRowCallback through the untyped data pointer. It only borrows them,
// so they have to outlive the execute call.
struct PackRows
{
    std::map<std::string, std::int32_t>* productIds;
    std::string* iconsFolder;
};

// Expects the columns name, product id and icons folder, in that order. An SQL NULL arrives as a
// null pointer and is skipped. Returning 0 lets SQLite go on to the next row; any other value
// would end the query.
int PackRowCallback(void* data, int columnCount, char** values, char**)
{
    auto& rows = *static_cast<PackRows*>(data);
    if (columnCount >= 2 && values[0] != nullptr && values[1] != nullptr)
        (*rows.productIds)[values[0]] = ToInt32(values[1]);
    // Each row with a folder overwrites the one before, so the last such row decides. When no row
    // has one, the folder from an earlier query stays.
    if (columnCount >= 3 && values[2] != nullptr)
        *rows.iconsFolder = values[2];
    return 0;
}

// Appends the first two columns as a pair. A row with a NULL in either one is dropped as a whole,
// so no pair has a missing half.
int PairRowCallback(void* data, int columnCount, char** values, char**)
{
    if (columnCount >= 2 && values[0] != nullptr && values[1] != nullptr)
        static_cast<std::vector<std::pair<std::string, std::string>>*>(data)->emplace_back(values[0], values[1]);
    return 0;
}

struct CharacteristicRows
{
    std::vector<std::string>* names;
    std::map<std::string, std::vector<std::string>>* namesByType;
};

// Expects the style name and then its type. A name without a type still joins the flat list but
// appears in no type group.
int CharacteristicRowCallback(void* data, int columnCount, char** values, char**)
{
    auto& rows = *static_cast<CharacteristicRows*>(data);
    if (columnCount < 1 || values[0] == nullptr)
        return 0;
    rows.names->emplace_back(values[0]);
    if (columnCount >= 2 && values[1] != nullptr)
        (*rows.namesByType)[values[1]].emplace_back(values[0]);
    return 0;
}

int CountRowCallback(void* data, int columnCount, char** values, char**)
{
    if (columnCount >= 2 && values[0] != nullptr && values[1] != nullptr)
        static_cast<std::vector<std::pair<std::string, std::int32_t>>*>(data)->emplace_back(values[0],
                                                                                            ToInt32(values[1]));
    return 0;
}

// Registers a per-type panel: an entry of the same type gives way (its
// panel leaves its parent but is not deleted).
void RegisterTypeComponent(std::vector<TypeComponentEntry>& entries, const TypeComponentEntry& entry)
{
    // Keeps at most one entry per type name. The old entry's view may already be null, and
    // registering the same view again must not take it off its parent, hence both tests before the
    // removal.
    const auto existing = std::find_if(entries.begin(), entries.end(),
                                       [&](const TypeComponentEntry& e) { return e.typeName == entry.typeName; });
    if (existing != entries.end())
    {
        if (existing->view != nullptr && existing->view != entry.view)
            existing->view->RemoveFromParent();
        entries.erase(existing);
    }
    entries.push_back(entry);
}
} // namespace

// Names are left unsorted here because BuildNamesQuery orders them itself. The alias has to stay
// "p", which that query also writes out literally.
SmartFilledControllerSettings PacksSettings()
{
    return MakeSettings("Packs", "pack", "Banks", "p", false, false);
}
SmartFilledControllerSettings TypesSettings()
{
    return MakeSettings("Types_V2", "type_v2", "Types", "t", true, false);
}
SmartFilledControllerSettings SubtypesSettings()
{
    return MakeSettings("Subtypes_V2", "subtype_v2", "Subtypes", "st", true, false);
}
SmartFilledControllerSettings VariationsSettings()
{
    return MakeSettings("Variations", "instrument_variation_key_id", "Instruments", "v", true, false);
}
// The preset column is empty because a preset can have several styles, linked through
// Preset_Characteristics. No single column could hold them, so this filter brings its own
// condition and joins, and it is the one filter here that allows a multiple selection.
SmartFilledControllerSettings CharacteristicsSettings()
{
    return MakeSettings("Characteristics", "", "Styles", "c", true, true);
}
SmartFilledControllerSettings DesignersSettings()
{
    return MakeSettings("Sound_Designers", "sound_designer", "Sound Designers", "sd", false, false);
}

// ---------------------------------------------------------------- packs

std::string PacksController::BuildNamesQuery(const std::string& joins, const std::string& where,
                                             const std::string& alias, const std::string& extraColumns,
                                             const std::string& prefix)
{
    // The comparison with 'Factory' yields 1 for that pack and 0 for the others, so descending
    // order puts it first. The remaining packs follow by their factory value and then by name
    // without regard to case.
    return prefix + "SELECT DISTINCT " + "p.name AS packname" + " " + extraColumns + " FROM Preset_Id pi " + joins +
           where + " ORDER BY packname = '" + "Factory" + "' DESC, LOWER(" + alias + ".factory) DESC, LOWER(p.name)" +
           " ASC";
}

void PacksController::UpdateNames(const std::string& query)
{
    mPackProductIds.clear();
    if (Database* database = GetDatabase())
    {
        PackRows rows{&mPackProductIds, &mIconsFolder};
        // The names query is nested as the list of the IN test, so it must select exactly one
        // column and must not end in a semicolon. Packs without a row in Purchasable_Packs get no
        // product id.
        database->execute("SELECT DISTINCT pp.name, pp.product_id, pp.icons_folder FROM Purchasable_Packs pp  "
                          "WHERE pp.name IN (" +
                              query + ");",
                          PackRowCallback, &rows);
    }
    SmartFilledController::UpdateNames(query);
}

// The names come from the map's keys, so they are in plain string order and not in the order of
// the names query.
std::vector<std::string> PacksController::ProductPackNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, productId] : mPackProductIds)
        names.push_back(name);
    return names;
}

// The ordinary panels show every listed pack, while the home panel shows only those that have a
// product id.
void PacksController::RefreshComponents()
{
    for (ISmartFilledView* view : mComponents)
    {
        Fill(view, mNames);
        view->UpdateListenersColour();
    }
    Fill(mHomeComponent, ProductPackNames());
}

namespace
{
// A pack name from the database names a file inside the image folder only
// when it is one plain component.
bool IsSingleComponent(const std::string& name)
{
    // A slash would lead into another folder, and an embedded NUL would cut the path short once it
    // is passed on as a C string.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}
} // namespace

// Supplies missing pack images on demand. Icons are stored by product id but views look images up
// by name, so for a pack "A" with product id 12 the file 12.png is copied into the view's image
// folder as A.png. The base lookup comes last so that it can find a copy made during the same
// call.
std::string PacksController::GetItemImagePath(const std::string& name)
{
    const auto productId = mPackProductIds.find(name);
    if (productId != mPackProductIds.end() && !mIconsFolder.empty() && IsSingleComponent(name))
    {
        namespace fs = std::filesystem;
        const fs::path icon = fs::path(mIconsFolder) / (std::to_string(productId->second) + ".png");
        for (ISmartFilledView* view : mComponents)
        {
            std::error_code error;
            // A view that already has an image for this name is left alone. The file calls take an
            // error code, so a missing or unreadable icon only means no image and throws nothing.
            if (!view->GetElementImagePath(name, false, false).empty() || !fs::is_regular_file(icon, error))
                continue;
            const std::string folder = view->GetImageFolder();
            if (folder.empty())
                continue;
            const fs::path target = fs::path(folder) / (name + ".png");
            if (!fs::exists(target, error))
                fs::copy_file(icon, target, fs::copy_options::skip_existing, error); // a failed copy: no image
        }
    }
    return SmartFilledController::GetItemImagePath(name);
}

// Fills the new panel at once, since the next refresh may come much later.
void PacksController::SetHomeComponent(ISmartFilledView* view)
{
    mHomeComponent = view;
    Fill(mHomeComponent, ProductPackNames());
}

// ---------------------------------------------------------------- types

FilterSubtypesController* FilterTypesController::Subtypes() const
{
    // The subtypes controller is looked up through the owner on every call, and without an owner
    // there is none. Callers therefore test for null.
    return mOwner != nullptr ? mOwner->GetSubtypesController() : nullptr;
}

void FilterTypesController::SortNames(std::vector<std::string>& names)
{
    names = SortTypesByDisplayOrder(names);
}

// Clears the subtype selection when a single type is chosen. Subtypes selected earlier would
// otherwise stay in the filter, because AppendCondition joins them to the types with OR.
void FilterTypesController::OnSingleSelection()
{
    if (FilterSubtypesController* subtypes = Subtypes())
        subtypes->SetSelection({}, false);
}

void FilterTypesController::RefreshComponents()
{
    SmartFilledController::RefreshComponents();
    // The subtype panels depend on which types are selected, so they have to be refreshed along
    // with the types.
    if (FilterSubtypesController* subtypes = Subtypes())
        subtypes->RefreshComponents();
}

// Looks only at the subtypes listed by the latest names query. A selected subtype that is not in
// that list does not count for its type.
bool FilterTypesController::HasSelectedSubtype(const std::string& typeName)
{
    FilterSubtypesController* subtypes = Subtypes();
    if (subtypes == nullptr)
        return false;
    for (const std::string& subtype : subtypes->GetSubtypes(typeName))
        if (subtypes->IsSelected(subtype))
            return true;
    return false;
}

// Joins types and subtypes into one condition. A type with a selected subtype is left out, because
// in an OR it would let in all of its presets and cancel the narrower choice. With types A and B
// selected and x chosen under A, the filter becomes B or x.
void FilterTypesController::AppendCondition(const std::string& separator, std::string& condition, std::string& joins)
{
    std::vector<std::string> types;
    for (const std::string& type : mSelectedNames)
        if (!HasSelectedSubtype(type))
            types.push_back(type);
    std::string typesPart;
    BuildKeyCondition(separator, typesPart, types);
    std::string subtypesPart;
    if (FilterSubtypesController* subtypes = Subtypes())
        subtypes->AppendCondition(" OR ", subtypesPart, joins);
    // Merges two bracketed groups into one: "(B)" and "(x)" become "(B OR x)". This relies on each
    // part being wrapped in its own parentheses, because the last character of the first and the
    // first character of the second are cut off unseen.
    if (!typesPart.empty() && !subtypesPart.empty())
    {
        typesPart.pop_back();
        typesPart += " OR ";
        subtypesPart.erase(0, 1);
    }
    // With only one part present it is used unchanged. With neither, the condition is empty and
    // this filter restricts nothing.
    condition = typesPart + subtypesPart;
}

// ---------------------------------------------------------------- subtypes

FilterTypesController* FilterSubtypesController::Types() const
{
    return mOwner != nullptr ? mOwner->GetTypesController() : nullptr;
}

// Returns a pointer into the types controller's own selection, so it must not be kept across a
// change of that selection. With several types selected it is the first in set order, which need
// not be the one picked first.
const std::string* FilterSubtypesController::FirstSelectedType() const
{
    const FilterTypesController* types = Types();
    if (types == nullptr || types->GetSelectedSet().empty())
        return nullptr;
    return &*types->GetSelectedSet().begin();
}

// Clears the view but keeps the entry, so the type stays registered. Loops that use these entries
// have to allow for a null view.
void FilterSubtypesController::ForgetComponent(ISmartFilledView* view)
{
    for (TypeComponentEntry& entry : mTypeComponents)
        if (entry.view == view)
        {
            entry.view = nullptr;
            return;
        }
}

// The per-type panels are kept apart from the base's list, so they have to be dropped here too.
// Only the entries go; the panels themselves are not deleted.
void FilterSubtypesController::DetachComponents()
{
    SmartFilledController::DetachComponents();
    mTypeComponents.clear();
}

// Runs the names query a second time with the type added, to learn which subtypes belong to which
// type. " , t.name " goes in front of the marker, so "SELECT DISTINCT X FROM Preset_Id pi" becomes
// "SELECT DISTINCT X , t.name  FROM Preset_Id pi". The query must therefore select one column and
// join the types table as t. If the marker is absent, the groups stay empty.
void FilterSubtypesController::UpdateNames(const std::string& query)
{
    SmartFilledController::UpdateNames(query);
    mSubtypesByType.clear();
    const std::string marker = " FROM Preset_Id pi";
    const std::size_t at = query.find(marker);
    Database* database = GetDatabase();
    if (at != std::string::npos && database != nullptr)
    {
        std::string pairsQuery = query;
        pairsQuery.insert(at, " , t.name ");
        std::vector<std::pair<std::string, std::string>> rows;
        database->execute(pairsQuery, PairRowCallback, &rows);
        for (const auto& row : rows)
        {
            const std::string& subtype = row.first;
            const std::string& type = row.second;
            // A linear search in a vector keeps the types in the order in which the rows first
            // mention them.
            const auto found = std::find_if(mSubtypesByType.begin(), mSubtypesByType.end(),
                                            [&](const auto& group) { return group.first == type; });
            if (found != mSubtypesByType.end())
                found->second.push_back(subtype);
            else
                mSubtypesByType.emplace_back(type, std::vector<std::string>{subtype});
        }
    }
    for (auto& group : mSubtypesByType)
        SortNames(group.second);
    // The panels are filled from the groups, so this has to wait until they are rebuilt and
    // sorted.
    RefreshComponents();
}

// Returns a copy, which is empty for a type without listed subtypes, so the result stays valid
// when the groups are rebuilt.
std::vector<std::string> FilterSubtypesController::GetSubtypes(const std::string& typeName) const
{
    for (const auto& group : mSubtypesByType)
        if (group.first == typeName)
            return group.second;
    return {};
}

void FilterSubtypesController::AddTypeComponent(const TypeComponentEntry& entry)
{
    RegisterTypeComponent(mTypeComponents, entry);
    Fill(entry.view, GetSubtypes(entry.typeName));
}

// Works in two stages: first the panels registered for one type each, then the general panels,
// which show the subtypes of several types in a row.
void FilterSubtypesController::RefreshComponents()
{
    if (const FilterTypesController* types = Types())
    {
        for (const std::string& type : types->GetNames())
            for (const TypeComponentEntry& entry : mTypeComponents)
                if (entry.typeName == type && entry.view != nullptr)
                {
                    Fill(entry.view, GetSubtypes(type));
                    break;
                }
    }
    if (mOwner == nullptr)
        return;
    std::vector<std::string> typeList;
    if (const FilterTypesController* types = Types())
        typeList = types->GetSelectedNames();
    // Adds the parent type of each selected subtype, so that the subtype stays visible although
    // its type is not selected. With type A selected and a subtype of B, the panels list A's
    // subtypes and then B's. The check against the list keeps a type from being shown twice.
    for (const std::string& subtype : mSelectedNames)
    {
        const auto parent = FindTypeOfSubtype(kOwnInstrumentKey, subtype);
        if (parent && std::find(typeList.begin(), typeList.end(), *parent) == typeList.end())
            typeList.push_back(*parent);
    }
    std::vector<std::string> shown;
    for (const std::string& type : typeList)
    {
        const std::vector<std::string> subtypes = GetSubtypes(type);
        shown.insert(shown.end(), subtypes.begin(), subtypes.end());
    }
    for (ISmartFilledView* view : mComponents)
        Fill(view, shown);
}

// The index counts within the subtypes of the first selected type. GetAvailableIndexes,
// GetNextAvailableIndex and GetName count the same way, so a change to one has to be made in the
// others.
void FilterSubtypesController::SetFocusedIndex(std::int32_t index, std::int32_t number)
{
    SmartFilledController::SetFocusedIndex(index, number);
    const std::string* type = FirstSelectedType();
    if (type == nullptr)
        return;
    for (const TypeComponentEntry& entry : mTypeComponents)
        if (entry.typeName == *type)
        {
            if (entry.view != nullptr)
                entry.view->HighlightElement(index, number);
            break;
        }
}

std::vector<std::int32_t> FilterSubtypesController::GetAvailableIndexes()
{
    if (mOwner == nullptr)
        return {};
    if (const std::string* type = FirstSelectedType())
        return AvailableIndexesIn(GetSubtypes(*type));
    return AvailableIndexesIn(mNames);
}

std::int32_t FilterSubtypesController::GetNextAvailableIndex(std::int32_t index, std::int32_t step)
{
    if (const std::string* type = FirstSelectedType())
        return NextAvailableIn(GetSubtypes(*type), index, step);
    return NextAvailableIn(mNames, index, step);
}

std::string FilterSubtypesController::GetName(std::int32_t index)
{
    const std::string* type = FirstSelectedType();
    if (type == nullptr)
        return SmartFilledController::GetName(index);
    const std::vector<std::string> subtypes = GetSubtypes(*type);
    // This test has to precede the clamp, whose upper bound would otherwise be -1, below its lower
    // bound, which std::clamp does not permit.
    if (subtypes.empty())
        return {};
    // An index out of range goes to the nearest end: with three subtypes, -1 gives the first and 9
    // gives the third.
    const auto last = static_cast<std::int32_t>(subtypes.size()) - 1;
    return subtypes[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

// ---------------------------------------------------------------- variations

std::string FilterVariationsController::BuildNamesQuery(const std::string& joins, const std::string& where,
                                                        const std::string& alias, const std::string& extraColumns,
                                                        const std::string& prefix)
{
    // Each step opens a quote and leaves it open: the list grows as '1 and then '1','4 until the
    // query text adds the last quote and the bracket.
    std::string keys;
    for (const std::uint32_t key : kSubstitutedInstrumentKeys)
        keys += (keys.empty() ? "'" : "','") + EscapeSqlQuotes(std::to_string(key));
    // The owner's where always holds the hidden-preset condition; without it
    // the exclusion must open the WHERE clause itself.
    return prefix + "SELECT DISTINCT " + alias + ".display_name as name0" + " " + extraColumns + " FROM Preset_Id pi " +
           joins + where + (where.empty() ? " WHERE" : " AND") + " pi.instrument_key NOT IN (" + keys + "')";
}

void FilterVariationsController::AppendCondition(const std::string& separator, std::string& condition,
                                                 std::string& joins)
{
    // The base call runs first because its joins are needed in either case; they have to provide
    // the alias v. For "Multi" its condition is then replaced by one that asks for a fixed
    // instrument with both parts set. A part that is NULL fails the comparison as well, so such
    // presets are left out.
    SmartFilledController::AppendCondition(separator, condition, joins);
    if (mSelectedNames.size() == 1 && *mSelectedNames.begin() == "Multi")
        condition = std::string("(v.name='") + "Ondine" +
                    "' AND pi.instrument_key_part1 != 0 AND pi.instrument_key_part2 != 0)";
}

std::string FilterVariationsController::GetItemImagePath(const std::string& name)
{
    // The panel lists display names, since the names query selects display_name, while images go
    // by the instrument's own name.
    return SmartFilledController::GetItemImagePath(InstrumentNameFromDisplayName(name));
}

// ---------------------------------------------------------------- characteristics

void FilterCharacteristicsController::DetachComponents()
{
    SmartFilledController::DetachComponents();
    mTypeComponents.clear();
}

std::string FilterCharacteristicsController::BuildNamesQuery(const std::string& joins, const std::string& where,
                                                             const std::string& alias, const std::string& extraColumns,
                                                             const std::string& prefix)
{
    // The inner query finds the matching presets, and the outer one follows their links to styles
    // and style types. It yields the pairs of style and type that CharacteristicRowCallback
    // expects, and presets without any link add nothing.
    return prefix + "SELECT DISTINCT " + alias + ".name, ct.name FROM (SELECT pi.Name AS pName, pi.key_id AS pKey " +
           extraColumns + " FROM Preset_Id pi " + joins + where +
           ") AS res JOIN Preset_Characteristics pc ON res.pKey = pc.preset_key JOIN Characteristics " + alias +
           " ON pc.characteristic_key = " + alias + ".key_id JOIN Characteristics_Types ct ON ct.key_id = " + alias +
           ".type_key ";
}

void FilterCharacteristicsController::UpdateNames(const std::string& query)
{
    mNames.clear();
    mNamesByType.clear();
    if (Database* database = GetDatabase())
    {
        CharacteristicRows rows{&mNames, &mNamesByType};
        database->execute(query, CharacteristicRowCallback, &rows);
    }
    // Runs even without a database, so that an empty list also replaces the previous matches.
    SetMatchingFromNames(mNames);
}

std::vector<std::string> FilterCharacteristicsController::NamesForType(const std::string& typeName) const
{
    const auto found = mNamesByType.find(LastWord(typeName));
    return found != mNamesByType.end() ? found->second : std::vector<std::string>();
}

void FilterCharacteristicsController::AddTypeComponent(const TypeComponentEntry& entry)
{
    RegisterTypeComponent(mTypeComponents, entry);
    Fill(entry.view, NamesForType(entry.typeName));
}

void FilterCharacteristicsController::RefreshComponents()
{
    for (const auto& [type, names] : mNamesByType)
        for (const TypeComponentEntry& entry : mTypeComponents)
            if (entry.typeName == type)
                Fill(entry.view, NamesForType(type));
}

namespace
{
// The selected names as SQL literals, " , " between them.
std::string SelectedLiterals(const std::set<std::string>& names)
{
    // A name that TrySqlText rejects is left out, so the list can be empty although something is
    // selected. Callers test the list and not the selection.
    std::string list;
    for (const std::string& name : names)
    {
        std::string literal;
        if (TrySqlText(name, literal))
            list += (list.empty() ? "" : " , ") + literal;
    }
    return list;
}
} // namespace

// Several styles are alternatives, since IN accepts any of them, so the separator has no use here.
// Without a usable name the condition is empty and the joins stay untouched. A preset that has two
// of the selected styles comes out of these joins twice, so queries that must list it once need
// DISTINCT.
void FilterCharacteristicsController::AppendCondition(const std::string&, std::string& condition, std::string& joins)
{
    condition.clear();
    const std::string list = SelectedLiterals(mSelectedNames);
    if (list.empty())
        return;
    joins += " JOIN Preset_Characteristics pc0 ON pi.key_id = pc0.preset_key JOIN Characteristics c0 ON "
             "pc0.characteristic_key = c0.key_id JOIN Characteristics_Types ct0 ON c0.type_key = ct0.key_id ";
    condition = "c0.name IN ( " + list + " )";
}

// Gives a complete FROM clause that starts at the links. It uses the aliases c0, ct0, pc0 and pi
// like AppendCondition, so that condition fits it without the joins. Both return empty text on the
// same test and have to stay in step.
std::string FilterCharacteristicsController::BuildLinksSource() const
{
    if (SelectedLiterals(mSelectedNames).empty())
        return {};
    // Without statistics SQLite takes the instrument's index as the most
    // selective start and probes the links of every preset of the
    // instrument; CROSS JOIN keeps the preset table after the links.
    return " FROM Characteristics c0 JOIN Characteristics_Types ct0 ON c0.type_key = ct0.key_id JOIN "
           "Preset_Characteristics pc0 ON pc0.characteristic_key = c0.key_id CROSS JOIN Preset_Id pi ON pi.key_id = "
           "pc0.preset_key ";
}

// ---------------------------------------------------------------- designers

void FilterDesignersController::UpdateNames(const std::string& query)
{
    // The counts cover all presets and not just those matching the query, ordered by the largest
    // first. They are loaded before the base call because SortNames depends on them.
    mPresetCounts.clear();
    if (Database* database = GetDatabase())
        database->execute("SELECT sd.name, count(pi.key_id) FROM Sound_Designers sd JOIN Preset_Id pi ON "
                          "pi.sound_designer = sd.key_id GROUP BY sd.name ORDER BY count(pi.key_id) DESC;",
                          CountRowCallback, &mPresetCounts);
    SmartFilledController::UpdateNames(query);
}

// Orders designers by preset count and drops those counted below the minimum. If A has twice the
// minimum, B one less than it and C no count at all, then C, B, A becomes A, C.
void FilterDesignersController::SortNames(std::vector<std::string>& names)
{
    std::vector<std::string> ordered;
    for (const auto& [designer, count] : mPresetCounts)
        if (count >= kMinimumPresetCount && std::find(names.begin(), names.end(), designer) != names.end())
            ordered.push_back(designer);
    // Names without a count follow in their given order. If the count query returned nothing, this
    // keeps the whole list as it was.
    for (const std::string& name : names)
    {
        const bool counted = std::any_of(mPresetCounts.begin(), mPresetCounts.end(),
                                         [&](const auto& entry) { return entry.first == name; });
        if (!counted)
            ordered.push_back(name);
    }
    names = std::move(ordered);
}
} // namespace Veloran::JuceVeloranLib
