#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/actions/CustomablePresetParam.h"
#include "wrapperlib/src/actions/DiscreteParamSwapper.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <cstdint>

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::SamplesManager>
{
    Veloran::WrapperLib::SamplesManager& o;

    bool IsBusy() const { return o.mBusy; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::CustomablePresetParam>
{
    Veloran::WrapperLib::CustomablePresetParam& o;

    std::uint64_t GetNbItems() const { return o.mNbItems; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::DiscreteParamSwapper>
{
    Veloran::WrapperLib::DiscreteParamSwapper& o;

    std::int32_t GetCurrentIndex() const { return o.mCurrentIndex; }
};
