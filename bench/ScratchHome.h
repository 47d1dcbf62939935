#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace Veloran::Bench
{
// The plug-in writes its preferences under the user's folders: a scratch
// home for the benchmark's process, "/tmp/<prefix>_XXXXXX", removed when the
// process exits (not by a forked child that exits without exec).
inline void UseScratchHome(const std::string& prefix)
{
    struct Scratch
    {
        explicit Scratch(std::string folder) : mFolder(std::move(folder)) {}
        Scratch(const Scratch&) = delete;
        Scratch& operator=(const Scratch&) = delete;
        const std::string mFolder;
        const pid_t mOwner = ::getpid();
        ~Scratch()
        {
            std::error_code error;
            if (!mFolder.empty() && ::getpid() == mOwner)
                std::filesystem::remove_all(mFolder, error);
        }
    };
    static const Scratch scratch([&prefix] {
        std::string folder = "/tmp/" + prefix + "_XXXXXX";
        if (::mkdtemp(folder.data()) == nullptr)
            return std::string();
        // X clients find their authority under HOME unless told otherwise.
        if (const char* home = ::getenv("HOME"); home != nullptr && ::getenv("XAUTHORITY") == nullptr)
            ::setenv("XAUTHORITY", (std::string(home) + "/.Xauthority").c_str(), 1);
        ::setenv("HOME", folder.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        ::setenv("XDG_DESKTOP_DIR", (folder + "/desktop").c_str(), 1);
        return folder;
    }());
    (void)scratch;
}
} // namespace Veloran::Bench
