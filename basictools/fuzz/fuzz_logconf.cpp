// Feeds arbitrary bytes to the "log.conf" reader: it must neither hang, nor
// overrun, nor keep a channel line longer than the line limit.
#include "basictools/Log.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
const std::string& ConfPath()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/veloran_fuzz_logconf_XXXXXX";
        const int fd = ::mkstemp(pattern);
        if (fd < 0)
            std::abort();
        ::close(fd);
        return std::string(pattern);
    }();
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (std::FILE* f = std::fopen(ConfPath().c_str(), "wb"))
    {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::ostringstream sink;
    std::streambuf* old = std::cerr.rdbuf(sink.rdbuf());
    const CLog::Conf conf = CLog::ParseConfFile(ConfPath());
    std::cerr.rdbuf(old);
    for (const auto& [name, threshold] : conf.mChannels)
    {
        if (name.empty() || name.size() > 255 || threshold < 0 || threshold > 6)
            std::abort();
    }
    return 0;
}
