/*
 * Checks the name and integer text checks and the sample stream built from StreamBuffer and
 * StreamRing. The expected capacities follow one rule: a fifth of the rate, cut to a whole number,
 * plus one slot. A StreamBuffer owns its ring and replaces it when the rate changes, so whoever
 * uses the ring from another thread has to hold the buffer's lock flag, as the last test does.
 */
#include "juceveloranlib/src/SampleBrowser/NameUtils.h"
#include "juceveloranlib/src/SampleBrowser/StreamBuffer.h"
#include "juceveloranlib/src/SampleBrowser/tests/Inside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using Veloran::JuceVeloranLib::IsIntegerText;
using Veloran::JuceVeloranLib::StreamBuffer;
using Veloran::JuceVeloranLib::StreamRing;
using Veloran::JuceVeloranLib::ValidateConfigName;

namespace
{
const std::string kLengthPrefix = "The name's length cannot exceed ";
const std::string kEmptyMessage = "Please enter a name for this config";
const std::string kCharacterMessage = "Please use alphanumeric characters or any of ' _-.&(){}[]'";
} // namespace

TEST(ValidateConfigName, Cases)
{
    struct Case
    {
        std::string name;
        int maximum;
        bool valid;
        std::string message;
    };
    // The limit is inclusive, as "exact" passes with 5. The length is checked before emptiness: an
    // empty name with limit -1 gets the length message, since 0 exceeds -1. Bytes outside ASCII
    // and an inner zero count as wrong characters, and the second name shows that an apostrophe is
    // accepted.
    const std::vector<Case> cases = {
        {"My Preset (2)", 32, true, ""},
        {"a._- (){}[]&'Z9", 32, true, ""},
        {"exact", 5, true, ""},
        {"", 32, false, kEmptyMessage},
        {"abc", 2, false, kLengthPrefix + "2 characters"},
        {"", -1, false, kLengthPrefix + "-1 characters"},
        {"a/b", 32, false, kCharacterMessage},
        {"caf\xC3\xA9", 32, false, kCharacterMessage},
        {"tab\there", 32, false, kCharacterMessage},
        {std::string("nul\0byte", 8), 32, false, kCharacterMessage},
        {"a,b", 32, false, kCharacterMessage},
    };
    for (const Case& c : cases)
    {
        // The message is written on failure alone, so a valid name must leave this text as it was.
        std::string message = "untouched";
        EXPECT_EQ(ValidateConfigName(c.name, c.maximum, message), c.valid) << c.name;
        EXPECT_EQ(message, c.valid ? "untouched" : c.message) << c.name;
    }
}

TEST(IsIntegerText, Cases)
{
    // The check looks at characters and not at the value, so 24 digits pass although they fit no
    // built-in integer. One sign may lead, but a digit has to follow it. The literal with the zero
    // is split because "\02" would be read as a single octal escape.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"0", true},
        {"007", true},
        {"-12", true},
        {"+5", true},
        {"123456789012345678901234", true},
        {"", false},
        {" 1", false},
        {"-", false},
        {"+", false},
        {"12a", false},
        {"1.5", false},
        {"1 ", false},
        {"+-1", false},
        {"0x10", false},
        {std::string("1\0"
                     "2",
                     3),
         false},
        {"abc", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(IsIntegerText(text), expected) << text;
}

TEST(StreamBuffer, RingSizedToTheRate)
{
    StreamBuffer buffer;
    // A new buffer has no ring until a rate is set, so users must test the pointer first.
    EXPECT_EQ(buffer.mRing, nullptr);
    EXPECT_EQ(buffer.mSampleRate, 0.0f);

    buffer.SetSampleRate(48000.0f);
    ASSERT_NE(buffer.mRing, nullptr);
    // 48000 / 5 + 1 = 9601. One slot stays free to tell a full ring from an empty one, which
    // leaves room for 9600 samples.
    EXPECT_EQ(Veloran::Inside(*buffer.mRing).GetCapacity(), 9601u);
    EXPECT_EQ(buffer.mSampleRate, 48000.0f);
    EXPECT_EQ(buffer.mLock, 0);

    const std::vector<float> samples = {1.f, 2.f, 3.f};
    ASSERT_EQ(buffer.mRing->Push(samples.data(), samples.size()), 3u);
    const StreamRing* ring = buffer.mRing.get();
    // Setting the rate it already has must not touch the ring: the same object remains and the
    // three samples are still in it.
    buffer.SetSampleRate(48000.0f);
    EXPECT_EQ(buffer.mRing.get(), ring);
    EXPECT_EQ(Veloran::Inside(*buffer.mRing).GetAvailable(), 3u);

    buffer.SetSampleRate(44100.0f);
    EXPECT_EQ(Veloran::Inside(*buffer.mRing).GetCapacity(), 8821u);
    // A different rate brings a new, empty ring, so samples not yet read are dropped.
    EXPECT_EQ(Veloran::Inside(*buffer.mRing).GetAvailable(), 0u);
    EXPECT_EQ(buffer.mLock, 0);
}

TEST(StreamBuffer, RatesThatAreNotPositiveNumbers)
{
    // Zero, negative and NaN rates give the smallest ring, whose one slot is the free one, so it
    // can hold nothing. A rate of 1 also ends there, as a fifth of it is cut to 0, while 5 gives 1
    // + 1 = 2.
    EXPECT_EQ(StreamBuffer::CapacityForRate(0.0f), 1u);
    EXPECT_EQ(StreamBuffer::CapacityForRate(-44100.0f), 1u);
    EXPECT_EQ(StreamBuffer::CapacityForRate(std::numeric_limits<float>::quiet_NaN()), 1u);
    EXPECT_EQ(StreamBuffer::CapacityForRate(1.0f), 1u);
    EXPECT_EQ(StreamBuffer::CapacityForRate(5.0f), 2u);
    EXPECT_THROW(StreamBuffer::CapacityForRate(std::numeric_limits<float>::infinity()), std::length_error);
    EXPECT_THROW(StreamBuffer::CapacityForRate(1e30f), std::length_error);

    // A failed resize leaves the buffer usable: ring, rate and flag unchanged.
    StreamBuffer buffer;
    buffer.SetSampleRate(1000.0f);
    EXPECT_THROW(buffer.SetSampleRate(1e30f), std::length_error);
    EXPECT_EQ(buffer.mSampleRate, 1000.0f);
    EXPECT_EQ(Veloran::Inside(*buffer.mRing).GetCapacity(), 201u);
    EXPECT_EQ(buffer.mLock, 0);
}

TEST(StreamRing, WrapsAroundAndKeepsOrder)
{
    StreamRing ring(5);
    std::vector<float> out(8, 0.f);
    EXPECT_EQ(ring.Pop(out.data(), out.size()), 0u);

    const std::vector<float> first = {1.f, 2.f, 3.f};
    EXPECT_EQ(ring.Push(first.data(), first.size()), 3u);
    EXPECT_EQ(ring.Pop(out.data(), 2), 2u);
    EXPECT_EQ(out[0], 1.f);
    EXPECT_EQ(out[1], 2.f);

    // One slot stays free: four of the six fit.
    const std::vector<float> second = {4.f, 5.f, 6.f, 7.f, 8.f, 9.f};
    // One sample is still stored and four slots are usable, so three go in: 4, 5 and 6 land in
    // slots 3, 4 and 0.
    EXPECT_EQ(ring.Push(second.data(), second.size()), 3u);
    // The write index has wrapped to 1 and the read index is 2, so the count is 1 + 5 - 2 = 4.
    EXPECT_EQ(Veloran::Inside(ring).GetAvailable(), 4u);
    EXPECT_EQ(ring.Pop(out.data(), out.size()), 4u);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 4), (std::vector<float>{3.f, 4.f, 5.f, 6.f}));
    EXPECT_EQ(Veloran::Inside(ring).GetAvailable(), 0u);
}

TEST(StreamBuffer, MovableForTheHostsVectors)
{
    std::vector<StreamBuffer> buffers(2);
    buffers[0].SetSampleRate(100.0f);
    // Growing the vector may move its elements, so the ring has to travel with its buffer and the
    // added buffers start without one.
    buffers.resize(5);
    EXPECT_EQ(Veloran::Inside(*buffers[0].mRing).GetCapacity(), 21u);
    EXPECT_EQ(buffers[4].mRing, nullptr);
    EXPECT_EQ(buffers[4].mSampleRate, 0.0f);
    buffers.resize(1);
    EXPECT_EQ(buffers.size(), 1u);
}

TEST(StreamBuffer, ReadersAndRateChangesShareTheFlag)
{
    StreamBuffer buffer;
    buffer.SetSampleRate(1000.0f);
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        std::vector<float> out(64);
        while (!stop.load())
        {
            // SetSampleRate can replace the ring at any moment, so the lock is held over both the
            // null test and the Pop; otherwise the ring could be destroyed between the two.
            StreamBuffer::ScopedLock lock(buffer);
            if (buffer.mRing)
                buffer.mRing->Pop(out.data(), out.size());
            ++reads;
        }
    });
    // The two rates alternate and both differ from the first 1000, so each of the 50 calls really
    // replaces the ring.
    for (int i = 0; i < 50; ++i)
        buffer.SetSampleRate(i % 2 == 0 ? 2000.0f : 3000.0f);
    stop = true;
    reader.join();
    // The last pass has i = 49, which is odd, so the final rate is 3000 and the capacity 600 + 1.
    EXPECT_EQ(Veloran::Inside(*buffer.mRing).GetCapacity(), 601u);
    EXPECT_EQ(buffer.mLock, 0);
}
