#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <algorithm>

namespace Veloran::WrapperLib
{
namespace
{
constexpr ParamId kNoParam = 0xFFFFFFFFu;
}

float ParamMappingEntry::Apply(float sourceValue) const
{
    const float value = mMin + (mMax - mMin) * sourceValue;
    return std::clamp(value, 0.0f, 1.0f);
}

ParamMappingMgr::ParamMappingMgr()
{
    for (auto& flag : mSlotSelected)
        flag.store(0, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(mEditMutex);
    Publish(std::make_unique<Table>());
}

ParamMappingMgr::~ParamMappingMgr() = default;

void ParamMappingMgr::SetSlotSelected(std::uint32_t slot, bool selected)
{
    if (slot < mSlotSelected.size())
        mSlotSelected[slot].store(selected ? 1 : 0, std::memory_order_relaxed);
}

bool ParamMappingMgr::IsSlotSelected(std::uint32_t slot) const
{
    return slot < mSlotSelected.size() && mSlotSelected[slot].load(std::memory_order_relaxed) != 0;
}

bool ParamMappingMgr::IsAnySlotSelected() const
{
    for (const auto& flag : mSlotSelected)
    {
        if (flag.load(std::memory_order_relaxed) != 0)
            return true;
    }
    return false;
}

void ParamMappingMgr::Publish(std::unique_ptr<Table> table)
{
    mTable.store(table.get(), std::memory_order_release);
    mTables.push_back(std::move(table));
}

void ParamMappingMgr::RebuildTargets(Table& table)
{
    table.mByTarget.clear();
    for (const auto& [macro, links] : table.mByMacro)
    {
        for (std::size_t i = 0; i < links.size(); ++i)
        {
            // The lowest macro id wins so that the answer does not depend on hash order.
            auto found = table.mByTarget.find(links[i].mTargetId);
            if (found == table.mByTarget.end() || macro < found->second.first)
                table.mByTarget[links[i].mTargetId] = {macro, i};
        }
    }
}

bool ParamMappingMgr::AddMapping(const ParamMappingEntry& entry)
{
    if (entry.mMacroId == kNoParam || entry.mTargetId == kNoParam)
        return false;
    std::lock_guard<std::mutex> lock(mEditMutex);
    auto table = std::make_unique<Table>(*Current());
    auto& links = table->mByMacro[entry.mMacroId];
    auto same = std::find_if(links.begin(), links.end(),
                             [&](const ParamMappingEntry& link) { return link.mTargetId == entry.mTargetId; });
    ParamMappingEntry stored = entry;
    const auto base = table->mBaseValues.find(entry.mTargetId);
    if (base != table->mBaseValues.end())
        stored.mBaseValue = base->second;
    else
        table->mBaseValues[entry.mTargetId] = entry.mBaseValue;
    if (same != links.end())
        *same = stored;
    else
        links.push_back(stored);
    RebuildTargets(*table);
    Publish(std::move(table));
    return true;
}

bool ParamMappingMgr::RemoveMapping(ParamId macroId, ParamId targetId)
{
    std::lock_guard<std::mutex> lock(mEditMutex);
    const Table* current = Current();
    const auto found = current->mByMacro.find(macroId);
    if (found == current->mByMacro.end())
        return false;
    auto table = std::make_unique<Table>(*current);
    auto& links = table->mByMacro[macroId];
    const auto before = links.size();
    links.erase(std::remove_if(links.begin(), links.end(),
                               [&](const ParamMappingEntry& link) { return link.mTargetId == targetId; }),
                links.end());
    if (links.size() == before)
        return false;
    if (links.empty())
        table->mByMacro.erase(macroId);
    RebuildTargets(*table);
    Publish(std::move(table));
    return true;
}

void ParamMappingMgr::SetMappingBaseValue(ParamId targetId, float value)
{
    std::lock_guard<std::mutex> lock(mEditMutex);
    auto table = std::make_unique<Table>(*Current());
    table->mBaseValues[targetId] = value;
    for (auto& [macro, links] : table->mByMacro)
    {
        for (ParamMappingEntry& link : links)
        {
            if (link.mTargetId == targetId)
                link.mBaseValue = value;
        }
    }
    Publish(std::move(table));
}

void ParamMappingMgr::ClearMappings()
{
    std::lock_guard<std::mutex> lock(mEditMutex);
    Publish(std::make_unique<Table>());
}

bool ParamMappingMgr::FindMappingOfParam(ParamId id, ParamMappingEntry& outEntry) const
{
    const Table* table = Current();
    const auto asMacro = table->mByMacro.find(id);
    if (asMacro != table->mByMacro.end() && !asMacro->second.empty())
    {
        outEntry = asMacro->second.front();
        return true;
    }
    const auto asTarget = table->mByTarget.find(id);
    if (asTarget == table->mByTarget.end())
        return false;
    outEntry = table->mByMacro.at(asTarget->second.first)[asTarget->second.second];
    return true;
}

bool ParamMappingMgr::IsMacroParam(ParamId id) const
{
    const Table* table = Current();
    return table->mByMacro.find(id) != table->mByMacro.end();
}

bool ParamMappingMgr::IsMappedParam(ParamId id) const
{
    const Table* table = Current();
    return table->mByTarget.find(id) != table->mByTarget.end();
}

bool ParamMappingMgr::LoadMappingCacheEntry(ParamId targetId, ParamMappingCacheEntry& inOutEntry) const
{
    if (inOutEntry.mLoaded && inOutEntry.mTargetId == targetId)
        return true;
    const Table* table = Current();
    const auto asTarget = table->mByTarget.find(targetId);
    if (asTarget == table->mByTarget.end())
        return false;
    const auto base = table->mBaseValues.find(targetId);
    inOutEntry.mLoaded = true;
    inOutEntry.mTargetId = targetId;
    inOutEntry.mCurrentValue = base != table->mBaseValues.end() ? base->second : 0.0f;
    return true;
}

std::size_t ParamMappingMgr::ExpandMacro(ParamId macroId, float value, std::vector<ParamTargetValue>& outTargets) const
{
    outTargets.clear();
    const Table* table = Current();
    const auto found = table->mByMacro.find(macroId);
    if (found == table->mByMacro.end())
        return 0;
    std::size_t dropped = 0;
    for (const ParamMappingEntry& link : found->second)
    {
        if (outTargets.size() >= outTargets.capacity())
        {
            ++dropped;
            continue;
        }
        outTargets.emplace_back(link.mTargetId, link.Apply(value));
    }
    return dropped;
}
} // namespace Veloran::WrapperLib
