// The plug-in bundle under JUCE's own VST 3 host: found, instantiated,
// rendered, its parameters listed, its state moved between instances,
// automated from an audio thread, driven by learnt MIDI controllers and
// created many times in a row.

#include "BundleHostTest.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
class JuceHostTest : public BundleHostTest
{
protected:
    static void Pump(int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }

    static std::map<juce::String, juce::AudioProcessorParameter*> ByName(juce::AudioPluginInstance& instance)
    {
        std::map<juce::String, juce::AudioProcessorParameter*> byName;
        for (auto* parameter : instance.getParameters())
            byName.emplace(parameter->getName(128), parameter);
        return byName;
    }

    // Renders blocks with a note held from block 1 to block 30; the peak.
    static float Render(juce::AudioPluginInstance& instance, int blocks, int pitch = 60)
    {
        juce::AudioBuffer<float> buffer(std::max(2, instance.getTotalNumOutputChannels()), kBlock);
        float peak = 0.0f;
        for (int block = 0; block < blocks; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 1)
                midi.addEvent(juce::MidiMessage::noteOn(1, pitch, 0.8f), 10);
            if (block == 30)
                midi.addEvent(juce::MidiMessage::noteOff(1, pitch), 0);
            buffer.clear();
            instance.processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                peak = std::max(peak, buffer.getMagnitude(c, 0, kBlock));
        }
        return peak;
    }

    // Every parameter's value as the host sees it, in the plug-in's order.
    static std::vector<float> Values(juce::AudioPluginInstance& instance)
    {
        std::vector<float> values;
        for (auto* parameter : instance.getParameters())
            values.push_back(parameter->getValue());
        return values;
    }

    // The parameters whose values differ (at most a few named), or "".
    static juce::String Differences(const std::vector<float>& expected, juce::AudioPluginInstance& instance)
    {
        const auto& parameters = instance.getParameters();
        if (static_cast<std::size_t>(parameters.size()) != expected.size())
            return "parameter counts differ";
        juce::String text;
        int count = 0;
        for (int index = 0; index < parameters.size(); ++index)
        {
            const float value = parameters[index]->getValue();
            if (std::fabs(value - expected[static_cast<std::size_t>(index)]) <= 1e-6f)
                continue;
            if (count++ < 6)
                text << parameters[index]->getName(64) << " " << value << " (expected "
                     << expected[static_cast<std::size_t>(index)] << "); ";
        }
        if (count > 0)
            text = juce::String(count) + " differ: " + text;
        return text;
    }
    static juce::String Differences(juce::AudioPluginInstance& expected, juce::AudioPluginInstance& instance)
    {
        return Differences(Values(expected), instance);
    }

    // A phrase of notes (both channels, one after the other).
    static std::vector<float> RenderPhrase(juce::AudioPluginInstance& instance)
    {
        constexpr int kBlocks = 120;
        juce::AudioBuffer<float> buffer(std::max(2, instance.getTotalNumOutputChannels()), kBlock);
        std::vector<float> left;
        std::vector<float> right;
        for (int block = 0; block < kBlocks; ++block)
        {
            juce::MidiBuffer midi;
            if (block % 20 == 1)
                midi.addEvent(juce::MidiMessage::noteOn(1, 55 + (block / 20) * 3, 0.8f), 17);
            if (block % 20 == 15)
                midi.addEvent(juce::MidiMessage::noteOff(1, 55 + (block / 20) * 3), 101);
            buffer.clear();
            instance.processBlock(buffer, midi);
            left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
            right.insert(right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + kBlock);
        }
        left.insert(left.end(), right.begin(), right.end());
        return left;
    }

    // The reopened instances play the phrase sample for sample as the first
    // one, which is heard; all of them are released.
    static void ExpectTheSameSound(juce::AudioPluginInstance& first,
                                   std::initializer_list<juce::AudioPluginInstance*> reopened)
    {
        const std::vector<float> firstSound = RenderPhrase(first);
        EXPECT_GT(Peak(firstSound), 0.001f);
        for (juce::AudioPluginInstance* other : reopened)
            EXPECT_EQ(FirstDifference(firstSound, RenderPhrase(*other)), "");
        first.releaseResources();
        for (juce::AudioPluginInstance* other : reopened)
            other->releaseResources();
    }

    static float Peak(const std::vector<float>& sound)
    {
        float peak = 0.0f;
        for (float sample : sound)
            peak = std::max(peak, std::fabs(sample));
        return peak;
    }

    // Where two renders part, or "" when they hold the same samples.
    static juce::String FirstDifference(const std::vector<float>& a, const std::vector<float>& b)
    {
        if (a.size() != b.size())
            return "lengths differ";
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            if (a[i] == b[i])
                continue;
            float largest = 0.0f;
            for (std::size_t j = i; j < a.size(); ++j)
                largest = std::max(largest, std::fabs(a[j] - b[j]));
            return juce::String("from sample ") + juce::String(static_cast<juce::int64>(i)) + ", largest difference " +
                   juce::String(largest);
        }
        return {};
    }
};

TEST_F(JuceHostTest, FindsTheInstrumentInTheBundle)
{
    ASSERT_EQ(sDescriptions.size(), 1u);
    const juce::PluginDescription& description = sDescriptions.front();
    EXPECT_EQ(description.name, "Corvane DORER");
    EXPECT_EQ(description.manufacturerName, "Veloran");
    EXPECT_EQ(description.pluginFormatName, "VST3");
    EXPECT_TRUE(description.isInstrument);
    EXPECT_EQ(description.version, "1.0.0.3538");
    EXPECT_EQ(description.numOutputChannels, 2);
}

TEST_F(JuceHostTest, RendersNotes)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->acceptsMidi());
    EXPECT_EQ(instance->getTotalNumOutputChannels(), 2);
    instance->prepareToPlay(kRate, kBlock);
    // Silence before any note, sound with one.
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer none;
    buffer.clear();
    instance->processBlock(buffer, none);
    EXPECT_EQ(buffer.getMagnitude(0, 0, kBlock), 0.0f);
    const float peak = Render(*instance, 40);
    EXPECT_GT(peak, 0.001f);
    EXPECT_LE(peak, 1.0f); // the output's soft clipper
    instance->releaseResources();
}

// The host compensates the engine's latency: the demo engine's one block of
// 64 samples.
TEST_F(JuceHostTest, TheHostReadsTheEnginesLatency)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(kRate, kBlock);
    EXPECT_EQ(instance->getLatencySamples(), 64);
    instance->releaseResources();
}

TEST_F(JuceHostTest, ParametersHaveTheirNamesAndDefaults)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    const auto byName = ByName(*instance);
    EXPECT_GT(instance->getParameters().size(), 100);
    // An instance starts with the featured default preset, "Warm Section",
    // which sets "Brightness", "Breath Noise" and "Cutoff"; the rest keep
    // their defaults.
    struct Known
    {
        const char* name;
        float defaultValue;
        float startValue;
    };
    for (const Known& known :
         {Known{"Pan", 0.5f, 0.5f}, Known{"Brightness", 0.6f, 0.42f}, Known{"Cutoff", 0.7f, 0.55f},
          Known{"Resonance", 0.1f, 0.1f}, Known{"Breath Noise", 0.2f, 0.25f}, Known{"Growl", 0.0f, 0.0f}})
    {
        SCOPED_TRACE(known.name);
        const auto it = byName.find(known.name);
        ASSERT_NE(it, byName.end());
        EXPECT_NEAR(it->second->getDefaultValue(), known.defaultValue, 1e-5f);
        EXPECT_NEAR(it->second->getValue(), known.startValue, 1e-5f);
        EXPECT_TRUE(it->second->isAutomatable());
    }
    // A stepped parameter says how many steps it has.
    const auto mute = byName.find("Mute Type");
    ASSERT_NE(mute, byName.end());
    EXPECT_GT(mute->second->getNumSteps(), 1);
    EXPECT_LT(mute->second->getNumSteps(), 100);
}

TEST_F(JuceHostTest, StateMovesToASecondInstance)
{
    auto first = Create();
    ASSERT_NE(first, nullptr);
    first->prepareToPlay(kRate, kBlock);
    const auto firstByName = ByName(*first);
    const std::map<juce::String, float> edits{
        {"Pan", 0.3f}, {"Cutoff", 0.42f}, {"Resonance", 0.55f}, {"Vibrato Depth", 0.8f}};
    for (const auto& [name, value] : edits)
    {
        ASSERT_EQ(firstByName.count(name), 1u) << name;
        firstByName.at(name)->setValueNotifyingHost(value);
    }
    // The host hands the edits to the processor with the next block.
    Render(*first, 2);
    juce::MemoryBlock state;
    first->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    auto second = Create();
    ASSERT_NE(second, nullptr);
    second->prepareToPlay(kRate, kBlock);
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    const auto secondByName = ByName(*second);
    for (const auto& [name, value] : edits)
        EXPECT_NEAR(secondByName.at(name)->getValue(), value, 1e-5f) << name;
    // Every other parameter matches too, what the instrument derived from the
    // host's edits ("Vibrato Depth" turns "Vibrato Style" to its own item)
    // included: the host saw it.
    EXPECT_EQ(Differences(*first, *second), "");
    EXPECT_GT(Render(*second, 40), 0.001f);
    first->releaseResources();
    second->releaseResources();
}

// A host's project: every automatable parameter set through the controller,
// the state saved, other values set, the saved state restored. The host
// reads the values back right after the restore, and a fresh instance
// restored from the same state plays what the restored one plays.
TEST_F(JuceHostTest, RestoredStateComesBackAtOnceAndExactly)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(kRate, kBlock);
    const auto& parameters = instance->getParameters();
    std::vector<juce::AudioProcessorParameter*> settable;
    for (auto* parameter : parameters)
        if (parameter->isAutomatable())
            settable.push_back(parameter);
    ASSERT_GE(settable.size(), 60u);
    // Values spread over the range, a different one for each parameter.
    const auto spread = [](std::size_t i, std::size_t seed) {
        return static_cast<float>((i * 37 + seed * 53) % 97) / 96.0f;
    };
    for (std::size_t i = 0; i < settable.size(); ++i)
        settable[i]->setValueNotifyingHost(spread(i, 1));
    // Loud and open enough for the phrase to be heard.
    const auto byName = ByName(*instance);
    for (const auto& [name, value] : {std::pair<const char*, float>{"Level", 0.95f},
                                      {"Cutoff", 0.9f},
                                      {"Amp Envelope Sustain", 0.9f},
                                      {"Amp Envelope Attack", 0.05f}})
    {
        ASSERT_EQ(byName.count(name), 1u) << name;
        byName.at(name)->setValueNotifyingHost(value);
    }
    juce::MemoryBlock state;
    instance->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);
    const std::vector<float> saved = Values(*instance);

    for (std::size_t i = 0; i < settable.size(); ++i)
        settable[i]->setValueNotifyingHost(spread(i, 2));
    ASSERT_NE(Values(*instance), saved);
    instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    // Read back right after the restore, before any turn of the message loop.
    EXPECT_EQ(Differences(saved, *instance), "");
    Pump(100);
    EXPECT_EQ(Differences(saved, *instance), "");

    // Saved again, the state still holds the same values.
    juce::MemoryBlock again;
    instance->getStateInformation(again);
    auto fresh = Create();
    ASSERT_NE(fresh, nullptr);
    fresh->prepareToPlay(kRate, kBlock);
    fresh->setStateInformation(again.getData(), static_cast<int>(again.getSize()));
    EXPECT_EQ(Differences(saved, *fresh), "");

    auto other = Create();
    ASSERT_NE(other, nullptr);
    other->prepareToPlay(kRate, kBlock);
    other->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(Differences(saved, *other), "");

    const std::vector<float> restoredSound = RenderPhrase(*instance);
    const std::vector<float> freshSound = RenderPhrase(*fresh);
    const std::vector<float> otherSound = RenderPhrase(*other);
    EXPECT_GT(Peak(freshSound), 0.001f);
    EXPECT_EQ(FirstDifference(freshSound, otherSound), "");
    EXPECT_EQ(FirstDifference(freshSound, restoredSound), "");
    instance->releaseResources();
    fresh->releaseResources();
    other->releaseResources();
}

// A host's project made with nothing edited: the instance comes up with
// its initial preset and the macros that preset sets off. What the host
// shows of it is what the instance saves and plays, and a project opened
// again holds and plays the same, however often it is saved and reopened.
TEST_F(JuceHostTest, AnUneditedProjectShowsWhatItSavesAndComesBackAsSaved)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(kRate, kBlock);
    Pump(50);
    const std::vector<float> shown = Values(*instance);
    const auto byName = ByName(*instance);
    ASSERT_EQ(byName.count("Expression"), 1u);
    juce::MemoryBlock state;
    instance->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    auto reopened = Create();
    ASSERT_NE(reopened, nullptr);
    reopened->prepareToPlay(kRate, kBlock);
    reopened->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(Differences(shown, *reopened), "");
    Pump(50);
    EXPECT_EQ(Differences(shown, *reopened), "");
    juce::MemoryBlock again;
    reopened->getStateInformation(again);
    auto third = Create();
    ASSERT_NE(third, nullptr);
    third->prepareToPlay(kRate, kBlock);
    third->setStateInformation(again.getData(), static_cast<int>(again.getSize()));
    EXPECT_EQ(Differences(shown, *third), "");

    ExpectTheSameSound(*instance, {reopened.get(), third.get()});
}

// A macro set by the host, as a DAW sets it (the controller's value and the
// next block's parameter changes): the host sees the values of its
// destinations, saves them, and a reopened project (and one reopened from
// that) shows and plays the same, without the macro moving them again.
TEST_F(JuceHostTest, AMacroSetByTheHostComesBackAsSavedWithItsDestinations)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(kRate, kBlock);
    Pump(50);
    const auto byName = ByName(*instance);
    ASSERT_EQ(byName.count("Expression"), 1u);
    const std::vector<float> before = Values(*instance);
    byName.at("Expression")->setValueNotifyingHost(0.7f);
    // Blocks without notes carry the change to the plug-in.
    juce::AudioBuffer<float> buffer(2, kBlock);
    for (int block = 0; block < 4; ++block)
    {
        juce::MidiBuffer midi;
        instance->processBlock(buffer, midi);
    }
    Pump(50);
    const std::vector<float> shown = Values(*instance);
    EXPECT_NE(Differences(before, *instance), "") << "the macro moves its destinations";
    juce::MemoryBlock state;
    instance->getStateInformation(state);

    const auto reopen = [&](const juce::MemoryBlock& saved) {
        auto reopened = Create();
        if (reopened == nullptr)
            return reopened;
        reopened->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
        reopened->prepareToPlay(kRate, kBlock);
        Pump(50);
        return reopened;
    };
    auto reopened = reopen(state);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Differences(shown, *reopened), "");

    // What the host is told while a state is applied: only the restored
    // values. A host that sends reported values back in the next block would
    // otherwise play a passing value over the restored one.
    struct Reports : juce::AudioProcessorParameter::Listener
    {
        std::map<int, std::vector<float>> mValues;
        void parameterValueChanged(int index, float value) override { mValues[index].push_back(value); }
        void parameterGestureChanged(int, bool) override {}
    } reports;
    auto listened = Create();
    ASSERT_NE(listened, nullptr);
    for (auto* parameter : listened->getParameters())
        parameter->addListener(&reports);
    listened->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    listened->prepareToPlay(kRate, kBlock);
    Pump(50);
    EXPECT_EQ(Differences(shown, *listened), "");
    juce::String passing;
    for (const auto& [index, values] : reports.mValues)
        for (const float value : values)
            if (std::fabs(value - shown[static_cast<std::size_t>(index)]) > 1e-6f)
            {
                passing << listened->getParameters()[index]->getName(64) << " " << value << " (restored "
                        << shown[static_cast<std::size_t>(index)] << "); ";
                break;
            }
    EXPECT_EQ(passing, "");
    for (auto* parameter : listened->getParameters())
        parameter->removeListener(&reports);
    listened->releaseResources();
    juce::MemoryBlock again;
    reopened->getStateInformation(again);
    auto third = reopen(again);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Differences(shown, *third), "");

    ExpectTheSameSound(*instance, {reopened.get(), third.get()});
}

// The modulation pairs as a host sees them: nine automatable amounts, neutral
// at their default; set, saved, overwritten and restored, they read back at
// once and are what the next block plays. The editor's focus source is not a
// host parameter.
TEST_F(JuceHostTest, ModulationPairAmountsAreAutomatableAndRestored)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(kRate, kBlock);
    const auto byName = ByName(*instance);
    std::vector<juce::AudioProcessorParameter*> pairs;
    for (int k = 1; k <= 9; ++k)
    {
        const auto it = byName.find("Mod Pair Amount " + juce::String(k));
        ASSERT_NE(it, byName.end()) << k;
        EXPECT_TRUE(it->second->isAutomatable());
        EXPECT_NEAR(it->second->getDefaultValue(), 0.5f, 1e-6f);
        EXPECT_NEAR(it->second->getValue(), 0.5f, 1e-6f);
        pairs.push_back(it->second);
    }
    EXPECT_EQ(byName.count("Mod Focus Source"), 0u);
    for (std::size_t k = 0; k < pairs.size(); ++k)
        pairs[k]->setValueNotifyingHost(0.1f * static_cast<float>(k));
    // Sources that move, so that the pairs are heard.
    byName.at("Level")->setValueNotifyingHost(0.95f);
    int depths = 0;
    for (const auto& [name, parameter] : byName)
        if (name.startsWith("LFO") && name.contains("Depth"))
        {
            parameter->setValueNotifyingHost(0.8f);
            ++depths;
        }
    EXPECT_EQ(depths, 2);
    juce::MemoryBlock state;
    instance->getStateInformation(state);
    const std::vector<float> saved = Values(*instance);
    for (auto* pair : pairs)
        pair->setValueNotifyingHost(0.5f);
    instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    for (std::size_t k = 0; k < pairs.size(); ++k)
        EXPECT_NEAR(pairs[k]->getValue(), 0.1f * static_cast<float>(k), 1e-6f) << k;
    EXPECT_EQ(Differences(saved, *instance), "");

    auto fresh = Create();
    ASSERT_NE(fresh, nullptr);
    fresh->prepareToPlay(kRate, kBlock);
    fresh->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(Differences(saved, *fresh), "");
    const std::vector<float> restoredSound = RenderPhrase(*instance);
    EXPECT_GT(Peak(restoredSound), 0.001f);
    EXPECT_EQ(FirstDifference(restoredSound, RenderPhrase(*fresh)), "");
    instance->releaseResources();
    fresh->releaseResources();
}

TEST_F(JuceHostTest, AudioThreadAutomatesWhileTheMessageThreadReads)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(kRate, kBlock);
    const auto byName = ByName(*instance);
    juce::AudioProcessorParameter* cutoff = byName.at("Cutoff");
    juce::AudioProcessorParameter* pan = byName.at("Pan");
    std::atomic<bool> done{false};
    std::atomic<bool> finite{true};
    constexpr int kBlocks = 300;
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, kBlock);
        for (int block = 0; block < kBlocks; ++block)
        {
            cutoff->setValue(static_cast<float>(block % 50) / 50.0f);
            juce::MidiBuffer midi;
            if (block % 20 == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 48 + block % 24, 0.7f), 0);
            if (block % 20 == 10)
                midi.addEvent(juce::MidiMessage::noteOff(1, 48 + (block - 10) % 24), 5);
            buffer.clear();
            instance->processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < kBlock; ++i)
                    if (!std::isfinite(buffer.getSample(c, i)))
                        finite = false;
        }
        cutoff->setValue(0.25f);
        done = true;
    });
    int reads = 0;
    while (!done.load())
    {
        const float value = cutoff->getValue();
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
        (void)cutoff->getText(value, 32);
        pan->setValueNotifyingHost(static_cast<float>(reads % 10) / 10.0f);
        ++reads;
        Pump(2);
    }
    audio.join();
    Pump(50);
    EXPECT_TRUE(finite.load());
    EXPECT_GT(reads, 0);
    EXPECT_NEAR(cutoff->getValue(), 0.25f, 1e-6f);
    instance->releaseResources();
}

// The shipped user MIDI configuration has learnt controller 10 (MIDI channel
// 1) for "Pan". The host maps the controller to one of the plug-in's MIDI
// parameters; the plug-in moves "Pan" itself without reporting it (the host
// records the controller, not both), so the host sees the move in the state.
TEST_F(JuceHostTest, ALearnedControllerMovesItsParameter)
{
    struct Case
    {
        int controller;
        int value;
        float expectedPan;
    };
    // Controller 85 nobody learnt: "Pan" stays where it was.
    for (const Case c : {Case{10, 127, 1.0f}, Case{10, 0, 0.0f}, Case{10, 96, 96.0f / 127.0f}, Case{85, 100, 0.5f}})
    {
        SCOPED_TRACE(testing::Message() << "controller " << c.controller << " value " << c.value);
        auto instance = Create();
        ASSERT_NE(instance, nullptr);
        instance->prepareToPlay(kRate, kBlock);
        ASSERT_NEAR(ByName(*instance).at("Pan")->getValue(), 0.5f, 1e-5f);
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, c.controller, c.value), 3);
        instance->processBlock(buffer, midi);
        // The host hands the MIDI parameter to the plug-in with the next
        // blocks and on its message thread; the plug-in applies it on its own.
        for (int i = 0; i < 10; ++i)
        {
            juce::MidiBuffer none;
            instance->processBlock(buffer, none);
            Pump(10);
        }

        juce::MemoryBlock state;
        instance->getStateInformation(state);
        auto restored = Create();
        ASSERT_NE(restored, nullptr);
        restored->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        juce::AudioProcessorParameter* pan = ByName(*restored).at("Pan");
        for (int i = 0; i < 200 && std::fabs(pan->getValue() - c.expectedPan) > 1e-3f; ++i)
            Pump(10);
        EXPECT_NEAR(pan->getValue(), c.expectedPan, 1e-3f);
        instance->releaseResources();
    }
}

TEST_F(JuceHostTest, ManyInstancesInARowAndSideBySide)
{
    for (int i = 0; i < 6; ++i)
    {
        auto instance = Create();
        ASSERT_NE(instance, nullptr) << i;
        instance->prepareToPlay(kRate, kBlock);
        EXPECT_GT(Render(*instance, 8), 0.0f) << i;
        instance->releaseResources();
        Pump(1);
    }
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    for (int i = 0; i < 3; ++i)
    {
        instances.push_back(Create());
        ASSERT_NE(instances.back(), nullptr);
        instances.back()->prepareToPlay(kRate, kBlock);
    }
    for (std::size_t i = 0; i < instances.size(); ++i)
        EXPECT_GT(Render(*instances[i], 8, 50 + static_cast<int>(i)), 0.0f) << i;
    instances.clear();
    Pump(10);
}
} // namespace

// The plug-in writes preferences and logs under the user's folders: a
// temporary home for the run. JUCE's message thread is this main thread.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    char folder[] = "/tmp/veloran_juce_host_XXXXXX";
    const bool haveFolder = ::mkdtemp(folder) != nullptr;
    if (haveFolder)
    {
        const std::string root = folder;
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::setenv("XDG_DESKTOP_DIR", (root + "/desktop").c_str(), 1);
    }
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    if (haveFolder)
        juce::File(folder).deleteRecursively();
    return result;
}
