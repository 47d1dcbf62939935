#pragma once

// What the tests read inside the wrapper's classes.

#include "basictools/TestAccess.h"
#include "vantrel/src/AudioThreadLog.h"
#include "vantrel/src/vst3/CHandleMidi.h"

#include <cstdint>

template <>
struct Veloran::TestAccess<AudioThreadLog>
{
    AudioThreadLog& o;

    std::uint64_t GetDropped() const { return o.mDropped.load(std::memory_order_relaxed); }
};

template <>
struct Veloran::TestAccess<MidiParamQueue>
{
    MidiParamQueue& o;

    std::uint64_t GetDropped() const { return o.mDropped.load(std::memory_order_relaxed); }
};
