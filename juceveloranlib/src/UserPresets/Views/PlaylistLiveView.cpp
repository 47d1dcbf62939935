/*
 * Shows the current playlist as two lists of buttons: a panel with the songs, and a column with
 * the playable presets of the shown song. Clicks, keys, slots and the playlist menu go to the
 * PlaylistController, whose view callbacks refresh the highlights, the text signals and the scroll
 * position. The shown song, mShownSong, is kept apart from the controller's current row and may
 * belong to another song. Rebuild recreates both lists, so the panel takes its listeners off the
 * old buttons first and puts them on the new ones afterwards. InitAfterAllGUILoaded connects the
 * panel to the column, the menu button and the controller.
 */
#include "juceveloranlib/src/UserPresets/Views/PlaylistLiveView.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/AttributeGrammar.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistViewSupport.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kPanelOrigin = "Veloran::JuceVeloranLib::PlaylistLivePanel::InitAfterAllGUILoaded";
constexpr const char* kColumnOrigin = "Veloran::JuceVeloranLib::PlaylistLiveComponent::InitAfterAllGUILoaded";

// Cuts the fraction off instead of rounding: height 25 at scale 1.5 gives 37.5 and so 37 pixels.
// Rows are stacked by this whole number, which leaves no gaps between them.
int ScaledHeight(float scale, std::int32_t height)
{
    return static_cast<int>(scale * static_cast<float>(height));
}
} // namespace

// ---- Attributes -----------------------------------------------------------------------------------------------------

void PlaylistLiveItemAttributes::ReadAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context,
                                                const std::string& owner)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    // An attribute found neither on the node nor in its style leaves the field untouched, so the
    // defaults of the fields survive a sparse layout.
    const auto colour = [&](std::string_view attribute, juce::Colour& field) {
        if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute(attribute, node, style))
            field = AttributeReading::Colour(a, context, owner);
    };
    const auto whole = [&](std::string_view attribute, std::int32_t& field) {
        if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute(attribute, node, style))
            field = AttributeReading::WholeNumber(a, context, owner, std::numeric_limits<std::int32_t>::max());
    };
    colour("item-text-color-active", mTextColourOn);
    colour("item-text-color-inactive", mTextColourOff);
    colour("item-bg-color-active", mBackgroundColourOn);
    colour("item-hover-color", mItemHoverColour);
    whole("item-height", mItemHeight);
    whole("item-text-x-pos", mTextX);
    // Heights are added up to place the rows, so a negative one would stack them upwards. Zero is
    // accepted; the preset column then hides itself, because its total height is 0.
    if (mItemHeight < 0)
        VELORAN_THROW(owner + ": item-height must not be negative");
}

// Gives a song or preset button the look read from the attributes. The font, the text and the
// inactive background are not set here; the callers do that themselves.
void PlaylistLiveItemAttributes::ApplyToItem(Button& button, float scale) const
{
    button.mUseStateTextColours = true;
    button.mStateTextColours = {mTextColourOff, mTextColourOn, juce::Colour(0x00FFFFFFu)};
    button.ApplyStateColour(button.GetToggleState());
    // A fully transparent hover colour counts as not set and leaves the button's own hover colour
    // in place.
    if (mItemHoverColour.getAlpha() != 0)
        button.SetHoverColour(mItemHoverColour);
    // SetOn reads this field when it switches a button on, so ApplyToItem has to run before SetOn.
    button.mBackgroundColourActive = mBackgroundColourOn;
    if (button.GetToggleState())
        button.mBackgroundColour = mBackgroundColourOn;
    button.mJustification = kJustifyLeft | kJustifyVerticallyCentred;
    // The offset is scaled and then cut to a whole pixel: 10 at scale 1.25 gives 12.5 and so 12.
    button.mTextX = static_cast<float>(static_cast<int>(static_cast<float>(mTextX) * scale));
}

namespace
{
// A live button on or off, with the background of that state.
void SetOn(Button& button, bool on, juce::Colour off)
{
    button.SetToggleState(on);
    // The off colour comes from the caller because the panel and the preset column each have their
    // own background.
    button.mBackgroundColour = on ? button.mBackgroundColourActive : off;
    button.ApplyStateColour(on);
    button.repaint();
}
} // namespace

// ---- The preset column ----------------------------------------------------------------------------------------------

std::unique_ptr<PlaylistLiveComponent> PlaylistLiveComponent::Create(const XmlTools::Node* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::UIBuilderContext& context)
{
    auto column = std::make_unique<PlaylistLiveComponent>(name);
    column->ReadAttributes(node, context, name);
    return column;
}

void PlaylistLiveComponent::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    // The cast gives null both when no component has this name and when the one found is not a
    // ZoomableComponent, so one check covers both cases and a null root.
    mContentViewport = root != nullptr
                           ? dynamic_cast<ZoomableComponent*>(root->FindChild("Playlist Content Viewport", true))
                           : nullptr;
    if (mContentViewport == nullptr)
        throw CException("Cannot find zoomable parent of PlaylistLiveComponent(" + GetName() +
                             ") named Playlist Content Viewport",
                         kColumnOrigin, __LINE__);
}

// Searches by the stored preset index, not by position in mButtons, because skipped presets leave
// gaps. With presets 0, 1 and 2 where 1 has no file, the buttons hold 0 and 2: asking for 2 finds
// the second button, asking for 1 gives null. Callers must check for null.
PresetLiveComponent* PlaylistLiveComponent::GetPresetButton(std::int32_t preset) const
{
    for (const auto& button : mButtons)
        if (button->mPreset == preset)
            return button.get();
    return nullptr;
}

// Replaces all buttons of the column by new ones for the given presets. Pointers to the old
// buttons are invalid afterwards, so whoever listens to them has to stop before this call. An
// empty preset list empties and hides the column.
void PlaylistLiveComponent::SetSong(const std::string& name, std::int32_t song,
                                    const std::vector<PlaylistController::Preset>& presets)
{
    mSongName = name;
    mPresets = presets;
    // The buttons are taken out of the component before clear destroys them, since the column owns
    // them through mButtons and not as a JUCE parent.
    for (auto& button : mButtons)
        removeChildComponent(button.get());
    mButtons.clear();
    const float scale = GetScaleFactor();
    const int height = ScaledHeight(scale, mItemHeight);
    for (std::size_t i = 0; i < presets.size(); ++i)
    {
        const PlaylistController::Preset& preset = presets[i];
        // Presets without a name or a file cannot be played: no button.
        if (preset.name.empty() || preset.filePath.empty())
            continue;
        // The index i counts skipped presets too, so it stays the position in the song's full
        // preset list, which a click later passes to LoadSongPreset.
        auto button = std::make_unique<PresetLiveComponent>(preset.name, song, static_cast<std::int32_t>(i));
        button->mBackgroundColourInactive = mBackgroundColour;
        button->mBackgroundColour = mBackgroundColour;
        button->SetText(preset.name);
        button->mTextActive = preset.name;
        juce::Font font = mFont;
        // The text takes 44 percent of the row height, 22 for a row of 50. The lower limit of 1
        // keeps the font height valid when the row height is 0.
        font.setHeight(std::max(1.0f, 0.44f * static_cast<float>(height)));
        button->SetFont(font);
        ApplyToItem(*button, scale);
        addAndMakeVisible(button.get());
        mButtons.push_back(std::move(button));
    }
    StackButtons();
}

// Places the buttons below each other at the full width of the column and then fits the column's
// own height to them, so that a surrounding viewport can scroll the whole list.
void PlaylistLiveComponent::StackButtons()
{
    const int height = ScaledHeight(GetScaleFactor(), mItemHeight);
    int y = 0;
    for (auto& button : mButtons)
    {
        button->setBounds(0, y, getWidth(), height);
        y += height;
    }
    const int parentWidth = getParentComponent() != nullptr ? getParentComponent()->getWidth() : getWidth();
    // Without buttons, or with rows of height 0, the column shrinks to one hidden pixel row at its
    // parent's width. The branch below makes it visible again once there is something to show.
    if (mButtons.empty() || y == 0)
    {
        setBounds(0, 0, parentWidth, 1);
        setVisible(false);
    }
    else
    {
        setBounds(0, 0, getWidth(), y);
        setVisible(true);
    }
}

void PlaylistLiveComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    StackButtons();
}

// ---- The song panel -------------------------------------------------------------------------------------------------

PlaylistLivePanel::PlaylistLivePanel(const std::string& name, PlaylistController& controller, IPresetManager* presets)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mController(controller), mPresets(presets)
{
    // JUCE gives key presses only to components that accept the keyboard focus; keyPressed relies
    // on this.
    setWantsKeyboardFocus(true);
}

// The controller and the components found by name can outlive the panel, so each must forget it
// here. Both pointers may be null, either because their component was deleted first or because the
// initialisation never reached them.
PlaylistLivePanel::~PlaylistLivePanel()
{
    mController.RemoveView(this);
    StopListeningToPresets();
    if (mLive != nullptr)
        mLive->RemoveListener(this);
    if (mMenuButton != nullptr)
        mMenuButton->RemoveListener(this);
    for (auto& item : mSongItems)
        item->RemoveListener(this);
}

std::unique_ptr<PlaylistLivePanel> PlaylistLivePanel::Create(const XmlTools::Node* node, const std::string& name,
                                                             DeclarativeUI::UIBuilderContext& context)
{
    // Without a UIBuilder as generator there is no preset manager. The panel still works then, but
    // sends an empty preset comment.
    const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    auto panel = std::make_unique<PlaylistLivePanel>(name, RequirePlaylistController(context),
                                                     builder != nullptr ? builder->GetPresetManager() : nullptr);
    panel->ReadAttributes(node, context, name);
    return panel;
}

// Looks up the other components by name, which needs the whole tree to be built. Every lookup
// comes before the first AddListener and AddView, so a missing component throws before the panel
// is registered anywhere.
void PlaylistLivePanel::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    Show();
    if (root == nullptr)
        throw CException("Cannot find zoomable parent of PlaylistLivePanel.", kPanelOrigin, __LINE__);
    mLiveViewport = dynamic_cast<ZoomableComponent*>(root->FindChild("Playlist Live Viewport", true));
    if (mLiveViewport == nullptr)
        throw CException("Cannot find zoomable parent of PlaylistLivePanel.", kPanelOrigin, __LINE__);
    mLive = dynamic_cast<PlaylistLiveComponent*>(root->FindChild("Live Playlist Component", true));
    if (mLive == nullptr)
        throw CException("Cannot find \"Live Playlist Component\" for PlaylistLivePanel.", kPanelOrigin, __LINE__);
    mMenuButton = root->FindChild("Stage Choose Playlist Menu Button", true);
    if (mMenuButton == nullptr)
        throw CException("Cannot find \"Stage Choose Playlist Menu Button\" button for PlaylistLivePanel.",
                         kPanelOrigin, __LINE__);
    mLive->AddListener(this);
    mMenuButton->AddListener(this);
    mController.AddView(this);
    // Fills the lists at once with what the controller already holds, instead of waiting for the
    // next reload.
    Rebuild();
}

void PlaylistLivePanel::OnComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == mLive)
    {
        // Has to come before the pointer is cleared: StopListeningToPresets reaches the buttons
        // through mLive and does nothing when it is null.
        StopListeningToPresets();
        mLive = nullptr;
    }
    else if (component == mMenuButton)
        mMenuButton = nullptr;
}

void PlaylistLivePanel::StopListeningToPresets()
{
    if (mLive != nullptr)
        for (const auto& button : mLive->GetPresetButtons())
            button->RemoveListener(this);
}

// Button heights, fonts and text offsets depend on the scale factor and the width, so a new layout
// recreates the buttons instead of only moving them.
void PlaylistLivePanel::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    Rebuild();
}

void PlaylistLivePanel::OnPlaylistReloaded()
{
    Rebuild();
}

// Recreates the song buttons and, through SetSong, the preset buttons, then restores the
// highlights, sends the name signals again and fits the panel's height. It changes nothing in the
// controller. Pointers to song or preset buttons must not be kept across this call.
void PlaylistLivePanel::Rebuild()
{
    // Setting the bounds below lays the panel out again.
    if (mRebuilding)
        return;
    // The setter puts the flag back on every way out, an exception included, so a failed rebuild
    // does not block later ones.
    const juce::ScopedValueSetter<bool> rebuilding(mRebuilding, true);
    for (auto& item : mSongItems)
    {
        item->RemoveListener(this);
        removeChildComponent(item.get());
    }
    // SetSong below destroys the preset buttons, so the listeners have to come off while those
    // buttons still exist.
    StopListeningToPresets();
    mSongItems.clear();
    const float scale = GetScaleFactor();
    const int height = ScaledHeight(scale, mItemHeight);
    const auto& songs = mController.GetSongs();
    int y = 0;
    for (std::size_t i = 0; i < songs.size(); ++i)
    {
        auto item = std::make_unique<PlaylistLiveItem>(songs[i].name);
        item->mBackgroundColourInactive = mBackgroundColour;
        item->mBackgroundColour = mBackgroundColour;
        juce::Font font = mFont;
        font.setHeight(std::max(1.0f, 0.44f * static_cast<float>(height)));
        item->SetFont(font);
        ApplyToItem(*item, scale);
        // Follows ApplyToItem, which sets the active background that SetOn uses. The button that
        // is on marks the shown song, which need not be the song of the current row.
        SetOn(*item, static_cast<std::int32_t>(i) == mShownSong, mBackgroundColour);
        item->SetText(songs[i].name);
        item->AddListener(this);
        addAndMakeVisible(item.get());
        item->setBounds(0, y, getWidth(), height);
        y += height;
        mSongItems.push_back(std::move(item));
    }
    if (mLive != nullptr)
    {
        // After a reload the playlist may have fewer songs: with mShownSong 3 and three songs
        // left, the valid indices end at 2. The column is emptied then, and mShownSong keeps its
        // value until a song is chosen or scrolled to.
        if (mShownSong < 0 || mShownSong >= static_cast<std::int32_t>(songs.size()))
        {
            mLive->SetSong({}, -1, {});
            DeclarativeUI::EmitSignal(mSongNameSignal, std::string());
        }
        else
        {
            const PlaylistController::Song& song = songs[static_cast<std::size_t>(mShownSong)];
            mLive->SetSong(song.name, mShownSong, song.presets);
            DeclarativeUI::EmitSignal(mSongNameSignal, song.name);
            if (mSongChanged)
            {
                // Marks the selected row again on the new buttons when the selection came while
                // another song was shown. The flag is cleared only afterwards, because
                // OnSelectedRowChanged sets it again if the selected row still belongs to another
                // song.
                OnSelectedRowChanged(mController.GetSelectedRow());
                mSongChanged = false;
            }
        }
        for (const auto& button : mLive->GetPresetButtons())
            button->AddListener(this);
    }
    // The new preset buttons all start switched off, so the current one has to be switched on
    // again here. Coming after the selection mark, its active background wins when both fall on
    // the same button.
    OnCurrentRowChanged(mController.GetCurrentRow());
    if (mSongItems.empty())
    {
        const int parentWidth = getParentComponent() != nullptr ? getParentComponent()->getWidth() : getWidth();
        setBounds(0, 0, parentWidth, 1);
        setVisible(false);
    }
    else
    {
        setBounds(0, 0, getWidth(), y);
        setVisible(true);
    }
    repaint();
}

// Moves the lit state to the button of the given row and sends the texts belonging to it. If the
// row is a song header, is out of range or belongs to a song that is not shown, no button is lit
// and the preset name and comment go out empty.
void PlaylistLivePanel::OnCurrentRowChanged(std::int32_t row)
{
    const std::int32_t song = mController.GetSongOfRow(row).idx;
    const auto& rows = mController.GetRows();
    // The range check has to come first, as row indexes the vector; -1 stands for no row.
    const bool presetRow =
        row >= 0 && row < static_cast<std::int32_t>(rows.size()) && !rows[static_cast<std::size_t>(row)].isSong;
    const std::int32_t preset = presetRow ? rows[static_cast<std::size_t>(row)].preset.idx : -1;
    std::string presetName;
    if (mLive != nullptr)
    {
        for (const auto& button : mLive->GetPresetButtons())
            if (button->GetToggleState())
                SetOn(*button, false, mLive->mBackgroundColour);
        if (song != mShownSong || preset == -1)
            DeclarativeUI::EmitSignal(mPresetCommentsSignal, std::string());
        else
        {
            if (PresetLiveComponent* button = mLive->GetPresetButton(preset))
                SetOn(*button, true, mLive->mBackgroundColour);
            // The name is that of the controller's current row and the comment that of the preset
            // manager's current preset. Neither is looked up through the row argument.
            presetName = mController.GetCurrentPresetRow().name;
            const std::string comment = mPresets != nullptr ? mPresets->GetCurrentPresetData().mId.mComment : "";
            DeclarativeUI::EmitSignal(mPresetCommentsSignal, comment);
        }
    }
    DeclarativeUI::EmitSignal(mPresetNameSignal, presetName);
    std::string songName;
    const auto& songs = mController.GetSongs();
    if (mShownSong >= 0 && mShownSong < static_cast<std::int32_t>(songs.size()))
        songName = songs[static_cast<std::size_t>(mShownSong)].name;
    // The separator is sent even when a part is missing: song "Intro" without a lit preset gives
    // "Intro : ".
    DeclarativeUI::EmitSignal(mSongPresetNameSignal, songName + " : " + presetName);
}

// Marks the selected preset by its background only; the toggle state stays reserved for the
// current preset.
void PlaylistLivePanel::OnSelectedRowChanged(std::int32_t row)
{
    const PlaylistController::Preset record = mController.GetPresetOfRow(row);
    // Puts every button back to the background of its toggle state, which removes the mark of the
    // earlier selection. This comes before the early return, so a row without a preset clears the
    // mark.
    if (mLive != nullptr)
        for (const auto& button : mLive->GetPresetButtons())
        {
            button->mBackgroundColour =
                button->GetToggleState() ? button->mBackgroundColourActive : button->mBackgroundColourInactive;
            button->repaint();
        }
    if (record.songIdx == -1 || record.idx == -1)
        return;
    // Remembered for the next Rebuild, which repeats this call once the buttons of another song
    // exist.
    if (record.songIdx != mShownSong)
        mSongChanged = true;
    if (mLive != nullptr)
        if (PresetLiveComponent* button = mLive->GetPresetButton(record.idx))
        {
            // The current preset keeps its active colour when it is selected as well.
            button->mBackgroundColour = button->GetToggleState() ? button->mBackgroundColourActive : mItemHoverColour;
            button->repaint();
        }
}

// Leaves the view alone when the item is fully visible, and otherwise scrolls until its middle is
// in the middle of the view. An item at 500 with height 50 in a view of 200 gives 500 + 25 - 100 =
// 425. Items near the top would give a negative position, which is raised to 0.
void PlaylistLivePanel::Centre(ZoomableComponent& viewport, const juce::Component& item)
{
    juce::Viewport& view = viewport.GetViewport();
    const juce::Rectangle<int> area = view.getViewArea();
    if (item.getY() >= area.getY() && item.getBottom() <= area.getBottom())
        return;
    view.setViewPosition(0, std::max(0, item.getY() + item.getHeight() / 2 - area.getHeight() / 2));
}

void PlaylistLivePanel::ScrollToRow(std::int32_t row)
{
    if (mLiveViewport == nullptr)
        return;
    const PlaylistController::Preset record = mController.GetPresetOfRow(row);
    const std::int32_t song = record.songIdx;
    const std::int32_t preset = record.idx;
    if (song < 0 || song >= static_cast<std::int32_t>(mSongItems.size()))
        return;
    const juce::Component::SafePointer<PlaylistLivePanel> alive(this);
    // Runs later from the message queue, after the current controller callback has returned. The
    // panel may be deleted by then, which the safe pointer turns into null.
    juce::MessageManager::callAsync([alive, song, preset] {
        if (alive == nullptr)
            return;
        // The song must be shown first, since the preset button to scroll to exists only after
        // Rebuild has filled the column with that song.
        if (song != alive->mShownSong)
        {
            alive->mShownSong = song;
            alive->Rebuild();
        }
        // The range is checked again because the playlist may have been reloaded since the call
        // was queued.
        if (alive->mLiveViewport != nullptr && song < static_cast<std::int32_t>(alive->mSongItems.size()))
            Centre(*alive->mLiveViewport, *alive->mSongItems[static_cast<std::size_t>(song)]);
        if (preset >= 1 && alive->mLive != nullptr && alive->mLive->GetContentViewport() != nullptr)
            if (PresetLiveComponent* button = alive->mLive->GetPresetButton(preset))
                Centre(*alive->mLive->GetContentViewport(), *button);
    });
}

// Shows a song and loads its first preset, unless the current row already belongs to it. Choosing
// the song being played therefore only brings it into view and keeps the loaded preset.
void PlaylistLivePanel::SelectSong(std::int32_t song)
{
    if (mController.GetSongOfRow(mController.GetCurrentRow()).idx != song)
        mController.LoadSongPreset(song, 0, false);
    if (song != mShownSong)
    {
        mShownSong = song;
        Rebuild();
    }
}

// Steps back by one row, and does nothing on row 0 or without a current row. With rows song,
// preset, preset, song, preset, going back from row 2 loads row 1 directly. From row 4 the row
// before is a header, so the header becomes current and LoadPreviousPreset continues from there.
void PlaylistLivePanel::PreviousPreset()
{
    const std::int32_t current = mController.GetCurrentRow();
    if (current <= 0)
        return;
    if (mController.IsSongRow(current - 1))
    {
        mController.SetCurrentRow(current - 1);
        mController.LoadPreviousPreset();
    }
    else
        mController.LoadRow(current - 1, false);
}

void PlaylistLivePanel::ShowPlaylistMenu()
{
    if (mMenuButton == nullptr)
        return;
    juce::PopupMenu menu;
    const auto& playlists = mController.GetPlaylists();
    // Menu ids start at 1 because JUCE reports 0 for a menu closed without a choice. The third
    // playlist has index 2 and id 3, and the callback subtracts the 1 again.
    for (std::size_t i = 0; i < playlists.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, juce::String::fromUTF8(playlists[i].name.c_str()), true,
                     playlists[i].name == mController.GetCurrentPlaylist());
    const juce::Component::SafePointer<PlaylistLivePanel> alive(this);
    ShowMenuAt(menu, juce::PopupMenu::Options(), *mMenuButton, [alive](int result) {
        if (alive == nullptr || result <= 0)
            return;
        const std::string name = alive->mController.GetPlaylist(result - 1).name;
        // Choosing the playlist that is already current changes nothing, so the loaded preset
        // stays.
        if (name.empty() || name == alive->mController.GetCurrentPlaylist())
            return;
        alive->mController.SetCurrentPlaylist(name);
        // Must follow SetCurrentPlaylist, so that the step to the next preset is made in the new
        // playlist.
        alive->mController.LoadNextPreset();
    });
}

void PlaylistLivePanel::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component == mMenuButton)
    {
        ShowPlaylistMenu();
        return;
    }
    if (auto* preset = dynamic_cast<PresetLiveComponent*>(component))
    {
        mController.LoadSongPreset(preset->mSong, preset->mPreset, false);
        return;
    }
    for (std::size_t i = 0; i < mSongItems.size(); ++i)
        if (mSongItems[i].get() == component)
        {
            const std::int32_t song = static_cast<std::int32_t>(i);
            const juce::Component::SafePointer<PlaylistLivePanel> alive(this);
            // SelectSong can rebuild the panel and so destroy the clicked button while its click
            // is still being handled. Queueing the call lets the click finish first.
            juce::MessageManager::callAsync([alive, song] {
                if (alive != nullptr)
                    alive->SelectSong(song);
            });
            return;
        }
}

bool PlaylistLivePanel::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    // Returning false lets JUCE offer the key to the parent components, so shortcuts with
    // modifiers are not swallowed here.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    if (key.getKeyCode() == juce::KeyPress::upKey)
    {
        PreviousPreset();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::downKey)
    {
        mController.LoadNextPreset();
        return true;
    }
    return false;
}

// The signals exist only when the layout asks for them by name. Names not known here go to the
// base class.
bool PlaylistLivePanel::CreateSignal(const std::string& name)
{
    if (name == "song-name-changed")
        return DeclarativeUI::CreateNamedSignal(*this, name, mSongNameSignal);
    if (name == "preset-name-changed")
        return DeclarativeUI::CreateNamedSignal(*this, name, mPresetNameSignal);
    if (name == "preset-comments-changed")
        return DeclarativeUI::CreateNamedSignal(*this, name, mPresetCommentsSignal);
    if (name == "song-preset-name-changed")
        return DeclarativeUI::CreateNamedSignal(*this, name, mSongPresetNameSignal);
    return SmartComponent::CreateSignal(name);
}

// The song slots move from the shown song, while the preset slots move from the controller's
// current row.
bool PlaylistLivePanel::CreateSlot(const std::string& name)
{
    const DeclarativeUI::NamedSlot slot(*this, name);
    if (name == "previous-preset")
        return slot.Void([this] { PreviousPreset(); });
    if (name == "next-preset")
        return slot.Void([this] { mController.LoadNextPreset(); });
    if (name == "previous-song")
        return slot.Void([this] {
            if (mShownSong > 0)
                SelectSong(mShownSong - 1);
        });
    if (name == "next-song")
        return slot.Void([this] {
            // With no song shown, mShownSong is -1 and -1 + 1 = 0 selects the first song, provided
            // there is one. On the last song nothing happens; there is no wrap to the start.
            if (mShownSong + 1 < static_cast<std::int32_t>(mController.GetSongs().size()))
                SelectSong(mShownSong + 1);
        });
    return SmartComponent::CreateSlot(name);
}
} // namespace Veloran::JuceVeloranLib
