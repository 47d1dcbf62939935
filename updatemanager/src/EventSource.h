#pragma once

#include <set>

namespace Veloran
{
// Receives the events of one type from an EventSource.
template <class Event>
class IEventListener
{
public:
    virtual ~IEventListener() = default;
    virtual void OnEvent(const Event& event) = 0;
};

// The listeners of one event type, called in ascending pointer order on the
// thread that notifies. A listener may leave (or others may) from its OnEvent.
template <class Event>
class EventSource
{
public:
    virtual ~EventSource() = default;

    void AddListener(IEventListener<Event>* listener)
    {
        if (listener != nullptr)
            mListeners.insert(listener);
    }
    void RemoveListener(IEventListener<Event>* listener) { mListeners.erase(listener); }

    void Notify(const Event& event)
    {
        const std::set<IEventListener<Event>*> snapshot = mListeners;
        for (IEventListener<Event>* listener : snapshot)
        {
            if (mListeners.count(listener) != 0)
                listener->OnEvent(event);
        }
    }

private:
    std::set<IEventListener<Event>*> mListeners;
};
} // namespace Veloran
