#pragma once

#include "updatemanager/src/JsonText.h"
#include "updatemanager/src/ProductTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::UpdateManager
{
// A version text as a number: up to four dot-separated 16-bit parts, the first
// in the top bits; 0 for a text that does not convert.
std::uint64_t ParseVersion(const std::string& text);

// What the updater finds on this computer about one product.
struct LocalProductDescription
{
    LocalProductDescription() = default;
    LocalProductDescription(const ProductKey& key, const std::string& productName, const std::string& version);

    ProductKey Key() const { return ProductKey{identifier, type}; }

    // Sets uninstallerAvailable and uninstallerIndex from the uninstaller
    // paths, the minimum version and the local version.
    void UpdateUninstallerAvailability();

    std::string identifier;
    std::string type;
    std::string name;
    std::string localVersion;
    std::vector<std::string> uninstallerPaths;
    bool uninstallerAvailable = false;
    std::string uninstallerMinVersion;
    std::int32_t uninstallerIndex = 0;
    bool getResources = true;
    bool macArmPatchNeeded = false;
    JsonTree properties;
    std::string prefsPath;
};

// One separately downloadable component of a product.
struct ProductComponent
{
    std::string permalink;
    std::string checksum;
    std::string hash;
    std::string kind;
    std::uint64_t size = 0;

    // All texts set, kind not "zentra"; the address must be https and the kind
    // one plain name (it names the component's record file).
    bool IsValid() const;
};

// Everything known about one product: the local half, then what the
// resources server says.
struct ProductDescription : LocalProductDescription
{
    ProductDescription() = default;
    ProductDescription& operator=(const LocalProductDescription& local)
    {
        static_cast<LocalProductDescription&>(*this) = local;
        return *this;
    }

    // Fills the server half from one element of the server's reply; false when
    // the element is not about this product or could not be read.
    bool AddResourceServerInfo(const JsonTree& element);

    std::string latestVersion;
    std::string permalink;
    std::string productPageUrl;
    std::string releaseNotesUrl;
    std::string platformMinVersion;
    std::string platformMaxVersion;
    std::string platformDisplayVersion;
    bool is64BitOnly = false;
    std::string productResourcesUrl;
    std::string faqUrl;
    std::uint64_t size = 0;
    std::string checksum;
    std::string buyUrl;
    std::vector<ProductComponent> components;

private:
    std::string WriteReleaseNotes(const JsonTree& element);
};
} // namespace Veloran::UpdateManager
