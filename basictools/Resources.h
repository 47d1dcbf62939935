#pragma once

#include "basictools/CSingleton.h"
#include "basictools/TestAccess.h"

#include <atomic>
#include <list>
#include <mutex>
#include <string>

namespace Veloran
{
// Known folders that the system asks for.
enum class KnownFolder
{
    ProgramData, // machine-wide program data: $XDG_DATA_HOME, else ~/.local/share
    Desktop,     // $XDG_DESKTOP_DIR, else ~/Desktop, else $HOME
};

// The process-wide object that knows the resources folder, the user folders
// and the search list, and finds files in them.
// Stored folders end with the path separator, so they join to file names by concatenation.
class Resources : public CSingleton<Resources>
{
public:
    Resources();

    // Builds the search list once (InitPaths under the object's mutex).
    void EnsureInitialized();

    void SetResourcesFolder(const std::string& folder);
    std::string GetResourcesFolder() const;
    void AddNewResourcesPath(const std::string& folder);

    // The search list (a copy; the list may grow at the front meanwhile).
    std::list<std::string> GetSearchList();

    bool FindFile(const std::string& fileName, std::string& outFolder, bool warnIfMissing,
                  const std::string& firstFolder, const std::list<std::string>& folders);
    // FindFile with the resources folder first and then the search list.
    bool FindFile(const std::string& fileName, std::string& outFolder, bool warnIfMissing);

    // FindFile for a library: never in the host's working directory (the
    // search list's empty entry, or an empty resources folder, would mean it).
    bool FindLibraryFile(const std::string& fileName, std::string& outFolder, bool warnIfMissing);

    // The shared folder that holds "x64/<name>.so"; throws std::runtime_error
    // "ERROR : unable to find <name> folder" when none does.
    std::string FindSharedFolder(const std::string& libraryBaseName);
    std::string GetSharedDllPath(const std::string& libraryBaseName);
    // What a run-time loaded library is opened from: GetSharedDllPath when a
    // shared folder holds one, else the system library's name, which the
    // dynamic loader finds (the Debian package's).
    std::string GetSharedDllPathOr(const std::string& libraryBaseName, const std::string& systemLibraryName);

    const std::string& GetProgramDataFolder() const { return mProgramDataFolder; }
    // Where everything the system writes lives (an installed bundle is only
    // read): the maker's folder in the program-data folder, and one
    // instrument's folder in it. Both end with "/"; empty when there is no
    // program-data folder or the name is not one plain folder name.
    std::string GetUserDataFolder() const;
    std::string GetInstrumentUserFolder(const std::string& instrumentName) const;

    // The product name of a binary path: its base name, "Ondine 3" read as "Ondine 4".
    static std::string ProductNameFromBinaryPath(const std::string& binaryPath);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Appends the built-in folders to the search list and logs them; the
    // caller holds mMutex.
    bool InitPaths();

    std::string mProgramDataFolder;
    std::string mProductName;
    std::list<std::string> mSearchList;
    std::string mResourcesFolder;
    mutable std::mutex mMutex;
    std::atomic<bool> mInitialized{false};
};

std::string GetDyLibFullPath();
std::string GetHostFullPath();
bool GetKnownFolderPath(KnownFolder folder, std::string& out);
// Whether stat() succeeds on the path (a folder counts).
bool PathExists(const std::string& path);
std::string GetFolderFromPath(const std::string& path);
std::string GetFileNameFromPath(const std::string& path);
std::string RemoveExtension(const std::string& path);
std::string GetExtension(const std::string& path);
std::string GetPathSeparator();
bool GetDataFolderFromPath(const std::string& filePath, std::string& outFolder);
bool IsRunningInUILibTests();
bool IsRunningInWrapperLibTests();
} // namespace Veloran
