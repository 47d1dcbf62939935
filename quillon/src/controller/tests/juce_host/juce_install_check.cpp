// An installed bundle as a JUCE-based host meets it: its scan of the VST 3
// folders finds the bundle, the instrument is described, created and plays a
// note. Run by the install test on the installed copy.
//
//   quillon_juce_install_check --expect BUNDLE [--folder FOLDER]
//
// Without --folder the scan covers JUCE's default VST 3 folders for Linux
// (~/.vst3, /usr/lib/vst3, /usr/local/lib/vst3), as a host's first scan does.
// Exit status 0 when the bundle was found there and sounded, 1 when not, 2 on
// a usage error.

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

int Fail(const juce::String& text)
{
    std::fprintf(stderr, "juce install check: %s\n", text.toRawUTF8());
    return 1;
}

// A note held from block 1 to block 30; the output's peak.
float Render(juce::AudioPluginInstance& instance, int blocks)
{
    juce::AudioBuffer<float> buffer(std::max(2, instance.getTotalNumOutputChannels()), kBlock);
    float peak = 0.0f;
    for (int block = 0; block < blocks; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 1)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 10);
        if (block == 30)
            midi.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
        buffer.clear();
        instance.processBlock(buffer, midi);
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            peak = std::max(peak, buffer.getMagnitude(channel, 0, kBlock));
    }
    return peak;
}

int Check(const juce::File& expected, const juce::String& folder)
{
    juce::VST3PluginFormat format;
    const juce::FileSearchPath path =
        folder.isEmpty() ? format.getDefaultLocationsToSearch() : juce::FileSearchPath(folder);
    const juce::StringArray found = format.searchPathsForPlugins(path, true, false);
    juce::String match;
    for (const juce::String& file : found)
        if (juce::File(file) == expected)
            match = file;
    if (match.isEmpty())
        return Fail("the scan of " + path.toString() + " did not find " + expected.getFullPathName() +
                    " (found: " + found.joinIntoString(", ") + ")");

    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile(descriptions, match);
    if (descriptions.size() != 1)
        return Fail(match + " holds " + juce::String(descriptions.size()) + " instruments instead of one");
    const juce::PluginDescription& description = *descriptions[0];
    if (description.name != "Corvane DORER" || description.manufacturerName != "Veloran" || !description.isInstrument)
        return Fail("the bundle describes \"" + description.name + "\" by \"" + description.manufacturerName + "\"");

    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        format.createInstanceFromDescription(description, kRate, kBlock, error);
    if (instance == nullptr)
        return Fail("cannot create the instrument: " + error);
    instance->prepareToPlay(kRate, kBlock);
    const float peak = Render(*instance, 40);
    instance->releaseResources();
    instance.reset();
    if (!(peak > 0.001f && peak <= 1.0f))
        return Fail("a note played through the installed bundle peaked at " + juce::String(peak));
    std::printf("JUCE's VST 3 host found %s in %s and played a note (peak %.3f)\n", description.name.toRawUTF8(),
                match.toRawUTF8(), static_cast<double>(peak));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    juce::String expected;
    juce::String folder;
    bool known = argc % 2 == 1;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--expect") == 0)
            expected = juce::String::fromUTF8(argv[i + 1]);
        else if (std::strcmp(argv[i], "--folder") == 0)
            folder = juce::String::fromUTF8(argv[i + 1]);
        else
            known = false;
    }
    if (!known || expected.isEmpty() || !juce::File::isAbsolutePath(expected))
    {
        std::fprintf(stderr, "usage: %s --expect BUNDLE [--folder FOLDER]\n", argv[0]);
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    return Check(juce::File(expected), folder);
}
