/*
 * Wraps JUCE's message manager and asks for the existing instance each time, so a process without
 * one gets false back and its queued call is dropped, not kept.
 */
#include "wrapperlib/src/Remote/JuceMessageThread.h"

#include <juce_events/juce_events.h>

namespace Veloran::WrapperLib::JuceMessageThread
{

bool Exists() { return juce::MessageManager::getInstanceWithoutCreating() != nullptr; }

bool IsCurrent()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

bool Post(std::function<void()> call)
{
    if (!Exists())
        return false;
    return juce::MessageManager::callAsync(std::move(call));
}

} // namespace Veloran::WrapperLib::JuceMessageThread
