#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/dialogs/MessageManager.h"

#include <string>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MessageManagerControlled>
{
    Veloran::JuceVeloranLib::MessageManagerControlled& o;

    const std::string& GetValueText() const { return o.mValueText; }
};
