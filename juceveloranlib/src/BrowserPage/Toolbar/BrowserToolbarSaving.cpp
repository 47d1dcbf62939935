// The toolbar's save commands and its preset information menu.
#include "basictools/Log.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/BrowserToolbarPreset.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultList.h"
#include "juceveloranlib/src/PresetBrowser/TagsController.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kPresetChannel = "preset";
// Item ids of the preset information menu. They start at 1 because JUCE reports 0 for a menu
// closed without a choice. Tag ids run upward without a limit from kFirstTagItem, so a new fixed
// item needs an unused id below it.
constexpr std::int32_t kSaveItem = 1;
constexpr std::int32_t kSaveAsItem = 2;
constexpr std::int32_t kDeleteItem = 5;
constexpr std::int32_t kFirstTagItem = 8;

// SaveTarget honours a part number only for these instrument indices; with any other index the
// whole preset is saved.
bool IsPresetHost(std::int32_t instrument)
{
    return instrument == 1 || instrument == 50 || instrument == 60;
}

// The length passed is in bytes, not characters, and the text is decoded as UTF-8, so names with
// accents or other non-ASCII letters show correctly in the menu.
juce::String Text(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

// The identity a save of part n writes and the part it writes: a part of a
// multi-part host's preset is saved on its own, anything else whole.
std::pair<PresetDataId, std::int32_t> SaveTarget(const PresetData& edited, std::int32_t part)
{
    // Parts count from 1 and children from 0: with three children, part 2 gives mChildren[1] and
    // stays 2, while part 4 falls through to the whole preset and part 0.
    if (part > 0 && IsPresetHost(edited.mId.mInstrumentIndex) &&
        edited.mChildren.size() >= static_cast<std::size_t>(part))
        return {edited.mChildren[static_cast<std::size_t>(part - 1)], part};
    return {edited.mId, 0};
}

// A factory preset may be overwritten only in sound design mode or when it is a playlist's entry.
// SavePreset tests the exact opposite to force the pop-up, so the two conditions must change
// together.
bool MayOverwrite(const PresetDataId& preset, bool intoFactory)
{
    return intoFactory || !preset.mFactory || preset.mPlaylistPreset != 0;
}
} // namespace

// Chooses between the pop-up and a direct write. Both routes end in PopupSaveOk, the first once
// the user confirms, the second at once.
void BrowserToolbarPreset::SavePreset(bool forcePopup, std::int32_t part)
{
    if (mPresetManager == nullptr)
        return;
    const PresetData edited = mPresetManager->GetEditedPreset();
    mPresetManager->SendStatsEvent("Preset", part == 0 ? "Save As" : "Save As Part", edited.mId.ToJson(), 1);
    auto [identity, savePart] = SaveTarget(edited, part);
    // Kept in a member because PopupSaveOk is not told the part and may run much later, when the
    // pop-up is confirmed. It holds the part SaveTarget settled on, which can be 0 although a part
    // was asked for.
    mSavePart = savePart;
    bool popup = forcePopup;
    if (identity.mFactory && !mPresetManager->IsSoundDesignMode() && identity.mPlaylistPreset == 0)
    {
        VLOG(kPresetChannel, 2, "can t save factory preset, use save as instead");
        popup = true;
    }
    if (identity.mName.empty() || identity.mPackName.empty())
    {
        VLOG(kPresetChannel, 2, "can t save preset with no name or bank or type, use save as instead p b t ",
             identity.ToDebugString());
        popup = true;
    }
    if (popup && mSaveDialog != nullptr)
    {
        // The pop-up starts from an identity detached from any playlist entry. This changes only
        // the local copy, not the edited preset.
        identity.mPlaylistPreset = 0;
        mSaveDialog->OpenSavePopup(identity, this, mSavePart);
        mSaveDialog->ShowSavePopup();
        return;
    }
    // Whole seconds since the epoch, stamped only on this route; the pop-up route has already
    // returned.
    identity.mTimeLastSave = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    PopupSaveOk(identity, !popup);
}

void BrowserToolbarPreset::PopupSaveOk(const PresetDataId& identity, bool directSave)
{
    if (mPresetManager == nullptr)
        return;
    // Fetched afresh rather than kept from SavePreset, since the edited preset can change while
    // the pop-up is open. Only the identity of the whole or of the part is replaced; the rest is
    // saved as currently edited.
    PresetData preset = mPresetManager->GetEditedPreset();
    if (mSavePart > 0 && preset.mChildren.size() >= static_cast<std::size_t>(mSavePart))
        preset.mChildren[static_cast<std::size_t>(mSavePart - 1)] = identity;
    else
        preset.mId = identity;
    if (identity.mName.empty() || identity.mPackName.empty())
        return;
    // Stays false when Save throws, so an exception and a plain refusal leave by the same exit
    // below: views are not notified and "SaveDone" is not emitted.
    bool saved = false;
    try
    {
        saved = mPresetManager->Save(preset, static_cast<std::uint32_t>(mSavePart), true);
    }
    catch (const std::exception& error)
    {
        VLOG(kPresetChannel, kLogError, "could not save preset ... ", identity.ToDebugString(), " : ", error.what());
    }
    if (!saved)
    {
        VLOG(kPresetChannel, kLogError, "could not save preset ... ", identity.ToDebugString(), " ", __FILE__, ":",
             __LINE__, " Veloran::JuceVeloranLib::BrowserToolbarPreset::PopupSaveOk");
        return;
    }
    // The saved preset is the edited one now: every view shows its name.
    mPresetManager->NotifyCurrentPresetChanged();
    Emit("SaveDone");
    // A browser narrowed to banks shows the bank the user just named.
    if (directSave || Browser().GetPacksFilter()->GetSelectedNames().empty())
        return;
    // The panels close unless the all-sounds tab is active.
    if (IToolbarBrowserPage* page = BrowserPage())
        page->SelectPack(identity.mPackName, !page->IsAllSoundsTabActive());
}

void BrowserToolbarPreset::PopupClosed()
{
    for (Button* button : {mNextButton, mPreviousButton})
        if (button != nullptr)
            button->SetToggleState(false);
}

juce::PopupMenu BrowserToolbarPreset::BuildPresetInfoMenu(PresetInfoMenuContext& context)
{
    PresetBrowserController& browser = Browser();
    // Clears whatever an earlier build left, so tags or playlists skipped this time cannot linger.
    // It must come before the reference to context.mPreset is taken and filled.
    context = PresetInfoMenuContext();
    context.mPreset = mPresetManager != nullptr ? mPresetManager->GetEditedIdentity() : PresetDataId();
    const PresetDataId& preset = context.mPreset;
    const bool intoFactory = mPresetManager != nullptr && mPresetManager->IsSoundDesignMode();
    juce::PopupMenu menu;
    const bool mayOverwrite = MayOverwrite(preset, intoFactory);
    if (mayOverwrite)
        menu.addItem(kSaveItem, "Save");
    menu.addItem(kSaveAsItem, "Save As");
    if (mayOverwrite && !preset.mConvertedToMulti)
        menu.addItem(kDeleteItem, "Delete Preset");

    IPresetBrowserView* page = MainPage();
    auto* navigation = dynamic_cast<IBrowserNavigationView*>(page);
    // Two or more selected rows make the menu act on the selection; with fewer it acts on the
    // edited preset's file. A null page also gives a null navigation, so testing that first guards
    // the page calls.
    if (navigation != nullptr && page->GetResultList() != nullptr && navigation->GetSelectedResultCount() >= 2)
        context.mPaths = navigation->GetSelectedResultPaths();
    else
        context.mPaths = {browser.GetPresetFilePath(preset, true)};

    PresetBrowserModel& model = browser.GetModel();
    if (!browser.IsEffectProduct() && preset.mPlaylistPreset == 0)
    {
        context.mTags = model.GetTags(false);
        for (const std::string& path : context.mPaths)
            for (std::string& tag : model.GetPresetTagNames(path))
                context.mTagNames.insert(std::move(tag));
        menu.addSeparator();
        // Ids follow the order of context.mTags, which is how OnPresetInfoMenuChosen finds the tag
        // again.
        std::int32_t id = kFirstTagItem;
        for (const TagEntry& tag : context.mTags)
        {
            const bool ticked = context.mTagNames.count(tag.mName) != 0;
            menu.addItem(id++, Text(tag.mDisplayName), true, ticked, MakeTagColourImage(tag.mColor, ticked));
        }
    }
    if (mSettings.mPlaylistsEnabled && preset.mPlaylistPreset == 0)
    {
        context.mHasPlaylists = true;
        // Playlist ids continue after the tags: three tags take 8 to 10, two playlists 11 and 12,
        // and "+ New Playlist" 13. Without tags they start at 8.
        context.mFirstPlaylistId = kFirstTagItem + static_cast<std::int32_t>(context.mTags.size());
        context.mPlaylists = model.GetPlaylistNames(std::to_string(kInstrumentId));
        menu.addSeparator();
        juce::PopupMenu playlists;
        std::int32_t id = context.mFirstPlaylistId;
        for (const std::string& name : context.mPlaylists)
            playlists.addItem(id++, Text(name));
        if (!context.mPlaylists.empty())
            playlists.addSeparator();
        playlists.addItem(id, "+ New Playlist");
        menu.addSubMenu("Add To Playlist", playlists);
    }
    return menu;
}

void BrowserToolbarPreset::ShowPresetInfoMenu()
{
    auto context = std::make_shared<PresetInfoMenuContext>();
    juce::PopupMenu menu = BuildPresetInfoMenu(*context);
    // The choice arrives later, when the toolbar may already be deleted; the safe pointer then
    // reads null and the choice is dropped. The shared context keeps the lists the ids were built
    // from alive until then.
    const juce::Component::SafePointer<BrowserToolbarPreset> alive(this);
    GetMenuRunner()(menu, juce::PopupMenu::Options(), [alive, context](int result) {
        if (alive != nullptr)
            alive->OnPresetInfoMenuChosen(result, *context);
    });
}

void BrowserToolbarPreset::OnPresetInfoMenuChosen(std::int32_t result, const PresetInfoMenuContext& context)
{
    if (result == kSaveItem)
    {
        DeclarativeUI::EmitSignal(mSaveSignal, 1);
        return;
    }
    if (result == kSaveAsItem)
    {
        SavePreset(true, 0);
        return;
    }
    if (result == kDeleteItem)
    {
        Emit(context.mPreset.mPlaylistPreset != 0 ? "DeletePlaylistPreset" : "DeletePreset");
        return;
    }
    const auto tagCount = static_cast<std::int32_t>(context.mTags.size());
    if (result >= kFirstTagItem && result < kFirstTagItem + tagCount)
    {
        const TagEntry& tag = context.mTags[static_cast<std::size_t>(result - kFirstTagItem)];
        TagsController& tags = Browser().GetTagsController();
        // A tag is ticked when at least one of the files carries it, so choosing a ticked tag
        // removes it from them all, and an unticked one is added to all.
        if (context.mTagNames.count(tag.mName) != 0)
            tags.RemovePresetsFromTag(context.mPaths, tag);
        else
            tags.AddPresetsToTag(context.mPaths, tag);
        return;
    }
    // A dismissed menu ends here, as 0 lies below every playlist id.
    if (!context.mHasPlaylists || result < context.mFirstPlaylistId)
        return;
    const auto index = static_cast<std::size_t>(result - context.mFirstPlaylistId);
    // The id just past the last playlist is the new-playlist entry: with two playlists from 11,
    // result 13 gives index 2, equal to the size.
    if (index == context.mPlaylists.size())
        Emit("CreateNewPlaylist");
    else if (index < context.mPlaylists.size())
        if (IBrowserPlaylists* playlists = Browser().GetPlaylists())
            playlists->AddPresetsToPlaylist(context.mPaths, context.mPlaylists[index]);
}
} // namespace Veloran::JuceVeloranLib
