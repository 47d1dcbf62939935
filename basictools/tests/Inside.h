#pragma once

// What the tests read inside this folder's classes.

#include "basictools/PerfLogger.h"
#include "basictools/TestAccess.h"
#include "basictools/math/mapping/PotardMapping.h"

template <>
struct Veloran::TestAccess<Veloran::PerfProbe>
{
    Veloran::PerfProbe& o;

    bool IsEnabled() const { return o.mEnabled; }
};

template <>
struct Veloran::TestAccess<Veloran::MappingTools::InversePotardMapping>
{
    Veloran::MappingTools::InversePotardMapping& o;

    float GetMin() const { return o.mMin; }
    float GetMax() const { return o.mMax; }
};
