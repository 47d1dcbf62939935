#pragma once

// What the updater's engine tests share: a captured log, temporary folders,
// small files, stand-in installer scripts and a driver that follows a product
// the way the updater's window does.

#include "basictools/Resources.h"
#include "basictools/tests/LogTestSupport.h"
#include "updatemanager/src/UpdateManager.h"
#include "updatemanager/src/tests/support/StandInServer.h"
#include "updatemanager/src/tests/support/TestCertificates.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace updatertest
{
using namespace Veloran::UpdateManager;
using logtest::ReadFile;
using logtest::TempDir;
using logtest::WriteFile;

constexpr const char* kLogConf = "LogInRelease 1\nLogOutputColors 0\nupdate_manager debug\ndescription debug\n"
                                 "install debug\nweb debug\ndownload debug\nexternal debug\ntiming debug\n";

// The lines the logger writes while it lives (from every thread). Made first
// in a test, so that it outlives every object that logs.
class LogLines : public CLog::Output
{
public:
    LogLines() : mLog(kLogConf) { CSingleton<CLog>::GetInstance()->SetOutput(this); }
    ~LogLines() override { CSingleton<CLog>::GetInstance()->SetOutput(nullptr); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    void Receive(const std::string& line) override
    {
        logtest::LogLine parsed;
        std::lock_guard<std::mutex> lock(mMutex);
        if (logtest::ParseLogLine(line, parsed))
            mLines.push_back(parsed);
        else if (!mLines.empty())
            mLines.back().message += "\n" + line;
    }
    // Messages of a channel and level that contain the text.
    int Count(const std::string& channel, const std::string& level, const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        int count = 0;
        for (const logtest::LogLine& line : mLines)
            if (line.channel == channel && line.level == level && line.message.find(text) != std::string::npos)
                ++count;
        return count;
    }
    bool Contains(const std::string& text, std::size_t from = 0) const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (std::size_t i = from; i < mLines.size(); ++i)
            if (mLines[i].message.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::size_t Size() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines.size();
    }
    std::vector<std::string> Messages(const std::string& channel) const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        std::vector<std::string> messages;
        for (const logtest::LogLine& line : mLines)
            if (line.channel == channel)
                messages.push_back(line.message);
        return messages;
    }

private:
    logtest::ConfiguredLog mLog;
    mutable std::mutex mMutex;
    std::vector<logtest::LogLine> mLines;
};

inline void MakeExecutable(const std::string& path)
{
    ::chmod(path.c_str(), 0755);
}

// A shell script that writes its arguments, one a line, to record, and then
// runs the extra lines; it ends with exitCode.
inline std::string InstallerScript(const std::string& record, int exitCode, const std::string& extra = "")
{
    return "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\n" + extra + "exit " + std::to_string(exitCode) + "\n";
}

inline std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Polls until done() holds; the limit only ends a test that hangs.
template <class Done>
bool WaitFor(Done done, std::chrono::seconds limit = std::chrono::seconds(120))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Environment for a manager that writes only into a test folder.
class ManagerFolders
{
public:
    ManagerFolders()
        : mDownloads("XDG_DOWNLOAD_DIR", mRoot / "Downloads"), mData("XDG_DATA_HOME", mRoot / "data"),
          mSettings("VELORAN_UPDATER_SETTINGS", mRoot / "settings.json")
    {
        std::filesystem::create_directories(mRoot / "Downloads");
        std::filesystem::create_directory(Downloads());
        std::filesystem::permissions(Downloads(), std::filesystem::perms::owner_all);
        std::filesystem::create_directories(mRoot / "data");
        // The program data folder is looked up once, when the resources object is made.
        CSingleton<Veloran::Resources>::DestroyInstance();
        Testing::TrustTestAuthority();
    }
    ~ManagerFolders() { CSingleton<Veloran::Resources>::DestroyInstance(); }
    ManagerFolders(const ManagerFolders&) = delete;
    ManagerFolders& operator=(const ManagerFolders&) = delete;
    std::string Root() const { return mRoot.Path(); }
    // The user's Downloads folder, and the updater's own folder in it.
    std::string UserDownloads() const { return mRoot / "Downloads"; }
    std::string Downloads() const { return mRoot / "Downloads/Veloran Updater"; }
    // The folder of one product's downloads in the updater's folder.
    std::string Downloads(const std::string& product) const { return Downloads() + "/" + product; }
    std::string operator/(const std::string& name) const { return mRoot / name; }

private:
    TempDir mRoot;
    logtest::EnvGuard mDownloads;
    logtest::EnvGuard mData;
    logtest::EnvGuard mSettings;
};

// Follows one product as the updater's window does: a paused or interrupted
// download is started again, up to five times in a row; an available
// installer is launched silently, once; "install complete" ends the run.
class WindowDriver : public Veloran::IEventListener<ProductChangedEvent>
{
public:
    WindowDriver(UpdateManager& manager, ProductKey key) : mManager(manager), mKey(std::move(key))
    {
        mManager.AddListener(this);
    }
    ~WindowDriver() override { mManager.RemoveListener(this); }
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    void OnEvent(const ProductChangedEvent& event) override
    {
        if (event.key != mKey)
            return;
        const ProductState state = mManager.GetProduct(mKey).installer.state;
        seen.push_back(state);
        switch (state)
        {
        case ProductState::UpdateNeeded:
        case ProductState::DownloadInProgress:
            retries = 0;
            break;
        case ProductState::DownloadPaused:
        case ProductState::DownloadInterrupted:
            if (retries++ >= 5)
                updateFailed = true;
            else
            {
                ++restarts;
                mManager.LaunchDownload(mKey, 0);
            }
            break;
        case ProductState::DownloadError:
        case ProductState::Error:
            if (installerLaunched)
                installFailed = true;
            else
                updateFailed = true;
            break;
        case ProductState::InstallerAvailable:
            confirmText = ReadFile(mManager.GetProduct(mKey).installer.GetConfirmPath().string());
            if (!installerLaunched)
            {
                installerLaunched = true;
                mManager.LaunchInstaller(mKey, true, "", "", "");
            }
            break;
        case ProductState::InstallComplete:
            mManager.CancelDownload(mKey);
            completed = true;
            break;
        default:
            break;
        }
    }

    // Starts the download and polls until the run ends; false when the first
    // download is refused or the run hangs.
    bool Run()
    {
        const ProductState start = mManager.GetProduct(mKey).installer.state;
        if (start == ProductState::Unknown || start == ProductState::Error ||
            !mManager.LaunchDownload(mKey, UpdateManager::kRestart))
        {
            refused = true;
            return false;
        }
        return WaitFor([this] {
            mManager.UpdateStates();
            mManager.OnInstallFinished();
            return completed || updateFailed || installFailed;
        });
    }

    bool completed = false;
    bool updateFailed = false;
    bool installFailed = false;
    bool installerLaunched = false;
    bool refused = false;
    int retries = 0;
    int restarts = 0;
    std::vector<ProductState> seen;
    std::string confirmText;

private:
    UpdateManager& mManager;
    ProductKey mKey;
};
} // namespace updatertest
