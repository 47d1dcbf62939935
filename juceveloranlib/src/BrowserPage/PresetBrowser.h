#pragma once
// The preset browser page ("presetbrowser"): finds its children by name,
// is the browser controller's view while it lives, and turns the clicks of
// its mode buttons, filter buttons and slots into controller calls. The
// result list's share (rows, selection, likes, sorting) is the results
// binding's, which the page drives. Message thread.
#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/BrowserToolbarPreset.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/PresetBrowser/BrowserShortcutViews.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserNavigation.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserViews.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultList.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Button;
class IPresetManager;
class MessagePopup;
class PresetBrowserController;
class PresetResultsBinding;
class PresetsResultList;
class SmartSearchBar;
class TagsListComponent;

class PresetBrowser : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::ISmartComponentListener,
                      public IPresetBrowserView,
                      public IBrowserNavigationView,
                      public IToolbarBrowserPage,
                      public IBrowserShortcutView,
                      public ResultList::IListener
{
public:
    // Throws std::runtime_error "The preset Browser Controller hasn't been created yet".
    PresetBrowser(const std::string& name, IPresetManager* manager);
    ~PresetBrowser() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    // ---- SmartComponent --------------------------------------------------------------------
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    // A page built hidden becomes the controller's view when it first shows.
    void OnVisibilityChanged(bool showing) override;

    // ---- ISmartComponentListener -----------------------------------------------------------
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    bool OnEscapeKey(DeclarativeUI::SmartComponent* component) override;

    // ---- IPresetBrowserView ----------------------------------------------------------------
    IFilterPanel* FindFilterPanel(const std::string& name) override;
    IActiveFiltersPanel* FindActiveFiltersPanel(const std::string& name) override;
    IPresetResultView* GetResultList() override;
    void BuildResultRows(const std::vector<PresetResultRow>& results) override;
    // The list makes only the rows it shows: the others are not read.
    void ShowResultRows(const PresetResultRows& results) override;
    void RevealCurrentPreset() override { SyncToCurrentPreset(); }
    void SelectResultIndex(std::int32_t index) override { SetSelectedRow(index); }
    void ClearSearchBar() override;
    void EmitBankSelected(std::int32_t selected) override;
    void ShowHideResultButton(bool show) override;
    void CloseFilterPanels() override { ClosePanels(); }
    void FocusResultList() override;
    void FocusSearchBar() override;
    bool IsCtrlDown() const override;
    void OnResultsChanged() override;
    void ResultSelectionChanged() override;
    void OnPresetLoadedHook() override {}

    // ---- IBrowserNavigationView ------------------------------------------------------------
    void ScrollResultsToTop() override;
    void SetHighlightedRow(std::int32_t row, float remainder) override;
    bool IsHomePageShowing() const override { return IsHomePageShown(); }
    // Any of the page's signals without arguments, and "NewPresetToDisplay".
    void EmitSignal(const std::string& signal) override;
    std::int32_t GetSelectedResultCount() const override;
    std::vector<std::string> GetSelectedResultPaths() const override;
    // The named button as the browsing tree's entry: the hardware's browsing
    // marks it and clicks it as a user would.
    IBrowseEntryView* FindEntryView(const std::string& name) override;
    void HighlightTag(const std::string& displayName) override;
    void RefreshTagList() override;

    // ---- IToolbarBrowserPage ----------------------------------------------------------------
    void SelectPack(const std::string& pack, bool closePanels) override;
    bool IsAllSoundsTabActive() const override;
    void ShowBank(const std::string& pack) override;

    // ---- IBrowserShortcutView ---------------------------------------------------------------
    // The search and the tags both show on the all-sounds tab: its button is
    // the page's search button and its tags button.
    void PressSearchButton() override;
    bool FocusSearchBox() override;
    bool HasTagsList() const override { return mTagsList != nullptr; }
    void PressTagsButton() override { PressSearchButton(); }
    void SelectLikedTag() override;
    void SelectTag(std::int32_t index) override;

    // ---- ResultList::IListener (the binding loads the row and keeps the counts) -----------
    void OnRowClicked(std::int32_t row, std::int32_t clickType) override;
    void OnDeleteRows(const std::vector<std::int32_t>&) override {}
    void OnSelectionChanged(const std::vector<std::int32_t>&) override { ResultSelectionChanged(); }

    // ---- own operations ------------------------------------------------------------------------
    virtual void ClosePanels();
    void SyncToCurrentPreset();
    void SetSelectedRow(std::int32_t index);
    bool IsHomePageShown() const;
    void HandleTabSwitch(int tab);
    void SetCurrentTag(const std::string& tag);

    PresetsResultList* GetList() const { return mList; }
    Button* GetLikedSoundsButton() const { return mLikedButton; }
    PresetResultsBinding* GetBinding() const { return mBinding.get(); }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Emit(const std::string& signal);
    // "ResultListSelectionChanged", with the page's own slot held back.
    void EmitSelectionChanged();
    void EmitInt(const std::string& signal, int value);
    void EmitText(const std::string& signal, const std::string& text);
    void RegisterSignalsAndSlots();
    void Refresh();
    // The panels close; the search bar takes the focus (selectAll: with its text selected).
    void FocusSearchField(bool selectAll);
    void SetFilterVisible(std::int32_t filter, int visible, Button* button);
    void SetUserFilterTitle(bool on);

    IPresetManager* mPresetManager;
    PresetBrowserController& mController;
    MessagePopup* mMessagePopup = nullptr;
    std::unique_ptr<PresetResultsBinding> mBinding;
    PresetsResultList* mList = nullptr;
    SmartSearchBar* mSearchBar = nullptr;
    TagsListComponent* mTagsList = nullptr;
    Button* mClearSearchButton = nullptr;
    Button* mMessageButton = nullptr;
    Button* mLikedButton = nullptr;
    Button* mAllSoundsButton = nullptr;
    Button* mSoundBanksButton = nullptr;
    Button* mHomePageButton = nullptr;
    Button* mUserFilterButton = nullptr;
    Button* mVariationsButton = nullptr;
    Button* mTypesButton = nullptr;
    Button* mCharacteristicsButton = nullptr;
    Button* mPacksButton = nullptr;
    DeclarativeUI::SmartComponent* mHomePanel = nullptr;
    DeclarativeUI::SmartComponent* mCurrentTagTitle = nullptr;
    DeclarativeUI::SmartComponent* mGridFilterPanel = nullptr;
    DeclarativeUI::SmartComponent* mListFiltersContainer = nullptr;
    bool mNotifyingSelection = false;
    bool mGuiLoaded = false;

    // Kept while the page lives: the browsing tree points at them.
    std::map<std::string, std::unique_ptr<IBrowseEntryView>> mEntryViews;
    std::map<std::string, std::unique_ptr<VoidSignal>> mVoidSignals;
    std::map<std::string, std::unique_ptr<IntSignal>> mIntSignals;
    std::map<std::string, std::unique_ptr<StringSignal>> mTextSignals;
    std::unique_ptr<DeclarativeUI::SignalType<DeclarativeUI::e_void_string_int>> mNewPresetToDisplay;
};
} // namespace Veloran::JuceVeloranLib
