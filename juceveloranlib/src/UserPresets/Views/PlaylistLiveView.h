/*
 * Declares a two-level view in which a panel holds the song buttons and a second component holds
 * the preset buttons of one song. Playlist changes reach the panel through the
 * PlaylistController::IView callbacks, and clicks through ISmartComponentListener. SetSong is the
 * way into the preset column: it takes a song's name, index and presets together. Both columns own
 * their buttons through unique_ptr, while viewports, menu button, controller and preset manager
 * are only referred to.
 */
#pragma once

// The stage view of the current playlist: a column of song buttons
// ("liveplaylistpanel") and, for the shown song, a column of its presets
// ("liveplaylistcomponent"). It publishes the names of the shown song and
// the current preset, and the preset's comment, as text signals.

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;


// The look of the live buttons, shared by both columns.
struct PlaylistLiveItemAttributes
{
    // Zero is alpha 0 as well as black, so a colour that is never read from the node stays fully
    // transparent.
    juce::Colour mTextColourOn{0u};
    juce::Colour mTextColourOff{0u};
    juce::Colour mBackgroundColourOn{0u};
    juce::Colour mItemHoverColour{0u};
    std::int32_t mItemHeight = 60;
    std::int32_t mTextX = 0;

    void ReadAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context, const std::string& owner);
    // The scale arrives with each call instead of being stored, so the same attributes can be
    // applied again at another scale.
    void ApplyToItem(Button& button, float scale) const;
};

// One song of the live panel.
class PlaylistLiveItem : public Button
{
public:
    explicit PlaylistLiveItem(const std::string& name) : Button(name, false) {}
};

// One preset of the shown song.
class PresetLiveComponent : public Button
{
public:
    PresetLiveComponent(const std::string& name, std::int32_t song, std::int32_t preset)
        : Button(name, false), mSong(song), mPreset(preset)
    {}
    // The button carries its own song and preset index, so code holding just the button can tell
    // which entry it stands for.
    std::int32_t mSong;
    std::int32_t mPreset;
};

class PlaylistLiveComponent : public DeclarativeUI::SmartComponent, public PlaylistLiveItemAttributes
{
public:
    explicit PlaylistLiveComponent(const std::string& name) : SmartComponent(name) {}
    static std::unique_ptr<PlaylistLiveComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                         DeclarativeUI::UIBuilderContext& context);

    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;
    void SetSong(const std::string& name, std::int32_t song, const std::vector<PlaylistController::Preset>& presets);

    // The button of the preset with that index in its song; null when none.
    PresetLiveComponent* GetPresetButton(std::int32_t preset) const;
    // The column keeps ownership: a pointer taken from here dies with its button, so don't hold it
    // across a change of the list.
    const std::vector<std::unique_ptr<PresetLiveComponent>>& GetPresetButtons() const { return mButtons; }
    // Null before a viewport is set and again once it has been deleted, so test the result at each
    // use.
    ZoomableComponent* GetContentViewport() const { return mContentViewport.getComponent(); }

private:
    void StackButtons();

    std::string mSongName;
    // Held by value, so the column does not depend on the lifetime of the vector passed to
    // SetSong.
    std::vector<PlaylistController::Preset> mPresets;
    std::vector<std::unique_ptr<PresetLiveComponent>> mButtons;
    juce::Component::SafePointer<ZoomableComponent> mContentViewport;
};

// Inherits the look attributes separately from PlaylistLiveComponent, so each column has its own
// copy of the values.
class PlaylistLivePanel : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public PlaylistController::IView,
                          public PlaylistLiveItemAttributes
{
public:
    // The controller is kept as a reference and the preset manager as a raw pointer, so both must
    // outlive their use by the panel.
    PlaylistLivePanel(const std::string& name, PlaylistController& controller, IPresetManager* presets);
    ~PlaylistLivePanel() override;
    static std::unique_ptr<PlaylistLivePanel> Create(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context);

    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // PlaylistController::IView
    void OnPlaylistReloaded() override;
    void OnCurrentRowChanged(std::int32_t row) override;
    void ScrollToRow(std::int32_t row) override;
    void OnSelectedRowChanged(std::int32_t row) override;

    void SelectSong(std::int32_t song);
    void PreviousPreset();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Rebuild();
    void StopListeningToPresets();
    void ShowPlaylistMenu();
    // Static, so it works on its two arguments alone and reads no state of the panel.
    static void Centre(ZoomableComponent& viewport, const juce::Component& item);

    PlaylistController& mController;
    IPresetManager* mPresets;
    juce::Component::SafePointer<ZoomableComponent> mLiveViewport;
    // A plain pointer, unlike mLiveViewport: it does not turn null by itself when the component is
    // deleted. The same holds for mLive.
    DeclarativeUI::SmartComponent* mMenuButton = nullptr;
    PlaylistLiveComponent* mLive = nullptr;
    // Starts at 0 even when there is no song at all, so the value alone does not prove that such a
    // song exists.
    std::int32_t mShownSong = 0;
    bool mSongChanged = false;
    bool mRebuilding = false;
    // Members go before the SmartComponent base does, so these buttons are destroyed, and leave
    // their parent, while the panel is still a complete juce::Component.
    std::vector<std::unique_ptr<PlaylistLiveItem>> mSongItems;
    std::unique_ptr<StringSignal> mSongNameSignal;
    std::unique_ptr<StringSignal> mPresetNameSignal;
    std::unique_ptr<StringSignal> mPresetCommentsSignal;
    std::unique_ptr<StringSignal> mSongPresetNameSignal;
};
} // namespace Veloran::JuceVeloranLib
