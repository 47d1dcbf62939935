#pragma once
// The six filter categories of the preset browser: packs, types, subtypes,
// instrument variations, characteristics and sound designers.
#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/SmartFilledController.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
struct TypeComponentEntry
{
    std::string typeName;
    ISmartFilledView* view = nullptr;
};

// The settings each category is initialised with.
SmartFilledControllerSettings PacksSettings();
SmartFilledControllerSettings TypesSettings();
SmartFilledControllerSettings SubtypesSettings();
SmartFilledControllerSettings VariationsSettings();
SmartFilledControllerSettings CharacteristicsSettings();
SmartFilledControllerSettings DesignersSettings();

class PacksController : public SmartFilledController
{
public:
    std::string BuildNamesQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                const std::string& extraColumns, const std::string& prefix) override;
    void UpdateNames(const std::string& query) override;
    void RefreshComponents() override;
    // Copies the store's pack icon into a panel's image folder when the panel has no image for the pack.
    std::string GetItemImagePath(const std::string& name) override;
    void SetHomeComponent(ISmartFilledView* view);

protected:
    std::vector<std::string> ProductPackNames() const;
    std::map<std::string, std::int32_t> mPackProductIds;
    std::string mIconsFolder;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

class FilterTypesController : public SmartFilledController
{
public:
    void SortNames(std::vector<std::string>& names) override;
    void AppendCondition(const std::string& separator, std::string& condition, std::string& joins) override;
    void OnSingleSelection() override;
    void RefreshComponents() override;
    bool HasSelectedSubtype(const std::string& typeName);

private:
    FilterSubtypesController* Subtypes() const;
};

class FilterSubtypesController : public SmartFilledController
{
public:
    FilterSubtypesController() { mAllowEmptyName = false; }
    void ForgetComponent(ISmartFilledView* view) override;
    void DetachComponents() override;
    void UpdateNames(const std::string& query) override;
    void RefreshComponents() override;
    void SetFocusedIndex(std::int32_t index, std::int32_t number) override;
    std::vector<std::int32_t> GetAvailableIndexes() override;
    std::int32_t GetNextAvailableIndex(std::int32_t index, std::int32_t step) override;
    std::string GetName(std::int32_t index) override;

    void AddTypeComponent(const TypeComponentEntry& entry);
    std::vector<std::string> GetSubtypes(const std::string& typeName) const;
    const std::vector<TypeComponentEntry>& GetTypeComponents() const { return mTypeComponents; }

private:
    FilterTypesController* Types() const;
    // The first selected type, when there is an owner and a type is selected.
    const std::string* FirstSelectedType() const;
    std::vector<TypeComponentEntry> mTypeComponents;
    std::vector<std::pair<std::string, std::vector<std::string>>> mSubtypesByType;
};

class FilterVariationsController : public SmartFilledController
{
public:
    FilterVariationsController() { mUseDisplayName = true; }
    std::string BuildNamesQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                const std::string& extraColumns, const std::string& prefix) override;
    void AppendCondition(const std::string& separator, std::string& condition, std::string& joins) override;
    std::string GetItemImagePath(const std::string& name) override;
};

class FilterCharacteristicsController : public SmartFilledController
{
public:
    void DetachComponents() override;
    std::string BuildNamesQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                const std::string& extraColumns, const std::string& prefix) override;
    void UpdateNames(const std::string& query) override;
    void RefreshComponents() override;
    void AppendCondition(const std::string& separator, std::string& condition, std::string& joins) override;
    // What replaces " FROM Preset_Id pi " of a preset query when the
    // selection's joins are left out of it: the same tables and join
    // conditions, with the selected characteristics' links walked before
    // the presets. Empty when AppendCondition adds no joins.
    std::string BuildLinksSource() const;

    void AddTypeComponent(const TypeComponentEntry& entry);
    const std::vector<TypeComponentEntry>& GetTypeComponents() const { return mTypeComponents; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::vector<std::string> NamesForType(const std::string& typeName) const;
    std::vector<TypeComponentEntry> mTypeComponents;
    std::map<std::string, std::vector<std::string>> mNamesByType;
};

class FilterDesignersController : public SmartFilledController
{
public:
    // Designers with fewer presets in the whole database are not listed.
    static constexpr std::int32_t kMinimumPresetCount = 15;
    void UpdateNames(const std::string& query) override;
    void SortNames(std::vector<std::string>& names) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::vector<std::pair<std::string, std::int32_t>> mPresetCounts;
};
} // namespace Veloran::JuceVeloranLib
