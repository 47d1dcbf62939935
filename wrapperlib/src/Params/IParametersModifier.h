#pragma once

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamId.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace Veloran::WrapperLib
{
// One link of the parameter-link table: the linked parameter follows edits of
// the key parameter while the entry is enabled and its condition holds.
struct ParamLinkEntry
{
    std::int32_t mConditionId = -1;
    bool mHasCondition = false;
    std::uint32_t mLinkedId = 0;
    bool mEnabled = true;
};

// FNV-1a over the 4 bytes of a parameter id.
struct ParamIdFnv1aHash
{
    std::size_t operator()(std::uint32_t id) const noexcept
    {
        std::uint64_t hash = 14695981039346656037ull;
        for (int i = 0; i < 4; ++i)
        {
            hash ^= (id >> (8 * i)) & 0xFFu;
            hash *= 1099511628211ull;
        }
        return static_cast<std::size_t>(hash);
    }
};

// The component as the engine host, the preset manager and the parameter
// actions see it: value reads by id and the slots' state.
class IParametersModifier
{
public:
    virtual ~IParametersModifier() = default;

    // The float value (ParamValue::GetFloat: 0 and logged for data) and the
    // parameter's pending-change mark; -1 for 0xFFFFFFFF or an unknown id.
    virtual float GetParamValueAndMark(ParamId id, bool& outMark) = 0;
    // The float value; -1 for 0xFFFFFFFF, an unknown id or a data parameter.
    virtual float GetParamValue(ParamId id) = 0;
    // The bytes of an internal parameter's value (4 for a float).
    virtual void GetParamData(ParamId /*id*/, std::uint64_t& outSize, const std::uint8_t*& outData, bool& outMark)
    {
        outSize = 0;
        outData = nullptr;
        outMark = false;
    }
    virtual void GetParamDataOnly(ParamId /*id*/, std::uint64_t& outSize, const std::uint8_t*& outData)
    {
        outSize = 0;
        outData = nullptr;
    }
    virtual bool LoadDefaultPreset(const std::string& bankName) = 0;
    virtual bool IsSlotGuiVisible(std::uint32_t slot) = 0;
    virtual bool IsSlotActive(std::uint32_t slot) = 0;
    // 0 when the slot is empty.
    virtual std::uint32_t GetSlotInstrumentId(std::uint32_t slot) = 0;
    // 1 while the calling thread works on the second copy of the slot records.
    virtual std::int32_t GetAlternateStateMode() { return 0; }
    virtual void RefreshStoreAndSlotViews() {}
    virtual void UpdateStorePackSamplesFolders() {}

    // The enabled links of the id whose condition holds, in the table's order:
    // a host-visible condition drops the link when its value is 0.0 (a missing
    // parameter reads -1.0 and keeps it); an internal one when its data are
    // exactly a 4-byte float equal to 0.0.
    void GetLinkedParams(ParamId id, std::vector<ParamId>& outList)
    {
        outList.clear();
        const auto found = mParamLinks.find(id);
        if (found == mParamLinks.end())
            return;
        for (const ParamLinkEntry& entry : found->second)
        {
            if (!entry.mEnabled)
                continue;
            if (entry.mHasCondition)
            {
                const auto condition = static_cast<ParamId>(entry.mConditionId);
                if (!IsInternalParamId(condition))
                {
                    if (GetParamValue(condition) == 0.0f)
                        continue;
                }
                else
                {
                    std::uint64_t size = 0;
                    const std::uint8_t* data = nullptr;
                    bool mark = false;
                    GetParamData(condition, size, data, mark);
                    if (size == sizeof(float) && data != nullptr)
                    {
                        float value = 0.0f;
                        std::memcpy(&value, data, sizeof value);
                        if (value == 0.0f)
                            continue;
                    }
                }
            }
            outList.push_back(entry.mLinkedId);
        }
    }

    bool mInitialized = false;
    bool mTerminating = false;
    // Key: the parameter whose edits are followed; entries in insertion order.
    std::unordered_map<ParamId, std::vector<ParamLinkEntry>, ParamIdFnv1aHash> mParamLinks;
    InstrumentParamDescProxy mInstrumentParamDescProxy{kSlotCount};
    // Written by setState on the host's thread, read by the message listener
    // without a lock.
    std::atomic<bool> mHostStateReceived{false};
    std::atomic<std::int32_t> mStateCallCounter{0};
};
} // namespace Veloran::WrapperLib
