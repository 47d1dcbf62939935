#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/ParameterUndoableChange.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/PresetUndoableChange.h"
#include "wrapperlib/src/UndoSystem.h"

#include <cstddef>
#include <mutex>
#include <string>

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::AsyncPresetLoader>
{
    Veloran::WrapperLib::AsyncPresetLoader& o;

    // A copy of the pending request, taken under the request lock.
    Veloran::JuceVeloranLib::PresetToLoadInfo GetPendingRequest() const
    {
        std::lock_guard<std::mutex> lock(o.mRequestMutex);
        return o.mPresetToLoadInfo;
    }
    std::string GetLastLoadedPath() const
    {
        std::lock_guard<std::mutex> lock(o.mRequestMutex);
        return o.mLastLoadedPath;
    }
    // No load handed over nor running.
    bool IsIdle() const { return !o.mWorkPending.load() && !o.mBusy.load(); }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::ParameterUndoableChange>
{
    Veloran::WrapperLib::ParameterUndoableChange& o;

    const Veloran::WrapperLib::ParamValue& GetValueBefore() const { return o.mValueBefore; }
    const Veloran::WrapperLib::ParamValue& GetValueAfter() const { return o.mValueAfter; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::PresetUndoableChange>
{
    Veloran::WrapperLib::PresetUndoableChange& o;

    // The current preset's name as the browser showed it before and after the load.
    const std::string& GetNameBefore() const { return o.mNameBefore; }
    const std::string& GetNameAfter() const { return o.mNameAfter; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::PresetManager>
{
    Veloran::WrapperLib::PresetManager& o;

    // A copy of the statistics record (message thread).
    nlohmann::json GetStatsRecord() const { return o.mStats; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::SlotControllerRouting>
{
    Veloran::WrapperLib::SlotControllerRouting& o;

    const Veloran::WrapperLib::SlotControllerRouting::RouteMap& GetRoutes() const { return o.mRoutes; }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::UndoSystem>
{
    Veloran::WrapperLib::UndoSystem& o;

    // Transaction 1 is the oldest; 0 (the initial state) and past the newest give none.
    const Veloran::WrapperLib::UndoTransaction* GetTransaction(std::size_t index) const
    {
        if (index == 0 || index > o.mTransactions.size())
            return nullptr;
        return o.mTransactions[index - 1].get();
    }
};

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::UndoTransaction>
{
    Veloran::WrapperLib::UndoTransaction& o;

    std::size_t GetNbChanges() const { return o.mChanges.size(); }
    const Veloran::WrapperLib::UndoableChange& GetChange(std::size_t index) const { return *o.mChanges[index]; }
    int GetAppliedCount() const { return o.mAppliedCount; }
};
