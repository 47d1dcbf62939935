#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Macros/ParamMappingConfig.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <algorithm>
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
