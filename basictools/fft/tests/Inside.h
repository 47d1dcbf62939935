#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "basictools/fft/FFTHelper.h"

template <>
struct Veloran::TestAccess<Veloran::FFTHelper>
{
    Veloran::FFTHelper& o;

    uint64_t GetSize() const { return o.mSize; }
};
