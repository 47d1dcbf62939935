#include "basictools/ZipRecords.h"
#include "basictools/testing/HandmadeZip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Veloran::ZipCheck;
using Veloran::Testing::HandmadeZip::Build;
using Veloran::Testing::HandmadeZip::Descriptor;
using Veloran::Testing::HandmadeZip::Entry;
using Veloran::Testing::HandmadeZip::Layout;
using Veloran::Testing::HandmadeZip::Record;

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
