// The bundle reader over any bytes: the archive's directory and entries, the
// entry names as paths, and the playlist document of a bundle.

#include "juceveloranlib/src/UserPresets/PlaylistArchive.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace Veloran::JuceVeloranLib;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> components;
    std::string error;
    PlaylistArchive::NormaliseEntryName(bytes.substr(0, 300), components, error);

    PlaylistArchive::Limits limits;
    limits.maxEntries = 64;
    limits.maxEntryBytes = 1u << 20;
    limits.maxTotalBytes = 4u << 20;
    std::istringstream in(bytes);
    PlaylistArchive::Read(
        in, true, limits,
        [](const PlaylistArchive::Entry& entry, std::istream& content, std::string& why) {
            if (entry.isFolder)
                return true;
            std::ostringstream text;
            text << content.rdbuf();
            const std::string& name = entry.components.back();
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
                PlaylistController::CheckBundleDocument(text.str(), entry.Path(), "Corvane DORER", why);
            return true;
        },
        error);
    // The document check on its own, for inputs that are no archive.
    PlaylistController::CheckBundleDocument(bytes, "input", "Corvane DORER", error);
    return 0;
}
