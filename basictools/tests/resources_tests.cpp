/*
 * Tests the path helpers, the lookup of known folders, and the search for resource files and
 * shared libraries in Resources. The path tests run tables of inputs and expected texts. Tests
 * built on ResourcesTest start without a Resources instance and with XDG_DATA_HOME pointing at a
 * temporary folder, so the first Res() call in a test builds an object that reads that folder.
 * They then lay out files in temporary folders and check the returned folder, the output string or
 * the captured log text.
 */
#include "LogTestSupport.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/tests/Inside.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

using logtest::ConfiguredLog;
using logtest::EnvGuard;
using logtest::TempDir;
using logtest::WriteFile;
using namespace Veloran;

namespace
{
struct PathCase
{
    std::string input;
    std::string expected;
};

// Asks for the instance on each call instead of keeping a reference, because the fixture destroys
// the instance around each test and a kept reference would dangle.
Resources& Res()
{
    return *CSingleton<Resources>::GetInstance();
}

// A fresh Resources object whose program-data folder is a temporary folder.
class ResourcesTest : public testing::Test
{
protected:
    // mProgramData must stay declared before mDataHome, since members are built in declaration
    // order and its path is used here. The added "/" lets the tests see that the folder is
    // reported without a trailing separator.
    ResourcesTest() : mDataHome("XDG_DATA_HOME", mProgramData.Path() + "/") {}
    // Drops an instance that earlier code may have built under another XDG_DATA_HOME.
    void SetUp() override { CSingleton<Resources>::DestroyInstance(); }
    // Runs before the members are destroyed, so the instance goes away while its folders still
    // exist.
    void TearDown() override { CSingleton<Resources>::DestroyInstance(); }

    TempDir mProgramData;
    EnvGuard mDataHome;
    TempDir mDir;
};
} // namespace

TEST(PathHelpers, GetFolderFromPath)
{
    // Backslashes are turned into slashes and trailing separators are dropped before the last
    // component is cut off: "C:\a\b\" becomes "C:/a/b" and then "C:/a". "/file" gives an empty
    // text, just like a name without a folder, so the result cannot tell the root from no folder.
    const PathCase cases[] = {
        {"C:/a/b/file.txt", "C:/a/b"},
        {"C:\\a\\b\\", "C:/a"},
        {"file.txt", ""},
        {"/a/b/file.txt", "/a/b"},
        {"/a/b//", "/a"},
        {"a\\b/c", "a/b"},
        {"///", ""},
        {"\\/\\", ""},
        {"", ""},
        {"/file", ""},
        {"a/b\\", "a"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(GetFolderFromPath(c.input), c.expected) << c.input;
}

TEST(PathHelpers, GetFileNameFromPath)
{
    // The result is what follows the last "/", so a path that ends in a slash has an empty file
    // name.
    const PathCase cases[] = {
        {"C:\\a\\b.txt", "C:\\a\\b.txt"}, // backslashes do not count
        {"/a/b.txt", "b.txt"},
        {"b.txt", "b.txt"},
        {"/a/", ""},
        {"", ""},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(GetFileNameFromPath(c.input), c.expected) << c.input;
}

TEST(PathHelpers, RemoveExtension)
{
    // Only the last dot counts, and only when it stands after the last "/". "b.tar.gz" therefore
    // loses just ".gz", and ".hidden" is all extension.
    const PathCase cases[] = {
        {"/a.b/c", "/a.b/c"}, {"/a/b.xml", "/a/b"}, {"b.tar.gz", "b.tar"},
        {"noext", "noext"},   {".hidden", ""},      {"C:\\a.b\\c", "C:\\a"}, // only "/" separates folders here
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(RemoveExtension(c.input), c.expected) << c.input;
}

TEST(PathHelpers, GetExtension)
{
    // The dot belongs to the result. A path without an extension comes back whole, so a caller
    // cannot test for an empty text to learn that there is none.
    const PathCase cases[] = {
        {"/a/b", "/a/b"}, // unchanged, not empty
        {"/a/b.xml", ".xml"}, {"/a.b/c", "/a.b/c"}, {"x.", "."}, {"a.b.c", ".c"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(GetExtension(c.input), c.expected) << c.input;
}

TEST(PathHelpers, GetDataFolderFromPath)
{
    struct Case
    {
        std::string input;
        std::string folder;
        bool result;
    };
    // The file name is cut off first; if the remaining last folder is exactly "data", it is cut
    // off too and the result is true. "/p/data/f.xml" goes to "/p/data" and then to "/p".
    // Otherwise the output is the plain folder and the result is false.
    const Case cases[] = {
        {"/p/data/f.xml", "/p", true},
        {"/p/Data/f.xml", "/p/Data", false}, // case-sensitive
        {"C:\\p\\data\\f.xml", "C:/p", true},
        {"/p/mydata/f.xml", "/p/mydata", false},
        {"data/f.xml", "", true},
        {"f.xml", "", false},
    };
    for (const Case& c : cases)
    {
        // The old content shows that the output is overwritten even when the function returns
        // false.
        std::string folder = "stale";
        EXPECT_EQ(GetDataFolderFromPath(c.input, folder), c.result) << c.input;
        EXPECT_EQ(folder, c.folder) << c.input;
    }
}

TEST(PathHelpers, SeparatorAndProductName)
{
    EXPECT_EQ(GetPathSeparator(), "/");
    // The product name is the file name without its extension. The one renamed name must match as
    // a whole and in case: "Ondine 3" changes, "Ondine 3x" and "ondine 3" do not.
    const PathCase cases[] = {
        {"/x/y/Ondine 3.so", "Ondine 4"}, {"Ondine 3", "Ondine 4"},   {"/x/Ondine 3x.so", "Ondine 3x"},
        {"/x/ondine 3.so", "ondine 3"},   {"/x/Plugin.so", "Plugin"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(Resources::ProductNameFromBinaryPath(c.input), c.expected) << c.input;
}

TEST(PathHelpers, BinaryPaths)
{
    // The test program links the library statically, so both name the program.
    const std::string binary = GetDyLibFullPath();
    EXPECT_EQ(binary, GetHostFullPath());
    ASSERT_FALSE(binary.empty());
    EXPECT_EQ(binary[0], '/');
    // This and the tests of the product name and the search list depend on the name of the test
    // program; renaming the build target breaks them.
    EXPECT_EQ(GetFileNameFromPath(binary), "basictools_tests");
    EXPECT_FALSE(IsRunningInUILibTests());
    EXPECT_FALSE(IsRunningInWrapperLibTests());
}

TEST(KnownFolders, ProgramData)
{
    TempDir home;
    struct Case
    {
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        bool result;
        std::string expected;
    };
    // An absolute XDG_DATA_HOME wins. When it is empty, missing or relative, the folder is HOME
    // plus "/.local/share". Trailing slashes are removed in both cases, so callers can append "/"
    // themselves.
    const Case cases[] = {
        {"/tmp/xdg", home.Path(), true, "/tmp/xdg"},
        {"/tmp/xdg//", home.Path(), true, "/tmp/xdg"},
        {"", home.Path(), true, home.Path() + "/.local/share"},
        {std::nullopt, home.Path() + "/", true, home.Path() + "/.local/share"},
        // A relative value is ignored: it would name a folder under the working directory.
        {"relative/data", home.Path(), true, home.Path() + "/.local/share"},
    };
    for (const Case& c : cases)
    {
        EnvGuard a("XDG_DATA_HOME", c.dataHome);
        EnvGuard b("HOME", c.home);
        std::string out;
        EXPECT_EQ(GetKnownFolderPath(KnownFolder::ProgramData, out), c.result);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(KnownFolders, Desktop)
{
    TempDir withDesktop;
    std::filesystem::create_directory(withDesktop / "Desktop");
    TempDir without;
    struct Case
    {
        std::optional<std::string> desktop;
        std::string home;
        std::string expected;
    };
    // The order is the variable, then an existing "Desktop" folder under HOME, then HOME itself.
    // An empty variable counts as not set.
    const Case cases[] = {
        {"/tmp/desk/", withDesktop.Path(), "/tmp/desk"},
        {std::nullopt, withDesktop.Path(), withDesktop / "Desktop"},
        {"", without.Path(), without.Path()},
    };
    for (const Case& c : cases)
    {
        EnvGuard a("XDG_DESKTOP_DIR", c.desktop);
        EnvGuard b("HOME", c.home);
        std::string out;
        EXPECT_TRUE(GetKnownFolderPath(KnownFolder::Desktop, out));
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(ResourcesTest, ConstructionReadsProgramDataAndProductName)
{
    EXPECT_EQ(Res().GetProgramDataFolder(), mProgramData.Path());
    EXPECT_EQ(Inside(Res()).GetProductName(), "basictools_tests");
}

TEST_F(ResourcesTest, UserFoldersLieInTheProgramDataFolder)
{
    const std::string data = mProgramData.Path();
    EXPECT_EQ(Res().GetUserDataFolder(), data + "/Veloran/");
    // The name must be a single path component. Anything that could lead out of the "Veloran"
    // folder, or name that folder itself, gives an empty text instead of a path.
    const PathCase cases[] = {
        {"Corvane DORER", data + "/Veloran/Corvane DORER/"},
        {"", ""},
        {".", ""},
        {"..", ""},
        {"a/b", ""},
        {"../x", ""},
        {"a\\b", ""},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(Res().GetInstrumentUserFolder(c.input), c.expected) << c.input;
}

TEST_F(ResourcesTest, SearchListOrder)
{
    const std::string binary = GetDyLibFullPath();
    const std::string b = GetFolderFromPath(binary) + "/";
    // GetFolderFromPath ignores the trailing slash of b, so p is the parent folder. For a binary
    // "/x/y/z/prog", b is "/x/y/z/", p is "/x/y" and g is "/x".
    const std::string p = GetFolderFromPath(b);
    const std::string g = GetFolderFromPath(p);
    const std::string product = mProgramData.Path() + "/Veloran/basictools_tests/";
    // The order decides which copy of a file wins: the folders near the binary come first and the
    // user's product folder last. The empty entry stands for the name as given, which is relative
    // to the working directory. The other entries end in "/" so that a file name can be appended
    // directly.
    const std::list<std::string> expected = {
        b, b + "resources/", p + "/resources/", p + "/", "", g + "/data/resources/", product, product + "resources/",
    };
    EXPECT_EQ(Res().GetSearchList(), expected);
    // Built once only.
    Res().EnsureInitialized();
    EXPECT_EQ(Res().GetSearchList(), expected);
}

TEST_F(ResourcesTest, SetResourcesFolderAddsSeparator)
{
    // An empty folder stays empty; adding the separator would turn it into the root folder.
    const PathCase cases[] = {{"/r", "/r/"}, {"/r/", "/r/"}, {"", ""}};
    for (const PathCase& c : cases)
    {
        Res().SetResourcesFolder(c.input);
        EXPECT_EQ(Res().GetResourcesFolder(), c.expected);
    }
}

TEST_F(ResourcesTest, GetResourcesFolderBeforeItIsSetLogs)
{
    ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ndescription debug\n");
    EXPECT_EQ(Res().GetResourcesFolder(), "");
    EXPECT_NE(log.Text().find("| description | error   | Resources Folder not yet defined\n"), std::string::npos)
        << log.Text();
}

TEST_F(ResourcesTest, AddNewResourcesPathKeepsOneEntryAtTheFront)
{
    // The size is measured first so that the test does not depend on how many built-in entries
    // there are.
    const std::size_t builtIn = Res().GetSearchList().size();
    Res().AddNewResourcesPath("/res/one");
    // Both spellings end up as "/res/one/", so the second call finds the entry of the first and
    // does not add another.
    Res().AddNewResourcesPath("/res/one/");
    std::list<std::string> list = Res().GetSearchList();
    EXPECT_EQ(list.size(), builtIn + 1);
    EXPECT_EQ(list.front(), "/res/one/");
    EXPECT_EQ(Res().GetResourcesFolder(), "/res/one/");

    Res().AddNewResourcesPath("/res/two");
    // Adding a known folder again moves it to the front: the list began with two, one and now
    // begins with one, two. It also becomes the resources folder again.
    Res().AddNewResourcesPath("/res/one");
    list = Res().GetSearchList();
    ASSERT_EQ(list.size(), builtIn + 2);
    EXPECT_EQ(*list.begin(), "/res/one/");
    EXPECT_EQ(*std::next(list.begin()), "/res/two/");
    EXPECT_EQ(Res().GetResourcesFolder(), "/res/one/");

    // An empty path is ignored and leaves the list at its size.
    Res().AddNewResourcesPath("");
    EXPECT_EQ(Res().GetSearchList().size(), builtIn + 2);
}

TEST_F(ResourcesTest, FindFileSearchOrder)
{
    // This folder is passed apart from the list and is tried before it.
    const std::string d = mDir / "first/";
    const std::list<std::string> folders = {mDir / "a/", mDir / "b/", mDir / "c/"};
    WriteFile(mDir / "b/f.xml", "");
    WriteFile(mDir / "c/f.xml", "");
    std::string out;
    EXPECT_TRUE(Res().FindFile("f.xml", out, true, d, folders));
    // The output is the folder where the file was found, not the full path. "a/" comes first in
    // the list but has no such file.
    EXPECT_EQ(out, mDir / "b/");

    WriteFile(d + "f.xml", "");
    EXPECT_TRUE(Res().FindFile("f.xml", out, true, d, folders));
    EXPECT_EQ(out, d);

    // A folder of that name counts as found.
    std::filesystem::create_directories(mDir / "a/sub");
    EXPECT_TRUE(Res().FindFile("sub", out, true, d, folders));
    EXPECT_EQ(out, mDir / "a/");

    // The empty entry means the name as given.
    out = "untouched";
    EXPECT_FALSE(Res().FindFile("missing.xml", out, false, d, folders));
    EXPECT_EQ(out, "untouched");
}

TEST_F(ResourcesTest, FindFileMissingLogsCandidates)
{
    const std::list<std::string> folders = {mDir / "a/", mDir / "b/"};
    for (bool warn : {true, false})
    {
        ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ndescription debug\n");
        std::string out;
        EXPECT_FALSE(Res().FindFile("g.xml", out, warn, mDir / "d/", folders));
        // The flag changes the level of the message, not its text. The text names one candidate
        // per line and ends with an empty line.
        const std::string expected = logtest::LevelField(warn ? "warning" : "info") + "[CONF] File not found on " +
                                     (mDir / "a/g.xml") + "\n" + (mDir / "b/g.xml") + "\n\n";
        EXPECT_NE(log.Text().find(expected), std::string::npos) << log.Text();
        // The folder that is passed apart from the list was searched too, but the message does not
        // name it.
        EXPECT_EQ(log.Text().find(mDir / "d/g.xml"), std::string::npos);
    }
}

TEST_F(ResourcesTest, FindFileAbsolutePath)
{
    WriteFile(mDir / "abs.xml", "");
    std::string out = "stale";
    // An absolute name is checked as it stands, and the folders play no part. The output becomes
    // empty so that folder plus name is still the right path.
    EXPECT_TRUE(Res().FindFile(mDir / "abs.xml", out, true, "/elsewhere/", {"/x/"}));
    EXPECT_EQ(out, "");

    for (bool warn : {false, true})
    {
        ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ndescription debug\n");
        out = "stale";
        EXPECT_FALSE(Res().FindFile(mDir / "none.xml", out, warn, mDir.Path() + "/", {mDir.Path() + "/"}));
        // Failure clears the output as well, so here the return value alone tells the two results
        // apart.
        EXPECT_EQ(out, "");
        EXPECT_NE(log.Text().find(logtest::LevelField(warn ? "warning" : "info") +
                                  "[CONF] File not found: " + (mDir / "none.xml") + "\n"),
                  std::string::npos)
            << log.Text();
    }
}

TEST_F(ResourcesTest, FindFileFoundLogsFullPath)
{
    ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ndescription debug\n");
    WriteFile(mDir / "b/h.xml", "");
    std::string out;
    EXPECT_TRUE(Res().FindFile("h.xml", out, false, "", {mDir / "a/", mDir / "b/"}));
    EXPECT_NE(log.Text().find(logtest::LevelField("info") + "[CONF] File found on " + (mDir / "b/h.xml") + "\n"),
              std::string::npos);
}

TEST_F(ResourcesTest, FindFileWithResourcesFolderThenSearchList)
{
    WriteFile(mDir / "res/x.xml", "");
    WriteFile(mDir / "added/x.xml", "");
    WriteFile(mDir / "added/y.xml", "");
    Res().AddNewResourcesPath(mDir / "added");
    // Must follow AddNewResourcesPath, which itself makes the added folder the resources folder.
    // Now "res" is the resources folder while "added" stays in the search list.
    Res().SetResourcesFolder(mDir / "res");
    std::string out;
    // Both folders hold x.xml and the resources folder wins; y.xml exists only in "added", so the
    // search goes on to the list.
    EXPECT_TRUE(Res().FindFile("x.xml", out, false));
    EXPECT_EQ(out, mDir / "res/");
    EXPECT_TRUE(Res().FindFile("y.xml", out, false));
    EXPECT_EQ(out, mDir / "added/");
}

TEST_F(ResourcesTest, LibrariesAreNeverTakenFromTheWorkingDirectory)
{
    // A library planted in the host's working directory.
    WriteFile(mDir / "cwd/x64/planted.so", "");
    WriteFile(mDir / "res/x64/real.so", "");
    // The working directory belongs to the whole process, so it is saved here and put back at the
    // end for the tests that follow.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(mDir / "cwd");
    std::string out;
    EXPECT_TRUE(Res().FindFile("x64/planted.so", out, false)); // ordinary files may be found there
    EXPECT_FALSE(Res().FindLibraryFile("x64/planted.so", out, false));
    Res().SetResourcesFolder(mDir / "res");
    // Asked again because a resources folder is now set; the working directory must stay excluded
    // in both states.
    EXPECT_FALSE(Res().FindLibraryFile("x64/planted.so", out, false));
    EXPECT_TRUE(Res().FindLibraryFile("x64/real.so", out, false));
    EXPECT_EQ(out, mDir / "res/");
    std::filesystem::current_path(previous);
}

TEST_F(ResourcesTest, FindSharedFolderCandidates)
{
    Res().SetResourcesFolder(mDir / "res");
    // The folder has to exist although it stays empty: the system can resolve "res/.." only if
    // "res" is there.
    std::filesystem::create_directories(mDir / "res");
    WriteFile(mDir / "Shared/x64/libq.so", "");
    // The expected text keeps the "..", as the path is returned without being normalised.
    EXPECT_EQ(Res().FindSharedFolder("libq"), mDir / "res/../Shared/x64");
    EXPECT_EQ(Res().GetSharedDllPath("libq"), mDir / "res/../Shared/x64/libq.so");
    EXPECT_EQ(Res().GetSharedDllPathOr("libq", "libq.so.1"), mDir / "res/../Shared/x64/libq.so");
    // With no shared copy the fallback name comes back unchanged, so the loader can look for it by
    // name; no exception leaves this call.
    EXPECT_EQ(Res().GetSharedDllPathOr("libnone", "libnone.so.1"), "libnone.so.1");

    // The second place is "Shared/x64" in the user data folder. It is reached here because the one
    // beside the resources folder has no libp.
    WriteFile(mProgramData / "Veloran/Shared/x64/libp.so", "");
    EXPECT_EQ(Res().FindSharedFolder("libp"), mProgramData / "Veloran/Shared/x64");

    try
    {
        Res().FindSharedFolder("libnone");
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "ERROR : unable to find libnone folder");
    }
}

TEST_F(ResourcesTest, FindSharedFolderIgnoresWorkingDirectory)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(mDir.Path());
    // The three files cover the name with either extension directly in the working directory and
    // in its "x64" folder. No resources folder is set, so an empty prefix must not turn into a
    // relative path that finds them.
    WriteFile(mDir / "libcwd.so", "");
    WriteFile(mDir / "libcwd.dll", "");
    WriteFile(mDir / "x64/libcwd.so", "");
    EXPECT_THROW(Res().FindSharedFolder("libcwd"), std::runtime_error);
    std::filesystem::current_path(previous);
}

TEST_F(ResourcesTest, ConcurrentSearchesAndAdditions)
{
    WriteFile(mDir / "r0/z.xml", "");
    ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ndescription debug\n");
    // Four threads search and copy the list while this thread changes it. They check no results; a
    // data race would show as a crash or in a thread sanitizer.
    std::atomic<bool> stop{false};
    std::vector<std::thread> searchers;
    for (int t = 0; t < 4; ++t)
    {
        searchers.emplace_back([&] {
            std::string out;
            while (!stop.load())
            {
                (void)Res().FindFile("z.xml", out, false);
                (void)Res().GetSearchList();
                // The library does not exist, so an exception is expected here. It has to be
                // caught, because one that leaves a thread function ends the process.
                try
                {
                    (void)Res().FindSharedFolder("libq");
                }
                catch (const std::runtime_error&)
                {}
            }
        });
    }
    // The same five folders are added over and over, so entries are moved as well as inserted
    // while the other threads read.
    for (int i = 0; i < 200; ++i)
    {
        Res().AddNewResourcesPath(mDir / (logtest::Numbered("r", i % 5)));
        Res().SetResourcesFolder(mDir / (logtest::Numbered("r", i % 3)));
    }
    // Must come before the joins, as the searchers loop until they see it.
    stop = true;
    for (std::thread& thread : searchers)
        thread.join();
    std::string out;
    // The loop ended with i = 199, which left "r1" as the resources folder (199 % 3 = 1); z.xml
    // lies in "r0".
    Res().SetResourcesFolder(mDir / "r0");
    EXPECT_TRUE(Res().FindFile("z.xml", out, false));
    EXPECT_EQ(out, mDir / "r0/");
}
