#include "basictools/tests/LogTestSupport.h"
#include "updatemanager/src/app/CommandLine.h"
#include "updatemanager/src/app/Relaunch.h"
#include "updatemanager/src/app/UpdaterSettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

using namespace Veloran::Updater;
using Arguments = std::vector<std::string>;

TEST(UpdaterCommandLine, Grammar)
{
    const struct
    {
        const char* name;
        Arguments arguments;
        bool usage;
        std::string sku;
        std::string server;
        std::string affinity;
        Arguments relaunch;
    } cases[] = {
        {"nothing", {}, true, "", "", "", {}},
        {"sku only", {"--product-sku", "quill"}, false, "quill", "", "", {}},
        {"every option",
         {"--product-sku", "quill", "--server", "https://h:8443", "--affinity", "staging"},
         false,
         "quill",
         "https://h:8443",
         "staging",
         {}},
        {"sku last, without its value", {"--server", "h", "--product-sku"}, true, "", "", "", {}},
        {"server last, without its value", {"--product-sku", "quill", "--server"}, true, "", "", "", {}},
        {"affinity last, without its value", {"--product-sku", "quill", "--affinity"}, true, "", "", "", {}},
        {"empty sku", {"--product-sku", ""}, true, "", "", "", {}},
        {"sku given twice: the last one", {"--product-sku", "A", "--product-sku", "B"}, false, "B", "", "", {}},
        {"an option taken as a value, unknown arguments skipped",
         {"--server", "--affinity", "third", "--product-sku", "P"},
         false,
         "P",
         "--affinity",
         "",
         {}},
        {"letter case matters", {"--Product-SKU", "quill"}, true, "", "", "", {}},
        {"options after -- belong to the product",
         {"--product-sku", "P", "--", "--product-sku", "Q"},
         false,
         "P",
         "",
         "",
         {"--product-sku", "Q"}},
        {"a lone -- at the end", {"--product-sku", "P", "--"}, false, "P", "", "", {}},
        {"relaunch arguments kept as given",
         {"--product-sku", "P", "--", "\"/opt/My Product/run\"", "a b", ""},
         false,
         "P",
         "",
         "",
         {"\"/opt/My Product/run\"", "a b", ""}},
        {"-- as the sku's value", {"--product-sku", "--", "x"}, false, "--", "", "", {}},
        {"sku before -- missing", {"--", "--product-sku", "Q"}, true, "", "", "", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::optional<CommandLine> parsed = ParseCommandLine(c.arguments);
        ASSERT_EQ(!parsed.has_value(), c.usage);
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->sku, c.sku);
        EXPECT_EQ(parsed->server, c.server);
        EXPECT_EQ(parsed->affinity, c.affinity);
        EXPECT_EQ(parsed->relaunchArguments, c.relaunch);
    }
}

TEST(UpdaterCommandLine, UsageIsTwoLines)
{
    EXPECT_EQ(std::string(kUsageText),
              "Usage: updater --product-sku SKU [--server URL] [--affinity AFFINITY] [-- RELAUNCH_ARG [RELAUNCH_ARG "
              "...]]\nExample: updater --product-sku myproduct --affinity staging -- \"/Application/Veloran/My "
              "Product.app\" myarg1 myarg2\n");
}

TEST(UpdaterRelaunch, ProgramFileAndArgumentVector)
{
    const struct
    {
        Arguments relaunch;
        std::string program;
        Arguments vector;
    } cases[] = {
        {{"/opt/p/run", "a"}, "/opt/p/run", {"/opt/p/run", "a"}},
        // The caller quoted the path: the program is the text between the quotes.
        {{"\"/opt/My Product/run\"", "word"}, "/opt/My Product/run", {"/opt/My Product/run", "word"}},
        {{"\"/opt/p/run"}, "/opt/p/run", {"/opt/p/run"}},
        {{"/opt/p/run\""}, "/opt/p/run", {"/opt/p/run"}},
        {{"\"\"/opt/p/run\"\""}, "\"/opt/p/run\"", {"\"/opt/p/run\""}},
        {{"\""}, "", {""}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.relaunch.front());
        EXPECT_EQ(RelaunchProgramFile(c.relaunch.front()), c.program);
        EXPECT_EQ(RelaunchArgumentVector(c.relaunch), c.vector);
    }
}

TEST(UpdaterRelaunch, StartsTheProgramWithItsArgumentsAndNoShell)
{
    logtest::TempDir folder;
    const std::string record = folder / "record";
    const std::string program = folder / "my product";
    logtest::WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record + "'\n");
    ::chmod(program.c_str(), 0755);

    std::string error;
    // Words a shell would expand or split stay as they are.
    ASSERT_TRUE(StartProcess(program, {program, "a b", "$HOME", "*", "; rm -rf x"}, error)) << error;
    for (int i = 0; i < 6000 && logtest::ReadFile(record).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(logtest::ReadFile(record), program + "\na b\n$HOME\n*\n; rm -rf x\n");

    EXPECT_FALSE(StartProcess(folder / "missing", {"missing"}, error));
    EXPECT_FALSE(error.empty());
    // A bare name is not looked for on PATH.
    EXPECT_FALSE(StartProcess("sh", {"sh", "-c", "true"}, error));
    EXPECT_FALSE(StartProcess("", {}, error));
}

TEST(UpdaterSettings, AffinityHeaderAndLogConfiguration)
{
    EXPECT_EQ(AffinityHeaderName(), "Vel-Affinity");
    EXPECT_EQ(AffinityHeaderName().size(), 12u);
    EXPECT_EQ(DefaultServerAddress().rfind("https://", 0), 0u);
    {
        logtest::EnvGuard config("XDG_CONFIG_HOME", std::string("/tmp/cfg/"));
        EXPECT_EQ(LogConfigurationPath(), "/tmp/cfg/Veloran/updater-log.conf");
    }
    {
        logtest::EnvGuard config("XDG_CONFIG_HOME", std::nullopt);
        logtest::EnvGuard home("HOME", std::string("/home/u"));
        EXPECT_EQ(LogConfigurationPath(), "/home/u/.config/Veloran/updater-log.conf");
    }
}
