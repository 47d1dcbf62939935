/*
 * Lets the user draw, move, resize, number and delete rectangular zones, and darkens the view
 * around them. Zones are kept in the coordinates of the scrolled content while mouse events arrive
 * in those of the overlay, so ViewY links the two in hit tests and in creation. A left press
 * starts either a drag of an existing zone or a pending creation, mouseDrag applies movement, and
 * mouseUp ends both; a right press opens an asynchronous menu. PaintBackground copies the state
 * under a mutex, and RenderOpenGL draws from that copy alone.
 */
#include "juceveloranlib/src/Tutorials/TutoZoneSelection.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <cmath>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace TutoZoneGeometry
{
namespace
{
// An edge can be grabbed up to this far on either side of its line, which makes the strips twice
// as wide.
constexpr int kHandle = 5;

// Gives the part of a zone that answers to one drag mode, in overlay coordinates. A zone at 10,
// 100 of size 50 x 40 with vy 30 has its top at 70 and its bottom at 110: the move area spans y 75
// to 105, and the right strip spans x 55 to 65.
juce::Rectangle<int> AreaRect(const TutoZone& zone, ZoneDragMode area, int vy)
{
    const int top = zone.mY - vy;
    const int bottom = top + zone.mH;
    const int right = zone.mX + zone.mW;
    switch (area)
    {
    case ZoneDragMode::kMove:
        // Zones of height 10 or less have an empty move area, so they can be grabbed only by their
        // edges.
        return {zone.mX, top + kHandle, zone.mW, std::max(0, zone.mH - 2 * kHandle)};
    case ZoneDragMode::kRightEdge:
        return {right - kHandle, top, 2 * kHandle, zone.mH};
    case ZoneDragMode::kBottomEdge:
        return {zone.mX, bottom - kHandle, zone.mW, 2 * kHandle};
    case ZoneDragMode::kTopEdge:
        return {zone.mX, top - kHandle, zone.mW, 2 * kHandle};
    case ZoneDragMode::kLeftEdge:
        return {zone.mX - kHandle, top, 2 * kHandle, zone.mH};
    default:
        return {};
    }
}
} // namespace

// The areas overlap, and the first one in the order that contains the point wins. In the example
// of AreaRect, the point 57, 90 lies in both the move area and the right strip and gives a move,
// while 62, 90 gives the right edge. The two orders differ in top and left, which matters only
// where those strips cross at the zone's corner.
ZoneDragMode AreaAt(const TutoZone& zone, juce::Point<int> point, int vy, bool press)
{
    using M = ZoneDragMode;
    const M pressOrder[] = {M::kMove, M::kRightEdge, M::kBottomEdge, M::kTopEdge, M::kLeftEdge};
    const M hoverOrder[] = {M::kMove, M::kRightEdge, M::kBottomEdge, M::kLeftEdge, M::kTopEdge};
    for (const M area : press ? pressOrder : hoverOrder)
        if (AreaRect(zone, area, vy).contains(point))
            return area;
    return M::kNone;
}

// dx and dy are the whole distance since the press, lx and ly the part of it already applied, so
// just the difference is added. Offsets of 3 and then 7 move a zone by 3 and then by 4, 7 in all.
void Drag(TutoZone& zone, ZoneDragMode mode, int dx, int dy, int lx, int ly)
{
    switch (mode)
    {
    case ZoneDragMode::kMove:
        zone.mX += dx - lx;
        zone.mY += dy - ly;
        break;
    case ZoneDragMode::kRightEdge:
        zone.mW += dx - lx;
        break;
    case ZoneDragMode::kBottomEdge:
        zone.mH += dy - ly;
        break;
    case ZoneDragMode::kTopEdge:
        // Position and size change by opposite amounts, so the bottom edge stays put: y 100 with
        // height 40, dragged down by 10, becomes y 110 with height 30. The left edge works the
        // same way with x and width.
        zone.mY += dy - ly;
        zone.mH -= dy - ly;
        if (zone.mH < 1)
            zone.mH = 0;
        break;
    case ZoneDragMode::kLeftEdge:
        zone.mX += dx - lx;
        zone.mW -= dx - lx;
        if (zone.mW < 1)
            zone.mW = 0;
        break;
    default:
        break;
    }
}

// The two corners may come in either order. A press at 50, 80 and a release at 20, 30 with vy 100
// give a zone at 20, 130 of size 30 x 50. A plain click gives no zone.
std::optional<TutoZone> DraggedOut(juce::Point<int> press, juce::Point<int> release, int vy)
{
    if (press == release)
        return std::nullopt;
    TutoZone zone;
    zone.mX = std::min(press.x, release.x);
    zone.mY = std::min(press.y, release.y) + vy;
    zone.mW = std::abs(release.x - press.x);
    zone.mH = std::abs(release.y - press.y);
    return zone;
}
} // namespace TutoZoneGeometry

namespace
{
const juce::MouseCursor& CursorOf(ZoneDragMode mode)
{
    // The mode's value is the index, so this table has to follow the order of the ZoneDragMode
    // enumerators.
    static const juce::MouseCursor cursors[] = {
        juce::MouseCursor(juce::MouseCursor::NormalCursor),
        juce::MouseCursor(juce::MouseCursor::DraggingHandCursor),
        juce::MouseCursor(juce::MouseCursor::RightEdgeResizeCursor),
        juce::MouseCursor(juce::MouseCursor::BottomEdgeResizeCursor),
        juce::MouseCursor(juce::MouseCursor::TopEdgeResizeCursor),
        juce::MouseCursor(juce::MouseCursor::LeftEdgeResizeCursor),
    };
    return cursors[static_cast<int>(mode)];
}
} // namespace

TutoZoneSelection::TutoZoneSelection(const std::string& name) : SmartComponent(name), ISmartComponentListener(name)
{
    SetOpenGLRendered(true);
    // The slot does nothing with the value it receives, but it must be registered under this name
    // for Create to connect the scrolling signal to it.
    RegisterSlot("ViewportScrolled", std::function<void(int)>([](int) {}));
}

TutoZoneSelection::~TutoZoneSelection() = default;

// Without a viewport attribute the overlay works on its own area. A viewport that cannot be found
// or connected throws, while one that is not zoomable is logged and the overlay is used as if none
// had been named.
std::unique_ptr<UI::SmartComponent> TutoZoneSelection::Create(const XmlTools::Node* node, const std::string& name,
                                                              UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    auto overlay = std::make_unique<TutoZoneSelection>(name);
    const std::string viewport = UI::GetAttributeOrDefault("viewport", node, style, "", context.mStringConstants);
    if (viewport.empty())
        return overlay;
    auto* builder = dynamic_cast<UI::UIBuilder*>(context.mControllerGenerator);
    UI::SmartComponent* found = builder != nullptr ? builder->FindComponent(viewport) : nullptr;
    if (found == nullptr)
        throw CException(name + ": viewport comp " + viewport + " not found.", __FILE__, __LINE__);
    auto* zoomable = dynamic_cast<ZoomableComponent*>(found);
    if (zoomable == nullptr)
    {
        VLOG("common", kLogWarning, "The main viewport of this plugin is not a zoomable component.");
        return overlay;
    }
    if (!UI::SignalConnector(*zoomable, *overlay).Connect("IsScrolling", "ViewportScrolled"))
        throw CException(name + ": can't connect to signal IsScrolling of zoomable " + zoomable->GetName(), __FILE__,
                         __LINE__);
    overlay->mZoomable = zoomable;
    return overlay;
}

// With nothing scrolled the result is 0, and overlay and content coordinates are then the same.
int TutoZoneSelection::ViewY() const
{
    if (mZoomable == nullptr || mZoomable->GetAttached() == nullptr)
        return 0;
    return mZoomable->GetViewport().getViewPositionY();
}

// The region is in content coordinates, like the zones taken out of it, so whoever draws it has to
// subtract the view position. A zoomable with nothing attached gives an empty region, and so no
// veil.
juce::RectangleList<int> TutoZoneSelection::VeilRegion() const
{
    juce::RectangleList<int> region;
    if (mZoomable != nullptr)
    {
        if (mZoomable->GetAttached() != nullptr)
            region.add(mZoomable->GetViewport().getViewArea());
    }
    else if (getWidth() > 0 && getHeight() > 0)
        region.add(getLocalBounds());
    for (const TutoZone& zone : mZones)
        region.subtract(juce::Rectangle<int>(zone.mX, zone.mY, zone.mW, zone.mH));
    return region;
}

void TutoZoneSelection::Changed()
{
    repaint();
}

void TutoZoneSelection::mouseMove(const juce::MouseEvent& event)
{
    ZoneDragMode area = ZoneDragMode::kNone;
    for (const TutoZone& zone : mZones)
        if ((area = TutoZoneGeometry::AreaAt(zone, event.getPosition(), ViewY(), false)) != ZoneDragMode::kNone)
            break;
    // The loop leaves the first hit in area, or kNone when no zone lies under the mouse, which
    // brings back the normal cursor.
    setMouseCursor(CursorOf(area));
}

void TutoZoneSelection::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        OpenMenuFrom(0, event.getPosition());
        return;
    }
    if (!event.mods.isLeftButtonDown())
        return;
    // Where zones overlap, the earliest in the list takes the press. The loop returns on a hit, so
    // a creation is armed only on free ground.
    for (std::size_t i = 0; i < mZones.size(); ++i)
    {
        mDragMode = TutoZoneGeometry::AreaAt(mZones[i], event.getPosition(), ViewY(), true);
        if (mDragMode != ZoneDragMode::kNone)
        {
            setMouseCursor(CursorOf(mDragMode));
            mDragTarget = i;
            Changed();
            return;
        }
    }
    // Kept in overlay coordinates; DraggedOut adds the view position at release.
    mPress = event.getPosition();
    mCreationPending = true;
}

// Searches from index onwards for a zone whose move area holds the point. Starting at a given
// index lets the menu go on to the next zone below the same point when it is dismissed.
void TutoZoneSelection::OpenMenuFrom(std::size_t index, juce::Point<int> at)
{
    const int vy = ViewY();
    for (; index < mZones.size(); ++index)
        if (TutoZoneGeometry::AreaAt(mZones[index], at, vy, true) == ZoneDragMode::kMove)
            break;
    if (index >= mZones.size())
        return;
    // JUCE reports a dismissed menu as 0, so the choices start at 1: 1 deletes, 2 clears the ID,
    // and an ID n is sent as n + 2, so that 7 arrives as 9.
    juce::PopupMenu ids;
    ids.addItem(2, "None");
    for (int id = 1; id <= 9; ++id)
        ids.addItem(id + 2, juce::String(id));
    juce::PopupMenu menu;
    menu.addItem(1, "Delete");
    menu.addSubMenu("Zone ID", ids);
    // The menu answers later: the overlay may be gone by then.
    juce::Component::SafePointer<TutoZoneSelection> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(
                           juce::Rectangle<int>(localPointToGlobal(at), localPointToGlobal(at)).expanded(1)),
                       [self, index, at](int result) {
                           if (self != nullptr && !self->ApplyMenuChoice(index, result))
                               self->OpenMenuFrom(index + 1, at);
                       });
}

// Returns false only for a dismissed menu, which tells the caller to offer the next zone. A result
// of 9 sets the ID to "7".
bool TutoZoneSelection::ApplyMenuChoice(std::size_t index, int result)
{
    if (result == 0)
        return false;
    // The list may have changed while the menu was open.
    if (index >= mZones.size())
        return true;
    if (result == 1)
        mZones.erase(mZones.begin() + static_cast<std::ptrdiff_t>(index));
    else if (result == 2)
        mZones[index].mId.clear();
    else if (result >= 3 && result <= 11)
        mZones[index].mId = std::to_string(result - 2);
    Changed();
    return true;
}

void TutoZoneSelection::mouseDrag(const juce::MouseEvent& event)
{
    // The target is an index, and the list can shrink through the menu, so it is checked on every
    // move.
    if (!event.mods.isLeftButtonDown() || mDragMode == ZoneDragMode::kNone || mDragTarget >= mZones.size())
        return;
    const int dx = juce::roundToInt(event.position.x - event.mouseDownPosition.x);
    const int dy = juce::roundToInt(event.position.y - event.mouseDownPosition.y);
    TutoZoneGeometry::Drag(mZones[mDragTarget], mDragMode, dx, dy, mLastOffset.x, mLastOffset.y);
    // Only the axes that the mode moves are recorded as applied.
    if (mDragMode == ZoneDragMode::kMove || mDragMode == ZoneDragMode::kRightEdge ||
        mDragMode == ZoneDragMode::kLeftEdge)
        mLastOffset.x = dx;
    if (mDragMode == ZoneDragMode::kMove || mDragMode == ZoneDragMode::kBottomEdge ||
        mDragMode == ZoneDragMode::kTopEdge)
        mLastOffset.y = dy;
    Changed();
}

void TutoZoneSelection::mouseUp(const juce::MouseEvent& event)
{
    // A release carries the buttons that were down: only the left one ends a gesture.
    if (!event.mods.isLeftButtonDown())
        return;
    // A zone is made only if the press hit none, so dragging an existing one cannot add another.
    if (mDragMode == ZoneDragMode::kNone && mCreationPending)
        if (const auto zone = TutoZoneGeometry::DraggedOut(mPress, event.getPosition(), ViewY()))
        {
            mZones.push_back(*zone);
            mCreationPending = false;
        }
    mDragMode = ZoneDragMode::kNone;
    // Offsets start at zero with the next press. A leftover 7 would turn its first step of 2 into
    // a jump of -5.
    mLastOffset = {};
    setMouseCursor(juce::MouseCursor::NormalCursor);
    Changed();
}

// The overlay lies over the content and would swallow the wheel, so the event goes on to the
// attached component, or to the parent when there is none, with its position converted for that
// target.
void TutoZoneSelection::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    juce::Component* target = mZoomable != nullptr ? mZoomable->GetAttached() : nullptr;
    if (target == nullptr)
        target = getParentComponent();
    if (target != nullptr)
        target->mouseWheelMove(event.getEventRelativeTo(target), wheel);
}

void TutoZoneSelection::PaintBackground(juce::Graphics& g)
{
    const int vy = ViewY();
    const juce::RectangleList<int> veil = VeilRegion();
    {
        // The lock covers the copy alone, so RenderOpenGL waits only briefly and gets zones, veil
        // and view position that belong together.
        const std::lock_guard<std::mutex> lock(mSnapshotMutex);
        mSnapshot = {mZones, veil, vy, getWidth(), getHeight()};
    }
    if (!IsDrawnWithOpenGL())
    {
        // The software form of the veil and the outlines.
        g.setColour(juce::Colour::fromRGBA(0, 0, 0, 125));
        for (const juce::Rectangle<int>& area : veil)
            g.fillRect(area.translated(0, -vy));
        g.setColour(juce::Colour(0xFFFF0000u));
        for (const TutoZone& zone : mZones)
            g.drawRect(juce::Rectangle<int>(zone.mX, zone.mY - vy, zone.mW, zone.mH).toFloat(), 3.0f);
    }
    const float size = 40.0f * GetScaleFactor();
    const int whole = static_cast<int>(size);
    // The ID tags are drawn here in both modes, because RenderOpenGL draws only the veil and the
    // outlines. A zone without an ID gets no tag.
    for (const TutoZone& zone : mZones)
    {
        if (zone.mId.empty())
            continue;
        g.setColour(juce::Colour(0xFFFF0000u));
        g.fillRect(juce::Rectangle<float>(static_cast<float>(zone.mX), static_cast<float>(zone.mY), size, size));
        g.setFont(GetScaledFont().withPointHeight(size));
        g.setColour(juce::Colour(0xFF000000u));
        g.drawText(zone.mId, zone.mX, zone.mY, whole, whole, juce::Justification::centred, true);
    }
}

void TutoZoneSelection::RenderOpenGL()
{
    using namespace juce::gl;
    // Drawing uses a private copy, so the mutex is free again before the first OpenGL call, and
    // zones edited meanwhile cannot disturb the loops.
    Snapshot snapshot;
    {
        const std::lock_guard<std::mutex> lock(mSnapshotMutex);
        snapshot = mSnapshot;
    }
    const auto width = static_cast<double>(snapshot.mWidth);
    const auto height = static_cast<double>(snapshot.mHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts the origin at the top left with y growing downwards, one unit for each of the
    // component's pixels, so component coordinates can be used as they are.
    glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const auto f = [](int value) { return static_cast<float>(value); };
    UI::SetGLColour(juce::Colour::fromRGBA(0, 0, 0, 125));
    for (const juce::Rectangle<int>& area : snapshot.mVeil)
        UI::DrawGLRect(f(area.getX()), f(area.getY() - snapshot.mViewY), f(area.getRight()),
                       f(area.getBottom() - snapshot.mViewY));
    UI::SetGLColour(juce::Colour(0xFFFF0000u));
    glLineWidth(3.0f);
    for (const TutoZone& zone : snapshot.mZones)
    {
        const float left = f(zone.mX);
        const float right = f(zone.mX + zone.mW);
        const float top = f(zone.mY - snapshot.mViewY);
        const float bottom = top + f(zone.mH);
        // GL_LINES joins the vertices in pairs: the first loop gives the top and bottom lines, the
        // second the left and right ones.
        glBegin(GL_LINES);
        for (const float y : {top, bottom})
        {
            glVertex2f(left, y);
            glVertex2f(right, y);
        }
        for (const float x : {left, right})
        {
            glVertex2f(x, top);
            glVertex2f(x, bottom);
        }
        glEnd();
    }
}
} // namespace Veloran::JuceVeloranLib
