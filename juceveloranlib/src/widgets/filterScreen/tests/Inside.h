#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/filterScreen/IFilterScreen.h"

#include <mutex>
#include <vector>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::IFilterScreen>
{
    Veloran::JuceVeloranLib::IFilterScreen& o;

    // Builds the curve now when it is due; the points (x in samples, y in pixels from the bottom).
    std::vector<juce::Point<float>> GetCurvePoints() const
    {
        std::lock_guard<std::recursive_mutex> lock(o.mLock);
        if (o.mGeometryDirty || o.mStrokeVertices.empty())
            o.BuildGeometry();
        return o.mPoints;
    }
};
