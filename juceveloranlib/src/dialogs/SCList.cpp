/*
 * Keeps a column of child components with a selection that follows clicks, keys and a slot.
 * UpdateAfterChildrenLoading collects the items and listens to them; later events change the
 * selection through Select, DeselectAll and Toggle. mLastActive, -1 for none, is where key steps
 * and Shift ranges start and what the last-active signal carries. With mFitOnChildResize set, a
 * resized item makes ReorganizeToFit stack the visible items from there on and fit the list's
 * height to them. When a watched component is deleted, the list drops all its items.
 */
#include "juceveloranlib/src/dialogs/SCList.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
using DeclarativeUI::SmartComponent;

SCList::SCList(const std::string& name) : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
    // keyStateChanged is called only for components that can hold the keyboard focus or contain
    // the one that does.
    setWantsKeyboardFocus(true);
}

SCList::~SCList()
{
    // Comes before any deletion: OnComponentDeleted clears mItems, which would break the loop
    // below while it runs.
    StopListening();
    for (Item& item : mItems)
        if (item.mOwned && item.mComponent != nullptr)
            DeleteSmartChild(item.mComponent);
    mItems.clear();
}

void SCList::StopListening()
{
    for (Item& item : mItems)
        if (item.mComponent != nullptr)
        {
            // Undoes both registrations made for an item, its own and that of its "_Clean" child.
            if (SmartComponent* clean = FindCleanChild(item.mComponent))
                clean->RemoveListener(this);
            item.mComponent->RemoveListener(this);
        }
}

std::unique_ptr<SCList> SCList::Create(const XmlTools::Node* node, const std::string& name,
                                       DeclarativeUI::UIBuilderContext& context)
{
    auto list = std::make_unique<SCList>(name);
    auto flag = [&](const char* attribute, bool fallback) {
        const XmlTools::Attribute* a = node->first_attribute(attribute);
        // A missing attribute gives the fallback; a present one may be a flag or a named constant.
        return a != nullptr ? AttributeReading::FlagOrConstant(a, "sclist", context, name) : fallback;
    };
    list->mFitOnChildResize = flag("fit-on-child-resize", false);
    list->mAllowEmptySelection = flag("allow-empty-selection", true);
    list->mAllowMultipleSelection = flag("allow-multiple-selection", true);
    // The sense is inverted: "multi-select-order" set stores 0, unset stores 1, the value for
    // which Toggle goes through Select.
    list->mLastActiveFollowsSelection = flag("multi-select-order", false) ? 0 : 1;
    if (const XmlTools::Attribute* a = node->first_attribute("active-color"))
    {
        list->mActiveColour = AttributeReading::Colour(a, context, name);
        // A colour of all zero bits counts as none, and Highlight and Restore then do nothing.
        list->mHasActiveColour = list->mActiveColour.getARGB() != 0;
    }
    return list;
}

// The list's two signals exist only once asked for. The members own them; RegisterSignal gets a
// bare pointer. Other names go to the base.
bool SCList::CreateSignal(const std::string& name)
{
    if (name == kLastActiveSignal)
    {
        mLastActiveSignal = std::make_unique<StringIntSignal>();
        RegisterSignal(name, mLastActiveSignal.get());
        return true;
    }
    if (name == kCleanItemSignal)
    {
        mCleanItemSignal = std::make_unique<StringIntSignal>();
        RegisterSignal(name, mCleanItemSignal.get());
        return true;
    }
    return SmartComponent::CreateSignal(name);
}

// Looks only at direct children: for the item "List_Item_1" it wants "List_Item_1_Clean". Null
// when there is none.
SmartComponent* SCList::FindCleanChild(SmartComponent* item) const
{
    for (int i = 0; i < item->getNumChildComponents(); ++i)
        if (auto* child = dynamic_cast<SmartComponent*>(item->getChildComponent(i));
            child != nullptr && child->GetName() == item->GetName() + "_Clean")
            return child;
    return nullptr;
}

void SCList::UpdateAfterChildrenLoading()
{
    RegisterSlot<void(int)>("SCList_UpdateLastActive", [this](int index) {
        // Replaces the whole selection and emits the last-active signal, as a plain click does.
        DeselectAll();
        Select(index, true);
    });
    // Names count from 1 while indices count from 0, so "List_Item_1" is index 0. The search ends
    // at the first missing number: with items 1, 2 and 4 only two are taken.
    for (int n = 1;; ++n)
    {
        const std::string childName = GetName() + "_Item_" + std::to_string(n);
        SmartComponent* child = nullptr;
        for (int i = 0; i < getNumChildComponents() && child == nullptr; ++i)
            if (auto* c = dynamic_cast<SmartComponent*>(getChildComponent(i));
                c != nullptr && c->GetName() == childName)
                child = c;
        if (child == nullptr)
            break;
        mItems.push_back({true, child, false});
        ++mVisibleCount;
        child->AddListener(this);
        if (SmartComponent* clean = FindCleanChild(child))
            clean->AddListener(this);
    }
}

void SCList::EmitLastActive()
{
    DeclarativeUI::EmitSignal(mLastActiveSignal, GetName(), mLastActive);
}

void SCList::Highlight(int index)
{
    if (!mHasActiveColour || index < 0 || index >= static_cast<int>(mItems.size()))
        return;
    SmartComponent* item = mItems[static_cast<std::size_t>(index)].mComponent;
    if (item == nullptr)
        return;
    // One saved colour serves the whole list. It is read from an item only while it is still zero,
    // and Restore gives it to each item that is deselected.
    if (mSavedColour.getARGB() == 0)
        mSavedColour = item->mBackgroundColour;
    item->mBackgroundColour = mActiveColour;
    item->repaint();
}

void SCList::Restore(int index)
{
    if (!mHasActiveColour || index < 0 || index >= static_cast<int>(mItems.size()))
        return;
    if (SmartComponent* item = mItems[static_cast<std::size_t>(index)].mComponent)
    {
        item->mBackgroundColour = mSavedColour;
        item->repaint();
    }
}

void SCList::Select(int index, bool notify)
{
    Highlight(index);
    // Here -1 is a legal index meaning no item. In an empty list the upper bound is -1 too, so
    // index 0 also ends as -1.
    mLastActive = std::clamp(index, -1, static_cast<int>(mItems.size()) - 1);
    mSelection.push_back(mLastActive);
    if (notify)
        EmitLastActive();
}

void SCList::DeselectAll()
{
    // The selection can hold -1 from a Select without an item, and there is nothing to restore for
    // it. No signal is emitted here; callers that select afterwards emit it.
    for (int index : mSelection)
        if (index >= 0)
            Restore(index);
    mSelection.clear();
    mLastActive = -1;
}

// Adds or removes one index and leaves the rest of the selection alone.
void SCList::Toggle(int index)
{
    const auto found = std::find(mSelection.begin(), mSelection.end(), index);
    if (found == mSelection.end())
    {
        if (mLastActiveFollowsSelection == 1)
            Select(index, true);
        else
        {
            mSelection.push_back(index);
            EmitLastActive();
        }
        return;
    }
    // The only selected item stays selected when an empty selection is not allowed.
    if (mSelection.size() == 1 && !mAllowEmptySelection)
        return;
    if (index >= 0)
        Restore(index);
    mSelection.erase(found);
    if (mSelection.empty())
    {
        DeselectAll();
        return;
    }
    // The most recently added remaining index takes over: from {2, 5, 3} with 3 active, removing 3
    // makes 5 active.
    if (index == mLastActive || mLastActiveFollowsSelection == 1)
        mLastActive = mSelection.back();
    EmitLastActive();
}

void SCList::OnClick(SmartComponent* component, const juce::MouseEvent& event)
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        SmartComponent* item = mItems[i].mComponent;
        if (item == nullptr)
            continue;
        const int index = static_cast<int>(i);
        // A click on the "_Clean" child only reports the item's index and leaves the selection as
        // it is.
        if (component == FindCleanChild(item))
        {
            DeclarativeUI::EmitSignal(mCleanItemSignal, GetName(), index);
            return;
        }
        if (component != item)
            continue;
        const juce::ModifierKeys mods = event.mods;
        if (mods.isCtrlDown() && mAllowMultipleSelection)
            Toggle(index);
        else if (mods.isShiftDown() && mAllowMultipleSelection && mLastActive >= 0)
        {
            // Copied because DeselectAll resets mLastActive to -1.
            const int anchor = mLastActive;
            DeselectAll();
            for (int k = std::min(index, anchor); k <= std::max(index, anchor); ++k)
                if (k != anchor)
                    Select(k, false);
            // The anchor is selected last and is the only one to emit. With anchor 2 and a click
            // on 5 the selection becomes {3, 4, 5, 2}, one signal carries 2, and a further Shift
            // click extends from 2 again.
            Select(anchor, true);
        }
        else
        {
            DeselectAll();
            Select(index, true);
        }
        return;
    }
}

// Asks which key is down at this moment; with several held, the first match in the order below
// wins. Returning false for other keys lets the parents handle them.
bool SCList::keyStateChanged(bool)
{
    const int a = mLastActive;
    const int n = static_cast<int>(std::min(mItems.size(), mVisibleCount));
    // A page is a tenth of the count, rounded up: 25 items give 3, so a non-empty list moves by at
    // least one.
    const int page = static_cast<int>(std::ceil(static_cast<float>(n) * 0.1f));
    int next = 0;
    const char* log = nullptr;
    if (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::upKey))
    {
        // Without an active item (-1), and from items 0 and 1, this goes to item 0.
        next = a >= 2 ? a - 1 : 0;
        log = "Upkey pressed on SCList ";
    }
    else if (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::downKey))
    {
        // From -1 this goes to item 0, and the last item stays where it is. In an empty list n - 1
        // is -1, which Select takes as no item.
        next = std::min(a + 1, n - 1);
        log = "Downkey pressed on SCList ";
    }
    else if (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::pageUpKey))
    {
        next = std::max(a - page, 0);
        log = "pageUpKey pressed on SCList ";
    }
    else if (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::pageDownKey))
    {
        next = std::min(a + page, n - 1);
        log = "pageDownKey pressed on SCList ";
    }
    else
        return false;
    DeselectAll();
    Select(next, true);
    VLOG("gui", 2, log, GetName(), ", current idx = ", mLastActive);
    return true;
}

// Compares with the present state, so it has to be asked before the change takes place; a request
// that changes nothing is not counted. It permits each change and uses the question only to keep
// mVisibleCount. The check for zero keeps the unsigned count from wrapping.
bool SCList::AllowVisibilityChange(SmartComponent* component, bool visible)
{
    if (component != nullptr && component->isVisible() != visible)
    {
        if (visible)
            ++mVisibleCount;
        else if (mVisibleCount > 0)
            --mVisibleCount;
    }
    return true;
}

void SCList::ReorganizeToFit(int start)
{
    // Moving items and resizing the list can report back through OnResized; the flag keeps that
    // from starting a second pass inside this one.
    if (mReorganizing || start < 0)
        return;
    mReorganizing = true;
    mVisibleCount = 0;
    int y = 0;
    bool valid = true;
    if (start > 0)
    {
        const auto previous = static_cast<std::size_t>(start - 1);
        if (previous >= mItems.size() || mItems[previous].mComponent == nullptr)
        {
            VLOG("gui", 4, "SCList: ReorganizeToFit called with invalid index ", start, " (size = ", mItems.size(),
                 ")");
            valid = false;
        }
        else
            y = mItems[previous].mComponent->getBottom();
    }
    if (valid)
    {
        for (std::size_t i = static_cast<std::size_t>(start); i < mItems.size(); ++i)
        {
            SmartComponent* item = mItems[i].mComponent;
            // Hidden and inactive items keep their old position and take up no room.
            if (!mItems[i].mActive || item == nullptr || !item->isVisible())
                continue;
            ++mVisibleCount;
            if (item->getY() != y)
                item->setTopLeftPosition(item->getX(), y);
            y = item->getBottom();
        }
        setSize(getWidth(), y);
    }
    mReorganizing = false;
}

// Only the resized item and those after it need placing, so the layout starts at its index. A
// component that is no item, such as a "_Clean" child, changes nothing.
void SCList::OnResized(SmartComponent* component)
{
    if (!mFitOnChildResize || mReorganizing)
        return;
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].mComponent == component)
        {
            ReorganizeToFit(static_cast<int>(i));
            return;
        }
}

void SCList::UpdateChildrenBounds()
{
    // In fitting mode height passes from the items up to the list, and only width passes down.
    if (!mFitOnChildResize)
    {
        SmartComponent::UpdateChildrenBounds();
        return;
    }
    // The items keep their own heights and places: only the width follows the list.
    for (Item& item : mItems)
        if (item.mComponent != nullptr)
            item.mComponent->setSize(getWidth(), item.mComponent->getHeight());
    // What the base does once its children are placed: whoever watches the
    // list's size hears of the height it fitted to.
    ResizeDrawables();
    SetRotation(mRotation);
    DeclarativeUI::EmitSignal(mHeightChangedSignal, getHeight());
    DeclarativeUI::EmitSignal(mWidthChangedSignal, getWidth());
}

void SCList::OnComponentDeleted(SmartComponent* component)
{
    // The list forgets all its items at once (the listener base unhooks from the rest as it goes).
    (void)component;
    // DeselectAll is not used here, as it would recolour items through their pointers and one of
    // them is being destroyed. mVisibleCount keeps its value, but keyStateChanged caps it with the
    // size of mItems, now 0.
    mItems.clear();
    mSelection.clear();
    mLastActive = -1;
}
} // namespace Veloran::JuceVeloranLib
