/*
 * Downloads one file or a list of files over https on a std::async task and leaves the outcome in
 * atomic members that another thread can poll. StartDownloads filters its list, then shares
 * StartDownload with the single case; the task runs HttpDownload, which drives client through Get,
 * HasMoreData and ReadChunk and hands a finished file to VerifyDownload. currentIndex tells the
 * modes apart: -1 is a single file or a finished list, other values are positions in items. A stop
 * request travels through keepRunning, which the read loop tests after a chunk is written.
 */
#include "updatemanager/src/BackgroundDownloader.h"

#include "basictools/Log.h"
#include "basictools/Timing.h"
#include "updatemanager/src/ConfirmFile.h"
#include "updatemanager/src/Safety.h"

#include <Poco/URI.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace Veloran::UpdateManager
{
namespace
{
constexpr const char* kChannel = "download";
// What is fetched again of a partial file before the rest is appended.
constexpr std::int64_t kResumeOverlap = 32768;

// A new file: made here, never one that appeared under that name meanwhile.
void CreateExclusive(const std::string& path)
{
    // O_EXCL makes open fail when the name exists already, even as a dangling link. Mode 0600
    // gives access to the owner alone. The descriptor is closed at once because HttpDownload
    // reopens the file as a stream.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    ::close(fd);
}

// The share done, from 0.0 to 1.0: 50 of 200 gives 0.25, and 300 of 200 is cut to 1.0. An unknown
// expected size gives 0.0 and avoids a division by zero.
double Fraction(std::int64_t done, std::int64_t expected)
{
    if (expected <= 0 || done < 0)
        return 0.0;
    return std::min(1.0, static_cast<double>(done) / static_cast<double>(expected));
}
} // namespace

BackgroundDownloader::BackgroundDownloader() = default;

BackgroundDownloader::~BackgroundDownloader()
{
    // The task uses this object's members, so it must end before they are destroyed.
    Stop();
}

// Asks the task to stop and blocks until it has, which can take as long as a pending network call.
// get() leaves the future invalid, so a second call returns at once; it does not rethrow, as the
// task catches everything itself.
void BackgroundDownloader::WaitForTask()
{
    keepRunning = 0;
    if (task.valid())
        task.get();
}

// skipKeys serves one start: StartDownloads filters with it first, then StartDownload comes here
// and empties it.
void BackgroundDownloader::Stop()
{
    WaitForTask();
    skipKeys.clear();
}

void BackgroundDownloader::StartDownload(const DownloadItem& item, bool single)
{
    Stop();
    if (single)
        currentIndex = -1;

    DownloadItem copy = item;
    try
    {
        if (fs::exists(copy.destination))
            copy.downloadedSize = static_cast<std::int64_t>(fs::file_size(copy.destination));
    }
    catch (const std::exception& error)
    {
        VLOG(kChannel, kLogError, "Error while reading file size for", copy.destination, " : ", error.what());
    }
    status = DownloadStatus::Idle;
    progress = Fraction(copy.downloadedSize, copy.expectedSize);
    // Set before the task starts: the stop above may have left 0, and the first chunk would then
    // end the new download as Paused.
    keepRunning = 1;

    // ftp, plain http and any other scheme: nothing is fetched.
    std::string address;
    if (!MakeHttpsUrl(copy.url, address))
    {
        VLOG(kChannel, kLogError, "Refused download address ", RedactUrl(copy.url),
             ": only https:// addresses are downloaded");
        status = DownloadStatus::Failed;
        return;
    }

    task = std::async(std::launch::async, [this, copy, single] {
        try
        {
            if (single)
            {
                HttpDownload(copy);
                return;
            }
            // After a verified file HttpDownload moves currentIndex on and sets Running, or sets
            // -1 after the last one. Any other outcome ends the loop with the index still on the
            // item that stopped.
            while (currentIndex != -1 && (status == DownloadStatus::Idle || status == DownloadStatus::Running))
                HttpDownload(items.at(static_cast<std::size_t>(currentIndex.load())));
        }
        catch (...)
        {
            status = DownloadStatus::Failed;
        }
    });
}

void BackgroundDownloader::StartDownloads(const std::vector<DownloadItem>& list)
{
    if (list.empty())
        return;
    // The list is rebuilt only once no task reads it.
    WaitForTask();
    items.clear();
    checksums.assign(list.size(), std::string());
    extensions.assign(list.size(), std::string());
    totalSize = 0;
    for (const DownloadItem& element : list)
    {
        if (std::find(skipKeys.begin(), skipKeys.end(), element.key) != skipKeys.end())
            continue;
        items.push_back(element);
        totalSize += element.expectedSize;
    }
    if (items.empty())
    {
        // Every item is left out: nothing to fetch, and nothing else is fetched.
        skipKeys.clear();
        currentIndex = -1;
        progress = 1.0;
        status = DownloadStatus::Completed;
        return;
    }
    currentIndex = 0;
    StartDownload(list.front(), false);
}

// Weights the files by size: with expected sizes 100 and 300, the second file half done gives (100
// + 0.5 * 300) / 400 = 0.625. A single or finished download falls back to progress itself. items
// is an unguarded vector that StartDownloads rebuilds, so both belong on the same thread.
double BackgroundDownloader::GetProgress() const
{
    // Read once, because the task may move currentIndex on while the bound check and the sum need
    // the same value.
    const std::int32_t index = currentIndex;
    if (index < 0 || totalSize <= 0 || static_cast<std::size_t>(index) >= items.size())
        return progress;
    std::int64_t before = 0;
    for (std::int32_t i = 0; i < index; ++i)
        before += items[static_cast<std::size_t>(i)].expectedSize;
    const double current = static_cast<double>(items[static_cast<std::size_t>(index)].expectedSize) * progress;
    return (static_cast<double>(before) + current) / static_cast<double>(totalSize);
}

// Reports its outcome through status; standard exceptions stop here. Running after the transfer
// means that nothing has gone wrong so far, and the result of VerifyDownload then decides between
// the next item, Completed and Failed.
void BackgroundDownloader::HttpDownload(const DownloadItem& item)
{
    const std::string& path = item.destination;
    VLOG(kChannel, kLogInfo, "HttpDownload Start ", RedactUrl(item.url), " -> ", QuotePath(path),
         " (expected size: ", item.expectedSize, ", checksum: ", EscapedForLog(item.checksum));

    std::string address;
    // Repeated here because StartDownload checks the one item it is given, not the later ones of a
    // list.
    if (!MakeHttpsUrl(item.url, address))
    {
        VLOG(kChannel, kLogError, "Refused download address ", RedactUrl(item.url),
             ": only https:// addresses are downloaded");
        status = DownloadStatus::Failed;
        return;
    }
    try
    {
        // Checked, not rewritten: a round trip would turn "%2F" into a separator.
        Poco::URI checked(address);
        const std::string& requestUrl = address;
        status = DownloadStatus::Running;

        // Only a regular file of the download folder is a partial download;
        // anything else there is left alone and the download fails.
        const fs::file_status found = fs::symlink_status(path);
        // symlink_status does not follow links, so a link at this path is not a regular file and
        // is refused.
        if (fs::exists(found) && !fs::is_regular_file(found))
            throw std::runtime_error("not a file of the updater's");
        const std::int64_t size = fs::exists(found) ? static_cast<std::int64_t>(fs::file_size(path)) : 0;
        std::int64_t offset = 0;
        // A file whose size differs from the recorded one is removed and fetched whole. Otherwise
        // 100000 bytes on disk resume at 100000 - 32768 = 67232, while 32768 bytes or fewer start
        // again at 0.
        if (fs::exists(found) && size != item.downloadedSize)
            fs::remove(path);
        else if (size > kResumeOverlap)
            offset = size - kResumeOverlap;
        progress = item.downloadedSize >= 0 ? Fraction(item.downloadedSize, item.expectedSize) : 0.0;
        currentSize = offset;

        if (!fs::exists(fs::symlink_status(path)))
        {
            // The product's folder may have gone since the download was launched.
            const fs::path folder = fs::path(path).parent_path();
            std::string why;
            if (!folder.empty() && !fs::exists(fs::symlink_status(folder)) && !MakePrivateFolder(folder, why))
                throw std::runtime_error("cannot make the folder " + folder.string() + ": " + why);
            CreateExclusive(path);
        }
        // Opening with in and out but without trunc keeps the partial bytes, and needs an existing
        // file, hence the creation above.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(offset);

        {
            CTiming timer("Download " + path, kLogNotice, true);
            // Both are set before Get, which takes the Range header from resumeOffset and the
            // starting progress from outputPosition.
            client.resumeOffset = offset;
            client.outputPosition = offset;
            client.Get(requestUrl, HeaderMap());
            if (client.restartedFromZero)
            {
                // The server ignored the range: the file starts again, never appended to.
                offset = 0;
                file.close();
                file.open(path, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
                currentSize = 0;
            }
            // The whole file's size: 132768 announced bytes after offset 67232 make 200000. This
            // comes after the restart check, because a full answer must be added to 0 and not to
            // the old offset.
            expectedSize = client.contentLength + offset;
            const std::int64_t limit = item.expectedSize > 0 ? item.expectedSize : maxDownloadBytes;

            if (client.responseOk)
            {
                // An announced size over the limit is refused before any of the body is read; the
                // check in the loop stops answers that outgrow it without announcing a size.
                if (client.contentLength != -1 && client.contentLength + offset > limit)
                {
                    VLOG(kChannel, kLogError, "Refused answer of ", client.contentLength + offset, " bytes for ", path,
                         ": at most ", limit, " are expected");
                    status = DownloadStatus::Failed;
                }
                else
                {
                    if (currentIndex == -1)
                        extension = client.extension;
                    else if (static_cast<std::size_t>(currentIndex.load()) < extensions.size())
                        extensions[static_cast<std::size_t>(currentIndex.load())] = client.extension;
                    progress = client.progress.load();
                    while (client.HasMoreData())
                    {
                        const std::int64_t n = client.ReadChunk(file);
                        if (n == 0)
                        {
                            status = DownloadStatus::Interrupted;
                            break;
                        }
                        progress = client.progress.load();
                        currentSize = client.outputPosition.load();
                        if (currentSize > limit)
                        {
                            VLOG(kChannel, kLogError, "Refused answer for ", path, ": more than ", limit, " bytes");
                            status = DownloadStatus::Failed;
                            break;
                        }
                        // exchange reads and clears a stop request in one step. The chunk is
                        // already written, so it can serve a later resume.
                        if (keepRunning.exchange(1) == 0)
                        {
                            status = DownloadStatus::Paused;
                            break;
                        }
                    }
                    // Still Running means that the loop ended through HasMoreData, so the client's
                    // status decides. Complete leaves Running for the checks below; another
                    // failure counts as Interrupted past 32768 bytes, when there is more on disk
                    // than the overlap, and as Failed otherwise.
                    if (status == DownloadStatus::Running)
                    {
                        if (client.status == TransferStatus::Interrupted)
                            status = DownloadStatus::Interrupted;
                        else if (client.status != TransferStatus::Complete)
                            status =
                                currentSize > kResumeOverlap ? DownloadStatus::Interrupted : DownloadStatus::Failed;
                    }
                }
            }
            else if (client.status == TransferStatus::ConnectionFailed)
                status = DownloadStatus::Interrupted;
            else
                status = currentSize > kResumeOverlap ? DownloadStatus::Interrupted : DownloadStatus::Failed;
        }
        // Closed before the checks, so that buffered bytes reach the file whose size and MD5 are
        // taken.
        file.close();

        if (status == DownloadStatus::Running)
        {
            VLOG(kChannel, kLogInfo, "Download complete (", QuotePath(path), ")");
            const std::int32_t index = currentIndex;
            const DownloadStatus result = VerifyDownload(item, index, path);
            if (result == DownloadStatus::Completed && index == -1)
                status = DownloadStatus::Completed;
            else if (result == DownloadStatus::Completed && static_cast<std::size_t>(index) + 1 < items.size())
            {
                currentIndex = index + 1;
                status = DownloadStatus::Running;
            }
            else if (result == DownloadStatus::Completed)
            {
                currentIndex = -1;
                status = DownloadStatus::Completed;
            }
            else
                status = DownloadStatus::Failed;
        }
    }
    catch (const std::exception& error)
    {
        VLOG(kChannel, kLogError, "Error while downloading ", RedactUrl(item.url), " to ", path, " : ", error.what());
        status = currentSize > kResumeOverlap ? DownloadStatus::Interrupted : DownloadStatus::Failed;
    }
}

// Returns the verdict without touching status. index selects where the computed MD5 is kept, -1
// being the single checksum member.
DownloadStatus BackgroundDownloader::VerifyDownload(const DownloadItem& item, std::int32_t index,
                                                    const std::string& path)
{
    DownloadStatus result = DownloadStatus::Completed;
    const std::int64_t expected = expectedSize;
    if (expected <= 0)
    {
        VLOG(kChannel, kLogError, "Invalid expected size for ", item.destination, " (", expected, ")");
    }
    else
    {
        currentSize = static_cast<std::int64_t>(FileSizeOrZero(path));
        if (currentSize != expected)
        {
            VLOG(kChannel, kLogError, "The size of ", path, " is ", currentSize.load(), " while ", expected,
                 " is expected");
            result = DownloadStatus::Failed;
        }
    }

    std::string* stored = nullptr;
    if (index == -1)
        stored = &checksum;
    else if (static_cast<std::size_t>(index) < checksums.size())
        stored = &checksums[static_cast<std::size_t>(index)];
    if (stored != nullptr)
        stored->clear();

    if (!item.checksum.empty())
    {
        const std::string md5 = ComputeFileMD5(path);
        if (stored != nullptr)
            *stored = md5;
        VLOG(kChannel, kLogDebug, "Checksum : '", md5, "'. Expected: '", EscapedForLog(item.checksum), "'");
        // The comparison is exact and ComputeFileMD5 gives lower-case digits, so the expected text
        // must be lower-case too. An unreadable file yields an empty string, which does not match.
        if (md5 != item.checksum)
        {
            VLOG(kChannel, kLogError, "Bad checksum for ", path);
            result = DownloadStatus::Failed;
        }
    }
    else
    {
        // What is downloaded is run: a file nothing can verify is not kept as a download.
        VLOG(kChannel, kLogError, "No expected checksum for ", path, ". The download is refused.");
        result = DownloadStatus::Failed;
    }
    return result;
}
} // namespace Veloran::UpdateManager
