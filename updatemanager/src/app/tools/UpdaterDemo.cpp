// An update run of the updater program against the stand-in resources server:
// it serves a product "corvane-dorer" 2.0.0 whose installer is a small script,
// starts the updater on it (under the display the caller gives) with a
// product command line to start again, and tells what happened. The test
// certificate authority reaches the updater as the system's certificate file
// of its own environment (SSL_CERT_FILE): the program is the one shipped.

#include "updatemanager/src/app/tests/ProgramRun.h"
#include "updatemanager/src/tests/support/StandInServer.h"
#include "updatemanager/src/tests/support/TestCertificates.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;
using namespace Veloran::UpdateManager::Testing;

namespace
{
void WriteText(const fs::path& path, const std::string& text, bool executable = false)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    if (executable)
        ::chmod(path.c_str(), 0755);
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A script that writes its arguments, one a line, to record.
std::string RecordingScript(const fs::path& record, const std::string& extra = "")
{
    return "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + "'\n" + extra + "exit 0\n";
}

void PrintLines(const std::string& title, const std::string& text)
{
    std::cout << title << "\n";
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        std::cout << "    " << line << "\n";
}
} // namespace

int main(int argc, char** argv)
{
    std::string updater = UPDATER_PROGRAM;
    fs::path work;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        if (option == "--updater")
            updater = argv[i + 1];
        else if (option == "--work")
            work = argv[i + 1];
    }
    if (work.empty())
        work = fs::temp_directory_path() / "updater_demo";
    std::error_code ignored;
    fs::remove_all(work, ignored);
    fs::create_directories(work / "Downloads");

    const fs::path installerRecord = work / "installer-arguments.txt";
    const fs::path relaunchRecord = work / "relaunched-arguments.txt";
    const fs::path product = work / "product" / "Corvane DORER.sh";
    WriteText(product, RecordingScript(relaunchRecord), true);
    WriteText(work / "config" / "Veloran" / "updater-log.conf",
              "LogInRelease 1\nLogOutputColors 0\nupdate_manager info\ndownload info\ninstall info\nweb warning\n");

    // Padded to a size whose resume does not start from the beginning.
    const std::string installer =
        RecordingScript(installerRecord, "mkdir -p '" + (work / "installed").string() + "'\necho 2.0.0 > '" +
                                             (work / "installed" / "version").string() + "'\n") +
        "#" + std::string(200000, 'p') + "\n";
    StandInServer server;
    // The first transfer breaks off part way, so the download resumes.
    FileRoute file(installer);
    file.dropAfter = static_cast<std::int64_t>(installer.size() / 2);
    file.drops = 1;
    server.SetFile("CorvaneDORER-2.0.0.sh", file);
    server.SetResources(
        ResourcesRoute(200, ResourcesAnswer("corvane-dorer", "2.0.0", server.FileUrl("CorvaneDORER-2.0.0.sh"),
                                            installer.size(), Md5Of(installer))));

    updaterapptest::ProgramRun run;
    run.program = updater;
    run.arguments = {"--product-sku",  "corvane-dorer", "--server", server.BaseUrl(), "--",
                     product.string(), "--after-update"};
    run.environment = {{"SSL_CERT_FILE", TestCertificates::Get().authority},
                       {"XDG_DOWNLOAD_DIR", (work / "Downloads").string()},
                       {"XDG_CONFIG_HOME", (work / "config").string()},
                       {"XDG_DATA_HOME", (work / "data").string()}};
    run.standardOutput = (work / "updater.out").string();
    // The updater's log (its configuration above) goes to standard error.
    run.standardError = (work / "updater.log").string();

    std::cout << "Stand-in resources server: " << server.BaseUrl() << "\n";
    std::cout << "Running: updater";
    for (const std::string& argument : run.arguments)
        std::cout << " '" << argument << "'";
    std::cout << std::endl;
    const updaterapptest::ProgramResult result = run.Run();
    if (!result.started || result.timedOut)
    {
        std::cout << (result.started ? "The updater did not end." : "The updater could not be started.") << "\n";
        return 1;
    }
    std::cout << "The updater ended with exit code " << result.exitCode << "\n";
    std::cout << "Installer requests:";
    for (const RecordedRequest& request : server.Requests())
        if (request.uri.rfind("/files/", 0) == 0)
            std::cout << " [" << (request.range.empty() ? "whole file" : request.range) << "]";
    std::cout << "\n";

    // The product is started by the updater just before it ends.
    for (int i = 0; i < 1000 && !fs::exists(relaunchRecord); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string statuses;
    {
        std::istringstream log(ReadText(work / "updater.log"));
        std::string line;
        while (std::getline(log, line))
            if (const std::size_t at = line.find("Status: "); at != std::string::npos)
                statuses += line.substr(at + 8) + "\n";
    }
    PrintLines("What the window showed:", statuses);
    PrintLines("The installer ran with:", ReadText(installerRecord));
    PrintLines("The product was started again with:", ReadText(relaunchRecord));
    const bool ok = result.exitCode == 0 && ReadText(installerRecord) == "/VERYSILENT\n/NORESTART\n" &&
                    ReadText(relaunchRecord) == "--after-update\n";
    std::cout << (ok ? "Update run complete." : "The update run did not go as expected.") << "\n";
    return ok ? 0 : 1;
}
