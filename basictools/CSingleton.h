#pragma once

#include <atomic>
#include <mutex>

// Lazy, thread-safe holder of one process-wide instance of T.
// GetInstance never returns null; DestroyInstance returns the holder to its
// initial state so that a later GetInstance builds a fresh instance.
template <class T>
class CSingleton
{
public:
    virtual ~CSingleton() = default;

    static T* GetInstance()
    {
        if (sCreated.load(std::memory_order_acquire))
            return sInstance;
        (void)&sReaper; // instantiates the reaper for every type that is used
        std::lock_guard<std::mutex> lock(sMutex);
        if (!sCreated.load(std::memory_order_relaxed))
        {
            T* fresh = new T();
            T* previous = sInstance;
            sInstance = fresh;
            delete previous;
            sCreated.store(true, std::memory_order_release);
        }
        return sInstance;
    }

    static void DestroyInstance()
    {
        if (!sCreated.load(std::memory_order_acquire))
            return;
        T* old = nullptr;
        {
            std::lock_guard<std::mutex> lock(sMutex);
            if (!sCreated.load(std::memory_order_relaxed))
                return;
            old = sInstance;
            sInstance = nullptr;
            sCreated.store(false, std::memory_order_release);
        }
        delete old;
    }

    static bool IsCreated() { return sCreated.load(std::memory_order_acquire); }

private:
    // Deletes whatever instance is left when the library is unloaded.
    struct Reaper
    {
        ~Reaper() { CSingleton<T>::DestroyInstance(); }
    };

    static inline T* sInstance = nullptr;
    static inline std::atomic<bool> sCreated{false};
    static inline std::mutex sMutex;
    static inline Reaper sReaper;
};
