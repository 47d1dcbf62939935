/*
 * Lays out a component's children with JUCE's FlexBox and can fit its own length to them. Create
 * reads the settings from a GUI node, and InitAfterAllGUILoaded opens the gate for PerformLayout,
 * the one pass that resizes, child changes and visibility changes lead to. The pass turns the
 * counted children into flex items, places them, measures them and then sets the adapted length at
 * once or starts a timer animation towards it. mInLayout keeps the pass from re-entering itself,
 * and mAnimationRunning holds passes off until the run ends or StopAnimation cancels it.
 */
#include "juceveloranlib/src/widgetbases/Flex.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/widgetbases/Easing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
namespace Read = AttributeReading;

constexpr const char* kSource = "Flex.cpp";

// The position of a name in these tables is the code that is stored and later cast to the matching
// JUCE enum in RunFlexBox, so the order must not change. Only "space-evenly" is not cast:
// SpaceEvenly handles it.
constexpr std::array<const char*, 6> kJustifyNames{"flex-start",    "flex-end",     "center",
                                                   "space-between", "space-around", "space-evenly"};
constexpr std::array<const char*, 6> kAlignContentNames{"stretch", "flex-start",    "flex-end",
                                                        "center",  "space-between", "space-around"};
constexpr std::array<const char*, 4> kAlignItemsNames{"stretch", "flex-start", "flex-end", "center"};
constexpr std::array<const char*, 3> kWrapNames{"no-wrap", "wrap", "wrapReverse"};

// Matches the whole text, case included, and gives -1 when no name fits; callers must check that
// before they store the code.
template <std::size_t N>
int IndexOf(const std::array<const char*, N>& names, const std::string& text)
{
    for (std::size_t i = 0; i < N; ++i)
        if (text == names[i])
            return static_cast<int>(i);
    return -1;
}

[[noreturn]] void Unknown(const std::string& attribute, const std::string& value, int line)
{
    throw CException(attribute + ": '" + value + "' doesn't exist.", kSource, line);
}

// Drops the fraction towards zero. Callers that want rounding add 0.5 first, which rounds
// correctly for lengths of zero or more.
int Truncated(double value)
{
    return static_cast<int>(std::trunc(value));
}

// Counts from an arbitrary start, so only the difference of two readings means anything.
std::int64_t SteadyMilliseconds()
{
    return static_cast<std::int64_t>(juce::Time::getMillisecondCounterHiRes());
}
} // namespace

Flex::Flex(const std::string& name) : SmartComponent(name), ISmartComponentListener(name + "_Listener") {}

// Five codes of the same type stand side by side, so the compiler does not notice swapped
// arguments: the main axis alignment comes first, then lines, items, wrap and direction.
Flex::Flex(const std::string& name, std::int32_t justifyContent, std::int32_t alignContent, std::int32_t alignItems,
           std::int32_t wrap, std::int32_t direction, bool ignoreVisibleState, bool forceScaleResize)
    : Flex(name)
{
    mJustifyContent = justifyContent;
    mAlignContent = alignContent;
    mAlignItems = alignItems;
    mWrap = wrap;
    mDirection = direction;
    mIgnoreVisibleState = ignoreVisibleState;
    mForceScaleResize = forceScaleResize;
}

Flex::~Flex()
{
    // No tick may reach StepAnimation once the members begin to go.
    stopTimer();
    // The listener base unhooks from every child it still listens to.
}

// Builds a Flex from a node and its predefined style. An unknown alignment or wrap text throws a
// CException that names the attribute, and nothing is created then. The result does no layout
// until InitAfterAllGUILoaded has run on it.
std::unique_ptr<Flex> Flex::Create(const XmlTools::Node* node, const std::string& name, UIBuilderContext& context,
                                   bool horizontal)
{
    const XmlTools::Node* style = GetPredefinedStyle(node, context);
    const auto text = [&](const char* attribute, const char* absent) {
        return GetAttributeOrDefault(attribute, node, style, absent, context.mStringConstants);
    };
    const auto flag = [&](const char* attribute, bool absent) {
        const XmlTools::Attribute* found = FindAttribute(attribute, node, style);
        return found == nullptr ? absent : Read::FlagOrConstant(found, "", context, name);
    };
    // The two alignment attributes trade roles with the axis: in a column "vertical-align" spreads
    // the items along the main axis and "horizontal-align" aligns them across it.
    const std::string mainName = horizontal ? "horizontal-align" : "vertical-align";
    const std::string crossName = horizontal ? "vertical-align" : "horizontal-align";
    const std::string mainText = text(mainName.c_str(), "flex-start");
    const std::string crossText = text(crossName.c_str(), "flex-start");
    const std::string wrapText = text("wrap", "no-wrap");

    const int justify = IndexOf(kJustifyNames, mainText);
    if (justify < 0)
        Unknown(mainName, mainText, __LINE__);
    if (IndexOf(kAlignContentNames, crossText) < 0)
        Unknown(crossName, crossText, __LINE__);
    // The cross text sets both, so it must be an item alignment too.
    const int cross = IndexOf(kAlignItemsNames, crossText);
    if (cross < 0)
        Unknown(crossName, crossText, __LINE__);
    const int wrap = IndexOf(kWrapNames, wrapText);
    if (wrap < 0)
        Unknown("wrap", wrapText, __LINE__);
    const bool reverse = flag("reverse", false);
    // Gives 0 for a row, 1 for a reversed row, 2 for a column and 3 for a reversed column, the
    // order of juce::FlexBox::Direction.
    const int direction = horizontal ? (reverse ? 1 : 0) : (reverse ? 3 : 2);
    const bool ignoreVisible = flag("ignore-visible-state", false);
    const bool ignoreOwnVisible = flag("ignore-own-visible-state", false);
    const bool forceScale = flag("force-scale-resize", true);
    const double adapt =
        GetAttributeOrDefault<double>("adapt-to-children-length", node, style, 0.0, context.mNumericConstants);
    const bool animate = flag("animate-resize", false);
    const int duration =
        GetAttributeOrDefault<int>("animation-duration", node, style, 200, context.mNumericConstants, 2147483647);
    // Unlike the alignments, an unknown easing text does not throw; it becomes 0, the linear
    // curve.
    const std::int32_t easing = EasingFromName(text("easing-type", "OutCubic"));
    const int fps = GetAttributeOrDefault<int>("animation-frames-per-second", node, style, 1000,
                                               context.mNumericConstants, 2147483647);

    // The item alignment code equals the line alignment code for these four names.
    auto flex = std::make_unique<Flex>(name, justify, IndexOf(kAlignContentNames, crossText), cross, wrap, direction,
                                       ignoreVisible, forceScale);
    flex->mIgnoreOwnVisibleState = ignoreOwnVisible;
    // Read as a number, so every value other than 0 turns the adaptation on.
    flex->mAdaptToChildrenLength = adapt != 0.0;
    flex->mAnimateResize = animate;
    flex->mDuration = duration;
    flex->mEasing = easing;
    flex->mFramesPerSecond = fps;
    return flex;
}

// ---- Axis pair ------------------------------------------------------------------------------------

void Flex::RefreshAxisPair()
{
    // Derives which side follows the children and which item lies farthest along it. Both depend
    // on mDirection and mWrap, so this must run again after either changes.
    const bool rows = mDirection == 0 || mDirection == 1;
    const bool columns = mDirection == 2 || mDirection == 3;
    if ((!rows && !columns) || mWrap < 0 || mWrap > 2)
    {
        // Codes out of range fall back to adapting the width, with the last item as the far one.
        mAdaptedAxisVertical = false;
        mFarItemIsLast = true;
        return;
    }
    // Without wrapping the main axis grows; with wrapping the lines pile up across it. A wrapped
    // row therefore adapts its height, an unwrapped row its width.
    mAdaptedAxisVertical = mWrap == 0 ? columns : rows;
    // In a reversed direction the first item is laid out at the far end instead.
    mFarItemIsLast = mDirection == 0 || mDirection == 2;
}

// ---- Layout ---------------------------------------------------------------------------------------

bool Flex::Counts(const SmartComponent& child) const
{
    // Asks for the child's own visible flag, not whether it is showing on screen, so children are
    // still placed while a parent is hidden.
    return mIgnoreVisibleState || child.isVisible();
}

// The first rule that fits decides: the fill flag of this Flex, the current size of a child
// without a record, a full relative length, the scale factor, the desktop scale, and last the
// relative share.
int Flex::GetItemLength(const SmartComponent& child, bool width) const
{
    if (width ? mFillWidth : mFillHeight)
        return width ? getWidth() : getHeight();
    const SmartChildEntry* entry = FindEntry(&child);
    if (entry == nullptr)
        return width ? child.getWidth() : child.getHeight();
    // The records hold x, y, width and height in this order.
    const std::size_t axis = width ? 2 : 3;
    const double relative = entry->mRelativeBounds[axis];
    const double absolute = entry->mUnscaledBounds[axis];
    // Comes before the scaling rules, so a child recorded at exactly the full length keeps filling
    // the Flex in every resize mode.
    if (relative == 1.0)
        return width ? getWidth() : getHeight();
    // Forced scaling needs the consent of both the Flex and the child; the child's own scale mode
    // is enough by itself. A length of 50 at factor 1.25 gives 62.5 + 0.5 = 63.
    if ((mForceScaleResize && child.mFlexProperties.mForceScaleResize) || child.mResizeMode == kResizeModeScale)
        return Truncated(static_cast<double>(GetScaleFactor()) * absolute + 0.5);
    if (child.mResizeMode == kResizeModeDesktopScale)
    {
        const double scale = mViewContext != nullptr ? mViewContext->mDesktopScale : 1.0;
        // Half of the scaled length, rounded: 100 at a scale of 1.5 gives (150 + 1) * 0.5 = 75.5,
        // so 75.
        return Truncated((scale * absolute + 1.0) * 0.5);
    }
    // A share of the current length: 0.25 of 401 pixels is 100.25 + 0.5, so 100.
    return Truncated((width ? getWidth() : getHeight()) * relative + 0.5);
}

int Flex::GetItemWidth(const SmartComponent& child) const
{
    return GetItemLength(child, true);
}

int Flex::GetItemHeight(const SmartComponent& child) const
{
    return GetItemLength(child, false);
}

juce::FlexItem Flex::MakeFlexItem(SmartComponent& child) const
{
    // The item refers to the child, which is how the FlexBox pass can set the child's bounds
    // directly.
    juce::FlexItem item(child);
    item.order = 0;
    item.flexShrink = 1.0f;
    item.flexBasis = 0.0f;
    const FlexProperties& p = child.mFlexProperties;
    const bool columns = mDirection == 2 || mDirection == 3;
    // A negative mFlex means a fixed size on both axes. Otherwise only the cross size is set and
    // the free main length is shared by weight: weights 1 and 2 alone in 300 pixels, without
    // margins or limits, get 100 and 200.
    if (p.mFlex < 0)
    {
        item.width = static_cast<float>(GetItemWidth(child));
        item.height = static_cast<float>(GetItemHeight(child));
        item.flexGrow = 0.0f;
    }
    else
    {
        item.flexGrow = static_cast<float>(p.mFlex);
        if (columns)
            item.width = static_cast<float>(GetItemWidth(child));
        else
            item.height = static_cast<float>(GetItemHeight(child));
    }
    // Limits and margins are multiplied by one factor picked by the child's resize mode; in the
    // relative mode it stays 1 and they remain plain pixels.
    float s = 1.0f;
    if ((mForceScaleResize && p.mForceScaleResize) || child.mResizeMode == kResizeModeScale)
        s = GetScaleFactor();
    else if (child.mResizeMode == kResizeModeDesktopScale)
        s = mViewContext != nullptr ? mViewContext->mDesktopScale : 1.0f;
    // -1 marks a limit that was never set, so it must not be scaled into a real negative length.
    const auto scaled = [s](std::int32_t value) {
        return value == -1 ? static_cast<float>(juce::FlexItem::notAssigned) : static_cast<float>(value) * s;
    };
    // -1 is an unset margin and stays -1.
    const auto margin = [s](std::int32_t value) { return value == -1 ? -1.0f : static_cast<float>(value) * s; };
    // An unset minimum becomes 0, while an unset maximum stays unassigned and so sets no limit.
    item.minWidth = std::max(0.0f, scaled(p.mMinWidth));
    item.maxWidth = scaled(p.mMaxWidth);
    item.minHeight = std::max(0.0f, scaled(p.mMinHeight));
    item.maxHeight = scaled(p.mMaxHeight);
    item.margin = juce::FlexItem::Margin(margin(p.mMarginTop), margin(p.mMarginRight), margin(p.mMarginBottom),
                                         margin(p.mMarginLeft));
    item.alignSelf = static_cast<juce::FlexItem::AlignSelf>(std::clamp(p.mAlignSelf, 0, 4));
    return item;
}

void Flex::RunFlexBox(juce::Rectangle<float> area)
{
    // The codes can be set to any integer at run time, so each is clamped before the cast to keep
    // it a valid enum value.
    mFlexBox.flexDirection = static_cast<juce::FlexBox::Direction>(std::clamp(mDirection, 0, 3));
    mFlexBox.flexWrap = static_cast<juce::FlexBox::Wrap>(std::clamp(mWrap, 0, 2));
    mFlexBox.alignContent = static_cast<juce::FlexBox::AlignContent>(std::clamp(mAlignContent, 0, 5));
    mFlexBox.alignItems = static_cast<juce::FlexBox::AlignItems>(std::clamp(mAlignItems, 0, 3));
    // JUCE's enum stops at space-around. Here the items are first packed at the main start, code
    // 0, and SpaceEvenly then spreads them.
    const bool evenly = mJustifyContent == kJustifySpaceEvenly;
    mFlexBox.justifyContent =
        static_cast<juce::FlexBox::JustifyContent>(evenly ? 0 : std::clamp(mJustifyContent, 0, 4));
    mFlexBox.performLayout(area);
    if (evenly)
        SpaceEvenly(area);
}

// Spreads each line so that the gaps before, between and after its items are equal. It needs the
// bounds that performLayout has just written, and moves items along the main axis only.
void Flex::SpaceEvenly(juce::Rectangle<float> area)
{
    const bool columns = mDirection == 2 || mDirection == 3;
    const bool reversed = mDirection == 1 || mDirection == 3;
    const float mainLength = columns ? area.getHeight() : area.getWidth();
    // Starts and sizes count the margins in, while currentBounds leaves them out; that is why the
    // leading margin is added back when an item is placed.
    const auto mainStart = [&](const juce::FlexItem& item) {
        return columns ? item.currentBounds.getY() - item.margin.top : item.currentBounds.getX() - item.margin.left;
    };
    const auto mainSize = [&](const juce::FlexItem& item) {
        return columns ? item.currentBounds.getHeight() + item.margin.top + item.margin.bottom
                       : item.currentBounds.getWidth() + item.margin.left + item.margin.right;
    };
    // The toolkit put each line at the main start (flex-start); a line ends
    // where the next item starts behind the previous one.
    std::vector<std::vector<juce::FlexItem*>> lines;
    float previous = 0.0f;
    for (juce::FlexItem& item : mFlexBox.items)
    {
        const float start = mainStart(item);
        const bool newLine = lines.empty() || (reversed ? start > previous : start < previous);
        if (newLine)
            lines.emplace_back();
        lines.back().push_back(&item);
        previous = start;
    }
    for (auto& line : lines)
    {
        float used = 0.0f;
        for (const juce::FlexItem* item : line)
            used += mainSize(*item);
        // n items have n + 1 gaps: two items of 60 in 300 pixels leave 180, so each gap is 60 and
        // they start at 60 and 180. An overfull line gets gaps of 0 instead of overlapping items.
        const float gap = std::max(0.0f, (mainLength - used) / static_cast<float>(line.size() + 1));
        float position = gap;
        for (juce::FlexItem* item : line)
        {
            const float size = mainSize(*item);
            // A reversed line is measured from the far end, so in the example above the first item
            // starts at 300 - 60 - 60 = 180 and the second at 60.
            const float from = reversed ? mainLength - position - size : position;
            auto& b = item->currentBounds;
            if (columns)
                b.setY(from + item->margin.top + area.getY());
            else
                b.setX(from + item->margin.left + area.getX());
            position += size + gap;
            // Whole pixels as the toolkit's own pass gives them.
            if (item->associatedComponent != nullptr)
                item->associatedComponent->setBounds(juce::Rectangle<int>::leftTopRightBottom(
                    static_cast<int>(b.getX()), static_cast<int>(b.getY()), static_cast<int>(b.getRight()),
                    static_cast<int>(b.getBottom())));
        }
    }
}

// Runs one layout pass and returns whether it did. False means nothing was placed, and the caller
// has to size the drawables itself.
bool Flex::PerformLayout()
{
    if (!mInitialised || mInLayout || (!isVisible() && !mIgnoreOwnVisibleState) || mAnimationRunning)
        return false;
    // Placing children can send their resize notifications straight back to this listener; the
    // flag makes those calls return early.
    mInLayout = true;
    // The items hold plain pointers to children, so the list is rebuilt in each pass instead of
    // being updated.
    mFlexBox.items.clearQuick();
    for (unsigned i = 0; i < GetSmartChildCount(); ++i)
    {
        SmartComponent* child = GetSmartChild(i);
        if (Counts(*child))
            mFlexBox.items.add(MakeFlexItem(*child));
    }
    juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    // The adapted side must not constrain the children, or the measured length would only repeat
    // the current one: three items of 100 in a 200 pixel row would shrink to fit, but on an open
    // axis they reach 300.
    if (mAdaptToChildrenLength)
    {
        if (mAdaptedAxisVertical)
            area.setHeight(static_cast<float>(kUnboundedLength));
        else
            area.setWidth(static_cast<float>(kUnboundedLength));
    }
    RunFlexBox(area);

    if (mAdaptToChildrenLength)
    {
        // Relies on the bounds that RunFlexBox has just set.
        const int needed = GetChildrenLength();
        const int current = mAdaptedAxisVertical ? getHeight() : getWidth();
        if (needed != current)
        {
            // During a resolution change the new length applies at once, as it does without a root
            // view.
            const auto* state = dynamic_cast<const IResolutionState*>(mRootView);
            const bool changing = state != nullptr && state->IsResolutionChanging();
            // No animation without a timer to run it or a time to run over.
            if (!mAnimateResize || mRootView == nullptr || changing || mDuration <= 0 || mFramesPerSecond <= 0)
                SetAdaptedLength(needed);
            else if (!mAnimationRunning)
            {
                // From here on PerformLayout refuses to run, so the children keep the places of
                // this pass while the length moves.
                mAnimationRunning = true;
                mProgress = 0.0;
                // Signed: shrinking from 300 to 200 stores -100, and the same formula in
                // StepAnimation serves both directions.
                mDelta = needed - current;
                mTargetLength = needed;
                mStartLength = current;
                mStepPerMs = 1.0 / static_cast<double>(mDuration);
                mLastTick = Now();
                mGrowing = current < needed;
                // The integer division gives 16 ms for 60 frames and 0 for more than 1000; the
                // lower bound keeps the period at 1 ms or above.
                startTimer(std::max(1, 1000 / mFramesPerSecond));
            }
        }
    }
    // Comes after the adaptation, so the drawables take the length that was just set.
    ResizeDrawables();
    SetRotation(mRotation);
    // Sent after each completed pass, even if neither side changed. mInLayout is still set, so a
    // handler that resizes a child does not start a nested pass.
    EmitSignal(mHeightChangedSignal, getHeight());
    EmitSignal(mWidthChangedSignal, getWidth());
    mInLayout = false;
    return true;
}

int Flex::GetChildrenLength() const
{
    // An empty Flex keeps one pixel rather than collapsing to 0.
    if (mFlexBox.items.isEmpty())
        return 1;
    // On a single line the far item alone decides the length. A child at 80 with height 20 and a
    // bottom margin of 5 gives 106; with the unset margin of -1 the added 1 cancels it and gives
    // 100.
    if (mWrap == 0)
    {
        const juce::FlexItem& far =
            mFarItemIsLast ? mFlexBox.items.getReference(mFlexBox.items.size() - 1) : mFlexBox.items.getReference(0);
        const juce::Component* c = far.associatedComponent;
        if (c == nullptr)
            return 1;
        return mAdaptedAxisVertical ? c->getY() + c->getHeight() + Truncated(far.margin.bottom) + 1
                                    : c->getX() + c->getWidth() + Truncated(far.margin.right) + 1;
    }
    // In wrapped lines the item that reaches farthest need not be the last one, so all counted
    // children are compared.
    int longest = 0;
    bool any = false;
    for (unsigned i = 0; i < GetSmartChildCount(); ++i)
    {
        const SmartComponent* child = GetSmartChild(i);
        if (!Counts(*child))
            continue;
        any = true;
        const FlexProperties& p = child->mFlexProperties;
        const int end =
            mAdaptedAxisVertical ? child->getBottom() + p.mMarginBottom : child->getRight() + p.mMarginRight;
        longest = std::max(longest, end);
    }
    return any ? longest + 1 : 1;
}

// The parent's record is updated before the resize, because a parent that is itself a Flex lays
// out again on the resize notification and takes item lengths from its records.
void Flex::SetAdaptedLength(int length)
{
    // The record keeps its position and other side: only the adapted axis follows.
    if (SmartComponent* parent = FindSmartParent())
        parent->SetChildLength(this, mAdaptedAxisVertical, length);
    if (mAdaptedAxisVertical)
        SetHeight(length);
    else
        SetWidth(length);
}

std::int64_t Flex::Now() const
{
    // A clock set in mClock replaces the steady one. The start and the ticks of an animation both
    // read the time here, so they stay comparable.
    return mClock ? mClock() : SteadyMilliseconds();
}

void Flex::StepAnimation()
{
    if (!mAnimationRunning)
    {
        stopTimer();
        return;
    }
    const std::int64_t now = Now();
    // Progress follows elapsed time, not the number of ticks, so a late tick catches up. With a
    // duration of 200 ms each millisecond adds 0.005, and a tick after 16 ms adds 0.08.
    mProgress += static_cast<double>(now - mLastTick) * mStepPerMs;
    mLastTick = now;
    mProgress = std::min(mProgress, 1.0);
    const float eased = ApplyEasing(static_cast<float>(mProgress), mEasing);
    // The eased part of the way is cut to whole pixels and added to the start: from 100 to 300 at
    // an eased value of 0.875 the length is 175 + 100 = 275.
    const int length = static_cast<int>(std::trunc(eased * static_cast<float>(mDelta))) + mStartLength;
    SetAdaptedLength(length);
    // Ends as soon as the target is reached in the direction of travel, or when the time is used
    // up whatever the length is.
    if ((mGrowing && length >= mTargetLength) || (!mGrowing && length <= mTargetLength) || mProgress >= 1.0)
    {
        mAnimationRunning = false;
        stopTimer();
    }
}

// Leaves the length where the last tick put it. A PerformLayout that follows measures afresh and
// may start a new run from there.
void Flex::StopAnimation()
{
    if (!mAnimationRunning)
        return;
    mAnimationRunning = false;
    stopTimer();
}

// ---- Component overrides ------------------------------------------------------------------------

void Flex::UpdateChildrenBounds()
{
    // A refused pass, for example during an animation or before initialisation, still has to fit
    // the drawables to the new size.
    if (!PerformLayout())
        ResizeDrawables();
}

void Flex::UpdateAfterChildrenLoading()
{
    PerformLayout();
}

void Flex::RefreshLayout()
{
    PerformLayout();
    SmartComponent::RefreshLayout();
}

void Flex::InitAfterAllGUILoaded(SmartComponent* root)
{
    // Create and the constructors write direction and wrap directly, so the axis pair is derived
    // here, before the first pass uses it.
    RefreshAxisPair();
    mInitialised = true;
    // A root that is neither a resolution state nor the view context's root component is not kept,
    // and length changes then happen without animation.
    const bool isRootView = root != nullptr && (dynamic_cast<IResolutionState*>(root) != nullptr ||
                                                (mViewContext != nullptr && mViewContext->mRootComponent == root));
    mRootView = isRootView ? root : nullptr;
    PerformLayout();
}

void Flex::setVisible(bool shouldBeVisible)
{
    const bool was = isVisible();
    SmartComponent::setVisible(shouldBeVisible);
    // Passes are skipped while the Flex is hidden, unless it ignores its own visible state, so
    // becoming visible has to catch up on them.
    if (isVisible() != was)
        PerformLayout();
}

void Flex::OnVisibilityChanged(bool showing)
{
    // Read before the base handles the change, so the comparison uses the earlier state. This
    // overload concerns the Flex itself; the one with a child argument concerns its children.
    const bool wasShowing = isShowing();
    SmartComponent::OnVisibilityChanged(showing);
    if (showing != wasShowing)
        PerformLayout();
}

void Flex::AddSmartChild(SmartComponent* child)
{
    if (child == nullptr)
        return;
    child->AddListener(this);
    SmartComponent::AddSmartChild(child);
    mChildVisibility[child] = child->isShowing();
}

// Unhooks the child and hands over to the base without starting a pass here, so the others move up
// only at the next layout.
void Flex::DetachSmartChild(SmartComponent* child)
{
    if (child != nullptr)
        child->RemoveListener(this);
    mChildVisibility.erase(child);
    SmartComponent::DetachSmartChild(child);
}

SmartComponent* Flex::TakeSmartChild(const std::string& name)
{
    SmartComponent* child = SmartComponent::TakeSmartChild(name);
    if (child != nullptr)
    {
        // The child lives on elsewhere, so its later changes must not trigger layouts here.
        child->RemoveListener(this);
        mChildVisibility.erase(child);
    }
    return child;
}

// The listener goes first; otherwise the deletion would call OnComponentDeleted here while the
// base is still removing the record.
void Flex::DeleteSmartChild(SmartComponent* child)
{
    if (child != nullptr)
        child->RemoveListener(this);
    mChildVisibility.erase(child);
    SmartComponent::DeleteSmartChild(child);
    // A running animation aims at a length that included the deleted child, and it would also
    // block the pass that closes the gap.
    StopAnimation();
    PerformLayout();
}

void Flex::ClearSmartChildren()
{
    // Children are still deleted here, as every component's are: whoever owns
    // the tree relies on it. A derived list that keeps its rows detaches them.
    for (unsigned i = 0; i < GetSmartChildCount(); ++i)
        GetSmartChild(i)->RemoveListener(this);
    mChildVisibility.clear();
    // With the listeners gone, deleting the children sends no notification back into a
    // half-cleared list.
    SmartComponent::ClearSmartChildren();
}

// ---- Children's notifications ------------------------------------------------------------------

void Flex::OnResized(SmartComponent*)
{
    // Resizes made by the layout pass itself arrive here too. Only one from outside cancels the
    // animation and lays out again.
    if (mInLayout)
        return;
    StopAnimation();
    PerformLayout();
}

void Flex::OnVisibilityChanged(SmartComponent* child, bool visible)
{
    mChildVisibility[child] = visible;
    // When visibility is ignored a hidden child keeps its place, so there is nothing to lay out.
    if (mIgnoreVisibleState || mInLayout)
        return;
    StopAnimation();
    PerformLayout();
}

void Flex::OnComponentDeleted(SmartComponent* child)
{
    mChildVisibility.erase(child);
    StopAnimation();
    // A child deleted from outside while still registered: its record would
    // own a freed component, so it is dropped without deleting it again.
    if (FindEntry(child) != nullptr)
        SmartComponent::DetachSmartChild(child);
    // Must follow the removal of the record, since the pass visits each registered child and would
    // touch the deleted one.
    PerformLayout();
}

// ---- Run-time attributes -------------------------------------------------------------------------

const AttributeDefinitions& Flex::GetAttributeDefinitions() const
{
    // Built on first use and shared by all Flex objects, so the accessors capture member pointers
    // and get the object as an argument.
    static const AttributeDefinitions kTable = [] {
        // A temporary base component supplies the inherited attributes; the table is copied, so
        // the entries added below do not reach the base's own.
        AttributeDefinitions table = SmartComponent(std::string()).GetAttributeDefinitions();
        table.mKindName = "flex";
        const auto integer = [&table](std::string_view name, int defaultValue, std::int32_t Flex::*member,
                                      bool refreshesAxes) {
            AttributeDefinition definition;
            definition.mType = kInt;
            definition.mDefault = AttributeValue(defaultValue);
            definition.mGetter = [member](const AttributesHolder& holder) {
                return AttributeValue(static_cast<int>(dynamic_cast<const Flex&>(holder).*member));
            };
            // Only stores the number, with neither a range check nor a layout: RunFlexBox clamps
            // the codes, and the change shows at the next pass.
            definition.mSetter = [member, refreshesAxes](AttributesHolder& holder, const AttributeValue& value) {
                auto& flex = dynamic_cast<Flex&>(holder);
                flex.*member = value.ToInt();
                if (refreshesAxes)
                    flex.RefreshAxisPair();
            };
            AttributesHolder::Declare(table, name, std::move(definition));
        };
        const auto flag = [&table](std::string_view name, bool defaultValue, bool Flex::*member) {
            AttributesHolder::DeclareMemberAttribute<Flex>(table, name, member, AttributeValue(defaultValue));
        };
        // These two decide the adapted axis, so their setters also refresh the axis pair.
        integer("direction", 0, &Flex::mDirection, true);
        integer("wrap", 0, &Flex::mWrap, true);
        integer("vertical-align", 0, &Flex::mAlignContent, false);
        integer("align-items", 0, &Flex::mAlignItems, false);
        integer("horizontal-align", 0, &Flex::mJustifyContent, false);
        flag("ignore-visible-state", false, &Flex::mIgnoreVisibleState);
        flag("ignore-own-visible-state", false, &Flex::mIgnoreOwnVisibleState);
        flag("force-scale-resize", true, &Flex::mForceScaleResize);
        flag("adapt-to-children-length", false, &Flex::mAdaptToChildrenLength);
        flag("animate-resize", false, &Flex::mAnimateResize);
        integer("animation-duration", 500, &Flex::mDuration, false);
        // Any number is accepted, because ApplyEasing treats one without a curve as linear.
        integer("easing-type", 2, &Flex::mEasing, false);
        integer("animation-frames-per-second", 1000, &Flex::mFramesPerSecond, false);
        return table;
    }();
    return kTable;
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
