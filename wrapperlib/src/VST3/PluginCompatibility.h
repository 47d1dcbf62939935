#pragma once

// Tells the host which older class id the component replaces.

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ibstream.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Steinberg
{
// The host-side interface of the compatibility class (not in the SDK folder
// that the JUCE package ships).
class IPluginCompatibility : public FUnknown
{
public:
    virtual tresult PLUGIN_API getCompatibilityJSON(IBStream* stream) = 0;
    static const FUID iid;
};
DECLARE_CLASS_IID(IPluginCompatibility, 0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6)
} // namespace Steinberg

namespace Veloran::WrapperLib
{
// 32 upper-case hex digits of a class id: bytes 0-3 and the two following
// pairs read little-endian, then the last 8 bytes in order.
std::string ClassIdToText(const Steinberg::TUID cid);
// The class id under which a host sees the VST 2 build with this unique id
// and product name, in the same text form.
std::string Vst2ClassIdText(std::uint32_t uniqueId, const std::string& productName);
// [{"New": "NEWID","Old": ["OLDID"],},]
std::string CompatibilityJson(const Steinberg::TUID newCid, std::uint32_t vst2UniqueId, const std::string& productName);

class PluginCompatibility final : public Steinberg::IPluginCompatibility
{
public:
    PluginCompatibility(const Steinberg::TUID newCid, std::uint32_t vst2UniqueId, std::string productName);
    virtual ~PluginCompatibility() = default;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;
    Steinberg::tresult PLUGIN_API getCompatibilityJSON(Steinberg::IBStream* stream) override;

private:
    std::atomic<Steinberg::uint32> mRefCount{1};
    Steinberg::TUID mNewCid{};
    std::uint32_t mVst2UniqueId;
    std::string mProductName;
};
} // namespace Veloran::WrapperLib
