// A sound file as the samples are read: opened, read as channels (a bounded
// length) and as wavetables. No read may overrun, hang or allocate for what
// the header claims beyond the limits.
#include "basictools/SoundFile.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const std::string& SoundPath()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/veloran_fuzz_soundfile_XXXXXX";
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
    {
        std::ofstream out(SoundPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try
    {
        Veloran::SoundFile file;
        if (file.Open(SoundPath()) && file.IsOpen())
        {
            std::vector<float> left;
            std::vector<float> right;
            if (file.ReadChannels(left, right, 250) && !right.empty() && right.size() != left.size())
                std::abort();
        }
        std::vector<float> tables;
        std::uint64_t count = 0;
        if (Veloran::SoundFile::ReadWhole(SoundPath(), tables, count) &&
            (count == 0 || count > Veloran::SoundFile::kMaxWavetables ||
             tables.size() != count * Veloran::SoundFile::kWavetableSize))
            std::abort();
    }
    catch (const std::exception&)
    {
        // The library could not be loaded: nothing to fuzz.
    }
    return 0;
}
