// An archive as the installer extracts it: into a fresh folder, under small
// caps; whatever it holds, nothing lands outside that folder, and a refused
// or broken archive leaves the folder as it was. The input's first line is
// also an entry name as the extraction normalises it.
#include "updatemanager/src/ZipExtractor.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

using namespace Veloran::UpdateManager;
namespace fs = std::filesystem;

namespace
{
// A fresh folder for the run, removed when the fuzzer ends.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& name)
    {
        std::string pattern = (fs::temp_directory_path() / (name + "_XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        mPath = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(mPath, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return mPath; }

private:
    fs::path mPath;
};

bool IsBelow(const fs::path& path, const fs::path& root)
{
    const fs::path relative = path.lexically_normal().lexically_relative(root.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

void CheckName(const std::string& name)
{
    fs::path relative;
    if (!NormaliseZipEntryName(name, relative))
        return;
    if (relative.empty() || relative.is_absolute() || relative.has_root_name())
        std::abort();
    for (const fs::path& component : relative)
        if (component == ".." || component == ".")
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckName(bytes.substr(0, bytes.find('\n')));

    static const ScratchFolder scratch("fuzz_updater_zip");
    const fs::path& base = scratch.Path();
    std::error_code ignored;
    fs::remove_all(base / "out", ignored);
    fs::create_directories(base / "out/inside");
    {
        std::ofstream(base / "out/inside/kept", std::ios::binary) << "kept";
        std::ofstream archive(base / "in.zip", std::ios::binary | std::ios::trunc);
        archive.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ZipLimits limits;
    limits.maxTotalBytes = 1 << 20;
    limits.maxEntries = 64;
    std::string error;
    const ZipResult result = ExtractZipArchive(base / "in.zip", base / "out", limits, error);
    // Nothing beside the archive and the destination.
    for (const fs::directory_entry& entry : fs::directory_iterator(base))
        if (entry.path().filename() != "in.zip" && entry.path().filename() != "out")
            std::abort();
    std::size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(base / "out"))
    {
        if (!IsBelow(entry.path(), base / "out") || entry.is_symlink())
            std::abort();
        if (entry.is_regular_file())
            ++files;
    }
    if (result != ZipResult::Extracted)
    {
        // All or nothing: only what was there before.
        std::ifstream kept(base / "out/inside/kept", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
        if (files != 1 || (text != "kept"))
            std::abort();
    }
    return 0;
}
