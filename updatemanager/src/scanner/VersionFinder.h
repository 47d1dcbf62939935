#pragma once

#include "basictools/TestAccess.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::UpdateManager
{
// Finds whether one item of a product is on this computer, and its version.
// FindVersion returns true with the version written; itemFound tells whether
// the item exists at all, whether or not a version could be read.
class VersionFinder
{
public:
    virtual ~VersionFinder() = default;
    virtual bool FindVersion(std::string& version, bool& itemFound) = 0;
};

// Asks its finders in order; the first version found wins. With none found
// the version is "unknown" when some item exists, else "not_installed".
class VersionFinderSet : public VersionFinder
{
public:
    bool FindVersion(std::string& version, bool& itemFound) override;
    void Add(std::unique_ptr<VersionFinder> finder) { finders.push_back(std::move(finder)); }
    std::size_t Count() const { return finders.size(); }

private:
    std::vector<std::unique_ptr<VersionFinder>> finders;
};

// The version of a program file (its version file beside it).
class FileVersionFinder : public VersionFinder
{
public:
    explicit FileVersionFinder(std::filesystem::path file) : path(std::move(file)) {}
    bool FindVersion(std::string& version, bool& itemFound) override;

protected:
    std::filesystem::path path;
};

// The "version" member of a JSON file.
class JsonVersionFinder : public FileVersionFinder
{
public:
    using FileVersionFinder::FileVersionFinder;
    bool FindVersion(std::string& version, bool& itemFound) override;
};

// A program in the folder that a registry value (the settings file) names.
class RegKeyVersionFinder : public VersionFinder
{
public:
    // keyAndValue is the key path followed by the value's name.
    RegKeyVersionFinder(const std::string& keyAndValue, std::string file, std::string folder);
    bool FindVersion(std::string& version, bool& itemFound) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::string keyPath;
    std::string valueName;
    std::string fileName;
    std::string subFolder;
};

// "<pf86>", "<pf64>", "<data>" and "<user>" replaced by their folders.
std::string ExpandPathMacros(const std::string& text);
} // namespace Veloran::UpdateManager
