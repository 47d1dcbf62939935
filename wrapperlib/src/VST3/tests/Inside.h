#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <cstddef>
#include <cstdint>

// Components derived for a test are read as their BaseController: Inside<BaseController>(c).
template <>
struct Veloran::TestAccess<Veloran::WrapperLib::BaseController>
{
    Veloran::WrapperLib::BaseController& o;

    std::size_t GetInternalParamCount(std::uint32_t slot) const
    {
        return slot < Veloran::WrapperLib::kSlotCount ? o.mSlotParams[slot].mInternal.size() : 0;
    }
};
