// Reads arbitrary bytes as a mini preset file; a file that reads renders and
// reads back to the same entries, and every value goes through the decoders.
#include "juceveloranlib/src/widgets/graphicswidgets/MiniPresetFile.h"
#include "juceveloranlib/src/widgets/graphicswidgets/testing/MiniPresetText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace File = Veloran::JuceVeloranLib::MiniPresetFile;
    const File::ReadResult read = File::Read(std::string(reinterpret_cast<const char*>(data), size));
    if (read.mStatus != File::ReadStatus::kOk)
        return 0;
    for (const File::Entry& entry : read.mEntries)
    {
        std::vector<std::uint8_t> bytes;
        // Unused low bits of the last character are ignored, so only the bytes must come back.
        std::vector<std::uint8_t> again;
        if (File::DecodeBase64(entry.mValue, bytes) &&
            (!File::DecodeBase64(File::EncodeBase64(bytes), again) || again != bytes))
            std::abort();
        double number = 0.0;
        (void)File::ParseNumber(entry.mValue, number);
        std::string path;
        std::string why;
        if (File::ResolveStoredPath("/samples", entry.mValue, path, why) &&
            (path.size() > File::kMaxPathLength || path.find("/../") != std::string::npos ||
             (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0)))
            std::abort();
    }
    std::string text;
    try
    {
        text = File::Render(read.mEntries);
    }
    catch (...)
    {
        // Keys or values that would not read back are refused by the writer.
        return 0;
    }
    const File::ReadResult again = File::Read(text);
    if (again.mStatus != File::ReadStatus::kOk || again.mEntries.size() != read.mEntries.size())
        std::abort();
    for (std::size_t i = 0; i < read.mEntries.size(); ++i)
        if (again.mEntries[i].mKey != read.mEntries[i].mKey || again.mEntries[i].mValue != read.mEntries[i].mValue)
            std::abort();
    return 0;
}
