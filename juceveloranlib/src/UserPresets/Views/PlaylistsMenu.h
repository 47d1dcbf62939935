#pragma once

// The list of the instrument's playlists ("playlistsmenu"): a click opens a
// playlist, its menu renames, duplicates, deletes or exports one; the
// playlist controller refreshes it through IPlaylistsMenu.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/UserPresets/IPlaylistHost.h"
#include "juceveloranlib/src/UserPresets/ViewBase/UserPresetsViewBase.h"
#include "juceveloranlib/src/buttons/Button.h"

#include <functional>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;
class PlaylistController;

// One playlist of the menu: its name and its index in the controller's list.
class PlaylistDetailComponent : public Button
{
public:
    PlaylistDetailComponent(const std::string& name, std::string playlist, std::int32_t index);
    const std::string& GetPlaylistName() const { return mPlaylist; }
    std::int32_t GetIndex() const { return mIndex; }

private:
    std::string mPlaylist;
    std::int32_t mIndex;
};

// Asks where a playlist bundle goes (asynchronously); done gets the chosen
// path, or the empty text when the user cancelled. Tests replace it.
using PlaylistFileChooser =
    std::function<void(const std::string& title, const std::string& startPath, const std::string& pattern,
                       std::function<void(const std::string&)> done)>;
PlaylistFileChooser& GetPlaylistFileChooser();

class PlaylistsMenu : public UserPresetsViewBase, public IPlaylistsMenu, private juce::Timer
{
public:
    // presets, when there is one, hears of the presets dropped on a playlist.
    PlaylistsMenu(const std::string& name, PlaylistController& controller, IPresetManager* presets = nullptr);
    ~PlaylistsMenu() override;

    static std::unique_ptr<PlaylistsMenu> Create(const XmlTools::Node* node, const std::string& name,
                                                 DeclarativeUI::UIBuilderContext& context);

    // IPlaylistsMenu
    void Refresh(bool rebuildItems) override;
    void SetHighlightedIndex(int index) override;
    void ShowPlaylistsView() override;

    // How long a preset drag rests on a playlist before it opens.
    static constexpr int kHoverOpenMs = 400;
    // What the menu's own drags are called: they reorder the playlists.
    static constexpr const char* kDragDescription = "DRAG_PLAYLISTS_IN_MENU";

    // Presets dragged from a preset list or a playlist panel go into the
    // playlist they are dropped on.
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    // Where a dragged playlist goes: behind the item answered, -1 first, -2 nowhere.
    std::int32_t InsertionIndexAt(juce::Point<int> at) const;
    bool IsItemSelected(std::int32_t index) const override;
    void OpenItem(std::int32_t index);
    // The remote console's choice: the playlist at the index becomes the
    // current one (nothing for an index that names no playlist).
    void SelectPlaylistAt(std::int32_t index);
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    void RenamePlaylist(const std::string& name);
    void DuplicatePlaylist(const std::string& name);
    void DeletePlaylist(const std::string& name);
    void ExportPlaylist(const std::string& name);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ShowItemMenu(PlaylistDetailComponent& item);
    void timerCallback() override;
    std::int32_t ItemIndexAt(juce::Point<int> at) const;
    void ResetSourceCursor();

    PlaylistController& mController;
    IPresetManager* mPresets;
    juce::Colour mItemColour;
    std::int32_t mForcedHighlight = -1;
    std::int32_t mHover = -1;
    std::int32_t mOpened = -1;
    juce::Component::SafePointer<juce::Component> mDragSource;
    std::unique_ptr<VoidSignal> mOpenPlaylistsViewSignal;
    std::unique_ptr<VoidSignal> mOpenAllSoundsViewSignal;
};
} // namespace Veloran::JuceVeloranLib
