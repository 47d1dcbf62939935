#include "wrapperlib/src/NKS/NKSHostNotifier.h"

#include <cstring>
#include <iostream>

namespace nks
{
DEF_CLASS_IID(INKS1Host)
DEF_CLASS_IID(INKS1Plugin)
} // namespace nks

namespace Veloran
{

namespace
{
template <class T>
void WriteAt(void* ptr, T value)
{
    std::memcpy(ptr, &value, sizeof(value));
}

template <class T>
T ReadAt(const void* ptr)
{
    T value{};
    std::memcpy(&value, ptr, sizeof(value));
    return value;
}

// A value's description: its size as 64 bits, then whether the host may set it.
std::int32_t Describe(void* ptr, std::uint64_t size, bool settable)
{
    if (ptr)
    {
        WriteAt<std::uint64_t>(ptr, size);
        WriteAt<std::uint8_t>(static_cast<char*>(ptr) + 8, settable ? 1 : 0);
    }
    return 1;
}
} // namespace

NKSHostNotifier::~NKSHostNotifier()
{
    SetVst3HostInterface(nullptr);
}

void NKSHostNotifier::SetVst3HostInterface(nks::INKS1Host* host)
{
    if (host == mVst3Host)
        return;
    if (host)
        host->addRef();
    if (mVst3Host)
        mVst3Host->release();
    mVst3Host = host;
}

void NKSHostNotifier::NotifyHostCode20(std::uint8_t a, std::uint8_t b)
{
    std::uint8_t data[2] = {a, b};
    SendToHost(20, data, 2);
}

void NKSHostNotifier::NotifyHostCode19(std::uint8_t a, std::uint8_t b)
{
    std::uint8_t data[2] = {a, b};
    SendToHost(19, data, 2);
}

void NKSHostNotifier::NotifyHostCode22(std::uint8_t a)
{
    std::uint8_t data[1] = {a};
    SendToHost(22, data, 1);
}

bool NKSHostNotifier::HostOffersVendorCallbacks() const
{
    if (mVst3Host != nullptr)
        return true;
    if (mVst2HostCallback == nullptr || mVst2Effect == nullptr)
        return false;
    return mVst2HostCallback(mVst2Effect->GetEffectRecord(), NKS::kVst2OpcodeCanDo, 0, 0,
                             const_cast<char*>(NKS::kVst2VendorCallbacksCanDo), 0.0f) > 0;
}

bool NKSHostNotifier::SendToHost(std::int32_t code, void* data, std::int32_t size)
{
    const auto sentCode = static_cast<std::int32_t>((static_cast<std::uint32_t>(kTagPlugIn) << 16) |
                                                    (static_cast<std::uint32_t>(code) & 0xFFFFu));
    if (mVst3Host)
        return mVst3Host->NotifyPlugInCode(sentCode, size, data, 0.0f) != 0;
    if (mVst2HostCallback && mVst2Effect && mVst2Effect->HasEditor())
    {
        NKS::Vst2EffectRecord* record = mVst2Effect->GetEffectRecord();
        const std::intptr_t canDo = mVst2HostCallback(record, NKS::kVst2OpcodeCanDo, 0, 0,
                                                      const_cast<char*>(NKS::kVst2VendorCallbacksCanDo), 0.0f);
        if (canDo > 0)
            return mVst2HostCallback(record, NKS::kVst2OpcodeVendorSpecific, sentCode, static_cast<std::intptr_t>(size),
                                     data, 0.0f) == 1;
    }
    return false;
}

std::int32_t HandleHostCall(NKSHostNotifier& notifier, std::int32_t index, std::intptr_t value, void* ptr)
{
    const auto bits = static_cast<std::uint32_t>(index);
    const auto tag = static_cast<std::uint16_t>(bits >> 16);
    const auto number = static_cast<std::uint16_t>(bits & 0xFFFFu);

    if (tag == NKSHostNotifier::kTagHostGet)
    {
        if (!ptr)
            return 0;
        switch (number)
        {
        case 12:
            WriteAt<std::int32_t>(ptr, 3);
            return 1;
        case 13:
            WriteAt<std::int32_t>(ptr, 0);
            return 1;
        case 28:
            WriteAt<std::uint8_t>(ptr, 1);
            return 1;
        case 32:
            WriteAt<std::uint64_t>(ptr, 1);
            return 1;
        default:
            return 0;
        }
    }
    if (tag == NKSHostNotifier::kTagHostDescribe)
    {
        switch (number)
        {
        case 12:
            return Describe(ptr, 4, false);
        case 13:
            return Describe(ptr, 4, true);
        case 22:
        case 28:
            return Describe(ptr, 1, false);
        case 32:
            return Describe(ptr, 8, true);
        default:
            return 0;
        }
    }
    if (tag == NKSHostNotifier::kTagHostSet)
    {
        if (number == 13 && ptr && value == 4)
        {
            const auto mode = ReadAt<std::int32_t>(ptr);
            const char* text = mode == 2 ? "compact" : mode == 1 ? "big" : "not embedded";
            std::cout << "Set the plugin to " << text << " view" << std::endl;
            notifier.mViewModeSet = true;
            return 1;
        }
        if (number == 32 && ptr && value == 8)
        {
            std::cout << "Current host version is: " << ReadAt<std::uint64_t>(ptr) << std::endl;
            return 1;
        }
        return 0;
    }
    return 0;
}

} // namespace Veloran
