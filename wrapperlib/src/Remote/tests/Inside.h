#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Remote/RemoteController.h"

#include <chrono>

template <>
struct Veloran::TestAccess<Veloran::WrapperLib::RemoteController>
{
    Veloran::WrapperLib::RemoteController& o;

    Veloran::IPC::IMessageServer& GetServer() { return *o.mServer; }
    boost::signals2::signal<void()>* GetPreActionSignal() { return o.mPreActionSignal.get(); }
    // Longest wait for one command.
    void SetCommandTimeout(std::chrono::milliseconds timeout) { o.mCommandTimeout = timeout; }
};
