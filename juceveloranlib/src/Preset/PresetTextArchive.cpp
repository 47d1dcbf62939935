/*
 * Writes and reads presets as text on top of Boost's text archives, with its own handling of the
 * header, numbers and strings. Numbers become blank-separated tokens, and a string is its byte
 * length, one blank and the raw bytes. The reader takes bytes straight from the stream buffer and
 * counts them in mConsumed; together with the size measured in the constructor this tells how much
 * input is left. Bad input ends in an archive_exception. Writer and reader mirror each other, so a
 * change to one form needs the same change on the other side.
 */
#include "juceveloranlib/src/Preset/PresetTextArchive.h"

#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_text_iarchive.ipp>
#include <boost/archive/impl/basic_text_oarchive.ipp>
#include <boost/archive/impl/text_iarchive_impl.ipp>
#include <boost/archive/impl/text_oarchive_impl.ipp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace
{
using boost::archive::archive_exception;

// Ample for every number written here: a double with 17 digits, sign, point and exponent takes
// about 24 characters. The reader refuses longer tokens.
constexpr std::size_t kNumberTokenCapacity = 64;
// Texts are read in chunks of this size, so a length that lies about the
// input never allocates more than the input really holds plus one chunk.
constexpr std::size_t kTextChunk = 64 * 1024;
constexpr const char* kSignature = "serialization::archive";

bool IsBlank(int c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}
} // namespace

// ---------------------------------------------------------------------------
// Output

PresetTextOArchive::PresetTextOArchive(std::ostream& os, unsigned int flags)
    : base_t(os, flags | boost::archive::no_header)
{
    // Tests the caller's flags, not those given to the base, which is always told no_header
    // because the header is written here with a fixed version. The archive then begins with "22
    // serialization::archive 10".
    if ((flags & boost::archive::no_header) == 0)
    {
        const std::string signature(kSignature);
        *this << signature;
        const boost::serialization::library_version_type version(kPresetArchiveLibraryVersion);
        *this << version;
    }
}

void PresetTextOArchive::save(const std::string& s)
{
    // The length goes first because the text may itself hold blanks or line breaks: "a b" is
    // written as "3 a b". An empty text still gets its separating blank, which the reader expects.
    SaveUnsigned(s.size());
    newtoken();
    if (os.fail())
        boost::serialization::throw_exception(archive_exception(archive_exception::output_stream_error));
    os.write(s.data(), static_cast<std::streamsize>(s.size()));
}

void PresetTextOArchive::WriteToken(const char* text, std::size_t length)
{
    newtoken();
    if (os.fail())
        boost::serialization::throw_exception(archive_exception(archive_exception::output_stream_error));
    os.write(text, static_cast<std::streamsize>(length));
}

void PresetTextOArchive::SaveNumber(bool value)
{
    WriteToken(value ? "1" : "0", 1);
}

void PresetTextOArchive::SaveNumber(float value)
{
    // General notation with at most 8 significant digits and no trailing
    // zeros ("%.8g"). A float whose shortest exact form has 8 digits or fewer
    // is written in that form (0.00001f as 1e-05, not 9.9999997e-06), so it
    // reads back bit for bit.
    char buffer[kNumberTokenCapacity];
    char* const end = buffer + sizeof(buffer);
    auto result = std::to_chars(buffer, end, value, std::chars_format::scientific);
    std::size_t digits = 0;
    // Counts the digits before the exponent only: 1e-05 counts as 1.
    for (const char* p = buffer; p != result.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            ++digits;
    if (digits <= 8)
    {
        // A double holds any decimal of 8 digits closely enough that printing it with precision 8
        // gives the same digits back. The buffer can then be overwritten, as the value now sits in
        // shortest.
        double shortest = 0.0;
        std::from_chars(buffer, result.ptr, shortest, std::chars_format::scientific);
        result = std::to_chars(buffer, end, shortest, std::chars_format::general, 8);
    }
    else
        result = std::to_chars(buffer, end, value, std::chars_format::general, 8);
    WriteToken(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void PresetTextOArchive::SaveNumber(double value)
{
    char buffer[kNumberTokenCapacity];
    // max_digits10 is 17, enough for every finite double to read back unchanged, at the price of
    // longer texts: 0.1 becomes 0.10000000000000001.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general,
                                      std::numeric_limits<double>::max_digits10);
    WriteToken(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// Small integer types arrive here widened, so a signed char holding 65 is written as 65 and not as
// the letter A.
void PresetTextOArchive::SaveSigned(long long value)
{
    char buffer[kNumberTokenCapacity];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    WriteToken(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void PresetTextOArchive::SaveUnsigned(unsigned long long value)
{
    char buffer[kNumberTokenCapacity];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    WriteToken(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// ---------------------------------------------------------------------------
// Input

PresetTextIArchive::PresetTextIArchive(std::istream& is, unsigned int flags)
    : base_t(is, flags | boost::archive::no_header)
{
    if (std::streambuf* buffer = is.rdbuf())
    {
        // Measures what is left by seeking to the end and back. A stream that cannot seek leaves
        // mInputSize at -1, which turns the count check off.
        const auto here = buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
        if (here != std::streampos(-1))
        {
            const auto end = buffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
            buffer->pubseekpos(here, std::ios_base::in);
            if (end != std::streampos(-1) && end >= here)
                mInputSize = static_cast<std::int64_t>(end - here);
        }
    }
    // Must follow the measuring: mConsumed counts from the position where the size was taken, and
    // reading the header already advances it.
    if ((flags & boost::archive::no_header) == 0)
        ReadHeader();
}

void PresetTextIArchive::ReadHeader()
{
    // The signature is read with its own small bound: a foreign file must not
    // make the header read allocate.
    std::size_t length = 0;
    LoadNumber(length);
    const std::size_t expected = std::strlen(kSignature);
    // The length must be exactly 22, so a foreign file that starts with a large number is refused
    // before any text is read.
    if (length != expected)
        boost::serialization::throw_exception(archive_exception(archive_exception::invalid_signature));
    std::string signature;
    load(signature, length);
    if (signature != kSignature)
        boost::serialization::throw_exception(archive_exception(archive_exception::invalid_signature));

    unsigned int version = 0;
    LoadNumber(version);
    // Older versions pass and only newer ones are refused. The limit also makes the cast to 16
    // bits below lossless.
    if (version > kPresetArchiveLibraryVersion)
        boost::serialization::throw_exception(archive_exception(archive_exception::unsupported_version));
    // Boost's loading code asks the archive for this version to decide how to read its own
    // records, so it has to be set before the first object is loaded.
    set_library_version(boost::serialization::library_version_type(static_cast<std::uint16_t>(version)));
}

void PresetTextIArchive::CheckCount(std::uint64_t count)
{
    if (mInputSize < 0)
        return;
    // Clamped at 0 because a negative remainder cast to unsigned would become huge and let every
    // count through.
    const std::int64_t remaining = std::max<std::int64_t>(0, mInputSize - mConsumed);
    if (count > static_cast<std::uint64_t>(remaining))
        Fail("count exceeds the remaining input");
}

void PresetTextIArchive::Fail(const char* detail)
{
    // Leaves the stream failed, so a later read that goes through CheckStream throws as well
    // instead of carrying on in the middle of a value.
    is.setstate(std::ios_base::failbit);
    boost::serialization::throw_exception(archive_exception(archive_exception::input_stream_error, detail));
}

void PresetTextIArchive::CheckStream()
{
    // fail() ignores eofbit, so reaching the end does not count as an error by itself.
    if (is.fail() || is.rdbuf() == nullptr)
        boost::serialization::throw_exception(archive_exception(archive_exception::input_stream_error));
}

std::size_t PresetTextIArchive::ReadNumberToken(char* buffer, std::size_t capacity)
{
    CheckStream();
    std::streambuf& in = *is.rdbuf();
    using traits = std::char_traits<char>;
    // sgetc only looks at the next byte. The blank that ends a token thus stays unread, and load()
    // relies on that to take exactly one separator before a text.
    int c = in.sgetc();
    while (c != traits::eof() && IsBlank(c))
    {
        in.sbumpc();
        ++mConsumed;
        c = in.sgetc();
    }
    std::size_t length = 0;
    while (c != traits::eof() && !IsBlank(c))
    {
        // Tested before storing, so a token of exactly capacity characters still fits and the next
        // character is refused. The result is not null-terminated; callers use the returned
        // length.
        if (length == capacity)
            Fail("number too long");
        buffer[length++] = static_cast<char>(c);
        in.sbumpc();
        ++mConsumed;
        c = in.sgetc();
    }
    if (length == 0)
    {
        is.setstate(std::ios_base::eofbit);
        Fail("end of input");
    }
    return length;
}

void PresetTextIArchive::LoadNumber(bool& value)
{
    // Only 0 and 1 are accepted; a 2 is an error, not true.
    const unsigned long long number = LoadUnsigned(1);
    value = number != 0;
}

void PresetTextIArchive::LoadNumber(float& value)
{
    char buffer[kNumberTokenCapacity];
    const std::size_t length = ReadNumberToken(buffer, sizeof(buffer));
    const char* first = buffer;
    // std::from_chars does not accept a leading plus sign, so it is skipped by hand.
    if (*first == '+')
        ++first;
    float parsed = 0.0f;
    const auto result = std::from_chars(first, buffer + length, parsed, std::chars_format::general);
    // The whole token must be used: "1.5x" parses as 1.5 but stops before the x and is refused.
    // "inf" and "nan" parse too, hence the isfinite test. The caller's value is not touched on
    // failure.
    if (result.ec != std::errc() || result.ptr != buffer + length || !std::isfinite(parsed))
        Fail("bad float");
    value = parsed;
}

void PresetTextIArchive::LoadNumber(double& value)
{
    char buffer[kNumberTokenCapacity];
    const std::size_t length = ReadNumberToken(buffer, sizeof(buffer));
    const char* first = buffer;
    if (*first == '+')
        ++first;
    double parsed = 0.0;
    const auto result = std::from_chars(first, buffer + length, parsed, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != buffer + length || !std::isfinite(parsed))
        Fail("bad number");
    value = parsed;
}

long long PresetTextIArchive::LoadSigned(long long minimum, long long maximum)
{
    char buffer[kNumberTokenCapacity];
    const std::size_t length = ReadNumberToken(buffer, sizeof(buffer));
    const char* first = buffer;
    if (*first == '+')
        ++first;
    long long parsed = 0;
    const auto result = std::from_chars(first, buffer + length, parsed);
    // The limits are those of the target type, so the caller's narrowing cast loses nothing: 40000
    // read into a 16-bit signed integer is refused because it exceeds 32767.
    if (result.ec != std::errc() || result.ptr != buffer + length || parsed < minimum || parsed > maximum)
        Fail("bad integer");
    return parsed;
}

unsigned long long PresetTextIArchive::LoadUnsigned(unsigned long long maximum)
{
    char buffer[kNumberTokenCapacity];
    const std::size_t length = ReadNumberToken(buffer, sizeof(buffer));
    const char* first = buffer;
    if (*first == '+')
        ++first;
    unsigned long long parsed = 0;
    // For an unsigned type from_chars takes no minus sign, so "-1" is an error rather than a
    // wrapped large number.
    const auto result = std::from_chars(first, buffer + length, parsed);
    if (result.ec != std::errc() || result.ptr != buffer + length || parsed > maximum)
        Fail("bad integer");
    return parsed;
}

void PresetTextIArchive::load(std::string& s)
{
    std::size_t length = 0;
    LoadNumber(length);
    load(s, length);
}

void PresetTextIArchive::load(std::string& s, std::size_t length)
{
    // Comes before anything is allocated, so a false length is refused here when the input size is
    // known.
    CheckCount(length);
    CheckStream();
    // Only one blank is skipped, as further ones belong to the text: from "3  ab" the result is "
    // ab" with its leading blank.
    std::streambuf& in = *is.rdbuf();
    // One separating blank, whatever it is.
    if (in.sbumpc() == std::char_traits<char>::eof())
    {
        is.setstate(std::ios_base::eofbit);
        Fail("end of input");
    }
    ++mConsumed;
    s.clear();
    // A length the input was checked to hold is taken in one block; with an
    // input of unknown size the text grows as it arrives.
    if (mInputSize >= 0)
        s.reserve(length);
    std::size_t left = length;
    while (left > 0)
    {
        // A text of 100000 bytes is read as 65536 and then 34464. If the input ends early, s is
        // left partly filled when the exception is thrown.
        const std::size_t chunk = std::min(left, kTextChunk);
        const std::size_t old = s.size();
        s.resize(old + chunk);
        const std::streamsize got = in.sgetn(s.data() + old, static_cast<std::streamsize>(chunk));
        if (got != static_cast<std::streamsize>(chunk))
        {
            is.setstate(std::ios_base::eofbit);
            Fail("text cut short");
        }
        mConsumed += got;
        left -= chunk;
    }
}
} // namespace Veloran::JuceVeloranLib

// The archive templates are compiled once here, so users only include the header.
namespace boost::archive
{
// These explicit instantiations need the template bodies from the .ipp headers included at the
// top. The serializer map comes once per archive class and holds the serializers registered for
// it.
template class detail::archive_serializer_map<Veloran::JuceVeloranLib::PresetTextOArchive>;
template class detail::archive_serializer_map<Veloran::JuceVeloranLib::PresetTextIArchive>;
template class basic_text_oarchive<Veloran::JuceVeloranLib::PresetTextOArchive>;
template class basic_text_iarchive<Veloran::JuceVeloranLib::PresetTextIArchive>;
// A further archive class built this way needs its own set of these three instantiations, or its
// users fail to link.
template class text_oarchive_impl<Veloran::JuceVeloranLib::PresetTextOArchive>;
template class text_iarchive_impl<Veloran::JuceVeloranLib::PresetTextIArchive>;
} // namespace boost::archive
