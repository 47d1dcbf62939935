#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"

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

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PresetWriteFaults>
{
    using Faults = Veloran::JuceVeloranLib::PresetWriteFaults;

    // Makes every preset write fail at the stages the hook answers true for;
    // null for none.
    static void SetHook(Faults::Hook hook) { Faults::sHook.store(hook, std::memory_order_release); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TemporaryFileNumbers>
{
    // The number the next temporary file takes first.
    static unsigned Next() { return Veloran::JuceVeloranLib::TemporaryFileNumbers::sNext.load(); }
    static void SetNext(unsigned next) { Veloran::JuceVeloranLib::TemporaryFileNumbers::sNext.store(next); }
};
