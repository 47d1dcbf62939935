#include "LogTestSupport.h"
#include "basictools/ZipRecords.h"
#include "basictools/testing/HandmadeZip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Veloran::ZipCheck;
using Veloran::Testing::HandmadeZip::Build;
using Veloran::Testing::HandmadeZip::CentralHeader;
using Veloran::Testing::HandmadeZip::Descriptor;
using Veloran::Testing::HandmadeZip::Entry;
using Veloran::Testing::HandmadeZip::Layout;
using Veloran::Testing::HandmadeZip::LocalHeader;
using Veloran::Testing::HandmadeZip::Put;
using Veloran::Testing::HandmadeZip::Record;
using Veloran::Testing::HandmadeZip::WideDescriptor;
using Veloran::Testing::HandmadeZip::WithDirectory;
using Veloran::Testing::HandmadeZip::Zip64SizesField;
namespace Forged = Veloran::Testing::HandmadeZip::Forged;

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
    cases.push_back({"a stub before the first entry, and a stray record", Build(other), ZipCheck::Readable});
    other.prefix += "PK\x03\x04";
    cases.push_back(
        {"a stub holding a local header signature, and a stray record", Build(other), ZipCheck::Zip64DoesNotFit});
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

// An entry "a" ("alpha") whose sizes follow its data, with these extra
// fields and this descriptor, and an entry "b" right after it.
std::string SizesAfterTheData(const std::string& extra, const std::string& descriptor, std::uint16_t method = 0)
{
    const std::string first = LocalHeader("a", 8, 0, 0, extra, 0, method) + "alpha" + descriptor;
    return WithDirectory(first + LocalHeader("b", 0, 5, 5) + "bravo",
                         CentralHeader("a", 8, 5, 5, 0, {}, 0, method) +
                             CentralHeader("b", 0, 5, 5, static_cast<std::uint32_t>(first.size())),
                         2);
}

std::string Field(std::uint16_t id, std::uint16_t declared, const std::string& data)
{
    std::string field;
    Put(field, id, 2);
    Put(field, declared, 2);
    return field + data;
}

ZipCheck Check(const std::string& bytes, std::uint64_t limit, Veloran::ZipLayout* layout = nullptr)
{
    std::istringstream in(bytes);
    return Veloran::CheckZipArchive(in, limit, layout);
}

// The reader takes 64-bit sizes after the data of an entry whose local
// header holds a ZIP64 extra field, 32-bit ones otherwise, compares the
// size at that width, and reads the next header right after: an archive
// is laid out as its directory says only where all three hold. Elsewhere
// the reader can be led to a forged record or to headers the directory
// does not count.
TEST(ZipRecords, SizesAfterTheDataAreReadAtTheReadersWidth)
{
    const std::string other = Field(0x5455, 5, "12345");
    Layout zip64;
    zip64.zip64Entries = true;
    zip64.zip64End = true;
    const auto inZip64Entry = [&](const std::string& data) {
        Layout layout = zip64;
        layout.entries = {{"a", data, true}, {"b", "bravo", true}};
        return Build(layout);
    };
    struct Case
    {
        std::string what;
        std::string bytes;
        std::uint64_t limit;
        ZipCheck check;
        bool follows;
    };
    std::vector<Case> cases = {
        {"32-bit sizes, no ZIP64 field", SizesAfterTheData({}, Descriptor(5)), 100, ZipCheck::Readable, true},
        {"64-bit sizes after a ZIP64 field", SizesAfterTheData(Zip64SizesField(), WideDescriptor(5, 5)), 100,
         ZipCheck::Readable, true},
        {"the same, the ZIP64 field after another", SizesAfterTheData(other + Zip64SizesField(), WideDescriptor(5, 5)),
         100, ZipCheck::Readable, true},
        {"the same, the ZIP64 field longer than the extra fields",
         SizesAfterTheData(Field(1, 40, "1234"), WideDescriptor(5, 5)), 100, ZipCheck::Readable, true},
        {"32-bit sizes, a ZIP64 field only inside another one's data",
         SizesAfterTheData(Field(0x99, 4, Field(1, 0, "")), Descriptor(5)), 100, ZipCheck::Readable, true},
        {"32-bit sizes, a ZIP64 field after one longer than the extra fields",
         SizesAfterTheData(Field(0x99, 100, "") + Zip64SizesField(), Descriptor(5)), 100, ZipCheck::Readable, true},
        {"32-bit sizes after a ZIP64 field", SizesAfterTheData(Zip64SizesField(), Descriptor(5)), 100,
         ZipCheck::Readable, false},
        {"64-bit sizes without a ZIP64 field", SizesAfterTheData({}, WideDescriptor(5, 5)), 100, ZipCheck::Readable,
         false},
        {"a 64-bit size beyond 4 GiB", SizesAfterTheData(Zip64SizesField(), WideDescriptor(5 | (1ull << 32), 5)), 100,
         ZipCheck::Readable, false},
        // The reader looks for sizes after the data of stored and deflated
        // entries only.
        {"sizes after the data of an imploded entry", SizesAfterTheData({}, Descriptor(5), 6), 100, ZipCheck::Readable,
         false},
        {"a 32-bit descriptor behind a ZIP64 field, then a forged record", Forged::RecordAfterNarrowDescriptor(), 100,
         ZipCheck::Zip64DoesNotFit, false},
        {"a 64-bit descriptor without a ZIP64 field, then a forged record", Forged::RecordAfterWideDescriptor(), 100,
         ZipCheck::Zip64DoesNotFit, false},
        {"a 64-bit size beyond 4 GiB, then a forged record", Forged::RecordAfterSizeBeyond4GiB(), 100,
         ZipCheck::Zip64DoesNotFit, false},
        {"300 local headers behind a 32-bit descriptor, 100 allowed", Forged::HeadersAfterNarrowDescriptor(300), 100,
         ZipCheck::TooManyEntries, false},
        {"the same, 1000 allowed", Forged::HeadersAfterNarrowDescriptor(300), 1000, ZipCheck::Readable, false},
        // Descriptors in the data of an entry whose sizes are 64-bit.
        {"a 64-bit descriptor giving the size before it, then a forged record",
         inZip64Entry("bb" + WideDescriptor(2, 0) + kPetabytes), 100, ZipCheck::Zip64DoesNotFit, false},
        {"a 32-bit one whose sizes read as 64 bits give the size before it, then a forged record",
         inZip64Entry("bb" + Descriptor(2, 0) + kPetabytes), 100, ZipCheck::Zip64DoesNotFit, false},
        {"a 32-bit one whose sizes read as 64 bits do not", inZip64Entry("bb" + Descriptor(2, 2) + kPetabytes), 100,
         ZipCheck::Readable, true},
    };
    // A 64-bit descriptor across the end of a read window (the data is read
    // in windows from its first byte): its 24 bytes are read whole.
    const std::size_t window = 128 * 1024;
    for (const std::size_t at : {window - 25, window - 24, window - 20, window - 17, window - 16})
    {
        cases.push_back({"a 64-bit descriptor " + std::to_string(window - at) + " bytes before a read window's end",
                         inZip64Entry(std::string(at, 'd') + WideDescriptor(at, 0) + kPetabytes), 100,
                         ZipCheck::Zip64DoesNotFit, false});
    }
    for (const Case& c : cases)
    {
        Veloran::ZipLayout layout;
        EXPECT_EQ(Check(c.bytes, c.limit, &layout), c.check) << c.what;
        EXPECT_EQ(layout.followsDirectory, c.follows) << c.what;
    }
}

// A zip reader finds the ZIP64 end record where the locator points, or
// just before the locator when bytes were put before the archive without
// moving its offsets (a script or a program that unpacks it).
TEST(ZipRecords, BytesBeforeAZip64Archive)
{
    const std::string stub = "#!/bin/sh\nexit 0\n";
    Layout zip64;
    zip64.entries = ThreeEntries("plain");
    zip64.zip64Entries = true;
    zip64.zip64End = true;
    Layout moved = zip64;
    moved.prefix = stub;
    Layout extensible = zip64;
    extensible.zip64Data = "extensible";
    Layout larger = zip64;
    larger.zip64SizeSkew = 1;
    const struct
    {
        const char* what;
        std::string bytes;
        ZipCheck check;
    } cases[] = {
        {"offsets not moved", stub + Build(zip64), ZipCheck::Readable},
        {"offsets moved", Build(moved), ZipCheck::Readable},
        {"offsets not moved, a record with extensible data", stub + Build(extensible), ZipCheck::Zip64DoesNotFit},
        {"offsets not moved, a record larger than lies before its locator", stub + Build(larger),
         ZipCheck::Zip64DoesNotFit},
        {"offsets not moved, a stray record in the data", stub + Build([&] {
                                                              Layout stray = zip64;
                                                              stray.entries = ThreeEntries(kPetabytes);
                                                              return stray;
                                                          }()),
         ZipCheck::Zip64DoesNotFit},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check(c.bytes, 100), c.check) << c.what;
}

// Poco reads every ZIP64 field of a header into the values still
// saturated, and walks on from a ZIP64 field by the values it read: with a
// second ZIP64 field (or one hidden in the first) it can take other sizes,
// or another offset, than the first gives. Such an archive is not taken as
// laid out by its directory.
TEST(ZipRecords, AHeaderWithMoreThanOneZip64FieldIsNotFollowed)
{
    constexpr std::uint32_t kSaturated = 0xFFFFFFFF;
    const std::string bravo = LocalHeader("b", 0, 5, 5) + "bravo";
    const auto local = [&](const std::string& extra) {
        const std::string first = LocalHeader("a", 0, kSaturated, kSaturated, extra) + "alpha";
        return WithDirectory(
            first + bravo,
            CentralHeader("a", 0, 5, 5, 0) + CentralHeader("b", 0, 5, 5, static_cast<std::uint32_t>(first.size())), 2);
    };
    const auto central = [&](const std::string& extra) {
        const std::string first = LocalHeader("a", 0, 5, 5) + "alpha";
        return WithDirectory(first + bravo,
                             CentralHeader("a", 0, 5, 5, kSaturated, extra) +
                                 CentralHeader("b", 0, 5, 5, static_cast<std::uint32_t>(first.size())),
                             2);
    };
    std::string offset0;
    Put(offset0, 0, 8);
    std::string offset36;
    Put(offset36, 36, 8);
    const std::string sizes = Zip64SizesField(5, 5);
    const struct
    {
        const char* what;
        std::string bytes;
        bool follows;
    } cases[] = {
        {"one ZIP64 field in a local header", local(sizes), true},
        {"one after another field", local(Field(0x5455, 4, "abcd") + sizes), true},
        {"two ZIP64 fields in a local header", local(sizes + sizes), false},
        {"two with another field between them", local(sizes + Field(0x5455, 4, "abcd") + sizes), false},
        {"a second one inside the first, behind the values read", local(Field(1, 36, sizes.substr(4) + sizes)), false},
        {"one ZIP64 offset in a directory record", central(Field(1, 8, offset0)), true},
        {"two ZIP64 offsets in a directory record", central(Field(1, 8, offset0) + Field(1, 8, offset36)), false},
    };
    for (const auto& c : cases)
    {
        Veloran::ZipLayout layout;
        EXPECT_EQ(Check(c.bytes, 100, &layout), ZipCheck::Readable) << c.what;
        EXPECT_EQ(layout.followsDirectory, c.follows) << c.what;
    }
}

// A stored entry of 4 GiB whose local header holds its size, then 1,000,
// with a record declaring 3 GiB at data + 1,000: Poco would allocate and
// copy 3 GiB there. The archive (a sparse file) is refused.
TEST(ZipRecords, ALargeEntryWithTwoZip64SizesIsRefused)
{
    logtest::TempDir dir;
    const std::string path = dir / "big.zip";
    ASSERT_TRUE(Veloran::Testing::HandmadeZip::WriteSparse(path, Forged::TwoZip64FieldsInALargeEntry()));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(Veloran::CheckZipArchive(in, 100), ZipCheck::Zip64DoesNotFit);
}

// Poco allocates the extensible data a ZIP64 end record declares: however
// much lies after it, no more than a writer puts there is let through.
TEST(ZipRecords, AZip64EndRecordDeclaresLittleExtensibleData)
{
    Layout zip64;
    zip64.entries = ThreeEntries("plain");
    zip64.zip64Entries = true;
    zip64.zip64End = true;
    zip64.zip64Data = std::string(1 << 20, 'e');
    EXPECT_EQ(Check(Build(zip64), 100), ZipCheck::Readable) << "1 MiB";
    zip64.zip64Data += 'e';
    EXPECT_EQ(Check(Build(zip64), 100), ZipCheck::Zip64DoesNotFit) << "1 MiB and a byte";
    Layout gap;
    gap.entries = ThreeEntries("plain");
    gap.gap = Record(44 + (1 << 20)) + std::string(44 + (1 << 20), 'x');
    EXPECT_EQ(Check(Build(gap), 100), ZipCheck::Readable) << "1 MiB in a stray record";
    gap.gap = Record(45 + (1 << 20)) + std::string(45 + (1 << 20), 'x');
    EXPECT_EQ(Check(Build(gap), 100), ZipCheck::Zip64DoesNotFit) << "1 MiB and a byte in a stray record";
}

// Poco reads four bytes at the start as a header, then passes by what is
// no header up to the next local, central, end or descriptor signature: an
// archive behind bytes put before it (its offsets counting them) is read as
// laid out by its directory when those bytes hold none of them.
TEST(ZipRecords, AStubTheReaderPassesByIsFollowed)
{
    const auto behind = [](const std::string& stub) {
        Layout layout;
        layout.entries = ThreeEntries(kPetabytes);
        layout.prefix = stub;
        return Build(layout);
    };
    const struct
    {
        const char* what;
        std::string stub;
        bool follows;
    } cases[] = {
        {"a script", "#!/bin/sh\nexit 0\n", true},
        {"four bytes", "abcd", true},
        {"a stub ending in PK", "abcPK", true},
        {"a stub across a read window", std::string(200 * 1024, 's'), true},
        {"three bytes", "abc", false},
        {"a stub starting with a ZIP64 end record", kPetabytes, false},
        {"a stub holding a local header signature", "stub PK\x03\x04 stub", false},
        {"a stub holding a directory record signature", "stub PK\x01\x02 stub", false},
        {"a stub holding an end record signature", "stub PK\x05\x06 stub", false},
        {"a stub holding a descriptor signature", "stub PK\x07\x08 stub", false},
    };
    for (const auto& c : cases)
    {
        Veloran::ZipLayout layout;
        EXPECT_EQ(Check(behind(c.stub), 100, &layout), c.follows ? ZipCheck::Readable : ZipCheck::Zip64DoesNotFit)
            << c.what;
        EXPECT_EQ(layout.followsDirectory, c.follows) << c.what;
    }
}

// The layout names the directory's entries, and whether the archive follows
// it.
TEST(ZipRecords, TheLayoutGivesTheDirectoryItFollows)
{
    Layout layout;
    layout.entries = ThreeEntries("plain", true);
    layout.reversedDirectory = true;
    Veloran::ZipLayout found;
    found.directory.push_back({"stale", 1, 2, 3});
    ASSERT_EQ(Check(Build(layout), 100, &found), ZipCheck::Readable);
    EXPECT_TRUE(found.followsDirectory);
    ASSERT_EQ(found.directory.size(), 3u);
    // Its order, last entry first here; "a.txt" (5 bytes) takes 30 + 5 + 5
    // + 16 bytes with its descriptor, "b.bin" (9 bytes) 30 + 5 + 9 + 16.
    EXPECT_EQ(found.directory[0].name, "c/");
    EXPECT_EQ(found.directory[0].offset, 56u + 60u);
    EXPECT_EQ(found.directory[1].name, "b.bin");
    EXPECT_EQ(found.directory[1].offset, 56u);
    EXPECT_EQ(found.directory[1].compressedSize, 9u);
    EXPECT_EQ(found.directory[1].uncompressedSize, 9u);
    EXPECT_EQ(found.directory[2].name, "a.txt");
    EXPECT_EQ(found.directory[2].offset, 0u);

    // Not followed, the directory the end record describes is given all the
    // same: only its entries are the archive's.
    layout.gap = "g";
    ASSERT_EQ(Check(Build(layout), 100, &found), ZipCheck::Readable);
    EXPECT_FALSE(found.followsDirectory);
    ASSERT_EQ(found.directory.size(), 3u);
    EXPECT_EQ(found.directory[2].name, "a.txt");
    ASSERT_EQ(Check(Forged::UncountedEntry("a", "alpha", "x", "hidden"), 100, &found), ZipCheck::Readable);
    EXPECT_FALSE(found.followsDirectory);
    ASSERT_EQ(found.directory.size(), 1u);
    EXPECT_EQ(found.directory[0].name, "a");
    // Where the directory does not read whole where the end record says,
    // none is given.
    Layout moved;
    moved.entries = ThreeEntries("plain");
    ASSERT_EQ(Check("#!/bin/sh\n" + Build(moved), 100, &found), ZipCheck::Readable);
    EXPECT_FALSE(found.followsDirectory);
    EXPECT_TRUE(found.directory.empty());

    // The reader places a header by its local name: a local header that
    // names its entry otherwise than the directory is not followed.
    for (const char* local : {"b", "ab"})
    {
        const std::string renamed =
            WithDirectory(LocalHeader(local, 0, 5, 5) + "alpha", CentralHeader("a", 0, 5, 5, 0), 1);
        ASSERT_EQ(Check(renamed, 100, &found), ZipCheck::Readable) << local;
        EXPECT_FALSE(found.followsDirectory) << local;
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
