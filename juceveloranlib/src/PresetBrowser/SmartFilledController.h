#pragma once
// The model side of one filter category of the preset browser: the names its
// panels list, the selection, the names that still match the other filters,
// the descriptions, and the SQL that fills these and restricts the search.
#include "basictools/TestAccess.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Database;

// What a filter controller needs of one of its panels.
class ISmartFilledView
{
public:
    virtual ~ISmartFilledView() = default;
    // Refills the panel (change tracking off, change list cleared).
    virtual void FillWithNames(const std::vector<std::string>& names) = 0;
    virtual void HighlightElement(std::int32_t index, std::int32_t number) = 0;
    virtual void ScrollToElement(std::int32_t index) = 0;
    virtual void UpdateElement(std::int32_t index) = 0;
    virtual std::string GetElementImagePath(const std::string& name, bool hover, bool allowDefault) = 0;
    // Enabled itself and through every ancestor.
    virtual bool IsEnabledInTree() const = 0;
    virtual void ShowIf(bool show) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetShowSelectedOnly(bool selectedOnly) = 0;
    virtual void UpdateListenersColour() = 0;
    // Takes the panel out of its parent (not deleted); nothing when it has none.
    virtual void RemoveFromParent() = 0;
    // What the panel shows and has selected, read by the active filter list.
    virtual std::vector<std::string> GetNames() const = 0;
    // Sorted, without duplicates.
    virtual std::vector<std::string> GetSelectedNames() const = 0;
    virtual bool IsSelected(const std::string& name) const = 0;
    virtual bool IsNameDisabled(const std::string& name) const = 0;
    // The panel's "image-path" folder resolved by the image manager; empty
    // when the panel has no such attribute.
    virtual std::string GetImageFolder() const { return {}; }
};

class FilterTypesController;
class FilterSubtypesController;
class SmartFilledController;

// What a filter controller needs of the browser that owns it.
class ISmartFilterOwner
{
public:
    virtual ~ISmartFilterOwner() = default;
    virtual Database& GetDatabase() = 0;
    // Reruns the preset search with the current filters.
    virtual void UpdatePresetList(bool resetScroll, bool updateFilters) = 0;
    // The same for a change made in a panel: the owner may answer later,
    // without blocking the panel's thread.
    virtual void RequestPresetList(bool reveal) { UpdatePresetList(true, reveal); }
    virtual void SendStatsEvent(const std::string& category, const std::string& event, const std::string& content,
                                std::int32_t revision) = 0;
    // Rebuilds the active filter list from the filter views.
    virtual void RebuildActiveFilters() = 0;
    virtual bool HasBrowserView() const = 0;
    virtual bool IsCtrlDown() const = 0;
    // The browser view's "ShowHideResultButton" signal.
    virtual void ShowHideResultButton(bool show) = 0;
    // The browser view closes its filter panels.
    virtual void CloseFilterPanels() = 0;
    // The browser view's result list takes keyboard focus.
    virtual void FocusResultList() {}
    // The browser view's description hook (it shows nothing in this system).
    virtual void ShowDescription(SmartFilledController& /*controller*/, std::int32_t /*centreX*/,
                                 std::int32_t /*centreY*/, const std::string& /*name*/, const std::string& /*itemText*/,
                                 const std::string& /*description*/, const std::string& /*imagePath*/,
                                 std::int32_t /*number*/, bool /*firstFlag*/, bool /*lastFlag*/)
    {}
    virtual FilterTypesController* GetTypesController() { return nullptr; }
    virtual FilterSubtypesController* GetSubtypesController() { return nullptr; }
};

struct SmartFilledControllerSettings
{
    std::string tableName;
    std::string presetColumn;
    std::string displayName;
    std::string alias;
    std::string conditionColumn;
    std::string conditionValue;
    std::int32_t conditionOperator = 0;
    bool sortNames = true;
    bool multipleSelection = false;
};

class SmartFilledController
{
public:
    SmartFilledController() = default;
    virtual ~SmartFilledController() = default;
    SmartFilledController(const SmartFilledController&) = delete;
    SmartFilledController& operator=(const SmartFilledController&) = delete;

    virtual void Init(const SmartFilledControllerSettings& settings, ISmartFilterOwner* owner);
    virtual void ForgetComponent(ISmartFilledView* view);
    virtual void DetachComponents();
    virtual std::string BuildNamesQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                        const std::string& extraColumns, const std::string& prefix);
    virtual void UpdateNames(const std::string& query);
    virtual void SortNames(std::vector<std::string>& names);
    virtual std::string GetItemImagePath(const std::string& name);
    virtual void UpdateBrowserAfterClick(bool closeFilterPanels);
    // A panel item's text and its screen bounds.
    virtual void ShowDescription(const std::string& itemText, std::int32_t screenX, std::int32_t screenY,
                                 std::int32_t width, std::int32_t height, std::int32_t number, bool firstFlag,
                                 bool lastFlag);
    virtual void ClearSelection(bool notify);
    virtual void RefreshComponents();
    virtual void NotifySelectionChanged();
    virtual void SetFocusedIndex(std::int32_t index, std::int32_t number);
    virtual void ToggleFocused();
    virtual std::vector<std::int32_t> GetAvailableIndexes();
    virtual std::vector<std::string> GetAvailableNames();
    virtual std::vector<std::int32_t> GetMatchingIndexes();
    virtual std::int32_t GetNextAvailableIndex(std::int32_t index, std::int32_t step);
    virtual std::string GetName(std::int32_t index);
    virtual void AppendCondition(const std::string& separator, std::string& condition, std::string& joins);
    virtual void OnSingleSelection() {}
    // A toggle emptied the selection.
    virtual void OnSelectionCleared() {}

    // A fixed condition (settings) restricts the names beyond the selection.
    bool HasFixedCondition() const { return !mConditionColumn.empty(); }
    void AttachComponent(ISmartFilledView* view);
    void SetHomeComponentView(ISmartFilledView* view) { mHomeComponent = view; }
    void SetEnabled(bool enabled);
    void ToggleSelected(const std::string& name, bool addToSelection, bool notify);
    // ToggleSelected of a click in a panel: the owner hears it through RequestPresetList.
    void ToggleFromPanel(const std::string& name, bool addToSelection);
    void SetSelection(const std::vector<std::string>& names, bool notify);
    std::vector<std::string> GetSelectedNames() const;
    void SetMatchingFromNames(const std::vector<std::string>& names);
    void SetMatchingNames(const std::set<std::string>& names);
    // A name typed into a panel: listed, selected and matching, then shown in every panel.
    void AddTypedName(const std::string& name);
    bool IsMatching(const std::string& name) const { return mMatchingNames.count(name) != 0; }
    bool IsAvailable(const std::string& name, bool allowEmpty) const;
    bool IsSelected(const std::string& name) const { return mSelectedNames.count(name) != 0; }
    // The description of a name (empty when none).
    std::string GetDescription(const std::string& name) const;
    // Builds "(column=key OR ...)" from the keys of the names in the category table.
    void BuildKeyCondition(const std::string& separator, std::string& condition, std::vector<std::string> names);

    const std::vector<std::string>& GetNames() const { return mNames; }
    const std::set<std::string>& GetSelectedSet() const { return mSelectedNames; }
    std::int32_t GetFocusedIndex() const { return mFocusedIndex; }
    bool IsEnabled() const { return mEnabled; }
    const std::vector<ISmartFilledView*>& GetComponents() const { return mComponents; }
    // The attached views and the home view, when there is one.
    std::vector<ISmartFilledView*> GetAllViews() const;
    ISmartFilterOwner* GetOwner() const { return mOwner; }

    // Plain flags the owner and the browser view write directly.
    bool mOffered = true;
    bool mFilterVisible = true;

protected:
    // The walk of GetNextAvailableIndex over any list.
    std::int32_t NextAvailableIn(const std::vector<std::string>& names, std::int32_t index, std::int32_t step) const;
    std::vector<std::int32_t> AvailableIndexesIn(const std::vector<std::string>& names) const;
    static void Fill(ISmartFilledView* view, const std::vector<std::string>& names);
    Database* GetDatabase() const;

    ISmartFilterOwner* mOwner = nullptr;
    std::vector<ISmartFilledView*> mComponents;
    ISmartFilledView* mHomeComponent = nullptr;
    std::string mTableName;
    std::string mPresetColumn;
    std::string mDisplayName;
    std::string mAlias;
    std::string mConditionColumn;
    std::string mConditionValue;
    std::int32_t mConditionOperator = 0;
    bool mSortNames = true;
    bool mMultipleSelection = false;
    bool mEnabled = true;
    bool mAllowEmptyName = true;
    std::int32_t mFocusedIndex = -1;
    bool mUseDisplayName = false;
    // Set while ToggleFromPanel notifies.
    bool mNoticeFromPanel = false;
    std::vector<std::string> mNames;
    std::set<std::string> mSelectedNames;
    std::set<std::string> mMatchingNames;
    std::map<std::string, std::string> mDescriptions;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// The stable upper-case, signed-byte order of the filter lists.
bool FilterNameLess(const std::string& a, const std::string& b);
} // namespace Veloran::JuceVeloranLib
