// Peak memory of a bundle import: a bundle of presets carrying user samples
// (200 MB in all unless the first argument gives another size in MB, split
// over the presets of the second argument) is made in a child process, then
// imported here the way the plug-in imports one, samples placed by the
// samples manager. Prints the resident set before and the peak after.
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetBundle.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "wrapperlib/src/actions/SampleExportDescription.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
} // namespace

int main(int argc, char** argv)
{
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
