// A sine for each held note and three parameters, shown by JUCE's generic
// editor: nothing of its own that paints or wakes.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
class ReferenceInstrument final : public juce::AudioProcessor
{
public:
    ReferenceInstrument()
        : AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true))
    {
        addParameter(mLevel = new juce::AudioParameterFloat({"level", 1}, "Level", 0.0f, 1.0f, 0.5f));
        addParameter(mTone = new juce::AudioParameterFloat({"tone", 1}, "Tone", 0.0f, 1.0f, 0.5f));
        addParameter(mOn = new juce::AudioParameterBool({"on", 1}, "On", true));
    }

    const juce::String getName() const override { return "Reference JUCE Instrument"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    // Forgets the held note and the phase, so playback at a new sample rate starts silent and from
    // the beginning of the sine.
    void prepareToPlay(double sampleRate, int) override
    {
        mSampleRate = sampleRate;
        mPhase = 0.0;
        mNote = -1;
    }
    void releaseResources() override {}

    // One voice only: the latest note-on replaces the one before. The block's events are all
    // applied before any sample is written, so a note takes effect from the start of its block,
    // whatever its offset within it.
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        buffer.clear();
        for (const auto event : midi)
        {
            const auto message = event.getMessage();
            // JUCE's defaults treat a note-on of velocity 0 as a note-off. A note-off counts only
            // for the sounding note: after 60 then 64, releasing 60 changes nothing and releasing
            // 64 silences.
            if (message.isNoteOn())
                mNote = message.getNoteNumber();
            else if (message.isNoteOff() && message.getNoteNumber() == mNote)
                mNote = -1;
        }
        // The buffer is already cleared, so returning here outputs silence rather than leftover
        // samples.
        if (mNote < 0 || !mOn->get())
            return;
        // Radians per sample: note 69 is 440 Hz, which at 48000 Hz gives about 0.0576.
        const double step =
            juce::MathConstants<double>::twoPi * juce::MidiMessage::getMidiNoteInHertz(mNote) / mSampleRate;
        // Scaled down to leave headroom: the default level of 0.5 peaks at 0.1.
        const float level = mLevel->get() * 0.2f;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float value = level * static_cast<float>(std::sin(mPhase));
            // The phase carries over between blocks, so the sine has no jump at their edges;
            // wrapping it at two pi keeps it from growing and losing precision.
            mPhase = std::fmod(mPhase + step, juce::MathConstants<double>::twoPi);
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                buffer.setSample(channel, i, value);
        }
    }

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return new juce::GenericAudioProcessorEditor(*this); }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}

    // The state is two floats and a bool, 4 + 4 + 1 = 9 bytes without a version or tag.
    // setStateInformation must read them in this same order.
    void getStateInformation(juce::MemoryBlock& data) override
    {
        juce::MemoryOutputStream out(data, false);
        out.writeFloat(mLevel->get());
        out.writeFloat(mTone->get());
        out.writeBool(mOn->get());
    }
    void setStateInformation(const void* data, int size) override
    {
        juce::MemoryInputStream in(data, static_cast<std::size_t>(size), false);
        // A state too short to hold all three values is ignored whole, so the parameters are never
        // half restored. Bytes beyond the ninth are not read.
        if (size < 9)
            return;
        *mLevel = in.readFloat();
        *mTone = in.readFloat();
        *mOn = in.readBool();
    }

private:
    juce::AudioParameterFloat* mLevel = nullptr;
    juce::AudioParameterFloat* mTone = nullptr;
    juce::AudioParameterBool* mOn = nullptr;
    double mSampleRate = 48000.0;
    double mPhase = 0.0;
    // -1 means that no note is held; MIDI notes run from 0 to 127, so it cannot clash with one.
    int mNote = -1;
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ReferenceInstrument();
}
