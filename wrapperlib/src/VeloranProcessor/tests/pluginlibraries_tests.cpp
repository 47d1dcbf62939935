/*
 * Checks how engine libraries named in processor descriptors are found, loaded, refused and
 * reloaded. The fixture points the process-wide resources folder at the test engines and puts the
 * old folder back afterwards. Tests of PlugInLibraries hand PrepareLibraries a descriptor list
 * first and then ask LoadPluginLibrary for a processor id; the case table sends one library text
 * after another down that path. Other tests cover bad ids, failed factories, reloads and the free
 * function LoadProcessorFactories. Counters exported by the test engines show whether factories
 * were destroyed in time.
 */
#include "basictools/Resources.h"
#include "wrapperlib/src/VeloranProcessor/PlugInLibraries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Veloran::Resources;
using Veloran::WrapperLib::PlugInLibraries;
using Veloran::WrapperLib::ProcessorDescriptor;
using Veloran::WrapperLib::ProcessorFactoryPair;

namespace
{
// The instance name is derived from the id, so id 1 gives "engine1". The tests pass ids equal to
// the position in the list given to PrepareLibraries.
ProcessorDescriptor Descriptor(const std::string& type, std::int32_t id)
{
    ProcessorDescriptor descriptor;
    descriptor.mType = type;
    descriptor.mProcessorInstanceName = "engine" + std::to_string(id);
    descriptor.mProcessorId = id;
    return descriptor;
}

// Looks up an exported function taking nothing and returning int, and calls it. A null library or
// an absent symbol gives -1, so a check for 0 live objects fails instead of passing by accident.
int CountFromLibrary(const Veloran::DyLib* library, const char* symbol)
{
    if (library == nullptr)
        return -1;
    auto count = reinterpret_cast<int (*)()>(library->GetSymbol(symbol));
    return count != nullptr ? count() : -1;
}

// The engines' folder stands in for the instrument's resources folder.
class PlugInLibrariesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Resources* resources = CSingleton<Resources>::GetInstance();
        resources->EnsureInitialized();
        // Must be read before the next line overwrites it, because the singleton outlives the test
        // and TearDown needs the old folder.
        mSavedFolder = resources->GetResourcesFolder();
        resources->SetResourcesFolder(TEST_ENGINE_DIR);
    }
    void TearDown() override { CSingleton<Resources>::GetInstance()->SetResourcesFolder(mSavedFolder); }

    std::string mSavedFolder;
};

struct LoadCase
{
    const char* mName;
    const char* mLibraryText;
    // Expected both as the answer of LoadPluginLibrary and as the presence of a factory pair.
    bool mLoads;
    bool mHasPreProcessor;
};

const LoadCase kLoadCases[] = {
    {"StoredText", "x64\\testengine_v4_pre.dll", true, true},
    {"NativeText", "x64/testengine_v6.so", true, false},
    {"DotSlash", "./x64\\testengine_v1.dll", true, false},
    {"UpperCaseDll", "x64\\testengine_v2.DLL", true, false},
    {"Missing", "x64\\nothere.dll", false, false},
    {"DotSlashMissing", "./x64\\nothere.dll", false, false},
    {"NullMainFactory", "x64\\testengine_nullmain.dll", false, false},
    {"ThrowingFactory", "x64\\testengine_throw.dll", false, false},
    {"NoFactoryExport", "x64\\testengine_nomain.dll", false, false},
    {"Empty", "", false, false},
};

class PlugInLibrariesLoadTest : public PlugInLibrariesTest, public testing::WithParamInterface<LoadCase>
{};
} // namespace

TEST_P(PlugInLibrariesLoadTest, LoadsOrRefusesTheLibrary)
{
    const LoadCase& c = GetParam();
    PlugInLibraries libraries;
    libraries.PrepareLibraries({Descriptor(c.mLibraryText, 0)});
    EXPECT_EQ(libraries.LoadPluginLibrary(0), c.mLoads);
    const ProcessorFactoryPair* pair = libraries.GetFactories(0);
    ASSERT_EQ(pair != nullptr, c.mLoads);
    if (pair == nullptr)
        return;
    EXPECT_EQ(pair->mPreProcessor != nullptr, c.mHasPreProcessor);
    EXPECT_STREQ(pair->mMain->mName, "TestEngine");
    EXPECT_STREQ(pair->mMain->mVendor, "Veloran");
    if (c.mHasPreProcessor)
    {
        EXPECT_STREQ(pair->mPreProcessor->mName, "TestPreEngine");
    }
    // CreateProcessor hands over a raw pointer that the test owns. Declared after the libraries,
    // the processor is destroyed before them, while the module with its code is still loaded.
    std::unique_ptr<Veloran::Processor::IProcessor> processor(pair->mMain->CreateProcessor());
    EXPECT_NE(processor, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Libraries, PlugInLibrariesLoadTest, testing::ValuesIn(kLoadCases),
                         [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.mName); });

TEST_F(PlugInLibrariesTest, InvalidProcessorIdsAreRefused)
{
    PlugInLibraries libraries;
    libraries.PrepareLibraries({Descriptor("x64\\testengine_v1.dll", 0)});
    // One descriptor was prepared, so 0 is the valid id and -1 and 1 lie just outside on either
    // side.
    EXPECT_FALSE(libraries.LoadPluginLibrary(-1));
    EXPECT_FALSE(libraries.LoadPluginLibrary(1));
    EXPECT_EQ(libraries.GetFactories(1), nullptr);
    EXPECT_EQ(libraries.GetLibrary(1), nullptr);
}

TEST_F(PlugInLibrariesTest, NullMainFactoryDestroysThePreProcessorFactory)
{
    PlugInLibraries libraries;
    libraries.PrepareLibraries({Descriptor("x64\\testengine_nullmain.dll", 0)});
    EXPECT_FALSE(libraries.LoadPluginLibrary(0));
    // The module stays loaded in its handle after this failure.
    const Veloran::DyLib* library = libraries.GetLibrary(0);
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(library->IsLoaded());
    // The count is asked of the module that made the factories, which is why it has to be loaded
    // still.
    EXPECT_EQ(CountFromLibrary(library, "TestEngine_LiveFactories"), 0);
}

TEST_F(PlugInLibrariesTest, ReloadDestroysTheOldFactoriesBeforeTheOldModule)
{
    PlugInLibraries libraries;
    libraries.PrepareLibraries({Descriptor("x64\\testengine_v4_pre.dll", 0), Descriptor("x64\\testengine_v6.dll", 1)});
    ASSERT_TRUE(libraries.LoadPluginLibrary(0));
    ASSERT_TRUE(libraries.LoadPluginLibrary(1));
    // Two factories, the main one and the pre-processor one.
    EXPECT_EQ(CountFromLibrary(libraries.GetLibrary(0), "TestEngine_LiveFactories"), 2);
    // A factory destroyed after its module was freed would crash here.
    ASSERT_TRUE(libraries.LoadPluginLibrary(0));
    EXPECT_EQ(CountFromLibrary(libraries.GetLibrary(0), "TestEngine_LiveFactories"), 2);
    // Reloading processor 0 leaves processor 1 with its single main factory.
    EXPECT_EQ(CountFromLibrary(libraries.GetLibrary(1), "TestEngine_LiveFactories"), 1);
    EXPECT_NE(libraries.GetFactories(1), nullptr);
    libraries.Clear();
    EXPECT_EQ(libraries.GetFactories(0), nullptr);
}

TEST_F(PlugInLibrariesTest, FileThatIsNoLibraryIsRefused)
{
    const std::string folder = testing::TempDir() + "plugin_libraries_bogus";
    std::filesystem::create_directories(folder);
    {
        // The inner scope closes the stream, so the text is on disk before the load is tried.
        std::ofstream bogus(folder + "/bogus.so");
        bogus << "not a library";
    }
    PlugInLibraries libraries;
    libraries.PrepareLibraries({Descriptor(folder + "/bogus.dll", 0)}); // absolute path
    EXPECT_FALSE(libraries.LoadPluginLibrary(0));
    const Veloran::DyLib* library = libraries.GetLibrary(0);
    ASSERT_NE(library, nullptr);
    EXPECT_FALSE(library->IsLoaded());
    EXPECT_FALSE(library->GetError().empty());
}

TEST_F(PlugInLibrariesTest, LoadProcessorFactoriesFreesTheHandleFirst)
{
    Veloran::DyLib handle;
    const std::string path = std::string(TEST_ENGINE_DIR) + "/x64/testengine_v3.dll";
    {
        // The pair lives in an inner scope because the second call frees the module in the handle,
        // and the factories' code lies in that module.
        ProcessorFactoryPair pair = Veloran::WrapperLib::LoadProcessorFactories(handle, path);
        ASSERT_TRUE(pair.IsValid());
        EXPECT_EQ(pair.mPreProcessor, nullptr);
    }
    ASSERT_TRUE(handle.IsLoaded());
    ProcessorFactoryPair missing =
        Veloran::WrapperLib::LoadProcessorFactories(handle, std::string(TEST_ENGINE_DIR) + "/x64/nothere.dll");
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(handle.IsLoaded());
}
