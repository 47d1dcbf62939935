/*
 * Exercises a loader that reads each path once per process and shares the outcome between
 * instances and threads, then a wrapper around the dynamic linker. The loader tests plug in a
 * reader function, call Load() and compare its result, a shared count of readings and, for
 * failures, the log text. Outcomes outlive the test that caused them, so each test makes its own
 * paths, and the fixture resets the count. The wrapper tests use the system maths library to check
 * name translation, symbol lookup, error text and moves.
 */
#include "LogTestSupport.h"
#include "basictools/DyLib.h"
#include "basictools/MultiThreadLoader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

using logtest::ConfiguredLog;
using logtest::TempDir;
using namespace Veloran;

namespace
{
// The load table lives for the whole process: every test uses paths of its own.
std::string UniquePath(const std::string& name)
{
    // Shared by all callers, so even the same name asked for twice in one test, or in a repeated
    // run of it, gives two paths.
    static std::atomic<int> counter{0};
    // Null when no test is running, so paths must be made inside a test body and not in a global
    // initialiser.
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return std::string("/loader/") + info->name() + "/" + std::to_string(counter++) + "/" + name;
}

// A loader whose reading is a function; counts its calls.
class FunctionLoader : public MultiThreadLoader
{
public:
    explicit FunctionLoader(std::function<std::uint32_t(FunctionLoader&, void*)> read) : mRead(std::move(read)) {}
    std::uint32_t ReadContent(void* context) override
    {
        // Counted before the reader runs, so a reader that throws is counted too.
        ++sCalls;
        return mRead(*this, context);
    }
    // The path being read, as a reader sees it.
    const std::string& ReadPath() const { return mPath; }
    // Static because the tests load one path through several instances, and atomic because those
    // may run on different threads.
    static inline std::atomic<int> sCalls{0};

private:
    std::function<std::uint32_t(FunctionLoader&, void*)> mRead;
};

class LoaderTest : public testing::Test
{
protected:
    // The count carries over from the previous test, as it belongs to the class and not to an
    // instance.
    void SetUp() override { FunctionLoader::sCalls = 0; }
};

const char* const kLogConf = "LogInRelease 1\nLogOutputColors 0\ndescription debug\n";
} // namespace

TEST_F(LoaderTest, ConcurrentLoadsOfOnePathReadOnce)
{
    const std::string path = UniquePath("same.xml");
    std::atomic<int> ready{0};
    std::vector<std::uint32_t> results(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t)
    {
        threads.emplace_back([&, t] {
            ++ready;
            // A starting gate: no thread goes on until all eight are running, so that their loads
            // overlap.
            while (ready.load() < static_cast<int>(results.size()))
                std::this_thread::yield();
            FunctionLoader loader([](FunctionLoader&, void*) {
                // Keeps the first reading open long enough for the other threads to arrive while
                // it is still under way, and not just after it has finished.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return kLoadRead;
            });
            results[t] = loader.Load(path, nullptr);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(FunctionLoader::sCalls.load(), 1);
    for (std::uint32_t result : results)
        EXPECT_EQ(result, kLoadRead);

    // Later instances get the outcome without reading.
    FunctionLoader later([](FunctionLoader&, void*) { return kLoadFailed; });
    // This reader would report a failure, so kLoadRead can only be the remembered outcome.
    EXPECT_EQ(later.Load(path, nullptr), kLoadRead);
    EXPECT_EQ(FunctionLoader::sCalls.load(), 1);
}

TEST_F(LoaderTest, FailuresAreRememberedAndLogged)
{
    struct Case
    {
        const char* name;
        std::function<std::uint32_t(FunctionLoader&, void*)> read;
        std::string logged; // after the path; empty when nothing is logged
    };
    // Whatever is not a successful reading ends as kLoadFailed, including kLoadNotRead and the
    // unknown code 7. Only the two readers that throw leave a line in the log, and only a standard
    // exception adds its text to it.
    const Case cases[] = {
        {"standard exception", [](FunctionLoader&, void*) -> std::uint32_t { throw std::runtime_error("boom"); },
         " : boom\n"},
        {"other exception", [](FunctionLoader&, void*) -> std::uint32_t { throw 42; }, "\n"},
        {"reported failure", [](FunctionLoader&, void*) { return kLoadFailed; }, ""},
        {"not-read code", [](FunctionLoader&, void*) { return kLoadNotRead; }, ""},
        {"unknown code", [](FunctionLoader&, void*) { return std::uint32_t{7}; }, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FunctionLoader::sCalls = 0;
        ConfiguredLog log(kLogConf);
        const std::string path = UniquePath("bad.xml");
        FunctionLoader loader(c.read);
        EXPECT_EQ(loader.Load(path, nullptr), kLoadFailed);
        EXPECT_EQ(loader.Load(path, nullptr), kLoadFailed);
        // A new instance whose reader would succeed still gets the failure. Three loads with one
        // reading show that a failure is not tried again, by the same loader or by another.
        FunctionLoader other([](FunctionLoader&, void*) { return kLoadRead; });
        EXPECT_EQ(other.Load(path, nullptr), kLoadFailed);
        EXPECT_EQ(FunctionLoader::sCalls.load(), 1);
        // For the standard exception the line ends in " : boom". For the thrown integer the
        // newline must follow the path directly, which shows that no text was added.
        const std::string line = "| description | error   | [XML] Error on parse file " + path + c.logged;
        if (c.logged.empty())
        {
            EXPECT_EQ(log.Text().find("[XML]"), std::string::npos) << log.Text();
        }
        else
        {
            EXPECT_NE(log.Text().find(line), std::string::npos) << log.Text();
        }
    }
}

TEST_F(LoaderTest, PathsAreComparedByteByByte)
{
    const std::string base = UniquePath("");
    // The paths differ only in letter case, slash direction or a doubled slash. A loader that
    // normalised any of these would read fewer than four times.
    const std::string paths[] = {base + "x/A.xml", base + "x/a.xml", base + "x\\a.xml", base + "x//a.xml"};
    for (const std::string& path : paths)
    {
        FunctionLoader loader([](FunctionLoader&, void*) { return kLoadRead; });
        EXPECT_EQ(loader.Load(path, nullptr), kLoadRead);
    }
    EXPECT_EQ(FunctionLoader::sCalls.load(), 4);
}

TEST_F(LoaderTest, ContextAndPathReachTheReader)
{
    const std::string path = UniquePath("ctx.xml");
    int context = 0;
    std::string seenPath;
    // The reader writes through the context pointer to show that it arrives unchanged, and copies
    // the path to show that it is already set when reading starts.
    FunctionLoader loader([&](FunctionLoader& self, void* ctx) {
        *static_cast<int*>(ctx) = 5;
        seenPath = self.ReadPath();
        return kLoadRead;
    });
    EXPECT_EQ(loader.Load(path, &context), kLoadRead);
    EXPECT_EQ(context, 5);
    EXPECT_EQ(seenPath, path);
}

TEST_F(LoaderTest, ReaderLoadingItsOwnPathFailsInsteadOfHanging)
{
    ConfiguredLog log(kLogConf);
    const std::string path = UniquePath("self.xml");
    const std::string other = UniquePath("other.xml");
    std::uint32_t inner = 0;
    std::uint32_t nested = 0;
    FunctionLoader loader([&](FunctionLoader&, void*) {
        FunctionLoader again([](FunctionLoader&, void*) { return kLoadRead; });
        // This thread is itself reading the path, so waiting for the outcome would never end. The
        // call comes through a second instance, so the check cannot depend on the state of one
        // loader object.
        inner = again.Load(path, nullptr);
        nested = again.Load(other, nullptr); // another path is allowed
        return kLoadRead;
    });
    // The refused inner load does not spoil the outer one: the reading still succeeds, and the
    // last load below finds that success remembered.
    EXPECT_EQ(loader.Load(path, nullptr), kLoadRead);
    EXPECT_EQ(inner, kLoadFailed);
    EXPECT_EQ(nested, kLoadRead);
    EXPECT_NE(log.Text().find("[XML] Error on parse file " + path + " : recursive load of the same file"),
              std::string::npos);
    FunctionLoader after([](FunctionLoader&, void*) { return kLoadFailed; });
    EXPECT_EQ(after.Load(path, nullptr), kLoadRead);
}

TEST_F(LoaderTest, DifferentPathsLoadInParallel)
{
    // Each reader waits until the other has started: this only ends when the
    // two readings overlap.
    const std::string first = UniquePath("p1.xml");
    const std::string second = UniquePath("p2.xml");
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    bool overlapped[2] = {false, false};
    auto reader = [&](int index) {
        return [&, index](FunctionLoader&, void*) {
            // The wait below releases this lock, which lets the other reader enter and raise the
            // count to 2.
            std::unique_lock<std::mutex> lock(mutex);
            ++started;
            changed.notify_all();
            // If the loads ran one after the other, the first reader would give up after 20
            // seconds with the count at 1 and store false, so the test fails instead of hanging.
            overlapped[index] = changed.wait_for(lock, std::chrono::seconds(20), [&] { return started == 2; });
            return kLoadRead;
        };
    };
    std::thread a([&] { FunctionLoader(reader(0)).Load(first, nullptr); });
    std::thread b([&] { FunctionLoader(reader(1)).Load(second, nullptr); });
    a.join();
    b.join();
    EXPECT_TRUE(overlapped[0]);
    EXPECT_TRUE(overlapped[1]);
}

TEST_F(LoaderTest, ManyPathsManyThreads)
{
    const std::string base = UniquePath("");
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
            {
                // Each thread goes over the 50 paths four times, starting one path further than
                // the thread before it: thread 0 begins at 0 and thread 7 at 7. Neighbouring
                // threads therefore ask for the same paths at nearly the same time.
                const int k = (i + t) % 50;
                // The outcome depends on k alone, so it does not matter which thread gets to do
                // the reading. Paths 0, 3, 6 and so on up to 48 fail, and the others succeed.
                FunctionLoader loader([k](FunctionLoader&, void*) { return k % 3 == 0 ? kLoadFailed : kLoadRead; });
                const std::uint32_t expected = k % 3 == 0 ? kLoadFailed : kLoadRead;
                if (loader.Load(base + std::to_string(k), nullptr) != expected)
                    ++mismatches;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    // 8 threads with 200 loads each make 1600 loads, but only one reading for each of the 50
    // paths.
    EXPECT_EQ(FunctionLoader::sCalls.load(), 50);
}

TEST(DyLibTest, NativeLibraryPath)
{
    // Backslashes become slashes, and a final ".dll" in any letter case becomes ".so". A name
    // without the dot, or with ".dll" before another ending, stays as it is, and so does a drive
    // letter.
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\a\\b.dll", "C:/a/b.so"},
        {"x.DLL", "x.so"},
        {"dir\\x.Dll", "dir/x.so"},
        {"libm.so.6", "libm.so.6"},
        {"dll", "dll"},
        {"a.dll.txt", "a.dll.txt"},
        {".dll", ".so"},
        {"/opt/lib/engine.so", "/opt/lib/engine.so"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(DyLib::ToNativeLibraryPath(input), expected) << input;
}

TEST(DyLibTest, LoadsByNameAndFindsSymbols)
{
    DyLib lib;
    EXPECT_FALSE(lib.IsLoaded());
    EXPECT_EQ(lib.GetSymbol("cos"), nullptr);
    ASSERT_TRUE(lib.LoadLib("libm.so.6")) << lib.GetError();
    EXPECT_TRUE(lib.IsLoaded());
    EXPECT_NE(lib.GetHandle(), nullptr);
    EXPECT_EQ(lib.GetError(), "");
    // The symbol comes back as an untyped address and nothing checks the signature, so the cast
    // must match the C function exactly.
    auto* cosine = reinterpret_cast<double (*)(double)>(lib.GetSymbol("cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(lib.GetSymbol("no_such_symbol_here"), nullptr);
}

TEST(DyLibTest, MissingLibraryKeepsTheLoaderText)
{
    const std::string missing = "/nonexistent/folder/libabsent.so";
    // Asks the dynamic linker directly for the text to expect, as its wording depends on the
    // system.
    ASSERT_EQ(::dlopen(missing.c_str(), RTLD_NOW | RTLD_LOCAL), nullptr);
    // Stored as a string at once, because a later call into the linker may overwrite or clear the
    // message.
    const std::string expected = ::dlerror();

    DyLib lib;
    // Translates to the same path as the direct call above, so the two error texts must be
    // identical.
    EXPECT_FALSE(lib.LoadLib("\\nonexistent\\folder\\libabsent.DLL"));
    EXPECT_FALSE(lib.IsLoaded());
    EXPECT_EQ(lib.GetHandle(), nullptr);
    EXPECT_EQ(lib.GetError(), expected);
}

TEST(DyLibTest, WindowsStyleNameLoadsTheSharedObject)
{
    Dl_info info{};
    // Finds the file that holds the running cos, wherever the system keeps it. The inner cast
    // picks the double overload, and dladdr returns 0 when it finds nothing.
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&std::cos)), &info), 0);
    TempDir dir;
    // The link exists only under the ".so" name, so the load below works only if the backslash and
    // the ".DLL" ending are translated.
    std::filesystem::create_symlink(info.dli_fname, dir / "mathlib.so");
    DyLib lib;
    EXPECT_TRUE(lib.LoadLib(dir.Path() + "\\mathlib.DLL")) << lib.GetError();
    EXPECT_NE(lib.GetSymbol("sin"), nullptr);
}

TEST(DyLibTest, MoveAndReload)
{
    DyLib first;
    ASSERT_TRUE(first.LoadLib("libm.so.6"));
    DyLib second(std::move(first));
    // The moved-from object is read on purpose: it must report that it no longer holds a library,
    // here after move construction and below after move assignment.
    EXPECT_FALSE(first.IsLoaded());
    EXPECT_TRUE(second.IsLoaded());
    DyLib third;
    third = std::move(second);
    EXPECT_FALSE(second.IsLoaded());
    EXPECT_NE(third.GetSymbol("cos"), nullptr);

    // A failed load leaves nothing loaded and the error set.
    EXPECT_FALSE(third.LoadLib("/nonexistent/libx.so"));
    EXPECT_FALSE(third.IsLoaded());
    EXPECT_FALSE(third.GetError().empty());
    // The same object can be used again after a failure, and a successful load must clear the old
    // error text.
    EXPECT_TRUE(third.LoadLib("libm.so.6"));
    EXPECT_EQ(third.GetError(), "");
}

TEST_F(LoaderTest, WaitingForOnePathDoesNotBlockOthers)
{
    // While A is being read and a second asker waits for A, a third thread
    // loads B; A's reader then loads C. None of this may wait on another.
    const std::string a = UniquePath("a.xml");
    const std::string b = UniquePath("b.xml");
    const std::string c = UniquePath("c.xml");
    std::atomic<bool> readingA{false};
    std::atomic<bool> bDone{false};
    std::uint32_t nested = 0;
    std::thread first([&] {
        FunctionLoader loader([&](FunctionLoader&, void*) {
            readingA = true;
            // Holds the reading of A open until B is loaded. The limit of 2000 waits of 5
            // milliseconds, about 10 seconds, keeps this reader from waiting forever if B is held
            // up.
            for (int i = 0; i < 2000 && !bDone.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            FunctionLoader inner([](FunctionLoader&, void*) { return kLoadRead; });
            // Runs while another thread may be waiting for A. If that waiter kept the load table
            // locked, this load could not go on, and A would never finish.
            nested = inner.Load(c, nullptr);
            return kLoadRead;
        });
        loader.Load(a, nullptr);
    });
    // The waiter starts only once A is being read, so it cannot become the reader of A itself.
    while (!readingA.load())
        std::this_thread::yield();
    std::thread waiter([&] { FunctionLoader([](FunctionLoader&, void*) { return kLoadRead; }).Load(a, nullptr); });
    std::thread other([&] {
        FunctionLoader([](FunctionLoader&, void*) { return kLoadRead; }).Load(b, nullptr);
        bDone = true;
    });
    other.join();
    first.join();
    waiter.join();
    EXPECT_TRUE(bDone.load());
    EXPECT_EQ(nested, kLoadRead);
    // One reading each for A, B and C: the waiter takes over the outcome of A, and its own reader
    // never runs.
    EXPECT_EQ(FunctionLoader::sCalls.load(), 3);
}
