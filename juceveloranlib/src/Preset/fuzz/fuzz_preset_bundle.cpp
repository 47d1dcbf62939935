// A bundle as the preset import reads it, with its carried files written
// under a fresh folder: nothing may land outside that folder, whatever the
// names. The input is also read as a list of carried files, and its first
// line resolved as a carried file's name.
#include "juceveloranlib/src/Preset/PresetBundle.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

using namespace Veloran::JuceVeloranLib;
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
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    static const ScratchFolder scratch("fuzz_preset_bundle");
    const fs::path& base = scratch.Path();
    const fs::path files = base / "files";
    std::error_code ignored;
    fs::remove_all(files, ignored);
    fs::create_directories(files);

    const fs::path resolved = ResolveImportPath(files, bytes.substr(0, bytes.find('\n')));
    if (!resolved.empty() && !IsBelow(resolved, files))
        std::abort();

    {
        std::istringstream stream(bytes);
        std::vector<FileToImport> carried;
        try
        {
            ReadFilesToImport(stream, carried);
        }
        catch (const std::exception&)
        {}
    }

    {
        std::ofstream out(base / "in.bundle", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<PresetData> presets;
    try
    {
        Import(base / "in.bundle", presets, {}, files);
    }
    catch (const std::exception&)
    {}
    for (const fs::directory_entry& entry : fs::directory_iterator(base))
        if (entry.path().filename() != "in.bundle" && entry.path().filename() != "files")
            std::abort();
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(files))
        if (!IsBelow(entry.path(), files) || entry.is_symlink())
            std::abort();
    return 0;
}
