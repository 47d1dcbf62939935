/*
 * Connects the preset browser's controller to an IPresetManager. Most calls pass straight through
 * to the manager, so the edited preset, preferences and loading state live there and not here.
 * Work on the browser's own views goes the other way: Browser() fetches the controller from the
 * manager, and the toolbar, playlist path and result list are reached through it, with nothing
 * done when a link in that chain is null. GetCurrentInstrumentIndex and PresetFileExists are the
 * two calls that work out an answer of their own.
 */
#include "juceveloranlib/src/PresetBrowser/PresetBrowserManagerLink.h"

#include "juceveloranlib/src/Preset/InstrumentsTable.h"

#include <boost/filesystem.hpp>
#include <nlohmann/json.hpp>

#include <utility>

namespace Veloran::JuceVeloranLib
{
PresetManagerBrowserLink::PresetManagerBrowserLink(IPresetManager& manager, std::string databasePath)
    : mManager(manager), mDatabasePath(std::move(databasePath))
{}

PresetDataId PresetManagerBrowserLink::GetCurrentPresetId() const
{
    return mManager.GetEditedIdentity();
}

void PresetManagerBrowserLink::SendStatsEvent(const std::string& category, const std::string& event,
                                              const nlohmann::json& content, std::int32_t revision)
{
    mManager.SendStatsEvent(category, event, content, revision);
}

bool PresetManagerBrowserLink::GetNamedPreference(const std::string& name, float& value, std::int32_t partSlot)
{
    return mManager.GetPreferenceValue(name, value, partSlot);
}

void PresetManagerBrowserLink::SetNamedPreference(const std::string& name, float value, bool save,
                                                  std::int32_t partSlot)
{
    mManager.SetPreferenceValue(name, value, save, partSlot);
}

bool PresetManagerBrowserLink::IsSoundDesignMode() const
{
    return mManager.IsSoundDesignMode();
}

std::string PresetManagerBrowserLink::GetPresetsFolderPath() const
{
    return mManager.GetPresetsRoot();
}

// The notify flag is dropped: the manager gets 0 as its second argument whatever the caller
// passed.
void PresetManagerBrowserLink::SetPresetLoading(bool loading, bool /*notify*/)
{
    mManager.SetPresetLoading(loading, 0);
}

void PresetManagerBrowserLink::PrepareForPresetLoad(std::int32_t slot)
{
    mManager.BeginPresetChange(slot);
}

std::int32_t PresetManagerBrowserLink::LoadPresetRequest(const PresetLoadRequest& request)
{
    return mManager.LoadPresetFromInfo(request);
}

bool PresetManagerBrowserLink::IsInfoChangeInProgress() const
{
    return mManager.IsInfoChangeInProgress();
}

std::int32_t PresetManagerBrowserLink::GetCurrentInstrumentIndex() const
{
    // Index, mode and children are read from one local PresetData, so they describe the same
    // preset.
    const PresetData edited = mManager.GetEditedPreset();
    const std::int32_t instrument = edited.mId.mInstrumentIndex;
    // Container products outside two-part mode: the first part's instrument.
    const bool container = instrument == 1 || instrument == 50 || instrument == 60;
    // For example, index 50 with mMode 1 returns 50, while index 50 with mMode 0 and children of
    // instruments 12 and 7 returns 12.
    if (!container || edited.mId.mMode == 1)
        return instrument;
    // The size test comes before front(), so an empty child list is never read. A container with
    // one child gives 0 too, the value PresetFileExists rejects as an instrument.
    return edited.mChildren.size() < 2 ? 0 : edited.mChildren.front().mInstrumentIndex;
}

void PresetManagerBrowserLink::OnPresetDatabaseUpdated()
{
    mManager.RefreshPresetBrowser();
}

bool PresetManagerBrowserLink::PresetFileExists(const PresetDataId& identity)
{
    // Must stay ahead of the cast to unsigned below, where -1 would turn into a huge table index.
    if (identity.mInstrumentIndex <= 0)
        return false;
    // With a database path set, its directory is the root: "/data/Presets/a.db" gives
    // "/data/Presets". generic_string() uses forward slashes, which fits the "/" added next.
    const std::string root = mDatabasePath.empty()
                                 ? mManager.GetPresetsRoot()
                                 : boost::filesystem::path(mDatabasePath).parent_path().generic_string();
    const std::string folder =
        root + "/" + GetInstrumentName(static_cast<std::uint32_t>(identity.mInstrumentIndex), true);
    boost::system::error_code error;
    // The error_code overload reports a file system failure as false instead of throwing.
    return boost::filesystem::exists(identity.GetPresetFilePath(folder, identity.mFactory), error);
}

void PresetManagerBrowserLink::SetControllerBrowseLevel(float level)
{
    mManager.SetHardwareFilterModeParam(level);
}

void PresetManagerBrowserLink::SendDisplayText(const std::string& text)
{
    mManager.SendTextToHardwareDisplay(text);
}

// The cast cuts off the fraction, so 2.9 is sent as 2.
void PresetManagerBrowserLink::SendCategoryToController(float category)
{
    // The manager scales the index to the parameter's range.
    mManager.SetHardwareFilterDisplayParam(static_cast<std::int32_t>(category));
}

PresetBrowserController* PresetManagerBrowserLink::Browser() const
{
    // Looked up on each call and not cached, so a controller swapped in the manager is picked up.
    // A null pointer passes through dynamic_cast as null, hence the test in each caller.
    return dynamic_cast<PresetBrowserController*>(mManager.GetBrowserController());
}

void PresetManagerBrowserLink::PostAccessibilityAnnouncement(const std::string& text)
{
    mManager.PostAccessibilityAnnouncement(text);
}

bool PresetManagerBrowserLink::IsCurrentPresetPlaylistPreset()
{
    return mManager.GetEditedIdentity().mPlaylistPreset != 0;
}

std::string PresetManagerBrowserLink::GetPlaylistCurrentPresetPath()
{
    PresetBrowserController* browser = Browser();
    return browser != nullptr ? browser->GetCurrentPlaylistPresetPath() : std::string();
}

void PresetManagerBrowserLink::SetCurrentPresetIdentity(const PresetDataId& identity, std::int32_t instrumentKey)
{
    mManager.SetEditedIdentity(identity, instrumentKey);
}

void PresetManagerBrowserLink::SetCurrentPresetFavorite(bool liked)
{
    // The next save writes the flag with the preset.
    mManager.SetEditedFavoriteFlag(liked);
}

bool PresetManagerBrowserLink::SetLikeButtonState(bool liked)
{
    PresetBrowserController* browser = Browser();
    // The toolbar need not support likes: one that doesn't implement IToolbarLikeView ends up null
    // here, just like a missing toolbar, and the caller gets false.
    auto* toolbar = browser != nullptr ? dynamic_cast<IToolbarLikeView*>(browser->GetToolbar()) : nullptr;
    if (toolbar == nullptr)
        return false;
    toolbar->SetLikedButton(liked);
    return true;
}

void PresetManagerBrowserLink::ShowCurrentPresetOnHardware()
{
    if (PresetBrowserController* browser = Browser())
        mManager.SendTextToHardwareDisplay(browser->GetCurrentPresetDisplayText());
}

void PresetManagerBrowserLink::SetResultRowLiked(const std::string& presetName, const std::string& typeLabel,
                                                 bool liked)
{
    // The row is addressed by preset name and type label, not by index, so the caller needn't know
    // its position in the list.
    PresetBrowserController* browser = Browser();
    // A page still waiting lists the rows as they are once attached.
    IPresetBrowserView* view = browser != nullptr ? browser->GetAttachedBrowser() : nullptr;
    if (IPresetResultView* list = view != nullptr ? view->GetResultList() : nullptr)
        list->SetRowLiked(presetName, typeLabel, liked);
}
} // namespace Veloran::JuceVeloranLib
