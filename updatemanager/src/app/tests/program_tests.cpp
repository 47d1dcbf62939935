// The shipped program run as a user would start it, under the test's X
// display, against the stand-in resources server in this process. The
// program trusts the test's certificate authority the way any OpenSSL program
// does: through the certificate file of its environment (SSL_CERT_FILE).

#include "ProgramRun.h"
#include "updatemanager/src/Safety.h"
#include "updatemanager/src/app/CommandLine.h"
#include "updatemanager/src/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>

using updaterapptest::ProgramResult;
using updaterapptest::ProgramRun;
using updatertest::InstallerScript;
using updatertest::ReadLines;
using Veloran::UpdateManager::Testing::FileRoute;
using Veloran::UpdateManager::Testing::Md5Of;
using Veloran::UpdateManager::Testing::ResourcesAnswer;
using Veloran::UpdateManager::Testing::ResourcesRoute;
using Veloran::UpdateManager::Testing::StandInServer;
using Veloran::UpdateManager::Testing::TestCertificates;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

namespace
{
class ProgramTest : public testing::Test
{
protected:
    ProgramTest()
    {
        // The log goes to standard error; standard output keeps only the program's own lines.
        logtest::WriteFile(mFolder / "config/Veloran/updater-log.conf",
                           "LogInRelease 1\nLogOutputColors 0\nupdate_manager info\ndownload info\ninstall info\n"
                           "web info\n");
        fs::create_directories(mFolder / "Downloads");
        // The product to start again: it writes its arguments.
        logtest::WriteFile(Product(), "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + Relaunched() + "'\n");
        ::chmod(Product().c_str(), 0755);
    }

    std::string Product() const { return mFolder / "product/run product"; }
    std::string Relaunched() const { return mFolder / "relaunched"; }
    std::string InstallerRecord() const { return mFolder / "installer-ran"; }
    std::string Log() const { return mFolder / "updater.err"; }
    std::string Output() const { return mFolder / "updater.out"; }

    // Serves an installer script for the product "quill", announced with its
    // own checksum unless another one is given, at the server's own address
    // unless another one is given.
    std::string Serve(StandInServer& server, std::optional<std::string> announcedChecksum = std::nullopt,
                      const std::string& permalink = "")
    {
        const std::string installer = InstallerScript(InstallerRecord(), 0) + "#" + std::string(100000, 'p') + "\n";
        server.SetFile("Quill-2.0.0.sh", FileRoute(installer));
        server.SetResources(ResourcesRoute(
            200, ResourcesAnswer("quill", "2.0.0", permalink.empty() ? server.FileUrl("Quill-2.0.0.sh") : permalink,
                                 installer.size(), announcedChecksum.value_or(Md5Of(installer)))));
        return installer;
    }

    ProgramResult Run(const Lines& arguments) const
    {
        ProgramRun run;
        run.program = UPDATER_PROGRAM;
        run.arguments = arguments;
        run.environment = {{"SSL_CERT_FILE", TestCertificates::Get().authority},
                           {"XDG_DOWNLOAD_DIR", mFolder / "Downloads"},
                           {"XDG_CONFIG_HOME", mFolder / "config"},
                           {"XDG_DATA_HOME", mFolder / "data"},
                           {"VELORAN_UPDATER_SETTINGS", mFolder / "settings.json"}};
        run.standardOutput = Output();
        run.standardError = Log();
        return run.Run();
    }

    // The product's arguments once it has been started again.
    Lines RelaunchedWith() const
    {
        updatertest::WaitFor([this] { return fs::exists(Relaunched()) && !logtest::ReadFile(Relaunched()).empty(); },
                             std::chrono::seconds(60));
        return ReadLines(Relaunched());
    }

    // The window's status lines, in order.
    Lines Statuses() const
    {
        Lines statuses;
        for (const std::string& line : ReadLines(Log()))
            if (const std::size_t at = line.find("Status: "); at != std::string::npos)
                statuses.push_back(line.substr(at + 8));
        return statuses;
    }

    bool Logged(const std::string& text) const { return logtest::ReadFile(Log()).find(text) != std::string::npos; }

    logtest::TempDir mFolder;
};
} // namespace

TEST_F(ProgramTest, AnUpdateInstallsAndStartsTheProductAgainWithItsArguments)
{
    StandInServer server;
    // The first transfer breaks off part way: the download resumes where it stopped.
    FileRoute dropping(Serve(server));
    dropping.dropAfter = 80000;
    dropping.drops = 1;
    server.SetFile("Quill-2.0.0.sh", dropping);
    const ProgramResult result = Run({"--product-sku", "quill", "--server", server.BaseUrl(), "--affinity", "staging",
                                      "--", Product(), "a b", "--flag"});
    ASSERT_TRUE(result.started);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(RelaunchedWith(), (Lines{"a b", "--flag"}));
    EXPECT_EQ(ReadLines(InstallerRecord()), (Lines{"/VERYSILENT", "/NORESTART"}));
    EXPECT_EQ(Statuses(), (Lines{"Downloading latest version...", "Install in progress..."}));
    EXPECT_EQ(logtest::ReadFile(Output()), "");
    // The download and its confirm file are gone.
    EXPECT_FALSE(fs::exists(mFolder / "Downloads/Veloran Updater/soft+quill/Quill-2.0.0.sh"));
    EXPECT_FALSE(fs::exists(mFolder / "Downloads/Veloran Updater/soft+quill/Quill-2.0.0.sh.confirm"));
    Lines ranges;
    for (const auto& request : server.Requests())
        if (request.uri == "/files/Quill-2.0.0.sh")
            ranges.push_back(request.range);
    // The second asks for the rest, with some overlap, of what the first gave.
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0], "");
    ASSERT_EQ(ranges[1].rfind("bytes=", 0), 0u);
    const long resumedAt = std::stol(ranges[1].substr(6));
    EXPECT_GT(resumedAt, 0);
    EXPECT_LE(resumedAt, 80000);

    bool affinity = false;
    for (const auto& request : server.Requests())
        for (const auto& [name, value] : request.headers)
            affinity = affinity || (Veloran::UpdateManager::ToLowerAscii(name) == "vel-affinity" && value == "staging");
    EXPECT_TRUE(affinity);
}

// Nothing downloaded runs unless it matches the checksum the server announced
// over the verified connection.
TEST_F(ProgramTest, AFailedVerificationFailsTheUpdateAndTheProductStartsWithoutItsOwnUpdate)
{
    const struct
    {
        const char* name;
        std::optional<std::string> checksum;
        const char* logged;
    } cases[] = {
        {"another file's checksum", Md5Of("another file"), "Bad checksum for "},
        {"no checksum announced", std::string(), "No expected checksum for "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(Relaunched());
        StandInServer server;
        Serve(server, c.checksum);
        const ProgramResult result =
            Run({"--product-sku", "quill", "--server", server.BaseUrl(), "--", Product(), "one", "two"});
        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(RelaunchedWith(), (Lines{"one", "two", "--disable-auto-update"}));
        EXPECT_FALSE(fs::exists(InstallerRecord()));
        EXPECT_EQ(Statuses(), (Lines{"Downloading latest version...", "Update failed."}));
        EXPECT_TRUE(Logged(c.logged));
    }
}

TEST_F(ProgramTest, ARefusedServerEndsWithExitCodeOneAndNoRelaunch)
{
    const struct
    {
        const char* name;
        StandInServer::Certificate certificate;
        std::function<void(StandInServer&)> setUp;
        const char* logged;
    } cases[] = {
        {"self-signed certificate", StandInServer::Certificate::SelfSigned, nullptr, "Refused server certificate"},
        {"certificate for another host", StandInServer::Certificate::WrongHost, nullptr, "Error connecting to "},
        {"plain http", StandInServer::Certificate::PlainHttp, nullptr, "only https:// addresses are requested"},
        {"nothing known of the product", StandInServer::Certificate::Good,
         [](StandInServer& s) { s.SetResources(ResourcesRoute(200, "{}")); }, "No update of quill to start"},
        {"no such address", StandInServer::Certificate::Good,
         [](StandInServer& s) { s.SetResources(ResourcesRoute(404, "")); }, "No update of quill to start"},
        {"a download address over plain http", StandInServer::Certificate::Good,
         [this](StandInServer& s) { Serve(s, std::nullopt, "http" + s.FileUrl("Quill-2.0.0.sh").substr(5)); },
         "Refused download address "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StandInServer server(c.certificate);
        Serve(server);
        if (c.setUp)
            c.setUp(server);
        const ProgramResult result = Run({"--product-sku", "quill", "--server", server.BaseUrl(), "--", Product()});
        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_FALSE(fs::exists(Relaunched()));
        EXPECT_FALSE(fs::exists(InstallerRecord()));
        EXPECT_EQ(Statuses(), Lines{});
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_EQ(server.RequestCount("/files/"), 0u);
    }
}

TEST_F(ProgramTest, ACommandLineWithoutAProductPrintsTheUsage)
{
    const Lines cases[] = {
        {},
        {"--product-sku"},
        {"--product-sku", ""},
        {"--PRODUCT-SKU", "quill"},
        {"--server", "https://127.0.0.1:1", "--affinity"},
        {"--", "--product-sku", "quill"},
        {"--product-sku", "quill", "--server"},
    };
    for (const Lines& arguments : cases)
    {
        SCOPED_TRACE(arguments.empty() ? std::string("no arguments") : arguments.front());
        const ProgramResult result = Run(arguments);
        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(logtest::ReadFile(Output()), Veloran::Updater::kUsageText);
    }
}

TEST_F(ProgramTest, AQuotedProgramPathIsStartedFromTheTextBetweenTheQuotes)
{
    StandInServer server;
    Serve(server);
    const ProgramResult result =
        Run({"--product-sku", "quill", "--server", server.BaseUrl(), "--", "\"" + Product() + "\"", "word"});
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(RelaunchedWith(), (Lines{"word"}));
}

TEST_F(ProgramTest, AServerGivenAsAHostAndPortIsAskedOverHttps)
{
    StandInServer server;
    Serve(server);
    const std::string hostAndPort = server.BaseUrl().substr(std::string("https://").size());
    const ProgramResult result = Run({"--product-sku", "quill", "--server", hostAndPort, "--", Product(), "x"});
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(RelaunchedWith(), (Lines{"x"}));
    EXPECT_EQ(ReadLines(InstallerRecord()), (Lines{"/VERYSILENT", "/NORESTART"}));
}

TEST_F(ProgramTest, NothingToStartAgainOrAProgramThatCannotStart)
{
    StandInServer server;
    Serve(server, Md5Of("another file"));
    // A lone "--": nothing is started after the failed update.
    ProgramResult result = Run({"--product-sku", "quill", "--server", server.BaseUrl(), "--"});
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Statuses().back(), "Update failed.");

    result = Run({"--product-sku", "quill", "--server", server.BaseUrl(), "--", (mFolder / "missing").c_str()});
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(Logged("Could not start "));
}

// The shipped program trusts the system's authorities only: the copy of the
// TLS set-up that can add the test authority is linked into tests alone.
TEST(ShippedProgram, CarriesNoTestCertificateAuthority)
{
    const std::string program = logtest::ReadFile(UPDATER_PROGRAM);
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.find("SetTestCertificateAuthority"), std::string::npos);
}
