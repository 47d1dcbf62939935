/*
 * Computes the forces on the points of a hanging cable and draws the cable as a shaded tube. In a
 * simulation step, ApplyBending has to run on the points first, because it adds to the neighbours'
 * forces that ComputeForces then turns into velocity; neither clears those forces or advances a
 * position. UpdatePath takes the resulting points, rounds them, moves the component around them
 * and rebuilds the path in local coordinates. PaintBackground later strokes that path in layers,
 * with colours and thickness from one shared table.
 */
#include "juceveloranlib/src/actions/CableStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
namespace
{
struct Vector
{
    double x = 0.0;
    double y = 0.0;
};

// Points closer than 1e-4 have no usable direction; the zero vector makes their bending force 0
// instead of dividing by almost nothing.
Vector Unit(double x, double y)
{
    const double length = std::sqrt(x * x + y * y);
    if (length < 1e-4)
        return {};
    return {x / length, y / length};
}

// For unit vectors this is the sine of the angle between them: 0 on a straight line, 1 or -1 at a
// right angle, the sign telling the side.
double Cross(const Vector& a, const Vector& b)
{
    return a.x * b.y - b.x * a.y;
}

// Velocity and position updates keep the tiny offsets of the original
// arithmetic, so that results match bit for bit.
double Step(double value, double delta)
{
    return (delta + 1e-50) + value - 1e-50;
}
} // namespace

void CablePoint::SetMass(double mass)
{
    mMass = mass;
    // An inverse of 0 means that forces leave the velocity unchanged.
    mInverseMass = mass > 1e-25 ? 1.0 / mass : 0.0;
}

// Pushes both neighbours towards a straight line through this point, harder the sharper the bend;
// this point's own force is untouched. With points at (0,0), (1,0) and (1,1), c1 is 1 and c2 is
// -1, so the next point is pushed right and the previous one up, each by b.
void CablePoint::ApplyBending()
{
    const double b = mBendingStiffness;
    // A missing neighbour is a point one pixel below, whose forces go nowhere.
    CablePoint virtualPoint;
    virtualPoint.mX = mX;
    virtualPoint.mY = mY + 1.0;
    CablePoint& previous = mPrevious != nullptr ? *mPrevious : virtualPoint;
    CablePoint& next = mNext != nullptr ? *mNext : virtualPoint;
    const Vector u1 = Unit(mX - previous.mX, mY - previous.mY);
    const Vector u2 = Unit(next.mX - mX, next.mY - mY);
    const double c1 = Cross(u1, u2);
    next.mForceX += c1 * u2.y * b;
    next.mForceY -= c1 * u2.x * b;
    const Vector u3 = Unit(mX - next.mX, mY - next.mY);
    const Vector u4 = Unit(previous.mX - mX, previous.mY - mY);
    const double c2 = Cross(u3, u4);
    previous.mForceX += c2 * u4.y * b;
    previous.mForceY -= c2 * u4.x * b;
}

// Writes nothing but this point's acceleration and velocity and reads just the neighbours'
// positions, so the points can be handled in any order once the bending forces are complete.
void CablePoint::ComputeForces(const CablePhysics& physics)
{
    mAccelerationX = 0.0;
    mAccelerationY = 0.0;
    if (!mMovable)
        return;
    double fx = mForceX;
    double fy = mForceY;
    const double k = physics.mSpringStiffness;
    // Springs with no rest length: a neighbour 3 pixels to the right with stiffness 2 pulls with
    // 6.
    for (const CablePoint* neighbour : {mPrevious, mNext})
        if (neighbour != nullptr)
        {
            fx += k * (neighbour->mX - mX);
            fy += k * (neighbour->mY - mY);
        }
    fx -= physics.mDamping * mVelocityX;
    fy -= physics.mDamping * mVelocityY;
    // Scaled by the mass, which the inverse mass cancels below, so heavy and light points fall
    // alike.
    fy += mGravityWeight * physics.mGravity * mMass;
    if (physics.mPushAwayEnabled)
    {
        // Distance is measured from a position moved away from the sag centre: x = 110 with centre
        // 100 and weight times scale of 0.5 counts as 115. The point itself does not move.
        const double qx = mX + (mX - physics.mSagCentreX) * mSagWeight * physics.mSagScale;
        const double qy = mY + (mY - physics.mSagCentreY) * mSagWeight * physics.mSagScale;
        const double dx = qx - physics.mPushAwayX;
        const double dy = qy - physics.mPushAwayY;
        const double d2 = dx * dx + dy * dy;
        // Stays 0 for an end point, which fails the distance test and so is never pushed. For the
        // others it grows with the root of the neighbours' spacing: 9 across and 16 down give 5
        // times the factor.
        double radius = 0.0;
        if (mPrevious != nullptr && mNext != nullptr)
            radius = std::sqrt(std::abs(mPrevious->mY - mNext->mY) + std::abs(mPrevious->mX - mNext->mX)) *
                     physics.mPushAwayRadiusFactor;
        // The lower limit keeps the division by d away from 0 when the point sits on the push
        // centre.
        if (d2 < radius * radius && d2 > 1e-25)
        {
            const double d = std::sqrt(d2);
            // Falls off linearly from full strength at the centre to 0 at the radius: strength 10,
            // radius 20 and distance 5 give 7.5.
            const double f = physics.mPushAwayStrength - physics.mPushAwayStrength / radius * d;
            fx += dx * f / d;
            fy += dy * f / d;
        }
    }
    // Holds the total force, not divided by the mass; the mass comes in with the velocity.
    mAccelerationX = fx;
    mAccelerationY = fy;
    mVelocityX = Step(mVelocityX, mInverseMass * fx * physics.mTimeStep);
    mVelocityY = Step(mVelocityY, mInverseMass * fy * physics.mTimeStep);
}

CableStyle::CableStyle(const std::string& name, std::size_t pointCount)
    : SmartComponent(name), mPointCount(pointCount), mDrawn(pointCount)
{
    // The thickness lives in the colour table behind the 256 shades, so writing to entry 257
    // through GetColourTable changes it too.
    mColours[257] = 5;
    setInterceptsMouseClicks(false, false);
}

CableStyle::~CableStyle() = default;

void CableStyle::SetWidth(int width)
{
    mColours[257] = static_cast<std::uint32_t>(width);
}

juce::Rectangle<int> CableStyle::SegmentBox(juce::Point<int> a, juce::Point<int> b) const
{
    // Padded by the thickness on all sides and shifted into local coordinates. With t = 5 and the
    // component at the origin, (10,10) to (30,10) gives a 30 by 10 box at (5,5).
    const int t = GetThickness();
    return {std::min(a.x, b.x) - t - getX(), std::min(a.y, b.y) - t - getY(), std::abs(b.x - a.x) + 2 * t,
            std::abs(b.y - a.y) + 2 * t};
}

void CableStyle::UpdatePath(const std::vector<CablePoint>& points)
{
    juce::Rectangle<int> area;
    const auto add = [&area](juce::Rectangle<int> box) {
        if (box.getWidth() <= 0 || box.getHeight() <= 0)
            return;
        area = area.isEmpty() ? box : area.getUnion(box);
    };
    // The old segments are collected before mDrawn is overwritten, so that their pixels are
    // repainted as well.
    for (std::size_t i = 1; i < mDrawn.size(); ++i)
        add(SegmentBox(mDrawn[i - 1], mDrawn[i]));
    const std::size_t n = std::min(points.size(), mPointCount);
    mDrawn.resize(n);
    // The path below starts at mDrawn[0], so it needs at least one point.
    if (n == 0)
        return;
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (std::size_t i = 0; i < n; ++i)
    {
        const auto round = [](double v) {
            const double shifted = v + 0.5;
            // NaN and values outside the int range become 0, because casting them would be
            // undefined. Otherwise 2.6 becomes 3.
            return shifted > -2147483648.0 && shifted < 2147483648.0 ? static_cast<int>(shifted) : 0;
        };
        mDrawn[i] = {round(points[i].mX), round(points[i].mY)};
        minX = std::min(minX, mDrawn[i].x);
        minY = std::min(minY, mDrawn[i].y);
        maxX = std::max(maxX, mDrawn[i].x);
        maxY = std::max(maxY, mDrawn[i].y);
    }
    // Measured against the padded edges: against the bounds themselves the
    // 10-pixel margin always exceeds the slack and every update moved the component.
    if (std::abs(minX - kMargin - getX()) > kBoundsSlack || std::abs(minY - kMargin - getY()) > kBoundsSlack ||
        std::abs(maxX + kMargin - getRight()) > kBoundsSlack || std::abs(maxY + kMargin - getBottom()) > kBoundsSlack)
        setBounds(minX - kMargin, minY - kMargin, maxX - minX + 2 * kMargin, maxY - minY + 2 * kMargin);
    mPath.clear();
    // Read after setBounds, since the path is relative to the component's final position.
    const juce::Point<int> origin = getPosition();
    mPath.startNewSubPath((mDrawn[0] - origin).toFloat());
    for (std::size_t i = 1; i < n; ++i)
    {
        mPath.lineTo((mDrawn[i] - origin).toFloat());
        add(SegmentBox(mDrawn[i - 1], mDrawn[i]));
    }
    if (isVisible())
        repaint(area);
}

// Each stroke is one pixel narrower than the one before and further along the colour table.
// Thickness 5 gives widths of about 3.3, 2.3 and 1.3 with entries 0, 170 and 255.
std::vector<CableStyle::Stroke> CableStyle::StrokesFor(int thickness)
{
    std::vector<Stroke> strokes;
    const auto t = static_cast<float>(thickness);
    if (!(t * 0.5f > 0.0f))
        return strokes;
    for (int i = 0; static_cast<float>(i) < t * 0.5f; ++i)
    {
        const float e = static_cast<float>(i * 512) / (t - 2.0f);
        // Thickness 2 makes e 0 / 0, which is NaN; it fails the test below and keeps the last
        // shade.
        unsigned entry = 255;
        if (e == e && e >= 0.0f && e < 4294967296.0f)
            entry = std::min(255u, static_cast<unsigned>(e));
        strokes.push_back({t * 2.0f / 3.0f - static_cast<float>(i), entry, i == 0});
    }
    return strokes;
}

void CableStyle::PaintBackground(juce::Graphics& g)
{
    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::beveled;
    // The order matters: narrower strokes cover the middle of the wider ones, which leaves the
    // shading at the edges.
    for (const Stroke& stroke : StrokesFor(GetThickness()))
    {
        juce::Colour colour(mColours[stroke.mEntry]);
        // Replaces the alpha stored in the table, so the outermost edge blends with what lies
        // behind it.
        if (stroke.mHalfAlpha)
            colour = colour.withAlpha(static_cast<juce::uint8>(128));
        g.setColour(colour);
        g.strokePath(mPath, juce::PathStrokeType(stroke.mWidth, joint, juce::PathStrokeType::rounded));
    }
}
} // namespace Veloran::JuceVeloranLib
