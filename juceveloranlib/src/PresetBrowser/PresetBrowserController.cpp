/*
 * Ties the preset browser's model, filter controllers, playlists and views together. Init starts
 * the population, sets up the filter controllers and builds the browsing tree; setBrowserComponent
 * later hands the controllers the panels of a view, and closing the browser takes them away again.
 * Changes of selection come back here and end in UpdatePresetList. The preset manager, toolbar,
 * browser view and playlists may each be absent, so calls that pass through to them test the
 * pointer first and otherwise do nothing or return a neutral value.
 */
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/InstrumentPartNames.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"

#include <algorithm>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
[[maybe_unused]] constexpr const char* kPresetChannel = "preset";
constexpr const char* kSetBrowserComponentName =
    "Veloran::JuceVeloranLib::PresetBrowserController::setBrowserComponent";

// Builds the error text for a pair of panels of which at least one must exist. With "List Packs
// Filter" and "Grid Packs Filter" it reads: SmartFilledComponent named "List Packs Filter" or
// "Grid Packs Filter" not found.
std::string MissingPanelsMessage(const char* first, const char* second)
{
    return std::string("SmartFilledComponent named \"") + first + "\" or \"" + second + "\" not found";
}
} // namespace

PresetBrowserController::PresetBrowserController(const std::string& databasePath, IBrowserPresetManager* presetManager,
                                                 const std::vector<std::string>& instrumentNames)
    : mPresetManager(presetManager), mModel(databasePath, instrumentNames), mDatabasePath(databasePath)
{
    mTagsController = std::make_unique<TagsController>(*this);
    mRootNode.name = "Root";
    mIsEffectProduct = IsEffectInstrument(static_cast<std::uint32_t>(mInstrumentKey));
}

PresetBrowserController::~PresetBrowserController()
{
    // Both background jobs are stopped before any member goes, since members are destroyed only
    // after this body ends and a running job could otherwise meet half-destroyed state.
    StopPresetListWorker();
    StopPopulationAndWait();
    // The playlists go while the model they use is whole.
    if (mOwnedPlaylists)
    {
        // The plain pointer is cleared before the owner is reset, so the null tests on mPlaylists
        // already hold while the playlists are being destroyed.
        mPlaylists = nullptr;
        mOwnedPlaylists.reset();
    }
}

// Takes ownership and keeps mPlaylists as the pointer the other methods use. Passing null is
// allowed: mPlaylists becomes null too, and the playlist calls fall back to their defaults.
void PresetBrowserController::AdoptPlaylists(std::unique_ptr<IBrowserPlaylists> playlists)
{
    mOwnedPlaylists = std::move(playlists);
    mPlaylists = mOwnedPlaylists.get();
}

bool PresetBrowserController::ImportLegacyPlaylists()
{
    // Having no playlists counts as success, because there is nothing to import.
    return mPlaylists != nullptr ? mPlaylists->ImportLegacyPlaylists() : true;
}

void PresetBrowserController::RemoveMissingPlaylists()
{
    if (mPlaylists != nullptr)
        mPlaylists->RemoveMissingPlaylists();
}

std::shared_ptr<IMessageThread> PresetBrowserController::GetMessageThread() const
{
    return mPresetManager != nullptr ? mPresetManager->GetMessageThread() : nullptr;
}

IUserFilesController* PresetBrowserController::GetUserFilesController()
{
    return mPlaylists != nullptr ? mPlaylists->GetUserFiles() : nullptr;
}

// Sets up the filter controllers after the population has been started and builds the tree last,
// once the controllers have their settings. The packs and sound banks controllers are both given
// PacksSettings, but remain separate objects with their own panels.
void PresetBrowserController::Init(bool asyncPopulation)
{
    StartPopulation(asyncPopulation);
    mPacksController.Init(PacksSettings(), this);
    mTypesController.Init(TypesSettings(), this);
    mSubtypesController.Init(SubtypesSettings(), this);
    mVariationsController.Init(VariationsSettings(), this);

    const auto variations = InstrumentVariations.find(mInstrumentKey);
    // The variations filter is offered only if the instrument has an entry in the table and that
    // entry is marked visible. An instrument with no entry is treated like one that is hidden, and
    // the views already known are shown or hidden to match.
    const bool offered = variations != InstrumentVariations.end() && variations->second.visibleInBrowser;
    mVariationsController.mOffered = offered;
    for (ISmartFilledView* view : mVariationsController.GetAllViews())
        if (view != nullptr)
            view->SetVisible(offered);

    mCharacteristicsController.Init(CharacteristicsSettings(), this);
    mDesignersController.Init(DesignersSettings(), this);
    mSoundBanksController.Init(PacksSettings(), this);

    BuildBrowsingTree();
}

// Closing drops the view pointer first, which turns the forwarding calls further down into no-ops,
// then detaches the panels from all seven filter controllers. Opening only makes sure the filter
// counts exist; the panels are attached in setBrowserComponent.
void PresetBrowserController::SetBrowserOpen(bool open)
{
    mBrowserOpen = open;
    if (!open)
    {
        mBrowser = nullptr;
        mActiveFilters.ClearView();
        mTypesController.DetachComponents();
        mSubtypesController.DetachComponents();
        mCharacteristicsController.DetachComponents();
        mVariationsController.DetachComponents();
        mDesignersController.DetachComponents();
        mPacksController.DetachComponents();
        mSoundBanksController.DetachComponents();
        // No search runs on for a closed browser; one that was still awaited
        // runs here, so the model holds what the selection says.
        const bool pending = IsPresetListPending();
        // The pending state has to be read before this stop, because afterwards there may be no
        // awaited search left to detect.
        StopPresetListWorker();
        if (pending)
            UpdatePresetList(true, false);
        return;
    }
    EnsureFilterCountsReady();
}

// Drops each view pointer held here. The deferred attachment goes first, so that nothing done
// while closing can still bring in a view that is about to vanish.
void PresetBrowserController::ForgetViews()
{
    SetViewToAttach(nullptr, nullptr);
    SetBrowserOpen(false);
    mToolbar = nullptr;
}

void PresetBrowserController::EnsureFilterCountsReady()
{
    if (mFilterCountsReady)
        return;
    // Set before the update, so a call that comes back here during it returns at once and the
    // first fill is not started twice.
    mFilterCountsReady = true;
    UpdateSmartFilledControllers(true);
}

// Only stores the text; the caller has to ask for a new search, for instance through
// RefreshResults. Clearing the text is stored as well but sends no statistics event.
void PresetBrowserController::SetSearchText(const std::string& text)
{
    mModel.mSearchText = text;
    if (!text.empty() && mPresetManager != nullptr)
        mPresetManager->SendStatsEvent("Filter", "Search", nlohmann::json(text), 1);
}

// Maps the kind of button to its slot in mHardwareButtons: 0 goes to slot 4, 1 to slot 2 and 2 to
// slot 3. Any other kind is ignored, so the array is never indexed with a caller's number.
void PresetBrowserController::SetHardwareButtonState(std::int32_t kind, bool pressed)
{
    switch (kind)
    {
    case 0:
        mHardwareButtons[4] = pressed;
        break;
    case 1:
        mHardwareButtons[2] = pressed;
        break;
    case 2:
        mHardwareButtons[3] = pressed;
        break;
    default:
        break;
    }
}

// Restores the saved list settings from the preset manager. Without a manager nothing changes, and
// without a result list the preferences are read but not applied.
void PresetBrowserController::ApplyResultListPreferences()
{
    if (mPresetManager == nullptr)
        return;
    IPresetResultView* list = mBrowser != nullptr ? mBrowser->GetResultList() : nullptr;

    float value = 0.0f;
    bool exists = mPresetManager->GetNamedPreference(kColumn2TypePreference, value, 0);
    if (list != nullptr && list->GetColumnCount() > 2)
    {
        // Column 2 goes back to its first type before the saved one is tried, so a missing or
        // unusable preference leaves type 0 rather than an earlier choice.
        list->SetColumnTypeIndex(2, 0);
        const std::vector<std::string> types = list->GetColumnTypes(2);
        // A negative or not-a-number value converts to no valid index.
        if (exists && value >= 0.0f && value < static_cast<float>(types.size()))
        {
            // The fraction is cut off. With three types, a saved 1.7 selects index 1, while 3.0
            // has already been refused by the range test above.
            const auto index = static_cast<std::uint32_t>(value);
            if (index < types.size())
            {
                list->SetColumnTypeIndex(2, static_cast<std::int32_t>(index));
                list->SetColumnTitle(2, types[index]);
            }
        }
    }

    value = 0.0f;
    exists = mPresetManager->GetNamedPreference(kFavoritesPreference, value, 0);
    if (exists && list != nullptr && list->HasFavoritesToggle())
        list->SetFavoritesToggle(value > 0.0f);

    value = 0.0f;
    exists = mPresetManager->GetNamedPreference(kFeaturedPreference, value, 0);
    // Unlike the favorites toggle, which is left alone when nothing is saved, the featured toggle
    // is switched on in that case. A saved value counts as on only above zero.
    if (list != nullptr && list->HasFeaturedToggle())
        list->SetFeaturedToggle(exists ? value > 0.0f : true);
}

void PresetBrowserController::StoreResultListPreference(const std::string& key, float value)
{
    if (mPresetManager != nullptr)
        mPresetManager->SetNamedPreference(key, value, false, 0);
}

PresetDataId PresetBrowserController::GetCurrentPresetId()
{
    return mPresetManager != nullptr ? mPresetManager->GetCurrentPresetId() : PresetDataId();
}

PresetDataId PresetBrowserController::GetActivePresetId()
{
    return GetCurrentPresetId();
}

std::string PresetBrowserController::GetInstrumentNameOfPreset(const PresetDataId& preset)
{
    return GetInstrumentNameOfIndex(preset.mInstrumentIndex);
}

std::string PresetBrowserController::GetInstrumentNameOfIndex(std::int32_t index)
{
    // The list shows the browser's name; folders and rows keep the full one.
    return index < 0 ? std::string() : GetInstrumentBrowserName(static_cast<std::uint32_t>(index));
}

bool PresetBrowserController::IsToolbarPopupShowing()
{
    return mToolbar != nullptr && (mToolbar->IsSavePopupShowing() || mToolbar->IsMessagePopupShowing());
}

void PresetBrowserController::OnFilterSelectionChanged()
{
    UpdatePresetList(true, true);
}

void PresetBrowserController::RefreshResults()
{
    UpdatePresetList(true, true);
}

// A null toolbar is an error here, not a way to detach; ForgetViews is what clears the pointer.
void PresetBrowserController::SetToolbarBrowser(IPresetToolbarView* toolbar)
{
    if (toolbar == nullptr)
        throw std::runtime_error("Failed to load toolbar browser");
    mToolbar = toolbar;
}

// Keeps the view and its callback as a pair: if either is null, both are cleared.
// EnsureViewAttached relies on this, since it tests only the view before it calls the callback.
void PresetBrowserController::SetViewToAttach(IPresetBrowserView* view, std::function<void()> attach)
{
    mViewToAttach = attach != nullptr ? view : nullptr;
    mAttachView = mViewToAttach != nullptr ? std::move(attach) : nullptr;
}

// Lets a view withdraw its own deferred attachment. A view other than the waiting one changes
// nothing, so it cannot cancel somebody else's.
void PresetBrowserController::ForgetViewToAttach(const IPresetBrowserView* view)
{
    if (view != nullptr && view == mViewToAttach)
        SetViewToAttach(nullptr, nullptr);
}

// Runs the deferred attachment at most once, with mListAtOnce set to the caller's wish for just
// that time. A nested call during the attaching finds no waiting view and returns. The local copy
// keeps the callback alive after the members are cleared.
void PresetBrowserController::EnsureViewAttached(bool listAtOnce)
{
    if (mViewToAttach == nullptr)
        return;
    // Taken first: the attaching asks for the view itself.
    const std::function<void()> attach = std::move(mAttachView);
    SetViewToAttach(nullptr, nullptr);
    const bool wasAtOnce = mListAtOnce;
    mListAtOnce = listAtOnce;
    try
    {
        attach();
    }
    catch (...)
    {
        // The old value is put back on this path too, so a failed attachment does not change how
        // later list updates behave; the exception still reaches the caller.
        mListAtOnce = wasAtOnce;
        throw;
    }
    mListAtOnce = wasAtOnce;
}

// A layout may carry the list form, the grid form or both, but packs and types need at least one
// each. The other panels are optional and are skipped when not found.
void PresetBrowserController::CheckBrowserPanels(IPresetBrowserView& view)
{
    if (view.FindFilterPanel("List Packs Filter") == nullptr && view.FindFilterPanel("Grid Packs Filter") == nullptr)
        throw CException(MissingPanelsMessage("List Packs Filter", "Grid Packs Filter"), kSetBrowserComponentName,
                         __LINE__);
    if (view.FindFilterPanel("List Types Filter") == nullptr && view.FindFilterPanel("Grid Types Filter") == nullptr)
        throw CException(MissingPanelsMessage("List Types Filter", "Grid Types Filter"), kSetBrowserComponentName,
                         __LINE__);
}

void PresetBrowserController::setBrowserComponent(IPresetBrowserView* view)
{
    if (view == nullptr)
        throw std::runtime_error("Failed to load preset browser");
    mBrowser = view;

    if (IActiveFiltersPanel* active = view->FindActiveFiltersPanel("Active Filters"))
    {
        // The store may be null when there is no preset manager, while the panel is still
        // attached.
        mActiveFilters.Attach(this, mPresetManager != nullptr ? mPresetManager->GetActiveFilterStore() : nullptr,
                              active);
        active->SetOwnerList(&mActiveFilters);
    }

    CheckBrowserPanels(*view);
    IFilterPanel* listPacks = view->FindFilterPanel("List Packs Filter");
    IFilterPanel* gridPacks = view->FindFilterPanel("Grid Packs Filter");
    IFilterPanel* listTypes = view->FindFilterPanel("List Types Filter");
    IFilterPanel* gridTypes = view->FindFilterPanel("Grid Types Filter");
    IFilterPanel* subtypes = view->FindFilterPanel("List Subtypes Filter");
    IFilterPanel* listDesigners = view->FindFilterPanel("List Designers Filter");
    IFilterPanel* gridDesigners = view->FindFilterPanel("Grid Designers Filter");

    // The list and grid forms of a filter go through this helper with the same controller, so both
    // work on one set of state. A missing panel is passed over.
    const auto attach = [](IFilterPanel* panel, SmartFilledController& controller) {
        if (panel == nullptr)
            return;
        panel->SetShowSelectedOnly(true);
        panel->SetController(&controller);
        controller.AttachComponent(panel);
    };
    attach(listPacks, mPacksController);
    attach(gridPacks, mPacksController);
    attach(listTypes, mTypesController);
    attach(gridTypes, mTypesController);
    attach(subtypes, mSubtypesController);
    attach(listDesigners, mDesignersController);
    attach(gridDesigners, mDesignersController);

    // Pairs each panel name with the category it shows. One controller serves all six panels, so
    // the category is handed over with the panel to tell them apart. A new category needs its
    // panel names added here.
    static const std::pair<const char*, const char*> kCharacteristicsPanels[] = {
        {"List Characteristics Styles Filter", "Styles"},
        {"Grid Characteristics Styles Filter", "Styles"},
        {"List Characteristics Genres Filter", "Genres"},
        {"Grid Characteristics Genres Filter", "Genres"},
        {"List Characteristics Characteristics Filter", "Characteristics"},
        {"Grid Characteristics Characteristics Filter", "Characteristics"},
    };
    for (const auto& [panelName, category] : kCharacteristicsPanels)
        if (IFilterPanel* panel = view->FindFilterPanel(panelName))
        {
            panel->SetController(&mCharacteristicsController);
            mCharacteristicsController.AddTypeComponent({category, panel});
        }

    attach(view->FindFilterPanel("Browser Sound Banks Filter"), mSoundBanksController);

    // Home panels are registered separately from the browser's own panels and are filled with the
    // controller's names straight away. The banks panel below uses a different registration call
    // and is not filled here.
    const auto home = [](IFilterPanel* panel, SmartFilledController& controller) {
        if (panel == nullptr)
            return;
        panel->SetShowSelectedOnly(true);
        panel->SetController(&controller);
        controller.SetHomeComponentView(panel);
        panel->FillWithNames(controller.GetNames());
    };
    home(view->FindFilterPanel("Home Instruments Filter"), mVariationsController);
    home(view->FindFilterPanel("Home Types Filter"), mTypesController);
    home(view->FindFilterPanel("Home Designers Filter"), mDesignersController);
    if (IFilterPanel* banks = view->FindFilterPanel("Home Banks Filter"))
    {
        banks->SetShowSelectedOnly(true);
        banks->SetController(&mPacksController);
        mPacksController.SetHomeComponent(banks);
    }

    BuildBrowsingTree();
    mActiveFilters.Rebuild();
}

// The array is indexed by the enum's value, so its order must follow the order of BrowserFilter. A
// value past the end, such as 5, gives null. Subtypes and sound banks have no entry.
SmartFilledController* PresetBrowserController::PanelController(BrowserFilter filter)
{
    SmartFilledController* const controllers[] = {&mPacksController, &mTypesController, &mCharacteristicsController,
                                                  &mVariationsController, &mDesignersController};
    const auto index = static_cast<std::size_t>(filter);
    return index < std::size(controllers) ? controllers[index] : nullptr;
}

// Hiding affects only the given filter, while showing one closes the others, because the open set
// is replaced by that single filter.
void PresetBrowserController::SetFilterVisible(BrowserFilter filter, std::int32_t shown)
{
    SmartFilledController* const target = PanelController(filter);
    if (target == nullptr)
        return;
    if (shown == 0)
    {
        target->mFilterVisible = false;
        return;
    }
    // An open panel's names follow the results already; one just opened
    // counts the results as they are now.
    const bool wasOpen = target->mFilterVisible;
    SetOpenFilterPanels({filter});
    if (!wasOpen)
        UpdateSmartFilledMatchingNames();
}

// Makes the given set the whole truth: a filter not in it is marked hidden, and an empty set hides
// them all. The result of PanelController is used without a test, so each entry of kBrowserFilters
// must have a controller there.
void PresetBrowserController::SetOpenFilterPanels(const std::vector<BrowserFilter>& open)
{
    for (BrowserFilter filter : kBrowserFilters)
        PanelController(filter)->mFilterVisible = std::find(open.begin(), open.end(), filter) != open.end();
}

// A condition for a database query that must know the table alias pi. The brackets let it be
// joined with other conditions, and the answer is the same in both modes.
std::string PresetBrowserController::GetHiddenCondition(bool /*namesMode*/)
{
    return "(pi.hide_in_browser = 0)";
}

void PresetBrowserController::RefreshFilterEnabling()
{
    SmartFilledController* const controllers[] = {
        &mCharacteristicsController, &mTypesController, &mSubtypesController,  &mVariationsController,
        &mDesignersController,       &mPacksController, &mSoundBanksController};
    // Each controller is handed the state it already reports, so this applies the setting again
    // without changing which filters are enabled.
    for (SmartFilledController* controller : controllers)
        controller->SetEnabled(controller->IsEnabled());
}

// The text is wrapped as a JSON string value, not parsed as JSON. Without a preset manager the
// event is dropped.
void PresetBrowserController::SendStatsEvent(const std::string& category, const std::string& event,
                                             const std::string& content, std::int32_t revision)
{
    if (mPresetManager != nullptr)
        mPresetManager->SendStatsEvent(category, event, nlohmann::json(content), revision);
}

bool PresetBrowserController::IsCtrlDown() const
{
    return mBrowser != nullptr && mBrowser->IsCtrlDown();
}

// This and the calls below only pass on to the open view. After closing, mBrowser is null and they
// quietly do nothing, so callers need not check whether the browser is open.
void PresetBrowserController::ShowHideResultButton(bool show)
{
    if (mBrowser != nullptr)
        mBrowser->ShowHideResultButton(show);
}

void PresetBrowserController::CloseFilterPanels()
{
    if (mBrowser != nullptr)
        mBrowser->CloseFilterPanels();
}

void PresetBrowserController::FocusResultList()
{
    if (mBrowser != nullptr)
        mBrowser->FocusResultList();
}

void PresetBrowserController::FocusSearchBar()
{
    if (mBrowser != nullptr)
        mBrowser->FocusSearchBar();
}

} // namespace Veloran::JuceVeloranLib
