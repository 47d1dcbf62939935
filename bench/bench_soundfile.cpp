// Reading sample files through the run-time loaded libsndfile: a 10 s stereo
// file split into two channel buffers, and the content digest the bundle
// import compares files with.

#include "basictools/SoundFile.h"
#include "basictools/testing/WavFile.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Owns a generated WAV file in a temporary folder of its own; both live as long as the object, so
// a benchmark keeps it in scope while it reads.
class BenchFile
{
public:
    BenchFile(int seconds, int channels, bool asFloat)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench_soundfile_XXXXXX").string();
        // When no folder can be made, both paths stay empty and no file is written.
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        mFolder = pattern;
        mPath = (mFolder / "ten.wav").string();
        // The 64-bit type on the left makes the whole product 64-bit. Ten seconds give 480000
        // frames, or 960000 floats in stereo.
        const std::int64_t frames = std::int64_t(48000) * seconds;
        std::vector<float> data(static_cast<std::size_t>(frames * channels));
        // A repeating ramp from -1.0 to 0.999. The inner cast to int comes before the subtraction
        // because an unsigned value below 1000 would wrap around instead of going negative.
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<float>(static_cast<int>(i % 2000) - 1000) / 1000.0f;
        Veloran::WriteWavFile(mPath, data.data(), frames, channels, 48000, asFloat);
    }
    ~BenchFile()
    {
        // A destructor must not throw, so a failed removal is ignored.
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    const std::string& Path() const { return mPath; }

private:
    std::filesystem::path mFolder;
    std::string mPath;
};

void ReadTenSecondsStereo(benchmark::State& state)
{
    const BenchFile file(10, 2, state.range(0) != 0);
    std::vector<float> left, right;
    for (auto _ : state)
    {
        // A new object per pass puts the opening of the file into the measured time, while the two
        // buffers outside the loop can keep their memory.
        Veloran::SoundFile sound;
        if (!sound.Open(file.Path()) || !sound.ReadChannels(left, right, 0))
        {
            state.SkipWithError("read failed");
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            break;
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    // Counts frames, not single samples: 48000 per second for 10 seconds. It must follow the
    // length given to BenchFile.
    state.SetItemsProcessed(state.iterations() * 480000);
    state.SetLabel(state.range(0) != 0 ? "float" : "pcm16");
}
BENCHMARK(ReadTenSecondsStereo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void DigestTenSecondsStereo(benchmark::State& state)
{
    const BenchFile file(10, 2, false);
    for (auto _ : state)
    {
        // The stream is reopened for each digest, because the previous one was read to its end.
        std::ifstream in(file.Path(), std::ios::binary);
        benchmark::DoNotOptimize(Veloran::WrapperLib::ComputeStreamMD5(in));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(file.Path())));
}
BENCHMARK(DigestTenSecondsStereo)->Unit(benchmark::kMillisecond);
} // namespace
