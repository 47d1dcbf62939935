// A 256 MiB download over HTTPS on the loopback interface: the updater's
// client (and its downloader with the MD5 check) against curl fetching the
// same file from the same stand-in server.
#include "updatemanager/src/BackgroundDownloader.h"
#include "updatemanager/src/HttpClient.h"
#include "updatemanager/src/ProcessRunner.h"
#include "updatemanager/src/SSLContextInitializer.h"
#include "updatemanager/src/tests/Inside.h"
#include "updatemanager/src/tests/support/StandInServer.h"
#include "updatemanager/src/tests/support/TestCertificates.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;
using namespace Veloran::UpdateManager;

namespace
{
// 256 shifted left by 20 bits is 268,435,456 bytes. Both transfer functions compare the finished
// file with this size, and the byte rate is computed from it.
constexpr std::int64_t kFileSize = std::int64_t(256) << 20;

// The file, the server and the TLS set-up, made once; the folder (made here)
// is removed when the program ends.
struct Setting
{
    Setting()
    {
        // mkdtemp replaces the six X characters in place, so the path has to sit in a writable
        // string. The same string then holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "veloran_updater_bench_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        source = folder / "payload.bin";
        {
            std::ofstream out(source, std::ios::binary);
            // A block is 65,536 words of 8 bytes, 524,288 bytes, so 512 writes give exactly
            // kFileSize. Another block size must still divide kFileSize, or the payload comes out
            // longer and the size checks after each transfer throw.
            std::vector<std::uint64_t> block(1 << 16);
            std::uint64_t x = 0x9E3779B97F4A7C15ull;
            for (std::int64_t written = 0; written < kFileSize;
                 written += static_cast<std::int64_t>(block.size() * sizeof(std::uint64_t)))
            {
                for (std::uint64_t& word : block)
                {
                    // An xorshift step. The state must not start at zero, since zero would stay
                    // zero and fill the file with zeros. The fixed start value gives the same
                    // payload, and so the same checksum, on each run.
                    x ^= x << 13;
                    x ^= x >> 7;
                    x ^= x << 17;
                    word = x;
                }
                out.write(reinterpret_cast<const char*>(block.data()),
                          static_cast<std::streamsize>(block.size() * sizeof(std::uint64_t)));
            }
        }
        // The inner scope has ended here, so the stream is flushed and closed and the MD5 covers
        // the whole file.
        checksum = ComputeFileMD5(source);
        Testing::TrustTestAuthority();
        tls = std::make_unique<Poco::Veloran::SSLContextInitializer>();
        server = std::make_unique<Testing::StandInServer>();
        Testing::FileRoute route;
        route.diskPath = source.string();
        server->SetFile("payload.bin", route);
        url = server->FileUrl("payload.bin");
        // An empty path is not an error yet. CurlTransfer checks it, so the benchmarks that don't
        // use curl can run without it.
        curl = Testing::FindProgram("curl");
    }
    ~Setting()
    {
        // The server goes first because the file it serves lies in the folder removed next. The
        // error_code overload keeps a failed removal from throwing out of the destructor.
        server.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
    fs::path source;
    std::string checksum;
    std::string url;
    std::string curl;
    // Declared before the server, so that on destruction the TLS set-up outlives it.
    std::unique_ptr<Poco::Veloran::SSLContextInitializer> tls;
    std::unique_ptr<Testing::StandInServer> server;
};

// Built on the first call. Each benchmark asks for the folder before its loop, so making the
// payload and starting the server stay out of the measured times.
Setting& Get()
{
    static Setting setting;
    return setting;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The download task's transfer: the body written piece by piece to the file.
double UpdaterTransfer(HttpClient& client, const fs::path& target)
{
    const auto start = std::chrono::steady_clock::now();
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    // The callers reuse one client across iterations, so the positions left by the previous
    // transfer are set back to zero before the next request.
    client.resumeOffset = 0;
    client.outputPosition = 0;
    client.Get(Get().url, HeaderMap());
    while (client.responseOk && client.HasMoreData())
        client.ReadChunk(file);
    // Closing before the clock is read counts the last flush in the time, and lets file_size below
    // see the whole file.
    file.close();
    const double seconds = Seconds(start);
    if (client.status != TransferStatus::Complete || fs::file_size(target) != static_cast<std::uintmax_t>(kFileSize))
        throw std::runtime_error("updater transfer failed");
    return seconds;
}

double CurlTransfer(const fs::path& target)
{
    const Setting& setting = Get();
    if (setting.curl.empty())
        throw std::runtime_error("curl is not installed");
    const auto start = std::chrono::steady_clock::now();
    // The program path appears twice because the first list entry is curl's own argv[0]. With
    // --fail an HTTP error gives a non-zero exit code instead of a saved error page. The measured
    // time includes starting the process.
    const int code = SpawnAndWait(setting.curl, {setting.curl, "--silent", "--show-error", "--fail", "--cacert",
                                                 Testing::TestCertificates::Get().authority, "--output",
                                                 target.string(), setting.url});
    const double seconds = Seconds(start);
    if (code != 0 || fs::file_size(target) != static_cast<std::uintmax_t>(kFileSize))
        throw std::runtime_error("curl transfer failed");
    return seconds;
}

void SetRate(benchmark::State& state)
{
    // Three iterations count as 805,306,368 bytes. With manual timing the library divides this by
    // the sum of the SetIterationTime values.
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_UpdaterTransfer256MiB(benchmark::State& state)
{
    HttpClient client;
    const fs::path target = Get().folder / "updater.bin";
    for (auto _ : state)
        state.SetIterationTime(UpdaterTransfer(client, target));
    SetRate(state);
    fs::remove(target);
}
BENCHMARK(BM_UpdaterTransfer256MiB)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole download task: transfer, size check and MD5 of the file.
void BM_UpdaterDownloadVerified256MiB(benchmark::State& state)
{
    const fs::path target = Get().folder / "verified.bin";
    for (auto _ : state)
    {
        // Done before the clock starts, so that each iteration begins without the file left by the
        // one before.
        fs::remove(target);
        BackgroundDownloader downloader;
        DownloadItem item;
        item.url = Get().url;
        item.destination = target.string();
        item.checksum = Get().checksum;
        item.expectedSize = kFileSize;
        const auto start = std::chrono::steady_clock::now();
        downloader.StartDownload(item, true);
        // The download runs in the background: the wait has to come before both the clock reading
        // and the look at the status.
        Veloran::Inside(downloader).Wait();
        state.SetIterationTime(Seconds(start));
        if (downloader.status != DownloadStatus::Completed)
            state.SkipWithError("download failed");
    }
    SetRate(state);
    fs::remove(target);
}
BENCHMARK(BM_UpdaterDownloadVerified256MiB)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CurlTransfer256MiB(benchmark::State& state)
{
    const fs::path target = Get().folder / "curl.bin";
    for (auto _ : state)
        state.SetIterationTime(CurlTransfer(target));
    SetRate(state);
    fs::remove(target);
}
BENCHMARK(BM_CurlTransfer256MiB)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Both, one after the other in each iteration: "ratio" is the updater's time
// over curl's (1.0: as fast as curl).
void BM_UpdaterOverCurl256MiB(benchmark::State& state)
{
    HttpClient client;
    const fs::path updaterTarget = Get().folder / "ratio-updater.bin";
    const fs::path curlTarget = Get().folder / "ratio-curl.bin";
    double updater = 0.0;
    double curl = 0.0;
    for (auto _ : state)
    {
        // Alternating the two within an iteration spreads slow changes in machine load over both
        // sums, which keeps the ratio steadier than two separate runs would.
        const double u = UpdaterTransfer(client, updaterTarget);
        const double c = CurlTransfer(curlTarget);
        updater += u;
        curl += c;
        state.SetIterationTime(u + c);
    }
    // Each iteration moves 256 MiB per client: three iterations in 1.5 s in total give 512 MiB/s.
    // If curl needed 1.2 s for its three, the ratio is 1.25.
    state.counters["updater_MiBps"] = static_cast<double>(state.iterations()) * 256.0 / updater;
    state.counters["curl_MiBps"] = static_cast<double>(state.iterations()) * 256.0 / curl;
    state.counters["ratio"] = updater / curl;
    fs::remove(updaterTarget);
    fs::remove(curlTarget);
}
BENCHMARK(BM_UpdaterOverCurl256MiB)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
