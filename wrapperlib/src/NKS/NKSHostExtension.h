#pragma once

// Our own definitions of the NKS host extension interfaces the plug-in talks to.

#include "pluginterfaces/base/funknown.h"

#include <cstdint>

namespace nks
{

// The host's end, asked from the VST 3 host context by its interface id.
class INKS1Host : public Steinberg::FUnknown
{
public:
    // Receives a code of the plug-in ("KI" tag) with its data; non-zero when taken.
    virtual Steinberg::TPtrInt PLUGIN_API NotifyPlugInCode(Steinberg::int32 code, Steinberg::int32 size, void* data,
                                                           float option) = 0;

    static const Steinberg::FUID iid;
};

DECLARE_CLASS_IID(INKS1Host, 0x66CE0222, 0xEF124867, 0xA29B88E1, 0xF6565E61)

// The plug-in's end, which the host asks the component for: the host's
// vendor queries ("NI", "Ni" and "ni" codes) with their size or kind and data.
class INKS1Plugin : public Steinberg::FUnknown
{
public:
    // Non-zero when the query was handled.
    virtual Steinberg::TPtrInt PLUGIN_API HandleHostQuery(Steinberg::int32 code, Steinberg::int32 sizeOrKind,
                                                          void* data) = 0;

    static const Steinberg::FUID iid;
};

DECLARE_CLASS_IID(INKS1Plugin, 0x3B7F5A10, 0x6C2E4D9B, 0x8A41F0D3, 0x95E2C647)

} // namespace nks

namespace Veloran::NKS
{

// The VST 2 side: the wrapper's effect record stays opaque here.
struct Vst2EffectRecord;

using Vst2HostCallback = std::intptr_t (*)(Vst2EffectRecord* effect, std::int32_t opcode, std::int32_t index,
                                           std::intptr_t value, void* ptr, float option);

constexpr std::int32_t kVst2OpcodeVendorSpecific = 35;
constexpr std::int32_t kVst2OpcodeCanDo = 37;
constexpr const char* kVst2VendorCallbacksCanDo = "NIMKPIVendorSpecificCallbacks";

// The plug-in's VST 2 effect object as the notifier needs it.
class IVst2Effect
{
public:
    virtual bool HasEditor() const = 0;
    virtual Vst2EffectRecord* GetEffectRecord() = 0;

protected:
    ~IVst2Effect() = default;
};

} // namespace Veloran::NKS
