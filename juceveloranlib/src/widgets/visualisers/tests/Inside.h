/*
 * Specialises TestAccess for both widgets so that tests can read private state through
 * Inside(widget), without public getters made for them.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/visualisers/Histogram.h"
#include "juceveloranlib/src/widgets/visualisers/TimeRuler.h"

#include <cstddef>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Histogram>
{
    Veloran::JuceVeloranLib::Histogram& o;

    // The index is unchecked and must lie between 0 and GetBarCount() - 1.
    float GetBarValue(int bar) const { return o.mValues[static_cast<std::size_t>(bar)]; }
    bool IsLocked(int bar) const { return o.mLocked[static_cast<std::size_t>(bar)]; }
    float GetZeroValue() const { return o.mZeroValue; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TimeRuler>
{
    Veloran::JuceVeloranLib::TimeRuler& o;

    float GetZoom() const { return o.mZoom; }
    int GetMaxZoom() const { return o.mMaxZoom; }
};
