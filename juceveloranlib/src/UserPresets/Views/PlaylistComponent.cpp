/*
 * Shows the current playlist's songs and presets as a column of buttons and turns clicks, keys,
 * menus and drags into PlaylistController calls. Rebuild makes one item per controller row in the
 * same order, so an item index is also a row index; selection, anchor, highlight and drop
 * positions depend on that. Edits go to the controller, whose OnPlaylistReloaded callback rebuilds
 * the items. A drag starts in OnMouseDrag, is followed by itemDragMove and moved, and ends in
 * itemDropped or itemDragExit, with mDragOver set in between.
 */
#include "juceveloranlib/src/UserPresets/Views/PlaylistComponent.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistViewSupport.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <cmath>
#include <set>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
// The ids start at 1 because JUCE reports 0 for a menu dismissed without a choice.
enum RowMenuItem
{
    kCopyItem = 1,
    kRenameItem = 2,
    kPasteItem = 3,
    kDeleteItem = 4,
    kDuplicateItem = 5,
};

// These numbers overlap with RowMenuItem, so a result must be read by the handler of the menu it
// came from.
enum PlaylistMenuItem
{
    kRenamePlaylistItem = 1,
    kSavePlaylistAsItem = 2,
    kExportPlaylistItem = 3,
    kDeletePlaylistItem = 4,
};

// The result of a controller edit as the naming pop-ups take it.
std::string ErrorOf(bool done, const std::string& error)
{
    // An empty string means success to the pop-up, so a failure must never produce one: a failed
    // edit without a text becomes "The operation failed.".
    return done ? std::string() : (error.empty() ? std::string("The operation failed.") : error);
}
} // namespace

SongDetailComponent::SongDetailComponent(const std::string& name, PlaylistController::Song song)
    : Button(name, true), mSong(std::move(song))
{
    // Reads the member, because the parameter has been moved from by now.
    SetText(mSong.name);
}

PresetsDetailComponent::PresetsDetailComponent(const std::string& name, PlaylistController::Preset preset,
                                               juce::Colour grey)
    : Button(name, true), mPreset(std::move(preset)), mGrey(grey)
{
    // The title gives the row a name for accessibility; the visible columns are drawn in paint.
    setTitle(juce::String::fromUTF8(mPreset.name.c_str()));
}

void PresetsDetailComponent::paint(juce::Graphics& g)
{
    // The base paints first, so that the columns end up on top of the button's background.
    Button::paint(g);
    // Number, name and type in columns; the last third stays empty.
    const int offset = static_cast<int>(mTextX * static_cast<float>(getWidth()));
    // With a width of 400 and mTextX at 0.25 the offset is 100, the usable width 200 and a column
    // (200 - 30) / 3 = 56 pixels: the number starts at 100, the name at 130 and the type at 186.
    const int usable = getWidth() - 2 * offset;
    const int column = (usable - 30) / 3;
    const juce::Justification justification(mJustification);
    g.setFont(mFont);
    g.setColour(mGrey);
    // idx counts from zero, the display from one.
    g.drawText(juce::String(mPreset.idx + 1), offset, 0, 30, getHeight(), justification, true);
    g.setColour(mTextColour);
    g.drawText(juce::String::fromUTF8(mPreset.name.c_str()), offset + 30, 0, column, getHeight(), justification, true);
    g.setColour(mGrey);
    g.drawText(juce::String::fromUTF8(mPreset.type.c_str()), offset + 30 + column, 0, column, getHeight(),
               justification, true);
}

PlaylistComponent::PlaylistComponent(const std::string& name, PlaylistController& controller)
    : UserPresetsViewBase(name), mController(controller)
{
    // The controller calls the panel back from now on. The destructor has to take it off the list
    // again, so the controller must outlive the panel.
    mController.AddView(this);
    // Without keyboard focus keyPressed would not be reached.
    setWantsKeyboardFocus(true);
}

PlaylistComponent::~PlaylistComponent()
{
    mController.RemoveView(this);
}

std::unique_ptr<PlaylistComponent> PlaylistComponent::Create(const XmlTools::Node* node, const std::string& name,
                                                             DeclarativeUI::UIBuilderContext& context)
{
    auto panel = std::make_unique<PlaylistComponent>(name, RequirePlaylistController(context));
    // The item colour comes back from the attribute reader and is kept, because Rebuild needs it
    // for each new item.
    panel->mItemColour = ReadPlaylistViewAttributes(*panel, node, context);
    return panel;
}

void PlaylistComponent::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    UserPresetsViewBase::InitAfterAllGUILoaded(root);
    Show();
    mZoomable =
        root != nullptr ? dynamic_cast<ZoomableComponent*>(root->FindChild("Playlist Zoomable", true)) : nullptr;
    // A null root ends here as well, which is why root can be used below without another check.
    if (mZoomable == nullptr)
        throw std::runtime_error("Mandatory component User Presets Zoomable not found");
    mNameLabel = root->FindChild("Current Playlist Name", true);
    mInfoLabel = root->FindChild("Current Playlist Info", true);
    // Comes last, as it fills the labels found just above and lays out with the base's minimum
    // height component.
    Rebuild();
}

// Replaces the items with new ones from the controller's rows. Item pointers taken before the call
// must not be used after it.
void PlaylistComponent::Rebuild()
{
    ClearItems();
    // The labels are optional: a GUI without them still lists the rows.
    if (mNameLabel != nullptr)
    {
        mNameLabel->SetText(mController.GetCurrentPlaylist());
        mNameLabel->repaint();
    }
    if (mInfoLabel != nullptr)
    {
        mInfoLabel->SetText(mController.GetCurrentPlaylistInfo());
        mInfoLabel->repaint();
    }
    const std::string base = GetName() + "_Item_";
    const auto& rows = mController.GetRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const std::string name = base + std::to_string(i);
        if (rows[i].isSong)
            AddPlaylistItem(*this, std::make_unique<SongDetailComponent>(name, rows[i].song), mItemColour);
        else
            AddPlaylistItem(*this, std::make_unique<PresetsDetailComponent>(name, rows[i].preset, mTextGreyColour),
                            mItemColour);
    }
    OnCurrentRowChanged(mController.GetCurrentRow());
    UpdateItemsState();
    UpdateChildrenBounds();
}

// The panel sets its own height from its content. Six rows of 85 pixels give 510; a minimum
// component 600 pixels high raises that to 600, and without one the lower limit is 10. Song rows
// get a font 1.3 times as large, not a taller row.
void PlaylistComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int sum = StackItems([this](std::int32_t i) { return KindOf(GetItem(i)) == kSongs ? 1.3f : 1.0f; });
    const DeclarativeUI::SmartComponent* minimum = GetMinimumHeightComponent();
    const int height = std::max(sum, minimum != nullptr ? minimum->getHeight() : 10);
    if (height != getHeight())
        setSize(getWidth(), height);
    repaint();
}

void PlaylistComponent::OnPlaylistReloaded()
{
    Rebuild();
}

void PlaylistComponent::OnCurrentRowChanged(std::int32_t row)
{
    // A row outside the items, such as -1, switches every item off.
    for (std::size_t i = 0; i < mItems.size(); ++i)
        mItems[i]->SetToggleState(static_cast<std::int32_t>(i) == row);
    repaint();
}

// Leaves the view alone when the row is wholly visible, otherwise centres it. A row at 1000 with a
// height of 80 has its centre at 1040; in a view 400 high the position becomes 840. Rows near the
// top are held at 0.
void PlaylistComponent::ScrollToRow(std::int32_t row)
{
    Button* item = GetItem(row);
    if (item == nullptr || mZoomable == nullptr)
        return;
    juce::Viewport& viewport = mZoomable->GetViewport();
    const juce::Rectangle<int> area = viewport.getViewArea();
    if (item->getY() >= area.getY() && item->getBottom() <= area.getBottom())
        return;
    const int centre = item->getY() + item->getHeight() / 2;
    viewport.setViewPosition(0, std::max(0, centre - area.getHeight() / 2));
}

// Replaces the selection with the controller's row. A negative row clears selection, anchor and
// kind together, so the three keep agreeing.
void PlaylistComponent::OnSelectedRowChanged(std::int32_t row)
{
    mSelection.clear();
    if (row >= 0)
        mSelection.insert(row);
    mAnchor = row;
    mKind = row < 0 ? kNothing : (mController.IsSongRow(row) ? kSongs : kPresets);
    UpdateItemsState();
}

bool PlaylistComponent::IsItemSelected(std::int32_t index) const
{
    // The song highlighted during a foreign drag looks selected without entering mSelection, so
    // the drag leaves the user's selection untouched.
    return index == mHighlight || mSelection.count(index) != 0;
}

void PlaylistComponent::OpenItem(std::int32_t index)
{
    mController.LoadRow(index, false);
}

std::int32_t PlaylistComponent::KindOf(const Button* item)
{
    // A null item, as GetItem gives for an index outside the items, falls through both casts to
    // kNothing. The range loops rely on this.
    if (dynamic_cast<const SongDetailComponent*>(item) != nullptr)
        return kSongs;
    return dynamic_cast<const PresetsDetailComponent*>(item) != nullptr ? kPresets : kNothing;
}

std::int32_t PlaylistComponent::GreatestSelected() const
{
    // The set is ordered, so its last element is the greatest row.
    return mSelection.empty() ? -1 : *mSelection.rbegin();
}

// A right click outside the selection moves the anchor but keeps the selection, and the command
// then applies to the clicked row alone: selection {2, 3} with anchor 5 gives {5}, with anchor 3
// it gives {2, 3}.
std::set<std::int32_t> PlaylistComponent::TargetRows() const
{
    // No anchor (a Ctrl-click took a row out): the selection stands for itself.
    if (mAnchor < 0 || mSelection.count(mAnchor) != 0)
        return mSelection;
    return {mAnchor};
}

void PlaylistComponent::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    // The release that ends a drag over the panel comes before the drop: the
    // dragged selection must reach the drop whole.
    if (mDragOver != 0)
        return;
    auto* item = dynamic_cast<Button*>(component);
    const std::int32_t c = IndexOfItem(item);
    if (c < 0)
        return;
    const std::int32_t a = KindOf(item);
    const bool right = event.mods.isRightButtonDown();
    bool load = false;
    // Shift selects from the anchor to the clicked row, both included, in either direction, and
    // skips rows of another kind. With presets at 1, 2 and 4 and a song at 3, anchor 1 and a click
    // on 4 give {1, 2, 4}. Ctrl held as well keeps what was selected before.
    if (event.mods.isShiftDown() && mAnchor >= 0)
    {
        const std::int32_t before = mKind;
        if (!event.mods.isCtrlDown())
            mSelection.clear();
        const std::int32_t step = c >= mAnchor ? 1 : -1;
        for (std::int32_t i = mAnchor;; i += step)
        {
            if (KindOf(GetItem(i)) == before)
                mSelection.insert(i);
            if (i == c)
                break;
        }
        mKind = a;
        mAnchor = c;
    }
    else if (event.mods.isCtrlDown())
    {
        // Ctrl adds a row, or takes out one already selected. A row of another kind first empties
        // the selection, so this path does not mix songs with presets. A right click does not take
        // a row out, since the menu is about to act on it.
        if (mSelection.count(c) == 0 || right)
        {
            if (mKind != a)
                mSelection.clear();
            mSelection.insert(c);
            mAnchor = c;
            mKind = a;
        }
        else
        {
            mSelection.erase(c);
            // With no anchor TargetRows answers the remaining selection, and Rename is disabled in
            // the menu.
            mAnchor = -1;
        }
    }
    else if (!right)
    {
        // Skipped when the selection is exactly {c} already. With {2, 3} selected, a click on 3
        // leaves {3}.
        if (!(mSelection.size() < 2 && mSelection.count(c) != 0))
            mSelection = {c};
        mAnchor = c;
        mKind = a;
        // Only presets load, and not on the release that ends a drag.
        load = a == kPresets && !event.mouseWasDraggedSinceMouseDown();
    }
    else
    {
        // An existing selection survives a right click even if the clicked row is outside it; the
        // anchor set below then tells TargetRows which row is meant.
        if (mSelection.empty())
            mSelection = {c};
        mAnchor = c;
        mKind = a;
    }
    if (mSelection.empty())
        mKind = kNothing;
    // The items are refreshed before the menu opens, so the user sees what it applies to. Loading
    // comes last, and nothing after it touches the item.
    UpdateItemsState();
    if (right)
        ShowRowMenu(*item);
    else if (load)
        OpenItem(c);
}

void PlaylistComponent::OnMouseDoubleClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    const std::int32_t index = IndexOfItem(component);
    // Posted, so that the rename starts after the item's mouse callback has returned. The index is
    // captured rather than the item, which a rebuild could have replaced by then.
    if (index >= 0)
        PostWhileAlive(*this, [this, index] { RenameItem(index); });
}

void PlaylistComponent::OnMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (dynamic_cast<SongDetailComponent*>(component) != nullptr)
        DeclarativeUI::EmitSignal(mNewTooltipMessageSignal, std::string("Drag & Drop presets from the presets list"));
}

void PlaylistComponent::OnMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (dynamic_cast<SongDetailComponent*>(component) != nullptr)
        DeclarativeUI::EmitSignal(mNewTooltipMessageSignal, std::string());
}

// Offers Copy and Duplicate for presets, not for songs. The menu answers later, when a rebuild may
// have replaced the item or the panel may be gone: the callback therefore holds a safe pointer and
// row indices, not the item reference.
void PlaylistComponent::ShowRowMenu(Button& item)
{
    const bool clipboard = !mController.GetClipboard().empty();
    // Paste goes below the clicked row.
    const std::int32_t paste = clipboard ? IndexOfItem(&item) : -2;
    juce::PopupMenu menu;
    menu.addItem(kRenameItem, "Rename", mAnchor != -1);
    if (mKind == kPresets)
        menu.addItem(kCopyItem, "Copy", !mSelection.empty());
    menu.addItem(kPasteItem, "Paste", clipboard && paste >= -1);
    menu.addItem(kDeleteItem, "Delete", !mSelection.empty());
    if (mKind == kPresets)
        menu.addItem(kDuplicateItem, "Duplicate", !mSelection.empty());
    const std::int32_t clicked = IndexOfItem(&item);
    const juce::Component::SafePointer<PlaylistComponent> alive(this);
    ShowMenuAt(menu, juce::PopupMenu::Options(), item, [alive, clicked, paste](int result) {
        if (alive == nullptr)
            return;
        switch (result)
        {
        case kCopyItem:
            alive->Copy();
            break;
        case kRenameItem:
            alive->RenameItem(clicked);
            break;
        case kPasteItem:
            if (paste >= -1)
                PostWhileAlive(*alive, [alive, paste] { alive->PasteAt(paste); });
            break;
        case kDeleteItem:
            alive->ConfirmDeletion();
            break;
        case kDuplicateItem:
            if (!alive->mSelection.empty())
                PostWhileAlive(*alive, [alive] { alive->Duplicate(); });
            break;
        // Also reached when the menu is dismissed without a choice.
        default:
            alive->UpdateItemsState();
            break;
        }
    });
}

void PlaylistComponent::Copy()
{
    const std::set<std::int32_t> rows = TargetRows();
    // With no target rows the controller's clipboard keeps its earlier content.
    if (!rows.empty())
        mController.CopyRows(rows);
}

void PlaylistComponent::PasteAt(std::int32_t position)
{
    // The playlist is reported as modified only when something was pasted.
    if (mController.PasteCopiedElements(position, std::string()))
        mController.OnPlaylistModified(mController.GetCurrentPlaylist());
}

void PlaylistComponent::Duplicate()
{
    // The position is taken before anything is copied or pasted: with {2, 4} selected the copies
    // go below row 4. Duplicating goes through Copy, so it replaces the clipboard.
    const std::int32_t position = GreatestSelected();
    Copy();
    PasteAt(position);
}

void PlaylistComponent::ConfirmDeletion()
{
    if (mSelection.empty())
        return;
    // Rows and kind are fixed when the question is asked, so a selection that changes while the
    // pop-up is open cannot alter what gets deleted. Two preset rows are announced as "2 Presets".
    const std::set<std::int32_t> rows = TargetRows();
    const std::size_t n = rows.size();
    std::string noun = mKind == kPresets ? "Preset" : "Song";
    if (n > 1)
        noun += "s";
    const std::int32_t kind = mKind;
    ConfirmInPopup(*this, *this, "Delete", "Are you sure you want to delete " + std::to_string(n) + " " + noun + " ?\n",
                   [this, rows, kind] {
                       if (kind == kPresets)
                           mController.DeletePresets(rows);
                       else
                           mController.DeleteSongs(rows);
                       mController.OnPlaylistModified(mController.GetCurrentPlaylist());
                   });
}

// The pop-up answers later, so the callbacks identify the entry by playlist and old name, for a
// preset also by uuid, and not by a row index that may have shifted. An index outside the items
// gives null and nothing happens.
void PlaylistComponent::RenameItem(std::int32_t index)
{
    Button* item = GetItem(index);
    const std::string playlist = mController.GetCurrentPlaylist();
    if (auto* song = dynamic_cast<SongDetailComponent*>(item))
    {
        const std::string old = song->GetSong().name;
        AskPlaylistName(*this, *this, "Rename Song", kRenameGlyph, old,
                        [this, playlist, old](const std::string& entered) {
                            std::string error;
                            return ErrorOf(mController.RenameSong(playlist, old, entered, error), error);
                        });
    }
    else if (auto* preset = dynamic_cast<PresetsDetailComponent*>(item))
    {
        const PlaylistController::Preset record = preset->GetPreset();
        AskPlaylistName(*this, *this, "Rename preset", kRenameGlyph, record.name,
                        [this, playlist, record](const std::string& entered) {
                            std::string error;
                            if (!mController.RenamePreset(playlist, record.name, record.uuid, entered, error))
                                return ErrorOf(false, error);
                            // Announced only for the preset of the current row; renaming another
                            // row concerns just the list.
                            if (record.uuid == mController.GetCurrentPresetRow().uuid)
                                DeclarativeUI::EmitSignal(mRenamePresetDoneSignal, entered);
                            return std::string();
                        });
    }
}

void PlaylistComponent::CreateNewSong()
{
    // The playlist's name is captured now, so the song goes into this playlist even if another is
    // opened while the pop-up waits.
    const std::string playlist = mController.GetCurrentPlaylist();
    if (playlist.empty())
        return;
    AskPlaylistName(*this, *this, "New Song", kNewItemGlyph, "New Song", [this, playlist](const std::string& entered) {
        std::string error;
        return ErrorOf(mController.CreateSong(playlist, entered, error), error);
    });
}

void PlaylistComponent::SavePlaylistAs()
{
    const std::string playlist = mController.GetCurrentPlaylist();
    if (playlist.empty())
        return;
    // The pop-up starts with the playlist's present name as its suggestion.
    AskPlaylistName(*this, *this, "Save Playlist As", kNewItemGlyph, playlist,
                    [this, playlist](const std::string& entered) {
                        std::string error;
                        return ErrorOf(mController.DuplicatePlaylist(playlist, entered, error), error);
                    });
}

// Only Save Playlist As is carried out here; the other three entries are passed on as signals. The
// safe pointer covers a panel deleted while the menu is open.
void PlaylistComponent::ShowPlaylistMenu()
{
    juce::PopupMenu menu;
    menu.addItem(kRenamePlaylistItem, "Rename Playlist");
    menu.addItem(kSavePlaylistAsItem, "Save Playlist As");
    menu.addItem(kExportPlaylistItem, "Export Playlist");
    menu.addItem(kDeletePlaylistItem, "Delete Playlist");
    const juce::Component::SafePointer<PlaylistComponent> alive(this);
    ShowMenuAt(menu, juce::PopupMenu::Options(), *this, [alive](int result) {
        if (alive == nullptr)
            return;
        switch (result)
        {
        case kRenamePlaylistItem:
            DeclarativeUI::EmitSignal(alive->mRenamePlaylistSignal);
            break;
        case kSavePlaylistAsItem:
            alive->SavePlaylistAs();
            break;
        case kExportPlaylistItem:
            DeclarativeUI::EmitSignal(alive->mExportPlaylistSignal);
            break;
        case kDeletePlaylistItem:
            DeclarativeUI::EmitSignal(alive->mDeletePlaylistSignal);
            break;
        default:
            break;
        }
    });
}

// Returns true for keys it uses up. The arrows need a current row but no selection; the keys after
// them need a selection.
bool PlaylistComponent::keyPressed(const juce::KeyPress& key)
{
    const std::int32_t current = mController.GetCurrentRow();
    if (key.getKeyCode() == juce::KeyPress::downKey && current != -1)
    {
        mController.LoadNextPreset();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::upKey && current != -1)
    {
        if (current > 0)
        {
            // A song row holds no preset to load, so the current row is put on it and the step
            // back continues from there. With a song at row 2 and row 3 current, row 2 becomes
            // current before the previous preset is requested.
            if (mController.IsSongRow(current - 1))
            {
                mController.SetCurrentRow(current - 1);
                mController.LoadPreviousPreset();
            }
            else
                mController.LoadRow(current - 1, false);
        }
        // Up on the first row does nothing but still counts as handled.
        return true;
    }
    if (mSelection.empty())
        return false;
    const juce::ModifierKeys mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::deleteKey && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
    {
        ConfirmDeletion();
        return true;
    }
    if (mods.isCtrlDown())
    {
        // Some key presses carry no text character, so the key code stands in for it; the lower
        // case makes both forms comparable.
        const juce::juce_wchar c = juce::CharacterFunctions::toLowerCase(
            key.getTextCharacter() != 0 ? key.getTextCharacter() : static_cast<juce::juce_wchar>(key.getKeyCode()));
        if (c == 'c')
        {
            Copy();
            return true;
        }
        if (c == 'v')
        {
            // Read now and not in the posted call, so a later change of selection does not move
            // the paste.
            const std::int32_t position = GreatestSelected();
            PostWhileAlive(*this, [this, position] { PasteAt(position); });
            return true;
        }
        if (c == 'd')
        {
            PostWhileAlive(*this, [this] { Duplicate(); });
            return true;
        }
    }
    return false;
}

bool PlaylistComponent::CreateSignal(const std::string& name)
{
    if (name == "ItemDropped")
        return DeclarativeUI::CreateNamedSignal(*this, name, mItemDroppedSignal);
    if (name == "RenamePresetDone")
        return DeclarativeUI::CreateNamedSignal(*this, name, mRenamePresetDoneSignal);
    if (name == "RenamePlaylist")
        return DeclarativeUI::CreateNamedSignal(*this, name, mRenamePlaylistSignal);
    if (name == "DeletePlaylist")
        return DeclarativeUI::CreateNamedSignal(*this, name, mDeletePlaylistSignal);
    if (name == "ExportPlaylist")
        return DeclarativeUI::CreateNamedSignal(*this, name, mExportPlaylistSignal);
    return UserPresetsViewBase::CreateSignal(name);
}

bool PlaylistComponent::CreateSlot(const std::string& name)
{
    const DeclarativeUI::NamedSlot slot(*this, name);
    // Works on the controller's current preset row, whatever is selected: the first row with its
    // uuid becomes the whole selection and the anchor, which makes TargetRows answer just that
    // row. If no row matches, the selection stays empty and ConfirmDeletion returns at once.
    if (name == "DeleteSelectedPresets")
        return slot.Void([this] {
            const std::string uuid = mController.GetCurrentPresetRow().uuid;
            if (uuid.empty())
                return;
            mSelection.clear();
            mKind = kPresets;
            const auto& rows = mController.GetRows();
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (!rows[i].isSong && rows[i].preset.uuid == uuid)
                {
                    mSelection.insert(static_cast<std::int32_t>(i));
                    mAnchor = static_cast<std::int32_t>(i);
                    break;
                }
            ConfirmDeletion();
        });
    if (name == "CreateNewSong")
        return slot.Void([this] { CreateNewSong(); });
    if (name == "PlaylistMenuClicked")
        return slot.Void([this] { ShowPlaylistMenu(); });
    return UserPresetsViewBase::CreateSlot(name);
}

// ---- Dragging rows and dropping presets ------------------------------------------------------------

std::int32_t PlaylistComponent::InsertionIndexAt(juce::Point<int> at) const
{
    // The answer is the row to insert below: -1 means above the first row and -2 means no place.
    if (mItems.empty())
        return -2;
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
        // The top reaches up to the previous visible item's bottom, so a gap between two rows
        // belongs to the lower one.
        const int top = first ? b.getY() : previousBottom;
        if (at.x >= b.getX() && at.x < b.getRight() && at.y >= top && at.y < b.getBottom())
        {
            // The lower half inserts below the row, the upper half above it. With rows of 85
            // pixels, row 1 spans 85 to 170 and its middle is 127: for presets, y = 130 gives 1
            // and y = 100 gives 0. Only songs can reach -1; a preset over the upper half of row 0
            // still goes below it.
            if (at.y >= b.getY() + b.getHeight() / 2)
                return i;
            if (mKind == kSongs || (mKind == kPresets && i > 0))
                return i - 1;
            return i;
        }
        first = false;
        previousBottom = b.getBottom();
        last = i;
    }
    // Anywhere below the last visible row counts as the end of the list.
    if (last >= 0 && (at.y >= getHeight() || at.y >= previousBottom))
        return last;
    return -2;
}

std::int32_t PlaylistComponent::DropIndexAt(juce::Point<int> at) const
{
    const std::int32_t d = InsertionIndexAt(at);
    if (d < -1)
        return -2;
    // Snapping applies to songs during a drag. The places above the first row and below the last
    // are song boundaries already and pass unchanged.
    const auto count = static_cast<std::int32_t>(mItems.size());
    if (mKind != kSongs || mDragOver == 0 || d < 0 || d == count - 1)
        return d;
    // Songs move as a whole: the nearer of the boundaries around the song of row d.
    std::int32_t s = d;
    while (s > 0 && KindOf(GetItem(s)) != kSongs)
        --s;
    std::int32_t t = s + 1;
    while (t < count && KindOf(GetItem(t)) != kSongs)
        ++t;
    if (t >= count)
        t = s;
    // Take songs at rows 0 and 3 of five rows, each 85 pixels high, and y = 150. Row d is 1, s is
    // 0 and t is 3; the distances are 150 and 105, so the answer is t - 1 = 2, just above the
    // second song. Without a following song t equals s, and the place is above that song.
    const int toS = std::abs(at.y - GetItem(s)->getY());
    const int toT = std::abs(at.y - GetItem(t)->getY());
    return toS < toT ? s - 1 : t - 1;
}

bool PlaylistComponent::isInterestedInDragSource(const SourceDetails& details)
{
    // The panel is a drag source itself, so its own rows are recognised by identity. Other sources
    // must supply presets and must not carry the description used for playlist rows.
    if (details.sourceComponent.get() == this)
        return true;
    return dynamic_cast<IPresetDragSource*>(details.sourceComponent.get()) != nullptr &&
           details.description.toString() != kDragDescription;
}

void PlaylistComponent::itemDragMove(const SourceDetails& details)
{
    // Set before FollowDrag, because DropIndexAt snaps songs to their boundaries only while this
    // is set.
    mDragOver = 1;
    const juce::Point<int> at = details.localPosition;
    mDragOfOwnRows = details.sourceComponent.get() == this;
    // Kept in screen coordinates, since scrolling moves the panel under a pointer that stays where
    // it is; moved converts it back.
    mDragScreenPosition = localPointToGlobal(at);
    FollowDrag(mDragOfOwnRows, at);
    // Rows out of sight come into view while the drag rests near an edge.
    if (mZoomable != nullptr)
        mZoomable->AutoScrollForDrag(mZoomable->getLocalPoint(this, at));
}

void PlaylistComponent::moved()
{
    UserPresetsViewBase::moved();
    // A resting pointer gets no drag moves: the line follows the row now under it.
    if (mDragOver != 0)
        FollowDrag(mDragOfOwnRows, getLocalPoint(nullptr, mDragScreenPosition));
}

// Shows where a drop would land, from the same index functions the drop relates to. Foreign
// presets get a line and a highlighted song, the panel's own rows just the line.
void PlaylistComponent::FollowDrag(bool ownRows, juce::Point<int> at)
{
    const auto count = static_cast<std::int32_t>(mItems.size());
    if (!ownRows)
    {
        const std::int32_t i = InsertionIndexAt(at);
        if (i < 0)
        {
            mHighlight = -1;
            UpdateItemsState();
            GetDraggingLine().setVisible(false);
        }
        else
        {
            // The song that takes the presets is highlighted.
            std::int32_t header = i;
            // Walks up from the insertion row to the song above it. If there is none, header ends
            // at -1, which highlights nothing.
            while (header >= 0 && KindOf(GetItem(header)) != kSongs)
                --header;
            mHighlight = header;
            UpdateItemsState();
            ShowDraggingLine(i + 1 < count ? GetItem(i + 1)->getY() : GetItem(count - 1)->getBottom());
        }
        repaint();
    }
    else
    {
        const std::int32_t d = DropIndexAt(at);
        // -2 hides the line, -1 puts it at the very top, and a row index puts it below that row.
        if (d < -1)
            GetDraggingLine().setVisible(false);
        else if (d < 0)
            ShowDraggingLine(0);
        else if (d < count)
            ShowDraggingLine(GetItem(d)->getBottom());
    }
}

void PlaylistComponent::itemDragExit(const SourceDetails&)
{
    // Undoes what a drag has set up. itemDropped calls this too, since JUCE sends no exit after a
    // drop; clearing mDragOver lets OnClick work again.
    if (mZoomable != nullptr)
        mZoomable->StopAutoScroll();
    mHighlight = -1;
    UpdateItemsState();
    GetDraggingLine().setVisible(false);
    mDragOver = 0;
    repaint();
}

void PlaylistComponent::itemDropped(const SourceDetails& details)
{
    // Listeners of the signal, and the edits below, may delete the panel, so it is checked after
    // both.
    const juce::Component::SafePointer<PlaylistComponent> alive(this);
    DeclarativeUI::EmitSignal(mItemDroppedSignal);
    if (alive == nullptr)
        return;
    // Computed while mDragOver is still set, which the song snapping needs; that is why the
    // cleanup comes last.
    const std::int32_t d = DropIndexAt(details.localPosition);
    if (d >= -1)
    {
        if (details.sourceComponent.get() == this)
            MoveOwnRows(d);
        else if (auto* source = dynamic_cast<IPresetDragSource*>(details.sourceComponent.get()))
            DropForeignPresets(*source, d);
    }
    if (alive != nullptr)
        itemDragExit(details);
}

void PlaylistComponent::DropForeignPresets(IPresetDragSource& source, std::int32_t at)
{
    const std::string playlist = mController.GetCurrentPlaylist();
    if (playlist.empty())
        return;
    std::vector<PresetData> presets;
    // Prepared presets are taken out of the source and used once; otherwise the source reads its
    // data now.
    if (source.mHasPreparedPresets)
    {
        presets.swap(source.mPreparedPresets);
        source.mHasPreparedPresets = false;
    }
    else
        presets = source.GetDraggedPresetsData();
    if (presets.empty())
        return;
    std::vector<PresetDataId> records;
    for (const PresetData& preset : presets)
        records.push_back(preset.mId);
    // The controller appends, so the new rows are found by the old count and then moved to the
    // drop place. With 5 rows before and two presets added, rows 5 and 6 are moved.
    const std::size_t before = mController.GetRows().size();
    mController.AddPresetsToLastSong(records, playlist);
    // The presets that made it in are the new preset rows at the end (a
    // preset whose file is not found is left out, a first song may come too).
    std::set<std::int32_t> added;
    const auto& rows = mController.GetRows();
    for (std::size_t r = before; r < rows.size(); ++r)
        if (!rows[r].isSong)
            added.insert(static_cast<std::int32_t>(r));
    // Nothing was added, so there is nothing to move and no change to report.
    if (added.empty())
        return;
    mController.MovePresets(mController.GetPresetsOfRows(added), at);
    mController.OnPlaylistModified(playlist);
}

void PlaylistComponent::MoveOwnRows(std::int32_t at)
{
    const std::string playlist = mController.GetCurrentPlaylist();
    if (mKind == kPresets)
    {
        // Another playlist was opened during the drag: the rows are copies there.
        if (mSourcePlaylist != playlist)
            mController.PasteCopiedElements(at, std::string());
        else
            mController.MovePresets(mController.GetPresetsOfRows(mSelection), at);
    }
    else
        mController.MoveSongs(mController.GetSongsOfRows(mSelection), mController.GetSongOfRow(at).idx);
    mController.OnPlaylistModified(playlist);
}

juce::Image PlaylistComponent::MakeDragImage(std::int32_t clicked, int& aboveClicked) const
{
    // Rows are as wide as the panel: the selected ones below one another.
    std::vector<juce::Component*> rows;
    // Sums the heights of the selected rows above the clicked one, so the caller can keep the
    // picture under the pointer. With {1, 3, 4} selected, row 3 clicked and rows 85 high, this is
    // 85.
    aboveClicked = 0;
    for (std::int32_t row : mSelection)
        if (Button* selected = GetItem(row))
        {
            rows.push_back(selected);
            if (row < clicked)
                aboveClicked += selected->getHeight();
        }
    return MakeRowsDragImage(rows);
}

void PlaylistComponent::OnMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    auto* item = dynamic_cast<Button*>(component);
    const std::int32_t c = IndexOfItem(item);
    // Small movements up to the threshold remain a click.
    if (c < 0 || juce::roundToInt(event.getDistanceFromDragStart()) <= kDragThreshold)
        return;
    juce::DragAndDropContainer* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    // Drag events keep coming while the button is held, so a drag already under way must not be
    // started again.
    if (container == nullptr || container->isDragAndDropActive())
        return;
    // Dragging an unselected row selects it first, alone or, with Ctrl, in addition. Dragging a
    // selected row takes the whole selection along.
    if (mSelection.count(c) == 0)
    {
        if (!event.mods.isCtrlDown())
            mSelection.clear();
        mSelection.insert(c);
        mAnchor = c;
        mKind = KindOf(item);
        UpdateItemsState();
    }
    // Leftovers of an earlier drag must go, as GetDraggedPresetPath counts prepared presets before
    // the selection.
    mPreparedPresets.clear();
    mHasPreparedPresets = false;
    mController.CopyRows(mSelection);
    // Remembered so that MoveOwnRows can tell a move within the playlist from a drop into another
    // one.
    mSourcePlaylist = mController.GetCurrentPlaylist();
    int above = 0;
    const juce::Image image = MakeDragImage(c, above);
    const juce::MouseEvent local = event.getEventRelativeTo(item);
    // The offset leads from the pointer to the picture's top left corner. With 85 pixels of rows
    // above and the press at (20, 10) in the clicked row it is (-20, -95).
    const juce::Point<int> offset(-local.x, -(above + local.y));
    container->startDragging(kDragDescription, this, juce::ScaledImage(image), false, &offset);
}

std::int32_t PlaylistComponent::GetNbDraggedPresets()
{
    return mKind == kPresets ? static_cast<std::int32_t>(mSelection.size()) : 0;
}

std::vector<PresetData> PlaylistComponent::GetDraggedPresetsData()
{
    std::vector<PresetData> presets;
    if (mKind != kPresets)
        return presets;
    // Unreadable files are logged and left out, so the result can be shorter than
    // GetNbDraggedPresets says.
    for (const PlaylistController::Preset& row : mController.GetPresetsOfRows(mSelection))
    {
        PresetData preset;
        if (!PresetData::ReadPresetFile(row.filePath, preset, 3))
        {
            VLOG("internal", kLogError, "Preset ", row.filePath, " could not be read");
            continue;
        }
        presets.push_back(std::move(preset));
    }
    return presets;
}

std::string PlaylistComponent::GetDraggedPresetPath()
{
    // A path is answered for exactly one dragged preset. Songs, several presets or a selection
    // that no longer yields one row give an empty string.
    const std::size_t count =
        mHasPreparedPresets ? mPreparedPresets.size() : static_cast<std::size_t>(GetNbDraggedPresets());
    if (count != 1 || mKind != kPresets)
        return {};
    const std::vector<PlaylistController::Preset> rows = mController.GetPresetsOfRows(mSelection);
    return rows.size() == 1 ? rows.front().filePath : std::string();
}
} // namespace Veloran::JuceVeloranLib
