#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/tracers/CircularBandsViewer.h"
#include "juceveloranlib/src/widgets/tracers/StreamFeedbackTracer.h"

#include <mutex>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::CircularBandsViewer>
{
    Veloran::JuceVeloranLib::CircularBandsViewer& o;

    // The shape as the last frame built it.
    Veloran::JuceVeloranLib::CircularBandsViewer::Shape GetShape() const
    {
        std::lock_guard<std::mutex> lock(o.mShared);
        return o.mShape;
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::StreamFeedbackTracer>
{
    Veloran::JuceVeloranLib::StreamFeedbackTracer& o;

    float GetSampleRate() const { return o.mSampleRate; }
};
