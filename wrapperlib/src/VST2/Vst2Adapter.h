#pragma once
// The VST 2 effect over a VST 3 component: translates the VST 2 dispatcher,
// parameter and process calls into calls of the component's IComponent,
// IAudioProcessor and IEditController, and the component's handler calls
// into VST 2 host calls.

#include "wrapperlib/src/VST2/Vst2Types.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ipluginbase.h"

#include <cstdint>
#include <string>

namespace Veloran::WrapperLib
{
// The product code "Tkrn".
constexpr Vst2::VstInt32 kVst2UniqueId = 0x546B726E;
// The processor class that the VST 2 entry wraps: the bytes of the text.
extern const Steinberg::TUID kVst2ComponentClassId; // "nrlVVASITkrnProc"
// The host name that the component sees under the VST 2 entry.
constexpr char kVst2HostName[] = "VST2 Wrapper";
// The host capability that marks a host with vendor-specific NKS callbacks.
constexpr char kVst2NksHostCapability[] = "NIMKPIVendorSpecificCallbacks";

// What the adapter needs of a component that talks to NKS hosts through the
// VST 2 vendor-specific calls; queried from the edit controller.
class IVst2NksLink : public Steinberg::FUnknown
{
public:
    // Called once, when the effect is created.
    virtual void PLUGIN_API SetVst2Host(Vst2::AEffect* effect, Vst2::HostCallback hostCallback) = 0;
    // Vendor-specific requests that the adapter does not answer itself.
    virtual Vst2::VstIntPtr PLUGIN_API HandleVendorSpecific(Vst2::VstInt32 index, Vst2::VstIntPtr value, void* ptr,
                                                            float opt) = 0;
    static const Steinberg::FUID iid;
};
DECLARE_CLASS_IID(IVst2NksLink, 0x5C1A7E03, 0x2B6D4F81, 0x9E40A7C2, 0x61D3B58F)

// Creates the VST 2 effect for the factory's class classId: asks the host
// for its VST version first (0 → none), then creates and initialises the
// component. None when anything fails. The effect lives until effClose.
Vst2::AEffect* Vst2CreateEffect(Vst2::HostCallback hostCallback, Steinberg::IPluginFactory* factory,
                                const Steinberg::TUID classId, Vst2::VstInt32 uniqueId);
// The product's effect: class kVst2ComponentClassId, unique id kVst2UniqueId.
Vst2::AEffect* Vst2CreateEffect(Vst2::HostCallback hostCallback, Steinberg::IPluginFactory* factory);

// "major.minor.sub.build" → major·2^24 + minor·2^16 + (sub & 255)·2^8 +
// (build & 255); absent fields 0, an absent major 1.
Vst2::VstInt32 Vst2PackVendorVersion(const char* versionText);

// The label that the adapter shows for a unit text: cut to 8 characters,
// and for NKS hosts of a plug-in with an editor, "semi" for any unit that
// contains "semitone".
std::string Vst2ParameterLabel(const std::string& units, bool nksLabels);
// The VST 2 name of a parameter: its title, or its short title when the
// title is longer than 32 characters, cut to 32.
std::string Vst2ParameterName(const std::string& title, const std::string& shortTitle);

} // namespace Veloran::WrapperLib
