// The sample markers, the two sample waveform views, their memory and the
// computed oscillator waveform, built from GUI XML by the real builder over
// the in-memory instrument: marker constraints under the mouse and from the
// host, files read off the message thread into a cached waveform, damaged
// files, views destroyed while a read runs, the memory's slots and
// listeners, and the picture of the family.

#include "SamplesTestSupport.h"
#include "basictools/Log.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ViewContext.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/samples/MultiSampleMemory.h"
#include "juceveloranlib/src/widgets/samples/SampleMarker.h"
#include "juceveloranlib/src/widgets/samples/SampleViewer.h"
#include "juceveloranlib/src/widgets/samples/SampleWaveformViewer.h"
#include "juceveloranlib/src/widgets/samples/SamplesFactory.h"
#include "juceveloranlib/src/widgets/samples/WaveformDisplay.h"
#include "juceveloranlib/src/widgets/samples/tests/Inside.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

using namespace ViewsTest;
using namespace SamplesTest;
using JVL::MultiSampleMemory;
using JVL::SampleMarker;
using JVL::SampleViewer;
using JVL::SampleWaveformViewer;
using JVL::WaveformDisplay;
using Veloran::Inside;

namespace
{
// These ids are written out again as the param numbers in the XML strings of this suite, for
// example param="2" for kStart in kMarkers and param="10" for kSlot1 in kMemory. A changed number
// has to change in both places, or a widget is bound to another parameter.
constexpr std::uint32_t kPath = 1;
constexpr std::uint32_t kStart = 2, kEnd = 3, kLoopStart = 4, kLoopEnd = 5, kLoopActive = 6, kTune = 7;
constexpr std::uint32_t kSlot1 = 10, kSlot2 = 11;
constexpr std::uint32_t kWave = 20, kPhase = 21;

// The answer is the condition's own value after pumping has ended, so a wait that ran out reports
// false and the caller's ASSERT_TRUE stops the test. The condition is evaluated many times, and
// once more at the end, so it must not have effects that matter when repeated.
bool WaitFor(const std::function<bool()>& condition)
{
    Pump(10000, condition);
    return condition();
}

// Each test gets a fresh root view, an in-memory instrument with the parameters below and a real
// builder over both. A test either builds through mBuilder, which lives as long as the fixture, or
// through BuildOwn when it must destroy the builder itself.
struct SampleViews : testing::Test
{
    SampleViews()
    {
        // The factory rows and the memory creator have to be registered before BuildUI runs, since
        // the sample tags and the multi_sample_memory tag in the XML are resolved while building.
        mBuilder.AddWidgetFactoryRows(JVL::GetSamplesFactoryRows());
        mBuilder.SetMultiSampleMemoryCreator(MultiSampleMemory::MakeCreator());
        // The parameters made with the 1024 argument are the ones SetPath fills. The memory
        // accepts data parameters alone as sample paths, which SamplePathTitlesCountFromOneInOrder
        // checks by offering it kStart instead.
        generator.mParams[kPath] = MakeParam("Sample path", 0.0f, 0.0f, 0, 1024);
        generator.mParams[kStart] = MakeParam("Start", 0.0f, 0.0f);
        generator.mParams[kEnd] = MakeParam("End", 1.0f, 1.0f);
        generator.mParams[kLoopStart] = MakeParam("Loop start", 0.25f, 0.25f);
        generator.mParams[kLoopEnd] = MakeParam("Loop end", 0.75f, 0.75f);
        generator.mParams[kLoopActive] = MakeParam("Loop on", 1.0f, 0.0f, 2);
        generator.mParams[kTune] = MakeParam("Tune", 0.5f, 0.5f);
        generator.mParams[kSlot1] = MakeParam("Slot 1", 0.0f, 0.0f, 0, 1024);
        generator.mParams[kSlot2] = MakeParam("Slot 2", 0.0f, 0.0f, 0, 1024);
        generator.mParams[kWave] = MakeParam("Wave", 0.0f, 0.0f);
        generator.mParams[kPhase] = MakeParam("Phase", 0.0f, 0.0f);
        mFolder = GraphicsTest::ScratchFolder();
    }
    ~SampleViews() override
    {
        // Tests that called Show leave the root on the desktop with a peer, the others do not,
        // hence the check. The views are cleared here, in the destructor's body, while mBuilder
        // and the memories it holds are still alive; the members go afterwards.
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    // Writes the components into a complete UI file and builds it. Memories go into the shared
    // part, so a test with a sampleviewer passes kMemory second. A failed build returns false and
    // leaves its text in mBuilder.GetLastError(). The background colour given here is the one the
    // pixel tests compare with.
    bool Build(const std::string& components, const std::string& shared = std::string())
    {
        const std::string path = mFolder + "samples.xml";
        // The stream is a temporary that is destroyed at the end of this statement, which closes
        // the file. BuildUI below therefore reads the whole text and not a part still held in a
        // buffer.
        std::ofstream(path, std::ios::binary)
            << "<rootnode><sharedcomponents>" << shared
            << "</sharedcomponents><components x=\"0\" y=\"0\" w=\"400\" h=\"300\" bg-color=\"FF15181D\">" << components
            << "</components></rootnode>";
        const bool built = mBuilder.BuildUI(path);
        mRoot.setSize(400, 300);
        return built;
    }
    // The host sets a data parameter to a path.
    void SetPath(std::uint32_t id, const std::string& path)
    {
        // The bytes must be in place before HostSets announces the change, because the listeners
        // look up the path when they are told. The value 0 carries nothing for a data parameter.
        generator.mParams[id].mData.assign(path.begin(), path.end());
        generator.HostSets(id, 0.0f);
    }
    template <class T>
    T& Find(const std::string& name)
    {
        // The cast gives null both for a missing component and for one of another type, so the two
        // end in the same exception. GoogleTest turns it into a failure of the running test, where
        // a null reference would bring down the whole program.
        auto* found = dynamic_cast<T*>(mBuilder.FindComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no " + name);
        return *found;
    }
    // A builder of the test's own, which it can destroy with its memories.
    std::unique_ptr<MemoryBuilder> BuildOwn(const std::string& components, const std::string& shared)
    {
        // This builder shares mRoot and the generator with the fixture's own. Callers clear the
        // root's children before letting it go, except where a view outliving its memory is the
        // point of the test.
        auto builder = std::make_unique<MemoryBuilder>(&mRoot, generator);
        builder->AddWidgetFactoryRows(JVL::GetSamplesFactoryRows());
        builder->SetMultiSampleMemoryCreator(MultiSampleMemory::MakeCreator());
        const std::string path = mFolder + "own.xml";
        std::ofstream(path, std::ios::binary) << "<rootnode><sharedcomponents>" << shared
                                              << "</sharedcomponents><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
                                              << components << "</components></rootnode>";
        if (!builder->BuildUI(path))
            throw std::runtime_error(builder->GetLastError());
        mRoot.setSize(400, 300);
        return builder;
    }
    void Show()
    {
        // Gives the root a peer, which the tests sending mouse events rely on. Whoever shows the
        // root has to take it off the desktop again: the fixture's destructor does so, and a test
        // building in a loop does it per round.
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
    }

    // The order of declaration matters: mBuilder is constructed from mRoot and generator, so it
    // must come after them, and it is destroyed before them.
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator};
    std::string mFolder;
};

// The title gives a parameter its role and the number says which parameter plays it. The loop
// switch and the tune position may be left out, as MarkerLinesAreAtLeastOneDevicePixelWide does.
const char* const kMarkers = R"(<samplemarker title="Markers" x="0" y="0" w="400" h="100">
    <multiple_params param="2" title="Sample Start"/><multiple_params param="3" title="Sample End"/>
    <multiple_params param="4" title="Loop Start"/><multiple_params param="5" title="Loop End"/>
    <multiple_params param="6" title="Loop Active"/><multiple_params param="7" title="Tune Position"/>
  </samplemarker>)";

// Titles count from 1 and slots from 0: "sample-path-1" is parameter 10, kSlot1, and becomes slot
// 0, which is what listen-slot="0" and GetSample(0) refer to.
const char* const kMemory = R"(<multi_sample_memory title="Memory" memory-index="1">
    <multiple_params param="10" title="sample-path-1"/><multiple_params param="11" title="sample-path-2"/>
  </multi_sample_memory>)";
// Every line logged while the collector lives, "gui" and "internal" at
// every level.
class LoggedLines : public CLog::Output
{
public:
    // The member mLog is constructed before this body runs, so the configuration is in force by
    // the time the collector becomes the output. The destructor detaches the collector first,
    // while mLines still exists to receive a line.
    LoggedLines() : mLog("LogInRelease 1\nLogOutputColors 0\ngui debug\ninternal debug\n")
    {
        CSingleton<CLog>::GetInstance()->SetOutput(this);
    }
    ~LoggedLines() override { CSingleton<CLog>::GetInstance()->SetOutput(nullptr); }
    void Receive(const std::string& line) override
    {
        // A line that does not parse is dropped. The others are kept as channel, level and message
        // with spaces between, so a search can pick a channel by its prefix, such as "gui ".
        logtest::LogLine parsed;
        if (logtest::ParseLogLine(line, parsed))
            mLines.push_back(parsed.channel + " " + parsed.level + " " + parsed.message);
    }
    std::vector<std::string> mLines;

private:
    logtest::ConfiguredLog mLog;
};

} // namespace

// ---- Sample markers ------------------------------------------------------------------------

TEST_F(SampleViews, DraggedMarkersPushTheOthersAndKeepTheMinimumLoopWidth)
{
    // A press on the marker to move and a drag along x, with the positions expected for start,
    // end, loop start and loop end in that order. The sample markers are taken near the top, at y
    // 5, and the loop markers near the bottom, at y 95.
    struct Case
    {
        const char* what;
        int pressX;
        int pressY;
        int dragX;
        std::array<float, 4> positions;
    };
    // 400 pixels, markers 0, 1, 0.25, 0.75, minimum loop width 0.1.
    const Case cases[] = {
        {"start past the loop start pushes it", 0, 5, 200, {0.5f, 1.0f, 0.5f, 0.75f}},
        {"start past the loop end pushes both", 0, 5, 360, {0.9f, 1.0f, 0.9f, 1.0f}},
        {"end before the loop end pushes it", 399, 5, 200, {0.0f, 0.5f, 0.25f, 0.5f}},
        {"loop start stops a loop width before the loop end", 100, 95, 390, {0.0f, 1.0f, 0.65f, 0.75f}},
        {"loop end stops a loop width after the loop start", 300, 95, 0, {0.0f, 1.0f, 0.25f, 0.35f}},
    };
    for (const Case& c : cases)
    {
        // The drag of the previous case was written back to the parameters, so the start values
        // are set again before the views are built.
        generator.mParams[kStart].mValue = 0.0f;
        generator.mParams[kEnd].mValue = 1.0f;
        generator.mParams[kLoopStart].mValue = 0.25f;
        generator.mParams[kLoopEnd].mValue = 0.75f;
        std::unique_ptr<MemoryBuilder> own = BuildOwn(kMarkers, "");
        Show();
        auto& markers = dynamic_cast<SampleMarker&>(*own->FindComponent("Markers"));
        markers.SetSampleLength(100);
        markers.SetSampleLengthAndRate(1000.0, 100000.0); // 1 ms of 10 ms
        EXPECT_FLOAT_EQ(Inside(markers).GetMinLoopWidth(), 0.1f) << c.what;
        // Sends the values once more now that the loop width is known, so that the markers stand
        // at the positions the case starts from.
        for (std::uint32_t id : {kStart, kEnd, kLoopStart, kLoopEnd})
            generator.HostSets(id, generator.mParams[id].mValue);
        // The pointer first arrives without a button, then presses, drags at the same height and
        // lets go. The button state in the last argument is what tells these four steps apart.
        SendMouse(mRoot, markers, {c.pressX, c.pressY}, {});
        SendMouse(mRoot, markers, {c.pressX, c.pressY}, juce::ModifierKeys::leftButtonModifier);
        SendMouse(mRoot, markers, {c.dragX, c.pressY}, juce::ModifierKeys::leftButtonModifier);
        SendMouse(mRoot, markers, {c.dragX, c.pressY}, {});
        const std::uint32_t ids[] = {kStart, kEnd, kLoopStart, kLoopEnd};
        for (int i = 0; i < 4; ++i)
        {
            // One pixel is 1 / 400 = 0.0025, so the tolerance of 0.003 allows for one pixel, such
            // as pressing the end marker at 399 instead of 400. The view's position and the
            // instrument's parameter are both checked, as a drag has to move the one and write the
            // other.
            EXPECT_NEAR(Inside(markers).GetPosition(i), c.positions[static_cast<std::size_t>(i)], 0.003f)
                << c.what << " marker " << i;
            EXPECT_NEAR(generator.mParams[ids[i]].mValue, c.positions[static_cast<std::size_t>(i)], 0.003f)
                << c.what << " parameter of marker " << i;
        }
        // The views leave before their builder, which is destroyed at the end of this round, and
        // the next round builds into an empty root under the same name "Markers".
        mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
}

TEST_F(SampleViews, HostValuesAreConstrainedAndWrittenBackUnlessConstraintsAreOff)
{
    ASSERT_TRUE(Build(kMarkers)) << mBuilder.GetLastError();
    auto& markers = Find<SampleMarker>("Markers");
    markers.SetSampleLength(100);
    markers.SetSampleLengthAndRate(1000.0, 100000.0);
    // 0.95 would leave less than the minimum width before the loop end at 0.75, so the marker
    // stops at 0.75 - 0.1 = 0.65. The corrected value also goes back to the parameter, or host and
    // view would disagree.
    generator.HostSets(kLoopStart, 0.95f);
    EXPECT_FLOAT_EQ(Inside(markers).GetPosition(SampleMarker::kLoopStart), 0.65f) << "a loop width before the loop end";
    EXPECT_FLOAT_EQ(generator.mParams[kLoopStart].mValue, 0.65f);
    generator.HostSets(kEnd, 0.5f);
    EXPECT_FLOAT_EQ(Inside(markers).GetPosition(SampleMarker::kLoopEnd), 0.5f) << "the end pulls the loop end in";
    EXPECT_FLOAT_EQ(generator.mParams[kLoopEnd].mValue, 0.5f);
    // The loop start stood at 0.65, past the new end as well, and came down to 0.5 with it.
    EXPECT_FLOAT_EQ(Inside(markers).GetPosition(SampleMarker::kLoopStart), 0.5f);

    UI::SignalSlotEntry entry;
    ASSERT_TRUE(markers.GetSlot("DeactivateConstraints", entry));
    // The slot is held in a boost::any, and any_cast throws unless the type named here is exactly
    // the one stored, a std::function<void()>.
    boost::any_cast<std::function<void()>>(entry.mValue)();
    // 0.9 lies past the end, which is at 0.5 by now, so a start that stays there shows that the
    // constraints no longer act.
    generator.HostSets(kStart, 0.9f);
    EXPECT_FLOAT_EQ(Inside(markers).GetPosition(SampleMarker::kSampleStart), 0.9f) << "moved, unconstrained";
    EXPECT_FLOAT_EQ(generator.mParams[kStart].mValue, 0.9f) << "and not written back";
}

TEST_F(SampleViews, MarkerWritesStayInsideTheSample)
{
    // An end closer to 0 than the minimum loop width would put the start below 0.
    generator.mParams[kEnd].mValue = 0.05f;
    generator.mParams[kLoopStart].mValue = 0.0f;
    generator.mParams[kLoopEnd].mValue = 0.05f;
    ASSERT_TRUE(Build(kMarkers)) << mBuilder.GetLastError();
    Show();
    auto& markers = Find<SampleMarker>("Markers");
    markers.SetSampleLength(10);
    markers.SetSampleLengthAndRate(1000.0, 100000.0);
    for (std::uint32_t id : {kStart, kEnd, kLoopStart, kLoopEnd})
        generator.HostSets(id, generator.mParams[id].mValue);
    // The start and the loop start both stand at 0. Setting the hovered marker by hand settles
    // which of them the press takes, without a pointer move before it.
    markers.SetHovered(SampleMarker::kSampleStart);
    SendMouse(mRoot, markers, {0, 5}, juce::ModifierKeys::leftButtonModifier);
    // x 100 asks for 100 / 400 = 0.25, which is past the end at 0.05, so the drag runs into the
    // constraints.
    SendMouse(mRoot, markers, {100, 5}, juce::ModifierKeys::leftButtonModifier);
    SendMouse(mRoot, markers, {100, 5}, {});
    for (std::uint32_t id : {kStart, kEnd, kLoopStart, kLoopEnd})
    {
        EXPECT_GE(generator.mParams[id].mValue, 0.0f) << id;
        EXPECT_LE(generator.mParams[id].mValue, 1.0f) << id;
    }
    // Compared exactly: the start is held at 0 itself, and not merely close to it.
    EXPECT_EQ(generator.mParams[kStart].mValue, 0.0f);
}

TEST_F(SampleViews, ADoubleClickReturnsAMarkerToItsDefaultUnderTheConstraints)
{
    // This default lies before the loop start at 0.25, so the marker cannot go back to it as it
    // is. It lands on 0.25 + 0.1 = 0.35, and the parameter gets that value too.
    generator.mParams[kLoopEnd].mDefault = 0.1f;
    ASSERT_TRUE(Build(kMarkers)) << mBuilder.GetLastError();
    Show();
    auto& markers = Find<SampleMarker>("Markers");
    markers.SetSampleLengthAndRate(1000.0, 100000.0);
    for (std::uint32_t id : {kStart, kEnd, kLoopStart, kLoopEnd})
        generator.HostSets(id, generator.mParams[id].mValue);
    generator.mCalls.clear();
    // The double click acts on the hovered marker, which is set directly because the event is
    // synthetic and no pointer has moved over the view.
    markers.SetHovered(SampleMarker::kLoopEnd);
    markers.mouseDoubleClick(UI::SmartComponent::MakeSyntheticMouseEvent(&markers));
    EXPECT_FLOAT_EQ(Inside(markers).GetPosition(SampleMarker::kLoopEnd), 0.35f) << "the loop start plus the loop width";
    EXPECT_FLOAT_EQ(generator.mParams[kLoopEnd].mValue, 0.35f);
}

TEST_F(SampleViews, MinimumLoopWidthFromTheSampleLength)
{
    ASSERT_TRUE(Build(R"(<samplemarker title="Markers" x="0" y="0" w="400" h="100" param="2" min-loop-w="1000"/>)"))
        << mBuilder.GetLastError();
    auto& markers = Find<SampleMarker>("Markers");
    // The width is 1000 frames as a share of the sample: 1000 / 4000 = 0.25, while 1000 / 100 = 10
    // is cut to 1. A length of 0 or below gives 0, so nothing is divided by it.
    const std::pair<int, float> cases[] = {{0, 0.0f}, {100, 1.0f}, {4000, 0.25f}, {-5, 0.0f}};
    for (const auto& [frames, width] : cases)
    {
        markers.SetSampleLength(frames);
        EXPECT_FLOAT_EQ(Inside(markers).GetMinLoopWidth(), width) << frames;
    }
    // Neither value can be -1 in a real answer, so the checks below also show that the signal was
    // sent.
    double length = -1.0, start = -1.0;
    Listen<void(double, double)>(markers, "OptimalZoom", [&](double l, double s) {
        length = l;
        start = s;
    });
    markers.SendOptimalZoom();
    EXPECT_DOUBLE_EQ(length, 1.0);
    EXPECT_DOUBLE_EQ(start, 0.0);
}

TEST_F(SampleViews, StackedMarkersAtZeroDragTheEndMarker)
{
    generator.mParams[kEnd].mValue = 0.0f;
    ASSERT_TRUE(Build(kMarkers)) << mBuilder.GetLastError();
    // The view is not shown here, since HitTest takes its point directly and needs no mouse event.
    auto& markers = Find<SampleMarker>("Markers");
    generator.HostSets(kEnd, 0.0f);
    // Start and end share x 0, and the hit test has to settle on one of them: the end. The second
    // point is away from the markers and yields kNoMarker.
    EXPECT_EQ(markers.HitTest({1.0f, 3.0f}), SampleMarker::kSampleEnd);
    EXPECT_EQ(markers.HitTest({200.0f, 50.0f}), SampleMarker::kNoMarker);
}

TEST_F(SampleViews, MarkerErrorsNameTheComponent)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"(<samplemarker title="M" x="0" y="0" w="10" h="10"/>)", "Missing parameters for component 'M' "},
        {R"(<samplemarker title="M" x="0" y="0" w="10" h="10" param="2" min-loop-w="1" min-loop-w-in-ms="2"/>)",
         "[SampleMarker] Attributesmin-loop-w and min-loop-w-in-ms are exclusive for component M"},
    };
    for (const auto& [xml, message] : cases)
    {
        EXPECT_FALSE(Build(xml));
        // The expected text is searched for inside the error, because the builder may put more
        // around it.
        EXPECT_NE(mBuilder.GetLastError().find(message), std::string::npos) << mBuilder.GetLastError();
    }
}

// The viewer's required attributes are refused with the builder's bare text.
TEST_F(SampleViews, AViewerWithoutItsMemoryOrSlotIsRefused)
{
    // Here the whole message is compared, after BuiltErrorMessage has reduced the error to it.
    // 2147483648 is one more than the largest 32-bit int, so the slot is refused instead of
    // wrapping round to a negative number.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<sampleviewer title="V" x="0" y="0" w="10" h="10" listen-slot="0"/>)",
         "Attribute (memory-index) required not defined"},
        {R"(<sampleviewer title="V" x="0" y="0" w="10" h="10" memory-index="1"/>)",
         "Attribute (listen-slot) required not defined"},
        {R"(<sampleviewer title="V" x="0" y="0" w="10" h="10" memory-index="1" listen-slot="2147483648"/>)",
         ": attribute listen-slot too big: 2147483648 (max 2147483647)"},
    };
    for (const auto& [xml, message] : cases)
    {
        // The memory is present in the shared part, so the attribute is the one thing that can be
        // at fault.
        EXPECT_FALSE(Build(xml, kMemory)) << xml;
        EXPECT_EQ(GraphicsTest::BuiltErrorMessage(mBuilder.GetLastError()), message) << mBuilder.GetLastError();
    }
}

TEST_F(SampleViews, LoopShapeIsFullOnlyForTheExactText)
{
    // The first pair spells its type out because the bare braces after it give the compiler
    // nothing to deduce one from. "FULL" shows that the comparison is case-sensitive.
    for (const auto& [text, full] : {std::pair<const char*, bool>{"full", true}, {"FULL", false}, {"half", false}})
    {
        std::unique_ptr<MemoryBuilder> own = BuildOwn(
            std::string(R"(<samplemarker title="M" x="0" y="0" w="10" h="10" param="2" loop-markers-shape=")") + text +
                "\"/>",
            "");
        EXPECT_EQ(Inside(dynamic_cast<SampleMarker&>(*own->FindComponent("M"))).UsesFullLoopShape(), full) << text;
        mRoot.ClearSmartChildren();
    }
}

// ---- Sample file waveform view -----------------------------------------------------------------

TEST_F(SampleViews, AFileIsReadOffTheMessageThreadAndDrawnFromItsCachedColumns)
{
    ASSERT_TRUE(Build(R"(<samplewaveformviewer title="Wave" x="0" y="0" w="400" h="100" param="1"
      curve-color="FFFFFFFF" glow-color="FF40A0FF"/>)"))
        << mBuilder.GetLastError();
    auto& viewer = Find<SampleWaveformViewer>("Wave");
    // The listeners are attached before the path is set, so no signal can be missed however soon
    // the read ends.
    int frames = -1;
    double rate = 0.0;
    Listen<void(int)>(viewer, "SampleLength", [&](int f) { frames = f; });
    Listen<void(double, double)>(viewer, "SampleLengthAndSR", [&](double, double r) { rate = r; });
    SetPath(kPath, WriteSine(mFolder + "mono.wav", 44100, 1));
    // HasSamples turns true on the message thread once the result of the read has been delivered,
    // so the wait has to pump messages and not simply sleep.
    ASSERT_TRUE(WaitFor([&] { return Inside(viewer).HasSamples(); }));
    EXPECT_EQ(frames, 44100);
    EXPECT_DOUBLE_EQ(rate, 44100.0);
    const JVL::WaveformDisplayData& data = viewer.GetDisplayData();
    EXPECT_FALSE(data.mPointsMode);
    EXPECT_EQ(data.mTop.size(), 399u) << "one column per pixel but the last";
    // Asking also resets the flag. This call throws away the computation made above, so that the
    // check after the snapshots judges them alone.
    Inside(viewer).ComputedSinceAsked();
    for (int i = 0; i < 3; ++i)
        GraphicsTest::Snapshot(viewer);
    EXPECT_FALSE(Inside(viewer).ComputedSinceAsked()) << "repainting draws from the cache";
    // The zoom may compute at once or on the next use, but only once.
    viewer.NewZoom(0.5, 0.25);
    // Two outcomes are allowed, computing inside NewZoom or at the first GetDisplayData, so both
    // are counted and the sum must be 1. A sum of 0 would mean stale columns and more than 1 would
    // mean the cache is not used.
    int computations = Inside(viewer).ComputedSinceAsked() ? 1 : 0;
    for (int i = 0; i < 2; ++i)
    {
        viewer.GetDisplayData();
        computations += Inside(viewer).ComputedSinceAsked() ? 1 : 0;
    }
    EXPECT_EQ(computations, 1) << "a new zoom computes once";
}

TEST_F(SampleViews, AStereoFileShowsItsSecondChannel)
{
    ASSERT_TRUE(Build(R"(<samplewaveformviewer title="Wave" x="0" y="0" w="400" h="100" param="1"/>)"))
        << mBuilder.GetLastError();
    auto& viewer = Find<SampleWaveformViewer>("Wave");
    SetPath(kPath, WriteSine(mFolder + "stereo.wav", 1000, 2));
    ASSERT_TRUE(WaitFor([&] { return Inside(viewer).HasSamples(); }));
    const auto& samples = Inside(viewer).GetSamples();
    ASSERT_EQ(samples.size(), 1000u);
    // As the second channel is the first one halved and inverted, 0.4 here stands for -0.8 in the
    // first. Showing the first channel would give -0.8 and a mean of both -0.2, so neither can
    // pass for the right one.
    EXPECT_NEAR(samples[250], 0.4f, 0.001f) << "the second channel: half the first, inverted";
}

// The glow takes its own alphas over the glow colour's red, green and blue:
// without "glow-color" (transparent black) it still darkens around the curve.
TEST_F(SampleViews, TheGlowIsDrawnInTheGlowColoursHueAlsoWhenUnset)
{
    // The view's background is white, so a white glow leaves no trace whatever its alpha, and a
    // darker pixel can come from a black hue alone. The unset colour is transparent black, which
    // is why the first case darkens.
    const struct
    {
        const char* glow;
        bool darkened;
    } cases[] = {{"", true}, {R"(glow-color="FFFFFFFF")", false}, {R"(glow-color="00FFFFFF")", false}};
    std::string views;
    // The views are stacked in steps of 100 pixels and all use parameter 1, so the single SetPath
    // below loads the same file into the three of them.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        views += "<samplewaveformviewer title=\"Wave " + std::to_string(i) + "\" x=\"0\" y=\"" +
                 std::to_string(100 * i) +
                 R"(" w="400" h="100" param="1" bg-color="FFFFFFFF" curve-color="FF0000FF" )" + cases[i].glow + "/>";
    ASSERT_TRUE(Build(views)) << mBuilder.GetLastError();
    SetPath(kPath, WriteSine(mFolder + "glow.wav", 44100, 1, 44100, 2000.0));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        auto& viewer = Find<SampleWaveformViewer>("Wave " + std::to_string(i));
        // The heights tested below hold for the fully grown curve, so the wait goes on until the
        // animation factor has reached 1 as well.
        ASSERT_TRUE(WaitFor([&] { return Inside(viewer).HasSamples() && Inside(viewer).GetAnimationFactor() == 1.0f; }))
            << i;
        const juce::Image picture = GraphicsTest::Snapshot(viewer);
        // The band reaches up to y 17; the glow 5 pixels further.
        EXPECT_EQ(picture.getPixelAt(200, 8), juce::Colour(0xFFFFFFFFu)) << cases[i].glow;
        // With the band's top at y 17 the glow begins at 17 - 5 = 12. y 14 is inside it and y 8
        // above it, so the earlier check finds plain background in all three cases.
        EXPECT_EQ(picture.getPixelAt(200, 14) != juce::Colour(0xFFFFFFFFu), cases[i].darkened) << cases[i].glow;
    }
}

TEST_F(SampleViews, ZoomWindowsOfFewFramesGivePoints)
{
    std::vector<float> samples(100, 0.5f);
    // The window from 0 to 0.015 of 100 frames is 1.5 frames wide, and 100 pixels / 1.5 = 66.7
    // pixels a frame. That is too few frames for columns, so the display is given as points, with
    // half a frame, 33.33 pixels, to the left of the edge.
    const JVL::WaveformDisplayData points = JVL::ComputeWaveformDisplay(samples.data(), 100, 0.0, 0.015, 100);
    ASSERT_TRUE(points.mPointsMode);
    // 66.7 pixels a frame; the first frame half a frame left of the edge, the last raised past it.
    ASSERT_EQ(points.mPoints.size(), 2u);
    EXPECT_NEAR(points.mPoints[0].x, -33.33f, 0.01f);
    EXPECT_EQ(points.mPoints[1].x, 101.0f);
    // From 0.5 to 0.505 is half a frame. The line then lies at y 0, although the samples are 0.5,
    // and ends exactly at the width of 100.
    const JVL::WaveformDisplayData flat = JVL::ComputeWaveformDisplay(samples.data(), 100, 0.5, 0.505, 100);
    ASSERT_EQ(flat.mPoints.size(), 2u);
    EXPECT_EQ(flat.mPoints[0].y, 0.0f);
    EXPECT_EQ(flat.mPoints[1].x, 100.0f);
    // There is one column less than there are pixels, so a width of 1 leaves none. For the same
    // reason the width of 10 below gives 9 columns.
    EXPECT_TRUE(JVL::ComputeWaveformDisplay(samples.data(), 100, 0.0, 1.0, 1).IsEmpty()) << "no width";
    const JVL::WaveformDisplayData clamped = JVL::ComputeWaveformDisplay(samples.data(), 100, -3.0, 9.0, 10);
    EXPECT_EQ(clamped.mTop.size(), 9u) << "a window past the sample is the whole sample";
}

TEST_F(SampleViews, MissingDamagedAndNonAudioFilesLeaveTheViewEmpty)
{
    ASSERT_TRUE(Build(R"(<samplewaveformviewer title="Wave" x="0" y="0" w="400" h="100" param="1"
      curve-color="FFFFFFFF"/>)"))
        << mBuilder.GetLastError();
    auto& viewer = Find<SampleWaveformViewer>("Wave");
    int lengths = 0;
    Listen<void(int)>(viewer, "SampleLength", [&](int) { ++lengths; });
    const std::string good = WriteSine(mFolder + "good.wav", 4410, 1);
    const std::string cases[] = {WriteTruncated(mFolder + "truncated.wav"), WriteText(mFolder + "words.wav"),
                                 mFolder + "missing.wav", mFolder};
    for (const std::string& path : cases)
    {
        // A good file is loaded before each bad one, so an empty view at the end is the effect of
        // the failed read and not the state it started in. The counter is cleared after that, as
        // the good file has sent a length of its own.
        SetPath(kPath, good);
        ASSERT_TRUE(WaitFor([&] { return Inside(viewer).HasSamples(); })) << path;
        lengths = 0;
        SetPath(kPath, path);
        // Both parts are needed: the view may already be empty while the read still runs, and a
        // late result could yet bring samples or a length.
        ASSERT_TRUE(WaitFor([&] { return !Inside(viewer).HasSamples() && !Inside(viewer).IsReading(); })) << path;
        EXPECT_EQ(lengths, 0) << path << ": no length for a file that did not read";
        EXPECT_TRUE(viewer.GetDisplayData().IsEmpty()) << path;
        // The snapshot is of the root, because the view has no background of its own here and the
        // colour compared is the root's. y 50 is the middle of a view 100 pixels high, where the
        // centre line is drawn.
        const juce::Image picture = GraphicsTest::Snapshot(mRoot);
        EXPECT_EQ(picture.getPixelAt(100, 20), juce::Colour(0xFF15181Du)) << path << ": nothing but the background";
        EXPECT_NE(picture.getPixelAt(100, 50), juce::Colour(0xFF15181Du)) << path << ": and the centre line";
    }
}

TEST_F(SampleViews, AViewDestroyedWhileItsFileIsReadIsNeverTouched)
{
    // JUCE deletes a shared resource together with its last pointer. This one keeps the pool alive
    // when the views and the memory go, at a moment when its worker is still waiting in the hook
    // below.
    juce::SharedResourcePointer<JVL::SampleReadPool> pool;
    std::mutex lock;
    std::condition_variable changed;
    bool release = false;
    bool started = false;
    // Runs on the worker before a file is read. The wait gives up the mutex, so the message thread
    // can look at started and later set release. Once release is true, further reads pass through
    // without stopping. The hook captures locals of this test by reference and is taken out again
    // before they go.
    JVL::SampleReadPool::BeforeRead() = [&] {
        std::unique_lock<std::mutex> guard(lock);
        started = true;
        changed.notify_all();
        changed.wait(guard, [&] { return release; });
    };
    std::unique_ptr<MemoryBuilder> own =
        BuildOwn(R"(<samplewaveformviewer title="Wave" x="0" y="0" w="400" h="100" param="1"/>
      <sampleviewer title="Slot" x="0" y="100" w="400" h="100" memory-index="1" listen-slot="0"/>)",
                 kMemory);
    const std::string path = WriteSine(mFolder + "slow.wav", 44100, 2);
    // These two start one read for the view and one for the memory's slot, which is why two
    // finished reads are awaited below.
    SetPath(kPath, path);
    SetPath(kSlot1, path);
    auto& viewer = dynamic_cast<SampleWaveformViewer&>(*own->FindComponent("Wave"));
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> guard(lock);
        return started && Inside(viewer).IsReading();
    }));
    // Taken while the first read is held back, so that neither of the two is counted yet.
    const int finished = JVL::SampleReadPool::FinishedReads();
    // The views and the memory go while the worker holds the first read.
    mRoot.ClearSmartChildren();
    own.reset();
    {
        // Set under the mutex the worker tests it with. Otherwise the change could fall between
        // the worker's test and its wait, and the wake-up would be lost.
        std::lock_guard<std::mutex> guard(lock);
        release = true;
    }
    changed.notify_all();
    // The reads still run to their end without their owners. Pumping a little longer then delivers
    // what they posted, which is the moment a result could reach a destroyed view.
    EXPECT_TRUE(WaitFor([&] { return JVL::SampleReadPool::FinishedReads() >= finished + 2; }));
    Pump(50);
    JVL::SampleReadPool::BeforeRead() = nullptr;
}

TEST_F(SampleViews, AnEmptyViewSaysSoAndAnswersAClick)
{
    ASSERT_TRUE(Build(R"(<samplewaveformviewer title="Wave" x="0" y="0" w="400" h="100" param="1"/>)"))
        << mBuilder.GetLastError();
    auto& viewer = Find<SampleWaveformViewer>("Wave");
    std::vector<int> empty;
    int clicks = 0;
    Listen<void(int)>(viewer, "EmptySample", [&](int e) { empty.push_back(e); });
    Listen<void()>(viewer, "ClickOnEmptyWaveform", [&] { ++clicks; });
    // The empty path is what sends EmptySample with 1, and the file loaded later sends it with 0.
    // The exact list at the end shows that each was sent once and in this order.
    SetPath(kPath, "");
    Show();
    SendMouse(mRoot, viewer, {20, 20}, juce::ModifierKeys::leftButtonModifier);
    SendMouse(mRoot, viewer, {20, 20}, {});
    EXPECT_EQ(clicks, 1);
    SetPath(kPath, WriteSine(mFolder + "a.wav", 500, 1));
    ASSERT_TRUE(WaitFor([&] { return Inside(viewer).HasSamples(); }));
    SendMouse(mRoot, viewer, {20, 20}, juce::ModifierKeys::leftButtonModifier);
    SendMouse(mRoot, viewer, {20, 20}, {});
    EXPECT_EQ(clicks, 1) << "a view with a file takes no click";
    EXPECT_EQ(empty, (std::vector<int>{1, 0}));
}

// ---- Multisample memory and its view ----------------------------------------------------------

TEST_F(SampleViews, TheMemoryTellsTheListenersOfASlotAndKeepsItsSampleWhenAReadFails)
{
    ASSERT_TRUE(Build(R"(<sampleviewer title="One" x="0" y="0" w="400" h="100" memory-index="1" listen-slot="0"/>
      <sampleviewer title="Any" x="0" y="100" w="400" h="100" memory-index="1" listen-slot="all"/>)",
                      kMemory))
        << mBuilder.GetLastError();
    auto* memory =
        dynamic_cast<MultiSampleMemory*>(Inside<UI::UIBuilder>(mBuilder).GetMultiSampleMemories().at(0).get());
    ASSERT_NE(memory, nullptr);
    ASSERT_EQ(memory->GetSampleCount(), 2u);
    int one = 0, any = 0;
    Listen<void(int)>(Find<SampleViewer>("One"), "SampleLength", [&](int) { ++one; });
    Listen<void(int)>(Find<SampleViewer>("Any"), "SampleLength", [&](int) { ++any; });

    SetPath(kSlot2, WriteSine(mFolder + "two.wav", 2000, 1));
    // GetSample also gives a record for a slot that has no file yet, so mFrames can be polled
    // before the read is done.
    ASSERT_TRUE(WaitFor([&] { return memory->GetSample(1)->mFrames == 2000; }));
    EXPECT_EQ(one, 0) << "slot 0's view hears only slot 0";
    EXPECT_EQ(any, 1) << "the view of every slot hears slot 1";

    SetPath(kSlot1, WriteSine(mFolder + "one.wav", 3000, 2));
    ASSERT_TRUE(WaitFor([&] { return memory->GetSample(0)->mFrames == 3000; }));
    EXPECT_EQ(one, 1);
    // An outline has 2 points per column, one for each side, so 400 pixels make 800. The entry at
    // index 1 belongs to the second channel.
    EXPECT_EQ(Find<SampleViewer>("One").GetOutlines()[1].size(), 800u) << "stereo: two outlines";

    // Kept to compare which record the slot holds. The check after the failed read is about the
    // very same record, not about one with equal contents.
    const auto before = memory->GetSample(0);
    {
        // The collector lives for this block alone, so it hears the failed read and nothing else,
        // and the log output is released before the test goes on.
        LoggedLines logged;
        SetPath(kSlot1, WriteText(mFolder + "text.wav"));
        ASSERT_TRUE(WaitFor([&] { return !Inside(*memory).IsLoading(); }));
        // With no "MessagePopup" to show it in, the failure is silent: only
        // the search for the popup is heard.
        bool searched = false;
        for (const std::string& line : logged.mLines)
        {
            EXPECT_EQ(line.find("text.wav"), std::string::npos) << line;
            searched = searched || (line.rfind("gui ", 0) == 0 &&
                                    line.find(" Child MessagePopup not found for component ") != std::string::npos);
        }
        EXPECT_TRUE(searched);
    }
    EXPECT_EQ(memory->GetSample(0), before) << "a failed read keeps the sample";
    EXPECT_EQ(Inside(*memory).GetSlotPath(0), mFolder + "text.wav") << "but records the path";
    EXPECT_EQ(one, 1) << "and tells nobody";

    int emptied = -1;
    Listen<void(int)>(Find<SampleViewer>("One"), "SampleLength", [&](int f) { emptied = f; });
    SetPath(kSlot1, "");
    // There is no wait here: emptying a slot needs no file, so the record and the signal have both
    // changed by the time SetPath returns.
    EXPECT_EQ(memory->GetSample(0)->mChannels, 0);
    EXPECT_EQ(emptied, 0) << "an emptied slot tells its views at once";
    // Back to a value that is not a length, so that a second signal would show.
    emptied = -1;
    SetPath(kSlot1, "");
    EXPECT_EQ(emptied, -1) << "an empty slot emptied again tells nobody";
}

TEST_F(SampleViews, OutlinesZoomedInAreFourScaledPixelsThickAndAllSlotsShowNothing)
{
    std::vector<float> samples(100);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::sin(static_cast<float>(i) * 0.3f);
    JVL::OutlineGeometry geometry;
    geometry.mDrawingWidth = 200;
    geometry.mHeight = 100.0f;
    geometry.mDrawingHeight = 90.0f;
    geometry.mScale = 1.5f;
    // Half of 100 frames over 200 pixels is 4 pixels a frame, so single frames are drawn as a
    // thick line. The outline runs along one side from left to right and back along the other, 2 x
    // 200 = 400 points.
    const auto outline = JVL::BuildSampleOutline(samples.data(), 100, 0.0, 0.5, geometry);
    ASSERT_EQ(outline.size(), 400u);
    for (std::size_t c = 0; c < 200; ++c)
        EXPECT_FLOAT_EQ(outline[c].y - outline[399 - c].y, 6.0f) << c;
    EXPECT_FLOAT_EQ(outline[0].y, 50.0f) << "the first frame, 0, on the centre line";

    ASSERT_TRUE(
        Build(R"(<sampleviewer title="All" x="0" y="0" w="400" h="100" memory-index="1" listen-slot="all"/>)", kMemory))
        << mBuilder.GetLastError();
    auto& all = Find<SampleViewer>("All");
    // 0 is a length this view really reports, so the wait needs another value to start from.
    int lengths = -1;
    Listen<void(int)>(all, "SampleLength", [&](int f) { lengths = f; });
    SetPath(kSlot1, WriteSine(mFolder + "one.wav", 3000, 1));
    ASSERT_TRUE(WaitFor([&] { return lengths != -1; }));
    EXPECT_EQ(lengths, 0) << "no record has the index -1";
    EXPECT_TRUE(all.GetOutlines()[0].empty());
    // Moving to a slot that is already loaded answers at once, with no new read and no pumping. A
    // negative slot, as below, matches no record and reports 0.
    all.ListenSlot(0);
    EXPECT_EQ(lengths, 3000) << "moved to slot 0";
    EXPECT_FALSE(all.GetOutlines()[0].empty());
    all.ListenSlot(-5);
    EXPECT_EQ(lengths, 0);
}

TEST_F(SampleViews, AShortFileIsRefusedWithTheLengthMessage)
{
    const std::string path = WriteSine(mFolder + "short.wav", 20, 1);
    // 20 frames at 44100 Hz last about 0.45 ms, which is under the limit of 1 ms.
    const JVL::SampleReadResult result = JVL::ReadSampleFile(path, 60000, 1);
    EXPECT_FALSE(result.mOk);
    EXPECT_EQ(result.mError, path + " length is less than 1ms.");
    // The limit is in milliseconds: 500 ms of 44100 frames a second leaves 22050 of the file's
    // 44100. A file that is too long is cut and not refused.
    const JVL::SampleReadResult capped = JVL::ReadSampleFile(WriteSine(mFolder + "long.wav", 44100, 1), 500, 1);
    EXPECT_EQ(capped.mAudio.mFrames, 22050) << "max-duration caps the frames";
    const JVL::SampleReadResult missing = JVL::ReadSampleFile(mFolder + "none.wav", 60000, 1);
    EXPECT_EQ(missing.mError, "An error occured when trying to load the sample " + mFolder +
                                  "none.wav. The file may be missing or is not a valid audio file.");
    // The path is read as UTF-8 and opened as a wide path: other names read,
    // bytes that are not UTF-8 end the read with the conversion's error.
    const std::string accented = WriteSine(mFolder + "Caf\xC3\xA9 \xE2\x99\xAA.wav", 44100, 1);
    EXPECT_TRUE(JVL::ReadSampleFile(accented, 60000, 1).mOk);
    // The byte 0xFF does not occur in UTF-8 text, so the conversion fails before any file is
    // looked for. The file does not exist either, but the message is that of the conversion and
    // not the one for a missing file.
    const std::string notUtf8 = mFolder + "bad\xFF.wav";
    EXPECT_EQ(JVL::ReadSampleFile(notUtf8, 60000, 1).mError,
              "The following error occured when trying to load the sample " + notUtf8 + ": bad conversion");
}

TEST_F(SampleViews, SamplePathTitlesCountFromOneInOrder)
{
    UI::ParametersAttributes attributes;
    attributes.mIds = {7, 8, 9};
    attributes.mTitles = {"sample-path-2", "sample-path-1", "sample-path-2"};
    // Slot 1 gets id 8 and slot 2 gets id 7, in the order of the numbers in the titles and not of
    // the list. Id 9 repeats "sample-path-2" and is passed over.
    EXPECT_EQ(MultiSampleMemory::InitFromXml(attributes), (std::vector<std::uint32_t>{8, 7}))
        << "sample-path-2 names the parameter it was first given to";
    // The numbers must run on from 1. Here there is no "sample-path-1", so the whole set is
    // refused instead of leaving a gap.
    attributes.mTitles = {"sample-path-2", "other", "sample-path-3"};
    EXPECT_THROW(MultiSampleMemory::InitFromXml(attributes), Veloran::CException);
    // Parameter 2 is kStart, an ordinary value without data, so it cannot hold a path.
    EXPECT_FALSE(Build("", R"(<multi_sample_memory title="M" memory-index="1">
      <multiple_params param="2" title="sample-path-1"/></multi_sample_memory>)"));
    EXPECT_NE(mBuilder.GetLastError().find("MultiSampleMemory : sample path parameters should all be data."),
              std::string::npos)
        << mBuilder.GetLastError();
}

TEST_F(SampleViews, AMemoryDestroyedBeforeItsViewsLeavesThemEmpty)
{
    std::unique_ptr<MemoryBuilder> own = BuildOwn(
        R"(<sampleviewer title="One" x="0" y="0" w="400" h="100" memory-index="1" listen-slot="0"/>)", kMemory);
    auto& view = dynamic_cast<SampleViewer&>(*own->FindComponent("One"));
    SetPath(kSlot1, WriteSine(mFolder + "one.wav", 3000, 1));
    ASSERT_TRUE(WaitFor([&] { return !view.GetOutlines()[0].empty(); }));
    // The view is taken out of the root and is owned by this test from here on, so destroying the
    // builder takes the memory away and leaves the view.
    std::unique_ptr<UI::SmartComponent> detached(mRoot.TakeSmartChild("One"));
    ASSERT_EQ(detached.get(), &view);
    EXPECT_NE(view.mMemory, nullptr);
    // The memory has slots 0 and 1. Slot 7 is accepted without an error and the outline becomes
    // empty.
    view.ListenSlot(7);
    EXPECT_EQ(view.GetOutlines()[0].size(), 0u) << "a slot the memory does not have shows nothing";
    own.reset();
    // The memory has to clear the pointer of each view still listening, as the view's own
    // destructor, run last here, would otherwise work with a memory that is gone.
    EXPECT_EQ(view.mMemory, nullptr) << "the memory cleared the pointer";
    EXPECT_TRUE(view.GetOutlines()[0].empty());
    detached.reset();
}

// Each view tells its followers the window it shows from its next drawing
// after it was built or given a new sample, once; a window set from outside
// is not told back.
TEST_F(SampleViews, TheNextDrawingTellsTheFollowersTheWindowOnce)
{
    ASSERT_TRUE(Build(R"(<samplewaveformviewer title="Wave" x="0" y="0" w="400" h="100" param="1"/>
      <sampleviewer title="Slot" x="0" y="100" w="400" h="100" memory-index="1" listen-slot="0"/>)",
                      kMemory))
        << mBuilder.GetLastError();
    auto& wave = Find<SampleWaveformViewer>("Wave");
    auto& slot = Find<SampleViewer>("Slot");
    using Window = std::pair<double, double>;
    // A window is a length and a start, both as shares of the sample, so {1.0, 0.0} is the whole
    // of it.
    std::vector<Window> waveHeard, slotHeard;
    Listen<void(double, double)>(wave, "ZoomChanged", [&](double l, double s) { waveHeard.emplace_back(l, s); });
    Listen<void(double, double)>(slot, "ZoomChanged", [&](double l, double s) { slotHeard.emplace_back(l, s); });
    // Everything posted before this has been delivered once it ran.
    const auto settle = [] {
        // The flag is shared with the posted function, which may still run after a wait that gave
        // up, when a local flag would no longer exist.
        auto ran = std::make_shared<bool>(false);
        juce::MessageManager::callAsync([ran] { *ran = true; });
        return WaitFor([ran] { return *ran; });
    };
    // Drawing posts the news instead of sending it on the spot, so a drawing has to be followed by
    // settle before the lists are compared. The root is not on the desktop, so the views are
    // painted by these snapshots alone.
    const auto draw = [&] {
        GraphicsTest::Snapshot(wave);
        GraphicsTest::Snapshot(slot);
        return settle();
    };
    EXPECT_TRUE(Inside(wave).IsZoomDue());
    EXPECT_TRUE(Inside(slot).IsZoomDue());
    ASSERT_TRUE(draw());
    EXPECT_EQ(waveHeard, (std::vector<Window>{{1.0, 0.0}})) << "the first drawing of an empty view";
    EXPECT_EQ(slotHeard, (std::vector<Window>{{1.0, 0.0}}));
    ASSERT_TRUE(draw());
    EXPECT_EQ(waveHeard.size(), 1u) << "once";
    EXPECT_EQ(slotHeard.size(), 1u);

    // The due message has been used up by the first drawing, so this new window produces none,
    // even though it is drawn.
    wave.NewZoom(0.5, 0.25);
    slot.NewZoom(0.5, 0.25);
    ASSERT_TRUE(draw());
    EXPECT_EQ(waveHeard.size(), 1u) << "a window from outside is not told back";
    EXPECT_EQ(slotHeard.size(), 1u);

    const std::string path = WriteSine(mFolder + "zoom.wav", 3000, 1);
    SetPath(kPath, path);
    SetPath(kSlot1, path);
    ASSERT_TRUE(WaitFor([&] { return Inside(wave).HasSamples() && !slot.GetOutlines()[0].empty(); }));
    // The second entry came with the sample itself, before any drawing.
    EXPECT_EQ(waveHeard, (std::vector<Window>{{1.0, 0.0}, {1.0, 0.0}})) << "a new sample shows all of it at once";
    EXPECT_EQ(slotHeard, (std::vector<Window>{{1.0, 0.0}, {1.0, 0.0}}));
    // The new sample has made a message due again. Setting a window before the drawing shows that
    // the message carries the window in force when drawing, 0.5 and 0.25. With the first drawing
    // and the sample's own message this makes three.
    wave.NewZoom(0.5, 0.25);
    slot.NewZoom(0.5, 0.25);
    ASSERT_TRUE(draw());
    EXPECT_EQ(waveHeard.back(), Window(0.5, 0.25)) << "and its next drawing the window it drew";
    EXPECT_EQ(slotHeard.back(), Window(0.5, 0.25));
    EXPECT_EQ(waveHeard.size(), 3u);
    EXPECT_EQ(slotHeard.size(), 3u);
}

// A view of its own margins lays its outlines out inside them.
TEST_F(SampleViews, TheOutlinesLieInsideTheMarginsTheViewGives)
{
    ASSERT_TRUE(
        Build(R"(<sampleviewer title="Slot" x="0" y="0" w="400" h="100" memory-index="1" listen-slot="0"/>)", kMemory))
        << mBuilder.GetLastError();
    auto* memory =
        dynamic_cast<MultiSampleMemory*>(Inside<UI::UIBuilder>(mBuilder).GetMultiSampleMemories().at(0).get());
    ASSERT_NE(memory, nullptr);
    // The layout asks GetMargins, a virtual method, for the space to leave free. The override also
    // records the size it was asked for, to show that this is the view's full size.
    struct WideMargins : SampleViewer
    {
        using SampleViewer::SampleViewer;
        void GetMargins(int width, int height, float& horizontal, float& vertical) override
        {
            asked = {width, height};
            horizontal = 20.0f;
            vertical = 25.0f;
        }
        std::pair<int, int> asked;
    };
    // Listens to slot 0 like the view from the XML, so one file serves both. As a local it is
    // destroyed before the fixture's builder and hence before the memory it points to.
    WideMargins own("Own", memory, 0);
    own.setSize(400, 100);
    auto& plain = Find<SampleViewer>("Slot");
    SetPath(kSlot1, WriteSine(mFolder + "margins.wav", 3000, 1));
    ASSERT_TRUE(WaitFor([&] { return !plain.GetOutlines()[0].empty(); }));
    EXPECT_EQ(own.asked, std::make_pair(400, 100));
    const auto& mine = own.GetOutlines()[0];
    const auto& theirs = plain.GetOutlines()[0];
    // 400 - 2 x 20 = 360 columns with 2 points each make 720. The view from the XML uses its full
    // width, 2 x 400 = 800, and starts at x 0.
    ASSERT_EQ(mine.size(), 720u) << "a column per pixel between the side margins, twice";
    ASSERT_EQ(theirs.size(), 800u);
    EXPECT_FLOAT_EQ(mine.front().x, 20.0f);
    EXPECT_FLOAT_EQ(theirs.front().x, 0.0f);
    // y grows downwards, so the largest y is the lowest point of the outline on screen. With 25
    // pixels kept free below it may reach 100 - 25 = 75, while the plain view, with a margin of 5,
    // may go to 95.
    float highest = 0.0f, plainHighest = 0.0f;
    for (const auto& p : mine)
        highest = std::max(highest, p.y);
    for (const auto& p : theirs)
        plainHighest = std::max(plainHighest, p.y);
    EXPECT_LE(highest, 75.0f + 0.01f) << "half of the height between the margins above the centre";
    EXPECT_GT(plainHighest, 80.0f) << "the view's own margins are 5 % of the height";
}

// ---- Computed oscillator waveform ------------------------------------------------------------

TEST_F(SampleViews, TheWaveformDisplayFollowsItsShapeAndPhase)
{
    ASSERT_TRUE(Build(R"(<waveformdisplay title="Osc" x="0" y="0" w="200" h="80">
      <multiple_params param="20" title="WaveForm"/><multiple_params param="21" title="Phase"/></waveformdisplay>)"))
        << mBuilder.GetLastError();
    auto& display = Find<WaveformDisplay>("Osc");
    // The results fit the value times 4, rounded down: 0.9 x 4 = 3.6 gives shape 3, where rounding
    // to the nearest would give 4. The last shape is reached at 1.0 alone.
    const std::pair<float, int> shapes[] = {{0.0f, 0}, {0.25f, 1}, {0.5f, 2}, {0.9f, 3}, {1.0f, 4}};
    for (const auto& [value, shape] : shapes)
    {
        generator.HostSets(kWave, value);
        EXPECT_EQ(Inside(display).GetWaveShape(), shape) << value;
    }
    float v = 0.0f;
    ASSERT_TRUE(WaveformDisplay::ShapeValue(WaveformDisplay::kSine, 0.25f, true, v));
    EXPECT_NEAR(v, 1.0f, 1e-5f) << "a quarter cycle on: the maximum";
    ASSERT_TRUE(WaveformDisplay::ShapeValue(WaveformDisplay::kSine, 0.25f, false, v));
    EXPECT_NEAR(v, -1.0f, 1e-5f) << "not centred: mirrored";
    // The shapes are numbered 0 to 4, so 5 is unknown and is answered with false instead of a
    // value. The constructor below throws because it gets three ids for two titles.
    EXPECT_FALSE(WaveformDisplay::ShapeValue(5, 0.0f, true, v));
    EXPECT_THROW(WaveformDisplay("W", &generator, {20, 21, 22}, {"WaveForm", "Phase"}), std::runtime_error);
}

TEST_F(SampleViews, MarkerLinesAreAtLeastOneDevicePixelWide)
{
    ASSERT_TRUE(Build(R"(<samplemarker title="Markers" x="0" y="0" w="400" h="100" sample-marker-color="FFFFC040">
        <multiple_params param="2" title="Sample Start"/><multiple_params param="3" title="Sample End"/>
        <multiple_params param="4" title="Loop Start"/><multiple_params param="5" title="Loop End"/></samplemarker>)"))
        << mBuilder.GetLastError();
    auto& markers = Find<SampleMarker>("Markers");
    // Remembered so that the view gets its own context back. The one in the loop is a local and
    // must not stay attached after its round.
    UI::ViewContext* const built = markers.mViewContext;
    struct Case
    {
        float mScale;
        float mRenderScale;
        float mWidth;
    };
    // The width is the larger of 2 x scale and 1 / render scale. For 0.25 and 0.5 that is 2
    // against 0.5, so 2, which is one device pixel at that render scale. For 1 and 2 it is 2
    // against 0.5, and the line keeps its ordinary width.
    for (const Case& c :
         {Case{0.25f, 2.0f, 0.5f}, Case{0.25f, 0.5f, 2.0f}, Case{1.0f, 2.0f, 2.0f}, Case{0.1f, 1.0f, 1.0f}})
    {
        UI::ViewContext context;
        context.mScale = c.mScale;
        context.mRenderScale = c.mRenderScale;
        markers.mViewContext = &context;
        const auto shapes = markers.BuildDrawing();
        // Put back before the checks, since a failing ASSERT_TRUE leaves the test at once and
        // would otherwise leave the view pointing to a dead context.
        markers.mViewContext = built;
        // The start marker's line: the rectangle drawn just before its triangle.
        const auto triangle = std::find_if(shapes.begin(), shapes.end(), [](const auto& s) { return s.mTriangle; });
        // std::prev needs an element before the triangle, so a triangle in first place is refused
        // as well as a missing one. Index 2 of the rectangle's points is its width.
        ASSERT_TRUE(triangle != shapes.begin() && triangle != shapes.end());
        EXPECT_FLOAT_EQ(std::prev(triangle)->mPoints[2], c.mWidth)
            << "scale " << c.mScale << ", render scale " << c.mRenderScale;
    }
}

// ---- The family's picture ---------------------------------------------------------------------

TEST_F(SampleViews, ThePictureOfTheFamily)
{
    ASSERT_TRUE(Build(std::string(R"(<samplewaveformviewer title="Wave" x="0" y="0" w="400" h="100" param="1"
        curve-color="FFE8F0FF" glow-color="FF40A0FF"/>)") +
                          R"(<samplemarker title="Markers" x="0" y="0" w="400" h="100" sample-marker-color="FFFFC040"
        loop-marker-color="FF40FFA0" loop-fill-color="3040FFA0" with-bottom-line="1">
        <multiple_params param="2" title="Sample Start"/><multiple_params param="3" title="Sample End"/>
        <multiple_params param="4" title="Loop Start"/><multiple_params param="5" title="Loop End"/>
        <multiple_params param="6" title="Loop Active"/></samplemarker>
      <sampleviewer title="Slot" x="0" y="110" w="400" h="90" memory-index="1" listen-slot="0" curve-color="FF80C0FF"/>
      <waveformdisplay title="Osc" x="0" y="210" w="400" h="90" wave-color="FFFF8040" axis-color="FF606060">
        <multiple_params param="20" title="WaveForm"/><multiple_params param="21" title="Phase"/></waveformdisplay>)",
                      kMemory))
        << mBuilder.GetLastError();
    // The markers are laid over the file's waveform, in the same rectangle. The values are changed
    // after the build, so they have to be sent through HostSets to reach the view.
    generator.mParams[kStart].mValue = 0.1f;
    generator.mParams[kEnd].mValue = 0.9f;
    for (std::uint32_t id : {kStart, kEnd, kLoopStart, kLoopEnd, kLoopActive})
        generator.HostSets(id, generator.mParams[id].mValue);
    generator.HostSets(kWave, 0.25f);
    generator.HostSets(kPhase, 0.1f);
    auto& viewer = Find<SampleWaveformViewer>("Wave");
    SetPath(kPath, WriteSine(mFolder + "picture.wav", 44100, 1));
    SetPath(kSlot1, WriteSine(mFolder + "slot.wav", 22050, 2, 44100, 400.0, true));
    // Both files are read in the background, and the waveform grows in by animation. The picture
    // is the same from run to run only when the two samples are in and the animation has ended, so
    // these waits come before the comparison.
    ASSERT_TRUE(WaitFor([&] { return Inside(viewer).HasSamples() && Inside(viewer).GetAnimationFactor() == 1.0f; }));
    auto* memory =
        dynamic_cast<MultiSampleMemory*>(Inside<UI::UIBuilder>(mBuilder).GetMultiSampleMemories().at(0).get());
    ASSERT_TRUE(WaitFor([&] { return memory->GetSample(0)->mFrames == 22050; }));
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "samples"));
}
