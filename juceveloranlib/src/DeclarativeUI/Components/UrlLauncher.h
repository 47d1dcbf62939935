#pragma once

#include "basictools/TestAccess.h"

#include <functional>
#include <mutex>
#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// Opens web addresses in the user's browser. The toolkit's own launcher runs
// the address through a shell (and runs an executable file of that name), so
// an address from a GUI file could run commands; this one accepts only
// http, https and mailto addresses without control characters and starts
// xdg-open with the address as its one argument, no shell in between.
using UrlLauncher = std::function<bool(const std::string& url)>;

// Whether an address may be opened.
bool IsLaunchableUrl(const std::string& url);
// Opens the address with xdg-open; false when it is refused or cannot be started.
bool LaunchUrl(const std::string& url);

// What LaunchUrl starts in place of xdg-open while it is set (tests record the addresses).
class UrlLauncherOverride
{
    VELORAN_TESTS_LOOK_INSIDE;
    friend bool LaunchUrl(const std::string& url);

    static inline std::mutex sMutex;
    static inline UrlLauncher sLauncher;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
