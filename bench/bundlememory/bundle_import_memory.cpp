// Peak memory of a bundle import: a bundle of presets carrying user samples
// (200 MB in all unless the first argument gives another size in MB, split
// over the presets of the second argument) is made in a child process, then
// imported here the way the plug-in imports one, samples placed by the
// samples manager. Prints the resident set before and the peak after.
//
// With "entries" as the first argument: a zip of that many empty entries
// (300,000 unless the second argument says), read by the ZIP reader alone,
// then refused by the playlist bundle reader and the updater's extractor,
// whose limits are lower, each in a process of its own.
#include "basictools/testing/HandmadeZip.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetBundle.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "juceveloranlib/src/UserPresets/PlaylistArchive.h"
#include "updatemanager/src/ZipExtractor.h"
#include "wrapperlib/src/actions/SampleExportDescription.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <Poco/Zip/ZipArchive.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace Veloran;
using JuceVeloranLib::FileToExport;
using JuceVeloranLib::FileToImport;
using JuceVeloranLib::PresetData;

long PeakKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string SampleName(int i)
{
    return "User/Pack/sample" + std::to_string(i) + ".wav";
}

PresetData MakePreset(int i)
{
    PresetData preset;
    preset.mId.mInstrumentIndex = JuceVeloranLib::OwnInstrumentIndex;
    preset.mId.mPackName = "Pack";
    preset.mId.mName = "Preset " + std::to_string(i);
    JuceVeloranLib::ISamplesManager::AudioSample sample(SampleName(i));
    sample.mIndexer = 0;
    sample.mFolderNode = 0;
    preset.mStringValues["Sample"] = JuceVeloranLib::SaveAudioSample(sample);
    return preset;
}

void MakeBundle(const fs::path& folder, const fs::path& bundle, std::size_t totalBytes, int presetCount)
{
    std::vector<PresetData> presets;
    for (int i = 0; i < presetCount; ++i)
    {
        const fs::path source = folder / ("source" + std::to_string(i) + ".wav");
        std::ofstream out(source, std::ios::binary);
        const std::string block(1 << 20, static_cast<char>('a' + i));
        for (std::size_t done = 0; done < totalBytes / static_cast<std::size_t>(presetCount); done += block.size())
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        presets.push_back(MakePreset(i));
    }
    int index = 0;
    JuceVeloranLib::Export(bundle, presets, [&](PresetData&, std::vector<FileToExport>& files) {
        files.push_back({folder / ("source" + std::to_string(index) + ".wav"), SampleName(index), {}});
        ++index;
    });
}

// `count` empty stored entries named "e" and six digits, with a ZIP64 end
// record for a count above 65535: about 90 bytes an entry.
void MakeEmptyEntries(const fs::path& path, std::size_t count)
{
    Testing::HandmadeZip::Layout layout;
    layout.entries.resize(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "e%06zu", i);
        layout.entries[i].name = name;
    }
    layout.zip64End = true;
    std::ofstream(path, std::ios::binary) << Testing::HandmadeZip::Build(layout);
}

// Runs `read` in a child process and prints its peak resident set; false
// when the child failed or `read` said the outcome was not the one expected.
bool MeasureInChild(const char* what, const std::function<bool(std::string&)>& read)
{
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0)
    {
        const long before = PeakKiB();
        std::string outcome;
        const bool expected = read(outcome);
        const long after = PeakKiB();
        std::printf("%s: %s; peak RSS %.1f MB before, %.1f MB after (+%.1f MB)\n", what, outcome.c_str(),
                    before / 1024.0, after / 1024.0, (after - before) / 1024.0);
        std::fflush(stdout);
        ::_exit(expected ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int MeasureEntries(std::size_t count)
{
    std::string pattern = (fs::temp_directory_path() / "bundle_memory_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return 1;
    const fs::path folder = pattern;
    const fs::path archive = folder / "many.zip";
    // Made in a process of its own, as the bundle is.
    const pid_t child = ::fork();
    if (child == 0)
    {
        MakeEmptyEntries(archive, count);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    std::error_code error;
    std::printf("zip of %zu empty entries, %.1f MB\n", count, static_cast<double>(fs::file_size(archive, error)) / 1e6);

    bool expected = MeasureInChild("the ZIP reader alone", [&](std::string& outcome) {
        std::ifstream in(archive, std::ios::binary);
        const Poco::Zip::ZipArchive zip(in);
        outcome = std::to_string(std::distance(zip.headerBegin(), zip.headerEnd())) + " headers read";
        return true;
    });
    // Each reader refuses exactly what is above its limit.
    expected =
        MeasureInChild("the playlist bundle reader",
                       [&](std::string& outcome) {
                           std::ifstream in(archive, std::ios::binary);
                           std::string why;
                           const JuceVeloranLib::PlaylistArchive::Limits limits;
                           const bool read = JuceVeloranLib::PlaylistArchive::Read(
                               in, false, limits, [](const auto&, std::istream&, std::string&) { return true; }, why);
                           outcome = read ? std::string("read") : "refused (" + why + ")";
                           return read == (count <= limits.maxEntries);
                       }) &&
        expected;
    expected = MeasureInChild("the updater's extractor",
                              [&](std::string& outcome) {
                                  std::string why;
                                  const UpdateManager::ZipLimits limits;
                                  const bool extracted =
                                      UpdateManager::ExtractZipArchive(archive, folder / "out", limits, why) ==
                                      UpdateManager::ZipResult::Extracted;
                                  outcome = extracted ? std::string("extracted") : "refused (" + why + ")";
                                  return extracted == (count <= limits.maxEntries);
                              }) &&
               expected;
    fs::remove_all(folder, error);
    return expected ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "entries")
        return MeasureEntries(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 300000);
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    const int presetCount = argc > 2 ? std::atoi(argv[2]) : 4;
    std::string pattern = (fs::temp_directory_path() / "bundle_memory_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr || presetCount < 1)
        return 1;
    const fs::path folder = pattern;
    const fs::path bundle = folder / "in.bundle";

    // The export holds the whole bundle too: it runs in a process of its own.
    const pid_t child = ::fork();
    if (child == 0)
    {
        MakeBundle(folder, bundle, megabytes << 20, presetCount);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    std::error_code error;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(bundle, error))
        return 1;

    WrapperLib::SampleExportDescription description;
    description.mSampleParams = {"Sample"};
    description.mSamplesFolder = (folder / "samples").string();
    fs::create_directories(description.mSamplesFolder);

    const long before = PeakKiB();
    std::vector<PresetData> presets;
    const bool clean = JuceVeloranLib::Import(
        bundle, presets,
        [&description](PresetData& preset, std::vector<FileToImport>& files) {
            WrapperLib::SamplesManager::PlaceBundleSamples(preset, files, description, true);
        },
        folder / "files");
    const long after = PeakKiB();

    std::printf("bundle %llu MB in %d presets, imported %s: peak RSS %.1f MB before, %.1f MB after (+%.1f MB)\n",
                static_cast<unsigned long long>(fs::file_size(bundle, error) >> 20), presetCount,
                clean ? "cleanly" : "with errors", before / 1024.0, after / 1024.0, (after - before) / 1024.0);
    // Every sample written whole.
    bool placed = true;
    for (int i = 0; i < presetCount; ++i)
        placed = placed && fs::file_size(fs::path(description.mSamplesFolder) / SampleName(i), error) ==
                               (megabytes << 20) / static_cast<std::size_t>(presetCount);
    fs::remove_all(folder, error);
    return clean && placed && presets.size() == static_cast<std::size_t>(presetCount) ? 0 : 1;
}
