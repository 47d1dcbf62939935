#include "basictools/Log.h"
#include "updatemanager/src/InstallThread.h"
#include "updatemanager/src/UpdateManager.h"

#include <optional>

namespace fs = std::filesystem;

namespace Veloran::UpdateManager
{
namespace
{
constexpr const char* kChannel = "update_manager";
} // namespace

void UpdateManager::UpdateStates()
{
    for (auto& [key, entry] : products)
    {
        const ProductState previous = entry.installer.state;
        entry.description.UpdateUninstallerAvailability();
        const auto value = static_cast<std::int32_t>(previous);
        if (value < 0 || value > 15)
            continue;
        const ProductDescription& description = entry.description;
        Installer& installer = entry.installer;
        // Once the install thread has the installer it may finish before this
        // poll reads the state again: the step reported is the one made here.
        std::optional<ProductState> handedOver;

        switch (previous)
        {
        case ProductState::DownloadInProgress:
        {
            if (!entry.downloader)
                break;
            BackgroundDownloader& downloader = *entry.downloader;
            bool handled = true;
            switch (downloader.status.load())
            {
            case DownloadStatus::Idle:
                break;
            case DownloadStatus::Running:
                EventSource<DownloadProgressEvent>::Notify(
                    DownloadProgressEvent{key, downloader.GetProgress(), false, false});
                break;
            case DownloadStatus::Interrupted:
                installer.state = ProductState::DownloadInterrupted;
                EventSource<DownloadProgressEvent>::Notify(
                    DownloadProgressEvent{key, downloader.GetProgress(), false, true});
                break;
            case DownloadStatus::Paused:
                installer.state = ProductState::DownloadPaused;
                EventSource<DownloadProgressEvent>::Notify(
                    DownloadProgressEvent{key, downloader.GetProgress(), false, false});
                break;
            case DownloadStatus::Completed:
                try
                {
                    if (installer.IsComponentBased())
                    {
                        std::size_t i = 0;
                        for (InstallerComponent& component : installer.components)
                        {
                            if (component.state != ProductState::UpdateNeeded)
                                continue;
                            const std::string sum = i < downloader.checksums.size() ? downloader.checksums[i] : "";
                            const std::string ext = i < downloader.extensions.size() ? downloader.extensions[i] : "";
                            const std::string destination =
                                i < downloader.items.size() ? downloader.items[i].destination : "";
                            installer.WriteConfirmFile(
                                sum, ext, destination.empty() ? component.filePath : fs::path(destination));
                            component.state = ProductState::InstallerAvailable;
                            ++i;
                        }
                    }
                    else
                    {
                        installer.WriteConfirmFile(downloader.checksum, downloader.extension, fs::path());
                    }
                }
                catch (const std::exception& error)
                {
                    // Without its confirm file the download would never be trusted.
                    VLOG(kChannel, kLogError, "Could not write the confirm file for ", description.identifier, ": ",
                         error.what());
                    installer.state = ProductState::DownloadError;
                    break;
                }
                installer.state = ProductState::InstallerAvailable;
                EventSource<DownloadProgressEvent>::Notify(DownloadProgressEvent{key, 100.0, true, false});
                if (description.permalink != installer.downloadUrl)
                    RefreshProduct(key);
                break;
            case DownloadStatus::Failed:
                installer.state = ProductState::DownloadError;
                break;
            default:
                handled = false;
                break;
            }
            if (!handled)
                continue;
            break;
        }
        case ProductState::DownloadPaused:
        case ProductState::DownloadInterrupted:
        case ProductState::InstallerAvailable:
            installer.RefreshState(description.localVersion, description.latestVersion);
            break;
        case ProductState::InstallerStart:
            installer.state = ProductState::InstallInProgress;
            if (CSingleton<InstallThread>::GetInstance()->Push(&installer))
                handedOver = ProductState::InstallInProgress;
            else
                installer.RefreshState(description.localVersion, description.latestVersion);
            break;
        case ProductState::UninstallerStart:
            installer.state = ProductState::UninstallInProgress;
            // A refused push would leave the product in 13 for good.
            if (CSingleton<InstallThread>::GetInstance()->Push(&installer))
                handedOver = ProductState::UninstallInProgress;
            else
                installer.RefreshState(description.localVersion, description.latestVersion);
            break;
        case ProductState::InstallInProgress:
        case ProductState::UninstallInProgress:
            // The install thread writes the state now: it is read at the next poll.
            continue;
        case ProductState::InstallComplete:
        case ProductState::UninstallComplete:
            EventSource<ProductChangedEvent>::Notify(ProductChangedEvent{key});
            break;
        default:
            break;
        }

        const ProductState now = handedOver.value_or(installer.state.load());
        if (now != previous)
        {
            VLOG(kChannel, kLogInfo, "State for product ", description.identifier, " (", description.type,
                 ") switch from ", GetProductStateName(previous), " to ", GetProductStateName(now));
            EventSource<ProductChangedEvent>::Notify(ProductChangedEvent{key});
        }
    }
}
} // namespace Veloran::UpdateManager
