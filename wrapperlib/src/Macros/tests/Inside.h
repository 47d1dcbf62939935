#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Macros/ParamMappingConfig.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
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
    // A fixed link from a macro to a target, replacing one between the same
    // two; false when either is missing.
    bool AddMapping(const Veloran::WrapperLib::ParamMappingEntry& entry)
    {
        if (entry.mMacroId == Veloran::WrapperLib::kNoParamId || entry.mTargetId == Veloran::WrapperLib::kNoParamId)
            return false;
        auto same = std::find_if(o.mFixedLinks.begin(), o.mFixedLinks.end(), [&](const auto& link) {
            return link.mMacroId == entry.mMacroId && link.mTargetId == entry.mTargetId;
        });
        if (same != o.mFixedLinks.end())
            *same = entry;
        else
            o.mFixedLinks.push_back(entry);
        o.PublishEvaluation();
        return true;
    }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::ParamMappingConfigReader>
{
    Veloran::WrapperLib::ParamMappingConfigReader& o;

    // LoadConfig over the text of a main file (no per-instrument files).
    bool LoadConfigFromText(std::string text, Veloran::WrapperLib::ParamMappingConfig& config)
    {
        return o.LoadMain([&text](Veloran::WrapperLib::ParamMappingConfig&) { return std::move(text); }, config);
    }
    // The error of the last load that failed; empty after one that went well.
    const std::string& GetLastError() const { return o.mLastError; }
};
