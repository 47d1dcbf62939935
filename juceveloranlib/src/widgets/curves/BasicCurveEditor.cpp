/*
 * Edits a curve made of straight lines between draggable points, kept in mPoints from left to
 * right. Once the children are loaded, Reset places the two end points; a left press adds a point
 * and drags it on, and a right press on an inner point removes it. Each change ends in
 * UpdatePaths, which rebuilds the line and the filled area that PaintBackground draws. The order
 * by x must hold because MovePoint takes its limits from the neighbours in the list, and the
 * stored indices must match the list, which is the work of Renumber.
 */
#include "juceveloranlib/src/widgets/curves/BasicCurveEditor.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"
#include "juceveloranlib/src/widgets/ormandv1/LegacyAttributes.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

BasicCurveEditor::Attributes BasicCurveEditor::ReadAttributes(const XmlTools::Node* node)
{
    const auto find = [&](const char* attribute) { return UI::FindAttribute(attribute, node, nullptr); };
    Attributes attributes;
    attributes.mSeqXAxisConstraint = Legacy::LeadingFlag(find("seqxaxisconstraint"), false);
    attributes.mFirstXAxisFixed = Legacy::LeadingFlag(find("firstxaxisfixed"), false);
    attributes.mLastXAxisFixed = Legacy::LeadingFlag(find("lastxaxisfixed"), false);
    // A negative gap counts as 0, which gives an unbroken line.
    attributes.mGapSize = std::max(0, Legacy::LeadingInteger(find("gap-size"), 0));
    return attributes;
}

std::unique_ptr<UI::SmartComponent> BasicCurveEditor::Create(const XmlTools::Node* node, const std::string& name,
                                                             UI::UIBuilderContext&)
{
    return std::make_unique<BasicCurveEditor>(name, ReadAttributes(node));
}

BasicCurveEditor::BasicCurveEditor(const std::string& name, const Attributes& attributes)
    : SmartComponent(name), mAttributes(attributes)
{
    mPointStyle.mFilled = true;
}

BasicCurveEditor::~BasicCurveEditor()
{
    RemoveAllPoints();
}

// Pixel sizes refer to the height the editor had after loading: loaded at 100 and now 150 high, it
// returns 1.5. Before loading the scale is 1.
float BasicCurveEditor::Scale() const
{
    return mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
}

void BasicCurveEditor::RemoveAllPoints()
{
    // The points are the editor's own; children that the builder made stay.
    for (const auto& point : mPoints)
        removeChildComponent(point.get());
    // The points are detached above before their owners free them, and the drag index is cleared
    // since it would point into an empty list.
    mPoints.clear();
    mDragIndex = -1;
}

void BasicCurveEditor::Renumber()
{
    for (std::size_t i = 0; i < mPoints.size(); ++i)
        mPoints[i]->SetIndex(static_cast<int>(i));
}

void BasicCurveEditor::UpdateAfterChildrenLoading()
{
    // The reference size and the point size have to be known before Reset, because AddPoint works
    // out the side of a point from them.
    mReferenceHeight = getHeight();
    mReferenceBounds = getBounds();
    const juce::Image& image = GetDrawableImage("bg-image");
    mPointSize = image.isValid() ? image.getWidth() : kDefaultPointSize;
    Reset();
}

// Inserts a point at its place by x and returns its index. The paths are not rebuilt here, so
// callers follow up with ConstrainAllPoints.
int BasicCurveEditor::AddPoint(float x, float y)
{
    mPointStyle.mColour = mForegroundColour.isTransparent() ? juce::Colours::white : mForegroundColour;
    // Multiplied before dividing to keep the integer precision: a size of 12 at height 150 with a
    // reference of 100 gives 18.
    const int side = mReferenceHeight > 0 ? mPointSize * getHeight() / mReferenceHeight : mPointSize;
    auto point = std::make_unique<DraggablePoint>(getName().toStdString() + std::to_string(GetPointCount()), this,
                                                  GetPointCount(), juce::Point<int>());
    addChildComponent(*point);
    point->setSize(side, side);
    point->SetRelativePosition(static_cast<int>(x), static_cast<int>(y));
    point->SetDrawableImagePath("bg-image", GetImageEntryPath("bg-image"));
    point->SetDrawableImagePath("bg-image-hover", GetImageEntryPath("bg-image-hover"));
    point->setVisible(true);
    // The comparison is strict, so a point with an equal x goes after the existing one. With
    // points at 0, 50 and 100, a new one at 50 gets index 2. This also keeps the two end points in
    // order when the editor has no width.
    const auto place = std::find_if(mPoints.begin(), mPoints.end(),
                                    [x](const auto& p) { return static_cast<float>(p->GetCentre().x) > x; });
    // Taken before the insertion, which invalidates the iterator.
    const auto index = static_cast<int>(place - mPoints.begin());
    mPoints.insert(place, std::move(point));
    Renumber();
    return index;
}

void BasicCurveEditor::RemovePoint(int index)
{
    // The first and last points stay, so the curve keeps both its ends.
    if (index <= 0 || index >= GetPointCount() - 1)
        return;
    const auto at = mPoints.begin() + index;
    removeChildComponent(at->get());
    // A point removes itself from within its own press: JUCE stops its
    // handling once the component is gone.
    mPoints.erase(at);
    if (mDragIndex >= GetPointCount())
        mDragIndex = -1;
    Renumber();
    UpdatePaths();
}

// Moves a point within the room its neighbours leave, so the order by x survives any drag. With
// neighbours at 40 and 90, a request for x = 100 ends at 90. Redrawing is left to the caller.
void BasicCurveEditor::MovePoint(int index, int x, int y)
{
    if (index < 0 || index >= GetPointCount())
        return;
    const int last = GetPointCount() - 1;
    int low = 0;
    int high = getWidth();
    if (index == 0)
    {
        high = last > 0 ? GetPoint(1).GetCentre().x : getWidth();
        // Equal limits pin the point to the edge, while y stays free.
        if (mAttributes.mFirstXAxisFixed)
            low = high = 0;
    }
    else if (index == last)
    {
        low = GetPoint(index - 1).GetCentre().x;
        if (mAttributes.mLastXAxisFixed)
            low = high = getWidth();
    }
    else
    {
        low = GetPoint(index - 1).GetCentre().x;
        high = GetPoint(index + 1).GetCentre().x;
    }
    // Not std::clamp, whose behaviour is undefined when low is above high. That can happen while
    // ConstrainAllPoints is halfway through and a neighbour is still out of place; the upper limit
    // then wins.
    x = std::min(std::max(x, low), high);
    y = std::clamp(y, 0, getHeight());
    GetPoint(index).SetRelativePosition(x, y);
}

void BasicCurveEditor::ConstrainAllPoints()
{
    for (int i = 0; i < GetPointCount(); ++i)
    {
        const juce::Point<int> centre = GetPoint(i).GetCentre();
        MovePoint(i, centre.x, centre.y);
    }
    UpdatePaths();
}

void BasicCurveEditor::Reset()
{
    RemoveAllPoints();
    // Bottom left and top right: the corners in pixels, not the unit square's.
    AddPoint(0.0f, static_cast<float>(getHeight()));
    AddPoint(static_cast<float>(getWidth()), 0.0f);
    ConstrainAllPoints();
}

void BasicCurveEditor::PointDragged(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent&)
{
    MovePoint(index, centre.x, centre.y);
    UpdatePaths();
}

void BasicCurveEditor::PointPressed(DraggablePoint&, int index, juce::Point<int>, const juce::MouseEvent& event)
{
    // A right press on an end point passes this test but changes nothing, as RemovePoint refuses
    // the ends.
    if (!event.mods.isRightButtonDown() || index >= GetPointCount())
        return;
    RemovePoint(index);
    UpdatePaths();
}

void BasicCurveEditor::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Before loading there is no reference size to scale from.
    if (mPoints.empty() || mReferenceHeight <= 0)
        return;
    int side = static_cast<int>(static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) *
                                static_cast<float>(mPointSize));
    // An odd side is rounded up, 15 to 16, so that half of it is a whole number of pixels.
    side += side % 2;
    // Positions scale from the previous bounds and the point size from the height at loading. The
    // minimum of 1 avoids a division by zero after an empty size.
    const int oldWidth = std::max(1, mReferenceBounds.getWidth());
    const int oldHeight = std::max(1, mReferenceBounds.getHeight());
    for (const auto& point : mPoints)
    {
        // Read before the resize, since setSize keeps the top left corner and so moves the middle.
        const juce::Point<int> centre = point->GetCentre();
        point->setSize(side, side);
        // A centre at 50 in an old width of 200 goes to 75 in a width of 300.
        point->SetRelativePosition(static_cast<int>(static_cast<double>(centre.x) * getWidth() / oldWidth),
                                   static_cast<int>(static_cast<double>(centre.y) * getHeight() / oldHeight));
    }
    // The new bounds become the base for the next resize, so this must follow the loop.
    mReferenceBounds = getBounds();
    ConstrainAllPoints();
}

void BasicCurveEditor::UpdatePaths()
{
    std::vector<juce::Point<float>> centres;
    for (const auto& point : mPoints)
        centres.push_back(point->GetCentre().toFloat());
    if (centres.empty())
        return;
    // With a gap, each line is drawn as its own piece, shortened at both ends so that it stops
    // short of the points. With a gap of 4, a line from (0, 0) to (100, 0) becomes (4, 0) to (96,
    // 0).
    if (mAttributes.mGapSize >= 1)
    {
        const float gap = std::trunc(static_cast<float>(mAttributes.mGapSize) * Scale());
        juce::Path cut;
        bool kept = false;
        for (std::size_t i = 0; i + 1 < centres.size(); ++i)
        {
            const juce::Point<float> direction = centres[i + 1] - centres[i];
            const float length = direction.getDistanceFromOrigin();
            // Two points on the same spot have no direction, and dividing by the length would
            // fail.
            if (length <= 0.0f)
                continue;
            const juce::Point<float> step = direction * (gap / length);
            const juce::Point<float> from = centres[i] + step;
            const juce::Point<float> to = centres[i + 1] - step;
            cut.startNewSubPath(std::trunc(from.x), std::trunc(from.y));
            cut.lineTo(std::trunc(to.x), std::trunc(to.y));
            kept = true;
        }
        // When all points coincide, the earlier paths stay as they are and no repaint is asked
        // for.
        if (!kept)
            return;
        mCurvePath = cut;
    }
    else
    {
        mCurvePath.clear();
        mCurvePath.startNewSubPath(centres.front());
        for (std::size_t i = 1; i < centres.size(); ++i)
            mCurvePath.lineTo(centres[i]);
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    // The area runs from the bottom left corner up to the first point's height, through all
    // points, then level to the right edge and down. It ignores the gaps, so the fill is
    // continuous under a broken line.
    mFillPath.clear();
    mFillPath.startNewSubPath(0.0f, height);
    mFillPath.lineTo(0.0f, centres.front().y);
    for (const juce::Point<float>& centre : centres)
        mFillPath.lineTo(centre);
    mFillPath.lineTo(width, centres.back().y);
    mFillPath.lineTo(width, height);
    mFillPath.closeSubPath();
    repaint();
}

void BasicCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (!event.mods.isLeftButtonDown() || GetPointCount() >= mMaxPoints)
        return;
    // The new point gets the press as well, in its own coordinates, so the same gesture goes on to
    // drag it. JUCE keeps sending the drag to the editor, where the press began, and mouseDrag
    // passes it on through mDragIndex.
    mDragIndex = AddPoint(event.position.x, event.position.y);
    GetPoint(mDragIndex).mouseDown(event.getEventRelativeTo(&GetPoint(mDragIndex)));
    ConstrainAllPoints();
}

void BasicCurveEditor::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (mDragIndex >= 0 && mDragIndex < GetPointCount())
        GetPoint(mDragIndex).mouseDrag(event.getEventRelativeTo(&GetPoint(mDragIndex)));
}

void BasicCurveEditor::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    // From here on, drags are no longer passed to a point until another press adds one.
    mDragIndex = -1;
}

void BasicCurveEditor::PaintBackground(juce::Graphics& g)
{
    const float s = Scale();
    const juce::Colour colour = mForegroundColour;
    if (auto* look = dynamic_cast<ZLookAndFeel*>(&getLookAndFeel()))
        look->DrawStrokeWithGlow(g, mCurvePath, 3.0f * s, 30.0f * s, colour);
    else
    {
        g.setColour(colour);
        g.strokePath(mCurvePath, juce::PathStrokeType(3.0f * s));
    }
    if (g.getClipBounds().isEmpty() || mFillPath.isEmpty())
        return;
    // Half the line colour's alpha: 200 gives 100. The fill fades from that at the top edge to
    // transparent at the bottom.
    const auto half = static_cast<juce::uint8>(std::min(255, juce::roundToInt(colour.getAlpha() * 0.5f)));
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(static_cast<juce::uint8>(0)), 0.0f,
                                           static_cast<float>(getHeight()), colour.withAlpha(half), 0.0f, 0.0f, false));
    g.fillPath(mFillPath);
}
} // namespace Veloran::JuceVeloranLib
