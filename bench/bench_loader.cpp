// Reading the demo instrument's description from scratch, beside the bare
// XML parse of the same two files, which no reader can beat.
#include "basictools/MultiThreadLoader.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
using namespace Veloran::WrapperLib;

constexpr std::int32_t kDemoInstrument = 84;
const char* const kDescriptionName = "Corvane DORER.xml";
const char* const kEffectsName = "Corvane DORER_effects.xml";

// The shipped content folder; VELORAN_CONTENT_DIR overrides it.
std::filesystem::path ContentFolder()
{
    if (const char* folder = std::getenv("VELORAN_CONTENT_DIR"))
        return folder;
    // Resolved from the source path given to the compiler: /src/bench/bench_loader.cpp leads to
    // /src/content. A relative path would depend on the working directory.
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

// A file that cannot be opened gives an empty string, which ContentCopy takes as a failed read.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A private copy of the content, so that every iteration can read the
// description under a path no loader of the process has seen.
class ContentCopy
{
public:
    // Gathers three possible failures in mValid instead of throwing, so a benchmark must test it
    // before it calls WriteFresh.
    ContentCopy()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench_loader_XXXXXX").string();
        // mkdtemp writes the final name into the string's own buffer. If it fails, mFolder stays
        // empty.
        if (::mkdtemp(pattern.data()) != nullptr)
            mFolder = pattern;
        mDescription = ReadAll(ContentFolder() / kDescriptionName);
        std::error_code error;
        // The effects file is copied once under its own name; only the description gets a new name
        // for each load.
        std::filesystem::copy_file(ContentFolder() / kEffectsName, mFolder / kEffectsName, error);
        mValid = !mFolder.empty() && !mDescription.empty() && !error;
    }
    ~ContentCopy()
    {
        // The error code overload keeps remove_all from throwing out of the destructor.
        std::error_code ignored;
        if (!mFolder.empty())
            std::filesystem::remove_all(mFolder, ignored);
    }

    // Returns a path this copy has not used before: "Corvane DORER 0.xml", then "Corvane DORER
    // 1.xml" and so on. The text comes from memory, so the source file is not read again.
    std::string WriteFresh()
    {
        const std::filesystem::path path = mFolder / ("Corvane DORER " + std::to_string(mNext++) + ".xml");
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(path, std::ios::binary) << mDescription;
        return path.string();
    }

    bool mValid = false;
    std::filesystem::path mFolder;
    std::string mDescription;
    unsigned mNext = 0;
};

// Times the creation of a loader and its Load against empty tables and an unused path. Resetting
// the tables, writing the file, checking the result and destroying the loader happen while the
// clock is stopped.
void BM_LoaderDemoDescriptionCold(benchmark::State& state)
{
    ContentCopy content;
    if (!content.mValid)
    {
        state.SkipWithError("content not found");
        return;
    }
    const std::string host = "Bench Host";
    std::size_t parameters = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Empty process-wide tables, as in a process that never read the
        // instrument: the processor name and the instrument id are free again.
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        const std::string path = content.WriteFresh();
        state.ResumeTiming();

        auto loader = ContentLoader::CreateContentLoader(kDemoInstrument, true, {});
        const std::uint32_t result = loader->Load(path, const_cast<std::string*>(&host));

        state.PauseTiming();
        if (result != Veloran::kLoadRead)
        {
            state.SkipWithError("the demo description did not load");
            break;
        }
        // The reference points into the singleton's data, so the count is taken now, before the
        // next iteration destroys that instance.
        const InstrumentParamDesc& descriptions =
            CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kDemoInstrument);
        parameters = descriptions.mVstParamDescriptors.size() + descriptions.mInternalParamDescriptors.size();
        // Released here so that the loader's destruction stays out of the measured time.
        loader.reset();
        std::remove(path.c_str());
        state.ResumeTiming();
    }
    state.counters["parameters"] = static_cast<double>(parameters);
    // Leaves no tables behind for the benchmarks that run later in the same process.
    CSingleton<InstrumentParamDescArray>::DestroyInstance();
    CSingleton<ProcessorDescriptors>::DestroyInstance();
}
BENCHMARK(BM_LoaderDemoDescriptionCold)->Unit(benchmark::kMillisecond);

// A second plug-in instance asking for a description the process already read:
// the stored result comes back without reading.
void BM_LoaderDemoDescriptionWarm(benchmark::State& state)
{
    ContentCopy content;
    if (!content.mValid)
    {
        state.SkipWithError("content not found");
        return;
    }
    // Starts from empty tables, so that the load below has to read the file whatever ran before.
    CSingleton<InstrumentParamDescArray>::DestroyInstance();
    CSingleton<ProcessorDescriptors>::DestroyInstance();
    const std::string host = "Bench Host";
    const std::string path = content.WriteFresh();
    // This untimed load fills the tables that the loop relies on; anything but kLoadRead means
    // there is no stored result to measure.
    if (ContentLoader::CreateContentLoader(kDemoInstrument, true, {})->Load(path, const_cast<std::string*>(&host)) !=
        Veloran::kLoadRead)
    {
        state.SkipWithError("the demo description did not load");
        return;
    }
    for (auto _ : state)
    {
        // Every iteration pays for a new loader as well as for the lookup, and asks with the same
        // id and path as the first load.
        auto loader = ContentLoader::CreateContentLoader(kDemoInstrument, true, {});
        benchmark::DoNotOptimize(loader->Load(path, const_cast<std::string*>(&host)));
    }
    std::remove(path.c_str());
    CSingleton<InstrumentParamDescArray>::DestroyInstance();
    CSingleton<ProcessorDescriptors>::DestroyInstance();
}
BENCHMARK(BM_LoaderDemoDescriptionWarm);

// The floor: reading and parsing the description and its included file.
void BM_LoaderDemoRapidXmlFloor(benchmark::State& state)
{
    // Unlike the cold benchmark, this one parses the same two files in place each time, since no
    // table of loaded paths is involved.
    const std::string description = (ContentFolder() / kDescriptionName).string();
    const std::string effects = (ContentFolder() / kEffectsName).string();
    for (auto _ : state)
    {
        // Documents and texts live inside the iteration, so allocating and freeing them is part of
        // the floor.
        std::unique_ptr<XmlTools::Document> document;
        std::string text;
        std::unique_ptr<XmlTools::Document> included;
        std::string includedText;
        // The second file is parsed only if the first succeeded.
        const bool parsed =
            XmlTools::ParseFile(description, document, text) && XmlTools::ParseFile(effects, included, includedText);
        if (!parsed)
        {
            state.SkipWithError("content not found");
            break;
        }
        benchmark::DoNotOptimize(document->first_node());
        benchmark::DoNotOptimize(included->first_node());
    }
}
BENCHMARK(BM_LoaderDemoRapidXmlFloor)->Unit(benchmark::kMillisecond);
} // namespace
