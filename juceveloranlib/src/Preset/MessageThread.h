#pragma once

#include <functional>

namespace Veloran::JuceVeloranLib
{
// The thread on which listeners are told things. The plug-in gives the GUI
// toolkit's message thread; tests give a queue of their own.
class IMessageThread
{
public:
    virtual ~IMessageThread() = default;
    virtual bool IsMessageThread() const = 0;
    // Runs the work later on the message thread; false when there is no
    // message loop (the work is dropped).
    virtual bool Post(std::function<void()> work) = 0;
};
} // namespace Veloran::JuceVeloranLib
