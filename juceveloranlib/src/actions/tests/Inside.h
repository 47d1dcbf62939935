#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/Animation.h"
#include "juceveloranlib/src/actions/TabbedGroup.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Animation>
{
    Veloran::JuceVeloranLib::Animation& o;

    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetComponent() const { return o.mComponent; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SlidingTabbedGroupControlled>
{
    Veloran::JuceVeloranLib::SlidingTabbedGroupControlled& o;

    int GetCurrentIndex() const { return o.mCurrent; }
};
