#pragma once

// A pair of Boost.Serialization archives that store every integer in a compact,
// byte-order independent form: 0 is one byte 00; any other value is a signed length
// byte n (negative for a negative value) followed by the n bytes of its magnitude,
// least significant first (most significant first with endian_big).
// The header is the string "serialization::archive", the library version 10 and one
// byte of byte-order flags. The layout is part of stored data: do not change it.

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_archive.hpp>
#include <boost/archive/basic_binary_iprimitive.hpp>
#include <boost/archive/basic_binary_oprimitive.hpp>
#include <boost/archive/detail/common_iarchive.hpp>
#include <boost/archive/detail/common_oarchive.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <type_traits>

namespace archive
{
enum portable_binary_archive_flags : unsigned int
{
    endian_big = 0x4000,
    endian_little = 0x8000,
};

// The library version written in every header; archives above it are refused.
constexpr unsigned int kPortableArchiveLibraryVersion = 10;

class portable_binary_iarchive_exception : public boost::archive::archive_exception
{
public:
    portable_binary_iarchive_exception() : boost::archive::archive_exception(other_exception) {}
    const char* what() const noexcept override { return "integer cannot be represented"; }
};

class portable_binary_oarchive_exception : public boost::archive::archive_exception
{
public:
    portable_binary_oarchive_exception() : boost::archive::archive_exception(other_exception) {}
    const char* what() const noexcept override { return "cannot be both big and little endian"; }
};

namespace detail
{
// Integers in the variable-length form; the 8-bit character types stay raw bytes.
template <class T>
constexpr bool is_portable_integer_v = std::is_integral_v<T> && !std::is_same_v<T, char> &&
                                       !std::is_same_v<T, signed char> && !std::is_same_v<T, unsigned char>;
} // namespace detail

class portable_binary_oarchive
    : public boost::archive::basic_binary_oprimitive<portable_binary_oarchive, std::ostream::char_type,
                                                     std::ostream::traits_type>,
      public boost::archive::detail::common_oarchive<portable_binary_oarchive>
{
    using primitive_base_t = boost::archive::basic_binary_oprimitive<portable_binary_oarchive, std::ostream::char_type,
                                                                     std::ostream::traits_type>;
    using archive_base_t = boost::archive::detail::common_oarchive<portable_binary_oarchive>;
    friend archive_base_t;
    friend primitive_base_t;
    friend class boost::archive::detail::interface_oarchive<portable_binary_oarchive>;
    friend class boost::archive::save_access;

public:
    explicit portable_binary_oarchive(std::ostream& os, unsigned int flags = 0);
    explicit portable_binary_oarchive(std::streambuf& sb, unsigned int flags = 0);

protected:
    unsigned int m_flags = 0;

    void init(unsigned int flags);
    void save_integer(uint64_t bits, bool negative);
    void save_raw_byte(unsigned char byte);

    template <class T>
    std::enable_if_t<detail::is_portable_integer_v<T>> save(const T& t)
    {
        if constexpr (std::is_signed_v<T>)
            save_integer(static_cast<uint64_t>(static_cast<int64_t>(t)), t < 0);
        else
        {
            // Unsigned values are taken as 64-bit signed ones, as the stored form always did.
            const auto wide = static_cast<int64_t>(static_cast<uint64_t>(t));
            save_integer(static_cast<uint64_t>(wide), wide < 0);
        }
    }
    void save(const char& t) { save_raw_byte(static_cast<unsigned char>(t)); }
    void save(const signed char& t) { save_raw_byte(static_cast<unsigned char>(t)); }
    void save(const unsigned char& t) { save_raw_byte(t); }
    void save(const float& t) { save_binary(&t, sizeof(t)); }
    void save(const double& t) { save_binary(&t, sizeof(t)); }
    void save(const std::string& s);

    // Everything else goes through the serialization library.
    template <class T>
    void save_override(const T& t)
    {
        this->archive_base_t::save_override(t);
    }
    void save_override(const boost::archive::class_id_optional_type&) {}
    void save_override(const boost::archive::class_name_type& t);
    void save_override(const boost::archive::class_id_type& t) { save(static_cast<int_least16_t>(t)); }
    void save_override(const boost::archive::class_id_reference_type& t) { save(static_cast<int_least16_t>(t)); }
    void save_override(const boost::archive::object_id_type& t) { save(static_cast<uint_least32_t>(t)); }
    void save_override(const boost::archive::object_reference_type& t) { save(static_cast<uint_least32_t>(t)); }
    void save_override(const boost::archive::version_type& t) { save(static_cast<uint_least32_t>(t)); }
    void save_override(const boost::archive::tracking_type& t) { save(static_cast<bool>(t)); }
    void save_override(const boost::serialization::collection_size_type& t) { save(static_cast<std::size_t>(t)); }
    void save_override(const boost::serialization::item_version_type& t) { save(static_cast<unsigned int>(t)); }
};

class portable_binary_iarchive
    : public boost::archive::basic_binary_iprimitive<portable_binary_iarchive, std::istream::char_type,
                                                     std::istream::traits_type>,
      public boost::archive::detail::common_iarchive<portable_binary_iarchive>
{
    using primitive_base_t = boost::archive::basic_binary_iprimitive<portable_binary_iarchive, std::istream::char_type,
                                                                     std::istream::traits_type>;
    using archive_base_t = boost::archive::detail::common_iarchive<portable_binary_iarchive>;
    friend archive_base_t;
    friend primitive_base_t;
    friend class boost::archive::detail::interface_iarchive<portable_binary_iarchive>;
    friend class boost::archive::load_access;

public:
    explicit portable_binary_iarchive(std::istream& is, unsigned int flags = 0);
    explicit portable_binary_iarchive(std::streambuf& sb, unsigned int flags = 0);

    // Strings are read in pieces of this size, so a forged length costs no more memory
    // than the bytes that really arrive.
    static constexpr std::size_t kStringChunk = 64 * 1024;

protected:
    unsigned int m_flags = 0;

    void init(unsigned int flags);
    // Reads one integer of at most `size` magnitude bytes; returns its 64-bit pattern.
    uint64_t load_integer(std::size_t size);
    unsigned char load_raw_byte();
    std::size_t load_length();
    // False when the stream buffer can tell it holds fewer than `count` bytes.
    bool may_hold(uint64_t count);

    template <class T>
    std::enable_if_t<detail::is_portable_integer_v<T>> load(T& t)
    {
        const uint64_t bits = load_integer(sizeof(T));
        if constexpr (std::is_same_v<T, bool>)
            t = bits != 0;
        else
            t = static_cast<T>(bits);
    }
    void load(char& t) { t = static_cast<char>(load_raw_byte()); }
    void load(signed char& t) { t = static_cast<signed char>(load_raw_byte()); }
    void load(unsigned char& t) { t = load_raw_byte(); }
    void load(float& t) { load_binary(&t, sizeof(t)); }
    void load(double& t) { load_binary(&t, sizeof(t)); }
    void load(std::string& s);

    template <class T>
    void load_override(T& t)
    {
        this->archive_base_t::load_override(t);
    }
    void load_override(boost::archive::class_id_optional_type&) {}
    void load_override(boost::archive::class_name_type& t);
    void load_override(boost::archive::class_id_type& t);
    void load_override(boost::archive::class_id_reference_type& t);
    void load_override(boost::archive::object_id_type& t);
    void load_override(boost::archive::object_reference_type& t);
    void load_override(boost::archive::version_type& t);
    void load_override(boost::archive::tracking_type& t);
    void load_override(boost::serialization::collection_size_type& t);
    void load_override(boost::serialization::item_version_type& t);
};
} // namespace archive

BOOST_SERIALIZATION_REGISTER_ARCHIVE(::archive::portable_binary_oarchive)
BOOST_SERIALIZATION_REGISTER_ARCHIVE(::archive::portable_binary_iarchive)
