/*
 * Keeps the table of products, keyed by identifier and type, and brings each entry's installer in
 * line with what is installed locally and what the server offers. AddProduct and RefreshProduct
 * take the same path: ProcessProductInfo stores the local description and asks the server for the
 * latest resources, then UpdateProductsState carries the merged description into the installer and
 * notifies listeners. The order matters, because the state is worked out from versions and
 * addresses the reply may have changed. The install thread works on the same entries, so an entry
 * it is busy with is left alone.
 */
#include "updatemanager/src/UpdateManager.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/StringUtils.h"
#include "basictools/Timing.h"
#include "updatemanager/src/InstallThread.h"
#include "updatemanager/src/Safety.h"
#include "updatemanager/src/scanner/PlatformQueries.h"

#include <algorithm>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Veloran::UpdateManager
{
namespace
{
constexpr const char* kChannel = "update_manager";
constexpr std::size_t kMaxInfoFileBytes = 64 * 1024;

// The second line of a component's ".info" file, carriage returns removed.
std::string ReadInstalledHash(const fs::path& infoFile)
{
    // For "1.2\r\nabc\r\n" the line feeds are at 4 and 9, the cut gives "abc\r" and the result is
    // "abc". A failed read or a file without a line feed gives an empty hash; a second line
    // without an ending runs to the end of the file.
    std::string content;
    if (!ReadSmallFile(infoFile, content, kMaxInfoFileBytes))
        return {};
    const std::size_t firstEnd = content.find('\n');
    if (firstEnd == std::string::npos)
        return {};
    const std::size_t secondEnd = content.find('\n', firstEnd + 1);
    std::string line =
        content.substr(firstEnd + 1, secondEnd == std::string::npos ? std::string::npos : secondEnd - firstEnd - 1);
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    return line;
}
} // namespace

UpdateManager::UpdateManager(const std::string& scannerDefinition, const std::string& serverAddress)
    : scanner(kPlatform), server(serverAddress), scannerDefinitionPath(scannerDefinition)
{
    if (!scannerDefinition.empty())
    {
        try
        {
            scanner.LoadScannerDefinition(scannerDefinition);
        }
        catch (const CException& error)
        {
            // An entry naming an unknown macro: the whole file counts as not loaded.
            VLOG(kChannel, kLogError, "Scanner definition file not loaded: ", error.what());
            // Entries read before the exception would otherwise remain, leaving a partly loaded
            // scanner.
            scanner.Clear();
        }
    }
    VLOG(kChannel, kLogInfo, " Initialize UpdateManager");
    std::string folder;
    // A folder of the updater's own below the user's Downloads: the files in
    // it are the updater's, never a file of the user's that has the name a
    // server gave.
    if (GetKnownFolderPathByKind(4, folder))
        downloadFolder = (fs::path(folder) / kOwnDownloadFolder).string();
}

UpdateManager::~UpdateManager()
{
    // Members are destroyed only after this body has run, so the product table still exists while
    // the thread is being ended.
    VLOG(kChannel, kLogInfo, " Terminate UpdateManager");
    // The install thread holds pointers into the product table: it ends first.
    CSingleton<InstallThread>::DestroyInstance();
}

// Null for an unknown key. The pointer stays valid when other products are added, since a std::map
// does not move its elements.
ProductEntry* UpdateManager::FindEntry(const ProductKey& key)
{
    const auto found = products.find(key);
    return found == products.end() ? nullptr : &found->second;
}

// For callers that need the product to exist: an unknown key throws instead of creating an empty
// entry, as operator[] would.
ProductEntry& UpdateManager::GetProduct(const ProductKey& key)
{
    ProductEntry* entry = FindEntry(key);
    if (entry == nullptr)
        throw std::out_of_range("invalid map<K, T> key");
    return *entry;
}

void UpdateManager::AddProduct(const LocalProductDescription& local)
{
    ProcessProductInfo({local});
    const auto found = products.find(local.Key());
    // ProcessProductInfo has inserted the key if it was new, so found is valid and the range holds
    // just this product.
    UpdateProductsState(found, std::next(found));
}

// Prefers a fresh scan and falls back to the local part of the stored description, for instance
// for a product that came in through AddProduct and that the scanner does not know. Returns false,
// with nothing changed or sent, when neither knows the key.
bool UpdateManager::RefreshProduct(const ProductKey& key)
{
    LocalProductDescription local;
    if (scanner.HasProduct(key))
        local = scanner.ScanProduct(key);
    else if (ProductEntry* entry = FindEntry(key))
        local = static_cast<const LocalProductDescription&>(entry->description);
    else
        return false;
    ProcessProductInfo({local});
    const auto found = products.find(key);
    UpdateProductsState(found, std::next(found));
    return true;
}

void UpdateManager::ProcessProductInfo(const std::vector<LocalProductDescription>& list)
{
    CTiming timer("ProcessProductInfo", kLogNotice, true);
    VLOG(kChannel, kLogInfo, " Getting descriptions for all products");
    // Identifiers are collected by type because one request covers one type: two products of the
    // same type share a request, a third of another type gets its own.
    std::map<std::string, std::vector<std::string>> groups;
    for (const LocalProductDescription& local : list)
    {
        auto found = products.find(local.Key());
        // A known product keeps its downloader and installer, and with them a transfer under way;
        // only its description is replaced.
        if (found == products.end())
        {
            found = products.emplace(local.Key(), ProductEntry()).first;
            found->second.downloader->SetTimeout(httpTimeout);
        }
        found->second.description = local;
        // A product without this flag still gets its entry and local description but is left out
        // of the server request.
        if (local.getResources)
            groups[local.type].push_back(local.identifier);
    }
    RequestLatestResources(groups);
}

// Sends one request per type and merges the answers into the table. Failures are logged and not
// reported to the caller, so a product without an answer goes on with the description it has.
void UpdateManager::RequestLatestResources(const std::map<std::string, std::vector<std::string>>& groups)
{
    if (groups.empty())
        return;
    HttpClient client;
    client.SetTimeout(httpTimeout);
    for (const auto& [type, identifiers] : groups)
    {
        // Each piece becomes one segment of the request's path and may come from the command line.
        if (!IsSafeUrlSegment(type))
        {
            VLOG(kChannel, kLogError, "Refused product type for the resources request: ", type);
            continue;
        }
        std::vector<std::string> requested;
        for (const std::string& identifier : identifiers)
        {
            if (IsSafeUrlSegment(identifier))
                requested.push_back(identifier);
            else
                VLOG(kChannel, kLogError, "Refused product identifier for the resources request: ", identifier);
        }
        // With every identifier refused, the address would have an empty segment where the list
        // belongs.
        if (requested.empty())
            continue;

        const std::string url = BuildResourcesUrl(server, type, requested, platform, "latest");
        JsonTree reply;
        if (!client.GetResources(url, reply, requestHeaders))
        {
            if (client.status == TransferStatus::ConnectionFailed)
            {
                VLOG(kChannel, kLogError, " Could not connect to resources server.");
                // The remaining groups go to the same server, so trying them would only add more
                // waiting; a bad reply, in contrast, costs just its own group.
                break;
            }
            VLOG(kChannel, kLogError, " Could not get product information for ",
                 stlutils::join(";", requested.begin(), requested.end()),
                 ": invalid response (no response or invalid json format");
            continue;
        }

        const JsonTree* resources = FindMember(reply, "resources");
        if (resources == nullptr)
            continue;
        for (const auto& [unused, element] : *resources)
        {
            const std::string sku = element.get<std::string>("product_sku", std::string());
            const std::string productId = element.get<std::string>("product_id", std::string());
            if (sku.empty() && productId.empty())
                continue;
            // The product id is tried first and the sku only when the id is missing or unknown.
            // The type comes from the request, not from the reply, so an answer can only reach
            // products of the type asked for.
            ProductEntry* entry = productId.empty() ? nullptr : FindEntry(ProductKey{productId, type});
            if (entry == nullptr && !sku.empty())
                entry = FindEntry(ProductKey{sku, type});
            if (entry == nullptr)
            {
                VLOG(kChannel, kLogError, "Server gave an unknown sku/product_id: ", "\n[LOG] ## ", "sku", " = ",
                     EscapedForLog(sku), "\n[LOG] ## ", "product_id", " = ", EscapedForLog(productId));
                continue;
            }
            if (!entry->description.AddResourceServerInfo(element))
                VLOG(kChannel, kLogWarning, " Could not get product information for ", entry->description.identifier,
                     ": invalid description data");
        }
    }
}

// An entry seen for the first time gets its installer initialised; a later pass only adjusts it.
// The log and the list event follow once, after the whole range, so listeners find all its entries
// handled.
void UpdateManager::UpdateProductsState(std::map<ProductKey, ProductEntry>::iterator first,
                                        std::map<ProductKey, ProductEntry>::iterator last)
{
    for (auto it = first; it != last; ++it)
    {
        ProductEntry& entry = it->second;
        const ProductDescription& description = entry.description;
        if (!entry.installer.initialised)
        {
            const fs::path installerPath = GetDownloadPath(it->first, description.permalink);
            fs::path uninstallerPath;
            if (!description.uninstallerPaths.empty())
            {
                const std::int32_t index = description.uninstallerIndex;
                // The index is checked before use: with two paths, an index of 3 or -1 selects
                // path 0.
                const bool inside = index >= 0 && static_cast<std::size_t>(index) < description.uninstallerPaths.size();
                uninstallerPath = description.uninstallerPaths[inside ? static_cast<std::size_t>(index) : 0];
            }
            entry.installer.Init(description.permalink, description.checksum, installerPath, uninstallerPath,
                                 ProductState::Unknown, description.localVersion, description.latestVersion, it->first);
            entry.installer.silent = false;
            RefreshComponents(entry);
            // Sent after Init and RefreshComponents, so a listener that looks the product up finds
            // a complete installer.
            EventSource<ProductChangedEvent>::Notify(ProductChangedEvent{it->first});
            continue;
        }

        // While the install thread owns the installer, its components and state stay as they are.
        const ProductState state = entry.installer.state;
        if (state == ProductState::InstallInProgress || state == ProductState::UninstallInProgress)
            continue;
        RefreshComponents(entry);
        const fs::path newPath = GetDownloadPath(it->first, description.permalink);
        // Compared with the installer's own values, not with the previous description, so a change
        // held back while the entry was busy is still noticed in a later pass.
        const bool changed =
            entry.installer.downloadUrl != description.permalink || entry.installer.installerPath != newPath;
        const bool busy = state == ProductState::DownloadInProgress || state == ProductState::DownloadPaused ||
                          state == ProductState::DownloadInterrupted || state == ProductState::InstallerStart;
        // Address, checksum and file path move together: switching them under a running or paused
        // transfer, or a started installer, would set the new checksum against a file from the old
        // address.
        if (changed && !busy)
        {
            entry.installer.downloadUrl = description.permalink;
            entry.installer.checksum = description.checksum;
            entry.installer.installerPath = newPath;
        }
        entry.installer.RefreshState(description.localVersion, description.latestVersion);
    }
    LogProductsData();
    EventSource<ProductListChangedEvent>::Notify(ProductListChangedEvent{});
}

// Rebuilds the component list from the description, so a component the server no longer names
// disappears. UpdateProductsState calls this only when no install or uninstall is in progress.
void UpdateManager::RefreshComponents(ProductEntry& entry)
{
    entry.installer.components.clear();
    const fs::path productFolder = entry.description.prefsPath;
    const fs::path sharedFolder =
        fs::path(CSingleton<Resources>::GetInstance()->GetProgramDataFolder()) / "Veloran" / "Shared";
    for (const ProductComponent& component : entry.description.components)
    {
        // The kind becomes part of a file name below, so one holding a separator could lead out of
        // the "Install" folder; such a component is left out of the list.
        if (!IsSafePathComponent(component.kind))
            continue;
        const fs::path relative = fs::path("Install") / (component.kind + ".info");
        fs::path infoFile;
        std::error_code error;
        // The product's own record wins over the shared one. The error_code overload does not
        // throw, so a folder that cannot be read counts as having no record.
        if (!productFolder.empty() && fs::exists(productFolder / relative, error))
            infoFile = productFolder / relative;
        else
            infoFile = sharedFolder / relative;

        InstallerComponent installerComponent;
        installerComponent.downloadUrl = component.permalink;
        installerComponent.checksum = component.checksum;
        installerComponent.filePath = GetDownloadPath(entry.description.Key(), component.permalink);
        installerComponent.state = ProductState::Unknown;
        installerComponent.installedHash = ReadInstalledHash(infoFile);
        installerComponent.latestHash = component.hash;
        installerComponent.kind = component.kind;
        // The hashes have to be filled in before this call, and the call has to precede push_back,
        // which stores a copy that later changes to the local object would not reach.
        entry.installer.UpdateComponentState(installerComponent);
        entry.installer.components.push_back(installerComponent);
    }
}

// Type "app", identifier "a/b" and an address ending in "setup.zip" give "app+a%2Fb/setup.zip"
// below the download folder. The same key and address give the same path each time, which the
// comparison in UpdateProductsState relies on.
fs::path UpdateManager::GetDownloadPath(const ProductKey& key, const std::string& url) const
{
    // Each product downloads into a folder of its own: two products whose
    // addresses end in the same name never share, and delete, a file.
    return fs::path(downloadFolder) / ProductFolderName(key.identifier, key.type) / SafeFileNameFromUrl(url);
}

void UpdateManager::LogProductData(const std::string& channel, const std::string& name, const std::string& url,
                                   const std::string& identifier, const std::string& type,
                                   const std::string& localVersion, const std::string& latestVersion,
                                   const std::string& installerFile, const std::string& stateName)
{
    // The name and the latest version come from the server; the address is
    // escaped already.
    VLOG(channel, kLogDebug, "Data for ", EscapedForLog(name), ":", "\n  URL:            ", url,
         "\n  SKU:            ", EscapedForLog(identifier), "\n  Type:           ", EscapedForLog(type),
         "\n  Local version:  ", EscapedForLog(localVersion), "\n  Latest Version: ", EscapedForLog(latestVersion),
         "\n  Installer File: ", EscapedForLog(installerFile), "\n  Status:         ", stateName);
}

void UpdateManager::LogProductsData()
{
    // Tested up front so that the redacting and path conversion for every product are skipped when
    // debug output is off.
    if (!CSingleton<CLog>::GetInstance()->IsEnabled(kChannel, kLogDebug))
        return;
    VLOG(kChannel, kLogDebug, "  Local computed data:");
    for (const auto& [key, entry] : products)
    {
        const ProductDescription& d = entry.description;
        // RedactUrl removes the password and the query before the address reaches the log.
        LogProductData(kChannel, d.name, RedactUrl(d.permalink), d.identifier, d.type, d.localVersion, d.latestVersion,
                       entry.installer.installerPath.string(), GetProductStateName(entry.installer.state));
    }
}
} // namespace Veloran::UpdateManager
