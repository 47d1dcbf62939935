#pragma once

#include "basictools/CSingleton.h"
#include "basictools/TestAccess.h"

#include <cstdint>
#include <mutex>

// A singleton that lives while at least one Ref exists: the first Ref creates
// the instance, the last one destroys it.
// Lock order: the count mutex, then the singleton's own mutex.
template <class T>
class CRefCountedSingleton : public CSingleton<T>
{
public:
    // Handle that keeps the instance alive. Copying counts up again.
    class Ref
    {
    public:
        Ref() { mInstance = Acquire(); }
        Ref(const Ref&) : Ref() {}
        Ref& operator=(const Ref&) { return *this; }
        ~Ref() { Release(); }

        T* Get() const { return mInstance; }
        T* operator->() const { return mInstance; }
        T& operator*() const { return *mInstance; }

    private:
        T* mInstance = nullptr;
    };

private:
    VELORAN_TESTS_LOOK_INSIDE;
    static T* Acquire()
    {
        std::lock_guard<std::mutex> lock(sCountMutex);
        ++sCount;
        return CSingleton<T>::GetInstance();
    }

    static void Release()
    {
        std::lock_guard<std::mutex> lock(sCountMutex);
        if (--sCount == 0 && CSingleton<T>::IsCreated())
            CSingleton<T>::DestroyInstance();
    }

    static inline int64_t sCount = 0;
    static inline std::mutex sCountMutex;
};
