#include "updatemanager/src/ConfirmFile.h"
#include "updatemanager/src/FileChecksum.h"
#include "updatemanager/src/InstallThread.h"
#include "updatemanager/src/Installer.h"
#include "updatemanager/src/ProcessRunner.h"
#include "updatemanager/src/tests/TestSupport.h"

#include <Poco/Zip/Compress.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>

using namespace updatertest;
namespace fs = std::filesystem;

namespace
{
Installer MakeInstaller(const std::string& path)
{
    Installer installer;
    installer.key = ProductKey{"quill", "soft"};
    installer.downloadUrl = "https://cdn.example/" + fs::path(path).filename().string();
    installer.installerPath = path;
    installer.state = ProductState::Unknown;
    return installer;
}

InstallerComponent Component(const std::string& kind, const std::string& path, const std::string& latest,
                             const std::string& installed)
{
    InstallerComponent component;
    component.kind = kind;
    component.downloadUrl = "https://cdn.example/" + fs::path(path).filename().string();
    component.filePath = path;
    component.latestHash = latest;
    component.installedHash = installed;
    return component;
}

void MakeZip(const std::string& path, const std::string& name, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    Poco::Zip::Compress compress(out, true);
    std::istringstream in(content);
    compress.addFile(in, Poco::DateTime(), Poco::Path(name, Poco::Path::PATH_UNIX));
    compress.close();
}
} // namespace

TEST(ConfirmFileTest, TextFormOfThePropertyTreeWriter)
{
    EXPECT_EQ(MakeConfirmText(123, "ab/c\"d", ".exe"),
              "{\n    \"size\": \"123\",\n    \"checksum\": \"ab\\/c\\\"d\",\n    \"extension\": \".exe\"\n}\n");
}

TEST(ConfirmFileTest, WrittenBesideTheDownloadWithComputedChecksum)
{
    TempDir folder;
    WriteFile(folder / "Setup.sh", "abc");
    Installer installer = MakeInstaller(folder / "Setup.sh");
    installer.WriteConfirmFile("", "", fs::path());
    EXPECT_EQ(ReadFile(folder / "Setup.sh.confirm"), MakeConfirmText(3, "900150983cd24fb0d6963f7d28e17f72", ".sh"));
    installer.WriteConfirmFile("given", ".zip", folder / "Other.bin");
    EXPECT_EQ(ReadFile(folder / "Other.bin.confirm"), MakeConfirmText(0, "given", ".zip"));
    EXPECT_EQ(ComputeFileMD5(folder / "missing"), "");
    WriteFile(folder / "empty", "");
    EXPECT_EQ(ComputeFileMD5(folder / "empty"), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(ConfirmFileTest, VerificationTable)
{
    const struct
    {
        const char* download; // null: no download
        const char* confirm;  // null: no confirm file
        bool trusted;
    } cases[] = {
        {"abc", R"({"size": "3"})", true},
        {"abc", R"({"extension": ".zip", "size": "3", "checksum": "x"})", true},
        {"abc", R"({"size": 3})", true},
        {"abc", R"({"size": "4"})", false},
        {"abc", R"({"size": "3x"})", false},
        {"abc", R"({"size": "-3"})", false},
        {"abc", "not json", false},
        {"abc", R"({})", false},
        {"abc", nullptr, false},
        {"", R"({"size": "0"})", false},
        {nullptr, R"({"size": "0"})", false},
    };
    for (const auto& c : cases)
    {
        LogLines log;
        TempDir folder;
        if (c.download != nullptr)
            WriteFile(folder / "d.bin", c.download);
        if (c.confirm != nullptr)
            WriteFile(folder / "d.bin.confirm", c.confirm);
        EXPECT_EQ(VerifyConfirmFile(folder / "d.bin", folder / "d.bin.confirm"), c.trusted)
            << (c.confirm ? c.confirm : "-");
        // An untrusted confirm file is removed.
        EXPECT_EQ(fs::exists(folder / "d.bin.confirm"), c.trusted) << (c.confirm ? c.confirm : "-");
    }
}

TEST(ConfirmFileTest, SizeAboveFourGibibytesIsTrusted)
{
    TempDir folder;
    const std::uint64_t size = (5ull << 30) + 7;
    {
        std::ofstream out(folder / "big.bin", std::ios::binary);
    }
    fs::resize_file(folder / "big.bin", size); // sparse
    WriteFile(folder / "big.bin.confirm", MakeConfirmText(size, "x", ".bin"));
    EXPECT_TRUE(VerifyConfirmFile(folder / "big.bin", folder / "big.bin.confirm"));
}

TEST(ConfirmFileTest, InstallerExtension)
{
    TempDir folder;
    WriteFile(folder / "pack.bin", "x");
    EXPECT_EQ(GetInstallerExtension(folder / "pack.bin"), ".bin");
    WriteFile(folder / "pack.bin.confirm", MakeConfirmText(1, "", ".zip"));
    EXPECT_EQ(GetInstallerExtension(folder / "pack.bin"), ".zip");
    WriteFile(folder / "pack.bin.confirm", MakeConfirmText(1, "", ""));
    EXPECT_EQ(GetInstallerExtension(folder / "pack.bin"), ".bin");
    WriteFile(folder / "pack.bin.confirm", "{broken");
    EXPECT_EQ(GetInstallerExtension(folder / "pack.bin"), ".bin");
    WriteFile(folder / "noext", "x");
    EXPECT_EQ(GetInstallerExtension(folder / "noext"), "");
}

TEST(RefreshStateTest, SingleDownload)
{
    const struct
    {
        const char* local;
        const char* latest;
        const char* download;
        const char* confirm;
        ProductState before;
        ProductState after;
        std::uint64_t bytes;
    } cases[] = {
        {"1.0", "7", "abc", R"({"size": "3"})", ProductState::Unknown, ProductState::Unknown, 0},
        {"2.0", "2.0", "abc", nullptr, ProductState::Unknown, ProductState::UpToDate, 0},
        {"2.1", "2.0", nullptr, nullptr, ProductState::Unknown, ProductState::UpToDate, 0},
        {"1.0", "2.0", nullptr, nullptr, ProductState::Unknown, ProductState::UpdateNeeded, 0},
        {"1.0", "2.0", "abc", R"({"size": "3"})", ProductState::Unknown, ProductState::InstallerAvailable, 0},
        {"1.0", "2.0", "abc", nullptr, ProductState::Unknown, ProductState::DownloadPaused, 3},
        {"1.0", "2.0", "abc", nullptr, ProductState::DownloadInterrupted, ProductState::DownloadInterrupted, 3},
        {"1.0", "2.0", "abc", R"({"size": "9"})", ProductState::Unknown, ProductState::DownloadPaused, 3},
        {"not_installed", "2.0", nullptr, nullptr, ProductState::Unknown, ProductState::UpdateNeeded, 0},
        {"1.0", "2.0", "abc", nullptr, ProductState::DownloadInProgress, ProductState::DownloadInProgress, 0},
    };
    for (const auto& c : cases)
    {
        LogLines log;
        TempDir folder;
        if (c.download != nullptr)
            WriteFile(folder / "Setup.sh", c.download);
        if (c.confirm != nullptr)
            WriteFile(folder / "Setup.sh.confirm", c.confirm);
        Installer installer = MakeInstaller(folder / "Setup.sh");
        installer.state = c.before;
        installer.downloadedBytes = 99;
        installer.RefreshState(c.local, c.latest);
        EXPECT_EQ(installer.state, c.after) << c.local << " " << c.latest << " " << (c.confirm ? c.confirm : "-");
        EXPECT_EQ(installer.downloadedBytes, c.bytes) << c.local << " " << c.latest;
    }
}

TEST(RefreshStateTest, Components)
{
    LogLines log;
    TempDir folder;
    Installer installer = MakeInstaller(folder / "product.zip");
    installer.downloadUrl = "https://cdn.example/product.zip"; // component based
    installer.components.push_back(Component("engine", folder / "engine.zip", "new", "old"));
    installer.components.push_back(Component("presets", folder / "presets.zip", "new", "old"));
    installer.components.push_back(Component("samples", folder / "samples.zip", "same", "same"));

    installer.RefreshState("1.0", "2.0");
    EXPECT_EQ(installer.state, ProductState::UpdateNeeded);
    EXPECT_EQ(installer.components[2].state, ProductState::UpToDate);

    WriteFile(folder / "engine.zip", "12345");
    WriteFile(folder / "engine.zip.confirm", R"({"size": "5"})");
    WriteFile(folder / "presets.zip", "123");
    installer.RefreshState("1.0", "2.0");
    EXPECT_EQ(installer.state, ProductState::DownloadPaused);
    EXPECT_EQ(installer.downloadedBytes, 8u);

    WriteFile(folder / "presets.zip.confirm", R"({"size": "3"})");
    installer.RefreshState("1.0", "2.0");
    EXPECT_EQ(installer.state, ProductState::InstallerAvailable);
    EXPECT_EQ(installer.components[0].state, ProductState::InstallerAvailable);
    EXPECT_EQ(installer.components[1].state, ProductState::InstallerAvailable);
}

namespace
{
// Paths whose existence cannot be tested, for root too: one inside a
// symbolic link to itself (too many levels of links), and a download whose
// name leaves no room for ".confirm" (file name too long).
struct UntestablePaths
{
    explicit UntestablePaths(const TempDir& folder)
        : mLooped(folder / "loop/Setup.sh"), mLongName(folder / std::string(250, 'd'))
    {
        fs::create_symlink("loop", folder / "loop");
    }
    std::string mLooped;
    std::string mLongName;
};
} // namespace

// A failed existence test counts as "does not exist": a failed test of the
// download is an absent download, a failed test of its confirm file leaves
// the download to be resumed.
TEST(RefreshStateTest, AFailedExistenceTestCountsAsAbsent)
{
    const struct
    {
        bool looped;
        ProductState before;
        ProductState after;
        std::uint64_t bytes;
    } cases[] = {
        {true, ProductState::Unknown, ProductState::UpdateNeeded, 0},
        {false, ProductState::Unknown, ProductState::DownloadPaused, 3},
        {false, ProductState::DownloadInterrupted, ProductState::DownloadInterrupted, 3},
    };
    for (const auto& c : cases)
    {
        LogLines log;
        TempDir folder;
        const UntestablePaths paths(folder);
        WriteFile(paths.mLongName, "abc");
        Installer installer = MakeInstaller(c.looped ? paths.mLooped : paths.mLongName);
        installer.state = c.before;
        installer.RefreshState("1.0", "2.0");
        EXPECT_EQ(installer.state, c.after) << c.looped;
        EXPECT_EQ(installer.downloadedBytes, c.bytes) << c.looped;
        EXPECT_EQ(log.Count("update_manager", "warning", "Failed to check file existence. ("), 1) << c.looped;
    }
}

// In a component-based product a failed test skips the rest of that
// component's tests, and the walk goes on with the next component.
TEST(RefreshStateTest, AFailedExistenceTestSkipsTheRestOfItsComponent)
{
    LogLines log;
    TempDir folder;
    const UntestablePaths paths(folder);
    WriteFile(paths.mLongName, "12345");
    WriteFile(folder / "presets.zip", "123");
    WriteFile(folder / "presets.zip.confirm", R"({"size": "3"})");
    Installer installer = MakeInstaller(folder / "product.zip");
    installer.downloadUrl = "https://cdn.example/product.zip"; // component based
    installer.components.push_back(Component("engine", paths.mLooped, "new", "old"));
    installer.components.push_back(Component("samples", paths.mLongName, "new", "old"));
    installer.components.push_back(Component("presets", folder / "presets.zip", "new", "old"));

    installer.RefreshState("1.0", "2.0");
    EXPECT_EQ(log.Count("update_manager", "warning", "Failed to check file existence. ("), 2);
    // The one download whose tests all ran is confirmed and counted.
    EXPECT_EQ(installer.components[2].state, ProductState::InstallerAvailable);
    EXPECT_EQ(installer.components[1].state, ProductState::UpdateNeeded);
    EXPECT_EQ(installer.state, ProductState::DownloadPaused);
    EXPECT_EQ(installer.downloadedBytes, 3u);
}

TEST(ComponentRulesTest, StateAndComponentBasedProducts)
{
    LogLines log;
    Installer installer = MakeInstaller("/tmp/x/product.sh");
    InstallerComponent same = Component("a", "/tmp/a", "h", "h");
    installer.UpdateComponentState(same);
    EXPECT_EQ(same.state, ProductState::UpToDate);
    InstallerComponent noPath = Component("b", "", "new", "old");
    installer.UpdateComponentState(noPath);
    EXPECT_EQ(noPath.state, ProductState::Unknown);

    InstallerComponent pendingA = Component("a", "/tmp/a", "new", "old");
    InstallerComponent pendingB = Component("b", "/tmp/b", "new", "old");
    installer.UpdateComponentState(pendingA);
    installer.UpdateComponentState(pendingB);
    EXPECT_FALSE(installer.IsComponentBased()); // no components
    installer.components = {same, pendingB};
    EXPECT_FALSE(installer.IsComponentBased()); // not silent, no .zip address
    installer.silent = true;
    EXPECT_TRUE(installer.IsComponentBased()); // one up to date, one pending
    installer.components = {pendingA, pendingB};
    EXPECT_FALSE(installer.IsComponentBased()); // all pending
    installer.downloadUrl = "https://cdn.example/product.zip";
    EXPECT_TRUE(installer.IsComponentBased());
    installer.silent = false;
    installer.downloadUrl = "https://cdn.example/product.ZIP";
    EXPECT_FALSE(installer.IsComponentBased());
    installer.downloadUrl = "https://cdn.example/product.zip";
    installer.key.type = "firmware";
    EXPECT_FALSE(installer.IsComponentBased());
    installer.key.type = "soft";
    installer.components[1].downloadUrl.clear();
    EXPECT_FALSE(installer.IsComponentBased());
    EXPECT_EQ(log.Count("install", "error", "Some of the components have empty download URL"), 1);
}

TEST(InstallerCommandTest, QuotedPathThenSilentSwitchesThenTheExtraTextAsOneElement)
{
    EXPECT_EQ(
        InstallerCommandArguments("/opt/My Setup.sh", true, "/DIR=\"/opt/a b\" /LOG"),
        (std::vector<std::string>{"\"/opt/My Setup.sh\"", "/VERYSILENT", "/NORESTART", "/DIR=\"/opt/a b\" /LOG"}));
    EXPECT_EQ(InstallerCommandArguments("/opt/setup.sh", false, ""), std::vector<std::string>{"\"/opt/setup.sh\""});
    EXPECT_EQ(InstallerCommandArguments("/opt/setup.sh", false, "/LOG"),
              (std::vector<std::string>{"\"/opt/setup.sh\"", "/LOG"}));
    // A quote already in place is not doubled.
    EXPECT_EQ(InstallerCommandArguments("\"/opt/q.sh\"", false, "")[0], "\"/opt/q.sh\"");
    EXPECT_EQ(InstallerCommandArguments("\"/opt/q.sh", false, "")[0], "\"/opt/q.sh\"");
    EXPECT_EQ(InstallerCommandArguments("/opt/q.sh\"", false, "")[0], "\"/opt/q.sh\"");
    // The silent command line.
    EXPECT_EQ(JoinCommandLine(InstallerCommandArguments("/opt/My Setup.sh", true, "/DIR=x /LOG")),
              "\"/opt/My Setup.sh\" /VERYSILENT /NORESTART /DIR=x /LOG");
}

class InstallStepTest : public testing::Test
{
protected:
    // A stand-in installer at path that records its arguments.
    Installer Prepared(const std::string& path, int exitCode)
    {
        WriteFile(path, InstallerScript(mFolder / "args", exitCode));
        ::chmod(path.c_str(), 0644); // as downloaded
        Installer installer = MakeInstaller(path);
        installer.checksum = ComputeFileMD5(path);
        installer.state = ProductState::InstallInProgress;
        return installer;
    }

    LogLines mLog;
    TempDir mFolder;
};

TEST_F(InstallStepTest, SilentInstallerGetsItsArgumentsAsSeparateWords)
{
    Installer installer = Prepared(mFolder / "My Setup.sh", 0);
    installer.silent = true;
    installer.installerArguments = "/DIR=\"/opt/a b\" /LOG";
    installer.RunStep();
    EXPECT_EQ(installer.state, ProductState::InstallComplete);
    EXPECT_EQ(ReadLines(mFolder / "args"),
              (std::vector<std::string>{"/VERYSILENT", "/NORESTART", "/DIR=/opt/a b", "/LOG"}));
    EXPECT_EQ(installer.installerArguments, "");
    EXPECT_EQ(mLog.Count("install", "info", "Open silent installer " + (mFolder / "My Setup.sh")), 1);
}

TEST_F(InstallStepTest, FailuresEndInAStateOfTheirOwn)
{
    const struct
    {
        const char* name;
        int exitCode;
        bool clearChecksum;
        bool wrongChecksum;
        bool remove;
        bool notAProgram;
        ProductState after;
        const char* logged;
    } cases[] = {
        {"exit1.sh", 1, false, false, false, false, ProductState::Error, "Open installer"},
        {"nochecksum.sh", 0, true, false, false, false, ProductState::Error, "No checksum for installer"},
        {"wrong.sh", 0, false, true, false, false, ProductState::Error, "Invalid checksum of installer"},
        {"gone.sh", 0, false, false, true, false, ProductState::UpdateNeeded, "does not exist"},
        {"nostart.sh", 0, false, false, false, true, ProductState::Error, "Open installer"},
    };
    for (const auto& c : cases)
    {
        std::filesystem::remove(mFolder / "args");
        Installer installer = Prepared(mFolder / c.name, c.exitCode);
        if (c.clearChecksum)
            installer.checksum.clear();
        if (c.wrongChecksum)
            installer.checksum = "00000000000000000000000000000000";
        if (c.remove)
            std::filesystem::remove(mFolder / c.name);
        if (c.notAProgram)
        {
            // Neither a script nor a binary: it cannot be started.
            WriteFile(mFolder / c.name, "no program here\n");
            installer.checksum = ComputeFileMD5(installer.installerPath);
        }
        installer.RunStep();
        EXPECT_EQ(installer.state, c.after) << c.name;
        EXPECT_TRUE(mLog.Contains(c.logged)) << c.name;
        // Only the installer that exits with 1 ran.
        EXPECT_EQ(std::filesystem::exists(mFolder / "args"), c.exitCode == 1) << c.name;
    }
}

// Whether a download is extracted or run is what its confirm file records
// (the name the server sent), compared exactly; the file on disk need not
// carry it.
TEST_F(InstallStepTest, ADownloadIsExtractedWhenItsConfirmFileSaysZip)
{
    const std::string archive = mFolder / "download.bin";
    MakeZip(archive, "Presets/a.preset", "alpha");
    Installer installer = MakeInstaller(archive);
    installer.downloadUrl = "https://cdn.example/download.bin?sig=1";
    installer.checksum = ComputeFileMD5(archive);
    installer.destinationFolder = mFolder / "target";
    installer.state = ProductState::InstallInProgress;
    installer.WriteConfirmFile("", ".zip", fs::path());
    installer.RunStep();
    EXPECT_EQ(installer.state, ProductState::InstallComplete);
    EXPECT_EQ(ReadFile(mFolder / "target/Presets/a.preset"), "alpha");

    // Without an install folder it is extracted into the download's own folder.
    installer.destinationFolder.clear();
    installer.state = ProductState::InstallInProgress;
    installer.RunStep();
    EXPECT_EQ(installer.state, ProductState::InstallComplete);
    EXPECT_EQ(ReadFile(mFolder / "Presets/a.preset"), "alpha");
    installer.destinationFolder = mFolder / "target";

    // A refused archive is an error.
    installer.zipLimits.maxTotalBytes = 2;
    installer.state = ProductState::InstallInProgress;
    installer.RunStep();
    EXPECT_EQ(installer.state, ProductState::Error);
    installer.zipLimits = ZipLimits();

    // ".ZIP" is not ".zip", whatever the address says: the download is run
    // as a program, which this one is not.
    fs::remove_all(mFolder / "target");
    installer.downloadUrl = "https://cdn.example/pack.zip";
    installer.WriteConfirmFile("", ".ZIP", fs::path());
    installer.state = ProductState::InstallInProgress;
    installer.RunStep();
    EXPECT_EQ(installer.state, ProductState::Error);
    EXPECT_FALSE(fs::exists(mFolder / "target"));
    EXPECT_TRUE(mLog.Contains("Open installer " + archive));

    // Without a confirm file the file's own extension decides.
    const std::string named = mFolder / "pack.zip";
    MakeZip(named, "Presets/b.preset", "beta");
    Installer byName = MakeInstaller(named);
    byName.checksum = ComputeFileMD5(named);
    byName.destinationFolder = mFolder / "target";
    byName.state = ProductState::InstallInProgress;
    byName.RunStep();
    EXPECT_EQ(byName.state, ProductState::InstallComplete);
    EXPECT_EQ(ReadFile(mFolder / "target/Presets/b.preset"), "beta");
}

// What was checked is what runs: a private copy of the download, gone after
// the run; the download itself is never started by its path.
TEST_F(InstallStepTest, TheCheckedCopyIsWhatRuns)
{
    const std::string download = mFolder / "Setup.sh";
    const std::string started = mFolder / "started";
    WriteFile(download, InstallerScript(mFolder / "args", 0, "printf '%s' \"$0\" > '" + started + "'\n"));
    Installer installer = MakeInstaller(download);
    installer.checksum = ComputeFileMD5(download);
    installer.state = ProductState::InstallInProgress;
    installer.RunStep();
    EXPECT_EQ(installer.state, ProductState::InstallComplete);
    const std::string program = ReadFile(started);
    EXPECT_NE(program, download);
    EXPECT_EQ(fs::path(program).filename(), "Setup.sh");
    EXPECT_FALSE(fs::exists(program));
    std::set<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(mFolder.Path()))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"Setup.sh", "args", "started"}));
}

TEST_F(InstallStepTest, ComponentsInstallSilentlyAndOnlyTheFirstGetsTheArguments)
{
    const std::string record = mFolder / "args";
    WriteFile(mFolder / "one.sh", InstallerScript(record, 0, "cat '" + record + "' >> '" + (mFolder / "all") + "'\n"));
    WriteFile(mFolder / "two.sh", InstallerScript(record, 0, "cat '" + record + "' >> '" + (mFolder / "all") + "'\n"));
    Installer installer = MakeInstaller(mFolder / "product.sh");
    installer.silent = false;
    installer.installerArguments = "/EXTRA";
    for (const char* name : {"one", "two"})
    {
        InstallerComponent component = Component(name, mFolder / (std::string(name) + ".sh"), "new", "old");
        component.checksum = ComputeFileMD5(component.filePath);
        component.state = ProductState::InstallerAvailable;
        installer.components.push_back(component);
    }
    InstallerComponent done = Component("done", mFolder / "done.sh", "h", "h");
    done.state = ProductState::UpToDate;
    installer.components.push_back(done);
    installer.downloadUrl = "https://cdn.example/product.zip";
    installer.state = ProductState::InstallInProgress;
    installer.RunStep();
    EXPECT_EQ(installer.state, ProductState::InstallComplete);
    EXPECT_EQ(ReadLines(mFolder / "all"),
              (std::vector<std::string>{"/VERYSILENT", "/NORESTART", "/EXTRA", "/VERYSILENT", "/NORESTART"}));
    EXPECT_EQ(installer.components[0].state, ProductState::InstallComplete);
    EXPECT_EQ(mLog.Count("install", "info", "Run " + (mFolder / "two.sh") + " "), 1);
    EXPECT_EQ(mLog.Count("install", "info", "Run " + (mFolder / "done.sh")), 0);
}

TEST_F(InstallStepTest, ComponentFilter)
{
    WriteFile(mFolder / "one.sh", InstallerScript(mFolder / "args", 0));
    Installer installer = MakeInstaller(mFolder / "product.sh");
    InstallerComponent component = Component("one", mFolder / "one.sh", "new", "old");
    component.checksum = ComputeFileMD5(component.filePath);
    component.state = ProductState::UpdateNeeded;
    installer.components.push_back(component);
    installer.componentFilter = "one";
    installer.state = ProductState::InstallInProgress;
    installer.RunStep();
    EXPECT_EQ(installer.state, ProductState::InstallComplete);

    installer.componentFilter = "none";
    installer.state = ProductState::InstallInProgress;
    const std::size_t before = mLog.Size();
    installer.RunStep();
    EXPECT_EQ(installer.state, ProductState::Error);
    // No component of that kind: nothing runs and nothing is logged.
    EXPECT_EQ(mLog.Size(), before);
}

TEST_F(InstallStepTest, Uninstaller)
{
    WriteFile(mFolder / "uninstall.sh", InstallerScript(mFolder / "args", 0));
    MakeExecutable(mFolder / "uninstall.sh");
    Installer installer = MakeInstaller(mFolder / "product.sh");
    installer.uninstallerPath = mFolder / "uninstall.sh";
    installer.silent = true;
    installer.installerArguments = "/NOTFORUNINSTALLERS";
    installer.state = ProductState::UninstallInProgress;
    installer.RunStep();
    EXPECT_EQ(installer.state, ProductState::UninstallComplete);
    EXPECT_EQ(ReadLines(mFolder / "args"), (std::vector<std::string>{"/VERYSILENT", "/NORESTART"}));

    WriteFile(mFolder / "uninstall.sh", InstallerScript(mFolder / "args", 2));
    installer.state = ProductState::UninstallInProgress;
    installer.RunStep();
    EXPECT_EQ(installer.state, ProductState::Error);
    // A failed uninstaller shows only its "Open" line.
    EXPECT_EQ(mLog.Count("install", "info", "Open silent uninstaller " + (mFolder / "uninstall.sh")), 2);
    EXPECT_EQ(mLog.Count("install", "error", ""), 0);
}

TEST(InstallThreadTest, RunsStepsInOrderAndRefusesAFullQueue)
{
    LogLines log;
    TempDir folder;
    const std::string fifo = folder / "hold";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The first installer waits until the test writes to the pipe.
    WriteFile(folder / "hold.sh", InstallerScript(folder / "args", 0, "read line < '" + fifo + "'\n"));
    Installer holding = MakeInstaller(folder / "hold.sh");
    holding.checksum = ComputeFileMD5(holding.installerPath);
    holding.state = ProductState::InstallInProgress;
    std::vector<Installer> waiting(InstallThread::kCapacity + 1, MakeInstaller(folder / "missing.sh"));
    for (Installer& installer : waiting)
    {
        installer.checksum = "x";
        installer.state = ProductState::InstallInProgress;
    }
    {
        InstallThread thread;
        EXPECT_FALSE(thread.Push(nullptr));
        ASSERT_TRUE(thread.Push(&holding));
        ASSERT_TRUE(WaitFor([&folder] { return fs::exists(folder / "args"); }));
        for (std::size_t i = 0; i < InstallThread::kCapacity; ++i)
            ASSERT_TRUE(thread.Push(&waiting[i])) << i;
        EXPECT_FALSE(thread.Push(&waiting.back()));
        EXPECT_EQ(log.Count("install", "error",
                            "Installer command for " + (folder / "missing.sh") + " failed to be pushed in the queue."),
                  1);
        EXPECT_EQ(thread.PopFinished(), nullptr);
        {
            std::ofstream release(fifo);
            release << "go\n";
        }
        ASSERT_TRUE(WaitFor([&thread] { return thread.PeekFinished() != nullptr; }));
        EXPECT_EQ(thread.PopFinished(), &holding);
        EXPECT_EQ(holding.state, ProductState::InstallComplete);
        for (std::size_t i = 0; i < InstallThread::kCapacity; ++i)
        {
            ASSERT_TRUE(WaitFor([&thread] { return thread.PeekFinished() != nullptr; }));
            EXPECT_EQ(thread.PopFinished(), &waiting[i]);
            EXPECT_EQ(waiting[i].state, ProductState::UpdateNeeded);
        }
    }
    EXPECT_EQ(waiting.back().state, ProductState::InstallInProgress);
}
