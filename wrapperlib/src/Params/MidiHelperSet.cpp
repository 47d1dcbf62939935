/*
 * Keeps the host values of a run of parameters in one array of atomics and builds a parameter
 * object for an index only when GetParam asks for it. Callers pass an index in the slot's list;
 * descriptors are looked up by that full index, values by its distance from mFirst. A parameter
 * object reads and writes the same array, so a value stored through the set is what the object
 * returns next, and the other way round.
 */
#include "wrapperlib/src/Params/MidiHelperSet.h"

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/VstParam.h"

#include <algorithm>
#include <cstring>

namespace Veloran::WrapperLib
{
namespace
{
using HostValue = Steinberg::Vst::ParamValue;

// GetFloat on a data value logs an error before it returns 0, so data defaults are sorted out
// first and give 0 quietly.
float DefaultFloat(const ParameterDescriptor& descriptor)
{
    return descriptor.mDefaultValue.IsFloat() ? descriptor.mDefaultValue.GetFloat() : 0.0f;
}
} // namespace

MidiHelperParam::MidiHelperParam(MidiHelperSet& set, std::uint32_t position, ParamId id,
                                 const ParameterDescriptor& descriptor, ParameterNotifier& notifier)
    : BaseParameter(id, descriptor.mDisplayName, descriptor.mType, descriptor.GetItemList(), descriptor.mUnit,
                    DefaultFloat(descriptor), notifier),
      mSet(set), mPosition(position)
{
    mValue = ParamValue(static_cast<float>(mSet.mValues[mPosition].load(std::memory_order_relaxed)));
}

const ParamValue& MidiHelperParam::GetValue()
{
    // mValue is only a copy of the array entry. A caller that keeps the returned reference sees a
    // later store only after the next GetValue.
    mValue.SetFloat(static_cast<float>(mSet.mValues[mPosition].load(std::memory_order_relaxed)));
    return mValue;
}

void MidiHelperParam::ApplyValue(const ParamValue& value, ChangeSource source)
{
    const HostValue normalized = value.GetFloat();
    // Sources up to kChangeSourceSilent can keep a value outside the range: -1 stays -1 there,
    // while from a higher source it becomes 0.
    const HostValue stored = source > kChangeSourceSilent ? std::clamp(normalized, 0.0, 1.0) : normalized;
    mSet.mValues[mPosition].store(stored, std::memory_order_relaxed);
}

MidiHelperSet::MidiHelperSet(const InstrumentParamDesc& descriptions, std::uint32_t slot, std::uint32_t first,
                             std::uint32_t count, ParameterNotifier& notifier)
    : mDescriptions(descriptions), mNotifier(notifier), mSlot(slot), mFirst(first), mCount(count),
      mValues(new std::atomic<HostValue>[count])
{
    for (std::uint32_t i = 0; i < mCount; ++i)
    {
        // A host parameter starts at its default taken into 0..1: a helper's
        // -1 ("no value yet") reads as 0.
        const float defaultValue = DefaultFloat(GetDescriptor(mFirst + i));
        mValues[i].store(std::clamp(static_cast<HostValue>(defaultValue), 0.0, 1.0), std::memory_order_relaxed);
    }
}

MidiHelperSet::~MidiHelperSet() = default;

const ParameterDescriptor& MidiHelperSet::GetDescriptor(std::uint32_t index) const
{
    return mDescriptions.mVstParamDescriptors[index];
}

HostValue MidiHelperSet::GetHostValue(std::uint32_t index) const
{
    return mValues[Position(index)].load(std::memory_order_relaxed);
}

// Stores the value unclamped and notifies nobody; SetNormalized is the clamping way in. Position
// subtracts unsigned numbers, so an index below mFirst would wrap to a huge position, hence the
// HoldsIndex precondition.
void MidiHelperSet::StoreHostValue(std::uint32_t index, HostValue value)
{
    mValues[Position(index)].store(value, std::memory_order_relaxed);
}

void MidiHelperSet::SetNormalized(std::uint32_t index, HostValue value)
{
    StoreHostValue(index, std::clamp(value, 0.0, 1.0));
}

void MidiHelperSet::GetInfo(std::uint32_t index, Steinberg::Vst::ParameterInfo& info) const
{
    // Clears the whole struct first, so that a field not filled in reads as zero and not as
    // leftover memory.
    std::memset(&info, 0, sizeof info);
    FillHostParameterInfo(MakeParamId(mSlot, index, false), GetDescriptor(index), info);
}

void MidiHelperSet::ToString(std::uint32_t index, HostValue normalized, Steinberg::Vst::String128 text) const
{
    const ParameterDescriptor& d = GetDescriptor(index);
    HostValueForm{d.mType, d.GetItemList(), d.mMapping}.ToString(normalized, text);
}

bool MidiHelperSet::FromString(std::uint32_t index, const Steinberg::Vst::TChar* text, HostValue& normalized) const
{
    const ParameterDescriptor& d = GetDescriptor(index);
    return HostValueForm{d.mType, d.GetItemList(), d.mMapping}.FromString(text, normalized);
}

HostValue MidiHelperSet::ToPlain(std::uint32_t index, HostValue normalized) const
{
    const ParameterDescriptor& d = GetDescriptor(index);
    return HostValueForm{d.mType, d.GetItemList(), d.mMapping}.ToPlain(normalized);
}

HostValue MidiHelperSet::ToNormalized(std::uint32_t index, HostValue plain) const
{
    const ParameterDescriptor& d = GetDescriptor(index);
    return HostValueForm{d.mType, d.GetItemList(), d.mMapping}.ToNormalized(plain);
}

MidiHelperParam& MidiHelperSet::GetParam(std::uint32_t index)
{
    // The subscript inserts a null entry for a new index, which the check below then fills.
    // Entries are not removed by any method here, so the returned reference holds as long as the
    // set does.
    std::unique_ptr<MidiHelperParam>& made = mMade[index];
    if (made == nullptr)
        made = std::make_unique<MidiHelperParam>(*this, Position(index), MakeParamId(mSlot, index, false),
                                                 GetDescriptor(index), mNotifier);
    return *made;
}

MidiHelperParam* MidiHelperSet::FindMadeParam(std::uint32_t index) const
{
    // Uses find, not the subscript, so that looking through every helper in ExchangeValues adds no
    // map entries.
    const auto found = mMade.find(index);
    return found != mMade.end() ? found->second.get() : nullptr;
}

void MidiHelperSet::ExchangeValues(MidiHelperSet& other)
{
    const std::uint32_t count = std::min(mCount, other.mCount);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Each load and store is atomic but the swap is not: a reader on another thread may
        // briefly see the same value in both sets.
        const HostValue mine = mValues[i].load(std::memory_order_relaxed);
        mValues[i].store(other.mValues[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
        other.mValues[i].store(mine, std::memory_order_relaxed);
    }
    // A helper without an object has no pending mark.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Helpers pair up by position, so with first indices 100 and 40, index 102 goes with 42.
        const std::uint32_t index = mFirst + i;
        MidiHelperParam* mine = FindMadeParam(index);
        MidiHelperParam* theirs = other.FindMadeParam(other.mFirst + i);
        if (mine == nullptr && theirs == nullptr)
            continue;
        // Both marks are read before either is written; otherwise the second object would get its
        // own mark back.
        const bool myMark = mine != nullptr && mine->IsChanged();
        const bool theirMark = theirs != nullptr && theirs->IsChanged();
        if (mine != nullptr)
            mine->SetChanged(theirMark);
        if (theirs != nullptr)
            theirs->SetChanged(myMark);
    }
}
} // namespace Veloran::WrapperLib
