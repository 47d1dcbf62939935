#pragma once

#include "juceveloranlib/src/Preset/MessageThread.h"

namespace Veloran::WrapperLib
{
// The GUI toolkit's message thread for the preset manager's notifications:
// without a message manager nothing is the message thread and posted work is
// dropped.
class JuceMessageThread : public JuceVeloranLib::IMessageThread
{
public:
    // Whether the process has a message manager (none is created here).
    static bool Exists();
    bool IsMessageThread() const override;
    bool Post(std::function<void()> work) override;
};
} // namespace Veloran::WrapperLib
