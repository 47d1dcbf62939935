#pragma once

#include "updatemanager/src/FileChecksum.h"
#include "updatemanager/src/HttpClient.h"
#include "updatemanager/src/ProductTypes.h"

#include <atomic>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

namespace Veloran::UpdateManager
{
// One file to fetch.
struct DownloadItem
{
    std::string url;
    std::string destination;
    std::string checksum;
    std::int64_t expectedSize = 0;
    std::int64_t downloadedSize = 0;
    std::string key;
};

// Fetches a product's installer or archive, or the list of its components,
// on a worker thread of its own: resumes a partial file, can be stopped, and
// checks size and MD5 afterwards. The message thread polls status and
// GetProgress; nothing is notified.
class BackgroundDownloader
{
public:
    BackgroundDownloader();
    ~BackgroundDownloader();
    BackgroundDownloader(const BackgroundDownloader&) = delete;
    BackgroundDownloader& operator=(const BackgroundDownloader&) = delete;

    void StartDownload(const DownloadItem& item, bool single);
    void StartDownloads(const std::vector<DownloadItem>& list);
    void Stop();
    double GetProgress() const;

    // The task body for one file, and the checks after it.
    void HttpDownload(const DownloadItem& item);
    DownloadStatus VerifyDownload(const DownloadItem& item, std::int32_t index, const std::string& path);

    // Time-outs of the client's sessions (10 s each by default).
    void SetTimeout(Poco::Timespan timeout) { client.SetTimeout(timeout); }

    std::future<void> task;
    std::atomic<std::int32_t> keepRunning{0};
    std::atomic<double> progress{0.0};
    std::atomic<DownloadStatus> status{DownloadStatus::Idle};
    HttpClient client;
    std::atomic<std::int64_t> currentSize{0};
    std::atomic<std::int64_t> expectedSize{0};
    std::string checksum;
    std::vector<std::string> checksums;
    std::string extension;
    std::vector<std::string> extensions;
    std::vector<DownloadItem> items;
    std::atomic<std::int32_t> currentIndex{-1};
    std::int64_t totalSize = 0;
    std::vector<std::string> skipKeys;
    // The most a file may grow to when its expected size is unknown.
    std::int64_t maxDownloadBytes = std::int64_t(16) << 30;

private:
    void WaitForTask();
};
} // namespace Veloran::UpdateManager
