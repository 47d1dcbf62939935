#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "demoengine/DemoProcessor.h"

template <>
struct Veloran::TestAccess<Veloran::DemoEngine::DemoProcessor>
{
    Veloran::DemoEngine::DemoProcessor& o;

    const Veloran::DemoEngine::DemoSynth& GetSynth() const { return o.mSynth; }
};
