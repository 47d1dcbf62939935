#include "basictools/ZipRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace
{
std::string Record(std::uint64_t declaredSize)
{
    std::string record = "PK\x06\x06";
    for (int i = 0; i < 8; ++i)
        record += static_cast<char>((declaredSize >> (8 * i)) & 0xFF);
    return record;
}

TEST(ZipRecords, AZip64EndRecordMustFitInTheBytesAfterIt)
{
    const std::string fixed44(44, 'x');
    const std::size_t boundary = 64 * 1024;
    struct Case
    {
        const char* what;
        std::string bytes;
        bool fits;
    };
    const Case cases[] = {
        {"no record", std::string(1000, 'a'), true},
        {"empty stream", "", true},
        {"a record of its fixed size", "abc" + Record(44) + fixed44, true},
        {"a record with extensible data", Record(50) + std::string(50, 'y') + "tail", true},
        {"a size of petabytes", "abc" + Record(0x0606060606060606ull) + fixed44, false},
        {"a size one byte too large", Record(45) + fixed44, false},
        {"a size below the fixed part", Record(10) + fixed44, false},
        {"a size field cut short", "abc" + Record(44).substr(0, 9), false},
        {"a forged record across a read boundary", std::string(boundary - 6, 'a') + Record(0x7FFFFFFFFFFFull) + fixed44,
         false},
        {"a good record across a read boundary", std::string(boundary - 6, 'a') + Record(44) + fixed44, true},
        {"a forged record after a good one", Record(44) + fixed44 + Record(1000) + fixed44, false},
    };
    for (const Case& c : cases)
    {
        std::istringstream in(c.bytes);
        in.seekg(static_cast<std::streamoff>(c.bytes.size() / 2));
        EXPECT_EQ(Veloran::Zip64RecordsFit(in), c.fits) << c.what;
        EXPECT_TRUE(in.good()) << c.what;
        EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(c.bytes.size() / 2)) << c.what << ": position kept";
    }
}
} // namespace
