#pragma once

// ZIP archives of playlists (".vplst" bundles and the legacy projects and
// their backup) through POCO Zip, read and written safely: every entry of an
// archive is checked before anything is written (names become paths below
// one top folder, sizes and counts are bounded, links and encrypted entries
// are refused), and archives are written to a temporary file that replaces
// the destination only once it reads back complete.

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::PlaylistArchive
{
struct Limits
{
    std::uint64_t maxEntries = 20000;
    std::uint64_t maxEntryBytes = 64ull << 20;
    std::uint64_t maxTotalBytes = 512ull << 20;
};

// One checked entry: its path as components (".", empty parts and "\\"
// separators normalised away), whether it is a folder, its size as declared.
struct Entry
{
    std::vector<std::string> components;
    bool isFolder = false;
    std::uint64_t size = 0;

    std::string Path() const;
};

// Splits an entry name into path components; false (with the reason) for a
// name that is absolute, climbs with "..", holds a control character or a
// component no file may have.
bool NormaliseEntryName(const std::string& name, std::vector<std::string>& components, std::string& error);

// Reads the archive: its directory first (every entry checked, the whole
// archive refused on the first bad one), then each entry's bytes in name
// order, handed to `take` (folders with an empty stream). False, with the
// reason, for an archive that is not a ZIP archive, is cut short, breaks a
// limit or has an entry that is refused, and when `take` answers false.
// When `oneRoot` is set, every entry must lie below one top folder.
using EntrySink = std::function<bool(const Entry& entry, std::istream& data, std::string& error)>;
bool Read(std::istream& archive, bool oneRoot, const Limits& limits, const EntrySink& take, std::string& error);

// Unpacks the archive file into `destination` (created; it must not exist).
// root receives the top folder's name (empty unless oneRoot). On failure
// nothing of it is left in `destination`'s place.
bool Unpack(const boost::filesystem::path& archive, const boost::filesystem::path& destination, bool oneRoot,
            std::string& root, std::string& error, const Limits& limits = {});

// Writes the folder's content (recursively, links left out) under the top
// folder `rootName` into the archive; an existing archive is replaced only
// when the new one was written and read back whole. `rootName` gets its own
// folder entry when `rootEntry` is set.
bool PackFolder(const boost::filesystem::path& folder, const std::string& rootName, bool rootEntry,
                const boost::filesystem::path& archive, std::string& error);
} // namespace Veloran::JuceVeloranLib::PlaylistArchive
