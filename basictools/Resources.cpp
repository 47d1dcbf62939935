#include "basictools/Resources.h"

#include "basictools/Log.h"

#include <dlfcn.h>
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace Veloran
{
namespace
{
constexpr const char* kChannel = "description";

std::string StripTrailingSeparators(std::string path)
{
    while (!path.empty() && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

std::string EnsureTrailingSeparator(const std::string& folder)
{
    if (!folder.empty() && folder.back() != '/')
        return folder + "/";
    return folder;
}

std::string GetEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder()
{
    std::string home = GetEnv("HOME");
    if (!home.empty())
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return {};
}

bool IsDirectory(const std::string& path)
{
    struct stat info
    {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return {};
    return resolved;
}
} // namespace

bool PathExists(const std::string& path)
{
    struct stat info
    {};
    return ::stat(path.c_str(), &info) == 0;
}

std::string Resources::ProductNameFromBinaryPath(const std::string& binaryPath)
{
    std::string name = RemoveExtension(GetFileNameFromPath(binaryPath));
    if (name == "Ondine 3")
        name = "Ondine 4";
    return name;
}

Resources::Resources()
{
    const bool found = GetKnownFolderPath(KnownFolder::ProgramData, mProgramDataFolder);
    VLOG(kChannel, kLogInfo, "[CONF] ProgramData Path : ", mProgramDataFolder);
    if (!found)
        VLOG(kChannel, kLogError, "[CONF] ProgramData not found - Path : ", mProgramDataFolder);
    mProgramDataFolder = StripTrailingSeparators(mProgramDataFolder);

    const std::string binaryPath = GetDyLibFullPath();
    VLOG(kChannel, kLogNotice, "[CONF] GetDyLibFullPath filename:", binaryPath);
    if (!binaryPath.empty())
    {
        mProductName = ProductNameFromBinaryPath(binaryPath);
        VLOG(kChannel, kLogNotice, "[CONF] productname:", mProductName);
    }
    else
    {
        VLOG(kChannel, kLogNotice, "[CONF] DyLibFullPath not found - Path : ", binaryPath);
    }
}

std::string Resources::GetUserDataFolder() const
{
    if (mProgramDataFolder.empty())
        return {};
    return mProgramDataFolder + "/Veloran/";
}

std::string Resources::GetInstrumentUserFolder(const std::string& instrumentName) const
{
    const std::string maker = GetUserDataFolder();
    if (maker.empty() || instrumentName.empty() || instrumentName == "." || instrumentName == ".." ||
        instrumentName.find_first_of("/\\") != std::string::npos)
        return {};
    return maker + instrumentName + "/";
}

void Resources::EnsureInitialized()
{
    if (mInitialized.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mInitialized.load(std::memory_order_relaxed))
    {
        InitPaths();
        mInitialized.store(true, std::memory_order_release);
    }
}

bool Resources::InitPaths()
{
    const std::string binaryPath = GetDyLibFullPath();
    const std::string binaryFolder = GetFolderFromPath(binaryPath);
    const std::string parent = GetFolderFromPath(binaryFolder);
    const std::string grandParent = GetFolderFromPath(parent);

    // Folders derived from an empty text would name the file-system root; they are left out.
    if (!binaryFolder.empty())
    {
        const std::string b = binaryFolder + "/";
        mSearchList.push_back(b);
        VLOG(kChannel, kLogNotice, "[CONF] Get Current Binary Folder absolute path:", b);
        mSearchList.push_back(b + "resources/");
    }
    if (!parent.empty())
    {
        mSearchList.push_back(parent + "/resources/");
        mSearchList.push_back(parent + "/");
    }
    mSearchList.push_back("");
    if (!grandParent.empty())
    {
        const std::string workingCopy = grandParent + "/data/resources/";
        mSearchList.push_back(workingCopy);
        VLOG(kChannel, kLogNotice, "[CONF] Get Working copy resources folder:", workingCopy);
    }
    if (!mProgramDataFolder.empty())
    {
        const std::string product = mProgramDataFolder + "/Veloran/" + mProductName + "/";
        mSearchList.push_back(product);
        VLOG(kChannel, kLogNotice, "[CONF] Get Program Data Product Absolute path:", product);
        mSearchList.push_back(product + "resources/");
    }
    return true;
}

void Resources::SetResourcesFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mResourcesFolder = EnsureTrailingSeparator(folder);
}

std::string Resources::GetResourcesFolder() const
{
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        folder = mResourcesFolder;
    }
    if (folder.empty())
        VLOG(kChannel, kLogError, "Resources Folder not yet defined");
    return folder;
}

void Resources::AddNewResourcesPath(const std::string& folder)
{
    VLOG(kChannel, kLogInfo, "AddNewResourcesPath : ", folder);
    EnsureInitialized();
    if (folder.empty())
        return;
    const std::string stored = EnsureTrailingSeparator(folder);
    std::lock_guard<std::mutex> lock(mMutex);
    mSearchList.remove(stored);
    mSearchList.push_front(stored);
    mResourcesFolder = stored;
}

std::list<std::string> Resources::GetSearchList()
{
    EnsureInitialized();
    std::lock_guard<std::mutex> lock(mMutex);
    return mSearchList;
}

bool Resources::FindFile(const std::string& fileName, std::string& outFolder, bool warnIfMissing,
                         const std::string& firstFolder, const std::list<std::string>& folders)
{
    const int missingLevel = warnIfMissing ? kLogWarning : kLogInfo;
    if (!fileName.empty() && fileName[0] == '/')
    {
        outFolder.clear();
        if (PathExists(fileName))
            return true;
        VLOG(kChannel, missingLevel, "[CONF] File not found: ", fileName);
        return false;
    }
    const std::string first = firstFolder + fileName;
    if (PathExists(first))
    {
        outFolder = firstFolder;
        VLOG(kChannel, kLogInfo, "[CONF] File found on ", first);
        return true;
    }
    std::string failed;
    for (const std::string& folder : folders)
    {
        const std::string candidate = folder + fileName;
        if (PathExists(candidate))
        {
            outFolder = folder;
            VLOG(kChannel, kLogInfo, "[CONF] File found on ", candidate);
            return true;
        }
        failed += candidate;
        failed += "\n";
    }
    VLOG(kChannel, missingLevel, "[CONF] File not found on ", failed);
    return false;
}

bool Resources::FindFile(const std::string& fileName, std::string& outFolder, bool warnIfMissing)
{
    EnsureInitialized();
    std::string first;
    std::list<std::string> folders;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        first = mResourcesFolder;
        folders = mSearchList;
    }
    return FindFile(fileName, outFolder, warnIfMissing, first, folders);
}

bool Resources::FindLibraryFile(const std::string& fileName, std::string& outFolder, bool warnIfMissing)
{
    EnsureInitialized();
    std::list<std::string> folders;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mResourcesFolder.empty())
            folders.push_back(mResourcesFolder);
        for (const std::string& folder : mSearchList)
            if (!folder.empty())
                folders.push_back(folder);
    }
    const bool absolute = !fileName.empty() && fileName[0] == '/';
    if (folders.empty() && !absolute)
        return false;
    std::string first;
    if (!folders.empty())
    {
        first = folders.front();
        folders.pop_front();
    }
    return FindFile(fileName, outFolder, warnIfMissing, first, folders);
}

std::string Resources::FindSharedFolder(const std::string& libraryBaseName)
{
    const std::string x = "x64/" + libraryBaseName + ".so";
    const std::string binaryPath = GetDyLibFullPath();
    const std::string grandParent = GetFolderFromPath(GetFolderFromPath(GetFolderFromPath(binaryPath)));
    std::string resourcesFolder;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        resourcesFolder = mResourcesFolder;
    }

    // A library in the host's working directory is never taken: whoever can
    // write there would get code loaded into the host.
    std::vector<std::string> candidates;
    if (!resourcesFolder.empty())
        candidates.push_back(resourcesFolder + "../Shared/" + x);
    else if (!grandParent.empty())
        candidates.push_back(grandParent + "/data/Shared/" + x);
    if (!grandParent.empty())
    {
        candidates.push_back(grandParent + "/Shared/" + x);
        candidates.push_back(grandParent + "/../../Shared/" + x);
    }
    if (!mProgramDataFolder.empty())
        candidates.push_back(mProgramDataFolder + "/Veloran/Shared/" + x);

    for (const std::string& candidate : candidates)
    {
        if (PathExists(candidate))
            return GetFolderFromPath(candidate);
    }
    throw std::runtime_error("ERROR : unable to find " + libraryBaseName + " folder");
}

std::string Resources::GetSharedDllPath(const std::string& libraryBaseName)
{
    return FindSharedFolder(libraryBaseName) + "/" + libraryBaseName + ".so";
}

std::string Resources::GetSharedDllPathOr(const std::string& libraryBaseName, const std::string& systemLibraryName)
{
    try
    {
        return GetSharedDllPath(libraryBaseName);
    }
    catch (const std::runtime_error&)
    {
        VLOG(kChannel, kLogInfo, "[CONF] No shared ", libraryBaseName, " library, using ", systemLibraryName);
        return systemLibraryName;
    }
}

std::string GetHostFullPath()
{
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
    {
        std::cerr << "GetHostFullPath failed\n";
        return {};
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string GetDyLibFullPath()
{
    Dl_info info{};
    link_map* map = nullptr;
    if (::dladdr1(reinterpret_cast<void*>(&GetDyLibFullPath), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) ==
            0 ||
        map == nullptr)
    {
        std::cerr << "dladdr failed\n";
        return GetHostFullPath();
    }
    // The main program's link map has an empty name: this code is linked into the executable.
    if (map->l_name == nullptr || map->l_name[0] == '\0')
        return GetHostFullPath();
    std::string path = RealPath(map->l_name);
    return path.empty() ? std::string(map->l_name) : path;
}

bool GetKnownFolderPath(KnownFolder folder, std::string& out)
{
    std::string path;
    switch (folder)
    {
    case KnownFolder::ProgramData:
        path = GetEnv("XDG_DATA_HOME");
        // A relative value is invalid and ignored, as the base directory
        // rules say: it would name a folder under the host's working directory.
        if (!path.empty() && path.front() != '/')
            path.clear();
        if (path.empty())
        {
            const std::string home = HomeFolder();
            if (home.empty())
                return false;
            path = StripTrailingSeparators(home) + "/.local/share";
        }
        break;
    case KnownFolder::Desktop:
        path = GetEnv("XDG_DESKTOP_DIR");
        if (path.empty())
        {
            const std::string home = HomeFolder();
            if (home.empty())
                return false;
            const std::string desktop = StripTrailingSeparators(home) + "/Desktop";
            path = IsDirectory(desktop) ? desktop : home;
        }
        break;
    default:
        return false;
    }
    const std::string stripped = StripTrailingSeparators(path);
    out = stripped.empty() ? std::string("/") : stripped;
    return true;
}

std::string GetFolderFromPath(const std::string& path)
{
    std::string text = StripTrailingSeparators(path);
    for (char& c : text)
    {
        if (c == '\\')
            c = '/';
    }
    const std::size_t last = text.rfind('/');
    if (last == std::string::npos)
        return {};
    return text.substr(0, last);
}

std::string GetFileNameFromPath(const std::string& path)
{
    const std::size_t last = path.rfind('/');
    return last == std::string::npos ? path : path.substr(last + 1);
}

std::string RemoveExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path.substr(0, dot);
    return path;
}

std::string GetExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path.substr(dot);
    return path;
}

std::string GetPathSeparator()
{
    return "/";
}

bool GetDataFolderFromPath(const std::string& filePath, std::string& outFolder)
{
    const std::string folder = GetFolderFromPath(filePath);
    if (GetFileNameFromPath(folder) == "data")
    {
        outFolder = GetFolderFromPath(folder);
        return true;
    }
    outFolder = folder;
    return false;
}

namespace
{
const std::string& BinaryBaseName()
{
    static const std::string name = RemoveExtension(GetFileNameFromPath(GetDyLibFullPath()));
    return name;
}
} // namespace

bool IsRunningInUILibTests()
{
    const std::string& name = BinaryBaseName();
    return name == "juceveloranlibtests" || name == "libjuceveloranlibtests";
}

bool IsRunningInWrapperLibTests()
{
    const std::string& name = BinaryBaseName();
    return name == "wrapperlibtests" || name == "libwrapperlibtests";
}
} // namespace Veloran
