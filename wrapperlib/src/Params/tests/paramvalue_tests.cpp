/*
 * Checks ParamValue, which holds either a float or a run of bytes, with up to 16 bytes kept inside
 * the object and longer data in a heap block. The tests follow that storage through setting,
 * copying, moving and comparing, mostly with lengths on both sides of the limit. GetCapacity is 0
 * unless a block is held, which makes the storage choice visible. A moved-from value is not left
 * unspecified but becomes float zero.
 */
#include "wrapperlib/src/Params/ParamValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

using Veloran::WrapperLib::ParamValue;

namespace
{
// Counts up from start, so a shifted or truncated copy shows up as a difference. Past 255 the
// bytes wrap to 0, which the 1000-byte case relies on.
std::vector<std::uint8_t> Pattern(std::size_t length, std::uint8_t start = 1)
{
    std::vector<std::uint8_t> bytes(length);
    std::iota(bytes.begin(), bytes.end(), start);
    return bytes;
}

// GetData is null for a float, and constructing the vector from that pointer and the size of 4
// would read through null.
std::vector<std::uint8_t> Bytes(const ParamValue& value)
{
    const std::uint8_t* data = value.GetData();
    return data ? std::vector<std::uint8_t>(data, data + value.GetSize()) : std::vector<std::uint8_t>{};
}

// A float reports a size of 4 but no data pointer, so code must not take the size as proof that
// there are bytes to read.
void ExpectFloatZero(const ParamValue& value)
{
    EXPECT_TRUE(value.IsFloat());
    EXPECT_EQ(value.GetFloat(), 0.0f);
    EXPECT_EQ(value.GetSize(), 4u);
    EXPECT_EQ(value.GetData(), nullptr);
}
} // namespace

TEST(ParamValue, DefaultAndFloatConstruction)
{
    ExpectFloatZero(ParamValue());

    ParamValue v(0.75f);
    EXPECT_TRUE(v.IsFloat());
    EXPECT_EQ(v.GetFloat(), 0.75f);
    EXPECT_EQ(v.GetSize(), 4u);
    EXPECT_EQ(v.GetCapacity(), 0u);
}

TEST(ParamValue, SetDataPlacesShortDataInlineAndLongDataInExactBlock)
{
    struct Case
    {
        std::size_t length;
        bool inlineData;
        std::uint64_t capacity;
    };
    // 16 is the last inline length and 17 the first in a block. A new block is exactly as long as
    // the data, with no spare room.
    const Case cases[] = {{0, true, 0}, {1, true, 0}, {16, true, 0}, {17, false, 17}, {1000, false, 1000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        const auto bytes = Pattern(c.length);
        ParamValue v(bytes.data(), bytes.size());
        EXPECT_FALSE(v.IsFloat());
        EXPECT_EQ(v.IsInlineData(), c.inlineData);
        EXPECT_EQ(v.GetCapacity(), c.capacity);
        EXPECT_EQ(v.GetSize(), c.length);
        EXPECT_EQ(Bytes(v), bytes);
    }
}

TEST(ParamValue, BlockIsReusedOnlyBetweenHalfAndFullCapacity)
{
    struct Case
    {
        std::size_t length;
        bool reused;
        bool inlineData;
        std::uint64_t capacity;
    };
    // Starting from a block of 100, lengths 50 to 100 reuse it and keep its capacity. 49 is below
    // half, so it gets a block of its own size, and 101 does not fit. At 16 bytes or fewer the
    // data goes inline and the block is given up.
    const Case cases[] = {
        {100, true, false, 100}, {60, true, false, 100},   {50, true, false, 100}, {49, false, false, 49},
        {40, false, false, 40},  {101, false, false, 101}, {10, false, true, 0},   {16, false, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        const auto initial = Pattern(100);
        ParamValue v(initial.data(), initial.size());
        const std::uint8_t* before = v.GetData();
        // Starts at 7 so that each byte differs from the old content at the same place; a missing
        // write would otherwise go unnoticed.
        const auto bytes = Pattern(c.length, 7);
        v.SetData(bytes.data(), bytes.size());
        EXPECT_EQ(v.IsInlineData(), c.inlineData);
        EXPECT_EQ(v.GetCapacity(), c.capacity);
        EXPECT_EQ(v.GetSize(), c.length);
        EXPECT_EQ(Bytes(v), bytes);
        // Only reuse can be checked by address. A new block may happen to get any address, so a
        // difference is not tested.
        if (c.reused)
        {
            EXPECT_EQ(v.GetData(), before);
        }
    }
}

TEST(ParamValue, NullBytesStoreZeros)
{
    for (std::size_t length : {std::size_t(8), std::size_t(40)})
    {
        SCOPED_TRACE(length);
        ParamValue v;
        const auto old = Pattern(length);
        v.SetData(old.data(), old.size()); // earlier content must not survive
        // The length is unchanged, so the 40-byte block is reused and still holds the old pattern.
        // The zeros have to be written explicitly.
        v.SetData(nullptr, length);
        EXPECT_EQ(v.GetSize(), length);
        EXPECT_EQ(Bytes(v), std::vector<std::uint8_t>(length, 0));
    }
}

TEST(ParamValue, SetFloatReleasesData)
{
    const auto bytes = Pattern(32);
    ParamValue v(bytes.data(), bytes.size());
    v.SetFloat(2.5f);
    EXPECT_TRUE(v.IsFloat());
    EXPECT_EQ(v.GetFloat(), 2.5f);
    EXPECT_EQ(v.GetSize(), 4u);
    // The block is released rather than kept for later data, so a value that returns to a float
    // holds no heap memory.
    EXPECT_EQ(v.GetCapacity(), 0u);
}

TEST(ParamValue, CopyDuplicatesBytes)
{
    for (std::size_t length : {std::size_t(5), std::size_t(64)})
    {
        SCOPED_TRACE(length);
        const auto bytes = Pattern(length);
        ParamValue source(bytes.data(), bytes.size());
        ParamValue copy(source);
        EXPECT_EQ(copy, source);
        EXPECT_EQ(Bytes(copy), bytes);
        // Two values sharing a block would both release it, so the copy needs its own storage.
        EXPECT_NE(copy.GetData(), source.GetData());
        copy.GetData()[0] = 0xEE; // the copy owns its bytes
        EXPECT_EQ(source.GetData()[0], 1);

        ParamValue assigned(1.0f);
        // Covers a float target receiving data; the assignment from floatSource below covers the
        // way back, where the target has to drop its bytes.
        assigned = source;
        EXPECT_EQ(Bytes(assigned), bytes);

        ParamValue floatSource(3.0f);
        assigned = floatSource;
        EXPECT_TRUE(assigned.IsFloat());
        EXPECT_EQ(assigned.GetFloat(), 3.0f);
    }
}

TEST(ParamValue, SelfCopyAssignmentKeepsBytes)
{
    // Three and 16 are inline, 17 and 200 use a block. Releasing the old block before copying
    // would lose the bytes in the last two.
    for (std::size_t length : {std::size_t(3), std::size_t(16), std::size_t(17), std::size_t(200)})
    {
        SCOPED_TRACE(length);
        const auto bytes = Pattern(length);
        ParamValue v(bytes.data(), bytes.size());
        ParamValue& alias = v;
        v = alias;
        EXPECT_EQ(v.GetSize(), length);
        EXPECT_EQ(Bytes(v), bytes);
    }
    ParamValue f(4.0f);
    ParamValue& alias = f;
    f = alias;
    EXPECT_EQ(f.GetFloat(), 4.0f);
}

TEST(ParamValue, SetDataFromOwnBytes)
{
    // Shrinking onto a part of its own bytes: inline, reused block, new block.
    struct Case
    {
        std::size_t initial;
        std::size_t offset;
        std::size_t length;
    };
    // The first two cases copy within the same storage with overlap: 60 of 100 reuses the block,
    // so bytes 10 to 69 move onto 0 to 59. The last two are below half of 100 and get a new block,
    // so the old one has to stay alive until its bytes are copied.
    const Case cases[] = {{16, 4, 8}, {100, 10, 60}, {100, 50, 20}, {100, 1, 30}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.initial * 1000 + c.length);
        const auto bytes = Pattern(c.initial);
        ParamValue v(bytes.data(), bytes.size());
        v.SetData(v.GetData() + c.offset, c.length);
        EXPECT_EQ(Bytes(v), std::vector<std::uint8_t>(bytes.begin() + c.offset, bytes.begin() + c.offset + c.length));
    }
}

TEST(ParamValue, MoveHandsOverStorageAndResetsSource)
{
    const auto bytes = Pattern(48);
    ParamValue source(bytes.data(), bytes.size());
    const std::uint8_t* block = source.GetData();

    ParamValue moved(std::move(source));
    // The same address shows that the block changed owner without being copied.
    EXPECT_EQ(moved.GetData(), block);
    EXPECT_EQ(Bytes(moved), bytes);
    ExpectFloatZero(source); // NOLINT: a moved-from value is specified

    // Holds a block of its own first, so the move assignment also has to release what the target
    // had.
    ParamValue target(Pattern(20).data(), 20);
    target = std::move(moved);
    EXPECT_EQ(target.GetData(), block);
    ExpectFloatZero(moved); // NOLINT

    const auto small = Pattern(6);
    ParamValue inlineSource(small.data(), small.size());
    // Inline bytes live inside the object, so there is no block to hand over and they have to be
    // copied. The source is still reset.
    ParamValue inlineTarget(std::move(inlineSource));
    EXPECT_EQ(Bytes(inlineTarget), small);
    ExpectFloatZero(inlineSource); // NOLINT

    ParamValue& alias = target;
    // Moving a value onto itself must change nothing. Releasing the target or resetting the source
    // first would destroy the only copy.
    target = std::move(alias);
    EXPECT_EQ(target.GetData(), block);
    EXPECT_EQ(Bytes(target), bytes);
}

TEST(ParamValue, Equality)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float one = 1.0f;
    std::uint8_t oneBits[4];
    std::memcpy(oneBits, &one, 4);
    const auto bytes20 = Pattern(20);
    const auto bytes21 = Pattern(21);
    const auto bytes8 = Pattern(8);
    const auto bytes9 = Pattern(9);

    struct Case
    {
        const char* what;
        ParamValue left;
        ParamValue right;
        bool equal;
    };
    // The kind is compared first, so a float never equals data, not even its own four bytes. Data
    // needs equal length and content, so a prefix is different. NaN equals any float, which means
    // equality is not transitive: 5 and -3 both equal NaN but not each other.
    const Case cases[] = {
        {"same floats", ParamValue(1.0f), ParamValue(1.0f), true},
        {"different floats", ParamValue(1.0f), ParamValue(2.0f), false},
        {"NaN left", ParamValue(nan), ParamValue(5.0f), true},
        {"NaN right", ParamValue(-3.0f), ParamValue(nan), true},
        {"float against its bit pattern", ParamValue(1.0f), ParamValue(oneBits, 4), false},
        {"same inline data", ParamValue(bytes8.data(), 8), ParamValue(bytes8.data(), 8), true},
        {"inline prefix", ParamValue(bytes8.data(), 8), ParamValue(bytes9.data(), 9), false},
        {"block prefix", ParamValue(bytes20.data(), 20), ParamValue(bytes21.data(), 21), false},
        {"empty data", ParamValue(nullptr, 0), ParamValue(nullptr, 0), true},
        {"empty data against float", ParamValue(nullptr, 0), ParamValue(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.left == c.right, c.equal);
        // Compared in both directions, because the kind, length and NaN checks each have to work
        // for either operand.
        EXPECT_EQ(c.right == c.left, c.equal);
    }

    // Inline and block storage of the same bytes are the same value.
    ParamValue block(bytes20.data(), 20);
    block.SetData(bytes8.data(), 8);
    ParamValue reused(Pattern(40).data(), 40);
    // 20 is half of 40, so the block is reused with capacity 40, while the value it is compared
    // with has capacity 20. Capacity must not take part in equality.
    reused.SetData(bytes20.data(), 20);
    EXPECT_EQ(reused, ParamValue(bytes20.data(), 20));
    EXPECT_EQ(block, ParamValue(bytes8.data(), 8));
}

TEST(ParamValue, GetFloatOnDataReturnsZeroAndKeepsValue)
{
    // Four bytes is the size of a float, the length at which reinterpreting the data would be
    // easiest to mistake for a result.
    const auto bytes = Pattern(4);
    ParamValue v(bytes.data(), bytes.size());
    EXPECT_EQ(v.GetFloat(), 0.0f);
    // Read twice to show that the first call did not turn the value into a float.
    EXPECT_EQ(v.GetFloat(), 0.0f);
    EXPECT_FALSE(v.IsFloat());
    EXPECT_EQ(Bytes(v), bytes);
}
