#include "basictools/portable_binary_archive.hpp"

#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Inner
{
    int32_t mA = 0;
    std::string mB;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version)
    {
        ar& mA;
        if (version >= 1)
            ar& mB;
    }
};

struct Record
{
    int16_t mShort = 0;
    uint16_t mUShort = 0;
    int32_t mInt = 0;
    uint32_t mUInt = 0;
    int64_t mLong = 0;
    uint64_t mULong = 0;
    bool mFlag = false;
    char mChar = 0;
    std::string mName;
    std::vector<int32_t> mValues;
    Inner mInner;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& mShort& mUShort& mInt& mUInt& mLong& mULong& mFlag& mChar& mName& mValues& mInner;
    }
};
} // namespace

BOOST_CLASS_VERSION(Inner, 1)

// Reads a header and one record from arbitrary bytes; then writes the record back
// and reads it again, which must succeed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Record record;
    try
    {
        std::istringstream is(std::string(reinterpret_cast<const char*>(data), size));
        archive::portable_binary_iarchive ia(is);
        ia >> record;
    }
    catch (const boost::archive::archive_exception&)
    {
        return 0;
    }
    catch (const std::exception&)
    {
        return 0;
    }
    std::ostringstream os;
    {
        archive::portable_binary_oarchive oa(os);
        oa << record;
    }
    std::istringstream again(os.str());
    archive::portable_binary_iarchive ia(again);
    Record back;
    ia >> back;
    if (back.mName != record.mName || back.mValues != record.mValues || back.mInner.mB != record.mInner.mB ||
        back.mLong != record.mLong)
        __builtin_trap();
    return 0;
}
