/*
 * Builds and reads zip archives whose entries are stored uncompressed, and lets one entry be read
 * in place through a stream buffer. AddFile puts content into mData and its record into
 * mDirectory; Write emits both in directory order, so the offsets AddFile computes must match the
 * layout Write produces. Read scans the headers forward, loads the central directory records, then
 * checks each entry against its local header and CRC-32. It notes where each content lies in
 * mLocations, the kind of range ZipEntryBuffer reads, and fills mData when contents are held.
 */
#include "ziptool/src/ZipFile.h"

#include "basictools/CException.h"
#include "basictools/Log.h"

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>

namespace Veloran::zip
{
namespace
{
constexpr const char* kChannel = "common";
constexpr const char* kSourceFile = "ZipFile.cpp";
// The largest value of a 32-bit size or offset field, kept as 64 bits so that sums compared with
// it do not wrap.
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kMaxEntries = std::numeric_limits<std::uint16_t>::max();
constexpr std::size_t kMaxNameLength = std::numeric_limits<std::uint16_t>::max();

// Logs before throwing, so the message reaches the log even where a caller swallows the exception.
[[noreturn]] void Fail(const std::string& message, const char* location, int line)
{
    VLOG(kChannel, kLogError, message);
    throw CException(message, location, line);
}

std::string Decimal(std::uint64_t value)
{
    return std::to_string(value);
}

// The size of the stream counted from position 0; -1 when it cannot be told.
// The read position is left where it was.
std::int64_t StreamSize(std::istream& stream)
{
    const std::istream::pos_type here = stream.tellg();
    if (here == std::istream::pos_type(-1))
        return -1;
    stream.seekg(0, std::ios::end);
    const std::istream::pos_type end = stream.tellg();
    stream.seekg(here);
    if (end == std::istream::pos_type(-1) || !stream)
    {
        // The error bits are dropped, so the caller learns of the failure from the -1 alone.
        stream.clear();
        return -1;
    }
    return static_cast<std::int64_t>(end);
}

// Little-endian reads that never go past the end of the stream: every length
// is checked against what remains before anything is allocated, and a short
// read stops with an error instead of leaving stale values behind.
class Cursor
{
public:
    // The cursor counts from 0 without touching the stream, so the stream must stand at its
    // beginning or Seek must come first. The location is kept as a pointer and has to outlive the
    // cursor.
    Cursor(std::istream& stream, std::uint64_t size, const char* location)
        : mStream(stream), mSize(size), mLocation(location)
    {}

    std::uint64_t Position() const { return mPosition; }

    void Seek(std::uint64_t position, const char* what)
    {
        // A position equal to the size is allowed, since an empty field may end there. Staying at
        // or below mSize keeps the subtraction in Need from wrapping.
        if (position > mSize)
            Truncated(what, position);
        // A failbit left by an earlier read would make seekg do nothing.
        mStream.clear();
        mStream.seekg(static_cast<std::streamoff>(position));
        if (!mStream)
            Truncated(what, position);
        mPosition = position;
    }

    void Need(std::uint64_t count, const char* what) const
    {
        // Comparing with the remainder avoids a sum that could wrap. With size 100 and position
        // 96, a count of 4 passes and 5 throws.
        if (count > mSize - mPosition)
            Truncated(what, mPosition);
    }

    void Skip(std::uint64_t count, const char* what)
    {
        // Checked here first, so the sum below cannot pass mSize and an error names the place
        // where the skip began, not its target.
        Need(count, what);
        Seek(mPosition + count, what);
    }

    std::uint16_t U16(const char* what)
    {
        unsigned char bytes[2];
        Raw(bytes, sizeof bytes, what);
        return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    }

    std::uint32_t U32(const char* what)
    {
        unsigned char bytes[4];
        Raw(bytes, sizeof bytes, what);
        // Each byte is widened to unsigned before the shift; as an int, a top byte of 0x80 or more
        // would be shifted into the sign bit.
        return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
               (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    }

    std::string Bytes(std::uint64_t count, const char* what)
    {
        Need(count, what);
        std::string bytes(static_cast<std::size_t>(count), '\0');
        if (count > 0)
            Raw(bytes.data(), bytes.size(), what);
        return bytes;
    }

private:
    void Raw(void* out, std::size_t count, const char* what)
    {
        Need(count, what);
        mStream.read(static_cast<char*>(out), static_cast<std::streamsize>(count));
        // The size check has passed, so a short count means the stream itself failed. mPosition
        // moves only after a full read and still marks the start of the field for the error.
        if (mStream.gcount() != static_cast<std::streamsize>(count))
            Truncated(what, mPosition);
        mPosition += count;
    }

    [[noreturn]] void Truncated(const char* what, std::uint64_t position) const
    {
        Fail("incorrect file format, the zip file ends at " + Decimal(mSize) + " inside " + what + " at " +
                 Decimal(position),
             mLocation, __LINE__);
    }

    std::istream& mStream;
    std::uint64_t mSize;
    const char* mLocation;
    std::uint64_t mPosition = 0;
};

void Put16(std::string& out, std::uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t value)
{
    // The low half goes first: 0x12345678 is appended as 78 56 34 12.
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutBytes(std::ostream& stream, const std::string& bytes)
{
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::uint16_t Low16(std::size_t value)
{
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

// Shortens a name for a log line (names may be up to 64 KiB).
std::string Shown(const std::string& name)
{
    constexpr std::size_t kShown = 80;
    return name.size() <= kShown ? name : name.substr(0, kShown) + "...";
}
// Blocks in which an in-place read checks an entry's CRC-32 without holding it.
constexpr std::size_t kCrcBlock = 64 * 1024;

// Shared with the content helpers below, so an error they raise is reported under the method that
// called them.
constexpr const char* kLocalHeaderLocation = "Veloran::zip::ZipFile::ReadLocalHeader";

void CheckCrc(const ZipDirectoryEntry& entry, std::uint32_t actual)
{
    if (actual != entry.crc32)
        Fail("incorrect file format, the crc32 of " + entry.fileName + " is " + Decimal(actual) + " instead of " +
                 Decimal(entry.crc32),
             kLocalHeaderLocation, __LINE__);
}

void ReadExactly(std::istream& stream, char* out, std::size_t count, const ZipDirectoryEntry& entry)
{
    stream.read(out, static_cast<std::streamsize>(count));
    if (stream.gcount() != static_cast<std::streamsize>(count))
        Fail("incorrect file format, the content of " + Shown(entry.fileName) + " cannot be read", kLocalHeaderLocation,
             __LINE__);
}

// The content at offset, which the stream was checked to hold, and its CRC-32 checked.
std::string ReadContent(std::istream& stream, const ZipDirectoryEntry& entry, std::uint64_t offset)
{
    std::string content(entry.compressedSize, '\0');
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(offset));
    ReadExactly(stream, content.data(), content.size(), entry);
    CheckCrc(entry, ZipCrc32Of(content));
    return content;
}

// The same check, a block at a time: nothing of the content is kept.
void CheckContent(std::istream& stream, const ZipDirectoryEntry& entry, std::uint64_t offset)
{
    // An empty content gives an empty block; the loop then does not run and the CRC-32 comes out
    // as 0.
    std::vector<char> block(static_cast<std::size_t>(std::min<std::uint64_t>(entry.compressedSize, kCrcBlock)));
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(offset));
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint64_t left = entry.compressedSize; left > 0;)
    {
        // An entry of 150000 bytes is read as 65536, 65536 and 18928.
        const std::size_t ask = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
        ReadExactly(stream, block.data(), ask, entry);
        crc = ZipCrc32(crc, block.data(), ask);
        left -= ask;
    }
    CheckCrc(entry, ~crc);
}
} // namespace

// Advances a raw CRC-32 register over one more piece of data. Start with 0xFFFFFFFF, pass each
// result to the next call and complement the last one, as CheckContent does; how the data is split
// does not change the result.
std::uint32_t ZipCrc32(std::uint32_t crc, const void* bytes, std::size_t length)
{
    // zlib returns its initial value for a null buffer, which would restart the sum, so empty
    // input leaves the register as it is.
    if (length == 0 || bytes == nullptr)
        return crc;
    // zlib works on the finished value: complement in and out to keep the register.
    const uLong finished = ::crc32_z(static_cast<uLong>(~crc), static_cast<const Bytef*>(bytes), length);
    return ~static_cast<std::uint32_t>(finished);
}

std::uint32_t ZipCrc32Of(const std::string& bytes)
{
    return ~ZipCrc32(0xFFFFFFFFu, bytes.data(), bytes.size());
}

// Packs the hour into the top 5 bits, the minute into 6 and half the seconds into 5. 13:45:31
// gives 13 * 2048 + 45 * 32 + 15 = 28079, which reads back as 13:45:30 because odd seconds are
// lost.
std::uint16_t ZipDosTime(const std::tm& localTime)
{
    const int value = localTime.tm_hour * 2048 + localTime.tm_min * 32 + localTime.tm_sec / 2;
    return static_cast<std::uint16_t>(static_cast<unsigned>(value) & 0xFFFFu);
}

// Packs years since 1980 into 7 bits, the month into 4 and the day into 5. tm_mon counts from 0,
// hence the added 1: 5 March 2024 gives 44 * 512 + 3 * 32 + 5 = 22629.
std::uint16_t ZipDosDate(const std::tm& localTime)
{
    const int year = localTime.tm_year + 1900;
    const int value = (year - 1980) * 512 + (localTime.tm_mon + 1) * 32 + localTime.tm_mday;
    return static_cast<std::uint16_t>(static_cast<unsigned>(value) & 0xFFFFu);
}

// Stamps the entry with the current time, so the same input can give different archives from run
// to run. Use the other overload where the bytes must repeat.
bool ZipFile::AddFile(const std::string& name, std::istream& stream)
{
    return AddFile(name, stream, std::time(nullptr));
}

// Takes the stream's whole content, whatever its read position, and adds it as a stored entry.
// Each refusal logs a message and returns false; the stream may have been moved by then.
bool ZipFile::AddFile(const std::string& name, std::istream& stream, std::time_t when)
{
    if (mData.count(name) != 0)
    {
        VLOG(kChannel, kLogWarning, "This file ", name, " is already in the ZipFile");
        return false;
    }
    // The format's 16-bit fields would silently truncate these.
    if (name.size() > kMaxNameLength)
    {
        VLOG(kChannel, kLogWarning, "This file ", Shown(name), " has a name longer than 65535 bytes");
        return false;
    }
    if (mDirectory.size() >= kMaxEntries)
    {
        VLOG(kChannel, kLogWarning, "This file ", Shown(name), " cannot be added, the ZipFile holds 65535 entries");
        return false;
    }

    if (!stream.bad())
        stream.clear(); // a stream read to its end before is still usable
    stream.seekg(0, std::ios::end);
    const std::istream::pos_type end = stream.tellg();
    // Streams that cannot seek end here, because the length has to be known before the buffer is
    // allocated.
    if (!stream || end == std::istream::pos_type(-1))
    {
        VLOG(kChannel, kLogWarning, "This file ", Shown(name), " could not be read from its stream");
        return false;
    }
    const std::uint64_t length = static_cast<std::uint64_t>(static_cast<std::streamoff>(end));
    if (length > kMax32)
    {
        VLOG(kChannel, kLogWarning, "This file ", Shown(name), " is 4 GiB or larger");
        return false;
    }
    stream.seekg(0, std::ios::beg);
    std::string content(static_cast<std::size_t>(length), '\0');
    if (length > 0)
        stream.read(content.data(), static_cast<std::streamsize>(length));
    if (!stream || stream.gcount() != static_cast<std::streamsize>(length))
    {
        VLOG(kChannel, kLogWarning, "This file ", Shown(name), " could not be read from its stream");
        return false;
    }
    const std::uint32_t crc = ZipCrc32Of(content);

    std::tm local{};
    // The format stores local time without a zone, so the result depends on the time zone of the
    // process. localtime_r fills the caller's struct, where localtime would share one between
    // threads.
    if (localtime_r(&when, &local) == nullptr)
    {
        VLOG("internal", kLogError, "error retrieving localtime ", kSourceFile, ":", __LINE__, " [ ",
             "Veloran::zip::ZipFile::AddFile", " ] ");
        return false;
    }

    ZipDirectoryEntry entry;
    entry.crc32 = crc;
    entry.compressedSize = static_cast<std::uint32_t>(length);
    entry.uncompressedSize = static_cast<std::uint32_t>(length);
    entry.lastModTime = ZipDosTime(local);
    entry.lastModDate = ZipDosDate(local);
    entry.fileName = name;

    // Offsets follow the layout Write produces; the whole archive, central
    // directory and end record included, must stay addressable in 32 bits.
    std::uint64_t offset = 0;
    std::uint64_t centralSize = 0;
    for (const ZipDirectoryEntry& earlier : mDirectory)
    {
        const auto found = mData.find(earlier.fileName);
        // A directory read without holding its contents ends up here: there is no content for
        // Write to emit, so the archive cannot be extended.
        if (found == mData.end())
        {
            VLOG(kChannel, kLogWarning, "This file ", earlier.fileName,
                 " is in the directories entry but not in the data map");
            return false;
        }
        // With the 30-byte header Write emits, an earlier a.txt of 10 bytes takes 30 + 5 + 10 =
        // 45, so the next entry starts at 45. The extra field counts only towards the central
        // directory.
        offset += kLocalHeaderSize + earlier.fileName.size() + found->second.size();
        centralSize += kCentralDirectoryRecordSize + earlier.fileName.size() + earlier.extraField.size() +
                       earlier.fileComment.size();
    }
    // Adding b.txt of 20 bytes to that example gives 45 + 30 + 5 + 20 = 100 for the local entries,
    // 51 for each of the two central records and 22 for the end record, 224 in total.
    const std::uint64_t archiveSize = offset + kLocalHeaderSize + name.size() + length + centralSize +
                                      kCentralDirectoryRecordSize + name.size() + kEndOfCentralDirectorySize;
    if (archiveSize > kMax32)
    {
        VLOG(kChannel, kLogWarning, "This file ", Shown(name), " would make the ZipFile 4 GiB or larger");
        return false;
    }
    entry.localHeaderOffset = static_cast<std::uint32_t>(offset);

    // Content and record go in together, so a refused entry leaves no trace.
    mData.emplace(name, std::move(content));
    // The order of mDirectory is the order in the archive. Records must be appended, since one
    // inserted earlier would shift the offsets of those behind it.
    mDirectory.push_back(std::move(entry));
    return true;
}

// Emits the local entries, the central directory and the end record. It does not test the stream,
// so the caller checks its state afterwards, as WriteToFile does. A record without content throws
// part-way, after bytes have already gone out.
std::ostream& ZipFile::Write(std::ostream& stream)
{
    // Record offsets count from the start of the archive, and the tellp values below have to count
    // from the same point.
    stream.seekp(0);
    for (const ZipDirectoryEntry& entry : mDirectory)
    {
        std::string header;
        header.reserve(kLocalHeaderSize);
        Put32(header, kLocalHeaderSignature);
        Put16(header, entry.versionNeeded);
        Put16(header, entry.flags);
        Put16(header, entry.compressionMethod);
        Put16(header, entry.lastModTime);
        Put16(header, entry.lastModDate);
        Put32(header, entry.crc32);
        Put32(header, entry.compressedSize);
        Put32(header, entry.uncompressedSize);
        Put16(header, Low16(entry.fileName.size()));
        Put16(header, 0); // the record's extra field is not repeated here
        PutBytes(stream, header);
        PutBytes(stream, entry.fileName);
        const auto found = mData.find(entry.fileName);
        if (found == mData.end())
            Fail("ZipFile is corrupted, a directory entry does not exist in datas", "Veloran::zip::ZipFile::Write",
                 __LINE__);
        PutBytes(stream, found->second);
    }

    const std::uint32_t centralStart = static_cast<std::uint32_t>(static_cast<std::streamoff>(stream.tellp()));
    for (const ZipDirectoryEntry& entry : mDirectory)
        WriteCentralDirectory(stream, entry);
    const std::uint32_t centralEnd = static_cast<std::uint32_t>(static_cast<std::streamoff>(stream.tellp()));

    std::string end;
    end.reserve(kEndOfCentralDirectorySize);
    Put32(end, kEndOfCentralDirectorySignature);
    // Both disk numbers are 0 and the two record counts below are equal, which is the single-disk
    // form that Read accepts.
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, Low16(mDirectory.size()));
    Put16(end, Low16(mDirectory.size()));
    Put32(end, centralEnd - centralStart);
    Put32(end, centralStart);
    Put16(end, 0);
    PutBytes(stream, end);
    return stream;
}

// Unlike the local header, this record carries the extra field, the comment and the local header's
// offset. The field order must stay in step with ReadCentralDirectoryEntry.
std::ostream& ZipFile::WriteCentralDirectory(std::ostream& stream, const ZipDirectoryEntry& entry)
{
    std::string record;
    record.reserve(kCentralDirectoryRecordSize);
    Put32(record, kCentralDirectorySignature);
    Put16(record, entry.versionMadeBy);
    Put16(record, entry.versionNeeded);
    Put16(record, entry.flags);
    Put16(record, entry.compressionMethod);
    Put16(record, entry.lastModTime);
    Put16(record, entry.lastModDate);
    Put32(record, entry.crc32);
    Put32(record, entry.compressedSize);
    Put32(record, entry.uncompressedSize);
    Put16(record, Low16(entry.fileName.size()));
    Put16(record, Low16(entry.extraField.size()));
    Put16(record, Low16(entry.fileComment.size()));
    Put16(record, entry.diskNumberStart);
    Put16(record, entry.internalAttributes);
    Put32(record, entry.externalAttributes);
    Put32(record, entry.localHeaderOffset);
    PutBytes(stream, record);
    PutBytes(stream, entry.fileName);
    PutBytes(stream, entry.extraField);
    PutBytes(stream, entry.fileComment);
    return stream;
}

// Writes a temporary file and renames it over path, so a failure before the rename leaves an
// existing file as it was. Write errors give false, but an exception from Write is passed on once
// the temporary file is removed.
bool ZipFile::WriteToFile(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    // The temporary file goes into the target's own folder because rename cannot cross file
    // systems. A bare file name has no parent path, hence the dot.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Built in steps: GCC 12 warns falsely about a literal added to a temporary string.
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".tmpXXXXXX";
    std::string temp = (folder / hidden).string();
    // mkstemp overwrites the six X in the buffer with the name it chose, so temp holds the real
    // name from here on.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
    {
        VLOG(kChannel, kLogError, "cannot create a temporary file beside ", path, ": ", std::strerror(errno));
        return false;
    }
    // Keep the permissions of the file being replaced; a new file gets 0644.
    struct stat old
    {};
    ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);

    bool written = false;
    try
    {
        // Opens the same file a second time by name. fd stays open for the fsync, which covers the
        // file's data whichever descriptor wrote it, and the stream closes at the end of this
        // block, before that call.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        Write(out);
        out.flush();
        written = static_cast<bool>(out);
    }
    catch (...)
    {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    // The data must be on disk before the rename makes it the file.
    if (written && ::fsync(fd) != 0)
        written = false;
    ::close(fd);
    // The rename runs only after a complete write and replaces the target in one step, so other
    // processes see either the old file or the new one.
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0)
    {
        VLOG(kChannel, kLogError, "cannot write the zip file ", path, ": ", std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// Works in passes: the local headers, the central records, the end record, then the records again
// to load them and their entries to check them. A stream that does not begin with a local header
// gives a warning and changes nothing in the object; a broken structure found later throws.
ZipFile& ZipFile::Read(std::istream& stream, Contents contents)
{
    const bool keepContents = contents == Contents::Held;
    constexpr const char* kLocation = "Veloran::zip::ZipFile::Read";
    const auto noData = [this]() -> ZipFile& {
        VLOG(kChannel, kLogWarning, "there is no data in this zip, or it is corrupted");
        return *this;
    };
    if (!stream)
        return noData();
    stream.seekg(0);
    const std::int64_t size = stream ? StreamSize(stream) : -1;
    // Too short for a signature; returning here avoids the exception the cursor would throw.
    if (size < 4)
        return noData();
    Cursor cursor(stream, static_cast<std::uint64_t>(size), kLocation);
    std::uint32_t signature = cursor.U32("the first signature");
    // An archive without entries starts with its end record, so it too is reported as holding no
    // data.
    if (signature != kLocalHeaderSignature)
        return noData();

    // Each step moves forward by at least a whole header, and every skip is
    // checked against the end, so the scans end on any input.
    while (signature == kLocalHeaderSignature)
    {
        // Passes over version, flags, method, time and date, 2 bytes each, and the 4-byte CRC-32.
        cursor.Skip(14, "a local header");
        const std::uint32_t compressedSize = cursor.U32("a local header");
        cursor.Skip(4, "a local header");
        const std::uint16_t nameLength = cursor.U16("a local header");
        const std::uint16_t extraLength = cursor.U16("a local header");
        // The sum starts in 64 bits because in 32 bits it would wrap for a compressed size close
        // to 4 GiB, and the skip would land too early.
        cursor.Skip(std::uint64_t{nameLength} + extraLength + compressedSize, "a local entry");
        signature = cursor.U32("the signature after a local entry");
    }
    // The signature that ended the loop is already consumed, so the directory began 4 bytes back.
    // After one entry with a 5-byte name and 10 bytes of content the cursor stands at 49 and the
    // directory starts at 45.
    const std::uint64_t centralStart = cursor.Position() - 4;

    while (signature == kCentralDirectorySignature)
    {
        cursor.Skip(24, "a central directory record");
        const std::uint16_t nameLength = cursor.U16("a central directory record");
        const std::uint16_t extraLength = cursor.U16("a central directory record");
        const std::uint16_t commentLength = cursor.U16("a central directory record");
        // The 12 covers the disk number, both attribute fields and the local header offset: 2 + 2
        // + 4 + 4.
        cursor.Skip(std::uint64_t{commentLength} + extraLength + nameLength + 12, "a central directory record");
        signature = cursor.U32("the signature after a central directory record");
    }
    if (signature != kEndOfCentralDirectorySignature)
        Fail("incorrect file format, signature of end dir central in zip file is " + Decimal(signature), kLocation,
             __LINE__);

    const char* kEnd = "the end of central directory record";
    const std::uint16_t disk = cursor.U16(kEnd);
    const std::uint16_t centralDisk = cursor.U16(kEnd);
    if (disk != 0 || centralDisk != 0)
        Fail("We dont support more than one disk, this disk id is " + Decimal(disk) +
                 "the central dir records start on disk " + Decimal(centralDisk),
             kLocation, __LINE__);
    const std::uint16_t recordsOnDisk = cursor.U16(kEnd);
    const std::uint16_t totalRecords = cursor.U16(kEnd);
    if (recordsOnDisk != totalRecords)
        Fail("We dont support more than one disk, this disk id is ", kLocation, __LINE__);
    cursor.U32(kEnd); // the central directory's size: the scan has measured it
    const std::uint32_t centralOffset = cursor.U32(kEnd);
    // A mismatch is logged but not fatal, since the scanned position is the one used from here on.
    if (centralOffset != centralStart)
        VLOG(kChannel, kLogError,
             "the position of the central directory computed by parsing the file and the one using the end "
             "central dir are different");

    stream.clear();
    stream.seekg(static_cast<std::streamoff>(centralStart));
    // The count comes from the end record, not from the scan. If it is too high, the next read
    // meets a wrong signature and throws.
    for (std::uint16_t i = 0; i < recordsOnDisk; ++i)
        mDirectory.push_back(ReadCentralDirectoryEntry(stream));

    // Stored entries cannot hold more bytes than lie before the central
    // directory; this also bounds memory for headers that overlap.
    std::uint64_t contentTotal = 0;
    // Records already in the directory before this call stay in front, so the checks below cover
    // just the ones appended now.
    const std::size_t first = mDirectory.size() - recordsOnDisk;
    for (std::size_t i = first; i < mDirectory.size(); ++i)
    {
        const ZipDirectoryEntry& entry = mDirectory[i];
        contentTotal += entry.compressedSize;
        if (contentTotal > centralStart)
            Fail("incorrect file format, the entries of the zip file hold more bytes than its local headers region",
                 kLocation, __LINE__);
        // A repeated name keeps its first content.
        std::uint64_t offset = 0;
        // Called in both modes because it also checks the header and the CRC-32; when contents are
        // not held it returns an empty string.
        std::string content = ReadLocalHeader(entry, stream, contents, &offset);
        if (keepContents)
            mData.emplace(entry.fileName, std::move(content));
        mLocations.emplace(entry.fileName, ZipEntryLocation{offset, entry.compressedSize});
    }
    return *this;
}

// Reads the record at the stream's current position and leaves the stream right behind it, which
// lets Read call it in a loop without seeking.
ZipDirectoryEntry ZipFile::ReadCentralDirectoryEntry(std::istream& stream)
{
    constexpr const char* kLocation = "Veloran::zip::ZipFile::ReadCentralDirectoryEntry";
    const std::istream::pos_type start = stream.tellg();
    const std::int64_t size = StreamSize(stream);
    if (start == std::istream::pos_type(-1) || size < 0)
        Fail("incorrect file format, the central directory record cannot be read", kLocation, __LINE__);
    Cursor cursor(stream, static_cast<std::uint64_t>(size), kLocation);
    cursor.Seek(static_cast<std::uint64_t>(static_cast<std::streamoff>(start)), "a central directory record");

    const char* kWhat = "a central directory record";
    const std::uint32_t signature = cursor.U32(kWhat);
    if (signature != kCentralDirectorySignature)
        Fail("incorrect file format, signature of dir central in zip file is " + Decimal(signature), kLocation,
             __LINE__);
    ZipDirectoryEntry entry;
    entry.versionMadeBy = cursor.U16(kWhat);
    entry.versionNeeded = cursor.U16(kWhat);
    entry.flags = cursor.U16(kWhat);
    entry.compressionMethod = cursor.U16(kWhat);
    entry.lastModTime = cursor.U16(kWhat);
    entry.lastModDate = cursor.U16(kWhat);
    entry.crc32 = cursor.U32(kWhat);
    entry.compressedSize = cursor.U32(kWhat);
    entry.uncompressedSize = cursor.U32(kWhat);
    const std::uint16_t nameLength = cursor.U16(kWhat);
    const std::uint16_t extraLength = cursor.U16(kWhat);
    const std::uint16_t commentLength = cursor.U16(kWhat);
    entry.diskNumberStart = cursor.U16(kWhat);
    entry.internalAttributes = cursor.U16(kWhat);
    entry.externalAttributes = cursor.U32(kWhat);
    entry.localHeaderOffset = cursor.U32(kWhat);
    entry.fileName = cursor.Bytes(nameLength, "the file name of a central directory record");
    entry.extraField = cursor.Bytes(extraLength, "the extra field of a central directory record");
    entry.fileComment = cursor.Bytes(commentLength, "the file comment of a central directory record");
    return entry;
}

// Compares the local header with its central record, then loads or checks the content. offset may
// be null; otherwise it is set before the CRC-32 check, so it can hold a value even when that
// check throws.
std::string ZipFile::ReadLocalHeader(const ZipDirectoryEntry& entry, std::istream& stream, Contents contents,
                                     std::uint64_t* offset)
{
    constexpr const char* kLocation = kLocalHeaderLocation;
    stream.clear();
    stream.seekg(0);
    const std::int64_t size = StreamSize(stream);
    if (size < 0)
        Fail("incorrect file format, the local header of " + entry.fileName + " cannot be read", kLocation, __LINE__);
    Cursor cursor(stream, static_cast<std::uint64_t>(size), kLocation);
    const char* kWhat = "a local header";
    cursor.Seek(entry.localHeaderOffset, kWhat);
    const std::uint32_t signature = cursor.U32(kWhat);
    if (signature != kLocalHeaderSignature)
        Fail("incorrect file format, signature of local header in zip file is " + Decimal(signature), kLocation,
             __LINE__);
    const std::uint16_t versionNeeded = cursor.U16(kWhat);
    cursor.U16(kWhat); // flags
    const std::uint16_t method = cursor.U16(kWhat);
    cursor.U16(kWhat); // time
    cursor.U16(kWhat); // date
    const std::uint32_t crc = cursor.U32(kWhat);
    const std::uint32_t compressedSize = cursor.U32(kWhat);
    const std::uint32_t uncompressedSize = cursor.U32(kWhat);
    const std::uint16_t nameLength = cursor.U16(kWhat);
    const std::uint16_t extraLength = cursor.U16(kWhat);
    const std::string name = cursor.Bytes(nameLength, "the file name of a local header");
    // The local extra field can differ in length from the central one, so the content's position
    // has to be worked out from this header.
    cursor.Skip(extraLength, "the extra field of a local header");

    // Flags, time and date are not compared, and the version is shown in the message without being
    // a reason to refuse.
    if (crc != entry.crc32 || compressedSize != entry.compressedSize || uncompressedSize != entry.uncompressedSize ||
        method != entry.compressionMethod || name != entry.fileName)
    {
        std::string message = "incorrect local header always " + Decimal(versionNeeded) + "[" +
                              Decimal(entry.versionNeeded) + "]\n" + std::string(284, ' ') +
                              "crc32, compressedsize, uncompressed, compressmethod, filename \n";
        const auto line = [&message](const std::string& local, const std::string& directory) {
            message += local + "[" + directory + "]\n";
        };
        line(Decimal(crc), Decimal(entry.crc32));
        line(Decimal(compressedSize), Decimal(entry.compressedSize));
        line(Decimal(uncompressedSize), Decimal(entry.uncompressedSize));
        line(Decimal(method), Decimal(entry.compressionMethod));
        line(name, entry.fileName);
        Fail(message, kLocation, __LINE__);
    }
    // Only stored entries exist in bundles; other methods would hand back
    // compressed bytes as if they were the content.
    if (method != 0)
        Fail("We dont support compressed entries, the compression method of " + name + " is " + Decimal(method),
             kLocation, __LINE__);
    if (compressedSize != uncompressedSize)
        Fail("incorrect file format, the stored entry " + name + " has a compressed size of " +
                 Decimal(compressedSize) + " and an uncompressed size of " + Decimal(uncompressedSize),
             kLocation, __LINE__);

    // By now this size equals entry.compressedSize, from which the content helpers take their
    // length, so they stay within the range checked here.
    cursor.Need(compressedSize, "the content of an entry");
    const std::uint64_t contentOffset = cursor.Position();
    if (offset != nullptr)
        *offset = contentOffset;
    if (contents == Contents::Held)
        return ReadContent(stream, entry, contentOffset);
    CheckContent(stream, entry, contentOffset);
    return {};
}

// Reads one stored entry directly from the archive, a block at a time. The get area starts empty,
// so the first read has to fetch. The archive buffer is held by reference and must outlive this
// object.
ZipEntryBuffer::ZipEntryBuffer(std::streambuf& archive, const ZipEntryLocation& location)
    : mArchive(archive), mLocation(location), mBlock(kCrcBlock)
{
    setg(mBlock.data(), mBlock.data(), mBlock.data());
}

// mBlockStart is the entry position of the first byte in the get area. With a block starting at
// 65536 and 100 characters taken, the result is 65636.
std::uint64_t ZipEntryBuffer::Position() const
{
    return mBlockStart + static_cast<std::uint64_t>(gptr() - eback());
}

// Runs before each read of the archive, so others may move the archive's position in between. The
// end of the entry counts as a failure, which also lets callers subtract position from the size
// without wrapping.
bool ZipEntryBuffer::SeekArchive(std::uint64_t position)
{
    if (position >= mLocation.mSize)
        return false;
    const auto target = static_cast<off_type>(mLocation.mOffset + position);
    return mArchive.pubseekpos(pos_type(target), std::ios_base::in) == pos_type(target);
}

ZipEntryBuffer::int_type ZipEntryBuffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    const std::uint64_t position = Position();
    if (!SeekArchive(position))
        return traits_type::eof();
    // The request is cut at the end of the entry; otherwise the headers that follow would be
    // returned as content.
    const auto ask = static_cast<std::streamsize>(std::min<std::uint64_t>(mBlock.size(), mLocation.mSize - position));
    const std::streamsize got = mArchive.sgetn(mBlock.data(), ask);
    if (got <= 0)
        return traits_type::eof();
    // The block start and the get area change together and after a successful read, so Position
    // stays right at the end of the entry too.
    mBlockStart = position;
    setg(mBlock.data(), mBlock.data(), mBlock.data() + got);
    return traits_type::to_int_type(*gptr());
}

// Hands out what is buffered, then refills the block if less than a block is still wanted, or else
// reads directly. With 1000 bytes buffered and 66000 wanted, 1000 are copied and the other 65000
// go through refills; with none buffered, the 66000 are requested directly. The count returned is
// short at the end of the entry.
std::streamsize ZipEntryBuffer::xsgetn(char* out, std::streamsize count)
{
    std::streamsize done = 0;
    while (done < count)
    {
        const std::streamsize buffered = egptr() - gptr();
        if (buffered > 0)
        {
            const std::streamsize take = std::min(buffered, count - done);
            std::memcpy(out + done, gptr(), static_cast<std::size_t>(take));
            gbump(static_cast<int>(take));
            done += take;
            continue;
        }
        // A long read goes straight into the caller's memory.
        const std::uint64_t position = Position();
        const auto left = static_cast<std::uint64_t>(count - done);
        if (left < mBlock.size())
        {
            // underflow fills the get area without consuming it; the next round does the copying.
            if (traits_type::eq_int_type(underflow(), traits_type::eof()))
                break;
            continue;
        }
        if (!SeekArchive(position))
            break;
        const std::streamsize got =
            mArchive.sgetn(out + done, static_cast<std::streamsize>(std::min(left, mLocation.mSize - position)));
        if (got <= 0)
            break;
        done += got;
        // These bytes bypassed the block, so the get area is emptied and its start set right
        // behind them, which keeps Position correct.
        mBlockStart = position + static_cast<std::uint64_t>(got);
        setg(mBlock.data(), mBlock.data(), mBlock.data());
    }
    return done;
}

ZipEntryBuffer::pos_type ZipEntryBuffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                 std::ios_base::openmode which)
{
    if ((which & std::ios_base::in) == 0)
        return pos_type(off_type(-1));
    const auto size = static_cast<off_type>(mLocation.mSize);
    const off_type base = direction == std::ios_base::beg   ? 0
                          : direction == std::ios_base::cur ? static_cast<off_type>(Position())
                                                            : size;
    // Written as size - offset because base + offset could overflow for a large offset. With size
    // 100 and base 40, an offset of 60 reaches the end and is accepted, while 61 is refused.
    if ((offset > 0 && base > size - offset) || base + offset < 0)
        return pos_type(off_type(-1));
    const off_type target = base + offset;
    const auto blockStart = static_cast<off_type>(mBlockStart);
    // A target inside the block, its end included, moves just the read pointer, so a tellg or a
    // short step back keeps the buffered data.
    if (target >= blockStart && target <= blockStart + (egptr() - eback()))
    {
        setg(eback(), eback() + (target - blockStart), egptr());
    }
    else
    {
        // Nothing is fetched here: the empty get area makes the next read start at the target.
        mBlockStart = static_cast<std::uint64_t>(target);
        setg(mBlock.data(), mBlock.data(), mBlock.data());
    }
    return pos_type(target);
}

ZipEntryBuffer::pos_type ZipEntryBuffer::seekpos(pos_type position, std::ios_base::openmode which)
{
    // A position of -1, the usual mark of a failed seek, becomes a negative target and is refused.
    return seekoff(off_type(position), std::ios_base::beg, which);
}
} // namespace Veloran::zip
