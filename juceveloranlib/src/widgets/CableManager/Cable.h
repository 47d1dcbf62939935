#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The patch bay's ropes. Their own namespace: the cable tube of the layout
// actions has a drawing class of the same name, and both go into the bundle.
namespace PatchBay
{
// The simulation settings of the cables of one patch bay.
struct CableParams
{
    double mGravity = 500.0;
    // Read from the GUI XML and kept; the rope does not use it.
    double mSpringDamping = 2.0;
    double mAirDamping = 0.04;
    double mSpringStrength = 15.0;
    double mTimeStep = 0.01;
    double mMass = 0.01;
    bool mFingerActive = true;
    double mFingerX = -40.0;
    double mFingerY = -40.0;
    double mFingerStrength = 50.0;
    double mFingerSize = 20.0;
    // Read from the GUI XML and kept; the rope does not use it.
    double mCableTension = 1.3;
};

class Cable;

// One point mass of a rope, in the patch bay's coordinates.
struct RopePoint
{
    double mForceX = 0.0;
    double mForceY = 0.0;
    double mGravityFactor = 1.0;
    double mX = 0.0;
    double mY = 0.0;
    double mVx = 0.0;
    double mVy = 0.0;
    double mMass = 0.0;
    double mInverseMass = 0.0;
    bool mMovable = true;
    RopePoint* mPrevious = nullptr;
    RopePoint* mNext = nullptr;
    Cable* mOwner = nullptr;

    // Springs to both neighbours, air damping, gravity and the finger's push.
    void UpdateVelocity(const CableParams& params);
};

// The drawing of a cable: its stroked path between the rounded points, in a
// component that follows the rope's bounding box and lets clicks through to
// the jacks under it.
class CableStyle : public DeclarativeUI::SmartComponent
{
public:
    static constexpr int kPointCount = 40;

    explicit CableStyle(const std::string& name);

    // The line width.
    void SetWidth(int width) override;
    void PaintBackground(juce::Graphics& g) override;
    // Stores the rounded points (patch bay coordinates), follows them with the
    // bounds and rebuilds the path.
    void UpdatePath(const std::vector<RopePoint>& points);

    std::array<juce::Colour, 256> mColours{};
    int mLineWidth = 5;
    std::array<juce::Point<int>, kPointCount> mRoundedPoints{};
    juce::Path mPath;
    // Paths rebuilt since creation.
    int mPathBuilds = 0;
};

// A soft rope of 40 points between two ends, advanced by the patch bay's
// timer; re-stroked only when its points moved noticeably.
class Cable
{
public:
    static constexpr int kPointCount = CableStyle::kPointCount;

    Cable(const std::string& name, const CableParams* params, juce::Point<double> start, juce::Point<double> end);
    Cable(const Cable&) = delete;
    Cable& operator=(const Cable&) = delete;

    // A straight rope at rest from the first point to the last.
    void ResetRope(double x0, double y0, double x1, double y1);
    // The colour table, from dark (entry 0) to light (entry 255).
    void SetColour(juce::Colour base);
    // Advances to nowMs (a steady clock in milliseconds) and fades the cable
    // near a still mouse.
    void Step(std::int32_t nowMs);
    void RedrawIfMoved();
    // The drag: the last point goes to the pointer, the inner ones follow in proportion.
    void DragFreeEnd(double x, double y);

    CableStyle& GetComponent() { return *mStyle; }
    const std::vector<RopePoint>& GetPoints() const { return mPoints; }
    void SetMousePressed(bool pressed) { mMousePressed = pressed; }
    // Steps run by the last Step.
    int GetLastStepCount() const { return mLastStepCount; }

private:
    void LinkPoints();

    std::unique_ptr<CableStyle> mStyle;
    std::vector<RopePoint> mPoints;
    const CableParams* mParams;
    std::int32_t mLastStepTime = 0;
    std::int32_t mFarTime = 0;
    bool mMousePressed = false;
    int mLastStepCount = 0;
};
} // namespace PatchBay

using PatchBay::Cable;
using PatchBay::CableParams;
using PatchBay::RopePoint;
} // namespace Veloran::JuceVeloranLib
