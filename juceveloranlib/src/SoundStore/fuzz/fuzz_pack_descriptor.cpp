#include "juceveloranlib/src/SoundStore/PresetPackInfo.h"

#include <boost/filesystem/path.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Veloran::JuceVeloranLib;

// What comes from the companion and from downloaded packs: the descriptor
// text, the parents text and issue date stored for a pack, and a pack name.
// A descriptor either reads and writes back as itself, or is refused with
// the record untouched; a pack name the store accepts is one path component.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    JsonData::PresetPack pack;
    pack.version = "\x01unset";
    pack.is_preview = true;
    std::string error;
    if (ParsePresetPackDescriptor(text, pack, error))
    {
        JsonData::PresetPack again;
        if (!ParsePresetPackDescriptor(WritePresetPackDescriptor(pack), again, error) ||
            again.version != pack.version || again.is_preview != pack.is_preview)
            __builtin_trap();
    }
    else if (pack.version != "\x01unset" || !pack.is_preview || error.empty())
    {
        __builtin_trap();
    }

    for (const auto& [id, name] : ParentsFromText(text))
        if (name.find(';') != std::string::npos || name.find(',') != std::string::npos)
            __builtin_trap();

    boost::gregorian::date date(2000, 1, 1);
    if (!ParseIssueDate(text, date) && date != boost::gregorian::date(2000, 1, 1))
        __builtin_trap();

    if (IsValidStorePackName(text))
    {
        if (text.empty() || text == "." || text == ".." || text.find('/') != std::string::npos ||
            text.find('\\') != std::string::npos || text.find('\0') != std::string::npos)
            __builtin_trap();
        const boost::filesystem::path below = boost::filesystem::path("/store") / text;
        if (below.parent_path() != "/store" || below.filename() != text)
            __builtin_trap();
    }
    return 0;
}
