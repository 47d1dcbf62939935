#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::IPresetManager>
{
    Veloran::JuceVeloranLib::IPresetManager& o;

    Veloran::JuceVeloranLib::IPresetManager::SPresetState GetPresetState() const
    {
        std::lock_guard<std::mutex> lock(o.mStateMutex);
        return o.mState;
    }
    bool IsLoadingFromUndo() const { return o.mLoadingFromUndo; }
};
