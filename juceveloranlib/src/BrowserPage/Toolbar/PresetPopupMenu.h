#pragma once
// The preset menus of the toolbar and the preset loaders: every preset of the
// database for the instrument in use, by pack and by type, built afresh each
// time it opens. The menu opens without a modal loop; the pick arrives later.
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/PresetData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class SmartComponent;
}

namespace Veloran::JuceVeloranLib
{
class PresetBrowserController;

// The browser controller the manager holds, or std::runtime_error "The
// preset Browser Controller hasn't been created yet".
PresetBrowserController& RequirePresetBrowser(IPresetManager* manager);

class PresetPopupMenu : public IPresetManager::IListener
{
public:
    static constexpr std::int32_t kPacksMenu = 0;
    static constexpr std::int32_t kTypesMenu = 1;

    // Child index of an item of the "Filter" submenu.
    static constexpr std::int32_t kFilterChild = -1;

    struct PopupEntry
    {
        PresetDataId mPreset;
        std::int32_t mChildIndex = 0;
    };
    struct CharacteristicGroup
    {
        std::string mName;
        std::vector<std::string> mSubEntries;
    };

    // loaderMode: 0 single, 1 multi, 2 all.
    PresetPopupMenu(IPresetManager* manager, std::int32_t loaderMode, bool displayMultiChild);
    ~PresetPopupMenu() override;

    void SetTypeMenuOptions(bool showSubtypes, const std::string& characteristicGroups);
    static std::vector<CharacteristicGroup> ParseCharacteristicGroups(const std::string& text);

    // Builds the menu of the kind (kPacksMenu or kTypesMenu). show false: -1,
    // only mEntries is filled. show true: the menu opens (attached to
    // mTargetComponent when set, else at the mouse) and 0 is answered; done
    // gets the pick later (see Pick), unless lifeGuard has gone by then.
    std::int32_t ShowPopupMenu(std::int32_t kind, bool show, std::function<void(std::int32_t)> done = {},
                               juce::Component* lifeGuard = nullptr);
    // What a pick of item id r gives: r after storing its entry as the
    // selection, 0 for a dismissed menu or an id without entry.
    std::int32_t Pick(std::int32_t result);
    // The preset is the selection as the menu ticks it: same name, pack and type.
    bool IsSelected(const PresetDataId& preset) const;

    // IPresetManager::IListener.
    void PresetManagerChangedNotification() override { mEntries.clear(); }
    void CurrentPresetChangedNotification() override {}

    IPresetManager* mPresetManager;
    std::int32_t mLoaderMode;
    bool mDisplayMultiChild;
    std::int32_t mQueryInstrument = 60;
    std::int32_t mModeFilter = 2;
    bool mShowFilterMenu = true;
    bool mShowSubtypes = false;
    std::vector<CharacteristicGroup> mShownCharacteristics;
    std::string mExpandedType;
    PresetDataId mSelectedPreset;
    std::int32_t mSelectedChildIndex = 0;
    std::vector<PopupEntry> mEntries;
    std::int32_t mNbFilterEntries = 0;
    std::int32_t mNbAllPresetsEntries = 0;
    DeclarativeUI::SmartComponent* mTargetComponent = nullptr;

private:
    void BuildPacksMenu(juce::PopupMenu& menu);
    void BuildTypesMenu(juce::PopupMenu& menu, const std::string& pack, std::int32_t factoryFilter);
    void BuildPresetMenu(juce::PopupMenu& menu, const std::string& pack, std::int32_t factoryFilter,
                         const std::string& type, const std::string& subtype,
                         const std::vector<std::string>& characteristics);
    void AddPresetItems(juce::PopupMenu& menu, const std::vector<PresetDataId>& presets);
    void AddResultListItems(juce::PopupMenu& menu);

    juce::PopupMenu mMenu;
};
} // namespace Veloran::JuceVeloranLib
