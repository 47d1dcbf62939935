#pragma once

// A small value the message thread writes and the audio thread reads (an
// instrument id, a flag): a relaxed atomic that copies, assigns and compares
// like the plain value, so records and arrays of them keep their use.

#include <atomic>
#include <type_traits>

namespace Veloran::WrapperLib
{
template <class T>
class SharedValue
{
    static_assert(std::is_trivially_copyable_v<T> && std::atomic<T>::is_always_lock_free);

public:
    SharedValue() = default;
    explicit SharedValue(T value) : mValue(value) {}
    SharedValue(const SharedValue& other) : mValue(other.Get()) {}
    SharedValue& operator=(const SharedValue& other)
    {
        Set(other.Get());
        return *this;
    }
    SharedValue& operator=(T value)
    {
        Set(value);
        return *this;
    }
    operator T() const { return Get(); }

    T Get() const { return mValue.load(std::memory_order_relaxed); }
    void Set(T value) { mValue.store(value, std::memory_order_relaxed); }

private:
    std::atomic<T> mValue{};
};
} // namespace Veloran::WrapperLib
