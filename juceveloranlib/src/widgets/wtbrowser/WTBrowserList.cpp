/*
 * Fills a scrolling list with items from a folder and keeps one of them marked as selected.
 * SetFolder clears the old items, has the subclass create new ones through FillItems and sizes the
 * list to fit. Clicks and steps end in the subclass's ChooseItem, while SetSelected does the
 * marking. Removal goes through the message pop-up to DeleteItem. The shared mStyle holds the look
 * for the items, and its size-dependent part is refreshed on a new layout.
 */
#include "juceveloranlib/src/widgets/wtbrowser/WTBrowserList.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/graphics/Drawable.h"
#include "juceveloranlib/src/widgets/browsertools/BrowserTools.h"
#include "juceveloranlib/src/widgets/wtbrowser/WTBrowserNames.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace Veloran::JuceVeloranLib::LumoraShared
{
WTBrowserList::WTBrowserList(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
    RegisterSlot<void(const std::string&)>("SetItemsBgColorActive", [this](const std::string& text) {
        mStyle.mSelectedBackgroundColour = ZDrawable::ParseHexColour(text);
        // Selecting the same name again repaints the marked item in the new colour.
        if (mSelectedIndex >= 0)
            SetSelected(mSelectedName);
    });
}

WTBrowserList::~WTBrowserList()
{
    ClearItems();
}

void WTBrowserList::ReadAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    ReadSelectedColours(node, style, context, GetName(), mStyle.mSelectedTextColour, mStyle.mSelectedBorderColour,
                        mStyle.mSelectedBackgroundColour);
    mFileType = DeclarativeUI::GetAttributeOrDefault("file-type", node, style, "wavetable", context.mStringConstants);
}

void WTBrowserList::RefreshSizedStyle()
{
    mStyle.mFont = GetScaledFont();
    // Both positions are shares of the parent width: a sum of 0.0625 at width 400 gives an offset
    // of 25 pixels.
    mStyle.mTextOffset = static_cast<std::int32_t>((mTextX + mRelX) * static_cast<float>(mParentWidth));
    mStyle.mBorderThickness = GetActiveBorderThickness();
    mStyle.mCornerSize = GetCornerSizePixels();
}

void WTBrowserList::UpdateAfterChildrenLoading()
{
    // These fields do not depend on the size, so they are copied once loading is done;
    // RefreshSizedStyle renews the others whenever the bounds change.
    mStyle.mTextColour = mTextColour;
    mStyle.mJustification = mJustification;
    mStyle.mHoverColour = mHoverColour;
    mStyle.mBorderColour = mBorderColour;
    mStyle.mBorderSides = mBorderSides;
    mStyle.mBackgroundColour = mBackgroundColour;
    RefreshSizedStyle();
}

void WTBrowserList::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    mMessagePopup = FindMandatoryMessagePopup(root);
}

void WTBrowserList::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    // Inside a zoomable component the list sits in its viewport: the first
    // smart ancestor is the container.
    for (juce::Component* up = getParentComponent(); up != nullptr; up = up->getParentComponent())
    {
        if (auto* smart = dynamic_cast<DeclarativeUI::SmartComponent*>(up))
        {
            auto* zoomable = dynamic_cast<ZoomableComponent*>(smart);
            // Only a zoomable that views this very list, matched by name, becomes the scroll
            // container.
            if (zoomable != nullptr && zoomable->mViewedCompName == GetName())
                mScrollContainer = zoomable;
            return;
        }
    }
}

void WTBrowserList::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // SetFolder lays the items out itself before it changes the bounds and font; the flag keeps
    // those changes from starting another layout.
    if (mPopulating)
        return;
    RefreshSizedStyle();
    LayoutItems();
}

WTBrowserItem* WTBrowserList::GetItem(std::size_t index) const
{
    return index < mItems.size() ? mItems[index].get() : nullptr;
}

void WTBrowserList::AddItem(std::unique_ptr<WTBrowserItem> item, std::int64_t position)
{
    AddListItem(*this, this, mItems, std::move(item), position);
}

void WTBrowserList::ClearItems()
{
    // Items are unhooked from the list before the vector frees them. The selected name and index
    // stay as they are until SetSelected matches them against the new items.
    for (auto& item : mItems)
    {
        item->RemoveListener(this);
        removeChildComponent(item.get());
    }
    mItems.clear();
}

void WTBrowserList::SetFolder(const std::string& folder, bool rescan, bool factory, bool withDefault)
{
    std::error_code error;
    // With the error code, a missing or unreadable folder gives false instead of an exception, and
    // the list keeps its present items.
    if (!std::filesystem::is_directory(folder, error) || (folder == mFolder && !rescan))
        return;
    // Set before FillItems, which receives no path and can read the new folder from here.
    mFolder = folder;
    ClearItems();
    FillItems(factory, withDefault);
    mPopulating = true;
    const int height = LayoutItems();
    setBounds(getX(), getY(), getWidth(), height);
    SetFont(GetScaledFont());
    mPopulating = false;
}

// Names are compared in full, including the extension. An empty or unknown name leaves nothing
// selected and the index at -1; if several items share the name, each is coloured and the last
// one's index is kept.
void WTBrowserList::SetSelected(const std::string& wanted)
{
    // A copy: the name may be the selected name itself.
    const std::string name = wanted;
    mSelectedName.clear();
    mSelectedIndex = -1;
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        WTBrowserItem& item = *mItems[i];
        const bool selected = !name.empty() && name == item.GetName();
        if (selected)
        {
            mSelectedName = name;
            mSelectedIndex = static_cast<std::int64_t>(i);
        }
        item.SetItemTextColour(selected ? mStyle.mSelectedTextColour : mStyle.mTextColour);
        item.mBorderColour = selected ? mStyle.mSelectedBorderColour : mStyle.mBorderColour;
        item.mBackgroundColour = selected ? mStyle.mSelectedBackgroundColour : mStyle.mBackgroundColour;
        item.repaint();
    }
}

void WTBrowserList::StepSelection(std::int64_t delta, std::int64_t from)
{
    const auto count = static_cast<std::int64_t>(mItems.size());
    if (count == 0)
        return;
    const std::int64_t target = WrapIndex(count, from, delta);
    // True for a single item that is already current, or for a step of whole rounds.
    if (target == from)
        return;
    // ChooseItem is subclass code that may delete this list or empty it, so both are checked
    // before members are used again.
    const juce::Component::SafePointer<WTBrowserList> alive(this);
    ChooseItem(*mItems[static_cast<std::size_t>(target)]);
    if (alive == nullptr || mScrollContainer == nullptr || mItems.empty())
        return;
    juce::Viewport& viewport = mScrollContainer->GetViewport();
    const int h = mItems.front()->getHeight();
    // The item's top is passed as if it were the mouse position, with a border of three rows and
    // no practical speed limit, so one call scrolls the whole way. With rows of 20, item 10 and
    // the view at 190, the top lies at 10, inside the border of 60, and the view moves up 50 to
    // 140. This relies on rows of equal height.
    viewport.autoScroll(-viewport.getViewPositionX(), static_cast<int>(target) * h - viewport.getViewPositionY(), 3 * h,
                        std::numeric_limits<int>::max());
}

void WTBrowserList::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    auto* item = dynamic_cast<WTBrowserItem*>(component);
    if (item != nullptr && item->GetName() != mSelectedName)
        ChooseItem(*item);
}

void WTBrowserList::OnRemoveItem(WTBrowserItem& item)
{
    // Without a pop-up there is no way to confirm, so nothing is removed.
    if (mMessagePopup == nullptr)
        return;
    const std::string name = item.GetName();
    const juce::Component::SafePointer<WTBrowserList> self(this);
    // The answer may come after the list was refilled or destroyed, so the callback holds the name
    // and a safe pointer rather than the item.
    ConfirmRemoval(*mMessagePopup, GetDeleteMessage(name), [self, name] {
        if (self != nullptr)
            self->DeleteItem(name);
    });
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
