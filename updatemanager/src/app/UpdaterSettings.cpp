#include "updatemanager/src/app/UpdaterSettings.h"

#include "basictools/Log.h"

#include <array>
#include <cstdlib>
#include <filesystem>

namespace Veloran::Updater
{
namespace
{
constexpr unsigned char kScrambleKey = 0x5a;

template <std::size_t N>
constexpr std::array<unsigned char, N - 1> Scramble(const char (&text)[N])
{
    std::array<unsigned char, N - 1> scrambled{};
    for (std::size_t i = 0; i + 1 < N; ++i)
        scrambled[i] = static_cast<unsigned char>(static_cast<unsigned char>(text[i]) ^ kScrambleKey);
    return scrambled;
}

// Only the scrambled bytes reach the program's data.
constexpr auto kAffinityHeader = Scramble("Vel-Affinity");
static_assert(kAffinityHeader.size() == 12);

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}
} // namespace

std::string DefaultServerAddress()
{
    return VELORAN_UPDATER_DEFAULT_SERVER;
}

std::string AffinityHeaderName()
{
    std::string name;
    for (const unsigned char c : kAffinityHeader)
        name += static_cast<char>(c ^ kScrambleKey);
    return name;
}

std::string LogConfigurationPath()
{
    std::string config = Environment("XDG_CONFIG_HOME");
    if (config.empty())
    {
        const std::string home = Environment("HOME");
        if (home.empty())
            return {};
        config = home + "/.config";
    }
    while (config.size() > 1 && config.back() == '/')
        config.pop_back();
    return config + "/Veloran/updater-log.conf";
}

void InitUpdaterLog()
{
    const std::string path = LogConfigurationPath();
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return;
    CLog* log = CSingleton<CLog>::GetInstance();
    std::lock_guard<std::mutex> lock(log->GetInitMutex());
    log->InitLog(path, "");
}
} // namespace Veloran::Updater
