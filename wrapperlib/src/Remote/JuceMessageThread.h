#pragma once

#include <functional>

namespace Veloran::WrapperLib
{

// The message-thread calls of IRemoteControllerHost over JUCE's message manager,
// for the component's implementation of that interface.
namespace JuceMessageThread
{
// Whether the process has a message manager (none is created here).
bool Exists();
bool IsCurrent();
// Queues the call on the message manager; false without one.
bool Post(std::function<void()> call);
} // namespace JuceMessageThread

} // namespace Veloran::WrapperLib
