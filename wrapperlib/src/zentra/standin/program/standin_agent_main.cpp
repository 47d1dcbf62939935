// Stand-in for the companion agent: serves the protocol until it is told to stop
// or has had no client for a while.
#include "wrapperlib/src/zentra/standin/StandinAgent.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
std::atomic<bool> gStop{false};

void OnSignal(int)
{
    gStop = true;
}

long EnvNumber(const char* name, long fallback)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return fallback;
    char* end = nullptr;
    const long number = std::strtol(value, &end, 10);
    return end && *end == '\0' ? number : fallback;
}
} // namespace

int main()
{
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);

    // Lets tests see an agent whose socket appears some time after its start.
    const long startDelayMs = EnvNumber("VELORAN_STANDIN_START_DELAY_MS", 0);
    const long idleExitMs = EnvNumber("VELORAN_STANDIN_IDLE_EXIT_MS", 5000);
    if (startDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(startDelayMs));

    Veloran::Zentra::StandinAgentOptions options;
    if (const char* version = std::getenv("VELORAN_STANDIN_VERSION"); version && *version)
        options.mVersionText = version;
    Veloran::Zentra::StandinAgent agent(options);
    if (!agent.Start())
        return 1;

    auto lastClient = std::chrono::steady_clock::now();
    while (!gStop.load())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto now = std::chrono::steady_clock::now();
        if (agent.GetConnectedSessionCount() > 0)
            lastClient = now;
        else if (now - lastClient > std::chrono::milliseconds(idleExitMs))
            break;
    }
    agent.Stop();
    return 0;
}
