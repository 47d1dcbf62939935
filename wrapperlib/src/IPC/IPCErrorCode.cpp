/*
 * Defines the shared success result: code 0 with no message.
 */
#include "wrapperlib/src/IPC/IPCErrorCode.h"

namespace Veloran::IPC
{

const IPCErrorCode kIPCSuccessCode{kIPCSuccess};

} // namespace Veloran::IPC
