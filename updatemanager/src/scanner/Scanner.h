#pragma once

#include "basictools/TestAccess.h"
#include "updatemanager/src/JsonText.h"
#include "updatemanager/src/ProductDescription.h"
#include "updatemanager/src/scanner/VersionFinder.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Veloran::UpdateManager
{
// Knows, from the scanner definition file, how to find each product's
// installed version, its uninstallers, its preferences folder and properties.
class ProductScanner
{
public:
    explicit ProductScanner(std::string platformName);

    // True when the file was found and read, also when parts were rejected.
    // Raises Veloran::CException for an entry naming an unknown macro.
    bool LoadScannerDefinition(const std::filesystem::path& path);
    // The content of a definition file already read: replaces everything held.
    void LoadDefinition(const JsonTree& root);
    void AddProductDefinition(const JsonTree& entry);
    LocalProductDescription ScanProduct(const ProductKey& key);
    bool HasProduct(const ProductKey& key) const;
    void Clear();

    ProductKey ReadProductKey(const JsonTree& entry, const JsonTree& macro) const;
    std::string ReadProductSetting(const std::string& name, const JsonTree& entry, const JsonTree& macro,
                                   const LocalProductDescription& description) const;
    static std::string ExpandProductPlaceholders(const std::string& text, const LocalProductDescription& description);


private:
    VELORAN_TESTS_LOOK_INSIDE;
    void AddRule(VersionFinderSet& set, const JsonTree& rule, const LocalProductDescription& description);

    std::string platform;
    std::vector<LocalProductDescription> products;
    std::map<ProductKey, VersionFinderSet> finderSets;
    ProductKey selfKey;
    std::string fileVersion;
    std::map<std::string, JsonTree> macros;
};
} // namespace Veloran::UpdateManager
