// The spectrum analyser and the EQ spectrum built from GUI XML by the real
// builder over the in-memory instrument: the frequency axis, a test stream's
// sine at its column and level and its decay after silence, the response
// curves against their closed forms, handle drags as one gesture each,
// double-click resets, slots, and the errors.

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLContextHolder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/meters/tests/MeterTestSupport.h"
#include "juceveloranlib/src/widgets/spectrum/EQSpectrum.h"
#include "juceveloranlib/src/widgets/spectrum/Spectrum.h"
#include "juceveloranlib/src/widgets/spectrum/SpectrumFactory.h"
#include "juceveloranlib/src/widgets/spectrum/tests/Inside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

using namespace ViewsTest;
using JVL::EQSpectrum;
using JVL::Spectrum;
using Veloran::Inside;

namespace
{
// Maps 0 .. 1 evenly onto min .. max: over -15 .. 15 dB, 0.5 is 0 dB and 0.8 is 9 dB.
Veloran::ParamMapping Linear(float min, float max)
{
    return Veloran::ParamMapping(min, max, Veloran::PotardMappingUtils::kMappingLinear, 1.0f);
}

// Frequencies over 20 Hz .. 20 kHz, more room for the low ones.
Veloran::ParamMapping Frequency()
{
    return Veloran::ParamMapping(20.0f, 20000.0f, Veloran::PotardMappingUtils::kMappingExponential, 6.0f);
}

// The column of the highest level; on a tie the lowest column wins, and an empty vector gives 0.
std::size_t Loudest(const std::vector<float>& levels)
{
    return static_cast<std::size_t>(std::max_element(levels.begin(), levels.end()) - levels.begin());
}

// Calls a registered slot of that signature.
template <class Signature, class... Args>
void CallSlot(UI::SmartComponent& component, const std::string& name, Args&&... args)
{
    UI::SignalSlotEntry entry;
    // A failed assertion leaves this helper but not the calling test. The cast below throws unless
    // Signature is exactly the registered one, down to const and reference.
    ASSERT_TRUE(component.GetSlot(name, entry)) << name;
    boost::any_cast<std::function<Signature>>(entry.mValue)(std::forward<Args>(args)...);
}

// A builder over an in-memory generator with fixed parameter ids: 1 and 2 are streams, 10 to 18
// the equaliser, 20 to 23 the filters, 24 to 26 the feedback curves and their width. The order of
// the members matters: mBuilder's initialiser calls MakeBuilder, which uses mRoot, generator and
// mStreams, so these have to be declared above it. For the same reason mStream stands below the
// table it registers in.
struct Spectra : testing::Test
{
    Spectra()
    {
        // value and defaultValue are normalised, so callers with a frequency in Hz convert it
        // through the mapping first.
        const auto param = [&](std::uint32_t id, const std::string& name, float value, Veloran::ParamMapping mapping,
                               float defaultValue) {
            generator.mParams[id] = MakeParam(name, value, defaultValue);
            generator.mParams[id].mMapping = mapping;
        };
        generator.mParams[1] = MakeParam("Stream in", 0.0f, 0.0f, 0, 8);
        generator.mParams[2] = MakeParam("Stream out", 0.0f, 0.0f, 0, 8);
        // This flag is what separates ids 1 and 2 from id 27, which is made with the same sizes
        // but has to be refused as a stream.
        generator.mParams[1].mStream = true;
        generator.mParams[2].mStream = true;
        generator.mParams[3] = MakeParam("Not a stream", 0.0f, 0.0f);
        // A data block that names no stream is no stream either.
        generator.mParams[27] = MakeParam("Plain data", 0.0f, 0.0f, 0, 8);
        // The equaliser: frequency, gain (-15 .. 15 dB), curve or Q per band.
        param(10, "Low freq", Frequency().MappedToNormalized(100.0f), Frequency(), 0.2f);
        // All three gains start at 0.5, which is 0 dB, so the equaliser's curve is flat until a
        // test changes one.
        param(11, "Low gain", 0.5f, Linear(-15.0f, 15.0f), 0.5f);
        param(12, "Low curve", 0.0f, Linear(0.0f, 1.0f), 0.0f);
        param(13, "Bell freq", Frequency().MappedToNormalized(1000.0f), Frequency(), 0.5f);
        param(14, "Bell gain", 0.5f, Linear(-15.0f, 15.0f), 0.5f);
        param(15, "Bell Q", 0.3f, Linear(0.0f, 1.0f), 0.3f);
        param(16, "High freq", Frequency().MappedToNormalized(8000.0f), Frequency(), 0.8f);
        param(17, "High gain", 0.5f, Linear(-15.0f, 15.0f), 0.5f);
        param(18, "High curve", 0.0f, Linear(0.0f, 1.0f), 0.0f);
        generator.mParams[19] = MakeParam("Band", 0.0f, 0.0f);
        // The filters: cutoffs and resonances.
        param(20, "LP freq", 1.0f, Frequency(), 1.0f);
        param(21, "LP res", 0.0f, Linear(0.0f, 1.0f), 0.0f);
        // The high pass starts at the bottom of its range and the low pass at the top of its own,
        // where neither of them shapes the curve.
        param(22, "HP freq", 0.0f, Frequency(), 0.0f);
        param(23, "HP res", 0.0f, Linear(0.0f, 1.0f), 0.0f);
        // Room for 400 floats of 4 bytes, one for each column of the 400 pixel wide view.
        generator.mParams[24] = MakeParam("Curve 1", 0.0f, 0.0f, 0, 4 * 400);
        generator.mParams[25] = MakeParam("Curve 2", 0.0f, 0.0f, 0, 4 * 400);
        param(26, "Width", 0.0f, Linear(0.0f, 4000.0f), 0.0f);
        mFolder = GraphicsTest::ScratchFolder();
    }
    ~Spectra() override
    {
        // The modifiers are global in JUCE, so a button left down by one test would still be down
        // in the next.
        juce::ModifierKeys::currentModifiers = {};
        mRoot.removeFromDesktop();
        // The widgets go while the builder still exists; as a later member, mBuilder would
        // otherwise be destroyed before mRoot and its children.
        mRoot.ClearSmartChildren();
    }
    std::unique_ptr<MemoryBuilder> MakeBuilder()
    {
        auto builder = std::make_unique<MemoryBuilder>(&mRoot, generator);
        builder->AddWidgetFactoryRows(JVL::GetSpectrumFactoryRows());
        // The context gets a pointer to the fixture's table, so streams that a test registers
        // after the build can still be found.
        builder->GetBuildContext().mSampleStreams = &mStreams;
        return builder;
    }
    // Clears the previous widgets and takes a new builder, so a test can build several times. The
    // generator is kept, and with it any parameter values set so far.
    void Rebuild()
    {
        mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
        mBuilder = MakeBuilder();
    }
    // The root drawn through an OpenGL context of its own, away from the
    // other tests' windows, which would cover it on a shared display; none
    // where no context can be made.
    std::unique_ptr<UI::OpenGLContextHolder> DrawThroughOpenGL()
    {
        mRoot.setTopLeftPosition(450, 400);
        auto holder = std::make_unique<UI::OpenGLContextHolder>(Inside<UI::ViewComp>(mRoot).GetViewContext(), mRoot);
        holder->Attach(mRoot);
        // Ends as soon as frames are rendered or the holder turns out to have no context, so a
        // machine without OpenGL does not wait for the full time.
        Pump(20000, [&] { return holder->IsRendering() || !Inside(*holder).HasContext(); });
        // Returning null destroys the holder; callers take null as the sign to skip the test.
        if (!holder->IsRendering())
            return nullptr;
        return holder;
    }
    bool Build(const std::string& components)
    {
        const std::string path = mFolder + "spectrum.xml";
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before BuildUI reads it.
        std::ofstream(path, std::ios::binary)
            << R"(<rootnode><components x="0" y="0" w="400" h="200" bg-color="FF15181D">)" << components
            << "</components></rootnode>";
        return mBuilder->BuildUI(path);
    }
    template <class T>
    T* Find(const std::string& name)
    {
        // A missing name and a component of another type both give null. The failure is recorded
        // here, but the caller still has to check before using the pointer.
        auto* found = dynamic_cast<T*>(mBuilder->FindComponent(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void Show()
    {
        mRoot.setBounds(10, 150, 400, 200);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        // Waits for the native window, because the widgets read their streams only while they are
        // showing.
        Pump(5000, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
    }
    // The stream parameter names a test stream at 44.1 kHz: the axis has its rate.
    void UseStream()
    {
        // A plain assignment would construct the new stream under id 5 while the old one still
        // existed; resetting first keeps the two apart.
        mStream.reset();
        mStream = std::make_unique<MeterTest::TestStream>(mStreams, 5, 44100.0f);
        // Comes after the stream is registered, so that the id means something when the widget
        // hears of the change.
        SetData(1, MeterTest::StreamValue(5));
    }
    void SetData(std::uint32_t id, std::vector<std::uint8_t> data)
    {
        // The bytes are stored before the change is announced, so whoever reacts to it reads the
        // new data.
        generator.mParams[id].mData = std::move(data);
        generator.HostSets(id, 0.0f);
    }
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods, juce::int64 timeMs = 0)
    {
        // A time of 0 means the next automatic one, a full second after the last, so that separate
        // presses are not taken for a double click.
        if (timeMs == 0)
            timeMs = mTime += 1000;
        SendMouse(mRoot, target, at, mods, timeMs);
    }
    // A press at from, moves through the points, a release at the last one.
    void Drag(juce::Component& target, juce::Point<int> from, const std::vector<juce::Point<int>>& through,
              juce::ModifierKeys button = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
    {
        // The pointer first arrives with no button held, as it would with a real mouse, and only
        // then presses.
        Send(target, from, {});
        Send(target, from, button);
        for (const auto& p : through)
            Send(target, p, button);
        // Without any points in between this is a simple click at from.
        Send(target, through.empty() ? from : through.back(), {});
    }
    // Returns only the verbs, in order, of the calls recorded for one parameter. Calls read "begin
    // 13" or have more text after the id, and the space added to the suffix keeps id 1 from
    // matching 10. A recorded call without a space would make substr throw.
    std::vector<std::string> CallsFor(std::uint32_t id) const
    {
        std::vector<std::string> calls;
        const std::string suffix = " " + std::to_string(id);
        for (const std::string& call : generator.mCalls)
        {
            const std::size_t space = call.find(' ');
            const std::string rest = call.substr(space);
            if (rest == suffix || rest.rfind(suffix + " ", 0) == 0)
                calls.push_back(call.substr(0, space));
        }
        return calls;
    }

    MeterTest::SampleStreamTable mStreams;
    std::unique_ptr<MeterTest::TestStream> mStream;
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    std::unique_ptr<MemoryBuilder> mBuilder = MakeBuilder();
    std::string mFolder;
    juce::int64 mTime = 1000;
};

// The titles, not the ids, tell the widget what each parameter does; the error cases below rely on
// a missing or unknown title being refused.
const std::string kEQParams = R"(
    <multiple_params param="1" title="Spectrum Stream 1"/>
    <multiple_params param="10" title="Low Shelf Frequency"/><multiple_params param="11" title="Low Shelf Gain"/>
    <multiple_params param="12" title="Low Shelf Curve"/><multiple_params param="13" title="Bell Frequency"/>
    <multiple_params param="14" title="Bell Gain"/><multiple_params param="15" title="Bell Q"/>
    <multiple_params param="16" title="High Shelf Frequency"/><multiple_params param="17" title="High Shelf Gain"/>
    <multiple_params param="18" title="High Shelf Curve"/>)";
const std::string kFilterParams = R"(
    <multiple_params param="1" title="Spectrum Stream 1"/>
    <multiple_params param="20" title="Low Pass Frequency"/><multiple_params param="21" title="Low Pass Resonance"/>
    <multiple_params param="22" title="High Pass Frequency"/><multiple_params param="23" title="High Pass Resonance"/>)";
const std::string kSimpleParams = R"(
    <multiple_params param="1" title="Spectrum Stream 1"/>
    <multiple_params param="20" title="Low Pass Frequency"/><multiple_params param="22" title="High Pass Frequency"/>)";

// The stream count is fixed at 1 and extra goes inside the opening tag. An empty params string
// gives an element without parameters, which some error cases need.
std::string EQ(const std::string& mode, const std::string& params, const std::string& extra = "")
{
    return R"(<eq_spectrum title="EQ" x="0" y="0" w="400" h="200" nb-spectrum-streams="1" filter-curve-type=")" + mode +
           R"(" window-size-samples="4096" min-frequency="20" max-frequency="20000" )" + extra + ">" + params +
           "</eq_spectrum>";
}
} // namespace

TEST(SpectrumAxis, FastLog10StaysWithinTwoThousandthsOfTheLogarithm)
{
    // 0.5, 1 and 2 are powers of two, where the polynomial adds nothing; 3 and 999 test it inside
    // an octave, and 0.001 covers negative results.
    for (float x : {0.001f, 0.5f, 1.0f, 2.0f, 3.0f, 20.0f, 999.0f, 22047.0f, 1.0e6f})
        EXPECT_NEAR(JVL::FastLog10(x), std::log10(x), 2.0e-3f) << x;
}

TEST(SpectrumAxis, TheWindowFollowsTheRateByOctaves)
{
    JVL::SpectrumSettings settings;
    settings.mWindowFollowsRate = true;
    // 48000 Hz is 0.12 octaves up and rounds to none, 192000 Hz is 2.12 and doubles twice, and
    // 22050 Hz lies an octave below but keeps the size.
    const std::pair<float, std::uint64_t> cases[] = {
        {22050.0f, 16384}, {44100.0f, 16384}, {48000.0f, 16384}, {96000.0f, 32768}, {192000.0f, 65536}};
    for (const auto& [rate, size] : cases)
        EXPECT_EQ(JVL::SpectrumWindowSize(settings, rate), size) << rate;
    settings.mWindowFollowsRate = false;
    EXPECT_EQ(JVL::SpectrumWindowSize(settings, 192000.0f), 16384u);
}

TEST(SpectrumAxis, DefaultsAt44100CutTheTopToTheLastWholeBin)
{
    JVL::SpectrumAnalyser analyser;
    // The default settings give neither an overlap factor nor a hop, so the hop below is half the
    // window.
    analyser.Configure({}, 1);
    analyser.SetNbPoints(500);
    analyser.SetSampleRate(44100.0f);
    EXPECT_EQ(Inside(analyser).GetFFTSize(), 16384u);
    EXPECT_EQ(Inside(analyser).GetHopSize(), 8192u);
    const JVL::SpectrumAxis& axis = analyser.GetAxis();
    EXPECT_NEAR(axis.mBinWidth, 2.69f, 0.01f);
    EXPECT_FLOAT_EQ(axis.mUpperLimit, 22047.0f);
    // The default maximum of 22050 Hz lies above what the bins give, so the upper limit replaces
    // it.
    EXPECT_FLOAT_EQ(axis.mMax, 22047.0f);
    // The smoothing follows the hop's duration, never grows the values.
    EXPECT_GT(Inside(analyser).GetSmoothing(), 0.0f);
    EXPECT_LE(Inside(analyser).GetSmoothing(), 1.0f);
    // There is one edge more than there are points, as neighbouring bands share an edge.
    ASSERT_EQ(axis.mEdges.size(), 501u);
    // The last edge is pinned separately when the top is cut, so this also checks that it does not
    // fall below the one before it.
    EXPECT_TRUE(std::is_sorted(axis.mEdges.begin(), axis.mEdges.end()));
    EXPECT_LE(axis.mEdges.back(), axis.mUpperLimit);
}

TEST(SpectrumAxis, TheLinearGridSkipsTheLabelledMultiplesOfFiveKilohertz)
{
    JVL::SpectrumSettings settings;
    settings.mLogAxis = false;
    const JVL::SpectrumAxis axis = JVL::BuildSpectrumAxis(settings, 44100.0f, 16384, 400);
    std::vector<std::string> labels;
    for (const auto& label : axis.mLabels)
        labels.push_back(label.mText);
    EXPECT_EQ(labels, (std::vector<std::string>{"5kHz", "10kHz", "15kHz", "20kHz"}));
    ASSERT_EQ(axis.mGrid.size(), 18u);
    for (const auto& line : axis.mGrid)
    {
        // Turns the position back into a frequency with the inverse of the grid's own formula,
        // then rounds to whole kilohertz so float error does not matter.
        const float khz = std::round((line.mX * (axis.mMax - axis.mMin) / 400.0f + axis.mMin) / 1000.0f);
        EXPECT_NE(std::fmod(khz, 5.0f), 0.0f) << khz;
    }
}

TEST(SpectrumAxis, TheLogGridStartsAboveTheLowestFrequencyAndShortensLinesUnderTheLabels)
{
    JVL::SpectrumSettings settings;
    settings.mMinFrequency = 20.0f;
    // The maximum keeps its default and is cut to 22047 Hz, while the minimum is a multiple of 10,
    // the case in which the first line must move up.
    const JVL::SpectrumAxis axis = JVL::BuildSpectrumAxis(settings, 44100.0f, 16384, 600);
    ASSERT_EQ(axis.mGrid.size(), 27u);
    EXPECT_NEAR(axis.mGrid[0].mX, axis.PositionOf(30.0f), 0.5f) << "20 Hz is the edge itself";
    std::vector<float> shortened;
    for (const auto& line : axis.mGrid)
        if (line.mShortened)
            shortened.push_back(line.mX);
    ASSERT_EQ(shortened.size(), 6u);
    const float expected[] = {80.0f, 90.0f, 800.0f, 900.0f, 8000.0f, 9000.0f};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(shortened[i], axis.PositionOf(expected[i]), 0.5f) << expected[i];
    std::vector<std::string> labels;
    for (const auto& label : axis.mLabels)
        labels.push_back(label.mText);
    EXPECT_EQ(labels, (std::vector<std::string>{"100Hz", "1kHz", "10kHz"}));
}

TEST(SpectrumAnalysis, AFullScaleSineReadsZeroDecibelsAtItsColumnAndSilenceDecaysToNothing)
{
    JVL::SpectrumSettings settings;
    // With the default half-window hop, a frame needs 2048 new samples, which is the budget given
    // per call below.
    settings.mWindowSize = 4096;
    settings.mMinFrequency = 20.0f;
    settings.mMaxFrequency = 20000.0f;
    JVL::SpectrumAnalyser analyser;
    analyser.Configure(settings, 1);
    analyser.SetNbPoints(400);
    analyser.SetSampleRate(44100.0f);
    double phase = 0.0;
    bool silent = false;
    // The phase lives outside the lambda and advances even while silent, so the sine runs on
    // without a jump from one read to the next; a jump would spread energy over other columns.
    const JVL::SpectrumAnalyser::Reader sine = [&](float* out, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
        {
            out[i] = silent ? 0.0f : static_cast<float>(std::sin(phase));
            phase += 2.0 * 3.14159265358979 * 1000.0 / 44100.0;
        }
        return count;
    };
    // A reader that gives one hop's worth and then runs dry.
    std::size_t budget = 0;
    // The budget is what ends ProcessStream: the sine reader alone always fills the whole request,
    // and the loop would never stop.
    const JVL::SpectrumAnalyser::Reader hop = [&](float* out, std::size_t count) {
        const std::size_t n = std::min(count, budget);
        budget -= n;
        return n == 0 ? 0 : sine(out, n);
    };
    // The first call only fills half the window, so 20 calls make 19 frames, plenty for the
    // smoothing to settle.
    for (int frame = 0; frame < 20; ++frame)
    {
        budget = 2048;
        analyser.ProcessStream(0, hop);
    }
    const std::vector<float>& levels = analyser.GetLevels(0);
    const std::size_t peak = Loudest(levels);
    // The sine need not fall on a column's exact frequency, hence a tolerance of one and a half
    // columns.
    EXPECT_NEAR(static_cast<float>(peak), analyser.GetAxis().PositionOf(1000.0f), 1.5f);
    EXPECT_NEAR(levels[peak], 0.0f, 0.5f);
    EXPECT_LT(levels[static_cast<std::size_t>(analyser.GetAxis().PositionOf(100.0f))], -60.0f) << "a decade away";
    EXPECT_TRUE(analyser.HasSignal(0));

    silent = true;
    // A copy of the value, because levels refers to the analyser's own vector and changes with the
    // next frame.
    float previous = levels[peak];
    int frames = 0;
    // The limit of 200 frames keeps a decay that never finishes from hanging the test. About 24
    // are needed: a frame keeps roughly 0.23 of the magnitude, or 12.7 dB less each time, on the
    // way down to -300 dB.
    while (analyser.HasSignal(0) && frames < 200)
    {
        budget = 2048;
        // The first silent call still has half a frame of sine in its overlap and goes through the
        // transform; the later ones only decay.
        analyser.ProcessStream(0, hop);
        ++frames;
        // The frame in which the signal ends is left out, as its level is held at kSilence and
        // checked after the loop.
        if (analyser.HasSignal(0))
        {
            EXPECT_LT(analyser.GetLevels(0)[peak], previous) << frames;
            previous = analyser.GetLevels(0)[peak];
        }
    }
    EXPECT_FALSE(analyser.HasSignal(0));
    EXPECT_EQ(analyser.GetLevels(0)[peak], JVL::SpectrumAnalyser::kSilence);
}

TEST(SpectrumAnalysis, AHopOfZeroMakesFramesFollowEachOtherAndStillSmooths)
{
    JVL::SpectrumSettings settings;
    settings.mWindowSize = 1024;
    // Zero is an explicit hop, unlike the default of -1 that selects half a window.
    settings.mHopMs = 0.0f;
    JVL::SpectrumAnalyser analyser;
    analyser.Configure(settings, 1);
    analyser.SetNbPoints(100);
    analyser.SetSampleRate(44100.0f);
    EXPECT_EQ(Inside(analyser).GetHopSize(), 0u);
    // The smoothing takes the whole window as the time between frames: 1024 samples are 23.2 ms,
    // which gives about 0.52. With the hop's 0 ms it would be 0 and the curve would never move.
    EXPECT_GT(Inside(analyser).GetSmoothing(), 0.0f) << "frames a window apart still move the curve";
    // Each frame is a whole new window: every window read in full is a frame,
    // and the smoothing moves the levels again with each one.
    const auto feed = [&](std::size_t budget) {
        return analyser.ProcessStream(0, [&](float* out, std::size_t count) {
            // The budget is this call's own parameter, so each feed offers exactly that many
            // samples and then reports none.
            const std::size_t n = std::min(count, budget);
            std::fill(out, out + n, 0.5f);
            budget -= n;
            return n;
        });
    };
    // Copied on purpose: a reference would follow the levels and compare equal to itself.
    std::vector<float> before = analyser.GetLevels(0);
    for (int frame = 0; frame < 4; ++frame)
    {
        EXPECT_TRUE(feed(1024)) << frame;
        EXPECT_NE(analyser.GetLevels(0), before) << frame;
        before = analyser.GetLevels(0);
    }
    // The 512 samples stay in the frame as its fill, but the levels do not change until the rest
    // arrives.
    EXPECT_FALSE(feed(512)) << "half a window is no frame";
    EXPECT_EQ(analyser.GetLevels(0), before);
    EXPECT_TRUE(analyser.HasSignal(0));
}

TEST(EQCurves, BellsAndShelvesReachTheirGainsWhereTheFormulasSay)
{
    using Type = JVL::EQBand::Type;
    struct Case
    {
        // Filled in the order type, frequency in Hz, Q, gain in dB.
        JVL::EQBand band;
        float frequency;
        float expected;
    };
    const Case cases[] = {
        // A bell has its gain at its centre, none far away.
        {{Type::kBell, 1000.0f, 2.0f, 6.0f}, 1000.0f, 6.0f},
        {{Type::kBell, 1000.0f, 2.0f, -9.0f}, 1000.0f, -9.0f},
        {{Type::kBell, 1000.0f, 2.0f, 6.0f}, 20.0f, 0.0f},
        // A low shelf lifts the bottom, leaves the top; a high shelf the other way round.
        {{Type::kLowShelf, 200.0f, 0.7f, 12.0f}, 2.0f, 12.0f},
        {{Type::kLowShelf, 200.0f, 0.7f, 12.0f}, 20000.0f, 0.0f},
        {{Type::kHighShelf, 2000.0f, 0.7f, -6.0f}, 20000.0f * 10.0f, -6.0f},
        {{Type::kHighShelf, 2000.0f, 0.7f, -6.0f}, 20.0f, 0.0f},
        // Half the gain at the shelf frequency (A² over A² times the ratio of the two terms).
        {{Type::kLowShelf, 200.0f, 0.70710677f, 12.0f}, 200.0f, 6.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(JVL::EQBandResponseDb(c.band, c.frequency), c.expected, 0.05f)
            << static_cast<int>(c.band.mType) << " at " << c.frequency;
    // The bell's magnitude at F, written out from its transfer function.
    const float f = 1500.0f;
    // 10^(6/40), about 1.41, is the square root of the linear gain. At the centre the (1 - i)
    // terms vanish and the ratio is a to the fourth, which is 6 dB of power.
    const double a = std::pow(10.0, 0.025 * 6.0);
    // The square of the frequency ratio, 2.25 for 1500 Hz against a centre of 1000 Hz.
    const double i = (f / 1000.0) * (f / 1000.0);
    // One over Q squared, with a Q of 2.
    const double j = 1.0 / 4.0;
    const double expected =
        10.0 * std::log10((j * i * a * a + (1 - i) * (1 - i)) / (j * i / (a * a) + (1 - i) * (1 - i)));
    EXPECT_NEAR(JVL::EQBandResponseDb({Type::kBell, 1000.0f, 2.0f, 6.0f}, f), expected, 1.0e-4);
}

TEST(EQCurves, TheFixedEqualiserCompensatesItsShelvesWithBells)
{
    // Three values for each of low shelf, bell and high shelf: frequency, gain, then curve or Q.
    const auto bands = JVL::FixedEQBands(100.0f, 9.0f, 1.0f, 1000.0f, 0.0f, 0.0f, 8000.0f, 0.0f, 0.0f);
    EXPECT_NEAR(bands[0].mQ, 0.707f, 1e-6f) << "Curve = 1";
    EXPECT_EQ(bands[1].mType, JVL::EQBand::Type::kBell);
    EXPECT_FLOAT_EQ(bands[1].mFrequency, 100.0f);
    // The bell at the low shelf's frequency takes back nine tenths of its gain, 8.1 dB of the 9.
    EXPECT_FLOAT_EQ(bands[1].mGainDb, -0.9f * 9.0f);
    // Band 2 is the bell the user controls; its Q parameter runs from 0.1 at 0 to 12 at 1.
    EXPECT_NEAR(bands[2].mQ, 0.1f, 1e-6f);
    EXPECT_NEAR(JVL::FixedEQBands(0, 0, 0, 0, 0, 1.0f, 0, 0, 0)[2].mQ, 12.0f, 1e-4f);
}

TEST(EQCurves, ResonanceRunsFromHalfToTwentySevenAndAHalf)
{
    // The ends of the resonance parameter's range; a Q of 0.5 already reads 6 dB down at the
    // cutoff.
    EXPECT_NEAR(JVL::FilterResonanceQ(0.0f), 0.5f, 1e-4f);
    EXPECT_NEAR(JVL::FilterResonanceQ(1.0f), 27.5f, 1e-2f);
    // At its cutoff a second-order filter reads 20 log10 Q; an inactive one nothing.
    JVL::FilterPair filters;
    filters.mLowPassActive = true;
    filters.mLowPassFrequency = 1000.0f;
    filters.mLowPassQ = 4.0f;
    EXPECT_NEAR(JVL::FilterPairResponseDb(filters, 1000.0f), 20.0f * std::log10(4.0f), 1e-3f);
    // One decade above the cutoff, which for a second-order filter is 40 dB down.
    EXPECT_NEAR(JVL::FilterPairResponseDb(filters, 10000.0f), -40.0f, 0.5f) << "12 dB per octave";
    // Starting from a fresh pair turns the low pass off, so the next reading comes from the high
    // pass alone.
    filters = {};
    filters.mHighPassActive = true;
    filters.mHighPassFrequency = 1000.0f;
    filters.mHighPassQ = 0.5f;
    EXPECT_NEAR(JVL::FilterPairResponseDb(filters, 1000.0f), 20.0f * std::log10(0.5f), 1e-3f);
    // SpectrumAxis::EdgeAt returns 0 for a column past the last edge, so 0 Hz is a frequency the
    // curves can really be asked for, and its logarithm would be infinite.
    EXPECT_TRUE(std::isfinite(JVL::FilterPairResponseDb(filters, 0.0f))) << "0 Hz past the last edge";
    EXPECT_EQ(JVL::FilterPairResponseDb({}, 500.0f), 0.0f);
}

TEST(EQCurves, TheSimpleOutlineMeetsAtTheSlopesWhenTheHandlesCross)
{
    using P = juce::Point<float>;
    // The slope is 20 pixels wide, so each side starts at y = 0 that far outside its handle.
    EXPECT_EQ(JVL::SimpleBandPassOutline(P(100, 80), P(300, 80), 20.0f),
              (std::vector<P>{P(80, 0), P(100, 80), P(300, 80), P(320, 0)}));
    // Handles on the same spot share one corner, which leaves three points.
    EXPECT_EQ(JVL::SimpleBandPassOutline(P(200, 80), P(200, 80), 20.0f).size(), 3u);
    const auto crossed = JVL::SimpleBandPassOutline(P(300, 80), P(100, 80), 20.0f);
    ASSERT_EQ(crossed.size(), 3u);
    // A = (280, 0) towards (300, 80), D = (120, 0) towards (100, 80): the whole lines meet under x = 200.
    EXPECT_NEAR(crossed[1].x, 200.0f, 1e-3f);
    // The first line climbs 80 over 20 pixels, so at x = 200, 80 pixels left of its start, it is
    // at -320.
    EXPECT_NEAR(crossed[1].y, -320.0f, 1e-2f);
}

TEST_F(Spectra, TheAnalyserShowsItsStreamsSineAtTheRightColumn)
{
    ASSERT_TRUE(Build(R"(<spectrum title="Analyser" x="0" y="0" w="400" h="200" window-size-samples="4096"
        min-frequency="20" max-frequency="20000" display-mode="plain-curve-outlined" spectrum-color="FF2080FF">
        <multiple_params param="1"/></spectrum>)"))
        << mBuilder->GetLastError();
    Spectrum* spectrum = Find<Spectrum>("Analyser");
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(Inside(*spectrum).GetSpectrumColour(0), juce::Colour(0xFF2080FFu));
    // A local stream instead of UseStream, because this test first sends an id that names no
    // stream.
    MeterTest::TestStream stream(mStreams, 5, 44100.0f);
    SetData(1, MeterTest::StreamValue(99));
    EXPECT_FALSE(Inside(*spectrum).IsStreamKnown(0)) << "an id that names no stream";
    SetData(1, MeterTest::StreamValue(5));
    ASSERT_TRUE(Inside(*spectrum).IsStreamKnown(0));
    EXPECT_EQ(Inside(*spectrum).GetAnalyser().GetSampleRate(), 44100.0f);
    // Knowing the stream is not enough; reading begins when the component is shown.
    EXPECT_FALSE(Inside(*spectrum).IsReading()) << "hidden, it pulls nothing";
    Show();
    EXPECT_TRUE(Inside(*spectrum).IsReading());
    // One point per pixel of the widget's width.
    EXPECT_EQ(Inside(*spectrum).GetAnalyser().GetNbPoints(), 400u);
    // Calling the timer's function directly fixes the number of analysis steps. Each push is one
    // hop of the 4096-sample window, so twelve ticks give eleven frames.
    for (int tick = 0; tick < 12; ++tick)
    {
        stream.PushSine(1000.0f, 1.0f, 2048);
        spectrum->timerCallback();
    }
    const std::vector<float>& levels = Inside(*spectrum).GetAnalyser().GetLevels(0);
    const std::size_t peak = Loudest(levels);
    EXPECT_NEAR(static_cast<float>(peak), spectrum->FrequencyToPosition(1000.0f), 1.5f);
    EXPECT_NEAR(levels[peak], 0.0f, 0.5f);
    // The stream going stops the pulling until the parameter names one again.
    mStreams.Remove(5);
    // The removal alone tells the widget nothing; it finds out on its next tick.
    spectrum->timerCallback();
    EXPECT_FALSE(Inside(*spectrum).IsStreamKnown(0));
    EXPECT_FALSE(Inside(*spectrum).IsReading());
    // Registers the buffer again before the local test stream goes out of scope.
    mStreams.Add(5, stream.mBuffer);
}

TEST_F(Spectra, SlotsRecolourHideAndRescaleAndIgnoreIndexesOutOfRange)
{
    ASSERT_TRUE(Build(R"(<spectrum title="Analyser" x="0" y="0" w="400" h="200" spectrum-color-1="FF102030"
        spectrum-color-2="FF405060" spectrum-color="FFFFFFFF">
        <multiple_params param="1"/><multiple_params param="2"/></spectrum>)"))
        << mBuilder->GetLastError();
    Spectrum* spectrum = Find<Spectrum>("Analyser");
    ASSERT_NE(spectrum, nullptr);
    // With two streams the numbered attributes are used, and the plain spectrum-color, given as
    // white, does not override them.
    EXPECT_EQ(Inside(*spectrum).GetSpectrumColour(0), juce::Colour(0xFF102030u)) << "numbered names with two streams";
    EXPECT_EQ(Inside(*spectrum).GetSpectrumColour(1), juce::Colour(0xFF405060u));
    // Slots count streams from 1 while the getters here count from 0, so index 2 changes colour 1.
    CallSlot<void(const std::string&, int)>(*spectrum, "SetSpectrumColorForIndex", std::string("FFAABBCC"), 2);
    EXPECT_EQ(Inside(*spectrum).GetSpectrumColour(1), juce::Colour(0xFFAABBCCu));
    // Index 3 is just past the two streams and 0 just below the first; neither call may change a
    // colour.
    CallSlot<void(const std::string&, int)>(*spectrum, "SetSpectrumColorForIndex", std::string("FF000000"), 3);
    CallSlot<void(const std::string&, int)>(*spectrum, "SetSpectrumOutlineColorForIndex", std::string("FF000000"), 0);
    EXPECT_EQ(Inside(*spectrum).GetSpectrumColour(1), juce::Colour(0xFFAABBCCu));
    // The first argument is the stream's number, the second whether it shows; number 9 below does
    // not exist and is ignored.
    CallSlot<void(int, int)>(*spectrum, "DisplaySpectrum", 1, 0);
    EXPECT_FALSE(Inside(*spectrum).GetAnalyser().IsDisplayed(0));
    CallSlot<void(int, int)>(*spectrum, "DisplaySpectrum", 9, 0);
    CallSlot<void(int, int)>(*spectrum, "SetdBScale", -90, 6);
    EXPECT_EQ(Inside(*spectrum).GetMinDb(), -90.0f);
    EXPECT_EQ(Inside(*spectrum).GetMaxDb(), 6.0f);
}

TEST_F(Spectra, BadAttributesGiveClearErrorsNamingTheElement)
{
    struct Case
    {
        std::string xml;
        std::string error;
    };
    // The parameter part can be replaced, so the cases with a missing or wrong stream use the same
    // element as the attribute cases.
    const auto analyser = [](const std::string& attributes, const std::string& params = R"(param="1")") {
        return R"(<spectrum title="Analyser" x="0" y="0" w="100" h="50" )" + params + " " + attributes + "/>";
    };
    // Each case breaks one thing, so the expected text can only come from that check. 2097152, for
    // example, is a power of two and fails on its size alone.
    const Case cases[] = {
        {analyser("", ""), "Analyser: Stream parameter ID is mandatory."},
        {analyser("", R"(param="3")"), "Spectrum : Not a stream param must be a stream data."},
        {analyser("", R"(param="27")"), "Spectrum : Plain data param must be a stream data."},
        {analyser(R"(alpha-mapping-order="0")"), "Analyser: Exponential mapping can't have 0 order (not defined)"},
        {analyser(R"(window-size-samples="1000")"), "Analyser: Parameter window-size-samples must be a power of two."},
        {analyser(R"(window-size-samples="0")"), "Analyser: Parameter window-size-samples must be a power of two."},
        // The bounded readers' own texts, right after the builder's " : ".
        {analyser(R"(window-size-samples="1e12")"), " : Unknown character in expression 1e12("},
        {analyser(R"(window-size-samples="2097152")"),
         " : attribute window-size-samples too big: 2097152 (max 1048576)("},
        {analyser(R"(frequency-axis="mel")"),
         "Analyser: Parameter frequency-axis has unknown value: mel. Can only be log or lin"},
        {analyser(R"(overlap-factor="4" hop-size-ms="10")"), "Analyser: hop-size and overlap-factor are exclusive."},
        {analyser(R"(display-mode="bars")"),
         "Analyser: Parameter display-mode has unknown value: bars. Can only be curve, gradient, plain-curve, "
         "curve-gradient or plain-curve-outlined"},
        {analyser(R"(db-lines-interval="0")"),
         "Analyser: Parameter db-lines-interval has value 0: it must be greater than 0"},
        {analyser(R"(time-avg-ms="0")"), "Analyser: Parameter time-avg-ms must be greater than 0."},
        {analyser(R"(min-frequency="30000")"), "Analyser: Parameter min-frequency must be below max-frequency."},
        {analyser(R"(flip-curve="yes")"), "Invalid argument for attribute flip-curve in node spectrum"},
        {EQ("force-eq", R"(<multiple_params param="1" title="Spectrum Stream 1"/>)"),
         "EQ: not enough spectrum stream + force EQ parameters provided."},
        {EQ("force-eq", kEQParams + R"(<multiple_params param="19"/>)"), "EQ: Each parameter must be named."},
        {EQ("force-eq", kEQParams + R"(<multiple_params param="19" title="Mid"/>)"),
         "EQ: unknown parameter for force-eq mode."},
        {EQ("force-eq", kEQParams + R"(<multiple_params param="2" title="Spectrum Stream 2"/>)"),
         "EQ: stream number 2 of Spectrum Stream 2 is not within 1 .. 1."},
        {EQ("force-filter", R"(<multiple_params param="1" title="Spectrum Stream 1"/>)"),
         "EQ: not enough spectrum stream + force Filter parameters provided."},
        {EQ("simple-hp-lp", R"(<multiple_params param="1" title="Spectrum Stream 1"/>)"),
         "EQ: not enough spectrum stream + Hp Lp parameters provided."},
        {EQ("feedback", R"(<multiple_params param="1"/><multiple_params param="24"/>)", R"(nb-filter-feedbacks="2")"),
         "EQ: not enough stream/feedback parameters provided. nb-spectrum-streams = 1 . nb-filter-feedbacks = 2"},
        {EQ("equaliser", kEQParams), "Node not existing eq_spectrum title = EQ"},
        {R"(<eq_spectrum title="EQ" x="0" y="0" w="10" h="10" filter-curve-type="force-eq" param="1"/>)",
         " : Attribute (nb-spectrum-streams) required not defined("},
        {EQ("feedback", R"(<multiple_params param="1"/><multiple_params param="24"/>)", ""),
         " : Attribute (nb-filter-feedbacks) required not defined("},
        {EQ("force-eq", kEQParams, R"(filter-use-filling-alpha="300")"),
         " : attribute filter-use-filling-alpha too big: 300.000000 (max 255.000000)("},
    };
    for (const Case& c : cases)
    {
        // Every case starts with a fresh builder, so an error from an earlier case cannot satisfy
        // this one.
        Rebuild();
        EXPECT_FALSE(Build(c.xml)) << c.xml;
        // Looks for the text inside the message, since the builder may put a position or the
        // element around it.
        EXPECT_NE(mBuilder->GetLastError().find(c.error), std::string::npos)
            << c.error << "\n  got: " << mBuilder->GetLastError();
    }
}

// A curve mode the widget doesn't know makes no widget: the builder names the
// element it could not make, whatever else the element gets right or wrong.
TEST_F(Spectra, AnUnknownCurveModeMakesNoWidget)
{
    // Force-EQ differs from a known mode only in its capitals, so mode names are case sensitive;
    // the empty string stands for a mode that is present but blank.
    for (const std::string& mode : {std::string("equaliser"), std::string("Force-EQ"), std::string()})
        for (const std::string& params : {kEQParams, std::string()})
        {
            Rebuild();
            EXPECT_FALSE(Build(EQ(mode, params))) << mode;
            // The message has to match completely. With no parameters at all it is still the same,
            // so the mode is judged before the parameters are.
            EXPECT_EQ(GraphicsTest::BuiltErrorMessage(mBuilder->GetLastError()),
                      "[XML] (0) Node not existing eq_spectrum title = EQ")
                << mode << ": " << mBuilder->GetLastError();
            EXPECT_EQ(mBuilder->FindComponent("EQ"), nullptr) << mode;
        }
}

TEST_F(Spectra, AnOverlapFactorNotAboveZeroCountsAsAbsent)
{
    // The hop of a 1024-sample window at 44100 Hz.
    const std::pair<const char*, std::uint64_t> cases[] = {
        {R"(overlap-factor="4")", 256},
        {R"(overlap-factor="-1")", 512},
        {R"(overlap-factor="0")", 512},
        {R"(overlap-factor="-1" hop-size-ms="10")", 441},
        {R"(overlap-factor="4" hop-size-ms="-1")", 256},
    };
    // The negative and zero factors fall through to the hop in milliseconds, 441 samples for 10
    // ms, or to half the window, 512.
    for (const auto& [attributes, hop] : cases)
    {
        Rebuild();
        ASSERT_TRUE(Build(std::string(R"(<spectrum title="Analyser" x="0" y="0" w="100" h="50" param="1" )") +
                          attributes + "/>"))
            << attributes << ": " << mBuilder->GetLastError();
        // Two steps inside: the widget's private analyser, then that analyser's private settings.
        const JVL::SpectrumSettings& settings = Inside(Inside(*Find<Spectrum>("Analyser")).GetAnalyser()).GetSettings();
        // The hop is worked out here for 1024 samples, because without a stream no sample rate has
        // reached the analyser and its own hop is still 0.
        EXPECT_EQ(JVL::SpectrumHopSize(settings, 1024, 44100.0f), hop) << attributes;
    }
}

TEST_F(Spectra, TheFilterCurvesFillingAlphaIsRead)
{
    ASSERT_TRUE(Build(EQ("force-eq", kEQParams, R"(filter-use-filling-alpha="128")"))) << mBuilder->GetLastError();
    EQSpectrum* eq = Find<EQSpectrum>("EQ");
    ASSERT_NE(eq, nullptr);
    // The alpha stays on its 0 .. 255 scale and is not turned into a fraction.
    EXPECT_FLOAT_EQ(Inside(*eq).GetFillingAlpha(0), 128.0f);
    Rebuild();
    ASSERT_TRUE(Build(EQ("force-eq", kEQParams))) << mBuilder->GetLastError();
    EXPECT_FLOAT_EQ(Inside(*Find<EQSpectrum>("EQ")).GetFillingAlpha(0), 0.0f);
}

TEST_F(Spectra, TheForceEQCurveFollowsItsParametersAndIsFlatAtZeroGain)
{
    ASSERT_TRUE(Build(EQ("force-eq", kEQParams))) << mBuilder->GetLastError();
    EQSpectrum* eq = Find<EQSpectrum>("EQ");
    ASSERT_NE(eq, nullptr);
    UseStream();
    Show();
    // Held by reference, so the checks further down read the curve recomputed by the timer.
    const std::vector<float>& curve = Inside(*eq).GetCurveData(0);
    ASSERT_EQ(curve.size(), 400u);
    for (float v : curve)
        ASSERT_NEAR(v, 0.0f, 1e-4f) << "all gains at 0 dB";
    // A bell of +9 dB at 1 kHz: the columns read the bands' sum at their frequencies.
    generator.HostSets(14, 0.8f);
    // A parameter change only marks the curve as stale; the work waits for the next tick, so
    // several changes in between cost one computation.
    EXPECT_TRUE(Inside(*eq).IsRecomputePending());
    eq->timerCallback();
    EXPECT_FALSE(Inside(*eq).IsRecomputePending());
    // The same bands the widget should have: the parameter at 0.8 is +9 dB, the Q stays at its
    // 0.3, and both shelves are flat.
    const auto bands = JVL::FixedEQBands(100.0f, 0.0f, 0.0f, 1000.0f, 9.0f, 0.3f, 8000.0f, 0.0f, 0.0f);
    for (int column : {10, 120, 200, 260, 399})
    {
        // Each column is evaluated at the frequency the widget itself reports for it, so the check
        // does not depend on how columns map to frequencies.
        const float f = eq->ColumnFrequency(column);
        float sum = 0.0f;
        for (const auto& band : bands)
            sum += JVL::EQBandResponseDb(band, f);
        EXPECT_NEAR(curve[static_cast<std::size_t>(column)], sum, 0.05f) << column;
    }
    // The nearest column may lie slightly off 1 kHz, so a little of the peak can be lost; the
    // tolerance of 0.3 dB allows for it.
    const auto bell = static_cast<std::size_t>(std::lround(eq->FrequencyToPosition(1000.0f)));
    EXPECT_NEAR(curve[bell], 9.0f, 0.3f);
}

TEST_F(Spectra, DraggingAHandleEditsItsParametersInOneGesture)
{
    ASSERT_TRUE(Build(EQ("force-eq", kEQParams + R"(<multiple_params param="19" title="Edited_Band"/>)",
                         R"(edited-band-param="1" enable-right-click-control="1")")))
        << mBuilder->GetLastError();
    EQSpectrum* eq = Find<EQSpectrum>("EQ");
    ASSERT_NE(eq, nullptr);
    UseStream();
    Show();
    // The bell's handle: x of 1 kHz, halfway up.
    const juce::Point<float> bell = eq->GetHandlePosition(1);
    EXPECT_NEAR(bell.x, eq->FrequencyToPosition(1000.0f), 0.01f);
    // 0 dB is the middle of -15 .. 15, hence half of the 200 pixel height. Handle positions count
    // up from the bottom, mouse positions down from the top.
    EXPECT_FLOAT_EQ(bell.y, 100.0f);
    const juce::Point<int> grab(juce::roundToInt(bell.x) + 19, 100);
    EXPECT_EQ(eq->FindHandleAt(grab), 1) << "19 pixels off still grabs it";
    // 21 pixels below the centre finds nothing, so the grabbing radius lies between 19 and 21.
    EXPECT_EQ(eq->FindHandleAt({juce::roundToInt(bell.x), 100 + 21}), -1);
    // Forgets the calls made so far, so the counts below belong to this drag alone.
    generator.mCalls.clear();
    // Up to the top edge and across to 3 kHz's column.
    const int column = juce::roundToInt(eq->FrequencyToPosition(3000.0f));
    Drag(*eq, grab, {{grab.x + 5, 60}, {column, 0}});
    EXPECT_EQ(Inside(*eq).GetSelectedHandle(), 1);
    EXPECT_EQ(Inside(*eq).GetDraggedHandle(), -1);
    EXPECT_NEAR(generator.mParams[14].mValue, 1.0f, 1e-6f) << "the top edge is the highest gain";
    // The handle goes to the pointer itself: though it was grabbed 19 pixels to the side, the
    // frequency is that of the pointer's last column.
    EXPECT_NEAR(Frequency().NormalizedToMapped(generator.mParams[13].mValue), eq->ColumnFrequency(column), 1.0f);
    // The edited band runs over 0 .. 1: the low shelf is 0 and the bell 0.5.
    EXPECT_FLOAT_EQ(generator.mParams[19].mValue, 0.5f) << "the bell is the middle band";
    for (std::uint32_t id : {13u, 14u, 19u})
    {
        const std::vector<std::string> calls = CallsFor(id);
        // At least a begin, one change and an end; the assertion also guards front and back
        // against an empty list.
        ASSERT_GE(calls.size(), 3u) << id;
        EXPECT_EQ(calls.front(), "begin") << id;
        EXPECT_EQ(calls.back(), "end") << id;
        // Two moves but a single begin, so the host sees one gesture instead of one per move.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin"), 1) << id;
    }
    EXPECT_TRUE(CallsFor(15).empty()) << "the Q is left alone";
    // Down past the bottom edge: the lowest gain, never below it.
    const juce::Point<float> moved = eq->GetHandlePosition(1);
    // Flips the handle's height into the mouse's downward coordinates.
    const juce::Point<int> at(juce::roundToInt(moved.x), juce::roundToInt(200.0f - moved.y));
    // 260 lies 60 pixels below the view, so the gain has to be held at its minimum.
    Drag(*eq, at, {{at.x, 150}, {at.x, 260}});
    EXPECT_FLOAT_EQ(generator.mParams[14].mValue, 0.0f);
    // With the right button the handle's third parameter follows the vertical move.
    const juce::Point<float> low = eq->GetHandlePosition(0);
    const juce::Point<int> lowAt(juce::roundToInt(low.x), juce::roundToInt(200.0f - low.y));
    generator.mCalls.clear();
    Drag(*eq, lowAt, {{lowAt.x, lowAt.y + 20}, {lowAt.x, lowAt.y + 40}},
         juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    // 40 pixels down out of a height of 200 add 0.2 to the curve parameter, which started at 0.
    EXPECT_NEAR(generator.mParams[12].mValue, 40.0f / 200.0f, 1e-5f);
    // The right button leaves the frequency alone, without even an empty gesture.
    EXPECT_TRUE(CallsFor(10).empty());
    EXPECT_FLOAT_EQ(generator.mParams[19].mValue, 0.0f);
    // A press on empty space keeps the selection.
    Drag(*eq, {5, 5}, {});
    // The low shelf from the previous drag stays selected.
    EXPECT_EQ(Inside(*eq).GetSelectedHandle(), 0);
}

TEST_F(Spectra, AHoveredHandleShowsLitInTheNextFrame)
{
    ASSERT_TRUE(Build(EQ("force-eq", kEQParams, R"(filter-control-points-color="FF00FFFF")")))
        << mBuilder->GetLastError();
    EQSpectrum* eq = Find<EQSpectrum>("EQ");
    ASSERT_NE(eq, nullptr);
    Show();
    const juce::Point<float> bell = eq->GetHandlePosition(1);
    // The handle's height counts from the bottom, the image's rows from the top.
    const juce::Point<int> centre(juce::roundToInt(bell.x), eq->getHeight() - juce::roundToInt(bell.y));
    const auto lit = [&] {
        // A snapshot paints the component at once, so the check does not wait for a repaint on
        // screen.
        const juce::Colour c = eq->createComponentSnapshot(eq->getLocalBounds()).getPixelAt(centre.x, centre.y);
        // Little red with much green and blue is the cyan given as the control points' colour.
        return c.getRed() < 60 && c.getGreen() > 200 && c.getBlue() > 200;
    };
    EXPECT_FALSE(lit()) << "an idle handle is two rings, its centre empty";
    // Only the pointer moves: the frame drawn next shows the disc of a hovered handle.
    Send(*eq, centre, {});
    EXPECT_TRUE(lit());
    Send(*eq, {centre.x, centre.y + 30}, {});
    EXPECT_FALSE(lit()) << "30 pixels away it is no longer hovered";
    // Hovering lights a handle but does not select it.
    EXPECT_EQ(Inside(*eq).GetSelectedHandle(), -1);
}

TEST_F(Spectra, ADoubleClickResetsTheHandlesParameters)
{
    ASSERT_TRUE(Build(EQ("force-eq", kEQParams))) << mBuilder->GetLastError();
    EQSpectrum* eq = Find<EQSpectrum>("EQ");
    ASSERT_NE(eq, nullptr);
    UseStream();
    Show();
    // Both values are moved off their defaults first; otherwise the reset could not be seen.
    generator.HostSets(13, 0.3f);
    generator.HostSets(14, 0.9f);
    const juce::Point<float> bell = eq->GetHandlePosition(1);
    const juce::Point<int> at(juce::roundToInt(bell.x), juce::roundToInt(200.0f - bell.y));
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    generator.mCalls.clear();
    // Explicit times are needed here: the presses are 90 ms apart, close enough for a double
    // click, while the automatic times lie a second apart.
    Send(*eq, at, {}, 10000);
    Send(*eq, at, left, 10010);
    Send(*eq, at, {}, 10020);
    Send(*eq, at, left, 10100);
    Send(*eq, at, {}, 10110);
    // Allows time for the reset, in case it does not happen within the second press itself.
    Pump(2000, [&] { return generator.mParams[13].mValue == 0.5f; });
    EXPECT_FLOAT_EQ(generator.mParams[13].mValue, 0.5f) << "the default";
    EXPECT_FLOAT_EQ(generator.mParams[14].mValue, 0.5f);
    EXPECT_FLOAT_EQ(generator.mParams[15].mValue, 0.3f) << "Bell Q needs the right button";
    // One gesture for the double click: both parameters begin before either ends.
    const auto& calls = generator.mCalls;
    // A missing call gives the end iterator, which makes the order checks below fail rather than
    // pass.
    const auto at13 = std::find(calls.begin(), calls.end(), "begin 13");
    const auto at14 = std::find(calls.begin(), calls.end(), "begin 14");
    const auto end13 = std::find(calls.begin(), calls.end(), "end 13");
    ASSERT_NE(end13, calls.end());
    EXPECT_LT(at13, end13);
    // Parameter 14 begins before 13 ends, so the two gestures overlap and can count as one.
    EXPECT_LT(at14, end13);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "end 14"), 1);
}

TEST_F(Spectra, TheFilterCurveAndTheSimpleHandlesKeepTheirRanges)
{
    ASSERT_TRUE(Build(EQ("force-filter", kFilterParams))) << mBuilder->GetLastError();
    EQSpectrum* filter = Find<EQSpectrum>("EQ");
    ASSERT_NE(filter, nullptr);
    UseStream();
    Show();
    // Both filters parked at the ends of their ranges: a flat curve.
    for (float v : Inside(*filter).GetCurveData(0))
        ASSERT_NEAR(v, 0.0f, 1e-5f);
    generator.HostSets(20, Frequency().MappedToNormalized(2000.0f));
    generator.HostSets(21, 1.0f);
    filter->timerCallback();
    // Only the low pass is set active, since the high pass is still parked at the bottom of its
    // range.
    JVL::FilterPair expected;
    expected.mLowPassActive = true;
    expected.mLowPassFrequency = Frequency().NormalizedToMapped(generator.mParams[20].mValue);
    expected.mLowPassQ = JVL::FilterResonanceQ(1.0f);
    for (int column : {50, 250, 300, 390})
        EXPECT_NEAR(Inside(*filter).GetCurveData(0)[static_cast<std::size_t>(column)],
                    JVL::FilterPairResponseDb(expected, filter->ColumnFrequency(column)), 1e-3f)
            << column;
    // The resonance handle sits in the upper half; dragged into the lower half it stops at 0.
    const juce::Point<float> handle = filter->GetHandlePosition(0);
    // Full resonance puts the handle at the very top, which is mouse row 0 in the drag below.
    EXPECT_FLOAT_EQ(handle.y, 200.0f);
    Drag(*filter, {juce::roundToInt(handle.x), 0}, {{juce::roundToInt(handle.x), 150}});
    // 150 is in the lower half, where the resonance has no values, so it is held at 0 rather than
    // going negative.
    EXPECT_FLOAT_EQ(generator.mParams[21].mValue, 0.0f);

    Rebuild();
    // Set again because Rebuild keeps the generator's values from the first half of the test.
    generator.HostSets(20, Frequency().MappedToNormalized(4000.0f));
    generator.HostSets(22, Frequency().MappedToNormalized(200.0f));
    ASSERT_TRUE(Build(EQ("simple-hp-lp", kSimpleParams))) << mBuilder->GetLastError();
    EQSpectrum* simple = Find<EQSpectrum>("EQ");
    ASSERT_NE(simple, nullptr);
    UseStream();
    Show();
    // In this mode the low pass is handle 1, whereas in the filter mode above it was handle 0.
    const juce::Point<float> lowPass = simple->GetHandlePosition(1);
    // 160 from the bottom is mouse row 40, the height used for the drag.
    EXPECT_FLOAT_EQ(lowPass.y, 160.0f);
    // The low pass dragged far left stops at the high pass.
    Drag(*simple, {juce::roundToInt(lowPass.x), 40}, {{200, 40}, {2, 40}});
    // The pointer ends at column 2, far below the high pass at 200 Hz, yet the low pass goes no
    // lower than that.
    EXPECT_NEAR(Frequency().NormalizedToMapped(generator.mParams[20].mValue), 200.0f, 1.0f);
    std::vector<UI::ParamTooltipInfo> infos;
    simple->FillValueTooltip(infos);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].mText.rfind("200", 0), 0u) << infos[0].mText;
    simple->FillDescriptionTooltip(infos);
    // The description replaces the value's entry in the list instead of being added to it.
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].mText, "LP freq");
}

TEST_F(Spectra, FeedbackCurvesAreTakenAsSentAndFillsAndFadesFollowTheirSlots)
{
    ASSERT_TRUE(Build(EQ("feedback",
                         R"(<multiple_params param="1"/><multiple_params param="24"/><multiple_params param="25"/>
                            <multiple_params param="26"/>)",
                         R"(nb-filter-feedbacks="2" fill-between-filters="1,2" fill-between-filters-fadein="30"
                            pull-period-ms="10")")))
        << mBuilder->GetLastError();
    EQSpectrum* eq = Find<EQSpectrum>("EQ");
    ASSERT_NE(eq, nullptr);
    Show();
    // The curves come from outside here, so there is nothing to drag.
    EXPECT_EQ(eq->GetHandleCount(), 0);
    // The parameter covers 0 .. 4000 pixels, so a width of 400 is sent as 0.1.
    EXPECT_NEAR(Linear(0.0f, 4000.0f).NormalizedToMapped(generator.mParams[26].mValue), 400.0f, 0.01f)
        << "the engine hears the width";
    const auto curve = [](float value) {
        // The data is raw floats, one per column, copied byte for byte.
        std::vector<std::uint8_t> bytes(400 * sizeof(float));
        std::vector<float> values(400, value);
        std::memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    };
    SetData(24, curve(-6.0f));
    SetData(25, curve(80.0f));
    EXPECT_EQ(Inside(*eq).GetCurveData(0).size(), 400u);
    EXPECT_TRUE(Inside(*eq).IsCurveActive(0));
    EXPECT_FALSE(Inside(*eq).IsCurveActive(1)) << "a mean of 60 dB or more is no response";
    // This pair comes from the element's fill-between-filters attribute.
    ASSERT_EQ(Inside(*eq).GetFillPairs().size(), 1u);
    // Bad texts and numbers change nothing; the pair in the other order is the same pair.
    CallSlot<void(const std::string&, int)>(*eq, "FillBetweenFilters", std::string("x,2"), 0);
    CallSlot<void(const std::string&, int)>(*eq, "FillBetweenFilters", std::string("1,9"), 0);
    // "x" is no number and filter 9 does not exist, so the single pair is still there.
    EXPECT_EQ(Inside(*eq).GetFillPairs().size(), 1u);
    // The last argument of 0 removes a pair, and "2,1" finds the one stored as 1,2.
    CallSlot<void(const std::string&, int)>(*eq, "FillBetweenFilters", std::string("2,1"), 0);
    EXPECT_TRUE(Inside(*eq).GetFillPairs().empty());
    // Hidden at once, shown again over three steps of the timer.
    CallSlot<void(int, int)>(*eq, "DisplayFilter", 1, 0);
    EXPECT_FALSE(Inside(*eq).IsCurveDisplayed(0));
    // Hiding takes effect without a fade: the alpha is 0 before any tick.
    EXPECT_EQ(Inside(*eq).GetCurveAnimation(0).mCurrent.getAlpha(), 0);
    CallSlot<void(int, int)>(*eq, "DisplayFilter", 1, 1);
    CallSlot<void(int, int)>(*eq, "DisplayFilter", 7, 0);
    EXPECT_TRUE(Inside(*eq).GetCurveAnimation(0).IsRunning());
    std::vector<juce::uint8> alphas;
    // The loop is limited to five ticks, so an animation that never ends makes the check below
    // fail instead of hanging.
    for (int tick = 0; tick < 5 && Inside(*eq).GetCurveAnimation(0).IsRunning(); ++tick)
    {
        eq->timerCallback();
        alphas.push_back(Inside(*eq).GetCurveAnimation(0).mCurrent.getAlpha());
    }
    EXPECT_FALSE(Inside(*eq).GetCurveAnimation(0).IsRunning());
    // A 30 ms fade at 10 ms per tick has three steps, and the first tick still shows the start,
    // which makes four values.
    ASSERT_EQ(alphas.size(), 4u);
    EXPECT_EQ(alphas.front(), 0);
    EXPECT_TRUE(std::is_sorted(alphas.begin(), alphas.end()));
    EXPECT_EQ(alphas.back(), 255);
    // One third of the way through, the square is one ninth, so the alpha is about 28.
    EXPECT_NEAR(alphas[1], 255.0f / 9.0f, 1.5f) << "quadratic ease-in";
}

TEST_F(Spectra, OneOpenGLFrameDrawsTheCurvesAndHandles)
{
    ASSERT_TRUE(Build(
        EQ("force-eq", kEQParams, R"(display-mode="plain-curve" spectrum-color="FF20FF40" filter-color="FFFF2020")")))
        << mBuilder->GetLastError();
    EQSpectrum* eq = Find<EQSpectrum>("EQ");
    ASSERT_NE(eq, nullptr);
    EXPECT_TRUE(eq->IsOpenGLRendered());
    UseStream();
    Show();
    const std::unique_ptr<UI::OpenGLContextHolder> drawn = DrawThroughOpenGL();
    // Having no OpenGL on the machine skips the test rather than failing it.
    if (drawn == nullptr)
        GTEST_SKIP() << "no OpenGL context on this display";
    UI::OpenGLContextHolder& holder = *drawn;
    for (int tick = 0; tick < 12; ++tick)
    {
        mStream->PushSine(1000.0f, 1.0f, 2048);
        eq->timerCallback();
    }
    // Waits for a first frame, so that the failure flag checked below has had a chance to be set.
    Pump(10000, [&] { return holder.GetFramesRendered() > 0; });
    ASSERT_GT(holder.GetFramesRendered(), 0);
    EXPECT_FALSE(eq->HasOpenGLFailed());
    EXPECT_TRUE(eq->IsDrawnWithOpenGL());
    // The spectrum's green fill at the sine's column and the red curve, once the frame reached the window.
    const auto count = [&](auto&& test) {
        // A new capture on each call, because the window's content changes while the loop below is
        // waiting.
        const juce::Image shown = CaptureWindow(mRoot);
        int found = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                found += test(shown.getPixelAt(x, y)) ? 1 : 0;
        return found;
    };
    const auto green = [](juce::Colour c) { return c.getGreen() > 200 && c.getRed() < 100; };
    const auto red = [](juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 100; };
    // A rendered frame may reach the window a little later, so the pixels are polled rather than
    // read once.
    Pump(20000, [&] { return count(green) > 20 && count(red) > 200; });
    EXPECT_GT(count(green), 20);
    EXPECT_GT(count(red), 200);
    // The context is detached while the root and its widgets still exist.
    holder.Detach();
}

// Drawn through the context, the curve is the analyser's own image, which the
// context's picture takes again only where the analyser asked for a repaint:
// each new analysis frame shows whole, beside the label column too.
TEST_F(Spectra, UnderOpenGLEachNewFrameShowsItsWholeCurve)
{
    ASSERT_TRUE(Build(R"(<spectrum title="Analyser" x="0" y="0" w="400" h="200" window-size-samples="4096"
        min-frequency="20" max-frequency="20000" display-mode="plain-curve" spectrum-color="FF20FF40" param="1"/>)"))
        << mBuilder->GetLastError();
    Spectrum* spectrum = Find<Spectrum>("Analyser");
    ASSERT_NE(spectrum, nullptr);
    UseStream();
    Show();
    const std::unique_ptr<UI::OpenGLContextHolder> drawn = DrawThroughOpenGL();
    if (drawn == nullptr)
        GTEST_SKIP() << "no OpenGL context on this display";
    UI::OpenGLContextHolder& holder = *drawn;
    ASSERT_TRUE(spectrum->IsDrawnWithOpenGL());
    // The curve's pixels in the column of a frequency, right of the labels.
    const int labels = static_cast<int>(3.0f * spectrum->GetLabelFontSize());
    const auto curveAt = [&](float frequency) {
        const juce::Image shown = CaptureWindow(mRoot);
        const int x = juce::roundToInt(spectrum->FrequencyToPosition(frequency));
        int found = 0;
        for (int y = 0; y < 200; ++y)
            for (int dx = -2; dx <= 2; ++dx)
            {
                const juce::Colour c = shown.getPixelAt(x + dx, y);
                found += c.getGreen() > 200 && c.getRed() < 100 ? 1 : 0;
            }
        return found;
    };
    const auto feed = [&](float frequency) {
        for (int tick = 0; tick < 12; ++tick)
        {
            mStream->PushSine(frequency, 1.0f, 2048);
            spectrum->timerCallback();
        }
    };
    // Checks the test's own setup: the lower peak has to stand clear of the label column.
    ASSERT_GT(spectrum->FrequencyToPosition(200.0f), static_cast<float>(labels + 10));
    feed(200.0f);
    Pump(20000, [&] { return curveAt(200.0f) > 40; });
    ASSERT_GT(curveAt(200.0f), 40) << "the first frame's peak does not show";
    const int lowPeak = curveAt(200.0f);
    // Pixels already there near 5 kHz, so that the check below measures growth and not a fixed
    // amount.
    const int highBefore = curveAt(5000.0f);
    // Another spectrum: the peak moves to 5 kHz, far from the label column.
    feed(5000.0f);
    // Both halves are needed: the new peak must appear and the old one must go. A repaint of only
    // part of the view would fail one of them.
    const auto moved = [&] { return curveAt(5000.0f) > highBefore + 40 && curveAt(200.0f) < lowPeak / 2; };
    Pump(20000, moved);
    EXPECT_TRUE(moved()) << "the second frame's curve does not show: at 5 kHz " << curveAt(5000.0f) << " pixels (were "
                         << highBefore << "), at 200 Hz " << curveAt(200.0f) << " (were " << lowPeak << ")";
    holder.Detach();
}

TEST_F(Spectra, AutoScaleTracksTheLevelsWithinItsBoundsAndAPressStartsItAgain)
{
    ASSERT_TRUE(Build(R"(<spectrum title="Analyser" x="0" y="0" w="400" h="200" window-size-samples="4096"
        db-auto-scale="1" min-db="-10" param="1"/>)"))
        << mBuilder->GetLastError();
    Spectrum* spectrum = Find<Spectrum>("Analyser");
    ASSERT_NE(spectrum, nullptr);
    // Before any data the grid shows a fixed low range, and the element's min-db of -10 has no
    // part in it.
    EXPECT_EQ(spectrum->GetGridRange(), std::make_pair(-220.0f, -180.0f)) << "no data yet";
    UseStream();
    Show();
    for (int tick = 0; tick < 12; ++tick)
    {
        mStream->PushSine(1000.0f, 1.0f, 2048);
        spectrum->timerCallback();
    }
    EXPECT_NEAR(Inside(*spectrum).GetMaxDb(), 0.0f, 0.5f);
    const std::vector<float>& levels = Inside(*spectrum).GetAnalyser().GetLevels(0);
    // The lowest level seen so far, never below -280.
    EXPECT_LE(Inside(*spectrum).GetMinDb(), *std::min_element(levels.begin(), levels.end()));
    EXPECT_GE(Inside(*spectrum).GetMinDb(), -280.0f);
    // A quieter sine: the range only grows while tracking.
    const auto feed = [&](float amplitude) {
        for (int tick = 0; tick < 12; ++tick)
        {
            mStream->PushSine(1000.0f, amplitude, 2048);
            spectrum->timerCallback();
        }
    };
    // An amplitude of 0.1 is -20 dB, yet the top of the range stays near 0 because tracking never
    // narrows it.
    feed(0.1f);
    EXPECT_NEAR(Inside(*spectrum).GetMaxDb(), 0.0f, 0.5f);
    // A press starts the tracking again from what is shown now.
    Send(*spectrum, {50, 50}, {});
    Send(*spectrum, {50, 50}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    Send(*spectrum, {50, 50}, {});
    // Once tracking restarts, the highest level is the quiet sine's own -20 dB.
    EXPECT_NEAR(Inside(*spectrum).GetMaxDb(), -20.0f, 0.5f);
    EXPECT_GE(Inside(*spectrum).GetMinDb(), -280.0f);
}
