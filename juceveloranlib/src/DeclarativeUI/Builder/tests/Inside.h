#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/MultiLoader/PresetMultiLoaderComponent.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PresetMultiLoaderComponent>
{
    Veloran::JuceVeloranLib::PresetMultiLoaderComponent& o;

    const std::vector<Veloran::JuceVeloranLib::MultiLoaderVoice>& GetVoices() const { return o.mVoices; }
    std::int32_t GetCurrentGroup() const { return o.mCurrentGroup; }
};
