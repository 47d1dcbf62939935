/*
 * Supplies the store's preset list and its header, both laid out from one column table so that
 * titles and cells line up. The controller's rows arrive through SetRows, which keeps them as
 * given and also as cells for display, then updates the height and announces the change.
 */
#include "juceveloranlib/src/SoundStore/Views/StoreResultList.h"


namespace Veloran::JuceVeloranLib
{
namespace
{
struct StoreColumn
{
    const char* mTitle;
    float mWidth;
    float mMargin;
};

// The widths are fractions that add up to one: 0.28 + 3 x 0.24 = 1. The order must match the cases
// in GetText.
constexpr StoreColumn kStoreColumns[] = {
    {"Name", 0.28f, 0.005f},
    {"Designer", 0.24f, 0.0f},
    {"Instrument", 0.24f, 0.0f},
    {"Type", 0.24f, 0.0f},
};

// The header asks for titles, while the list takes the same widths and margins with empty ones.
void AddStoreColumns(std::vector<ResultListColumn>& columns, bool titled)
{
    for (const StoreColumn& column : kStoreColumns)
    {
        ResultListColumn made(titled ? column.mTitle : "", column.mWidth, column.mMargin,
                              juce::Justification::centredLeft);
        if (titled)
            made.SetTitles({column.mTitle});
        columns.push_back(std::move(made));
    }
}
} // namespace

// Index 4 gives the pack name although the table above has four columns, 0 to 3. Any other index
// gives an empty text.
std::string StoreResultListCells::GetText(std::int32_t column) const
{
    switch (column)
    {
    case 0:
        return mPresetName;
    case 1:
        return mSoundDesigner;
    case 2:
        return mInstrumentName;
    case 3:
        return mTypeName;
    case 4:
        return mPackName;
    default:
        return {};
    }
}

StoreResultListHeader::StoreResultListHeader(const std::string& name, const ResultListStyle& style)
    : ResultListHeader(name, style)
{
    AddStoreColumns(mColumns, true);
    // A fifth column with the defaults of a new one: the list has no pack column to show.
    mColumns.emplace_back();
}

std::unique_ptr<StoreResultListHeader> StoreResultListHeader::Create(const XmlTools::Node* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::UIBuilderContext& context)
{
    return std::make_unique<StoreResultListHeader>(name, ResultList::ReadListStyleAttributes(node, name, context));
}

StoreResultList::StoreResultList(const std::string& name, const ResultListStyle& style) : ResultList(name, style, this)
{
    // One empty row until the controller fills the list.
    mRows.emplace_back();
    // Both vectors hold the same rows in the same order, so an index into one fits the other.
    mPlainRows.emplace_back();
    AddStoreColumns(mColumns, false);
    // One preset at a time is listened to, and nothing of the store can be deleted.
    mMultiSelection = false;
    mDeleteKey = false;
}

StoreResultList::~StoreResultList() = default;

std::unique_ptr<StoreResultList> StoreResultList::Create(const XmlTools::Node* node, const std::string& name,
                                                         DeclarativeUI::UIBuilderContext& context)
{
    return std::make_unique<StoreResultList>(name, ResultList::ReadListStyleAttributes(node, name, context));
}

void StoreResultList::SetRows(const std::vector<StoreResultListRow>& rows)
{
    mPlainRows = rows;
    mRows.clear();
    mRows.reserve(rows.size());
    for (const StoreResultListRow& row : rows)
        mRows.emplace_back(row);
    OnRowsChanged();
}

void StoreResultList::OnRowsChanged()
{
    // The pointer has not moved: no row is under it until it does.
    mHoveredRow = -1;
    // The flag is up only while the height changes. The signal goes out last, when the rows and
    // the height are both up to date.
    mInRowsUpdate = true;
    UpdateHeight();
    mInRowsUpdate = false;
    repaint();
    DeclarativeUI::EmitSignal(mListChangedSignal);
}

// The selection is always set silently first. Listeners then receive what the list actually holds,
// read back with GetSelection, and not the rows asked for.
void StoreResultList::SelectRows(const std::vector<std::int32_t>& rows, bool notify)
{
    SetSelection(rows, false);
    if (notify)
        NotifySelectionChanged(GetSelection());
}
} // namespace Veloran::JuceVeloranLib
