#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLContextHolder.h"

#include <mutex>
#include <string>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::OpenGLContextHolder>
{
    Veloran::JuceVeloranLib::DeclarativeUI::OpenGLContextHolder& o;

    // The version text read on the render thread (message thread, after acceptance or refusal).
    std::string GetVersionText() const
    {
        std::lock_guard<std::mutex> lock(o.mVersionMutex);
        return o.mVersion.value_or(std::string());
    }
};
