#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace Veloran
{
// What an archive is for Poco's reader, found before that reader sees it.
enum class ZipCheck
{
    Readable,
    // No end-of-central-directory record ends the stream: no archive, or one
    // cut short.
    NoEnd,
    // A ZIP64 end record the reader would meet is missing where its locator
    // points and just before the locator, or declares more bytes than lie
    // after it or more extensible data than a writer puts there.
    Zip64DoesNotFit,
    // More entries than allowed.
    TooManyEntries,
};

// An entry as the archive's directory gives it.
struct ZipDirectoryEntry
{
    std::string name;
    // Where its local header starts.
    std::uint64_t offset = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
};

// How the archive is laid out, as the check found it.
struct ZipLayout
{
    // The entries from the first byte on (or from the end of a stub the
    // reader passes by), the directory and the end records follow each other
    // as the directory says: Poco's reader, walking from the first byte,
    // meets exactly these.
    bool followsDirectory = false;
    // The entries of the directory the end records describe, in its order,
    // when it reads whole where they say (followed or not); empty otherwise.
    // Only these are the archive's: a header the reader meets elsewhere,
    // and a directory record before that directory, are none.
    std::vector<ZipDirectoryEntry> directory;
};

// Poco's archive reader walks an archive from its first byte and keeps every
// header it meets; it allocates the extensible data that a ZIP64 end record
// declares before it compares that size with the archive. So before it reads:
// the end is found as a zip reader finds it (the end-of-central-directory
// record, and the ZIP64 end record its locator points at, or the one just
// before the locator when bytes were put before an archive without moving
// its offsets; the record must fit before the locator and declare little
// extensible data), and an archive declaring more than maxEntries entries is
// refused before any header is read. When the entries (from the first byte
// on, or from the end of bytes put before them that hold no header signature
// the reader stops at, in whatever order the directory lists them), the
// directory and the end records follow each other as the directory says
// (each entry's sizes where the reader looks for them, read at the width it
// reads them, from one ZIP64 field at most), the walk meets only those, so a
// "PK\x06\x06" inside an entry's data is never taken for a record. An
// archive laid out otherwise can lead the walk anywhere: there every
// "PK\x06\x06" must fit, and the local and central header signatures in it
// count as entries. The stream's position is kept; layout, when given, says
// which of the two the archive is.
ZipCheck CheckZipArchive(std::istream& in, std::uint64_t maxEntries, ZipLayout* layout = nullptr);

// Why an archive is refused, for an error message; empty for Readable.
std::string DescribeZipCheck(ZipCheck check, std::uint64_t maxEntries);
} // namespace Veloran
