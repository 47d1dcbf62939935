#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"

#include <cstdint>
#include <functional>
#include <string>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PlaylistController>
{
    Veloran::JuceVeloranLib::PlaylistController& o;

    bool IsBusy() const { return o.mBusy; }
    const std::string& GetInstrumentKey() const { return o.mInstrumentKey; }
    std::int32_t GetProgramChangeSong() const { return o.mProgramChangeSong; }
    // The legacy projects' folder is below it; empty: the Resources folder.
    void SetResourcesFolder(const std::string& folder) { o.mResourcesFolder = folder; }
    // Where the legacy projects' backup goes; empty: the user's data folder.
    void SetUserFolder(const std::string& folder) { o.mUserFolder = folder; }
    // Stops the legacy migration or a bundle import at the steps the hook
    // answers true for.
    void SetFaultHook(std::function<bool(const std::string&)> hook) { o.mFaultHook = std::move(hook); }
};
