#pragma once

// What the tests, the fuzz target and the benchmarks read inside the
// updater's classes.

#include "basictools/TestAccess.h"
#include "updatemanager/src/BackgroundDownloader.h"
#include "updatemanager/src/UpdateManager.h"
#include "updatemanager/src/scanner/Scanner.h"
#include "updatemanager/src/scanner/VersionFinder.h"

#include <cstddef>
#include <string>
#include <vector>

template <>
struct Veloran::TestAccess<Veloran::UpdateManager::UpdateManager>
{
    Veloran::UpdateManager::UpdateManager& o;

    // Time-outs of every HTTPS session made from now on (10 s each by default).
    void SetHttpTimeout(Poco::Timespan timeout)
    {
        o.httpTimeout = timeout;
        for (auto& [key, entry] : o.products)
            entry.downloader->SetTimeout(timeout);
    }
};

template <>
struct Veloran::TestAccess<Veloran::UpdateManager::ProductScanner>
{
    Veloran::UpdateManager::ProductScanner& o;

    const Veloran::UpdateManager::ProductKey& SelfKey() const { return o.selfKey; }
    const std::string& FileVersion() const { return o.fileVersion; }
    const std::vector<Veloran::UpdateManager::LocalProductDescription>& Products() const { return o.products; }
    std::size_t FinderCount(const Veloran::UpdateManager::ProductKey& key) const
    {
        const auto found = o.finderSets.find(key);
        return found == o.finderSets.end() ? 0 : found->second.Count();
    }
};

template <>
struct Veloran::TestAccess<Veloran::UpdateManager::RegKeyVersionFinder>
{
    Veloran::UpdateManager::RegKeyVersionFinder& o;

    const std::string& KeyPath() const { return o.keyPath; }
    const std::string& ValueName() const { return o.valueName; }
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
