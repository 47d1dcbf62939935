/*
 * Stacks items in a row or column and lets them glide to their places instead of jumping. Relayout
 * works out the places and hands each item to a callback, which sets it at once or records a move
 * through StartMove; timerCallback then advances the moves by the clock. A root size that shrinks
 * and refused hides wait meanwhile and are applied when moves end. Moves name their items by index
 * into mItems, so they are valid only while that list keeps its order. AnimatedLayout glides items
 * to their stacked places, while ComponentAnimator sends them back and forth between two positions
 * given as fractions of the root.
 */
#include "juceveloranlib/src/actions/AnimatedLayout.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace Veloran::JuceVeloranLib
{
namespace
{
// A pixel position from a double, within int's range.
int ToPixel(double value)
{
    // The negated test catches NaN as well, which becomes 0. Both limits are checked before the
    // cast because converting a double outside int's range is undefined.
    if (!(value > static_cast<double>(INT_MIN)))
        return value != value ? 0 : INT_MIN;
    return value >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

// One coordinate of a move at progress p, never past its end.
int Along(std::int32_t from, std::int32_t to, double p)
{
    const int value =
        ToPixel(static_cast<double>(from) + (static_cast<double>(to) - static_cast<double>(from)) * std::max(p, 0.0));
    // The clamp depends on the direction. From 100 to 40, p = 0.5 gives 70, and p = 1.2 would give
    // 28 but is held at 40.
    return to >= from ? std::min(value, to) : std::max(value, to);
}

// The children are the layout's items only; checked first, so that the
// element's own message is the one given. The first other element, or
// nothing; the caller raises it, so that the error names its operation.
std::optional<std::string> FirstNonItemChild(const XmlTools::Node* node, UI::UIBuilder& builder)
{
    std::optional<std::string> found;
    UI::ForEachChildNode(node, builder.GetBuildContext(), [&found](const XmlTools::Node* child) {
        const std::string_view element = UI::NameOf(child);
        if (!found && element != "smartcomponent")
            found = std::string(element);
    });
    return found;
}

// The "smartcomponent" children that carry a title, "time-ms" and "nb-step".
template <class Use>
void ForEachTimedChild(const XmlTools::Node* node, UI::UIBuilder& builder, Use&& use)
{
    // A child without one of the three attributes is passed over silently. The numbers are read by
    // PlainInt, so a text without digits arrives as 0 and is left to SetTiming to bound.
    UI::ForEachChildNode(node, builder.GetBuildContext(), [&](const XmlTools::Node* child) {
        std::string title;
        std::string time;
        std::string steps;
        if (!ActionSupport::SubstitutedAttribute(child, "title", builder, title) ||
            !ActionSupport::Attribute(child, "time-ms", time) || !ActionSupport::Attribute(child, "nb-step", steps))
            return;
        use(child, title, ActionSupport::PlainInt(time), ActionSupport::PlainInt(steps));
    });
}

bool NamesAnItem(const std::vector<LayoutItem>& items, const std::string& name)
{
    return std::any_of(items.begin(), items.end(),
                       [&name](const LayoutItem& item) { return item.mComponent->GetName() == name; });
}
} // namespace

// ---- GlidingLayout ------------------------------------------------------------------------------------------

GlidingLayout::GlidingLayout(const std::string& title, LayoutDescription description)
    : Layout(title, std::move(description))
{}

GlidingLayout::~GlidingLayout()
{
    // Stopped here, while the moves and items that timerCallback uses still exist.
    stopTimer();
}

void GlidingLayout::SetTiming(std::int32_t durationMs, std::int32_t stepCount)
{
    // A duration of 0 makes a move arrive on its first tick. At least one step is kept because
    // timerCallback divides the duration by the count.
    mDuration = std::max(durationMs, 0);
    mStepCount = std::max(stepCount, 1);
}

std::int32_t GlidingLayout::ItemIndexOf(const UI::SmartComponent& component) const
{
    // Items are matched by name, so if two share one, both get the index of the first.
    const std::string& name = component.GetName();
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].mComponent->GetName() == name)
            return static_cast<std::int32_t>(i);
    return -1;
}

void GlidingLayout::RestartTimerNow()
{
    stopTimer();
    // One millisecond brings the first tick quickly; timerCallback then changes to the drawing
    // period if moves remain.
    startTimer(1);
}

// Keeps at most one unfinished move for an item by overwriting the running one in place. The
// zeroed time makes the first tick take the clock as its starting point, so waiting for that tick
// does not count as progress.
void GlidingLayout::StartMove(std::int32_t itemIndex, juce::Point<int> from, juce::Point<int> to)
{
    for (LayoutMove& move : mMoves)
        if (!move.IsFinished() && move.mItemIndex == itemIndex)
        {
            // Already on its way there: a relayout that asks again changes nothing.
            if (move.mToX == to.x && move.mToY == to.y)
                return;
            // Sent elsewhere mid-way: the glide starts again from where the item stands.
            move = {from.x, from.y, to.x, to.y, 0, itemIndex, 0, 0.0};
            RestartTimerNow();
            return;
        }
    mMoves.push_back({from.x, from.y, to.x, to.y, 0, itemIndex, 0, 0.0});
    RestartTimerNow();
}

void GlidingLayout::SetLayoutSize(int width, int height)
{
    if (mRoot == nullptr)
        return;
    // One smaller side is enough to defer both: with a root of 800 x 600, a request for 900 x 500
    // waits as a whole. During the all-loaded pass sizes apply directly.
    if (!mAllLoadedPass && (width < mRoot->getWidth() || height < mRoot->getHeight()))
    {
        // The root shrinks once a glide has ended, so that nothing is cut off on the way.
        mPendingWidth = width;
        mPendingHeight = height;
        return;
    }
    // A size that no longer shrinks replaces one still waiting for a glide to end.
    mPendingWidth = mPendingHeight = -1;
    mRoot->SetSize(width, height);
}

bool GlidingLayout::AllowVisibilityChange(UI::SmartComponent* component, bool visible)
{
    if (!mListenComps)
        return true;
    if (mTabbedGroup == nullptr)
    {
        // Without a tabbed group a change of visibility is never refused; it only triggers a new
        // layout.
        ResizeLayout(component);
        return true;
    }
    // Showing passes at once, and so does hiding something already hidden. Only hiding a visible
    // page is refused, and ApplyRequestedVisibility carries it out later from mRequestedVisible.
    if (visible || !component->isVisible())
        return true;
    // The page stays on screen until the moves that the group's change starts are over;
    // with none, the next tick hides it.
    if (!isTimerRunning())
        RestartTimerNow();
    return false;
}

void GlidingLayout::OnComponentDeleted(UI::SmartComponent* component)
{
    // The moves hold indexes, not pointers, so they are dropped before the base class handles the
    // deletion; a kept index could name another item. The waiting size goes with them.
    stopTimer();
    mMoves.clear();
    mPendingWidth = mPendingHeight = -1;
    Layout::OnComponentDeleted(component);
}

void GlidingLayout::ApplyPendingSize()
{
    if (mPendingWidth == -1 || mPendingHeight == -1 || mRoot == nullptr)
        return;
    const int width = mPendingWidth;
    const int height = mPendingHeight;
    // Cleared before SetSize, so that a nested call finds nothing waiting and a size deferred
    // during the call is not wiped afterwards.
    mPendingWidth = mPendingHeight = -1;
    // The earlier value is put back rather than false, since this can run inside a Relayout that
    // has already set the flag.
    const bool resizing = mResizing;
    mResizing = true;
    mRoot->SetSize(width, height);
    mResizing = resizing;
}

void GlidingLayout::ApplyRequestedVisibility()
{
    // Hides refused while the moves ran, past the listeners.
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        UI::SmartComponent* component = mItems[i].mComponent;
        // The qualified name calls JUCE's own setVisible directly, so an override in a derived
        // class does not run and cannot refuse the hide again.
        component->juce::Component::setVisible(component->mRequestedVisible);
    }
}

void GlidingLayout::Settle()
{
    ApplyPendingSize();
    ApplyRequestedVisibility();
}

void GlidingLayout::timerCallback()
{
    // This is the tick that AllowVisibilityChange asks for when a page is hidden and nothing
    // glides: it stops the timer and applies the hide.
    if (mMoves.empty())
    {
        stopTimer();
        Settle();
        return;
    }
    const std::int64_t now = mClock();
    bool ended = false;
    for (std::size_t i = 0; i < mMoves.size(); ++i)
    {
        // The loop works on a copy, because the list may change once the component has been moved.
        LayoutMove move = mMoves[i];
        if (move.IsFinished())
            continue;
        if (move.mLastTime == 0)
            move.mLastTime = now;
        // A move with no distance finishes without setting ended, so it does not release the
        // waiting root size by itself; Settle does that later if nothing else has.
        if (move.mFromX == move.mToX && move.mFromY == move.mToY)
        {
            mMoves[i].Finish();
            continue;
        }
        // The clock counts nanoseconds and mElapsed whole milliseconds, so a difference of
        // 16700000 adds 16.
        move.mElapsed += static_cast<double>((now - move.mLastTime) / 1000000);
        move.mLastTime = now;
        // With a duration of 200 and 50 elapsed, p is 0.25, and a move from 0 to 100 stands at 25.
        // A duration of 0 gives 1.0, the end, without dividing by it.
        const double p = mDuration > 0 ? move.mElapsed / static_cast<double>(mDuration) : 1.0;
        const juce::Point<int> at(Along(move.mFromX, move.mToX, p), Along(move.mFromY, move.mToY, p));
        // A move ends only when the elapsed time exceeds the duration. Its position was computed
        // just before with p above 1, which Along holds at the target, so the last step lands
        // exactly there.
        if (mDuration > 0 && move.mElapsed <= static_cast<double>(mDuration))
            ++move.mTickCount;
        else
        {
            ended = true;
            move.Finish();
        }
        const auto index = static_cast<std::size_t>(std::max(mMoves[i].mItemIndex, 0));
        // Written back before the component moves: a listener may replace or clear the moves, and
        // a later write would overwrite its change or go past the end.
        mMoves[i] = move;
        if (index >= mItems.size())
            continue;
        UI::SmartComponent* component = mItems[index].mComponent;
        // Listeners of the move may change the list (or empty it, destroying an item).
        component->setTopLeftPosition(at);
        component->repaint();
        if (i >= mMoves.size())
            break;
    }
    // The first move to end lets the root take its smaller size.
    if (ended)
        ApplyPendingSize();
    if (std::any_of(mMoves.begin(), mMoves.end(), [](const LayoutMove& m) { return !m.IsFinished(); }))
    {
        // The moves follow the clock; the period only sets how often they are drawn.
        const int period = std::max(1, mDuration / mStepCount);
        // startTimer resets the countdown of a running timer, so it is called only when the period
        // differs. 200 ms in 10 steps gives 20 ms, which replaces the first interval of 1 ms.
        if (getTimerInterval() != period)
            startTimer(period);
        return;
    }
    // Finished moves stay in the list until all are done, so indexes in the loop above hold.
    // Emptying it also tells Relayout that nothing glides any more.
    mMoves.clear();
    stopTimer();
    Settle();
}

// Lays out the items in two passes: the first gives them starting bounds through the root, the
// second computes the stacked places and leaves it to the callback whether an item jumps or
// glides. The component argument is only checked for null; the whole list is laid out whichever
// item caused the call.
template <class Place>
void GlidingLayout::Relayout(UI::SmartComponent* component, const char* operation, Place&& place)
{
    if (mRoot == nullptr || component == nullptr)
        return;
    const bool resizing = mResizing;
    mResizing = true;
    const int length = mHorizontal ? GetLayoutWidth() : GetLayoutHeight();
    if (mHorizontal)
        mRoot->ResizeDrawable(length, mRoot->getHeight());
    else
        mRoot->ResizeDrawable(mRoot->getWidth(), length);
    int offset = 0;
    for (const LayoutItem& item : mItems)
    {
        UI::SmartComponent& child = *item.mComponent;
        if (mHorizontal)
            mRoot->SetChildBounds(&child, offset, child.getY(), child.getWidth(), child.getHeight());
        else
            mRoot->SetChildBounds(&child, child.getX(), offset, child.getWidth(), child.getHeight());
        // Only a shown "toolbarfile" advances the offset. If it comes first and is 30 pixels long,
        // the items after it all start at 30, whatever their own sizes.
        if (Shown(item) && child.GetName() == "toolbarfile")
            offset += AxisSize(child);
    }
    // The root is tested again because the calls above may have cleared it; SetLayoutSize then
    // returns without using the zero.
    if (mHorizontal)
        SetLayoutSize(length, mRoot != nullptr ? mRoot->getHeight() : 0);
    else
        SetLayoutSize(mRoot != nullptr ? mRoot->getWidth() : 0, length);
    int position = 0;
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        UI::SmartComponent* child = mItems[i].mComponent;
        // Read before the callback runs, so the stacking follows the visibility the item had on
        // entry. A hidden item gets a place but takes no room: sizes 30, 100, 40 (hidden) and 50
        // give positions 0, 30, 130 and 130.
        const bool shown = Shown(mItems[i]);
        if (mHorizontal)
            place(child, position, child->getY(), child->getWidth(), child->getHeight());
        else
            place(child, child->getX(), position, child->getWidth(), child->getHeight());
        // The callback can set bounds and so run listeners that shorten the list; the item's size
        // is then not read any more.
        if (i >= mItems.size())
            break;
        if (shown)
        {
            position += AxisSize(*child);
            VLOG("gui", kLogError, SourcePositionPrefix(__FILE__, __LINE__, operation),
                 mHorizontal ? "update width of layout " : "update height of layout ", position,
                 " by adding component ", child->GetName());
        }
    }
    mResizing = resizing;
    // Nothing glides: a deferred size and a refused hide apply now rather than never.
    if (!mMoves.empty())
        return;
    ApplyPendingSize();
    if (mTabbedGroup != nullptr)
        ApplyRequestedVisibility();
}

// ---- AnimatedLayout -----------------------------------------------------------------------------------------

std::unique_ptr<AnimatedLayout> AnimatedLayout::Create(const XmlTools::Node* node, const std::string& title,
                                                       UI::UIBuilder& builder)
{
    if (const std::optional<std::string> other = FirstNonItemChild(node, builder))
        VELORAN_THROW("[LAYOUT] Unknown node " + *other);
    auto layout = std::make_unique<AnimatedLayout>(title, GetLayoutAttribute(node, builder));
    ForEachTimedChild(node, builder, [&](const XmlTools::Node*, const std::string& name, int time, int steps) {
        // Titles that match no item are ignored. The layout has a single duration and step count,
        // so with several timed items the last one read sets the timing for all.
        if (NamesAnItem(layout->GetItems(), name))
            layout->SetTiming(time, steps);
    });
    return layout;
}

void AnimatedLayout::ResizeLayout(UI::SmartComponent* component)
{
    Relayout(component, "Veloran::JuceVeloranLib::AnimatedLayout::ResizeLayout",
             [this](UI::SmartComponent* item, int x, int y, int width, int height) {
                 SetItemBounds(item, x, y, width, height);
             });
}

void AnimatedLayout::SetItemBounds(UI::SmartComponent* component, int x, int y, int width, int height)
{
    if (component->getBounds() == juce::Rectangle<int>(x, y, width, height))
        return;
    const std::int32_t index = ItemIndexOf(*component);
    // The first item, at index 0, and a component not found, at -1, are placed at once, as are
    // hidden items and everything in the all-loaded pass.
    if (index < 1 || !component->isVisible() || mAllLoadedPass)
    {
        component->setBounds(x, y, width, height);
        return;
    }
    // The size changes immediately; only the position glides.
    component->setSize(width, height);
    StartMove(index, component->getPosition(), {x, y});
}

// ---- ComponentAnimator --------------------------------------------------------------------------------------

ComponentAnimator::ComponentAnimator(const std::string& title, LayoutDescription description)
    : GlidingLayout(title, std::move(description))
{
    RegisterSlot("animate", std::function<void()>([this] { AnimateLayout(); }));
    for (LayoutItem& item : mItems)
        item.mComponent->mResizeMode = UI::SmartComponent::kResizeModeResizing;
}

std::unique_ptr<ComponentAnimator> ComponentAnimator::Create(const XmlTools::Node* node, const std::string& title,
                                                             UI::UIBuilder& builder)
{
    if (const std::optional<std::string> other = FirstNonItemChild(node, builder))
        VELORAN_THROW("[ComponentAnimator] Unknown node " + *other);
    auto animator = std::make_unique<ComponentAnimator>(title, GetLayoutAttribute(node, builder));
    const auto& constants = builder.GetBuildContext().mNumericConstants;
    ForEachTimedChild(node, builder, [&](const XmlTools::Node* child, const std::string& name, int time, int steps) {
        if (!NamesAnItem(animator->GetItems(), name))
            return;
        const auto fraction = [&](const char* attribute) {
            return UI::GetAttributeOrDefault<float>(attribute, child, nullptr, 0.0f, constants);
        };
        animator->SetItemAnimation(name, time, steps, fraction("initial-pos-x"), fraction("initial-pos-y"),
                                   fraction("final-pos-x"), fraction("final-pos-y"));
    });
    return animator;
}

void ComponentAnimator::SetItemAnimation(const std::string& name, std::int32_t durationMs, std::int32_t stepCount,
                                         float initialX, float initialY, float finalX, float finalY)
{
    SetTiming(durationMs, stepCount);
    // Positions are kept per name, a repeated name replacing the earlier entry, whereas the timing
    // set above is shared by all items.
    mPositions[name] = {initialX, initialY, finalX, finalY};
}

int ComponentAnimator::GetLayoutHeight() const
{
    // The root's own height instead of the sum of the items: the animator moves items within the
    // root, so Relayout asks for the size it already has.
    return mRoot != nullptr ? mRoot->getHeight() : 0;
}

int ComponentAnimator::GetLayoutWidth() const
{
    return mRoot != nullptr ? mRoot->getWidth() : 0;
}

void ComponentAnimator::AnimateLayout()
{
    // The root is passed as the component merely to satisfy Relayout's null check.
    Relayout(mRoot, "Veloran::JuceVeloranLib::ComponentAnimator::AnimateLayout",
             [this](UI::SmartComponent* item, int x, int y, int width, int height) {
                 AnimateItem(item, x, y, width, height);
             });
}

void ComponentAnimator::AnimateItem(UI::SmartComponent* component, int x, int y, int width, int height)
{
    component->setSize(width, height);
    const std::int32_t index = ItemIndexOf(*component);
    for (LayoutMove& move : mMoves)
        if (!move.IsFinished() && move.mItemIndex == index)
        {
            // Turned back mid-way: the same path the other way, from where it is.
            std::swap(move.mFromX, move.mToX);
            std::swap(move.mFromY, move.mToY);
            // The time left on the old path is the time already spent on the reversed one, so the
            // item does not jump. After 50 of 200 ms from 0 to 100 it stands at 25; reversed, 150
            // ms from 100 to 0 is 25 again. The lower bound of 0 covers a duration shortened in
            // between.
            move.mElapsed = std::max(0.0, static_cast<double>(mDuration) - move.mElapsed);
            RestartTimerNow();
            return;
        }
    const juce::Point<int> current = component->getPosition();
    juce::Point<int> from = current;
    // An item without an entry in mPositions glides from where it stands to its stacked place.
    juce::Point<int> to(x, y);
    const auto found = mPositions.find(component->GetName());
    if (found != mPositions.end() && mRoot != nullptr)
    {
        const auto W = static_cast<double>(mRoot->getWidth());
        const auto H = static_cast<double>(mRoot->getHeight());
        const ComponentAnimatorPositions& p = found->second;
        const juce::Point<int> initial(ToPixel(W * p.mInitialX), ToPixel(H * p.mInitialY));
        const juce::Point<int> final(ToPixel(W * p.mFinalX), ToPixel(H * p.mFinalY));
        // Within 10 pixels on both axes counts as being at the initial position; anywhere else
        // counts as the final one. The subtraction is done in long long so that extreme
        // coordinates cannot overflow.
        const bool atInitial = std::abs(static_cast<long long>(current.x) - initial.x) <= 10 &&
                               std::abs(static_cast<long long>(current.y) - initial.y) <= 10;
        // The path starts at the exact end point, not at the current position. With initial x 0
        // and final x 0.25 of a root 400 wide, an item at 8 glides from 0 to 100, and one at 11
        // from 100 to 0.
        from = atInitial ? initial : final;
        to = atInitial ? final : initial;
    }
    if (to == current)
        return;
    StartMove(index, from, to);
}
} // namespace Veloran::JuceVeloranLib
