#include "juceveloranlib/src/widgets/CableManager/Cable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib::PatchBay
{
namespace
{
constexpr double kTiny = 1e-50;
constexpr int kRedrawThreshold = 10;
constexpr int kBoundsMargin = 10;
constexpr int kBoundsTolerance = 5;
} // namespace

void RopePoint::UpdateVelocity(const CableParams& params)
{
    if (!mMovable || mPrevious == nullptr || mNext == nullptr)
        return;
    const double k = params.mSpringStrength;
    double fx = k * (mPrevious->mX - mX) + k * (mNext->mX - mX) - params.mAirDamping * mVx;
    double fy = k * (mPrevious->mY - mY) + k * (mNext->mY - mY) - params.mAirDamping * mVy;
    fy += mGravityFactor * params.mGravity * mMass;
    if (params.mFingerActive)
    {
        const double reach =
            params.mFingerSize * std::sqrt(std::abs(mPrevious->mY - mNext->mY) + std::abs(mPrevious->mX - mNext->mX));
        const double dx = mX - params.mFingerX;
        const double dy = mY - params.mFingerY;
        const double squared = dx * dx + dy * dy;
        if (squared > 1e-25 && squared < reach * reach)
        {
            const double d = std::sqrt(squared);
            const double push = params.mFingerStrength * (1.0 - d / reach);
            fx += push * dx / d;
            fy += push * dy / d;
        }
    }
    mForceX = fx;
    mForceY = fy;
    mVx += mInverseMass * fx * params.mTimeStep;
    mVy += mInverseMass * fy * params.mTimeStep;
}

CableStyle::CableStyle(const std::string& name) : SmartComponent(name)
{
    setInterceptsMouseClicks(false, false);
}

void CableStyle::SetWidth(int width)
{
    mLineWidth = width;
    repaint();
}

void CableStyle::PaintBackground(juce::Graphics& g)
{
    if (mPath.isEmpty())
        return;
    const int strokes = std::max(1, (mLineWidth + 1) / 2);
    for (int i = 0; i < strokes; ++i)
    {
        const float thickness = 2.0f / 3.0f * static_cast<float>(mLineWidth) - static_cast<float>(i);
        if (thickness <= 0.0f)
            break;
        // Outside dark and half transparent, lighter towards the middle.
        const int entry = strokes > 1 ? i * 255 / (strokes - 1) : 255;
        juce::Colour colour = mColours[static_cast<std::size_t>(entry)];
        if (i == 0)
            colour = colour.withAlpha(static_cast<std::uint8_t>(128));
        g.setColour(colour);
        g.strokePath(mPath,
                     juce::PathStrokeType(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void CableStyle::UpdatePath(const std::vector<RopePoint>& points)
{
    if (points.empty())
        return;
    int left = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
    int bottom = std::numeric_limits<int>::min();
    const std::size_t n = std::min<std::size_t>(points.size(), mRoundedPoints.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        const juce::Point<int> p(static_cast<int>(points[i].mX + 0.5), static_cast<int>(points[i].mY + 0.5));
        mRoundedPoints[i] = p;
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    const juce::Rectangle<int> box =
        juce::Rectangle<int>(left, top, right - left, bottom - top).expanded(kBoundsMargin + mLineWidth);
    const juce::Rectangle<int> old = getBounds();
    if (std::abs(box.getX() - old.getX()) > kBoundsTolerance || std::abs(box.getY() - old.getY()) > kBoundsTolerance ||
        std::abs(box.getRight() - old.getRight()) > kBoundsTolerance ||
        std::abs(box.getBottom() - old.getBottom()) > kBoundsTolerance)
        setBounds(box);
    mPath.clear();
    const juce::Point<float> origin = getPosition().toFloat();
    mPath.startNewSubPath(mRoundedPoints[0].toFloat() - origin);
    for (std::size_t i = 1; i < n; ++i)
        mPath.lineTo(mRoundedPoints[i].toFloat() - origin);
    ++mPathBuilds;
    repaint();
}

Cable::Cable(const std::string& name, const CableParams* params, juce::Point<double> start, juce::Point<double> end)
    : mStyle(std::make_unique<CableStyle>(name)), mParams(params)
{
    ResetRope(start.x, start.y, end.x, end.y);
}

void Cable::LinkPoints()
{
    for (std::size_t i = 0; i < mPoints.size(); ++i)
    {
        mPoints[i].mPrevious = i > 0 ? &mPoints[i - 1] : nullptr;
        mPoints[i].mNext = i + 1 < mPoints.size() ? &mPoints[i + 1] : nullptr;
        mPoints[i].mOwner = this;
    }
    if (!mPoints.empty())
    {
        mPoints.front().mMovable = false;
        mPoints.back().mMovable = false;
    }
}

void Cable::ResetRope(double x0, double y0, double x1, double y1)
{
    mPoints.clear();
    mPoints.resize(kPointCount);
    const double step = 1.0 / (kPointCount - 1);
    for (int i = 0; i < kPointCount; ++i)
    {
        RopePoint& p = mPoints[static_cast<std::size_t>(i)];
        p.mX = (x1 - x0) * i * step + x0;
        p.mY = (y1 - y0) * i * step + y0;
        p.mMass = mParams->mMass;
        p.mInverseMass = p.mMass <= 1e-25 ? 0.0 : 1.0 / p.mMass;
    }
    LinkPoints();
}

void Cable::SetColour(juce::Colour base)
{
    const juce::Colour light = base.withMultipliedBrightness(2.0f).withMultipliedSaturation(0.5f);
    const juce::Colour dark = base.withMultipliedBrightness(0.5f);
    for (int i = 0; i < 256; ++i)
    {
        const float f = static_cast<float>(255 - i) * 0.003921569f;
        const auto channel = [f](std::uint8_t l, std::uint8_t d) {
            return static_cast<std::uint8_t>(static_cast<int>(l) -
                                             static_cast<int>(static_cast<float>(static_cast<int>(l) - d) * f));
        };
        mStyle->mColours[static_cast<std::size_t>(i)] =
            juce::Colour(channel(light.getRed(), dark.getRed()), channel(light.getGreen(), dark.getGreen()),
                         channel(light.getBlue(), dark.getBlue()), light.getAlpha());
    }
    mStyle->repaint();
}

void Cable::Step(std::int32_t nowMs)
{
    const std::int32_t elapsed =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(nowMs) - static_cast<std::uint32_t>(mLastStepTime));
    const int steps = std::clamp(static_cast<int>(static_cast<double>(elapsed) * 0.1), 1, 100);
    mLastStepTime = nowMs;
    mLastStepCount = steps;
    const CableParams& params = *mParams;
    if (!params.mFingerActive && !mMousePressed && !mPoints.empty())
    {
        float nearest = 2147483648.0f;
        for (const RopePoint& p : mPoints)
            nearest = std::min(nearest, static_cast<float>(std::hypot(p.mX - params.mFingerX, p.mY - params.mFingerY)));
        const auto squaredTo = [&](const RopePoint& p) {
            const double dx = p.mX - params.mFingerX;
            const double dy = p.mY - params.mFingerY;
            return dx * dx + dy * dy;
        };
        const bool near =
            nearest < params.mFingerStrength && squaredTo(mPoints.front()) > 400.0 && squaredTo(mPoints.back()) > 400.0;
        const float alpha = mStyle->getAlpha();
        if (near)
        {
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
        for (RopePoint& p : mPoints)
            p.UpdateVelocity(params);
        for (RopePoint& p : mPoints)
            p.UpdateVelocity(params);
        for (RopePoint& p : mPoints)
        {
            p.mX = (params.mTimeStep * p.mVx + kTiny) + p.mX - kTiny;
            p.mY = (params.mTimeStep * p.mVy + kTiny) + p.mY - kTiny;
            p.mForceX = 0.0;
            p.mForceY = 0.0;
        }
    }
}

void Cable::RedrawIfMoved()
{
    int sum = 0;
    for (std::size_t i = 0; i < mPoints.size() && i < mStyle->mRoundedPoints.size(); ++i)
    {
        const int a = static_cast<int>(mPoints[i].mY + 0.5) - mStyle->mRoundedPoints[i].y;
        const int b = static_cast<int>(mPoints[i].mX + 0.5) - mStyle->mRoundedPoints[i].x;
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
    RopePoint& last = mPoints.back();
    const int dx = static_cast<int>(x - last.mX);
    const int dy = static_cast<int>(y - last.mY);
    const double step = 1.0 / (kPointCount - 1);
    for (std::size_t i = 1; i + 1 < mPoints.size(); ++i)
    {
        mPoints[i].mX += static_cast<double>(dx * static_cast<int>(i)) * step;
        mPoints[i].mY += static_cast<double>(dy * static_cast<int>(i)) * step;
    }
    last.mX = x;
    last.mY = y;
}
} // namespace Veloran::JuceVeloranLib::PatchBay
