#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/NKS/NKSHostExtension.h"

#include <cstdint>

namespace Veloran
{

// Answers an NKS host's vendor-specific queries and sends the plug-in's own codes.
class NKSHostNotifier
{
public:
    static constexpr std::uint16_t kTagHostGet = 0x4E49;      // "NI"
    static constexpr std::uint16_t kTagHostDescribe = 0x4E69; // "Ni"
    static constexpr std::uint16_t kTagHostSet = 0x6E69;      // "ni"
    static constexpr std::uint16_t kTagPlugIn = 0x4B49;       // "KI"

    NKSHostNotifier() = default;
    virtual ~NKSHostNotifier();

    NKSHostNotifier(const NKSHostNotifier&) = delete;
    NKSHostNotifier& operator=(const NKSHostNotifier&) = delete;

    virtual void NotifyHostCode20(std::uint8_t a, std::uint8_t b);
    virtual void NotifyHostCode19(std::uint8_t a, std::uint8_t b);
    virtual void NotifyHostCode22(std::uint8_t a);
    virtual bool SendToHost(std::int32_t code, void* data, std::int32_t size);

    // The VST 2 wrapper's effect and host callback.
    void SetVst2Effect(NKS::IVst2Effect* effect) { mVst2Effect = effect; }
    void SetVst2HostCallback(NKS::Vst2HostCallback callback) { mVst2HostCallback = callback; }
    // Takes a reference of its own; null releases the one held.
    void SetVst3HostInterface(nks::INKS1Host* host);
    // The host offers the vendor callbacks: the VST 3 host interface, or a
    // VST 2 host that says it can do them.
    bool HostOffersVendorCallbacks() const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    NKS::IVst2Effect* mVst2Effect = nullptr;
    NKS::Vst2HostCallback mVst2HostCallback = nullptr;
    bool mViewModeSet = false;
    nks::INKS1Host* mVst3Host = nullptr;

    friend std::int32_t HandleHostCall(NKSHostNotifier& notifier, std::int32_t index, std::intptr_t value, void* ptr);
};

// 1 when the call was handled, 0 otherwise.
std::int32_t HandleHostCall(NKSHostNotifier& notifier, std::int32_t index, std::intptr_t value, void* ptr);

} // namespace Veloran
