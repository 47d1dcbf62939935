/*
 * Builds nested menus of presets and turns the chosen item id back into a preset. ShowPopupMenu
 * works out the instrument to query, then builds by pack or by type; both paths end in
 * BuildPresetMenu, which asks the preset browser and passes the result to AddPresetItems. The
 * shared state is mEntries: item id n stands for mEntries[n - 1], so the methods that add items
 * must advance ids and entries together. Pick uses that rule to store the selection before the
 * caller's callback runs. Building a menu requires a preset browser and throws without one.
 */
#include "juceveloranlib/src/BrowserPage/Toolbar/PresetPopupMenu.h"

#include "basictools/Log.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/Preset/InstrumentPartNames.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Stands in as the query instrument when the edited preset has instrument 0.
constexpr std::int32_t kAllInstruments = 91;

// Cuts at any one of the separator characters and drops empty pieces, so "a;;b" gives "a" and "b",
// and an empty text gives no pieces.
std::vector<std::string> Split(const std::string& text, const std::string& separators)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (const char c : text)
    {
        if (separators.find(c) != std::string::npos)
        {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        }
        else
            piece += c;
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

std::string PlusToSpace(std::string text)
{
    std::replace(text.begin(), text.end(), '+', ' ');
    return text;
}

juce::String Text(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

// For these instruments ShowPopupMenu looks at the child preset in the current slot instead of the
// edited preset itself.
bool IsPresetHost(std::int32_t instrument)
{
    return instrument == 1 || instrument == 50 || instrument == 60;
}
} // namespace

// Turns a null manager, a missing controller and a controller of another type into one exception,
// so the builders can use the reference without further checks.
PresetBrowserController& RequirePresetBrowser(IPresetManager* manager)
{
    auto* controller =
        manager != nullptr ? dynamic_cast<PresetBrowserController*>(manager->GetBrowserController()) : nullptr;
    if (controller == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *controller;
}

// Registers with the manager by raw pointer and the destructor unregisters, so a non-null manager
// has to outlive this menu.
PresetPopupMenu::PresetPopupMenu(IPresetManager* manager, std::int32_t loaderMode, bool displayMultiChild)
    : mPresetManager(manager), mLoaderMode(loaderMode), mDisplayMultiChild(displayMultiChild)
{
    if (mPresetManager != nullptr)
        mPresetManager->AddListener(this);
}

PresetPopupMenu::~PresetPopupMenu()
{
    if (mPresetManager != nullptr)
        mPresetManager->RemoveListener(this);
}

// Groups are separated by ";", their sub-entries follow after "[", and a list after "|" serves
// groups that have none of their own. "Bass[Deep[Warm;Lead|Soft;Hard" gives Bass with Deep and
// Warm, and Lead with Soft and Hard. Pieces after a second "|" are ignored.
std::vector<PresetPopupMenu::CharacteristicGroup> PresetPopupMenu::ParseCharacteristicGroups(const std::string& text)
{
    std::vector<CharacteristicGroup> groups;
    const std::vector<std::string> pieces = Split(text, "|");
    if (pieces.empty())
        return groups;
    const std::vector<std::string> defaults = pieces.size() > 1 ? Split(pieces[1], ";") : std::vector<std::string>();
    for (const std::string& item : Split(pieces[0], ";"))
    {
        std::vector<std::string> parts = Split(item, "[");
        if (parts.empty())
            continue;
        CharacteristicGroup group;
        group.mName = parts.front();
        if (parts.size() > 1)
            group.mSubEntries.assign(parts.begin() + 1, parts.end());
        else
            group.mSubEntries = defaults;
        groups.push_back(std::move(group));
    }
    return groups;
}

// Once there is at least one group, BuildTypesMenu lists the groups in place of the types, and
// showSubtypes then has no effect.
void PresetPopupMenu::SetTypeMenuOptions(bool showSubtypes, const std::string& characteristicGroups)
{
    mShowSubtypes = showSubtypes;
    mShownCharacteristics = ParseCharacteristicGroups(characteristicGroups);
}

// Returns -1 when the menu was merely built and 0 when it was shown; the pick itself goes to
// `done` as the item id, or 0 for none. The lifeGuard should be a component whose deletion means
// this object is gone too.
std::int32_t PresetPopupMenu::ShowPopupMenu(std::int32_t kind, bool show, std::function<void(std::int32_t)> done,
                                            juce::Component* lifeGuard)
{
    // Must come before building, because ids are derived from the size of mEntries.
    mEntries.clear();
    PresetDataId current = mPresetManager != nullptr ? mPresetManager->GetEditedIdentity() : PresetDataId();
    if (mPresetManager != nullptr && IsPresetHost(current.mInstrumentIndex))
    {
        const std::vector<PresetDataId> parts = mPresetManager->GetEditedPreset().mChildren;
        // Slots count from 1: slot 2 takes parts[1]. Slot 0, or one beyond the children, keeps the
        // host preset itself.
        const std::int32_t part = mPresetManager->GetCurrentSlot();
        if (part >= 1 && static_cast<std::size_t>(part) <= parts.size())
            current = parts[static_cast<std::size_t>(part - 1)];
    }
    const std::int32_t instrument = current.mInstrumentIndex;
    if (instrument == 0)
    {
        mQueryInstrument = kAllInstruments;
        mModeFilter = 2;
    }
    else
    {
        mQueryInstrument = instrument;
        // Instrument 26 is queried with mode filter 1, other instruments with 2.
        mModeFilter = instrument == 26 ? 1 : 2;
    }

    mMenu = juce::PopupMenu();
    if (kind == kPacksMenu)
        BuildPacksMenu(mMenu);
    else if (kind == kTypesMenu)
        BuildTypesMenu(mMenu, std::string(), 2);
    if (!show)
        return -1;

    juce::PopupMenu::Options options;
    // The owner holds this menu: nothing of it is touched once the owner has gone.
    juce::Component::SafePointer<juce::Component> alive(lifeGuard);
    // A SafePointer is null both when no guard was given and when the guard has died. This flag
    // tells the two apart, so a menu without a guard still delivers its answer.
    const bool guarded = lifeGuard != nullptr;
    auto answer = [this, alive, guarded, done = std::move(done)](int result) {
        if (guarded && alive == nullptr)
            return;
        // The selection is updated before the callback runs, so `done` can read mSelectedPreset
        // and mSelectedChildIndex.
        const std::int32_t picked = Pick(result);
        if (done)
            done(picked);
    };
    if (mTargetComponent != nullptr)
    {
        options = options.withMinimumWidth(mTargetComponent->getWidth()).withMaximumNumColumns(5);
        ShowMenuAt(mMenu, options, *mTargetComponent, std::move(answer));
    }
    else
        GetMenuRunner()(mMenu, options, std::move(answer));
    return 0;
}

// Maps an id to its entry, for example id 3 to mEntries[2], and returns the id. Below 1 nothing
// was chosen, and beyond the list the mismatch is logged; both return 0 and leave the selection as
// it was.
std::int32_t PresetPopupMenu::Pick(std::int32_t result)
{
    if (result < 1)
        return 0;
    if (static_cast<std::size_t>(result) > mEntries.size())
    {
        VLOG("gui", kLogError,
             SourcePositionPrefix(__FILE__, __LINE__, "Veloran::JuceVeloranLib::PresetPopupMenu::ShowPopupMenu"),
             "could not find the preset from index ", result);
        return 0;
    }
    const PopupEntry& entry = mEntries[static_cast<std::size_t>(result - 1)];
    mSelectedPreset = entry.mPreset;
    mSelectedChildIndex = entry.mChildIndex;
    VLOG("gui", 2, "presetselected on popupmenu : Name [ ", mSelectedPreset.mName, " ] - Pack [ ",
         mSelectedPreset.mPackName, " ] - Idx [ ", mSelectedChildIndex, " ]");
    return result;
}

// A preset appears under "All Packs" and again under its own pack, with a separate id and entry
// for each place. Both ids lead to the same preset, so duplicates in mEntries are expected.
void PresetPopupMenu::BuildPacksMenu(juce::PopupMenu& menu)
{
    CTiming timing("Popup Menu : Pack", 2, true);
    PresetBrowserController& browser = RequirePresetBrowser(mPresetManager);
    const std::vector<std::string> factoryPacks = browser.GetPackNamesOfInstrument(0, mModeFilter, mQueryInstrument);
    const std::vector<std::string> userPacks = browser.GetPackNamesOfInstrument(1, mModeFilter, mQueryInstrument);

    juce::PopupMenu all;
    BuildTypesMenu(all, std::string(), 2);
    // A submenu without active items is left out, but its entries stay in mEntries; removing them
    // would shift the ids given out afterwards.
    if (all.containsAnyActiveItems())
        menu.addSubMenu("All Packs", all, true, nullptr, false);
    menu.addSeparator();
    for (const std::string& pack : factoryPacks)
    {
        juce::PopupMenu sub;
        BuildTypesMenu(sub, pack, 0);
        // The factory flag is compared as well, so a user pack sharing its name with a factory
        // pack is not ticked along with it.
        if (sub.containsAnyActiveItems())
            menu.addSubMenu(Text(pack), sub, true, nullptr,
                            pack == mSelectedPreset.mPackName && mSelectedPreset.mFactory);
    }
    menu.addSeparator();
    for (const std::string& pack : userPacks)
    {
        juce::PopupMenu sub;
        BuildTypesMenu(sub, pack, 1);
        if (sub.containsAnyActiveItems())
            menu.addSubMenu(Text(pack), sub, true, nullptr,
                            pack == mSelectedPreset.mPackName && !mSelectedPreset.mFactory);
    }
}

// An empty pack means no restriction by pack; factoryFilter is 0 for factory, 1 for user and 2 for
// both. The order is "All Presets", the optional filter results, then either characteristic groups
// or types.
void PresetPopupMenu::BuildTypesMenu(juce::PopupMenu& menu, const std::string& pack, std::int32_t factoryFilter)
{
    CTiming timing("Popup Menu : Types", 2, true);
    PresetBrowserController& browser = RequirePresetBrowser(mPresetManager);
    std::vector<std::string> types = browser.GetTypeNames(mModeFilter, pack, factoryFilter, mQueryInstrument);
    const std::size_t nTypes = browser.GetTypesController()->GetSelectedNames().size();
    const std::size_t nSubtypes = browser.GetSubtypesController()->GetSelectedNames().size();
    const std::int32_t mode = browser.GetBrowsingMode();
    // While the browser is narrowed, its results come from more than a type choice, so the tick
    // moves from "All Presets" and the types to "Filter".
    const bool narrowed = mode == 1 || mode == 2 || browser.HasActiveFilters();

    juce::PopupMenu built;
    juce::PopupMenu allPresets;
    BuildPresetMenu(allPresets, pack, factoryFilter, {}, {}, {});
    if (allPresets.containsAnyActiveItems())
        built.addSubMenu("All Presets", allPresets, true, nullptr, nTypes == 0 && !narrowed);
    built.addSeparator();
    mNbAllPresetsEntries = static_cast<std::int32_t>(mEntries.size());

    if (mShowFilterMenu)
    {
        juce::PopupMenu filter;
        AddResultListItems(filter);
        if (filter.containsAnyActiveItems())
            built.addSubMenu("Filter", filter, true, nullptr, narrowed);
        built.addSeparator();
    }
    // Counts what the filter part has added: if mEntries held 12 entries before it and 15 after,
    // this is 3.
    mNbFilterEntries = static_cast<std::int32_t>(mEntries.size()) - mNbAllPresetsEntries;

    if (!mShownCharacteristics.empty())
    {
        for (const CharacteristicGroup& group : mShownCharacteristics)
        {
            const std::vector<std::string> names = Split(group.mName, "+");
            juce::PopupMenu groupMenu;
            // A group without sub-entries lists its presets directly, with no further level.
            if (group.mSubEntries.empty())
                BuildPresetMenu(groupMenu, pack, factoryFilter, {}, {}, names);
            else
            {
                juce::PopupMenu all;
                BuildPresetMenu(all, pack, factoryFilter, {}, {}, names);
                if (all.containsAnyActiveItems())
                    groupMenu.addSubMenu("All Presets", all, true, nullptr, nTypes == 0);
                for (const std::string& subEntry : group.mSubEntries)
                {
                    // The sub-entry's characteristics are joined with the group's, so "C" within
                    // the group "A+B" queries for C, A and B. The plus signs become spaces in the
                    // label.
                    std::vector<std::string> characteristics = Split(subEntry, "+");
                    characteristics.insert(characteristics.end(), names.begin(), names.end());
                    juce::PopupMenu sub;
                    BuildPresetMenu(sub, pack, factoryFilter, {}, {}, characteristics);
                    if (sub.containsAnyActiveItems())
                        groupMenu.addSubMenu(Text(PlusToSpace(subEntry)), sub, true, nullptr, false);
                }
            }
            if (groupMenu.containsAnyActiveItems())
                built.addSubMenu(Text(PlusToSpace(group.mName)), groupMenu, true, nullptr, false);
        }
        // Groups take the place of the type submenus, so the part below is skipped.
        menu = built;
        return;
    }

    const TypeSubtypeMap& taxonomy = GetTypeTaxonomy(static_cast<std::uint32_t>(mQueryInstrument));
    // The expanded type has its subtypes placed directly in this menu, ahead of the other types.
    // It is then removed from the list so that the loop below does not add it again.
    if (!mExpandedType.empty())
    {
        const auto expanded = std::find(types.begin(), types.end(), mExpandedType);
        if (expanded != types.end())
        {
            if (const auto found = taxonomy.find(mExpandedType); found != taxonomy.end())
                for (const std::string& subtype : found->second)
                {
                    juce::PopupMenu sub;
                    BuildPresetMenu(sub, pack, factoryFilter, mExpandedType, subtype, {});
                    if (sub.containsAnyActiveItems())
                        built.addSubMenu(Text(subtype), sub, true, nullptr,
                                         !narrowed && nTypes != 0 && subtype == mSelectedPreset.mSubtype);
                }
            types.erase(std::find(types.begin(), types.end(), mExpandedType));
        }
    }
    for (const std::string& type : types)
    {
        const auto found = taxonomy.find(type);
        // With subtypes shown, a type that has some is replaced by them at this same level,
        // without a submenu of its own. A type lacking subtypes falls through and is listed by its
        // own name.
        if (mShowSubtypes && found != taxonomy.end() && !found->second.empty())
        {
            for (const std::string& subtype : found->second)
            {
                juce::PopupMenu sub;
                BuildPresetMenu(sub, pack, factoryFilter, type, subtype, {});
                if (sub.containsAnyActiveItems())
                    built.addSubMenu(Text(subtype), sub, true, nullptr,
                                     !narrowed && nSubtypes != 0 && subtype == mSelectedPreset.mSubtype);
            }
            continue;
        }
        juce::PopupMenu sub;
        BuildPresetMenu(sub, pack, factoryFilter, type, {}, {});
        if (sub.containsAnyActiveItems())
            built.addSubMenu(Text(type), sub, true, nullptr, !narrowed && nTypes != 0 && type == mSelectedPreset.mType);
    }
    menu = built;
}

void PresetPopupMenu::BuildPresetMenu(juce::PopupMenu& menu, const std::string& pack, std::int32_t factoryFilter,
                                      const std::string& type, const std::string& subtype,
                                      const std::vector<std::string>& characteristics)
{
    PresetBrowserController& browser = RequirePresetBrowser(mPresetManager);
    // The queries list only presets shown in the browser.
    const std::vector<PresetDataId> presets =
        pack.empty() && type.empty() && subtype.empty() && characteristics.empty() && factoryFilter == 2
            ? browser.GetPresets(mModeFilter, mQueryInstrument)
            : browser.GetPresetsByTypesAndPacks(mModeFilter, pack, factoryFilter, type, mQueryInstrument, subtype,
                                                characteristics);
    AddPresetItems(menu, presets);
}

// Compares type, name and pack, but neither the factory flag nor the part.
bool PresetPopupMenu::IsSelected(const PresetDataId& preset) const
{
    return preset.mType == mSelectedPreset.mType && preset.mName == mSelectedPreset.mName &&
           preset.mPackName == mSelectedPreset.mPackName;
}

// Appends one entry to mEntries for each id it uses up. If 4 entries exist already, the first item
// gets id 5 and its preset sits at mEntries[4]. A new branch here must do both steps or neither,
// otherwise Pick returns the wrong preset for the items after it.
void PresetPopupMenu::AddPresetItems(juce::PopupMenu& menu, const std::vector<PresetDataId>& presets)
{
    menu = juce::PopupMenu();
    std::int32_t id = static_cast<std::int32_t>(mEntries.size()) + 1;
    for (const PresetDataId& preset : presets)
    {
        // A nameless preset gets no item but still takes an id and an entry, which keeps the two
        // in step.
        if (preset.mName.empty())
        {
            mEntries.push_back({preset, 0});
            ++id;
            continue;
        }
        // Presets of mode 1 are split into parts in loader mode 0 alone; in other modes they are
        // plain items with part 0.
        if (mLoaderMode != 0 || preset.mMode != 1)
        {
            menu.addItem(id++, Text(preset.mName), true, IsSelected(preset));
            mEntries.push_back({preset, 0});
            continue;
        }
        // Leaves the preset out completely: no id is used and no entry added, so the numbering is
        // unaffected.
        if (!mDisplayMultiChild)
            continue;
        juce::PopupMenu parts;
        const auto count = static_cast<std::int32_t>(GetNbParts(static_cast<std::uint32_t>(mQueryInstrument)));
        for (std::int32_t part = 0; part < count; ++part)
        {
            const std::string label = GetPartNaming(part, static_cast<std::uint32_t>(mQueryInstrument)).second;
            parts.addItem(id++, Text(label), true,
                          preset.mName == mSelectedPreset.mName && part == mSelectedChildIndex);
            // The parts share one preset and differ in the child index, which Pick hands on as
            // mSelectedChildIndex.
            mEntries.push_back({preset, part});
        }
        menu.addSubMenu(Text(preset.mName), parts, true, nullptr, preset.mName == mSelectedPreset.mName);
    }
}

// Lists the rows the browser currently holds as results instead of running a query. Their entries
// carry kFilterChild in place of a part number.
void PresetPopupMenu::AddResultListItems(juce::PopupMenu& menu)
{
    menu = juce::PopupMenu();
    PresetBrowserController& browser = RequirePresetBrowser(mPresetManager);
    std::int32_t id = static_cast<std::int32_t>(mEntries.size()) + 1;
    for (const PresetResultRow& row : browser.GetModel().mResults)
    {
        // An unnamed row shows no item, yet its entry and id are still counted so that the
        // following rows keep matching.
        if (!row.mId.mName.empty())
            menu.addItem(id, Text(row.mId.mName), true, IsSelected(row.mId));
        mEntries.push_back({row.mId, kFilterChild});
        ++id;
    }
}
} // namespace Veloran::JuceVeloranLib
