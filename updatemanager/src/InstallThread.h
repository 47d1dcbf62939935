#pragma once

#include "basictools/CSingleton.h"

#include <boost/lockfree/spsc_queue.hpp>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Veloran::UpdateManager
{
class Installer;

// The one worker that runs installs, extractions and uninstalls, one at a
// time. The message thread pushes Installers and takes them back finished;
// each queue has one producer and one consumer.
class InstallThread : public CSingleton<InstallThread>
{
public:
    InstallThread();
    ~InstallThread() override;
    InstallThread(const InstallThread&) = delete;
    InstallThread& operator=(const InstallThread&) = delete;

    // Message thread: false for a null Installer or a full queue.
    bool Push(Installer* installer);
    // Message thread: the next finished Installer, or null.
    Installer* PopFinished();
    // Message thread: the next finished Installer, left in the queue, or null.
    Installer* PeekFinished();
    // Asks the worker to end and waits for the running step.
    void Stop();

    static constexpr std::size_t kCapacity = 128;

private:
    void Run();

    std::atomic<bool> stopRequested{false};
    boost::lockfree::spsc_queue<Installer*, boost::lockfree::capacity<kCapacity>> requests;
    boost::lockfree::spsc_queue<Installer*, boost::lockfree::capacity<kCapacity>> finished;
    // Only wakes the worker early; the queues need no lock.
    std::mutex wakeMutex;
    std::condition_variable wake;
    std::thread worker;
};
} // namespace Veloran::UpdateManager
