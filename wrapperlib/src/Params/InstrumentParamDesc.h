#pragma once

#include "basictools/CSingleton.h"
#include "basictools/math/mapping/PotardMapping.h"
#include "wrapperlib/src/Params/ItemList.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Veloran::WrapperLib
{
// The descriptors of one list (host-visible or internal), position = index.
// Elements never move once added, so the reference lists of the descriptions
// stay valid however many descriptors follow; reserve() is accepted for the
// loader's pre-count but is not needed.
class ParameterDescriptorList
{
public:
    using Storage = std::deque<ParameterDescriptor>;
    using iterator = Storage::iterator;
    using const_iterator = Storage::const_iterator;

    std::size_t size() const { return mItems.size(); }
    bool empty() const { return mItems.empty(); }
    void reserve(std::size_t) {}

    ParameterDescriptor& operator[](std::size_t index) { return mItems[index]; }
    const ParameterDescriptor& operator[](std::size_t index) const { return mItems[index]; }

    iterator begin() { return mItems.begin(); }
    iterator end() { return mItems.end(); }
    const_iterator begin() const { return mItems.begin(); }
    const_iterator end() const { return mItems.end(); }

    // Descriptions add through InstrumentParamDesc::AddDescriptor, which keeps
    // the indexes in step.
    ParameterDescriptor& push_back(const ParameterDescriptor& descriptor)
    {
        mItems.push_back(descriptor);
        return mItems.back();
    }
    ParameterDescriptor& push_back(ParameterDescriptor&& descriptor)
    {
        mItems.push_back(std::move(descriptor));
        return mItems.back();
    }

private:
    Storage mItems;
};

// An index (bit 31 set for internal parameters) with the descriptor it names.
struct IndexedDescriptor
{
    std::uint32_t mIndex = 0;
    // Never null; points into one of the descriptions' lists.
    ParameterDescriptor* mDescriptor = nullptr;
};

// Every parameter descriptor of one instrument with the indexes that find them.
// Filled by the description loader (under its per-path lock) before any
// parameter is created, then only read; the engine binding is written while
// the engines are set up. No lock of its own.
class InstrumentParamDesc
{
public:
    InstrumentParamDesc() = default;
    // The reference lists point into the own lists: no copies.
    InstrumentParamDesc(const InstrumentParamDesc&) = delete;
    InstrumentParamDesc& operator=(const InstrumentParamDesc&) = delete;

    // Room for the loader's pre-count; harmless if the count is wrong.
    void Reserve(std::size_t nbVst, std::size_t nbInternal);

    // Adds to mVstParamDescriptors or mInternalParamDescriptors under `index`:
    // the list's current size, with bit 31 set for the internal list. Throws
    // Veloran::CException name + ": duplicate parameter name." (or for an index
    // or list that does not fit) before anything is added. Returns the stored
    // descriptor.
    ParameterDescriptor& AddDescriptor(ParameterDescriptorList& list, const ParameterDescriptor& descriptor,
                                       std::uint32_t index);
    ParameterDescriptor& AddDescriptor(ParameterDescriptorList& list, ParameterDescriptor&& descriptor,
                                       std::uint32_t index);

    // Throws Veloran::CException name + ": duplicate parameter name." when
    // the name is already registered.
    void AddParamName(const std::string& name, std::uint32_t index);
    std::optional<std::uint32_t> GetParamIdFromName(const std::string& name) const;

    // Bit 31 selects the internal list. Out of range: logs and returns
    // mDefaultDescriptor.
    const ParameterDescriptor& GetDescriptor(std::uint32_t index) const;
    ParameterDescriptor& GetDescriptor(std::uint32_t index);
    // The same, but out of range throws Veloran::CException
    // "GetDescriptorForVeloranMandatoryParameter".
    const ParameterDescriptor& GetDescriptorForVeloranMandatoryParameter(std::uint32_t index) const;
    ParameterDescriptor& GetDescriptorForVeloranMandatoryParameter(std::uint32_t index);

    // A new empty list (automatic values set), owned by mItemLists.
    ItemList* AddItemList();

    // Records controller -> index; a host-visible parameter becomes neither
    // automatable nor MIDI-assignable. An unknown name is ignored.
    void SetMidiControllerParam(const std::string& name, std::uint32_t controller);
    // Records (channel, controller) -> index; channel -1 is every channel.
    // An unknown name is ignored.
    void SetChannelControllerParam(const std::string& name, std::int32_t channel, std::uint32_t controller);

    // Binds a parameter to an engine parameter; false (logged) out of range.
    bool SetDescriptorPlugInsBinding(std::uint32_t index, std::int32_t engineParamIndex);
    // Clears mTransmittedToProcessor; false (logged) out of range.
    bool SetShouldBeSentToEngine(std::uint32_t index);

    // mFirstMIDIHelper; logs an assertion while it is still unset (0xFFFFFFFF).
    std::uint32_t GetFirstMIDICCHelperVstIndex() const;

    // Read directly by their users.
    ParameterDescriptorList mVstParamDescriptors;
    std::map<std::uint32_t, std::uint32_t> mMidiControllerParams;
    std::map<std::pair<std::int32_t, std::uint32_t>, std::uint32_t> mChannelControllerParams;
    ParameterDescriptorList mInternalParamDescriptors;
    std::vector<IndexedDescriptor> mMappingParams;
    std::vector<IndexedDescriptor> mPrefFileParams;
    std::vector<ParameterDescriptor*> mVersionedMappingParams;
    std::vector<std::uint32_t> mStateOnlyParams;
    std::vector<std::uint32_t> mUnsavedParams;
    std::vector<std::uint32_t> mOptimizeLoadParams;
    // Parameters with a "stream" number, filled as they are added.
    std::set<std::uint32_t> mStreamParams;
    std::vector<std::unique_ptr<ItemList>> mItemLists;
    std::unordered_map<std::string, std::unique_ptr<MappingTools::TablePotardMapping>> mMappingTables;
    std::string mInstrumentVersionGenerated;
    // "sibling_products": the sibling instruments whose views, in a further
    // part of this product, are built as those products build them.
    std::string mLegacySiblingProductKey;
    std::string mSecondSiblingProductKey;
    ParameterDescriptor mDefaultDescriptor;
    std::uint32_t mFirstMIDIHelper = kUnsetMidiHelper;
    std::unordered_map<std::string, std::uint32_t> mParamIndexByName;
    std::map<std::int32_t, std::uint32_t> mParamIndexByEngineParam;

    static constexpr std::uint32_t kUnsetMidiHelper = 0xFFFFFFFFu;
    // 16 channels x 130 controllers.
    static constexpr std::uint32_t kNbMidiCCHelpers = 2080;

private:
    template <class Descriptor>
    ParameterDescriptor& AddDescriptorImpl(ParameterDescriptorList& list, Descriptor&& descriptor, std::uint32_t index);
    ParameterDescriptor* FindDescriptor(std::uint32_t index);
    bool CheckBindingIndex(std::uint32_t index, const char* operation, int line) const;
};

// The descriptions of every instrument of the process, by instrument id.
// Reached through CSingleton<InstrumentParamDescArray>::GetInstance(). The map
// is locked, so instruments may be added while others are read; references
// returned by Get stay valid until the array is destroyed. Every entry is
// also published without a lock (ids below kDirectIds in a table of atomic
// pointers, the others in a list that only grows), so Find never locks: the
// audio thread looks descriptions up.
class InstrumentParamDescArray : public CSingleton<InstrumentParamDescArray>
{
public:
    static constexpr std::uint32_t kDirectIds = 256;

    bool Contains(std::uint32_t instrument) const;
    // Creates empty descriptions when there are none; existing ones stay.
    void Add(std::uint32_t instrument);
    // Throws std::out_of_range for an unknown instrument.
    InstrumentParamDesc& Get(std::uint32_t instrument);
    const InstrumentParamDesc& Get(std::uint32_t instrument) const;
    // The descriptions, or null for an unknown instrument.
    InstrumentParamDesc* Find(std::uint32_t instrument);
    const InstrumentParamDesc* Find(std::uint32_t instrument) const;

private:
    mutable std::mutex mMutex;
    std::unordered_map<std::uint32_t, std::unique_ptr<InstrumentParamDesc>> mDescriptions;
    std::array<std::atomic<InstrumentParamDesc*>, kDirectIds> mDirect{};
    struct Published
    {
        std::uint32_t mInstrument = 0;
        InstrumentParamDesc* mDescriptions = nullptr;
        const Published* mNext = nullptr;
    };
    // Newest first; the nodes are owned by mPublishedNodes.
    std::atomic<const Published*> mPublished{nullptr};
    std::deque<Published> mPublishedNodes;
};

// The component's view of the descriptions: resolves full parameter ids
// (internal bit, slot, index) against an instrument, checks slot and index,
// and falls back to a default descriptor instead of failing.
class InstrumentParamDescProxy
{
public:
    InstrumentParamDescProxy() = default;
    explicit InstrumentParamDescProxy(std::uint32_t slotNb) : mSlotNb(slotNb) {}

    // Writes the slot in every case; false (logged) when it is not below mSlotNb.
    bool GetSlotIdFromParamId(std::uint32_t paramId, std::uint32_t& outSlotId) const;
    // The descriptor of the id's slot-0 form; the default descriptor for an
    // unknown instrument. The slot is not checked.
    const ParameterDescriptor& GetParamDescriptor(std::uint32_t paramId, std::uint32_t instrument) const;
    std::size_t GetNbVstParams(std::uint32_t instrument) const;
    std::size_t GetNbInternalParams(std::uint32_t instrument) const;
    // None for an unknown instrument and always for instrument 0.
    InstrumentParamDesc* GetInstrumentParamDesc(std::uint32_t instrument) const;
    // The slot-0 index.
    std::optional<std::uint32_t> GetParamIdFromName(std::uint32_t instrument, const std::string& name) const;
    // The slot-0 index plus slot * 1000000.
    std::optional<std::uint32_t> GetParamIdFromNameInSlot(std::uint32_t instrument, std::uint32_t slot,
                                                          const std::string& name) const;
    // Accepts "_Slot<n>_<name>" as well as plain names.
    std::optional<std::uint32_t> GetParamIdFromSlotName(std::uint32_t instrument, const std::string& text) const;
    bool GetParamIdFromEngineParam(std::uint32_t instrument, std::uint32_t slot, std::int32_t engineParamIndex,
                                   std::uint32_t& outParamId) const;
    // 0 and the index written when the entry exists; 1 otherwise.
    std::int32_t GetMidiControllerParam(std::uint32_t instrument, std::uint32_t controller,
                                        std::uint32_t& outIndex) const;
    std::int32_t GetChannelControllerParam(std::uint32_t instrument, std::int32_t channel, std::uint32_t controller,
                                           std::uint32_t& outIndex) const;
    // True (logged) when the index, without bit 31, is not below the size of the
    // chosen list; true without logging for an unknown instrument.
    bool IsParamIndexOutOfRange(std::uint32_t instrument, std::uint32_t index, bool isVst) const;
    // 0xFFFFFFFF for an unknown instrument.
    std::uint32_t GetFirstMIDICCHelperIndex(std::uint32_t instrument) const;
    static bool IsMIDICCHelperParam(std::uint32_t firstHelperIndex, std::uint32_t paramId);

    std::uint32_t mSlotNb = kSlotCount;

private:
    ParameterDescriptor mDefaultDescriptor;
};
} // namespace Veloran::WrapperLib
