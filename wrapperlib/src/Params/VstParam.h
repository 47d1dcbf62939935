#pragma once

#include "basictools/math/mapping/ParamMapping.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include "public.sdk/source/vst/vstparameters.h"

#include <atomic>
#include <string>

namespace Veloran::WrapperLib
{
// How a host-visible parameter turns normalized values into plain values and
// texts and back: its kind, items and mapping.
struct HostValueForm
{
    std::int32_t mType;
    const ItemList& mItems;
    const ParamMapping& mMapping;

    Steinberg::Vst::ParamValue ToPlain(Steinberg::Vst::ParamValue valueNormalized) const;
    Steinberg::Vst::ParamValue ToNormalized(Steinberg::Vst::ParamValue plainValue) const;
    void ToString(Steinberg::Vst::ParamValue valueNormalized, Steinberg::Vst::String128 string) const;
    bool FromString(const Steinberg::Vst::TChar* string, Steinberg::Vst::ParamValue& valueNormalized) const;
    Steinberg::int32 StepCount() const;
};

// What the host is told of a host-visible parameter with this descriptor.
void FillHostParameterInfo(ParamId id, const ParameterDescriptor& descriptor, Steinberg::Vst::ParameterInfo& info);

// A host-visible parameter: at the same time the host's parameter object,
// whose normalized value is authoritative, and the plug-in's BaseParameter.
// Reference counted as a host object: create with new and hand to an IPtr
// (Steinberg::owned) or to the edit controller's parameter container.
class VstParam : public Steinberg::Vst::Parameter, public BaseParameter
{
public:
    static constexpr Steinberg::int32 kHostPrecision = 4;

    // Takes title, units, steps, default, unit id, flags and a copy of the
    // mapping from the descriptor; the descriptor's item list must outlive
    // the parameter.
    VstParam(ParamId id, const ParameterDescriptor& descriptor, ParameterNotifier& notifier);

    // Takes over the host's normalized value first.
    const ParamValue& GetValue() override;
    // Sources above 1 go through setNormalized (clamped, dependents
    // informed); sources 0 and 1 write the host value as is, silently.
    void ApplyValue(const ParamValue& value, ChangeSource source) override;
    bool setNormalized(Steinberg::Vst::ParamValue v) override;
    // The host value for readers on other threads (a VST 2 host asks for
    // values from any thread while the message thread writes them).
    Steinberg::Vst::ParamValue GetHostValue() const { return mHostValue.load(std::memory_order_relaxed); }
    // An empty name becomes "Undefined"; the host titles follow.
    void SetName(const std::string& name) override;
    // The host units follow (with the "s-ms"/"ms-s" display forms).
    void SetUnit(const std::string& unit) override;

    void toString(Steinberg::Vst::ParamValue valueNormalized, Steinberg::Vst::String128 string) const override;
    bool fromString(const Steinberg::Vst::TChar* string, Steinberg::Vst::ParamValue& valueNormalized) const override;
    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue valueNormalized) const override;
    Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plainValue) const override;

    void SetMapping(const ParamMapping& mapping) { mMapping = mapping; }

    // The units text the host sees for a descriptor unit.
    static std::string HostUnits(const std::string& unit);

    OBJ_METHODS(VstParam, Parameter)

private:
    HostValueForm Form() const { return {mType, *mItems, mMapping}; }

    ParamMapping mMapping;
    std::atomic<Steinberg::Vst::ParamValue> mHostValue{0.0};
};

// UTF-8 into a host text of at most `capacity` - 1 UTF-16 units, zero
// terminated; invalid sequences are replaced, pairs are never split.
void CopyUtf8ToHostText(const std::string& text, Steinberg::Vst::TChar* out, std::size_t capacity);
// A zero-terminated host text as UTF-8 (invalid units replaced).
std::string HostTextToUtf8(const Steinberg::Vst::TChar* text);
} // namespace Veloran::WrapperLib
