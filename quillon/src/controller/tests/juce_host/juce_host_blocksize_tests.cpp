// The bundle under JUCE's VST 3 host prepared for blocks of any length: the
// same notes sound the same whether the host plays them in blocks of 512
// frames or of 4097, 8192 or 65536.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
// A whole number of blocks at 512, 4096, 8192 and 65536 frames, but not at 4097, where the 32nd
// block starts at frame 127007 and only 4065 of its frames count.
constexpr int kFrames = 131072;

// Times are frames from the start of the phrase, not of a block.
struct Note
{
    int pitch;
    int on;
    int off;
};
// Several times sit on block edges: 4095 ends the first 4096-frame block, while 4096 ends the
// first 4097-frame block and starts the second 4096-frame one.
const Note kNotes[] = {{60, 100, 9000},      {64, 4095, 20000},   {67, 4096, 30000},   {72, 8191, 40000},
                       {48, 12289, 65535},   {55, 65536, 90000},  {59, 65537, 100000}, {62, 70000, 110000},
                       {74, 100001, 120000}, {43, 110000, 125000}};

std::unique_ptr<juce::AudioPluginInstance> CreateInstance(int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, VELORAN_BUNDLE_DIR);
    // getFirst() would give a null pointer to dereference below.
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        format.createInstanceFromDescription(*found.getFirst(), kRate, blockSize, error);
    EXPECT_TRUE(error.isEmpty()) << error;
    return instance;
}

// The phrase played in blocks of this length: the left channel, then the right.
std::vector<float> Play(int blockSize)
{
    std::vector<float> rendered;
    std::vector<float> right;
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(blockSize);
    EXPECT_NE(instance, nullptr);
    // The caller's size check then fails on the empty result.
    if (instance == nullptr)
        return rendered;
    instance->prepareToPlay(kRate, blockSize);
    // At least two channels, since channel 1 is read below even if the plug-in reports fewer.
    juce::AudioBuffer<float> buffer(std::max(2, instance->getTotalNumOutputChannels()), blockSize);
    for (int start = 0; start < kFrames; start += blockSize)
    {
        const int end = start + blockSize;
        juce::MidiBuffer midi;
        for (const Note& note : kNotes)
        {
            // The buffer sorts events by time and keeps insertion order for equal times, so at
            // frame 110000 pitch 62 ends before pitch 43 starts, at any block size.
            if (note.off >= start && note.off < end)
                midi.addEvent(juce::MidiMessage::noteOff(1, note.pitch), note.off - start);
            if (note.on >= start && note.on < end)
                midi.addEvent(juce::MidiMessage::noteOn(1, note.pitch, 0.8f), note.on - start);
        }
        buffer.clear();
        instance->processBlock(buffer, midi);
        // The last block is processed whole, but frames past the phrase are dropped so that all
        // renders have equal length.
        const int frames = std::min(blockSize, kFrames - start);
        rendered.insert(rendered.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + frames);
        right.insert(right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + frames);
    }
    instance->releaseResources();
    rendered.insert(rendered.end(), right.begin(), right.end());
    return rendered;
}

TEST(JuceHostBlockSize, LongBlocksPlayLikeShortOnes)
{
    const std::vector<float> reference = Play(512);
    ASSERT_EQ(reference.size(), 2u * kFrames);
    float peak = 0.0f;
    for (float sample : reference)
        peak = std::max(peak, std::fabs(sample));
    // Silent renders would match each other and prove nothing.
    ASSERT_GT(peak, 0.05f);
    for (const int blockSize : {4096, 4097, 8192, 65536})
    {
        const std::vector<float> rendered = Play(blockSize);
        ASSERT_EQ(rendered.size(), reference.size()) << blockSize;
        float largest = 0.0f;
        for (std::size_t i = 0; i < rendered.size(); ++i)
            largest = std::max(largest, std::fabs(rendered[i] - reference[i]));
        // No tolerance: one differing sample in either channel fails.
        EXPECT_EQ(largest, 0.0f) << blockSize << "-frame blocks differ from 512-frame ones";
    }
}
} // namespace
