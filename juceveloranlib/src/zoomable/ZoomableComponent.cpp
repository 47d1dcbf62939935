/*
 * Builds a container from an XML element that scrolls and zooms one named child inside a viewport.
 * Create reads the settings, UpdateAfterChildrenLoading then moves the child into the viewport and
 * hooks up its mouse events, and InitAfterAllGUILoaded sets the first scroll position. Scrolling
 * comes back through VisibleAreaChanged, which stores the position as proportions;
 * UpdateChildrenBounds uses them to restore the same place after a layout. One timer marks the end
 * of scrolling, the other steps the automatic scroll during a drag. Zooming changes the child's
 * bounds and not a drawing scale.
 */
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/zoomable/ZoomableHeader.h"

#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/ZoomableComponent";
constexpr const char* kUpdateLocation = "Veloran::JuceVeloranLib::ZoomableComponent::UpdateAfterChildrenLoading";
constexpr const char* kElement = "zoomablecomponent";
constexpr int kScrollingMs = 500;
// The first automatic step waits 500 ms, so that merely crossing an edge does not scroll; later
// steps follow 20 ms apart, 10 pixels each, which is at most about 500 pixels a second.
constexpr int kAutoScrollArmMs = 500;
constexpr int kAutoScrollRunMs = 20;
constexpr int kEdgeBand = 10;
constexpr int kAutoScrollPixels = 10;

// Each value clamped to 0..1; one that is not >= 0 (NaN too) gives 0.
double Proportion(double value)
{
    if (!(value >= 0.0))
        return 0.0;
    return value > 1.0 ? 1.0 : value;
}
} // namespace

// Stores the settings and creates the viewport; the two component names are resolved later, in
// UpdateAfterChildrenLoading, because the children do not exist yet.
ZoomableComponent::ZoomableComponent(const std::string& name, const std::string& viewedCompName,
                                     const std::string& controllerCompName, bool zooming, bool stretchWidth,
                                     bool buttonCombos, bool scrollXOnDrag, bool useKeyboard)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"),
      mViewport(std::make_unique<VeloranViewport>("Viewport")), mViewedCompName(viewedCompName),
      mControllerCompName(controllerCompName), mZooming(zooming), mStretchWidth(stretchWidth),
      mButtonCombos(buttonCombos), mScrollXOnDrag(scrollXOnDrag), mUseKeyboard(useKeyboard)
{
    RegisterSignal("IsScrolling", &mIsScrollingSignal);
    RegisterSlot<void(int)>("ChildDraggedY", [this](int y) { ChildDraggedY(y); });
    RegisterSlot<void()>("ScrollToTopLeft", [this] { ScrollToTopLeft(); });
    RegisterSlot<void()>("ScrollToBottomRight", [this] { ScrollToBottomRight(); });
    RegisterSlot<void(double, double)>("ScrollToProportion", [this](double x, double y) { ScrollToProportion(x, y); });
    mViewport->AddListener(this);
    mViewport->setWantsKeyboardFocus(useKeyboard);
}

ZoomableComponent::~ZoomableComponent()
{
    // timerCallback uses mViewport, so both timers end before the viewport is released.
    stopTimer(kScrollingTimer);
    stopTimer(kAutoScrollTimer);
    // mMouseSource is a SafePointer, so it reads as null if the source component was deleted
    // first.
    if (mMouseSource != nullptr)
        mMouseSource->removeMouseListener(this);
    // The headers are children that outlive this body: they must not reach back.
    for (ZoomableHeader* header : mHeaders)
        header->mParentZoomable = nullptr;
    // The viewport goes first; the attached component is not its to delete.
    if (mViewport != nullptr)
        mViewport->setViewedComponent(nullptr, false);
    // A juce Component does not delete its children, so the headers placed on the viewport survive
    // this reset.
    mViewport.reset();
}

// Reads the attributes into locals before building the component, so an exception from a missing
// or contradictory attribute leaves nothing half built.
std::unique_ptr<ZoomableComponent> ZoomableComponent::Create(const XmlTools::Node* node, const std::string& name,
                                                             DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const auto flag = [&](const char* attribute, bool defaultValue) {
        const XmlTools::Attribute* found = DeclarativeUI::FindAttribute(attribute, node, style);
        return found == nullptr ? defaultValue : AttributeReading::FlagOrConstant(found, kElement, context, name);
    };
    const auto whole = [&](const char* attribute, int defaultValue) {
        return DeclarativeUI::GetAttributeOrDefault<int>(attribute, node, style, defaultValue,
                                                         context.mNumericConstants);
    };
    const std::string attached =
        DeclarativeUI::GetRequiredAttribute("attached_comp", node, style, context.mStringConstants);
    const std::string controller =
        DeclarativeUI::GetAttributeOrDefault("controller_comp", node, style, "", context.mStringConstants);
    const bool zooming = flag("zooming", true);
    const bool stretch = flag("stretch-width", false);
    bool vertical = true;
    bool horizontal = true;
    // "vertical" or "horizontal" keeps just that bar. Other text is read as a flag for both bars,
    // so a false flag hides both; without the attribute both are enabled.
    if (const XmlTools::Attribute* bars = DeclarativeUI::FindAttribute("show-scrollbar", node, style))
    {
        const std::string value = DeclarativeUI::ValueOf(bars);
        if (value == "vertical")
            horizontal = false;
        else if (value == "horizontal")
            vertical = false;
        else
            vertical = horizontal = AttributeReading::FlagOrConstant(bars, kElement, context, name);
    }
    const bool vAutohide = flag("v-scrollbar-autohide", true);
    const bool hAutohide = flag("h-scrollbar-autohide", true);
    const bool withoutBar = flag("scroll-without-bar", true);
    const int barWidth = whole("scrollbar-width", 0);
    const bool combos = flag("button-combos", true);
    const bool scrollX = flag("scroll-x-on-drag", true);
    const bool keyboard = flag("use-keyboard", true);
    const bool adaptHeight = flag("adapt-to-children-height", false);
    const int maxHeight = whole("max-height", 0);
    const bool adaptWidth = flag("adapt-to-children-width", false);
    const int maxWidth = whole("max-width", 0);
    juce::Colour thumb(0xFF6B6B6Fu);
    if (const XmlTools::Attribute* colour = DeclarativeUI::FindAttribute("scrollbar-color", node, style))
        thumb = AttributeReading::Colour(colour, context, name);
    const int scrollXDefault = whole("default-scroll-x", 0);
    const int scrollYDefault = whole("default-scroll-y", 0);

    // AdaptToChildren handles either the height or the width in one call, with height first, so
    // with both flags set the width would be ignored.
    if (adaptHeight && adaptWidth)
        throw CException(name + " : A zoomable comp can't adapt to children both width and height.", kSource, 607);

    auto zoomable =
        std::make_unique<ZoomableComponent>(name, attached, controller, zooming, stretch, combos, scrollX, keyboard);
    VeloranViewport& viewport = *zoomable->mViewport;
    zoomable->mShowVerticalBar = vertical;
    zoomable->mShowHorizontalBar = horizontal;
    // The last two arguments allow scrolling in a direction whose bar is hidden. For the
    // horizontal direction scroll-x-on-drag must be on as well.
    viewport.setScrollBarsShown(vertical, horizontal, withoutBar, withoutBar && scrollX);
    if (barWidth > 0)
        viewport.setScrollBarThickness(barWidth);
    const float scale = zoomable->GetScaleFactor();
    // Kept at scale 1, because UpdateChildrenBounds multiplies by the scale of the moment: a width
    // of 12 read at scale 1.5 is stored as 8 and becomes 16 at scale 2. A scale of 0 or below
    // cannot be divided by, so the width is then stored as read.
    zoomable->mScrollBarWidth = scale > 0.0f ? barWidth / static_cast<double>(scale) : barWidth;
    zoomable->mAdaptToChildrenHeight = adaptHeight;
    zoomable->mMaxHeight = maxHeight;
    zoomable->mAdaptToChildrenWidth = adaptWidth;
    zoomable->mMaxWidth = maxWidth;
    zoomable->mDefaultScrollX = scrollXDefault;
    zoomable->mDefaultScrollY = scrollYDefault;
    viewport.getVerticalScrollBar().setAutoHide(vAutohide);
    viewport.getHorizontalScrollBar().setAutoHide(hAutohide);
    for (juce::ScrollBar* bar : {&viewport.getVerticalScrollBar(), &viewport.getHorizontalScrollBar()})
        bar->setColour(juce::ScrollBar::thumbColourId, thumb);
    return zoomable;
}

// Looks the component up by name on each call instead of keeping a pointer that could dangle.
// Callers must handle null.
DeclarativeUI::SmartComponent* ZoomableComponent::GetAttached() const
{
    return FindChild(mViewedCompName, false);
}

// Takes the attached component out of the direct children and puts the viewport in its place. It
// must run after the children are loaded, since it throws when a named component can't be found.
void ZoomableComponent::UpdateAfterChildrenLoading()
{
    DeclarativeUI::SmartComponent* attached = GetAttached();
    if (attached == nullptr)
        throw CException("ZoomableComponent " + getName().toStdString() + " : undefined attached_comp " +
                             mViewedCompName,
                         kUpdateLocation, 62);
    // The index is read before the removal, so the viewport can take over the same place in the
    // stacking order.
    const int index = getIndexOfChildComponent(attached);
    removeChildComponent(attached);
    juce::Component* source = attached;
    if (!mControllerCompName.empty())
    {
        // The controller is searched for inside the attached component, not in the whole
        // container. With no controller name, the attached component itself supplies the mouse
        // events.
        source = attached->FindChild(mControllerCompName, false);
        if (source == nullptr)
            throw CException("ZoomableComponent " + getName().toStdString() + " : undefined controller_comp " +
                                 mControllerCompName,
                             kUpdateLocation, 72);
    }
    // With true, events from components nested inside the source arrive here too, so a drag that
    // begins on a nested child still scrolls or zooms.
    source->addMouseListener(this, true);
    mMouseSource = source;
    mViewport->setViewedComponent(attached, false);
    mViewport->setVisible(true);
    addChildComponent(mViewport.get(), index);

    for (const char* buttonName : {"h_zoom_in", "h_zoom_out"})
    {
        auto* button = dynamic_cast<Button*>(FindChild(buttonName, false));
        if (button == nullptr)
            continue;
        // The zoom buttons are optional. They are raised so that the viewport doesn't cover them;
        // false leaves the keyboard focus alone.
        button->toFront(false);
        button->AddListener(this);
        (std::string(buttonName) == "h_zoom_in" ? mZoomInButton : mZoomOutButton) = button;
    }
}

void ZoomableComponent::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent*)
{
    // The viewport limits the position to its content, so a default beyond the end stops at the
    // end.
    if (mViewport->getViewedComponent() != nullptr)
        mViewport->setViewPosition(mDefaultScrollX, mDefaultScrollY);
}

void ZoomableComponent::SetAttachedBounds(int x, int y, int width, int height)
{
    if (DeclarativeUI::SmartComponent* attached = GetAttached())
        attached->setBounds(x, y, width, height);
}

void ZoomableComponent::UpdateChildrenBounds()
{
    // Copied first: the layout below can move the content and make VisibleAreaChanged overwrite
    // the stored proportions before they are restored.
    const float proportionX = mScrollProportionX;
    const float proportionY = mScrollProportionY;
    SmartComponent::UpdateChildrenBounds();
    ResizeDrawables();
    mViewport->setBounds(0, 0, getWidth(), getHeight());
    const int thickness = static_cast<int>(GetScaleFactor() * mScrollBarWidth);
    // 0 gives the look and feel's thickness; the viewport lays out again only on a change.
    mViewport->setScrollBarThickness(thickness > 0 ? thickness : 0);
    // The stored proportions are zero or negative, because scrolled content has a negative
    // position; the sign is turned here, so -0.5 becomes 0.5. Content exactly as large as the
    // viewport stores 0/0, and Proportion turns that NaN into 0.
    mViewport->setViewPositionProportionately(Proportion(-static_cast<double>(proportionX)),
                                              Proportion(-static_cast<double>(proportionY)));
    // A header takes its strip out of the range of the bar that runs along it. In a viewport 400
    // high, a header 30 high passes (30, 370) at the top and (0, 370) at the bottom.
    for (ZoomableHeader* header : mHeaders)
    {
        const int viewportWidth = mViewport->getWidth();
        const int viewportHeight = mViewport->getHeight();
        switch (header->GetFixedEdge())
        {
        case ZoomableHeader::kTop:
            mViewport->SetVerticalBarRange(std::make_pair(header->getHeight(), viewportHeight - header->getHeight()));
            break;
        case ZoomableHeader::kBottom:
            mViewport->SetVerticalBarRange(std::make_pair(0, viewportHeight - header->getHeight()));
            break;
        case ZoomableHeader::kLeft:
            mViewport->SetHorizontalBarRange(std::make_pair(header->getWidth(), viewportWidth - header->getWidth()));
            break;
        case ZoomableHeader::kRight:
            mViewport->SetHorizontalBarRange(std::make_pair(0, viewportWidth - header->getWidth()));
            break;
        default:
            break;
        }
    }
    DeclarativeUI::SmartComponent* attached = GetAttached();
    if ((mStretchWidth || mAdaptToChildrenHeight) && attached != nullptr)
    {
        // A size of 0 has no ratio to keep.
        if (mStretchWidth && attached->getWidth() > 0 && attached->getHeight() > 0)
        {
            // -1.0 means that no ratio is known yet. A ratio other than the one the last stretch
            // left means the content was resized elsewhere, and the new shape is adopted.
            // Otherwise mAspectRatio stays, so whole-pixel rounding doesn't add up: 300 by 200
            // stretched to width 500 gives height 333, whose ratio is about 1.5015, yet the next
            // pass still works with 1.5.
            const double ratio = attached->getWidth() / static_cast<double>(attached->getHeight());
            if (mLastAspectRatio == -1.0 || mLastAspectRatio != ratio)
                mAspectRatio = mLastAspectRatio = ratio;
            int width = getWidth();
            // Room for the vertical bar is set aside only when both bars are enabled.
            if (mShowVerticalBar && mShowHorizontalBar)
                width -= mViewport->getVerticalScrollBar().getWidth();
            // A height within 2 pixels of the container's snaps to it, so that rounding doesn't
            // leave a pixel or two to scroll: 333 in a container 331 high becomes 331.
            int height = static_cast<int>(width / mAspectRatio);
            if (height - getHeight() >= -2 && height - getHeight() <= 2)
                height = getHeight();
            attached->setBounds(attached->getX(), attached->getY(), width, height);
            // Taken from the bounds actually set, after rounding and snapping, since the next pass
            // compares against those.
            if (attached->getHeight() > 0)
                mLastAspectRatio = attached->getWidth() / static_cast<double>(attached->getHeight());
        }
        // Runs after the stretch, so the container follows the new height and not the old one.
        AdaptToChildren();
    }
    // The base layout put the headers back at their described places.
    for (ZoomableHeader* header : mHeaders)
        header->Place();
}

// Gives this container the attached component's height or width, up to the described maximum. It
// is called from layout, visibility and resize handling, so it has to be cheap and harmless to
// repeat.
void ZoomableComponent::AdaptToChildren()
{
    DeclarativeUI::SmartComponent* attached = GetAttached();
    if (attached == nullptr || (!mAdaptToChildrenHeight && !mAdaptToChildrenWidth))
        return;
    // A missing context or a desktop scale below 1 counts as 1.
    const double scale =
        mViewContext != nullptr && mViewContext->mDesktopScale >= 1.0 ? mViewContext->mDesktopScale : 1.0;
    DeclarativeUI::SmartComponent* parent = FindSmartParent();
    if (mAdaptToChildrenHeight)
    {
        // Half of the scaled maximum, rounded to the nearest pixel: max-height 400 gives 200 at
        // desktop scale 1 and 300 at 1.5. A maximum of 0 gives a bound of 0; it does not mean
        // unlimited.
        const int bound = static_cast<int>((mMaxHeight * scale + 1.0) * 0.5);
        const int target = juce::jmin(attached->getHeight(), bound);
        // Stopping when the size already fits keeps one resize from asking for another through
        // OnResized or UpdateChildrenBounds.
        if (target == getHeight())
            return;
        if (parent != nullptr)
            parent->SetChildBounds(this, getX(), getY(), getWidth(), target);
        SetHeight(target);
    }
    else
    {
        // Same rounding as for the height: max-width 401 at desktop scale 1 gives 201.
        const int bound = static_cast<int>((mMaxWidth * scale + 1.0) * 0.5);
        const int target = juce::jmin(attached->getWidth(), bound);
        if (target == getWidth())
            return;
        if (parent != nullptr)
            parent->SetChildBounds(this, getX(), getY(), target, getHeight());
        SetWidth(target);
    }
}

void ZoomableComponent::setVisible(bool shouldBeVisible)
{
    SmartComponent::setVisible(shouldBeVisible);
    AdaptToChildren();
}

void ZoomableComponent::OnVisibilityChanged(bool showing)
{
    // The attached component stays registered, so the base pass reaches it
    // inside the viewport.
    SmartComponent::OnVisibilityChanged(showing);
    if (showing)
        AdaptToChildren();
    else
    {
        // Nothing animates while hidden.
        stopTimer(kAutoScrollTimer);
    }
}

void ZoomableComponent::RefreshLayout()
{
    // The attached component stays registered, so the base pass reaches it
    // inside the viewport; its new size may change this container's.
    SmartComponent::RefreshLayout();
    AdaptToChildren();
}

void ZoomableComponent::OnResized(DeclarativeUI::SmartComponent*)
{
    AdaptToChildren();
}

// The attached component sits inside the viewport and is not among the direct children, so it is
// rendered by itself, and first, with the others following. Its position carries the scroll
// offset: at x = -300 its drawing starts 300 pixels left of origin.
void ZoomableComponent::RenderOpenGLChildren(const juce::Point<int>& origin)
{
    if (mViewContext == nullptr)
        return;
    DeclarativeUI::SmartComponent* attached = GetAttached();
    if (attached != nullptr && attached->isVisible())
        attached->RenderOpenGLChildren(origin + attached->getPosition());
    for (juce::Component* component : getChildren())
    {
        auto* child = dynamic_cast<DeclarativeUI::SmartComponent*>(component);
        if (child != nullptr && child->isVisible())
            child->RenderOpenGLChildren(origin + child->getPosition());
    }
}

void ZoomableComponent::OnOpenGLContextCreated()
{
    SmartComponent::OnOpenGLContextCreated();
    if (DeclarativeUI::SmartComponent* attached = GetAttached())
        attached->OnOpenGLContextCreated();
}

void ZoomableComponent::OnOpenGLContextClosing()
{
    SmartComponent::OnOpenGLContextClosing();
    if (DeclarativeUI::SmartComponent* attached = GetAttached())
        attached->OnOpenGLContextClosing();
}

void ZoomableComponent::mouseDown(const juce::MouseEvent& event)
{
    mMouseDownScreenPos = event.source.getScreenPosition();
    mLastMouseScreenPos = event.getScreenPosition();
    // With button combos on, Ctrl must be held at the press to start a zoom; with them off, each
    // press starts one. Unbounded movement lets the drag go on when the cursor would hit the
    // screen edge.
    if (mZooming && (!mButtonCombos || event.mods.isCtrlDown()))
    {
        event.source.enableUnboundedMouseMovement(true);
        mZoomDragActive = true;
    }
}

// Widens or narrows the attached component around the mouse-down point; delta must equal factor -
// 1. With x = -100, width 1000, factor 1.1 and anchor 300, the width becomes 1100 and x becomes
// -100 - 400 * 0.1 = -140. The content point that was 400 from the left edge is now 440 from it,
// and so stays at 300. The width never drops below the container's.
void ZoomableComponent::ZoomHorizontally(float factor, float delta, const juce::MouseEvent& event)
{
    DeclarativeUI::SmartComponent* attached = GetAttached();
    if (attached == nullptr)
        return;
    const int width = juce::jmax(static_cast<int>(attached->getWidth() * factor), getWidth());
    const int anchor = juce::roundToInt(event.getMouseDownX());
    const int x = static_cast<int>(attached->getX() - (anchor - attached->getX()) * delta);
    attached->setBounds(x, attached->getY(), width, attached->getHeight());
}

void ZoomableComponent::mouseDrag(const juce::MouseEvent& event)
{
    const juce::Point<int> p = event.getScreenPosition();
    // Movement since the previous event, not since the press, so each event adds its own small
    // zoom. Downwards is positive and enlarges.
    const float dy = static_cast<float>(p.y - mLastMouseScreenPos.y);
    DeclarativeUI::SmartComponent* attached = GetAttached();
    if (mZoomDragActive && attached != nullptr && getHeight() > 0)
    {
        if (mButtonCombos && event.mods.isShiftDown())
        {
            if (attached->getHeight() > 0)
            {
                // The height changes by dy pixels and the result is centred: 400 high with dy =
                // 100 gives k = 1.25 and height 500, placed at y = -100 in a container 300 high.
                // At the minimum, the container's own height, y is 0.
                const float k = 1.0f + dy / static_cast<float>(attached->getHeight());
                const int height = juce::jmax(static_cast<int>(attached->getHeight() * k), getHeight());
                attached->setBounds(attached->getX(), (getHeight() - height) / 2, attached->getWidth(), height);
            }
        }
        else
        {
            // Vertical movement drives the horizontal zoom too: in a container 400 high, 100
            // pixels down gives r = 0.25 and a factor of 1.25.
            const float r = dy / static_cast<float>(getHeight());
            ZoomHorizontally(r + 1.0f, r, event);
        }
    }
    // The view moves against the mouse, so the content follows it: from 300 to 280 the view
    // advances by 20. A zoom started with a combo does not scroll as well, but with combos off one
    // drag can do both.
    if (mScrollXOnDrag && !(mButtonCombos && mZoomDragActive) && !event.mods.isShiftDown())
        mViewport->setViewPosition(mViewport->getViewPositionX() + mLastMouseScreenPos.x - p.x,
                                   mViewport->getViewPositionY());
    mLastMouseScreenPos = p;
}

void ZoomableComponent::mouseUp(const juce::MouseEvent& event)
{
    if (mZoomDragActive)
    {
        event.source.enableUnboundedMouseMovement(false);
        // event.source is const and setScreenPosition is not, hence the copy, which still refers
        // to the same device. The cursor returns to where the zoom drag began.
        juce::MouseInputSource source = event.source;
        source.setScreenPosition(mMouseDownScreenPos);
        mZoomDragActive = false;
    }
    stopTimer(kAutoScrollTimer);
}

void ZoomableComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    // Undoes the zoom and the scroll by fitting the content to the container. Ctrl is needed here
    // even when button combos are off.
    if (event.mods.isCtrlDown() && mZooming)
        SetAttachedBounds(0, 0, getWidth(), getHeight());
}

void ZoomableComponent::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // While this viewport scrolls, a parent must not scroll with it.
    if (!mIsScrolling)
        juce::Component::mouseWheelMove(event, wheel);
}

void ZoomableComponent::OnMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    // Only the two zoom buttons are of interest. A null component is rejected first, because a
    // button that was not found is null too and would compare equal.
    if (component == nullptr || (component != mZoomInButton && component != mZoomOutButton))
        return;
    // In and out are not exact opposites: 1000 becomes 1100 and then 990.
    const float factor = component == mZoomInButton ? 1.1f : 0.9f;
    ZoomHorizontally(factor, factor - 1.0f, event);
}

void ZoomableComponent::VisibleAreaChanged(const juce::Rectangle<int>& area)
{
    // An area as large as the whole container leaves the stored proportions and the signal as they
    // were.
    if (area.getWidth() == getWidth() && area.getHeight() == getHeight())
        return;
    if (DeclarativeUI::SmartComponent* attached = GetAttached())
    {
        // Position divided by the hidden length: content 1000 wide in a viewport 400 wide,
        // standing at x = -300, gives -300 / 600 = -0.5.
        mScrollProportionX =
            static_cast<float>(attached->getX()) / static_cast<float>(attached->getWidth() - mViewport->getWidth());
        mScrollProportionY =
            static_cast<float>(attached->getY()) / static_cast<float>(attached->getHeight() - mViewport->getHeight());
    }
    // Each change starts the 500 ms again, so the scrolling state ends only after half a second
    // without one. Until then mouseWheelMove withholds the wheel from the parent.
    startTimer(kScrollingTimer, kScrollingMs);
    DeclarativeUI::EmitSignal(&mIsScrollingSignal, 1);
    mIsScrolling = true;
}

void ZoomableComponent::timerCallback(int timerId)
{
    if (timerId == kScrollingTimer)
    {
        if (mIsScrolling)
        {
            DeclarativeUI::EmitSignal(&mIsScrollingSignal, 0);
            mIsScrolling = false;
        }
        stopTimer(kScrollingTimer);
    }
    else if (timerId == kAutoScrollTimer)
    {
        // Works as a chain of single shots: the wait shortens from 500 to 20 ms after the first
        // step, and the chain ends by itself once the view no longer moves, at the end of the
        // content or with a step of 0.
        stopTimer(kAutoScrollTimer);
        const juce::Point<int> before = mViewport->getViewPosition();
        mViewport->setViewPosition(before.x, before.y + mAutoScrollStep);
        if (mViewport->getViewPosition() != before)
            startTimer(kAutoScrollTimer, kAutoScrollRunMs);
    }
}

// y counts from the container's top. With no step set and a height of 200, y = 5 arms an upward
// scroll, y = 195 a downward one, and y = 100 changes nothing.
void ZoomableComponent::ChildDraggedY(int y)
{
    if (y < kEdgeBand && mAutoScrollStep == 0)
    {
        mAutoScrollStep = -kAutoScrollPixels;
        startTimer(kAutoScrollTimer, kAutoScrollArmMs);
    }
    else if (y > getHeight() - kEdgeBand)
    {
        if (mAutoScrollStep == 0)
        {
            mAutoScrollStep = kAutoScrollPixels;
            startTimer(kAutoScrollTimer, kAutoScrollArmMs);
        }
        else
        {
            mAutoScrollStep = 0;
            stopTimer(kAutoScrollTimer);
        }
    }
    else if (mAutoScrollStep != 0)
    {
        mAutoScrollStep = 0;
        stopTimer(kAutoScrollTimer);
    }
}

void ZoomableComponent::AutoScrollForDrag(juce::Point<int> position)
{
    // The bands lie inside the shown rows, above a horizontal bar, where the drag still reaches them.
    const int top = mViewport->getY();
    const int bottom = top + mViewport->getViewHeight();
    // With top 0 and a view height of 300, y = 9 scrolls up, 10 to 290 stops and 291 scrolls down.
    // In a view too low for both bands the top one wins.
    const int step = position.y < top + kEdgeBand      ? -kAutoScrollPixels
                     : position.y > bottom - kEdgeBand ? kAutoScrollPixels
                                                       : 0;
    if (step == 0)
    {
        StopAutoScroll();
        return;
    }
    // Every drag move reports; only a new direction (or a stopped scroll) arms the timer again.
    if (step != mAutoScrollStep || !isTimerRunning(kAutoScrollTimer))
    {
        mAutoScrollStep = step;
        startTimer(kAutoScrollTimer, kAutoScrollArmMs);
    }
}

void ZoomableComponent::StopAutoScroll()
{
    // Clearing the step along with the timer makes the next entry into an edge band count as new,
    // with the full first wait.
    mAutoScrollStep = 0;
    stopTimer(kAutoScrollTimer);
}

void ZoomableComponent::ScrollToTopLeft()
{
    mViewport->setViewPosition(0, 0);
}

void ZoomableComponent::ScrollToBottomRight()
{
    mViewport->setViewPositionProportionately(1.0, 1.0);
}

void ZoomableComponent::ScrollToProportion(double x, double y)
{
    // 0 is the start and 1 the far end of the hidden length: 0.5 with content 1000 wide in a
    // viewport 400 wide shows from 300. Values outside are clamped, so 1.7 acts as 1.
    mViewport->setViewPositionProportionately(Proportion(x), Proportion(y));
}
} // namespace Veloran::JuceVeloranLib
