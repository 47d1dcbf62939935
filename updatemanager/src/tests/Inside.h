#pragma once

// What the tests, the fuzz target and the benchmarks read inside the
// updater's classes.

#include "basictools/TestAccess.h"
#include "updatemanager/src/BackgroundDownloader.h"
#include "updatemanager/src/scanner/Scanner.h"

#include <cstddef>
#include <vector>

template <>
struct Veloran::TestAccess<Veloran::UpdateManager::ProductScanner>
{
    Veloran::UpdateManager::ProductScanner& o;

    const std::vector<Veloran::UpdateManager::LocalProductDescription>& Products() const { return o.products; }
    std::size_t FinderCount(const Veloran::UpdateManager::ProductKey& key) const
    {
        const auto found = o.finderSets.find(key);
        return found == o.finderSets.end() ? 0 : found->second.Count();
    }
};

template <>
struct Veloran::TestAccess<Veloran::UpdateManager::BackgroundDownloader>
{
    Veloran::UpdateManager::BackgroundDownloader& o;

    // Waits until the running task has ended by itself.
    void Wait()
    {
        if (o.task.valid())
            o.task.get();
    }
};
