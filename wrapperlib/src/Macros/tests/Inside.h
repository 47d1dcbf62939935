#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <cstddef>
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

    // A configuration handed over in place of the resources folder's files.
    void SetConfig(Veloran::WrapperLib::ParamMappingConfig config) const { o.mConfig = std::move(config); }
    void SetCurrentSlot(std::int32_t slot) const { o.mCurrentSlot = slot; }
    // A fixed link's destination base value, published at once.
    void SetMappingBaseValue(Veloran::WrapperLib::ParamId targetId, float value) const
    {
        bool found = false;
        for (auto& [key, base] : o.mFixedBaseValues)
        {
            if (key == targetId)
            {
                base = value;
                found = true;
            }
        }
        if (!found)
            o.mFixedBaseValues.emplace_back(targetId, value);
        o.SetBaseValue(o.mBaseValues, static_cast<std::int32_t>(targetId), value);
        o.PublishEvaluation();
    }
    // Frees the evaluation tables no reader holds any more; how many.
    std::size_t ReclaimEvaluations() const { return o.mPublisher.Reclaim(); }
};
