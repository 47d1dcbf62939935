#pragma once

// A record with integers of every width, a text, a collection and a versioned
// class, written and read by the portable archive's tests and fuzz target.
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace PortableArchiveTest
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
    bool operator==(const Inner&) const = default;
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
    bool operator==(const Record&) const = default;
};
} // namespace PortableArchiveTest

BOOST_CLASS_VERSION(PortableArchiveTest::Inner, 1)
