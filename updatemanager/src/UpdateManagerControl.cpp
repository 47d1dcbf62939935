#include "basictools/Log.h"
#include "updatemanager/src/InstallThread.h"
#include "updatemanager/src/Safety.h"
#include "updatemanager/src/UpdateManager.h"

#include <algorithm>
#include <limits>

namespace fs = std::filesystem;

namespace Veloran::UpdateManager
{
namespace
{
constexpr const char* kChannel = "update_manager";

bool OwnedByInstallThread(ProductState state)
{
    return state == ProductState::InstallInProgress || state == ProductState::UninstallInProgress;
}

std::int64_t ToSigned(std::uint64_t value)
{
    return static_cast<std::int64_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::int64_t>::max()));
}

// Removes a file; a folder at that path is never removed.
void RemoveFile(const fs::path& path)
{
    if (fs::is_directory(fs::symlink_status(path)))
        throw fs::filesystem_error("is a folder", path, std::make_error_code(std::errc::is_a_directory));
    fs::remove(path);
}
} // namespace

bool UpdateManager::LaunchDownload(const ProductKey& key, int flags)
{
    ProductEntry* entry = FindEntry(key);
    if (entry == nullptr)
    {
        VLOG(kChannel, kLogError, "Could not find product info for ", key.identifier, " while launching download");
        return false;
    }
    ProductDescription& description = entry->description;
    Installer& installer = entry->installer;
    const bool restart = (flags & kRestart) != 0;
    entry->downloadRefusal.clear();
    if (OwnedByInstallThread(installer.state))
    {
        VLOG(kChannel, kLogWarning, " Attempt to launch download for ", EscapedForLog(description.name), " (",
             description.type, "/", description.identifier, ") but status is ", GetProductStateName(installer.state));
        return false;
    }

    installer.RefreshState(description.localVersion, description.latestVersion);
    if (installer.state == ProductState::DownloadError || restart)
        (void)CancelDownload(key);
    const ProductState state = installer.state;
    if (!restart && state != ProductState::UpdateNeeded && state != ProductState::DownloadPaused &&
        state != ProductState::DownloadInterrupted && state != ProductState::DownloadError)
    {
        VLOG(kChannel, kLogWarning, " Attempt to launch download for ", EscapedForLog(description.name), " (",
             description.type, "/", description.identifier, ") but status is ", GetProductStateName(state));
        return false;
    }

    // The download folder is the updater's own (0700): nothing in it is a file of the user's.
    const fs::path folder = installer.installerPath.parent_path();
    std::string why;
    if (!folder.empty() && !MakeDownloadFolder(folder, why))
    {
        VLOG(kChannel, kLogError, "Can't create download dir '", QuotePath(folder.string()), "': ", why);
        entry->downloadRefusal = "The download folder could not be made: " + why;
        return false;
    }

    VLOG(kChannel, kLogInfo, " Launch download for ", EscapedForLog(description.name), " (", description.type, "/",
         description.identifier, ")");
    BackgroundDownloader& downloader = *entry->downloader;
    if (installer.IsComponentBased())
    {
        RefreshComponents(*entry);
        std::uint64_t remaining = installer.downloadedBytes;
        std::vector<DownloadItem> items;
        for (const InstallerComponent& component : installer.components)
        {
            const auto match = std::find_if(description.components.begin(), description.components.end(),
                                            [&component](const ProductComponent& candidate) {
                                                return candidate.permalink == component.downloadUrl;
                                            });
            if (match == description.components.end() || component.state == ProductState::UpToDate)
                continue;
            DownloadItem item;
            item.url = component.downloadUrl;
            item.destination = component.filePath.string();
            item.checksum = match->checksum;
            item.expectedSize = ToSigned(match->size);
            item.downloadedSize = ToSigned(std::min(remaining, match->size));
            item.key = match->hash;
            items.push_back(item);
            remaining = remaining > match->size ? remaining - match->size : 0;
        }
        if (items.empty())
        {
            VLOG(kChannel, kLogError, "Can't start downloading components for product ",
                 EscapedForLog(description.name), ": no components to install.'");
            return false;
        }
        downloader.StartDownloads(items);
        installer.state = ProductState::DownloadInProgress;
        return true;
    }

    DownloadItem item;
    item.url = installer.downloadUrl;
    item.destination = installer.installerPath.string();
    item.checksum = description.checksum;
    item.expectedSize = ToSigned(description.size);
    if (installer.downloadUrl != description.permalink)
    {
        // The server named another file while this one was downloading: the
        // description's checksum and size are the new file's. The old one is
        // checked against its own checksum; its size is not known any more.
        item.checksum = installer.checksum;
        item.expectedSize = 0;
    }
    item.downloadedSize = ToSigned(installer.downloadedBytes);
    downloader.StartDownload(item, true);
    installer.state = ProductState::DownloadInProgress;
    return true;
}

bool UpdateManager::MakeDownloadFolder(const fs::path& folder, std::string& why) const
{
    const fs::path root(downloadFolder);
    const fs::path below = folder.lexically_relative(root);
    std::error_code error;
    if (root.empty() || below.empty() || *below.begin() == "..")
    {
        // Not a folder of the updater's: it is used as it is.
        if (fs::is_directory(folder, error))
            return true;
        why = folder.string() + ": no such folder";
        return false;
    }
    // The user's Downloads folder may be missing (a server, a new account).
    const fs::path user = root.parent_path();
    if (!user.empty() && !fs::is_directory(user, error))
    {
        fs::create_directories(user, error);
        if (error)
        {
            why = user.string() + ": " + error.message();
            return false;
        }
    }
    fs::path current = root;
    std::string reason;
    if (!MakePrivateFolder(current, reason))
    {
        why = current.string() + ": " + reason;
        return false;
    }
    for (const fs::path& part : below)
    {
        if (part == ".")
            continue;
        current /= part;
        if (!MakePrivateFolder(current, reason))
        {
            why = current.string() + ": " + reason;
            return false;
        }
    }
    return true;
}

bool UpdateManager::StopDownload(const ProductKey& key)
{
    ProductEntry* entry = FindEntry(key);
    if (entry == nullptr)
    {
        VLOG(kChannel, kLogError, "Could not find product info for ", key.identifier, " while stopping download");
        return false;
    }
    VLOG(kChannel, kLogInfo, "Stop download for ", EscapedForLog(entry->description.name), " (",
         entry->description.identifier, ")");
    if (entry->installer.state == ProductState::DownloadInterrupted)
        entry->installer.state = ProductState::DownloadPaused;
    entry->downloader->Stop();
    return true;
}

bool UpdateManager::CancelDownload(const ProductKey& key)
{
    ProductEntry* entry = FindEntry(key);
    if (entry != nullptr && OwnedByInstallThread(entry->installer.state))
    {
        // The files are being installed: they stay.
        VLOG(kChannel, kLogWarning, "Attempt to cancel the download of ", key.identifier, " during its install");
        return false;
    }
    if (!StopDownload(key))
        return false;
    if (!DeleteDownloadedFiles(*entry))
        return false;
    entry->installer.RefreshState(entry->description.localVersion, entry->description.latestVersion);
    return true;
}

bool UpdateManager::DeleteDownloadedFiles(ProductEntry& entry)
{
    for (const InstallerComponent& component : entry.installer.components)
    {
        try
        {
            RemoveFile(component.filePath);
        }
        catch (const fs::filesystem_error&)
        {
            continue;
        }
        std::error_code ignored;
        fs::remove(Installer::ConfirmPathOf(component.filePath), ignored);
    }
    bool ok = true;
    try
    {
        RemoveFile(entry.installer.installerPath);
    }
    catch (const fs::filesystem_error&)
    {
        ok = false;
    }
    try
    {
        RemoveFile(entry.installer.GetConfirmPath());
    }
    catch (const fs::filesystem_error&)
    {
        ok = false;
    }
    return ok;
}

bool UpdateManager::LaunchInstaller(const ProductKey& key, bool silent, const std::string& installerArguments,
                                    const std::string& destinationFolder, const std::string& componentFilter)
{
    ProductEntry* entry = FindEntry(key);
    if (entry == nullptr)
    {
        VLOG(kChannel, kLogWarning, "Could not find product info for ", key.identifier, " while launching install");
        return false;
    }
    Installer& installer = entry->installer;
    if (installer.state == ProductState::InstallerAvailable)
    {
        installer.silent = silent;
        installer.installerArguments = installerArguments;
        installer.destinationFolder = destinationFolder;
        installer.componentFilter = componentFilter;
        installer.state = ProductState::InstallerStart;
        return true;
    }
    VLOG(kChannel, kLogWarning, "Attempt to launch installer for ", EscapedForLog(entry->description.name), " (",
         entry->description.identifier, ") but installer is not available.");
    return false;
}

void UpdateManager::OnInstallFinished()
{
    InstallThread* thread = CSingleton<InstallThread>::GetInstance();
    while (Installer* installer = thread->PeekFinished())
    {
        const ProductKey key = installer->key;
        ProductEntry* entry = FindEntry(key);
        if (entry == nullptr)
        {
            VLOG(kChannel, kLogError, " Could not find product information for ", key.identifier,
                 " to process completed installer");
            return;
        }
        (void)thread->PopFinished();
        const ProductState finished = installer->state;
        const bool uninstall = finished == ProductState::UninstallComplete;
        if (uninstall)
            VLOG(kChannel, kLogInfo, "Uninstallation of ", EscapedForLog(entry->description.name),
                 installer->uninstallerPath.string(), " complete with status ", GetProductStateName(finished));
        else
            VLOG(kChannel, kLogInfo, "Installation of ", EscapedForLog(entry->description.name),
                 installer->installerPath.string(), " complete with status ", GetProductStateName(finished));
        EventSource<ProductChangedEvent>::Notify(ProductChangedEvent{key});
        RefreshProduct(key);
        const ProductState now = entry->installer.state;
        const bool success = uninstall ? now != ProductState::UpToDate : now == ProductState::UpToDate;
        EventSource<InstallFinishedEvent>::Notify(InstallFinishedEvent{key, success, uninstall});
        VLOG(kChannel, kLogNotice, "Install of product '", entry->description.type, "/", entry->description.identifier,
             "' ", success ? "succeeded" : "failed or was cancelled");
    }
}
} // namespace Veloran::UpdateManager
