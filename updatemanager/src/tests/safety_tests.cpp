#include "updatemanager/src/ProcessRunner.h"
#include "updatemanager/src/Safety.h"
#include "updatemanager/src/UpdateManager.h"
#include "updatemanager/src/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace updatertest;
using Veloran::EscapedForLog;

TEST(SafeFileNameTest, OnePlainComponentFromTheAddress)
{
    const struct
    {
        const char* url;
        const char* name;
    } cases[] = {
        {"https://cdn.example/quill/Quill-2.1.0.sh", "Quill-2.1.0.sh"},
        {"https://cdn.example/a/Setup.exe?token=1&x=/y", "Setup.exe"},
        {"https://cdn.example/a/Setup.exe#part", "Setup.exe"},
        {"https://cdn.example/a/..", "download.bin"},
        {"https://cdn.example/a/%2e%2e", "download.bin"},
        {"https://cdn.example/a/..%2f..%2fetc%2fpasswd", "_.._etc_passwd"},
        {"https://cdn.example/a/..\\..\\evil.sh", "_.._evil.sh"},
        {"https://cdn.example/a/", "download.bin"},
        {"https://cdn.example", "download.bin"},
        {"https://cdn.example/My%20Setup.zip", "My_Setup.zip"},
        {"https://cdn.example/.bashrc", "bashrc"},
        {"Setup.exe", "Setup.exe"},
        {"", "download.bin"},
        {"https://user:secret@cdn.example/x/y.zip", "y.zip"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeFileNameFromUrl(c.url), c.name) << c.url;
    const std::string longName = "https://a/" + std::string(300, 'n') + ".zip";
    const std::string name = SafeFileNameFromUrl(longName);
    EXPECT_EQ(name.size(), 128u);
    EXPECT_EQ(name.substr(124), ".zip");
}

TEST(RedactUrlTest, PasswordsNeverShow)
{
    EXPECT_EQ(RedactUrl("https://user:secret@cdn.example/a"), "https://user:***@cdn.example/a");
    EXPECT_EQ(RedactUrl("https://user@cdn.example/a"), "https://user@cdn.example/a");
    EXPECT_EQ(RedactUrl("https://cdn.example/a@b:c"), "https://cdn.example/a@b:c");
    EXPECT_EQ(RedactUrl("user:pw@host:8443/x"), "user:***@host:8443/x");
    EXPECT_EQ(RedactUrl("https://u:p:q@h"), "https://u:***@h");
}

// The tokens of a signed link are in its query (or fragment): never logged.
TEST(RedactUrlTest, QueriesAndFragmentsNeverShow)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://cdn.example/a.zip?sig=t0ken&exp=1", "https://cdn.example/a.zip"},
        {"https://cdn.example/a.zip#t0ken", "https://cdn.example/a.zip"},
        {"https://u:pw@cdn.example?t0ken", "https://u:***@cdn.example"},
        {"https://cdn.example/a?b@c:d", "https://cdn.example/a"},
        {"/files/a.sh?X-Signature=t0ken", "/files/a.sh"},
        {"?t0ken", ""},
    };
    for (const auto& [url, shown] : cases)
        EXPECT_EQ(RedactUrl(url), shown) << url;
}

// Received text in the log: printable text and whole UTF-8 characters as
// they are, every other byte as "\xNN".
TEST(EscapedForLogTest, NothingReachesATerminalAsASequence)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain text, 100% \\ \"quoted\"", "plain text, 100% \\ \"quoted\""},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9 \xC2\xA0", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9 \xC2\xA0"},
        {std::string("nul\0tab\tline\r\n", 14), "nul\\x00tab\\x09line\\x0D\\x0A"},
        {"\x1B[2J\x1B]0;t\x07\x7F", "\\x1B[2J\\x1B]0;t\\x07\\x7F"},
        // C1 controls, as characters and as single bytes.
        {"\xC2\x9B"
         "1m \xC2\x85 \x9B"
         "1m",
         "\\xC2\\x9B1m \\xC2\\x85 \\x9B1m"},
        // Overlong forms, a surrogate, beyond U+10FFFF, cut short, stray.
        {"\xC0\xAF \xE0\x80\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xE2\x82 \x80 \xFE",
         "\\xC0\\xAF \\xE0\\x80\\xAF \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80 \\xE2\\x82 \\x80 \\xFE"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(EscapedForLog(text), shown) << shown;
    EXPECT_EQ(RedactUrl("https://cdn.example/a\x1B[1m\x9B.zip?sig=t0ken"), "https://cdn.example/a\\x1B[1m\\x9B.zip");
}

TEST(HttpsUrlTest, OnlyHttpsOrABareHost)
{
    const struct
    {
        const char* url;
        bool accepted;
        const char* result;
    } cases[] = {
        {"https://a.example/x", true, "https://a.example/x"},
        {"HTTPS://a.example/x", true, "HTTPS://a.example/x"},
        {"a.example", true, "https://a.example"},
        {"a.example:8443/x", true, "https://a.example:8443/x"},
        {"127.0.0.1:443", true, "https://127.0.0.1:443"},
        {"http://a.example/x", false, ""},
        {"HTTP://a.example/x", false, ""},
        {"ftp://a.example/x", false, ""},
        {"file:///etc/passwd", false, ""},
        {"//a.example/x", false, ""},
        {"mailto:x@a.example", false, ""},
        {"javascript:alert(1)", false, ""},
        {"", false, ""},
        // No valid address holds a control character; one would forge log
        // lines wherever the address is quoted.
        {"https://host:1\x1B[2J\nFORGED/x", false, ""},
        {"host/a\tb", false, ""},
        {"https://host/\x7F", false, ""},
        {"https://host/\xC2\x85", false, ""},
        {"https://host/\xC2\x9B"
         "2J",
         false, ""},
        {"https://host/\x9B"
         "2J",
         false, ""},
        {"https://host/\xE2\x80", false, ""},
        // Other characters stay: they are escaped where logged.
        {"https://host/caf\xC3\xA9\xC2\xA0", true, "https://host/caf\xC3\xA9\xC2\xA0"},
        {"https://host/\xE2\x80\xAE", true, "https://host/\xE2\x80\xAE"},
    };
    for (const auto& c : cases)
    {
        std::string result;
        EXPECT_EQ(MakeHttpsUrl(c.url, result), c.accepted) << EscapedForLog(c.url);
        if (c.accepted)
        {
            EXPECT_EQ(result, c.result) << c.url;
        }
    }
}

TEST(UrlSegmentTest, Table)
{
    for (const char* good : {"soft", "quill-2", "A.b_c~d", "1234"})
        EXPECT_TRUE(IsSafeUrlSegment(good)) << good;
    for (const char* bad : {"", ".", "..", "a/b", "a;b", "a?b", "a%2f", "a b", "../x", "a#"})
        EXPECT_FALSE(IsSafeUrlSegment(bad)) << bad;
}

TEST(ResourcesUrlTest, PlainConcatenation)
{
    EXPECT_EQ(BuildResourcesUrl("https://S", "soft", {"1234", "5678"}, "linux", "latest"),
              "https://S/api/resources/soft/1234;5678/linux/latest");
    EXPECT_EQ(BuildResourcesUrl("https://S", "soft", {"1234"}, "", "latest"),
              "https://S/api/resources/soft/1234/latest");
    EXPECT_EQ(BuildResourcesUrl("https://S", "soft", {}, "linux", "latest"),
              "https://S/api/resources/soft//linux/latest");
}

TEST(ArgumentTextTest, Words)
{
    EXPECT_EQ(SplitArgumentText(""), std::vector<std::string>{});
    EXPECT_EQ(SplitArgumentText("  /DIR=x   /LOG "), (std::vector<std::string>{"/DIR=x", "/LOG"}));
    EXPECT_EQ(SplitArgumentText("/DIR=\"a b\" c"), (std::vector<std::string>{"/DIR=a b", "c"}));
    EXPECT_EQ(SplitArgumentText("\"\""), std::vector<std::string>{""});
}

// A program at a path with a blank that writes each argument it gets on a
// line of `record` and exits with `code`.
static std::string RecordingProgram(const TempDir& folder, const std::string& record, int code)
{
    const std::string script = folder / "with blank.sh";
    WriteFile(script, InstallerScript(record, code));
    MakeExecutable(script);
    return script;
}

TEST(SpawnTest, ArgumentsReachTheProgramAsGivenAndNoShellReadsThem)
{
    TempDir folder;
    const std::string record = folder / "args";
    const std::string script = RecordingProgram(folder, record, 3);
    const std::string marker = folder / "marker";
    const std::vector<std::string> arguments{script, "$(touch " + marker + ")", "a b", ";", "*"};
    EXPECT_EQ(SpawnAndWait(script, arguments), 3);
    EXPECT_EQ(ReadLines(record), (std::vector<std::string>{"$(touch " + marker + ")", "a b", ";", "*"}));
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(SpawnAndWait(folder / "missing", {"missing"}), -1);
}

TEST(SpawnTest, AnArgumentListReachesTheProgramAsTheWordsOfItsCommandLine)
{
    TempDir folder;
    const std::string record = folder / "args";
    const std::string script = RecordingProgram(folder, record, 4);
    const std::vector<std::string> arguments{"\"" + script + "\"", "/VERYSILENT", "/DIR=\"/opt/a b\" /LOG", "a;b"};
    EXPECT_EQ(JoinCommandLine(arguments), "\"" + script + "\" /VERYSILENT /DIR=\"/opt/a b\" /LOG a;b");
    EXPECT_EQ(SpawnvWait(script, arguments), 4);
    EXPECT_EQ(ReadLines(record), (std::vector<std::string>{"/VERYSILENT", "/DIR=/opt/a b", "/LOG", "a;b"}));
}

TEST(Md5TextTest, OnlyTheFormTheDownloaderCompares)
{
    const std::pair<std::string, bool> cases[] = {
        {"d41d8cd98f00b204e9800998ecf8427e", true},     {"0123456789abcdef0123456789abcdef", true},
        {"D41D8CD98F00B204E9800998ECF8427E", false},    {"d41d8cd98f00b204e9800998ecf8427", false},
        {"d41d8cd98f00b204e9800998ecf8427e0", false},   {"g41d8cd98f00b204e9800998ecf8427e", false},
        {"d41d8cd98f00b204e9800998ecf842\x1B[", false}, {"", false},
    };
    for (const auto& [text, accepted] : cases)
        EXPECT_EQ(IsMd5Text(text), accepted) << EscapedForLog(text);
}
