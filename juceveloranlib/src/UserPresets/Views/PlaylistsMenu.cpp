/*
 * Shows the controller's playlists as a stack of buttons and turns clicks, menu choices and drags
 * into controller calls. The menu registers itself with the controller, which can then call
 * Refresh; the items are only copies of name and index, so a changed list needs Refresh(true). Two
 * kinds of drag arrive here: the menu's own, started in OnMouseDrag, reorders playlists, while
 * presets from other components go into the playlist they are dropped on. For the second kind
 * itemDragMove, the timer and itemDropped share mHover, mOpened and mDragSource, which must be
 * cleared when the drag ends. Dialogs and pop-up menus answer later, so their callbacks hold
 * copied names.
 */
#include "juceveloranlib/src/UserPresets/Views/PlaylistsMenu.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultList.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistComponent.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistViewSupport.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
// juce::PopupMenu reports 0 when it is dismissed without a choice, so the ids start at 1 and 0
// falls to the default case in ShowItemMenu.
enum MenuItem
{
    kRenameItem = 1,
    kDuplicateItem = 2,
    kDeleteItem = 3,
    kExportItem = 4,
};
} // namespace

PlaylistDetailComponent::PlaylistDetailComponent(const std::string& name, std::string playlist, std::int32_t index)
    : Button(name, true), mPlaylist(std::move(playlist)), mIndex(index)
{
    // Reads the member, as the parameter has been moved from by now.
    SetText(mPlaylist);
}

PlaylistFileChooser& GetPlaylistFileChooser()
{
    // Handed out by reference, so assigning to the result replaces the chooser for every later
    // export. launchAsync returns at once: done runs after the caller has returned, so it must not
    // capture the caller's locals by reference.
    static PlaylistFileChooser chooser = [](const std::string& title, const std::string& startPath,
                                            const std::string& pattern, std::function<void(const std::string&)> done) {
        auto dialog = std::make_shared<juce::FileChooser>(juce::String::fromUTF8(title.c_str()),
                                                          juce::File(juce::String::fromUTF8(startPath.c_str())),
                                                          juce::String::fromUTF8(pattern.c_str()));
        const int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                          juce::FileBrowserComponent::warnAboutOverwriting;
        // The chooser lives until its answer has been handed on.
        dialog->launchAsync(flags, [dialog, done = std::move(done)](const juce::FileChooser& chosen) {
            const juce::Array<juce::File> files = chosen.getResults();
            done(files.isEmpty() ? std::string() : files.getFirst().getFullPathName().toStdString());
        });
    };
    return chooser;
}

PlaylistsMenu::PlaylistsMenu(const std::string& name, PlaylistController& controller, IPresetManager* presets)
    : UserPresetsViewBase(name), mController(controller), mPresets(presets)
{
    // Registered before the controller calls below, so that a refresh they cause can already reach
    // this menu.
    mController.SetPlaylistsMenu(this);
    if (!mController.GetCurrentPlaylist().empty())
    {
        ShowPlaylistsView();
        mController.SetPlaylistMode(true);
    }
    // Also brings the browser's "My Playlists" node up to the stored list.
    mController.RefreshPlaylistList();
}

PlaylistsMenu::~PlaylistsMenu()
{
    // The controller keeps a plain pointer to the menu. It is cleared only while it still names
    // this one: if a second menu registered before the first is destroyed, the second stays
    // registered.
    stopTimer();
    if (mController.GetPlaylistsMenu() == this)
        mController.SetPlaylistsMenu(nullptr);
}

std::unique_ptr<PlaylistsMenu> PlaylistsMenu::Create(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context)
{
    // RequirePlaylistController throws when there is no playlist controller, so no menu is ever
    // made without one. The colour read from the node is kept for the items that later rebuilds
    // create.
    const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    auto menu = std::make_unique<PlaylistsMenu>(name, RequirePlaylistController(context),
                                                builder != nullptr ? builder->GetPresetManager() : nullptr);
    menu->mItemColour = ReadPlaylistViewAttributes(*menu, node, context);
    return menu;
}

// With rebuildItems false the existing items stay and only their bounds and highlight are brought
// up to date, which is enough when the current playlist changed but the list did not. With true
// every item is made anew, so pointers to old items dangle afterwards.
void PlaylistsMenu::Refresh(bool rebuildItems)
{
    if (rebuildItems)
    {
        ClearItems();
        // A forced index counts the old items and could mean another playlist after the rebuild.
        mForcedHighlight = -1;
        const auto& playlists = mController.GetPlaylists();
        for (std::size_t i = 0; i < playlists.size(); ++i)
            AddPlaylistItem(*this,
                            std::make_unique<PlaylistDetailComponent>(GetName() + "_Item_" + std::to_string(i),
                                                                      playlists[i].name, static_cast<std::int32_t>(i)),
                            mItemColour);
    }
    UpdateChildrenBounds();
}

// Highlights one item whatever playlist is current; a negative index hands the choice back to the
// hover and the current playlist. Refresh(true) and a click on an item end it too.
void PlaylistsMenu::SetHighlightedIndex(int index)
{
    if (index == mForcedHighlight)
        return;
    mForcedHighlight = index;
    UpdateItemsState();
}

void PlaylistsMenu::ShowPlaylistsView()
{
    DeclarativeUI::EmitSignal(mOpenPlaylistsViewSignal);
}

// Three sources decide, the first that applies winning: the forced highlight, the item under a
// preset drag, then the current playlist. With mForcedHighlight 2 and mHover 0, only item 2 is
// lit. The current playlist is matched by name and only in playlist mode, so leaving that mode
// clears the highlight while the current name may remain.
bool PlaylistsMenu::IsItemSelected(std::int32_t index) const
{
    if (mForcedHighlight >= 0)
        return index == mForcedHighlight;
    // The playlist under a preset drag shows where the drop goes.
    if (mHover >= 0)
        return index == mHover;
    return mController.IsPlaylistMode() && !mController.GetCurrentPlaylist().empty() &&
           mController.GetPlaylist(index).name == mController.GetCurrentPlaylist();
}

void PlaylistsMenu::OpenItem(std::int32_t index)
{
    // Copied rather than referenced, so the name holds even if the controller changes its list
    // during the call. A playlist without a name is not opened.
    const std::string name = mController.GetPlaylist(index).name;
    if (!name.empty())
        mController.SetCurrentPlaylist(name);
    UpdateChildrenBounds();
}

void PlaylistsMenu::SelectPlaylistAt(std::int32_t index)
{
    // The index comes from outside the menu and may be out of date. With three playlists 0 to 2
    // pass, while -1 and 3 do nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= mController.GetPlaylists().size())
        return;
    OpenItem(index);
    Refresh(false);
}

void PlaylistsMenu::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    UserPresetsViewBase::InitAfterAllGUILoaded(root);
    Show();
    Refresh(true);
    // The constructor ran before CreateSignal could create this menu's signals, so the playlists
    // view is asked for again here. Selecting the row that is already selected passes the stored
    // selection to the controller once more, now that the GUI is loaded.
    if (mController.IsPlaylistMode())
    {
        DeclarativeUI::EmitSignal(mOpenPlaylistsViewSignal);
        mController.SelectRow(mController.GetSelectedRow());
    }
}

void PlaylistsMenu::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Every playlist uses the full font size. The menu takes the height of its stacked items; with
    // nothing stacked the height is 0 and the menu keeps its present size.
    const int height = StackItems([](std::int32_t) { return 1.0f; });
    if (height > 0 && height != getHeight())
        setSize(getWidth(), height);
    UpdateItemsState();
}

// Each signal is kept in a member that the emitting methods use; names not known here go on to the
// base class.
bool PlaylistsMenu::CreateSignal(const std::string& name)
{
    if (name == "OpenPlaylistsView")
        return DeclarativeUI::CreateNamedSignal(*this, name, mOpenPlaylistsViewSignal);
    if (name == "OpenAllSoundsView")
        return DeclarativeUI::CreateNamedSignal(*this, name, mOpenAllSoundsViewSignal);
    return UserPresetsViewBase::CreateSignal(name);
}

bool PlaylistsMenu::CreateSlot(const std::string& name)
{
    const DeclarativeUI::NamedSlot slot(*this, name);
    if (name == "ExitPlaylists")
        return slot.Void([this] {
            mController.SetPlaylistMode(false);
            // The refresh is posted, so it runs after the present call has finished. The
            // registered menu is fetched again then, because it may have changed or gone in the
            // meantime.
            if (mController.GetPlaylistsMenu() != nullptr)
                PostWhileAlive(*this, [this] {
                    if (IPlaylistsMenu* menu = mController.GetPlaylistsMenu())
                        menu->Refresh(false);
                });
        });
    // This and the next two slots read the current playlist when they fire, not when they are
    // created. With no current playlist the name is empty and the called method returns at once.
    if (name == "RenameCurrentPlaylist")
        return slot.Void([this] { RenamePlaylist(mController.GetCurrentPlaylist()); });
    if (name == "DeleteCurrentPlaylist")
        return slot.Void([this] { DeletePlaylist(mController.GetCurrentPlaylist()); });
    if (name == "ExportCurrentPlaylist")
        return slot.Void([this] { ExportPlaylist(mController.GetCurrentPlaylist()); });
    return UserPresetsViewBase::CreateSlot(name);
}

void PlaylistsMenu::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    // Clicks from components that are not items of this menu are ignored, which also covers a null
    // component.
    auto* item = dynamic_cast<PlaylistDetailComponent*>(component);
    if (item == nullptr || IndexOfItem(item) < 0)
        return;
    mForcedHighlight = -1;
    const bool menu = event.mods.isRightButtonDown();
    // Opening a playlist or its menu can lead to a rebuild that destroys the item, so it is
    // watched through a SafePointer for the use further down. A button release that ends a drag
    // does not open the playlist, otherwise reordering would also switch to the dragged one.
    const juce::Component::SafePointer<PlaylistDetailComponent> clicked(item);
    if (menu)
        ShowItemMenu(*item);
    else if (!event.mouseWasDraggedSinceMouseDown())
        OpenItem(item->GetIndex());
    UpdateItemsState();
    // The menu takes the pointer, so the item's hover look ends now: after the
    // state update, which gives a still-hovered item its hover colour again.
    if (menu && clicked != nullptr)
        clicked->mouseExit(event.getEventRelativeTo(clicked.getComponent()));
}

void PlaylistsMenu::ShowItemMenu(PlaylistDetailComponent& item)
{
    juce::PopupMenu menu;
    menu.addItem(kRenameItem, "Rename");
    menu.addItem(kDuplicateItem, "Duplicate");
    menu.addItem(kDeleteItem, "Delete");
    menu.addItem(kExportItem, "Export");
    // The menu answers after this method has returned, and a Refresh(true) may have destroyed the
    // item by then. So the callback holds the name by value and reaches the menu through a
    // SafePointer.
    const std::string playlist = item.GetPlaylistName();
    const juce::Component::SafePointer<PlaylistsMenu> alive(this);
    ShowMenuAt(menu, juce::PopupMenu::Options(), item, [alive, playlist](int result) {
        if (alive == nullptr)
            return;
        switch (result)
        {
        case kRenameItem:
            alive->RenamePlaylist(playlist);
            break;
        case kDuplicateItem:
            alive->DuplicatePlaylist(playlist);
            break;
        case kDeleteItem:
            alive->DeletePlaylist(playlist);
            break;
        case kExportItem:
            alive->ExportPlaylist(playlist);
            break;
        default:
            // Nothing was chosen: the toggle states are set again from IsItemSelected.
            alive->UpdateItemsState();
            break;
        }
    });
}

void PlaylistsMenu::RenamePlaylist(const std::string& name)
{
    if (name.empty())
        return;
    // The callback answers an empty text for success and the controller's error otherwise. It
    // holds the old name by value, so the playlist named when the question opened is renamed even
    // if another becomes current before the answer.
    AskPlaylistName(*this, *this, "Rename Playlist", kRenameGlyph, name, [this, name](const std::string& entered) {
        std::string error;
        return mController.RenamePlaylist(name, entered, error) ? std::string() : error;
    });
}

void PlaylistsMenu::DuplicatePlaylist(const std::string& name)
{
    if (name.empty())
        return;
    // The entry starts with the source's own name; the controller decides whether the entered one
    // is accepted and gives the error if not.
    AskPlaylistName(*this, *this, "Duplicate Playlist", kRenameGlyph, name, [this, name](const std::string& entered) {
        std::string error;
        return mController.DuplicatePlaylist(name, entered, error) ? std::string() : error;
    });
}

void PlaylistsMenu::DeletePlaylist(const std::string& name)
{
    if (name.empty())
        return;
    // The name is captured when the question is asked, so a confirmation deletes the playlist the
    // text names, whatever is current by then.
    ConfirmInPopup(*this, *this, "Delete", "Are you sure you want to delete " + name + " ?", [this, name] {
        mController.DeletePlaylist(name);
        if (!mController.GetCurrentPlaylist().empty())
            DeclarativeUI::EmitSignal(mOpenAllSoundsViewSignal);
    });
}

void PlaylistsMenu::ExportPlaylist(const std::string& name)
{
    if (name.empty())
        return;
    // The pop-up goes up before the file dialog and stays until the dialog's callback hides it or
    // turns it into the error. Without a pop-up the export still runs, but shows no message.
    MessagePopup* popup = mMessagePopup;
    if (popup != nullptr)
    {
        popup->Reset();
        popup->SetTitle("Export Playlist");
        popup->SetMessage("Exporting, please wait . . .");
        popup->SetButton(
            0, "Please wait", [] { return false; }, false, false);
        popup->Show();
    }
    // The dialog starts in the documents folder with the playlist's name as the file name: "Live"
    // suggests Documents/Live.
    const juce::File start = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                                 .getChildFile(juce::String::fromUTF8(name.c_str()));
    const juce::Component::SafePointer<PlaylistsMenu> alive(this);
    GetPlaylistFileChooser()("Export Playlist " + name, start.getFullPathName().toStdString(), "*.vplst",
                             [alive, name](const std::string& path) {
                                 if (alive == nullptr)
                                     return;
                                 // Looked up again through the live menu, since the answer can
                                 // come long after the call. An empty path means the user
                                 // cancelled; it is tested first, so Export is not called and the
                                 // pop-up just closes, as after a successful export.
                                 MessagePopup* shown = alive->mMessagePopup;
                                 if (path.empty() || alive->mController.Export(name, path, name))
                                 {
                                     if (shown != nullptr)
                                         shown->Hide();
                                     return;
                                 }
                                 // The waiting pop-up turns into the error; it stays open.
                                 if (shown != nullptr)
                                 {
                                     shown->Reset();
                                     shown->SetTitle("Error");
                                     shown->SetMessage("An error occured while exporting the bank.");
                                     shown->Show();
                                 }
                             });
}

// ---- Presets dropped on a playlist --------------------------------------------------------------

bool PlaylistsMenu::isInterestedInDragSource(const SourceDetails& details)
{
    // The menu's own drags carry the menu itself as source, not the item, and this comparison is
    // how the drag methods tell them from preset drags. A source that has been destroyed is null
    // and is refused by the cast.
    return details.sourceComponent.get() == this ||
           dynamic_cast<IPresetDragSource*>(details.sourceComponent.get()) != nullptr;
}

// The upper half of an item means before it, the lower half behind it. With three items 20 high
// stacked from 0, y 5 gives -1, y 25 gives 0, y 35 gives 1 and y 70 gives 2.
std::int32_t PlaylistsMenu::InsertionIndexAt(juce::Point<int> at) const
{
    bool first = true;
    int previousBottom = 0;
    std::int32_t last = -1;
    for (std::size_t k = 0; k < mItems.size(); ++k)
    {
        const Button& item = *mItems[k];
        if (!item.isVisible())
            continue;
        const auto i = static_cast<std::int32_t>(k);
        const juce::Rectangle<int> b = item.getBounds();
        // An item's zone begins where the previous visible one ended, so a gap between two items
        // belongs to the lower one and leaves no dead strip.
        const int top = first ? b.getY() : previousBottom;
        if (at.x >= b.getX() && at.x < b.getRight() && at.y >= top && at.y < b.getBottom())
            return at.y < b.getY() + b.getHeight() / 2 ? i - 1 : i;
        first = false;
        previousBottom = b.getBottom();
        last = i;
    }
    // Below the last visible item the playlist goes to the end, whatever x is. Beside the items,
    // above the first one or in an empty list the answer is -2.
    if (last >= 0 && (at.y >= getHeight() || at.y >= previousBottom))
        return last;
    return -2;
}

void PlaylistsMenu::OnMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    auto* item = dynamic_cast<PlaylistDetailComponent*>(component);
    const std::int32_t c = IndexOfItem(item);
    // Small movements within the threshold still count as a click.
    if (c < 0 || juce::roundToInt(event.getDistanceFromDragStart()) <= PlaylistComponent::kDragThreshold)
        return;
    // Drag events keep coming while the button is held, so a drag already under way must not be
    // started again.
    juce::DragAndDropContainer* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr || container->isDragAndDropActive())
        return;
    // itemDropped reads the anchor to learn which playlist was dragged, as the drag itself names
    // only the menu.
    mSelection = {c};
    mAnchor = c;
    UpdateItemsState();
    // With the pointer at (10, 6) in an item 24 high the offset is (-10, -30), which holds the
    // image above the pointer.
    const juce::MouseEvent local = event.getEventRelativeTo(item);
    const juce::Point<int> offset(-local.x, -(item->getHeight() + local.y));
    container->startDragging(kDragDescription, this, juce::ScaledImage(MakeRowsDragImage({item})), false, &offset);
}

// Gives the visible item under the point itself, with no halves as in InsertionIndexAt, because
// presets go into a playlist and not between two. -1 means no item.
std::int32_t PlaylistsMenu::ItemIndexAt(juce::Point<int> at) const
{
    for (std::size_t k = 0; k < mItems.size(); ++k)
        if (mItems[k]->isVisible() && mItems[k]->getBounds().contains(at))
            return static_cast<std::int32_t>(k);
    return -1;
}

void PlaylistsMenu::ResetSourceCursor()
{
    // Undoes the copy cursor set in itemDragMove. The source may have been destroyed during the
    // drag, which leaves the SafePointer null.
    if (mDragSource != nullptr)
        mDragSource->setMouseCursor(juce::MouseCursor::NormalCursor);
}

void PlaylistsMenu::itemDragEnter(const SourceDetails&)
{
    mHover = -1;
    UpdateItemsState();
}

void PlaylistsMenu::itemDragMove(const SourceDetails& details)
{
    if (details.sourceComponent.get() == this)
    {
        // The line is drawn at the gap the drop would use: -1 puts it at the top, 0 under the
        // first item, and -2 hides it.
        const std::int32_t i = InsertionIndexAt(details.localPosition);
        if (i >= static_cast<std::int32_t>(mItems.size()) || i < -1)
            GetDraggingLine().setVisible(false);
        else if (i < 0)
            ShowDraggingLine(0);
        else
            ShowDraggingLine(GetItem(i)->getBottom());
        return;
    }
    const std::int32_t j = ItemIndexAt(details.localPosition);
    if (j < 0)
    {
        // Off the items the waiting timer must stop, or it would fire for a playlist the pointer
        // has left.
        stopTimer();
        mHover = -1;
        UpdateItemsState();
        return;
    }
    if (j == mOpened)
        return;
    mHover = j;
    UpdateItemsState();
    mDragSource = details.sourceComponent.get();
    // Every move restarts the rest.
    startTimer(kHoverOpenMs);
    if (mDragSource != nullptr)
        mDragSource->setMouseCursor(juce::MouseCursor::CopyingCursor);
}

void PlaylistsMenu::timerCallback()
{
    // A juce::Timer repeats until stopped, and one rest should open the playlist once. mOpened
    // then keeps itemDragMove from starting another rest while the drag stays on that item.
    stopTimer();
    if (mHover < 0 || mDragSource == nullptr)
        return;
    mOpened = mHover;
    OpenItem(mHover);
}

void PlaylistsMenu::itemDragExit(const SourceDetails&)
{
    // Leaving ends both kinds of drag, so the line, timer, cursor and hover are all reset. With
    // mOpened back at -1, a drag that returns can open the same playlist again.
    GetDraggingLine().setVisible(false);
    stopTimer();
    ResetSourceCursor();
    mHover = -1;
    mOpened = -1;
    UpdateItemsState();
}

void PlaylistsMenu::itemDropped(const SourceDetails& details)
{
    // JUCE may send no itemDragExit after a drop, so the clean-up is done here too. The timer goes
    // first, so that it cannot open a playlist after the drop.
    stopTimer();
    ResetSourceCursor();
    mOpened = -1;
    if (details.sourceComponent.get() == this)
    {
        GetDraggingLine().setVisible(false);
        const std::int32_t to = InsertionIndexAt(details.localPosition);
        // The anchor is a position in the list, while MovePlaylist takes the idx stored in the
        // playlist. -1 is a valid target, the front of the list; -2 moves nothing.
        if (to >= -1 && mAnchor >= 0 && static_cast<std::size_t>(mAnchor) < mController.GetPlaylists().size())
            mController.MovePlaylist(mController.GetPlaylist(mAnchor).idx, to);
        return;
    }
    // The drop point names the playlist even when no move came before it.
    const std::int32_t target = mHover >= 0 ? mHover : ItemIndexAt(details.localPosition);
    auto* source = dynamic_cast<IPresetDragSource*>(details.sourceComponent.get());
    // Checked against the controller's list and not the items, which may lag behind it. An index
    // out of range gives an empty name, and the drop then does nothing.
    const std::string playlist = target >= 0 && static_cast<std::size_t>(target) < mController.GetPlaylists().size()
                                     ? mController.GetPlaylist(target).name
                                     : std::string();
    if (source != nullptr && !playlist.empty())
    {
        if (dynamic_cast<PlaylistComponent*>(details.sourceComponent.get()) != nullptr)
        {
            // The rows the panel copied when its drag started go to the end.
            std::vector<PlaylistController::Song> songs;
            // CreateSong runs only when the songs were loaded and there are none: with three songs
            // the rows are pasted straight away. If creating the song fails, the error is shown
            // and nothing is pasted.
            std::string error;
            // A playlist without songs gets one to take the rows.
            if (mController.LoadSongs(playlist, songs) && songs.empty() &&
                !mController.CreateSong(playlist, "New Song", error))
                ShowMessagePopup("Error", error);
            else
                mController.PasteCopiedElements(-2, playlist);
        }
        else
        {
            std::vector<PresetData> presets;
            // Presets the source prepared beforehand are used up: swapped out without a copy and
            // the flag cleared, so the next drag cannot deliver them again. Otherwise the source
            // is asked for them now.
            if (source->mHasPreparedPresets)
            {
                presets.swap(source->mPreparedPresets);
                source->mHasPreparedPresets = false;
            }
            else
                presets = source->GetDraggedPresetsData();
            std::vector<PresetDataId> records;
            for (const PresetData& preset : presets)
            {
                // The event's name is spelt as the statistics server knows it.
                if (mPresets != nullptr)
                    mPresets->SendStatsEvent("Preset", "DropInPlaylsit", preset.mId.ToJson(), 1);
                records.push_back(preset.mId);
            }
            // All the presets go to the controller in one call, in the order of the drag; an empty
            // drag makes no call.
            if (!records.empty())
                mController.AddPresetsToLastSong(records, playlist);
        }
    }
    mHover = -1;
    UpdateItemsState();
}
} // namespace Veloran::JuceVeloranLib
