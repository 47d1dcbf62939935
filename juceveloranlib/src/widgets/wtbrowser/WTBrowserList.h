#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/widgets/wtbrowser/WTBrowserItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class MessagePopup;
class ZoomableComponent;
} // namespace Veloran::JuceVeloranLib

namespace Veloran::JuceVeloranLib::LumoraShared
{
// A list of the wavetable browser inside a zoomable component: items made
// from a folder on disk, one selection marked by colours, stepping with
// wrap-around, a confirmation in the editor's message pop-up before an
// item is deleted. The subclasses say what the items are.
class WTBrowserList : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::ISmartComponentListener,
                      public WTBrowserItem::Container
{
public:
    explicit WTBrowserList(const std::string& name);
    ~WTBrowserList() override;

    // Sets the items' height and style; the height the list needs.
    virtual int LayoutItems() = 0;
    virtual void FillItems(bool factory, bool withDefault) = 0;
    virtual void DeleteItem(const std::string& name) = 0;
    virtual void ChooseItem(WTBrowserItem& item) = 0;
    virtual std::string GetDeleteMessage(const std::string& name) const = 0;

    // "text-color-selected", "border-color-selected", "bg-color-selected", "file-type".
    void ReadAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);

    // Refills the list from a folder that exists (a folder already shown only with rescan).
    void SetFolder(const std::string& folder, bool rescan, bool factory, bool withDefault);
    void SetSelected(const std::string& name);
    void StepSelection(std::int64_t delta) { StepSelection(delta, mSelectedIndex); }
    // The same from another index than the selected one.
    void StepSelection(std::int64_t delta, std::int64_t from);

    std::int64_t GetSelectedIndex() const { return mSelectedIndex; }
    std::size_t GetItemCount() const { return mItems.size(); }
    WTBrowserItem* GetItem(std::size_t index) const;

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;
    void parentHierarchyChanged() override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnRemoveItem(WTBrowserItem& item) override;

protected:
    // Adds an item, visible and listened to, at position (the end for -1).
    void AddItem(std::unique_ptr<WTBrowserItem> item, std::int64_t position = -1);
    void ClearItems();
    // The size-dependent style fields, from the list's drawable.
    void RefreshSizedStyle();

    std::string mFolder;
    std::string mSelectedName;
    std::int64_t mSelectedIndex = -1;
    std::vector<std::unique_ptr<WTBrowserItem>> mItems;
    std::string mFileType = "wavetable";
    ItemStyle mStyle;
    bool mPopulating = false;
    MessagePopup* mMessagePopup = nullptr;
    ZoomableComponent* mScrollContainer = nullptr;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
