#pragma once

#include <stdlib.h>

#include <string>

namespace Veloran::Bench
{
// The plug-in writes its preferences under the user's folders: a scratch
// home for the benchmark's process, "/tmp/<prefix>_XXXXXX".
inline void UseScratchHome(const std::string& prefix)
{
    static const bool done = [&prefix] {
        std::string folder = "/tmp/" + prefix + "_XXXXXX";
        if (::mkdtemp(folder.data()) == nullptr)
            return false;
        ::setenv("HOME", folder.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        ::setenv("XDG_DESKTOP_DIR", (folder + "/desktop").c_str(), 1);
        return true;
    }();
    (void)done;
}
} // namespace Veloran::Bench
