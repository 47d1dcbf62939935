/*
 * Defines the result value that transport calls return: a numeric code with an optional text, plus
 * the list of codes.
 */
#pragma once

#include <cstdint>
#include <string>

namespace Veloran::IPC
{

// Result of every transport operation. Failures are values, never exceptions.
class IPCErrorCode
{
public:
    IPCErrorCode() = default;
    explicit IPCErrorCode(int32_t code, std::string message = {}) : mCode(code), mMessage(std::move(message)) {}
    virtual ~IPCErrorCode() = default;

    IPCErrorCode(const IPCErrorCode&) = default;
    IPCErrorCode& operator=(const IPCErrorCode&) = default;
    IPCErrorCode(IPCErrorCode&&) = default;
    IPCErrorCode& operator=(IPCErrorCode&&) = default;

    // Results compare by code only.
    bool operator==(const IPCErrorCode& other) const { return mCode == other.mCode; }
    // Must stay the exact opposite of operator==, so the message text is left out here too.
    bool operator!=(const IPCErrorCode& other) const { return mCode != other.mCode; }

    int32_t mCode = 0;
    std::string mMessage;
};

// Unscoped, so the enumerators convert to the int32_t of mCode without a cast. Success has to stay
// 0, because a default-constructed IPCErrorCode carries code 0.
enum : int32_t
{
    kIPCSuccess = 0,
    kIPCInvalidData = 1,
    kIPCNotConnected = 2,
    kIPCTimeout = 3,
    kIPCBusy = 4,
    kIPCNoPendingRequest = 5,
    kIPCBadMessage = 6,
};

extern const IPCErrorCode kIPCSuccessCode;

inline IPCErrorCode MakeIPCError(int32_t code)
{
    return IPCErrorCode(code);
}

} // namespace Veloran::IPC
