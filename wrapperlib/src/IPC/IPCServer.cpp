/*
 * Sets up the owned inner server and shuts it down; the name is copied to the base, not moved,
 * because the default NamedPipeServer needs it too.
 */
#include "wrapperlib/src/IPC/IPCServer.h"

#include "wrapperlib/src/IPC/NamedPipeServer.h"

namespace Veloran::IPC
{

IPCServer::IPCServer(std::string name, std::unique_ptr<IMessageServer> inner)
    : IMessageServer(name), mInner(inner ? std::move(inner) : std::make_unique<NamedPipeServer>(name))
{}

IPCServer::~IPCServer()
{
    mInner->Stop();
    mInner.reset();
}

} // namespace Veloran::IPC
