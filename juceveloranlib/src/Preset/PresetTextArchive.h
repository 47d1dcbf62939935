#pragma once

// The text archives that hold presets: Boost.Serialization text archives that
// write the header at library version 10 and numbers in a fixed, locale
// independent form (floats with 8 significant digits, "%.8g" style), and read
// them back with every length and count checked against the input that is
// left. Stored presets, side files, bundles and host states use this form, so
// it must not change.

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_archive.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>

namespace Veloran::JuceVeloranLib
{
// The library version written into and accepted from archive headers.
inline constexpr unsigned int kPresetArchiveLibraryVersion = 10;

namespace ArchiveDetail
{
template <class T, class = void>
struct HasBaseType : std::false_type
{};
template <class T>
struct HasBaseType<T, std::void_t<typename T::base_type>> : std::true_type
{};
} // namespace ArchiveDetail

class PresetTextOArchive : public boost::archive::text_oarchive_impl<PresetTextOArchive>
{
    using base_t = boost::archive::text_oarchive_impl<PresetTextOArchive>;
    friend class boost::archive::detail::interface_oarchive<PresetTextOArchive>;
    friend class boost::archive::basic_text_oarchive<PresetTextOArchive>;
    friend class boost::archive::save_access;

public:
    // `flags` are Boost's archive flags; with no_header nothing is written
    // before the first object.
    explicit PresetTextOArchive(std::ostream& os, unsigned int flags = 0);
    ~PresetTextOArchive() override = default;

protected:
    template <class T>
    void save(const T& t)
    {
        if constexpr (std::is_arithmetic_v<T>)
            SaveNumber(t);
        else if constexpr (std::is_same_v<T, boost::archive::tracking_type>)
            SaveNumber(static_cast<bool>(t));
        else if constexpr (ArchiveDetail::HasBaseType<T>::value)
            SaveNumber(static_cast<typename T::base_type>(t));
        else
            base_t::save(t);
    }
    void save(const std::string& s);

private:
    void SaveNumber(bool value);
    void SaveNumber(float value);
    void SaveNumber(double value);
    template <class T>
    void SaveNumber(T value)
    {
        if constexpr (std::is_signed_v<T>)
            SaveSigned(static_cast<long long>(value));
        else
            SaveUnsigned(static_cast<unsigned long long>(value));
    }
    void SaveSigned(long long value);
    void SaveUnsigned(unsigned long long value);
    void WriteToken(const char* text, std::size_t length);
};

class PresetTextIArchive : public boost::archive::text_iarchive_impl<PresetTextIArchive>
{
    using base_t = boost::archive::text_iarchive_impl<PresetTextIArchive>;
    friend class boost::archive::detail::interface_iarchive<PresetTextIArchive>;
    friend class boost::archive::basic_text_iarchive<PresetTextIArchive>;
    friend class boost::archive::load_access;

public:
    // Reads and checks the header unless `flags` holds no_header: a wrong
    // signature or a library version above 10 is refused.
    explicit PresetTextIArchive(std::istream& is, unsigned int flags = 0);
    ~PresetTextIArchive() override = default;

    // Throws input_stream_error when `count` items (at least one byte each)
    // cannot fit in the input that is left. Streams that cannot tell their
    // size pass; readers then grow their containers item by item.
    void CheckCount(std::uint64_t count);

protected:
    template <class T>
    void load(T& t)
    {
        if constexpr (std::is_arithmetic_v<T>)
            LoadNumber(t);
        else if constexpr (std::is_same_v<T, boost::archive::tracking_type>)
        {
            bool value = false;
            LoadNumber(value);
            t = value;
        }
        else if constexpr (std::is_same_v<T, boost::serialization::collection_size_type>)
        {
            std::size_t count = 0;
            LoadNumber(count);
            CheckCount(count);
            t = boost::serialization::collection_size_type(count);
        }
        else if constexpr (ArchiveDetail::HasBaseType<T>::value)
        {
            typename T::base_type value{};
            LoadNumber(value);
            static_cast<typename T::base_type&>(t) = value;
        }
        else
            base_t::load(t);
    }
    void load(std::string& s);

private:
    void ReadHeader();
    // A text of `length` bytes after its separating blank.
    void load(std::string& s, std::size_t length);
    // The next blank-separated token, for numbers only (bounded length).
    std::size_t ReadNumberToken(char* buffer, std::size_t capacity);
    void LoadNumber(bool& value);
    void LoadNumber(float& value);
    void LoadNumber(double& value);
    template <class T>
    void LoadNumber(T& value)
    {
        if constexpr (std::is_signed_v<T>)
            value = static_cast<T>(LoadSigned(static_cast<long long>(std::numeric_limits<T>::min()),
                                              static_cast<long long>(std::numeric_limits<T>::max())));
        else
            value = static_cast<T>(LoadUnsigned(static_cast<unsigned long long>(std::numeric_limits<T>::max())));
    }
    long long LoadSigned(long long minimum, long long maximum);
    unsigned long long LoadUnsigned(unsigned long long maximum);
    void CheckStream();
    [[noreturn]] void Fail(const char* detail);

    // Bytes of the stream from the archive's start to its end, -1 when unknown.
    std::int64_t mInputSize = -1;
    std::int64_t mConsumed = 0;
};
} // namespace Veloran::JuceVeloranLib

BOOST_SERIALIZATION_REGISTER_ARCHIVE(Veloran::JuceVeloranLib::PresetTextOArchive)
BOOST_SERIALIZATION_REGISTER_ARCHIVE(Veloran::JuceVeloranLib::PresetTextIArchive)
