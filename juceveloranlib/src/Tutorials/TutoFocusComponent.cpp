/*
 * Computes and paints the overlay and decides which mouse positions stop at it. The setters only
 * store the step's zones, tooltips and components; UpdateFocusZones must follow to turn them into
 * the clear area, outlines, dim area and OpenGL snapshot. Scroll signals, listener callbacks,
 * bounds changes and hovering in hitTest all lead back to that method. Painting uses the members
 * directly, while the OpenGL pass takes its geometry and focus colour from the snapshot. Zones and
 * tooltips are stored already scaled and scrolled, with mScale and mScrollOffset recording what
 * has been applied.
 */
#include "juceveloranlib/src/Tutorials/TutoFocusComponent.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/Tutorials/TutoFocusGeometry.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZFont.h"
#include "juceveloranlib/src/windows/TopLevelComponent.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
namespace Geometry = TutoFocusGeometry;

namespace
{
juce::Rectangle<int> ZoneRect(const TutoZone& zone)
{
    return {zone.mX, zone.mY, zone.mW, zone.mH};
}

juce::Rectangle<int> TooltipRect(const TutorialTooltip& tip)
{
    return {tip.mX, tip.mY, tip.mW, tip.mH};
}

void SetRect(TutoZone& zone, juce::Rectangle<int> area)
{
    zone.mX = area.getX();
    zone.mY = area.getY();
    zone.mW = area.getWidth();
    zone.mH = area.getHeight();
}

void SetRect(TutorialTooltip& tip, juce::Rectangle<int> area)
{
    tip.mX = area.getX();
    tip.mY = area.getY();
    tip.mW = area.getWidth();
    tip.mH = area.getHeight();
}

// The attribute of the element or its style, a GUI constant of that name replacing it.
std::string StyledText(const char* name, const XmlTools::Node* node, const XmlTools::Node* style,
                       const UI::UIBuilderContext& context)
{
    const XmlTools::Attribute* attribute = UI::FindAttribute(name, node, style);
    // Neither the element nor its style has the attribute; Create treats the empty result as "not
    // set" and keeps its default.
    if (attribute == nullptr)
        return {};
    const std::string text = UI::ValueOf(attribute);
    const auto constant = context.mStringConstants.find(text);
    return constant != context.mStringConstants.end() ? constant->second : text;
}
} // namespace

TutoFocusComponent::TutoFocusComponent(const std::string& name, UI::UIBuilder* builder)
    : OpenGLRenderedSmartComponent(name), ISmartComponentListener(name + "_Listener"), mBuilder(builder)
{
    SetOpenGLRendered(true);
    // The scroll value sent with the signal is ignored, because UpdateFocusZones reads the
    // position from the viewport itself. The slot has to exist before Create connects to it by
    // this name.
    RegisterSlot("ViewportScrolled", std::function<void(int)>([this](int) { UpdateFocusZones(); }));
}

TutoFocusComponent::~TutoFocusComponent()
{
    // OnComponentDeleted takes dying components out of both lists, so the pointers left here still
    // refer to live ones. They must stop calling this listener before it goes.
    for (UI::SmartComponent* component : mFocused)
        if (component != nullptr)
            component->RemoveListener(this);
    for (ZTopLevelComponent* component : mTopLevels)
        if (component != nullptr)
            component->RemoveListener(this);
}

std::unique_ptr<UI::SmartComponent> TutoFocusComponent::Create(const XmlTools::Node* node, const std::string& name,
                                                               UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    // The builder may be null: the overlay then works without side panel and keyboard, but naming
    // a viewport becomes an error, since it can't be looked up.
    auto* builder = dynamic_cast<UI::UIBuilder*>(context.mControllerGenerator);
    auto focus = std::make_unique<TutoFocusComponent>(name, builder);
    const std::string colour = StyledText("focus-color", node, style, context);
    if (!colour.empty())
        focus->SetFocusColour(ZColour::ColourFromString(context, colour));
    const std::string viewport = StyledText("viewport", node, style, context);
    if (!viewport.empty())
    {
        UI::SmartComponent* found = builder != nullptr ? builder->FindComponent(viewport) : nullptr;
        if (found == nullptr)
            throw CException(name + ": viewport comp " + viewport + " not found.", __FILE__, __LINE__);
        auto* zoomable = dynamic_cast<ZoomableComponent*>(found);
        // A viewport of another kind is only logged. mMainViewport stays null, so zones don't
        // follow scrolling and the mouse wheel goes to the parent.
        if (zoomable == nullptr)
            VLOG("common", kLogWarning, "The main viewport of this plugin is not a zoomable component.");
        else
        {
            UI::SignalConnector connector(*zoomable, *focus);
            if (!connector.Connect("IsScrolling", "ViewportScrolled"))
                throw CException(name + ": can't connect to signal IsScrolling of zoomable " + zoomable->GetName(),
                                 __FILE__, __LINE__);
            focus->mMainViewport = zoomable;
        }
    }
    return focus;
}

// The text colour follows the focus colour to stay readable on it. The OpenGL outlines take the
// new colour only with the next snapshot, so UpdateFocusZones has to run after a change.
void TutoFocusComponent::SetFocusColour(juce::Colour colour)
{
    mFocusColour = colour;
    mTextColour = Geometry::TextColourFor(colour);
}

// Looks up the side panel and keyboard by name once the interface is built; either may be absent,
// and each later use checks for null.
void TutoFocusComponent::UpdateAfterChildrenLoading()
{
    if (mBuilder != nullptr)
    {
        mSidePanel = mBuilder->FindComponent("SidePanel Tabs Container");
        if (mSidePanel != nullptr)
            mSidePanel->AddListener(this);
        mKeyboard = mBuilder->FindComponent("Keyboard");
        // Kept because visibilityChanged overwrites the keyboard's background while the overlay is
        // shown and needs this value to restore it.
        if (mKeyboard != nullptr)
            mSavedKeyboardColour = mKeyboard->mBackgroundColour;
    }
    try
    {
        mFont = CSingleton<ZFont>::GetInstance()->GetFont(kFontFile);
    }
    catch (const std::exception& error)
    {
        // A font that can't be loaded is not fatal: mFont keeps its default and the text is still
        // drawn.
        VLOG("gui", kLogWarning, GetName(), ": ", error.what());
    }
    mTextColour = Geometry::TextColourFor(mFocusColour);
}

juce::Font TutoFocusComponent::FontOfHeight(float pointHeight) const
{
    return mFont.withPointHeight(pointHeight);
}

// Takes zones in unscaled, unscrolled coordinates and stores them scaled: at mScale 1.5 a zone at
// 10,20 of size 100x40 becomes 15,30 of size 150x60.
void TutoFocusComponent::SetZones(const std::vector<TutoZone>& zones)
{
    mZones = zones;
    for (TutoZone& zone : mZones)
        SetRect(zone, Geometry::Scaled(ZoneRect(zone), mScale));
    // The new zones contain no scrolling yet, so the next UpdateFocusZones must shift them by the
    // whole offset. Tooltips share this offset; zones and tooltips of a step therefore belong
    // together, both set before that call.
    mScrollOffset = 0;
}

void TutoFocusComponent::SetTooltips(const TutorialTooltipTable& tooltips)
{
    mTooltips = tooltips;
    for (auto& [id, list] : mTooltips)
        for (TutorialTooltip& tip : list)
            SetRect(tip, Geometry::Scaled(TooltipRect(tip), mScale));
}

void TutoFocusComponent::SetFocusedComponents(const std::vector<UI::SmartComponent*>& components)
{
    // The old registrations go before the new ones are made. In the other order, a component
    // present in both lists would lose its listener.
    for (UI::SmartComponent* component : mFocused)
        if (component != nullptr)
            component->RemoveListener(this);
    mFocused = components;
    for (UI::SmartComponent* component : mFocused)
        if (component != nullptr)
            component->AddListener(this);
}

void TutoFocusComponent::SetTopLevelComponents(const std::vector<ZTopLevelComponent*>& components)
{
    mTopLevels = components;
    for (ZTopLevelComponent* component : mTopLevels)
        if (component != nullptr)
            component->AddListener(this);
}

// Converts through JUCE's component hierarchy, so the component needn't be a child of the overlay
// to be compared with zones and mouse positions.
juce::Rectangle<int> TutoFocusComponent::InOverlay(const juce::Component& component) const
{
    return getLocalArea(&component, component.getLocalBounds());
}

void TutoFocusComponent::UpdateFocusZones()
{
    // While hidden, the geometry and the snapshot stay as they were; showing the overlay needs a
    // new update to refresh them.
    if (!isVisible())
        return;
    // The requested visibility, not the current one: a listener hears of a
    // change before it takes effect, and a popup closing must clear its area.
    const auto wanted = [](const UI::SmartComponent* component) {
        return component != nullptr && component->mRequestedVisible;
    };
    juce::RectangleList<int> focused;
    for (UI::SmartComponent* component : mFocused)
        if (wanted(component))
            focused.add(InOverlay(*component));
    // Recomputed on each pass, so closing the last popup lifts the restriction to the current
    // zone.
    mCurrentZoneOnly = false;
    for (ZTopLevelComponent* component : mTopLevels)
        if (wanted(component))
        {
            focused.add(InOverlay(*component));
            // An open popup keeps the current zone's tooltips on screen even when the mouse has
            // left the zone, as the mouse will be over the popup.
            mTooltipsShown = true;
            mCurrentZoneOnly = true;
        }
    mClearArea.clear();

    int offset = 0;
    if (mMainViewport != nullptr && mMainViewport->GetAttached() != nullptr)
        offset = mMainViewport->GetViewport().getViewPositionY();
    // The stored position already contains the previous scroll offset, so only the difference is
    // applied. With an old offset of 30 and a new one of 50, a zone at y 200 moves to 180.
    // Tooltips below move by the same amount.
    for (TutoZone& zone : mZones)
        zone.mY += mScrollOffset - offset;
    for (auto& [id, list] : mTooltips)
        for (TutorialTooltip& tip : list)
            tip.mY += mScrollOffset - offset;

    std::vector<juce::Rectangle<int>> areas(focused.begin(), focused.end());
    for (const TutoZone& zone : mZones)
        areas.push_back(ZoneRect(zone));
    // Zones without a size would add nothing to clear and are left out before the edge margins are
    // applied.
    for (const juce::Rectangle<int>& area : areas)
        if (area.getWidth() > 0 && area.getHeight() > 0)
            mClearArea.add(Geometry::KeepAwayFromEdges(area, getWidth(), getHeight()));
    mClearArea.consolidate();
    // Rounding and flattening happen once here, so that both drawing paths get ready line
    // segments.
    const juce::Path outline = Geometry::GetOutlinePath(mClearArea).createPathWithRoundedCorners(5.0f);
    mOutlines.clear();
    UI::FlattenPathToPolylines(outline, mOutlines);
    // Added after the outline was built: the side panel is left undimmed and clickable but gets no
    // outline.
    if (mSidePanel != nullptr)
        mClearArea.add(InOverlay(*mSidePanel));

    // The shown tooltips are cut out of the dim area only, not added to mClearArea, so a click on
    // a tooltip does not reach the editor through it.
    std::vector<juce::Rectangle<int>> tips;
    if (mTooltipsShown)
        if (const auto found = mTooltips.find(mCurrentZoneId); found != mTooltips.end())
            for (const TutorialTooltip& tip : found->second)
                tips.push_back(TooltipRect(tip));
    mDimArea = Geometry::DimArea(getLocalBounds(), mClearArea, tips);
    // Must come after the shifts above, which need the old value.
    mScrollOffset = offset;

    // The copy is built before the lock is taken, so the OpenGL pass can be held up only for the
    // move.
    GLSnapshot snapshot{std::vector<juce::Rectangle<int>>(mDimArea.begin(), mDimArea.end()), mOutlines, mFocusColour};
    const std::lock_guard<std::mutex> lock(mSnapshotMutex);
    mSnapshot = std::move(snapshot);
}

void TutoFocusComponent::RenderOpenGLBeforeTexture()
{
    // Copied under the lock and drawn without it, so slow drawing never blocks the message thread
    // in UpdateFocusZones.
    GLSnapshot snapshot;
    {
        const std::lock_guard<std::mutex> lock(mSnapshotMutex);
        snapshot = mSnapshot;
    }
    UI::SetGLColour(mDimColour);
    for (const juce::Rectangle<int>& area : snapshot.mDim)
        UI::DrawGLRect(static_cast<float>(area.getX()), static_cast<float>(area.getY()),
                       static_cast<float>(area.getRight()), static_cast<float>(area.getBottom()));
    for (const UI::Polyline& line : snapshot.mOutlines)
        UI::DrawPolylineEdgeGlow(line, snapshot.mFocus, snapshot.mFocus);
}

void TutoFocusComponent::PaintDimAndOutlines(juce::Graphics& g) const
{
    g.setColour(mDimColour);
    for (const juce::Rectangle<int>& area : mDimArea)
        g.fillRect(area);
    g.setColour(mFocusColour);
    for (const UI::Polyline& line : mOutlines)
    {
        // A single point has no segment to stroke.
        if (line.size() < 2)
            continue;
        juce::Path path;
        path.startNewSubPath(line.front());
        for (std::size_t i = 1; i < line.size(); ++i)
            path.lineTo(line[i]);
        // The band lies outside the clear area, as the OpenGL pass draws it.
        juce::Path band;
        // The stroke is centred on the line, 3 pixels to each side. Excluding the clear rectangles
        // removes the inner half and leaves the outer 3 pixels.
        juce::PathStrokeType(6.0f).createStrokedPath(band, path);
        g.saveState();
        for (const juce::Rectangle<int>& clear : mClearArea)
            g.excludeClipRegion(clear);
        g.fillPath(band);
        // Undoes the clip exclusions, which would otherwise also cut into what is painted
        // afterwards, such as the zone markers.
        g.restoreState();
    }
}

void TutoFocusComponent::PaintBackground(juce::Graphics& g)
{
    // When painting into the texture, the OpenGL pass has drawn the dimming and outlines already;
    // drawing them here too would darken the editor twice.
    if (!IsPaintingIntoTexture())
        PaintDimAndOutlines(g);
    const float size = MarkerSize();
    for (const TutoZone& zone : mZones)
    {
        // A zone without an id is still cleared and outlined but gets no marker. With a popup
        // open, only the current zone keeps its marker.
        if ((mCurrentZoneOnly && zone.mId != mCurrentZoneId) || zone.mId.empty())
            continue;
        g.setColour(mFocusColour);
        g.fillRoundedRectangle(static_cast<float>(zone.mX - 3), static_cast<float>(zone.mY - 3), size, size, 4.0f);
        g.setFont(FontOfHeight(size));
        g.setColour(mTextColour);
        const int whole = static_cast<int>(std::floor(size));
        g.drawFittedText(zone.mId, zone.mX - 3, zone.mY - 3, whole, whole, juce::Justification::centred, 1, 0.0f);
    }
    if (!mTooltipsShown)
        return;
    const auto found = mTooltips.find(mCurrentZoneId);
    if (found == mTooltips.end())
        return;
    for (const TutorialTooltip& tip : found->second)
    {
        g.setColour(mFocusColour);
        g.fillRoundedRectangle(TooltipRect(tip).toFloat(), 4.0f);
        // The same 0.85 factor as in LayOutTooltips, which measured the height with it; changing
        // one alone makes text and box disagree.
        g.setFont(FontOfHeight(size * 0.85f));
        g.setColour(mTextColour);
        g.drawFittedText(tip.mText, TooltipRect(tip), juce::Justification::centred, 5, 0.0f);
    }
}

// Sets the tooltip rectangles of one zone from the size of their text. hitTest calls it before
// UpdateFocusZones, which cuts these rectangles out of the dimming.
void TutoFocusComponent::LayOutTooltips(const TutoZone& zone)
{
    const auto found = mTooltips.find(zone.mId);
    if (found == mTooltips.end())
        return;
    const float size = MarkerSize();
    const juce::Font font = FontOfHeight(size * 0.85f);
    for (TutorialTooltip& tip : found->second)
    {
        const bool own = !tip.mNoCoordinates;
        juce::GlyphArrangement glyphs;
        // Lays the text out without drawing it, to learn how high it becomes when wrapped to the
        // given width.
        glyphs.addJustifiedText(font, juce::String::fromUTF8(tip.mText.c_str()),
                                static_cast<float>(own ? tip.mX : zone.mX), static_cast<float>(own ? tip.mY : 0),
                                static_cast<float>(own ? tip.mW : zone.mW), juce::Justification::centred);
        const int height = static_cast<int>(std::floor(glyphs.getBoundingBox(0, -1, true).getHeight()));
        if (own)
        {
            // A tooltip with coordinates keeps its position and width; only its height is fitted
            // to the text.
            tip.mH = height;
            continue;
        }
        const int gap = static_cast<int>(std::floor(size * 0.5f));
        tip.mX = zone.mX;
        tip.mW = zone.mW;
        tip.mH = height;
        // Placed above the zone, or below it when there is no room. At scale 1 the gap is 20: a
        // zone at y 30, 50 high, with text 34 high gives 30 - 20 - 34 = -24, so the tooltip goes
        // to 30 + 50 + 20 = 100.
        tip.mY = zone.mY - gap - height;
        if (tip.mY < 0)
            tip.mY = zone.mY + zone.mH + gap;
    }
}

// Tracks hovering besides answering the hit test. JUCE asks here for positions in the clear areas
// too, where the overlay returns false and gets no mouse events of its own. Among overlapping
// zones the last one in the list wins.
bool TutoFocusComponent::hitTest(int x, int y)
{
    std::string hovered = mCurrentZoneId;
    bool hit = false;
    for (const TutoZone& zone : mZones)
    {
        if (mTooltips.find(zone.mId) == mTooltips.end() || !ZoneRect(zone).contains(x, y))
            continue;
        // Set before the popup check: another zone under the mouse can't become current while a
        // popup is open, but it doesn't hide the shown tooltips either.
        hit = true;
        if (mCurrentZoneOnly && zone.mId != mCurrentZoneId)
            continue;
        hovered = zone.mId;
        LayOutTooltips(zone);
    }
    // Hovering on within the same zone changes nothing, so the geometry is recomputed only when
    // the zone or the visibility of the tooltips changes.
    if (hit && !(mTooltipsShown && hovered == mCurrentZoneId))
    {
        mTooltipsShown = true;
        mCurrentZoneId = hovered;
        UpdateFocusZones();
        repaint();
    }
    else if (!hit && mTooltipsShown)
    {
        mTooltipsShown = false;
        // Sets mTooltipsShown back to true if a popup is still requested visible.
        UpdateFocusZones();
        repaint();
    }
    // Tested after the updates above, so the answer already fits the new clear area.
    if (mClearArea.containsPoint(juce::Point<int>(x, y)))
        return false;
    if (mMainViewport != nullptr)
    {
        juce::ScrollBar& bar = mMainViewport->GetViewport().getVerticalScrollBar();
        if (bar.isVisible() && InOverlay(bar).contains(x, y))
            return false;
    }
    return true;
}

void TutoFocusComponent::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // With a viewport, the wheel goes to its attached content and is dropped if there is none;
    // without one, it goes to the parent. The event position is converted to the target's
    // coordinates.
    juce::Component* target = mMainViewport != nullptr ? mMainViewport->GetAttached() : getParentComponent();
    if (target == nullptr)
        return;
    target->mouseWheelMove(event.getEventRelativeTo(target), wheel);
}

void TutoFocusComponent::visibilityChanged()
{
    OpenGLRenderedSmartComponent::visibilityChanged();
    mScrollOffset = 0;
    if (mKeyboard != nullptr)
    {
        // The keyboard takes the dim colour as its background while the overlay is shown and gets
        // its own colour back when it is hidden.
        mKeyboard->mBackgroundColour = isVisible() ? mDimColour : mSavedKeyboardColour;
        mKeyboard->repaint();
    }
}

void TutoFocusComponent::UpdateChildrenBounds()
{
    OpenGLRenderedSmartComponent::UpdateChildrenBounds();
    mScrollOffset = 0;
    const float scale = GetScaleFactor();
    if (scale != mScale && mScale > 0.0f)
    {
        // The stored rectangles already contain the old scale, so only the ratio is applied: going
        // from 1.5 to 3 multiplies them by 2. The check above keeps the divisor positive.
        const float factor = scale / mScale;
        for (TutoZone& zone : mZones)
            SetRect(zone, Geometry::Scaled(ZoneRect(zone), factor));
        for (auto& [id, list] : mTooltips)
            for (TutorialTooltip& tip : list)
                SetRect(tip, Geometry::Scaled(TooltipRect(tip), factor));
        mScale = scale;
    }
    // The geometry is recomputed here, on the message thread, never in the OpenGL pass.
    UpdateFocusZones();
    repaint();
}

void TutoFocusComponent::OnResized(UI::SmartComponent* component)
{
    // The null test comes first because the pointer to a deleted side panel is null too and would
    // compare equal to a null argument.
    if (component == nullptr || component != mSidePanel.getComponent())
        return;
    mScrollOffset = 0;
    UpdateFocusZones();
}

// Whichever component moved, the whole geometry is rebuilt from all of them.
void TutoFocusComponent::OnMoved(UI::SmartComponent*)
{
    UpdateFocusZones();
}

bool TutoFocusComponent::AllowVisibilityChange(UI::SmartComponent*, bool)
{
    // The component's requested visibility already holds the new value.
    UpdateFocusZones();
    // This listener only observes the change and never refuses it.
    return true;
}

// Drops the dying component from both lists, so that no later update dereferences it.
void TutoFocusComponent::OnComponentDeleted(UI::SmartComponent* component)
{
    const auto focused = std::find(mFocused.begin(), mFocused.end(), component);
    if (focused != mFocused.end())
        mFocused.erase(focused);
    const auto topLevel = std::find_if(mTopLevels.begin(), mTopLevels.end(),
                                       [component](ZTopLevelComponent* c) { return c == component; });
    if (topLevel != mTopLevels.end())
        mTopLevels.erase(topLevel);
}
} // namespace Veloran::JuceVeloranLib
