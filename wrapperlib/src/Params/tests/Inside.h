#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Params/BaseParameter.h"

#include <string>

// Derived parameters are read as their BaseParameter: Inside<BaseParameter>(p).
template <>
struct Veloran::TestAccess<Veloran::WrapperLib::BaseParameter>
{
    Veloran::WrapperLib::BaseParameter& o;

    const std::string& GetUnit() const { return o.mUnit; }
};
