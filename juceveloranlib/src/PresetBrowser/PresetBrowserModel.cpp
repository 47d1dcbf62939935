/*
 * Keeps the preset browser's state on top of its database: the result rows, the row being
 * highlighted and the preset that is current. The constructor checks the schema and then registers
 * the instruments. Query callbacks turn rows of text into records appended to a caller's vector.
 * SelectRow only marks a row and describes it for display; CommitSelection later makes that row
 * the current preset. Free functions beside the model check names typed for saving and build the
 * type labels shown with the rows.
 */
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"
#include "juceveloranlib/src/PresetBrowser/DatabaseSchema.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <locale>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kChannel = "database";
// Reserved once in the constructor; clearing the vector keeps its capacity, so later result sets
// up to this size need no new allocation.
constexpr std::size_t kReservedResultRows = 10000;

// Compared with the whole upper-cased name, so "con" is refused while "COM10" or "Console" passes.
const std::array<const char*, 22> kReservedDeviceNames = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
};

// A database NULL arrives as a null pointer and becomes an empty string. Where NULL and empty must
// be told apart, the callback tests the pointer itself.
std::string Text(char** values, int column)
{
    return values[column] != nullptr ? std::string(values[column]) : std::string();
}

// NULL and text that doesn't start with a number both give 0.
int Number(char** values, int column)
{
    return values[column] != nullptr ? std::atoi(values[column]) : 0;
}

bool IsOne(char** values, int column)
{
    return values[column] != nullptr && std::string_view(values[column]) == "1";
}
} // namespace

PresetBrowserModel::PresetBrowserModel(const std::string& databasePath, const std::vector<std::string>& instrumentNames)
    : mDatabase(databasePath), mDatabasePath(databasePath), mRandomEngine(std::random_device{}())
{
    // Has to run before AddInstruments, which writes to the Instruments table.
    PresetDatabaseSchema::CheckSchemaVersion(mDatabase, [this] { CreateTables(); });
    AddInstruments(instrumentNames);
    mResults.reserve(kReservedResultRows);
}

PresetBrowserModel::~PresetBrowserModel() = default;

void PresetBrowserModel::CreateTables()
{
    PresetDatabaseSchema::CreateTables(mDatabase);
}

void PresetBrowserModel::AddInstruments(const std::vector<std::string>& instrumentNames)
{
    // Cleared before the empty check, so an empty list leaves no keys from an earlier call.
    mInstrumentKeys.clear();
    if (instrumentNames.empty())
        return;
    VLOG(kChannel, kLogNotice, "Adding Instruments : ");
    for (const auto& name : instrumentNames)
    {
        // The text is tried as a key first and as a name second. Index 0 means no match, and such
        // an entry is logged and skipped without stopping the rest.
        std::int32_t index = GetInstrumentIndexFromKey(name);
        if (index == 0)
            index = GetInstrumentIndexFromName(name);
        if (index == 0)
        {
            VLOG(kChannel, kLogNotice, "No valid instrument id found for instrument: ", name);
            continue;
        }
        const InstrumentEntry& entry = GetInstrumentEntry(static_cast<std::uint32_t>(index));
        if (name.empty())
            throw CException("ERROR: Instrument name is not defined", __FILE__, __LINE__);
        if (entry.version == 0)
            throw CException("ERROR: Instrument major version will never be 0", __FILE__, __LINE__);
        // The short name, where there is one, goes only into display_name; the name column keeps
        // the caller's text.
        const auto shortName = InstrumentShortNames.find(index);
        const std::string displayName = shortName != InstrumentShortNames.end() ? shortName->second : entry.name;
        // OR REPLACE lets an instrument already stored be written again without a key conflict,
        // and the bound values need no quoting.
        mDatabase.execute("INSERT OR REPLACE INTO Instruments (key_id, name, display_name, version, category_id) "
                          "VALUES (?, ?, ?, ?, ?)",
                          {index, name, displayName, std::to_string(entry.version), static_cast<int>(entry.category)},
                          nullptr, nullptr);
        mInstrumentKeys.push_back(std::to_string(index));
    }
    VLOG(kChannel, kLogNotice, "-> success");
}

// An empty path clears the current preset, whatever the identity. A path with instrument index 0
// is ignored, and the previous preset stays current.
void PresetBrowserModel::SetCurrentPreset(const PresetDataId& identity, const std::string& path, std::int32_t index)
{
    if (path.empty())
    {
        ClearCurrentPreset();
        return;
    }
    if (identity.mInstrumentIndex == 0)
        return;
    mCurrentPresetId = identity;
    mCurrentPresetPath = path;
    mCurrentIndex = index;
    // Drops a pending highlight, so the next CommitSelection returns mCurrentIndex.
    mSelectedRow = -1;
}

void PresetBrowserModel::ClearCurrentPreset()
{
    mCurrentPresetId = PresetDataId();
    mCurrentPresetPath.clear();
    mCurrentIndex = -1;
}

// mSelectedRow is an index into mResults, so the two are reset together. The current preset is
// kept.
void PresetBrowserModel::ClearResults()
{
    mResults.clear();
    mSelectedRow = -1;
}

SBrowserRow PresetBrowserModel::SelectRow(std::int32_t index)
{
    SBrowserRow display;
    // An index out of range returns a default row and leaves the earlier selection in place.
    if (index < 0 || static_cast<std::size_t>(index) >= mResults.size())
        return display;
    mSelectedRow = index;
    const PresetResultRow& row = mResults[static_cast<std::size_t>(index)];
    const auto instrument = static_cast<std::uint32_t>(row.mId.mInstrumentIndex);
    // The signed test is needed beside the unsigned one. Outside the table the instrument name
    // stays at its default, and the other fields are still filled.
    if (row.mId.mInstrumentIndex >= 0 && instrument < kInstrumentCount)
        display.mInstrumentName = InstrumentsTable[instrument].name;
    display.mPresetName = row.mId.mName;
    display.mTypeLabel = row.mId.mSubtype.empty() ? row.mId.mType : row.mId.mSubtype;
    display.mFavorite = row.mId.mFavorite;
    return display;
}

std::int32_t PresetBrowserModel::CommitSelection()
{
    const std::int32_t selected = mSelectedRow;
    // The selection is used up even if its row no longer exists. Selecting row 3 and committing
    // returns 3; if that row has a path and a nonzero instrument, a second commit returns 3 again,
    // this time from mCurrentIndex.
    mSelectedRow = -1;
    if (selected == -1)
        return mCurrentIndex;
    if (selected < -1 || static_cast<std::size_t>(selected) >= mResults.size())
        return -1;
    const PresetResultRow& row = mResults[static_cast<std::size_t>(selected)];
    SetCurrentPreset(row, row.filePath, selected);
    mSelectedRow = -1;
    return selected;
}

// Called once per result row, with data pointing to the vector to fill. Columns are read by
// position, so the SELECT lists must keep this order. Returning 0 lets the query go on, also when
// a row is skipped.
int PresetResultRowsCallback(void* data, int columnCount, char** values, char** /*names*/)
{
    auto* rows = static_cast<std::vector<PresetResultRow>*>(data);
    // The paged and ordered reads add their sort columns after the 22 (or 23
    // with a search rank) read here.
    if (rows == nullptr || columnCount < 22 || values == nullptr)
        return 0;
    PresetResultRow& row = rows->emplace_back();
    PresetDataId& id = row.mId;
    id.mName = Text(values, 1);
    id.mType = Text(values, 2);
    id.mPackName = Text(values, 3);
    row.presetKey = Number(values, 4);
    row.filePath = Text(values, 5);
    id.mSoundDesigner = Text(values, 6);
    id.mSubtype = Text(values, 8);
    // Keeps the difference between a NULL subtype and an empty one, which Text() loses.
    row.hasSubtype = values[8] != nullptr;
    id.mInstrumentIndex = Number(values, 11);
    id.mFavorite = IsOne(values, 12);
    id.mFactory = IsOne(values, 13);
    id.mMode = Number(values, 14);
    // Any non-NULL value counts as featured, even "0", unlike the IsOne columns.
    row.isFeatured = values[15] != nullptr;
    id.mVariationIndex = Number(values, 16);
    id.mInstrumentPart1 = static_cast<std::uint32_t>(Number(values, 17));
    id.mInstrumentPart2 = static_cast<std::uint32_t>(Number(values, 18));
    id.mInstrumentPart1VariationIdx = Number(values, 19);
    id.mInstrumentPart2VariationIdx = Number(values, 20);
    row.isOndineFactory = IsOne(values, 21);
    return 0;
}

// Expects a different column order from PresetResultRowsCallback: the instrument index is column 2
// here and 11 there, so the two can't be swapped on a query.
int PresetIdRowCallback(void* data, int columnCount, char** values, char** /*names*/)
{
    auto* target = static_cast<std::vector<PresetDataId>*>(data);
    if (target == nullptr || values == nullptr || columnCount < 15)
        return 0;
    PresetDataId& id = target->emplace_back();
    id.mName = Text(values, 1);
    id.mInstrumentIndex = Number(values, 2);
    id.mVersion = Text(values, 3);
    id.mSoundDesigner = Text(values, 4);
    id.mType = Text(values, 5);
    id.mPackName = Text(values, 6);
    id.mFavorite = IsOne(values, 7);
    id.mFactory = IsOne(values, 8);
    id.mComment = Text(values, 9);
    id.mMode = Number(values, 10);
    // Number() is limited to int, and a time such as 5000000000 would not fit.
    id.mTimeLastSave = values[11] != nullptr ? std::strtoull(values[11], nullptr, 10) : 0;
    id.mVariationIndex = Number(values, 12);
    // The hidden flag marks a playlist's copy of a preset.
    id.mPlaylistPreset = Number(values, 13);
    id.mSubtype = Text(values, 14);
    return 0;
}

std::int32_t ValidateName(const std::string& name)
{
    // Must come first, since front() and back() below need at least one character.
    if (name.empty())
        return kNameEmpty;
    std::string upper;
    upper.reserve(name.size());
    // A default-constructed locale is the current global one, so the upper-casing follows it.
    const std::locale locale;
    for (const char c : name)
        upper.push_back(std::toupper(c, locale));
    for (const char* reserved : kReservedDeviceNames)
        if (upper == reserved)
            return kNameReserved;
    // Spaces are tested before dots, so ". " is reported as a space at the edge.
    if (name.front() == ' ' || name.back() == ' ')
        return kNameSpaceAtEdge;
    if (name.front() == '.' || name.back() == '.')
        return kNameDotAtEdge;
    return kNameValid;
}

std::string GetNameValidationMessage(std::int32_t code, const std::string& noun)
{
    switch (code)
    {
    case kNameValid:
        return {};
    case kNameEmpty:
        return "This " + noun + " name cannot be empty.";
    case kNameSpaceAtEdge:
        return "This " + noun + " name cannot start or end with a " + "space.";
    case kNameDotAtEdge:
        return "This " + noun + " name cannot start or end with a " + "dot.";
    case kNameReserved:
        return "This " + noun + " name cannot be used because it's reserved by the system.";
    // ValidateName never returns this code; a caller that finds a duplicate passes it in.
    case kNameExists:
        return "This " + noun + " already exists.";
    default:
        return "This " + noun + " name is not allowed.";
    }
}

bool IsSafeFileNameComponent(const std::string& name)
{
    // The limit counts bytes, so accented letters in UTF-8 use up more than one each.
    if (ValidateName(name) != kNameValid || name.size() > kMaxSavedNameBytes || name == "." || name == "..")
        return false;
    for (const char c : name)
    {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the control
        // character test without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
        switch (c)
        {
        case '/':
        case '\\':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            return false;
        default:
            break;
        }
    }
    return true;
}

std::string GetTypeLabel(const PresetBrowserModel& model, const PresetResultRow& row, std::uint32_t productKey)
{
    const std::string& subtype = row.mId.mSubtype;
    const std::string& type = row.mId.mType;
    std::string label = subtype.empty() ? type : subtype;
    // Effects return here, so neither the "Other" wording nor the sort column changes their label.
    if (IsEffectInstrument(productKey))
        return label;
    // Type "Bass" with subtype "Other" reads "Other Bass", as "Other" alone wouldn't tell which
    // type is meant.
    if (subtype == "Other")
        label = "Other " + type;
    // Replaces the label built so far: the same row then reads "Bass > Other".
    if (model.mSortColumn == 2)
        label = type + " > " + subtype;
    return label;
}

std::optional<std::string> FindTypeOfSubtype(std::uint32_t instrumentKey, const std::string& subtypeName)
{
    // Calls the overload that takes a taxonomy, so this is not recursion.
    return FindTypeOfSubtype(GetTypeTaxonomy(instrumentKey), subtypeName);
}
} // namespace Veloran::JuceVeloranLib
