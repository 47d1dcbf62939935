#pragma once

// Which application hosts the plug-in, from the file of the running process.
// Codes 0 to 47; 0 is a host that no rule recognises.

#include "basictools/TestAccess.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace Veloran::WrapperLib
{
inline constexpr int kUnknownHostApplication = 0;
inline constexpr int kHostApplicationCount = 48;

// The host code of the running process (computed again at every call).
int DetectHostApplication();
// The host code of an executable's full path ("/" or "\" separate folders).
int DetectHostApplicationFromPath(const std::string& fullPath);
// The display name of a code; for 0 (or a code outside the table), the file
// name of the running process.
std::string GetHostName(int code);
// The full path of the running process's executable; empty when unknown.
std::string GetHostFullPath();
class HostExecutable
{
    VELORAN_TESTS_LOOK_INSIDE;
    friend std::string GetHostFullPath();
    // Another host's executable in place of the running process's (empty:
    // the running process's); set by a test's thread, read by the
    // component's and the editor's.
    static std::mutex sStandInMutex;
    static std::string sStandIn;
};

bool IsAbletonLiveHost(int code);
bool IsCubaseHost(int code);
bool IsSonarHost(int code);
bool IsWavelabHost(int code);
} // namespace Veloran::WrapperLib
