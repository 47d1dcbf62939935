/*
 * Tests the portable binary archive by pinning the exact bytes it writes and the error code it
 * raises on bad input. Expected data is built by hand from bytes and a common header, then
 * compared as hex text, so a failure shows readable byte values. The write and read templates each
 * build a fresh archive over a string stream, so a test can check both directions or feed crafted
 * content straight to the reader. codeOf turns a thrown archive error into a value that the
 * table-driven tests compare row by row. The later tests cover files, class names, exported
 * polymorphic classes and the stream's locale.
 */
#include "basictools/portable_binary_archive.hpp"
#include "basictools/tests/PortableArchiveTestRecord.h"

#include <boost/serialization/export.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using archive::portable_binary_iarchive;
using archive::portable_binary_oarchive;
using boost::archive::archive_exception;

namespace
{
// Takes ints because a value such as 0xFF in a braced list of char would be a narrowing error
// where char is signed. Zero bytes are kept, which a plain string literal converted to std::string
// would cut off.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

std::string hex(const std::string& data)
{
    std::string out;
    char piece[4];
    // The unsigned loop variable matters: a signed char holding 0xFE would be promoted to a
    // negative int and print as FFFFFFFE instead of FE.
    for (unsigned char c : data)
    {
        // Two digits, a space and the terminator fill the four chars of piece exactly.
        std::snprintf(piece, sizeof(piece), "%02X ", c);
        out += piece;
    }
    return out;
}

// Length 22 (0x16) in one byte, the 22 signature characters, then library version 10 in one byte.
// The byte-order flags byte is left out so that tests can append their own. Keep this above
// kEmpty, which is initialised from it in order of definition.
const std::string kHeader = bytes({0x01, 0x16}) + "serialization::archive" + bytes({0x01, 0x0A});
// Header plus a zero flags byte: 2 + 22 + 2 + 1 = 27 bytes, the prefix of content written with
// default flags.
const std::string kEmpty = kHeader + bytes({0x00});

using PortableArchiveTest::Inner;
using PortableArchiveTest::Record;

// Mixes extremes, negatives, zero and values on byte boundaries, so the record test meets many
// integer lengths. Changing a value here also changes the hand-written bytes in
// RecordBytesAndRoundTrip.
Record sampleRecord()
{
    Record r;
    r.mShort = -300;
    r.mUShort = 65535;
    r.mInt = std::numeric_limits<int32_t>::min();
    r.mUInt = 256;
    r.mLong = std::numeric_limits<int64_t>::max();
    r.mULong = 22;
    r.mFlag = true;
    r.mChar = 'Z';
    r.mName = "ab";
    r.mValues = {1, -1, 0};
    r.mInner.mA = 255;
    r.mInner.mB = "x";
    return r;
}

// The inner scope destroys the archive before the text is taken, so whatever its destructor does
// to the stream is already done.
template <class T>
std::string write(const T& value, unsigned int flags = 0)
{
    std::ostringstream os;
    {
        portable_binary_oarchive oa(os, flags);
        oa << value;
    }
    return os.str();
}

// Flags that alter the layout must be repeated here. Data written with no_header, for instance,
// has to be read with no_header, or the reader looks for a signature that is not there.
template <class T>
T read(const std::string& data, unsigned int flags = 0)
{
    std::istringstream is(data);
    portable_binary_iarchive ia(is, flags);
    T value{};
    ia >> value;
    return value;
}

// Runs `body` and returns the archive error code it raised (no_exception when none).
template <class Body>
archive_exception::exception_code codeOf(Body body)
{
    try
    {
        body();
    }
    catch (const archive::portable_binary_iarchive_exception&)
    {
        // Gives the reader's own exception type one fixed code. This handler has to stay ahead of
        // the general one, which would otherwise catch it if it is derived from archive_exception.
        // Exceptions of other types pass through and fail the test.
        return archive_exception::other_exception;
    }
    catch (const archive_exception& e)
    {
        return e.code;
    }
    return archive_exception::no_exception;
}
} // namespace


TEST(PortableArchive, EmptyArchiveIsTheHeaderOnly)
{
    std::ostringstream os;
    {
        portable_binary_oarchive oa(os);
    }
    EXPECT_EQ(os.str().size(), 27u);
    EXPECT_EQ(hex(os.str()), hex(kEmpty));

    std::istringstream is(os.str());
    portable_binary_iarchive ia(is);
    EXPECT_EQ(ia.get_library_version(), boost::serialization::library_version_type(10));
}

// An integer is a signed length byte followed by that many magnitude bytes, least significant
// first. The length is negative for negative numbers, and zero is the length byte alone. So -300
// becomes FE 2C 01: length -2, then 0x012C = 300.
TEST(PortableArchive, IntegerFormGoldenBytes)
{
    struct Golden
    {
        const char* label;
        std::string written;
        std::string expected;
        bool roundTrips;
    };
    // uint64 max is stored like -1, as FF 01, while uint32 max fits a positive 64-bit value and
    // keeps four magnitude bytes. Chars are written raw, without a length byte. The write and read
    // calls run while the table is being built, before any label is traced.
    const Golden table[] = {
        {"int32 0", write(int32_t(0)), bytes({0x00}), read<int32_t>(kHeader + bytes({0, 0})) == 0},
        {"int32 1", write(int32_t(1)), bytes({0x01, 0x01}), read<int32_t>(write(int32_t(1))) == 1},
        {"int32 -1", write(int32_t(-1)), bytes({0xFF, 0x01}), read<int32_t>(write(int32_t(-1))) == -1},
        {"int16 255", write(int16_t(255)), bytes({0x01, 0xFF}), read<int16_t>(write(int16_t(255))) == 255},
        {"int32 256", write(int32_t(256)), bytes({0x02, 0x00, 0x01}), read<int32_t>(write(int32_t(256))) == 256},
        {"uint64 22", write(uint64_t(22)), bytes({0x01, 0x16}), read<uint64_t>(write(uint64_t(22))) == 22},
        {"int16 -300", write(int16_t(-300)), bytes({0xFE, 0x2C, 0x01}), read<int16_t>(write(int16_t(-300))) == -300},
        {"int32 min", write(std::numeric_limits<int32_t>::min()), bytes({0xFC, 0x00, 0x00, 0x00, 0x80}),
         read<int32_t>(write(std::numeric_limits<int32_t>::min())) == std::numeric_limits<int32_t>::min()},
        {"int64 max", write(std::numeric_limits<int64_t>::max()),
         bytes({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         read<int64_t>(write(std::numeric_limits<int64_t>::max())) == std::numeric_limits<int64_t>::max()},
        {"int64 min", write(std::numeric_limits<int64_t>::min()),
         bytes({0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}),
         read<int64_t>(write(std::numeric_limits<int64_t>::min())) == std::numeric_limits<int64_t>::min()},
        {"uint64 max", write(std::numeric_limits<uint64_t>::max()), bytes({0xFF, 0x01}),
         read<uint64_t>(write(std::numeric_limits<uint64_t>::max())) == std::numeric_limits<uint64_t>::max()},
        {"uint32 max", write(std::numeric_limits<uint32_t>::max()), bytes({0x04, 0xFF, 0xFF, 0xFF, 0xFF}),
         read<uint32_t>(write(std::numeric_limits<uint32_t>::max())) == std::numeric_limits<uint32_t>::max()},
        {"bool true", write(true), bytes({0x01, 0x01}), read<bool>(write(true))},
        {"bool false", write(false), bytes({0x00}), !read<bool>(write(false))},
        {"char raw", write('A'), bytes({0x41}), read<char>(write('A')) == 'A'},
        {"uchar raw", write(static_cast<unsigned char>(0xFE)), bytes({0xFE}),
         read<unsigned char>(write(static_cast<unsigned char>(0xFE))) == 0xFE},
        {"string", write(std::string("hi")), bytes({0x01, 0x02}) + "hi",
         read<std::string>(write(std::string("hi"))) == "hi"},
        {"empty string", write(std::string()), bytes({0x00}), read<std::string>(write(std::string())).empty()},
    };
    for (const Golden& g : table)
    {
        SCOPED_TRACE(g.label);
        EXPECT_EQ(hex(g.written), hex(kEmpty + g.expected));
        EXPECT_TRUE(g.roundTrips);
    }
}

TEST(PortableArchive, ByteOrderFlags)
{
    // The flags byte is 0x40 for big endian and 0x80 for little endian. Only the magnitude order
    // changes: 256 is 02 01 00 in the first and 02 00 01 in the second.
    EXPECT_EQ(hex(write(int32_t(256), archive::endian_big)), hex(kHeader + bytes({0x40, 0x02, 0x01, 0x00})));
    EXPECT_EQ(hex(write(int32_t(256), archive::endian_little)), hex(kHeader + bytes({0x80, 0x02, 0x00, 0x01})));
    // Only the byte-order bits are kept in the flags byte.
    EXPECT_EQ(hex(write(int32_t(1), static_cast<unsigned int>(archive::endian_big) | boost::archive::no_tracking)),
              hex(kHeader + bytes({0x40, 0x01, 0x01})));
    // no_header drops the signature and version but still writes the flags byte, hence the leading
    // 00.
    EXPECT_EQ(hex(write(int32_t(-300), boost::archive::no_header)), hex(bytes({0x00, 0xFE, 0x2C, 0x01})));

    const Record r = sampleRecord();
    EXPECT_EQ(read<Record>(write(r, archive::endian_big)), r);
    EXPECT_EQ(read<Record>(write(r, archive::endian_little)), r);
    EXPECT_EQ(read<Record>(write(r, boost::archive::no_header), boost::archive::no_header), r);

    // The flags byte 40 makes the reader take magnitudes most significant first.
    EXPECT_EQ(read<int32_t>(kHeader + bytes({0x40, 0x02, 0x01, 0x00})), 256);
    // The same three bytes under flags 00 are taken least significant first: 1 + 0 * 256 = 1.
    EXPECT_EQ(read<int32_t>(kHeader + bytes({0x00, 0x02, 0x01, 0x00})), 1);
}

TEST(PortableArchive, BothByteOrdersAreRefusedBeforeWriting)
{
    std::ostringstream os;
    try
    {
        portable_binary_oarchive oa(os, archive::endian_big | archive::endian_little);
        ADD_FAILURE() << "no exception";
    }
    catch (const archive::portable_binary_oarchive_exception& e)
    {
        EXPECT_STREQ(e.what(), "cannot be both big and little endian");
        // Catching through the base class must give the same text, so the message is also checked
        // by way of a base reference.
        const archive_exception& base = e;
        EXPECT_STREQ(base.what(), "cannot be both big and little endian");
    }
    // The refusal has to come before the header is written, leaving the stream untouched.
    EXPECT_TRUE(os.str().empty());
}

TEST(PortableArchive, RecordBytesAndRoundTrip)
{
    const Record r = sampleRecord();
    const std::string data = write(r);
    // Class information (tracking, then version) comes before the first object of a class, and the
    // vector stores its count and item version before the items. These bytes depend on the member
    // order and class versions of Record and Inner, so changing either breaks the comparison.
    const std::string expected =
        kEmpty + bytes({0x00, 0x00}) +          // Record: tracking false, version 0
        bytes({0xFE, 0x2C, 0x01}) +             // -300
        bytes({0x02, 0xFF, 0xFF}) +             // 65535
        bytes({0xFC, 0x00, 0x00, 0x00, 0x80}) + // int32 min
        bytes({0x02, 0x00, 0x01}) +             // 256
        bytes({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}) + bytes({0x01, 0x16}) + // 22
        bytes({0x01, 0x01}) +                                                                 // true
        "Z" +                                                                                 // raw char
        bytes({0x01, 0x02}) + "ab" +                                                          // string
        bytes({0x01, 0x03, 0x00}) +                                                           // count 3, item version 0
        bytes({0x01, 0x01, 0xFF, 0x01, 0x00}) + bytes({0x00, 0x01, 0x01}) + // Inner: tracking false, version 1
        bytes({0x01, 0xFF}) + bytes({0x01, 0x01}) + "x";
    EXPECT_EQ(hex(data), hex(expected));
    EXPECT_EQ(read<Record>(data), r);

    // A second record in the same archive carries no class information again.
    std::ostringstream os;
    {
        portable_binary_oarchive oa(os);
        oa << r << r;
    }
    // The first record makes 77 bytes including the 27-byte prefix, so its body is 50. The second
    // omits 2 bytes of class information for Record and 3 for Inner, giving 77 + 50 - 5 = 122. The
    // vector's item version is repeated, so it is not subtracted.
    EXPECT_EQ(os.str().size(), data.size() + (data.size() - kEmpty.size()) - 2 - 3);
    std::istringstream is(os.str());
    portable_binary_iarchive ia(is);
    Record a, b;
    ia >> a >> b;
    EXPECT_EQ(a, r);
    EXPECT_EQ(b, r);
}

TEST(PortableArchive, IntegerReadLimits)
{
    const std::string three = kEmpty + bytes({0x03, 0x01, 0x02, 0x03});
    // 1 + 2 * 256 + 3 * 65536 = 197121. The same data is refused for int16_t because three bytes
    // exceed its size of two.
    EXPECT_EQ(read<int32_t>(three), 197121);
    try
    {
        read<int16_t>(three);
        ADD_FAILURE() << "no exception";
    }
    catch (const archive::portable_binary_iarchive_exception& e)
    {
        EXPECT_STREQ(e.what(), "integer cannot be represented");
    }

    struct Bad
    {
        const char* label;
        std::string content;
        archive_exception::exception_code code;
    };
    // Two kinds of failure are kept apart: a length whose absolute value exceeds the eight bytes
    // of int64_t gives other_exception, while an acceptable length with too few bytes behind it
    // gives input_stream_error. 0x80 is length -128 and 0xF7 is length -9.
    const Bad table[] = {
        {"length -128", bytes({0x80}), archive_exception::other_exception},
        {"9 bytes", bytes({0x09, 1, 2, 3, 4, 5, 6, 7, 8, 9}), archive_exception::other_exception},
        {"-9 bytes", bytes({0xF7, 1, 2, 3, 4, 5, 6, 7, 8, 9}), archive_exception::other_exception},
        {"no byte", "", archive_exception::input_stream_error},
        {"short magnitude", bytes({0x04, 0x01, 0x02}), archive_exception::input_stream_error},
    };
    for (const Bad& b : table)
    {
        SCOPED_TRACE(b.label);
        EXPECT_EQ(codeOf([&] { read<int64_t>(kEmpty + b.content); }), b.code);
    }
    // Values wider than the target but within its byte count are cut to the type, as stored.
    EXPECT_EQ(read<int16_t>(kEmpty + bytes({0x02, 0xFF, 0xFF})), -1);
    // Stored as -1, which becomes 65535 in an unsigned 16-bit type. The sign of the length byte is
    // therefore not rejected for unsigned targets.
    EXPECT_EQ(read<uint16_t>(kEmpty + bytes({0xFF, 0x01})), 65535);
    EXPECT_TRUE(read<bool>(kEmpty + bytes({0x01, 0x02})));
}

TEST(PortableArchive, HeaderChecks)
{
    // Every cut inside the header is an input stream error.
    for (std::size_t cut = 0; cut < kEmpty.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        // Constructing the reader is enough to trigger the header checks; nothing is extracted.
        // The last cut, at 26 bytes, lacks only the flags byte.
        EXPECT_EQ(codeOf([&] {
                      std::istringstream is(kEmpty.substr(0, cut));
                      portable_binary_iarchive ia(is);
                  }),
                  archive_exception::input_stream_error);
    }

    const std::string signature = bytes({0x01, 0x16}) + "serialization::archive";
    struct Case
    {
        const char* label;
        std::string data;
        archive_exception::exception_code code;
    };
    // Versions up to 10 are accepted and 11 is not. Version 10 spread over three bytes fails
    // earlier, on the integer's size, so it reports a different code. A signature that is present
    // but different is invalid_signature, whereas a length the data cannot satisfy, huge or
    // negative, is input_stream_error.
    const Case table[] = {
        {"version 10", signature + bytes({0x01, 0x0A, 0x00}), archive_exception::no_exception},
        {"version 9", signature + bytes({0x01, 0x09, 0x00}), archive_exception::no_exception},
        {"version 0", signature + bytes({0x00, 0x00}), archive_exception::no_exception},
        {"version 11", signature + bytes({0x01, 0x0B, 0x00}), archive_exception::unsupported_version},
        {"version -1", signature + bytes({0xFF, 0x01, 0x00}), archive_exception::unsupported_version},
        {"version in 3 bytes", signature + bytes({0x03, 0x0A, 0, 0, 0x00}), archive_exception::other_exception},
        {"other signature", bytes({0x01, 0x16}) + "serialization::archivX" + bytes({0x01, 0x0A, 0x00}),
         archive_exception::invalid_signature},
        {"short signature", bytes({0x01, 0x05}) + "seria" + bytes({0x01, 0x0A, 0x00}),
         archive_exception::invalid_signature},
        {"huge signature length", bytes({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}) + "serial",
         archive_exception::input_stream_error},
        {"negative signature length", bytes({0xFF, 0x01}) + "serial", archive_exception::input_stream_error},
    };
    for (const Case& c : table)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(codeOf([&] {
                      std::istringstream is(c.data);
                      portable_binary_iarchive ia(is);
                  }),
                  c.code);
    }
}

TEST(PortableArchive, OlderVersionIsReadWithCurrentRules)
{
    // Stored with version 9: the collection's item version is still expected.
    const std::string data = bytes({0x01, 0x16}) + "serialization::archive" + bytes({0x01, 0x09, 0x00}) +
                             bytes({0x01, 0x02, 0x00, 0x01, 0x05, 0x01, 0x06});
    std::istringstream is(data);
    portable_binary_iarchive ia(is);
    // The reader reports 10 although 9 is stored.
    EXPECT_EQ(ia.get_library_version(), boost::serialization::library_version_type(10));
    std::vector<int32_t> values;
    ia >> values;
    // The content is count 2, item version 0, then 5 and 6. If the item version were not consumed,
    // its zero would be taken as the first item and the result would be {0, 5}.
    EXPECT_EQ(values, (std::vector<int32_t>{5, 6}));
}

TEST(PortableArchive, StoredLengthsAreCheckedAgainstTheStream)
{
    struct Case
    {
        const char* label;
        std::string content;
    };
    // Counts far beyond the data: must fail before any large allocation.
    const Case strings[] = {
        {"string 2^62", bytes({0x08, 0, 0, 0, 0, 0, 0, 0, 0x40}) + "abc"},
        {"string 2^40", bytes({0x06, 0, 0, 0, 0, 0, 0x01}) + "abc"},
        {"string 1 past end", bytes({0x01, 0x04}) + "abc"},
        {"string negative", bytes({0xFF, 0x01}) + "abc"},
    };
    for (const Case& c : strings)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(codeOf([&] { read<std::string>(kEmpty + c.content); }), archive_exception::input_stream_error);
    }
    // Here the count is followed by an item version and a single item, 01 01. The last row claims
    // 3 items with two bytes left after the item version, and an integer needs at least one byte.
    const Case vectors[] = {
        {"count 2^62", bytes({0x08, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x00, 0x01, 0x01})},
        {"count 2^32", bytes({0x05, 0, 0, 0, 0, 0x01, 0x00, 0x01, 0x01})},
        {"count -1", bytes({0xFF, 0x01, 0x00, 0x01, 0x01})},
        {"count 1 past end", bytes({0x01, 0x03, 0x00, 0x01, 0x01})},
    };
    for (const Case& c : vectors)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(codeOf([&] { read<std::vector<int32_t>>(kEmpty + c.content); }),
                  archive_exception::input_stream_error);
    }
    // A count that the remaining bytes can hold is read normally.
    EXPECT_EQ(read<std::vector<int32_t>>(kEmpty + bytes({0x01, 0x02, 0x00, 0x00, 0x00})), (std::vector<int32_t>{0, 0}));
}

TEST(PortableArchive, FilesAreCheckedAndReadLikeMemory)
{
    const std::string path = testing::TempDir() + "portable_archive_test.bin";
    std::vector<int32_t> big(100000);
    // The first 38 values are negative, from -300000 up to -6997, and the largest is 791592081, so
    // nothing overflows int32_t and several magnitude lengths occur.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<int32_t>(i * 7919) - 300000;
    const std::string text(200000, 'q');
    {
        // Binary mode is essential: the header itself contains 0x0A, which a text-mode stream
        // would expand on Windows. The enclosing block closes the file before it is opened for
        // reading.
        std::ofstream out(path, std::ios::binary);
        portable_binary_oarchive oa(out);
        oa << big << text;
    }
    {
        std::ifstream in(path, std::ios::binary);
        portable_binary_iarchive ia(in);
        std::vector<int32_t> back;
        std::string backText;
        ia >> back >> backText;
        EXPECT_EQ(back, big);
        EXPECT_EQ(backText, text);
    }
    {
        // Replaces the file with a valid header and a vector count of 2^62, the same content as
        // the in-memory case.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << kEmpty << bytes({0x08, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x00, 0x01, 0x01});
    }
    {
        std::ifstream in(path, std::ios::binary);
        portable_binary_iarchive ia(in);
        std::vector<int32_t> back;
        // The reader is constructed outside codeOf, so the expected error can only come from
        // reading the vector and not from the header.
        EXPECT_EQ(codeOf([&] { ia >> back; }), archive_exception::input_stream_error);
    }
    std::remove(path.c_str());
}

namespace
{
// Exposes the class name reader, which normal content reaches only through exported classes.
class ClassNameReader : public portable_binary_iarchive
{
public:
    using portable_binary_iarchive::portable_binary_iarchive;
    // Goes through load_override with the class name wrapper, so the reader's special handling of
    // names is used rather than its ordinary string loading.
    std::string readClassName()
    {
        char key[BOOST_SERIALIZATION_MAX_KEY_SIZE];
        // The wrapper refers to key instead of owning storage, so the name is loaded directly into
        // the local array.
        boost::archive::class_name_type name(key);
        load_override(name);
        // Builds the returned string up to the terminator, which must therefore fit in the array
        // along with the name.
        return key;
    }
};
} // namespace

TEST(PortableArchive, ClassNamesAreShorterThan128)
{
    // Writes an ordinary string, which works because a class name has the same stored form: a
    // length, then the characters.
    const auto withName = [](std::size_t length) {
        std::ostringstream os;
        {
            portable_binary_oarchive oa(os);
            oa << std::string(length, 'n');
        }
        return os.str();
    };
    {
        // 127 characters plus the terminator take 128 chars, the longest name accepted. One more
        // must be refused as invalid_class_name.
        std::istringstream is(withName(127));
        ClassNameReader reader(is);
        EXPECT_EQ(reader.readClassName(), std::string(127, 'n'));
    }
    {
        std::istringstream is(withName(128));
        ClassNameReader reader(is);
        EXPECT_EQ(codeOf([&] { reader.readClassName(); }), archive_exception::invalid_class_name);
    }
    {
        // The length 16 is within the limit but only five characters follow, so the error is about
        // the stream and not the name.
        std::istringstream is(kEmpty + bytes({0x01, 0x10}) + "short");
        ClassNameReader reader(is);
        EXPECT_EQ(codeOf([&] { reader.readClassName(); }), archive_exception::input_stream_error);
    }
}

namespace
{
struct Shape
{
    // The virtual destructor makes Shape polymorphic, which lets the archive find the real type
    // behind a Shape pointer. It also makes deleting a Circle through Shape correct.
    virtual ~Shape() = default;
    int32_t mId = 0;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& mId;
    }
};

struct Circle : Shape
{
    int64_t mRadius = 0;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        // base_object stores the base part and also registers the relation between Circle and
        // Shape, which loading through a Shape pointer depends on. Calling the base's serialize
        // directly would skip that registration.
        ar& boost::serialization::base_object<Shape>(*this);
        ar& mRadius;
    }
};
} // namespace

// Ties Circle to the name stored in the archive, so the reader can create one when asked for a
// Shape pointer. Without it, saving through Shape* throws for an unregistered class. It must come
// after the archive headers, since the code is instantiated for the archives known at this point.
BOOST_CLASS_EXPORT_GUID(Circle, "Circle")

TEST(PortableArchive, ExportedClassesAndSharedPointers)
{
    Circle circle;
    circle.mId = 3;
    circle.mRadius = -70000;
    std::ostringstream os;
    {
        portable_binary_oarchive oa(os);
        Shape* first = &circle;
        Shape* second = &circle;
        // Both pointers lead to one object. Tracking stores it once and turns the second pointer
        // into a reference to the first.
        oa << first << second;
    }
    // The class name travels as a plain string.
    EXPECT_NE(os.str().find(bytes({0x01, 0x06}) + "Circle"), std::string::npos);

    std::istringstream is(os.str());
    portable_binary_iarchive ia(is);
    Shape* first = nullptr;
    Shape* second = nullptr;
    ia >> first >> second;
    // Only first gets an owner, because second should be the same address and a second owner would
    // delete it twice. Taking ownership before the ASSERT lines frees the object even when one of
    // them returns early.
    std::unique_ptr<Shape> owner(first);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    auto* back = dynamic_cast<Circle*>(first);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->mId, 3);
    EXPECT_EQ(back->mRadius, -70000);
}

// The archive swaps the locale of the stream buffer while it lives and puts the old one back when
// destroyed, so the inner blocks decide when each comparison is valid.
TEST(PortableArchive, StreamLocaleIsRestored)
{
    std::stringstream ss;
    const std::locale before = ss.rdbuf()->getloc();
    {
        portable_binary_oarchive oa(ss);
        oa << int32_t(5);
        EXPECT_FALSE(ss.rdbuf()->getloc() == before);
    }
    EXPECT_TRUE(ss.rdbuf()->getloc() == before);
    {
        // Reads from the same stream that was just written, which also shows that the reader
        // restores the locale.
        portable_binary_iarchive ia(ss);
        int32_t v = 0;
        ia >> v;
        EXPECT_EQ(v, 5);
    }
    EXPECT_TRUE(ss.rdbuf()->getloc() == before);
    // With no_codecvt the stream's locale is left alone.
    {
        std::ostringstream os;
        const std::locale mine = os.rdbuf()->getloc();
        portable_binary_oarchive oa(os, boost::archive::no_codecvt);
        EXPECT_TRUE(os.rdbuf()->getloc() == mine);
    }
}
