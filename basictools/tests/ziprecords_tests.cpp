#include "basictools/ZipRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Veloran::ZipCheck;

void Put(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A ZIP64 end record's signature and size field, the size as declared.
std::string Record(std::uint64_t declaredSize)
{
    std::string record = "PK\x06\x06";
    Put(record, declaredSize, 8);
    return record;
}

// The signature of a data descriptor, and a descriptor's CRC and sizes.
std::string Descriptor(std::uint32_t size)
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

std::string Build(const Layout& layout)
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

// Where a stray record can come from: an entry's data, chance or made.
const std::string kPetabytes = Record(0x0606060606060606ull) + std::string(44, 'x');

std::vector<Entry> ThreeEntries(const std::string& middle, bool descriptor = false)
{
    return {{"a.txt", "alpha", descriptor}, {"b.bin", "bb" + middle + "bb", descriptor}, {"c/", "", false}};
}

TEST(ZipRecords, OnlyTheRecordsAReaderMeetsMustFit)
{
    const std::size_t window = 128 * 1024;
    const auto layout = [](std::vector<Entry> entries) {
        Layout l;
        l.entries = std::move(entries);
        return l;
    };
    struct Case
    {
        const char* what;
        std::string bytes;
        ZipCheck check;
    };
    std::vector<Case> cases = {
        {"an archive without entries", Build(layout({})), ZipCheck::Readable},
        {"stored entries", Build(layout(ThreeEntries("plain"))), ZipCheck::Readable},
        {"an entry's data holding a ZIP64 end record of petabytes", Build(layout(ThreeEntries(kPetabytes))),
         ZipCheck::Readable},
        {"the same in entries whose sizes follow their data", Build(layout(ThreeEntries(kPetabytes, true))),
         ZipCheck::Readable},
        {"the same across a read window", Build(layout(ThreeEntries(std::string(window - 40, 'a') + kPetabytes))),
         ZipCheck::Readable},
        {"a descriptor signature in an entry's data with another size",
         Build(layout(ThreeEntries(Descriptor(7) + kPetabytes, true))), ZipCheck::Readable},
        {"a descriptor signature in an entry's data followed by its size, then a forged record",
         Build(layout(ThreeEntries(Descriptor(2) + kPetabytes, true))), ZipCheck::Zip64DoesNotFit},
        {"an entry that is itself a ZIP64 archive with a forged record", Build(layout(ThreeEntries(Build([] {
             Layout inner;
             inner.entries = {{"x", "x"}};
             inner.zip64End = true;
             inner.zip64SizeSkew = 1 << 30;
             return inner;
         }())))),
         ZipCheck::Readable},
        {"not an archive", std::string(1000, 'a'), ZipCheck::NoEnd},
        {"an empty stream", "", ZipCheck::NoEnd},
        {"an archive cut before its end record", Build(layout(ThreeEntries("x"))).substr(0, 60), ZipCheck::NoEnd},
    };

    // ZIP64 archives: only the record the locator points at counts.
    Layout zip64 = layout(ThreeEntries(kPetabytes));
    zip64.zip64Entries = true;
    zip64.zip64End = true;
    cases.push_back({"a ZIP64 archive holding a stray record in its data", Build(zip64), ZipCheck::Readable});
    zip64.zip64Data = "extensible";
    cases.push_back({"a ZIP64 end record with extensible data", Build(zip64), ZipCheck::Readable});
    zip64.zip64SizeSkew = 1;
    cases.push_back(
        {"a ZIP64 end record one byte larger than lies before its locator", Build(zip64), ZipCheck::Zip64DoesNotFit});
    zip64.zip64SizeSkew = 0x0606060606060606ll;
    cases.push_back({"a ZIP64 end record of petabytes", Build(zip64), ZipCheck::Zip64DoesNotFit});
    zip64.zip64SizeSkew = -12;
    cases.push_back({"a ZIP64 end record below its fixed size", Build(zip64), ZipCheck::Zip64DoesNotFit});
    zip64.zip64SizeSkew = 0;
    zip64.locatorSkew = 3;
    cases.push_back({"a locator pointing beside the record", Build(zip64), ZipCheck::Zip64DoesNotFit});
    zip64.locatorSkew = 1ll << 40;
    cases.push_back({"a locator pointing past the end", Build(zip64), ZipCheck::Zip64DoesNotFit});

    // Archives laid out otherwise than their directory says: a reader may
    // meet any record there.
    Layout gap = layout(ThreeEntries("plain"));
    gap.gap = kPetabytes;
    cases.push_back({"a forged record between the entries and the directory", Build(gap), ZipCheck::Zip64DoesNotFit});
    // Records that start around the end of the first read window, whose
    // last 16 bytes the next window reads again.
    const std::size_t gapStart = Build(layout(ThreeEntries("plain"))).find("PK\x01\x02");
    for (const std::size_t at : {window - 17, window - 16, window - 12, window - 11, window - 1, window})
    {
        gap.gap = std::string(at - gapStart, 'g') + Record(0x7FFFFFFFFFFFull) + std::string(44, 'x');
        cases.push_back({"a forged record there around a read window's end", Build(gap), ZipCheck::Zip64DoesNotFit});
        gap.gap = std::string(at - gapStart, 'g') + Record(44) + std::string(44, 'x');
        cases.push_back({"a record there that fits, around a read window's end", Build(gap), ZipCheck::Readable});
    }
    gap.gap = Record(10) + std::string(44, 'x');
    cases.push_back({"a record there below its fixed size", Build(gap), ZipCheck::Zip64DoesNotFit});
    gap.gap = Record(44) + std::string(44, 'x') + Record(1000) + std::string(44, 'x');
    cases.push_back({"a forged record after one that fits", Build(gap), ZipCheck::Zip64DoesNotFit});
    gap.gap = "g";
    gap.comment = Record(44) + std::string(44, 'c');
    cases.push_back({"a record in the comment that fits exactly", Build(gap), ZipCheck::Readable});
    gap.comment = Record(45) + std::string(44, 'c');
    cases.push_back({"a record in the comment one byte too large", Build(gap), ZipCheck::Zip64DoesNotFit});
    gap.comment = "comment " + Record(44).substr(0, 9);
    cases.push_back({"a record's size field cut short at the end", Build(gap), ZipCheck::Zip64DoesNotFit});

    Layout other = layout(ThreeEntries(kPetabytes));
    other.prefix = "#!/bin/sh\n";
    cases.push_back({"bytes before the first entry, and a stray record", Build(other), ZipCheck::Zip64DoesNotFit});
    other.prefix.clear();
    // Poco's writer lists the entries by name, not by where they are.
    other.reversedDirectory = true;
    cases.push_back(
        {"a directory in another order than the entries, and a stray record", Build(other), ZipCheck::Readable});
    other.reversedDirectory = false;
    other.localSizeSkew = -2;
    cases.push_back({"a local header's size other than the directory's, and a stray record", Build(other),
                     ZipCheck::Zip64DoesNotFit});

    for (const Case& c : cases)
    {
        std::istringstream in(c.bytes);
        in.seekg(static_cast<std::streamoff>(c.bytes.size() / 2));
        EXPECT_EQ(Veloran::CheckZipArchive(in, 100), c.check) << c.what;
        EXPECT_TRUE(in.good()) << c.what;
        EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(c.bytes.size() / 2)) << c.what << ": position kept";
    }
}

// The count is read from the end records before any header; where the
// layout is not the directory's, every header signature counts.
TEST(ZipRecords, MoreEntriesThanAllowedAreRefused)
{
    Layout three;
    three.entries = ThreeEntries("plain");
    Layout huge = three;
    huge.zip64End = true;
    huge.declaredEntries = 1ll << 40;
    Layout understated = three;
    understated.gap = "g";
    understated.declaredEntries = 1;
    const struct
    {
        const char* what;
        std::string bytes;
        std::uint64_t limit;
        ZipCheck check;
    } cases[] = {
        {"three entries, three allowed", Build(three), 3, ZipCheck::Readable},
        {"three entries, two allowed", Build(three), 2, ZipCheck::TooManyEntries},
        {"a ZIP64 end record declaring 2^40 entries", Build(huge), 100000, ZipCheck::TooManyEntries},
        {"one entry declared, three headers after a gap", Build(understated), 2, ZipCheck::TooManyEntries},
        {"the same, three allowed", Build(understated), 3, ZipCheck::Readable},
    };
    for (const auto& c : cases)
    {
        std::istringstream in(c.bytes);
        EXPECT_EQ(Veloran::CheckZipArchive(in, c.limit), c.check) << c.what;
    }
}

TEST(ZipRecords, EveryRefusalIsDescribed)
{
    EXPECT_EQ(Veloran::DescribeZipCheck(ZipCheck::Readable, 5), "");
    EXPECT_NE(Veloran::DescribeZipCheck(ZipCheck::NoEnd, 5).find("not a ZIP archive"), std::string::npos);
    EXPECT_NE(Veloran::DescribeZipCheck(ZipCheck::Zip64DoesNotFit, 5).find("ZIP64 end record"), std::string::npos);
    EXPECT_NE(Veloran::DescribeZipCheck(ZipCheck::TooManyEntries, 5).find("more than 5 entries"), std::string::npos);
}
} // namespace
