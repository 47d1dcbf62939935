/*
 * Lays out a tree of owned child components and turns the toolkit's callbacks into listener calls
 * and signals. A child is registered with two records of its bounds, a share of the parent's size
 * and pixels at scale 1; a resize turns the record that the child's resize mode selects back into
 * pixels, which in turn resizes the child and its own subtree. The name index mirrors the list of
 * children, so both have to change together. Visibility, mouse and key handling call out to
 * listeners or slots that may destroy the component, which is why several methods hold a
 * SafePointer and test it before they touch members again. Geometry set directly on a child lasts
 * only until the parent's next layout unless it is also stored in the parent's record.
 */
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/DeclarativeUI/Components/UrlLauncher.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <utility>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
// A layout value as the component's bounds take it: truncated toward zero;
// not-a-number and values beyond the int range (a parent of no size) are clamped.
int TruncatedInt(double value)
{
    // This test has to come first: each comparison with not-a-number is false, so the value would
    // reach the cast, whose result is then undefined.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    // The value now lies strictly inside the int range, so the cast is defined: 7.9 gives 7 and
    // -0.4 gives 0.
    return static_cast<int>(value);
}

// The single-precision reciprocal of a size; 0 for no size, so that a child
// of a parent without a size gets relative bounds of 0 rather than NaN.
float Reciprocal(int size)
{
    return size == 0 ? 0.0f : 1.0f / static_cast<float>(size);
}

} // namespace

// The event and its mouse-down share one position, the component's origin, and one time, and the
// event says that the mouse was not dragged. Listeners therefore see a plain single click without
// modifier keys.
juce::MouseEvent SmartComponent::MakeSyntheticMouseEvent(juce::Component* component)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {0.0f, 0.0f}, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, component, component, now, {0.0f, 0.0f}, now, 1,
                            false);
}

// ---- Accessibility handler ----------------------------------------------------------------------

SmartComponent::SmartComponentAH::SmartComponentAH(SmartComponent& component, juce::AccessibilityRole role)
    : juce::AccessibilityHandler(
          component, role,
          juce::AccessibilityActions().addAction(juce::AccessibilityActionType::press, [this] { Press(); })),
      mComponent(&component)
{}

// An assistive tool's press becomes a return key, so it takes the same way as the keyboard:
// keyPressed, then SimulateClick if mReturnKeyClicks is set.
void SmartComponent::SmartComponentAH::Press()
{
    if (mComponent != nullptr)
        mComponent->keyPressed(juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys(), 0));
}

// ---- Construction -------------------------------------------------------------------------------

SmartComponent::SmartComponent(const std::string& name)
    : juce::Component(juce::String::fromUTF8(name.c_str())), ZDrawable(name),
      mDisableColour(juce::Colour(0xFF555555u).withAlpha(static_cast<juce::uint8>(212))),
      mBackgroundDisableColour(UnsetColour()), mForegroundColour(UnsetColour()),
      mHoverColour(CSingleton<ZColour>::GetInstance()->GetColour("sc-hover")), mTextDisableColour(UnsetColour()),
      mEnabledTextColour(UnsetColour()), mOpenGLOverlayColour(UnsetColour())
{
    // Entering and leaving with the mouse costs no repaint until SetHoverColour gives a colour
    // that can be seen.
    setRepaintsOnMouseActivity(false);
}

SmartComponent::~SmartComponent()
{
    // No slot of this component may run while it is torn down.
    EndSlotConnections();
    // The loop runs over a copy, because an answer may call RemoveListener, which erases from
    // mListeners and would invalidate an iterator into it.
    const std::set<ISmartComponentListener*> listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
    {
        // One listener's answer may have removed (or destroyed) another.
        if (mListeners.count(listener) == 0)
            continue;
        listener->OnComponentDeleted(this);
        listener->ForgetComponent(this);
    }
    mListeners.clear();
    mRegisterListener = nullptr;
    // The OpenGL image is released where its context is current.
    if (mOpenGLImage.IsValid() && mViewContext != nullptr && mViewContext->mOpenGLContext != nullptr &&
        mViewContext->mOpenGLContext->isAttached())
    {
        // The last argument, false, means that the call does not wait, so the lambda can run after
        // this destructor has ended. It captures the moved image alone and nothing of the
        // component.
        auto image = std::make_shared<OpenGLComponentImage>(std::move(mOpenGLImage));
        mViewContext->mOpenGLContext->executeOnGLThread([image](juce::OpenGLContext&) { image->Release(); }, false);
    }
}

// ---- Children and layout ---------------------------------------------------------------------------

SmartComponent* SmartComponent::FindSmartParent() const
{
    // Plain toolkit components in between are passed over, so the smart parent may be several
    // levels up.
    for (juce::Component* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        if (auto* smart = dynamic_cast<SmartComponent*>(parent))
            return smart;
    }
    return nullptr;
}

// Takes ownership of the child and records its present bounds, so the child's bounds and this
// component's size should be set before the call. In a parent 200 wide, a child at x 50 gets the
// share 0.25. In a parent of no size the shares are 0 and the resizing mode gives the child no
// size until SetChildBounds stores new ones. The toolkit's own parent-child link is not made here.
void SmartComponent::AddSmartChild(SmartComponent* child)
{
    if (child == nullptr)
        return;
    const float rw = Reciprocal(getWidth());
    const float rh = Reciprocal(getHeight());
    SmartChildEntry entry;
    entry.mName = child->GetName();
    entry.mRelativeBounds = {static_cast<double>(static_cast<float>(child->getX()) * rw),
                             static_cast<double>(static_cast<float>(child->getY()) * rh),
                             static_cast<double>(static_cast<float>(child->getWidth()) * rw),
                             static_cast<double>(static_cast<float>(child->getHeight()) * rh)};
    // These are the pixels as they stand, not divided by the scale factor as StoreChildRecord
    // does.
    entry.mUnscaledBounds = {static_cast<double>(child->getX()), static_cast<double>(child->getY()),
                             static_cast<double>(child->getWidth()), static_cast<double>(child->getHeight())};
    entry.mChild.reset(child);
    // The number grows with each child added and stays with the entry when it is renamed, so it
    // tells which of two children came first.
    entry.mOrder = mNextChildOrder++;
    // Indexing reads the child's pointer from the entry, so it comes before the entry is moved
    // into the list.
    IndexChild(entry);
    mSmartChildren.push_back(std::move(entry));
    mLastChildName = child->GetName();
}

// Children of one name are kept sorted by mOrder, and the lookups take the front: the one added
// first wins. A renamed child goes to its rank, not to the end: order 3 lands between 1 and 5.
void SmartComponent::IndexChild(const SmartChildEntry& entry)
{
    auto& named = mChildrenByName[entry.mName];
    const std::pair<std::uint64_t, SmartComponent*> indexed(entry.mOrder, entry.mChild.get());
    named.insert(std::lower_bound(named.begin(), named.end(), indexed,
                                  [](const auto& a, const auto& b) { return a.first < b.first; }),
                 indexed);
}

// Call this while the entry still has its indexed name and still holds its child; after a rename
// or a release the search would find nothing to remove.
void SmartComponent::UnindexChild(const SmartChildEntry& entry)
{
    const auto found = mChildrenByName.find(entry.mName);
    if (found == mChildrenByName.end())
        return;
    auto& named = found->second;
    named.erase(std::remove_if(named.begin(), named.end(),
                               [&](const auto& indexed) { return indexed.second == entry.mChild.get(); }),
                named.end());
    // No name is left with an empty list, which FindChild and TakeSmartChild rely on when they
    // read front() without a test.
    if (named.empty())
        mChildrenByName.erase(found);
}

// Called by SetComponentName on the nearest smart parent. That parent need not own the child, so
// nothing happens unless the child is indexed here under its old name.
void SmartComponent::RenameChildEntry(const SmartComponent* child, const std::string& from, const std::string& to)
{
    const auto found = mChildrenByName.find(from);
    if (from == to || found == mChildrenByName.end() ||
        std::none_of(found->second.begin(), found->second.end(),
                     [&](const auto& indexed) { return indexed.second == child; }))
        return;
    for (SmartChildEntry& entry : mSmartChildren)
    {
        if (entry.mChild.get() != child)
            continue;
        // The old name has to be in the entry for the removal and the new one for the insertion,
        // so the rename sits between the two.
        UnindexChild(entry);
        entry.mName = to;
        IndexChild(entry);
        // The next sibling is placed after the last child added, under its new name.
        if (entry.mOrder + 1 == mNextChildOrder && mLastChildName == from)
            mLastChildName = to;
        return;
    }
}

// Stores all four values without moving the child; the next layout applies them.
void SmartComponent::SetChildBounds(SmartComponent* child, int x, int y, int width, int height)
{
    StoreChildRecord(child, {x, y, width, height}, 0, 4);
}

// Stores only the height (index 3) or the width (index 2). The length fills both places of the
// array, and the count of 1 picks the one that is used.
void SmartComponent::SetChildLength(SmartComponent* child, bool vertical, int length)
{
    StoreChildRecord(child, {0, 0, length, length}, vertical ? 3u : 2u, 1);
}

// Rewrites the chosen values of both records, so that they agree whatever the child's resize mode
// is. With a scale of 2 and a parent 400 wide, an x of 100 is stored as the share 0.25 and as 50
// unscaled pixels. A child that is not registered changes nothing.
void SmartComponent::StoreChildRecord(SmartComponent* child, const std::array<int, 4>& pixels, unsigned first,
                                      unsigned count)
{
    const float s = GetScaleFactor();
    const auto W = static_cast<float>(GetParentWidth());
    const auto H = static_cast<float>(GetParentHeight());
    // A parent not laid out yet (no scale, no size, or the 1 x 1 a host gives
    // a view it made while loading, long before it shows it) placed the child
    // at no size: stored, that would be its share from then on. It keeps the
    // one it has.
    if (s == 0.0f || W <= 1.0f || H <= 1.0f)
        return;
    const float inverse = 1.0f / s;
    // The order follows x, y, width, height: the horizontal values are divided by the parent's
    // width, the vertical ones by its height.
    const std::array<float, 4> sizes = {W, H, W, H};
    for (SmartChildEntry& entry : mSmartChildren)
    {
        if (entry.mChild.get() != child)
            continue;
        for (unsigned i = first; i < first + count; ++i)
        {
            const auto value = static_cast<float>(pixels[i]);
            entry.mRelativeBounds[i] = static_cast<double>(value / sizes[i]);
            entry.mUnscaledBounds[i] = static_cast<double>(inverse * value);
        }
    }
}

// Makes the present bounds the ones that the parent's next layout will reproduce. Without a smart
// parent there is no record, and nothing happens.
void SmartComponent::StoreBoundsInParent()
{
    if (SmartComponent* parent = FindSmartParent())
        parent->SetChildBounds(this, getX(), getY(), getWidth(), getHeight());
}

// An index past the end gives null, so a caller can count up until it gets one.
SmartComponent* SmartComponent::GetSmartChild(unsigned index) const
{
    return index < mSmartChildren.size() ? mSmartChildren[index].mChild.get() : nullptr;
}

// The pointer leads into the vector of children and is valid only until a child is added or
// removed.
const SmartComponent::SmartChildEntry* SmartComponent::FindEntry(const SmartComponent* child) const
{
    for (const SmartChildEntry& entry : mSmartChildren)
    {
        if (entry.mChild.get() == child)
            return &entry;
    }
    return nullptr;
}

// Gives up ownership without destroying the child: whoever calls this is responsible for it from
// then on.
void SmartComponent::DetachSmartChild(SmartComponent* child)
{
    for (auto entry = mSmartChildren.begin(); entry != mSmartChildren.end(); ++entry)
    {
        if (entry->mChild.get() == child)
        {
            UnindexChild(*entry);
            (void)entry->mChild.release();
            mSmartChildren.erase(entry);
            return;
        }
    }
}

// Hands the first child added under this name over to the caller, who then owns it; null if there
// is none. Only direct children are looked at.
SmartComponent* SmartComponent::TakeSmartChild(const std::string& name)
{
    const auto found = mChildrenByName.find(name);
    if (found == mChildrenByName.end())
        return nullptr;
    // The pointer is read now because UnindexChild may erase the map element that found refers to.
    SmartComponent* const child = found->second.front().second;
    for (auto entry = mSmartChildren.begin(); entry != mSmartChildren.end(); ++entry)
    {
        if (entry->mChild.get() == child)
        {
            UnindexChild(*entry);
            (void)entry->mChild.release();
            mSmartChildren.erase(entry);
            break;
        }
    }
    return child;
}

void SmartComponent::DeleteSmartChild(SmartComponent* child)
{
    for (auto entry = mSmartChildren.begin(); entry != mSmartChildren.end(); ++entry)
    {
        if (entry->mChild.get() == child)
        {
            // The entry goes first, so that the child's teardown does not find itself registered.
            UnindexChild(*entry);
            // The child lives until this local goes out of scope at the return, when the list and
            // the index no longer know it.
            std::unique_ptr<SmartComponent> owned = std::move(entry->mChild);
            mSmartChildren.erase(entry);
            return;
        }
    }
}

// The children are moved to a local and destroyed at the end of the function. Their destructors
// can call back into this component and find a list and an index that are already empty.
void SmartComponent::ClearSmartChildren()
{
    std::vector<SmartChildEntry> children = std::move(mSmartChildren);
    mSmartChildren.clear();
    mChildrenByName.clear();
}

// A direct child wins over a deeper one of the same name. After that the subtrees are searched one
// by one, each to its full depth, in the order of the list.
SmartComponent* SmartComponent::FindChild(const std::string& name, bool recursive, int depth) const
{
    if (const auto found = mChildrenByName.find(name); found != mChildrenByName.end())
        return found->second.front().second;
    if (recursive)
    {
        for (const SmartChildEntry& entry : mSmartChildren)
        {
            if (SmartComponent* found = entry.mChild->FindChild(name, true, depth + 1))
                return found;
        }
    }
    // The depth serves this test only: a miss is logged once by the outermost call, not by each
    // subtree searched on the way.
    if (depth == 0)
        VLOG("gui", kLogInfo, "Child ", name, " not found for component ", mName,
             " - recursive search : ", recursive ? 1 : 0);
    return nullptr;
}

// Each setBounds that changes a child's size leads to the child's resized(), which calls this
// method there, so one call lays out the whole subtree.
void SmartComponent::UpdateChildrenBounds()
{
    const double W = getWidth();
    const double H = getHeight();
    // A child placed below may store its bounds back (SetChildBounds), as a
    // share of the size last given to this drawable: that is the new size
    // from here on, or every zoom step would scale what the last one stored.
    IDrawable::ResizeDrawable(getWidth(), getHeight());
    for (SmartChildEntry& entry : mSmartChildren)
    {
        SmartComponent& child = *entry.mChild;
        const auto& r = entry.mRelativeBounds;
        const auto& u = entry.mUnscaledBounds;
        switch (child.mResizeMode)
        {
        case kResizeModeResizing:
            // Adding 0.5 before the truncation rounds values from 0 up to the nearest pixel. A
            // share of 0.25 gives 100.25 in a parent 401 wide and becomes 100; in one 403 wide it
            // gives 100.75 and becomes 101.
            child.setBounds(TruncatedInt(W * r[0] + 0.5), TruncatedInt(H * r[1] + 0.5), TruncatedInt(W * r[2] + 0.5),
                            TruncatedInt(H * r[3] + 0.5));
            break;
        case kResizeModeScale:
        {
            // Only the view's scale counts here, not this component's size: 33 unscaled pixels at
            // a scale of 1.5 give 49.5 and are rounded to 50.
            const double s = GetScaleFactor();
            child.setBounds(TruncatedInt(s * u[0] + 0.5), TruncatedInt(s * u[1] + 0.5), TruncatedInt(s * u[2] + 0.5),
                            TruncatedInt(s * u[3] + 0.5));
            break;
        }
        case kResizeModeDesktopScale:
        {
            // The formula is half the desktop scale times the unscaled value, rounded: 40 stays 40
            // at a desktop scale of 2 and becomes 20 at 1, which is also used without a view
            // context.
            const double d = mViewContext != nullptr ? mViewContext->mDesktopScale : 1.0;
            child.setBounds(TruncatedInt((d * u[0] + 1.0) * 0.5), TruncatedInt((d * u[1] + 1.0) * 0.5),
                            TruncatedInt((d * u[2] + 1.0) * 0.5), TruncatedInt((d * u[3] + 1.0) * 0.5));
            break;
        }
        // Children in any other mode keep the bounds they have.
        default:
            break;
        }
    }
    ResizeDrawables();
    // The pivot is the centre of the bounds and has moved with the new size, so the transform is
    // worked out again.
    SetRotation(mRotation);
    // The signals come last, so that their slots find children, drawables and rotation up to date.
    // Both are sent on each layout, even if only one of the sizes changed.
    EmitSignal(mHeightChangedSignal, getHeight());
    EmitSignal(mWidthChangedSignal, getWidth());
}

// Only passes the call on to the children. The size is read again at each step, so a child added
// at the end meanwhile is reached too.
void SmartComponent::PropagateViewUpdate()
{
    // By index: a child may change the registry while it updates.
    for (std::size_t i = 0; i < mSmartChildren.size(); ++i)
        if (SmartComponent* child = mSmartChildren[i].mChild.get())
            child->PropagateViewUpdate();
}

void SmartComponent::ResizeDrawables()
{
    ZDrawable::ResizeDrawable(getWidth(), getHeight());
    for (const auto& drawable : mDrawables)
        drawable->ResizeDrawable(getWidth(), getHeight());
}

// The layout runs before the listeners are told, so OnResized sees the children in their new
// places.
void SmartComponent::resized()
{
    UpdateChildrenBounds();
    NotifyListeners([this](ISmartComponentListener* listener) { listener->OnResized(this); });
    if (mFXStack != nullptr)
    {
        // The toolkit repaints the bounds only; the effects paint around them.
        const juce::Rectangle<int> painted = GetPaintedBounds();
        // The parent has to repaint because the effects reach outside this component's bounds. The
        // union with the last area also clears what the old size left behind.
        if (juce::Component* parent = getParentComponent())
            parent->repaint(mLastPaintedBounds.getUnion(painted));
        mLastPaintedBounds = painted;
    }
}

// The children's bounds are relative to this component, so a move needs no new layout.
void SmartComponent::moved()
{
    // The pivot of the rotation moves with the component.
    if (mRotation != 0.0f)
        SetRotation(mRotation);
    NotifyListeners([this](ISmartComponentListener* listener) { listener->OnMoved(this); });
    if (mFXStack != nullptr)
    {
        const juce::Rectangle<int> painted = GetPaintedBounds();
        // A painted area of 20 x 20 that moves from x 0 to x 100 repaints 120 x 20 of the parent,
        // the old place included.
        if (juce::Component* parent = getParentComponent())
            parent->repaint(mLastPaintedBounds.getUnion(painted));
        // Stored only after the union is taken; earlier, the old area would be lost and stay on
        // the screen.
        mLastPaintedBounds = painted;
    }
}

void SmartComponent::RefreshLayout()
{
    for (SmartChildEntry& entry : mSmartChildren)
        entry.mChild->RefreshLayout();
}

// Needs the toolkit parent to be set, since that is how the smart parent is found; without one the
// component keeps the context it has. The children are not updated from here.
void SmartComponent::InheritViewContext()
{
    if (SmartComponent* parent = FindSmartParent())
    {
        mViewContext = parent->mViewContext;
        RegisterOpenGLUse();
    }
}

// The flag is only ever raised here: one component rendered with OpenGL sets it for the whole
// view, and a later one without OpenGL does not clear it.
void SmartComponent::RegisterOpenGLUse()
{
    if (mViewContext != nullptr)
        mViewContext->mUsesOpenGL = mViewContext->mUsesOpenGL || IsOpenGLRendered();
}

// Keeps the position and lays the component out again if the size changed. The parent's record
// stays as it was, so the parent's next layout can undo this unless StoreBoundsInParent is called
// too.
void SmartComponent::SetSize(int width, int height)
{
    setBounds(getX(), getY(), width, height);
}

void SmartComponent::SetHeight(int height)
{
    setBounds(getX(), getY(), getWidth(), height);
}

void SmartComponent::SetWidth(int width)
{
    setBounds(getX(), getY(), width, getHeight());
}

int SmartComponent::GetAvailableHeight() const
{
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(getScreenPosition());
    // Without a display there is nothing to limit the height, so the largest int stands for no
    // limit.
    if (display == nullptr)
        return INT_MAX;
    return display->userArea.getHeight() - getY();
}

float SmartComponent::GetScaleFactor() const
{
    return mViewContext != nullptr ? mViewContext->mScale : 1.0f;
}

// The position is scaled as well as the size: (10, 20, 30, 40) at a scale of 2 gives (20, 40, 60,
// 80).
juce::Rectangle<int> SmartComponent::GetScaledBounds() const
{
    return getBounds().transformedBy(juce::AffineTransform::scale(GetScaleFactor()));
}

// ---- Visibility, enablement, opacity, rotation ------------------------------------------------------

void SmartComponent::Show()
{
    setVisible(true);
}

void SmartComponent::Hide()
{
    setVisible(false);
}

// The int parameter works as a switch: 1 and above shows, 0 and below hides.
void SmartComponent::ShowIf(int value)
{
    if (value >= 1)
        Show();
    else
        Hide();
}

// The reverse of ShowIf, so one value given to both shows one component and hides the other.
void SmartComponent::HideIf(int value)
{
    if (value >= 1)
        Hide();
    else
        Show();
}

void SmartComponent::setVisible(bool shouldBeVisible)
{
    // The wish is kept even if a listener refuses it below.
    mRequestedVisible = shouldBeVisible;
    // Read before anything changes: the two signals for a switch are sent only when the request
    // differs from this state.
    const bool wasVisible = isVisible();
    bool allowed = true;
    const juce::Component::SafePointer<SmartComponent> alive(this);
    NotifyListeners([&](ISmartComponentListener* listener) {
        // The listener is called on the left of &&, so it is asked even if another has already
        // refused. One refusal is enough to keep the visibility as it is.
        allowed = listener->AllowVisibilityChange(this, shouldBeVisible) && allowed;
    });
    if (alive == nullptr)
        return;
    if (allowed)
    {
        juce::Component::setVisible(shouldBeVisible);
        // This passes whether the component can really be seen, not what was asked for: shown
        // inside a hidden parent, it reports false.
        OnVisibilityChanged(IsShowingOnDesktop(*this));
        // The toolkit calls visibilityChanged only on the component whose flag changed, so the
        // children are told by hand.
        for (SmartChildEntry& entry : mSmartChildren)
            entry.mChild->visibilityChanged();
    }
    // The signals carry the visibility asked for and are sent also when a listener refused it.
    EmitSignal(mVisibilityChangedSignal, shouldBeVisible ? 1 : 0);
    if (shouldBeVisible)
    {
        EmitSignal(mIsVisibleSignal);
        if (!wasVisible)
            EmitSignal(mSwitchToVisibleSignal);
    }
    else
    {
        EmitSignal(mIsNotVisibleSignal);
        if (wasVisible)
            EmitSignal(mSwitchToNotVisibleSignal);
    }
}

// Goes down through visible children only. A hidden child is out of sight before and after, so
// nothing changes for its subtree.
void SmartComponent::OnVisibilityChanged(bool showing)
{
    NotifyListeners([&](ISmartComponentListener* listener) { listener->OnVisibilityChanged(this, showing); });
    for (SmartChildEntry& entry : mSmartChildren)
    {
        if (entry.mChild->isVisible())
            entry.mChild->OnVisibilityChanged(showing);
    }
}

void SmartComponent::RefreshTextColour()
{
    const bool enabled = isEnabled();
    const juce::Colour wanted = enabled ? mEnabledTextColour : mTextDisableColour;
    // No colour given for this state: the drawable keeps its own (an unset one
    // would draw the text transparent).
    if (IsUnset(wanted))
        return;
    // The colour left now is the one to come back to when enabled again.
    if (!enabled && IsUnset(mEnabledTextColour))
        mEnabledTextColour = mTextColour;
    // The base method is called on purpose: this class's SetTextColour would store the disabled
    // colour as the enabled one, and enabling could not bring the old colour back.
    ZDrawable::SetTextColour(wanted);
}

void SmartComponent::enablementChanged()
{
    RefreshTextColour();
    EmitSignal(mEnablementChangedSignal, isEnabled() ? 1 : 0);
    repaint();
}

void SmartComponent::SetOpacity(float alpha, bool recursive)
{
    setAlpha(alpha);
    if (recursive)
    {
        for (SmartChildEntry& entry : mSmartChildren)
            entry.mChild->SetOpacity(alpha, true);
    }
}

void SmartComponent::SetRotation(float degrees)
{
    // The angle is kept because the transform depends on the bounds: moved() and
    // UpdateChildrenBounds() call this again with it. With bounds of 40 x 20 at (100, 50), the
    // pivot is (120, 60).
    mRotation = degrees;
    if (degrees == 0.0f)
    {
        if (isTransformed())
            setTransform(juce::AffineTransform());
        return;
    }
    // The toolkit applies a transform in the parent's coordinates: the centre
    // of the component's own area is its bounds' centre there.
    setTransform(juce::AffineTransform::rotation(degrees * 0.017453294f,
                                                 static_cast<float>(getX()) + static_cast<float>(getWidth()) * 0.5f,
                                                 static_cast<float>(getY()) + static_cast<float>(getHeight()) * 0.5f));
}

// The mouse over a child does not count as over this component. The forced flag is what
// SimulateClick sets while it sends the release.
bool SmartComponent::IsHovered() const
{
    return isMouseOver(false) || mForcedHover;
}

void SmartComponent::SetComponentName(const std::string& name)
{
    // The old name is kept because the parent's index can find the child only by the name it was
    // stored under.
    const std::string previous = std::exchange(mName, name);
    setName(juce::String::fromUTF8(name.c_str()));
    if (SmartComponent* parent = FindSmartParent())
        parent->RenameChildEntry(this, previous, name);
}

// The address is opened by mouseDown, and only while the component is enabled.
void SmartComponent::SetUrl(const std::string& url)
{
    mUrl = url;
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void SmartComponent::SetHoverColour(const juce::Colour& colour)
{
    mHoverColour = colour;
    // A fully transparent hover colour changes nothing on screen, so repainting on hover is
    // switched off for it.
    setRepaintsOnMouseActivity(colour.getAlpha() != 0);
}

// ---- Text --------------------------------------------------------------------------------------------

void SmartComponent::SetText(std::string_view text)
{
    // The same text again sends no signals and does not fit the size anew, which also ends a loop
    // of two components that set each other's text.
    if (text == mText)
        return;
    ZDrawable::SetText(text);
    // The slots and the fitting below work on this copy, so they do not depend on how long the
    // caller's characters live.
    const std::string copy(text);
    EmitSignal(mTextChangedSignal, copy);
    EmitSignal(mTextChangedVoidSignal);
    if (mMultiline && mFitHeightToText)
        FitHeightToText(copy, 0);
    else if (mFitWidthToText)
        FitWidthToText();
}

void SmartComponent::SetTextColour(const juce::Colour& colour)
{
    mEnabledTextColour = colour;
    // Without a colour of its own, the disabled state takes the first text colour given.
    if (IsUnset(mTextDisableColour))
        mTextDisableColour = colour;
    RefreshTextColour();
}

// Sets the height to that of the text, rounded up to whole pixels, plus extra: 30.2 with an extra
// of 4 gives 35. An empty text still takes the height of one line.
void SmartComponent::FitHeightToText(const std::string& text, int extra)
{
    const juce::Font font = GetScaledFont();
    const float height = text.empty() ? font.getHeight() : GetMultilineTextBounds(text, false).getHeight();
    const int h = static_cast<int>(std::ceil(height));
    // The parent's record is changed along with the size, or the parent's next layout would bring
    // the old height back.
    if (SmartComponent* parent = FindSmartParent())
        parent->SetChildBounds(this, getX(), getY(), getWidth(), extra + h);
    SetHeight(extra + h);
    // Sets the font that the text was measured with, after the change of height has run the
    // layout.
    SetFont(font);
}

void SmartComponent::FitWidthToText()
{
    std::string text = mText;
    // Text shown in upper case is wider, so it is measured in that form.
    if (mTextCase == kTextCaseUpper)
    {
        // The cast matters for bytes above 127: toupper is undefined for a negative char.
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // One space on each side is measured too, which leaves a margin around the text.
    const std::string padded = " " + text + " ";
    const int w =
        static_cast<int>(std::ceil(GetScaledFont().getStringWidthFloat(juce::String::fromUTF8(padded.c_str()))));
    if (SmartComponent* parent = FindSmartParent())
        parent->SetChildBounds(this, getX(), getY(), w, getHeight());
    SetWidth(w);
}

// Fitting the height and fitting the width exclude each other: switching one on switches the other
// off. The size itself changes only when SetText next gets a different text.
void SmartComponent::SetFitHeightToText(bool fit)
{
    mFitHeightToText = fit;
    if (fit)
        mFitWidthToText = false;
}

void SmartComponent::SetFitWidthToText(bool fit)
{
    mFitWidthToText = fit;
    if (fit)
        mFitHeightToText = false;
}

// ---- Listeners ------------------------------------------------------------------------------------------

void SmartComponent::AddListener(ISmartComponentListener* listener)
{
    if (listener == nullptr)
        return;
    VLOG("gui", kLogDebug, "Add Listeners for widget ", mName, " : ", listener->GetListenerName());
    // Both sides record the link, so either can be told when the other goes away. The listeners
    // form a set, so adding one twice keeps a single entry.
    listener->RememberComponent(this);
    mListeners.insert(listener);
}

void SmartComponent::RemoveListener(ISmartComponentListener* listener)
{
    const auto found = mListeners.find(listener);
    if (found != mListeners.end())
    {
        VLOG("gui", kLogDebug, "Remove Listeners for widget ", mName, " : ", listener->GetListenerName());
        mListeners.erase(found);
    }
    // This runs also for a listener that was not registered here, so its side of the link is
    // cleared in any case.
    if (listener != nullptr)
        listener->ForgetComponent(this);
}

// ---- Mouse, keys, focus ----------------------------------------------------------------------------------

std::string SmartComponent::DescribeGeometry(int x, int y) const
{
    std::string text = "Component " + mName + " (x:" + std::to_string(x) + ",y:" + std::to_string(y) + ")" +
                       "(w:" + std::to_string(getWidth()) + ",h:" + std::to_string(getHeight()) + ")";
    if (const juce::Component* parent = getParentComponent())
        text += " Parent " + parent->getName().toStdString() + " (w:" + std::to_string(parent->getWidth()) +
                ",h:" + std::to_string(parent->getHeight()) + ")";
    return text;
}

void SmartComponent::LogGuiEvent(const std::string& event, const juce::MouseEvent& e) const
{
    // Tested first to avoid building the description for nothing, as mouse moves come in great
    // numbers.
    if (!CSingleton<CLog>::GetInstance()->IsEnabled("gui_event", kLogInfo))
        return;
    VLOG("gui_event", kLogInfo, event, " ", DescribeGeometry(e.x, e.y), " on component ", mName);
}

void SmartComponent::mouseDown(const juce::MouseEvent& e)
{
    const juce::Component::SafePointer<SmartComponent> alive(this);
    // The slot gets a copy of the name, since it may destroy this component and mName with it.
    EmitSignal(mMouseDownSignal, std::string(mName));
    if (alive == nullptr)
        return;
    EmitSignal(mMouseDownVoidSignal);
    if (alive == nullptr)
        return;
    if (IsDebugListened())
        VLOG("gui_event", kLogNotice, "Down ", DescribeGeometry(e.x, e.y), " on component ", mName);
    else
        LogGuiEvent("Down", e);
    // The signals and the log above are sent for a disabled component too; the link, the click and
    // the listeners are not.
    if (!isEnabled())
        return;
    if (!mUrl.empty())
        LaunchUrl(mUrl);
    // The click is reported either here or in mouseUp, depending on this flag, so that a press and
    // its release give one OnClick.
    if (mClickOnMouseDown)
        NotifyListeners([&](ISmartComponentListener* listener) { listener->OnClick(this, e); });
    if (alive != nullptr)
        NotifyListeners([&](ISmartComponentListener* listener) { listener->OnMouseDown(this, e); });
}

// Sends one press and one release through the normal handlers, so signals, link and listeners act
// as for a real click. It serves the return key and, through that, the accessibility press.
void SmartComponent::SimulateClick()
{
    const juce::Component::SafePointer<SmartComponent> alive(this);
    const juce::MouseEvent event = MakeSyntheticMouseEvent(this);
    mouseDown(event);
    if (alive == nullptr)
        return;
    // The pointer may be elsewhere; the release still counts as over it.
    const bool hovered = mForcedHover;
    mForcedHover = true;
    mouseUp(event);
    // The former value is put back rather than false, so a click simulated inside another one does
    // not end the outer one's hover.
    if (alive != nullptr)
        mForcedHover = hovered;
}

void SmartComponent::mouseUp(const juce::MouseEvent& e)
{
    const juce::Component::SafePointer<SmartComponent> alive(this);
    EmitSignal(mMouseUpVoidSignal);
    if (alive == nullptr)
        return;
    LogGuiEvent("Up", e);
    if (!isEnabled())
        return;
    if (!mClickOnMouseDown)
        NotifyListeners([&](ISmartComponentListener* listener) { listener->OnClick(this, e); });
    if (alive != nullptr)
        NotifyListeners([&](ISmartComponentListener* listener) { listener->OnMouseUp(this, e); });
}

void SmartComponent::mouseMove(const juce::MouseEvent& e)
{
    LogGuiEvent("Move", e);
    const juce::Component::SafePointer<SmartComponent> alive(this);
    if (isEnabled())
        NotifyListeners([&](ISmartComponentListener* listener) { listener->OnMouseMove(this, e); });
    // When debug listening is on, the top-level component's name shows the position under the
    // mouse, for disabled components as well.
    if (alive != nullptr && IsDebugListened())
        getTopLevelComponent()->setName(juce::String::fromUTF8(DescribeGeometry(e.x, e.y).c_str()));
}

void SmartComponent::mouseDrag(const juce::MouseEvent& e)
{
    LogGuiEvent("Drag", e);
    const juce::Component::SafePointer<SmartComponent> alive(this);
    if (isEnabled())
        NotifyListeners([&](ISmartComponentListener* listener) { listener->OnMouseDrag(this, e); });
    // Sent for a disabled component too. The value is relative to this component's top, so it is
    // negative once the drag goes above it.
    if (alive != nullptr)
        EmitSignal(mComponentDraggedYSignal, e.y);
}

void SmartComponent::mouseEnter(const juce::MouseEvent& e)
{
    const juce::Component::SafePointer<SmartComponent> alive(this);
    // The hover signal is a pair, 1 here and 0 in mouseExit, and is sent whether or not the
    // component is enabled.
    EmitSignal(mMouseHoverSignal, 1);
    if (alive == nullptr)
        return;
    LogGuiEvent("Enter", e);
    NotifyListeners([&](ISmartComponentListener* listener) { listener->OnMouseEnter(this, e); });
}

void SmartComponent::mouseExit(const juce::MouseEvent& e)
{
    const juce::Component::SafePointer<SmartComponent> alive(this);
    EmitSignal(mMouseHoverSignal, 0);
    if (alive == nullptr)
        return;
    LogGuiEvent("Exit", e);
    NotifyListeners([&](ISmartComponentListener* listener) { listener->OnMouseExit(this, e); });
}

void SmartComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    const juce::Component::SafePointer<SmartComponent> alive(this);
    EmitSignal(mMouseDoubleClickVoidSignal);
    if (alive == nullptr)
        return;
    LogGuiEvent("Double Click", e);
    NotifyListeners([&](ISmartComponentListener* listener) { listener->OnMouseDoubleClick(this, e); });
}

// Returns true if the key was used; on false the toolkit offers it to the parent. Accessibility
// navigation comes first, so a shortcut assigned to return, escape or an arrow wins over the
// handling below.
bool SmartComponent::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (mAccessibilityLayer != nullptr)
    {
        IAccessibilityLayersManager* manager = mAccessibilityLayer->GetManager();
        if (code == juce::KeyPress::tabKey)
        {
            // Tab searches forward and shift with tab backward. If the search finds nothing, the
            // manager's FirstComponent is asked, whatever the direction.
            SmartComponent* target = FindNextKeyboardFocusTarget(this, !key.getModifiers().isShiftDown());
            if (target == nullptr && manager != nullptr)
                target = manager->FirstComponent(true);
            if (target == nullptr)
                return false;
            MoveKeyboardFocusTo(*target);
            return true;
        }
        if (manager != nullptr)
        {
            const std::string shortcut = manager->ShortcutToString(code, key.getModifiers().getRawFlags());
            if (SmartComponent* target = manager->FindShortcutComponent(shortcut))
            {
                MoveKeyboardFocusTo(*target);
                return true;
            }
        }
    }
    if (code == juce::KeyPress::returnKey)
    {
        if (!mReturnKeyClicks)
            return false;
        // The click may destroy this component, so nothing but the return may follow.
        SimulateClick();
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        bool handled = false;
        NotifyListeners([&](ISmartComponentListener* listener) {
            // The listener is called before the || is evaluated, so it gets the key even if
            // another has already handled it.
            handled = listener->OnArrowKey(this, code == juce::KeyPress::upKey) || handled;
        });
        return handled;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        bool handled = false;
        NotifyListeners([&](ISmartComponentListener* listener) { handled = listener->OnEscapeKey(this) || handled; });
        return handled;
    }
    return false;
}

void SmartComponent::focusGained(juce::Component::FocusChangeType)
{
    NotifyListeners([this](ISmartComponentListener* listener) { listener->OnFocusGained(this); });
}

void SmartComponent::focusLost(juce::Component::FocusChangeType)
{
    NotifyListeners([this](ISmartComponentListener* listener) { listener->OnFocusLost(this); });
}

std::unique_ptr<juce::AccessibilityHandler> SmartComponent::createAccessibilityHandler()
{
    return std::make_unique<SmartComponentAH>(*this, juce::AccessibilityRole::unspecified);
}

void SmartComponent::SetAccessibilityTexts(const std::string& title, const std::string& description,
                                           const std::string& help, bool notify)
{
    setTitle(juce::String::fromUTF8(title.c_str()));
    setDescription(juce::String::fromUTF8(description.c_str()));
    setHelpText(juce::String::fromUTF8(help.c_str()));
    if (notify)
    {
        // There may be no handler, for instance while the component is in no window. One title
        // event is sent for all three texts.
        if (juce::AccessibilityHandler* handler = getAccessibilityHandler())
            handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
    }
}

// Every component on the way up has to be visible, and the topmost one has to have a window on the
// desktop as well. IsShownBelowTop differs in that it leaves the topmost one out.
bool IsShowingOnDesktop(const juce::Component& component)
{
    const juce::Component* c = &component;
    for (; c->getParentComponent() != nullptr; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return c->isVisible() && c->isOnDesktop();
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
