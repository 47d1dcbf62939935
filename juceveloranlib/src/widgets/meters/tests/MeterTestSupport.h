#pragma once

// What the meter tests and the gallery page share: the meters' pictures and a
// test stream of a sine that the scopes read by id.

#include "juceveloranlib/src/SampleBrowser/StreamBuffer.h"
#include "juceveloranlib/src/widgets/meters/tests/SampleStreamTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace MeterTest
{
inline void WritePng(const std::string& path, int width, int height, juce::Colour colour, bool lamp = false)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.setColour(colour);
    if (lamp)
        g.fillEllipse(1.0f, 1.0f, static_cast<float>(width - 2), static_cast<float>(height - 2));
    else
        g.fillRect(0, 0, width, height);
    juce::File file{juce::String(path)};
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

// "meters/bar.png" (a bar cut to the level), the strip "meters/led<k>.png"
// (k = 1..10, lit from the bottom), the peak strip "meters/peak<k>.png" of
// frames 20, 20 and 30 high, and the clip lamp "meters/clipOn.png"/"clipOff.png".
inline void WriteMeterPictures(const std::string& folder)
{
    juce::File(juce::String(folder + "/meters")).createDirectory();
    const std::string base = folder + "/meters/";
    {
        juce::Image image(juce::Image::ARGB, 12, 100, true);
        juce::Graphics g(image);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xFFE04030u), 0.0f, 0.0f, juce::Colour(0xFF30C070u), 0.0f,
                                               100.0f, false));
        g.fillRect(0, 0, 12, 100);
        juce::File file{juce::String(base + "bar.png")};
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
    for (int k = 1; k <= 10; ++k)
    {
        juce::Image image(juce::Image::ARGB, 12, 100, true);
        juce::Graphics g(image);
        g.fillAll(juce::Colour(0xFF202630u));
        for (int s = 0; s < k; ++s)
        {
            g.setColour(s >= 8 ? juce::Colour(0xFFE04030u) : juce::Colour(0xFF30C070u));
            g.fillRect(1, 100 - (s + 1) * 10 + 1, 10, 8);
        }
        juce::File file{juce::String(base + "led" + std::to_string(k) + ".png")};
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
    const int heights[] = {20, 20, 30};
    for (int k = 1; k <= 3; ++k)
        WritePng(base + "peak" + std::to_string(k) + ".png", 12, heights[k - 1], juce::Colour(0xFFFFD040u));
    WritePng(base + "clipOn.png", 16, 16, juce::Colour(0xFFFF3030u), true);
    WritePng(base + "clipOff.png", 16, 16, juce::Colour(0xFF402020u), true);
}

// A stream parameter's value: the stream id in its first four bytes.
inline std::vector<std::uint8_t> StreamValue(std::uint32_t id)
{
    std::vector<std::uint8_t> value(8, 0);
    std::memcpy(value.data(), &id, sizeof(id));
    return value;
}

inline std::vector<std::uint8_t> FrequenciesValue(const std::vector<float>& frequencies, std::size_t slots)
{
    std::vector<std::uint8_t> value(slots * sizeof(float), 0);
    std::memcpy(value.data(), frequencies.data(), std::min(slots, frequencies.size()) * sizeof(float));
    return value;
}

// A stream the test fills, under an id of the table.
struct TestStream
{
    TestStream(SampleStreamTable& table, std::uint32_t id, float rate) : mTable(table), mId(id)
    {
        mBuffer.SetSampleRate(rate);
        mTable.Add(mId, mBuffer);
    }
    ~TestStream() { mTable.Remove(mId); }
    // Pushes count samples of a sine of that frequency and amplitude.
    void PushSine(float frequency, float amplitude, std::size_t count)
    {
        std::vector<float> samples(count);
        for (float& s : samples)
        {
            s = amplitude * static_cast<float>(std::sin(mPhase));
            mPhase += 2.0 * 3.14159265358979 * frequency / static_cast<double>(mBuffer.mSampleRate);
        }
        mBuffer.mRing->Push(samples.data(), samples.size());
    }
    void PushSilence(std::size_t count)
    {
        std::vector<float> samples(count, 0.0f);
        mBuffer.mRing->Push(samples.data(), samples.size());
    }
    SampleStreamTable& mTable;
    std::uint32_t mId;
    Veloran::JuceVeloranLib::StreamBuffer mBuffer;
    double mPhase = 0.0;
};
} // namespace MeterTest
