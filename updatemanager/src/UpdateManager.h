#pragma once

#include "basictools/TestAccess.h"
#include "updatemanager/src/BackgroundDownloader.h"
#include "updatemanager/src/EventSource.h"
#include "updatemanager/src/HttpClient.h"
#include "updatemanager/src/Installer.h"
#include "updatemanager/src/ProductDescription.h"
#include "updatemanager/src/ProductTypes.h"
#include "updatemanager/src/SSLContextInitializer.h"
#include "updatemanager/src/scanner/Scanner.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::UpdateManager
{
struct ProductListChangedEvent
{};

struct ProductChangedEvent
{
    ProductKey key;
};

struct DownloadProgressEvent
{
    ProductKey key;
    double progress = 0.0;
    bool finished = false;
    bool interrupted = false;
};

struct InstallFinishedEvent
{
    ProductKey key;
    bool success = false;
    bool uninstall = false;
};

// One product of the manager's table.
struct ProductEntry
{
    ProductDescription description;
    Installer installer;
    std::shared_ptr<BackgroundDownloader> downloader = std::make_shared<BackgroundDownloader>();
    // Why the last LaunchDownload could not start, for the user; empty when it started.
    std::string downloadRefusal;
};

// The updater's engine: the products it watches, their descriptions from the
// resources server, their downloads, states and installs. Every operation runs
// on the caller's thread (the message thread); listeners are called there.
class UpdateManager : public EventSource<ProductListChangedEvent>,
                      public EventSource<ProductChangedEvent>,
                      public EventSource<DownloadProgressEvent>,
                      public EventSource<InstallFinishedEvent>,
                      public Poco::Veloran::SSLContextInitializer
{
public:
    using EventSource<ProductListChangedEvent>::AddListener;
    using EventSource<ProductChangedEvent>::AddListener;
    using EventSource<DownloadProgressEvent>::AddListener;
    using EventSource<InstallFinishedEvent>::AddListener;
    using EventSource<ProductListChangedEvent>::RemoveListener;
    using EventSource<ProductChangedEvent>::RemoveListener;
    using EventSource<DownloadProgressEvent>::RemoveListener;
    using EventSource<InstallFinishedEvent>::RemoveListener;

    // The platform segment of resources requests and of scanner rule lists.
    static constexpr const char* kPlatform = "linux";

    UpdateManager(const std::string& scannerDefinition, const std::string& serverAddress);
    ~UpdateManager() override;
    UpdateManager(const UpdateManager&) = delete;
    UpdateManager& operator=(const UpdateManager&) = delete;

    void AddProduct(const LocalProductDescription& local);
    bool RefreshProduct(const ProductKey& key);
    // Throws std::out_of_range("invalid map<K, T> key") for an unknown key.
    ProductEntry& GetProduct(const ProductKey& key);
    void ProcessProductInfo(const std::vector<LocalProductDescription>& list);

    // The poll step: download and install results become product states.
    void UpdateStates();

    bool LaunchDownload(const ProductKey& key, int flags);
    bool StopDownload(const ProductKey& key);
    bool CancelDownload(const ProductKey& key);
    bool DeleteDownloadedFiles(ProductEntry& entry);
    bool LaunchInstaller(const ProductKey& key, bool silent, const std::string& installerArguments,
                         const std::string& destinationFolder, const std::string& componentFilter);
    void OnInstallFinished();

    // The path a download of the product from url is saved under: the
    // product's own folder in the download folder and a file name made safe
    // from the address's last segment.
    std::filesystem::path GetDownloadPath(const ProductKey& key, const std::string& url) const;

    static void LogProductData(const std::string& channel, const std::string& name, const std::string& url,
                               const std::string& identifier, const std::string& type, const std::string& localVersion,
                               const std::string& latestVersion, const std::string& installerFile,
                               const std::string& stateName);

    static constexpr int kRestart = 1;
    // The updater's own folder below the user's Downloads folder.
    static constexpr const char* kOwnDownloadFolder = "Veloran Updater";

    ProductScanner scanner;
    std::string server;
    HeaderMap requestHeaders;
    std::map<ProductKey, ProductEntry> products;
    std::string scannerDefinitionPath;
    std::string platform = kPlatform;
    std::string downloadFolder;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void RequestLatestResources(const std::map<std::string, std::vector<std::string>>& groups);
    void UpdateProductsState(std::map<ProductKey, ProductEntry>::iterator first,
                             std::map<ProductKey, ProductEntry>::iterator last);
    void RefreshComponents(ProductEntry& entry);
    // Makes folder and what is missing above it up to the user's Downloads
    // folder; the updater's own folders below it get mode 0700. False with
    // the folder and the reason in `why`.
    bool MakeDownloadFolder(const std::filesystem::path& folder, std::string& why) const;
    void LogProductsData();
    ProductEntry* FindEntry(const ProductKey& key);
    BackgroundDownloader& DownloaderOf(ProductEntry& entry);

    // Time-outs of every HTTPS session made from now on.
    Poco::Timespan httpTimeout{10, 0};
};

// server + "/api/resources/" + kind + "/" + identifiers joined by ";" +
// ("/" + platform when not empty) + "/" + last.
std::string BuildResourcesUrl(const std::string& server, const std::string& kind,
                              const std::vector<std::string>& identifiers, const std::string& platform,
                              const std::string& last);
} // namespace Veloran::UpdateManager
