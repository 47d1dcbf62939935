#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"
#include "juceveloranlib/src/SoundDesignManager/SpellChecker.h"

#include <memory>
#include <utility>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoundDesignManager::ControllerSoundDesigner>
{
    Veloran::JuceVeloranLib::SoundDesignManager::ControllerSoundDesigner& o;

    bool IsPresetHostPack() const { return o.mPresetHostPack; }
    // Replaces the spell checker (null switches spelling off).
    void SetSpellChecker(std::unique_ptr<Veloran::JuceVeloranLib::SoundDesignManager::SpellChecker> checker) const
    {
        o.mSpellChecker = std::move(checker);
    }
};
