/*
 * Shows a path of up to N draggable points whose positions, rates and active count live in
 * parameters. BuildLayout assigns a parameter id to each position of a flat table, and the rest of
 * the code finds parameters through that table. Mouse actions, random generation and reset mainly
 * write parameters inside edit gestures; the view follows when UpdateViewFromModel is called with
 * the changed id. That method also keeps the edited point within the active ones and copies values
 * between it and its mirror parameters.
 */
#include "juceveloranlib/src/widgets/joystick/JoystickPath.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/AdapterArguments.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/joystick/PadParams.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/joystick/JoystickPath";
constexpr std::uint32_t kNone = UI::IParameterController::kNoParam;
constexpr int kPointSize = 80;

// Title fragment, first layout position, whether it fills a block of N.
// Each present id of the layout once, in layout order.
std::vector<std::uint32_t> BoundIds(const std::vector<std::uint32_t>& layout)
{
    // Repeated ids are dropped so that the base class is given each parameter once. The linear
    // search is quadratic overall, which is fine for a layout of 4 * N + 8 entries.
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id : layout)
        if (id != kNone && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    return ids;
}

// Ties a piece of a parameter's title to its place in the layout. In the table below one of mBlock
// and mSingle is set and the other is -1: mBlock names a block of N entries, mSingle an offset
// behind the four blocks.
struct TitleRole
{
    const char* mFragment;
    int mBlock;
    int mSingle;
};
constexpr TitleRole kTitleRoles[] = {
    {"First Point X", JoystickPath::kX, -1},
    {"First Point Y", JoystickPath::kY, -1},
    {"First Point Rate Synced", JoystickPath::kRateSynced, -1},
    {"First Point Rate UnSynced", JoystickPath::kRateUnSynced, -1},
    {"Last Active Point Index", -1, JoystickPath::kLastActive},
    {"Edited Point", -1, JoystickPath::kEditedPoint},
    {"Edited X", -1, JoystickPath::kEditedX},
    {"Edited Y", -1, JoystickPath::kEditedY},
    {"Edited Rate Synced", -1, JoystickPath::kEditedRateSynced},
    {"Edited Rate UnSynced", -1, JoystickPath::kEditedRateUnSynced},
    {"Feedback Next Point", -1, JoystickPath::kFeedbackNext},
    {"Feedback Position In Segment", -1, JoystickPath::kFeedbackPosition},
};
} // namespace

// The table holds four blocks of N entries, then eight single ones, so 4 points make 24 entries.
// Titles and ids are matched by position and a surplus in either list is ignored. Roles that no
// title matches stay kNone.
std::vector<std::uint32_t> JoystickPath::BuildLayout(int points, const std::vector<std::string>& titles,
                                                     const std::vector<std::uint32_t>& ids)
{
    const int n = std::max(0, points);
    std::vector<std::uint32_t> layout(static_cast<std::size_t>(4 * n + 8), kNone);
    for (std::size_t i = 0; i < titles.size() && i < ids.size(); ++i)
    {
        for (const TitleRole& role : kTitleRoles)
        {
            if (titles[i].find(role.mFragment) == std::string::npos)
                continue;
            // Just the first point's parameter is named, and the ids of the others must follow it
            // without gaps: with 4 points, a first id of 100 fills its block with 100, 101, 102
            // and 103.
            if (role.mBlock >= 0)
                for (int k = 0; k < n; ++k)
                    layout[static_cast<std::size_t>(role.mBlock * n + k)] = ids[i] + static_cast<std::uint32_t>(k);
            else
                layout[static_cast<std::size_t>(4 * n + role.mSingle)] = ids[i];
            // The first matching role in table order wins, so a title never fills two roles.
            break;
        }
    }
    return layout;
}

// Checks the counts and the mandatory parameters before building the widget. Wrong attribute
// values raise CException, while missing parameters raise std::logic_error, so callers may see
// either.
std::unique_ptr<JoystickPath> JoystickPath::Create(const XmlTools::Node* node, const std::string& name,
                                                   UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const auto integer = [&](const char* attribute, int fallback) {
        const XmlTools::Attribute* found = UI::FindAttribute(attribute, node, style);
        return found != nullptr ? UI::StoiFromText(UI::ValueOf(found)) : fallback;
    };
    const int points = integer("nb-points", 0);
    if (points < 0)
        throw CException(name + ": attribute nb-points is negative: " + std::to_string(points), kSource, __LINE__);
    const int minimum = integer("min-points", 1);
    // The upper limit is tested just when there are points, since the default minimum of 1 would
    // otherwise reject a path with none.
    if (minimum < 1 || (points > 0 && minimum > points))
        throw CException(name + ": attribute min-points must be 1 .. nb-points, not " + std::to_string(minimum),
                         kSource, __LINE__);
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const std::vector<std::uint32_t> layout = BuildLayout(points, params.mTitles, params.mIds);
    // The first 2 * N entries are the two position blocks. Both rate blocks and the edited-point
    // entries may stay unbound.
    for (int i = 0; i < 2 * points; ++i)
        if (layout[static_cast<std::size_t>(i)] == kNone)
            throw std::logic_error("JoystickPath mandatory X or Y param missing");
    if (layout[static_cast<std::size_t>(4 * points + kFeedbackNext)] == kNone ||
        layout[static_cast<std::size_t>(4 * points + kFeedbackPosition)] == kNone)
        throw std::logic_error("JoystickPath mandatory feedback param missing");

    auto path = std::make_unique<JoystickPath>(name, context.mControllerGenerator, points, layout);
    path->mMinimumPoints = minimum;
    DraggablePoint::ReadPointAttributes(path->mPointStyle, node, context);
    if (const XmlTools::Attribute* colour = UI::FindAttribute("segment-color", node, style))
        path->mSegmentColour = ZColour::ColourFromAttribute(colour, context);
    const int imageIndex = integer("pt-img-index", -1);
    if (imageIndex >= points)
        throw CException(name + ": attribute pt-img-index " + std::to_string(imageIndex) + " is beyond the " +
                             std::to_string(points) + " points",
                         kSource, __LINE__);
    // At most one point shows the image, and -1, the default, means none.
    if (imageIndex >= 0 && !path->mPointStyle.mImageName.empty())
    {
        DraggablePoint& point = *path->mPoints[static_cast<std::size_t>(imageIndex)];
        point.SetDisplayImage(true);
        point.SetDrawableImage("bg-image", path->mPointStyle.mImageName, true);
    }
    // The constructor leaves the points hidden and unplaced. This first refresh needs
    // mMinimumPoints, so it must come after the assignment above.
    path->UpdateViewFromModel(kNone);
    return path;
}

JoystickPath::JoystickPath(const std::string& name, UI::IParameterControllerGenerator* generator, int points,
                           const std::vector<std::uint32_t>& layout)
    : SmartComponent(name), IViewControlled(generator, BoundIds(layout), this), mCount(std::max(0, points)),
      mLayout(layout), mRandom(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()))
{
    // Reverse lookup for UpdateViewFromModel. emplace keeps the first position if an id occurs
    // twice, so such a parameter acts in its earliest role alone.
    for (std::size_t p = 0; p < mLayout.size(); ++p)
        if (mLayout[p] != kNone)
            mPositionOf.emplace(mLayout[p], static_cast<int>(p));
    for (int i = 0; i < mCount; ++i)
    {
        auto point = std::make_unique<DraggablePoint>(std::to_string(i), this, i, juce::Point<int>());
        DraggablePoint::PointStyle look = point->GetStyle();
        look.mColour = juce::Colour(kPointColour);
        look.mBorderThickness = 1.0f;
        DraggablePoint::ApplyPointStyle(*point, look);
        point->SetPointColour(juce::Colour(kPointColour));
        point->setSize(kPointSize, kPointSize);
        point->setVisible(false);
        // JUCE holds children as plain pointers, while mPoints owns them.
        addChildComponent(point.get());
        mPoints.push_back(std::move(point));
    }
    RegisterSlot<void()>("ResetPath", [this] { ResetPath(); });
    RegisterSlot<void()>("GenerateRandomPath", [this] { GenerateRandomPath(); });
}

// Detaches the points while they still exist, since mPoints is destroyed before the base class
// that lists them as children.
JoystickPath::~JoystickPath()
{
    for (auto& point : mPoints)
        removeChildComponent(point.get());
}

// A position outside the table reads as unbound, so callers need one test for both cases.
std::uint32_t JoystickPath::IdAt(int position) const
{
    return position >= 0 && static_cast<std::size_t>(position) < mLayout.size()
               ? mLayout[static_cast<std::size_t>(position)]
               : kNone;
}

float JoystickPath::Value(std::uint32_t id) const
{
    return PadParams::ValueOf(*this, id);
}

// An unbound parameter reads as item 0.
int JoystickPath::ItemIndex(std::uint32_t id) const
{
    const UI::IParameterController* controller = PadParams::ControllerOf(*this, id);
    return controller != nullptr ? controller->GetDiscreteValueIndex() : 0;
}

void JoystickPath::Write(std::uint32_t id, float value, bool notify) const
{
    PadParams::Write(*this, id, value, notify);
}

// Brackets the writes so that the listed parameters change within one edit. The list should name
// each parameter that the callback writes as part of the gesture.
void JoystickPath::Gesture(const std::vector<std::uint32_t>& ids, const std::function<void()>& writes) const
{
    PadParams::BeginEdits(*this, ids);
    writes();
    PadParams::EndEdits(*this, ids);
}

// Spreads the indices evenly over 0..1: with 5 points, index 2 gives 2 / 4 = 0.5. The test avoids
// dividing by zero for a single point.
float JoystickPath::IndexValue(int index) const
{
    return mCount > 1 ? static_cast<float>(index) / static_cast<float>(mCount - 1) : 0.0f;
}

DraggablePoint* JoystickPath::GetPoint(int index) const
{
    return index >= 0 && index < mCount ? mPoints[static_cast<std::size_t>(index)].get() : nullptr;
}

int JoystickPath::PointSize() const
{
    return static_cast<int>(GetScaleFactor() * static_cast<float>(kPointSize));
}

// The centre travels over the size minus one point, so a point at 0 or 1 still lies wholly inside.
// With a width of 400, a point size of 80 and x = 0.25, the centre is 320 * 0.25 + 40 = 120 and
// the left edge 80.
void JoystickPath::PlacePoint(int index)
{
    DraggablePoint* point = GetPoint(index);
    if (point == nullptr)
        return;
    const int s = PointSize();
    const float x = PadParams::Clamp01(Value(BlockId(kX, index)));
    float y = PadParams::Clamp01(Value(BlockId(kY, index)));
    if (mInvertY)
        y = 1.0f - y;
    point->setSize(s, s);
    const int cx = static_cast<int>(static_cast<float>(getWidth() - s) * x + static_cast<float>(s / 2));
    const int cy = static_cast<int>(static_cast<float>(getHeight() - s) * y + static_cast<float>(s / 2));
    point->setTopLeftPosition(cx - s / 2, cy - s / 2);
}

void JoystickPath::ShowActivePoints()
{
    // mLastActive is an index and not a count, so a value of 2 shows three points.
    for (int i = 0; i < mCount; ++i)
        mPoints[static_cast<std::size_t>(i)]->setVisible(i <= mLastActive);
}

// Pixel positions derive from the component's size, so each point is placed again after a resize.
void JoystickPath::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    for (int i = 0; i < mCount; ++i)
        PlacePoint(i);
    repaint();
}

// kNone asks for a full refresh. Another id is turned into its layout position, which tells its
// role; an id outside the layout is ignored. The single-id path may write parameters in turn,
// unlike the full refresh.
void JoystickPath::UpdateViewFromModel(std::uint32_t id)
{
    if (id == kNone)
    {
        // A refresh of everything: read, never correct.
        mLastActive = std::clamp(ItemIndex(SingleId(kLastActive)), mMinimumPoints - 1, std::max(0, mCount - 1));
        ShowActivePoints();
        const int edited = std::clamp(ItemIndex(SingleId(kEditedPoint)), 0, std::max(0, mCount - 1));
        if (DraggablePoint* old = GetPoint(mEdited))
            old->SetSelected(false);
        mEdited = edited;
        if (DraggablePoint* point = GetPoint(mEdited))
            point->SetSelected(SingleId(kEditedPoint) != kNone);
        mFeedbackNext = ItemIndex(SingleId(kFeedbackNext));
        mFeedbackPosition = Value(SingleId(kFeedbackPosition));
        for (int i = 0; i < mCount; ++i)
            PlacePoint(i);
        repaint();
        return;
    }
    const auto found = mPositionOf.find(id);
    if (found == mPositionOf.end())
        return;
    const int p = found->second;
    const int n = mCount;
    const std::uint32_t editedPoint = SingleId(kEditedPoint);
    if (p == 4 * n + kLastActive)
    {
        // The lower bound keeps the minimum number of points active: a minimum of 3 means an index
        // of at least 2.
        mLastActive = std::min(std::max(mMinimumPoints - 1, ItemIndex(id)), std::max(0, n - 1));
        ShowActivePoints();
        if (editedPoint != kNone)
        {
            // With one active point the edited index is forced to 0. With more, an edited index
            // still at 0 moves on to point 1.
            if (mLastActive == 0)
                Write(editedPoint, 0.0f, true);
            else if (mEdited == 0)
                Write(editedPoint, IndexValue(1), true);
        }
    }
    else if (p == 4 * n + kEditedPoint)
    {
        const int k = ItemIndex(id);
        // An index beyond the active points is answered by writing a corrected one, and mEdited
        // stays as it was. With the last active index at 2, a request for 4 is rewritten as 2.
        if (mLastActive == 0 && k != 0)
            Write(id, 0.0f, true);
        else if (k > mLastActive)
            Write(id, IndexValue(mLastActive), true);
        else if (k != mEdited)
        {
            if (DraggablePoint* old = GetPoint(mEdited))
                old->SetSelected(false);
            if (DraggablePoint* point = GetPoint(k))
                point->SetSelected(true);
            // Set before the mirrors are written, because the mirror branch below copies into
            // whichever point mEdited names.
            mEdited = k;
            // The two lists run in parallel, so mirrors[m] shows the value of blocks[m] for the
            // newly edited point.
            const Single mirrors[] = {kEditedX, kEditedY, kEditedRateSynced, kEditedRateUnSynced};
            const Block blocks[] = {kX, kY, kRateSynced, kRateUnSynced};
            for (int m = 0; m < 4; ++m)
                if (SingleId(mirrors[m]) != kNone)
                    Write(SingleId(mirrors[m]), Value(BlockId(blocks[m], k)), false);
        }
    }
    else if (p >= 4 * n + kEditedX && p <= 4 * n + kEditedRateUnSynced)
    {
        // The offset from kEditedX is used directly as the block number, so the four edited
        // entries must be declared in the same order as the blocks.
        const auto block = static_cast<Block>(p - (4 * n + kEditedX));
        Write(BlockId(block, mEdited), Value(id), false);
        if (block == kX || block == kY)
            PlacePoint(mEdited);
    }
    else if (p == 4 * n + kFeedbackNext)
        mFeedbackNext = ItemIndex(id);
    else if (p == 4 * n + kFeedbackPosition)
        mFeedbackPosition = Value(id);
    else if (p < 4 * n)
    {
        // With 4 points, position 6 is block 1, point 2. The divisor can't be zero here, since p <
        // 4 * n requires at least one point.
        const auto block = static_cast<Block>(p / n);
        const int i = p % n;
        if (block == kX || block == kY)
            PlacePoint(i);
        const Single mirror = static_cast<Single>(kEditedX + static_cast<int>(block));
        // A change to the edited point is copied to its mirror with notify false, as is the copy
        // the other way, because each side would otherwise answer the other.
        if (i == mEdited && SingleId(mirror) != kNone)
            Write(SingleId(mirror), Value(id), false);
    }
    repaint();
}

// Lowers the active count by one and selects the new last point in the same gesture. It does
// nothing once the minimum is reached. The removed point's own parameters keep their values.
void JoystickPath::RemoveLastPoint()
{
    if (mLastActive <= mMinimumPoints - 1)
        return;
    const int last = mLastActive - 1;
    std::vector<std::uint32_t> ids = {SingleId(kLastActive)};
    if (SingleId(kEditedPoint) != kNone)
        ids.push_back(SingleId(kEditedPoint));
    Gesture(ids, [&] {
        Write(SingleId(kLastActive), IndexValue(last), true);
        if (SingleId(kEditedPoint) != kNone)
            Write(SingleId(kEditedPoint), IndexValue(last), true);
    });
}

// A right click removes the last point. A left click appends one at the mouse, unless all points
// are already active.
void JoystickPath::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (event.mods.isRightButtonDown())
    {
        RemoveLastPoint();
        return;
    }
    if (!event.mods.isLeftButtonDown() || mLastActive >= mCount - 1)
        return;
    const int s = PointSize();
    const int added = mLastActive + 1;
    // Inverse of the placement in PlacePoint: with a width of 400 and a point size of 80, a click
    // at 120 gives (120 - 40) / 320 = 0.25. Clicks in the outer half-point margin fall outside
    // 0..1 and are clamped below.
    float x = (static_cast<float>(event.x) - static_cast<float>(s / 2)) / static_cast<float>(getWidth() - s);
    float y = (static_cast<float>(event.y) - static_cast<float>(s / 2)) / static_cast<float>(getHeight() - s);
    if (mInvertY)
        y = 1.0f - y;
    x = PadParams::Clamp01(x);
    y = PadParams::Clamp01(y);
    std::vector<std::uint32_t> ids = {SingleId(kLastActive), BlockId(kX, added), BlockId(kY, added)};
    if (SingleId(kEditedPoint) != kNone)
        ids.push_back(SingleId(kEditedPoint));
    Gesture(ids, [&] {
        // The point's place first: showing it places it from its parameters.
        Write(BlockId(kX, added), x, true);
        Write(BlockId(kY, added), y, true);
        Write(SingleId(kLastActive), IndexValue(added), true);
        // The edited index follows the active count, because UpdateViewFromModel pulls back an
        // index beyond the last active point.
        if (SingleId(kEditedPoint) != kNone)
            Write(SingleId(kEditedPoint), IndexValue(added), true);
    });
}

void JoystickPath::PointPressed(DraggablePoint&, int index, juce::Point<int>, const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        RemoveLastPoint();
        return;
    }
    // Selection goes through the parameter, and the highlight changes when the view is updated
    // from it. This gesture is closed before the drag's gesture opens.
    if (SingleId(kEditedPoint) != kNone)
        Gesture({SingleId(kEditedPoint)}, [&] { Write(SingleId(kEditedPoint), IndexValue(index), true); });
    // The drag that may follow is one gesture on the point's two values.
    const std::uint32_t axes[] = {BlockId(kX, index), BlockId(kY, index)};
    PadParams::BeginEdits(*this, axes);
    mDragged = index;
}

void JoystickPath::PointReleased(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&)
{
    if (mDragged < 0)
        return;
    // Uses the index stored at the press, so the edits closed are the ones that were opened. After
    // a right click mDragged is still -1 and nothing is closed.
    const std::uint32_t axes[] = {BlockId(kX, mDragged), BlockId(kY, mDragged)};
    mDragged = -1;
    PadParams::EndEdits(*this, axes);
}

// Accepts movement just for the point whose gesture is open. The pointer's position is converted
// as in mouseDown.
void JoystickPath::PointDragged(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent& event)
{
    if (index != mDragged)
        return;
    const int s = PointSize();
    float x = (static_cast<float>(centre.x) - static_cast<float>(s / 2)) / static_cast<float>(getWidth() - s);
    float y = (static_cast<float>(centre.y) - static_cast<float>(s / 2)) / static_cast<float>(getHeight() - s);
    if (mInvertY)
        y = 1.0f - y;
    const float x0 = Value(BlockId(kX, 0));
    const float y0 = Value(BlockId(kY, 0));
    // The distance is tested per axis, so the snapping zone is a square around the first point,
    // and before clamping. Holding Shift allows a point close to the first without joining it.
    if (index != 0 && !event.mods.isShiftDown() && std::abs(x - x0) < kSnapDistance && std::abs(y - y0) < kSnapDistance)
    {
        // The path closes onto its first point.
        x = x0;
        y = y0;
    }
    else
    {
        x = PadParams::Clamp01(x);
        y = PadParams::Clamp01(y);
    }
    Write(BlockId(kX, index), x, true);
    Write(BlockId(kY, index), y, true);
}

// Centres the first point; the others ignore a double click.
void JoystickPath::PointDoubleClicked(DraggablePoint&, int index, const juce::MouseEvent&)
{
    if (index != 0)
        return;
    Gesture({BlockId(kX, 0), BlockId(kY, 0)}, [&] {
        Write(BlockId(kX, 0), 0.5f, true);
        Write(BlockId(kY, 0), 0.5f, true);
    });
}

// Returns to the minimum number of points and gives each rate the default of point 0's rate.
// Positions are left as they are, and a rate block without a controller is skipped.
void JoystickPath::ResetPath()
{
    Gesture({SingleId(kLastActive)}, [&] { Write(SingleId(kLastActive), IndexValue(mMinimumPoints - 1), true); });
    for (const Block block : {kRateSynced, kRateUnSynced})
    {
        const UI::IParameterController* first = PadParams::ControllerOf(*this, BlockId(block, 0));
        if (first == nullptr)
            continue;
        const float value = first->GetDefaultValue();
        for (int i = 0; i < mCount; ++i)
            Write(BlockId(block, i), value, false);
    }
}

// Both ends can occur, as 0 / 32767 is 0 and 32767 / 32767 is 1.
float JoystickPath::RandomUnit()
{
    return PadParams::Clamp01(static_cast<float>(std::uniform_int_distribution<int>(0, 32767)(mRandom)) / 32767.0f);
}

// Point 0 keeps its place and rates, and the draw starts at point 1. The ids are gathered first
// because the gesture must open on each bound parameter before it is written.
void JoystickPath::GenerateRandomPath()
{
    if (mCount < 1)
        return;
    // A path of one point has nothing to draw at random.
    const int count = mCount > 1 ? static_cast<int>(mRandom() % static_cast<std::uint32_t>(mCount - 1)) + 1 : 0;
    std::vector<std::uint32_t> ids = {SingleId(kLastActive)};
    for (int i = 1; i <= count; ++i)
        for (const Block block : {kX, kY, kRateSynced, kRateUnSynced})
            if (BlockId(block, i) != kNone)
                ids.push_back(BlockId(block, i));
    Gesture(ids, [&] {
        Write(SingleId(kLastActive), IndexValue(count), true);
        for (int i = 1; i <= count; ++i)
        {
            const float x = RandomUnit();
            const float y = RandomUnit();
            // One draw serves both rates, so the synced and unsynced versions get the same
            // normalized value.
            const float rate = RandomUnit();
            Write(BlockId(kX, i), x, true);
            Write(BlockId(kY, i), y, true);
            Write(BlockId(kRateSynced, i), rate, true);
            Write(BlockId(kRateUnSynced, i), rate, true);
        }
    });
}

// Finds the playback dot on the segment that leads to point mFeedbackNext. Returns false and
// leaves centre alone when that index names no segment end, or at the very start of the path.
bool JoystickPath::FeedbackDotCentre(juce::Point<float>& centre) const
{
    const int k = mFeedbackNext;
    if (k <= 0 || k >= mCount || (k == 1 && mFeedbackPosition == 0.0f))
        return false;
    const float f = PadParams::Clamp01(mFeedbackPosition);
    const juce::Point<float> from = GetPoint(k - 1)->GetCentre().toFloat();
    const juce::Point<float> to = GetPoint(k)->GetCentre().toFloat();
    // Linear interpolation: from (100, 100) to (200, 100) at 0.25 gives (125, 100).
    centre = from * (1.0f - f) + to * f;
    return true;
}

// Draws the cross first, then the segments, then the dot, so later items lie on top. Line widths
// and the dot scale with the component.
void JoystickPath::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const float scale = GetScaleFactor();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    if (mDrawCentreCross)
    {
        g.setColour(juce::Colour(kPointColour).withAlpha(static_cast<std::uint8_t>(89)));
        g.drawLine(w / 2.0f, 0.0f, w / 2.0f, h, 4.0f * scale);
        g.drawLine(0.0f, h / 2.0f, w, h / 2.0f, 4.0f * scale);
    }
    g.setColour(mSegmentColour);
    // A last active index of 3 gives three segments, joining points 0 to 3. The second test keeps
    // GetPoint(i + 1) from returning null.
    for (int i = 0; i < mLastActive && i + 1 < mCount; ++i)
        g.drawLine(juce::Line<float>(GetPoint(i)->GetCentre().toFloat(), GetPoint(i + 1)->GetCentre().toFloat()),
                   4.0f * scale);
    juce::Point<float> dot;
    if (FeedbackDotCentre(dot))
    {
        const float d = mFeedbackDotSize * scale;
        g.fillEllipse(dot.x - d / 2.0f, dot.y - d / 2.0f, d, d);
    }
}
} // namespace Veloran::JuceVeloranLib
