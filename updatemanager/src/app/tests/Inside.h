#pragma once

// What the updater program's tests read inside its classes.

#include "basictools/TestAccess.h"
#include "updatemanager/src/app/UpdateSession.h"
#include "updatemanager/src/app/UpdaterWindow.h"

template <>
struct Veloran::TestAccess<Veloran::Updater::UpdateSession>
{
    Veloran::Updater::UpdateSession& o;

    // Returns when the work posted so far has run.
    void WaitUntilIdle() { o.mWorker.WaitUntilIdle(); }
    // The key the session registers and asks the manager about.
    const Veloran::UpdateManager::ProductKey& Key() const { return o.mKey; }
};

template <>
struct Veloran::TestAccess<Veloran::Updater::UpdaterWindow>
{
    Veloran::Updater::UpdaterWindow& o;

    const std::string& ServerAddress() const { return o.mServer; }
    const Veloran::UpdateManager::HeaderMap& RequestHeaders() const { return o.mRequestHeaders; }
    Veloran::Updater::UpdaterPanel& Panel() { return o.mPanel; }
    Veloran::Updater::UpdateSession& Session() { return *o.mSession; }
    juce::DocumentWindow& LogWindow() { return o.mLogWindow; }
};
