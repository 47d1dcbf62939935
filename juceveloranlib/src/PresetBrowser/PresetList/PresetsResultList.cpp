/*
 * Shows the preset browser's results as rows with a like heart and a featured mark, and turns
 * mouse, key and menu input into likes, tag changes, playlist additions and drags. Rows arrive
 * either as a finished vector or as a count with a function that makes each row when it is first
 * needed; drawing, clicks and likes then go through the same row lookup. Tag and drag code uses a
 * row number directly as an index into the model's results, so rows and results must stay in the
 * same order. Likes go out to the list's listeners, while tags and playlists go to the browser
 * controller. Without a browser page around it, the list makes its own binding to the controller
 * once the GUI is loaded.
 */
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultList.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetResultsBinding.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultListHeader.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZFont.h"

#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kElement = "presetbrowserresultlist";
constexpr int kCenteredJustification = 36;
constexpr int kLeftJustification = 33;

juce::String Utf8(const std::string& text)
{
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

bool Contains(const std::vector<std::int32_t>& rows, std::int32_t row)
{
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// An attribute set neither on the node nor in its predefined style counts as false.
bool FlagAttribute(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context, const std::string& name,
                   std::string_view attribute)
{
    const XmlTools::Attribute* found =
        DeclarativeUI::FindAttribute(attribute, node, DeclarativeUI::GetPredefinedStyle(node, context));
    return found != nullptr && AttributeReading::Flag(found, kElement, name);
}

PresetBrowserController* BrowserControllerOf(DeclarativeUI::UIBuilderContext& context)
{
    // A null generator passes through the cast as null, so each missing or differently typed link
    // in this chain ends in a null result, which Create turns into an exception.
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    IPresetManager* manager = builder != nullptr ? builder->GetPresetManager() : nullptr;
    return manager != nullptr ? dynamic_cast<PresetBrowserController*>(manager->GetPresetBrowserController()) : nullptr;
}

// The nearest header in the subtrees of the list's ancestors, the closest first.
PresetsResultListHeader* FindHeaderNear(juce::Component& list)
{
    // The search is depth first and calls itself, which is why it is a named std::function and not
    // a plain auto lambda.
    std::function<PresetsResultListHeader*(juce::Component&)> search = [&](juce::Component& c) {
        if (auto* header = dynamic_cast<PresetsResultListHeader*>(&c))
            return header;
        for (juce::Component* child : c.getChildren())
            if (PresetsResultListHeader* found = search(*child))
                return found;
        // The cast keeps the lambda's deduced return type the same as in the returns above; a bare
        // nullptr would have another type and not compile.
        return static_cast<PresetsResultListHeader*>(nullptr);
    };
    // Climbing one parent at a time makes a header beside the list win over one further up. Each
    // step searches the lower subtrees again, which costs time but cannot change the result, as
    // they held no header.
    for (juce::Component* ancestor = list.getParentComponent(); ancestor != nullptr;
         ancestor = ancestor->getParentComponent())
        if (PresetsResultListHeader* found = search(*ancestor))
            return found;
    return nullptr;
}

// Looks only at ancestors. The answer decides in InitAfterAllGUILoaded whether the list needs a
// binding of its own.
bool HasBrowserPage(juce::Component& list)
{
    for (juce::Component* ancestor = list.getParentComponent(); ancestor != nullptr;
         ancestor = ancestor->getParentComponent())
        if (dynamic_cast<IPresetBrowserView*>(ancestor) != nullptr)
            return true;
    return false;
}

} // namespace

PresetsResultListController::PresetsResultListController(PresetBrowserController& controller) : mController(controller)
{}

PresetBrowserModel& PresetsResultListController::GetModel()
{
    return mController.GetModel();
}

PresetsResultList::PresetsResultList(const std::string& name, std::unique_ptr<PresetsResultListController> controller,
                                     const ResultListStyle& style, std::int32_t columnsMode)
    : ResultList(name, style, this), mController(std::move(controller)), mColumnsMode(columnsMode)
{
    // Mode 0 gives one column, mode 1 two, and any other value three; Create passes 2 when neither
    // display flag is set.
    switch (mColumnsMode)
    {
    case 0:
        mColumns = {ResultListColumn("", 1.0f, 0.0f, kCenteredJustification)};
        break;
    case 1:
        mColumns = {ResultListColumn("", 0.61f, 0.07f, kLeftJustification),
                    ResultListColumn("", 0.38f, 0.0f, kLeftJustification)};
        break;
    default:
        mColumns = {ResultListColumn("", 0.36f, 0.07f, kLeftJustification),
                    ResultListColumn("", 0.30f, 0.02f, kLeftJustification),
                    ResultListColumn("", 0.30f, 0.02f, kLeftJustification)};
        break;
    }
    mDragEnabled = true;
    mSecondaryClickActivates = true;

    // The member owns the signal and the registration gets only a raw pointer, so the member must
    // not be replaced after it is registered.
    const auto voidSignal = [this](const char* signalName, std::unique_ptr<VoidSignal>& signal) {
        signal = std::make_unique<VoidSignal>();
        RegisterSignal(signalName, signal.get());
    };
    voidSignal("StartDraggingPreset", mStartDraggingPresetSignal);
    // Made apart from the others because it carries an int, the number of dragged rows.
    mStartDraggingPresetListSignal = std::make_unique<IntSignal>();
    RegisterSignal("StartDraggingPresetList", mStartDraggingPresetListSignal.get());
    voidSignal("PresetDropped", mPresetDroppedSignal);
    voidSignal("OpenRecommendation", mOpenRecommendationSignal);
    voidSignal("EscapePressed", mEscapePressedSignal);
    voidSignal("CreateNewPlaylist", mCreateNewPlaylistSignal);
    // The slot has the same name as the signal above: calling the slot runs OpenRecommendation(),
    // which emits that signal.
    RegisterSlot<void()>("OpenRecommendation", std::function<void()>([this] { OpenRecommendation(); }));
}

PresetsResultList::~PresetsResultList()
{
    // The controller must not hold a view of a list that goes.
    mBinding.reset();
    // Makes every weak reference to the list null before its members go, so a posted drag end
    // action or a menu callback that still runs finds null and does nothing.
    masterReference.clear();
}

std::unique_ptr<DeclarativeUI::SmartComponent> PresetsResultList::Create(const XmlTools::Node* node,
                                                                         const std::string& name,
                                                                         DeclarativeUI::UIBuilderContext& context)
{
    const ResultListStyle style = ReadListStyleAttributes(node, name, context);
    std::int32_t mode = 2;
    // The single column flag is tested first and wins when both flags are set.
    if (FlagAttribute(node, context, name, "display-only-preset-name"))
        mode = 0;
    else if (FlagAttribute(node, context, name, "display-only-two-columns"))
        mode = 1;
    PresetBrowserController* browser = BrowserControllerOf(context);
    // The list reads its model through the controller in nearly every action, so building stops
    // here instead of giving a list without one.
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    auto list = std::make_unique<PresetBrowserResultList>(name, std::make_unique<PresetsResultListController>(*browser),
                                                          style, mode);
    list->mUsingPlaylists = DeclarativeUI::IsUsingPlaylists(context);
    list->repaint();
    return list;
}

// ---- Geometry ---------------------------------------------------------------------------------

bool PresetsResultList::IsInLikeZone(int x) const
{
    // The zone is centred on the heart that PaintBackground draws and reaches a quarter of the row
    // height to each side, ends excluded. With mTextX - mX = 28, padding 4 and row height 24, c is
    // 18 and d is 6, so x from 13 to 23 hits. Change this together with heartX there.
    if (mColumns.empty())
        return false;
    const int h = GetRowHeightPixels();
    const int c = (mColumns[0].mTextX - mColumns[0].mX) / 2 + GetPaddingPixels();
    const int d = h / 4;
    return c - d < x && x < c + d;
}

int PresetsResultList::GetColumnTextWidth(std::int32_t column) const
{
    if (column < 0 || column >= static_cast<std::int32_t>(mColumns.size()))
        return 0;
    // Room for the featured mark.
    return mColumns[static_cast<std::size_t>(column)].mTextWidth - GetRowHeightPixels();
}

// ---- Rows -------------------------------------------------------------------------------------

void PresetsResultList::SetRows(std::vector<SBrowserRow> rows)
{
    // Clearing the maker switches GetNbRows and RowAt back to mRows. This and the new rows must be
    // in place before the selection is trimmed, because the trimming asks GetNbRows for the new
    // count.
    mMakeRow = nullptr;
    mMadeCount = 0;
    mMadeRows.clear();
    mRows = std::move(rows);
    // The selection is kept by position, not by preset: with {2, 7} selected and five new rows,
    // row 2 stays selected whatever preset it now shows, and 7 is dropped.
    mSelection.erase(
        std::remove_if(mSelection.begin(), mSelection.end(), [this](std::int32_t row) { return row >= GetNbRows(); }),
        mSelection.end());
    OnRowsChanged();
}

void PresetsResultList::SetRows(std::int32_t count, std::function<SBrowserRow(std::int32_t)> makeRow)
{
    // Stored rows and rows made earlier belong to the former results and are dropped, so RowAt
    // asks the new maker again. A negative count becomes 0, and an empty maker also gives an empty
    // list since mRows is cleared.
    mRows.clear();
    mMadeRows.clear();
    mMadeCount = std::max(count, 0);
    mMakeRow = std::move(makeRow);
    mSelection.erase(
        std::remove_if(mSelection.begin(), mSelection.end(), [this](std::int32_t row) { return row >= GetNbRows(); }),
        mSelection.end());
    OnRowsChanged();
}

std::int32_t PresetsResultList::GetNbRows() const
{
    return mMakeRow ? mMadeCount : static_cast<std::int32_t>(mRows.size());
}

std::string PresetsResultList::GetText(std::int32_t row, std::int32_t column) const
{
    if (row < 0 || row >= GetNbRows())
        return {};
    return RowAt(row).GetText(column);
}

// Does no range check, so callers must test the row against GetNbRows first. It returns a writable
// reference even from a const list, which lets ShowRowsLiked change a row in place.
SBrowserRow& PresetsResultList::RowAt(std::int32_t row) const
{
    if (!mMakeRow)
        return const_cast<SBrowserRow&>(mRows[static_cast<std::size_t>(row)]);
    const auto made = mMadeRows.find(row);
    if (made != mMadeRows.end())
        return made->second;
    // A made row is kept until the next SetRows, so the maker runs once per row and a like written
    // into the row survives repaints.
    return mMadeRows.emplace(row, mMakeRow(row)).first->second;
}

void PresetsResultList::OnRowsChanged()
{
    // The old hover index may now point to another preset or past the end.
    mHoveredRow = -1;
    // The flag is up only while the bounds are updated, marking that layout pass as caused by new
    // rows.
    mInRowsUpdate = true;
    UpdateChildrenBounds();
    mInRowsUpdate = false;
    repaint();
    if (mListChangedSignal != nullptr)
        (*mListChangedSignal)();
}

// Changes the shown state and returns copies of the changed rows, but tells no listener;
// SetRowsLiked adds that step. Rows out of range are skipped and a row listed twice gives one
// entry.
std::unordered_map<std::int32_t, SBrowserRow> PresetsResultList::ShowRowsLiked(const std::vector<std::int32_t>& rows,
                                                                               bool liked)
{
    std::unordered_map<std::int32_t, SBrowserRow> changed;
    for (const std::int32_t row : rows)
    {
        if (row < 0 || row >= GetNbRows())
            continue;
        RowAt(row).mFavorite = liked;
        if (mMakeRow && static_cast<std::size_t>(row) < mRows.size())
            mRows[static_cast<std::size_t>(row)].mFavorite = liked;
        changed[row] = RowAt(row);
    }
    return changed;
}

void PresetsResultList::SetRowsLiked(const std::vector<std::int32_t>& rows, bool liked)
{
    // The rows are changed first, so listeners receive the new state and find the list already
    // showing it.
    const std::unordered_map<std::int32_t, SBrowserRow> changed = ShowRowsLiked(rows, liked);
    ForEachListListener([&](ResultList::IListener& listener) {
        // Listeners are registered under the base list's type, and those without the preset
        // interface are passed over.
        if (auto* presets = dynamic_cast<IListener*>(&listener))
            presets->OnLikedChanged(changed);
    });
}

// ---- Tags -------------------------------------------------------------------------------------

SelectionTags PresetsResultList::GetTagsOfSelection(const std::vector<std::int32_t>& rows)
{
    // mTagNames gathers the tags of all the rows together, so a tag is in it as soon as one of the
    // presets has it. Rows without a result, a name, a pack or a file add nothing, and mPaths can
    // therefore be shorter than rows.
    SelectionTags selection;
    PresetBrowserModel& model = mController->GetModel();
    for (const std::int32_t row : rows)
    {
        if (row < 0 || static_cast<std::size_t>(row) >= model.mResults.size())
            continue;
        const PresetDataId& id = model.mResults[static_cast<std::size_t>(row)].mId;
        if (id.mName.empty() || id.mPackName.empty())
            continue;
        const std::string path = model.FindPresetFilePath(id, true);
        if (path.empty())
            continue;
        selection.mPaths.push_back(path);
        for (std::string& tag : model.GetPresetTagNames(path))
            selection.mTagNames.insert(std::move(tag));
    }
    return selection;
}

// Gives the whole selection one common state. If one of two presets has the tag, the tag counts as
// present and is removed from both; only when none has it is it added to all. Returns false when
// there are no paths or no tag at that index.
bool PresetsResultList::ToggleTag(std::int32_t tagIndex, const SelectionTags& selection)
{
    if (selection.mPaths.empty())
        return false;
    // The index counts in the same GetTags(false) order that ShowContextMenu uses to number its
    // items, so both calls must keep the same argument.
    const std::vector<TagEntry> tags = mController->GetModel().GetTags(false);
    if (tagIndex < 0 || static_cast<std::size_t>(tagIndex) >= tags.size())
        return false;
    const TagEntry& tag = tags[static_cast<std::size_t>(tagIndex)];
    // Builds the text to announce, for example "Preset a.x, b.x added to tag Bass" for the files
    // a.x and b.x.
    std::string message = "Preset ";
    for (std::size_t i = 0; i < selection.mPaths.size(); ++i)
    {
        message += boost::filesystem::path(selection.mPaths[i]).filename().string();
        if (i + 1 < selection.mPaths.size())
            message += ",";
        message += " ";
    }
    TagsController& tagsController = mController->GetController().GetTagsController();
    if (selection.mTagNames.count(tag.mName) == 0)
    {
        tagsController.AddPresetsToTag(selection.mPaths, tag);
        message += "added to";
    }
    else
    {
        tagsController.RemovePresetsFromTag(selection.mPaths, tag);
        message += "removed from";
    }
    message += " tag " + tag.mName;
    mController->GetController().Announce(message);
    return true;
}

// ---- Mouse ------------------------------------------------------------------------------------

void PresetsResultList::RunDragEndAction()
{
    if (!mDragEndAction)
        return;
    // The action runs later from the message loop, after the current mouse handling is over. The
    // list may be deleted by then, hence the weak reference.
    juce::WeakReference<PresetsResultList> self(this);
    juce::MessageManager::callAsync([self] {
        // The second test covers two posted calls: the first one takes the action and the other
        // finds it empty.
        if (self == nullptr || !self->mDragEndAction)
            return;
        // Moved to a local and cleared before the call, so the action runs once, may set a new
        // one, and stays alive even if it deletes the list.
        const std::function<void()> action = std::move(self->mDragEndAction);
        self->mDragEndAction = nullptr;
        action();
    });
}

void PresetsResultList::mouseUp(const juce::MouseEvent& event)
{
    // The drop is reported before the base class handles the release.
    if (mDragging)
    {
        (*mPresetDroppedSignal)();
        RunDragEndAction();
    }
    if (event.mods.isRightButtonDown())
    {
        // This path returns without the base class's mouseUp, so the drag state is reset by hand.
        mDragging = false;
        if (!mController->GetController().IsEffectProduct())
            ShowContextMenu(event);
        return;
    }
    // With the selection locked, a click on the heart changes the like without changing which rows
    // are selected.
    if (IsInLikeZone(event.x))
        mSelectionLocked = true;
    ResultList::mouseUp(event);
    // The lock holds for this release only: one that ended a drag or fell
    // below the rows must not keep the next click from selecting.
    mSelectionLocked = false;
}

void PresetsResultList::HandleRowClick(std::int32_t clickType, std::int32_t row, int x, juce::ModifierKeys modifiers)
{
    if (row < 0 || row >= GetNbRows())
        return;
    if (!IsInLikeZone(x))
    {
        ResultList::HandleRowClick(clickType, row, x, modifiers);
        return;
    }
    // A heart inside the selection acts on every selected row, while one outside it acts on its
    // own row and leaves the selection alone.
    const std::vector<std::int32_t> rows = Contains(mSelection, row) ? mSelection : std::vector<std::int32_t>{row};
    // The clicked row decides for all. With row 1 liked and row 4 not, both selected, a click on 1
    // unlikes both and a click on 4 likes both.
    SetRowsLiked(rows, !RowAt(row).mFavorite);
    mSelectionLocked = false;
}

void PresetsResultList::ShowContextMenu(const juce::MouseEvent& event)
{
    std::vector<std::int32_t> targets = mSelection;
    // Only a selection of several rows is used as it is; otherwise the menu is for the row under
    // the mouse, even if another one is selected.
    if (targets.size() <= 1)
    {
        const std::int32_t r = RowAtY(event.y);
        targets = {r < 0 ? 0 : std::min(r, GetNbRows())};
    }
    SelectionTags selection = GetTagsOfSelection(targets);
    if (selection.mPaths.empty())
        return;

    juce::PopupMenu menu;
    // A disabled heading. Its id 1 lies below the first tag id, 2, and JUCE reports 0 for a
    // dismissed menu, so OnContextMenuChosen ignores both.
    menu.addItem(1, "Tags...", false);
    int id = 2;
    for (const TagEntry& tag : mController->GetModel().GetTags(false))
    {
        const bool ticked = selection.mTagNames.count(tag.mName) != 0;
        menu.addItem(id++, Utf8(tag.mDisplayName), true, ticked, MakeTagColourImage(tag.mColor, ticked));
    }
    // Tags take the ids from 2 up and playlists follow. With three tags the tag ids are 2 to 4 and
    // this is 5; two playlists then get 5 and 6, and the new playlist entry gets 7.
    const int firstPlaylistId = id;
    std::vector<std::string> playlists;
    if (mUsingPlaylists)
    {
        playlists = mController->GetModel().GetPlaylistNames(std::to_string(OwnInstrumentIndex));
        juce::PopupMenu sub;
        for (const std::string& playlist : playlists)
            sub.addItem(id++, Utf8(playlist));
        if (!playlists.empty())
            sub.addSeparator();
        sub.addItem(id++, "+ New Playlist");
        menu.addSubMenu("Add To Playlist", sub);
    }
    // The list may go while the menu is open. The captured playlist names keep the chosen index
    // tied to what the menu showed, even if the model's playlists change meanwhile.
    juce::WeakReference<PresetsResultList> self(this);
    ShowMenuAt(menu, juce::PopupMenu::Options(), *this,
               [self, selection = std::move(selection), firstPlaylistId, playlists](int result) {
                   if (self != nullptr)
                       self->OnContextMenuChosen(result, selection, firstPlaylistId, playlists);
               });
}

void PresetsResultList::OnContextMenuChosen(int result, const SelectionTags& selection, int firstPlaylistId,
                                            const std::vector<std::string>& playlists)
{
    if (result < firstPlaylistId)
    {
        // Undoes the numbering of the menu: id 2 is tag index 0.
        if (result >= 2)
            ToggleTag(result - 2, selection);
        return;
    }
    if (!mUsingPlaylists)
        return;
    const auto index = static_cast<std::size_t>(result - firstPlaylistId);
    // The entry right after the last playlist is the one for a new playlist; with two playlists
    // starting at id 5, result 7 gives index 2, equal to the size.
    if (index == playlists.size())
    {
        (*mCreateNewPlaylistSignal)();
        return;
    }
    if (index < playlists.size())
        if (IBrowserPlaylists* lists = mController->GetController().GetPlaylists())
            lists->AddPresetsToPlaylist(selection.mPaths, playlists[index]);
}

// ---- Keys -------------------------------------------------------------------------------------

bool PresetsResultList::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const std::int32_t arrow = code == juce::KeyPress::upKey ? 1 : code == juce::KeyPress::downKey ? 2 : 0;
    // The controller is asked first for every key, with 0 for one that is neither up nor down, and
    // a true answer ends the handling here.
    if (mController->GetController().HandleArrowKey(arrow))
        return true;
    const juce::ModifierKeys mods = key.getModifiers();
    if (code == juce::KeyPress::escapeKey)
    {
        // Escape without modifiers emits the signal but is not consumed by it; the base class
        // still gets the key.
        if (!mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
            (*mEscapePressedSignal)();
        return ResultList::keyPressed(key);
    }
    const bool ctrlOnly = mods.isCtrlDown() && !mods.isAltDown();
    // Ctrl with 1 to 9 toggles the tags at index 0 to 8. Shift is not excluded, and the key is
    // consumed even when there is no tag at that index.
    if (ctrlOnly && code >= '1' && code <= '9' && !mSelection.empty())
    {
        ToggleTag(code - '1', GetTagsOfSelection(mSelection));
        return true;
    }
    if (ctrlOnly && (code == 'L' || code == 'l') && !mSelection.empty())
    {
        // The row selected first decides: all selected rows get the opposite of its like state.
        const std::int32_t first = mSelection.front();
        if (first >= 0 && first < GetNbRows())
            SetRowsLiked(mSelection, !RowAt(first).mFavorite);
        return true;
    }
    return ResultList::keyPressed(key);
}

void PresetsResultList::focusGained(juce::Component::FocusChangeType cause)
{
    UpdateAccessibleTitle(mController->GetController().GetTagsController().GetSelectedTagDisplayName(), false);
    DeclarativeUI::SmartComponent::focusGained(cause);
}

void PresetsResultList::UpdateAccessibleTitle(const std::string& text, bool force)
{
    // Without a selection the title describes the list, as in "Bass presets, 12 presets found"; an
    // empty text leaves the old title standing.
    if (mSelection.empty())
    {
        if (text.empty())
            return;
        const std::string title = text + " presets, " + std::to_string(GetNbRows()) + " presets found";
        SetAccessibilityTexts(title, getHelpText().toStdString(), {}, true);
        return;
    }
    // The selection can be out of step with the rows, so a selection larger than the list, or a
    // last row outside it, leaves the title as it is.
    if (static_cast<std::int32_t>(mSelection.size()) > GetNbRows())
        return;
    const std::int32_t last = mSelection.back();
    if (last < 0 || last >= GetNbRows())
        return;
    const SBrowserRow& row = RowAt(last);
    const std::string title = row.mPresetName + (row.mFavorite ? ", liked" : "");
    // Unless forced, an unchanged title is not set again. Because the like is part of the title,
    // liking the row does change it.
    if (force || getTitle() != Utf8(title))
        SetAccessibilityTexts(title, {}, {}, true);
}

// ---- GUI life ---------------------------------------------------------------------------------

void PresetsResultList::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    ResultList::InitAfterAllGUILoaded(root);
    if (HasBrowserPage(*this))
        return;
    mBinding = std::make_unique<PresetResultsBinding>(*this, mController->GetController(), root);
    // The header is set before FollowVisibility, which may attach the binding at once, so the
    // header is already known by then.
    mBinding->SetHeader(FindHeaderNear(*this));
    mBinding->FollowVisibility(*this, root);
}

void PresetsResultList::OnVisibilityChanged(bool showing)
{
    ResultList::OnVisibilityChanged(showing);
    // There is no binding before the GUI is loaded, nor when a browser page surrounds the list.
    if (mBinding == nullptr)
        return;
    mBinding->FollowVisibility(*this, mBinding->GetRoot());
}

void PresetsResultList::OpenRecommendation()
{
    if (mNewTooltipMessageSignal != nullptr)
        (*mNewTooltipMessageSignal)(std::string());
    (*mOpenRecommendationSignal)();
    // The selection is read after the signal, so a change made by a receiver during the emission
    // is the one scrolled to.
    if (!mSelection.empty() && GetViewport() != nullptr)
    {
        juce::Viewport& viewport = GetViewport()->GetViewport();
        viewport.setViewPosition(0, RowTop(mSelection.front()));
    }
}

// ---- Dragging ---------------------------------------------------------------------------------

void PresetsResultList::StartDrag(juce::DragAndDropContainer& container, const juce::Image& image,
                                  juce::Point<int> offset)
{
    // The qualified call reads this class's own row text even if a derived class overrides
    // GetText. A drag without rows, or whose first row has no text in column 0, does not start.
    if (mDraggedRows.empty() || PresetsResultList::GetText(mDraggedRows.front(), 0).empty())
        return;
    // The false keeps JUCE from letting the drag leave for other windows.
    container.startDragging(kDragDescription, this, juce::ScaledImage(image), false, &offset);
    (*mStartDraggingPresetListSignal)(static_cast<int>(mDraggedRows.size()));
    // A drag of one row emits both signals, the count first; a drag of several emits only the
    // count.
    if (mDraggedRows.size() == 1 && mDraggedRows.front() < GetNbRows())
        (*mStartDraggingPresetSignal)();
}

std::int32_t PresetsResultList::GetNbDraggedPresets()
{
    return static_cast<std::int32_t>(mDraggedRows.size());
}

std::vector<PresetData> PresetsResultList::GetDraggedPresetsData()
{
    // Reads the preset files anew on each call. Rows without a result or a readable file are left
    // out, so the result can be shorter than GetNbDraggedPresets.
    std::vector<PresetData> presets;
    PresetBrowserModel& model = mController->GetModel();
    for (const std::int32_t row : mDraggedRows)
    {
        if (row < 0 || static_cast<std::size_t>(row) >= model.mResults.size())
            continue;
        const PresetDataId& id = model.mResults[static_cast<std::size_t>(row)].mId;
        if (id.mName.empty() || id.mPackName.empty())
            continue;
        const std::string path = model.FindPresetFilePath(id, true);
        PresetData preset;
        if (path.empty() || !PresetData::ReadPresetFile(path, preset, 3))
        {
            VLOG("internal", kLogError, "Preset ", path, " could not be read");
            continue;
        }
        presets.push_back(std::move(preset));
    }
    return presets;
}

std::string PresetsResultList::GetDraggedPresetPath()
{
    // A single path has a meaning only for exactly one dragged row; none or several give an empty
    // string.
    if (GetNbDraggedPresets() != 1)
        return {};
    PresetBrowserModel& model = mController->GetModel();
    const std::int32_t row = mDraggedRows.front();
    if (row < 0 || static_cast<std::size_t>(row) >= model.mResults.size())
        return {};
    return model.FindPresetFilePath(model.mResults[static_cast<std::size_t>(row)].mId, true);
}

// ---- Painting ---------------------------------------------------------------------------------

void PresetsResultList::PaintBackground(juce::Graphics& g)
{
    // The base class paints first so that the glyphs land on top of its background.
    ResultList::PaintBackground(g);
    if (!mInitialised || mColumns.empty())
        return;
    const int h = GetRowHeightPixels();
    const int p = GetPaddingPixels();
    const float s = GetScaleFactor();
    const float glyphHeight = 1.3f * ListFont().getHeight();
    const juce::Font icons = CSingleton<ZFont>::GetInstance()->GetFont(kIconFont).withPointHeight(glyphHeight);
    const juce::Rectangle<int> clip = g.getClipBounds();
    // With a column width of 300, padding 4, scale 1 and row height 24, this is 300 + 4 - 40 - 12
    // = 252, the left edge of a square as wide as the row is high.
    const int featuredX = mColumns[0].mWidth + p - static_cast<int>(40.0f * s) - h / 2;
    // Subtracting half the row height centres the square on the same x that IsInLikeZone tests.
    const int heartX = (mColumns[0].mTextX - mColumns[0].mX) / 2 + p - h / 2;
    g.setFont(icons);
    // Limits the work to rows that are visible and inside the clip; last itself is not painted.
    // With row height 24 and a clip from y 50 to 100, rows 2 to 4 are drawn. For rows made on
    // demand this also limits how many get made.
    const std::int32_t last = std::min(LastVisibleRow(), clip.getBottom() / h + 1);
    for (std::int32_t i = std::max(FirstVisibleRow(), clip.getY() / h); i < last; ++i)
    {
        const SBrowserRow& row = RowAt(i);
        // Selection wins over hover and highlight, so a selected row keeps its active colour under
        // the mouse.
        const juce::Colour colour = Contains(mSelection, i)                      ? mTextActiveColour
                                    : (i == mHoveredRow || i == mHighlightedRow) ? mTextHoverColour
                                                                                 : mTextColour;
        if (row.mFeatured)
        {
            g.setColour(colour);
            g.drawText(Utf8(kFeaturedGlyph), featuredX, i * h, h, h, juce::Justification::centred, false);
        }
        if (row.mFavorite)
        {
            g.setColour(colour);
            g.drawText(Utf8(kLikedGlyph), heartX, i * h, h, h, juce::Justification::centred, false);
        }
        else if (i == mHoveredRow)
        {
            // An unliked row shows its heart only under the mouse, at alpha 51 of 255, a fifth of
            // full strength.
            g.setColour(mTextHoverColour.withAlpha(static_cast<juce::uint8>(51)));
            g.drawText(Utf8(kNotLikedGlyph), heartX, i * h, h, h, juce::Justification::centred, false);
        }
    }
}

juce::Image MakeTagColourImage(const std::string& colour, bool filled)
{
    // The image starts out transparent, so only the disc or ring shows in the menu.
    juce::Image image(juce::Image::ARGB, 100, 100, true);
    juce::Graphics g(image);
    g.setColour(ZColour::ParseColourString(colour));
    if (filled)
        g.fillEllipse(0.0f, 0.0f, 100.0f, 100.0f);
    else
        g.drawEllipse(15.0f, 15.0f, 70.0f, 70.0f, 10.0f);
    return image;
}
} // namespace Veloran::JuceVeloranLib
