#include "basictools/CSingleton.h"
#include "basictools/Log.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/ParamMappingMgrInternal.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Veloran::WrapperLib
{
using namespace MappingDetail;

std::string ParamMappingMgr::GetDefaultMacroName(std::size_t macroIndex)
{
    static const char* const kNames[] = {"Brightness", "Timbre", "Time", "Movement"};
    if (macroIndex < 4)
        return kNames[macroIndex];
    return "Macro " + std::to_string(macroIndex + 1);
}

bool ParamMappingMgr::GenerateDefaultMacros(int mode, std::optional<std::int32_t> macroIndex)
{
    EditScope scope(*this);
    const std::int32_t savedCurrent = mCurrentSlot;
    const std::int32_t savedSelected = mSelectedSlot;
    mCurrentSlot = 0;
    mSelectedSlot = 0;
    const std::size_t count = mSlots[0].mMacroParamIds.size();
    std::size_t first = 0;
    std::size_t last = count;
    if (macroIndex)
    {
        if (*macroIndex < 0 || static_cast<std::size_t>(*macroIndex) >= count)
        {
            VLOG("common", kLogError, "Trying to generate macro at ", *macroIndex);
            mCurrentSlot = savedCurrent;
            mSelectedSlot = savedSelected;
            return false;
        }
        first = static_cast<std::size_t>(*macroIndex);
        last = first + 1;
    }
    for (std::size_t d = first; d < last; ++d)
    {
        SelectMacroForEditing(static_cast<std::int32_t>(d));
        const std::string name = GetDefaultMacroName(d);
        bool hasDestinations = false;
        if (const MappingFamily* family = FindMacroFamily(mSlots[0], d))
            hasDestinations = std::any_of(family->mMappingParamIds.begin(), family->mMappingParamIds.end(),
                                          [&](std::int32_t id) { return ReadStoredTarget(id) != kNoParam; });
        if (mode == 1 || !hasDestinations)
        {
            mCurrentSlot = 1;
            const std::int32_t g = FindPartMacroTarget(static_cast<std::int32_t>(d));
            mCurrentSlot = 0;
            AssignToSelectedMacro(g);
            if (d < mSlots[0].mMacroNameParamIds.size())
                WriteData(kMappingSourceRelated, mSlots[0].mMacroNameParamIds[d], name.data(), name.size());
        }
        if (mode == 2 || !hasDestinations)
        {
            mCurrentSlot = 2;
            const std::int32_t g = FindPartMacroTarget(static_cast<std::int32_t>(d));
            mCurrentSlot = 0;
            AssignToSelectedMacro(g);
        }
    }
    mCurrentSlot = savedCurrent;
    mSelectedSlot = savedSelected;
    return true;
}

std::int32_t ParamMappingMgr::FindPartMacroTarget(std::int32_t macroIndex)
{
    const auto hw = mSlots[0].mFamilies.find(kHardwareFamily);
    if (hw == mSlots[0].mFamilies.end() || macroIndex < 0 ||
        static_cast<std::size_t>(macroIndex) >= mSlots[0].mMacroParamIds.size())
        return kNoParam;
    const std::int32_t m = mSlots[0].mMacroParamIds[static_cast<std::size_t>(macroIndex)];
    std::size_t i = 0;
    for (; i < hw->second.mMappingParamIds.size(); ++i)
    {
        if (ReadStoredTarget(hw->second.mMappingParamIds[i]) == m)
            break;
    }
    if (i == hw->second.mMappingParamIds.size() || mCurrentSlot < 0 || mCurrentSlot >= 3)
        return kNoParam;
    const auto part = mSlots[mCurrentSlot].mFamilies.find(kHardwareFamily);
    if (part == mSlots[mCurrentSlot].mFamilies.end() || i >= part->second.mSourceIds.size())
        return kNoParam;
    std::int32_t e = kNoParam;
    if (!FindMappingOfParam(part->second.mSourceIds[i], e))
        return kNoParam;
    std::int32_t result = kNoParam;
    return FindMappingOfParam(e, result) ? result : kNoParam;
}

bool ParamMappingMgr::ReadMappingTarget(std::int32_t id, const MappableParamInfo& info, std::int32_t& outDestination,
                                        std::size_t index) const
{
    if (index >= info.mNbMapping || info.mConfig == nullptr)
        return false;
    const std::int32_t slot = info.mSlot < 0 ? mCurrentSlot : info.mSlot;
    if (slot < 0 || slot >= 3)
        return false;
    const auto& families = mSlots[slot].mFamilies;
    const auto found = families.find(info.mConfig->mName);
    if (found == families.end())
        return false;
    const MappingFamily& family = found->second;
    const std::int32_t targetSlot = info.mConfig->mDestSlot == kDestSlotCurrent ? slot : info.mConfig->mDestSlot;
    std::size_t seen = 0;
    for (std::size_t j = 0; j < family.mSourceIds.size() && j < family.mMappingParamIds.size(); ++j)
    {
        if (family.mSourceIds[j] != id)
            continue;
        if (seen++ == index)
        {
            outDestination = GetMappedTarget(family.mMappingParamIds[j], targetSlot);
            return outDestination != kNoParam;
        }
    }
    return false;
}

bool ParamMappingMgr::FindMappingTarget(std::int32_t id, std::int32_t& outDestination, std::size_t index) const
{
    if (mCurrentSlot < 0 || mCurrentSlot >= 3)
        return false;
    for (std::uint32_t r = 0; r < kSlots; ++r)
    {
        const auto found = mSlots[r].mMappableParams.find(id);
        if (found != mSlots[r].mMappableParams.end())
            return ReadMappingTarget(id, found->second, outDestination, index);
    }
    return false;
}

bool ParamMappingMgr::FindMappingOfParam(std::int32_t id, std::int32_t& outDestination) const
{
    if (mCurrentSlot < 0 || mCurrentSlot >= 3)
        return false;
    for (std::uint32_t r = 0; r < kSlots; ++r)
    {
        const auto found = mSlots[r].mMappableParams.find(id);
        if (found == mSlots[r].mMappableParams.end() || found->second.mNbMapping > 1)
            continue;
        return ReadMappingTarget(id, found->second, outDestination, 0);
    }
    return false;
}

std::vector<std::int32_t> ParamMappingMgr::FindSourcesOfParam(std::int32_t id) const
{
    std::vector<std::int32_t> sources;
    std::uint32_t slot = 0;
    if (!SlotOf(id, slot))
        return sources;
    std::vector<std::int32_t> ids;
    for (const auto& [source, info] : mSlots[slot].mMappableParams)
        ids.push_back(source);
    std::sort(ids.begin(), ids.end());
    for (const std::int32_t source : ids)
    {
        const MappableParamInfo& info = mSlots[slot].mMappableParams.at(source);
        for (std::size_t i = 0; i < info.mNbMapping && i < 64; ++i)
        {
            std::int32_t target = kNoParam;
            if (FindMappingTarget(source, target, i) && target == id)
                sources.push_back(source);
        }
    }
    return sources;
}

bool ParamMappingMgr::FindTotalValueParam(std::int32_t id, std::int32_t& outTotalValueParam) const
{
    if (mCurrentSlot < 0 || mCurrentSlot >= 3)
        return false;
    const MappableParamInfo* info = FindInfo(id);
    if (info == nullptr || info->mConfig == nullptr)
        return false;
    const std::int32_t slot = info->mSlot < 0 ? mCurrentSlot : info->mSlot;
    if (slot < 0 || slot >= 3)
        return false;
    const auto found = mSlots[slot].mFamilies.find(info->mConfig->mName);
    if (found == mSlots[slot].mFamilies.end())
        return false;
    const MappingFamily& family = found->second;
    for (std::size_t j = 0; j < family.mSourceIds.size(); ++j)
    {
        if (family.mSourceIds[j] == id)
        {
            outTotalValueParam = j < family.mTotalValueParamIds.size() ? family.mTotalValueParamIds[j] : kNoParam;
            return true;
        }
    }
    return false;
}

bool ParamMappingMgr::IsMappedParam(std::int32_t id) const
{
    if (FindInfo(id) == nullptr)
        return false;
    std::int32_t target = kNoParam;
    return FindMappingTarget(id, target, 0) && IsMacroDescriptor(Descriptor(target));
}

bool ParamMappingMgr::IsMacroParam(std::int32_t id) const
{
    if (FindInfo(id) == nullptr)
        return false;
    std::int32_t target = kNoParam;
    if (!FindMappingTarget(id, target, 0))
        return mSelectedSlot == 0;
    const ParameterDescriptor* desc = Descriptor(target);
    return desc == nullptr || (desc->mMappingFlags & kMappingFlagMappable) == 0;
}

std::vector<ActiveMapping> ParamMappingMgr::CollectActiveMappings() const
{
    std::vector<ActiveMapping> rows;
    if (mCurrentSlot < 0 || mCurrentSlot >= 3)
        return rows;
    for (const auto& [name, family] : mSlots[mCurrentSlot].mFamilies)
    {
        if (name == kUserFamily)
            continue;
        if (name == kHardwareFamily)
        {
            std::int32_t repeat = 0;
            for (std::size_t j = 0; j < family.mSourceIds.size(); ++j)
            {
                const std::int32_t s = family.mSourceIds[j];
                repeat = (j > 0 && s != kNoParam && s == family.mSourceIds[j - 1]) ? repeat + 1 : 0;
                std::int32_t d = kNoParam;
                if (!FindMappingOfParam(s, d))
                {
                    rows.push_back({s, kNoParam, kNoParam, repeat});
                    continue;
                }
                std::int32_t next = kNoParam;
                if (!FindMappingOfParam(d, next))
                    next = kNoParam;
                rows.push_back({s, d, next, repeat});
            }
            continue;
        }
        for (std::size_t i = 0; i < family.mMappingParamIds.size(); ++i)
            rows.push_back({i < family.mSourceIds.size() ? family.mSourceIds[i] : kNoParam,
                            ReadStoredTarget(family.mMappingParamIds[i]), kNoParam, static_cast<std::int32_t>(i)});
    }
    return rows;
}

void ParamMappingMgr::ListenToDestination(std::int32_t id)
{
    if (id == kNoParam || mCurrentSlot < 0 || mCurrentSlot >= 3)
        return;
    if (mHost != nullptr && mHost->GetParamDescriptor(static_cast<ParamId>(id)) == nullptr)
        throw std::out_of_range("Mapped Param Id not found");
    if (mSlots[mCurrentSlot].mListenedDestinations.insert(id).second)
        RegisterListener(id);
}

std::uint32_t ParamMappingMgr::GetCurrentMappingPage(std::int32_t type) const
{
    switch (type)
    {
    case kMappingTypeDest:
        return 0;
    case kMappingTypeInstrument:
        return mCurrentSlot >= 0 && mCurrentSlot < 3 ? mSlots[mCurrentSlot].mInstrumentId : 0;
    case kMappingTypeSlot:
        return static_cast<std::uint32_t>(mCurrentSlot);
    default:
        VLOG("parameters", kLogError,
             SourcePositionPrefix(__FILE__, __LINE__, "Veloran::WrapperLib::ParamMappingMgr::GetCurrentMappingPage"),
             "unknown param mapping type", type);
        throw std::out_of_range("unknown param mapping type" + std::to_string(type));
    }
}

void ParamMappingMgr::ComposeDisplayName(std::int32_t id, std::string& name, std::string& prefix, int depth) const
{
    const ParameterDescriptor* desc = Descriptor(id);
    name = desc != nullptr ? desc->mDisplayName : std::string();
    std::uint32_t slot = 0;
    if (desc == nullptr || !SlotOf(id, slot))
        return;
    const std::uint32_t inst = mSlots[slot].mInstrumentId;
    if (inst >= kInstrumentCount)
        throw std::out_of_range("instrument");
    const ParamMappingInstrumentData& record = mConfig.mInstrumentData[inst];
    const MappingDisplayName* rule = nullptr;
    for (const MappingDisplayName& candidate : record.mDisplayNames)
    {
        if (candidate.mParam != desc->mName)
            continue;
        if (candidate.mCondParam.empty())
        {
            rule = &candidate;
            break;
        }
        const auto cond = ResolveName(slot, candidate.mCondParam);
        const ParameterDescriptor* condDesc = cond ? Descriptor(*cond) : nullptr;
        if (condDesc == nullptr || condDesc->GetNbItems() == 0)
            continue;
        if (GetMappingItemIndex(ValueOf(*cond), condDesc->GetNbItems()) == candidate.mCondDiscreteValue)
        {
            rule = &candidate;
            break;
        }
    }
    for (const MappingParamName& pair : record.mParamNames)
    {
        if (ResolveName(slot, pair.mName) != id)
            continue;
        if (const auto display = ResolveName(slot, pair.mDisplayParamName))
        {
            ParamValue value;
            if (mHost->GetParamValue(static_cast<ParamId>(*display), value) && !value.IsFloat() && value.GetSize() > 0)
            {
                const auto* bytes = reinterpret_cast<const char*>(value.GetData());
                const std::string text(bytes, strnlen(bytes, value.GetSize()));
                if (!text.empty())
                    name = text;
            }
            return;
        }
        rule = nullptr;
        break;
    }
    if (rule != nullptr)
    {
        name = rule->mDisplayName;
        return;
    }
    const MappableParamInfo* info = FindInfo(id);
    if (info == nullptr)
        return;
    if (info->mNbMapping == 1)
    {
        std::int32_t target = kNoParam;
        if (!FindMappingTarget(id, target, 0))
        {
            name.clear();
            return;
        }
        if (depth >= kMaxMappingHops)
            return;
        std::uint32_t targetSlot = 0;
        if (SlotOf(target, targetSlot) && info->mConfig != nullptr)
            prefix += info->mConfig->mSlotPrefixes[targetSlot];
        ComposeDisplayName(target, name, prefix, depth + 1);
        return;
    }
    if (mCurrentSlot >= 0 && mCurrentSlot < 3)
    {
        const auto& macros = mSlots[mCurrentSlot].mMacroParamIds;
        const auto found = std::find(macros.begin(), macros.end(), id);
        if (found != macros.end())
        {
            const auto i = static_cast<std::size_t>(found - macros.begin());
            if (i < mSlots[mCurrentSlot].mMacroNames.size())
                name = mSlots[mCurrentSlot].mMacroNames[i];
            if (name.empty())
                name = desc->mDisplayName;
        }
    }
}

std::string ParamMappingMgr::GetMappingDisplayName(std::int32_t id, bool withPrefix) const
{
    if (id == kNoParam)
        return {};
    std::string name;
    std::string prefix;
    ComposeDisplayName(id, name, prefix);
    if (!withPrefix)
        return name;
    return name.empty() ? std::string() : prefix + name;
}

void ParamMappingMgr::UpdateMappedParamTitle(std::int32_t id, int depth)
{
    if (id == kNoParam || mHost == nullptr || depth >= kMaxMappingHops)
        return;
    mHost->SetParamName(static_cast<ParamId>(id), GetMappingDisplayName(id, true));
    MappingEntryList entries;
    CollectMappingEntries(id, entries);
    for (const MappingEntry& entry : entries)
    {
        if (entry.mSourceId != kNoParam && entry.mAmountParamId == kNoParam)
            UpdateMappedParamTitle(entry.mSourceId, depth + 1);
    }
}

void ParamMappingMgr::UpdateMacroName(std::int32_t id)
{
    if (mGuiRebuilding)
        return;
    std::uint32_t slot = 0;
    if (!SlotOf(id, slot))
        return;
    SlotMappingData& data = mSlots[slot];
    const auto found = std::find(data.mMacroNameParamIds.begin(), data.mMacroNameParamIds.end(), id);
    if (found == data.mMacroNameParamIds.end())
        return;
    const auto i = static_cast<std::size_t>(found - data.mMacroNameParamIds.begin());
    ParamValue value;
    std::string text;
    if (mHost != nullptr && mHost->GetParamValue(static_cast<ParamId>(id), value) && !value.IsFloat() &&
        value.GetSize() > 0)
    {
        // The name may come without a terminating zero.
        const auto* bytes = reinterpret_cast<const char*>(value.GetData());
        text.assign(bytes, strnlen(bytes, value.GetSize()));
    }
    if (i < data.mMacroNames.size())
        data.mMacroNames[i] = text;
    if (i >= data.mMacroParamIds.size())
        return;
    const std::int32_t m = data.mMacroParamIds[i];
    RefreshParamSelectors(m, kNoParam, -1);
    UpdateMappedParamTitle(m);
    MappingEntryList entries;
    CollectMappingEntries(m, entries);
    for (const MappingEntry& entry : entries)
    {
        RefreshParamSelectors(entry.mSourceId, m, -1);
        const auto sources = FindSourcesOfParam(entry.mSourceId);
        if (!sources.empty())
            RefreshParamSelectors(sources.front(), entry.mSourceId, -1);
    }
}

void ParamMappingMgr::RefreshParamSelectors(std::int32_t sourceId, std::int32_t destinationId, std::int32_t index)
{
    const MappableParamInfo* info = FindInfo(sourceId);
    if (sourceId == kNoParam || info == nullptr)
        return;
    std::string text;
    std::string prefix;
    std::uint32_t destinationSlot = 0;
    if (destinationId != kNoParam && SlotOf(destinationId, destinationSlot))
    {
        if (info->mConfig != nullptr)
            prefix = info->mConfig->mSlotPrefixes[destinationSlot];
        ComposeDisplayName(destinationId, text, prefix);
    }
    std::uint32_t sourceSlot = 0;
    SlotOf(sourceId, sourceSlot);
    const auto found = mSlots[sourceSlot].mParamSelectors.find(sourceId);
    if (found == mSlots[sourceSlot].mParamSelectors.end())
        return;
    const ParameterDescriptor* sourceDesc = Descriptor(sourceId);
    for (IMappingParamSelector* selector : found->second)
    {
        const std::int32_t k = selector->GetMappingIndex();
        if (k == index || (k == -1 && info->mNbMapping == 1))
        {
            std::string shown = text;
            if (selector->ShowsPrefix())
                shown = text.empty() ? std::string() : prefix + text;
            selector->SetText(shown);
            selector->Repaint();
            selector->SetParamDefined(!shown.empty());
            selector->EmitSignal("SetParamDefined", shown.empty() ? 0 : 1);
        }
        else if (k == -1)
        {
            std::string name;
            if (mCurrentSlot >= 0 && mCurrentSlot < 3)
            {
                const auto& macros = mSlots[mCurrentSlot].mMacroParamIds;
                const auto at = std::find(macros.begin(), macros.end(), sourceId);
                const auto i = static_cast<std::size_t>(at - macros.begin());
                if (at != macros.end() && i < mSlots[mCurrentSlot].mMacroNames.size())
                    name = mSlots[mCurrentSlot].mMacroNames[i];
            }
            if (name.empty() && sourceDesc != nullptr)
                name = sourceDesc->mDisplayName;
            selector->SetText(name);
            selector->Repaint();
        }
        const ParameterDescriptor* d = Descriptor(destinationId != kNoParam ? destinationId : sourceId);
        if (d != nullptr && d->mNbMapping > 1)
        {
            if (const auto m = ResolveName(0, d->mMappingParam))
            {
                bool defined = false;
                for (std::uint64_t j = 0; j < d->mNbMapping && j < 64; ++j)
                {
                    if (ReadStoredTarget(*m + static_cast<std::int32_t>(j)) != kNoParam)
                        defined = true;
                }
                selector->EmitSignal("SetAssociatedMacroDefined", defined ? 1 : 0);
            }
        }
    }
}

void ParamMappingMgr::RefreshSelectorStates()
{
    if (mCurrentSlot < 0 || mCurrentSlot >= 3)
        return;
    auto& selectors = mSlots[mCurrentSlot].mParamSelectors;
    for (const ActiveMapping& row : CollectActiveMappings())
    {
        const auto found = selectors.find(row.mSource);
        if (found == selectors.end())
            continue;
        for (IMappingParamSelector* selector : found->second)
        {
            selector->EmitSignal("SetNbDiscretizationSteps", 0);
            selector->EmitSignal("SetBipolar", 0);
        }
        if (mHost == nullptr || !mHost->HasControllerAssignment(static_cast<ParamId>(row.mSource)) ||
            row.mNext == kNoParam)
            continue;
        const ParameterDescriptor* next = Descriptor(row.mNext);
        const std::uint32_t inst = mSlots[mCurrentSlot].mInstrumentId;
        if (next == nullptr || inst >= kInstrumentCount)
            continue;
        const auto& bipolar = mConfig.mInstrumentData[inst].mBipolarParams;
        for (IMappingParamSelector* selector : found->second)
        {
            if (std::find(bipolar.begin(), bipolar.end(), next->mName) != bipolar.end())
                selector->EmitSignal("SetBipolar", 1);
            if (next->GetNbItems() == 2)
                selector->EmitSignal("SetNbDiscretizationSteps", 2);
            if (selector->IsClickable())
                selector->EmitSignal("EnableClick", 1);
        }
    }
}

namespace
{
bool TextKeyHasTarget(const MappingPresetIdentity& preset, const std::string& key)
{
    if (!preset.mTextValue)
        return false;
    const auto text = preset.mTextValue(key);
    // Only a full 4-byte identifier counts; shorter data is no destination.
    if (!text || text->size() < 4)
        return false;
    std::int32_t stored = -1;
    std::memcpy(&stored, text->data(), 4);
    return stored != -1;
}

std::string SlotPrefix(std::uint32_t slot)
{
    return slot == 0 ? std::string() : "_Slot" + std::to_string(slot) + "_";
}
} // namespace

bool ParamMappingMgr::PresetHasMacroData(const MappingPresetIdentity& preset, std::uint32_t slot)
{
    const std::string prefix = SlotPrefix(slot);
    for (int i = 1; i <= 4; ++i)
    {
        if (preset.mFloatValue)
        {
            const auto value = preset.mFloatValue(prefix + "__Macro" + std::to_string(i));
            if (value && *value > 0.0f)
                return true;
        }
        for (int j = 1; j <= 32; ++j)
        {
            if (TextKeyHasTarget(preset, prefix + "Macro" + std::to_string(i) + "_Mapped" + std::to_string(j)))
                return true;
        }
    }
    return false;
}

bool ParamMappingMgr::PresetHasHardwareMappingData(const MappingPresetIdentity& preset, std::uint32_t slot)
{
    if (slot != 1 && slot != 2)
        return false;
    for (int i = 0; i < 20; ++i)
    {
        if (TextKeyHasTarget(preset, SlotPrefix(slot) + "__HW_Mapped__" + std::to_string(i)))
            return true;
    }
    return false;
}

bool ParamMappingMgr::GetMacroIndexOfParam(std::int32_t id, std::int32_t& outMacroNumber) const
{
    for (int hop = 0; hop <= kMaxMappingHops; ++hop)
    {
        std::uint32_t slot = 0;
        if (!SlotOf(id, slot))
            return false;
        const auto& macros = mSlots[slot].mMacroParamIds;
        const auto found = std::find(macros.begin(), macros.end(), id);
        if (found != macros.end())
        {
            outMacroNumber = static_cast<std::int32_t>(found - macros.begin()) + 1;
            return true;
        }
        std::int32_t next = kNoParam;
        if (!FindMappingOfParam(id, next))
            return false;
        id = next;
    }
    return false;
}
} // namespace Veloran::WrapperLib
