#pragma once

#include "updatemanager/src/ProductTypes.h"
#include "updatemanager/src/ZipExtractor.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Veloran::UpdateManager
{
// One downloadable part of a component-based product.
struct InstallerComponent
{
    std::string downloadUrl;
    std::string checksum;
    std::filesystem::path filePath;
    CopyableAtomic<ProductState> state{ProductState::Unknown};
    std::string installedHash;
    std::string latestHash;
    std::string kind;
};

// Where a product's download lies, what it is made of, its state and how the
// next install runs. The install thread holds a pointer to it while it works
// on it (states 10 and 13); the message thread then only reads `state`.
class Installer
{
public:
    Installer() = default;
    virtual ~Installer() = default;
    Installer(const Installer&) = default;
    Installer& operator=(const Installer&) = default;

    void Init(const std::string& url, const std::string& expectedChecksum, const std::filesystem::path& installer,
              const std::filesystem::path& uninstaller, ProductState initialState, const std::string& localVersion,
              const std::string& latestVersion, const ProductKey& productKey);

    // The download's path followed by ".confirm".
    std::filesystem::path GetConfirmPath() const;
    static std::filesystem::path ConfirmPathOf(const std::filesystem::path& download);

    // Derives state and downloadedBytes from the versions and from the disk.
    void RefreshState(const std::string& localVersion, const std::string& latestVersion);
    void UpdateComponentState(InstallerComponent& component) const;
    bool IsComponentBased() const;

    // Writes the confirm file of filePath (of installerPath when empty); an
    // empty checksum or extension is computed from the file. Throws
    // std::runtime_error when the file cannot be written.
    void WriteConfirmFile(const std::string& knownChecksum, const std::string& knownExtension,
                          const std::filesystem::path& filePath) const;

    // On the install thread: the step that the state asks for.
    void RunStep();
    void InstallSingle();
    bool InstallComponent(InstallerComponent& component);
    // Into destinationFolder, or else the folder of `download` (the file the
    // archive was copied from; empty: the archive itself).
    bool ExtractZip(const std::filesystem::path& archive, const std::filesystem::path& download = {});
    // Runs program; `shown` names it in the log (the download it was copied from).
    bool RunInstaller(const std::filesystem::path& program, bool silentRun, const std::filesystem::path& shown = {});

    bool initialised = false;
    ProductKey key;
    std::string downloadUrl;
    std::string checksum;
    std::filesystem::path installerPath;
    std::filesystem::path uninstallerPath;
    std::uint64_t downloadedBytes = 0;
    CopyableAtomic<ProductState> state{ProductState::Error};
    bool silent = false;
    std::string installerArguments;
    std::string destinationFolder;
    CopyableAtomic<double> installProgress{-1.0};
    std::vector<InstallerComponent> components;
    std::string componentFilter;
    // Caps of an archive's extraction.
    ZipLimits zipLimits;

private:
    // Extracts or runs a copy of the download in a private folder, after
    // checking that copy's MD5: what was checked is what is installed. An
    // archive or a program as the download's confirm file names it.
    // False (with the state set to "update needed" or "error") when the file
    // is missing or its MD5 is not the expected one; no checksum, no install.
    bool InstallDownload(const std::filesystem::path& file, const std::string& expected, bool silentRun);
};

// Runs an uninstaller program (no extra arguments); true for exit code 0.
bool RunUninstaller(const std::filesystem::path& program, bool silent);

// The argument list of an installer or uninstaller run: the program path in
// double quotes, "/VERYSILENT" and "/NORESTART" for a silent run, then the
// extra text as one element when there is any.
std::vector<std::string> InstallerCommandArguments(const std::filesystem::path& program, bool silent,
                                                   const std::string& extraArguments);
} // namespace Veloran::UpdateManager
