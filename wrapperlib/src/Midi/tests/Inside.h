#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Midi/OutputHWDisplay.h"

#include <mutex>
#include <string>

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::OutputHWDisplay>
{
    Veloran::WrapperLib::OutputHWDisplay& o;

    // The value text composed last.
    std::string GetValueText() const
    {
        std::lock_guard<std::mutex> lock(o.mMutex);
        return o.mValueText;
    }
};
