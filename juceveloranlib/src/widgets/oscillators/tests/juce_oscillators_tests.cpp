// The wavetable, 3-D wavetable and harmonic oscillator viewers built from GUI
// XML by the real builder over the in-memory instrument: loading and its
// failures, what the parameters change and what they leave alone, drags as
// gestures, the fade, bad nodes and attributes, one picture of the family
// and one OpenGL frame.

#include "basictools/SoundFile.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/testing/WavFile.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLContextHolder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/oscillators/HarmonicOscViewer.h"
#include "juceveloranlib/src/widgets/oscillators/OscillatorsFactory.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTable3DViewer.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTableViewer.h"
#include "juceveloranlib/src/widgets/oscillators/tests/Inside.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace ViewsTest;
using JVL::HarmonicOscViewer;
using JVL::WaveTable3DViewer;
using JVL::WaveTableViewer;
using Veloran::Inside;
namespace HM = JVL::HarmonicMath;
namespace WT = JVL::WaveTableMath;
using Veloran::Inside;

namespace
{
// The three id ranges share one map in the generator and must not overlap: 38001 to 38020, 38030
// to 38040 and 38050 to 38053. BadNodesGiveClearErrors spells some of these ids out inside its
// XML, so moving a base means changing those strings as well.
constexpr std::uint32_t kWt = 38001;   // the 20 roles of the wavetable viewer, in order
constexpr std::uint32_t kHarm = 38030; // the 11 roles of the harmonic viewer, in order
constexpr std::uint32_t kWt3d = 38050; // path, position, shown position, morph
const std::string kDemoTable = CONTENT_DIR "/Wavetables/Factory/Demo/Morph.wav";

// Parameter values travel normalized from 0 to 1 and the mapping turns them into units. On
// Linear(0, 512) a test writes 100 as 100.0f / 512.0f, and on Linear(-1, 1) the value 0.5 means
// zero.
Veloran::ParamMapping Linear(float min, float max)
{
    return Veloran::ParamMapping(min, max, Veloran::PotardMappingUtils::kMappingLinear, 1.0f);
}

// A table of count waves, wave i constant at i / count.
std::string WriteSteps(const std::string& path, int count)
{
    std::vector<float> samples(static_cast<std::size_t>(count) * WT::kWaveSize);
    // The inner division is between integers and yields the wave's index, so all samples of one
    // wave are equal. With count 4, wave 3 is flat at 0.75.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i / WT::kWaveSize) / static_cast<float>(count);
    std::string error;
    // A function that returns a string cannot use the ASSERT macros, so a failed write is thrown
    // and GoogleTest reports it as the failure of the running test.
    if (!Veloran::WriteWavFile(path, samples.data(), static_cast<std::int64_t>(samples.size()), 1, 44100, true, &error))
        throw std::runtime_error(error);
    return path;
}

// Puts a component on the desktop for the length of a scope. It does not own the component, which
// has to outlive it.
struct Window
{
    explicit Window(juce::Component& root) : mRoot(&root)
    {
        root.setTopLeftPosition(10, 150);
        root.addToDesktop(0);
        root.setVisible(true);
        // The peer is the native window behind the component. The tests that send mouse events or
        // attach OpenGL do so only after this wait.
        Pump(5000, [&] { return root.getPeer() != nullptr && root.isShowing(); });
    }
    ~Window()
    {
        // The modifiers are a static of JUCE and outlive the test. Without the reset, a mouse
        // button left down here would still count as held in the next test.
        juce::ModifierKeys::currentModifiers = {};
        mRoot->removeFromDesktop();
    }
    // Points are in the target's own coordinates: the 3-D view placed at x 200 is dragged at x
    // 100. An empty list of points makes a plain click at the starting point.
    void Drag(juce::Component& target, juce::Point<int> from, const std::vector<juce::Point<int>>& through)
    {
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        // The pointer first arrives without a button, then presses at the same place, so the press
        // is a change of button state over the target and not a drag coming in from elsewhere.
        SendMouse(*mRoot, target, from, {});
        SendMouse(*mRoot, target, from, left);
        for (const auto& p : through)
            SendMouse(*mRoot, target, p, left);
        // The release happens at the last point visited, so it adds no movement of its own to the
        // drag.
        SendMouse(*mRoot, target, through.empty() ? from : through.back(), {});
        juce::ModifierKeys::currentModifiers = {};
    }
    juce::Component* mRoot;
};

struct Oscillators : testing::Test
{
    Oscillators()
    {
        mBuilder.AddWidgetFactoryRows(JVL::GetOscillatorsFactoryRows());
        // First every role gets a plain parameter at 0, with its id following the order of
        // RoleNames. The lines below then overwrite only the roles that need items, a range or
        // another start value, so they have to come after this loop.
        for (std::uint32_t r = 0; r < WaveTableViewer::kRoleCount; ++r)
            Param(kWt + r, WaveTableViewer::RoleNames()[r], 0.0f, {});
        // A data size marks a parameter that carries bytes instead of a value. 256 is the longest
        // path it can hold, which APathOfAllTwoHundredFiftySixBytesLoads fills completely.
        generator.mParams[kWt].mDataSize = 256;
        generator.mParams[kWt + 3].mItems = 73;
        // The half aims at the middle of an item, away from rounding at its edges. Of 73 items, 36
        // is the centre and stands for no transposition, so 48.5 / 73 means +12 semitones.
        generator.mParams[kWt + 3].mValue = 36.5f / 73.0f;
        generator.mParams[kWt + 4].mMapping = Linear(0.0f, 2000.0f);
        generator.mParams[kWt + 5].mMapping = Linear(-1.0f, 1.0f);
        generator.mParams[kWt + 5].mValue = 0.5f;
        generator.mParams[kWt + 9].mItems = 121;
        // The same scheme with 121 items: item 60 is the centre, and 72.5 / 121 is twelve
        // semitones above it.
        generator.mParams[kWt + 9].mValue = 60.5f / 121.0f;
        generator.mParams[kWt + 10].mMapping = Linear(-1.0f, 1.0f);
        generator.mParams[kWt + 10].mValue = 0.5f;
        generator.mParams[kWt + 11].mMapping = Linear(0.0f, 1.0f);
        generator.mParams[kWt + 17].mMapping = Linear(0.0f, 4.0f);
        // All harmonic roles start on the range 0 to 512. The data parameter and the two stepped
        // ones get their sizes and item counts afterwards.
        for (std::uint32_t r = 0; r < HarmonicOscViewer::kRoleCount; ++r)
            Param(kHarm + r, HarmonicOscViewer::RoleNames()[r], 0.0f, Linear(0.0f, 512.0f));
        generator.mParams[kHarm].mDataSize = static_cast<std::int32_t>(HM::kFeedbackBytes);
        generator.mParams[kHarm + 2].mItems = 3;
        generator.mParams[kHarm + 10].mItems = 7;
        generator.mParams[kHarm + 10].mValue = 1.0f;
        const char* names3d[] = {"3-D path", "3-D position", "3-D shown position", "3-D morph"};
        for (std::uint32_t i = 0; i < 4; ++i)
            Param(kWt3d + i, names3d[i], 0.0f, {});
        generator.mParams[kWt3d].mDataSize = 256;
    }
    // The views are removed while the generator and the builder still exist. Member destruction
    // starts only after this body, and it would take the builder away first.
    ~Oscillators() override { mRoot.ClearSmartChildren(); }

    void Param(std::uint32_t id, const std::string& name, float value, Veloran::ParamMapping mapping)
    {
        generator.mParams[id] = MakeParam(name, value, 0.0f);
        generator.mParams[id].mMapping = mapping;
    }
    // The titles are what bind a parameter to its role, so names must hold at least count entries
    // in the same order as the ids.
    static std::string Roles(std::uint32_t first, std::size_t count, const char* const* names)
    {
        std::string xml;
        for (std::size_t r = 0; r < count; ++r)
            xml += "<multiple_params param=\"" + std::to_string(first + r) + "\" title=\"" + names[r] + "\"/>";
        return xml;
    }
    // The given attributes replace the default bounds, so a caller that passes its own must
    // include x, y, w and h. HarmXml differs: its bounds are fixed and the attributes are added to
    // them.
    static std::string WtXml(const std::string& attributes = "x=\"0\" y=\"0\" w=\"200\" h=\"100\"")
    {
        return "<wtviewer title=\"Wave\" " + attributes + " bg-color=\"FF80C0FF\">" +
               Roles(kWt, WaveTableViewer::kRoleCount, WaveTableViewer::RoleNames().data()) + "</wtviewer>";
    }
    static std::string HarmXml(const std::string& attributes = "")
    {
        return "<harmviewer title=\"Harm\" x=\"0\" y=\"100\" w=\"400\" h=\"100\" " + attributes + ">" +
               Roles(kHarm, HarmonicOscViewer::kRoleCount, HarmonicOscViewer::RoleNames().data()) + "</harmviewer>";
    }
    // These nodes have no titles, because this viewer takes its parameters by their order. A count
    // below four serves the test of the error for missing ones.
    static std::string Wt3dXml(int params = 4, const std::string& attributes = "x=\"200\" y=\"0\" w=\"200\" h=\"100\"")
    {
        std::string xml = "<wt3dviewer title=\"Stack\" " + attributes + " bg-color=\"FF6090C0\" fg-color=\"FFFFD040\">";
        for (int i = 0; i < params; ++i)
            xml += "<multiple_params param=\"" + std::to_string(kWt3d + static_cast<std::uint32_t>(i)) + "\"/>";
        return xml + "</wt3dviewer>";
    }
    bool Build(const std::string& components, int width = 400, int height = 200)
    {
        const std::string path = GraphicsTest::ScratchFolder() + "gui.xml";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before BuildUI reads it. Each call overwrites the file of the one
        // before.
        std::ofstream(path) << "<rootnode><components x=\"0\" y=\"0\" w=\"" << width << "\" h=\"" << height << "\">"
                            << components << "</components></rootnode>";
        return mBuilder.BuildUI(path);
    }
    // A missing component, or one of another class, records a failure but still returns null.
    // Callers that go on to use the pointer have to check it themselves.
    template <class Kind>
    Kind* Find(const std::string& title)
    {
        auto* found = dynamic_cast<Kind*>(mBuilder.FindComponent(title));
        EXPECT_NE(found, nullptr) << title;
        return found;
    }
    // The bytes are put in place before HostSets, since that call is what makes the viewers look
    // at them. The buffer takes exactly the length of the path, without a terminator, and the 0 is
    // only there because HostSets needs a value.
    void SetPath(std::uint32_t id, const std::string& path)
    {
        generator.mParams[id].mData.assign(path.begin(), path.end());
        generator.HostSets(id, 0.0f);
    }
    // The block takes its size from the records given, so a test can send one of the wrong size:
    // ten floats arrive as 40 bytes.
    void SetFeedback(const std::vector<float>& records)
    {
        std::vector<std::uint8_t>& data = generator.mParams[kHarm].mData;
        data.resize(records.size() * sizeof(float));
        std::memcpy(data.data(), records.data(), data.size());
        generator.HostSets(kHarm, 0.0f);
    }
    // Each record is three floats: the frequency, then two levels, of which the second is half the
    // first. For i = 2 that is 330, 0.333 and 0.167. Only the first 64 records are filled and the
    // rest stay silent.
    static std::vector<float> Spectrum()
    {
        std::vector<float> records(HM::kPartialCount * 3, 0.0f);
        for (std::size_t i = 0; i < 64; ++i)
        {
            records[i * 3] = 110.0f * static_cast<float>(i + 1);
            records[i * 3 + 1] = 1.0f / static_cast<float>(i + 1);
            records[i * 3 + 2] = 0.5f / static_cast<float>(i + 1);
        }
        return records;
    }
    // Takes the log and leaves it empty, so a later call returns only what happened since this
    // one.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        calls.swap(generator.mCalls);
        return calls;
    }

    // The order matters: the builder is given the root and the generator, so both are declared
    // before it and are destroyed after it.
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator};
};

// Function must be exactly the signature the signal was registered with, or any_cast throws. The
// ASSERT inside leaves only this helper, not the test that called it.
template <class Function, class Record>
void Listen(UI::Signals& registry, const std::string& name, Record record)
{
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(registry.GetSignal(name, entry)) << name;
    boost::any_cast<boost::signals2::signal<Function>*>(entry.mValue)->connect(record);
}
} // namespace

TEST_F(Oscillators, TheWavetableComesFromThePathOrTheDefaultAndOnlyAFailureIsReported)
{
    ASSERT_TRUE(Build(WtXml())) << mBuilder.GetLastError();
    auto* wave = Find<WaveTableViewer>("Wave");
    ASSERT_NE(wave, nullptr);
    int failures = 0;
    // The listener is connected after the build, so the count starts with the first path set below
    // and says nothing of the load during building.
    Listen<void()>(*wave, "LoadingFailed", [&] { ++failures; });
    EXPECT_EQ(Inside(*wave).GetWaveCount(), 4u) << "the default table for the empty path";
    EXPECT_EQ(Inside(*wave).GetWidth(), 200u);
    SetPath(kWt, kDemoTable);
    EXPECT_EQ(Inside(*wave).GetWaveCount(), 6u);
    EXPECT_EQ(failures, 0);
    const std::string folder = GraphicsTest::ScratchFolder();
    std::ofstream(folder + "words.wav") << "not audio";
    std::vector<float> half(1000, 0.5f);
    ASSERT_TRUE(Veloran::WriteWavFile(folder + "short.wav", half.data(), 1000, 1, 44100, true));
    // In order: no file, a file that is not audio, audio with too few samples for a table, and a
    // folder. Every path differs from the one before, which matters because an unchanged path is
    // not loaded again.
    for (const std::string& bad : {folder + "missing.wav", folder + "words.wav", folder + "short.wav", folder})
    {
        const int before = failures;
        SetPath(kWt, bad);
        // The first bad path follows a table of six waves, so four here shows that the default
        // table took its place and that the old one was not kept.
        EXPECT_EQ(Inside(*wave).GetWaveCount(), 4u) << bad;
        EXPECT_EQ(failures, before + 1) << bad;
    }
    SetPath(kWt, "");
    EXPECT_EQ(Inside(*wave).GetWaveCount(), 4u);
    // A file changed on disk under the same path shows that it is not read again.
    SetPath(kWt, WriteSteps(folder + "same.wav", 2));
    ASSERT_EQ(Inside(*wave).GetWaveCount(), 2u);
    WriteSteps(folder + "same.wav", 3);
    SetPath(kWt, folder + "same.wav");
    EXPECT_EQ(Inside(*wave).GetWaveCount(), 2u) << "the same path is not read again";
}

TEST_F(Oscillators, APathOfAllTwoHundredFiftySixBytesLoads)
{
    // The buffer's whole length is the path: a full one needs no terminator.
    std::string path = GraphicsTest::ScratchFolder();
    // Folder names stop at 100 letters because file systems limit the length of one name. From a
    // folder of 50 characters the path grows to 151 and then to 237, and the file name below takes
    // the remaining 19. The scratch folder must be no longer than 252 characters for that last
    // subtraction to hold.
    while (path.size() < 256 - 20)
    {
        path += std::string(std::min<std::size_t>(100, 256 - 20 - path.size()), 'd') + "/";
    }
    std::filesystem::create_directories(path);
    path += std::string(256 - path.size() - 4, 't') + ".wav";
    ASSERT_EQ(path.size(), 256u);
    WriteSteps(path, 3);
    ASSERT_TRUE(Build(WtXml() + Wt3dXml())) << mBuilder.GetLastError();
    SetPath(kWt, path);
    SetPath(kWt3d, path);
    EXPECT_EQ(Inside(*Find<WaveTableViewer>("Wave")).GetWaveCount(), 3u);
    EXPECT_EQ(Inside(*Find<WaveTable3DViewer>("Stack")).GetMesh().mWaves, 3u);
}

TEST_F(Oscillators, PositionAndMorphChooseTheWaveShown)
{
    ASSERT_TRUE(Build(WtXml())) << mBuilder.GetLastError();
    auto* wave = Find<WaveTableViewer>("Wave");
    ASSERT_NE(wave, nullptr);
    SetPath(kWt, WriteSteps(GraphicsTest::ScratchFolder() + "steps.wav", 4));
    // Without morph the position is multiplied by the number of waves and cut down: 0.74 / 3 × 4
    // is 0.99 and shows wave 0, while 0.75 / 3 × 4 is 1 and shows wave 1. Position 1 would give 4
    // and is held at wave 3. With morph the position runs over the gaps between waves: 2.25 / 3 ×
    // 3 lies a quarter of the way from wave 2 to wave 3, so 0.5 + 0.25 × 0.25 = 0.5625.
    struct Case
    {
        float shown;
        float morph;
        float level;
    };
    // Wave i is flat at i / 4, away from the ends, where the interpolation reads beyond the wave.
    const Case cases[] = {{0.0f, 0.0f, 0.0f},           {0.74f / 3.0f, 0.0f, 0.0f}, {0.75f / 3.0f, 0.0f, 0.25f},
                          {2.25f / 3.0f, 0.0f, 0.75f},  {1.0f, 0.0f, 0.75f},        {2.0f / 3.0f, 1.0f, 0.5f},
                          {2.25f / 3.0f, 1.0f, 0.5625f}};
    for (const Case& c : cases)
    {
        generator.HostSets(kWt + 8, c.morph);
        generator.HostSets(kWt + 7, c.shown);
        const std::vector<float> values = Inside(*wave).GetCurveValues();
        ASSERT_EQ(values.size(), 200u);
        EXPECT_NEAR(values[100], c.level, 1e-4f) << c.shown << " morph " << c.morph;
    }
}

TEST_F(Oscillators, ChangesThatDrawNothingNewRebuildNothing)
{
    ASSERT_TRUE(Build(WtXml())) << mBuilder.GetLastError();
    auto* wave = Find<WaveTableViewer>("Wave");
    ASSERT_NE(wave, nullptr);
    // Reading the curve rebuilds it when needed and clears the dirty flag. It has to be read here,
    // or the flag left by loading would spoil the checks below.
    const std::vector<float> drawn = Inside(*wave).GetCurveValues();
    // The dragged position, an unchanged fold and a modulator change without modulation depth.
    generator.HostSets(kWt + 6, 0.4f);
    generator.HostSets(kWt + 17, 0.0f);
    EXPECT_FALSE(Inside(*wave).IsWaveDirty());
    generator.HostSets(kWt + 1, 0.35f);
    EXPECT_EQ(Inside(*wave).GetModulatorShape(), 3);
    EXPECT_TRUE(Inside(*wave).IsModulatorDirty());
    EXPECT_FALSE(Inside(*wave).IsPhaseDirty()) << "no depth: the modulator changes nothing drawn";
    EXPECT_FALSE(Inside(*wave).IsWaveDirty());
    // The new modulator shape is stored and marked, yet the curve stays the same value for value,
    // since nothing is modulated while the depth is 0.
    EXPECT_EQ(Inside(*wave).GetCurveValues(), drawn);
    // With FM depth the same change redraws.
    generator.HostSets(kWt + 11, 0.5f);
    EXPECT_TRUE(Inside(*wave).IsWaveDirty());
    const std::vector<float> modulated = Inside(*wave).GetCurveValues();
    EXPECT_FALSE(Inside(*wave).IsWaveDirty()) << "rebuilt for the drawing";
    EXPECT_NE(modulated, drawn);
    generator.HostSets(kWt + 11, 0.0f);
    // This is compared with the modulated curve to show that taking the depth away reaches the
    // drawing too.
    EXPECT_NE(Inside(*wave).GetCurveValues(), modulated);
}

TEST_F(Oscillators, TuningFollowsTheModesAndTheCarrier)
{
    generator.mParams[kWt + 2].mValue = 0.5f; // relative tuning
    ASSERT_TRUE(Build(WtXml())) << mBuilder.GetLastError();
    auto* wave = Find<WaveTableViewer>("Wave");
    ASSERT_NE(wave, nullptr);
    generator.HostSets(kWt + 2, 0.5f);
    // Item 48 lies 12 above the centre item 36, and 2^(12 / 12) gives the ratio 2.
    generator.HostSets(kWt + 3, 48.5f / 73.0f); // +12 semitones
    EXPECT_FLOAT_EQ(Inside(*wave).GetModulatorRatio(), 2.0f) << "relative mode (1) ignores the carrier";
    generator.HostSets(kWt + 9, 72.5f / 121.0f); // carrier +12
    EXPECT_FLOAT_EQ(Inside(*wave).GetCarrierRatio(), 2.0f);
    EXPECT_FLOAT_EQ(Inside(*wave).GetModulatorRatio(), 2.0f);
    // In mode 0 the carrier's ratio multiplies the modulator's own: 2 × 2 = 4, with neither tuning
    // parameter touched since the last check.
    generator.HostSets(kWt + 2, 0.1f); // mode 0: follows the carrier
    EXPECT_EQ(Inside(*wave).GetTuningMode(), 0);
    EXPECT_FLOAT_EQ(Inside(*wave).GetModulatorRatio(), 4.0f);
    // The parameter runs from 0 to 2000, so this value stands for 261.6256 Hz, the frequency of
    // middle C, and the expected ratio is 1. It has no effect until the next line selects the
    // fixed mode.
    generator.HostSets(kWt + 4, 261.6256f / 2000.0f);
    generator.HostSets(kWt + 2, 0.9f); // mode 2: a fixed frequency against middle C
    EXPECT_NEAR(Inside(*wave).GetModulatorRatio(), 1.0f, 1e-4f);
    // Distortion targets: below 1/7 none.
    generator.HostSets(kWt + 16, 0.1f);
    EXPECT_FALSE(Inside(*wave).GetPhaseSettings().mDistortionTarget.has_value());
    // The range has seven steps, the first meaning no target: 0.1 × 7 is 0.7 and falls into it. A
    // value of 1 must stay in the last step and not run past it, which gives target index 5.
    generator.HostSets(kWt + 16, 1.0f);
    EXPECT_EQ(Inside(*wave).GetPhaseSettings().mDistortionTarget, std::optional<std::size_t>(5));
    // The top of the range again has to give the last shape, index 2, and not one beyond it.
    generator.HostSets(kWt + 19, 1.0f);
    EXPECT_EQ(Inside(*wave).GetFoldSettings().mShape, 2u);
}

TEST_F(Oscillators, DraggingUpMovesThePositionOver600PixelsAsOneGesture)
{
    generator.mParams[kWt + 6].mValue = 0.25f;
    generator.mParams[kWt3d + 1].mValue = 0.0f;
    // The views are 700 pixels high so that a drag of 600 pixels fits inside them.
    ASSERT_TRUE(Build(
        WtXml("x=\"0\" y=\"0\" w=\"200\" h=\"700\"") + Wt3dXml(4, "x=\"200\" y=\"0\" w=\"200\" h=\"700\""), 400, 700))
        << mBuilder.GetLastError();
    auto* wave = Find<WaveTableViewer>("Wave");
    auto* stack = Find<WaveTable3DViewer>("Stack");
    ASSERT_TRUE(wave != nullptr && stack != nullptr);
    Window window(mRoot);
    // Drops whatever building and showing the window has logged, so that the first entry checked
    // below belongs to the drag.
    Calls();
    window.Drag(*wave, {100, 350}, {{100, 250}, {100, 50}});
    // The pointer rises from 350 to 50, which is 300 of 600 pixels or half the range, so 0.25
    // becomes 0.75. Two moves are sent to show that they add up within one gesture.
    EXPECT_NEAR(generator.mParams[kWt + 6].mValue, 0.75f, 1e-4f);
    std::vector<std::string> calls = Calls();
    EXPECT_EQ(calls.front(), "begin " + std::to_string(kWt + 6));
    EXPECT_EQ(calls.back(), "end " + std::to_string(kWt + 6));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin " + std::to_string(kWt + 6)), 1);
    // From 0.75 a rise of 650 pixels would lead to about 1.83.
    window.Drag(*wave, {100, 350}, {{100, 0}, {100, -300}});
    EXPECT_FLOAT_EQ(generator.mParams[kWt + 6].mValue, 1.0f) << "clamped";
    // The 3-D view: 600 pixels run through the whole range and the shown position stays the engine's.
    window.Drag(*stack, {100, 650}, {{100, 350}, {100, 50}});
    EXPECT_NEAR(generator.mParams[kWt3d + 1].mValue, 1.0f, 1e-4f);
    // The drag changes the position parameter only. The position drawn comes from the separate
    // shown position, which has received nothing here and stays 0.
    EXPECT_EQ(Inside(*stack).GetPosition(), 0.0f);
    calls = Calls();
    // The log still holds the second drag of the wavetable view, so only the entries of this
    // parameter are counted and the first entry is not checked.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin " + std::to_string(kWt3d + 1)), 1);
    EXPECT_EQ(calls.back(), "end " + std::to_string(kWt3d + 1));
}

TEST_F(Oscillators, TheStackHighlightsTheShownWave)
{
    ASSERT_TRUE(Build(Wt3dXml())) << mBuilder.GetLastError();
    auto* stack = Find<WaveTable3DViewer>("Stack");
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(Inside(*stack).GetMesh().mWaves, 4u);
    // 180 is the width of 200 less a margin of 10 on both sides. The float product is repeated
    // here instead of writing 126, because 0.7f is slightly below 0.7 and the result is cut to a
    // whole number.
    EXPECT_EQ(Inside(*stack).GetMesh().mPoints, static_cast<std::size_t>(0.7f * 180.0f));
    SetPath(kWt3d, WriteSteps(GraphicsTest::ScratchFolder() + "eight.wav", 8));
    ASSERT_EQ(Inside(*stack).GetMesh().mWaves, 8u);
    // The position is 0.5. Without morph, 0.5 × 8 waves picks wave 4 alone. With morph on, 0.5 × 7
    // gaps is 3.5, so waves 3 and 4 are blended in equal parts.
    generator.HostSets(kWt3d + 2, 3.5f / 7.0f);
    EXPECT_EQ(stack->GetHighlightedWave().mFirst, 4u);
    EXPECT_FALSE(stack->GetHighlightedWave().Blends());
    generator.HostSets(kWt3d + 3, 1.0f);
    EXPECT_TRUE(Inside(*stack).IsMorphing());
    const WT::WaveChoice blend = stack->GetHighlightedWave();
    EXPECT_EQ(blend.mFirst, 3u);
    EXPECT_EQ(blend.mSecond, 4u);
    EXPECT_FLOAT_EQ(blend.mSecondWeight, 0.5f);
    // One wave: no steps, the highlight on it.
    SetPath(kWt3d, WriteSteps(GraphicsTest::ScratchFolder() + "one.wav", 1));
    EXPECT_EQ(Inside(*stack).GetMesh().mXStep, 0.0f);
    EXPECT_EQ(stack->GetHighlightedWave().mFirst, 0u);
    // At 300 pixels the margin is 15 on both sides, which leaves the 270 used below.
    stack->setSize(300, 150);
    EXPECT_EQ(Inside(*stack).GetMesh().mPoints, static_cast<std::size_t>(0.7f * 270.0f)) << "the mesh of the new width";
    EXPECT_EQ(Inside(*stack).GetLayout().mMargin, 15);
}

TEST_F(Oscillators, TheSpectrumFadesOutOnSilenceAndComesBackAtOnce)
{
    ASSERT_TRUE(Build(HarmXml())) << mBuilder.GetLastError();
    auto* harm = Find<HarmonicOscViewer>("Harm");
    ASSERT_NE(harm, nullptr);
    // The view is put on screen because a hidden one does not keep its fade timer, as the end of
    // this test shows.
    Window window(mRoot);
    SetFeedback(Spectrum());
    EXPECT_FALSE(Inside(*harm).IsFading());
    // One rectangle is the centre line and the 64 filled partials add the others.
    EXPECT_GT(harm->BuildFrame().mRects.size(), 64u);
    SetFeedback(std::vector<float>(HM::kPartialCount * 3, 0.0f));
    EXPECT_TRUE(Inside(*harm).IsFading());
    EXPECT_TRUE(Inside(*harm).IsFadeTimerRunning());
    // The steps are made by hand so that the progress is exact. JUCE runs timer callbacks on the
    // message thread, and nothing is pumped here, so the running timer cannot add steps. Ten steps
    // reach 0.5, so a whole fade takes twenty.
    for (int tick = 0; tick < 10; ++tick)
        Inside(*harm).StepFade();
    EXPECT_NEAR(Inside(*harm).GetFadeProgress(), 0.5f, 1e-5f);
    const HM::Frame fading = harm->BuildFrame();
    ASSERT_GT(fading.mRects.size(), 64u) << "the last spectrum stays while it fades";
    // Rectangle 0 is the centre line, so 1 is the first bar. Half of 255 is 127.5, hence the
    // tolerance of 1.
    EXPECT_NEAR(fading.mRects[1].mColour.getAlpha(), 128, 1) << "half way";
    SetFeedback(Spectrum());
    EXPECT_FALSE(Inside(*harm).IsFading());
    EXPECT_EQ(Inside(*harm).GetFadeProgress(), 0.0f);
    EXPECT_FALSE(Inside(*harm).IsFadeTimerRunning());
    // The timer itself runs the fade to its end and stops.
    SetFeedback(std::vector<float>(10, 0.0f));
    EXPECT_TRUE(Inside(*harm).IsFading()) << "a block of the wrong size fades too";
    // The exact comparison works only if the fade ends on 1 itself and does not step past it.
    Pump(10000, [&] { return Inside(*harm).GetFadeProgress() == 1.0f; });
    EXPECT_EQ(Inside(*harm).GetFadeProgress(), 1.0f);
    EXPECT_FALSE(Inside(*harm).IsFadeTimerRunning());
    EXPECT_EQ(harm->BuildFrame().mRects.size(), 1u) << "a block of the wrong size draws the centre line only";
    // Hidden while it fades, the view stops its timer.
    SetFeedback(Spectrum());
    SetFeedback(std::vector<float>(HM::kPartialCount * 3, 0.0f));
    ASSERT_TRUE(Inside(*harm).IsFadeTimerRunning());
    harm->setVisible(false);
    Pump(10000, [&] { return !Inside(*harm).IsFadeTimerRunning(); });
    EXPECT_FALSE(Inside(*harm).IsFadeTimerRunning());
    // Hiding moves the fade to its end instead of freezing it, so the view does not come back with
    // a half-faded spectrum.
    EXPECT_EQ(Inside(*harm).GetFadeProgress(), 1.0f);
}

TEST_F(Oscillators, TheHarmonicBandFollowsTheEffectModeAndTheCount)
{
    // Of three modes, 0.5 falls on the middle one.
    generator.mParams[kHarm + 2].mValue = 0.5f;           // cluster
    generator.mParams[kHarm + 5].mValue = 10.0f / 512.0f; // cluster centre
    generator.mParams[kHarm + 9].mValue = 100.0f / 512.0f;
    generator.mParams[kHarm + 10].mValue = 2.5f / 7.0f; // limit 32
    ASSERT_TRUE(Build(HarmXml("barcolor=\"FF4080FF\" selected-barcolor=\"FFFF8040\" min-frequency=\"0.5\" "
                              "max-frequency=\"30000\"")))
        << mBuilder.GetLastError();
    auto* harm = Find<HarmonicOscViewer>("Harm");
    ASSERT_NE(harm, nullptr);
    // The frequency limits from the XML are held within 1 to 22050, so 0.5 and 30000 are both
    // pulled in without failing the build.
    EXPECT_EQ(Inside(*harm).GetMinFrequency(), 1.0f);
    EXPECT_EQ(Inside(*harm).GetMaxFrequency(), 22050.0f);
    EXPECT_EQ(Inside(*harm).GetBarColour(), juce::Colour(0xFF4080FFu));
    EXPECT_EQ(Inside(*harm).GetSelectedBarColour(), juce::Colour(0xFFFF8040u));
    generator.HostSets(kHarm + 2, 0.5f);
    generator.HostSets(kHarm + 9, 100.0f / 512.0f);
    // 100 partials are asked for, but 2.5 / 7 selects limit item 2, and its 32 wins.
    EXPECT_EQ(Inside(*harm).GetShownPartials(), 32);
    // The window counts partials from zero, so centre 10 becomes 9. The size is still 0, which
    // makes start and end equal.
    EXPECT_FLOAT_EQ(Inside(*harm).GetWindow().mStart, 9.0f);
    EXPECT_FLOAT_EQ(Inside(*harm).GetWindow().mEnd, 9.0f);
    generator.HostSets(kHarm + 2, 0.0f); // the window: centre and size of their own
    // The centre of this mode is a parameter of its own, still at 0, so the same step to
    // zero-based counting gives -1. A negative start is allowed.
    EXPECT_FLOAT_EQ(Inside(*harm).GetWindow().mStart, -1.0f);
    UI::SignalSlotEntry slot;
    ASSERT_TRUE(harm->GetSlot("SetBarColor", slot));
    boost::any_cast<std::function<void(const std::string&)>>(slot.mValue)("FF00FF00");
    EXPECT_EQ(Inside(*harm).GetBarColour(), juce::Colour(0xFF00FF00u));
    // A bad colour sent through the slot is accepted as transparent white, while a bad colour in
    // the XML makes the build fail, as BadNodesGiveClearErrors checks.
    boost::any_cast<std::function<void(const std::string&)>>(slot.mValue)("not a colour");
    EXPECT_EQ(Inside(*harm).GetBarColour(), juce::Colour(0x00FFFFFFu)) << "the forgiving reader's transparent white";
    // Frequencies and amplitudes the engine should not send draw nothing wrong.
    std::vector<float> bad = Spectrum();
    // Each record takes three floats, so this is the frequency of record 0. Indexes 3 and 4 are
    // the frequency and first level of record 1, and 6 is the frequency of record 2.
    bad[0] = std::nanf("");
    bad[3] = -440.0f;
    bad[4] = std::numeric_limits<float>::infinity();
    bad[6] = 0.0f;
    SetFeedback(bad);
    for (const HM::Rect& rect : harm->BuildFrame().mRects)
        EXPECT_TRUE(std::isfinite(rect.mX0) && std::isfinite(rect.mY1));
}

TEST_F(Oscillators, BadNodesGiveClearErrors)
{
    struct Case
    {
        std::string xml;
        std::string error;
    };
    const std::string harmRoles = Roles(kHarm, HarmonicOscViewer::kRoleCount, HarmonicOscViewer::RoleNames().data());
    // The texts are matched as substrings, with their spelling and the positions they quote, so a
    // changed message in a viewer has to be changed here too. The ids are picked for what the
    // constructor gave them: 38040 has seven items and is offered as the effect mode, 38032 has
    // three and is offered as the limit, and 38031 has no data size.
    const Case cases[] = {
        {"<harmviewer title=\"Harm\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">" + harmRoles +
             "<multiple_params param=\"38002\" title=\"partials\"/></harmviewer>",
         "HarmonicOScViewer :  param partials not found.(lumora_shared/gui/HarmonicOscViewer:34)"},
        {"<harmviewer title=\"Harm\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">"
         "<multiple_params param=\"38040\" title=\"effect_mode\"/></harmviewer>",
         "effect mode must have 3 states(lumora_shared/gui/HarmonicOscViewer:38)"},
        {"<harmviewer title=\"Harm\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">"
         "<multiple_params param=\"38032\" title=\"limit\"/></harmviewer>",
         "limit param must have 7 states(lumora_shared/gui/HarmonicOscViewer:41)"},
        {"<harmviewer title=\"Harm\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">"
         "<multiple_params param=\"38031\" title=\"feedback_data\"/></harmviewer>",
         "feedback_data must be a data param(lumora_shared/gui/HarmonicOscViewer:45)"},
        // The readers' own texts, right after the builder's " : ".
        // Eight letters are read as hexadecimal digits: the conversion's own error.
        {HarmXml("barcolor=\"nonsense\""), " : invalid stoul argument"},
        {HarmXml("barcolor=\"nonsens\""), " : Attribute color malformed nonsens("},
        {HarmXml("min-frequency=\"10000000000000000000000000000000000000000\""),
         " : attribute min-frequency too big: 9999999999999997885934389197745317478400.000000 (max "},
        {HarmXml("max-frequency=\"a lot\""), " : Unknown character in expression a lot("},
        {Wt3dXml(3), "Stack: wt3dviewer needs 4 parameters (path, position, shown position, morph), 3 given"},
    };
    for (const Case& c : cases)
    {
        // The views of the previous round are removed before the file is built again into the same
        // root.
        mRoot.ClearSmartChildren();
        EXPECT_FALSE(Build(c.xml)) << c.xml;
        EXPECT_NE(mBuilder.GetLastError().find(c.error), std::string::npos)
            << mBuilder.GetLastError() << "\n expected: " << c.error;
    }
    // Unknown titles are no error for the wavetable viewer, and its roles stay unbound.
    mRoot.ClearSmartChildren();
    // Id 38008 is the shown position elsewhere in these tests, but the title given here matches no
    // role. The value sent further down must therefore change nothing.
    ASSERT_TRUE(Build("<wtviewer title=\"Wave\" x=\"0\" y=\"0\" w=\"50\" h=\"50\">"
                      "<multiple_params param=\"38008\" title=\"wt-position\"/></wtviewer>"))
        << mBuilder.GetLastError();
    auto* wave = Find<WaveTableViewer>("Wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(Inside(*wave).GetRoleId(WaveTableViewer::kShownPosition), kNone);
    generator.HostSets(38008, 0.7f);
    EXPECT_EQ(Inside(*wave).GetPosition(), 0.0f);
}

TEST_F(Oscillators, TinyViewsDrawADegenerateCurve)
{
    ASSERT_TRUE(
        Build(WtXml("x=\"0\" y=\"0\" w=\"1\" h=\"40\"") + Wt3dXml(4, "x=\"0\" y=\"50\" w=\"1\" h=\"1\"") + HarmXml()))
        << mBuilder.GetLastError();
    auto* wave = Find<WaveTableViewer>("Wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(Inside(*wave).GetCurveValues().size(), 1u);
    // The modulation and distortion roles are turned up fully so that their arithmetic also runs
    // on a curve of a single column.
    generator.HostSets(kWt + 11, 1.0f);
    generator.HostSets(kWt + 14, 1.0f);
    generator.HostSets(kWt + 16, 1.0f);
    for (float v : Inside(*wave).GetCurveValues())
        EXPECT_TRUE(std::isfinite(v));
    wave->setSize(0, 0);
    EXPECT_EQ(Inside(*wave).GetCurveValues().size(), 1u) << "one column at least";
    EXPECT_TRUE(Inside(*Find<WaveTable3DViewer>("Stack")).GetMesh().mVertices.empty());
    auto* harm = Find<HarmonicOscViewer>("Harm");
    harm->setSize(1, 10);
    SetFeedback(Spectrum());
    for (const HM::Rect& rect : harm->BuildFrame().mRects)
        EXPECT_TRUE(std::isfinite(rect.mX0));
    // Each view is painted at its tiny or empty size. The pictures are not compared, as the point
    // is that painting gets through. The list names its type because the three pointers are of
    // different classes.
    for (auto* view : std::initializer_list<UI::SmartComponent*>{wave, Find<WaveTable3DViewer>("Stack"), harm})
        GraphicsTest::Snapshot(*view);
}

TEST_F(Oscillators, ThePictureOfTheFamily)
{
    generator.mParams[kWt + 7].mValue = 0.5f;
    generator.mParams[kWt + 8].mValue = 1.0f;
    generator.mParams[kWt3d + 2].mValue = 0.4f;
    generator.mParams[kHarm + 4].mValue = 24.0f / 512.0f;
    generator.mParams[kHarm + 3].mValue = 12.0f / 512.0f;
    generator.mParams[kHarm + 9].mValue = 64.0f / 512.0f;
    ASSERT_TRUE(
        Build(WtXml("x=\"10\" y=\"10\" w=\"180\" h=\"120\"") + Wt3dXml(4, "x=\"210\" y=\"10\" w=\"180\" h=\"120\"") +
                  "<harmviewer title=\"Harm\" x=\"10\" y=\"140\" w=\"380\" h=\"100\" barcolor=\"FF80C0FF\" "
                  "selected-barcolor=\"FFFFA040\" min-frequency=\"50\" max-frequency=\"12000\">" +
                  Roles(kHarm, HarmonicOscViewer::kRoleCount, HarmonicOscViewer::RoleNames().data()) + "</harmviewer>",
              400, 250))
        << mBuilder.GetLastError();
    Window window(mRoot);
    // The values above were written straight into the parameters, so each is sent once more as a
    // host change before the picture is taken. Data parameters are left out because their content
    // follows through SetPath and SetFeedback.
    for (const auto& [id, param] : generator.mParams)
        if (param.mDataSize == 0)
            generator.HostSets(id, param.mValue);
    SetPath(kWt, kDemoTable);
    SetPath(kWt3d, kDemoTable);
    SetFeedback(Spectrum());
    mRoot.mBackgroundColour = juce::Colour(0xFF1E2228u);
    mRoot.ResizeDrawables();
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "oscillators"));
}

TEST_F(Oscillators, OneOpenGLFrameDrawsEveryViewer)
{
    ASSERT_TRUE(Build(WtXml("x=\"10\" y=\"10\" w=\"180\" h=\"120\"") +
                          Wt3dXml(4, "x=\"210\" y=\"10\" w=\"180\" h=\"120\"") + HarmXml("barcolor=\"FF80C0FF\""),
                      400, 250))
        << mBuilder.GetLastError();
    SetPath(kWt3d, kDemoTable);
    mRoot.mBackgroundColour = juce::Colour(0xFF1E2228u);
    mRoot.ResizeDrawables();
    Window window(mRoot);
    SetFeedback(Spectrum());
    UI::OpenGLContextHolder holder(Inside<UI::ViewComp>(mRoot).GetViewContext(), mRoot);
    holder.Attach(mRoot);
    // The wait also ends when the holder has lost its context, so a machine without OpenGL reaches
    // the skip below without using up the whole time.
    Pump(20000, [&] { return holder.IsRendering() || !Inside(holder).HasContext(); });
    if (!holder.IsRendering())
        GTEST_SKIP() << "no OpenGL context on this display";
    std::vector<UI::SmartComponent*> views = {Find<WaveTableViewer>("Wave"), Find<WaveTable3DViewer>("Stack"),
                                              Find<HarmonicOscViewer>("Harm")};
    // Frames after a change of the curve, of the highlight and after a resize (the mesh is made again).
    for (int pass = 0; pass < 3; ++pass)
    {
        if (pass == 1)
        {
            generator.HostSets(kWt + 11, 0.3f);
            generator.HostSets(kWt3d + 2, 0.8f);
        }
        if (pass == 2)
            views[1]->setSize(150, 100);
        // The count is taken before the repaint, so only a frame finished after the change can end
        // the wait.
        const int before = holder.GetFramesRendered();
        mRoot.repaint();
        Pump(10000, [&] { return holder.GetFramesRendered() > before; });
        ASSERT_GT(holder.GetFramesRendered(), before) << pass;
    }
    for (UI::SmartComponent* view : views)
    {
        ASSERT_NE(view, nullptr);
        // Checked after the three passes, so a view that gave up OpenGL after a change or the
        // resize would be caught as well.
        EXPECT_FALSE(view->HasOpenGLFailed()) << view->GetName();
        EXPECT_TRUE(view->IsDrawnWithOpenGL()) << view->GetName();
    }
    // The 3-D view's highlight colour shows where it is, once the window shows the frame.
    const auto yellow = [&] {
        const juce::Image shown = CaptureWindow(mRoot);
        int count = 0;
        for (int y = 10; y < 110; ++y)
            for (int x = 210; x < 360; ++x)
            {
                const juce::Colour c = shown.getPixelAt(x, y);
                count += c.getRed() > 200 && c.getGreen() > 150 && c.getBlue() < 120 ? 1 : 0;
            }
        return count;
    };
    // A busy machine may show an older frame at first: ask for new ones until it shows.
    int seen = 0;
    Pump(20000, [&] {
        // The count is kept outside the lambda so that after a timeout the check below still
        // reports the last number seen.
        if ((seen = yellow()) > 30)
            return true;
        mRoot.repaint();
        return false;
    });
    EXPECT_GT(seen, 30);
    // For a person to look at: the frame as the window shows it.
    {
        const int before = holder.GetFramesRendered();
        mRoot.repaint();
        // Asks for at least three further frames, since the window may lag behind the frame
        // counter.
        Pump(10000, [&] { return holder.GetFramesRendered() > before + 2; });
    }
    juce::FileOutputStream stream(juce::File(juce::String(PICTURE_OUTPUT_DIR "/oscillators_opengl.png")));
    if (stream.openedOk())
    {
        // JUCE opens an existing file for appending, so the old picture has to be cut away before
        // the new one is written. The picture is an extra: if the file cannot be opened, the test
        // still passes.
        stream.setPosition(0);
        stream.truncate();
        juce::PNGImageFormat().writeImageToStream(CaptureWindow(mRoot), stream);
    }
    // The context is detached while the window and the views it draws still exist.
    holder.Detach();
}
