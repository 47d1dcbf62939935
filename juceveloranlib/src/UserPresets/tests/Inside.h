#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"

#include <cstdint>
#include <string>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PlaylistController>
{
    Veloran::JuceVeloranLib::PlaylistController& o;

    bool IsBusy() const { return o.mBusy; }
    const std::string& GetInstrumentKey() const { return o.mInstrumentKey; }
    std::int32_t GetProgramChangeSong() const { return o.mProgramChangeSong; }
};
