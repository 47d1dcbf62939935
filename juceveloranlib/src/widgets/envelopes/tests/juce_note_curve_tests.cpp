// The note curve editor built from GUI XML by the real builder: its record
// and note table written by a drag in one gesture and one undo step, records
// that are corrupted or hostile, the curve sampled at the notes, the played
// notes' fading columns and the parameter-count errors.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/envelopes/EnvelopeFactory.h"
#include "juceveloranlib/src/widgets/envelopes/NoteCurveEditor.h"
#include "juceveloranlib/src/widgets/envelopes/tests/EnvelopeTestSupport.h"
#include "juceveloranlib/src/widgets/envelopes/tests/Inside.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

using namespace ViewsTest;
using JVL::NoteCurveEditor;
using Veloran::Inside;

namespace
{
constexpr std::uint32_t kFirstNote = 1000;
constexpr std::uint32_t kData = 1128;
constexpr std::uint32_t kCurve = 1129;

struct Point
{
    float x, level, bend;
};

// kOwnCount: the count of the points given.
constexpr std::int32_t kOwnCount = std::numeric_limits<std::int32_t>::min();

std::vector<std::uint8_t> Record(const std::vector<Point>& points, std::int32_t count = kOwnCount)
{
    std::vector<std::uint8_t> bytes(NoteCurveEditor::kRecordBytes, 0);
    const auto put = [&](std::size_t word, const void* value) { std::memcpy(bytes.data() + 4 * word, value, 4); };
    const std::int32_t n = count != kOwnCount ? count : static_cast<std::int32_t>(points.size());
    put(0, &n);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        put(1 + i, &points[i].x);
        put(33 + i, &points[i].level);
        if (i + 1 < points.size())
            put(65 + i, &points[i].bend);
    }
    return bytes;
}

// Loads a record of its own into the editor.
bool Load(NoteCurveEditor& editor, std::vector<std::uint8_t> block)
{
    return editor.ConsumeGuiData(block);
}

float FloatAt(const std::vector<std::uint8_t>& bytes, std::size_t index)
{
    float value = 0.0f;
    std::memcpy(&value, bytes.data() + 4 * index, 4);
    return value;
}

// Lines logged on the "preset" channel while the collector lives.
class PresetLog : public CLog::Output
{
public:
    PresetLog() : mLog("LogInRelease 1\nLogOutputColors 0\npreset debug\n")
    {
        CSingleton<CLog>::GetInstance()->SetOutput(this);
    }
    ~PresetLog() override { CSingleton<CLog>::GetInstance()->SetOutput(nullptr); }
    void Receive(const std::string& line) override
    {
        logtest::LogLine parsed;
        if (logtest::ParseLogLine(line, parsed) && parsed.channel == "preset")
            mLines.push_back(parsed.level + " " + parsed.message);
    }
    std::vector<std::string> mLines;

private:
    logtest::ConfiguredLog mLog;
};

struct NoteCurve : testing::Test
{
    NoteCurve()
    {
        for (std::uint32_t i = 0; i < 128; ++i)
            generator.mParams[kFirstNote + i] = MakeParam("Note " + std::to_string(i), 0.0f, 0.0f);
        generator.mParams[kData] = MakeParam("Curve record", 0.0f, 0.0f, 0, 384);
        generator.mParams[kData].mData = Record({{0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}});
        generator.mParams[kCurve] = MakeParam("Note table", 0.0f, 0.0f, 0, 512);
        mFolder = GraphicsTest::ScratchFolder();
    }
    ~NoteCurve() override { mRoot.ClearSmartChildren(); }

    // 400 x 200 with 32-pixel points: a level l sits at y = 16 + 168 l.
    std::string Element(const std::string& attributes, std::uint32_t last = kCurve)
    {
        return R"(<notecurveeditor title="Notes" x="10" y="10" w="400" h="200" segment-color="FF40C0FF"
            max-points="8" widgets-scale="0.5" draw-glow="0" multi-param="PARAM_IDX" param-idx-min="1000"
            param-idx-max=")" +
               std::to_string(last) + "\" " + attributes + "/>";
    }
    std::string BuildError(const std::string& components) { return BuildErrorWith(mBuilder, components); }
    std::string BuildErrorWith(MemoryBuilder& builder, const std::string& components)
    {
        builder.AddWidgetFactoryRows(JVL::GetEnvelopeFactoryRows());
        const std::string path = mFolder + "notecurve.xml";
        std::ofstream(path, std::ios::binary)
            << "<rootnode><constants><string name=\"PARAM_IDX\" value=\"\"/></constants>"
            << "<components x=\"0\" y=\"0\" w=\"420\" h=\"220\">" << components << "</components></rootnode>";
        return builder.BuildUI(path) ? "built" : builder.GetLastError();
    }
    NoteCurveEditor* Build(const std::string& attributes = "", std::uint32_t last = kCurve)
    {
        const std::string result = BuildError(Element(attributes, last));
        EXPECT_EQ(result, "built");
        return dynamic_cast<NoteCurveEditor*>(mBuilder.FindComponent("Notes"));
    }
    void Show()
    {
        mRoot.setBounds(10, 150, 420, 220);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        Pump(50, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
    }
    void Send(juce::Point<int> at, juce::ModifierKeys mods)
    {
        mTime += 2000;
        ComponentsTest::SendMouse(mRoot, mRoot, at, mods, mTime);
    }
    void Drag(juce::Component& target, juce::Point<int> from, juce::Point<int> to)
    {
        const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
        const juce::Point<int> a = mRoot.getLocalPoint(&target, from);
        const juce::Point<int> b = mRoot.getLocalPoint(&target, to);
        Send(a, {});
        Send(a, down);
        Send((a + b) / 2, down);
        Send(b, down);
        Send(b, {});
        juce::ModifierKeys::currentModifiers = {};
    }
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        calls.swap(generator.mCalls);
        return calls;
    }
    static int Count(const std::vector<std::string>& calls, const std::string& call)
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    std::vector<std::uint8_t>& Data(std::uint32_t id) { return generator.mParams[id].mData; }

    MemoryGenerator generator;
    EnvelopeTest::Presets mPresets{generator};
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator, &mPresets};
    std::string mFolder;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F(NoteCurve, ADragWritesRecordAndTableInOneGestureAndOneUndoStepRestoresThem)
{
    NoteCurveEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetCount(), 3);
    EXPECT_EQ(editor->GetPoint(1)->GetCentre(), juce::Point<int>(200, 100));
    Show();
    Calls();
    const std::vector<std::uint8_t> before = Data(kData);
    Drag(*editor->GetPoint(1), {16, 16}, {16 + 40, 16 + 42});

    ASSERT_EQ(Data(kData).size(), 384u);
    EXPECT_EQ(Data(kData)[0], 3);
    EXPECT_FLOAT_EQ(FloatAt(Data(kData), 2), 0.6f);
    EXPECT_FLOAT_EQ(FloatAt(Data(kData), 34), 0.75f);
    ASSERT_EQ(Data(kCurve).size(), 512u);
    EXPECT_FLOAT_EQ(FloatAt(Data(kCurve), 0), 0.5f) << "note 0 at the first point, y = 100";
    EXPECT_NEAR(FloatAt(Data(kCurve), 127), 0.5f, 1e-6f);
    const std::vector<std::string> calls = Calls();
    for (std::uint32_t id : {kData, kCurve})
    {
        EXPECT_EQ(Count(calls, "begin " + std::to_string(id)), 1) << testing::PrintToString(calls);
        EXPECT_EQ(Count(calls, "end " + std::to_string(id)), 1) << id;
    }
    ASSERT_EQ(mPresets.mUndo.mSteps.size(), 1u);
    EXPECT_EQ(mPresets.mUndo.mSteps[0].mName, "Notes : Editing Envelope");
    EXPECT_FALSE(mPresets.mUndo.mOpen);

    mPresets.mUndo.Undo();
    EXPECT_EQ(Data(kData), before);
    EXPECT_EQ(editor->GetPoint(1)->GetCentre(), juce::Point<int>(200, 100)) << "the view follows the undo";
}

TEST_F(NoteCurve, APressOnTheEmptyAreaAddsAPointToTheRecordInOneStep)
{
    NoteCurveEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    Show();
    const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
    const juce::Point<int> at = mRoot.getLocalPoint(editor, juce::Point<int>(100, 184));
    Send(at, {});
    Send(at, down);
    Send(at, {});
    juce::ModifierKeys::currentModifiers = {};
    ASSERT_EQ(editor->GetCount(), 4);
    EXPECT_EQ(Data(kData)[0], 4);
    EXPECT_FLOAT_EQ(FloatAt(Data(kData), 2), 0.25f);
    EXPECT_FLOAT_EQ(FloatAt(Data(kData), 34), 1.0f);
    ASSERT_EQ(mPresets.mUndo.mSteps.size(), 1u);
    EXPECT_EQ(mPresets.mUndo.mSteps[0].mName, "Notes : Adding Point");
}

TEST_F(NoteCurve, DamagedRecordsAreLoggedRepairedAndNeverReadPastTheirEnd)
{
    NoteCurveEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Point> two = {{0.0f, 0.2f, 0.0f}, {1.0f, 0.8f, 0.0f}};
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> block;
        bool intact;
        int points;
    };
    std::vector<std::uint8_t> shortBlock = Record(two);
    shortBlock.resize(100);
    const std::vector<Case> cases = {
        {"a sound record", Record(two), true, 2},
        {"no points", Record(two, 0), false, 2},
        {"one point", Record(two, 1), false, 2},
        {"a negative count", Record(two, -5), false, 2},
        {"more points than max-points", Record(two, 40), false, 8},
        {"a short block", shortBlock, false, 2},
        {"an empty block", {}, false, 2},
        {"a level that is no number", Record({{0.0f, nan, 0.0f}, {1.0f, 0.5f, 0.0f}}), false, 2},
    };
    for (const Case& c : cases)
    {
        PresetLog log;
        std::vector<std::uint8_t> block = c.block;
        EXPECT_EQ(editor->ConsumeGuiData(block), c.intact) << c.what;
        EXPECT_EQ(editor->GetCount(), c.points) << c.what;
        // The given bytes hold the record as it was used.
        if (c.intact)
            EXPECT_EQ(block, c.block) << c.what;
        else
        {
            ASSERT_EQ(block.size(), NoteCurveEditor::kRecordBytes) << c.what;
            std::int32_t count = 0;
            std::memcpy(&count, block.data(), 4);
            EXPECT_EQ(count, c.points) << c.what;
            for (std::size_t w = 1; w < NoteCurveEditor::kRecordWords; ++w)
                EXPECT_TRUE(std::isfinite(FloatAt(block, w))) << c.what << " word " << w;
        }
        // A damaged record is logged once, with where it was found.
        ASSERT_EQ(log.mLines.size(), c.intact ? 0u : 1u) << c.what;
        if (!c.intact)
        {
            const std::string& line = log.mLines[0];
            EXPECT_EQ(line.rfind("error NoteCurveEditor.cpp:", 0), 0u) << line;
            const std::string end = " [ Veloran::JuceVeloranLib::NoteCurveEditor::ConsumeGuiData ] "
                                    "Note curve editor : corrupted preset data";
            EXPECT_TRUE(line.size() > end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0)
                << line;
        }
        for (int i = 0; i < editor->GetCount(); ++i)
            EXPECT_TRUE(std::isfinite(editor->GetY(i)) && std::isfinite(editor->GetX(i))) << c.what;
    }
}

// A damaged record that the parameter brings is mended in the parameter
// too, so that a preset saved before the next edit holds the mended record;
// the mending is no edit (no gesture, no undo step) and is told once.
TEST_F(NoteCurve, ARecordMendedFromTheParameterIsStoredBackWithoutAnEdit)
{
    NoteCurveEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    Calls();
    const std::vector<Point> two = {{0.0f, 0.2f, 0.0f}, {1.0f, 0.8f, 0.0f}};
    for (const std::int32_t count : {0, 1})
    {
        PresetLog log;
        Data(kData) = Record(two, count);
        generator.HostSets(kData, 0.0f);
        EXPECT_EQ(editor->GetCount(), 2) << count;
        EXPECT_EQ(Data(kData), Record(two)) << "the parameter holds the mended record, count " << count;
        EXPECT_EQ(Calls(), std::vector<std::string>{"store 1128 384"}) << count;
        EXPECT_EQ(log.mLines.size(), 1u) << count;
        // Heard again, the mended record is sound.
        generator.HostSets(kData, 0.0f);
        EXPECT_TRUE(Calls().empty()) << count;
        EXPECT_EQ(log.mLines.size(), 1u) << count;
    }
    EXPECT_TRUE(mPresets.mUndo.mSteps.empty());
}

// At creation the parameter's record is only taken in: a record without
// points (a data parameter's zero default) is not reported as damaged, and
// the parameter is left as it is.
TEST_F(NoteCurve, CreationTakesTheParametersRecordWithoutReportingIt)
{
    Data(kData).assign(NoteCurveEditor::kRecordBytes, 0);
    PresetLog log;
    NoteCurveEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(log.mLines.empty()) << testing::PrintToString(log.mLines);
    EXPECT_EQ(editor->GetCount(), 2) << "the fewest points the editor shows";
    EXPECT_EQ(Data(kData), std::vector<std::uint8_t>(NoteCurveEditor::kRecordBytes, 0));
    EXPECT_EQ(Count(Calls(), "store 1128 384"), 0);
}

// Pixel positions of points the editor does not show are 0.
TEST_F(NoteCurve, PixelPositionsOfAbsentPointsAreZero)
{
    NoteCurveEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetCount(), 3);
    EXPECT_EQ(editor->XToPixel(1), 200);
    EXPECT_EQ(editor->YToPixel(1), 100);
    for (const int i : {-1, 3, 7, 40})
    {
        EXPECT_EQ(editor->XToPixel(i), 0) << i;
        EXPECT_EQ(editor->YToPixel(i), 0) << i;
    }
}

TEST_F(NoteCurve, TheTableSamplesTheDrawnCurveAtEveryNote)
{
    NoteCurveEditor* editor = Build("max-tension=\"8\"");
    ASSERT_NE(editor, nullptr);
    // A straight segment from the top to the bottom: values fall linearly.
    EXPECT_TRUE(Load(*editor, Record({{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}})));
    std::array<float, 128> values = editor->ComputeNoteCurve();
    EXPECT_NEAR(values[0], 1.0f - 16.0f / 200.0f, 1e-6f);
    EXPECT_NEAR(values[127], 16.0f / 200.0f, 0.01f);
    for (int i = 1; i < 128; ++i)
        EXPECT_LT(values[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_NEAR(values[64], 0.5f, 0.01f);

    // A bend of t/2 reads as 0.75 on the editor's scale and is written back as t/2.
    EXPECT_TRUE(Load(*editor, Record({{0.0f, 0.0f, 4.0f}, {1.0f, 1.0f, 0.0f}})));
    EXPECT_FLOAT_EQ(editor->GetTension(0), 0.75f);
    const NoteCurveEditor::Record record = editor->MakeRecord();
    float bend = 0.0f;
    std::memcpy(&bend, &record[65], 4);
    EXPECT_FLOAT_EQ(bend, 4.0f);
    // A bent segment stays between its ends and leaves the straight line.
    values = editor->ComputeNoteCurve();
    EXPECT_GT(values[64], 0.55f);
    EXPECT_LT(values[64], 1.0f);
}

// The table takes each point's centre 16 pixels into it: with 64-pixel points
// a straight line from the top to the bottom runs from (-16, 16) to (384, 152).
TEST_F(NoteCurve, TheTableTakesEachPointSixteenPixelsIntoItWhateverItsSize)
{
    std::string element = Element("");
    element.replace(element.find(R"(widgets-scale="0.5")"), 19, R"(widgets-scale="1")");
    ASSERT_EQ(BuildError(element), "built");
    auto* editor = dynamic_cast<NoteCurveEditor*>(mBuilder.FindComponent("Notes"));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetPointSizePixels(), 64);
    EXPECT_TRUE(Load(*editor, Record({{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}})));
    const std::array<float, 128> values = editor->ComputeNoteCurve();
    // Note i sits at column 400 i / 127, rounded down; the curve's height there is 16 + 136 (x + 16) / 400.
    const std::vector<std::pair<int, float>> expected = {{0, 1.0f - 21.44f / 200.0f},
                                                         {64, 1.0f - (16.0f + 136.0f * 217.0f / 400.0f) / 200.0f},
                                                         {122, 1.0f - 152.0f / 200.0f},
                                                         {127, 1.0f - 152.0f / 200.0f}};
    for (const auto& [note, value] : expected)
        EXPECT_NEAR(values[static_cast<std::size_t>(note)], value, 1e-5f) << note;
}

// With 16-pixel points a point's centre lies 8 pixels right of its place:
// notes before the first centre are at the top.
TEST_F(NoteCurve, NotesBeforeTheFirstPointAreAtTheTop)
{
    std::string element = Element("");
    element.replace(element.find(R"(widgets-scale="0.5")"), 19, R"(widgets-scale="0.25")");
    ASSERT_EQ(BuildError(element), "built");
    auto* editor = dynamic_cast<NoteCurveEditor*>(mBuilder.FindComponent("Notes"));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetPointSizePixels(), 16);
    EXPECT_TRUE(Load(*editor, Record({{0.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}})));
    // Point 0's centre is at x = 8: notes 0 to 2 (columns 0, 3 and 6) lie before it.
    const std::array<float, 128> values = editor->ComputeNoteCurve();
    for (int i = 0; i <= 2; ++i)
        EXPECT_FLOAT_EQ(values[static_cast<std::size_t>(i)], 1.0f) << i;
    // Its level 0.5 puts its top at 100 - 8: the table reads its centre 16 pixels further down.
    EXPECT_FLOAT_EQ(values[3], 1.0f - 108.0f / 200.0f) << "column 9, on the line";
}

TEST_F(NoteCurve, NotesPastTheLastPointHoldItsLevel)
{
    NoteCurveEditor* editor = Build("constrained-last-point=\"0\"");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(Load(*editor, Record({{0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f}})));
    const std::array<float, 128> values = editor->ComputeNoteCurve();
    for (int i = 64; i < 128; ++i)
        EXPECT_FLOAT_EQ(values[static_cast<std::size_t>(i)], 1.0f - 184.0f / 200.0f) << i;
}

TEST_F(NoteCurve, PlayedNotesGlowAndFadeWithinTwentyTicks)
{
    NoteCurveEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    struct Case
    {
        float value;
        int hits;
        int height;
    };
    // Only a full report reaches the top; a partial one draws the fading part alone.
    const std::vector<Case> cases = {{1.0f, 20, 200}, {0.5f, 20, 0}, {0.0f, 0, 0}};
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const int note = 60 + static_cast<int>(i);
        generator.HostSets(kFirstNote + static_cast<std::uint32_t>(note), cases[i].value);
        EXPECT_EQ(Inside(*editor).GetHits(note), cases[i].hits) << cases[i].value;
        EXPECT_EQ(Inside(*editor).GetHitHeight(note), cases[i].height) << cases[i].value;
    }
    EXPECT_TRUE(editor->isTimerRunning());
    for (int tick = 1; tick <= 20; ++tick)
    {
        editor->timerCallback();
        EXPECT_EQ(Inside(*editor).GetHits(60), 20 - tick);
        EXPECT_EQ(editor->isTimerRunning(), tick < 20) << tick;
    }
}

TEST_F(NoteCurve, GridLinesAndGlowsSitAtTheNotesColumnsRounded)
{
    NoteCurveEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    // Note 64 lies at 400 x 64 / 127 = 201.6: its glow is centred on column 202.
    generator.HostSets(kFirstNote + 64, 1.0f);
    struct Line
    {
        const char* octave;
        int x;
    };
    struct Case
    {
        int width;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {400, {{"C-1 at 37.8", 38}, {"C0 at 75.6", 76}, {"C3 at 188.98", 189}}},
        {600, {{"C-1 at 56.7", 57}, {"C0 at 113.4", 113}, {"C8 at 566.9", 567}}},
    };
    for (const Case& c : cases)
    {
        editor->setSize(c.width, 200);
        // The editor's own painting, without its points and handles.
        juce::Image image(juce::Image::ARGB, c.width, 200, true);
        {
            juce::Graphics g(image);
            editor->PaintBackground(g);
        }
        const auto alpha = [&](int x, int y) { return static_cast<int>(image.getPixelAt(x, y).getAlpha()); };
        const auto mostAlpha = [&](int x) {
            int most = 0;
            for (int y = 0; y < 80; ++y)
                most = std::max(most, alpha(x, y));
            return most;
        };
        // A one-pixel line at column x covers half of columns x - 1 and x, and nothing on either side.
        for (const Line& line : c.lines)
        {
            const std::string where = std::to_string(c.width) + " wide, " + line.octave;
            EXPECT_EQ(mostAlpha(line.x - 2), 0) << where;
            EXPECT_GT(mostAlpha(line.x - 1), 0) << where;
            EXPECT_GT(mostAlpha(line.x), 0) << where;
            EXPECT_EQ(mostAlpha(line.x + 1), 0) << where;
        }
        if (c.width != 400)
            continue;
        // Countdown 20: 255 at the centre, fading to 10 four columns out.
        const std::vector<std::pair<int, int>> glow = {{197, 0},   {198, 10},  {199, 41}, {200, 92}, {201, 163},
                                                       {202, 255}, {203, 163}, {206, 10}, {207, 0}};
        for (const auto& [x, expected] : glow)
            EXPECT_NEAR(alpha(x, 50), expected, 1) << "column " << x;
    }
}

TEST_F(NoteCurve, AnOctaveLabelSitsInItsRoundedBox)
{
    NoteCurveEditor* editor = Build();
    ASSERT_NE(editor, nullptr);
    editor->mTextColour = juce::Colours::white;
    // 470 x 200: the C-1 line at column 44; the box at round(44 + 4.7) = 49,
    // y = 174 (0.87 H truncated), 17 high (0.083 H = 16.6 rounded).
    editor->setSize(470, 200);
    juce::Image image(juce::Image::ARGB, 470, 200, true);
    {
        juce::Graphics g(image);
        editor->PaintBackground(g);
    }
    juce::Image expected(juce::Image::ARGB, 470, 200, true);
    {
        juce::Graphics g(expected);
        g.setColour(juce::Colours::white);
        g.setFont(editor->GetScaledFont().withHeight(10.0f));
        g.drawText("C-1", juce::Rectangle<int>(49, 174, 40, 17), juce::Justification::bottomLeft, false);
    }
    // Between the C-1 line and the C0 line (column 88).
    int inked = 0;
    for (int y = 150; y < 200; ++y)
        for (int x = 46; x < 86; ++x)
        {
            ASSERT_EQ(image.getPixelAt(x, y), expected.getPixelAt(x, y)) << x << ", " << y;
            inked += expected.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        }
    EXPECT_GT(inked, 0);
}

TEST_F(NoteCurve, WithoutTheTableOneParameterFewerIsEnoughAndTheTableIsNeverWritten)
{
    NoteCurveEditor* editor = Build("send-to-processor=\"0\"", kData);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(Inside(*editor).SendsToProcessor());
    Show();
    Drag(*editor->GetPoint(1), {16, 16}, {16 + 40, 16 + 42});
    EXPECT_EQ(Data(kData)[0], 3);
    EXPECT_FLOAT_EQ(FloatAt(Data(kData), 2), 0.6f);
    EXPECT_TRUE(Data(kCurve).empty());
}

TEST_F(NoteCurve, TooFewParametersOrTooManyPointsAreClearErrors)
{
    const std::string count = "Note curve editor - Wrong number of parameters";
    const std::vector<std::tuple<std::string, std::uint32_t, std::string>> cases = {
        {"", kData, count},
        {"send-to-processor=\"0\"", kData - 1, count},
        {"send-to-processor=\"1\"", kData, count},
        // The value is taken as a whole number: 0.5 switches sending off, 1.5 on.
        {"send-to-processor=\"0.5\"", kData - 1, count},
        {"send-to-processor=\"1.5\"", kData, count},
        {"max-points=\"33\"", kCurve, "Notes: max-points (33) must be at most 32 for a note curve"},
    };
    for (const auto& [attributes, last, error] : cases)
    {
        std::string element = Element(attributes, last);
        if (attributes.rfind("max-points", 0) == 0)
            element.replace(element.find("max-points=\"8\""), 14, "");
        // A builder of its own each time: the constants stay with a builder.
        UI::ViewComp root;
        MemoryBuilder builder{&root, generator, &mPresets};
        const std::string result = BuildErrorWith(builder, element);
        root.ClearSmartChildren();
        EXPECT_NE(result.find(error), std::string::npos) << attributes << ": " << result;
    }
}
