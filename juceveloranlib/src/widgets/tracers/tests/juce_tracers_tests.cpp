// The tracers built from GUI XML by the real builder over the in-memory
// instrument: the feedback tracer's compressed history, vertices and batches,
// the stream tracer's columns over a test stream, the circular bands' curves;
// the slots, the mouse (which edits nothing), and errors as texts.

#include "basictools/CSingleton.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLContextHolder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/meters/tests/MeterTestSupport.h"
#include "juceveloranlib/src/widgets/meters/tests/SampleStreamTable.h"
#include "juceveloranlib/src/widgets/tracers/CircularBandsViewer.h"
#include "juceveloranlib/src/widgets/tracers/FeedbackTracer.h"
#include "juceveloranlib/src/widgets/tracers/StreamFeedbackTracer.h"
#include "juceveloranlib/src/widgets/tracers/TracersFactory.h"
#include "juceveloranlib/src/widgets/tracers/tests/Inside.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numeric>

using namespace ViewsTest;
using JVL::CircularBandsViewer;
using JVL::FeedbackTracer;
using JVL::StreamFeedbackTracer;
using Veloran::Inside;

namespace
{
constexpr float kPi = 3.14159265f;
// The XML texts below spell these ids as literals (param="1", "20", "21"), so a change here has to
// be made there too.
constexpr std::uint32_t kData = 1;
constexpr std::uint32_t kFirstBand = 10;
constexpr std::uint32_t kAudio = 20;
constexpr std::uint32_t kValue = 21;

// Each value is computed from its index instead of being added up, so rounding does not
// accumulate: Ramp(22, 0.01f, 0.98f) runs from 0.98 to 1.19.
std::vector<float> Ramp(std::size_t count, float step, float from = 0.0f)
{
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = from + step * static_cast<float>(i);
    return values;
}

// The floats' bytes in the machine's own order, which is how the tracer's float blocks are
// decoded.
std::vector<std::uint8_t> FloatBlock(const std::vector<float>& values)
{
    std::vector<std::uint8_t> block(values.size() * sizeof(float));
    std::memcpy(block.data(), values.data(), block.size());
    return block;
}

// The samples a history covers: segment lengths count samples, and the starting point adds 0.
float TotalLength(const FeedbackTracer::History& history)
{
    float total = 0.0f;
    for (const FeedbackTracer::Segment& s : history.GetSegments())
        total += s.mLength;
    return total;
}

// Each test gets its own parameters, stream table, root view and builder. The usual order is to
// fill in parameter data, Build, Find the widget, then drive it through SetData, CallSlot or its
// public methods. Show is needed just where a real window matters.
struct Tracers : testing::Test
{
    Tracers()
    {
        mFolder = GraphicsTest::ScratchFolder();
        // The 64 is the data size that a byte tracer without feedback-history-size takes as its
        // history size.
        generator.mParams[kData] = MakeParam("Modulator feedback", 0.0f, 0.0f, 0, 64);
        for (std::uint32_t j = 0; j < 6; ++j)
            generator.mParams[kFirstBand + j] = MakeParam("Band level " + std::to_string(j), 0.0f, 0.0f);
        for (const std::uint32_t id : {kAudio, kValue})
        {
            generator.mParams[id] = MakeParam("Stream " + std::to_string(id), 0.0f, 0.0f, 0, 8);
            // Marks the parameter as a stream, which the stream tracer demands of the parameters
            // connected to it.
            generator.mParams[id].mStream = true;
        }
        // Has no stream flag, so the bad XML test can connect it to an audio stream and expect a
        // refusal. It has no data size either, which leaves the idle tracer without a history.
        generator.mParams[2] = MakeParam("Plain value", 0.0f, 0.0f);
    }
    ~Tracers() override
    {
        // Tests that never called Show have no native window to remove.
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        // The widgets go first, while the builder, the streams and the generator they were built
        // from still exist.
        mRoot.ClearSmartChildren();
    }
    bool Build(const std::string& components)
    {
        // Build may run several times in one test, so the widgets of the last run are removed
        // before their builder is replaced.
        mRoot.ClearSmartChildren();
        mBuilder = std::make_unique<MemoryBuilder>(&mRoot, generator);
        mBuilder->AddWidgetFactoryRows(JVL::GetTracersFactoryRows());
        // Has to be set before BuildUI, because the stream tracer receives its stream source in
        // its constructor.
        mBuilder->GetBuildContext().mSampleStreams = &mStreams;
        const std::string path = mFolder + "tracers.xml";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before BuildUI reads it.
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"600\" h=\"200\" bg-color=\"FF15181D\">" << components
            << "</components></rootnode>";
        const bool built = mBuilder->BuildUI(path);
        mRoot.setSize(600, 200);
        return built;
    }
    // Throws when the name is unknown or the widget has another type, so the test fails with a
    // message instead of using a null pointer.
    template <class T>
    T& Find(const std::string& name)
    {
        auto* found = dynamic_cast<T*>(mBuilder->FindComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no " + name);
        return *found;
    }
    void Show()
    {
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        Pump(5000, [this] { return mRoot.isShowing(); });
        // A failed ASSERT leaves just this helper; the calling test goes on after Show().
        ASSERT_TRUE(mRoot.isShowing());
    }
    void SetData(std::uint32_t id, std::vector<std::uint8_t> data)
    {
        // The block is stored before HostSets announces the change, so a view that reacts at once
        // finds the new data.
        generator.mParams[id].mData = std::move(data);
        generator.HostSets(id, 0.0f);
    }
    // Function has to be the slot's exact signature: any_cast does not convert and throws
    // boost::bad_any_cast for any other std::function type.
    template <class Function, class... Args>
    static void CallSlot(UI::SmartComponent& owner, const std::string& name, Args... args)
    {
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(owner.GetSlot(name, entry)) << name;
        boost::any_cast<std::function<Function>>(entry.mValue)(args...);
    }
    // The number in the title and the parameter id move apart when first is not 0: Bands(4, 1)
    // names Band1 to Band4 but still uses parameters 10 to 13.
    static std::string Bands(int count, int first = 0)
    {
        std::string xml;
        for (int j = 0; j < count; ++j)
            xml += "<multiple_params title=\"Band" + std::to_string(first + j) + "\" param=\"" +
                   std::to_string(kFirstBand + j) + "\"/>";
        return xml;
    }

    // Members are destroyed from the last to the first, so the generator and the streams outlive
    // the root view and the builder.
    MemoryGenerator generator;
    MeterTest::SampleStreamTable mStreams;
    UI::ViewComp mRoot;
    std::unique_ptr<MemoryBuilder> mBuilder;
    std::string mFolder;
};

// 1000 samples over 400 pixels; the thickness stays at 2 because it is not relative to the width.
const char* const kTracer = R"(<feedbacktracer title="Tracer" x="0" y="0" w="400" h="100" param="1"
    feedback-history-size="1000" graduation-color="FF808080" line-thickness="2"
    line-thickness-relative-to-width="0"/>)";

// A std::string, since several tests copy it and use find and replace to move the widget or to
// insert attributes before "bipolar". With the 3 seconds shown by default, 48000 Hz gives 240
// samples for each of the 600 columns.
const std::string kStreamTracer = R"(<streamfeedbacktracer title="Streams" x="0" y="0" w="600" h="100"
    nb-audio-streams="1" nb-val-streams="1" bipolar="1">
    <multiple_params title="AudioStream0" param="20"/><multiple_params title="ValStream0" param="21"/>
    </streamfeedbacktracer>)";
} // namespace

// ---- Feedback tracer: the history ---------------------------------------------------------------

TEST(FeedbackHistory, ARampCollapsesIntoSegmentsOfEightSamples)
{
    FeedbackTracer::History history;
    history.SetSize(1000);
    // 34 samples from 0.00 to 0.33: the first one, four runs of eight and one left over.
    EXPECT_TRUE(history.Append(Ramp(1 + 1 + 8 * 4, 0.01f)));
    const auto& segments = history.GetSegments();
    // The starting point, the first sample, then 8 samples per segment.
    std::vector<float> lengths;
    for (const auto& s : segments)
        lengths.push_back(s.mLength);
    EXPECT_EQ(lengths, (std::vector<float>{0.0f, 1.0f, 8.0f, 8.0f, 8.0f, 8.0f, 1.0f}));
    EXPECT_FLOAT_EQ(segments.back().mValue, 0.33f);
    EXPECT_EQ(history.GetReceived(), 34u);
    EXPECT_FLOAT_EQ(TotalLength(history), 34.0f);
}

TEST(FeedbackHistory, ASampleThatBreaksTheSlopeByMoreThanEightPercentStartsASegment)
{
    struct Case
    {
        float mLastStep;
        // Three are the starting point, the first sample and one segment holding the ramp; a
        // fourth means that the last step broke away.
        std::size_t mSegments;
    };
    // Steps of 0.01 for 5 samples, then one more step: 8 % of 0.01 is 0.0008, plus 0.001.
    // The mean slope since the segment's start decides: (0.04 + step) / 5 against 0.01 +- 0.0018.
    for (const Case& c : {Case{0.01f, 3}, Case{0.0175f, 3}, Case{0.0205f, 4}, Case{0.0f, 4}})
    {
        FeedbackTracer::History history;
        history.SetSize(1000);
        std::vector<float> values = Ramp(6, 0.01f);
        // Traced against the limits 0.0082 and 0.0118: a step of 0.0175 gives a mean of 0.0115 and
        // stays, 0.0205 gives 0.0121 and breaks, and 0 gives 0.0080 and breaks.
        values.push_back(values.back() + c.mLastStep);
        history.Append(values);
        EXPECT_EQ(history.GetSegments().size(), c.mSegments) << c.mLastStep;
    }
}

TEST(FeedbackHistory, MoreSamplesThanTheSizeKeepExactlyTheSizeCutAtAnInterpolatedPoint)
{
    FeedbackTracer::History history;
    history.SetSize(100);
    history.Append(Ramp(98, 0.01f));
    // Goes on where the first block ended at 0.97, so the ramp has no jump. The two blocks make
    // 120 samples, 20 more than the size.
    history.Append(Ramp(22, 0.01f, 0.98f));
    EXPECT_EQ(history.GetReceived(), 100u);
    EXPECT_FLOAT_EQ(TotalLength(history), 100.0f);
    // The oldest 20 samples went: the starting point is the 20th value, 0.19,
    // interpolated inside the segment that held it.
    EXPECT_FLOAT_EQ(history.GetSegments().front().mLength, 0.0f);
    // The cut falls inside a segment and its value is interpolated, so it is compared with a
    // tolerance.
    EXPECT_NEAR(history.GetSegments().front().mValue, 0.19f, 1e-5f);
    EXPECT_NEAR(history.GetSegments().back().mValue, 1.19f, 1e-5f);
}

TEST(FeedbackHistory, AFullConstantHistoryRedrawsOnceThenStops)
{
    FeedbackTracer::History history;
    history.SetSize(64);
    std::vector<bool> redraws;
    // Two blocks of 32 fill the 64 samples; from the third on, each block replaces samples with
    // equal ones.
    for (int block = 0; block < 6; ++block)
        redraws.push_back(history.Append(std::vector<float>(32, 0.25f)));
    // Filling, full (flat for the first time), then flat at the same value.
    EXPECT_EQ(redraws, (std::vector<bool>{true, true, false, false, false, false}));
    EXPECT_FLOAT_EQ(Inside(history).GetFlatValue(), 0.25f);
    // Half of the history still holds 0.25 here, so it is no longer flat and has to be drawn.
    EXPECT_TRUE(history.Append(std::vector<float>(32, 0.5f))) << "a new value draws again";
}

TEST(FeedbackHistory, BlocksDecodeAsBytesOrFloats)
{
    // Bytes are scaled by 255, so 51 becomes 0.2.
    const std::vector<float> bytes = FeedbackTracer::DecodeBlock({0, 255, 51}, true);
    ASSERT_EQ(bytes.size(), 3u);
    EXPECT_FLOAT_EQ(bytes[0], 0.0f);
    EXPECT_FLOAT_EQ(bytes[1], 1.0f);
    EXPECT_FLOAT_EQ(bytes[2], 0.2f);
    std::vector<std::uint8_t> block = FloatBlock({0.5f, -1.0f});
    // Nine bytes now: two whole floats and one byte over.
    block.push_back(7); // a partial float is not read
    EXPECT_EQ(FeedbackTracer::DecodeBlock(block, false), (std::vector<float>{0.5f, -1.0f}));
}

// ---- Feedback tracer: geometry ------------------------------------------------------------------

TEST(FeedbackGeometry, APartlyFilledHistoryIsRightAligned)
{
    FeedbackTracer::History history;
    history.SetSize(1000);
    history.Append(std::vector<float>(250, 0.75f));
    const FeedbackTracer::Layout layout{400.0f, 100.0f, 2.0f, false};
    const std::vector<float> v = FeedbackTracer::BuildVertices(history, layout);
    // There are far fewer segments than this, so the array is filled up to a fixed minimum length.
    ASSERT_GE(v.size(), FeedbackTracer::kUniformFloats);
    const std::size_t n = history.GetSegments().size();
    EXPECT_FLOAT_EQ(v[0], 300.0f) << "floor((1000 - 250) / (1000 / 400))";
    // Each segment takes four floats: start x, start y, end x, end y. Index 4 * (n - 1) + 2 is
    // therefore the end x of the last one.
    EXPECT_FLOAT_EQ(v[4 * (n - 1) + 2], 400.0f) << "the newest sample at the right edge";
    // Unipolar: 0.5 at the bottom, 1 at the top, inside the thickness.
    EXPECT_FLOAT_EQ(v[1], 96.0f * 0.5f + 2.0f);
    EXPECT_FLOAT_EQ(FeedbackTracer::ValueToY(1.0f, layout), 98.0f);
    // Bipolar puts 0 at the bottom, where the thickness of 2 is kept free.
    EXPECT_FLOAT_EQ(FeedbackTracer::ValueToY(0.0f, {400.0f, 100.0f, 2.0f, true}), 2.0f);
    // Each segment starts where the last ended.
    for (std::size_t k = 1; k < n; ++k)
    {
        EXPECT_FLOAT_EQ(v[4 * k], v[4 * k - 2]);
        EXPECT_FLOAT_EQ(v[4 * k + 1], v[4 * k - 1]);
    }
    FeedbackTracer::History empty;
    EXPECT_TRUE(FeedbackTracer::BuildVertices(empty, layout).empty()) << "a size of 0 draws nothing";
}

TEST(FeedbackGeometry, AtMost1024SegmentsAreDrawnInOverlappingBatchesOf128)
{
    FeedbackTracer::History history;
    history.SetSize(4000);
    std::vector<float> zigzag(3000);
    for (std::size_t i = 0; i < zigzag.size(); ++i)
        zigzag[i] = (i % 2 == 0) ? 0.6f : 0.9f; // every sample breaks the slope
    history.Append(zigzag);
    // Checks the premise: without more segments than the limit, the exact size below would not
    // show that the list is cut.
    ASSERT_GT(history.GetSegments().size(), 1024u);
    const float height = 40.0f;
    const std::vector<float> v = FeedbackTracer::BuildVertices(history, {800.0f, height, 1.0f, false});
    ASSERT_EQ(v.size(), 4 * 1024u);
    const auto batches = FeedbackTracer::SplitBatches(v, 1024, height);
    ASSERT_FALSE(batches.empty());
    EXPECT_EQ(batches.front().mFirst, 0u);
    // Follows the segment that the next batch must start with, so a gap or a repeated segment
    // between two batches fails.
    std::size_t next = 0;
    for (std::size_t b = 0; b < batches.size(); ++b)
    {
        const auto& batch = batches[b];
        EXPECT_EQ(batch.mFirst, next);
        // A batch sends mCount segments but its quad ends earlier, at mRight; the segments beyond
        // are sent again by the next batch. Here a segment is about 0.2 pixel wide, so 128 of them
        // span some 25.6 pixels, and a quarter of the height takes 10 of those away.
        EXPECT_LE(batch.mCount, 128u);
        // The segment whose end is the right edge: the next batch starts after it.
        const std::size_t last = b + 1 < batches.size() ? batches[b + 1].mFirst - 1 : batch.mFirst + batch.mCount - 1;
        EXPECT_GE(last, batch.mFirst) << b;
        EXPECT_LT(last, batch.mFirst + batch.mCount) << b;
        EXPECT_FLOAT_EQ(batch.mLeft, v[4 * batch.mFirst]);
        // The right edge is the end x of the last segment this batch is responsible for, not of
        // the last one it sends.
        EXPECT_FLOAT_EQ(batch.mRight, v[4 * last + 2]);
        if (b + 1 < batches.size())
        {
            // The uniform reaches at least a quarter of the height past the quad.
            const float sent = v[4 * (batch.mFirst + batch.mCount - 1) + 2];
            EXPECT_GE(sent - batch.mRight, height / 4.0f) << b;
            // Together with the line above this pins the choice: one segment further would leave
            // less than height / 4, so the quad is as wide as the overlap allows.
            EXPECT_LT(sent - v[4 * (last + 1) + 2], height / 4.0f) << b;
        }
        next = last + 1;
    }
    EXPECT_EQ(next, 1024u) << "every segment is drawn";
    // Nothing follows the last batch, so it needs no overlap and runs to the end of the list.
    EXPECT_EQ(batches.back().mCount, 1024u - batches.back().mFirst);
}

TEST(FeedbackGeometry, BatchesProgressWhenTheOverlapIsWiderThanABatch)
{
    // 300 segments of 0.1 pixel under a tall component: a batch is 12.8
    // pixels, less than a quarter of the height.
    std::vector<float> v;
    // Each segment starts where the one before ended, as in the arrays of BuildVertices.
    for (int k = 0; k < 300; ++k)
        v.insert(v.end(), {0.1f * k, 10.0f, 0.1f * (k + 1), 10.0f});
    // The overlap wanted is 400 / 4 = 100 pixels, which no segment of a batch can leave free. Each
    // step must still advance by one segment, or the split would never end.
    const auto batches = FeedbackTracer::SplitBatches(v, 300, 400.0f);
    // Each batch that more follow draws its first segment only, until the last 128.
    ASSERT_EQ(batches.size(), 300u - 128u + 1u);
    for (std::size_t b = 0; b + 1 < batches.size(); ++b)
    {
        EXPECT_EQ(batches[b].mFirst, b);
        EXPECT_FLOAT_EQ(batches[b].mRight, v[4 * b + 2]) << "its right edge is its first segment's end";
    }
    // 172 + 128 = 300: the first start from which the remaining segments fit into one batch.
    EXPECT_EQ(batches.back().mFirst, 172u);
    EXPECT_EQ(batches.back().mCount, 128u);
    EXPECT_FLOAT_EQ(batches.back().mRight, v[4 * 299 + 2]) << "the last batch ends with its own last segment";
}

// ---- Feedback tracer: the widget ------------------------------------------------------------------

TEST_F(Tracers, TheTracerAppendsEachBlockOfItsDataParameterAndItsSlotsAct)
{
    ASSERT_TRUE(Build(kTracer)) << mBuilder->GetLastError();
    auto& tracer = Find<FeedbackTracer>("Tracer");
    EXPECT_FLOAT_EQ(tracer.GetThickness(), 2.0f) << "the GUI scale, not the width";
    SetData(kData, FloatBlock(std::vector<float>(16, 0.75f)));
    // Sends the same contents again on purpose: each notification counts as 16 new samples, even
    // when the data has not changed.
    SetData(kData, FloatBlock(std::vector<float>(16, 0.75f)));
    EXPECT_EQ(Inside(tracer).GetHistory().GetReceived(), 32u);

    CallSlot<void(int)>(tracer, "ShowFeedback", 0);
    EXPECT_FALSE(Inside(tracer).IsShowingFeedback());
    EXPECT_EQ(Inside(tracer).GetHistory().GetReceived(), 0u) << "hiding empties the history";
    SetData(kData, FloatBlock(std::vector<float>(16, 0.75f)));
    EXPECT_EQ(Inside(tracer).GetHistory().GetReceived(), 0u) << "data arriving while hidden is ignored";
    // Showing again does not bring the old samples back, so the count below starts from 0.
    CallSlot<void(int)>(tracer, "ShowFeedback", 1);
    SetData(kData, FloatBlock(std::vector<float>(8, 0.75f)));
    EXPECT_EQ(Inside(tracer).GetHistory().GetReceived(), 8u);

    CallSlot<void(int)>(tracer, "SetBipolar", 1);
    EXPECT_TRUE(Inside(tracer).IsBipolar());
    // The argument 1 turns unipolar on, which clears the bipolar flag set just before.
    CallSlot<void(int)>(tracer, "SetUnipolar", 1);
    EXPECT_FALSE(Inside(tracer).IsBipolar());
    // The text is wrapped in std::string because CallSlot passes its arguments on as deduced, and
    // the signature must match the slot's.
    CallSlot<void(const std::string&)>(tracer, "SetFeedbackColor", std::string("FF00FF80"));
    EXPECT_EQ(Inside(tracer).GetFeedbackColour().getARGB(), 0xFF00FF80u);
    CallSlot<void(const std::string&)>(tracer, "SetFeedbackColor", std::string("not a colour"));
    EXPECT_EQ(Inside(tracer).GetFeedbackColour().getARGB(), 0x00FFFFFFu) << "a bad text is transparent, no throw";
}

TEST_F(Tracers, AResizeReachesTheRenderCopyWithoutNewData)
{
    ASSERT_TRUE(Build(R"(<feedbacktracer title="Tracer" x="0" y="0" w="200" h="50" param="1"
                            feedback-history-size="1000" line-thickness="0.01"/>)"))
        << mBuilder->GetLastError();
    auto& tracer = Find<FeedbackTracer>("Tracer");
    SetData(kData, FloatBlock(std::vector<float>(250, 0.5f)));
    const auto received = Inside(tracer).GetHistory().GetReceived();
    // The first segment starts where the 750 missing samples end.
    const struct
    {
        int mWidth;
        // 750 missing samples times width / 1000: 750 * 200 / 1000 = 150, and likewise 300 and 75.
        float mFirstX;
    } cases[] = {{200, 150.0f}, {400, 300.0f}, {100, 75.0f}};
    // The first case keeps the width from the XML, for which JUCE reports no resize, so it checks
    // the copy made when the data arrived. The other two rely on the resize alone.
    for (const auto& c : cases)
    {
        tracer.setSize(c.mWidth, 50);
        const auto [vertices, layout] = Inside(tracer).GetRenderCopy();
        ASSERT_FALSE(vertices.empty()) << c.mWidth;
        EXPECT_FLOAT_EQ(vertices[0], c.mFirstX) << c.mWidth;
        EXPECT_FLOAT_EQ(layout.mWidth, static_cast<float>(c.mWidth));
        EXPECT_FLOAT_EQ(layout.mThickness, tracer.GetThickness()) << "the thickness follows the width";
    }
    EXPECT_EQ(Inside(tracer).GetHistory().GetReceived(), received) << "a layout is not a new block";
}

TEST_F(Tracers, AByteTracerWithoutASizeTakesTheParametersDataSize)
{
    ASSERT_TRUE(Build(R"(<feedbacktracer title="Bytes" x="0" y="0" w="100" h="50" param="1"
                            feedback-data-type="byte"/>)"))
        << mBuilder->GetLastError();
    auto& tracer = Find<FeedbackTracer>("Bytes");
    EXPECT_EQ(Inside(tracer).GetHistory().GetSize(), 64u);
    // 80 bytes are more than the 64 of the history, so the count stops at its size.
    SetData(kData, std::vector<std::uint8_t>(80, 255));
    EXPECT_EQ(Inside(tracer).GetHistory().GetReceived(), 64u);
    EXPECT_FLOAT_EQ(Inside(tracer).GetHistory().GetSegments().back().mValue, 1.0f);
    // The flat value is set because the history is full and holds one value throughout.
    EXPECT_FLOAT_EQ(Inside(Inside(tracer).GetHistory()).GetFlatValue(), 1.0f);
}

TEST_F(Tracers, ATracerWithoutAHistorySizeStaysIdle)
{
    ASSERT_TRUE(Build(R"(<feedbacktracer title="Idle" x="0" y="0" w="100" h="50" param="2"/>)"))
        << mBuilder->GetLastError();
    auto& tracer = Find<FeedbackTracer>("Idle");
    // A block does arrive, so the count of 0 below comes from the missing size and not from
    // missing data.
    generator.mParams[2].mData = FloatBlock({0.5f});
    generator.HostSets(2, 0.0f);
    EXPECT_EQ(Inside(tracer).GetHistory().GetReceived(), 0u);
    juce::Image image(juce::Image::ARGB, 100, 50, true);
    juce::Graphics g(image);
    tracer.paintEntireComponent(g, true); // no division by a size of 0
}

// ---- Circular bands viewer ----------------------------------------------------------------------

TEST(CircularBands, FourBandsSitHalfABandOffTheAxes)
{
    // The step is pi / 2 and the first band starts half a step in, so no band lies straight up,
    // down or to a side.
    const std::vector<float> angles = CircularBandsViewer::BandAngles(4);
    ASSERT_EQ(angles.size(), 4u);
    for (std::size_t j = 0; j < 4; ++j)
        EXPECT_NEAR(angles[j], kPi / 4.0f + static_cast<float>(j) * kPi / 2.0f, 1e-6f);
}

TEST(CircularBands, EqualValuesGiveACircleBetweenTheInnerAndOuterRadius)
{
    struct Case
    {
        // For M = 200 the radius runs from 7 (0.035 * M) to 92 (0.46 * M), and 0.5 gives their
        // mean, 49.5.
        float mValue;
        float mRadius; // of M = 200
        // A mean of 0.5 gives 0.875, which is 1 - 0.5 cubed; times 255 that is 223.1, hence the
        // alpha of 223.
        float mLevel;
        juce::uint8 mOutlineAlpha;
    };
    const std::vector<float> angles = CircularBandsViewer::BandAngles(8);
    for (const Case& c : {Case{0.0f, 7.0f, 0.0f, 0}, Case{1.0f, 92.0f, 1.0f, 255}, Case{0.5f, 49.5f, 0.875f, 223}})
    {
        const std::vector<float> values(8, c.mValue);
        // The area is wider than it is high: M is the smaller side, and the centre lies at (150,
        // 100).
        const auto shape = CircularBandsViewer::BuildShape(values, angles, 300.0f, 200.0f, 1.0f);
        ASSERT_EQ(shape.mSegments.size(), 8u);
        // 20 points for each of the 8 curve segments, and one more to close the outline.
        ASSERT_EQ(shape.mOutline.size(), 8u * 20u + 1u);
        // Cubic curves only approximate a circle, so the tolerance grows with the radius.
        for (const auto& p : shape.mOutline)
            EXPECT_NEAR(p.getDistanceFrom({150.0f, 100.0f}), c.mRadius, c.mRadius * 0.002f + 1e-4f) << c.mValue;
        EXPECT_FLOAT_EQ(shape.mLevel, c.mLevel);
        EXPECT_EQ(CircularBandsViewer::AlphaOf(shape.mLevel), c.mOutlineAlpha);
        EXPECT_FALSE(shape.mStrip.empty());
    }
}

TEST(CircularBands, AlternateValuesReachOutAtTheirBandsAngles)
{
    const std::vector<float> values = {1.0f, 0.0f, 1.0f, 0.0f};
    // A segment holds four points: start, two handles and end.
    const auto segments = CircularBandsViewer::BuildSegments(values, CircularBandsViewer::BandAngles(4), 200, 200);
    ASSERT_EQ(segments.size(), 4u);
    // Band 0 at pi/4: (sin, -cos) with y upwards, at 0.46 * 200.
    const float r = 92.0f;
    EXPECT_NEAR(segments[0][0].x, 100.0f + std::sin(kPi / 4.0f) * r, 1e-3f);
    EXPECT_NEAR(segments[0][0].y, 100.0f - std::cos(kPi / 4.0f) * r, 1e-3f);
    EXPECT_NEAR(segments[2][0].getDistanceFrom({100.0f, 100.0f}), r, 1e-3f) << "band 2 at 5 pi / 4";
    EXPECT_NEAR(segments[1][0].getDistanceFrom({100.0f, 100.0f}), 7.0f, 1e-3f);
    // Each segment ends where the next starts; the last closes back on band 0.
    for (std::size_t j = 0; j < 4; ++j)
        EXPECT_EQ(segments[j][3], segments[(j + 1) % 4][0]);
    // The handles are perpendicular to the radius: h = r * 4/3 tan(pi / 8).
    const juce::Point<float> handle = segments[0][1] - segments[0][0];
    const juce::Point<float> radius = segments[0][0] - juce::Point<float>(100.0f, 100.0f);
    EXPECT_NEAR(handle.x * radius.x + handle.y * radius.y, 0.0f, 1e-2f);
    // For a quarter turn the factor is about 0.5523, so the handle is about 50.8 long at r = 92.
    EXPECT_NEAR(handle.getDistanceFromOrigin(), r * 4.0f / 3.0f * std::tan(kPi / 8.0f), 1e-3f);
}

TEST(CircularBands, EasingAndAlpha)
{
    // Below one half the curve is 4 * x cubed, so 0.25 gives 0.0625; the upper half mirrors it, so
    // 0.75 gives 1 - 0.0625.
    const std::pair<float, float> ease[] = {
        {0.0f, 0.0f}, {0.25f, 0.0625f}, {0.5f, 0.5f}, {0.75f, 0.9375f}, {1.0f, 1.0f}};
    for (const auto& [x, y] : ease)
        EXPECT_FLOAT_EQ(CircularBandsViewer::EaseInOutCubic(x), y) << x;
    // Input is clamped to 0 .. 1 and the result rounded to the nearest step: 0.5 * 255 = 127.5
    // gives 128.
    const std::pair<float, int> alpha[] = {{-1.0f, 0}, {0.0f, 0}, {0.5f, 128}, {0.2f, 51}, {1.0f, 255}, {3.0f, 255}};
    for (const auto& [x, a] : alpha)
        EXPECT_EQ(CircularBandsViewer::AlphaOf(x), a) << x;
}

TEST_F(Tracers, ABandChangeOnlyMarksTheShapeWhichTheNextFrameRebuilds)
{
    ASSERT_TRUE(Build(R"(<circular-bands-view title="Blob" x="0" y="0" w="200" h="200" nb-bands="4"
                            curve-color="FF40C0FF">)" +
                      Bands(4) + "</circular-bands-view>"))
        << mBuilder->GetLastError();
    auto& blob = Find<CircularBandsViewer>("Blob");
    EXPECT_EQ(blob.mCurveColour.getARGB(), 0xFF40C0FFu);
    juce::Image image(juce::Image::ARGB, 200, 200, true);
    juce::Graphics g(image);
    // Builds the first shape while all bands are 0, which gives the level that must survive the
    // changes below.
    blob.paintEntireComponent(g, true);
    const float before = Inside(blob).GetShape().mLevel;
    generator.HostSets(kFirstBand + 0, 1.0f);
    generator.HostSets(kFirstBand + 2, 1.0f);
    EXPECT_TRUE(Inside(blob).IsDirty());
    EXPECT_FLOAT_EQ(Inside(blob).GetShape().mLevel, before) << "not rebuilt before the frame";
    blob.paintEntireComponent(g, true);
    EXPECT_FALSE(Inside(blob).IsDirty());
    // A frame with nothing marked must keep the values and the shape.
    blob.paintEntireComponent(g, true);
    EXPECT_EQ(Inside(blob).GetValues(), (std::vector<float>{1.0f, 0.0f, 1.0f, 0.0f}));
    // Two bands of four at 1 have a mean of 0.5, the same level as eight equal bands at 0.5.
    EXPECT_FLOAT_EQ(Inside(blob).GetShape().mLevel, 0.875f);
}

// ---- Stream feedback tracer ---------------------------------------------------------------------

TEST(StreamColumns, SamplesPerColumnAndTheirValues)
{
    EXPECT_EQ(StreamFeedbackTracer::SamplesPerColumn(3.0f, 48000.0f, 600), 240u);
    // One sample over 600 columns truncates to 0, and the minimum of 1 applies.
    EXPECT_EQ(StreamFeedbackTracer::SamplesPerColumn(0.001f, 1000.0f, 600), 1u) << "fewer samples than columns";
    EXPECT_EQ(StreamFeedbackTracer::SamplesPerColumn(3.0f, 48000.0f, 0), 144000u) << "no width";

    boost::circular_buffer<float> history(8);
    // Four columns of two samples: (0.2, -0.4), (0.6, 0.8), (0.1, 0.3), (-0.2, -0.6).
    for (const float v : {0.2f, -0.4f, 0.6f, 0.8f, 0.1f, 0.3f, -0.2f, -0.6f})
        history.push_back(v);
    // Two samples per column: audio (min(lo, 0), max(hi, 0)), value the midrange.
    EXPECT_EQ(StreamFeedbackTracer::ColumnOf(history, 4, 0, true), std::make_pair(-0.4f, 0.2f));
    // Both samples are positive, so the low end is drawn down to 0 and the envelope always touches
    // the zero line.
    EXPECT_EQ(StreamFeedbackTracer::ColumnOf(history, 4, 1, true), std::make_pair(0.0f, 0.8f));
    // The midrange of -0.2 and -0.6.
    EXPECT_FLOAT_EQ(StreamFeedbackTracer::ColumnOf(history, 4, 3, false).first, -0.4f);
    // Fewer samples than columns: interpolated, exact on the samples.
    EXPECT_FLOAT_EQ(StreamFeedbackTracer::ColumnOf(history, 16, 4, false).first, 0.6f);
    // With 16 columns over 8 samples, column 5 lies at position 2.5, between 0.6 and 0.8. The
    // bound of 0.9 leaves room for a curve that overshoots the samples a little.
    const float between = StreamFeedbackTracer::ColumnOf(history, 16, 5, false).first;
    EXPECT_GT(between, 0.6f);
    EXPECT_LT(between, 0.9f);
}

TEST(StreamColumns, CurvesMapClampAndShiftTheirColumns)
{
    StreamFeedbackTracer::Stream audio;
    audio.mAudio = true;
    audio.mLineThickness = 2.0f;
    // Starts full, as the columns divide the history's present size: 40 samples over 10 columns
    // make 4 each.
    audio.mHistory = boost::circular_buffer<float>(40, 40, 0.0f);
    // Height 100, drawing height 90 and scale 1.5, so a line thickness of 2 becomes a band of 3.
    const StreamFeedbackTracer::Mapping bipolar{100.0f, 90.0f, 1.5f, true};
    StreamFeedbackTracer::BuildCurve(audio, 10, 10, bipolar);
    ASSERT_EQ(audio.mPoints.size(), 20u);
    // Silence: a band s * t thick at the centre.
    for (std::size_t i = 0; i < 10; ++i)
    {
        EXPECT_FLOAT_EQ(audio.mPoints[i].y, 50.0f);
        // The lower edge is stored from right to left, so column i is found at 2 * 10 - 1 - i.
        EXPECT_FLOAT_EQ(audio.mPoints[19 - i].y, 47.0f);
        EXPECT_FLOAT_EQ(audio.mPoints[19 - i].x, static_cast<float>(i));
    }
    EXPECT_EQ(audio.mStrip.size(), 2u * 20u + 2u) << "closed on its first point";
    StreamFeedbackTracer::BuildCurve(audio, 10, 10, {100.0f, 90.0f, 1.5f, false});
    EXPECT_FLOAT_EQ(audio.mPoints[3].y, 0.0f) << "unipolar silence at the bottom";
    // Index 16 is the lower edge of column 3, which index 3 holds at the top; the band hangs 3
    // below the bottom line.
    EXPECT_FLOAT_EQ(audio.mPoints[16].y, -3.0f);

    StreamFeedbackTracer::Stream value;
    value.mHistory = boost::circular_buffer<float>(40, 40, 1.5f);
    StreamFeedbackTracer::BuildCurve(value, 10, 10, bipolar);
    ASSERT_EQ(value.mPoints.size(), 10u);
    // The centre at 50 plus half the drawing height of 90.
    EXPECT_FLOAT_EQ(value.mPoints[0].y, 95.0f) << "1.5 is clamped to the top of the drawing height";
    EXPECT_FALSE(value.mStrip.empty());
    // Two new columns: the old points move left, the last two are computed.
    for (int k = 0; k < 8; ++k)
        value.mHistory.push_back(0.0f);
    // Eight zeros fill exactly two columns of four samples, which is why 2 is passed. The caller
    // must keep this count in step with the samples pushed.
    StreamFeedbackTracer::BuildCurve(value, 10, 2, bipolar);
    EXPECT_FLOAT_EQ(value.mPoints[0].x, 0.0f);
    // The heights move to the left while the x of each point stays its column index, so column 7
    // still shows the old value and column 8 is the first new one.
    EXPECT_FLOAT_EQ(value.mPoints[7].y, 95.0f);
    EXPECT_FLOAT_EQ(value.mPoints[8].y, 50.0f);
    EXPECT_FLOAT_EQ(value.mPoints[9].x, 9.0f);
}

TEST_F(Tracers, TheStreamTracerTakesWholeColumnsOfItsStreams)
{
    MeterTest::TestStream audio(mStreams, 7, 48000.0f);
    MeterTest::TestStream value(mStreams, 8, 48000.0f);
    generator.mParams[kAudio].mData = MeterTest::StreamValue(7);
    generator.mParams[kValue].mData = MeterTest::StreamValue(8);
    ASSERT_TRUE(Build(kStreamTracer)) << mBuilder->GetLastError();
    auto& tracer = Find<StreamFeedbackTracer>("Streams");
    EXPECT_FLOAT_EQ(Inside(tracer).GetSampleRate(), 48000.0f);
    ASSERT_EQ(Inside(tracer).GetStreams().size(), 2u);
    // 3 seconds at 48000 Hz; the history is full of the default from the start, so a frame can be
    // built before samples arrive.
    EXPECT_EQ(Inside(tracer).GetStreams()[0].mHistory.size(), 144000u);
    tracer.BuildFrame();
    tracer.PullStreams(); // the first pull after showing throws away what waited
    audio.PushSine(1000.0f, 1.0f, 1000);
    // Both streams get the same number of samples, so they can advance by the same number of
    // columns.
    value.PushSilence(1000);
    tracer.PullStreams();
    EXPECT_EQ(Inside(tracer).GetNewColumns(), 4u) << "1000 samples at 240 per column";
    // 4 * 240 = 960 samples are taken and 40 are left.
    EXPECT_EQ(Inside(tracer).GetStreams()[0].mPending.size(), 40u) << "the rest waits for the next pull";
    tracer.BuildFrame();
    // The newest four columns hold the sine's envelope: about -1 .. 1 at 90 % of the height.
    const auto& points = Inside(tracer).GetStreams()[0].mPoints;
    // An audio stream has two points per column: index 599 is the upper edge of the newest column
    // and 600 its lower edge. One column holds five whole periods of the 1000 Hz sine, so it
    // reaches both extremes, at 50 + 45 and 50 - 45.
    ASSERT_EQ(points.size(), 1200u);
    EXPECT_NEAR(points[599].y, 95.0f, 0.5f);
    EXPECT_NEAR(points[600].y, 5.0f, 0.5f);
    EXPECT_FLOAT_EQ(points[595].y, 50.0f) << "older columns are the silent default";
}

TEST_F(Tracers, AnUnconnectedStreamKeepsTheTracerPollingSlowly)
{
    // The parameters name streams 7 and 8 before these exist, so the build succeeds but nothing
    // can be connected.
    generator.mParams[kAudio].mData = MeterTest::StreamValue(7);
    generator.mParams[kValue].mData = MeterTest::StreamValue(8);
    ASSERT_TRUE(Build(kStreamTracer)) << mBuilder->GetLastError();
    Show();
    auto& tracer = Find<StreamFeedbackTracer>("Streams");
    // Called directly, so the test does not depend on when the timer fires.
    tracer.timerCallback();
    EXPECT_EQ(tracer.getTimerInterval(), StreamFeedbackTracer::kIdleMs);
    // A rate of 0 stands for no connected stream.
    EXPECT_FLOAT_EQ(Inside(tracer).GetSampleRate(), 0.0f);
    MeterTest::TestStream audio(mStreams, 7, 44100.0f);
    MeterTest::TestStream value(mStreams, 8, 44100.0f);
    tracer.timerCallback();
    EXPECT_EQ(tracer.getTimerInterval(), StreamFeedbackTracer::kPullMs) << "connected once the streams exist";
    EXPECT_FLOAT_EQ(Inside(tracer).GetSampleRate(), 44100.0f);
    // Without a window the view is no longer showing, which has to reach the tracer and stop its
    // timer.
    mRoot.removeFromDesktop();
    Pump(2000, [&] { return !tracer.isTimerRunning(); });
    EXPECT_FALSE(tracer.isTimerRunning()) << "closed, the tracer's timer stops";
}

TEST_F(Tracers, ShowingAgainDiscardsWaitingSamplesAndRestartsFromTheDefaults)
{
    MeterTest::TestStream audio(mStreams, 7, 48000.0f);
    MeterTest::TestStream value(mStreams, 8, 48000.0f);
    generator.mParams[kAudio].mData = MeterTest::StreamValue(7);
    generator.mParams[kValue].mData = MeterTest::StreamValue(8);
    // Replacing 0 characters inserts the attribute before "bipolar", in a copy that leaves the
    // shared text unchanged.
    ASSERT_TRUE(
        Build(std::string(kStreamTracer).replace(kStreamTracer.find("bipolar"), 0, "ValStream0-default=\"0.25\" ")))
        << mBuilder->GetLastError();
    auto& tracer = Find<StreamFeedbackTracer>("Streams");
    tracer.PullStreams(); // the first pull after showing throws away what waited
    // 960 samples are exactly four columns, so nothing is left pending from this pull.
    audio.PushSine(1000.0f, 1.0f, 960);
    value.PushSine(10.0f, 1.0f, 960);
    tracer.PullStreams();
    EXPECT_NE(Inside(tracer).GetStreams()[1].mHistory.back(), 0.25f);
    // These stay unread in the source until after the restart: they are what the next pull must
    // throw away.
    audio.PushSine(1000.0f, 1.0f, 960);
    value.PushSine(10.0f, 1.0f, 960);
    // Called directly in place of a real window; it refills the histories, and the next pull
    // counts as the first again.
    tracer.OnVisibilityChanged(true);
    EXPECT_FLOAT_EQ(Inside(tracer).GetStreams()[1].mHistory.back(), 0.25f)
        << "the history starts again from its default";
    tracer.PullStreams();
    EXPECT_FLOAT_EQ(Inside(tracer).GetStreams()[1].mHistory.back(), 0.25f) << "what waited is thrown away";
    EXPECT_TRUE(Inside(tracer).GetStreams()[1].mPending.empty());
}

// ---- All three: the mouse and bad GUI XML --------------------------------------------------------

TEST_F(Tracers, MouseGesturesOverTheTracersEditNothing)
{
    MeterTest::TestStream audio(mStreams, 7, 48000.0f);
    MeterTest::TestStream value(mStreams, 8, 48000.0f);
    generator.mParams[kAudio].mData = MeterTest::StreamValue(7);
    generator.mParams[kValue].mData = MeterTest::StreamValue(8);
    // The three widgets are placed side by side or below each other, the stream tracer moved down
    // to y = 100, so each gesture reaches the widget it is meant for.
    ASSERT_TRUE(Build(std::string(R"(<feedbacktracer title="Tracer" x="0" y="0" w="200" h="60" param="1"
                        feedback-history-size="100"/>
                      <circular-bands-view title="Blob" x="200" y="0" w="100" h="100" nb-bands="4">)") +
                      Bands(4) + "</circular-bands-view>" +
                      std::string(kStreamTracer).replace(kStreamTracer.find("y=\"0\""), 5, "y=\"100\"")))
        << mBuilder->GetLastError();
    Show();
    // Forgets the calls made while building and showing, so what is left at the end comes from the
    // gestures.
    generator.mCalls.clear();
    const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
    // The event times are made up, so the distance between the clicks does not depend on the speed
    // of the machine.
    juce::int64 time = 1000;
    for (const char* name : {"Tracer", "Blob", "Streams"})
    {
        auto& view = Find<UI::SmartComponent>(name);
        const juce::Point<int> at(view.getWidth() / 3, view.getHeight() / 2);
        // Press, drag, release, then a double click, then the keys.
        SendMouse(mRoot, view, at, {}, time += 200);
        SendMouse(mRoot, view, at, down, time += 200);
        SendMouse(mRoot, view, at + juce::Point<int>(20, 10), down, time += 50);
        SendMouse(mRoot, view, at + juce::Point<int>(20, 10), {}, time += 50);
        // The long gap separates this press from the drag; the next press follows 40 later at the
        // same point, close enough for a double click.
        SendMouse(mRoot, view, at, down, time += 400);
        SendMouse(mRoot, view, at, {}, time += 20);
        SendMouse(mRoot, view, at, down, time += 20);
        SendMouse(mRoot, view, at, {}, time += 20);
        for (const int key : {juce::KeyPress::returnKey, juce::KeyPress::upKey, juce::KeyPress::deleteKey})
            view.keyPressed(juce::KeyPress(key));
    }
    // JUCE keeps the modifiers in a static member, so a button left marked as down would reach
    // later tests.
    juce::ModifierKeys::currentModifiers = {};
    // The message is evaluated only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(generator.mCalls.empty()) << generator.mCalls.front();
}

TEST_F(Tracers, BadGuiXmlIsABuildError)
{
    const std::string streams = R"(<multiple_params title="AudioStream0" param="20"/>)";
    // Each pair holds the XML and a part of the error text expected. The 1e39 case fails on its
    // letter, as numbers are parsed as expressions, and Bands(4, 1) supplies the right count of
    // four but includes Band4, where the names must end at Band3.
    const std::pair<std::string, std::string> cases[] = {
        {R"(<feedbacktracer title="T" x="0" y="0" w="10" h="10" param="1" feedback-data-type="int"/>)",
         "T: feedback-data-type unknown: int"},
        {R"(<feedbacktracer title="T" x="0" y="0" w="10" h="10" param="1" feedback-color="12345"/>)",
         "Attribute color malformed 12345"},
        {R"(<feedbacktracer title="T" x="0" y="0" w="10" h="10" param="1" line-thickness="1e39"/>)",
         "Unknown character in expression 1e39"},
        {R"(<feedbacktracer title="T" x="0" y="0" w="10" h="10" param="1" pulse="2"/>)",
         "required 0 or 1 instead of : 2"},
        {R"(<feedbacktracer title="T" x="0" y="0" w="10" h="10" param="1" bipolar="0.5"/>)",
         "required 0 or 1 instead of : 0.5"},
        {R"(<circular-bands-view title="C" x="0" y="0" w="10" h="10" nb-bands="3">)" + Bands(3) +
             "</circular-bands-view>",
         "C: You must have at least 4 bands"},
        {R"(<circular-bands-view title="C" x="0" y="0" w="10" h="10" nb-bands="5">)" + Bands(4) +
             "</circular-bands-view>",
         "C : param count and param name incompatible"},
        {R"(<circular-bands-view title="C" x="0" y="0" w="10" h="10" nb-bands="4">)" + Bands(4, 1) +
             "</circular-bands-view>",
         "C : unsupported parameter Band4"},
        {R"(<streamfeedbacktracer title="S" x="0" y="0" w="10" h="10"/>)", "S: You must specify at least one stream"},
        {R"(<streamfeedbacktracer title="S" x="0" y="0" w="10" h="10" nb-audio-streams="1">
            <multiple_params title="AudioStream0" param="2"/></streamfeedbacktracer>)",
         "StreamFeedbackTracer : Plain value param must be a stream data."},
        {R"(<streamfeedbacktracer title="S" x="0" y="0" w="10" h="10" nb-audio-streams="1"
            y-relative-padding="0.5">)" +
             streams + "</streamfeedbacktracer>",
         "StreamFeedbackTracer: y-relative-padding attribute's value must be 0 <= x < 0.5, but is 0.500000"},
        {R"(<streamfeedbacktracer title="S" x="0" y="0" w="10" h="10" nb-audio-streams="1"
            x-grid-lines="0.5, one">)" +
             streams + "</streamfeedbacktracer>",
         "Cannot convert one to float in attribute x-grid-lines"},
        {R"(<streamfeedbacktracer title="S" x="0" y="0" w="10" h="10" nb-audio-streams="1"
            nb-seconds-shown="-1">)" +
             streams + "</streamfeedbacktracer>",
         "S: nb-seconds-shown must be above 0"},
        {R"(<streamfeedbacktracer title="S" x="0" y="0" w="10" h="10" nb-audio-streams="2">)" + streams +
             "</streamfeedbacktracer>",
         "S : param count and param name incompatible"},
    };
    for (const auto& [xml, message] : cases)
    {
        // EXPECT and not ASSERT, so one failing case does not hide the others. Build makes a new
        // builder each time, so the error read below belongs to this case.
        EXPECT_FALSE(Build(xml)) << xml;
        EXPECT_NE(mBuilder->GetLastError().find(message), std::string::npos) << mBuilder->GetLastError();
    }
}

// ---- With OpenGL ----------------------------------------------------------------------------------

TEST_F(Tracers, WithOpenGLEachTracerDrawsItsDataInItsColour)
{
    CSingleton<Veloran::Resources>::GetInstance()->AddNewResourcesPath(CONTENT_DIR "/");
    MeterTest::TestStream audio(mStreams, 7, 48000.0f);
    MeterTest::TestStream value(mStreams, 8, 48000.0f);
    generator.mParams[kAudio].mData = MeterTest::StreamValue(7);
    generator.mParams[kValue].mData = MeterTest::StreamValue(8);
    // Set before the build, so the shape is large from the first frame: the radius is about 37
    // pixels in the 100 pixel square.
    for (std::uint32_t j = 0; j < 4; ++j)
        generator.mParams[kFirstBand + j].mValue = 0.8f;
    std::string streams = kStreamTracer;
    streams.replace(streams.find("y=\"0\""), 5, "y=\"100\"");
    // The audio stream is made fully transparent, so the blue pixels counted below come from the
    // value stream.
    streams.replace(streams.find("bipolar"), 0, "AudioStream0-color=\"00000000\" ValStream0-color=\"FF3080FF\" ");
    ASSERT_TRUE(Build(std::string(R"(<feedbacktracer title="Tracer" x="0" y="0" w="300" h="100" param="1"
                        feedback-history-size="300" feedback-color="FF30FF30" line-thickness="3"
                        line-thickness-relative-to-width="0"/>
                      <circular-bands-view title="Blob" x="300" y="0" w="100" h="100" nb-bands="4"
                        curve-color="FFFF3030">)") +
                      Bands(4) + "</circular-bands-view>" + streams))
        << mBuilder->GetLastError();
    Show();
    // Away from the other tests' windows, which would cover it on a shared display.
    mRoot.setTopLeftPosition(450, 400);
    UI::OpenGLContextHolder holder(Inside<UI::ViewComp>(mRoot).GetViewContext(), mRoot);
    holder.Attach(mRoot);
    // The second condition ends the wait early on a machine where no context could be created, and
    // the test is then skipped.
    Pump(20000, [&] { return holder.IsRendering() || !Inside(holder).HasContext(); });
    if (!holder.IsRendering())
        GTEST_SKIP() << "no OpenGL context on this display";
    // 300 samples for 300 pixels fill the history, so the line runs across the whole width.
    SetData(kData, FloatBlock(std::vector<float>(300, 0.75f)));
    auto& streamTracer = Find<StreamFeedbackTracer>("Streams");
    // The first pull discards what waited, so the sine is pushed between the two pulls; otherwise
    // it would be lost.
    streamTracer.PullStreams();
    value.PushSine(2.0f, 0.5f, 48000);
    streamTracer.PullStreams();
    streamTracer.BuildFrame();
    // Read before repaint, so the wait below ends on a frame drawn after the data was set.
    const int before = holder.GetFramesRendered();
    mRoot.repaint();
    Pump(10000, [&] { return holder.GetFramesRendered() > before; });
    ASSERT_GT(holder.GetFramesRendered(), before);
    for (const char* name : {"Tracer", "Blob", "Streams"})
    {
        auto& view = Find<UI::SmartComponent>(name);
        EXPECT_FALSE(view.HasOpenGLFailed()) << name;
        EXPECT_TRUE(view.IsDrawnWithOpenGL()) << name;
    }
    // Each colour shows in its widget's area once the frame reached the window.
    const auto count = [&](juce::Rectangle<int> area, const std::function<bool(juce::Colour)>& match) {
        // Captures the window anew on each call, which lets the Pump below poll for the colours to
        // appear.
        const juce::Image shown = CaptureWindow(mRoot);
        int found = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                found += match(shown.getPixelAt(x, y)) ? 1 : 0;
        return found;
    };
    // Wide limits, so blended edge pixels still count, while the dark background matches none of
    // the three. Blue has no limit on green because the curve's own colour has a green of 128.
    const auto red = [](juce::Colour c) { return c.getRed() > 150 && c.getGreen() < 120; };
    const auto blue = [](juce::Colour c) { return c.getBlue() > 150 && c.getRed() < 120; };
    const auto green = [](juce::Colour c) { return c.getGreen() > 150 && c.getRed() < 120 && c.getBlue() < 120; };
    // The result is not checked here: if the wait runs out, the expectations below report which
    // colour is missing.
    Pump(20000, [&] { return count({0, 0, 300, 100}, green) > 100 && count({300, 0, 100, 100}, red) > 100; });
    // The full history of 0.75 is a line across the middle of the tracer.
    EXPECT_GT(count({0, 40, 300, 20}, green), 100);
    // The line is 3 thick around y = 50, so green in the top 30 rows would mean a wrong mapping or
    // a flipped position.
    EXPECT_EQ(count({0, 0, 300, 30}, green), 0);
    EXPECT_GT(count({300, 0, 100, 100}, red), 100);
    EXPECT_GT(count({0, 100, 600, 100}, blue), 100);
    // Detached while the root view and its widgets still exist.
    holder.Detach();
}
