#include "juceveloranlib/src/actions/Layout.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/actions/TabbedGroup.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
bool StyledBool(const XmlTools::Node* node, const XmlTools::Node* style, const char* name, const std::string& title,
                UI::UIBuilder& builder)
{
    const XmlTools::Attribute* attribute = UI::FindAttribute(name, node, style);
    return attribute != nullptr &&
           XmlTools::GetBoolAttribute(attribute, title, builder.GetBuildContext().mNumericConstants);
}

int IntExpression(const XmlTools::Node* node, const char* name, int defaultValue, UI::UIBuilder& builder)
{
    const double value = UI::GetAttributeOrDefault<double>(name, node, nullptr, defaultValue,
                                                           builder.GetBuildContext().mNumericConstants);
    return UI::TruncateToInt(value, name);
}

// A float length to whole pixels, within int's range.
int Pixels(float value)
{
    if (!(value > -2147483648.0f))
        return value != value ? 0 : INT_MIN;
    if (value >= 2147483648.0f)
        return INT_MAX;
    return static_cast<int>(value);
}
} // namespace

Layout::Layout(const std::string& title, LayoutDescription description)
    : NonVisualAction(title), mRoot(description.mRoot), mItems(std::move(description.mItems)),
      mTabbedGroup(description.mTabbedGroup), mHorizontal(description.mHorizontal),
      mListenComps(description.mListenComps), mFixedHeight(description.mFixedHeight),
      mFixedWidth(description.mFixedWidth)
{
    RegisterSlot("resizelayout", std::function<void()>([this] { ResizeLayout(mRoot); }));
    RegisterSlot("resize-end", std::function<void(int)>([this](int index) {
                     if (index >= 0 && static_cast<std::size_t>(index) < mItems.size())
                         ResizeLayout(mItems[static_cast<std::size_t>(index)].mComponent);
                 }));
    ListenToAll();
}

Layout::~Layout()
{
    EndSlotConnections();
}

void Layout::ListenToAll()
{
    for (LayoutItem& item : mItems)
    {
        item.mComponent->mResizeMode = UI::SmartComponent::kResizeModeFixed;
        item.mComponent->AddListener(this);
    }
    if (mRoot != nullptr)
        mRoot->AddListener(this);
}

LayoutDescription Layout::GetLayoutAttribute(const XmlTools::Node* node, UI::UIBuilder& builder)
{
    LayoutDescription description;
    UI::BuildContext& context = builder.GetBuildContext();
    const std::string title = UI::ValueOf(node->first_attribute("title"));
    if (context.mHosted && ActionSupport::BoolAttribute(node, "ignore-if-hosted", title, builder, false))
        return description;
    std::string name;
    if (ActionSupport::SubstitutedAttribute(node, "component", builder, name))
    {
        description.mRoot = builder.FindComponent(name);
        if (description.mRoot == nullptr)
            VELORAN_THROW("The layout component " + name + " has not been found.");
    }
    else
        description.mRoot = builder.GetRootComponent();
    if (ActionSupport::SubstitutedAttribute(node, "tabbed-group", builder, name))
    {
        description.mTabbedGroup = dynamic_cast<TabbedGroup*>(builder.FindAction(name));
        if (description.mTabbedGroup == nullptr)
            VELORAN_THROW("The layout component " + name + " has not been found.");
    }
    if (description.mRoot == nullptr)
        VELORAN_THROW("The layout component " + title + " has not been found.");
    UI::SmartComponent& root = *description.mRoot;
    const bool horizontal = ActionSupport::BoolAttribute(node, "horizontal", title, builder, false);
    description.mHorizontal = horizontal;
    description.mListenComps = ActionSupport::BoolAttribute(node, "listen-comps", title, builder, true);
    if (ActionSupport::BoolAttribute(node, "fixed-height", title, builder, false))
        description.mFixedHeight = root.getHeight();
    if (ActionSupport::BoolAttribute(node, "fixed-width", title, builder, false))
        description.mFixedWidth = root.getWidth();

    UI::ForEachChildNode(node, context, [&](const XmlTools::Node* child) {
        const std::string_view element = UI::NameOf(child);
        if (element == "group" || element == "replace")
            return;
        if (element != "smartcomponent")
            VELORAN_THROW("[LAYOUT] Unknown node " + std::string(element));
        const std::string itemTitle = ActionSupport::RequiredAttribute(child, "title", builder);
        LayoutItem item;
        item.mComponent = root.FindChild(itemTitle, false);
        if (item.mComponent == nullptr)
            VELORAN_THROW("The layout child component " + itemTitle +
                          " has not been found. Must be a DIRECT child of layout component " + root.GetName());
        if (!horizontal && child->first_attribute("fixed-width") != nullptr)
            VELORAN_THROW("Can't have items with fixed-width in a vertical layout. Prefer to use fixed-length instead "
                          "of fixed-width or fixed-height.");
        if (horizontal && child->first_attribute("fixed-height") != nullptr)
            VELORAN_THROW("Can't have items with fixed-height in an horizontal layout. Prefer to use fixed-length "
                          "instead of fixed-width or fixed-height.");
        if (!horizontal && child->first_attribute("min-width") != nullptr)
            VELORAN_THROW("Can't have items with min-width in a vertical layout. Prefer to use min-length instead of "
                          "min-width or min-height.");
        if (horizontal && child->first_attribute("min-height") != nullptr)
            VELORAN_THROW("Can't have items with min-height in an horizontal layout. Prefer to use min-length instead "
                          "of min-width or min-height.");
        for (const char* fixedName : {"fixed-length", "fixed-width", "fixed-height"})
            if (child->first_attribute(fixedName) != nullptr)
            {
                item.mFixed = ActionSupport::BoolAttribute(child, fixedName, itemTitle, builder, false);
                break;
            }
        if (item.mFixed)
        {
            const XmlTools::Node* style = UI::GetPredefinedStyle(child, context);
            item.mForceUpdate = StyledBool(child, style, "force-update", itemTitle, builder);
            item.mNeverResize = StyledBool(child, style, "never-resize", itemTitle, builder);
        }
        for (const char* minName : {"min-length", "min-width", "min-height"})
            if (child->first_attribute(minName) != nullptr)
            {
                item.mMinLength = IntExpression(child, minName, 0, builder);
                break;
            }
        item.mMaxLength = IntExpression(child, "max-length", INT_MAX, builder);
        item.mKeepRatio = ActionSupport::BoolAttribute(child, "keep-ratio", itemTitle, builder, false);
        if (item.mKeepRatio && (item.mFixed || item.mMinLength > 0))
            VELORAN_THROW("Layout item  " + itemTitle +
                          ": can't have both \"keep-ratio\" and (\"fixed-length\" or \"min-length\")");
        item.mLength = static_cast<float>(horizontal ? item.mComponent->getWidth() : item.mComponent->getHeight());
        description.mItems.push_back(item);
    });
    return description;
}

std::unique_ptr<Layout> Layout::Create(const XmlTools::Node* node, const std::string& title, UI::UIBuilder& builder)
{
    return std::make_unique<Layout>(title, GetLayoutAttribute(node, builder));
}

int Layout::AxisSize(const UI::SmartComponent& component) const
{
    return mHorizontal ? component.getWidth() : component.getHeight();
}

int Layout::CrossSize(const UI::SmartComponent& component) const
{
    return mHorizontal ? component.getHeight() : component.getWidth();
}

float Layout::FixedLength(const LayoutItem& item, bool useCurrent) const
{
    const UI::SmartComponent& component = *item.mComponent;
    if (useCurrent)
        return static_cast<float>(AxisSize(component));
    const int declared = mHorizontal ? component.mBoundsFromXml[2] : component.mBoundsFromXml[3];
    return static_cast<float>(declared) * ScaleOf(component);
}

float Layout::ScaleOf(const UI::SmartComponent& component) const
{
    return component.GetScaleFactor();
}

void Layout::onAllGUILoaded()
{
    mAllLoadedPass = true;
    if (mTabbedGroup != nullptr)
    {
        UI::SignalConnector connector(*mTabbedGroup, *this);
        if (!connector.Connect("ChangeFinishedForComponent", "resize-end"))
        {
            mAllLoadedPass = false;
            VELORAN_THROW("Cannot connect signal ChangeFinishedForComponent from TabbedGroup to slot resize-end from "
                          "Layout");
        }
    }
    for (LayoutItem& item : mItems)
        item.mLength = static_cast<float>(AxisSize(*item.mComponent));
    if (mRoot != nullptr)
    {
        if (mHorizontal && mFixedWidth > 0)
            mRoot->SetSize(mFixedWidth, mRoot->getHeight());
        else if (!mHorizontal && mFixedHeight > 0)
            mRoot->SetSize(mRoot->getWidth(), mFixedHeight);
        else
        {
            float sum = 0.0f;
            for (const LayoutItem& item : mItems)
                if (Shown(item))
                    sum += item.mLength;
            if (mHorizontal)
                mRoot->SetSize(Pixels(sum), mRoot->getHeight());
            else
                mRoot->SetSize(mRoot->getWidth(), Pixels(sum));
        }
        ResizeLayout(mRoot);
        UpdateLayout(true);
    }
    mAllLoadedPass = false;
}

void Layout::UpdateLayout(bool force)
{
    if (mRoot == nullptr)
        return;
    mUpdating = true;
    const auto main = static_cast<float>(AxisSize(*mRoot));
    const int cross = CrossSize(*mRoot);
    float excess = -main;
    for (const LayoutItem& item : mItems)
        if (Shown(item))
            excess += item.mLength;
    float flexible = 0.0f;
    for (LayoutItem& item : mItems)
    {
        if (item.mKeepRatio)
        {
            const int c = CrossSize(*item.mComponent);
            float length = item.mLength;
            if (c == cross)
                ;
            else if (cross != 0 && c != 0)
                length = static_cast<float>(cross) * item.mLength / static_cast<float>(c);
            else if (c == 0)
                length = static_cast<float>(cross) * item.mLength;
            else
                length = item.mLength / static_cast<float>(c);
            if (Shown(item))
                excess += length - item.mLength;
            item.mLength = length;
        }
        else if (item.mFixed)
            item.mLength = FixedLength(item, item.mNeverResize);
        else if (Shown(item))
            flexible += item.mLength;
    }
    const float available = std::max(0.0f, flexible - std::min(flexible, excess));
    for (LayoutItem& item : mItems)
    {
        if (item.mFixed || item.mKeepRatio)
            continue;
        if (flexible >= 1.0f)
            item.mLength = available >= 1.0f ? item.mLength * available / flexible : item.mLength / flexible;
        else if (available >= 1.0f)
            item.mLength = item.mLength * available;
    }
    int position = 0;
    float total = 0.0f;
    float carried = 0.0f;
    for (LayoutItem& item : mItems)
    {
        UI::SmartComponent& component = *item.mComponent;
        int size = 0;
        if (item.mFixed && !item.mKeepRatio)
        {
            size = Pixels(FixedLength(item, item.mNeverResize));
            item.mLength = static_cast<float>(size);
        }
        else if (item.mKeepRatio)
            size = Pixels(item.mLength);
        else
        {
            const int rounded = Pixels(std::round(item.mLength + carried));
            const float s = ScaleOf(component);
            const float low = static_cast<float>(item.mMinLength) * s;
            const float high = static_cast<float>(item.mMaxLength) * s;
            size = Pixels(std::min(std::max(static_cast<float>(rounded), low), high));
            if (mFixedHeight == 0 && mFixedWidth == 0)
                item.mLength = static_cast<float>(size);
        }
        const int crossSize = force ? cross : CrossSize(component);
        if (mHorizontal)
        {
            mRoot->SetChildBounds(&component, position, 0, size, crossSize);
            SetItemBounds(&component, position, 0, size, crossSize);
        }
        else
        {
            mRoot->SetChildBounds(&component, 0, position, crossSize, size);
            SetItemBounds(&component, 0, position, crossSize, size);
        }
        if (Shown(item))
        {
            total += item.mLength;
            position += AxisSize(component);
            carried = total - static_cast<float>(position);
        }
    }
    mUpdating = false;
}

void Layout::ResizeLayout(UI::SmartComponent* component)
{
    if (mRoot == nullptr || component == nullptr)
        return;
    mResizing = true;
    int largest = 0;
    for (const LayoutItem& item : mItems)
        if (item.mComponent->isVisible())
            largest = std::max(largest, CrossSize(*item.mComponent));
    if (largest == 0)
        largest = CrossSize(*mRoot);
    const int W = mHorizontal ? GetLayoutWidth() : largest;
    const int H = mHorizontal ? largest : GetLayoutHeight();
    mRoot->ResizeDrawable(W, H);
    int position = 0;
    for (const LayoutItem& item : mItems)
    {
        UI::SmartComponent& child = *item.mComponent;
        if (mHorizontal)
        {
            mRoot->SetChildBounds(&child, position, 0, child.getWidth(), mRoot->getHeight());
            SetItemBounds(&child, position, 0, child.getWidth(), mRoot->getHeight());
        }
        else
        {
            mRoot->SetChildBounds(&child, 0, position, mRoot->getWidth(), child.getHeight());
            SetItemBounds(&child, 0, position, mRoot->getWidth(), child.getHeight());
        }
        if (Shown(item))
        {
            position += AxisSize(child);
            VLOG("gui", kLogInfo, mHorizontal ? "update width of layout " : "update height of layout ", position,
                 " by adding component ", child.GetName());
        }
    }
    SetLayoutSize(W, H);
    mResizing = false;
}

void Layout::SetItemBounds(UI::SmartComponent* component, int x, int y, int width, int height)
{
    component->setBounds(x, y, width, height);
}

void Layout::SetLayoutSize(int width, int height)
{
    if (mRoot != nullptr && (mHorizontal || mFixedHeight < 1))
        mRoot->SetSize(width, height);
}

int Layout::GetLayoutWidth() const
{
    if (mFixedWidth >= 0)
        return mFixedWidth;
    int result = 0;
    for (const LayoutItem& item : mItems)
    {
        if (mHorizontal)
            result += Shown(item) ? item.mComponent->getWidth() : 0;
        else
            result = std::max(result, item.mComponent->getWidth());
    }
    return mHorizontal && result <= 0 ? 1 : result;
}

int Layout::GetLayoutHeight() const
{
    if (mFixedHeight >= 0)
        return mFixedHeight;
    int result = 0;
    for (const LayoutItem& item : mItems)
    {
        if (!mHorizontal)
            result += Shown(item) ? item.mComponent->getHeight() : 0;
        else
            result = std::max(result, item.mComponent->getHeight());
    }
    return !mHorizontal && result <= 0 ? 1 : result;
}

void Layout::OnResized(UI::SmartComponent* component)
{
    if (!mListenComps || mRoot == nullptr)
        return;
    for (LayoutItem& item : mItems)
        if (item.mFixed)
            item.mLength = FixedLength(item, item.mForceUpdate || item.mNeverResize);
    const std::int32_t fixedAxis = mHorizontal ? mFixedWidth : mFixedHeight;
    if (component == mRoot)
    {
        UpdateLayout(true);
        if (fixedAxis >= 0)
        {
            (mHorizontal ? mFixedWidth : mFixedHeight) = AxisSize(*mRoot);
            return;
        }
        if (!mResizing)
        {
            mResizing = true;
            float sum = 0.0f;
            for (const LayoutItem& item : mItems)
                if (Shown(item))
                    sum += item.mLength;
            if (mHorizontal)
                mRoot->SetSize(Pixels(sum), mRoot->getHeight());
            else
                mRoot->SetSize(mRoot->getWidth(), Pixels(sum));
            mResizing = false;
        }
        return;
    }
    if (mUpdating || mResizing)
        return;
    const auto found = std::find_if(mItems.begin(), mItems.end(),
                                    [component](const LayoutItem& item) { return item.mComponent == component; });
    if (found == mItems.end())
        return;
    const auto b = static_cast<float>(AxisSize(*component));
    if (fixedAxis >= 0)
    {
        float total = 0.0f;
        for (const LayoutItem& item : mItems)
            total += item.mLength;
        float d = std::min(b, total - 1.0f);
        if (!(d > 0.0f))
            d = 0.0f;
        const float old = found->mLength;
        found->mLength = d;
        if (total - old != 0.0f)
            for (LayoutItem& item : mItems)
                if (&item != &*found && !item.mFixed)
                    item.mLength -= item.mLength * (d - old) / (total - old);
        UpdateLayout(false);
    }
    else
        found->mLength = b;
    ResizeLayout(component);
}

bool Layout::AllowVisibilityChange(UI::SmartComponent* component, bool)
{
    if (mTabbedGroup == nullptr && mListenComps)
        OnResized(component);
    return true;
}

void Layout::Forget()
{
    mRoot = nullptr;
    mItems.clear();
}

void Layout::OnComponentDeleted(UI::SmartComponent*)
{
    Forget();
}
} // namespace Veloran::JuceVeloranLib
