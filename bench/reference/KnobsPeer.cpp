// A JUCE plug-in whose editor is of the plug-in's size and kind: 36 rotary
// knobs with their labels over 900x580, drawn through an OpenGL context of
// its own while its "OpenGL" parameter is on (as the plug-in's editor is
// where the server offers OpenGL), in software otherwise. The editor timing
// opens it through the same VST 3 hosting as the plug-in.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <memory>

namespace
{
constexpr int kWidth = 900;
constexpr int kHeight = 580;
constexpr int kKnobs = 36;
// 36 knobs over 9 columns make 4 rows, and 900 / 9 by 580 / 4 make cells of 100 by 145. The layout
// divides in integers, so counts that do not divide evenly would leave a strip unused at the right
// or bottom.
constexpr int kColumns = 9;

class KnobsPeer final : public juce::AudioProcessor
{
public:
    KnobsPeer() : AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true))
    {
        // addParameter hands the parameter to the base class, which deletes it; mOpenGL is only a
        // way to read it and must not be deleted here.
        addParameter(mOpenGL = new juce::AudioParameterBool({"opengl", 1}, "OpenGL", true));
    }

    const juce::String getName() const override { return "Knobs Peer"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    // The output is silence whatever MIDI arrives, so the audio side adds next to nothing to what
    // the editor costs.
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.clear(); }

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    bool UsesOpenGL() const { return mOpenGL->get(); }

private:
    juce::AudioParameterBool* mOpenGL = nullptr;
};

// The OpenGL parameter is read once, in the constructor. Switching it while an editor is open
// changes nothing until the next one is created.
class KnobsEditor final : public juce::AudioProcessorEditor
{
public:
    explicit KnobsEditor(KnobsPeer& processor) : AudioProcessorEditor(processor)
    {
        // Holds only because paint fills the whole area with a solid colour; JUCE then skips
        // drawing what lies behind.
        setOpaque(true);
        for (int i = 0; i < kKnobs; ++i)
        {
            auto& knob =
                *mKnobs.add(new juce::Slider(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox));
            // The positions repeat every ten knobs: i = 12 gets 0.2, as i = 2 does.
            knob.setValue(0.1 * (i % 10));
            addAndMakeVisible(knob);
            auto& label = *mLabels.add(new juce::Label({}, "Knob " + juce::String(i + 1)));
            label.setJustificationType(juce::Justification::centred);
            addAndMakeVisible(label);
        }
        // Comes after the loop because setSize calls resized, which dereferences all 36 knobs and
        // labels.
        setSize(kWidth, kHeight);
        if (processor.UsesOpenGL())
        {
            mContext = std::make_unique<juce::OpenGLContext>();
            mContext->attachTo(*this);
        }
    }
    ~KnobsEditor() override
    {
        // The context draws this component from its own thread, so it is detached before the knobs
        // and labels are destroyed.
        if (mContext != nullptr)
            mContext->detach();
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF1A1E24u)); }
    void resized() override
    {
        constexpr int cellWidth = kWidth / kColumns;
        constexpr int cellHeight = kHeight / (kKnobs / kColumns);
        for (int i = 0; i < kKnobs; ++i)
        {
            // Knobs fill row by row: i = 10 is column 1, row 1, so its cell starts at (100, 145).
            const juce::Rectangle<int> cell((i % kColumns) * cellWidth, (i / kColumns) * cellHeight, cellWidth,
                                            cellHeight);
            // Within a 100 by 145 cell the knob takes 72 by 93, from y = 14 to 107. The label
            // takes the last 34 pixels less a 6-pixel margin, from y = 117 to 139, so the two
            // never overlap.
            mKnobs[i]->setBounds(cell.reduced(14).withTrimmedBottom(24));
            mLabels[i]->setBounds(cell.withTrimmedTop(cellHeight - 34).reduced(4, 6));
        }
    }

private:
    juce::OwnedArray<juce::Slider> mKnobs;
    juce::OwnedArray<juce::Label> mLabels;
    std::unique_ptr<juce::OpenGLContext> mContext;
};

// Defined after KnobsEditor, whose full definition it needs. The caller owns the returned editor.
juce::AudioProcessorEditor* KnobsPeer::createEditor()
{
    return new KnobsEditor(*this);
}
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KnobsPeer();
}
