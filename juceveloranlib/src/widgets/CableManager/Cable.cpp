/*
 * Simulates a cable as a chain of linked point masses and draws it through a CableStyle. ResetRope
 * lays the points on a straight line and links them, Step advances them by the elapsed time, and
 * RedrawIfMoved then compares them with the points last drawn, so it belongs after Step or a drag.
 * The settings are read through a pointer the cable does not own: they must not be null and must
 * outlive it, and Step picks up changes at its next call.
 */
#include "juceveloranlib/src/widgets/CableManager/Cable.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr double kTiny = 1e-50;
constexpr int kRedrawThreshold = 10;

// The rope's settings in the cable points' terms: the finger is the push-away
// zone, and the rope has no sag term. Spring damping and cable tension stay in
// the parameters: the simulation does not use them.
CablePhysics PhysicsOf(const CableParams& params)
{
    CablePhysics physics;
    physics.mGravity = params.mGravity;
    physics.mDamping = params.mAirDamping;
    physics.mSpringStiffness = params.mSpringStrength;
    physics.mTimeStep = params.mTimeStep;
    physics.mPointMass = params.mMass;
    physics.mPushAwayEnabled = params.mFingerActive;
    physics.mPushAwayX = params.mFingerX;
    physics.mPushAwayY = params.mFingerY;
    physics.mPushAwayStrength = params.mFingerStrength;
    physics.mPushAwayRadiusFactor = params.mFingerSize;
    return physics;
}
} // namespace

Cable::Cable(const std::string& name, const CableParams* params, juce::Point<double> start, juce::Point<double> end)
    : mStyle(std::make_unique<CableStyle>(name, kPointCount)), mParams(params)
{
    ResetRope(start.x, start.y, end.x, end.y);
}

// The links point into mPoints, so they hold only until the vector is refilled and must then be
// set again.
void Cable::LinkPoints()
{
    for (std::size_t i = 0; i < mPoints.size(); ++i)
    {
        mPoints[i].mPrevious = i > 0 ? &mPoints[i - 1] : nullptr;
        mPoints[i].mNext = i + 1 < mPoints.size() ? &mPoints[i + 1] : nullptr;
    }
    if (!mPoints.empty())
    {
        mPoints.front().mMovable = false;
        mPoints.back().mMovable = false;
    }
}

void Cable::ResetRope(double x0, double y0, double x1, double y1)
{
    // Clearing first makes resize build new points; otherwise the old ones would keep their
    // velocities.
    mPoints.clear();
    mPoints.resize(kPointCount);
    const double step = 1.0 / (kPointCount - 1);
    const double mass = PhysicsOf(*mParams).mPointMass;
    for (int i = 0; i < kPointCount; ++i)
    {
        CablePoint& p = mPoints[static_cast<std::size_t>(i)];
        p.mX = (x1 - x0) * i * step + x0;
        p.mY = (y1 - y0) * i * step + y0;
        p.SetMass(mass);
    }
    LinkPoints();
}

void Cable::SetColour(juce::Colour base)
{
    const juce::Colour light = base.withMultipliedBrightness(2.0f).withMultipliedSaturation(0.5f);
    const juce::Colour dark = base.withMultipliedBrightness(0.5f);
    auto& table = mStyle->GetColourTable();
    for (int i = 0; i < 256; ++i)
    {
        // Falls from 1 at entry 0 to 0 at entry 255. With light 200 and dark 50, entry 0 gives 50,
        // entry 128 gives 200 - 74 = 126 and entry 255 gives 200.
        const float f = static_cast<float>(255 - i) * 0.003921569f;
        const auto channel = [f](std::uint8_t l, std::uint8_t d) {
            return static_cast<std::uint8_t>(static_cast<int>(l) -
                                             static_cast<int>(static_cast<float>(static_cast<int>(l) - d) * f));
        };
        table[static_cast<std::size_t>(i)] =
            juce::Colour(channel(light.getRed(), dark.getRed()), channel(light.getGreen(), dark.getGreen()),
                         channel(light.getBlue(), dark.getBlue()), light.getAlpha())
                .getARGB();
    }
    mStyle->repaint();
}

void Cable::Step(std::int32_t nowMs)
{
    // Subtracting as unsigned keeps the difference right when the millisecond clock wraps.
    const std::int32_t elapsed =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(nowMs) - static_cast<std::uint32_t>(mLastStepTime));
    // One substep per 10 ms: 35 ms give 3, and the rest is dropped. A long pause stops at 100, and
    // a call within the same 10 ms still does one.
    const int steps = std::clamp(static_cast<int>(static_cast<double>(elapsed) * 0.1), 1, 100);
    mLastStepTime = nowMs;
    const CableParams& params = *mParams;
    const CablePhysics physics = PhysicsOf(params);
    if (!params.mFingerActive && !mMousePressed && !mPoints.empty())
    {
        float nearest = 2147483648.0f;
        for (const CablePoint& p : mPoints)
            nearest = std::min(nearest, static_cast<float>(std::hypot(p.mX - params.mFingerX, p.mY - params.mFingerY)));
        const auto squaredTo = [&](const CablePoint& p) {
            const double dx = p.mX - params.mFingerX;
            const double dy = p.mY - params.mFingerY;
            return dx * dx + dy * dy;
        };
        // The ends have to be more than 20 pixels away (400 squared), so a pointer at a plug does
        // not fade the cable.
        const bool near =
            nearest < params.mFingerStrength && squaredTo(mPoints.front()) > 400.0 && squaredTo(mPoints.back()) > 400.0;
        const float alpha = mStyle->getAlpha();
        if (near)
        {
            // mFarTime is the last time the pointer was not near, so fading starts after it has
            // stayed near for over 300 ms.
            if (nowMs - mFarTime > 300)
                mStyle->setAlpha(std::max(alpha - 0.1f, 0.2f));
        }
        else
        {
            mFarTime = nowMs;
            mStyle->setAlpha(std::min(alpha + 0.1f, 0.8f));
        }
    }
    for (int s = 0; s < steps; ++s)
    {
        for (CablePoint& p : mPoints)
            p.ApplyBending();
        for (CablePoint& p : mPoints)
            p.ComputeForces(physics);
        for (CablePoint& p : mPoints)
            p.ComputeForces(physics);
        // Positions move in a pass of their own, after the forces of every point are known. The
        // forces are then cleared so the next substep starts from zero.
        for (CablePoint& p : mPoints)
        {
            p.mX = (params.mTimeStep * p.mVelocityX + kTiny) + p.mX - kTiny;
            p.mY = (params.mTimeStep * p.mVelocityY + kTiny) + p.mY - kTiny;
            p.mForceX = 0.0;
            p.mForceY = 0.0;
        }
    }
}

void Cable::RedrawIfMoved()
{
    int sum = 0;
    const std::vector<juce::Point<int>>& drawn = mStyle->GetDrawnPoints();
    for (std::size_t i = 0; i < mPoints.size() && i < drawn.size(); ++i)
    {
        const int a = static_cast<int>(mPoints[i].mY + 0.5) - drawn[i].y;
        const int b = static_cast<int>(mPoints[i].mX + 0.5) - drawn[i].x;
        // The root damps large distances: a point off by 1 pixel adds 1, by 4 adds 2, by 9 adds 3.
        // Ten points off by one pixel do not redraw yet; the eleventh does.
        sum += static_cast<int>(std::sqrt(static_cast<double>(std::abs(a) + std::abs(b))));
        if (sum > kRedrawThreshold)
        {
            mStyle->UpdatePath(mPoints);
            return;
        }
    }
}

void Cable::DragFreeEnd(double x, double y)
{
    if (mPoints.empty())
        return;
    CablePoint& last = mPoints.back();
    const int dx = static_cast<int>(x - last.mX);
    const int dy = static_cast<int>(y - last.mY);
    const double step = 1.0 / (kPointCount - 1);
    // Each inner point takes i/39 of the move in whole pixels: for 39 pixels, point 1 shifts by 1
    // and point 20 by 20. The fixed first point is left out.
    for (std::size_t i = 1; i + 1 < mPoints.size(); ++i)
    {
        mPoints[i].mX += static_cast<double>(dx * static_cast<int>(i)) * step;
        mPoints[i].mY += static_cast<double>(dy * static_cast<int>(i)) * step;
    }
    last.mX = x;
    last.mY = y;
}
} // namespace Veloran::JuceVeloranLib
