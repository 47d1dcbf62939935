#pragma once

#include "juceveloranlib/src/PresetBrowser/PresetBrowserNavigation.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserViews.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultList.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultListHeader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The browser page's share of the list and its header: while attached, the
// owner (the "presetbrowser" page, from its loading until it goes, or the
// binding itself while the list shows, for a GUI whose list has no page
// around it) is the controller's browser view, with the
// filter panels found by name below the root; the binding hands the
// controller's results to the list, loads the clicked preset, stores likes
// and applies the header's sorting and toggles. Message thread.
class PresetResultsBinding final : public IPresetBrowserView,
                                   public IPresetResultView,
                                   public IBrowserNavigationView,
                                   public PresetsResultList::IListener,
                                   public PresetsResultListHeader::IListener
{
public:
    // owner: the view the controller is given (null: the binding itself).
    PresetResultsBinding(PresetsResultList& list, PresetBrowserController& controller,
                         DeclarativeUI::SmartComponent* root, IPresetBrowserView* owner = nullptr);
    ~PresetResultsBinding() override;
    PresetResultsBinding(const PresetResultsBinding&) = delete;
    PresetResultsBinding& operator=(const PresetResultsBinding&) = delete;

    // Null: the list has no header.
    void SetHeader(PresetsResultListHeader* header);
    PresetsResultListHeader* GetHeader() const { return mHeader.getComponent(); }
    PresetsResultList& GetList() const { return mList; }
    DeclarativeUI::SmartComponent* GetRoot() const { return mRoot.getComponent(); }
    // The owner becomes the controller's view: the controller lists its
    // results in the list (without waiting for them where the controller has
    // a worker). Throws when the owner lacks the packs or types panels; the
    // controller then keeps the view until Detach.
    void Attach();
    // The owner is no longer the controller's view.
    void Detach();
    // Attached while the component and its parents up to the top are visible
    // (the top itself shows with its window, later).
    void FollowVisibility(const juce::Component& shown, const juce::Component* top);
    bool IsAttached() const;

    // ---- IPresetBrowserView ----------------------------------------------------------------
    IFilterPanel* FindFilterPanel(const std::string& name) override;
    IActiveFiltersPanel* FindActiveFiltersPanel(const std::string& name) override;
    IPresetResultView* GetResultList() override { return this; }
    void BuildResultRows(const std::vector<PresetResultRow>& results) override;
    void ShowResultRows(const PresetResultRows& results) override;
    void RevealCurrentPreset() override;
    void SelectResultIndex(std::int32_t index) override;
    void ClearSearchBar() override {}
    void EmitBankSelected(std::int32_t) override {}
    void ShowHideResultButton(bool) override {}
    void CloseFilterPanels() override {}
    bool IsCtrlDown() const override;
    void OnResultsChanged() override { UpdateCounts(); }

    // ---- IPresetResultView -----------------------------------------------------------------
    std::int32_t GetColumnCount() const override;
    std::vector<std::string> GetColumnTypes(std::int32_t column) const override;
    void SetColumnTypeIndex(std::int32_t column, std::int32_t index) override;
    void SetColumnTitle(std::int32_t column, const std::string& title) override;
    bool HasFavoritesToggle() const override;
    void SetFavoritesToggle(bool on) override;
    bool HasFeaturedToggle() const override;
    void SetFeaturedToggle(bool on) override;
    void SetRowLiked(const std::string& presetName, const std::string& typeLabel, bool liked) override;
    void SelectFirstRowAndFocus() override { mList.SelectFirstRowAndFocus(); }

    // ---- IBrowserNavigationView ------------------------------------------------------------
    void ScrollResultsToTop() override { mList.ScrollToRow(0); }
    void SetHighlightedRow(std::int32_t row, float) override { mList.SetHighlightedRow(row); }
    std::int32_t GetSelectedResultCount() const override;
    std::vector<std::string> GetSelectedResultPaths() const override;
    // The database keys of the selected result rows, in selection order.
    std::vector<std::int32_t> GetSelectedResultKeys() const;

    // ---- The list's and the header's events ------------------------------------------------
    void OnRowClicked(std::int32_t row, std::int32_t clickType) override;
    void OnDeleteRows(const std::vector<std::int32_t>&) override {}
    void OnSelectionChanged(const std::vector<std::int32_t>&) override { UpdateCounts(); }
    void OnLikedChanged(const std::unordered_map<std::int32_t, SBrowserRow>& rows) override;
    void OnColumnTitleChanged(std::int64_t column, std::int64_t titleIndex, bool refilter) override;
    void OnSortChanged(std::int64_t column, std::int64_t titleIndex, bool sortFlag) override;
    void OnFavoritesChanged(bool on, bool refilter) override;
    void OnFeaturedChanged(bool on, bool refilter) override;

private:
    // panelsRequired false: missing panels are logged and the list attaches without them.
    void AttachView(bool panelsRequired);
    // The header's third column type (0 when there is none).
    std::int64_t ThirdColumn();
    SBrowserRow MakeRow(const PresetResultRow& result, std::int64_t third) const;
    void UpdateCounts();
    // The sort criterion of the third column's title (3 designer, 5 bank, 4 instrument; 0 other).
    static std::int32_t ThirdColumnCriterion(std::int64_t titleIndex);

    PresetsResultList& mList;
    PresetBrowserController& mController;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mRoot;
    IPresetBrowserView* mOwner;
    juce::Component::SafePointer<PresetsResultListHeader> mHeader;
};
} // namespace Veloran::JuceVeloranLib
