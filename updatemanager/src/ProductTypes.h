#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <tuple>

namespace Veloran::UpdateManager
{
// A product of the update manager: its SKU or numeric id, and its type ("soft").
struct ProductKey
{
    std::string identifier;
    std::string type;

    friend bool operator<(const ProductKey& a, const ProductKey& b)
    {
        return std::tie(a.identifier, a.type) < std::tie(b.identifier, b.type);
    }
    friend bool operator==(const ProductKey& a, const ProductKey& b)
    {
        return a.identifier == b.identifier && a.type == b.type;
    }
    friend bool operator!=(const ProductKey& a, const ProductKey& b) { return !(a == b); }
};

// The state of one product; stored values outside 0..15 are possible and named
// "<error state unknown>".
enum class ProductState : std::int32_t
{
    Unknown = 0,
    UpToDate = 1,
    UpdateNeeded = 2,
    WaitingForOtherDownloads = 3,
    DownloadInProgress = 4,
    DownloadPaused = 5,
    DownloadInterrupted = 6,
    DownloadError = 7,
    InstallerAvailable = 8,
    InstallerStart = 9,
    InstallInProgress = 10,
    InstallComplete = 11,
    UninstallerStart = 12,
    UninstallInProgress = 13,
    UninstallComplete = 14,
    Error = 15,
};

// "unknown", "up-to-date", ... for 0..15, else "<error state unknown>".
const char* GetProductStateName(ProductState state);

// What a background download task reports.
enum class DownloadStatus : std::int32_t
{
    Idle = 0,
    Running = 1,
    Interrupted = 2,
    Paused = 3,
    Completed = 4,
    Failed = 5,
};

// How the current HTTP transfer ended (there is no value 2).
enum class TransferStatus : std::int32_t
{
    None = 0,
    Complete = 1,
    Failed = 3,
    Interrupted = 4,
    ConnectionFailed = 5,
};

// An atomic value that records and containers can copy: a copy takes the
// value at that moment. Used for what another thread writes while it works.
template <class T>
class CopyableAtomic
{
public:
    CopyableAtomic() = default;
    CopyableAtomic(T value) : mValue(value) {}
    CopyableAtomic(const CopyableAtomic& other) : mValue(other.load()) {}
    CopyableAtomic& operator=(const CopyableAtomic& other)
    {
        store(other.load());
        return *this;
    }
    CopyableAtomic& operator=(T value)
    {
        store(value);
        return *this;
    }

    T load() const { return mValue.load(); }
    void store(T value) { mValue.store(value); }
    T exchange(T value) { return mValue.exchange(value); }
    operator T() const { return load(); }

private:
    std::atomic<T> mValue{};
};
} // namespace Veloran::UpdateManager
