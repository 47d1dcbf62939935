/*
 * Connects the store panel's child components to the shared SoundStoreController. Create obtains
 * the controller, InitAfterAllGUILoaded finds the children by name, registers as their listener
 * and hands the panel over. From then on, events of the preset list and its header go through this
 * panel to the controller, while the controller calls back to emit signals, move the selection and
 * refresh the counts. Children are looked up by name and may be missing, so they are tested for
 * null before use. The destructor undoes the registrations.
 */
#include "juceveloranlib/src/SoundStore/Views/SoundStore.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SimpleFilledComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBar.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"
#include "juceveloranlib/src/SoundStore/Views/PackInfoViewer.h"
#include "juceveloranlib/src/SoundStore/Views/StoreResultList.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Counts a product once however many rows it has. The text ends inside the WHERE clause, so that
// UpdateNewPackCounts can append another AND condition.
const char* const kNewPacksQuery = "SELECT COUNT(DISTINCT pp.product_id) FROM Purchasable_Packs pp WHERE pp.is_new=1";
} // namespace

SoundStore::SoundStore(const std::string& name, SoundStoreController& controller)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mController(controller)
{}

// The controller is told only if it still holds this panel. When a rebuilt GUI's panel has already
// registered itself, the old one must not drop the new one's views.
SoundStore::~SoundStore()
{
    Forget();
    if (mController.GetSoundStore() == this)
    {
        // Packs are marked as seen only when the store is still open at this point.
        if (mController.IsStoreOpened())
            mController.MarkAllPacksSeen();
        mController.ForgetStoreViews();
    }
}

// Takes the panel off the listener lists of its children and clears the raw pointers, so a second
// call finds nothing to do.
void SoundStore::Forget()
{
    for (DeclarativeUI::SmartComponent* button : {mNewPacksButton, mNewFreePacksButton, mToolbarNewPacksButton})
        if (button != nullptr)
            button->RemoveListener(this);
    mNewPacksButton = mNewFreePacksButton = mToolbarNewPacksButton = nullptr;
    // The panel has several listener bases, so the cast names the one meant. It matches the cast
    // used for AddListener, so the same pointer is removed.
    if (mResultList != nullptr)
        mResultList->RemoveListener(static_cast<ResultList::IListener*>(this));
    if (mResultListHeader != nullptr)
        mResultListHeader->RemoveListener(static_cast<ResultListHeader::IListener*>(this));
    mResultList = nullptr;
    mResultListHeader = nullptr;
}

// A builder of another type, a missing preset manager or a browser controller of another type each
// leave a null pointer, and all of them end in the exception below. A panel therefore always has a
// controller.
std::unique_ptr<SoundStore> SoundStore::Create(const XmlTools::Node*, const std::string& name,
                                               DeclarativeUI::UIBuilderContext& context)
{
    const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    IPresetManager* presets = builder != nullptr ? builder->GetPresetManager() : nullptr;
    auto* store =
        presets != nullptr ? dynamic_cast<SoundStoreController*>(presets->GetPresetBrowserController()) : nullptr;
    if (store == nullptr)
        throw CException("Can't use the SoundStore if there's no SoundStoreController !",
                         "juceveloranlib/src/SoundStore/SoundStore", 421);
    return std::make_unique<SoundStore>(name, *store);
}

void SoundStore::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    // Each panel looks its parts up once; a rebuilt GUI's new panel does so again.
    if (mInitialised)
        return;
    mInitialised = true;
    // UpdateNewPackCounts returns at once until this flag is set.
    mController.mPanelInitialised = true;
    // Searches from the root of the GUI, for parts that may lie outside this panel. Plain
    // FindChild calls search inside the panel only. Without a root these parts count as missing.
    const auto inGui = [root](const char* name) { return root != nullptr ? root->FindChild(name, true) : nullptr; };
    if (auto* viewer = dynamic_cast<PackInfoViewer*>(FindChild("Pack Info Viewer", true)))
    {
        mController.SetPackInfoViewer(viewer);
        mPackPage = viewer;
    }
    // These three are raw pointers. Listening to them lets OnComponentDeleted clear a pointer when
    // its button goes before the panel does.
    mNewPacksButton = inGui("Left_Panel_SoundStore_New_Packs");
    mNewFreePacksButton = inGui("Store_New_Free_Packs");
    mToolbarNewPacksButton = inGui("Toolbar_New_Packs");
    for (DeclarativeUI::SmartComponent* button : {mNewPacksButton, mNewFreePacksButton, mToolbarNewPacksButton})
        if (button != nullptr)
            button->AddListener(this);
    mSearchBar = dynamic_cast<SmartSearchBar*>(inGui("SearchBar SoundStore"));
    mPresetComments = FindChild("Sound Store Preset Comments", true);
    mCommentsContainer = FindChild("Sound Store Comments Container", true);
    mResultList = dynamic_cast<StoreResultList*>(FindChild("Store PRL Body", true));
    mResultListHeader = dynamic_cast<StoreResultListHeader*>(FindChild("Store PRL Header", true));
    if (mResultList != nullptr)
        mResultList->AddListener(static_cast<ResultList::IListener*>(this));
    if (mResultListHeader != nullptr)
        mResultListHeader->AddListener(static_cast<ResultListHeader::IListener*>(this));
    // Only reported: nothing else in this class uses the viewport.
    if (dynamic_cast<ZoomableComponent*>(FindChild("Sound Banks Viewport", true)) == nullptr)
        VLOG("browser", 3, "No ZoomableComponent named 'Sound Banks Viewport' found");
    mHomePage = FindChild("Store Home Page", true);
    mBrowsePage = FindChild("Store Browse Page", true);
    mLibraryPage = FindChild("Store Library Page", true);
    // Comes last, so the controller receives a panel whose pointers are already filled in.
    mController.SetSoundStore(this);
}

// Without this, Forget would call RemoveListener on a button that no longer exists.
void SoundStore::OnComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    for (DeclarativeUI::SmartComponent** member : {&mNewPacksButton, &mNewFreePacksButton, &mToolbarNewPacksButton})
        if (*member == component)
            *member = nullptr;
}

// Each signal is made when it is asked for by name, in its own holder. Other names go to the base
// class.
bool SoundStore::CreateSignal(const std::string& name)
{
    // Generic because the holders differ in type: integer, text and void signals.
    const auto make = [&](auto& holder) { return DeclarativeUI::CreateNamedSignal(*this, name, holder); };
    if (name == "PackDownloading")
        return make(mPackDownloadingSignal);
    if (name == "StoreInitializing")
        return make(mStoreInitializingSignal);
    if (name == "EmailChanged")
        return make(mEmailChangedSignal);
    if (name == "ShowPackPage")
        return make(mShowPackPageSignal);
    if (name == "ShowPromos")
        return make(mShowPromosSignal);
    if (name == "ShowCollection")
        return make(mShowCollectionSignal);
    if (name == "CollectionTitle")
        return make(mCollectionTitleSignal);
    if (name == "OpenStore")
        return make(mOpenStoreSignal);
    if (name == "CloseStore")
        return make(mCloseStoreSignal);
    return SmartComponent::CreateSignal(name);
}

// The handlers capture this panel and read its members when they run, so a button found or deleted
// after the slot was made is handled correctly.
bool SoundStore::CreateSlot(const std::string& name)
{
    const DeclarativeUI::NamedSlot slot(*this, name);
    if (name == "SoundStoreOpened")
        return slot.Int([this](int value) {
            // Opening the store hides the general new-pack buttons. The free-pack button stays
            // until the free tab itself is opened.
            if (value != 0)
                for (DeclarativeUI::SmartComponent* button : {mNewPacksButton, mToolbarNewPacksButton})
                    if (button != nullptr && button->isVisible())
                        button->setVisible(false);
            // Also runs for 0, which is how a routed close signal reaches the controller.
            mController.SetStoreOpened(value != 0);
        });
    if (name == "SoundStoreFreeTabOpened")
        return slot.Void([this] {
            if (mNewFreePacksButton != nullptr && mNewFreePacksButton->isVisible())
                mNewFreePacksButton->setVisible(false);
        });
    if (name == "FilterBanks")
        return slot.Text([this](const std::string& text) {
            // Stored before the refresh, so the lists are refilled with the new text in place.
            mController.SetBankFilterText(text);
            mController.RefreshPackLists();
        });
    if (name == "OpenPackPage")
        return slot.Text([this](const std::string& pack) { mController.OpenPackPage(pack); });
    return SmartComponent::CreateSlot(name);
}

// Covers the integer signals only. A name of another kind, such as "EmailChanged", is ignored here
// and belongs to EmitTextSignal.
void SoundStore::EmitIntSignal(const std::string& name, std::int32_t value)
{
    if (name == "PackDownloading")
        DeclarativeUI::EmitSignal(mPackDownloadingSignal, value);
    else if (name == "StoreInitializing")
        DeclarativeUI::EmitSignal(mStoreInitializingSignal, value);
    else if (name == "ShowPromos")
        DeclarativeUI::EmitSignal(mShowPromosSignal, value);
    else if (name == "ShowCollection")
        DeclarativeUI::EmitSignal(mShowCollectionSignal, value);
}

// "CloseStore" is not accepted by name, as that signal is sent by CloseStore() alone.
void SoundStore::EmitSignal(const std::string& name)
{
    if (name == "OpenStore")
        DeclarativeUI::EmitSignal(mOpenStoreSignal);
    else if (name == "ShowPackPage")
        DeclarativeUI::EmitSignal(mShowPackPageSignal);
}

void SoundStore::EmitTextSignal(const std::string& name, const std::string& text)
{
    if (name == "EmailChanged")
        DeclarativeUI::EmitSignal(mEmailChangedSignal, text);
    else if (name == "CollectionTitle")
        DeclarativeUI::EmitSignal(mCollectionTitleSignal, text);
}

// The signal goes out before the controller is asked. If the GUI routed it back, the store is
// already closed by then and the last step is skipped, so the closing is not done twice.
void SoundStore::CloseStore()
{
    // The next opening starts without the last pack's page or comment.
    for (DeclarativeUI::SmartComponent* part : {mPackPage.getComponent(), mCommentsContainer.getComponent()})
        if (part != nullptr)
            part->setVisible(false);
    setVisible(false);
    DeclarativeUI::EmitSignal(mCloseStoreSignal);
    // A GUI that does not route the signal back to "SoundStoreOpened" still
    // brings back the sound of before the opening.
    if (mController.IsStoreOpened())
        mController.SetStoreOpened(false);
}

// Clears what the previous pack left behind before the page is signalled. The selection is cleared
// without notification, so no selection handler runs for it.
void SoundStore::ResetPackPage()
{
    if (mResultList != nullptr)
        mResultList->SelectRows({}, false);
    // A new pack's list starts on the first column, ascending; the header
    // shows it and re-sorts the list through this panel.
    if (mResultListHeader != nullptr)
        mResultListHeader->ResetSortToFirstColumn();
    else
        OnSortChanged(0, 0, true);
    // An empty text also hides the comments container.
    ShowPresetComment(std::string());
    DeclarativeUI::EmitSignal(mShowPackPageSignal);
}

// Selects silently and then calls OnRowSelected directly, which loads the preset and shows its
// comment. The keyboard focus moves to the list even when it has no rows.
void SoundStore::SelectFirstPreset()
{
    if (mResultList == nullptr)
        return;
    mResultList->grabKeyboardFocus();
    if (mResultList->GetNbRows() > 0)
    {
        mResultList->SelectRows({0}, false);
        OnRowSelected(0, true);
    }
}

// The title is sent even when the collection is being hidden.
void SoundStore::SetCollectionView(bool shown, bool searchTitle)
{
    DeclarativeUI::EmitSignal(mShowCollectionSignal, shown ? 1 : 0);
    DeclarativeUI::EmitSignal(mCollectionTitleSignal, std::string(searchTitle ? "SEARCH RESULTS" : "LATEST BANKS"));
}

// The label is a child named after its component: "Toolbar_New_Packs" has
// "Toolbar_New_Packs_Count". A count of 99 shows "99", 100 shows "99+", and 0 hides the component.
void SoundStore::ApplyCount(DeclarativeUI::SmartComponent* component, std::int32_t count)
{
    if (component == nullptr)
        return;
    if (DeclarativeUI::SmartComponent* label = component->FindChild(component->GetName() + "_Count", false))
        label->SetText(count > 99 ? std::string("99+") : std::to_string(count));
    component->setVisible(count > 0);
}

void SoundStore::UpdateNewPackCounts()
{
    if (!mController.mPanelInitialised)
        return;
    Database& database = mController.GetModel().mDatabase;
    // A negative result from the database is treated as no new packs.
    const std::int32_t fresh = std::max(0, database.ExecuteInt(kNewPacksQuery));
    ApplyCount(mNewPacksButton, fresh);
    ApplyCount(mToolbarNewPacksButton, fresh);
    ApplyCount(mNewFreePacksButton,
               std::max(0, database.ExecuteInt(std::string(kNewPacksQuery) + " AND pp.is_free=1")));
}

// Either part may be absent from the GUI, so each is handled by itself.
void SoundStore::ShowPresetComment(const std::string& text)
{
    if (mPresetComments != nullptr)
    {
        mPresetComments->SetText(text);
        mPresetComments->repaint();
    }
    if (mCommentsContainer != nullptr)
        mCommentsContainer->setVisible(!text.empty());
}

// Loads the chosen row's preset through the controller, then shows its comment. Deselection is
// ignored.
void SoundStore::OnRowSelected(std::int32_t row, bool selected)
{
    if (!selected || mResultList == nullptr)
        return;
    const auto& rows = mResultList->GetRows();
    // A copy, so the path stays valid even if loading the preset causes the list's rows to be
    // replaced. An index outside the list gives a default row.
    const StoreResultListRow chosen = row >= 0 && row < static_cast<std::int32_t>(rows.size())
                                          ? rows[static_cast<std::size_t>(row)]
                                          : StoreResultListRow();
    mController.LoadPresetFromPath(true, 0, chosen.mFilePath, 2);
    // Without a comment component the comment is not even looked up.
    if (mPresetComments != nullptr)
        ShowPresetComment(mController.GetPresetComment(chosen.mFilePath));
}

// Takes the first row whose name matches exactly. If none does, the present selection stays as it
// is.
void SoundStore::SelectPresetByName(const std::string& name)
{
    if (mResultList == nullptr)
        return;
    const auto& rows = mResultList->GetRows();
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&name](const StoreResultListRow& row) { return row.mPresetName == name; });
    if (found == rows.end())
        return;
    // The distance from the start is the row index: a match in the third row gives 2.
    const auto row = static_cast<std::int32_t>(found - rows.begin());
    mResultList->SelectRows({row}, false);
    OnRowSelected(row, true);
}

// Other click types load nothing here.
void SoundStore::OnRowClicked(std::int32_t row, std::int32_t clickType)
{
    if (clickType == 1)
        OnRowSelected(row, true);
}

// Reduces the selection to its first row. An empty one becomes -1, which makes the other overload
// ask the list itself.
void SoundStore::OnSelectionChanged(const std::vector<std::int32_t>& selection)
{
    OnSelectionChanged(selection.empty() ? -1 : selection.front());
}

// Updates the comment only and loads no preset. A negative row stands for the list's current
// selection; if that is empty too, the row stays -1, fails the range test below and the comment is
// cleared.
void SoundStore::OnSelectionChanged(std::int32_t row)
{
    if (mPresetComments == nullptr || mResultList == nullptr)
        return;
    const auto& rows = mResultList->GetRows();
    if (row < 0)
    {
        const std::vector<std::int32_t> selected = mResultList->GetSelectedRows();
        row = selected.empty() ? -1 : selected.front();
    }
    ShowPresetComment(row >= 0 && row < static_cast<std::int32_t>(rows.size())
                          ? mController.GetPresetComment(rows[static_cast<std::size_t>(row)].mFilePath)
                          : std::string());
}

// The order is set before the refresh, which then works with the new column and direction. The
// title index is not used.
void SoundStore::OnSortChanged(std::int64_t column, std::int64_t, bool ascending)
{
    mController.SetSortOrder(static_cast<std::int32_t>(column), ascending);
    mController.RefreshStorePresetList();
}

// Gives null both for a missing child and for one that is not a filter panel.
IFilterPanel* SoundStore::FindList(const std::string& name)
{
    // The pack and genre lists are filter panels of the browser family.
    return dynamic_cast<SimpleFilledComponent*>(FindChild(name, true));
}

// Null before the panel is initialised or when the GUI has no such list.
IStoreResultList* SoundStore::GetResultList()
{
    return mResultList;
}

// An unknown name and a page that no longer exists both give false. isVisible reads the page's own
// flag, so a page inside a hidden parent can still count as visible.
bool SoundStore::IsPageVisible(const std::string& name) const
{
    const DeclarativeUI::SmartComponent* page = name == "Store Home Page"      ? mHomePage.getComponent()
                                                : name == "Store Browse Page"  ? mBrowsePage.getComponent()
                                                : name == "Store Library Page" ? mLibraryPage.getComponent()
                                                                               : nullptr;
    return page != nullptr && page->isVisible();
}

// Returns whether there was a search bar to clear.
bool SoundStore::ClearSearchBar()
{
    SmartSearchBar* bar = mSearchBar.getComponent();
    if (bar == nullptr)
        return false;
    bar->ClearSearchBar();
    return true;
}
} // namespace Veloran::JuceVeloranLib
