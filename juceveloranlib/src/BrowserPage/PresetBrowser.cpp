/*
 * Runs the preset browser page and ties its widgets to a PresetBrowserController, which holds the
 * model, the filters and the browsing mode. Requests arrive through named slots, through events of
 * child components, or as calls the controller makes on the page as its view. They end in
 * controller calls, in the PresetResultsBinding between list and controller, or in named signals
 * sent out. UpdateAfterChildrenLoading looks the children up by name, keeps plain pointers that
 * may be null, and creates the binding. The binding attaches at once on a visible page, otherwise
 * when the page first shows or the controller needs it.
 */
#include "juceveloranlib/src/BrowserPage/PresetBrowser.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/BrowserPage/TagsListComponent.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/PresetPopupMenu.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ShownInGui.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBar.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetResultsBinding.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultList.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultListHeader.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
// RegisterSignalsAndSlots makes one signal for each entry of these three tables, grouped by
// argument type. Emit, EmitInt and EmitText look names up in the resulting maps and silently drop
// a name they don't find, so a new signal has to be added to the table of its type.
const char* const kVoidSignals[] = {"ResultListSelectionChanged", "CloseFilterPanels",     "OpenGuiPageLibrary",
                                    "OpenGuiPageExplore",         "OpenGuiPageInstrument", "OpenSidePanelSettings",
                                    "CloseSidePanelSettings"};
const char* const kIntSignals[] = {"ShowHideBanksPanel", "ShowHideResultButton", "HideShowMidiAssignPanel"};
const char* const kTextSignals[] = {"SetBankName", "SetBankImage"};

// The mode SetTagsMode selects. The slots below also use 0 for home and explore, 1 for liked
// presets and 3 for the user's presets. SetCurrentTag refreshes the list in this mode alone.
constexpr std::int32_t kTagsMode = 2;

// A null parent, a missing name and a child of another type all give null, so a caller can't tell
// these cases apart. The search itself is FindChild's; the dynamic cast only rejects a component
// of the wrong kind.
template <class Kind>
Kind* FindBelow(const DeclarativeUI::SmartComponent* parent, const std::string& name)
{
    return parent != nullptr ? dynamic_cast<Kind*>(parent->FindChild(name, true)) : nullptr;
}

// A button the page doesn't have counts as off.
bool IsOn(const Button* button)
{
    return button != nullptr && button->GetToggleState();
}

void ShowIfPresent(juce::Component* component, bool shown)
{
    if (component != nullptr)
        component->setVisible(shown);
}

// A button of the page as an entry of the browsing tree. The browse mark is
// the button's forced hover, which also lets the synthetic click through.
class ButtonEntryView final : public IBrowseEntryView
{
public:
    explicit ButtonEntryView(Button* button) : mButton(button) {}
    bool HasButton() const { return mButton != nullptr; }
    void SetButton(Button* button) { mButton = button; }

    bool IsSwitchedOn() const override { return mButton != nullptr && mButton->GetToggleState(); }
    void SetBrowseHighlight(bool highlighted) override
    {
        if (mButton != nullptr)
            mButton->mForcedHover = highlighted;
    }
    void SendMouseEnter() override
    {
        if (mButton != nullptr)
            mButton->mouseEnter(DeclarativeUI::SmartComponent::MakeSyntheticMouseEvent(mButton.getComponent()));
    }
    void SendMouseExit() override
    {
        if (mButton != nullptr)
            mButton->mouseExit(DeclarativeUI::SmartComponent::MakeSyntheticMouseEvent(mButton.getComponent()));
    }
    void SendClick() override
    {
        if (mButton == nullptr)
            return;
        // One event serves both the press and the release. It is made before the press, while the
        // button is known to exist.
        const juce::MouseEvent event = DeclarativeUI::SmartComponent::MakeSyntheticMouseEvent(mButton.getComponent());
        mButton->mouseDown(event);
        // The press may have removed the button.
        if (mButton != nullptr)
            mButton->mouseUp(event);
    }
    void Repaint() override
    {
        if (mButton != nullptr)
            mButton->repaint();
    }

private:
    // A SafePointer turns null when its component is deleted. An entry that the browsing tree
    // still holds then does nothing instead of touching a dead button, and HasButton tells
    // FindEntryView that it can take a new one.
    juce::Component::SafePointer<Button> mButton;
};

// Visible, and so is every container up to the page.
bool ShownOnPage(const ISmartFilledView* view, const juce::Component& page)
{
    // A cast across to the component side of the view. A view that is not a component gives null,
    // skips the loop and counts as not shown.
    const auto* component = dynamic_cast<const juce::Component*>(view);
    for (; component != nullptr && component != &page; component = component->getParentComponent())
        if (!component->isVisible())
            return false;
    // Running out of parents leaves null here, so a view that lies outside the page is not shown.
    // The page's own visibility is never tested: a hidden page still reports the panels that would
    // appear with it.
    return component == &page;
}

// Derives the open filters from what the page displays. A filter is listed once, however many of
// its views are shown. With the Types view visible and the Packs view inside a hidden container,
// the result holds Types and not Packs.
std::vector<BrowserFilter> FiltersShownOn(PresetBrowserController& controller, const juce::Component& page)
{
    std::vector<BrowserFilter> shown;
    for (BrowserFilter filter : kBrowserFilters)
    {
        std::vector<ISmartFilledView*> views = controller.PanelController(filter)->GetComponents();
        // The type components of this filter are kept apart from its panel's own list, so they are
        // added before the visibility test. One visible type component is enough to count the
        // filter as open.
        if (filter == BrowserFilter::Characteristics)
            for (const TypeComponentEntry& entry : controller.GetCharacteristicsFilter()->GetTypeComponents())
                views.push_back(entry.view);
        if (std::any_of(views.begin(), views.end(),
                        [&page](const ISmartFilledView* view) { return ShownOnPage(view, page); }))
            shown.push_back(filter);
    }
    return shown;
}

// Depth-first search that compares addresses and never dereferences the view it looks for. The
// destructor uses it to learn whether the tree still refers to an entry about to be freed.
bool TreeShowsOn(const BrowsingNode& node, const IBrowseEntryView* view)
{
    if (node.view == view)
        return true;
    return std::any_of(node.children.begin(), node.children.end(),
                       [view](const auto& child) { return TreeShowsOn(*child, view); });
}
} // namespace

PresetBrowser::PresetBrowser(const std::string& name, IPresetManager* manager)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(manager),
      mController(RequirePresetBrowser(manager))
{
    // No panel counts as open at first. The ones really shown are reported later, once the binding
    // is attached and the interface is loaded.
    mController.SetOpenFilterPanels({});
    // Slots exist from construction on, before any child has been looked up, so one can run while
    // mList and the other child pointers are still null.
    RegisterSignalsAndSlots();
}

PresetBrowser::~PresetBrowser()
{
    // The waiting attach callback captures this page, so it has to be withdrawn before the page
    // goes.
    mController.ForgetViewToAttach(this);
    // Null when the page was destroyed before UpdateAfterChildrenLoading got as far as creating
    // the binding.
    if (mBinding != nullptr)
    {
        mBinding->Detach();
        // The cast has to name the same base as in the AddListener call, because the page is a
        // listener of more than one kind.
        mBinding->GetList().RemoveListener(static_cast<ResultList::IListener*>(this));
    }
    // The casts to the common base give the braced list a single element type; Button and
    // SmartComponent pointers mixed would not deduce. The set matches the one that gets the
    // listener in UpdateAfterChildrenLoading, and the two must stay in step.
    for (DeclarativeUI::SmartComponent* child :
         {static_cast<DeclarativeUI::SmartComponent*>(mMessageButton),
          static_cast<DeclarativeUI::SmartComponent*>(mClearSearchButton), mGridFilterPanel, mListFiltersContainer})
        if (child != nullptr)
            child->RemoveListener(this);
    // This button and the sort button have no member pointer, so they are looked up by name again.
    if (auto* filter = FindChild("filter_button", true))
        filter->RemoveListener(this);
    if (auto* sort = FindChild("sort_button", true))
        sort->RemoveListener(this);
    // The tree was built with this page's entries: built again without them.
    for (const auto& entry : mEntryViews)
        if (TreeShowsOn(mController.GetRootNode(), entry.second.get()))
        {
            // One rebuild covers every entry of the page, so the loop stops at the first hit. The
            // old entries are still alive during the rebuild, since mEntryViews is a member and is
            // destroyed only after this body.
            mController.BuildBrowsingTree();
            break;
        }
}

std::unique_ptr<DeclarativeUI::SmartComponent> PresetBrowser::Create(const XmlTools::Node*, const std::string& name,
                                                                     DeclarativeUI::UIBuilderContext& context)
{
    // A null generator and one that is not a UIBuilder both end in a null builder, and the page is
    // then constructed with a null manager. OnRowClicked tests for that.
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    return std::make_unique<PresetBrowser>(name, builder != nullptr ? builder->GetPresetManager() : nullptr);
}

void PresetBrowser::RegisterSignalsAndSlots()
{
    mNewPresetToDisplay = std::make_unique<DeclarativeUI::SignalType<DeclarativeUI::e_void_string_int>>();
    RegisterSignal("NewPresetToDisplay", mNewPresetToDisplay.get());
    // The assignment yields the map's own unique_ptr, so the pointer registered is that of the
    // stored signal. It stays valid as long as the map entry is neither replaced nor removed.
    for (const char* signal : kVoidSignals)
        RegisterSignal(signal, (mVoidSignals[signal] = std::make_unique<VoidSignal>()).get());
    for (const char* signal : kIntSignals)
        RegisterSignal(signal, (mIntSignals[signal] = std::make_unique<IntSignal>()).get());
    for (const char* signal : kTextSignals)
        RegisterSignal(signal, (mTextSignals[signal] = std::make_unique<StringSignal>()).get());

    // The text argument is ignored; the index alone chooses the result. Browsing is stopped before
    // the selection changes.
    RegisterSlot("SetSelectedPreset",
                 std::function<void(const std::string&, int)>([this](const std::string&, int index) {
                     mController.StopBrowsing(true);
                     mController.SelectResultAt(index);
                 }));
    RegisterSlot("ClearAllFilters", std::function<void()>([this] {
                     mController.StopBrowsing(false);
                     mController.ClearAllFilters(true);
                     if (mList != nullptr)
                         mList->ScrollToRow(0);
                     mController.Announce("Clear all filters");
                 }));
    // Without a search bar the search text becomes empty. The highlight is dropped after the
    // refresh because a row number from the old results means nothing in the new ones.
    RegisterSlot("UpdateSearchBar", std::function<void()>([this] {
                     mController.SetSearchText(mSearchBar != nullptr ? mSearchBar->GetStoredText() : std::string());
                     Refresh();
                     if (mList != nullptr)
                         mList->SetHighlightedRow(-1);
                 }));
    RegisterSlot("UpdateResultListToCurrentPreset", std::function<void()>([this] {
                     // Set while EmitSelectionChanged sends its signal. If that signal is wired
                     // back to this slot, returning here keeps the page from syncing and reporting
                     // a new preset inside its own notification.
                     if (mNotifyingSelection)
                         return;
                     SyncToCurrentPreset();
                     DeclarativeUI::EmitSignal(mNewPresetToDisplay, std::string(), 0);
                 }));
    RegisterSlot("SelectPackInBrowser",
                 std::function<void(const std::string&)>([this](const std::string& pack) { SelectPack(pack, true); }));
    RegisterSlot("SelectVariation", std::function<void(const std::string&)>([this](const std::string& name) {
                     const bool changed = name != mController.mVariationName;
                     if (changed)
                         mController.mVariationName = name;
                     // Runs even when the same name is chosen again. Only the update of the
                     // filters and the refresh of the list depend on a changed name.
                     mController.CheckVariationsOnDB();
                     if (!changed)
                         return;
                     mController.UpdateSmartFilledControllers(true);
                     Refresh();
                 }));
    RegisterSlot("ScrollToCurrentPresetOnResultList",
                 std::function<void()>([this] { SetSelectedRow(mController.GetModel().mCurrentIndex); }));
    // A positive value turns the mode on; zero and negative values turn it off.
    RegisterSlot("SetRandomPresetMode", std::function<void(int)>([this](int v) {
                     mController.mRandomPresetMode = v > 0;
                     Refresh();
                 }));
    RegisterSlot("SwitchToFilterModePreset", std::function<void()>([this] { mController.StopBrowsing(true); }));
    RegisterSlot("SetHomeMode", std::function<void()>([this] {
                     ClosePanels();
                     mController.SetBrowsingMode(0, true);
                 }));
    // With the home button switched on, this closes the panels and leaves the browsing mode alone.
    // Otherwise mode 0 is set, and its flag is true only if the sound banks button exists and is
    // on.
    RegisterSlot("SetExploreMode", std::function<void()>([this] {
                     ClosePanels();
                     if (!IsOn(mHomePageButton))
                         mController.SetBrowsingMode(0, IsOn(mSoundBanksButton));
                 }));
    RegisterSlot("SetLikedMode", std::function<void()>([this] {
                     ClosePanels();
                     mController.SetBrowsingMode(1, true);
                 }));
    RegisterSlot("SetTagsMode", std::function<void()>([this] {
                     ClosePanels();
                     mController.SetBrowsingMode(kTagsMode, true);
                 }));
    // Any nonzero value selects mode 3, and zero goes back to mode 0. The accessible text of the
    // button is rewritten to match.
    RegisterSlot("ToggleUserMode", std::function<void(int)>([this](int on) {
                     ClosePanels();
                     mController.SetBrowsingMode(on != 0 ? 3 : 0, true);
                     SetUserFilterTitle(on != 0);
                 }));
    RegisterSlot("SelectFirstPreset", std::function<void()>([this] {
                     mController.StopBrowsing(true);
                     mController.SelectResultAt(0);
                 }));
    // The refresh comes before the test of the list, so the results are updated even on a page
    // without one.
    RegisterSlot("FocusResultList", std::function<void(const std::string&)>([this](const std::string& text) {
                     Refresh();
                     if (mList == nullptr)
                         return;
                     mList->UpdateAccessibleTitle(text, false);
                     FocusResultList();
                 }));
    RegisterSlot("FocusSearchBar",
                 std::function<void(int)>([this](int selectAll) { FocusSearchField(selectAll != 0); }));
    RegisterSlot("HandleTabSwitch", std::function<void(int)>([this](int tab) { HandleTabSwitch(tab); }));
    RegisterSlot("SetVariationsFilterVisible", std::function<void(int)>([this](int v) {
                     SetFilterVisible(static_cast<std::int32_t>(BrowserFilter::Variations), v, nullptr);
                 }));
    RegisterSlot("SetTypesFilterVisible", std::function<void(int)>([this](int v) {
                     SetFilterVisible(static_cast<std::int32_t>(BrowserFilter::Types), v, mTypesButton);
                 }));
    RegisterSlot("SetCharacteristicsFilterVisible", std::function<void(int)>([this](int v) {
                     SetFilterVisible(static_cast<std::int32_t>(BrowserFilter::Characteristics), v,
                                      mCharacteristicsButton);
                 }));
    RegisterSlot("SetPacksFilterVisible", std::function<void(int)>([this](int v) {
                     SetFilterVisible(static_cast<std::int32_t>(BrowserFilter::Packs), v, mPacksButton);
                 }));
    // With no button passed, closing this panel moves no keyboard focus. The slots that pass a
    // button let SetFilterVisible hand the focus to it.
    RegisterSlot("SetDesignersFilterVisible", std::function<void(int)>([this](int v) {
                     SetFilterVisible(static_cast<std::int32_t>(BrowserFilter::Designers), v, nullptr);
                 }));
    RegisterSlot("SetCurrentTag",
                 std::function<void(const std::string&)>([this](const std::string& tag) { SetCurrentTag(tag); }));
}

// ---- Loading --------------------------------------------------------------------------------------

void PresetBrowser::UpdateAfterChildrenLoading()
{
    for (const char* name : {"filter_button", "sort_button"})
        if (auto* child = FindChild(name, true))
            child->AddListener(this);
    // The binding marks a page that is already set up: a later call keeps the pointers and the
    // binding of the first one.
    if (mBinding != nullptr)
        return;
    // Of the children looked up by name here, the list is the only one whose absence throws at
    // once. The others stay null and are tested where they are used.
    mList = FindBelow<PresetsResultList>(this, "PRL Body");
    if (mList == nullptr)
        throw std::runtime_error("Failed to load mandatory component PRL Body");
    // The binding keeps the header and hears its events.
    auto* header = FindBelow<PresetsResultListHeader>(this, "PRL Header");
    mMessageButton = FindBelow<Button>(this, "PRL Message");
    mClearSearchButton = FindBelow<Button>(this, "clear_searchbar_button");
    mSearchBar = FindBelow<SmartSearchBar>(this, "searchbar");
    mLikedButton = FindBelow<Button>(this, "Liked Sounds Button");
    mAllSoundsButton = FindBelow<Button>(this, "All Sounds Button");
    mSoundBanksButton = FindBelow<Button>(this, "Browser Sound Banks Button");
    mHomePageButton = FindBelow<Button>(this, "Home Page Button");
    mHomePanel = FindChild("Home Panel", true);
    mUserFilterButton = FindBelow<Button>(this, "User Filter Button");
    mCurrentTagTitle = FindChild("Browse Panel Title Current Tag", true);
    mTagsList = FindBelow<TagsListComponent>(this, "Tags List");
    mGridFilterPanel = FindChild("Grid Filter Panel", true);
    mListFiltersContainer = FindChild("List Filters Container", true);
    mVariationsButton = FindBelow<Button>(this, "Variations Filter Button");
    mTypesButton = FindBelow<Button>(this, "Types Filter Button");
    mCharacteristicsButton = FindBelow<Button>(this, "Characteristics Filter Button");
    mPacksButton = FindBelow<Button>(this, "Packs Filter Button");

    // The binding hears the list first: the row is loaded before the page reports the click.
    mBinding = std::make_unique<PresetResultsBinding>(*mList, mController, this, this);
    mBinding->SetHeader(header);
    // Registered after the binding's construction, which decides the order in which the two hear
    // the list. The cast picks the list's listener interface among the page's bases.
    mList->AddListener(static_cast<ResultList::IListener*>(this));
    for (DeclarativeUI::SmartComponent* child :
         {static_cast<DeclarativeUI::SmartComponent*>(mMessageButton),
          static_cast<DeclarativeUI::SmartComponent*>(mClearSearchButton), mGridFilterPanel, mListFiltersContainer})
        if (child != nullptr)
            child->AddListener(this);
    if (mLikedButton != nullptr)
        mLikedButton->SetAccessibilityTexts("Liked presets", "Opens the liked presets tab", {}, false);
    // Touches the first two columns at most. A header with a single column gets only column 0
    // reset, and one without columns is left alone.
    if (header != nullptr)
        for (std::size_t column = 0; column < 2 && column < header->GetColumns().size(); ++column)
            header->SetColumnTitleIndex(column, 0);
    // The view from now until the page goes, shown or not: hardware browsing
    // opens a closed page through the page's own signals. A page built
    // hidden is filled when it first shows or the controller first needs it;
    // a page without its panels fails its build all the same.
    PresetBrowserController::CheckBrowserPanels(*this);
    // Tests the page's own flag, not its parents'. On this path a failure of Attach leaves the
    // method as an exception, whereas the deferred path catches it.
    if (isVisible())
        mBinding->Attach();
    else
        mController.SetViewToAttach(this, [this] {
            // Attached from a click or a controller's call: a failure is
            // logged there, the page left without its results.
            try
            {
                mBinding->Attach();
                // While the interface is still loading, the report is left to
                // InitAfterAllGUILoaded, which makes it if the binding is attached by then.
                // Whichever of the two steps comes last therefore reports the open panels.
                if (mGuiLoaded)
                    mController.SetOpenFilterPanels(FiltersShownOn(mController, *this));
            }
            catch (const std::exception& error)
            {
                VLOG("gui", kLogError, "[PresetBrowser] ", error.what());
            }
        });
}

// Completes the deferred attach. A page that is already the controller's attached browser skips
// it, so showing the page again doesn't ask for the view a second time.
void PresetBrowser::OnVisibilityChanged(bool showing)
{
    // Shown during the build or with the window later: the page's own flag
    // and its parents' tell, not the desktop.
    if (mController.GetAttachedBrowser() != this && DeclarativeUI::IsShownBelowTop(*this))
        mController.EnsureViewAttached(false);
    // The base class hears of the change whether or not a view was attached, and after the
    // attempt.
    SmartComponent::OnVisibilityChanged(showing);
}

void PresetBrowser::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    // The popup is searched from the root, not from the page. Without it the page refuses to load.
    mMessagePopup = FindBelow<MessagePopup>(root, "MessagePopup");
    if (mMessagePopup == nullptr)
        throw std::runtime_error("Mandatory component MessagePopup not found  in PresetBrowser");
    // The root can't be null at this point: FindBelow returns null for a null root, and the throw
    // above has then already left the method. The picture itself is optional.
    if (auto* shot = root->FindChild("Info Beauty Shot", true))
        shot->SetDrawableImage("bg-image", "__SHARED__/images/kr8_images/bmp/__SIZE__/instruments/Corvane DORER.png",
                               false);
    // A hardware controller browses the presets of an open page. The value is
    // the controller's, not the sound's: it is neither saved nor reported to
    // the host.
    mController.SetReservedBrowserValue(1.0f);
    // Panels a button opens start hidden and closed, and open one at a time
    // through the slots. A panel the page shows from the start, beside the
    // others, is open from the start: it too offers only the names that
    // still have results.
    mGuiLoaded = true;
    if (mBinding != nullptr && mBinding->IsAttached())
        mController.SetOpenFilterPanels(FiltersShownOn(mController, *this));
}

// ---- Events of the children ---------------------------------------------------------------------

void PresetBrowser::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    // Needed before the comparison below: on a page without a filter button FindChild gives null,
    // and a null component would match it.
    if (component == nullptr)
        return;
    if (component == FindChild("filter_button", true))
    {
        mController.UpdatePresetList(true, true);
        return;
    }
    // This branch only settles the caret and the focus; it does not change the search text itself.
    if (component == mClearSearchButton && mList != nullptr)
    {
        if (mSearchBar != nullptr)
        {
            mSearchBar->SetActive(false);
            mSearchBar->MoveCaretToEnd();
        }
        // JUCE expects a component to be showing when it grabs the keyboard focus, hence this test
        // here and before the other grabs.
        if (mList->isShowing())
            mList->grabKeyboardFocus();
    }
}

bool PresetBrowser::OnEscapeKey(DeclarativeUI::SmartComponent* component)
{
    // Only the two filter containers are handled. A key from any other component returns false and
    // leaves the panels open.
    if (component == nullptr || (component != mGridFilterPanel && component != mListFiltersContainer))
        return false;
    // The focus moves before ClosePanels, because closing may switch the buttons off and then none
    // would be found. The first button that is on wins: with both Types and Packs on, Types is
    // chosen. The search ends there even if that button is not showing.
    for (Button* button : {mTypesButton, mVariationsButton, mCharacteristicsButton, mPacksButton})
        if (IsOn(button))
        {
            if (button->isShowing())
                button->grabKeyboardFocus();
            break;
        }
    ClosePanels();
    return true;
}

void PresetBrowser::OnRowClicked(std::int32_t, std::int32_t clickType)
{
    // A click of type 0 is not reported, and neither is any click when there is no manager to send
    // it to.
    if (clickType == 0 || mPresetManager == nullptr)
        return;
    // The clicked row's number isn't used. The model's current preset stands for it, which relies
    // on the binding having handled the same click before the page.
    mPresetManager->SendStatsEvent("Preset", "Clicked", mController.GetModel().mCurrentPresetId.ToJson(), 1);
}

// ---- The controller's view ----------------------------------------------------------------------

IFilterPanel* PresetBrowser::FindFilterPanel(const std::string& name)
{
    // Until the binding exists, the view calls that pass through to it give null, false, zero or
    // an empty list, or do nothing. The controller can therefore call them at any stage of
    // loading.
    return mBinding != nullptr ? mBinding->FindFilterPanel(name) : nullptr;
}

IActiveFiltersPanel* PresetBrowser::FindActiveFiltersPanel(const std::string& name)
{
    return mBinding != nullptr ? mBinding->FindActiveFiltersPanel(name) : nullptr;
}

IPresetResultView* PresetBrowser::GetResultList()
{
    return mBinding.get();
}

void PresetBrowser::BuildResultRows(const std::vector<PresetResultRow>& results)
{
    if (mBinding != nullptr)
        mBinding->BuildResultRows(results);
}

void PresetBrowser::ShowResultRows(const PresetResultRows& results)
{
    if (mBinding != nullptr)
        mBinding->ShowResultRows(results);
}

void PresetBrowser::SyncToCurrentPreset()
{
    if (mBinding != nullptr)
        mBinding->RevealCurrentPreset();
}

void PresetBrowser::SetSelectedRow(std::int32_t index)
{
    // The argument is an index into the results, as in ScrollToCurrentPresetOnResultList, which
    // passes the model's current index.
    if (mBinding != nullptr)
        mBinding->SelectResultIndex(index);
}

void PresetBrowser::ClearSearchBar()
{
    if (mSearchBar != nullptr)
        mSearchBar->ClearSearchBar();
}

void PresetBrowser::EmitBankSelected(std::int32_t selected)
{
    EmitInt("ShowHideBanksPanel", selected);
}

void PresetBrowser::ShowHideResultButton(bool show)
{
    EmitInt("ShowHideResultButton", show ? 1 : 0);
}

bool PresetBrowser::IsCtrlDown() const
{
    return mBinding != nullptr && mBinding->IsCtrlDown();
}

void PresetBrowser::OnResultsChanged()
{
    // The binding is told first, so receivers of the selection signal sent at the end run after it
    // has dealt with the new results.
    if (mBinding != nullptr)
        mBinding->OnResultsChanged();
    ClearSearchBar();
    EmitSelectionChanged();
}

void PresetBrowser::ScrollResultsToTop()
{
    if (mBinding != nullptr)
        mBinding->ScrollResultsToTop();
}

void PresetBrowser::SetHighlightedRow(std::int32_t row, float remainder)
{
    if (mBinding != nullptr)
        mBinding->SetHighlightedRow(row, remainder);
}

std::int32_t PresetBrowser::GetSelectedResultCount() const
{
    return mBinding != nullptr ? mBinding->GetSelectedResultCount() : 0;
}

std::vector<std::string> PresetBrowser::GetSelectedResultPaths() const
{
    return mBinding != nullptr ? mBinding->GetSelectedResultPaths() : std::vector<std::string>{};
}

void PresetBrowser::EmitSignal(const std::string& signal)
{
    // This signal carries a text and a number, so it isn't among the void signals that Emit can
    // find. It is sent with an empty text and 0.
    if (signal == "NewPresetToDisplay")
        DeclarativeUI::EmitSignal(mNewPresetToDisplay, std::string(), 0);
    else
        Emit(signal);
}

IBrowseEntryView* PresetBrowser::FindEntryView(const std::string& name)
{
    auto* button = FindBelow<Button>(this, name);
    const auto found = mEntryViews.find(name);
    // Entries are kept by name so that the address held by the browsing tree stays the same. A
    // known entry is returned even when its button is gone, so a non-null result doesn't prove
    // that there is a button behind it. Null means that no button has been found under the name so
    // far.
    if (found != mEntryViews.end())
    {
        // The tree may hold the entry: it follows a button built again under the name.
        auto& entry = static_cast<ButtonEntryView&>(*found->second);
        if (!entry.HasButton())
            entry.SetButton(button);
        return &entry;
    }
    if (button == nullptr)
        return nullptr;
    // Every entry is created here as a ButtonEntryView, which is what makes the static_cast above
    // valid. An entry of another class in mEntryViews would break it.
    return (mEntryViews[name] = std::make_unique<ButtonEntryView>(button)).get();
}

void PresetBrowser::HighlightTag(const std::string& displayName)
{
    if (mTagsList != nullptr)
        mTagsList->HighlightTag(displayName);
}

void PresetBrowser::RefreshTagList()
{
    if (mTagsList != nullptr)
        mTagsList->RebuildItems(true);
}

// ---- Own operations ---------------------------------------------------------------------------------

void PresetBrowser::ResultSelectionChanged()
{
    // Sent outside the span in which mNotifyingSelection is set, so the guard in
    // UpdateResultListToCurrentPreset does not apply to whatever this signal triggers.
    DeclarativeUI::EmitSignal(mNewPresetToDisplay, std::string(), 0);
    EmitSelectionChanged();
}

void PresetBrowser::EmitSelectionChanged()
{
    // Raised only while the signal is being sent, to mute UpdateResultListToCurrentPreset. This
    // works for receivers that run inside the emit; one that runs later finds the flag lowered
    // again.
    mNotifyingSelection = true;
    Emit("ResultListSelectionChanged");
    mNotifyingSelection = false;
}

void PresetBrowser::FocusResultList()
{
    if (mList == nullptr)
        return;
    // The list is made visible first, since a hidden one can't take the focus. The test that
    // follows still fails if one of its parents is hidden.
    mList->setVisible(true);
    if (mList->isShowing())
        mList->grabKeyboardFocus();
}

void PresetBrowser::FocusSearchBar()
{
    if (mSearchBar != nullptr && mSearchBar->isShowing())
        mSearchBar->grabKeyboardFocus();
}

void PresetBrowser::FocusSearchField(bool selectAll)
{
    // The panels close even when the page has no search bar to focus.
    ClosePanels();
    if (mSearchBar == nullptr)
        return;
    if (selectAll)
        mSearchBar->GrabFocusAndSelectAll();
    else
        FocusSearchBar();
}

void PresetBrowser::PressSearchButton()
{
    if (mAllSoundsButton != nullptr)
        mAllSoundsButton->PressIfEnabled();
}

bool PresetBrowser::FocusSearchBox()
{
    // Returns before FocusSearchField, so without a search bar the panels stay as they are and the
    // caller learns that nothing was focused.
    if (mSearchBar == nullptr)
        return false;
    FocusSearchField(true);
    return true;
}

void PresetBrowser::SelectLikedTag()
{
    if (mTagsList != nullptr)
        mTagsList->SelectLiked();
}

void PresetBrowser::SelectTag(std::int32_t index)
{
    if (mTagsList != nullptr)
        mTagsList->SelectTagAt(index);
}

void PresetBrowser::ClosePanels()
{
    // The page hides nothing itself here: it sends three signals, and whatever is connected to
    // them does the closing.
    EmitInt("ShowHideBanksPanel", 0);
    Emit("CloseFilterPanels");
    EmitInt("ShowHideResultButton", 0);
}

void PresetBrowser::SelectPack(const std::string& pack, bool closePanels)
{
    mController.StopBrowsing(true);
    PacksController* packs = mController.GetPacksFilter();
    // Browsing has already been stopped at this point. With no packs filter, or one without
    // components, the mode, the filters and the panels keep their state.
    if (packs == nullptr || packs->GetComponents().empty())
        return;
    mController.SetBrowsingMode(0, false);
    // The old filters are cleared before the pack is selected, so that the pack alone narrows the
    // list instead of adding to an earlier choice.
    mController.ClearAllFilters(false);
    if (closePanels)
        ClosePanels();
    if (!pack.empty())
        packs->ToggleSelected(pack, false, true);
    else
        Refresh(); // no pack to narrow to: every preset, the filters just cleared
    // Opens the banks panel only for a named pack with closePanels set. ClosePanels has then just
    // sent 0, so the signal goes from 0 to 1. With an empty pack it is 0 both times.
    EmitInt("ShowHideBanksPanel", closePanels && !pack.empty() ? 1 : 0);
    if (!pack.empty())
        ShowBank(pack);
    if (mList != nullptr)
    {
        mList->setVisible(true);
        mList->UpdateAccessibleTitle(pack, false);
        if (mList->isShowing())
            mList->grabKeyboardFocus();
    }
}

void PresetBrowser::ShowBank(const std::string& pack)
{
    // The caller must have checked that the packs filter exists, as SelectPack does, because the
    // next line uses it without a test.
    EmitText("SetBankName", pack);
    EmitText("SetBankImage", mController.GetPacksFilter()->GetItemImagePath(pack));
}

bool PresetBrowser::IsAllSoundsTabActive() const
{
    return mAllSoundsButton != nullptr && mAllSoundsButton->isShowing() && mAllSoundsButton->GetToggleState();
}

bool PresetBrowser::IsHomePageShown() const
{
    // The toggle alone isn't enough: the button may be on while the panel or one of its parents is
    // hidden, and then the home page doesn't count as shown.
    return mHomePageButton != nullptr && mHomePanel != nullptr && mHomePanel->isShowing() &&
           mHomePageButton->GetToggleState();
}

void PresetBrowser::HandleTabSwitch(int tab)
{
    // Entries may be null, since ShowIfPresent skips them.
    juce::Component* const five[] = {mList, mSearchBar, mTypesButton, mCharacteristicsButton, mPacksButton};
    const auto showAll = [&](bool shown) {
        for (juce::Component* component : five)
            ShowIfPresent(component, shown);
    };
    if (mHomePageButton != nullptr && tab == 0)
    {
        // Hides the five components and then brings the search bar back, so of these the home tab
        // keeps only the search.
        showAll(false);
        ShowIfPresent(mSearchBar, true);
        return;
    }
    // With a home button, tab 0 is the home page and the others move up by one, so the offset is
    // taken out here. The sound banks are tab 2 with a home button and tab 1 without, and both
    // give t = 1. That tab hides the five components if the page has a sound banks button; other
    // values show them.
    const int t = mHomePageButton != nullptr ? tab - 1 : tab;
    showAll(!(t == 1 && mSoundBanksButton != nullptr));
}

void PresetBrowser::SetCurrentTag(const std::string& tag)
{
    if (mCurrentTagTitle == nullptr)
        return;
    // Only the liked tag gets the word added; the others are shown as they come.
    mCurrentTagTitle->SetText(tag == TagsController::kLikedTag ? tag + " Presets" : tag);
    mCurrentTagTitle->repaint();
    // In the other modes only the title changes.
    if (mController.GetModel().mBrowsingMode == kTagsMode)
        Refresh();
}

void PresetBrowser::Refresh()
{
    mController.UpdatePresetList(true, true);
}

void PresetBrowser::SetFilterVisible(std::int32_t filter, int visible, Button* button)
{
    // The focus goes to the button before the panel closes, so that it isn't left in a component
    // about to disappear. Opening a panel doesn't move it.
    if (visible == 0 && button != nullptr && button->isShowing())
        button->grabKeyboardFocus();
    // The number is cast without a range check, so it must come from a BrowserFilter value, as it
    // does in the slots above.
    mController.SetFilterVisible(static_cast<BrowserFilter>(filter), visible);
}

void PresetBrowser::SetUserFilterTitle(bool on)
{
    if (mUserFilterButton == nullptr)
        return;
    // The text names both the present state and what the next press does, so it has to be set
    // again on each toggle.
    mUserFilterButton->SetAccessibilityTexts(
        on ? "User Filter: On. Currently filters only the user's presets. Press Enter to filter all presets."
           : "User Filter: Off. Currently filters all presets. Press Enter to filter only the user's presets.",
        {}, {}, true);
}

void PresetBrowser::Emit(const std::string& signal)
{
    // A name from another table isn't found here: SetBankName, for example, has to go through
    // EmitText, and passing it to Emit would send nothing.
    if (const auto found = mVoidSignals.find(signal); found != mVoidSignals.end())
        DeclarativeUI::EmitSignal(found->second);
}

void PresetBrowser::EmitInt(const std::string& signal, int value)
{
    if (const auto found = mIntSignals.find(signal); found != mIntSignals.end())
        DeclarativeUI::EmitSignal(found->second, value);
}

void PresetBrowser::EmitText(const std::string& signal, const std::string& text)
{
    // An empty text is sent like any other; only an unknown name sends nothing.
    if (const auto found = mTextSignals.find(signal); found != mTextSignals.end())
        DeclarativeUI::EmitSignal(found->second, text);
}
} // namespace Veloran::JuceVeloranLib
