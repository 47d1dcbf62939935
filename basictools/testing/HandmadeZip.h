#pragma once

// Archives made byte by byte, for the tests and the benchmarks of what reads
// them: stored entries laid out as the options say, the layouts a writer
// makes and the ones it never makes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace Veloran::Testing::HandmadeZip
{
inline void Put(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::uint32_t Crc32(const std::string& data)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : data)
    {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A ZIP64 end record's signature and size field, the size as declared.
inline std::string Record(std::uint64_t declaredSize)
{
    std::string record = "PK\x06\x06";
    Put(record, declaredSize, 8);
    return record;
}

// The signature of a data descriptor, and a descriptor's CRC and 32-bit
// sizes (or 64-bit ones, as a writer puts them after a ZIP64 extra field).
inline std::string Descriptor(std::uint32_t compressed, std::uint32_t uncompressed)
{
    std::string descriptor = "PK\x07\x08";
    Put(descriptor, 0, 4);
    Put(descriptor, compressed, 4);
    Put(descriptor, uncompressed, 4);
    return descriptor;
}
inline std::string Descriptor(std::uint32_t size)
{
    return Descriptor(size, size);
}
inline std::string WideDescriptor(std::uint64_t compressed, std::uint64_t uncompressed)
{
    std::string descriptor = "PK\x07\x08";
    Put(descriptor, 0, 4);
    Put(descriptor, compressed, 8);
    Put(descriptor, uncompressed, 8);
    return descriptor;
}

// A ZIP64 extra field of two sizes, as a writer that cannot seek puts it in
// a local header: zeros.
inline std::string Zip64SizesField(std::uint64_t uncompressed = 0, std::uint64_t compressed = 0)
{
    std::string field;
    Put(field, 1, 2);
    Put(field, 16, 2);
    Put(field, uncompressed, 8);
    Put(field, compressed, 8);
    return field;
}

// The fields a local header and a directory record share, from the version
// needed on.
inline void PutEntryFields(std::string& out, std::uint16_t flags, std::uint16_t method, std::uint32_t crc,
                           std::uint32_t compressed, std::uint32_t uncompressed, const std::string& name,
                           const std::string& extra)
{
    Put(out, 45, 2);
    Put(out, flags, 2);
    Put(out, method, 2);
    Put(out, 0, 4); // time and date
    Put(out, crc, 4);
    Put(out, compressed, 4);
    Put(out, uncompressed, 4);
    Put(out, name.size(), 2);
    Put(out, extra.size(), 2);
}

// A local header of an entry, and its directory record.
inline std::string LocalHeader(const std::string& name, std::uint16_t flags, std::uint32_t compressed,
                               std::uint32_t uncompressed, const std::string& extra = {}, std::uint32_t crc = 0,
                               std::uint16_t method = 0)
{
    std::string out = "PK\x03\x04";
    PutEntryFields(out, flags, method, crc, compressed, uncompressed, name, extra);
    return out + name + extra;
}
inline std::string CentralHeader(const std::string& name, std::uint16_t flags, std::uint32_t compressed,
                                 std::uint32_t uncompressed, std::uint32_t offset, const std::string& extra = {},
                                 std::uint32_t crc = 0, std::uint16_t method = 0)
{
    std::string out = "PK\x01\x02";
    Put(out, 45, 2); // made by
    PutEntryFields(out, flags, method, crc, compressed, uncompressed, name, extra);
    Put(out, 0, 2); // comment
    Put(out, 0, 2); // disk
    Put(out, 0, 2); // internal attributes
    Put(out, 0, 4); // external attributes
    Put(out, offset, 4);
    return out + name + extra;
}
inline std::string EndRecord(std::uint64_t entries, std::uint64_t directorySize, std::uint64_t directoryOffset,
                             const std::string& comment = {})
{
    std::string out = "PK\x05\x06";
    Put(out, 0, 4);
    Put(out, std::min<std::uint64_t>(entries, 0xFFFF), 2);
    Put(out, std::min<std::uint64_t>(entries, 0xFFFF), 2);
    Put(out, directorySize, 4);
    Put(out, directoryOffset, 4);
    Put(out, comment.size(), 2);
    return out + comment;
}

// A ZIP64 end record that declares `declaredSize`, followed by `data` and by
// its locator, for a record written at recordOffset.
inline std::string Zip64End(std::uint64_t declaredSize, std::uint64_t entries, std::uint64_t directorySize,
                            std::uint64_t directoryOffset, const std::string& data, std::uint64_t recordOffset,
                            std::int64_t locatorSkew = 0)
{
    std::string out = Record(declaredSize);
    Put(out, 45, 2);
    Put(out, 45, 2);
    Put(out, 0, 4);
    Put(out, 0, 4);
    Put(out, entries, 8);
    Put(out, entries, 8);
    Put(out, directorySize, 8);
    Put(out, directoryOffset, 8);
    out += data;
    out += "PK\x06\x07";
    Put(out, 0, 4);
    Put(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(recordOffset) + locatorSkew), 8);
    Put(out, 1, 4);
    return out;
}

struct Entry
{
    std::string name;
    std::string data;
    // Sizes after the data (flag 8), as a writer that cannot seek puts them.
    bool descriptor = false;
};

// An archive of stored entries, laid out as the options say.
struct Layout
{
    std::vector<Entry> entries;
    // Entries with their sizes and offsets in ZIP64 extra fields.
    bool zip64Entries = false;
    // A ZIP64 end record and its locator before the end record.
    bool zip64End = false;
    // What the ZIP64 end record's size field declares beyond its fixed part,
    // and the bytes that really follow that part.
    std::int64_t zip64SizeSkew = 0;
    std::string zip64Data;
    // Added to the offset the locator gives.
    std::int64_t locatorSkew = 0;
    // Bytes between the last entry and the directory, and before the first entry.
    std::string gap;
    std::string prefix;
    // The directory lists the entries last first.
    bool reversedDirectory = false;
    // Added to the compressed size of the first entry's local header.
    std::int64_t localSizeSkew = 0;
    // The entry count the end records declare; the real one when negative.
    std::int64_t declaredEntries = -1;
    std::string comment;
    // The entries' CRCs in their headers (zero otherwise).
    bool crcs = false;
};

inline std::string Build(const Layout& layout)
{
    constexpr std::uint64_t kSaturated = 0xFFFFFFFF;
    std::string out = layout.prefix;
    std::vector<std::uint64_t> offsets;
    for (std::size_t i = 0; i < layout.entries.size(); ++i)
    {
        const Entry& entry = layout.entries[i];
        offsets.push_back(out.size());
        const std::uint64_t size = entry.data.size();
        const std::uint64_t localSize =
            static_cast<std::uint64_t>(static_cast<std::int64_t>(size) + (i == 0 ? layout.localSizeSkew : 0));
        const std::string extra = layout.zip64Entries
                                      ? Zip64SizesField(entry.descriptor ? 0 : size, entry.descriptor ? 0 : localSize)
                                      : std::string();
        const auto inHeader = [&](std::uint64_t value) {
            return static_cast<std::uint32_t>(layout.zip64Entries ? kSaturated : entry.descriptor ? 0 : value);
        };
        const std::uint32_t crc = layout.crcs ? Crc32(entry.data) : 0;
        out += LocalHeader(entry.name, entry.descriptor ? 8 : 0, inHeader(localSize), inHeader(size), extra,
                           entry.descriptor ? 0 : crc) +
               entry.data;
        // A reader takes 64-bit sizes after a ZIP64 extra field.
        if (entry.descriptor)
            out += layout.zip64Entries ? WideDescriptor(size, size) : Descriptor(static_cast<std::uint32_t>(size));
    }
    out += layout.gap;

    const std::uint64_t directoryOffset = out.size();
    std::vector<std::size_t> order(layout.entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (layout.reversedDirectory)
        std::reverse(order.begin(), order.end());
    for (const std::size_t i : order)
    {
        const Entry& entry = layout.entries[i];
        std::string extra;
        if (layout.zip64Entries)
        {
            Put(extra, 1, 2);
            Put(extra, 24, 2);
            Put(extra, entry.data.size(), 8);
            Put(extra, entry.data.size(), 8);
            Put(extra, offsets[i], 8);
        }
        const auto inRecord = [&](std::uint64_t value) {
            return static_cast<std::uint32_t>(layout.zip64Entries ? kSaturated : value);
        };
        out += CentralHeader(entry.name, entry.descriptor ? 8 : 0, inRecord(entry.data.size()),
                             inRecord(entry.data.size()), inRecord(offsets[i]), extra,
                             layout.crcs ? Crc32(entry.data) : 0);
    }
    const std::uint64_t directorySize = out.size() - directoryOffset;
    const std::uint64_t entries =
        layout.declaredEntries < 0 ? layout.entries.size() : static_cast<std::uint64_t>(layout.declaredEntries);

    if (layout.zip64End)
        out += Zip64End(
            static_cast<std::uint64_t>(44 + static_cast<std::int64_t>(layout.zip64Data.size()) + layout.zip64SizeSkew),
            entries, directorySize, directoryOffset, layout.zip64Data, out.size(), layout.locatorSkew);
    return out + EndRecord(entries, directorySize, directoryOffset, layout.comment);
}

// The entries' bytes, then their directory and its end record.
inline std::string WithDirectory(const std::string& entries, const std::string& directory, std::uint64_t count)
{
    return entries + directory + EndRecord(count, directory.size(), entries.size());
}

// An archive whose bytes are mostly a hole: its pieces at their offsets,
// zeros between them, `size` bytes in all. Written as a sparse file it costs
// no disk.
struct SparseArchive
{
    std::vector<std::pair<std::uint64_t, std::string>> pieces;
    std::uint64_t size = 0;
};

inline bool WriteSparse(const std::string& path, const SparseArchive& archive)
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const auto& [offset, bytes] : archive.pieces)
        {
            out.seekp(static_cast<std::streamoff>(offset));
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        if (!out)
            return false;
    }
    std::error_code error;
    std::filesystem::resize_file(path, archive.size, error);
    return !error;
}

// Archives made to lead a reader that walks them from the first byte away
// from their directory: each misreads where the first entry's sizes end,
// then meets what hides behind. A record there declares 8 GiB.
namespace Forged
{
inline std::string Record8GiB()
{
    return Record(8ull << 30) + std::string(44, 'x');
}

// A 32-bit descriptor behind a ZIP64 extra field: the reader takes 24 bytes
// and goes on 8 bytes into the next header, past which it finds a local
// header hidden in that entry's name, whose data is the next entry's:
// `behind`.
inline std::string NarrowDescriptorAfterZip64Field(const std::string& behind)
{
    std::string out = LocalHeader("a", 8, 0, 0, Zip64SizesField()) + "alpha" + Descriptor(5, 0);
    const std::uint64_t second = out.size();
    const std::string name = "b" + LocalHeader("z", 0, 0, 0);
    const auto size = static_cast<std::uint32_t>(behind.size());
    out += LocalHeader(name, 0, size, size) + behind;
    return WithDirectory(out, CentralHeader("a", 8, 5, 5, 0) + CentralHeader(name, 0, size, size, second), 2);
}

// The same, a record behind.
inline std::string RecordAfterNarrowDescriptor()
{
    return NarrowDescriptorAfterZip64Field(Record8GiB());
}

// A 64-bit descriptor without a ZIP64 extra field: the reader takes 16
// bytes, then finds an end record in the descriptor's last bytes whose
// comment runs into the next entry's data, a record.
inline std::string RecordAfterWideDescriptor()
{
    std::string out = LocalHeader("a", 8, 0, 0) + "alpha";
    out += "PK\x07\x08";
    Put(out, 0, 4);
    Put(out, 5, 8);
    out += "JJJJPK\x05\x06";
    const std::uint64_t second = out.size();
    // The comment length of that end record is the top of the next header's
    // CRC: it ends where that entry's data starts, 13 bytes further.
    const std::uint32_t crc = 13u << 16;
    const std::string record = Record8GiB();
    const auto size = static_cast<std::uint32_t>(record.size());
    out += LocalHeader("b", 0, size, size, {}, crc) + record;
    return WithDirectory(out, CentralHeader("a", 8, 5, 5, 0) + CentralHeader("b", 0, size, size, second, {}, crc), 2);
}

// A 64-bit descriptor whose size has its upper half set: the reader passes
// it by and ends the entry at a descriptor hidden in the next entry's name,
// followed there by a local header whose data is a record.
inline std::string RecordAfterSizeBeyond4GiB()
{
    const std::string header = LocalHeader("a", 8, 0, 0, Zip64SizesField());
    std::string out = header + "alpha" + WideDescriptor(5 | (1ull << 32), 5);
    const std::uint64_t second = out.size();
    const std::uint64_t hidden = second + 30 + 1;
    const std::string name = "b" + WideDescriptor(hidden - header.size(), 0) + LocalHeader("z", 0, 0, 0);
    const std::string record = Record8GiB();
    const auto size = static_cast<std::uint32_t>(record.size());
    out += LocalHeader(name, 0, size, size) + record;
    return WithDirectory(out, CentralHeader("a", 8, 5, 5, 0) + CentralHeader(name, 0, size, size, second), 2);
}

// Two entries declared, `count` empty local headers read.
inline std::string HeadersAfterNarrowDescriptor(std::size_t count)
{
    std::string headers;
    headers.reserve(count * 37);
    for (std::size_t i = 0; i < count; ++i)
    {
        std::string name = std::to_string(i);
        headers += LocalHeader("e" + std::string(6 - std::min<std::size_t>(6, name.size()), '0') + name, 0, 0, 0);
    }
    return NarrowDescriptorAfterZip64Field(headers);
}
// An archive of one entry, `listed`, whose directory the end record
// describes, and before that directory a local header and a directory
// record of another, `hidden`: zip tools do not list it, a reader that walks
// the archive meets both.
inline std::string UncountedEntry(const std::string& listed, const std::string& listedData, const std::string& hidden,
                                  const std::string& hiddenData)
{
    const auto size = [](const std::string& data) { return static_cast<std::uint32_t>(data.size()); };
    const std::string first =
        LocalHeader(listed, 0, size(listedData), size(listedData), {}, Crc32(listedData)) + listedData;
    const std::string entries =
        first + LocalHeader(hidden, 0, size(hiddenData), size(hiddenData), {}, Crc32(hiddenData)) + hiddenData +
        CentralHeader(hidden, 0, size(hiddenData), size(hiddenData), size(first), {}, Crc32(hiddenData));
    return WithDirectory(entries,
                         CentralHeader(listed, 0, size(listedData), size(listedData), 0, {}, Crc32(listedData)), 1);
}

// A stored entry of 4 GiB and more whose local header holds two ZIP64
// fields: its size, then 1,000. Poco reads both, the first leaving the
// 32-bit size saturated, so it takes 1,000 and meets at data + 1,000 a
// record declaring 3 GiB, which does lie in the archive.
inline SparseArchive TwoZip64FieldsInALargeEntry()
{
    constexpr std::uint32_t kSaturated = 0xFFFFFFFF;
    const std::uint64_t size = (4ull << 30) + 4096;
    const std::string name = "big.bin";
    SparseArchive archive;
    const std::string local =
        LocalHeader(name, 0, kSaturated, kSaturated, Zip64SizesField(size, size) + Zip64SizesField(1000, 1000));
    archive.pieces.push_back({0, local});
    archive.pieces.push_back({local.size() + 1000, Record(3ull << 30) + std::string(44, 'x')});
    const std::uint64_t directoryOffset = local.size() + size;
    const std::string directory = CentralHeader(name, 0, kSaturated, kSaturated, 0, Zip64SizesField(size, size));
    const std::string end = directory +
                            Zip64End(44, 1, directory.size(), directoryOffset, {}, directoryOffset + directory.size()) +
                            EndRecord(1, directory.size(), kSaturated);
    archive.pieces.push_back({directoryOffset, end});
    archive.size = directoryOffset + end.size();
    return archive;
}
} // namespace Forged
} // namespace Veloran::Testing::HandmadeZip
