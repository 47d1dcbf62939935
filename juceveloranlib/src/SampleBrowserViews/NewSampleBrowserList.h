#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/SampleBrowserViews/NewSampleBrowserItem.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class MessagePopup;
class ZoomableComponent;

// A scrolling list of banks, folders or files inside a zoomable component:
// its rows stacked, one selected, a confirmation in the editor's message
// pop-up before a row's content is removed. Subclasses say what the rows are.
class NewSampleBrowserList : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener,
                             public NewSampleBrowserItem::Container
{
public:
    explicit NewSampleBrowserList(const std::string& name);
    ~NewSampleBrowserList() override;

    // "text-color-selected", "border-color-selected", "bg-color-selected".
    void ReadSelectionColours(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);

    virtual void SelectItemByName(const std::string& name, bool flag);
    virtual std::int64_t GetSelectedIndex(bool flag) const;
    virtual void SetSelectedIndex(std::int64_t index, bool flag);
    virtual int LayoutItems() = 0;
    virtual void Refresh(bool readOnly, bool emptyChoice) = 0;
    virtual void RemoveItem(const std::string& path) = 0;
    virtual void ItemClicked(NewSampleBrowserItem* row, bool activate) = 0;
    virtual std::string GetRemoveMessage(const std::string& path) const = 0;
    // Called for each row before the rows are dropped.
    virtual void ForgetItem(NewSampleBrowserItem&) {}

    // Shows folder (refilled when it changed or when forced).
    void SetFolder(const std::string& folder, bool force, bool readOnly, bool emptyChoice);
    void ClearSelection();
    void SelectRelative(std::int64_t step, bool activate, bool reading);
    const std::string& GetSelectedName() const { return mSelectedName; }
    // The selected row, or none.
    NewSampleBrowserItem* GetSelectedItem() const;
    std::size_t GetItemCount() const { return mRows.size(); }
    NewSampleBrowserItem* GetItem(std::size_t index) const;
    NewSampleBrowserItem* FindItem(const std::string& path) const;
    void TakeFocus();

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;
    void OnVisibilityChanged(bool showing) override;
    void focusLost(juce::Component::FocusChangeType cause) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnRemoveRequested(NewSampleBrowserItem& row) override;

    std::string mSampleType;
    // Set by the older browser, which names its banks and samples without
    // folder or extension: a name selects the rows of that name.
    bool mSelectsByName = false;
    // The older lists' entry that stands for no bank; empty in the others.
    std::string mAdditionalElementName;

protected:
    // The older lists tell whether a click on a new row chose the additional entry.
    void RegisterAdditionalElementClick();

    // Adds a row at position (the end for -1), visible, listened to.
    NewSampleBrowserItem* AddRow(std::unique_ptr<NewSampleBrowserItem> row, std::int64_t position = -1);
    void DeleteRow(std::size_t index);
    void ClearRows();
    void RefreshStyleFromDrawable();
    void SetSelectedLook(NewSampleBrowserItem& row, bool selected, bool border = true);
    void Relayout();
    // Scrolls the zoomable parent towards the row's vertical centre.
    void ScrollTo(const juce::Component& row);
    // The viewport's auto-scroll towards a point of the list.
    void AutoScrollTowards(int x, int y, int border, int maximumSpeed);
    bool IsSoundDesignMode() const;
    // What a name is compared with to select a row.
    std::string SelectionKey(const NewSampleBrowserItem& row) const;
    // The flags every row of this list starts from.
    NewSampleBrowserItem::Flags RowFlags() const;

    std::vector<std::unique_ptr<NewSampleBrowserItem>> mRows;
    std::string mCurrentFolder;
    std::string mSelectedName;
    std::int64_t mSelectedIndex = -1;
    RowStyle mStyle;
    bool mUpdating = false;
    bool mSavedFocusFlag = false;
    // Whether the list's element asks for a border; its rows draw it.
    bool mListBorder = false;
    // The height the list's layout gave it, and the one its rows gave it.
    int mLaidOutHeight = 0;
    int mRowsHeight = -1;
    // The older elements' lists: a folder that is gone keeps the rows.
    bool mOlderList = false;
    ZoomableComponent* mZoomableParent = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    boost::signals2::signal<void(int)> mAdditionalElementClick;
};

// Paths in "/" form.
std::string GenericPath(std::string path);
// The extensions of a wildcard text ("*.WAV;*.aif" gives ".wav", ".aif").
std::vector<std::string> WildcardExtensions(const std::string& wildcard);
} // namespace Veloran::JuceVeloranLib
