#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/PresetDatabasePopulation.h"
#include "juceveloranlib/src/PresetBrowser/SmartFilledController.h"

#include <string>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SmartFilledController>
{
    Veloran::JuceVeloranLib::SmartFilledController& o;

    const std::string& GetDisplayName() const { return o.mDisplayName; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PresetDatabasePopulationTask>
{
    Veloran::JuceVeloranLib::PresetDatabasePopulationTask& o;

    float GetProgress() const { return o.mFlags.mProgress.load(); }
};
