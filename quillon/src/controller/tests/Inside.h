#pragma once

// What the tests read inside the classes the editor tests drive.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/GUI/ComputerKeyboard.h"

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::ComputerKeyboard>
{
    Veloran::WrapperLib::ComputerKeyboard& o;

    bool IsEnabled() const { return o.mEnabled; }
};
