#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/IPC/NamedPipeClient.h"
#include "wrapperlib/src/IPC/NamedPipeServer.h"

#include <mutex>
#include <string>

template <>
struct Veloran::TestAccess<Veloran::IPC::NamedPipeClient>
{
    Veloran::IPC::NamedPipeClient& o;

    bool IsConnected() const
    {
        std::lock_guard<std::mutex> lock(o.mMutex);
        return o.mFd >= 0;
    }
};

template <>
struct Veloran::TestAccess<Veloran::IPC::NamedPipeServer>
{
    Veloran::IPC::NamedPipeServer& o;

    // The user whose clients are accepted; the process's own by default.
    void SetAcceptedUid(uid_t uid) const { o.mAcceptedUid = uid; }
};
