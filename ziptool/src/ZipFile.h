#pragma once

#include "basictools/TestAccess.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <ios>
#include <iosfwd>
#include <map>
#include <streambuf>
#include <string>
#include <vector>

// A small ZIP container of preset bundles: named byte strings held in memory,
// written as a single-disk archive of stored entries (no compression, no ZIP64,
// no encryption, no data descriptor, no archive comment) and read back.
// Entry names are map keys only: nothing here turns a name into a path.
namespace Veloran::zip
{
// One central-directory record. All integers are little-endian in the file.
struct ZipDirectoryEntry
{
    std::uint16_t versionMadeBy = 0;
    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t compressionMethod = 0;
    std::uint16_t lastModTime = 0;
    std::uint16_t lastModDate = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t diskNumberStart = 0;
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t localHeaderOffset = 0;
    std::string fileName;
    std::string extraField;
    std::string fileComment;

    bool operator==(const ZipDirectoryEntry&) const = default;
};

inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
inline constexpr std::uint32_t kCentralDirectorySignature = 0x02014B50;
inline constexpr std::uint32_t kEndOfCentralDirectorySignature = 0x06054B50;
inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kCentralDirectoryRecordSize = 46;
inline constexpr std::size_t kEndOfCentralDirectorySize = 22;

// The ZIP format's CRC-32 register update: start with 0xFFFFFFFF, feed the
// bytes in any number of calls, complement the final register.
std::uint32_t ZipCrc32(std::uint32_t crc, const void* bytes, std::size_t length);
// The finished CRC-32 of a whole byte string.
std::uint32_t ZipCrc32Of(const std::string& bytes);

// MS-DOS time and date fields of a local time (each modulo 65536).
std::uint16_t ZipDosTime(const std::tm& localTime);
std::uint16_t ZipDosDate(const std::tm& localTime);

// Where the content of an entry lies in the archive.
struct ZipEntryLocation
{
    std::uint64_t mOffset = 0;
    std::uint32_t mSize = 0;
};

// One thread at a time; no locks. Either filled with AddFile and written, or
// filled by Read. Errors that stop a read or a write are logged on "common"
// and thrown as Veloran::CException; the object then keeps what it had.
class ZipFile
{
public:
    using DataMap = std::map<std::string, std::string>;
    using LocationMap = std::map<std::string, ZipEntryLocation>;

    ZipFile() = default;

    // Adds the whole content of the stream under the name, stamped with the
    // current local time. False (with a log line, nothing changed) for a name
    // already present, an unreadable stream, or an entry the format cannot
    // hold (name over 65535 bytes, 65535 entries, archive of 4 GiB or more).
    bool AddFile(const std::string& name, std::istream& stream);
    // The same, stamped with the local time of the given moment.
    bool AddFile(const std::string& name, std::istream& stream, std::time_t when);

    // Writes the archive from position 0 of the stream. Stream errors are left
    // to the caller, which tests its stream.
    std::ostream& Write(std::ostream& stream);
    // Writes the archive to a temporary file beside the path and renames it
    // over the path, so a failed write leaves an existing file untouched.
    // False (logged) when the file could not be written.
    bool WriteToFile(const std::string& path);

    // Reads the archive that starts at position 0 of the stream and adds its
    // entries. A stream without a local header at the start gives a warning and
    // adds nothing. Every length and offset is checked against the stream's
    // size, every entry must be stored (method 0) and match its CRC-32.
    // With InPlace the archive is checked the same way, CRC-32 included, but
    // only where each entry's content lies is kept, not the content: a large
    // archive is never held in memory. A ZipEntryBuffer over the same stream
    // then reads an entry.
    enum class Contents
    {
        Held,
        InPlace
    };
    ZipFile& Read(std::istream& stream, Contents contents = Contents::Held);
    // Reads one central-directory record at the stream's position.
    ZipDirectoryEntry ReadCentralDirectoryEntry(std::istream& stream);
    // Reads and checks the local header of a record and the CRC-32 of its
    // content; returns the content. With InPlace the content is checked a
    // block at a time and not kept (the result is empty). `offset`, when
    // given, receives where the content lies.
    std::string ReadLocalHeader(const ZipDirectoryEntry& entry, std::istream& stream,
                                Contents contents = Contents::Held, std::uint64_t* offset = nullptr);
    // Writes one central-directory record.
    std::ostream& WriteCentralDirectory(std::ostream& stream, const ZipDirectoryEntry& entry);

    // Entry name -> content, in byte order of the names.
    const DataMap& GetData() const { return mData; }
    // Entry name -> place of its content, after Read of either kind (the
    // first of a repeated name, as in GetData).
    const LocationMap& GetLocations() const { return mLocations; }

private:
    VELORAN_TESTS_LOOK_INSIDE;

    DataMap mData;
    LocationMap mLocations;
    std::vector<ZipDirectoryEntry> mDirectory;
};
// Reads the content of one entry straight from the archive's stream buffer,
// a block at a time: the entry is never held whole. Position 0 is the
// content's first byte, and reads and seeks stay inside the entry. It moves
// the archive's buffer, so one reader at a time.
class ZipEntryBuffer : public std::streambuf
{
public:
    ZipEntryBuffer(std::streambuf& archive, const ZipEntryLocation& location);

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char* out, std::streamsize count) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    std::uint64_t Position() const;
    // Moves the archive to the entry's position; false past the end or on an error.
    bool SeekArchive(std::uint64_t position);

    std::streambuf& mArchive;
    ZipEntryLocation mLocation;
    // The entry position of the block's first byte.
    std::uint64_t mBlockStart = 0;
    std::vector<char> mBlock;
};
} // namespace Veloran::zip
