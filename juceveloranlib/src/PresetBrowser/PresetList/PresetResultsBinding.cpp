/*
 * Connects a result list and its optional header to the preset browser controller, in both
 * directions. As a view it turns the model's results into rows and answers questions about columns
 * and selected presets; as a listener it turns clicks, likes and sort changes into model fields,
 * followed by a new listing where the order or content may change. Row numbers of the list are
 * indexes into the model's mResults, so the two must be kept in step. Being attached means that
 * the controller holds mOwner as its browser.
 */
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetResultsBinding.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ShownInGui.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/buttons/Button.h"

#include <exception>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Values of mSortColumn and mSecondarySortColumn. The values 3, 4 and 5 belong to the third
// column, whose meaning depends on its chosen title.
constexpr std::int32_t kSortName = 1;
constexpr std::int32_t kSortType = 2;
constexpr std::int32_t kSortFeatured = 6;
constexpr std::int32_t kLikedMode = 1;

bool IsThirdColumnCriterion(std::int32_t criterion)
{
    return criterion == 3 || criterion == 4 || criterion == 5;
}
} // namespace

// Without an owner the binding itself serves as the browser view. With one, the controller is
// given the owner, and IsAttached compares against it.
PresetResultsBinding::PresetResultsBinding(PresetsResultList& list, PresetBrowserController& controller,
                                           DeclarativeUI::SmartComponent* root, IPresetBrowserView* owner)
    : mList(list), mController(controller), mRoot(root), mOwner(owner != nullptr ? owner : this)
{
    mList.AddListener(static_cast<ResultList::IListener*>(this));
}

PresetResultsBinding::~PresetResultsBinding()
{
    // The browser is closed while the binding is still whole. The list and the header hold
    // pointers to this object, so both registrations must end here.
    Detach();
    mList.RemoveListener(static_cast<ResultList::IListener*>(this));
    if (PresetsResultListHeader* header = GetHeader())
        header->RemoveListener(static_cast<ResultListHeader::IListener*>(this));
}

void PresetResultsBinding::SetHeader(PresetsResultListHeader* header)
{
    // The old header has to be released first, or its sort and toggle events would go on changing
    // the model.
    if (PresetsResultListHeader* old = GetHeader())
        old->RemoveListener(static_cast<ResultListHeader::IListener*>(this));
    mHeader = header;
    if (header != nullptr)
        header->AddListener(static_cast<ResultListHeader::IListener*>(this));
}

bool PresetResultsBinding::IsAttached() const
{
    return mController.GetAttachedBrowser() == mOwner;
}

void PresetResultsBinding::Attach()
{
    AttachView(true);
}

// Returns at once when already attached, so repeated calls do not list again. When the panels are
// not required, an exception from the wiring is logged and the preferences, the opening and the
// listing still follow.
void PresetResultsBinding::AttachView(bool panelsRequired)
{
    if (IsAttached())
        return;
    try
    {
        mController.setBrowserComponent(mOwner);
        // The wiring shows only the selected names of each panel it takes;
        // each filter's own state decides what its panels show.
        mController.RefreshFilterEnabling();
    }
    catch (const std::exception& error)
    {
        // The page's build fails without its packs or types panels; a list
        // shown without a page has no panels and still lists every preset.
        if (panelsRequired)
            throw;
        VLOG("gui", kLogWarning, "[PresetResultsBinding] ", error.what());
    }
    mController.ApplyResultListPreferences();
    // Open once its preferences are applied: the first opening fills the panels.
    mController.SetBrowserOpen(true);
    // Lists the results and then shows the current preset among them.
    mController.RequestPresetList(true);
}

void PresetResultsBinding::Detach()
{
    // When the controller holds another view as its browser, that view's browser is not closed
    // from here.
    if (IsAttached())
        mController.SetBrowserOpen(false);
}

void PresetResultsBinding::FollowVisibility(const juce::Component& shown, const juce::Component* top)
{
    // The page opened or closed; the editor's own window coming and going is not that.
    if (DeclarativeUI::IsShownBelowTop(shown, top))
        AttachView(false);
    else
        Detach();
}

// ---- IPresetBrowserView ---------------------------------------------------------------------------

IFilterPanel* PresetResultsBinding::FindFilterPanel(const std::string& name)
{
    // Null without a root, and also when the child found is of another type.
    return mRoot != nullptr ? dynamic_cast<IFilterPanel*>(mRoot->FindChild(name, true)) : nullptr;
}

IActiveFiltersPanel* PresetResultsBinding::FindActiveFiltersPanel(const std::string& name)
{
    return mRoot != nullptr ? dynamic_cast<IActiveFiltersPanel*>(mRoot->FindChild(name, true)) : nullptr;
}

std::int64_t PresetResultsBinding::ThirdColumn()
{
    // The title index counts when the header has at least three columns. With fewer, or without a
    // header, 0 is used, which makes rows show the sound designer.
    return GetHeader() != nullptr && GetHeader()->GetColumns().size() >= 3 ? GetHeader()->GetThirdColumnTitleIndex()
                                                                           : 0;
}

SBrowserRow PresetResultsBinding::MakeRow(const PresetResultRow& result, std::int64_t third) const
{
    const PresetDataId& id = result.mId;
    SBrowserRow row;
    row.mPresetName = id.mName;
    row.mTypeLabel = GetTypeLabel(mController.GetModel(), result);
    // Title 0 shows the sound designer, 1 the pack and 2 the instrument. The last branch would
    // take other values too, but both callers admit just 0 to 2.
    row.mThird = third == 0 ? id.mSoundDesigner : third == 1 ? id.mPackName : mController.GetInstrumentNameOfPreset(id);
    row.mInstrumentName = mController.GetInstrumentNameOfPreset(id);
    row.mMulti = id.IsFullHostMulti();
    row.mFavorite = id.mFavorite;
    row.mFeatured = result.isFeatured;
    return row;
}

// Makes the rows at once from the results passed in, unlike ShowResultRows, which leaves them to
// be made on demand. A title index outside 0 to 2 gives an empty list in both.
void PresetResultsBinding::BuildResultRows(const std::vector<PresetResultRow>& results)
{
    const std::int64_t third = ThirdColumn();
    std::vector<SBrowserRow> rows;
    if (third >= 0 && third <= 2)
    {
        rows.reserve(results.size());
        for (const PresetResultRow& result : results)
            rows.push_back(MakeRow(result, third));
    }
    mList.SetRows(std::move(rows));
    UpdateCounts();
}

void PresetResultsBinding::ShowResultRows(const PresetResultRows& results)
{
    const std::int64_t third = ThirdColumn();
    if (third < 0 || third > 2)
    {
        mList.SetRows(std::vector<SBrowserRow>{});
        UpdateCounts();
        return;
    }
    // Rows are made as the list shows them, from the results of that moment.
    mList.SetRows(static_cast<std::int32_t>(results.size()), [this, third](std::int32_t index) {
        // The results are fetched anew for each row and may have become fewer since the row count
        // was set, so an index past the end gives an empty row. The title index, in contrast, is
        // captured when SetRows is called; another title needs another call.
        const PresetResultRows& current = mController.GetModel().mResults;
        if (index < 0 || static_cast<std::size_t>(index) >= current.size())
            return SBrowserRow{};
        return MakeRow(current[static_cast<std::size_t>(index)], third);
    });
    UpdateCounts();
}

void PresetResultsBinding::RevealCurrentPreset()
{
    PresetBrowserModel& model = mController.GetModel();
    // A preset chosen and still to load stays current while it is listed;
    // otherwise the manager's is.
    const bool awaited = model.IsCurrentPresetAwaited() && model.FindResultIndexOfPath(model.mCurrentPresetPath) != -1;
    const PresetDataId identity = awaited ? model.mCurrentPresetId : mController.GetCurrentPresetId();
    const std::string path = awaited ? model.mCurrentPresetPath : mController.GetPresetFilePath(identity, true);
    // A playlist preset, or one without a path, gets -1: the selection is then cleared, and the
    // model's current preset is not set below.
    const std::int32_t index = identity.mPlaylistPreset == 0 && !path.empty() ? model.FindResultIndexOfPath(path) : -1;
    SelectResultIndex(index);
    mList.SetHighlightedRow(-1);
    // The identity is the current preset; the row of its file gives only the index.
    if (index != -1)
        model.SetCurrentPreset(identity, path, index);
}

// Replaces the whole selection: index 4 gives {4}, a negative index gives none. The counts follow
// because the header shows the number selected.
void PresetResultsBinding::SelectResultIndex(std::int32_t index)
{
    mList.SetSelection(index < 0 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{index}, true);
    UpdateCounts();
}

bool PresetResultsBinding::IsCtrlDown() const
{
    return juce::ModifierKeys::getCurrentModifiers().isCtrlDown();
}

// Has to follow a change of rows or selection made here, or the header would keep showing the old
// numbers.
void PresetResultsBinding::UpdateCounts()
{
    if (PresetsResultListHeader* header = GetHeader())
        header->SetCounts(static_cast<std::int32_t>(mList.GetSelection().size()), mList.GetNbRows());
}

// ---- IPresetResultView ----------------------------------------------------------------------------

std::int32_t PresetResultsBinding::GetColumnCount() const
{
    return GetHeader() != nullptr ? static_cast<std::int32_t>(GetHeader()->GetColumns().size()) : 0;
}

std::vector<std::string> PresetResultsBinding::GetColumnTypes(std::int32_t column) const
{
    // A column out of range gives an empty list. Without a header the count is 0, so no column is
    // in range.
    if (GetHeader() == nullptr || column < 0 || column >= GetColumnCount())
        return {};
    return GetHeader()->GetColumns()[static_cast<std::size_t>(column)].mTitles;
}

void PresetResultsBinding::SetColumnTypeIndex(std::int32_t column, std::int32_t index)
{
    if (PresetsResultListHeader* header = GetHeader(); header != nullptr && column >= 0)
        header->SetColumnTitleIndex(static_cast<std::size_t>(column), index);
}

void PresetResultsBinding::SetColumnTitle(std::int32_t, const std::string&)
{
    // The header shows the title of the index set just before.
}

bool PresetResultsBinding::HasFavoritesToggle() const
{
    return GetHeader() != nullptr && GetHeader()->GetFavoritesButton() != nullptr;
}

// The model's flag is set even when the header has no such button. No new listing is requested
// here; that is left to the caller.
void PresetResultsBinding::SetFavoritesToggle(bool on)
{
    if (HasFavoritesToggle())
        GetHeader()->GetFavoritesButton()->SetToggleState(on);
    mController.GetModel().mFavoritesFirst = on;
}

bool PresetResultsBinding::HasFeaturedToggle() const
{
    return GetHeader() != nullptr && GetHeader()->GetFeaturedButton() != nullptr;
}

// As with the favorites toggle, the model's flag does not depend on the button being there.
void PresetResultsBinding::SetFeaturedToggle(bool on)
{
    if (HasFeaturedToggle())
        GetHeader()->GetFeaturedButton()->SetToggleState(on);
    mController.GetModel().mFeaturedOrder = on;
}

// ---- IBrowserNavigationView -----------------------------------------------------------------------

std::int32_t PresetResultsBinding::GetSelectedResultCount() const
{
    return static_cast<std::int32_t>(mList.GetSelection().size());
}

// A selected row beyond the results is passed over, so fewer paths can come back than
// GetSelectedResultCount reports.
std::vector<std::string> PresetResultsBinding::GetSelectedResultPaths() const
{
    std::vector<std::string> paths;
    const PresetResultRows& results = mController.GetModel().mResults;
    for (const std::int32_t row : mList.GetSelection())
        if (row >= 0 && static_cast<std::size_t>(row) < results.size())
            paths.push_back(results[static_cast<std::size_t>(row)].filePath);
    return paths;
}

// Follows the same rows in the same order as GetSelectedResultPaths, so entry n of both lists
// belongs to one preset as long as selection and results stay unchanged.
std::vector<std::int32_t> PresetResultsBinding::GetSelectedResultKeys() const
{
    std::vector<std::int32_t> keys;
    const PresetResultRows& results = mController.GetModel().mResults;
    for (const std::int32_t row : mList.GetSelection())
        if (row >= 0 && static_cast<std::size_t>(row) < results.size())
            keys.push_back(static_cast<std::int32_t>(results[static_cast<std::size_t>(row)].presetKey));
    return keys;
}

// ---- Events ---------------------------------------------------------------------------------------

void PresetResultsBinding::OnRowClicked(std::int32_t row, std::int32_t clickType)
{
    if (clickType == 0)
        return;
    mController.SelectResultAt(row);
}

void PresetResultsBinding::SetRowLiked(const std::string& presetName, const std::string& typeLabel, bool liked)
{
    // The list's rows are the results' in order. Their shown label may be
    // decorated ("Other Bass", "Bass > Pad"), so the results' own type or
    // subtype is compared; rows not made yet are not made for the search.
    const PresetResultRows& results = mController.GetModel().mResults;
    for (std::size_t index = 0; index < results.size(); ++index)
    {
        const PresetDataId& id = results[index].mId;
        // The subtype is compared when there is one, otherwise the type: with type "Bass" and
        // subtype "Sub" the label "Sub" matches and "Bass" does not. The first match ends the
        // search.
        if (id.mName == presetName && (id.mSubtype.empty() ? id.mType : id.mSubtype) == typeLabel)
        {
            mList.ShowRowsLiked({static_cast<std::int32_t>(index)}, liked);
            mList.repaint();
            return;
        }
    }
}

// Expects the rows of one call to share the same liked state, because a single flag is passed for
// all keys to SetFavoriteFlags after the loop.
void PresetResultsBinding::OnLikedChanged(const std::unordered_map<std::int32_t, SBrowserRow>& rows)
{
    PresetBrowserModel& model = mController.GetModel();
    std::vector<std::string> keys;
    bool liked = false;
    for (const auto& [index, row] : rows)
    {
        // A row number without a result behind it has no preset key to store, so it is passed
        // over.
        if (index < 0 || static_cast<std::size_t>(index) >= model.mResults.size())
            continue;
        const std::string key = std::to_string(model.mResults[static_cast<std::size_t>(index)].presetKey);
        keys.push_back(key);
        liked = row.mFavorite;
        mController.SetFavorite(key, liked, index == model.mCurrentIndex, index, false);
    }
    model.SetFavoriteFlags(keys, liked);
    // Likes affect which rows are listed, or their order, when favorites come first or the liked
    // mode is on; a new listing is then needed. Otherwise the rows stay where they are and
    // painting them again is enough.
    if (model.mFavoritesFirst || model.mBrowsingMode == kLikedMode)
        mController.UpdatePresetList(true, true);
    else
        mList.repaint();
}

std::int32_t PresetResultsBinding::ThirdColumnCriterion(std::int64_t titleIndex)
{
    // The criteria do not run in title order: titles 0, 1 and 2 give 3, 5 and 4. Another title
    // gives 0, which IsThirdColumnCriterion does not accept.
    switch (titleIndex)
    {
    case 0:
        return 3;
    case 1:
        return 5;
    case 2:
        return 4;
    default:
        return 0;
    }
}

void PresetResultsBinding::OnColumnTitleChanged(std::int64_t column, std::int64_t titleIndex, bool refilter)
{
    // Columns count from 0, so 2 is the third one, the column whose title this method handles.
    if (column != 2)
        return;
    PresetBrowserModel& model = mController.GetModel();
    const std::int32_t criterion = ThirdColumnCriterion(titleIndex);
    // A sort by the third column follows its new title. With mSortColumn 3, changing to title 1
    // makes it 5 and keeps the direction. If the main sort is by another column, the secondary one
    // is adjusted in the same way; if neither uses the third column, the sort stays as it is.
    if (IsThirdColumnCriterion(model.mSortColumn))
        model.mSortColumn = criterion;
    else if (IsThirdColumnCriterion(model.mSecondarySortColumn))
        model.mSecondarySortColumn = criterion;
    mController.StoreResultListPreference(PresetBrowserController::kColumn2TypePreference,
                                          static_cast<float>(titleIndex));
    mController.UpdatePresetList(refilter, true);
}

void PresetResultsBinding::OnSortChanged(std::int64_t column, std::int64_t titleIndex, bool sortFlag)
{
    PresetBrowserModel& model = mController.GetModel();
    const std::int32_t criterion = column == 0 ? kSortName : column == 1 ? kSortType : ThirdColumnCriterion(titleIndex);
    const bool nameLike = model.mSortColumn == kSortName || model.mSortColumn == kSortFeatured;
    // The old sort becomes the secondary one when the choice moves between the name group and the
    // other columns. Sorted by type, a click on the name gives name first and type second. A move
    // from type to the third column leaves the secondary sort alone, so a name sort kept there
    // survives.
    if ((column == 0 && !nameLike) || (column != 0 && nameLike))
    {
        model.mSecondarySortColumn = model.mSortColumn;
        model.mSecondarySortDescending = model.mSortDescending;
    }
    model.mSortColumn = criterion;
    model.mSortDescending = !sortFlag;
    // Choosing a column ends the featured order, so its button is switched off and the header is
    // told as well. Without this the toggle would still show an order no longer in use.
    if (PresetsResultListHeader* header = GetHeader(); header != nullptr && model.mFeaturedOrder)
    {
        if (Button* featured = header->GetFeaturedButton())
            featured->SetToggleState(false);
        header->NotifyFeaturedChanged(false, false);
    }
    // Favorites-first is dropped too, before the update, so that the new listing is ordered by the
    // chosen column.
    model.mFavoritesFirst = false;
    mController.UpdatePresetList(true, true);
}

void PresetResultsBinding::OnFavoritesChanged(bool on, bool refilter)
{
    // The flag is set before the update, which reads the model for the new order, and the scroll
    // comes after it, so that row 0 is the first row of the new listing.
    mController.GetModel().mFavoritesFirst = on;
    mController.UpdatePresetList(refilter, true);
    if (on)
        mList.ScrollToRow(0);
    mController.StoreResultListPreference(PresetBrowserController::kFavoritesPreference, on ? 1.0f : 0.0f);
}

void PresetResultsBinding::OnFeaturedChanged(bool on, bool refilter)
{
    mController.StoreResultListPreference(PresetBrowserController::kFeaturedPreference, on ? 1.0f : 0.0f);
    PresetBrowserModel& model = mController.GetModel();
    if (on)
    {
        // Featured order works on top of a name sort. Any other sort moves to the secondary place:
        // type descending becomes name ascending, then type descending. With a name or featured
        // sort already active, both sorts are kept.
        if (model.mSortColumn != kSortName && model.mSortColumn != kSortFeatured)
        {
            model.mSecondarySortColumn = model.mSortColumn;
            model.mSecondarySortDescending = model.mSortDescending;
            model.mSortColumn = kSortName;
            model.mSortDescending = false;
        }
        model.mFeaturedOrder = true;
        // The list no longer follows a clicked column, so the header's sort marks are reset.
        if (PresetsResultListHeader* header = GetHeader())
            header->ResetSortIndicators();
        mController.UpdatePresetList(refilter, true);
        mList.ScrollToRow(0);
        return;
    }
    // Switching off clears just the flag. The sort columns set when it was switched on stay, so
    // the list goes on sorted by them.
    model.mFeaturedOrder = false;
    mController.UpdatePresetList(refilter, true);
}
} // namespace Veloran::JuceVeloranLib
