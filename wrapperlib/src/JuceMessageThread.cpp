/*
 * Hands work to JUCE's message thread and tells whether the caller runs on it, looking the message
 * manager up afresh on each call and creating none.
 */
#include "wrapperlib/src/JuceMessageThread.h"

#include <juce_events/juce_events.h>

namespace Veloran::WrapperLib
{
bool JuceMessageThread::Exists()
{
    return juce::MessageManager::getInstanceWithoutCreating() != nullptr;
}

bool JuceMessageThread::IsMessageThread() const
{
    const juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

bool JuceMessageThread::Post(std::function<void()> work)
{
    if (!Exists())
        return false;
    return juce::MessageManager::callAsync(std::move(work));
}
} // namespace Veloran::WrapperLib
