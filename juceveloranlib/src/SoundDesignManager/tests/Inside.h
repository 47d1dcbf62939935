#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoundDesignManager::ControllerSoundDesigner>
{
    Veloran::JuceVeloranLib::SoundDesignManager::ControllerSoundDesigner& o;

    bool IsPresetHostPack() const { return o.mPresetHostPack; }
};
