#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace Veloran::UpdateManager
{
// Caps of one extraction: an archive that would write more is refused.
struct ZipLimits
{
    std::uint64_t maxTotalBytes = 8ull << 30;
    std::size_t maxEntries = 100000;
};

enum class ZipResult
{
    Extracted,
    CannotOpen, // the archive file could not be opened
    Refused,    // an entry leaves the folder, is encrypted, or the caps are crossed
    Failed,     // not an archive, an entry failed (CRC, short data), or a write failed
};

// Extracts every entry of archive under destination. Entries are written to a
// fresh folder inside destination first and moved into place only when all of
// them were read whole, so a refused or broken archive installs nothing; when
// a move fails, the files already moved are taken out again and the ones they
// replaced put back.
ZipResult ExtractZipArchive(const std::filesystem::path& archive, const std::filesystem::path& destination,
                            const ZipLimits& limits, std::string& error);

// The entry's name as a relative path inside the destination ("\" read as a
// separator, "." and empty parts dropped); false for an absolute name, one with
// "..", a NUL, or nothing left.
bool NormaliseZipEntryName(const std::string& name, std::filesystem::path& relative);
} // namespace Veloran::UpdateManager
