// Round trip of one request and its reply over the local socket transport.
#include "wrapperlib/src/IPC/NamedPipeClient.h"
#include "wrapperlib/src/IPC/NamedPipeServer.h"
#include "wrapperlib/src/IPC/SocketFolder.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

using namespace Veloran::IPC;

namespace
{
// Each iteration sends one message of state.range(0) bytes and reads the echo before sending the
// next, so one request at a time is under way.
void BM_IPCRoundTrip(benchmark::State& state)
{
    // mkdtemp replaces the X's in place, so this has to be a writable array, and folder then
    // points into it.
    char pattern[] = "/tmp/veloran-ipc-bench-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    if (!folder)
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    // The transport finds its folder in the environment; the old value comes back afterwards.
    const char* old = std::getenv(kSocketFolderEnv);
    // Copied before setenv, which may invalidate the text that getenv returned.
    const std::string previous = old ? old : "";
    ::setenv(kSocketFolderEnv, folder, 1);
    {
        // The inner scope destroys client and server before the variable is restored and the
        // folder removed; rmdir removes only an empty folder.
        NamedPipeServer server("bench");
        server.Start([](std::shared_ptr<IMessageServer::Session> session, const std::string& text, bool) {
            session->SendMessage(text);
        });
        NamedPipeClient client("bench-client", "bench", nullptr, 3000, true);
        const std::string message(static_cast<size_t>(state.range(0)), 'm');
        std::string reply;
        for (auto _ : state)
        {
            if (client.SendRequest(message, false).mCode != kIPCSuccess || client.GetReply(reply).mCode != kIPCSuccess)
            {
                state.SkipWithError("round trip failed");
                break;
            }
            benchmark::DoNotOptimize(reply.data());
        }
        // The payload travels both ways, so 1024 bytes count as 2048 per round trip.
        state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * 2);
        server.Stop();
    }
    if (old)
        ::setenv(kSocketFolderEnv, previous.c_str(), 1);
    else
        ::unsetenv(kSocketFolderEnv);
    ::rmdir(folder);
}
} // namespace

BENCHMARK(BM_IPCRoundTrip)->Arg(1024)->Arg(64 * 1024)->UseRealTime();
