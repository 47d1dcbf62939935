#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

namespace Veloran::WrapperLib
{
class InstrumentParamDesc;
class MidiHelperSet;

// One MIDI CC helper as a parameter object, for the few callers that ask for
// one by id (an edit, a listener). Its value is the set's.
class MidiHelperParam final : public BaseParameter
{
public:
    MidiHelperParam(MidiHelperSet& set, std::uint32_t position, ParamId id, const ParameterDescriptor& descriptor,
                    ParameterNotifier& notifier);

    const ParamValue& GetValue() override;
    // As a host parameter: sources above 1 clamp to 0..1, the others store as is.
    void ApplyValue(const ParamValue& value, ChangeSource source) override;

private:
    MidiHelperSet& mSet;
    std::uint32_t mPosition;
};

// The MIDI CC helpers of one parameter set (thousands of host-visible
// parameters that only carry controller values) as one array of host values
// over the instrument's shared descriptors, instead of a host parameter
// object each. A helper's parameter object is made when first asked for.
// Values may be read from any thread; everything else is the message
// thread's (or the preset loader's, for the alternate set).
class MidiHelperSet
{
public:
    // The helpers are the descriptors first .. first + count - 1 of `descriptions`,
    // which must outlive the set.
    MidiHelperSet(const InstrumentParamDesc& descriptions, std::uint32_t slot, std::uint32_t first, std::uint32_t count,
                  ParameterNotifier& notifier);
    ~MidiHelperSet();
    MidiHelperSet(const MidiHelperSet&) = delete;
    MidiHelperSet& operator=(const MidiHelperSet&) = delete;

    std::uint32_t GetFirstIndex() const { return mFirst; }
    std::uint32_t GetCount() const { return mCount; }
    bool HoldsIndex(std::uint32_t index) const { return index >= mFirst && index - mFirst < mCount; }

    // By the index in the slot's host-visible list (HoldsIndex must be true).
    const ParameterDescriptor& GetDescriptor(std::uint32_t index) const;
    Steinberg::Vst::ParamValue GetHostValue(std::uint32_t index) const;
    void StoreHostValue(std::uint32_t index, Steinberg::Vst::ParamValue value);
    // As Parameter::setNormalized: clamped to 0..1.
    void SetNormalized(std::uint32_t index, Steinberg::Vst::ParamValue value);
    void GetInfo(std::uint32_t index, Steinberg::Vst::ParameterInfo& info) const;
    void ToString(std::uint32_t index, Steinberg::Vst::ParamValue normalized, Steinberg::Vst::String128 text) const;
    bool FromString(std::uint32_t index, const Steinberg::Vst::TChar* text,
                    Steinberg::Vst::ParamValue& normalized) const;
    Steinberg::Vst::ParamValue ToPlain(std::uint32_t index, Steinberg::Vst::ParamValue normalized) const;
    Steinberg::Vst::ParamValue ToNormalized(std::uint32_t index, Steinberg::Vst::ParamValue plain) const;

    // The helper's parameter object, made on the first call.
    MidiHelperParam& GetParam(std::uint32_t index);
    // Only one already made, else null.
    MidiHelperParam* FindMadeParam(std::uint32_t index) const;

    // Values and pending marks change places with the other set's (the
    // same instrument's helpers).
    void ExchangeValues(MidiHelperSet& other);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    friend class MidiHelperParam;
    std::uint32_t Position(std::uint32_t index) const { return index - mFirst; }

    const InstrumentParamDesc& mDescriptions;
    ParameterNotifier& mNotifier;
    std::uint32_t mSlot;
    std::uint32_t mFirst;
    std::uint32_t mCount;
    std::unique_ptr<std::atomic<Steinberg::Vst::ParamValue>[]> mValues;
    std::map<std::uint32_t, std::unique_ptr<MidiHelperParam>> mMade;
};
} // namespace Veloran::WrapperLib
