/*
 * Plays instances of the wrapper in blocks and compares what they sound like. Play queues each
 * block's notes, processes it, gathers outputs 0 and 1 into a Render and calls Idle, so requests
 * are answered between blocks as in a running host. Identical then holds that Render bit for bit
 * against another, often one that ReadReference took from a WAV file. WaitUntil serves the changes
 * that become visible only some time after the call that caused them.
 */
#pragma once

// What the driver's tests share: the phrase played through an instance, the
// command-line host's renders, and waiting for what the plug-in does on its
// own threads.

#include "vantrel/driver/AaxHost.h"
#include "vantrel/driver/DemoPhrase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace VantrelDriverTests
{
using VantrelDriver::AaxInstance;
using VantrelDriver::AaxLibrary;
using VantrelDriver::DemoPhrase;
using Render = std::vector<std::vector<float>>;

constexpr AAX_CTypeID kPluginChunk = 0x546B726E;

inline Render Play(AaxInstance& instance, std::int64_t frames, int block, bool withNotes = true)
{
    static const DemoPhrase phrase;
    Render render(2);
    for (std::int64_t at = 0; at < frames; at += block)
    {
        // The last block is cut to what is left: 1000 frames in blocks of 256 give 256, 256, 256
        // and 232.
        const int length = static_cast<int>(std::min<std::int64_t>(block, frames - at));
        if (withNotes)
            for (const VantrelDriver::PhrasePacket& p : phrase.PacketsOf(at, length))
                instance.QueueMidi(p.offset, p.status, p.pitch, p.velocity);
        instance.Process(length);
        for (int c = 0; c < 2; ++c)
            render[static_cast<std::size_t>(c)].insert(render[static_cast<std::size_t>(c)].end(),
                                                       instance.Output(c).begin(), instance.Output(c).begin() + length);
        instance.Idle();
    }
    return render;
}

inline Render PlayPhrase(AaxInstance& instance, int block)
{
    return Play(instance, DemoPhrase().Frames(), block);
}

inline Render ReadReference(const char* path)
{
    Render channels;
    int rate = 0;
    std::string error;
    // A failed read is recorded but does not stop the test, since gtest's ASSERT macros need a
    // void function.
    EXPECT_TRUE(VantrelDriver::ReadWavFloat(path, channels, rate, error)) << path << ": " << error;
    EXPECT_EQ(rate, 48000);
    return channels;
}

// Sample for sample, and where they part when they do.
inline ::testing::AssertionResult Identical(const Render& a, const Render& b)
{
    if (a.size() < 2 || b.size() < 2)
        return ::testing::AssertionFailure() << "a render has fewer than two channels";
    for (std::size_t c = 0; c < 2; ++c)
    {
        if (a[c].size() != b[c].size())
            return ::testing::AssertionFailure() << "lengths " << a[c].size() << " and " << b[c].size();
        // Comparing bytes tells 0.0 from -0.0 and lets a NaN match the same NaN, which == would
        // not do.
        for (std::size_t i = 0; i < a[c].size(); ++i)
            if (std::memcmp(&a[c][i], &b[c][i], sizeof(float)) != 0)
                return ::testing::AssertionFailure()
                       << "channel " << c << " differs from frame " << i << ": " << a[c][i] << " against " << b[c][i];
    }
    return ::testing::AssertionSuccess();
}

inline float Peak(const Render& render)
{
    float peak = 0.0f;
    for (const auto& channel : render)
        for (float s : channel)
            peak = std::max(peak, std::fabs(s));
    return peak;
}

// Answers the plug-in's requests until done holds (the plug-in applies states on its own thread).
inline bool WaitUntil(AaxInstance& instance, const std::function<bool()>& done, int timeoutMs = 10000)
{
    // Counts rounds that sleep at least a millisecond, so the real wait can be longer than
    // timeoutMs but is not shorter.
    for (int elapsed = 0; elapsed < timeoutMs; ++elapsed)
    {
        instance.Idle();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look after the final sleep; a timeout of zero comes straight here.
    instance.Idle();
    return done();
}
} // namespace VantrelDriverTests
