#include "updatemanager/src/InstallThread.h"

#include "basictools/Log.h"
#include "updatemanager/src/Installer.h"

#include <chrono>

namespace Veloran::UpdateManager
{
namespace
{
constexpr const char* kChannel = "install";
} // namespace

InstallThread::InstallThread() : worker([this] { Run(); }) {}

InstallThread::~InstallThread()
{
    Stop();
}

bool InstallThread::Push(Installer* installer)
{
    if (installer == nullptr)
        return false;
    if (!requests.push(installer))
    {
        VLOG(kChannel, kLogError, "Installer command for ", installer->installerPath.string(),
             " failed to be pushed in the queue.");
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
    }
    wake.notify_one();
    return true;
}

Installer* InstallThread::PopFinished()
{
    Installer* installer = nullptr;
    if (!finished.pop(installer))
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
    }
    wake.notify_one();
    return installer;
}

Installer* InstallThread::PeekFinished()
{
    if (finished.read_available() == 0)
        return nullptr;
    return finished.front();
}

void InstallThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
        stopRequested = true;
    }
    wake.notify_one();
    if (worker.joinable())
    {
        if (worker.get_id() == std::this_thread::get_id())
            throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
        worker.join();
    }
}

void InstallThread::Run()
{
    VLOG(kChannel, kLogInfo, "Start install thread");
    while (!stopRequested)
    {
        Installer* installer = nullptr;
        // A finished Installer is never dropped: no new step while the message
        // thread has not taken the finished ones.
        if (finished.write_available() == 0 || !requests.pop(installer))
        {
            // Polls every 500 ms; a push or a stop wakes it sooner.
            std::unique_lock<std::mutex> lock(wakeMutex);
            wake.wait_for(lock, std::chrono::milliseconds(500), [this] {
                return stopRequested.load() || (requests.read_available() > 0 && finished.write_available() > 0);
            });
            continue;
        }
        if (installer == nullptr)
            continue;
        installer->RunStep();
        finished.push(installer);
    }
}
} // namespace Veloran::UpdateManager
