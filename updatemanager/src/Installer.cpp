#include "updatemanager/src/Installer.h"

#include "basictools/Log.h"
#include "updatemanager/src/ConfirmFile.h"
#include "updatemanager/src/FileChecksum.h"
#include "updatemanager/src/ProcessRunner.h"
#include "updatemanager/src/ProductDescription.h"
#include "updatemanager/src/Safety.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <stdexcept>

namespace fs = std::filesystem;

namespace Veloran::UpdateManager
{
namespace
{
constexpr const char* kInstallChannel = "install";
constexpr const char* kManagerChannel = "update_manager";

// A download is saved without execute permission; the owner gets it just
// before the verified file is started.
void MakeExecutableByOwner(const fs::path& program)
{
    struct stat info
    {};
    if (::stat(program.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR) == 0)
        (void)::chmod(program.c_str(), (info.st_mode & 07777) | S_IXUSR);
}

// One existence test of the state rule, under its guard: a file-system error
// is logged and the test answers false (failed), with outExists false.
bool TestExistence(const fs::path& path, bool& outExists)
{
    outExists = false;
    try
    {
        outExists = fs::exists(path);
        return true;
    }
    catch (const fs::filesystem_error& error)
    {
        VLOG(kManagerChannel, kLogWarning, "Failed to check file existence. (", error.what(), ")");
        return false;
    }
}

// A copy of a download in a fresh folder of mode 0700 beside it, removed
// with the object: a file changed after its check is not what is installed.
class PrivateCopy
{
public:
    explicit PrivateCopy(const fs::path& download)
    {
        const fs::path parent = download.has_parent_path() ? download.parent_path() : fs::path(".");
        std::string pattern = (parent / ".install-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a private folder beside " + download.string());
        mFolder = pattern;
        mFile = mFolder / download.filename();
        fs::copy_file(download, mFile);
    }
    ~PrivateCopy()
    {
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    const fs::path& Path() const { return mFile; }

private:
    fs::path mFolder;
    fs::path mFile;
};

// A download is extracted when its confirm file (or else its own name) says
// ".zip", exactly: the file on disk need not carry its real extension.
bool IsArchiveDownload(const fs::path& download)
{
    return GetInstallerExtension(download) == ".zip";
}

} // namespace

std::vector<std::string> InstallerCommandArguments(const fs::path& program, bool silent,
                                                   const std::string& extraArguments)
{
    const std::string path = program.string();
    std::string quoted = path;
    if (path.empty() || path.front() != '"')
        quoted.insert(quoted.begin(), '"');
    if (path.empty() || path.back() != '"')
        quoted.push_back('"');
    std::vector<std::string> arguments{quoted};
    if (silent)
    {
        arguments.emplace_back("/VERYSILENT");
        arguments.emplace_back("/NORESTART");
    }
    if (!extraArguments.empty())
        arguments.push_back(extraArguments);
    return arguments;
}

void Installer::Init(const std::string& url, const std::string& expectedChecksum, const fs::path& installer,
                     const fs::path& uninstaller, ProductState initialState, const std::string& localVersion,
                     const std::string& latestVersion, const ProductKey& productKey)
{
    downloadUrl = url;
    checksum = expectedChecksum;
    installerPath = installer;
    uninstallerPath = uninstaller;
    state = initialState;
    key = productKey;
    downloadedBytes = 0;
    RefreshState(localVersion, latestVersion);
    initialised = true;
}

fs::path Installer::ConfirmPathOf(const fs::path& download)
{
    return fs::path(download.string() + ".confirm");
}

fs::path Installer::GetConfirmPath() const
{
    return ConfirmPathOf(installerPath);
}

void Installer::RefreshState(const std::string& localVersion, const std::string& latestVersion)
{
    downloadedBytes = 0;
    if (state == ProductState::DownloadInProgress)
        return;
    const std::uint64_t latest = ParseVersion(latestVersion);
    if (latest == 0)
    {
        state = ProductState::Unknown;
        return;
    }
    if (ParseVersion(localVersion) >= latest)
    {
        state = ProductState::UpToDate;
        return;
    }

    if (!IsComponentBased())
    {
        // A test that failed counts as "does not exist": a partial download
        // whose confirm file cannot be tested is still resumed.
        bool downloadExists = false;
        bool confirmExists = false;
        if (TestExistence(installerPath, downloadExists) && downloadExists)
            TestExistence(GetConfirmPath(), confirmExists);
        if (!downloadExists)
        {
            downloadedBytes = 0;
            state = ProductState::UpdateNeeded;
        }
        else if (confirmExists && VerifyConfirmFile(installerPath, GetConfirmPath()))
        {
            state = ProductState::InstallerAvailable;
        }
        else
        {
            downloadedBytes = FileSizeOrZero(installerPath);
            if (state != ProductState::DownloadInterrupted)
                state = ProductState::DownloadPaused;
        }
        return;
    }

    bool someDownload = false;
    bool allConfirmed = true;
    std::uint64_t sum = 0;
    for (InstallerComponent& component : components)
    {
        UpdateComponentState(component);
        if (component.state != ProductState::UpdateNeeded)
            continue;
        // A test that failed skips the rest of this component's tests.
        bool downloadExists = false;
        if (!TestExistence(component.filePath, downloadExists) || !downloadExists)
            continue;
        someDownload = true;
        bool confirmExists = false;
        if (!TestExistence(ConfirmPathOf(component.filePath), confirmExists))
            continue;
        if (!confirmExists)
            allConfirmed = false;
        sum += FileSizeOrZero(component.filePath);
    }
    if (!someDownload)
    {
        downloadedBytes = 0;
        state = ProductState::UpdateNeeded;
        return;
    }
    if (allConfirmed)
    {
        bool allPass = true;
        for (InstallerComponent& component : components)
        {
            if (component.state != ProductState::UpdateNeeded)
                continue;
            if (VerifyConfirmFile(component.filePath, ConfirmPathOf(component.filePath)))
                component.state = ProductState::InstallerAvailable;
            else
                allPass = false;
        }
        if (allPass)
        {
            state = ProductState::InstallerAvailable;
            return;
        }
    }
    downloadedBytes = sum;
    bool allKnown = true;
    for (const InstallerComponent& component : components)
    {
        const ProductState s = component.state;
        if (s != ProductState::UpToDate && s != ProductState::UpdateNeeded && s != ProductState::InstallerAvailable)
            allKnown = false;
    }
    if (!allKnown)
        state = ProductState::UpdateNeeded;
    else if (state != ProductState::DownloadInterrupted)
        state = ProductState::DownloadPaused;
}

void Installer::UpdateComponentState(InstallerComponent& component) const
{
    if (component.latestHash == component.installedHash)
        component.state = ProductState::UpToDate;
    else if (!component.downloadUrl.empty() && !component.filePath.empty())
        component.state = ProductState::UpdateNeeded;
    else
        component.state = ProductState::Unknown;
}

bool Installer::IsComponentBased() const
{
    if (key.type != "soft")
        return false;
    bool allPending = true;
    for (const InstallerComponent& component : components)
    {
        const ProductState s = component.state;
        if ((s != ProductState::UpdateNeeded && s != ProductState::InstallerAvailable) ||
            component.latestHash == "unused")
            allPending = false;
    }
    for (const InstallerComponent& component : components)
    {
        if (component.downloadUrl.empty())
        {
            VLOG(kInstallChannel, kLogError, "Some of the components have empty download URL");
            return false;
        }
    }
    if (components.empty())
        return false;
    if (downloadUrl.size() >= 4 && downloadUrl.compare(downloadUrl.size() - 4, 4, ".zip") == 0)
        return true;
    return silent && !allPending;
}

void Installer::WriteConfirmFile(const std::string& knownChecksum, const std::string& knownExtension,
                                 const fs::path& filePath) const
{
    const fs::path file = filePath.empty() ? installerPath : filePath;
    const std::uint64_t size = FileSizeOrZero(file);
    const std::string sum = knownChecksum.empty() ? ComputeFileMD5(file) : knownChecksum;
    const std::string extension = knownExtension.empty() ? file.extension().string() : knownExtension;
    WriteFileReplacing(ConfirmPathOf(file), MakeConfirmText(size, sum, extension));
}

void Installer::RunStep()
{
    try
    {
        const ProductState current = state;
        if (current == ProductState::InstallInProgress)
        {
            if (!IsComponentBased() && componentFilter.empty())
            {
                InstallSingle();
                return;
            }
            installProgress = -1.0;
            if (!componentFilter.empty())
            {
                for (InstallerComponent& component : components)
                {
                    if (component.kind == componentFilter)
                    {
                        if (InstallComponent(component))
                            state = ProductState::InstallComplete;
                        return;
                    }
                }
                // No component of that kind: the step fails.
                state = ProductState::Error;
                return;
            }
            for (InstallerComponent& component : components)
            {
                if (!InstallComponent(component))
                    return;
            }
            state = ProductState::InstallComplete;
        }
        else if (current == ProductState::UninstallInProgress)
        {
            if (RunUninstaller(uninstallerPath, silent))
            {
                state = ProductState::UninstallComplete;
                return;
            }
            state = ProductState::Error;
        }
    }
    catch (const std::exception& error)
    {
        VLOG(kInstallChannel, kLogError, "Failed to run installer: ", error.what());
        state = ProductState::Error;
    }
}

bool Installer::InstallDownload(const fs::path& file, const std::string& expected, bool silentRun)
{
    if (!fs::exists(file))
    {
        VLOG(kInstallChannel, kLogError, QuotePath(file.string()), " does not exist");
        state = ProductState::UpdateNeeded;
        return false;
    }
    if (expected.empty())
    {
        VLOG(kInstallChannel, kLogError, "No checksum for installer ", file.string(), ": it is not run");
        state = ProductState::Error;
        return false;
    }
    const PrivateCopy copy(file);
    if (ComputeFileMD5(copy.Path()) != expected)
    {
        VLOG(kInstallChannel, kLogError, "Invalid checksum of installer ", file.string());
        state = ProductState::Error;
        return false;
    }
    if (IsArchiveDownload(file))
        return ExtractZip(copy.Path(), file);
    return RunInstaller(copy.Path(), silentRun, file);
}

void Installer::InstallSingle()
{
    VLOG(kInstallChannel, kLogInfo, "Run ", installerPath.string(), " ", installerArguments);
    installProgress = -1.0;
    try
    {
        const ProductState before = state;
        const bool installed = InstallDownload(installerPath, checksum, silent);
        if (installed)
            state = ProductState::InstallComplete;
        else if (state == before)
            state = ProductState::Error;
    }
    catch (const std::exception& error)
    {
        VLOG(kInstallChannel, kLogError, "Failed to run installer: ", error.what());
        state = ProductState::Error;
    }
}

bool Installer::InstallComponent(InstallerComponent& component)
{
    if (componentFilter.empty() && component.state != ProductState::InstallerAvailable)
        return true;
    VLOG(kInstallChannel, kLogInfo, "Run ", component.filePath.string(), " ", installerArguments);
    try
    {
        const ProductState before = state;
        if (InstallDownload(component.filePath, component.checksum, true))
        {
            component.state = ProductState::InstallComplete;
            state = ProductState::InstallInProgress;
            return true;
        }
        if (state != before)
            return false; // missing or not the file described
        if (IsArchiveDownload(component.filePath))
            component.state = ProductState::Error;
        else
            VLOG(kInstallChannel, kLogError, "Error during install of ", component.filePath.string());
        state = ProductState::Error;
        return false;
    }
    catch (const std::exception& error)
    {
        VLOG(kInstallChannel, kLogError, "Failed to run installer: ", error.what());
        state = ProductState::Error;
        return false;
    }
}

bool Installer::ExtractZip(const fs::path& archive, const fs::path& download)
{
    const fs::path destination = !destinationFolder.empty() ? fs::path(destinationFolder)
                                 : download.empty()         ? archive.parent_path()
                                                            : download.parent_path();
    std::string error;
    const ZipResult result = ExtractZipArchive(archive, destination, zipLimits, error);
    if (result == ZipResult::Extracted)
        return true;
    // The error may name an entry of the downloaded archive.
    VLOG(kInstallChannel, kLogError, "Extraction of ", EscapedForLog(archive.string()),
         " failed: ", EscapedForLog(error));
    return false;
}

bool Installer::RunInstaller(const fs::path& program, bool silentRun, const fs::path& shown)
{
    VLOG(kInstallChannel, kLogInfo, "Open", silentRun ? " silent" : "", " installer ",
         (shown.empty() ? program : shown).string());
    const std::vector<std::string> arguments = InstallerCommandArguments(program, silentRun, installerArguments);
    MakeExecutableByOwner(program);
    const int code = SpawnvWait(program.string(), arguments);
    installerArguments.clear();
    return code == 0;
}

bool RunUninstaller(const fs::path& program, bool silent)
{
    VLOG(kInstallChannel, kLogInfo, "Open", silent ? " silent" : "", " uninstaller ", program.string());
    return SpawnvWait(program.string(), InstallerCommandArguments(program, silent, {})) == 0;
}
} // namespace Veloran::UpdateManager
