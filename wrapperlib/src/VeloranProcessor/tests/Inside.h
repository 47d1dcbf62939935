#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"

#include <string>

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::ContentLoader>
{
    Veloran::WrapperLib::ContentLoader& o;

    const std::string& GetHostApplicationName() const { return o.mHostApplicationName; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::PlugInsMixer>
{
    Veloran::WrapperLib::PlugInsMixer& o;

    float GetSampleRate() const { return o.mSampleRate; }
};
