#pragma once

// What the update manager's tests read inside its classes.

#include "basictools/TestAccess.h"
#include "updatemanager/src/UpdateManager.h"
#include "updatemanager/src/scanner/Scanner.h"
#include "updatemanager/src/scanner/VersionFinder.h"

#include <string>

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
};

template <>
struct Veloran::TestAccess<Veloran::UpdateManager::RegKeyVersionFinder>
{
    Veloran::UpdateManager::RegKeyVersionFinder& o;

    const std::string& KeyPath() const { return o.keyPath; }
    const std::string& ValueName() const { return o.valueName; }
};
