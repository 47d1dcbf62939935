#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SimpleFilledComponent.h"

#include <cstdint>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SimpleFilledComponent>
{
    Veloran::JuceVeloranLib::SimpleFilledComponent& o;

    std::int64_t GetRowCount() const { return o.mRowCount; }
};
