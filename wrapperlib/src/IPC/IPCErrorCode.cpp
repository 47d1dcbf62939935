#include "wrapperlib/src/IPC/IPCErrorCode.h"

namespace Veloran::IPC
{

const IPCErrorCode kIPCSuccessCode{kIPCSuccess};

const char* IPCErrorCodeName(int32_t code)
{
    switch (code)
    {
    case kIPCSuccess:
        return "kIPCSuccess";
    case kIPCInvalidData:
        return "kIPCInvalidData";
    case kIPCNotConnected:
        return "kIPCNotConnected";
    case kIPCTimeout:
        return "kIPCTimeout";
    case kIPCBusy:
        return "kIPCBusy";
    case kIPCNoPendingRequest:
        return "kIPCNoPendingRequest";
    case kIPCBadMessage:
        return "kIPCBadMessage";
    default:
        return "unknown";
    }
}

} // namespace Veloran::IPC
