/*
 * Builds a list of items by deep-copying one hidden template child. Create reads the attributes
 * and stores the signal connections; the copies come later, when UpdateAfterChildrenLoading finds
 * the template and calls Resize. AddItem clones the template, wires the clone and calls Relayout,
 * which sets the list's height and places the items. Items are added and removed at the back, so
 * an item's number equals its index in mItems. Sizing the list or moving an item can call back
 * into the layout, and mRelayouting stops that recursion.
 */
#include "juceveloranlib/src/dialogs/DynaList.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/dialogs/StatusBars.h"
#include "juceveloranlib/src/widgetbases/Spinner.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
using DeclarativeUI::SmartComponent;

namespace
{
std::vector<DynaList::CloneMaker>& CloneMakers()
{
    // A local static exists from the first call on, so makers can be added at any point of program
    // start.
    static std::vector<DynaList::CloneMaker> makers;
    return makers;
}
} // namespace

void DynaList::AddCloneMaker(CloneMaker maker)
{
    // Null and already known makers are ignored. The order of adding is the order in which Clone
    // tries them.
    std::vector<CloneMaker>& makers = CloneMakers();
    if (maker != nullptr && std::find(makers.begin(), makers.end(), maker) == makers.end())
        makers.push_back(maker);
}

DynaList::DynaList(const std::string& name) : Flex(name) {}

// The vector holds plain pointers, so clearing it deletes no component.
DynaList::~DynaList()
{
    mItems.clear();
}

std::unique_ptr<DynaList> DynaList::Create(const XmlTools::Node* node, const std::string& name,
                                           DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    auto list = std::make_unique<DynaList>(name);
    list->mPadding = DeclarativeUI::GetAttributeOrDefault<int>("padding", node, style, 0, context.mNumericConstants);
    // Zero is allowed and puts the items edge to edge.
    if (list->mPadding < 0)
        VELORAN_THROW(name + ": attribute padding must not be negative");
    list->mTemplateName =
        DeclarativeUI::GetRequiredAttribute("template-comp", node, style, context.mStringConstants, name);
    list->mInitialCount = static_cast<std::size_t>(DeclarativeUI::GetAttributeOrDefault<std::uint64_t>(
        "initial-nb-elem", node, style, 0, context.mNumericConstants, kMaxItems));
    // Any value other than "grid" means vertical, a misspelled one included.
    list->mDisplay =
        DeclarativeUI::GetAttributeOrDefault("display", node, style, "vertical", context.mStringConstants) == "grid"
            ? kGrid
            : kVertical;
    // The "signals" element is optional. Names are stored without a number; AddItem puts the
    // item's prefix in front when it wires a clone.
    if (const XmlTools::Node* signals = DeclarativeUI::FindChildElement(node, "signals"))
        DeclarativeUI::BuildArrayNodes(signals, context, "connect", [&](const XmlTools::Node* connect) {
            ConnectRecord record;
            record.mSource = DeclarativeUI::GetRequiredAttribute("src", connect, nullptr, context.mStringConstants);
            record.mSignal = DeclarativeUI::GetRequiredAttribute("signal", connect, nullptr, context.mStringConstants);
            record.mDestination =
                DeclarativeUI::GetRequiredAttribute("dest", connect, nullptr, context.mStringConstants);
            record.mSlot = DeclarativeUI::GetRequiredAttribute("slot", connect, nullptr, context.mStringConstants);
            list->mConnects.push_back(std::move(record));
        });
    // Grid display leaves these flex settings alone, because Relayout computes its positions
    // itself.
    if (list->mDisplay == kVertical)
    {
        // A column, items across the whole width, from the top.
        list->mDirection = 2;
        list->mAlignItems = 0;
        list->mAlignContent = 0;
        list->mJustifyContent = 0;
        list->mFillWidth = true;
        list->RefreshAxisPair();
    }
    return list;
}

bool DynaList::CreateSlot(const std::string& name)
{
    if (name == "Resize")
    {
        RegisterSlot<void(int)>(name, [this](int count) { Resize(count); });
        return true;
    }
    if (name == "EmplaceBack")
    {
        RegisterSlot<void()>(name, [this] { AddItem(); });
        return true;
    }
    if (name == "DeleteBack")
    {
        // On an empty list nothing is removed, and the start index of 0 still leads to the layout
        // of an empty list.
        RegisterSlot<void()>(name, [this] {
            if (!mItems.empty())
                RemoveLast();
            Relayout(std::max(static_cast<int>(mItems.size()) - 1, 0));
        });
        return true;
    }
    return Flex::CreateSlot(name);
}

void DynaList::UpdateAfterChildrenLoading()
{
    // Takes the first direct child with the right name. It stays a child of the list but hidden,
    // as the pattern for every later clone.
    mTemplate = nullptr;
    for (int i = 0; i < getNumChildComponents() && mTemplate == nullptr; ++i)
        if (auto* child = dynamic_cast<SmartComponent*>(getChildComponent(i));
            child != nullptr && child->GetName() == mTemplateName)
            mTemplate = child;
    if (mTemplate == nullptr)
        VELORAN_THROW(GetName() + ": can't find template_comp '" + mTemplateName + "'. Must be a direct child of " +
                      GetName() + ".");
    mTemplate->setVisible(false);
    Resize(static_cast<int>(mInitialCount));
}

// Truncates toward zero: a padding of 5 at scale 1.5 gives 7.
int DynaList::ScaledPadding() const
{
    return static_cast<int>(GetScaleFactor() * static_cast<float>(mPadding));
}

// Needs at least one item. The pointer leaves mItems before the component is deleted, so a layout
// triggered by the deletion can't reach it.
void DynaList::RemoveLast()
{
    SmartComponent* last = mItems.back();
    mItems.pop_back();
    DeleteSmartChild(last);
}

// A refused count leaves the list as it was. Shrinking lays out once at the end, from the last
// item left: going from 5 items to 2 starts at index 1. Growing lays out after each added item.
void DynaList::Resize(int count)
{
    if (count < 0 || count > kMaxItems)
    {
        VLOG("gui", 4, GetName(), ": Resize to ", count, " items refused (0 to ", kMaxItems, ")");
        return;
    }
    const auto wanted = static_cast<std::size_t>(count);
    if (wanted < mItems.size())
    {
        while (mItems.size() > wanted)
            RemoveLast();
        Relayout(std::max(static_cast<int>(mItems.size()) - 1, 0));
    }
    while (mItems.size() < wanted)
        AddItem();
}

std::unique_ptr<SmartComponent> DynaList::CreateCustomClone(SmartComponent&, const std::string&)
{
    // Null makes Clone fall back to a plain SmartComponent.
    return nullptr;
}

// Copies a whole subtree, using the same prefix at every level: with prefix "2", a Row holding a
// Knob becomes "2Row" holding "2Knob". The caller owns the result, attaches it and then calls its
// UpdateAfterChildrenLoading.
std::unique_ptr<SmartComponent> DynaList::Clone(SmartComponent& source, const std::string& prefix)
{
    const std::string name = prefix + source.GetName();
    std::unique_ptr<SmartComponent> clone;
    for (CloneMaker maker : CloneMakers())
        if ((clone = maker(source, name)) != nullptr)
            break;
    // dynamic_cast also accepts derived classes, so a subclass of a kind tested here becomes that
    // base kind unless a registered maker took it first. CreateCustomClone is asked last.
    if (clone == nullptr)
    {
        if (dynamic_cast<ProgressBar*>(&source) != nullptr)
            clone = std::make_unique<ProgressBar>(name);
        else if (auto* spinner = dynamic_cast<Spinner*>(&source))
            clone = std::make_unique<Spinner>(name, spinner->GetPeriodSeconds());
        else if (dynamic_cast<DeclarativeUI::SmartComponentMouseGroup*>(&source) != nullptr)
            clone = std::make_unique<DeclarativeUI::SmartComponentMouseGroup>(name);
        else if (dynamic_cast<DeclarativeUI::Flex*>(&source) != nullptr)
            clone = std::make_unique<DeclarativeUI::Flex>(name);
        else if ((clone = CreateCustomClone(source, name)) == nullptr)
            clone = std::make_unique<SmartComponent>(name);
    }
    clone->setBounds(source.getBounds());
    clone->CopyAttributesFrom(source);
    // Set after CopyAttributesFrom so that the prefixed name is the one that stands.
    clone->SetComponentName(name);
    // A drawable for which CopyDrawable returns null is left out of the clone.
    for (const auto& drawable : source.mDrawables)
        if (std::unique_ptr<IDrawable> copy = SmartComponent::CopyDrawable(drawable.get()))
            clone->mDrawables.push_back(std::move(copy));
    for (unsigned i = 0; i < source.GetSmartChildCount(); ++i)
    {
        SmartComponent* child = source.GetSmartChild(i);
        std::unique_ptr<SmartComponent> childClone = Clone(*child, prefix);
        // Fetched before release(), which empties the smart pointer; the steps below still need
        // the address.
        SmartComponent* raw = childClone.get();
        raw->setVisible(child->isVisible());
        clone->addChildComponent(raw);
        clone->AddSmartChild(childClone.release());
        raw->UpdateAfterChildrenLoading();
        raw->mViewContext = mViewContext;
    }
    // Runs after the loop, when the cloned children are in place.
    if (auto* flex = dynamic_cast<DeclarativeUI::Flex*>(clone.get()))
        flex->InitAfterAllGUILoaded(nullptr);
    return clone;
}

// The item itself is checked first, so a connection can name the template as well as something
// inside it.
SmartComponent* DynaList::Resolve(SmartComponent& item, const std::string& name) const
{
    if (item.GetName() == name)
        return &item;
    return item.FindChild(name, true);
}

// Does nothing when there is no template or the list is full.
void DynaList::AddItem()
{
    if (mTemplate == nullptr || mItems.size() >= static_cast<std::size_t>(kMaxItems))
        return;
    // The count before adding is the new item's index, so the first clone gets "0". A number freed
    // by removing the last item is used again.
    const std::string prefix = std::to_string(mItems.size());
    std::unique_ptr<SmartComponent> clone = Clone(*mTemplate, prefix);
    SmartComponent* item = clone.get();
    item->setVisible(true);
    addAndMakeVisible(item);
    mItems.push_back(item);
    AddSmartChild(clone.release());
    item->UpdateAfterChildrenLoading();
    item->mViewContext = mViewContext;
    // In the third item a source "Knob" is looked up as "2Knob". The search covers this item
    // alone, so a connection can't lead to another item.
    for (const ConnectRecord& record : mConnects)
    {
        SmartComponent* source = Resolve(*item, prefix + record.mSource);
        if (source == nullptr)
            VELORAN_THROW(GetName() + ": can't find signal src " + prefix + record.mSource);
        SmartComponent* destination = Resolve(*item, prefix + record.mDestination);
        if (destination == nullptr)
            VELORAN_THROW(GetName() + ": can't find signal dest " + prefix + record.mDestination);
        DeclarativeUI::SignalConnector(*source, *destination).Connect(record.mSignal, record.mSlot);
    }
    Relayout(static_cast<int>(mItems.size()) - 1);
}

// In grid display, start is the first index to place, and earlier items keep their positions.
// Vertical display checks its range but then lays out everything.
void DynaList::Relayout(int start)
{
    const int p = ScaledPadding();
    if (mItems.empty() && start == 0)
    {
        // At least one pixel: a component of height 0 has no room for its drawable.
        setSize(getWidth(), std::max(p, 1));
        return;
    }
    // setSize and setTopLeftPosition below can trigger callbacks that lead back here; the flag
    // ends such a nested call.
    if (mRelayouting || start < 0 || start >= static_cast<int>(mItems.size()))
        return;
    mRelayouting = true;
    if (mDisplay == kVertical)
    {
        // One padding on top and one below each visible item: padding 4 with heights 20 and 30
        // gives 4 + 24 + 34 = 62.
        int height = p;
        for (SmartComponent* item : mItems)
            if (item->isVisible())
                height += p + item->getHeight();
        setSize(getWidth(), std::max(height, 1));
        PerformLayout();
    }
    else
    {
        // Every column is as wide as the template, whatever the width of the single item.
        const int w = mTemplate != nullptr ? mTemplate->getWidth() : 0;
        int x = p;
        int y = p;
        // Continues to the right of the item before start, in the same row.
        if (start > 0)
        {
            const SmartComponent* previous = mItems[static_cast<std::size_t>(start - 1)];
            x = previous->getX() + w + p;
            y = previous->getY();
        }
        for (std::size_t i = static_cast<std::size_t>(start); i < mItems.size(); ++i)
        {
            SmartComponent* item = mItems[i];
            // With list width 100, template width 30 and padding 5, items start at 5 and 40; the
            // third would end at 75 + 30 = 105, so it wraps. Padding on the right isn't counted.
            // The first item never wraps, even if the list is too narrow for it.
            if (w + x > getWidth() && i > 0)
            {
                x = p;
                y = mItems[i - 1]->getBottom() + p;
            }
            // A hidden item is not moved and leaves x unchanged, so the next one takes its place.
            if (!item->isVisible())
                continue;
            if (item->getX() != x || item->getY() != y)
                item->setTopLeftPosition(x, y);
            x = item->getX() + w + p;
        }
        setSize(getWidth(), std::max(mItems.back()->getBottom() + p, 1));
    }
    mRelayouting = false;
}

void DynaList::UpdateChildrenBounds()
{
    Relayout(0);
    // What the base does once its children are placed: whoever watches the
    // list's size hears of the height its items gave it.
    ResizeDrawables();
    SetRotation(mRotation);
    // Both signals go out on every call, even if the size is the same as before.
    DeclarativeUI::EmitSignal(mHeightChangedSignal, getHeight());
    DeclarativeUI::EmitSignal(mWidthChangedSignal, getWidth());
}

// In grid display the list places its items itself; the flex base only lays out the vertical display.
void DynaList::InitAfterAllGUILoaded(SmartComponent* root)
{
    if (mDisplay == kVertical)
        Flex::InitAfterAllGUILoaded(root);
    else
        Relayout(0);
}

// In grid display a new size of one child can shift those after it, so the whole grid is placed
// again, unless the change came from Relayout itself.
void DynaList::OnResized(SmartComponent* child)
{
    if (mDisplay == kVertical)
        Flex::OnResized(child);
    else if (!mRelayouting)
        Relayout(0);
}

void DynaList::OnVisibilityChanged(SmartComponent* child, bool visible)
{
    if (mDisplay == kVertical)
        Flex::OnVisibilityChanged(child, visible);
    else if (!mRelayouting)
        Relayout(0);
}
} // namespace Veloran::JuceVeloranLib
