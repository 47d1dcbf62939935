#pragma once

// The store's preset list ("storeresultlist") and its header
// ("storeresultlistheader"): the preset browser's result list with the
// store's columns, over the rows that the store controller hands it.

#include "juceveloranlib/src/PresetBrowser/ResultList/ISRows.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultList.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultListHeader.h"
#include "juceveloranlib/src/SoundStore/SoundStoreViews.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A row as the list asks it for a cell: 0 preset, 1 sound designer,
// 2 instrument, 3 type, 4 pack (kept, not shown).
struct StoreResultListCells : StoreResultListRow
{
    StoreResultListCells() = default;
    explicit StoreResultListCells(StoreResultListRow row) : StoreResultListRow(std::move(row)) {}
    std::string GetText(std::int32_t column) const;
};

class StoreResultListHeader : public ResultListHeader
{
public:
    StoreResultListHeader(const std::string& name, const ResultListStyle& style);
    static std::unique_ptr<StoreResultListHeader> Create(const XmlTools::Node* node, const std::string& name,
                                                         DeclarativeUI::UIBuilderContext& context);
};

class StoreResultList : public ResultList, public SRows<StoreResultListCells>, public IStoreResultList
{
public:
    StoreResultList(const std::string& name, const ResultListStyle& style);
    ~StoreResultList() override;
    static std::unique_ptr<StoreResultList> Create(const XmlTools::Node* node, const std::string& name,
                                                   DeclarativeUI::UIBuilderContext& context);

    // ISRows
    void OnRowsChanged() override;

    // IStoreResultList
    void SetRows(const std::vector<StoreResultListRow>& rows) override;
    const std::vector<StoreResultListRow>& GetRows() const override { return mPlainRows; }
    std::int32_t GetCurrentRow() const override { return GetHighlightedRow(); }
    void SetCurrentRow(std::int32_t row) override { SetHighlightedRow(row); }
    std::vector<std::int32_t> GetSelectedRows() const override { return GetSelection(); }
    void SelectRows(const std::vector<std::int32_t>& rows, bool notify) override;

private:
    // The rows as the controller gave them, for GetRows.
    std::vector<StoreResultListRow> mPlainRows;
};
} // namespace Veloran::JuceVeloranLib
