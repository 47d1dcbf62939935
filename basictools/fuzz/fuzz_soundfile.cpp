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
// The file each input is written to, removed when the fuzzer ends.
class ScratchFile
{
public:
    ScratchFile()
    {
        char pattern[] = "/tmp/veloran_fuzz_soundfile_XXXXXX";
        const int fd = ::mkstemp(pattern);
        if (fd < 0)
            std::abort();
        ::close(fd);
        mPath = pattern;
    }
    ~ScratchFile() { ::unlink(mPath.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

const std::string& SoundPath()
{
    static const ScratchFile file;
    return file.Path();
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
