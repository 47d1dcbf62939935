#include "wrapperlib/src/VeloranProcessor/HostApplicationDetection.h"

#include "wrapperlib/src/VeloranProcessor/ReservedParameters.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace Veloran::WrapperLib
{
namespace
{
// The names are the component's host types, one list for both.
static_assert(ReservedParameters::kPluginHostTypeNames.size() == kHostApplicationCount);

struct Rule
{
    const char* mPattern;
    // True searches the whole path, which also finds a version that stands only in a folder name:
    // /opt/SONAR 8/SONARPDR gives 11, while its file name alone would give 12.
    bool mFullPath;
    int mCode;
};

// In order: versioned patterns before bare ones, loose ones late.
constexpr Rule kRules[] = {
    {"Live 6.", false, 1},
    {"Live 7.", false, 2},
    {"Live 8.", false, 3},
    {"Live ", false, 4},
    {"Audition", false, 5},
    {"Adobe Premiere", false, 6},
    {"ProTools", false, 13},
    {"SONAR 8", true, 11},
    {"SONAR", false, 12},
    {"Cakewalk", false, 12},
    {"Logic", false, 7},
    {"Tracktion 3", true, 39},
    {"Tracktion", false, 40},
    {"reaper", false, 21},
    {"Cubase4", false, 22},
    {"Cubase5", false, 23},
    {"Cubase6", false, 25},
    {"Cubase7", false, 26},
    {"Cubase", false, 27},
    {"VSTBridgeApp", false, 24},
    {"Wavelab 5", true, 32},
    {"Wavelab 6", true, 33},
    {"Wavelab 7", true, 34},
    {"Wavelab 8", true, 35},
    {"Nuendo", true, 31},
    {"Wavelab", false, 36},
    {"TestHost", false, 37},
    {"rm-host", false, 20},
    {"FL", false, 15},
    {"Studio One", true, 38},
    {"Digital Performer", true, 14},
    {"VST_Scanner", false, 42},
    {"Merging Technologies", true, 19},
    {"Sam", false, 17},
    {"Bitwig", false, 10},
    {"Mixbus", false, 43},
    {"Reason", false, 44},
    {"Komplete Kontrol", false, 45},
    {"Maschine", false, 46},
    {"Waveform", false, 47},
    {"Corvane DORER", false, 9},
};

// ASCII upper case only: the locale's rules could change a byte of a UTF-8
// sequence.
std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string FileNameOf(const std::string& fullPath)
{
    const std::size_t slash = fullPath.find_last_of("/\\");
    return slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
}
} // namespace

std::mutex HostExecutable::sStandInMutex;
std::string HostExecutable::sStandIn;

std::string GetHostFullPath()
{
    {
        const std::lock_guard lock(HostExecutable::sStandInMutex);
        if (!HostExecutable::sStandIn.empty())
            return HostExecutable::sStandIn;
    }
    char buffer[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. A path
    // longer than 4095 bytes is cut.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
    {
        std::fputs("GetHostFullPath failed\n", stderr);
        return std::string();
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

int DetectHostApplicationFromPath(const std::string& fullPath)
{
    const std::string path = Upper(fullPath);
    const std::string file = Upper(FileNameOf(fullPath));
    // The first hit wins: "Live 9.1" misses the three versioned rows and gets 4 from the bare one.
    // An empty path matches no rule and ends as kUnknownHostApplication.
    for (const Rule& rule : kRules)
        if ((rule.mFullPath ? path : file).find(Upper(rule.mPattern)) != std::string::npos)
            return rule.mCode;
    return kUnknownHostApplication;
}

int DetectHostApplication()
{
    return DetectHostApplicationFromPath(GetHostFullPath());
}

std::string GetHostName(int code)
{
    // Code 0 and codes outside the table fall back to the file name of the executable.
    if (code > 0 && code < kHostApplicationCount)
        return std::string(ReservedParameters::kPluginHostTypeNames[static_cast<std::size_t>(code)]);
    return FileNameOf(GetHostFullPath());
}

bool IsAbletonLiveHost(int code)
{
    return code >= 1 && code <= 4;
}

bool IsCubaseHost(int code)
{
    // The range includes 24, the code of the VSTBridgeApp rule.
    return code >= 22 && code <= 27;
}

bool IsSonarHost(int code)
{
    return code == 11 || code == 12;
}

bool IsWavelabHost(int code)
{
    return code >= 32 && code <= 36;
}
} // namespace Veloran::WrapperLib
