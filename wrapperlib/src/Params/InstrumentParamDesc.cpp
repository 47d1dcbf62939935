#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"

#include <cctype>
#include <utility>

namespace Veloran::WrapperLib
{
namespace
{
constexpr const char* kSourceFile = SourceBaseName(__FILE__);

// The location prefix of range-check messages: file ":" line " [ " operation " ] ".
#define VELORAN_PARAM_LOCATION(operation) kSourceFile, ":", __LINE__, " [ ", (operation), " ] "
#define VELORAN_LOG_VALUE(name, value) "\n[LOG] ## ", (name), " = ", (value)

constexpr const char* kOpGetDescriptor = "Veloran::WrapperLib::InstrumentParamDesc::GetDescriptor";
constexpr const char* kOpSetBinding = "Veloran::WrapperLib::InstrumentParamDesc::SetDescriptorPlugInsBinding";
constexpr const char* kOpSetShouldBeSent = "Veloran::WrapperLib::InstrumentParamDesc::SetShouldBeSentToEngine";
constexpr const char* kOpGetFirstHelper = "Veloran::WrapperLib::InstrumentParamDesc::GetFirstMIDICCHelperVstIndex";
constexpr const char* kOpGetSlotId = "Veloran::WrapperLib::InstrumentParamDescProxy::GetSlotIdFromParamId";

constexpr std::uint32_t kIndexMask = ~kInternalParamIdFlag;

// index + slot * 1000000, or none when the slot would push the id out of the
// 31 bits of slot and index (it would wrap onto another parameter).
std::optional<std::uint32_t> ComposeSlotId(std::uint32_t slot0Index, std::uint64_t slot)
{
    const std::uint64_t plain = static_cast<std::uint64_t>(slot0Index & kIndexMask) + slot * kParamIdSlotStride;
    if (plain > kIndexMask)
        return std::nullopt;
    return static_cast<std::uint32_t>(plain) | (slot0Index & kInternalParamIdFlag);
}

std::string InstrumentRowName(std::uint32_t instrument)
{
    if (instrument < JuceVeloranLib::InstrumentsTable.size())
        return JuceVeloranLib::InstrumentsTable[instrument].name;
    return {};
}
} // namespace

// ---------------------------------------------------------------------------
// InstrumentParamDesc

void InstrumentParamDesc::Reserve(std::size_t nbVst, std::size_t nbInternal)
{
    mVstParamDescriptors.reserve(nbVst);
    mInternalParamDescriptors.reserve(nbInternal);
    mParamIndexByName.reserve(mParamIndexByName.size() + nbVst + nbInternal);
}

ParameterDescriptor& InstrumentParamDesc::AddDescriptor(ParameterDescriptorList& list,
                                                        const ParameterDescriptor& descriptor, std::uint32_t index)
{
    return AddDescriptorImpl(list, descriptor, index);
}

ParameterDescriptor& InstrumentParamDesc::AddDescriptor(ParameterDescriptorList& list, ParameterDescriptor&& descriptor,
                                                        std::uint32_t index)
{
    return AddDescriptorImpl(list, std::move(descriptor), index);
}

template <class Descriptor>
ParameterDescriptor& InstrumentParamDesc::AddDescriptorImpl(ParameterDescriptorList& list, Descriptor&& descriptor,
                                                            std::uint32_t index)
{
    static constexpr const char* kOp = "Veloran::WrapperLib::InstrumentParamDesc::AddDescriptor";
    const bool internal = &list == &mInternalParamDescriptors;
    if (!internal && &list != &mVstParamDescriptors)
        throw CException(descriptor.mName + ": the descriptor list belongs to other descriptions.", kOp, __LINE__);
    // An index that is not the list position would make every lookup by name
    // or id find another parameter; past the slot stride it would collide
    // with the next slot's ids.
    if (list.size() >= kParamIdSlotStride)
        throw CException(descriptor.mName + ": too many parameters.", kOp, __LINE__);
    const std::uint32_t expected = static_cast<std::uint32_t>(list.size()) | (internal ? kInternalParamIdFlag : 0u);
    if (index != expected)
        throw CException(descriptor.mName + ": parameter index " + std::to_string(index) +
                             " does not follow its list (expected " + std::to_string(expected) + ").",
                         kOp, __LINE__);

    const std::string name = descriptor.mName;
    AddParamName(name, index);
    ParameterDescriptor* stored = nullptr;
    try
    {
        stored = &list.push_back(std::forward<Descriptor>(descriptor));
    }
    catch (...)
    {
        mParamIndexByName.erase(name);
        throw;
    }

    if (stored->mMappingFlags != 0)
        mMappingParams.push_back({index, stored});
    if (stored->mFlags & kParamFlagSavedInPrefFile)
        mPrefFileParams.push_back({index, stored});
    if (!(stored->mFlags & kParamFlagSavedInPreset))
    {
        if (stored->mFlags & kParamFlagSavedInState)
            mStateOnlyParams.push_back(index);
        else
            mUnsavedParams.push_back(index);
    }
    if (stored->mFlags & kParamFlagOptimizeLoad)
        mOptimizeLoadParams.push_back(index);
    if (!stored->mVersionedMappings.empty())
        mVersionedMappingParams.push_back(stored);
    if (stored->mHasStream)
        mStreamParams.insert(index);
    return *stored;
}

void InstrumentParamDesc::AddParamName(const std::string& name, std::uint32_t index)
{
    if (!mParamIndexByName.emplace(name, index).second)
        throw CException(name + ": duplicate parameter name.", "Veloran::WrapperLib::InstrumentParamDesc::AddParamName",
                         __LINE__);
}

std::optional<std::uint32_t> InstrumentParamDesc::GetParamIdFromName(const std::string& name) const
{
    const auto found = mParamIndexByName.find(name);
    if (found == mParamIndexByName.end())
        return std::nullopt;
    return found->second;
}

ParameterDescriptor* InstrumentParamDesc::FindDescriptor(std::uint32_t index)
{
    ParameterDescriptorList& list = IsInternalParamId(index) ? mInternalParamDescriptors : mVstParamDescriptors;
    const std::uint32_t position = index & kIndexMask;
    return position < list.size() ? &list[position] : nullptr;
}

const ParameterDescriptor& InstrumentParamDesc::GetDescriptor(std::uint32_t index) const
{
    const std::uint32_t position = index & kIndexMask;
    if (IsInternalParamId(index))
    {
        if (position < mInternalParamDescriptors.size())
            return mInternalParamDescriptors[position];
        VLOG("internal", kLogError, VELORAN_PARAM_LOCATION(kOpGetDescriptor), "out of range internal param idx ",
             VELORAN_LOG_VALUE("param_idx", position),
             VELORAN_LOG_VALUE("mInternalParamDescriptors.size()", mInternalParamDescriptors.size()));
        return mDefaultDescriptor;
    }
    if (position < mVstParamDescriptors.size())
        return mVstParamDescriptors[position];
    VLOG("internal", kLogError, VELORAN_PARAM_LOCATION(kOpGetDescriptor), "out of range vst param id ",
         VELORAN_LOG_VALUE("inId", index),
         VELORAN_LOG_VALUE("mVstParamDescriptors.size()", mVstParamDescriptors.size()));
    return mDefaultDescriptor;
}

ParameterDescriptor& InstrumentParamDesc::GetDescriptor(std::uint32_t index)
{
    const ParameterDescriptor& found = std::as_const(*this).GetDescriptor(index);
    if (&found != &mDefaultDescriptor)
        return const_cast<ParameterDescriptor&>(found);
    // Writes through an out-of-range lookup must not change the default that
    // every other out-of-range lookup returns; they land in a per-thread
    // scratch descriptor, reset to the defaults each time.
    thread_local ParameterDescriptor scratch;
    scratch = ParameterDescriptor();
    return scratch;
}

const ParameterDescriptor& InstrumentParamDesc::GetDescriptorForVeloranMandatoryParameter(std::uint32_t index) const
{
    return const_cast<InstrumentParamDesc&>(*this).GetDescriptorForVeloranMandatoryParameter(index);
}

ParameterDescriptor& InstrumentParamDesc::GetDescriptorForVeloranMandatoryParameter(std::uint32_t index)
{
    ParameterDescriptor* found = FindDescriptor(index);
    if (!found)
        throw CException("GetDescriptorForVeloranMandatoryParameter",
                         "Veloran::WrapperLib::InstrumentParamDesc::GetDescriptorForVeloranMandatoryParameter",
                         __LINE__);
    return *found;
}

ItemList* InstrumentParamDesc::AddItemList()
{
    mItemLists.push_back(std::make_unique<ItemList>());
    return mItemLists.back().get();
}

void InstrumentParamDesc::SetMidiControllerParam(const std::string& name, std::uint32_t controller)
{
    const auto index = GetParamIdFromName(name);
    if (!index)
        return;
    mMidiControllerParams[controller] = *index;
    if (!IsInternalParamId(*index) && *index < mVstParamDescriptors.size())
    {
        ParameterDescriptor& descriptor = mVstParamDescriptors[*index];
        descriptor.mVstFlags = 0;
        descriptor.mFlags &= ~kParamFlagMidiAssignable;
    }
}

void InstrumentParamDesc::SetChannelControllerParam(const std::string& name, std::int32_t channel,
                                                    std::uint32_t controller)
{
    const auto index = GetParamIdFromName(name);
    if (index)
        mChannelControllerParams[{channel, controller}] = *index;
}

bool InstrumentParamDesc::CheckBindingIndex(std::uint32_t index, const char* operation, int line) const
{
    const std::uint32_t position = index & kIndexMask;
    if (IsInternalParamId(index))
    {
        if (position < mInternalParamDescriptors.size())
            return true;
        VLOG("parameters", kLogError, kSourceFile, ":", line, " [ ", operation, " ] ",
             "out of range internal param index ", VELORAN_LOG_VALUE("param_index", position));
        return false;
    }
    if (position < mVstParamDescriptors.size())
        return true;
    VLOG("parameters", kLogError, kSourceFile, ":", line, " [ ", operation, " ] ", "out of range vst param index ",
         VELORAN_LOG_VALUE("inParamId", index));
    return false;
}

bool InstrumentParamDesc::SetDescriptorPlugInsBinding(std::uint32_t index, std::int32_t engineParamIndex)
{
    if (!CheckBindingIndex(index, kOpSetBinding, __LINE__))
        return false;
    ParameterDescriptor& descriptor = *FindDescriptor(index);
    // A rebound parameter must not stay reachable from its former engine
    // parameter, so the map and the descriptor keep agreeing.
    if (descriptor.mEngineParamIndex != engineParamIndex)
    {
        const auto previous = mParamIndexByEngineParam.find(descriptor.mEngineParamIndex);
        if (previous != mParamIndexByEngineParam.end() && previous->second == index)
            mParamIndexByEngineParam.erase(previous);
    }
    descriptor.mEngineParamIndex = engineParamIndex;
    // A negative engine index unbinds.
    if (engineParamIndex >= 0)
        mParamIndexByEngineParam[engineParamIndex] = index;
    return true;
}

bool InstrumentParamDesc::SetShouldBeSentToEngine(std::uint32_t index)
{
    if (!CheckBindingIndex(index, kOpSetShouldBeSent, __LINE__))
        return false;
    FindDescriptor(index)->mTransmittedToProcessor = false;
    return true;
}

std::uint32_t InstrumentParamDesc::GetFirstMIDICCHelperVstIndex() const
{
    if (mFirstMIDIHelper == kUnsetMidiHelper)
    {
        VLOG("internal", kLogError, "assert fail  => ", "mFirstMIDIHelper != static_cast<uint32_t>(~0)",
             "\nat file : ", kSourceFile, " +", __LINE__, "\n", "First midi helper index is not initialized ",
             VELORAN_PARAM_LOCATION(kOpGetFirstHelper));
    }
    return mFirstMIDIHelper;
}

// ---------------------------------------------------------------------------
// InstrumentParamDescArray

bool InstrumentParamDescArray::Contains(std::uint32_t instrument) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mDescriptions.find(instrument) != mDescriptions.end();
}

void InstrumentParamDescArray::Add(std::uint32_t instrument)
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto& slot = mDescriptions[instrument];
    if (!slot)
    {
        slot = std::make_unique<InstrumentParamDesc>();
        if (instrument < kDirectIds)
            mDirect[instrument].store(slot.get(), std::memory_order_release);
        else
        {
            Published& node = mPublishedNodes.emplace_back();
            node.mInstrument = instrument;
            node.mDescriptions = slot.get();
            node.mNext = mPublished.load(std::memory_order_relaxed);
            mPublished.store(&node, std::memory_order_release);
        }
    }
}

InstrumentParamDesc& InstrumentParamDescArray::Get(std::uint32_t instrument)
{
    std::lock_guard<std::mutex> lock(mMutex);
    return *mDescriptions.at(instrument);
}

const InstrumentParamDesc& InstrumentParamDescArray::Get(std::uint32_t instrument) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return *mDescriptions.at(instrument);
}

InstrumentParamDesc* InstrumentParamDescArray::Find(std::uint32_t instrument)
{
    // Entries are never removed, so a published pointer stays valid.
    if (instrument < kDirectIds)
        return mDirect[instrument].load(std::memory_order_acquire);
    for (const Published* node = mPublished.load(std::memory_order_acquire); node != nullptr; node = node->mNext)
        if (node->mInstrument == instrument)
            return node->mDescriptions;
    return nullptr;
}

const InstrumentParamDesc* InstrumentParamDescArray::Find(std::uint32_t instrument) const
{
    return const_cast<InstrumentParamDescArray&>(*this).Find(instrument);
}

// ---------------------------------------------------------------------------
// InstrumentParamDescProxy

namespace
{
const InstrumentParamDesc* FindDescriptions(std::uint32_t instrument)
{
    return std::as_const(*CSingleton<InstrumentParamDescArray>::GetInstance()).Find(instrument);
}
} // namespace

bool InstrumentParamDescProxy::GetSlotIdFromParamId(std::uint32_t paramId, std::uint32_t& outSlotId) const
{
    outSlotId = GetParamIdSlot(paramId);
    if (outSlotId < mSlotNb)
        return true;
    VLOG("internal", kLogError, VELORAN_PARAM_LOCATION(kOpGetSlotId), "out of range slot id ",
         VELORAN_LOG_VALUE("outSlotId", outSlotId), VELORAN_LOG_VALUE("mSlotNb", mSlotNb));
    return false;
}

const ParameterDescriptor& InstrumentParamDescProxy::GetParamDescriptor(std::uint32_t paramId,
                                                                        std::uint32_t instrument) const
{
    const InstrumentParamDesc* descriptions = FindDescriptions(instrument);
    if (!descriptions)
        return mDefaultDescriptor;
    return descriptions->GetDescriptor(GetSlot0ParamId(paramId));
}

std::size_t InstrumentParamDescProxy::GetNbVstParams(std::uint32_t instrument) const
{
    const InstrumentParamDesc* descriptions = FindDescriptions(instrument);
    return descriptions ? descriptions->mVstParamDescriptors.size() : 0;
}

std::size_t InstrumentParamDescProxy::GetNbInternalParams(std::uint32_t instrument) const
{
    const InstrumentParamDesc* descriptions = FindDescriptions(instrument);
    return descriptions ? descriptions->mInternalParamDescriptors.size() : 0;
}

InstrumentParamDesc* InstrumentParamDescProxy::GetInstrumentParamDesc(std::uint32_t instrument) const
{
    if (instrument == 0)
        return nullptr;
    return CSingleton<InstrumentParamDescArray>::GetInstance()->Find(instrument);
}

std::optional<std::uint32_t> InstrumentParamDescProxy::GetParamIdFromName(std::uint32_t instrument,
                                                                          const std::string& name) const
{
    const InstrumentParamDesc* descriptions = FindDescriptions(instrument);
    if (!descriptions)
        return std::nullopt;
    return descriptions->GetParamIdFromName(name);
}

std::optional<std::uint32_t> InstrumentParamDescProxy::GetParamIdFromNameInSlot(std::uint32_t instrument,
                                                                                std::uint32_t slot,
                                                                                const std::string& name) const
{
    const auto index = GetParamIdFromName(instrument, name);
    if (!index)
        return std::nullopt;
    return ComposeSlotId(*index, slot);
}

std::optional<std::uint32_t> InstrumentParamDescProxy::GetParamIdFromSlotName(std::uint32_t instrument,
                                                                              const std::string& text) const
{
    std::uint64_t slot = 0;
    std::string name = text;
    if (std::optional<SlotParamName> split = SplitSlotParamName(text))
    {
        slot = split->mSlot;
        name = std::move(split->mName);
    }
    const auto index = GetParamIdFromName(instrument, name);
    if (!index)
        return std::nullopt;
    return ComposeSlotId(*index, slot);
}

bool InstrumentParamDescProxy::GetParamIdFromEngineParam(std::uint32_t instrument, std::uint32_t slot,
                                                         std::int32_t engineParamIndex, std::uint32_t& outParamId) const
{
    const InstrumentParamDesc* descriptions = FindDescriptions(instrument);
    if (!descriptions)
        return false;
    const auto found = descriptions->mParamIndexByEngineParam.find(engineParamIndex);
    if (found == descriptions->mParamIndexByEngineParam.end())
        return false;
    const std::uint32_t index = found->second;
    const bool internal = IsInternalParamId(index);
    const std::optional<std::uint32_t> id = ComposeSlotId(index, slot);
    if (IsParamIndexOutOfRange(instrument, index & kIndexMask, !internal) || !id)
    {
        outParamId = 0xFFFFFFFFu;
        return false;
    }
    outParamId = *id;
    return true;
}

std::int32_t InstrumentParamDescProxy::GetMidiControllerParam(std::uint32_t instrument, std::uint32_t controller,
                                                              std::uint32_t& outIndex) const
{
    const InstrumentParamDesc* descriptions = FindDescriptions(instrument);
    if (!descriptions)
        return 1;
    const auto found = descriptions->mMidiControllerParams.find(controller);
    if (found == descriptions->mMidiControllerParams.end())
        return 1;
    outIndex = found->second;
    return 0;
}

std::int32_t InstrumentParamDescProxy::GetChannelControllerParam(std::uint32_t instrument, std::int32_t channel,
                                                                 std::uint32_t controller,
                                                                 std::uint32_t& outIndex) const
{
    const InstrumentParamDesc* descriptions = FindDescriptions(instrument);
    if (!descriptions)
        return 1;
    const auto found = descriptions->mChannelControllerParams.find({channel, controller});
    if (found == descriptions->mChannelControllerParams.end())
        return 1;
    outIndex = found->second;
    return 0;
}

bool InstrumentParamDescProxy::IsParamIndexOutOfRange(std::uint32_t instrument, std::uint32_t index, bool isVst) const
{
    const InstrumentParamDesc* descriptions = FindDescriptions(instrument);
    if (!descriptions)
        return true;
    const std::uint32_t position = index & kIndexMask;
    const std::size_t size =
        isVst ? descriptions->mVstParamDescriptors.size() : descriptions->mInternalParamDescriptors.size();
    if (position < size)
        return false;
    VLOG("parameters", kLogError,
         isVst ? "InstrumentParamDescProxy: out of range vst param index "
               : "InstrumentParamDescProxy: out of range internal param index ",
         VELORAN_LOG_VALUE("inSlotParamIdx", position),
         VELORAN_LOG_VALUE("inInstrumentId", InstrumentRowName(instrument)));
    return true;
}

std::uint32_t InstrumentParamDescProxy::GetFirstMIDICCHelperIndex(std::uint32_t instrument) const
{
    const InstrumentParamDesc* descriptions = FindDescriptions(instrument);
    return descriptions ? descriptions->GetFirstMIDICCHelperVstIndex() : InstrumentParamDesc::kUnsetMidiHelper;
}

bool InstrumentParamDescProxy::IsMIDICCHelperParam(std::uint32_t firstHelperIndex, std::uint32_t paramId)
{
    if (firstHelperIndex == InstrumentParamDesc::kUnsetMidiHelper)
        return false;
    return paramId >= firstHelperIndex && paramId - firstHelperIndex < InstrumentParamDesc::kNbMidiCCHelpers;
}
} // namespace Veloran::WrapperLib
