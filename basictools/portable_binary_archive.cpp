/*
 * Stores values of the serialization library directly on a stream buffer and reads them back, with
 * integers in a length-prefixed form. Constructing an output archive writes the preamble and
 * constructing an input archive consumes it, so both ends must agree on no_header before the first
 * value. Integers, string lengths and the library's bookkeeping types pass through save_integer on
 * one side and load_integer on the other, so a change to one needs the same change in its
 * counterpart. The writer's byte order travels in a flags byte and stays in m_flags, which the
 * integer code consults for multi-byte magnitudes.
 */
#include "basictools/portable_binary_archive.hpp"

#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_iprimitive.ipp>
#include <boost/archive/impl/basic_binary_oprimitive.ipp>

#include <algorithm>
#include <cstring>

namespace archive
{
namespace
{
// Part of the stored format: the input init compares it exactly, so altering a character makes
// existing archives unreadable.
const std::string kSignature = "serialization::archive";
// Class names must fit the library's key buffer with their terminator.
constexpr std::size_t kMaxClassName = 128;

[[noreturn]] void throwArchive(boost::archive::archive_exception::exception_code code)
{
    throw boost::archive::archive_exception(code);
}
} // namespace

// ---------------------------------------------------------------------------
// Output

portable_binary_oarchive::portable_binary_oarchive(std::ostream& os, unsigned int flags)
    : portable_binary_oarchive(*os.rdbuf(), flags)
{}

// init runs in the body because it writes through m_sb, which the primitive base has to set up
// first. The buffer must outlive the archive.
portable_binary_oarchive::portable_binary_oarchive(std::streambuf& sb, unsigned int flags)
    : primitive_base_t(sb, 0 != (flags & boost::archive::no_codecvt)), archive_base_t(flags)
{
    init(flags);
}

void portable_binary_oarchive::init(unsigned int flags)
{
    // Other flag bits are dropped. With neither order bit set the output is little endian, since
    // save_integer tests only endian_big.
    m_flags = flags & (endian_big | endian_little);
    // Checked before the first write, so contradictory flags leave the stream untouched.
    if (m_flags == (endian_big | endian_little))
        throw portable_binary_oarchive_exception();
    if (0 == (flags & boost::archive::no_header))
    {
        // The reader doesn't know the byte order yet at this point. That works because the
        // signature length (22) and the version (10) each have a one-byte magnitude, which reads
        // the same in both orders.
        save(kSignature);
        save(static_cast<uint16_t>(kPortableArchiveLibraryVersion));
    }
    // Written even with no_header, and the reader expects it then too. endian_big, 0x4000, is
    // stored as 0x40.
    save_raw_byte(static_cast<unsigned char>(m_flags >> 8));
}

void portable_binary_oarchive::save_raw_byte(unsigned char byte)
{
    if (std::streambuf::traits_type::eq_int_type(m_sb.sputc(static_cast<char>(byte)),
                                                 std::streambuf::traits_type::eof()))
        throwArchive(boost::archive::archive_exception::output_stream_error);
}

// The sign comes separately because the 64-bit pattern alone can't tell a negative value from a
// large unsigned one. 300 becomes 02 2C 01, or 02 01 2C with endian_big; -300 becomes FE 2C 01.
void portable_binary_oarchive::save_integer(uint64_t bits, bool negative)
{
    // Without this case the loop below would run once and store zero as 01 00.
    if (bits == 0)
    {
        save_raw_byte(0);
        return;
    }
    // Unsigned wraparound gives the magnitude even for the lowest 64-bit value, where negating a
    // signed integer would overflow.
    uint64_t magnitude = negative ? 0 - bits : bits;
    // One length byte plus at most eight magnitude bytes.
    unsigned char buffer[9];
    int count = 0;
    do
    {
        buffer[1 + count] = static_cast<unsigned char>(magnitude & 0xFF);
        magnitude >>= 8;
        ++count;
    } while (magnitude != 0);
    // Only the magnitude is reversed; the length byte stays in front, as the reader needs it
    // first.
    if (m_flags & endian_big)
        std::reverse(buffer + 1, buffer + 1 + count);
    buffer[0] = static_cast<unsigned char>(negative ? -count : count);
    save_binary(buffer, static_cast<std::size_t>(count) + 1);
}

void portable_binary_oarchive::save(const std::string& s)
{
    // The length prefix replaces a terminator, so embedded zero bytes survive and an empty string
    // is the single byte 00.
    save(s.size());
    save_binary(s.data(), s.size());
}

void portable_binary_oarchive::save_override(const boost::archive::class_name_type& t)
{
    const std::string name(t);
    save(name);
}

// ---------------------------------------------------------------------------
// Input

portable_binary_iarchive::portable_binary_iarchive(std::istream& is, unsigned int flags)
    : portable_binary_iarchive(*is.rdbuf(), flags)
{}

portable_binary_iarchive::portable_binary_iarchive(std::streambuf& sb, unsigned int flags)
    : primitive_base_t(sb, 0 != (flags & boost::archive::no_codecvt)), archive_base_t(flags)
{
    init(flags);
}

// Runs from the constructor, so a stream with a wrong signature or too new a version throws before
// an archive object exists.
void portable_binary_iarchive::init(unsigned int flags)
{
    if (0 == (flags & boost::archive::no_header))
    {
        std::string signature;
        load(signature);
        if (signature != kSignature)
            throwArchive(boost::archive::archive_exception::invalid_signature);
        const auto version = static_cast<uint16_t>(load_integer(sizeof(uint16_t)));
        if (version > kPortableArchiveLibraryVersion)
            throwArchive(boost::archive::archive_exception::unsupported_version);
    }
    // The stored byte decides the order, not the flags given to the constructor. Until here
    // m_flags is 0 and the header is read as little endian.
    m_flags = static_cast<unsigned int>(load_raw_byte()) << 8;
    // Whatever older version was stored, the content follows the version-10 protocol.
    set_library_version(boost::serialization::library_version_type(kPortableArchiveLibraryVersion));
}

unsigned char portable_binary_iarchive::load_raw_byte()
{
    const auto c = m_sb.sbumpc();
    // sbumpc returns a data byte FF as 255, which differs from eof, so the test must come before
    // the narrowing.
    if (std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof()))
        throwArchive(boost::archive::archive_exception::input_stream_error);
    return static_cast<unsigned char>(std::streambuf::traits_type::to_char_type(c));
}

// Size is the width of the target type and must not exceed 8, the length of the local buffer.
uint64_t portable_binary_iarchive::load_integer(std::size_t size)
{
    const auto lengthByte = static_cast<signed char>(load_raw_byte());
    if (lengthByte == 0)
        return 0;
    const bool negative = lengthByte < 0;
    // -128 counts as 128 bytes, which no type can take.
    const std::size_t count =
        negative ? static_cast<std::size_t>(-static_cast<int>(lengthByte)) : static_cast<std::size_t>(lengthByte);
    // Must precede the read, as it also keeps sgetn within the buffer. A two-byte target refuses a
    // length byte of 3.
    if (count > size)
        throw portable_binary_iarchive_exception();
    unsigned char bytes[8];
    if (m_sb.sgetn(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count)) !=
        static_cast<std::streamsize>(count))
        throwArchive(boost::archive::archive_exception::input_stream_error);
    uint64_t value = 0;
    // For 300 the big-endian bytes 01 2C build up as 1, then 1 * 256 + 44; the little-endian bytes
    // 2C 01 are placed as 44 + (1 << 8).
    if (m_flags & endian_big)
        for (std::size_t i = 0; i < count; ++i)
            value = (value << 8) | bytes[i];
    else
        for (std::size_t i = 0; i < count; ++i)
            value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    // Wraps to the two's complement pattern, which the caller's cast narrows to the signed value.
    return negative ? 0 - value : value;
}

// A negative stored value wraps to a huge length here, so callers have to bound the result
// themselves.
std::size_t portable_binary_iarchive::load_length()
{
    return static_cast<std::size_t>(load_integer(sizeof(std::size_t)));
}

bool portable_binary_iarchive::may_hold(uint64_t count)
{
    if (count == 0)
        return true;
    // A positive result is only a lower bound and 0 means unknown, so too small a number is no
    // proof of missing data. A negative one means that no more is to come.
    const std::streamsize available = m_sb.in_avail();
    if (available < 0)
        return false;
    if (static_cast<uint64_t>(available) >= count)
        return true;
    // Ask a seekable buffer where its end is; others can't tell and are trusted.
    using pos_type = std::streambuf::pos_type;
    using off_type = std::streambuf::off_type;
    const pos_type bad(off_type(-1));
    const pos_type here = m_sb.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (here == bad)
        return true;
    const pos_type end = m_sb.pubseekoff(0, std::ios_base::end, std::ios_base::in);
    // Finding the end moved the read position; it is restored before the result is examined, so
    // that every return below leaves it in place.
    m_sb.pubseekpos(here, std::ios_base::in);
    if (end == bad || end < here)
        return true;
    return static_cast<uint64_t>(off_type(end - here)) >= count;
}

void portable_binary_iarchive::load(std::string& s)
{
    const std::size_t length = load_length();
    s.clear();
    // Grow with the data that really arrives, never by the stored length alone.
    std::size_t done = 0;
    // A length of 150000 is read as 65536, 65536 and 18928 bytes. On a short read the exception
    // leaves s partly filled.
    while (done < length)
    {
        const std::size_t piece = std::min(length - done, kStringChunk);
        s.resize(done + piece);
        if (m_sb.sgetn(&s[done], static_cast<std::streamsize>(piece)) != static_cast<std::streamsize>(piece))
            throwArchive(boost::archive::archive_exception::input_stream_error);
        done += piece;
    }
}

void portable_binary_iarchive::load_override(boost::archive::class_name_type& t)
{
    const std::size_t length = load_length();
    // At most 127 characters pass, leaving room for the terminator that is added below and isn't
    // stored.
    if (length >= kMaxClassName)
        throwArchive(boost::archive::archive_exception::invalid_class_name);
    char* name = t;
    if (m_sb.sgetn(name, static_cast<std::streamsize>(length)) != static_cast<std::streamsize>(length))
        throwArchive(boost::archive::archive_exception::input_stream_error);
    name[length] = '\0';
}

void portable_binary_iarchive::load_override(boost::archive::class_id_type& t)
{
    // The same integer type as on the saving side; its width also sets how many magnitude bytes
    // load_integer accepts.
    int_least16_t value = 0;
    load(value);
    t = boost::archive::class_id_type(static_cast<int>(value));
}

void portable_binary_iarchive::load_override(boost::archive::class_id_reference_type& t)
{
    // The cast to the base type selects the overload above; without it this function would call
    // itself forever.
    load_override(static_cast<boost::archive::class_id_type&>(t));
}

void portable_binary_iarchive::load_override(boost::archive::object_id_type& t)
{
    uint_least32_t value = 0;
    load(value);
    t = boost::archive::object_id_type(static_cast<std::size_t>(value));
}

void portable_binary_iarchive::load_override(boost::archive::object_reference_type& t)
{
    load_override(static_cast<boost::archive::object_id_type&>(t));
}

void portable_binary_iarchive::load_override(boost::archive::version_type& t)
{
    uint_least32_t value = 0;
    load(value);
    t = boost::archive::version_type(static_cast<unsigned int>(value));
}

void portable_binary_iarchive::load_override(boost::archive::tracking_type& t)
{
    bool value = false;
    load(value);
    t = boost::archive::tracking_type(value);
}

void portable_binary_iarchive::load_override(boost::serialization::collection_size_type& t)
{
    const std::size_t count = load_length();
    // Collection loaders reserve the count before reading; every element takes at
    // least one byte, so a count beyond the remaining bytes is a damaged stream.
    if (!may_hold(count))
        throwArchive(boost::archive::archive_exception::input_stream_error);
    t = boost::serialization::collection_size_type(count);
}

void portable_binary_iarchive::load_override(boost::serialization::item_version_type& t)
{
    unsigned int value = 0;
    load(value);
    t = boost::serialization::item_version_type(value);
}
} // namespace archive

// The archive templates are compiled once here, so users only include the header.
namespace boost
{
namespace archive
{
// The member definitions come from the .ipp headers included at the top, so these instantiations
// must stay in a file that includes them.
template class basic_binary_oprimitive<::archive::portable_binary_oarchive, std::ostream::char_type,
                                       std::ostream::traits_type>;
template class basic_binary_iprimitive<::archive::portable_binary_iarchive, std::istream::char_type,
                                       std::istream::traits_type>;
namespace detail
{
// Provides the per-archive registry through which the library finds serializers of exported
// classes.
template class archive_serializer_map<::archive::portable_binary_oarchive>;
template class archive_serializer_map<::archive::portable_binary_iarchive>;
} // namespace detail
} // namespace archive
} // namespace boost
