#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <cstdint>
#include <utility>
#include <vector>

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::ParamMappingMgr>
{
    Veloran::WrapperLib::ParamMappingMgr& o;

    const std::vector<std::pair<std::int32_t, float>>& GetBaseValues() const { return o.mBaseValues; }
    const Veloran::WrapperLib::SlotMappingData& GetPendingSlot(std::uint32_t slot) const
    {
        return o.mPendingSlots.at(slot);
    }
    bool IsTwoPartButtonsHeld() const { return o.mTwoPartButtonsHeld; }
    // The component's view that the manager works through (the component's mapping host).
    Veloran::WrapperLib::IParamMappingHost* GetHost() const { return o.mHost; }
};
