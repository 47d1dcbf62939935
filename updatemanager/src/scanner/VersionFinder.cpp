/*
 * Finds installed versions by trying finders in turn, and replaces folder macros in paths. Each
 * finder reports two things separately: whether its item exists, and whether a version could be
 * read from it. The set stops at the first version and otherwise uses the existence results to
 * tell "unknown" from "not_installed".
 */
#include "updatemanager/src/scanner/VersionFinder.h"

#include "basictools/Log.h"
#include "updatemanager/src/JsonText.h"
#include "updatemanager/src/scanner/PlatformQueries.h"

#include <boost/property_tree/exceptions.hpp>

namespace fs = std::filesystem;

namespace Veloran::UpdateManager
{
namespace
{
constexpr const char* kChannel = "update_manager";
constexpr std::size_t kMaxVersionFileBytes = 1024 * 1024;

// Uses the form of exists that reports errors without throwing; a path that cannot be examined
// counts as absent.
bool ExistsQuietly(const fs::path& path)
{
    std::error_code error;
    const bool exists = fs::exists(path, error);
    return exists && !error;
}

std::string WithSlashes(std::string text)
{
    for (char& c : text)
    {
        if (c == '\\')
            c = '/';
    }
    return text;
}

// Tokens are matched whole, with brackets and in lower case; for others false tells
// ExpandPathMacros to leave the text alone.
bool MacroFolder(const std::string& token, std::string& folder)
{
    if (token == "<pf86>")
        return GetKnownFolderPathByKind(1, folder);
    if (token == "<pf64>")
    {
        if (GetKnownFolderPathByKind(2, folder))
            return true;
        std::string drive;
        if (!GetKnownFolderPathByKind(6, drive))
            return false;
        folder = drive + "Program Files";
        return true;
    }
    if (token == "<data>")
        return GetKnownFolderPathByKind(0, folder);
    if (token == "<user>")
        return GetKnownFolderPathByKind(5, folder);
    return false;
}
} // namespace

bool VersionFinderSet::FindVersion(std::string& version, bool& itemFound)
{
    itemFound = false;
    // Set before the loop, so it remains when a program exists but its version file is missing, as
    // FileVersionFinder then leaves version alone.
    version = "unknown";
    for (const std::unique_ptr<VersionFinder>& finder : finders)
    {
        bool found = false;
        const bool result = finder->FindVersion(version, found);
        // One existing item is enough, even when later finders find nothing.
        itemFound = itemFound || found;
        if (result)
            return true;
    }
    if (!itemFound)
        version = "not_installed";
    VLOG(kChannel, kLogDebug, "VersionFinderSet: Didn't find any version number.");
    return false;
}

bool FileVersionFinder::FindVersion(std::string& version, bool& itemFound)
{
    itemFound = ExistsQuietly(path);
    if (!itemFound)
        return false;
    if (!GetFileVersionString(path.string(), version))
        return false;
    VLOG(kChannel, kLogDebug, "FileVersion: Found version ", version, " for item ", path.string());
    return true;
}

bool JsonVersionFinder::FindVersion(std::string& version, bool& itemFound)
{
    itemFound = ExistsQuietly(path);
    if (!itemFound)
        return false;
    const std::string file = WithSlashes(path.string());
    try
    {
        JsonTree tree;
        ReadJsonFile(file, tree, kMaxVersionFileBytes);
        // Throws when the member is missing; that and the parser's errors share the base
        // ptree_error, so one handler turns both into false while itemFound stays true.
        version = tree.get<std::string>("version");
        if (version.empty())
            return false;
        VLOG(kChannel, kLogDebug, "JsonVersion: Found version ", version, " for item ", path.string());
        return true;
    }
    catch (const boost::property_tree::ptree_error& error)
    {
        VLOG(kChannel, kLogWarning, "Bad json syntax in file '", file, "': ", error.what());
        return false;
    }
}

RegKeyVersionFinder::RegKeyVersionFinder(const std::string& keyAndValue, std::string file, std::string folder)
    : fileName(std::move(file)), subFolder(std::move(folder))
{
    // The text after the last separator is the value name: "HKEY_CURRENT_USER\Software\App\Dir"
    // splits into key "HKEY_CURRENT_USER\Software\App" and value "Dir".
    const std::size_t last = keyAndValue.find_last_of("/\\");
    if (last == std::string::npos)
    {
        keyPath = keyAndValue;
        valueName = keyAndValue;
    }
    else
    {
        keyPath = keyAndValue.substr(0, last);
        valueName = keyAndValue.substr(last + 1);
    }
}

bool RegKeyVersionFinder::FindVersion(std::string& version, bool& itemFound)
{
    itemFound = false;
    const std::optional<RegistryRoot> root = ParseRegistryRoot(keyPath);
    if (!root)
        return false;
    const std::size_t separator = keyPath.find_first_of("\\/");
    const std::string subkey = separator == std::string::npos ? keyPath : keyPath.substr(separator + 1);
    std::string folder;
    // The 64-bit view goes first, and the plain one is read only when that gives nothing.
    if (!ReadRegistryString(*root, subkey, valueName, kKeyRead | kKeyWow64_64Key, folder) &&
        !ReadRegistryString(*root, subkey, valueName, kKeyRead, folder))
        return false;

    // The value read is a folder. Empty parts are skipped because appending an empty path would
    // add a trailing slash and spoil the ".version" name.
    fs::path file(folder);
    if (!subFolder.empty())
        file /= subFolder;
    if (!fileName.empty())
        file /= fileName;
    std::error_code error;
    const bool exists = fs::exists(file, error);
    if (error || !exists)
        return false;
    // Set only now, so a registry value that points to a missing file does not count as an
    // installed item.
    itemFound = true;
    const bool result = GetFileVersionString(file.string(), version);
    if (result)
        VLOG(kChannel, kLogDebug, "RegKeyVersion: Found version ", version, " for item ", keyPath, "/", valueName);
    return result;
}

std::string ExpandPathMacros(const std::string& text)
{
    std::string result = text;
    std::size_t position = 0;
    while (true)
    {
        const std::size_t open = result.find('<', position);
        if (open == std::string::npos)
            break;
        const std::size_t close = result.find('>', open + 1);
        if (close == std::string::npos)
            break;
        const std::string token = result.substr(open, close - open + 1);
        std::string folder;
        if (MacroFolder(token, folder))
        {
            result.replace(open, token.size(), folder);
            // Skips the inserted folder, so its text is not searched again. With "/opt" for
            // "<pf64>", "<pf64>/App" becomes "/opt/App" and the search goes on at "/App".
            position = open + folder.size();
        }
        else
            position = close + 1;
    }
    return result;
}
} // namespace Veloran::UpdateManager
