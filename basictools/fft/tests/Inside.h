#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "basictools/fft/FFTHelper.h"

#include <cstdint>

template <>
struct Veloran::TestAccess<Veloran::FFTHelper>
{
    Veloran::FFTHelper& o;

    // log2 of the prepared transform length, -1 when nothing is prepared.
    int GetOrder() const { return o.mOrder; }
    // The prepared transform length (1 << order), 0 when nothing is prepared.
    uint64_t GetTransformLength() const { return o.mOrder < 0 ? 0 : (uint64_t{1} << o.mOrder); }
    uint64_t GetSize() const { return o.mSize; }
};
