/*
 * Measures checksum, write and read speed of the ZIP code on generated data held in memory. The
 * two CRC benchmarks run over identical 16 MiB inputs, so their rates compare directly. The two
 * bundle benchmarks use the same entries: one times adding and writing them, the other builds the
 * archive once beforehand and times only reading it back. Input generation stays outside every
 * timed loop.
 */
#include "ziptool/src/ZipFile.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
using Veloran::zip::ZipFile;

// The same size and seed give the same bytes on every run, so results are comparable between runs.
std::string Pattern(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    unsigned value = seed;
    for (char& c : bytes)
    {
        // Unsigned overflow wraps, which the generator relies on. The top byte is kept because the
        // low bits of such a sequence repeat after short periods. With seed 1 the first value is
        // 1103527590, which gives byte 65.
        value = value * 1103515245u + 12345u;
        c = static_cast<char>(value >> 24);
    }
    return bytes;
}

// The CRC of every stored entry, beside zlib's own call on the same bytes.
void BM_ZipCrc32(benchmark::State& state)
{
    const std::string bytes = Pattern(16u << 20, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(Veloran::zip::ZipCrc32Of(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ZipCrc32)->Unit(benchmark::kMillisecond);

void BM_ZlibCrc32(benchmark::State& state)
{
    const std::string bytes = Pattern(16u << 20, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(::crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMillisecond);

// A bundle of 500 presets of 4 KiB and 20 samples of 1 MiB, all in memory.
struct Bundle
{
    std::vector<std::pair<std::string, std::string>> entries;
    // Sum of the content sizes without names: 500 * 4096 + 20 * 1048576 = 23019520.
    std::size_t bytes = 0;
    Bundle()
    {
        for (unsigned i = 0; i < 500; ++i)
            entries.emplace_back("Factory/Preset " + std::to_string(i), Pattern(4096, i));
        for (unsigned i = 0; i < 20; ++i)
            entries.emplace_back("samples/sample" + std::to_string(i) + ".wav", Pattern(1u << 20, 1000 + i));
        for (const auto& entry : entries)
            bytes += entry.second.size();
    }
};

void BM_ZipWriteBundle(benchmark::State& state)
{
    const Bundle bundle;
    for (auto _ : state)
    {
        ZipFile zip;
        for (const auto& [name, content] : bundle.entries)
        {
            std::istringstream in(content);
            zip.AddFile(name, in);
        }
        std::ostringstream out;
        zip.Write(out);
        benchmark::DoNotOptimize(out.tellp());
    }
    // The rate counts content bytes, not the size of the archive.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bundle.bytes));
}
BENCHMARK(BM_ZipWriteBundle)->Unit(benchmark::kMillisecond);

void BM_ZipReadBundle(benchmark::State& state)
{
    const Bundle bundle;
    ZipFile zip;
    for (const auto& [name, content] : bundle.entries)
    {
        std::istringstream in(content);
        zip.AddFile(name, in);
    }
    std::ostringstream out;
    zip.Write(out);
    const std::string archive = out.str();
    for (auto _ : state)
    {
        // The stream copies the archive, and that copy is part of the measured time.
        std::istringstream in(archive);
        ZipFile back;
        back.Read(in);
        benchmark::DoNotOptimize(back.GetData().size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bundle.bytes));
}
BENCHMARK(BM_ZipReadBundle)->Unit(benchmark::kMillisecond);
} // namespace
