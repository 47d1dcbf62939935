/*
 * Draws a breakpoint envelope and lets the mouse drag, add, remove and bend its parts. Points,
 * tensions and randomness live in arrays of normalised values sized by GetEditorAttribute, which
 * has to run before BuildChildren, AddPoint or SetNbPoints do anything. MovePoint and DragBy turn
 * mouse pixels into array values; UpdatePoint and LayoutSegment turn those back into child
 * positions, from which UpdatePath rebuilds the outline. Virtual getters bring values in from the
 * parameter model and the Send methods carry them out, between BeginUserEdit and EndUserEdit when
 * the user acts.
 */
#include "juceveloranlib/src/widgets/envelopes/IMultiPointEnvelopeEditor.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/CurveInterpolate.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
namespace Read = AttributeReading;

const std::string IMultiPointEnvelopeEditor::kPointMoved = "PointMoved";

namespace
{
// Pixels of the outline beyond the editor's sides, so the line's caps stay outside.
constexpr float kOutlineMargin = 5.0f;
constexpr float kStraight = 0.0001f;

juce::uint8 AlphaByte(float a)
{
    if (a <= 0.0f)
        return 0;
    if (a >= 1.0f)
        return 255;
    return static_cast<juce::uint8>(juce::roundToInt(a * 255.0f));
}
} // namespace

// ---- Segment handle -------------------------------------------------------------------

IMultiPointEnvelopeEditor::BendableSegment::BendableSegment(const std::string& name, IMultiPointEnvelopeEditor& editor,
                                                            int index)
    : SmartComponent(name), mIndex(index), mEditor(editor)
{
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    setSize(26, 38);
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseDown(const juce::MouseEvent& event)
{
    // Guards the member accesses below in case the base handler's callbacks delete this component.
    const juce::Component::SafePointer<BendableSegment> alive(this);
    SmartComponent::mouseDown(event);
    if (alive == nullptr)
        return;
    event.source.enableUnboundedMouseMovement(true);
    mLastDragOffset = static_cast<float>(juce::roundToInt(event.position.y - event.mouseDownPosition.y));
    mEditor.BeginUserEdit();
}

// Applies only the movement since the previous event, so switching to fine mode in mid-drag does
// not make the bend jump. The exponential makes steps grow with the bend already there: on a
// rising segment, 5 pixels down gives g = -0.1, which takes a bend of 0 to about 0.105 and a bend
// of 1 to about 1.21.
void IMultiPointEnvelopeEditor::BendableSegment::DragBy(int offset, bool fine)
{
    const float a = static_cast<float>(offset);
    const float divisor = fine ? 500.0f : 50.0f;
    float g = (mLastDragOffset - a) / divisor;
    const DraggablePoint* start = mEditor.GetPoint(mIndex);
    const DraggablePoint* end = mEditor.GetPoint(mIndex + 1);
    // The start is higher on screen than the end, so the segment falls and the same movement has
    // to bend it in the opposite sense.
    if (start != nullptr && end != nullptr && start->getY() < end->getY())
        g = -g;
    mLastDragOffset = a;
    const float k = mBend;
    const float bent = k >= 0.0f ? (1.0f + k) * std::exp(-g) - 1.0f : 1.0f - (1.0f - k) * std::exp(g);
    const float limit = mEditor.GetMaxTension();
    mBend = std::clamp(bent, -limit, limit);
    // Storing comes before the layout: LayoutSegment derives mBend again from mTension, so the new
    // bend would be lost if the array still held the old value.
    mEditor.StoreSegmentTension(mIndex);
    mEditor.LayoutSegment(mIndex);
    if (!mEditor.SetsValueOnMouseUp())
        mEditor.SendTension(mIndex);
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseDrag(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<BendableSegment> alive(this);
    SmartComponent::mouseDrag(event);
    if (alive == nullptr)
        return;
    const bool fine = event.mods.isCtrlDown() || event.mods.isRightButtonDown();
    DragBy(juce::roundToInt(event.position.y - event.mouseDownPosition.y), fine);
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseUp(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<BendableSegment> alive(this);
    SmartComponent::mouseUp(event);
    if (alive == nullptr)
        return;
    event.source.enableUnboundedMouseMovement(false);
    if (isShowing())
        juce::Desktop::setMousePosition(localPointToGlobal(getLocalBounds().getCentre()));
    // The deferred write comes before EndUserEdit so that it belongs to the same edit.
    if (mEditor.SetsValueOnMouseUp())
        mEditor.SendTension(mIndex);
    mEditor.EndUserEdit();
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseDoubleClick(const juce::MouseEvent&)
{
    // A bend of 0 is stored as tension 0.5, or as 0 when max-tension is 0. The reset is sent
    // directly, whatever SetsValueOnMouseUp says.
    mBend = 0.0f;
    mEditor.BeginUserEdit();
    mEditor.StoreSegmentTension(mIndex);
    mEditor.LayoutSegment(mIndex);
    mEditor.SendTension(mIndex);
    mEditor.UpdatePath();
    mEditor.EndUserEdit();
}

void IMultiPointEnvelopeEditor::BendableSegment::PaintBackground(juce::Graphics& g)
{
    juce::Colour line = mEditor.GetLineColour();
    if (!isMouseOverOrDragging())
        line = line.withAlpha(static_cast<juce::uint8>(128));
    // Shrinks each channel's distance to white to five sevenths, so 0 becomes 72 and 255 stays
    // 255.
    const auto lighter = [](juce::uint8 c) {
        return static_cast<juce::uint8>(255.0f - static_cast<float>(255 - c) * 0.71428573f);
    };
    g.setColour(
        juce::Colour(lighter(line.getRed()), lighter(line.getGreen()), lighter(line.getBlue()), line.getAlpha()));
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float m = w * 0.30769232f;
    const float o = (h - m) / 2.0f;
    juce::Path arrows;
    arrows.addTriangle(0.5f * w, 0.0f, 0.8f * w, o, 0.2f * w, o);
    arrows.addTriangle(0.2f * w, o + m, 0.8f * w, o + m, 0.5f * w, h);
    g.fillPath(arrows);
}

// ---- Editor ----------------------------------------------------------------------------------

IMultiPointEnvelopeEditor::IMultiPointEnvelopeEditor(const std::string& name) : SmartComponent(name)
{
    RegisterSignal(kPointMoved, &mPointMovedSignal);
}

IMultiPointEnvelopeEditor::~IMultiPointEnvelopeEditor()
{
    // The vectors own the children, so these are detached before the members are destroyed.
    removeAllChildren();
}

float IMultiPointEnvelopeEditor::GetScale() const
{
    return GetScaleFactor() * mWidgetsScale;
}

int IMultiPointEnvelopeEditor::GetPointSizePixels() const
{
    return static_cast<int>(64.0f * GetScale());
}

DraggablePoint* IMultiPointEnvelopeEditor::GetPoint(int i) const
{
    // Out-of-range indices give null: the mouse handlers depend on this when mCreationIndex is -1,
    // and SelectPoint when mSelected is past a rebuilt list.
    return i >= 0 && i < static_cast<int>(mPoints.size()) ? mPoints[static_cast<std::size_t>(i)].get() : nullptr;
}

IMultiPointEnvelopeEditor::BendableSegment* IMultiPointEnvelopeEditor::GetSegment(int i) const
{
    return i >= 0 && i < static_cast<int>(mSegments.size()) ? mSegments[static_cast<std::size_t>(i)].get() : nullptr;
}

RandomnessMarker* IMultiPointEnvelopeEditor::GetMarker(int i) const
{
    return i >= 0 && i < static_cast<int>(mMarkers.size()) ? mMarkers[static_cast<std::size_t>(i)].get() : nullptr;
}

IScrollDraggedPoint* IMultiPointEnvelopeEditor::GetDraggablePoint(int index)
{
    // The first point never scrolls.
    return index > 0 ? GetPoint(index) : nullptr;
}

void IMultiPointEnvelopeEditor::GetEditorAttribute(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    DraggablePoint::ReadPointAttributes(mPointStyle, node, context);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const std::string element(UI::NameOf(node));
    const std::string owner = getName().toStdString();
    const auto find = [&](const char* name) { return UI::FindAttribute(name, node, style); };
    const auto flag = [&](const char* name, bool fallback) {
        const XmlTools::Attribute* attribute = find(name);
        return attribute == nullptr ? fallback : Read::FlagOrConstant(attribute, element, context, owner);
    };
    const auto real = [&](const char* name, float fallback) {
        return UI::GetAttributeOrDefault<float>(name, node, style, fallback, context.mNumericConstants);
    };
    const auto whole = [&](const char* name, int fallback) {
        return UI::GetAttributeOrDefault<int>(name, node, style, fallback, context.mNumericConstants);
    };

    mSegmentColour = ZColour::GetColourAttribute("segment-color", node, style, context, "");
    const XmlTools::Attribute* bipolarLine = find("bipolar-line-color");
    mBipolarLineColour = bipolarLine != nullptr ? Read::Colour(bipolarLine, context, owner) : mSegmentColour;
    mSegmentThickness = real("segment-thickness", 3.0f);
    mAlphaMultiplier = real("alpha-multiplier", 1.0f);
    // Scales the opacity held so far, so each reading of the attributes multiplies it once more.
    mFillOpacity *= mAlphaMultiplier;
    mMaxPoints = UI::GetRequiredAttributeAs<int>("max-points", node, style, context.mNumericConstants, "");
    mMinPoints = whole("min-points", 2);
    // The layout divides by count - 1 and sizes max-points - 1 tensions.
    if (mMinPoints < 2 || mMaxPoints < mMinPoints || mMaxPoints > 4096)
        VELORAN_THROW(owner + ": min-points (" + std::to_string(mMinPoints) + ") must be at least 2 and max-points (" +
                      std::to_string(mMaxPoints) + ") at least min-points and at most 4096");
    mMaxTension = real("max-tension", 10.0f);
    mConstrainedLastPoint = flag("constrained-last-point", true);
    mDrawAlpha = flag("draw-alpha", true);
    mPrettyAlpha = mDrawAlpha && flag("pretty-alpha", false);
    mDrawGlow = flag("draw-glow", true);
    mFillBottom = flag("fill-bottom", true);
    mBipolar = flag("bipolar", false);
    if (const XmlTools::Attribute* scale = find("widgets-scale"))
    {
        const double value = Read::LeadingNumber(scale, owner);
        // Written as a negated range so that NaN, which fails the comparisons, is rejected as
        // well.
        if (!(value > 0.0 && value <= 100.0))
            VELORAN_THROW(owner + ": widgets-scale must lie in 0 .. 100: " + std::string(UI::ValueOf(scale)));
        mWidgetsScale = static_cast<float>(value);
    }
    mSetValueOnMouseUp = flag("set-value-on-mouse-up", false);
    mWithoutLevel = flag("without-level", false);
    mUsingRates = flag("using-rates", false);
    mInvertedRates = flag("inverted-rates", false);
    mXRelative = flag("x-relative", false);
    mForceRelativeMove = flag("force-relative-move", false);

    // The arrays get their full capacity here, so additions and removals shift values in place and
    // indices below mMaxPoints stay valid. There is one tension fewer than points, and 0.5 is the
    // straight middle of its range. A non-empty mX also tells other methods that the attributes
    // were read.
    const auto size = static_cast<std::size_t>(mMaxPoints);
    mX.assign(size, 0.0f);
    mY.assign(size, 0.0f);
    mRandomX.assign(size, 0.0f);
    mRandomY.assign(size, 0.0f);
    mTension.assign(size - 1, 0.5f);
}

// Gives the index of the segment under px, counted by its left point. With centres at 0, 100 and
// 300, px 150 gives 1, px 350 gives 2, which is past the last segment, and a px left of point 0
// gives -1, so callers check both ends.
int IMultiPointEnvelopeEditor::FindSegmentAt(int px) const
{
    if (mCount == 0)
        return -1;
    for (int i = 0; i < mCount; ++i)
        if (Centre(*mPoints[static_cast<std::size_t>(i)]) > px)
            return i - 1;
    return mCount - 1;
}

void IMultiPointEnvelopeEditor::PlaceMarker(int i, juce::Point<int> centre)
{
    if (RandomnessMarker* marker = GetMarker(i))
    {
        marker->CentreOn(centre);
        marker->mAmountX = mRandomX[static_cast<std::size_t>(i)];
        marker->mAmountY = mRandomY[static_cast<std::size_t>(i)];
        marker->repaint();
    }
}

// Recreates the children from the model. Values are loaded first, then all points are placed, and
// the segments come last because their handles need both neighbouring points in place.
void IMultiPointEnvelopeEditor::BuildChildren(bool sendLastPoint)
{
    if (mX.empty())
        return;
    mCount = std::clamp(GetNbPoints(), mMinPoints, mMaxPoints);
    for (auto& point : mPoints)
        removeChildComponent(point.get());
    for (auto& marker : mMarkers)
        removeChildComponent(marker.get());
    for (auto& segment : mSegments)
        removeChildComponent(segment.get());
    mPoints.clear();
    mMarkers.clear();
    mSegments.clear();
    const int p = GetPointSizePixels();
    for (int i = 0; i < mCount; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(i), this, i, juce::Point<int>());
        point->setSize(p, p);
        addAndMakeVisible(*point);
        mPoints.push_back(std::move(point));
        if (mShowRandom)
        {
            auto marker = std::make_unique<RandomnessMarker>("RandMarker " + std::to_string(i), i, juce::Point<int>());
            marker->setSize(getWidth() / 4, getHeight() / 2);
            marker->mColour = mSegmentColour;
            marker->mPointSize = p;
            marker->mAmountX = mRandomX[k];
            marker->mAmountY = mRandomY[k];
            addAndMakeVisible(*marker);
            mMarkers.push_back(std::move(marker));
        }
        mY[k] = std::clamp(GetPointY(i), 0.0f, 1.0f);
        // A constrained last point sits at 1 whatever the model holds; sendLastPoint makes the
        // code below write that value back.
        mX[k] = (i == Last() && mConstrainedLastPoint) ? 1.0f : std::clamp(GetPointX(i), 0.0f, 1.0f);
    }
    for (int i = 0; i + 1 < mCount; ++i)
    {
        auto segment = CreateSegment("Segment " + std::to_string(i), i);
        segment->setSize(static_cast<int>(26.0f * GetScale()), static_cast<int>(38.0f * GetScale()));
        segment->mBend = 0.0f;
        addAndMakeVisible(*segment);
        // Behind the points, so that a point overlapping a bend handle is the one that gets the
        // mouse.
        segment->toBack();
        mSegments.push_back(std::move(segment));
        mTension[static_cast<std::size_t>(i)] = std::clamp(GetSegmentTension(i), 0.0f, 1.0f);
    }
    if (sendLastPoint && mConstrainedLastPoint)
        SendPoint(Last());
    SelectPoint(0, true);
    for (int i = 0; i < mCount; ++i)
        UpdatePoint(i);
    for (int i = 0; i + 1 < mCount; ++i)
        LayoutSegment(i);
}

// Returns the new point's index, or -1 when the envelope is full or the attributes have not been
// read. The new child goes at the end of the list and the values shift instead: with 3 points and
// a press between points 0 and 1, k is 0, n is 1 and c is 3, so slots 1 and 2 move to 2 and 3 and
// slot 1 takes the press.
int IMultiPointEnvelopeEditor::AddPoint(int px, int py, float tensionBefore, float tensionAfter, bool notify)
{
    if (mCount >= mMaxPoints || mX.empty())
        return -1;
    if (mWithoutLevel)
        py = getHeight() / 2;
    const int k = FindSegmentAt(px);
    const int n = k + 1;
    ++mCount;
    const int c = Last();
    const int p = GetPointSizePixels();
    auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(c), this, c, juce::Point<int>(px, py));
    point->setSize(p, p);
    point->SetRelativePosition(px, py);
    addAndMakeVisible(*point);
    mPoints.push_back(std::move(point));
    if (mShowRandom)
    {
        auto marker =
            std::make_unique<RandomnessMarker>("RandMarker " + std::to_string(c), c, juce::Point<int>(px, py));
        marker->setSize(getWidth() / 4, getHeight() / 2);
        marker->CentreOn({px, py});
        marker->mPointSize = p;
        marker->mColour = mSegmentColour;
        addAndMakeVisible(*marker);
        mMarkers.push_back(std::move(marker));
    }
    if (mCount >= 2)
    {
        auto segment = CreateSegment("Segment " + std::to_string(c - 1), c - 1);
        segment->setSize(static_cast<int>(26.0f * GetScale()), static_cast<int>(38.0f * GetScale()));
        addAndMakeVisible(*segment);
        segment->toBack();
        mSegments.push_back(std::move(segment));
    }
    // Runs downwards so that each slot is copied before it is overwritten.
    for (int j = c; j > n; --j)
    {
        const auto to = static_cast<std::size_t>(j);
        mX[to] = mX[to - 1];
        mY[to] = mY[to - 1];
        mRandomX[to] = mRandomX[to - 1];
        mRandomY[to] = mRandomY[to - 1];
    }
    // A press left of point 0 has no segment before it: nothing to shift from.
    for (int j = c - 1; j >= n && j >= 1; --j)
        mTension[static_cast<std::size_t>(j)] = mHasTension ? mTension[static_cast<std::size_t>(j - 1)] : 0.5f;
    const auto at = static_cast<std::size_t>(n);
    mX[at] = std::clamp(PixelToX(px, k), 0.0f, 1.0f);
    mY[at] = std::clamp(PixelToY(py), 0.0f, 1.0f);
    mRandomX[at] = mRandomY[at] = 0.0f;
    if (RandomnessMarker* marker = GetMarker(n))
        marker->mAmountX = marker->mAmountY = 0.0f;
    // Here an x is the distance from the previous point, so the follower gives up what the new
    // point took and stays in place: 0.5 behind a new 0.2 becomes 0.3. Rates count as one minus
    // the distance: 0.5 behind a new 0.8 becomes 0.7.
    if (mXRelative && n != c)
    {
        float& next = mX[at + 1];
        next = mUsingRates ? std::clamp(1.0f - mX[at] + next, 0.0f, 1.0f) : next - mX[at];
    }
    if (k >= 0 && k < mMaxPoints - 1)
        mTension[static_cast<std::size_t>(k)] = tensionBefore;
    if (n < mMaxPoints - 1)
        mTension[at] = tensionAfter;
    // Listeners hear of the new index before UpdatePoint reports moves that already use the new
    // numbering.
    for (EnvelopeListener* listener : mListeners)
        listener->PointAdded(n);
    for (int i = std::max(k, 0); i < mCount; ++i)
        UpdatePoint(i);
    LayoutSegmentsFrom(std::max(k, 0));
    // SetNbPoints passes false, because there the change comes from the model itself.
    if (notify)
        OnPointAdded(n);
    return n;
}

// Refuses silently at the minimum count, for a constrained last point, or when the subclass or a
// listener objects; no value has been changed by then.
void IMultiPointEnvelopeEditor::RemovePoint(int i, bool notify)
{
    if (mCount <= mMinPoints || i < 0 || i > Last())
        return;
    if (i == Last() && (mConstrainedLastPoint || !CanRemoveLastPoint()))
        return;
    bool allowed = true;
    // The call stands left of the && so that every listener is asked, even after one has refused.
    for (EnvelopeListener* listener : mListeners)
        allowed = listener->CanRemovePoint(i) && allowed;
    if (!allowed)
        return;
    const auto at = static_cast<std::size_t>(i);
    // Reverses the adjustment made by AddPoint, so the follower keeps its place: 0.3 behind a
    // removed 0.2 becomes 0.5, and with rates 0.7 behind a removed 0.8 becomes 0.5.
    if (mXRelative && i != Last())
    {
        float& next = mX[at + 1];
        next = mUsingRates ? std::clamp(next - (1.0f - mX[at]), 0.0f, 1.0f) : next + mX[at];
    }
    for (int j = i; j < Last(); ++j)
    {
        const auto to = static_cast<std::size_t>(j);
        mX[to] = mX[to + 1];
        mY[to] = mY[to + 1];
        mRandomX[to] = mRandomX[to + 1];
        mRandomY[to] = mRandomY[to + 1];
    }
    // The merged segment keeps the tension from before the removed point. With 4 points and i = 1,
    // entry 2 moves to 1, entry 0 stays and the old entry 1 is dropped.
    for (int j = i; j + 1 < Last(); ++j)
        mTension[static_cast<std::size_t>(j)] = mTension[static_cast<std::size_t>(j + 1)];
    removeChildComponent(mPoints.back().get());
    mPoints.pop_back();
    if (!mSegments.empty())
    {
        removeChildComponent(mSegments.back().get());
        mSegments.pop_back();
    }
    if (!mMarkers.empty())
    {
        removeChildComponent(mMarkers.back().get());
        mMarkers.pop_back();
    }
    --mCount;
    // Keeps both remembered indices inside the shorter list before SelectPoint and a later
    // PointExited use them.
    mSelected = std::min(mSelected, Last());
    mSavedSelected = std::min(mSavedSelected, Last());
    for (int j = std::max(i - 1, 0); j < mCount; ++j)
        UpdatePoint(j);
    LayoutSegmentsFrom(i - 1);
    SelectPoint(i - 1, true);
    if (notify)
        OnPointRemoved(i);
}

void IMultiPointEnvelopeEditor::OnPointAdded(int i)
{
    SendAddedPoint(i);
    SendNbPoints();
    SendPointsFrom(i);
}

void IMultiPointEnvelopeEditor::OnPointRemoved(int i)
{
    SendRemovedPoint(i);
    SendNbPoints();
    SendPointsFrom(i);
}

// Keeps points in order: the left limit is the previous point's centre, the right limit depends on
// what moves along. When followers move too and x is relative, they shift together, so the room
// left is that of the last point: at width 400, a point at 100 with the last one at 350 can go to
// 150. Otherwise the next point or the right edge is the limit.
int IMultiPointEnvelopeEditor::ClampPointX(int i, int px, bool moveFollowing)
{
    if (i <= 0)
        return 0;
    const int width = getWidth();
    int upper = width;
    if (i == Last())
    {
        if (mConstrainedLastPoint)
            return width;
    }
    else if (moveFollowing && mXRelative)
        upper = Centre(*mPoints[static_cast<std::size_t>(i)]) + width - Centre(*mPoints.back());
    else if (moveFollowing)
        upper = Centre(*mPoints.back()) >= width ? Centre(*mPoints[static_cast<std::size_t>(i + 1)]) : width;
    else
        upper = Centre(*mPoints[static_cast<std::size_t>(i + 1)]);
    if (px >= upper)
        return upper;
    return std::max(px, Centre(*mPoints[static_cast<std::size_t>(i - 1)]));
}

// Turns a pixel position into values for point i and, in some modes, for its followers. These move
// along only when the caller or force-relative-move asks for it, and with absolute x not when
// rates or a constrained last point are in use.
void IMultiPointEnvelopeEditor::MovePoint(int px, int py, int i, bool sendNow, bool moveFollowing)
{
    if (i < 0 || i > Last())
        return;
    const bool relative = mForceRelativeMove || moveFollowing;
    const bool follow = relative && (mXRelative || (!mUsingRates && !mConstrainedLastPoint));
    const int clamped = ClampPointX(i, px, follow);
    const auto at = static_cast<std::size_t>(i);
    const float v = std::clamp(PixelToX(clamped, i - 1), 0.0f, 1.0f);
    const float delta = v - mX[at];
    mX[at] = v;
    // Pixels are coarser than the stored values, so the converted x could fall just below the
    // previous one; this keeps the order.
    if (!mUsingRates && !mXRelative && i > 0)
        mX[at] = std::max(mX[at], mX[at - 1]);
    // The follower's distance shrinks by what this point gained, so later points stay still:
    // moving 0.2 to 0.3 turns the next 0.5 into 0.4, and the sum stays 0.7.
    if (!relative && mXRelative && i != Last())
    {
        mX[at + 1] -= delta;
        SendPoint(i + 1);
    }
    mY[at] = mWithoutLevel ? 0.5f : std::clamp(PixelToY(ConstrainPointY(i, py)), 0.0f, 1.0f);
    UpdatePoint(i);
    NotifyPointMoved(i);
    if (relative)
    {
        // The followers' own distances are unchanged, so no value is written for them; they only
        // need to be placed again and announced.
        if (mXRelative)
        {
            UpdatePointsFrom(i);
            LayoutSegmentsFrom(i);
            for (int j = i; j < mCount; ++j)
                NotifyPointMoved(j);
        }
        else if (!mUsingRates && !mConstrainedLastPoint && i > 0 && Centre(*mPoints[at - 1]) < Centre(*mPoints[at]))
        {
            // With absolute x each follower takes the same delta, held between its predecessor and
            // 1. A follower at 0.95 moved by 0.1 stops at 1.0, so the spacing near the right end
            // closes up.
            for (int j = i + 1; j < mCount; ++j)
            {
                const auto k = static_cast<std::size_t>(j);
                mX[k] = std::min(std::max(mX[k] + delta, mX[k - 1]), 1.0f);
                SendPoint(j);
                NotifyPointMoved(j);
            }
            UpdatePointsFrom(i);
            LayoutSegmentsFrom(i);
        }
    }
    if (sendNow)
        SendPoint(i);
}

// Carries point i's values to the screen: child position first, then signal and listeners, then
// marker and outline. Point 0 and a constrained last point are pinned to the edges without asking
// XToPixel.
void IMultiPointEnvelopeEditor::UpdatePoint(int i)
{
    if (i < 0 || i > Last() || i >= static_cast<int>(mPoints.size()))
        return;
    const int cy = YToPixel(i);
    const int cx = i == 0 ? 0 : (i == Last() && mConstrainedLastPoint ? getWidth() : XToPixel(i));
    DraggablePoint& point = *mPoints[static_cast<std::size_t>(i)];
    point.SetRelativePosition(cx, cy);
    UI::EmitSignal(&mPointMovedSignal, i);
    for (EnvelopeListener* listener : mListeners)
        listener->PointMoved(point, i);
    if (mShowRandom)
        PlaceMarker(i, {cx, cy});
    UpdatePath();
}

void IMultiPointEnvelopeEditor::UpdatePointsFrom(int a)
{
    for (int j = std::max(a, 0); j < mCount; ++j)
        UpdatePoint(j);
}

// Lays out segment a and those after it, then wraps to segment 0. With 4 points n is 3, so a = 1
// visits 1, 2 and 0. RemovePoint may pass -1, for which C++ gives a negative remainder; adding n
// turns it into 2, the last segment.
void IMultiPointEnvelopeEditor::LayoutSegmentsFrom(int a)
{
    if (a + 1 >= mCount)
        return;
    const int n = mCount - 1;
    for (int j = a; j <= n; ++j)
        LayoutSegment(((j % n) + n) % n);
}

void IMultiPointEnvelopeEditor::NotifyPointMoved(int i)
{
    UI::EmitSignal(&mPointMovedSignal, i);
}

void IMultiPointEnvelopeEditor::SelectPoint(int i, bool)
{
    // An invalid index leaves the selection alone, so RemovePoint can pass i - 1 even for point 0.
    if (i < 0 || i > Last())
        return;
    if (DraggablePoint* previous = GetPoint(mSelected))
    {
        previous->SetSelected(false);
        if (RandomnessMarker* marker = GetMarker(mSelected))
        {
            marker->mSelected = false;
            marker->repaint();
        }
    }
    mSelected = i;
    if (DraggablePoint* point = GetPoint(i))
        point->SetSelected(true);
    if (RandomnessMarker* marker = GetMarker(i))
    {
        marker->mSelected = true;
        marker->repaint();
    }
}

std::unique_ptr<IMultiPointEnvelopeEditor::BendableSegment> IMultiPointEnvelopeEditor::CreateSegment(
    const std::string& name, int i)
{
    return std::make_unique<BendableSegment>(name, *this, i);
}

// Maps the bend from -mMaxTension .. mMaxTension to 0 .. 1, so with a maximum of 10 a bend of 5 is
// stored as 0.75. A maximum of 0 would divide by zero and stores 0 instead.
void IMultiPointEnvelopeEditor::StoreSegmentTension(int i)
{
    BendableSegment* segment = GetSegment(i);
    if (segment == nullptr)
        return;
    mTension[static_cast<std::size_t>(i)] =
        mMaxTension == 0.0f ? 0.0f : (mMaxTension + segment->mBend) / (2.0f * mMaxTension);
}

// Begins with the tension of the segment that ends at point a, since an addition can change it
// too. The last point starts no segment, so it follows the loop without a tension.
void IMultiPointEnvelopeEditor::SendPointsFrom(int a)
{
    if (a > 0)
        SendTension(a - 1);
    for (int j = std::max(a, 0); j + 1 < mCount; ++j)
    {
        SendPoint(j);
        SendTension(j);
        SendRandom(j);
    }
    SendPoint(Last());
    SendRandom(Last());
}

void IMultiPointEnvelopeEditor::SetBipolar(bool bipolar)
{
    if (bipolar == mBipolar)
        return;
    mBipolar = bipolar;
    UpdatePath();
}

// Brings the children in line with a count that comes from the model, so additions and removals
// run here without their notifications.
void IMultiPointEnvelopeEditor::SetNbPoints(int n)
{
    n = std::clamp(n, mMinPoints, mMaxPoints);
    if (n == mCount || mX.empty())
        return;
    const int p = GetPointSizePixels();
    if (n > mCount)
    {
        float t0 = mCount > 0 ? GetSegmentTension(mCount - 1) : 0.5f;
        for (int j = mCount; j < n; ++j)
        {
            const float t1 = j < mMaxPoints - 1 ? GetSegmentTension(j) : 0.5f;
            // Leaves half a handle free above and below: at height 200 with p = 32, level 1 lands
            // on 16 and level 0 on 184.
            AddPoint(static_cast<int>(GetPointX(j) * static_cast<float>(getWidth())),
                     static_cast<int>((1.0f - GetPointY(j)) * static_cast<float>(getHeight() - 2 * (p / 2))) + p / 2,
                     t0, t1, false);
            t0 = t1;
        }
    }
    else
    {
        // Takes the last but one point, since a constrained last point refuses removal. The number
        // of rounds is fixed beforehand, so a listener's refusal cannot make the loop endless.
        for (int removals = mCount - n; removals > 0; --removals)
            RemovePoint(mCount - 2, false);
    }
    // AddPoint and RemovePoint shift values and adjust neighbours on their own, so the model's
    // values are read again for all current points.
    for (int i = 0; i < mCount; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        mX[k] = std::clamp(GetPointX(i), 0.0f, 1.0f);
        mY[k] = std::clamp(GetPointY(i), 0.0f, 1.0f);
        mRandomX[k] = GetPointRandomX(i);
        mRandomY[k] = GetPointRandomY(i);
        if (i < mMaxPoints - 1)
            mTension[k] = std::clamp(GetSegmentTension(i), 0.0f, 1.0f);
    }
    for (int i = 0; i < mCount; ++i)
        UpdatePoint(i);
    for (int i = 0; i + 1 < mCount; ++i)
        LayoutSegment(i);
}

// ---- Drawing coordinates, handles and outline ------------------------------------------

float IMultiPointEnvelopeEditor::DrawnY(float y) const
{
    // Applies the vertical scale around the middle when bipolar, otherwise around the bottom. At
    // height 200 and unipolar, y = 50 stays at 50 for scale 1, goes to 125 for 0.5, and is
    // mirrored to 150 for -1.
    const float h = static_cast<float>(getHeight());
    const float v = mVerticalScale;
    if (mBipolar)
        return (y - h / 2.0f) * v + h / 2.0f;
    return v >= 0.0f ? (y - h) * v + h : y * v + h;
}

juce::Point<float> IMultiPointEnvelopeEditor::DrawnCentre(int i) const
{
    // Uses the child's actual position, so UpdatePoint must have placed it first. The vertical
    // scale is applied to the returned point only, not to the handle.
    const DraggablePoint& point = *mPoints[static_cast<std::size_t>(i)];
    const int half = point.getWidth() / 2;
    return {static_cast<float>(point.getX() + half), DrawnY(static_cast<float>(point.getY() + half))};
}

float IMultiPointEnvelopeEditor::BaseLine() const
{
    const float h = static_cast<float>(getHeight());
    if (mBipolar)
        return h / 2.0f;
    return mFillBottom ? h : h - static_cast<float>(GetPointSizePixels() / 2);
}

// Places the bend handle on the curve halfway between its two points and refreshes mBend from the
// stored tension, so the array has the last word over the handle.
void IMultiPointEnvelopeEditor::LayoutSegment(int i)
{
    if (i < 0 || i > mCount - 2 || i >= static_cast<int>(mSegments.size()))
    {
        std::cout << "out of bounds dragging" << std::endl;
        return;
    }
    const juce::Point<float> a = DrawnCentre(i);
    const juce::Point<float> b = DrawnCentre(i + 1);
    const float xm = (a.x + b.x) / 2.0f;
    // Inverse of StoreSegmentTension: with a maximum of 10, 0.75 gives 5, and 0.5 gives 0, which
    // takes the plain midpoint below.
    const float k = 2.0f * mMaxTension * mTension[static_cast<std::size_t>(i)] - mMaxTension;
    const float yc = k != 0.0f ? CurveInterpolate(a.x, a.y, b.x, b.y, xm, k) : (a.y + b.y) / 2.0f;
    BendableSegment& segment = *mSegments[static_cast<std::size_t>(i)];
    const float s = GetScale();
    segment.setTopLeftPosition(static_cast<int>(xm - static_cast<float>(static_cast<int>(26.0f * s) / 2)),
                               static_cast<int>(yc - static_cast<float>(static_cast<int>(38.0f * s) / 2)));
    segment.mBend = std::clamp(k, -mMaxTension, mMaxTension);
    UpdatePath();
}

// Builds one outline for both the stroke and the fill. It starts on the base line left of the
// editor, runs through the points and returns to the base line right of it.
void IMultiPointEnvelopeEditor::UpdatePath()
{
    if (mCount == 0 || mPoints.empty())
        return;
    const float base = BaseLine();
    const float w = static_cast<float>(getWidth());
    juce::Path path;
    path.setUsingNonZeroWinding(true);
    const juce::Point<float> first = DrawnCentre(0);
    path.startNewSubPath(-kOutlineMargin, base);
    path.lineTo(-kOutlineMargin, first.y);
    path.lineTo(first);
    for (int i = 0; i + 1 < mCount; ++i)
    {
        const juce::Point<float> a = DrawnCentre(i);
        const juce::Point<float> b = DrawnCentre(i + 1);
        if (a.x < 0.0f || b.x < 0.0f)
            break;
        const BendableSegment* segment = GetSegment(i);
        const float k = segment != nullptr ? std::clamp(segment->mBend, -mMaxTension, mMaxTension) : 0.0f;
        // A vertical segment has no width to sample and a nearly straight one needs no sampling;
        // the line to b draws both, and also ends a sampled curve exactly on its point.
        if (a.x != b.x && std::abs(k) >= kStraight)
            for (float x = a.x; x < b.x; x += 1.0f)
                path.lineTo(x + 1.0f, CurveInterpolate(a.x, a.y, b.x, b.y, x, k));
        path.lineTo(b);
    }
    const juce::Point<float> last = DrawnCentre(mCount - 1);
    path.lineTo(w + kOutlineMargin, last.y);
    path.lineTo(w + kOutlineMargin, base);
    // This method runs for each point and segment during a full update, so an unchanged outline
    // ends here without a repaint.
    if (path == mPath)
        return;
    mPath = path;
    repaint();
}

// Keeps the part of the outline between the clip's left and right edges, so a small repaint does
// not stroke the whole curve. Points left of the clip are skipped, crossings are interpolated, and
// the walk ends at the right edge. Heights are not cut.
juce::Path IMultiPointEnvelopeEditor::ClipPath(juce::Rectangle<int> clip, const juce::Path& outline) const
{
    const float h = static_cast<float>(getHeight());
    const float base = mBipolar ? h / 2.0f : BaseLine();
    const float left = static_cast<float>(clip.getX());
    const float right = static_cast<float>(clip.getRight());
    juce::Path copy;
    copy.startNewSubPath(mBipolar ? left - kOutlineMargin : -kOutlineMargin, base);
    bool open = true;
    bool closed = false;
    float lastY = base;
    juce::Point<float> previous;
    bool havePrevious = false;
    for (juce::Path::Iterator it(outline); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::closePath)
        {
            if (!closed)
                copy.closeSubPath();
            closed = true;
            open = false;
            continue;
        }
        if (it.elementType != juce::Path::Iterator::startNewSubPath && it.elementType != juce::Path::Iterator::lineTo)
            continue;
        const juce::Point<float> p(it.x1, it.y1);
        if (havePrevious && it.elementType == juce::Path::Iterator::lineTo)
        {
            // Height of the current line at x: from (90, 40) to (110, 60), x = 100 gives 50. A
            // vertical line would divide by zero, so it gives its end point's height.
            const auto at = [&](float x) {
                return p.x == previous.x ? p.y
                                         : previous.y + (p.y - previous.y) * (x - previous.x) / (p.x - previous.x);
            };
            if (previous.x < left && p.x >= left)
                copy.lineTo(left, at(left));
            if (p.x > right && previous.x <= right)
            {
                lastY = at(right);
                copy.lineTo(right, lastY);
                break;
            }
        }
        if (p.x >= left)
        {
            copy.lineTo(p);
            lastY = p.y;
        }
        previous = p;
        havePrevious = true;
    }
    if (open)
    {
        // Returns to the base beyond the right edge, so the added upright lies outside the clip.
        copy.lineTo(right + kOutlineMargin, lastY);
        copy.lineTo(right + kOutlineMargin, base);
    }
    return copy;
}

void IMultiPointEnvelopeEditor::PaintEnvelope(juce::Graphics& g)
{
    if (mCount == 0)
        return;
    const int w = getWidth();
    const int h = getHeight();
    if (mBipolar)
    {
        const juce::Colour centre =
            mPrettyAlpha ? mBorderColour.withAlpha(static_cast<juce::uint8>(51)) : mBipolarLineColour;
        if (w > 0)
        {
            g.setColour(centre);
            g.fillRect(0, h / 2, w, 1);
        }
    }
    // Line width follows the height relative to the one at loading: a thickness of 3 at a
    // reference of 200 becomes 6 at 400.
    const float r = mReferenceHeight > 0 ? static_cast<float>(h) / static_cast<float>(mReferenceHeight) : 1.0f;
    const float thickness = mSegmentThickness * r;
    // The glow is drawn with a size of 8 thicknesses, so a width of 3 widens the clip by 24
    // pixels; with less, the cut ends of the outline could show in the repainted area.
    const int margin = static_cast<int>(std::ceil(mDrawGlow ? 8.0f * thickness : thickness));
    const juce::Rectangle<int> clip = g.getClipBounds().expanded(margin);
    const juce::Path drawn =
        clip.contains(mPath.getBounds().getSmallestIntegerContainer()) ? mPath : ClipPath(clip, mPath);
    const juce::Colour line = GetLineColour();
    if (mDrawGlow)
    {
        CSingleton<ZLookAndFeel>::GetInstance()->DrawGlow(g, drawn, 8.0f * thickness, line);
        g.setColour(line);
        g.strokePath(drawn, juce::PathStrokeType(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    else if (!clip.isEmpty() && !drawn.isEmpty())
    {
        g.setColour(line);
        g.strokePath(drawn, juce::PathStrokeType(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    if (!mDrawAlpha || drawn.isEmpty())
        return;
    const float a = mFillOpacity;
    const juce::Colour top = line.withAlpha(AlphaByte(a));
    if (mPrettyAlpha)
    {
        // Bipolar filling is strongest at top and bottom and transparent in the middle; unipolar
        // filling fades out at 0.9 of the height.
        const bool fadeToCentre = mBipolar && a > 0.0f;
        const float q = mBipolar ? 1.0f : 0.9f;
        juce::ColourGradient gradient(top, 0.0f, 0.0f, fadeToCentre ? top : line.withAlpha(static_cast<juce::uint8>(0)),
                                      0.0f, static_cast<float>(h) * q, false);
        if (fadeToCentre)
            gradient.addColour(0.5, line.withAlpha(static_cast<juce::uint8>(0)));
        g.setGradientFill(gradient);
    }
    else
    {
        g.setColour(top);
    }
    g.fillPath(drawn);
}

// ---- Mouse on the empty area and on the points -------------------------------------------

void IMultiPointEnvelopeEditor::mouseDown(const juce::MouseEvent& event)
{
    if (!IsEnabledWithAncestors())
        return;
    const juce::Component::SafePointer<IMultiPointEnvelopeEditor> alive(this);
    SmartComponent::mouseDown(event);
    if (alive == nullptr)
        return;
    if (!mEditable || !event.mods.isLeftButtonDown() || mCount >= mMaxPoints)
        return;
    const int k = FindSegmentAt(event.x);
    // The part before the new point keeps the tension of the segment being split; outside the
    // segments there is none to keep, so the straight 0.5 is used.
    const float before = (k >= 0 && k < mCount - 1) ? mTension[static_cast<std::size_t>(k)] : 0.5f;
    // The addition and the drag that follows it are one undo step.
    mUserEditName = " : Adding Point";
    BeginUserEdit();
    mCreationIndex = AddPoint(event.x, event.y, before, 0.5f, true);
    SelectPoint(mCreationIndex, true);
    // Hands the press to the new point, so the same gesture goes on as a drag of it; mouseDrag and
    // mouseUp forward in the same way.
    if (DraggablePoint* point = GetPoint(mCreationIndex))
        point->mouseDown(event.getEventRelativeTo(point));
}

void IMultiPointEnvelopeEditor::mouseDrag(const juce::MouseEvent& event)
{
    if (!IsEnabledWithAncestors())
        return;
    const juce::Component::SafePointer<IMultiPointEnvelopeEditor> alive(this);
    SmartComponent::mouseDrag(event);
    if (alive == nullptr)
        return;
    if (DraggablePoint* point = GetPoint(mCreationIndex))
        point->mouseDrag(event.getEventRelativeTo(point));
}

void IMultiPointEnvelopeEditor::mouseUp(const juce::MouseEvent& event)
{
    if (!IsEnabledWithAncestors())
        return;
    const juce::Component::SafePointer<IMultiPointEnvelopeEditor> alive(this);
    SmartComponent::mouseUp(event);
    if (alive == nullptr || !mEditable)
        return;
    // Forwarded while mCreationIndex is still set, so that PointReleased leaves the edit open and
    // it is ended here.
    if (DraggablePoint* point = GetPoint(mCreationIndex))
        point->mouseUp(event.getEventRelativeTo(point));
    mCreationIndex = -1;
    EndUserEdit();
}

void IMultiPointEnvelopeEditor::PointPressed(DraggablePoint&, int i, juce::Point<int>, const juce::MouseEvent& event)
{
    // PointEntered saved the earlier selection for PointExited; overwriting it makes the pressed
    // point stay selected after the pointer leaves.
    mSavedSelected = i;
    // Point 0 cannot be removed this way. The removal itself waits for PointReleased.
    if (i > 0 && i < mCount && event.mods.isRightButtonDown())
        mPendingDelete = true;
}

void IMultiPointEnvelopeEditor::PointDragged(DraggablePoint&, int i, juce::Point<int> centre,
                                             const juce::MouseEvent& event)
{
    // Runs on each drag event, so a begin has to do nothing while an edit is open, as
    // EnvelopeEdit::Begin does.
    BeginUserEdit();
    MovePoint(centre.x, centre.y, i, !mSetValueOnMouseUp, event.mods.isShiftDown());
    SetDragInfo(XToPixel(i), i, event);
    const juce::Component::SafePointer<IMultiPointEnvelopeEditor> alive(this);
    NotifyListeners([&](UI::ISmartComponentListener* listener) { listener->OnMouseDrag(this, event); });
}

void IMultiPointEnvelopeEditor::PointReleased(DraggablePoint&, int i, juce::Point<int>, const juce::MouseEvent& event)
{
    // Written even when a removal is pending: the removal may be refused.
    if (mSetValueOnMouseUp)
        SendPoint(i);
    if (mPendingDelete)
    {
        // Cleared before the removal, so that a refused one is not tried again at the next
        // release.
        mPendingDelete = false;
        RemovePoint(i, true);
    }
    NotifyListeners([&](UI::ISmartComponentListener* listener) { listener->OnMouseUp(this, event); });
    // A press on the empty area ends its edit with the editor's own release.
    if (mCreationIndex < 0)
        EndUserEdit();
}

void IMultiPointEnvelopeEditor::PointDoubleClicked(DraggablePoint&, int i, const juce::MouseEvent&)
{
    if (i < 0 || i > Last())
        return;
    BeginUserEdit();
    // Resets the level only, to the middle when bipolar or without level and otherwise to 0; x
    // stays as it is.
    mY[static_cast<std::size_t>(i)] = (mBipolar || mWithoutLevel) ? 0.5f : 0.0f;
    SendPoint(i);
    UpdatePoint(i);
    NotifyPointMoved(i);
    EndUserEdit();
}

void IMultiPointEnvelopeEditor::PointEntered(DraggablePoint&, int i, const juce::MouseEvent&)
{
    mSavedSelected = mSelected;
    SelectPoint(i, true);
}

void IMultiPointEnvelopeEditor::PointExited(DraggablePoint&, int, const juce::MouseEvent&)
{
    SelectPoint(mSavedSelected, true);
}

// ---- Layout ------------------------------------------------------------------------------------

void IMultiPointEnvelopeEditor::UpdateAfterChildrenLoading()
{
    // The height at which segment-thickness applies unscaled; PaintEnvelope divides by it.
    mReferenceHeight = getHeight();
    BuildChildren(false);
}

void IMultiPointEnvelopeEditor::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (mPoints.empty())
        return;
    // Sizes come first, with the old corners kept; positions are then derived from the values
    // again. Points go before segments, whose handles sit between them.
    const int p = GetPointSizePixels();
    for (auto& point : mPoints)
        point->setBounds(point->getX(), point->getY(), p, p);
    const int sw = static_cast<int>(26.0f * GetScale());
    const int sh = static_cast<int>(38.0f * GetScale());
    for (auto& segment : mSegments)
        segment->setBounds(segment->getX(), segment->getY(), sw, sh);
    for (auto& marker : mMarkers)
    {
        marker->setSize(getWidth() / 4, getHeight() / 2);
        marker->mPointSize = p;
    }
    for (int i = 0; i < mCount; ++i)
        UpdatePoint(i);
    for (int i = 0; i + 1 < mCount; ++i)
        LayoutSegment(i);
}
} // namespace Veloran::JuceVeloranLib
