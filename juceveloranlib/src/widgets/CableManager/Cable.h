#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/CableStyle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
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

// A soft rope of 40 points between two ends, advanced by the patch bay's
// timer; re-stroked only when its points moved noticeably. Its points and
// their drawing are the layout actions' cable (CablePoint, CableStyle).
class Cable
{
public:
    static constexpr int kPointCount = 40;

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
    void SetMousePressed(bool pressed) { mMousePressed = pressed; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void LinkPoints();

    std::unique_ptr<CableStyle> mStyle;
    std::vector<CablePoint> mPoints;
    const CableParams* mParams;
    std::int32_t mLastStepTime = 0;
    std::int32_t mFarTime = 0;
    bool mMousePressed = false;
};
} // namespace Veloran::JuceVeloranLib
