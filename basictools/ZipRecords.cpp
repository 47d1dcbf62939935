#include "basictools/ZipRecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Veloran
{
namespace
{
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kZip64EndSignature = 0x06064B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::uint32_t kDescriptorSignature = 0x08074B50;

constexpr std::uint64_t kEndBytes = 22;
constexpr std::uint64_t kMaxCommentBytes = 0xFFFF;
constexpr std::uint64_t kLocatorBytes = 20;
// A ZIP64 end record's size field counts what follows it: at least its
// fixed part.
constexpr std::uint64_t kZip64HeadBytes = 12;
constexpr std::uint64_t kZip64FixedBytes = 44;
// Poco allocates and copies the extensible data a ZIP64 end record declares.
// Writers put a few bytes there, if any; in a large archive a record found
// in an entry's data could declare gigabytes that do lie after it.
constexpr std::uint64_t kMaxZip64ExtensibleBytes = 1 << 20;
constexpr std::uint64_t kCentralBytes = 46;
constexpr std::uint64_t kLocalBytes = 30;
// A data descriptor with 32-bit or with 64-bit sizes.
constexpr std::size_t kNarrowDescriptorBytes = 16;
constexpr std::size_t kWideDescriptorBytes = 24;
constexpr std::uint64_t kSaturated = 0xFFFFFFFF;
constexpr std::uint16_t kZip64ExtraId = 1;
constexpr std::uint16_t kDescriptorFlag = 8;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

std::uint64_t Little(const unsigned char* bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}
std::uint32_t U32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(Little(bytes, 4));
}
std::uint16_t U16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>(Little(bytes, 2));
}

// The stream read through a window: walking the headers costs few reads.
class Bytes
{
public:
    // Holds the largest thing read at once: an end record with its comment.
    static constexpr std::size_t kWindow = 128 * 1024;

    Bytes(std::istream& in, std::uint64_t total) : mIn(in), mTotal(total) {}
    std::uint64_t Total() const { return mTotal; }

    // The n bytes at offset, valid until the next call; null when the stream
    // holds fewer.
    const unsigned char* At(std::uint64_t offset, std::size_t n)
    {
        if (offset > mTotal || n > mTotal - offset || n > kWindow)
            return nullptr;
        if (offset < mStart || offset + n > mStart + mData.size())
        {
            mData.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, mTotal - offset)));
            mIn.clear();
            mIn.seekg(static_cast<std::streamoff>(offset));
            mIn.read(mData.data(), static_cast<std::streamsize>(mData.size()));
            mData.resize(static_cast<std::size_t>(std::max<std::streamsize>(mIn.gcount(), 0)));
            mStart = offset;
            if (mData.size() < n)
                return nullptr;
        }
        return reinterpret_cast<const unsigned char*>(mData.data()) + (offset - mStart);
    }

private:
    std::istream& mIn;
    const std::uint64_t mTotal;
    std::vector<char> mData;
    std::uint64_t mStart = 0;
};

// Calls visit(offset, bytes, available) for every "PK" that starts in
// [from, to), with at least a wide descriptor's bytes from there where the
// stream has them. False when the stream cannot be read or visit answers
// false.
template <class Visit>
bool ForEachPK(Bytes& bytes, std::uint64_t from, std::uint64_t to, Visit visit)
{
    constexpr std::size_t kPeek = kWideDescriptorBytes;
    const std::uint64_t total = bytes.Total();
    to = std::min(to, total);
    for (std::uint64_t chunk = from; chunk < to;)
    {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(Bytes::kWindow, total - chunk));
        const unsigned char* data = bytes.At(chunk, length);
        if (data == nullptr)
            return false;
        // Only positions whose peek lies in this window, unless it is the last.
        const std::uint64_t limit = std::min(to, chunk + length == total ? total : chunk + length - kPeek);
        const auto end = static_cast<std::size_t>(limit - chunk);
        for (std::size_t i = 0; i < end; ++i)
        {
            const void* p = std::memchr(data + i, 'P', end - i);
            if (p == nullptr)
                break;
            i = static_cast<std::size_t>(static_cast<const unsigned char*>(p) - data);
            if (i + 1 < length && data[i + 1] == 'K' && !visit(chunk + i, data + i, length - i))
                return false;
        }
        chunk = limit;
    }
    return true;
}

// The sizes (and the local header's offset) that a ZIP64 extra field holds
// for the fields saturated in the header, in the format's order. Poco walks
// the extra fields as done here: past a ZIP64 field by the values it read
// from it, not by its length, and it reads every ZIP64 field it meets into
// the values still saturated (a value of 4 GiB or more stays saturated). So
// a second ZIP64 field can give Poco other values than the first gives
// here: false then, as when a field runs past the extra data or lacks a
// value.
bool ReadZip64Extra(const unsigned char* extra, std::size_t length, std::uint64_t& uncompressed,
                    std::uint64_t& compressed, std::uint64_t* offset)
{
    bool read = false;
    for (std::size_t at = 0; at + 4 <= length;)
    {
        const std::uint16_t id = U16(extra + at);
        const std::size_t size = U16(extra + at + 2);
        if (at + 4 + size > length)
            return false;
        if (id != kZip64ExtraId)
        {
            at += 4 + size;
            continue;
        }
        if (read)
            return false;
        read = true;
        at += 4;
        const std::size_t fieldEnd = at + size;
        for (std::uint64_t* value : {&uncompressed, &compressed, offset})
        {
            if (value == nullptr || *value != kSaturated)
                continue;
            if (fieldEnd - at < 8)
                return false;
            *value = Little(extra + at, 8);
            at += 8;
        }
    }
    return read;
}

// Whether Poco reads the descriptor of an entry with 64-bit sizes: when the
// extra fields of its local header, walked from the first, hold a ZIP64 one
// (whatever its length says).
bool HasZip64Field(const unsigned char* extra, std::size_t length)
{
    for (std::size_t at = 0; at + 4 <= length; at += 4 + U16(extra + at + 2))
    {
        if (U16(extra + at) == kZip64ExtraId)
            return true;
    }
    return false;
}

// Whether the bytes at p (available of them) are a descriptor that ends
// entry data of `length` bytes for Poco, at the width it reads: a 64-bit
// size must match whole. A 32-bit one matches by its low bits here, more
// often than Poco matches it: what looks for an earlier end finds at least
// what Poco finds.
bool EndsEntry(const unsigned char* p, std::size_t available, bool wide, std::uint64_t length)
{
    if (available < (wide ? kWideDescriptorBytes : kNarrowDescriptorBytes) || U32(p) != kDescriptorSignature)
        return false;
    return wide ? Little(p + 8, 8) == length : U32(p + 8) == static_cast<std::uint32_t>(length);
}

// Whether a ZIP64 end record whose size field declares `size` bytes may be
// read when `room` bytes follow that field.
bool Zip64RecordFits(std::uint64_t size, std::uint64_t room)
{
    return size >= kZip64FixedBytes && size <= room && size - kZip64FixedBytes <= kMaxZip64ExtensibleBytes;
}

// The end of an archive as a zip reader finds it.
struct End
{
    std::uint64_t entries = 0;
    std::uint64_t directoryOffset = 0;
    std::uint64_t directorySize = 0;
    // Where the directory ends: at the ZIP64 end record, or the end record.
    std::uint64_t directoryLimit = 0;
    bool zip64 = false;
    // Where the ZIP64 end record ends, and its locator starts.
    std::uint64_t zip64End = 0;
    std::uint64_t locatorAt = 0;
};

ZipCheck FindEnd(Bytes& bytes, End& end)
{
    const std::uint64_t total = bytes.Total();
    if (total < kEndBytes)
        return ZipCheck::NoEnd;
    const std::uint64_t tail = std::min(total, kEndBytes + kMaxCommentBytes);
    const unsigned char* data = bytes.At(total - tail, static_cast<std::size_t>(tail));
    if (data == nullptr)
        return ZipCheck::NoEnd;
    // The last record whose comment reaches the end of the stream.
    std::uint64_t pos = tail - kEndBytes + 1;
    while (pos-- > 0)
    {
        if (U32(data + pos) == kEndSignature && pos + kEndBytes + U16(data + pos + 20) == tail)
            break;
    }
    if (pos > tail)
        return ZipCheck::NoEnd;
    const unsigned char* record = data + pos;
    const std::uint64_t endAt = total - tail + pos;
    end.entries = U16(record + 10);
    end.directorySize = U32(record + 12);
    end.directoryOffset = U32(record + 16);
    end.directoryLimit = endAt;

    const unsigned char* locator = endAt >= kLocatorBytes ? bytes.At(endAt - kLocatorBytes, kLocatorBytes) : nullptr;
    if (locator == nullptr || U32(locator) != kZip64LocatorSignature)
        return ZipCheck::Readable;
    end.zip64 = true;
    end.locatorAt = endAt - kLocatorBytes;
    constexpr std::uint64_t kRecordBytes = kZip64HeadBytes + kZip64FixedBytes;
    const auto recordAt = [&](std::uint64_t at) -> const unsigned char* {
        if (at > end.locatorAt || end.locatorAt - at < kRecordBytes)
            return nullptr;
        const unsigned char* record = bytes.At(at, static_cast<std::size_t>(kRecordBytes));
        return record != nullptr && U32(record) == kZip64EndSignature ? record : nullptr;
    };
    // Where the locator says; an archive behind bytes put before it without
    // its offsets moved has it just before the locator, where zip readers
    // look then.
    std::uint64_t at = Little(locator + 8, 8);
    const unsigned char* zip64 = recordAt(at);
    if (zip64 == nullptr && end.locatorAt >= kRecordBytes)
    {
        at = end.locatorAt - kRecordBytes;
        zip64 = recordAt(at);
    }
    if (zip64 == nullptr)
        return ZipCheck::Zip64DoesNotFit;
    const std::uint64_t size = Little(zip64 + 4, 8);
    if (!Zip64RecordFits(size, end.locatorAt - at - kZip64HeadBytes))
        return ZipCheck::Zip64DoesNotFit;
    end.entries = Little(zip64 + 32, 8);
    end.directorySize = Little(zip64 + 40, 8);
    end.directoryOffset = Little(zip64 + 48, 8);
    end.directoryLimit = at;
    end.zip64End = at + kZip64HeadBytes + size;
    return ZipCheck::Readable;
}

// Poco finds the end of an entry whose sizes follow its data at the first
// descriptor signature followed by the size of the bytes before it.
bool HasEarlierDescriptor(Bytes& bytes, std::uint64_t data, std::uint64_t compressed, bool wide)
{
    bool found = false;
    const bool read =
        ForEachPK(bytes, data, data + compressed, [&](std::uint64_t at, const unsigned char* p, std::size_t available) {
            found = EndsEntry(p, available, wide, at - data);
            return !found;
        });
    return found || !read;
}

// A directory record: where its entry's local header is, its sizes, and
// where its name is.
struct Record
{
    std::uint64_t offset;
    std::uint64_t compressed;
    std::uint64_t uncompressed;
    std::uint64_t nameAt;
    std::uint16_t nameBytes;
};

// The directory's records, read up to its end record; false when they do not
// fill the directory exactly.
bool ReadDirectory(Bytes& bytes, const End& end, std::vector<Record>& placed)
{
    if (end.directoryOffset > end.directoryLimit || end.directorySize != end.directoryLimit - end.directoryOffset ||
        end.entries > end.directorySize / kCentralBytes)
        return false;
    placed.reserve(static_cast<std::size_t>(end.entries));
    std::uint64_t at = end.directoryOffset;
    for (std::uint64_t i = 0; i < end.entries; ++i)
    {
        const unsigned char* record = bytes.At(at, kCentralBytes);
        if (record == nullptr || U32(record) != kCentralSignature)
            return false;
        const std::uint16_t nameBytes = U16(record + 28);
        const std::uint16_t extraBytes = U16(record + 30);
        std::uint64_t compressed = U32(record + 20);
        std::uint64_t uncompressed = U32(record + 24);
        std::uint64_t offset = U32(record + 42);
        const std::uint64_t recordEnd = at + kCentralBytes + nameBytes + extraBytes + U16(record + 32);
        if (recordEnd > end.directoryLimit)
            return false;
        if (compressed == kSaturated || uncompressed == kSaturated || offset == kSaturated)
        {
            const unsigned char* extra = bytes.At(at + kCentralBytes + nameBytes, extraBytes);
            if (extra == nullptr || !ReadZip64Extra(extra, extraBytes, uncompressed, compressed, &offset))
                return false;
        }
        placed.push_back({offset, compressed, uncompressed, at + kCentralBytes, nameBytes});
        at = recordEnd;
    }
    return at == end.directoryLimit;
}

// Whether Poco's walk meets the first entry at `first`: at the first byte,
// or past bytes put before it (a stub) that it passes by. It reads four
// bytes as a header there (so fewer lose the first entry, and "PK" there
// may be one), then looks for the next local, central, end or descriptor
// signature: the stub must hold none.
bool ReachesFirstEntry(Bytes& bytes, std::uint64_t first)
{
    if (first == 0)
        return true;
    const unsigned char* start = bytes.At(0, 2);
    if (first < 4 || start == nullptr || (start[0] == 'P' && start[1] == 'K'))
        return false;
    bool passed = true;
    const bool read = ForEachPK(bytes, 0, first, [&](std::uint64_t, const unsigned char* p, std::size_t available) {
        const std::uint32_t signature = available < 4 ? 0 : U32(p);
        passed = signature != kLocalSignature && signature != kCentralSignature && signature != kEndSignature &&
                 signature != kDescriptorSignature;
        return passed;
    });
    return read && passed;
}

// Whether the entries, the directory (its records read) and the end records
// lie one after another as the directory says, the entries from the first
// byte or from the end of a stub Poco passes by (in any order of the
// directory): a reader that walks the archive from its first byte then
// meets exactly these, each under the name the directory gives it (the
// reader places its headers by their names).
bool FollowsItsDirectory(Bytes& bytes, Bytes& local, const End& end, const std::vector<Record>& directory)
{
    if (end.zip64 && end.zip64End != end.locatorAt)
        return false;
    std::vector<const Record*> placed;
    placed.reserve(directory.size());
    for (const Record& entry : directory)
        placed.push_back(&entry);
    std::sort(placed.begin(), placed.end(), [](const Record* a, const Record* b) { return a->offset < b->offset; });
    // Where the reader reads the next header: right after the previous
    // entry's data or descriptor, read at the width it reads it.
    std::uint64_t next = placed.empty() ? 0 : placed.front()->offset;
    if (!ReachesFirstEntry(local, next))
        return false;
    for (const Record* entry : placed)
    {
        if (entry->offset != next)
            return false;
        const unsigned char* header = local.At(entry->offset, kLocalBytes);
        if (header == nullptr || U32(header) != kLocalSignature)
            return false;
        const std::uint16_t flags = U16(header + 6);
        const std::uint16_t method = U16(header + 8);
        std::uint64_t localCompressed = U32(header + 18);
        std::uint64_t localUncompressed = U32(header + 22);
        const std::uint64_t localName = U16(header + 26);
        const std::uint16_t localExtra = U16(header + 28);
        const std::uint64_t data = entry->offset + kLocalBytes + localName + localExtra;
        const std::uint64_t compressed = entry->compressed;
        if (data > end.directoryOffset || compressed > end.directoryOffset - data || localName != entry->nameBytes)
            return false;
        const unsigned char* name = local.At(entry->offset + kLocalBytes, entry->nameBytes);
        const unsigned char* listed = bytes.At(entry->nameAt, entry->nameBytes);
        if (name == nullptr || listed == nullptr || std::memcmp(name, listed, entry->nameBytes) != 0)
            return false;
        const unsigned char* extra =
            localExtra == 0 ? nullptr : local.At(entry->offset + kLocalBytes + localName, localExtra);
        if (localExtra != 0 && extra == nullptr)
            return false;
        // Poco looks for the sizes after the data of stored and deflated
        // entries only.
        if ((flags & kDescriptorFlag) == 0 || (method != kStored && method != kDeflated))
        {
            // The reader skips the data by the local header's size.
            if ((localCompressed == kSaturated || localUncompressed == kSaturated) &&
                !ReadZip64Extra(extra, localExtra, localUncompressed, localCompressed, nullptr))
                return false;
            if (localCompressed != compressed)
                return false;
            next = data + compressed;
            continue;
        }
        const bool wide = HasZip64Field(extra, localExtra);
        // Past 4 GiB Poco may take either width; a 32-bit size that its sum
        // with the signature's length overflows does not match for it.
        if (!wide && (entry->offset >= kSaturated || compressed >= kSaturated - 4))
            return false;
        const std::size_t width = wide ? kWideDescriptorBytes : kNarrowDescriptorBytes;
        if (HasEarlierDescriptor(local, data, compressed, wide))
            return false;
        const unsigned char* descriptor = local.At(data + compressed, width);
        if (descriptor == nullptr || !EndsEntry(descriptor, width, wide, compressed))
            return false;
        next = data + compressed + width;
    }
    return end.directoryOffset == next;
}

// For an archive laid out otherwise: every "PK\x06\x06" in it must fit, and
// every local or central header signature may be an entry the reader keeps.
ZipCheck CheckEverySignature(Bytes& bytes, std::uint64_t maxEntries)
{
    const std::uint64_t total = bytes.Total();
    bool fits = true;
    std::uint64_t locals = 0;
    std::uint64_t centrals = 0;
    const bool read = ForEachPK(bytes, 0, total, [&](std::uint64_t at, const unsigned char* p, std::size_t available) {
        if (available < 4)
            return true;
        const std::uint32_t signature = U32(p);
        if (signature == kZip64EndSignature)
        {
            const std::uint64_t size = available < kZip64HeadBytes ? 0 : Little(p + 4, 8);
            fits = Zip64RecordFits(size, total - at - kZip64HeadBytes);
        }
        else if (signature == kLocalSignature)
            ++locals;
        else if (signature == kCentralSignature)
            ++centrals;
        return fits;
    });
    if (!read && fits)
        return ZipCheck::NoEnd;
    if (!fits)
        return ZipCheck::Zip64DoesNotFit;
    return std::max(locals, centrals) > maxEntries ? ZipCheck::TooManyEntries : ZipCheck::Readable;
}
} // namespace

ZipCheck CheckZipArchive(std::istream& in, std::uint64_t maxEntries, ZipLayout* layout)
{
    if (layout != nullptr)
        *layout = {};
    in.clear();
    const std::streampos start = in.tellg();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    ZipCheck result = ZipCheck::NoEnd;
    if (size >= 0)
    {
        Bytes directory(in, static_cast<std::uint64_t>(size));
        Bytes local(in, static_cast<std::uint64_t>(size));
        End end;
        result = FindEnd(directory, end);
        if (result == ZipCheck::Readable)
        {
            std::vector<Record> records;
            if (end.entries > maxEntries)
                result = ZipCheck::TooManyEntries;
            else
            {
                const bool read = ReadDirectory(directory, end, records);
                if (!read)
                    records.clear();
                const bool follows = read && FollowsItsDirectory(directory, local, end, records);
                if (!follows)
                    result = CheckEverySignature(local, maxEntries);
                if (layout != nullptr && result == ZipCheck::Readable)
                {
                    layout->followsDirectory = follows;
                    layout->directory.reserve(records.size());
                    for (const Record& record : records)
                    {
                        const unsigned char* name = directory.At(record.nameAt, record.nameBytes);
                        layout->directory.push_back({std::string(reinterpret_cast<const char*>(name), record.nameBytes),
                                                     record.offset, record.compressed, record.uncompressed});
                    }
                }
            }
        }
    }
    in.clear();
    in.seekg(start);
    return result;
}

std::string DescribeZipCheck(ZipCheck check, std::uint64_t maxEntries)
{
    switch (check)
    {
    case ZipCheck::Readable:
        return {};
    case ZipCheck::NoEnd:
        return "not a ZIP archive, or one cut short (no end of its directory)";
    case ZipCheck::Zip64DoesNotFit:
        return "the archive is damaged: a ZIP64 end record runs past its end";
    case ZipCheck::TooManyEntries:
        return "the archive holds more than " + std::to_string(maxEntries) + " entries";
    }
    return {};
}
} // namespace Veloran
