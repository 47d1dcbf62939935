#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The shared settings of a hanging cable's simulation.
struct CablePhysics
{
    double mGravity = 0.0;
    double mDamping = 0.0;
    double mSpringStiffness = 0.0;
    double mTimeStep = 0.0;
    double mPointMass = 0.0;
    bool mPushAwayEnabled = false;
    double mPushAwayX = 0.0;
    double mPushAwayY = 0.0;
    double mPushAwayStrength = 0.0;
    double mPushAwayRadiusFactor = 0.0;
    double mSagScale = 0.0;
    double mSagCentreX = 0.0;
    double mSagCentreY = 0.0;
};

// One simulated point of a cable, in parent coordinates.
struct CablePoint
{
    double mForceX = 0.0;
    double mForceY = 0.0;
    double mAccelerationX = 0.0;
    double mAccelerationY = 0.0;
    double mGravityWeight = 1.0;
    double mBendingStiffness = 0.0;
    double mX = 0.0;
    double mY = 0.0;
    double mSagWeight = 0.0;
    double mVelocityX = 0.0;
    double mVelocityY = 0.0;
    double mMass = 0.0;
    double mInverseMass = 0.0;
    bool mMovable = true;
    CablePoint* mPrevious = nullptr;
    CablePoint* mNext = nullptr;

    // Sets the mass and its inverse (0 for a mass not above 1e-25).
    void SetMass(double mass);
    // Bending step: adds forces to the neighbours.
    void ApplyBending();
    // Force and velocity step.
    void ComputeForces(const CablePhysics& physics);
};

// Draws a cable dragged in the cable manager as a shaded tube through its
// simulated points. It takes no mouse clicks. Message thread.
class CableStyle : public DeclarativeUI::SmartComponent
{
public:
    // A component of an edge farther than this from the points is moved around them.
    static constexpr int kBoundsSlack = 5;
    // Space kept around the points.
    static constexpr int kMargin = 10;

    struct Stroke
    {
        float mWidth = 0.0f;
        // Entry of the colour table.
        unsigned mEntry = 0;
        // The widest stroke is half transparent.
        bool mHalfAlpha = false;
    };

    explicit CableStyle(const std::string& name, std::size_t pointCount = 40);
    ~CableStyle() override;

    // The thickness; the bounds stay.
    void SetWidth(int width) override;
    void PaintBackground(juce::Graphics& g) override;
    // Rounds the points, moves the component around them when needed, rebuilds the path and repaints.
    void UpdatePath(const std::vector<CablePoint>& points);

    // The strokes of a tube of thickness t, widest first.
    static std::vector<Stroke> StrokesFor(int thickness);

    int GetThickness() const { return static_cast<int>(mColours[257]); }
    std::array<std::uint32_t, 258>& GetColourTable() { return mColours; }
    const std::vector<juce::Point<int>>& GetDrawnPoints() const { return mDrawn; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    juce::Rectangle<int> SegmentBox(juce::Point<int> a, juce::Point<int> b) const;

    std::array<std::uint32_t, 258> mColours{};
    std::size_t mPointCount;
    std::vector<juce::Point<int>> mDrawn;
    juce::Path mPath;
};
} // namespace Veloran::JuceVeloranLib
