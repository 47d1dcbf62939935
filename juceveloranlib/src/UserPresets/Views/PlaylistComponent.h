#pragma once

// The current playlist ("playlistcomponent"): a row per song header and per
// preset in the controller's row order. A click on a preset row loads it;
// rows are selected, renamed, copied, pasted, duplicated and deleted through
// the mouse, the keys and the row menu.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultList.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"
#include "juceveloranlib/src/UserPresets/ViewBase/UserPresetsViewBase.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <memory>
#include <set>
#include <string>

namespace Veloran::JuceVeloranLib
{


// A song header row.
class SongDetailComponent : public Button
{
public:
    SongDetailComponent(const std::string& name, PlaylistController::Song song);
    const PlaylistController::Song& GetSong() const { return mSong; }

private:
    PlaylistController::Song mSong;
};

// A preset row: its number, name and type in columns.
class PresetsDetailComponent : public Button
{
public:
    PresetsDetailComponent(const std::string& name, PlaylistController::Preset preset, juce::Colour grey);
    const PlaylistController::Preset& GetPreset() const { return mPreset; }
    void paint(juce::Graphics& g) override;

private:
    PlaylistController::Preset mPreset;
    juce::Colour mGrey;
};

class PlaylistComponent : public UserPresetsViewBase, public PlaylistController::IView, public IPresetDragSource
{
public:
    // What the panel's own drags are called: the panel takes them as moves.
    static constexpr const char* kDragDescription = "DRAG_PRESETS_FROM_PLAYLISTS";
    // How far the mouse moves on a row before the row is dragged.
    static constexpr int kDragThreshold = 6;

    // The kinds of a selection.
    enum Kind : std::int32_t
    {
        kNothing = 0,
        kPresets = 1,
        kSongs = 2,
    };

    PlaylistComponent(const std::string& name, PlaylistController& controller);
    ~PlaylistComponent() override;

    static std::unique_ptr<PlaylistComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context);

    // PlaylistController::IView
    void OnPlaylistReloaded() override;
    void OnCurrentRowChanged(std::int32_t row) override;
    void ScrollToRow(std::int32_t row) override;
    void OnSelectedRowChanged(std::int32_t row) override;

    // Rows of the panel move within it; presets dragged from another list are added.
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    // The rows move under a resting drag while the view scrolls.
    void moved() override;
    void OnMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    // Where presets dropped at a point go: behind the row answered, -1 at the
    // top, -2 nowhere.
    std::int32_t InsertionIndexAt(juce::Point<int> at) const;
    // The same for the panel's own rows, song drags snapped to song boundaries.
    std::int32_t DropIndexAt(juce::Point<int> at) const;

    // IPresetDragSource: the selected preset rows.
    std::string GetDraggedPresetPath() override;
    std::vector<PresetData> GetDraggedPresetsData() override;
    std::int32_t GetNbDraggedPresets() override;

    bool IsItemSelected(std::int32_t index) const override;
    void OpenItem(std::int32_t index);
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDoubleClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    void Rebuild();
    void ConfirmDeletion();
    void Copy();
    void PasteAt(std::int32_t position);
    void Duplicate();
    void RenameItem(std::int32_t index);
    void CreateNewSong();
    void SavePlaylistAs();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    static std::int32_t KindOf(const Button* item);
    void ShowRowMenu(Button& item);
    void ShowPlaylistMenu();
    std::int32_t GreatestSelected() const;
    juce::Image MakeDragImage(std::int32_t clicked, int& aboveClicked) const;
    void DropForeignPresets(IPresetDragSource& source, std::int32_t at);
    void MoveOwnRows(std::int32_t at);
    // The highlight and the insertion line for a drag at a point of the panel.
    void FollowDrag(bool ownRows, juce::Point<int> at);
    // The rows an operation acts on: the selection when the anchor is in it
    // (or there is no anchor), else the anchor alone.
    std::set<std::int32_t> TargetRows() const;

    PlaylistController& mController;
    juce::Colour mItemColour;
    // A row highlighted besides the selection (-1: none).
    std::int32_t mHighlight = -1;
    juce::Component::SafePointer<ZoomableComponent> mZoomable;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mNameLabel;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mInfoLabel;
    std::int32_t mKind = kNothing;
    // The playlist that was current when the last drag left this panel.
    std::string mSourcePlaylist;
    // Where the drag over the panel last was, on the screen, and whose rows it carries.
    juce::Point<int> mDragScreenPosition;
    bool mDragOfOwnRows = false;
    std::unique_ptr<VoidSignal> mItemDroppedSignal;
    std::unique_ptr<StringSignal> mRenamePresetDoneSignal;
    std::unique_ptr<VoidSignal> mRenamePlaylistSignal;
    std::unique_ptr<VoidSignal> mDeletePlaylistSignal;
    std::unique_ptr<VoidSignal> mExportPlaylistSignal;
};
} // namespace Veloran::JuceVeloranLib
