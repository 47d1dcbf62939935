// The controls-state chunk's data: what is written is read back, and any
// damage refuses the whole chunk.

#include "vantrel/src/aax/AAX_CChunkDataParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
// Three entries with identifiers of 14, 1 and 4 characters. The damage cases below rely on the
// first being "MasterBypassID" and on the count being 3.
std::vector<unsigned char> Sample()
{
    AAX_CChunkDataParser parser;
    parser.Begin(3);
    parser.AddDouble("MasterBypassID", 1.0);
    parser.AddDouble("0", 0.25);
    parser.AddDouble("2242", 0.0);
    return parser.GetData();
}

TEST(ControlsState, ReadsBackWhatWasWritten)
{
    const std::vector<unsigned char> data = Sample();
    AAX_CChunkDataParser::Entries entries;
    ASSERT_TRUE(AAX_CChunkDataParser::Parse(data.data(), data.size(), entries));
    // An ASSERT, because the lines below index the entries.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].first, "MasterBypassID");
    EXPECT_DOUBLE_EQ(entries[1].second, 0.25);
    EXPECT_EQ(entries[2].first, "2242");
}

TEST(ControlsState, EveryShorterPrefixIsRefused)
{
    const std::vector<unsigned char> data = Sample();
    // Runs from no bytes at all to one byte short of the whole, so the cut falls at every place in
    // the data.
    for (std::size_t size = 0; size < data.size(); ++size)
    {
        AAX_CChunkDataParser::Entries entries;
        EXPECT_FALSE(AAX_CChunkDataParser::Parse(data.data(), size, entries)) << size;
        // Entries that were complete before the cut must not be left behind either.
        EXPECT_TRUE(entries.empty());
    }
}

TEST(ControlsState, DamageIsRefused)
{
    const std::vector<unsigned char> good = Sample();
    struct Case
    {
        const char* what;
        std::size_t at;
        std::vector<unsigned char> bytes;
    };
    // A NaN fails every ordered comparison, so a test for below zero or above one would let it
    // through. It needs a case of its own beside 2.0.
    double nan = std::numeric_limits<double>::quiet_NaN();
    double two = 2.0;
    std::vector<unsigned char> nanBytes(8), twoBytes(8);
    std::memcpy(nanBytes.data(), &nan, 8);
    std::memcpy(twoBytes.data(), &two, 8);
    // The first value comes after 8 bytes of magic and count, 2 of identifier length and the 14
    // characters of "MasterBypassID": offset 24.
    const std::size_t firstValue = 8 + 2 + 14;
    // The numbers are written lowest byte first: the counts are 0x7FFFFFFF and 4, where three
    // entries follow, and the long identifiers claim 255 and 256 characters.
    const Case cases[] = {
        {"magic", 0, {'x'}},
        {"count larger than the data", 4, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"count of one more entry", 4, {4, 0, 0, 0}},
        {"identifier of length zero", 8, {0, 0}},
        {"identifier longer than the data", 8, {0xFF, 0x00}},
        {"identifier longer than allowed", 8, {0x00, 0x01}},
        {"value not a number", firstValue, nanBytes},
        {"value above one", firstValue, twoBytes},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a good copy and overwrites bytes in place, so the size stays the
        // same and only one thing is wrong at a time.
        std::vector<unsigned char> data = good;
        std::copy(c.bytes.begin(), c.bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(c.at));
        AAX_CChunkDataParser::Entries entries;
        std::string error;
        EXPECT_FALSE(AAX_CChunkDataParser::Parse(data.data(), data.size(), entries, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // The entries must use up the data exactly: one byte more is refused as well.
    std::vector<unsigned char> trailing = good;
    trailing.push_back(0);
    AAX_CChunkDataParser::Entries entries;
    EXPECT_FALSE(AAX_CChunkDataParser::Parse(trailing.data(), trailing.size(), entries));
    EXPECT_FALSE(AAX_CChunkDataParser::Parse(nullptr, 0, entries));
}
} // namespace
