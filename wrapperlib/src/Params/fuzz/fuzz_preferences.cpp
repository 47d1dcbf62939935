// Preference files are the user's own, but may be damaged or hand-edited:
// loading arbitrary bytes must never crash or hang, and once saved, the
// preferences must read back and save again to the same file.
#include "wrapperlib/src/Params/Preferences.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
std::string Folder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz_preferences_XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr)
            std::abort();
        const std::string path = std::string(made) + "/tmp";
        if (std::system(("mkdir -p '" + path + "'").c_str()) != 0)
            std::abort();
        return std::string(made);
    }();
    return folder;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string SaveAndRead(Veloran::WrapperLib::Preferences& prefs)
{
    if (!prefs.Save())
        __builtin_trap();
    return ReadAll(prefs.mFilePath);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Veloran::WrapperLib::Preferences prefs;
    prefs.SetFilePath(Folder() + "/instrument.xml");
    {
        std::ofstream out(prefs.mFilePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    prefs.Load();

    // The first save settles texts and numbers into their written form.
    SaveAndRead(prefs);
    if (!prefs.Load())
        __builtin_trap();
    const std::string settled = SaveAndRead(prefs);
    if (!prefs.Load())
        __builtin_trap();
    if (SaveAndRead(prefs) != settled)
        __builtin_trap();

    std::vector<std::uint8_t> bytes;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (Veloran::WrapperLib::DecodeBase64(text, bytes))
    {
        std::vector<std::uint8_t> again;
        if (!Veloran::WrapperLib::DecodeBase64(Veloran::WrapperLib::EncodeBase64(bytes.data(), bytes.size()), again) ||
            again != bytes)
            __builtin_trap();
    }
    return 0;
}
