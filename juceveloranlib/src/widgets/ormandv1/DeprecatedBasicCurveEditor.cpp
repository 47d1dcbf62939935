/*
 * Lets the user shape a curve by dragging child components, and keeps no separate model: the pixel
 * bounds of those components are the curve. Pointer events on a point go to the owning editor,
 * which limits the move against the neighbouring points and then rebuilds the line and fill paths
 * that painting uses. Clicks on the background take the same route after inserting a point.
 * mPoints stays sorted by x, and each point's mIndex must match its place there, so insertions and
 * removals renumber. UpdateAfterChildrenLoading must run first, since it records the height and
 * image size from which later scaling is worked out.
 */
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedBasicCurveEditor.h"

#include "juceveloranlib/src/graphics/ZLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
DeprecatedBasicCurveEditor::DeprecatedBasicPoint::DeprecatedBasicPoint(const std::string& name,
                                                                       DeprecatedBasicCurveEditor& owner, int index)
    : SmartComponent(name), mIndex(index), mOwner(owner)
{
    mClickOnMouseDown = true;
}

// Keeps the position at the press, from which mouseDrag measures. The call to the owner comes last
// because a right press can erase this very point from mPoints, after which no member may be
// touched.
void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseDown(const juce::MouseEvent& event)
{
    mDownPosition = getPosition();
    mPressed = true;
    mOwner.OnPointMouseDown(mIndex, event);
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (!mPressed)
        return;
    // The offset is the whole distance since the press, so it is added to the position at the
    // press and not to the current one. Pressed at x 100 and dragged 30 pixels, the point lands at
    // 130 however many drag events came between.
    const juce::Point<float> offset = event.getOffsetFromDragStart().toFloat();
    const int x = std::clamp(mDownPosition.x + juce::roundToInt(offset.x), 0, mOwner.getWidth());
    const int y = std::clamp(mDownPosition.y + juce::roundToInt(offset.y), 0, mOwner.getHeight());
    // The clamp above only keeps the request inside the editor; the tighter limits, which allow
    // for neighbours and the point's own size, are applied by the owner.
    mOwner.MovePoint(mIndex, x, y);
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseUp(const juce::MouseEvent& event)
{
    // The flag is cleared before the owner is told, so the owner's handler already sees the point
    // as released.
    const bool pressed = mPressed;
    mPressed = false;
    repaint();
    if (pressed)
        mOwner.OnPointMouseUp(mIndex, event);
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::PaintBackground(juce::Graphics& g)
{
    const juce::Image& hover = GetDrawableImage("bg-image-hover");
    if (mPressed && hover.isValid())
    {
        g.drawImage(hover, 0, 0, getWidth(), getHeight(), 0, 0, hover.getWidth(), hover.getHeight());
        return;
    }
    // The point is its "bg-image": without one it shows nothing.
    SmartComponent::PaintBackground(g);
}

DeprecatedBasicCurveEditor::DeprecatedBasicCurveEditor(const std::string& name, bool seqXAxisConstraint,
                                                       bool firstXAxisFixed, bool lastXAxisFixed, int gapSize)
    : SmartComponent(name), mSeqXAxisConstraint(seqXAxisConstraint), mFirstXAxisFixed(firstXAxisFixed),
      mLastXAxisFixed(lastXAxisFixed), mGapSize(gapSize)
{}

DeprecatedBasicCurveEditor::~DeprecatedBasicCurveEditor()
{
    for (const auto& point : mPoints)
        removeChildComponent(point.get());
}

// Scales the image height with the editor. An image 40 high in an editor loaded at 200 and now 300
// high gives 40 * 300 / 200 = 60. Before a reference height is known, the unscaled size is
// returned.
int DeprecatedBasicCurveEditor::GetPointSize() const
{
    return mReferenceHeight > 0 ? mPointImageSize * getHeight() / mReferenceHeight : mPointImageSize;
}

void DeprecatedBasicCurveEditor::UpdateAfterChildrenLoading()
{
    // These sizes must be set before Reset, because AddPoint places and sizes points through
    // GetPointSize.
    mReferenceHeight = getHeight();
    mLastBounds = getBounds();
    const juce::Image& image = GetDrawableImage("bg-image");
    mPointImageSize = image.isValid() ? image.getHeight() : 40;
    Reset();
}

void DeprecatedBasicCurveEditor::RemoveAllPoints()
{
    // The points are this editor's own; children that the builder owns stay.
    for (const auto& point : mPoints)
        removeChildComponent(point.get());
    mPoints.clear();
}

// Leaves two points, bottom left and top right, as ny counts downwards. GetCurvePoints then
// reports (0, 0) and (1, 1), a straight rising line.
void DeprecatedBasicCurveEditor::Reset()
{
    RemoveAllPoints();
    AddPoint(0.0f, 1.0f);
    AddPoint(1.0f, 0.0f);
    ApplyConstraints();
}

void DeprecatedBasicCurveEditor::Renumber()
{
    for (std::size_t i = 0; i < mPoints.size(); ++i)
        mPoints[i]->mIndex = static_cast<int>(i);
}

// Inserts by x without touching the curve paths; the callers here follow it with ApplyConstraints.
// The position is that of the top left corner within the area less one point size: 240 wide with a
// point of 40, nx 0.5 gives x 100.
void DeprecatedBasicCurveEditor::AddPoint(float nx, float ny)
{
    const int s = GetPointSize();
    const int count = GetPointCount();
    auto point = std::make_unique<DeprecatedBasicPoint>(getName().toStdString() + std::to_string(count), *this, count);
    point->setBounds(static_cast<int>(static_cast<float>(getWidth() - s) * nx),
                     static_cast<int>(static_cast<float>(getHeight() - s) * ny), s, s);
    point->SetDrawableImagePath("bg-image", GetImageEntryPath("bg-image"));
    point->SetDrawableImagePath("bg-image-hover", GetImageEntryPath("bg-image-hover"));
    point->setVisible(true);
    addAndMakeVisible(*point);
    const int x = point->getX();
    // The search is for a strictly greater x, so a point with the same x as existing ones goes
    // after them. The index given at construction is provisional until Renumber.
    const auto place = std::find_if(mPoints.begin(), mPoints.end(), [x](const auto& p) { return p->getX() > x; });
    mPoints.insert(place, std::move(point));
    Renumber();
}

// The end points and indexes out of range are ignored. The component leaves the parent before
// erase destroys it.
void DeprecatedBasicCurveEditor::RemovePoint(int index)
{
    if (index <= 0 || index >= GetPointCount() - 1)
        return;
    const auto at = mPoints.begin() + index;
    removeChildComponent(at->get());
    mPoints.erase(at);
    Renumber();
    UpdateCurve();
}

// Limits a move so that the order by x can't change: with neighbours at 50 and 120, a request for
// 200 gives 120. Equal x values are allowed. The curve isn't rebuilt here.
void DeprecatedBasicCurveEditor::MovePointConstrained(int index, int x, int y)
{
    const int count = GetPointCount();
    if (index < 0 || index >= count)
        return;
    const int s = GetPointSize();
    const auto xOf = [this](int i) { return mPoints[static_cast<std::size_t>(i)]->getX(); };
    int lower = 0;
    int upper = getWidth() - s;
    if (index == 0)
    {
        lower = 0;
        upper = mFirstXAxisFixed ? 0 : (count > 1 ? xOf(1) : getWidth() - s);
    }
    else if (index == count - 1)
    {
        lower = mLastXAxisFixed ? getWidth() - s : xOf(index - 1);
        upper = getWidth() - s;
    }
    else
    {
        lower = xOf(index - 1);
        upper = xOf(index + 1);
    }
    // Written as min over max because the upper limit can fall below the lower one when the editor
    // is narrower than a point, which std::clamp doesn't permit; the upper limit then wins.
    x = std::min(std::max(x, lower), upper);
    y = std::min(std::max(y, 0), getHeight() - s);
    DeprecatedBasicPoint& point = *mPoints[static_cast<std::size_t>(index)];
    point.setBounds(x, y, point.getWidth(), point.getHeight());
}

// Runs from left to right, so each point is held against a left neighbour that has already been
// corrected.
void DeprecatedBasicCurveEditor::ApplyConstraints()
{
    for (int i = 0; i < GetPointCount(); ++i)
    {
        const DeprecatedBasicPoint& point = *mPoints[static_cast<std::size_t>(i)];
        MovePointConstrained(i, point.getX(), point.getY());
    }
    UpdateCurve();
}

void DeprecatedBasicCurveEditor::MovePoint(int index, int x, int y)
{
    if (index < 0 || index >= GetPointCount())
        return;
    MovePointConstrained(index, x, y);
    UpdateCurve();
}

void DeprecatedBasicCurveEditor::OnPointMouseDown(int index, const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() && index < GetPointCount())
    {
        RemovePoint(index);
        UpdateCurve();
    }
}

// Divides by the distance a point can travel, not by the full size, so both ends reach exactly 0
// and 1. With 240 high, points of 40 and y 50, the result is 1 - 50 / 200 = 0.75. The floor of 1
// avoids a division by zero.
std::vector<std::pair<float, float>> DeprecatedBasicCurveEditor::GetCurvePoints() const
{
    const int s = GetPointSize();
    const float width = static_cast<float>(std::max(1, getWidth() - s));
    const float height = static_cast<float>(std::max(1, getHeight() - s));
    std::vector<std::pair<float, float>> points;
    for (const auto& point : mPoints)
        points.emplace_back(static_cast<float>(point->getX()) / width,
                            1.0f - static_cast<float>(point->getY()) / height);
    return points;
}

void DeprecatedBasicCurveEditor::UpdateCurve()
{
    std::vector<juce::Point<float>> centres;
    for (const auto& point : mPoints)
        centres.emplace_back(static_cast<float>(point->getX() + point->getWidth() / 2),
                             static_cast<float>(point->getY() + point->getHeight() / 2));
    if (centres.empty())
        return;
    const float gap = mReferenceHeight > 0 ? std::trunc(static_cast<float>(mGapSize) * static_cast<float>(getHeight()) /
                                                        static_cast<float>(mReferenceHeight))
                                           : static_cast<float>(mGapSize);
    juce::Path curve;
    // Tested on the unscaled gap, so resizing never switches between separate segments and one
    // joined line.
    if (mGapSize >= 1)
    {
        bool any = false;
        for (std::size_t i = 0; i + 1 < centres.size(); ++i)
        {
            const juce::Point<float> direction = centres[i + 1] - centres[i];
            const float length = direction.getDistanceFromOrigin();
            // Coinciding centres have no direction, and the division below would be by zero. If
            // every segment is skipped, the previous paths stay.
            if (length == 0.0f)
                continue;
            const juce::Point<float> step = direction * (gap / length);
            curve.startNewSubPath(centres[i] + step);
            curve.lineTo(centres[i + 1] - step);
            any = true;
        }
        if (!any)
            return;
    }
    else
    {
        curve.startNewSubPath(centres.front());
        for (std::size_t i = 1; i < centres.size(); ++i)
            curve.lineTo(centres[i]);
    }
    mCurvePath = curve;
    mFillPath.clear();
    // The fill runs up the left edge to the first centre's height, through the centres, level to
    // the right edge and down again.
    const float height = static_cast<float>(getHeight());
    mFillPath.startNewSubPath(0.0f, height);
    mFillPath.lineTo(0.0f, centres.front().y);
    for (const juce::Point<float>& centre : centres)
        mFillPath.lineTo(centre);
    mFillPath.lineTo(static_cast<float>(getWidth()), centres.back().y);
    mFillPath.lineTo(static_cast<float>(getWidth()), height);
    mFillPath.closeSubPath();
    repaint();
}

void DeprecatedBasicCurveEditor::AddPointAt(juce::Point<int> click)
{
    if (mPoints.empty() || GetPointCount() >= mMaxPoints)
        return;
    const int b = mPoints.front()->getWidth();
    const float width = static_cast<float>(std::max(1, getWidth() - b));
    const float height = static_cast<float>(std::max(1, getHeight() - b));
    // Taking off half a point puts the centre under the click: at x 120 with b 40 and a width of
    // 240, (120 - 20) / 200 = 0.5, which AddPoint turns into a left edge of 100.
    AddPoint(static_cast<float>(click.x - b / 2) / width, static_cast<float>(click.y - b / 2) / height);
    // Set before ApplyConstraints, which calls the virtual UpdateCurve, so an override already
    // sees the flag.
    mModified = true;
    ApplyConstraints();
}

void DeprecatedBasicCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (event.mods.isLeftButtonDown())
        AddPointAt(event.getPosition());
}

void DeprecatedBasicCurveEditor::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (mPoints.empty() || mReferenceHeight <= 0)
        return;
    int size = static_cast<int>(static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) *
                                static_cast<float>(mPointImageSize));
    // An even size makes the half used for the centres exact: image 33 at 300 / 200 gives 49,
    // raised to 50.
    if (size % 2 != 0)
        ++size;
    const int oldWidth = std::max(1, mLastBounds.getWidth());
    const int oldHeight = std::max(1, mLastBounds.getHeight());
    // Positions scale from the last bounds, not from the reference, so mLastBounds may only be
    // renewed after this loop. An x of 100 going from 400 to 600 wide becomes 150.
    for (const auto& point : mPoints)
        point->setBounds(point->getX() * getWidth() / oldWidth, point->getY() * getHeight() / oldHeight, size, size);
    mLastBounds = getBounds();
    ApplyConstraints();
}

void DeprecatedBasicCurveEditor::PaintBackground(juce::Graphics& g)
{
    const float r =
        mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
    const juce::Colour colour = IsUnset(mForegroundColour) ? juce::Colours::white : mForegroundColour;
    if (auto* look = dynamic_cast<ZLookAndFeel*>(&getLookAndFeel()))
        look->DrawStrokeWithGlow(g, mCurvePath, 3.0f * r, 30.0f * r, colour);
    else
    {
        g.setColour(colour);
        g.strokePath(mCurvePath, juce::PathStrokeType(3.0f * r));
    }
    // An opaque colour gives (255 + 1) / 2 = 128 at the top, fading to nothing at the bottom. The
    // casts select the withAlpha overload that takes 0 to 255 and not a fraction.
    const juce::Colour half = colour.withAlpha(static_cast<std::uint8_t>(std::min(255, (colour.getAlpha() + 1) / 2)));
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(static_cast<std::uint8_t>(0)), 0.0f,
                                           static_cast<float>(getHeight()), half, 0.0f, 0.0f, false));
    g.fillPath(mFillPath);
}
} // namespace Veloran::JuceVeloranLib
