#include "basictools/MultiThreadLoader.h"

#include "basictools/Log.h"

#include <algorithm>
#include <exception>
#include <map>
#include <mutex>
#include <vector>

namespace Veloran
{
namespace
{
struct LoadEntry
{
    std::mutex mMutex;
    std::uint32_t mResult = kLoadNotRead;
};

struct LoadTable
{
    std::mutex mMutex;
    std::map<std::string, LoadEntry, std::less<>> mEntries; // nodes never move nor go away
};

// Lives for the whole process; never torn down, so a load during exit stays safe.
LoadTable& GetLoadTable()
{
    static LoadTable* table = new LoadTable;
    return *table;
}

// The entries whose reading runs on this thread, to refuse a reader that
// loads its own path again instead of dead-locking on the entry's mutex.
thread_local std::vector<const LoadEntry*> tReading;

struct ReadingScope
{
    explicit ReadingScope(const LoadEntry* entry) { tReading.push_back(entry); }
    ~ReadingScope() { tReading.pop_back(); }
};
} // namespace

std::uint32_t MultiThreadLoader::Load(const std::string& path, void* context)
{
    LoadTable& table = GetLoadTable();
    LoadEntry* found = nullptr;
    {
        std::lock_guard<std::mutex> tableLock(table.mMutex);
        found = &table.mEntries.try_emplace(path).first->second;
    }
    LoadEntry& entry = *found;
    if (std::find(tReading.begin(), tReading.end(), &entry) != tReading.end())
    {
        VLOG("description", kLogError, "[XML] Error on parse file ", path, " : recursive load of the same file");
        return kLoadFailed;
    }
    // The table lock is released before waiting for the path: waiting with it
    // held would stall the loads of every other path behind one long reading,
    // and dead-lock a reader that loads another path.
    std::lock_guard<std::mutex> entryLock(entry.mMutex);

    if (entry.mResult != kLoadNotRead)
        return entry.mResult;

    std::uint32_t result = kLoadFailed;
    try
    {
        ReadingScope scope(&entry);
        mPath = path;
        result = ReadContent(context);
    }
    catch (const std::exception& e)
    {
        VLOG("description", kLogError, "[XML] Error on parse file ", path, " : ", e.what());
        result = kLoadFailed;
    }
    catch (...)
    {
        VLOG("description", kLogError, "[XML] Error on parse file ", path);
        result = kLoadFailed;
    }
    // Anything but success counts as a failure, so the path is never read twice.
    if (result != kLoadRead)
        result = kLoadFailed;
    entry.mResult = result;
    return result;
}
} // namespace Veloran
