#pragma once

// Archives made byte by byte, for the tests and the benchmarks of what reads
// them: stored entries laid out as the options say, the layouts a writer
// makes and the ones it never makes.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::Testing::HandmadeZip
{
inline void Put(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A ZIP64 end record's signature and size field, the size as declared.
inline std::string Record(std::uint64_t declaredSize)
{
    std::string record = "PK\x06\x06";
    Put(record, declaredSize, 8);
    return record;
}

// The signature of a data descriptor, and a descriptor's CRC and sizes.
inline std::string Descriptor(std::uint32_t size)
{
    std::string descriptor = "PK\x07\x08";
    Put(descriptor, 0, 4);
    Put(descriptor, size, 4);
    Put(descriptor, size, 4);
    return descriptor;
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
        std::string extra;
        if (layout.zip64Entries)
        {
            Put(extra, 1, 2);
            Put(extra, 16, 2);
            Put(extra, entry.descriptor ? 0 : size, 8);
            Put(extra, entry.descriptor ? 0 : localSize, 8);
        }
        out += "PK\x03\x04";
        Put(out, 45, 2);
        Put(out, entry.descriptor ? 8 : 0, 2);
        Put(out, 0, 2); // stored
        Put(out, 0, 4); // time and date
        Put(out, 0, 4); // CRC
        Put(out, layout.zip64Entries ? kSaturated : entry.descriptor ? 0 : localSize, 4);
        Put(out, layout.zip64Entries ? kSaturated : entry.descriptor ? 0 : size, 4);
        Put(out, entry.name.size(), 2);
        Put(out, extra.size(), 2);
        out += entry.name + extra + entry.data;
        if (entry.descriptor)
            out += Descriptor(static_cast<std::uint32_t>(size));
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
        out += "PK\x01\x02";
        Put(out, 45, 2);
        Put(out, 45, 2);
        Put(out, entry.descriptor ? 8 : 0, 2);
        Put(out, 0, 2);
        Put(out, 0, 4);
        Put(out, 0, 4);
        Put(out, layout.zip64Entries ? kSaturated : entry.data.size(), 4);
        Put(out, layout.zip64Entries ? kSaturated : entry.data.size(), 4);
        Put(out, entry.name.size(), 2);
        Put(out, extra.size(), 2);
        Put(out, 0, 2); // comment
        Put(out, 0, 2); // disk
        Put(out, 0, 2); // internal attributes
        Put(out, 0, 4); // external attributes
        Put(out, layout.zip64Entries ? kSaturated : offsets[i], 4);
        out += entry.name + extra;
    }
    const std::uint64_t directorySize = out.size() - directoryOffset;
    const std::uint64_t entries =
        layout.declaredEntries < 0 ? layout.entries.size() : static_cast<std::uint64_t>(layout.declaredEntries);

    if (layout.zip64End)
    {
        const std::uint64_t recordOffset = out.size();
        out += Record(
            static_cast<std::uint64_t>(44 + static_cast<std::int64_t>(layout.zip64Data.size()) + layout.zip64SizeSkew));
        Put(out, 45, 2);
        Put(out, 45, 2);
        Put(out, 0, 4);
        Put(out, 0, 4);
        Put(out, entries, 8);
        Put(out, entries, 8);
        Put(out, directorySize, 8);
        Put(out, directoryOffset, 8);
        out += layout.zip64Data;
        out += "PK\x06\x07";
        Put(out, 0, 4);
        Put(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(recordOffset) + layout.locatorSkew), 8);
        Put(out, 1, 4);
    }
    out += "PK\x05\x06";
    Put(out, 0, 4);
    Put(out, std::min<std::uint64_t>(entries, 0xFFFF), 2);
    Put(out, std::min<std::uint64_t>(entries, 0xFFFF), 2);
    Put(out, directorySize, 4);
    Put(out, directoryOffset, 4);
    Put(out, layout.comment.size(), 2);
    return out + layout.comment;
}
} // namespace Veloran::Testing::HandmadeZip
