#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class TabbedGroup;

// One item of a layout: a direct child of the layout's root.
struct LayoutItem
{
    UI::SmartComponent* mComponent = nullptr;
    bool mFixed = false;
    bool mKeepRatio = false;
    bool mForceUpdate = false;
    bool mNeverResize = false;
    std::int32_t mMinLength = 0;
    std::int32_t mMaxLength = INT_MAX;
    // Along the layout's axis.
    float mLength = 0.0f;
};

struct LayoutDescription
{
    UI::SmartComponent* mRoot = nullptr;
    std::vector<LayoutItem> mItems;
    TabbedGroup* mTabbedGroup = nullptr;
    bool mHorizontal = false;
    bool mListenComps = true;
    // -1: not fixed.
    std::int32_t mFixedHeight = -1;
    std::int32_t mFixedWidth = -1;
};

// Places the direct children of one component in a row or a column
// ("layout"): fixed items keep their length, flexible ones share what is
// left in proportion to their lengths, ratio-keeping ones follow the cross
// size, hidden ones take no space. Message thread.
class Layout : public NonVisualAction, public UI::Slots
{
public:
    Layout(const std::string& title, LayoutDescription description);
    ~Layout() override;

    static LayoutDescription GetLayoutAttribute(const XmlTools::Node* node, UI::UIBuilder& builder);
    static std::unique_ptr<Layout> Create(const XmlTools::Node* node, const std::string& title, UI::UIBuilder& builder);

    void OnResized(UI::SmartComponent* component) override;
    bool AllowVisibilityChange(UI::SmartComponent* component, bool visible) override;
    void OnComponentDeleted(UI::SmartComponent* component) override;
    void onAllGUILoaded() override;

    virtual void UpdateLayout(bool force);
    virtual void ResizeLayout(UI::SmartComponent* component);
    virtual void SetItemBounds(UI::SmartComponent* component, int x, int y, int width, int height);
    virtual void SetLayoutSize(int width, int height);
    virtual int GetLayoutHeight() const;
    virtual int GetLayoutWidth() const;

    const std::vector<LayoutItem>& GetItems() const { return mItems; }

protected:
    int AxisSize(const UI::SmartComponent& component) const;
    int CrossSize(const UI::SmartComponent& component) const;
    // A fixed item's length: its size when never-resize (or, on a resize,
    // force-update) is set, else its declared size times the GUI scale.
    float FixedLength(const LayoutItem& item, bool useCurrent) const;
    float ScaleOf(const UI::SmartComponent& component) const;
    static bool Shown(const LayoutItem& item) { return item.mComponent->mRequestedVisible; }
    void ListenToAll();
    void Forget();

    UI::SmartComponent* mRoot;
    std::vector<LayoutItem> mItems;
    TabbedGroup* mTabbedGroup;
    bool mHorizontal;
    bool mListenComps;
    std::int32_t mFixedHeight;
    std::int32_t mFixedWidth;
    bool mAllLoadedPass = false;
    bool mUpdating = false;
    bool mResizing = false;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};
} // namespace Veloran::JuceVeloranLib
