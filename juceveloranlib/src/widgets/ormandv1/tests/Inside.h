#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/ormandv1/BrowsableVelocityEditor.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::BrowsableVelocityEditor>
{
    Veloran::JuceVeloranLib::BrowsableVelocityEditor& o;

    int GetCurrentIndex() const { return o.mCurrentIndex; }
};
