// The browsing modes, and the browsing tree that a hardware controller with
// an encoder, a few buttons and a text display walks: instruments, types and
// subtypes, liked sounds and tags, playlists, sound banks.
#include "juceveloranlib/src/Midi/DisplayText.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
namespace
{
// The names the type shortcuts 1 to 8 select.
const char* const kTypeShortcuts[] = {"Piano", "Electric Piano", "Organ", "Pad", "Bass", "Lead", "Sequence", "Keys"};
// Key codes that HandleArrowKey compares with its argument; a key with any other value is left
// unhandled there.
constexpr std::int32_t kArrowUp = 1;
constexpr std::int32_t kArrowDown = 2;
} // namespace

// Accepts null, so the result of a view lookup can be passed straight in. A button that is already
// on gets no click.
void ClickButtonUnlessOn(IBrowseEntryView* button)
{
    if (button != nullptr && !button->IsSwitchedOn())
        button->SendClick();
}

// ---------------------------------------------------------------- BrowsingNode

BrowsingNode* BrowsingNode::AddChild(const std::string& childName, std::int32_t childKind,
                                     SmartFilledController* controller, IBrowseEntryView* childView)
{
    // The node is owned by the children vector, while parent is a plain back pointer. The returned
    // pointer stays valid when more children are added, because the vector moves the unique_ptr
    // and not the node. It dies with ClearChildren.
    auto child = std::make_unique<BrowsingNode>();
    child->name = childName;
    child->kind = childKind;
    child->filterController = controller;
    child->view = childView;
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

// Turns this node into a list whose entries come from its own filterController, and adds one child
// that stands for whichever value is entered. The controller and view passed in belong to that
// child, not to this node. Returning the child lets calls be chained into deeper levels.
BrowsingNode* BrowsingNode::AddValueLevel(std::int32_t childKind, std::int32_t childAutoDescend,
                                          SmartFilledController* controller, IBrowseEntryView* childView)
{
    valuesFromController = true;
    autoDescend = childAutoDescend;
    return AddChild(std::string(), childKind, controller, childView);
}

// Destroys the whole subtree, so mCurrentNode must not point below this node when it is called.
// The callers move or reset the position first.
void BrowsingNode::ClearChildren()
{
    children.clear();
    valuesFromController = false;
}

// A match needs both kind and name, and a found node keeps its place among its siblings. That lets
// the liked and playlist entries be rebuilt without moving them in the root list.
BrowsingNode* BrowsingNode::FindOrAddChild(const std::string& childName, std::int32_t childKind)
{
    for (const auto& child : children)
        if (child->kind == childKind && child->name == childName)
            return child.get();
    return AddChild(childName, childKind, nullptr, nullptr);
}

// Plain nodes stop at both ends: with four children, index 3 and step 1 stay at 3, and index -1
// with step 1 gives 0. MoveInTree relies on an unchanged index to notice the top of the list.
// Value levels leave the stepping to their controller.
std::int32_t BrowsingNode::StepIndex(std::int32_t index, std::int32_t step) const
{
    if (valuesFromController && filterController != nullptr)
        return filterController->GetNextAvailableIndex(index, step);
    // Must come before the clamp, whose upper bound would be -1 for an empty list, below its lower
    // bound.
    if (children.empty())
        return 0;
    const auto last = static_cast<std::int32_t>(children.size()) - 1;
    return std::clamp(index + step, 0, last);
}

// For a value level the count comes from the controller's available indexes; children.size() would
// give 1 there, however many values can be chosen.
std::int32_t BrowsingNode::EntryCount() const
{
    if (valuesFromController)
        return filterController != nullptr ? static_cast<std::int32_t>(filterController->GetAvailableIndexes().size())
                                           : 0;
    return static_cast<std::int32_t>(children.size());
}

// An index outside a plain node's children, such as the -1 of a cleared highlight, gives an empty
// name.
std::string BrowsingNode::EntryName(std::int32_t index) const
{
    if (valuesFromController)
        return filterController != nullptr ? filterController->GetName(index) : std::string();
    if (index < 0 || static_cast<std::size_t>(index) >= children.size())
        return {};
    return children[static_cast<std::size_t>(index)]->name;
}

BrowsingNode* BrowsingNode::HighlightedChild() const
{
    // A value level has a single child for all its values, so the highlight plays no part here. It
    // matters for EntryName, which tells the values apart.
    if (valuesFromController)
        return children.empty() ? nullptr : children.front().get();
    if (highlight < 0 || static_cast<std::size_t>(highlight) >= children.size())
        return nullptr;
    return children[static_cast<std::size_t>(highlight)].get();
}

// Positions under the root are not fixed, because BuildBrowsingTree leaves out what is not
// offered. Look a kind up here and check for -1 before using the index.
std::int32_t BrowsingNode::IndexOfChild(std::int32_t childKind) const
{
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i]->kind == childKind)
            return static_cast<std::int32_t>(i);
    return -1;
}

// ---------------------------------------------------------------- modes

void PresetBrowserController::SetBrowsingMode(std::int32_t mode, bool clearFilters)
{
    // Setting the mode that is already active changes nothing: filters, scroll position and
    // selection stay.
    if (mode == mModel.mBrowsingMode)
        return;
    const std::int32_t previous = mModel.mBrowsingMode;
    mModel.mBrowsingMode = mode;
    OnBrowsingModeChanged();
    if (mode != 0)
    {
        // Mode 3 works with the filters already set, so they are kept on entering it, and also on
        // leaving it for mode 0 below, even when clearFilters is true.
        if (mode != 3)
            ClearAllFilters(false);
        if (IBrowserNavigationView* view = NavigationView())
            view->ScrollResultsToTop();
        UpdatePresetList(true, true);
    }
    else if (clearFilters && previous != 3)
        ClearAllFilters(true);
    else
        UpdatePresetList(true, true);
    // The list may have been filled anew, so the current preset is looked up again by path. The
    // copy keeps the argument stable if mCurrentPresetPath is assigned during the call.
    const std::string path = mModel.mCurrentPresetPath;
    SelectResultByPath(path);
}

// ---------------------------------------------------------------- the tree

void PresetBrowserController::BuildBrowsingTree()
{
    IBrowserNavigationView* view = NavigationView();
    // Without a navigation view the lookups give null, and the tree is still built. Its nodes then
    // simply have no button to click or highlight.
    const auto find = [view](const char* name) { return view != nullptr ? view->FindEntryView(name) : nullptr; };
    // Reset before the children go, since the position may point to one of the nodes about to be
    // destroyed.
    mCurrentNode = nullptr;
    mRootNode.ClearChildren();
    mRootNode.children.reserve(4);
    if (mVariationsController.mOffered)
        mRootNode
            .AddChild("Instruments", BrowsingNode::kInstruments, &mVariationsController,
                      find("Variations Filter Button"))
            ->AddValueLevel(BrowsingNode::kValueLevel, 0, nullptr, nullptr);
    // Three levels hang here: the types, the subtypes of the entered type, and the results. The 2
    // in the last call lands on the subtype level as its autoDescend, so EnterTree passes through
    // it when a type has one subtype or none. Both filter levels share the same button.
    if (mTypesController.mOffered)
    {
        IBrowseEntryView* typesButton = find("Types Filter Button");
        mRootNode.AddChild("Types", BrowsingNode::kTypes, &mTypesController, typesButton)
            ->AddValueLevel(BrowsingNode::kTypeValues, 0, &mSubtypesController, typesButton)
            ->AddValueLevel(BrowsingNode::kValueLevel, 2, nullptr, nullptr);
    }
    // The order of these calls is the order of the entries under the root: favorites, then
    // playlists, then the sound banks.
    AddLikedEntries();
    AddPlaylistEntries();
    if (mPacksController.mOffered)
        mRootNode.AddChild("Sound Banks", BrowsingNode::kSoundBanks, &mPacksController, find("Packs Filter Button"))
            ->AddValueLevel(BrowsingNode::kValueLevel, 0, nullptr, nullptr);
}

void PresetBrowserController::AddLikedEntries()
{
    // The rebuilt node may hold the tree position.
    BrowsingNode* favorites = mRootNode.FindOrAddChild("My Favorites", BrowsingNode::kFavorites);
    // Climbs from the current position towards the root. If the path runs through a child of
    // favorites, the position moves up to favorites itself, which survives the ClearChildren
    // below. A position elsewhere in the tree is left alone.
    for (BrowsingNode* node = mCurrentNode; node != nullptr; node = node->parent)
        if (node->parent == favorites)
        {
            mCurrentNode = favorites;
            break;
        }
    favorites->ClearChildren();
    favorites->children.reserve(8);
    IBrowserNavigationView* view = NavigationView();
    favorites->AddChild("Liked Sounds", BrowsingNode::kLikedSounds, nullptr,
                        view != nullptr ? view->FindEntryView("Liked Sounds Button") : nullptr);
    // The node carries the display name; ApplyTreeSelection turns it back into the tag's own name
    // when the entry is chosen.
    for (const TagEntry& tag : mModel.GetTags(true))
        favorites->AddChild(tag.mDisplayName, BrowsingNode::kTag, nullptr, nullptr);
}

void PresetBrowserController::AddPlaylistEntries()
{
    if (mPlaylists == nullptr)
        return;
    const std::vector<std::string> names = mPlaylists->GetPlaylistNames();
    // Leaving before the node is created means that a freshly built tree has no "My Playlists"
    // entry while there are no playlists.
    if (names.empty())
        return;
    BrowsingNode* playlists = mRootNode.FindOrAddChild("My Playlists", BrowsingNode::kPlaylists);
    // As for the liked entries, a position inside a playlist node moves up to the parent before
    // the children are destroyed.
    for (BrowsingNode* node = mCurrentNode; node != nullptr; node = node->parent)
        if (node->parent == playlists)
        {
            mCurrentNode = playlists;
            break;
        }
    playlists->ClearChildren();
    for (const std::string& name : names)
        playlists->AddChild(name, BrowsingNode::kPlaylist, nullptr, nullptr);
}

void PresetBrowserController::RefreshNodeView(BrowsingNode* node)
{
    // A view that is already on is not clicked again, so repeated refreshes of the same node send
    // one click at most while it stays on.
    if (node == nullptr || node->view == nullptr || node->view->IsSwitchedOn())
        return;
    // The highlight is set just for the duration of the click and taken off before the repaint.
    node->view->SetBrowseHighlight(true);
    node->view->SendClick();
    node->view->SetBrowseHighlight(false);
    node->view->Repaint();
}

void PresetBrowserController::RefreshTreeViews()
{
    if (mCurrentNode == nullptr)
        return;
    BrowsingNode& node = *mCurrentNode;
    IBrowserNavigationView* view = NavigationView();
    // Tag and playlist highlights are reset first, because the code below sets them again only
    // when such an entry is the highlighted one.
    if (view != nullptr)
        view->HighlightTag(std::string());
    if (mPlaylists != nullptr)
        mPlaylists->HighlightPlaylist(-1);
    // The cast cuts the remainder towards zero, so a partial step of 0.6 is passed on as 0.
    if (node.filterController != nullptr)
        node.filterController->SetFocusedIndex(node.highlight, static_cast<std::int32_t>(mStepRemainder));
    if (node.valuesFromController)
    {
        // The entries of a value level have no nodes of their own. The value was focused through
        // the controller above, and what is left is to highlight the view of the single child.
        if (!node.children.empty() && node.children.front()->view != nullptr)
        {
            IBrowseEntryView* entry = node.children.front()->view;
            entry->SetBrowseHighlight(true);
            entry->SendMouseEnter();
            entry->Repaint();
        }
        return;
    }
    // Every child is visited, not just the highlighted one, so that the previous entry loses its
    // highlight and gets its mouse exit. A highlight of -1 matches no child and so switches all of
    // them off.
    for (std::size_t i = 0; i < node.children.size(); ++i)
    {
        BrowsingNode& child = *node.children[i];
        const bool highlighted = static_cast<std::int32_t>(i) == node.highlight;
        if (child.view != nullptr)
        {
            child.view->SetBrowseHighlight(highlighted);
            if (highlighted)
                child.view->SendMouseEnter();
            else
                child.view->SendMouseExit();
            child.view->Repaint();
        }
        else if (highlighted && child.kind == BrowsingNode::kTag && view != nullptr)
            view->HighlightTag(child.name);
    }
    if (node.kind == BrowsingNode::kPlaylists && mPlaylists != nullptr &&
        node.highlight < static_cast<std::int32_t>(node.children.size()))
        mPlaylists->HighlightPlaylist(node.highlight);
}

// Changes the position alone; highlights and views are not refreshed here.
void PresetBrowserController::LeaveFilterBrowsingNode()
{
    // The type the node browses was its last filter: browsing goes on among the types.
    if (mCurrentNode != nullptr && mCurrentNode->kind == BrowsingNode::kTypeValues)
        mCurrentNode = mCurrentNode->parent;
}

// Makes the highlighted value of the current node the one active filter. It works on mCurrentNode,
// which is why StepSibling moves the position for a moment before calling it.
void PresetBrowserController::ApplyNodeFilter()
{
    if (mCurrentNode == nullptr || mCurrentNode->filterController == nullptr)
        return;
    // Read before the filters are cleared, since the name comes from the controller, whose
    // available entries may depend on them.
    const std::string value = mCurrentNode->EntryName(mCurrentNode->highlight);
    ClearAllFilters(false);
    mCurrentNode->filterController->SetSelection({value}, true);
    mActiveFilters.Rebuild();
}

// Carries out what the highlighted entry stands for without moving the position; EnterTree does
// the move afterwards. With apply false the node's own filter is left out, but the entry's click
// or mode change still happens.
void PresetBrowserController::ApplyTreeSelection(bool apply)
{
    if (mCurrentNode == nullptr)
        return;
    // A node without children stands for the result list, so selecting there loads the browsed
    // result, provided capability 0 is set.
    if (mCurrentNode->children.empty())
    {
        if (mControllerCapabilities[0])
            LoadBrowsedResult();
        return;
    }
    if (mCurrentNode == &mRootNode)
        if (IBrowserNavigationView* view = NavigationView(); view != nullptr && !view->IsAllSoundsTabActive())
        {
            view->EmitSignal("OpenGuiPageLibrary");
            view->EmitSignal("OpenGuiPageExplore");
        }
    BrowsingNode* entry = mCurrentNode->HighlightedChild();
    if (apply)
        ApplyNodeFilter();
    if (entry == nullptr)
        return;
    // A view takes precedence: its click does the work. Modes 1 and 2 are set directly just for
    // entries without one, for example "Liked Sounds" when its button was not found.
    if (entry->view != nullptr)
        RefreshNodeView(entry);
    else if (entry->kind == BrowsingNode::kLikedSounds)
        SetBrowsingMode(1, true);
    else if (entry->kind == BrowsingNode::kTag)
    {
        mTagsController->mSelectedTag = mModel.GetTagNameFromDisplayName(entry->name);
        // Posted: the list shows the tag once the mode below has changed.
        mTagsController->PostRebuild();
        SetBrowsingMode(2, true);
    }
}

// Selects the highlighted entry and moves one level down. levelCode is handed to
// OnTreeLevelEntered unless it is 0; the value 3, used when going back, also prevents the
// automatic descent, which would otherwise undo the step back.
void PresetBrowserController::EnterTree(std::int32_t levelCode, bool apply)
{
    if (mCurrentNode == nullptr)
        return;
    // While "Back" is shown, entering means leaving. The flag is cleared first, so the node shows
    // its normal entries on the next visit.
    if (mCurrentNode->backShown)
    {
        mCurrentNode->backShown = false;
        GoBackInTree();
        return;
    }
    mStepRemainder = 0.0f;
    // Kept from before the selection, which clears filters and may change what the controller
    // lists. It later names the entered child and the playlist.
    std::string entry = mCurrentNode->EntryName(mCurrentNode->highlight);
    ApplyTreeSelection(apply);
    // The selection can click buttons and switch modes, so the position is checked again before it
    // is used.
    if (mCurrentNode == nullptr)
        return;
    BrowsingNode* highlighted = mCurrentNode->HighlightedChild();
    // With capability 1 the walk ends at the last filter level: the value is applied but the
    // results below are not entered. On the subtype level the type is selected as well, from the
    // node's name. Without capability 0, tree browsing also ends there and the panels close.
    if (mControllerCapabilities[1] && highlighted != nullptr && highlighted->kind == BrowsingNode::kValueLevel)
    {
        if (mCurrentNode->kind == BrowsingNode::kTypeValues)
        {
            mTypesController.SetSelection({mCurrentNode->name}, false);
            if (!mControllerCapabilities[0])
            {
                mTreeBrowsing = false;
                CloseFilterPanels();
            }
        }
        return;
    }
    if (mCurrentNode->children.empty())
        return;
    BrowsingNode* target = nullptr;
    if (mCurrentNode->valuesFromController)
    {
        target = mCurrentNode->children.front().get();
        // The shared child takes the name of the chosen value. Entering "Bass" under Types names
        // the subtype level "Bass", which the display shows as its heading and the capability 1
        // branch above uses as the type.
        target->name = entry;
    }
    else
    {
        std::int32_t index = mCurrentNode->highlight;
        // A cleared highlight of -1 enters the first child. The vector is not empty here, as the
        // empty case has returned above.
        if (index < 0 || index >= mCurrentNode->EntryCount())
            index = 0;
        target = mCurrentNode->children[static_cast<std::size_t>(index)].get();
    }
    mCurrentNode = target;
    // No children means that the results are reached: a step of 0 shows them without moving on,
    // and the filter panels are no longer needed.
    if (target->children.empty())
    {
        BrowseResults({0, 0.0f});
        CloseFilterPanels();
    }
    else
    {
        // A value level starts at the first available index, which need not be 0 when the
        // controller has entries that are not available.
        if (target->resetOnEnter)
            target->highlight = target->valuesFromController && target->filterController != nullptr
                                    ? target->filterController->GetNextAvailableIndex(-1, 1)
                                    : 0;
        RefreshTreeViews();
        if (levelCode != 3 && target->valuesFromController && target->autoDescend != 0)
        {
            // A level that offers no real choice is passed through. Value 1 does so for exactly
            // one entry and applies it. Value 2 also does so for none, and passes false, so the
            // filter set on the level above stays in force. The nested call does its own
            // reporting, hence the return.
            const std::int32_t available = target->EntryCount();
            if (available == 1 && target->autoDescend == 1)
            {
                EnterTree(1, true);
                return;
            }
            if (available <= 1 && target->autoDescend == 2)
            {
                EnterTree(1, false);
                return;
            }
        }
    }
    if (levelCode != 0)
        OnTreeLevelEntered(levelCode);
    if (mCurrentNode != nullptr && mCurrentNode->kind == BrowsingNode::kPlaylist && mPlaylists != nullptr)
        mPlaylists->NotifyPlaylistSet(entry);
}

// Climbs one level, clears mode and filters, and sets up again the filter that the new position
// depends on. From the top level it does not stop at the root but enters the root's first entry,
// which also gives a starting point when there is no position yet.
void PresetBrowserController::GoBackInTree()
{
    // Each pass climbs one level; the depth of the tree bounds the passes.
    for (std::int32_t pass = 0; pass < 16; ++pass)
    {
        // Written directly, so OnBrowsingModeChanged is not called from here as it would be in
        // SetBrowsingMode.
        mModel.mBrowsingMode = 0;
        const std::string path = mModel.mCurrentPresetPath;
        SelectResultByPath(path);
        ClearAllFilters(true);
        mStepRemainder = 0.0f;
        if (mCurrentNode != nullptr)
        {
            mCurrentNode = mCurrentNode->parent;
            RefreshNodeView(mCurrentNode);
        }
        RefreshTreeViews();
        if (mCurrentNode == nullptr || mCurrentNode == &mRootNode)
        {
            mCurrentNode = &mRootNode;
            // The refresh with -1 takes the highlight off all root entries. Only then is the first
            // one chosen and entered.
            mRootNode.highlight = -1;
            RefreshTreeViews();
            mRootNode.highlight = 0;
            EnterTree(3, true);
            return;
        }
        // The filters were cleared above, so a level that lists values under a chosen one must
        // have that choice applied again. Back from the results of a "Bass" subtype, the position
        // is the subtype level; it moves up to Types and enters again, which selects "Bass" and
        // returns to its subtypes.
        if (mCurrentNode->parent != nullptr && mCurrentNode->parent->filterController != nullptr)
        {
            mCurrentNode = mCurrentNode->parent;
            EnterTree(3, true);
        }
        else
            OnTreeLevelEntered(3);
        // A level that is skipped on the way down is skipped on the way up too. If "Bass" has one
        // subtype, the first pass ends on that level and a second pass climbs on to Types.
        if (mCurrentNode == nullptr || mCurrentNode->autoDescend == 0 || mCurrentNode->EntryCount() > 1)
            return;
    }
}

// Moves the highlight within the current level. descendFlag matters only without a position, where
// it is the level code for entering Types; that first call sets the position and does not apply
// the step.
void PresetBrowserController::MoveInTree(std::int32_t step, std::int32_t descendFlag)
{
    if (mCurrentNode == nullptr)
    {
        mCurrentNode = &mRootNode;
        const std::int32_t types = mRootNode.IndexOfChild(BrowsingNode::kTypes);
        if (types != -1)
        {
            mRootNode.highlight = types;
            EnterTree(descendFlag, true);
        }
        else
            GoBackInTree();
        return;
    }
    BrowsingNode& node = *mCurrentNode;
    if (node.children.empty())
    {
        // Among the results the step moves through the list if capability 0 is set. Otherwise it
        // leads back, and past the subtypes up to the types.
        if (mControllerCapabilities[0])
            BrowseResults({step, 0.0f});
        else
        {
            GoBackInTree();
            if (mCurrentNode != nullptr && mCurrentNode->kind == BrowsingNode::kTypeValues)
                GoBackInTree();
        }
        return;
    }
    const std::int32_t old = node.highlight;
    const std::int32_t next = node.StepIndex(old, step);
    // Detects an upward step at the top of the list. From 0, step -1 is clamped to 0 and equals
    // the old index. A highlight of -1 needs its own test, because it would be clamped to 0 and
    // look like a move.
    if (step < 0 && (next == old || old == -1))
    {
        if (mControllerCapabilities[2] && node.kind == BrowsingNode::kTypeValues)
        {
            // "Back" takes the place above the first entry. With the highlight at -1, a further
            // step up stays here, and a step down reaches the first available entry and clears the
            // flag.
            node.backShown = true;
            node.highlight = -1;
            return;
        }
        // Without capability 0, stepping past the top leaves the level: from the types to no
        // position at all, from elsewhere one level back. With it, the code falls through and the
        // highlight stays at the top.
        if (!mControllerCapabilities[0])
        {
            if (node.kind == BrowsingNode::kTypes)
                mCurrentNode = nullptr;
            else
                GoBackInTree();
            return;
        }
    }
    node.backShown = false;
    node.highlight = next;
    RefreshNodeView(&node);
    RefreshTreeViews();
}

// Goes straight from one entered node to its neighbour: up to the parent, a step there, and down
// again with level code 2.
void PresetBrowserController::StepSibling(std::int32_t step)
{
    if (mCurrentNode == nullptr || mCurrentNode->parent == nullptr)
        return;
    // Clears the highlight and refreshes while the old node is still the position, since
    // RefreshTreeViews works on mCurrentNode alone.
    mCurrentNode->highlight = -1;
    RefreshTreeViews();
    BrowsingNode* parent = mCurrentNode->parent;
    mCurrentNode = parent;
    // Stepping among subtypes needs their type selected. The position is set to the grandparent
    // for the length of ApplyNodeFilter and then put back, so for results under "Bass" the type is
    // applied again before the step.
    if (parent->parent != nullptr && parent->parent->filterController != nullptr)
    {
        mCurrentNode = parent->parent;
        ApplyNodeFilter();
        mCurrentNode = parent;
    }
    MoveInTree(step, 0);
    EnterTree(2, true);
}

// ---------------------------------------------------------------- hardware operations

SBrowserRow PresetBrowserController::PlaylistDisplay()
{
    // mPlaylists must be set here; the callers ask IsPlaylistModeActive first. A row is selected
    // if there is none, so that the texts below have something to show.
    if (!mPlaylists->HasSelectedRow())
        mPlaylists->SelectFirstPresetRow();
    SBrowserRow display;
    display.mInstrumentName = mPlaylists->GetSelectedRowText();
    display.mPresetName = mPlaylists->GetSelectedSongName();
    return display;
}

SBrowserRow PresetBrowserController::GetBrowsingDisplay()
{
    SBrowserRow display;
    if (IsPlaylistModeActive())
        return PlaylistDisplay();
    if (mCurrentNode == nullptr)
        return display;
    BrowsingNode& node = *mCurrentNode;
    // The two name fields carry positions, not presets: mPresetName holds the name of the level
    // and mInstrumentName the highlighted entry.
    display.mPresetName = node.name;
    if (node.backShown)
        display.mInstrumentName = "Back";
    else if (node.children.empty() && mControllerCapabilities[0])
    {
        // The browsed row comes first and the current index stands in when no row is selected. On
        // this path the liked flag travels as the "F " label, while mFavorite marks the row at the
        // current index.
        std::int32_t row = mModel.mSelectedRow >= 0 ? mModel.mSelectedRow : mModel.mCurrentIndex;
        if (row >= 0 && static_cast<std::size_t>(row) < mModel.mResults.size())
        {
            const PresetResultRow& result = mModel.mResults[static_cast<std::size_t>(row)];
            display.mInstrumentName = result.mId.mName;
            display.mTypeLabel = result.mId.mFavorite ? "F " : "";
            display.mFavorite = row == mModel.mCurrentIndex;
        }
    }
    else
        display.mInstrumentName = node.EntryName(node.highlight);
    return display;
}

std::string PresetBrowserController::GetHardwareDisplayInfo(std::string& first, std::string& second)
{
    // Laid out as the tree operations show their position.
    const SBrowserRow display = GetBrowsingDisplay();
    first = display.mInstrumentName;
    second = display.mPresetName;
    return GetDisplayTextFor(display);
}

SBrowserRow PresetBrowserController::StartBrowsing()
{
    mStepRemainder = 0.0f;
    // In playlist mode the first call stays with the playlist and just sets mTreeBrowsing. A later
    // call, with that flag set, can leave the playlist for the tree if
    // RestartTreeBrowsingInPlaylist agrees.
    if (!IsPlaylistModeActive() || (mTreeBrowsing && RestartTreeBrowsingInPlaylist()))
    {
        if (mPlaylists != nullptr)
            mPlaylists->HighlightPlaylist(-1);
        if (IsPlaylistModeActive())
            mPlaylists->Deactivate();
        mTreeBrowsing = true;
        // With no position yet this enters the first root entry; an existing position climbs back
        // instead.
        GoBackInTree();
        const SBrowserRow display = GetBrowsingDisplay();
        Announce("Browsing " + display.mPresetName + ", " + display.mInstrumentName);
        if (IBrowserLoadingManager* manager = LoadingManager())
        {
            manager->SetControllerBrowseLevel(0.0f);
            manager->SendDisplayText(FormatParameterDisplay(BrowseItemDisplayEntry(display), true, false, 0));
        }
        return display;
    }
    mTreeBrowsing = true;
    return PlaylistDisplay();
}

SBrowserRow PresetBrowserController::BrowseTree(BrowseStep step)
{
    EnsureViewAttached();
    AccumulateStep(step);
    if (IsPlaylistModeActive())
    {
        // Preset rows are stepped when there is one song or the position has no children;
        // otherwise the step goes from song to song. Just the sign of mSteps counts here, so 3
        // moves as far as 1.
        const bool presetRows =
            mPlaylists->GetSongCount() == 1 || (mCurrentNode != nullptr && mCurrentNode->children.empty());
        if (step.mSteps > 0)
            presetRows ? mPlaylists->SelectNextPresetRow() : mPlaylists->SelectNextSong();
        else if (step.mSteps < 0)
            presetRows ? mPlaylists->SelectPreviousPresetRow() : mPlaylists->SelectPreviousSong();
        Announce(mPlaylists->GetSelectedSongName());
        return PlaylistDisplay();
    }
    if (IBrowserNavigationView* view = NavigationView())
        if (view->IsHomePageShowing())
        {
            view->EmitSignal("OpenGuiPageLibrary");
            view->EmitSignal("OpenGuiPageExplore");
        }
    MoveInTree(step.mSteps, 1);
    if (step.mSteps != 0)
        OnTreeCursorMoved();
    const SBrowserRow display = GetBrowsingDisplay();
    Announce(display.mInstrumentName);
    return display;
}

SBrowserRow PresetBrowserController::EnterTreeNode(bool apply)
{
    if (IsPlaylistModeActive())
    {
        mPlaylists->LoadSelectedRow();
        return PlaylistDisplay();
    }
    EnterTree(1, apply);
    const SBrowserRow display = GetBrowsingDisplay();
    // Capability 3 loads the first result on entering, but not for nodes directly below one named
    // "Root", where no value has been chosen yet. The display was taken before, so the load does
    // not alter what is returned.
    if (mControllerCapabilities[3] && mCurrentNode != nullptr && mCurrentNode->parent != nullptr &&
        mCurrentNode->parent->name != "Root")
        LoadFirstResult();
    return display;
}

SBrowserRow PresetBrowserController::BrowseBack()
{
    GoBackInTree();
    const SBrowserRow display = GetBrowsingDisplay();
    if (IBrowserLoadingManager* manager = LoadingManager())
        manager->SendDisplayText(FormatParameterDisplay(BrowseItemDisplayEntry(display), true, false, 0));
    return display;
}

SBrowserRow PresetBrowserController::StopBrowsing(bool closePanels)
{
    mTreeBrowsing = false;
    mStepRemainder = 0.0f;
    if (mCurrentNode != nullptr)
    {
        // The order matters: the refresh needs the position to find the views whose highlight it
        // takes off, and does nothing once mCurrentNode is null.
        mCurrentNode->highlight = -1;
        RefreshTreeViews();
        mCurrentNode = nullptr;
    }
    const bool playlist = IsPlaylistModeActive();
    SBrowserRow result;
    if (playlist)
    {
        result.mInstrumentName = mPlaylists->GetCurrentSongName();
        result.mPresetName = mPlaylists->GetCurrentPresetName();
    }
    else
        result = BrowseResults({0, 0.0f});
    // The counterpart of the 0.0f that StartBrowsing sends. Outside playlist mode the text of the
    // result then replaces the browsing text.
    SetReservedBrowserValue(1.0f);
    if (IBrowserLoadingManager* manager = LoadingManager(); manager != nullptr && !playlist)
        manager->SendDisplayText(GetDisplayTextFor(result));
    if (closePanels)
        CloseFilterPanels();
    return result;
}

void PresetBrowserController::SetReservedBrowserValue(float value)
{
    if (IBrowserLoadingManager* manager = LoadingManager())
        manager->SetControllerBrowseLevel(value);
}

bool PresetBrowserController::SelectTypeShortcut(std::int32_t previous, std::int32_t shortcut)
{
    // Choosing the same shortcut again switches it off: previous 3 and shortcut 3 give 0, so the
    // filters are cleared and none is set. Previous 3 and shortcut 5 select "Bass", the entry at
    // index 4.
    const std::int32_t code = shortcut == previous ? 0 : shortcut;
    if (IsPlaylistModeActive())
    {
        mPlaylists->Deactivate();
        if (IBrowserNavigationView* view = NavigationView())
        {
            view->EmitSignal("OpenGuiPageLibrary");
            view->EmitSignal("OpenGuiPageExplore");
        }
    }
    ClearAllFilters(false);
    if (code >= 1 && code <= 8)
        mTypesController.SetSelection({kTypeShortcuts[code - 1]}, false);
    else if (code == 9)
        mVariationsController.SetSelection({"Multi"}, false);
    // The announcement reads the selection back from the controllers, so nothing is announced when
    // no single name is selected.
    const std::vector<std::string> types = mTypesController.GetSelectedNames();
    const std::vector<std::string> variations = mVariationsController.GetSelectedNames();
    if (types.size() == 1)
        Announce("Select " + types.front());
    else if (variations.size() == 1)
        Announce("Select " + variations.front());
    OnFilterSelectionChanged();
    mActiveFilters.Rebuild();
    if (IBrowserLoadingManager* manager = LoadingManager())
        manager->SendCategoryToController(static_cast<float>(code));
    StepPreset(0);
    return true;
}

// Arrow keys count as handled in playlist mode even if nothing moves, as with the up key on row 0.
// Outside that mode the key is left to others.
bool PresetBrowserController::HandleArrowKey(std::int32_t key)
{
    if (!IsPlaylistModeActive())
        return false;
    if (key == kArrowDown)
    {
        mPlaylists->LoadNextPreset();
        return true;
    }
    if (key == kArrowUp)
    {
        const std::int32_t current = mPlaylists->GetCurrentRow();
        if (current > 0)
        {
            // A song row directly above means that the current row is the first of its song. The
            // position is put on the song row, and LoadPreviousPreset goes on from there. Any
            // other row above is loaded directly.
            if (mPlaylists->IsSongRow(current - 1))
            {
                mPlaylists->SetCurrentRow(current - 1);
                mPlaylists->LoadPreviousPreset();
            }
            else
                mPlaylists->LoadRow(current - 1, 0);
        }
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- display texts

ParameterDisplayEntry BrowseItemDisplayEntry(const SBrowserRow& item)
{
    // The fields are filled by position, so a change of their order in ParameterDisplayEntry must
    // be followed here.
    return {item.mInstrumentName, item.mPresetName, item.mTypeLabel, item.mFavorite};
}

std::string PresetBrowserController::GetBrowsedItemLabel(const SBrowserRow& /*row*/)
{
    return "Preset";
}

std::string PresetBrowserController::GetCurrentPresetDisplayText()
{
    // The name always gets the "*", since this text is about the current preset itself.
    const PresetDataId current = GetCurrentPresetId();
    return BuildDisplayPayload({{1, GetBrowsedItemLabel(SBrowserRow()) + ":"},
                                {2, "*" + current.mName},
                                {3, current.mSubtype},
                                {4, current.mFavorite ? "F " : ""}});
}

std::string PresetBrowserController::GetDisplayTextFor(const SBrowserRow& row)
{
    const PresetDataId current = GetCurrentPresetId();
    // The "*" marks a row whose name equals the current preset's. Other names get a space, so all
    // names start in the same column: "*Soft Pad" above " Warm Pad".
    return BuildDisplayPayload({{1, GetBrowsedItemLabel(row) + ":"},
                                {2, (row.mPresetName == current.mName ? "*" : " ") + row.mPresetName},
                                {3, row.mTypeLabel},
                                {4, row.mFavorite ? "F " : ""}});
}
} // namespace Veloran::JuceVeloranLib
