// The time ruler and the harmonics bar editor built from GUI XML by the real
// builder over the in-memory instrument: the ruler's tick and label steps,
// its zoom following and limits, its drag; the bar editor's tools, locks,
// discrete bars, presets and animation; errors as texts; the family's picture.

#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/visualisers/Histogram.h"
#include "juceveloranlib/src/widgets/visualisers/TimeRuler.h"
#include "juceveloranlib/src/widgets/visualisers/VisualisersFactory.h"
#include "juceveloranlib/src/widgets/visualisers/tests/Inside.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ViewsTest;
using JVL::Histogram;
using JVL::TimeRuler;
using Veloran::Inside;

namespace
{
// Gives each test a fresh parameter store and root component. Build writes a GUI file and runs the
// builder on it, Find fetches the resulting widgets, and the tests then compare widget state with
// generator.mParams.
struct Visualisers : testing::Test
{
    // Ids start at 1, so bar i of a default histogram belongs to parameter i + 1, named "Harmonic
    // i+1".
    Visualisers()
    {
        mFolder = GraphicsTest::ScratchFolder();
        for (std::uint32_t i = 0; i < 16; ++i)
            generator.mParams[1 + i] = MakeParam("Harmonic " + std::to_string(i + 1), 0.0f, 0.0f);
    }
    // Some tests put the root on the desktop; it is taken off first, and the widgets are then
    // removed while the builder and generator still exist.
    ~Visualisers() override
    {
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    // A builder of the test's own for each GUI.
    bool Build(const std::string& components)
    {
        // The widgets of an earlier Build go before the builder that made them is replaced.
        mRoot.ClearSmartChildren();
        mBuilder = std::make_unique<MemoryBuilder>(&mRoot, generator);
        mBuilder->AddWidgetFactoryRows(JVL::GetVisualisersFactoryRows());
        const std::string path = mFolder + "visualisers.xml";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before BuildUI opens the file.
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"200\" bg-color=\"FF15181D\">" << components
            << "</components></rootnode>";
        const bool built = mBuilder->BuildUI(path);
        // The size is set even after a failed build, and matches the one written in the XML.
        mRoot.setSize(400, 200);
        return built;
    }
    template <class T>
    T& Find(const std::string& name)
    {
        // Throws for a missing name as well as for a wrong type, so a test stops with a message
        // instead of using a null pointer.
        auto* found = dynamic_cast<T*>(mBuilder->FindComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no " + name);
        return *found;
    }
    // Params(8, 17) lists the ids 17 to 24, one element per bar.
    static std::string Params(int count, int first = 1)
    {
        std::string xml;
        for (int i = 0; i < count; ++i)
            xml += "<multiple_params param=\"" + std::to_string(first + i) + "\"/>";
        return xml;
    }

    // Members are destroyed in reverse order, so the generator that the builder and the widgets
    // refer to must be declared before them.
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    std::unique_ptr<MemoryBuilder> mBuilder;
    std::string mFolder;
};

// At zoom 1 this is 40 pixels per unit. ruler_height equals the full height, so a press anywhere
// on the ruler starts a drag.
const char* const kRuler = R"(<smartcomponent title="Window" x="0" y="0" w="400" h="40">
    <timeruler title="Ruler" x="0" y="0" w="400" h="40" max_time="10" ruler_height="40" bg-color="FF202830"
               fg-color="FFD0D8E0" min-time-interval="0.5"/></smartcomponent>)";
} // namespace

// ---- Time ruler --------------------------------------------------------------------------------

TEST_F(Visualisers, TickAndLabelStepsFollowTheLabelWidth)
{
    struct Case
    {
        std::vector<float> levels;
        double pixelsPerUnit;
        double labelWidth;
        float tick;
        float label;
        bool sparse;
    };
    // In the second case 0.1 gives 2 x 0.1 x 100 = 20, not above 40, so 0.5 is the tick; its 50
    // pixels hold a label and sparse is false. At 60 pixels per unit the same tick has 30 pixels
    // and sparse is true. At 0.01 even the level 1000 gives just 20, so the fallback of 1 and 1
    // applies. A single level serves as both tick and label.
    const Case cases[] = {
        {TimeRuler::kDefaultZoomLevels, 100.0, 40.0, 0.25f, 0.5f, true},
        {{0.1f, 0.5f, 1.0f, 5.0f}, 100.0, 40.0, 0.5f, 1.0f, false},
        {{0.1f, 0.5f, 1.0f, 5.0f}, 60.0, 40.0, 0.5f, 1.0f, true},
        {TimeRuler::kDefaultZoomLevels, 0.01, 40.0, 1.0f, 1.0f, true},
        {{0.5f}, 100.0, 40.0, 0.5f, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        const TimeRuler::TickSteps steps = TimeRuler::ChooseSteps(c.levels, c.pixelsPerUnit, c.labelWidth);
        EXPECT_EQ(steps.mTick, c.tick) << c.pixelsPerUnit;
        EXPECT_EQ(steps.mLabel, c.label) << c.pixelsPerUnit;
        EXPECT_EQ(steps.mSparse, c.sparse) << c.pixelsPerUnit;
    }
    const std::pair<double, const char*> labels[] = {{2.0, "2"}, {2.5, "2.50"}, {2.1, "2.100"}, {0.0, "0"}};
    for (const auto& [time, text] : labels)
        EXPECT_EQ(TimeRuler::LabelText(time), text);
    EXPECT_EQ(TimeRuler::ParseZoomLevels("0.1, 0.5,1"), (std::vector<float>{0.1f, 0.5f, 1.0f}));
    // Each text breaks the pattern in another way: nothing at all, letters, an empty item, a point
    // without decimals, a sign.
    for (const char* bad : {"", "abc", "1,,2", "1.", "-1"})
        EXPECT_TRUE(TimeRuler::ParseZoomLevels(bad).empty()) << bad;
    // A host may run with a comma as its decimal separator.
    ComponentsTest::CommaLocale comma;
    // A missing locale has to fail here; otherwise the checks below would pass without having
    // tested a decimal comma. The object stays in scope, so the labels are formatted under it as
    // well.
    ASSERT_TRUE(comma.Active()) << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(TimeRuler::ParseZoomLevels("0.125, 2.5"), (std::vector<float>{0.125f, 2.5f}));
    // Labels with a point, as every other number of the editor.
    for (const auto& [time, text] : labels)
        EXPECT_EQ(TimeRuler::LabelText(time), text) << "under de_DE";
}

// Follows one ruler through a normal window, a window beyond the limit, a shortened span and an
// empty window. The steps build on each other: the zoom of 20 reached by the second is what the
// third has to lower.
TEST_F(Visualisers, TheRulerFollowsANewZoomAndKeepsItsLimits)
{
    ASSERT_TRUE(Build(kRuler)) << mBuilder->GetLastError();
    auto& ruler = Find<TimeRuler>("Ruler");
    double visible = 0.0, start = -1.0;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(ruler.GetSignal("ZoomChanged", entry));
    // The entry holds a pointer to the signal, and any_cast needs exactly the type that was
    // registered; another signature would throw.
    boost::any_cast<boost::signals2::signal<void(double, double)>*>(entry.mValue)->connect([&](double v, double s) {
        visible = v;
        start = s;
    });
    EXPECT_EQ(Inside(ruler).GetMaxZoom(), 20) << "10 units of at least 0.5";
    ruler.NewZoom(0.25, 0.5);
    EXPECT_FLOAT_EQ(Inside(ruler).GetZoom(), 4.0f);
    EXPECT_EQ(ruler.getWidth(), 1600);
    EXPECT_EQ(ruler.getX(), -800);
    EXPECT_DOUBLE_EQ(visible, 0.25);
    EXPECT_DOUBLE_EQ(start, 0.5);
    // Asks for a zoom of 40, twice what the interval allows.
    ruler.NewZoom(1.0 / 40.0, 0.0);
    EXPECT_FLOAT_EQ(Inside(ruler).GetZoom(), 20.0f) << "never above the max zoom";
    // 5 / 0.5 gives a limit of 10, below the current zoom of 20.
    ruler.SetMaxTime(5.0f);
    EXPECT_EQ(Inside(ruler).GetMaxZoom(), 10);
    EXPECT_FLOAT_EQ(Inside(ruler).GetZoom(), 10.0f) << "a shorter span lowers the zoom";
    ruler.NewZoom(0.0, 0.0);
    EXPECT_FLOAT_EQ(Inside(ruler).GetZoom(), 1.0f) << "an empty window shows the whole span";
}

TEST_F(Visualisers, AHorizontalDragInTheZoneScrollsTheZoomedRuler)
{
    ASSERT_TRUE(Build(kRuler)) << mBuilder->GetLastError();
    auto& ruler = Find<TimeRuler>("Ruler");
    // Zoomed first because at zoom 1 the ruler is as wide as its view and any scroll is clamped
    // back to 0.
    ruler.NewZoom(0.25, 0.0);
    // DragPoint works from screen positions and needs a display under the pointer, so the root
    // becomes a real desktop window.
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    juce::Component& window = mRoot;
    SendMouse(window, ruler, {300, 10}, {});
    SendMouse(window, ruler, {300, 10}, juce::ModifierKeys::leftButtonModifier);
    // 40 pixels left against 1 down counts as horizontal, so the move scrolls without waiting for
    // the zoom threshold.
    SendMouse(window, ruler, {260, 11}, juce::ModifierKeys::leftButtonModifier);
    SendMouse(window, ruler, {260, 11}, {});
    EXPECT_EQ(ruler.getX(), -40) << "scrolled by the drag";
    EXPECT_FLOAT_EQ(Inside(ruler).GetZoom(), 4.0f);
}

// Walks through the arming rule with a press at y = 5. The move to 15 is 10 pixels, under the
// threshold of 20, and leaves the reference at 5. The move to 30 therefore measures 25 and arms
// the gesture with a factor of 1. The move to 39 is 9 pixels from there and zooms by 1.09.
TEST_F(Visualisers, ASmallVerticalDragDoesNotZoomUntilTheGestureIsArmed)
{
    ASSERT_TRUE(Build(kRuler)) << mBuilder->GetLastError();
    auto& ruler = Find<TimeRuler>("Ruler");
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    SendMouse(mRoot, ruler, {200, 5}, {});
    SendMouse(mRoot, ruler, {200, 5}, juce::ModifierKeys::leftButtonModifier);
    SendMouse(mRoot, ruler, {200, 15}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FLOAT_EQ(Inside(ruler).GetZoom(), 1.0f) << "10 pixels: less than half the 40-pixel zone";
    SendMouse(mRoot, ruler, {200, 30}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FLOAT_EQ(Inside(ruler).GetZoom(), 1.0f) << "the arming move zooms by 1";
    SendMouse(mRoot, ruler, {200, 39}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_NEAR(Inside(ruler).GetZoom(), 1.09f, 1e-4f) << "armed: 1 + 0.01 per pixel down";
    SendMouse(mRoot, ruler, {200, 39}, {});
    // 400 x 1.09 is 436. The press was at the middle, fraction 0.5 and pixel 200, so x = 200 - 218
    // = -18.
    EXPECT_EQ(ruler.getWidth(), 436);
    EXPECT_EQ(ruler.getX(), -18) << "the pressed point stays under the pointer";
}

// Each GUI has one fault, so the message found must come from that attribute's own check. The list
// of levels with a huge number does match the pattern; it fails in the conversion, which is why it
// stops the build instead of falling back to the default levels.
TEST_F(Visualisers, RulerErrors)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"(<timeruler title="R" x="0" y="0" w="10" h="10" ruler_height="5"/>)",
         "Time Ruler - undefined max time value"},
        {R"(<timeruler title="R" x="0" y="0" w="10" h="10" max_time="4"/>)", "Time Ruler - undefined ruler height"},
        {R"(<timeruler title="R" x="0" y="0" w="10" h="10" max_time="4" ruler_height="5" max-zoom-factor="4"
            min-time-interval="1"/>)",
         "TimeRuler 'R': max-zoom-factor and min-time-interval are mutually exclusive."},
        {R"(<timeruler title="R" x="0" y="0" w="10" h="10" max_time="4" ruler_height="5" zoom_reset="2"/>)",
         "required 0 or 1 instead of : 2"},
        {R"(<timeruler title="R" x="0" y="0" w="10" h="10" max_time="4" ruler_height="5" display-mouse="0.5"/>)",
         "required 0 or 1 instead of : 0.5"},
        {R"(<timeruler title="R" x="0" y="0" w="10" h="10" max_time="four" ruler_height="5"/>)",
         "invalid stof argument"},
        {R"(<timeruler title="R" x="0" y="0" w="10" h="10" max_time="1e99" ruler_height="5"/>)",
         "stof argument out of range"},
        {R"(<timeruler title="R" x="0" y="0" w="10" h="10" max_time="4" ruler_height="5"
            specific-zoom-levels="1, 1000000000000000000000000000000000000000"/>)",
         "stof argument out of range"},
    };
    for (const auto& [xml, message] : cases)
    {
        EXPECT_FALSE(Build(xml));
        // Searched as a part of the last error, so any text the builder puts around the message
        // does not matter.
        EXPECT_NE(mBuilder->GetLastError().find(message), std::string::npos) << mBuilder->GetLastError();
    }
}

// ---- Histogram ---------------------------------------------------------------------------------

TEST_F(Visualisers, DrawingAndLineToolsWriteTheBarsUnderTheMouse)
{
    // Sixteen bars over 320 pixels are 20 pixels each, and the height of 100 makes one pixel 0.01.
    ASSERT_TRUE(Build("<histogram title=\"Bars\" x=\"0\" y=\"0\" w=\"320\" h=\"100\">" + Params(16) + "</histogram>"))
        << mBuilder->GetLastError();
    auto& bars = Find<Histogram>("Bars");
    EXPECT_EQ(bars.GetBarCount(), 16);
    EXPECT_EQ(Inside(bars).GetZeroValue(), 0.0f);
    auto& component = static_cast<UI::SmartComponent&>(bars);
    EXPECT_EQ(component.mTooltipText, "Harmonic 1 Level: 0.000") << "a tooltip from the start gets it registered";
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    // x = 50 falls in bar 2, which covers 40 to 59, and y = 20 from the top is 0.8. Bar 2 writes
    // parameter 3.
    SendMouse(mRoot, bars, {50, 20}, juce::ModifierKeys::leftButtonModifier);
    SendMouse(mRoot, bars, {50, 20}, {});
    // Hovers over the same bar at another height: the tooltip has to show the bar's stored 0.800,
    // not the 0.7 under the pointer.
    SendMouse(mRoot, bars, {52, 30}, {});
    EXPECT_NEAR(generator.mParams[3].mValue, 0.8f, 0.001f) << "bar 2 at 80 % of the height";
    EXPECT_EQ(component.mTooltipText, "Harmonic 3 Level: 0.800") << "the text the tooltip managers show";

    bars.SwitchTool(Histogram::kLine);
    // Presses in bar 15 at the top and drags to bar 0 at the bottom in a single move, so the bars
    // between can get their values only from the line. Going leftwards checks that the end bar may
    // lie before the start bar.
    SendMouse(mRoot, bars, {310, 0}, juce::ModifierKeys::leftButtonModifier);
    SendMouse(mRoot, bars, {10, 100}, juce::ModifierKeys::leftButtonModifier);
    SendMouse(mRoot, bars, {10, 100}, {});
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(Inside(bars).GetBarValue(i), static_cast<float>(i) / 15.0f, 0.001f)
            << "line from right to left " << i;
}

// Counted as harmonics, index plus one, mode 3 leaves 1, 2, 4, 8 and 16, mode 4 leaves 3, 6 and
// 12, and mode 1 the odd ones. The modes are switched on one widget, so each must also release the
// locks of the mode before it.
TEST_F(Visualisers, RestrictionModesLockBars)
{
    ASSERT_TRUE(Build("<histogram title=\"Bars\" x=\"0\" y=\"0\" w=\"320\" h=\"100\">" + Params(16) + "</histogram>"))
        << mBuilder->GetLastError();
    auto& bars = Find<Histogram>("Bars");
    const std::pair<int, std::vector<int>> cases[] = {
        {3, {0, 1, 3, 7, 15}}, {4, {2, 5, 11}}, {1, {0, 2, 4, 6, 8, 10, 12, 14}}, {9, {}}};
    for (const auto& [mode, editable] : cases)
    {
        bars.SwitchRestriction(mode);
        for (int i = 0; i < 16; ++i)
        {
            // Mode 9 has an empty list but opens all bars, hence the separate test.
            const bool open = mode == 9 || std::find(editable.begin(), editable.end(), i) != editable.end();
            EXPECT_EQ(Inside(bars).IsLocked(i), !open) << "mode " << mode << " bar " << i;
        }
    }
    // Mode 9 has just unlocked the row, so mode 3 is set again to lock bar 2 before writing to it.
    bars.SwitchRestriction(3);
    bars.SetBar(2, 0.7f);
    EXPECT_EQ(generator.mParams[3].mValue, 0.0f) << "a locked bar is never written";
}

TEST_F(Visualisers, DiscreteBarsAndPresets)
{
    // The last argument makes this a parameter of three steps, whose normalised values are 0, 0.5
    // and 1; the other one is continuous.
    generator.mParams[30] = MakeParam("Phase A", 0.0f, 0.0f, 3);
    generator.mParams[31] = MakeParam("Phase B", 0.0f, 0.0f);
    ASSERT_TRUE(Build(R"(<histogram title="Phases" x="0" y="0" w="100" h="100" bars-count="2" shift="0.5" signed="1">
      <multiple_params param="30"/><multiple_params param="31"/></histogram>)"))
        << mBuilder->GetLastError();
    auto& phases = Find<Histogram>("Phases");
    // The requested 1.0 is the top step, index 2. The shift carries it past the end, where it
    // wraps round to index 1, stored as 0.5.
    phases.SetBar(0, 1.0f);
    EXPECT_FLOAT_EQ(generator.mParams[30].mValue, 0.5f) << "index (2 + 2) mod 3 = 1 of 3";
    phases.ApplyPreset("Reset");
    EXPECT_EQ(generator.mParams[31].mValue, 0.0f) << "reset writes 0, not the zero value";

    ASSERT_TRUE(Build("<histogram title=\"Bars\" x=\"0\" y=\"0\" w=\"320\" h=\"100\">" + Params(16) + "</histogram>"));
    auto& bars = Find<Histogram>("Bars");
    // A square wave has the odd harmonics at 1/n and no even ones, so parameters 1, 2 and 3 get 1,
    // 0 and 1/3.
    bars.ApplyPreset("SquareHarmonics");
    EXPECT_FLOAT_EQ(generator.mParams[1].mValue, 1.0f);
    EXPECT_FLOAT_EQ(generator.mParams[2].mValue, 0.0f);
    EXPECT_FLOAT_EQ(generator.mParams[3].mValue, 1.0f / 3.0f);
    // The odd harmonics of a triangle alternate in sign: 3 and 7 are shifted by half a cycle,
    // while 5 is not.
    bars.ApplyPreset("TrianglePhases");
    EXPECT_FLOAT_EQ(generator.mParams[3].mValue, 0.5f);
    EXPECT_FLOAT_EQ(generator.mParams[7].mValue, 0.5f);
    EXPECT_FLOAT_EQ(generator.mParams[5].mValue, 0.0f);

    bars.ApplyPreset("SawtoothHarmonics");
    bars.Animate();
    EXPECT_TRUE(bars.IsAnimating());
    EXPECT_EQ(Inside(bars).GetBarValue(0), 0.0f) << "the bars grow from zero";
    // The second call comes while the bars stand at zero. If it took those as its targets, bar 0
    // could not reach 1 at the end.
    bars.Animate();
    // Parameter 2 is bar 1, whose sawtooth value of 0.5 has to give way to 0.9.
    generator.HostSets(2, 0.9f);
    // Steps are made by hand, so the result does not depend on timer ticks. The bound keeps the
    // test finite should the animation not stop.
    for (int step = 0; step <= 10 && bars.IsAnimating(); ++step)
        bars.StepAnimation();
    EXPECT_FALSE(bars.IsAnimating()) << "done by the tenth step";
    EXPECT_FLOAT_EQ(Inside(bars).GetBarValue(0), 1.0f);
    EXPECT_FLOAT_EQ(Inside(bars).GetBarValue(1), 0.9f) << "a change during the animation is its new target";
    EXPECT_FLOAT_EQ(generator.mParams[1].mValue, 1.0f) << "the animation leaves the parameters alone";
}

// Covers the count check, the number texts and the flag texts. Without bars-count the
// sixteen-parameter GUIs above do build, so three parameters are a mismatch. A count of 0 is
// refused although there are no parameters either, and "abc" is refused even with sixteen.
TEST_F(Visualisers, HistogramErrors)
{
    const std::pair<std::string, const char*> cases[] = {
        {"<histogram title=\"Bars\" x=\"0\" y=\"0\" w=\"320\" h=\"100\">" + Params(3) + "</histogram>",
         "Histogram: The number of bars is different from the number of parameters"},
        {"<histogram title=\"Bars\" x=\"0\" y=\"0\" w=\"320\" h=\"100\" bars-count=\"0\"/>",
         "Histogram: The number of bars is different from the number of parameters"},
        {"<histogram title=\"Bars\" x=\"0\" y=\"0\" w=\"320\" h=\"100\" bars-count=\"1\" shift=\"x\">" + Params(1) +
             "</histogram>",
         "invalid stof argument"},
        {"<histogram title=\"Bars\" x=\"0\" y=\"0\" w=\"320\" h=\"100\" bars-count=\"1\" shift=\"1e99\">" + Params(1) +
             "</histogram>",
         "stof argument out of range"},
        {"<histogram title=\"Bars\" x=\"0\" y=\"0\" w=\"320\" h=\"100\" bars-count=\"abc\">" + Params(16) +
             "</histogram>",
         "Histogram: The number of bars is different from the number of parameters"},
    };
    for (const auto& [xml, message] : cases)
    {
        EXPECT_FALSE(Build(xml));
        EXPECT_NE(mBuilder->GetLastError().find(message), std::string::npos) << mBuilder->GetLastError();
    }

    // The count check is the system's own exception.
    const std::vector<std::uint32_t> two{1, 2};
    // Constructed directly, since Build reports a failure as text and would hide the exception's
    // type.
    EXPECT_THROW(Histogram("Bars", &generator, two, 3, false, 0.0f, false), Veloran::CException);

    // Flags are leading integers: only 1 is true, whatever follows.
    const std::pair<const char*, float> flags[] = {{"true", 0.0f}, {"1px", 0.5f}, {"01", 0.5f}, {"2", 0.0f}};
    // "true" has no leading integer and counts as unset, while "01" and "1px" both read as 1.
    for (const auto& [text, zero] : flags)
    {
        ASSERT_TRUE(Build(std::string("<histogram title=\"Bars\" x=\"0\" y=\"0\" w=\"320\" h=\"100\" signed=\"") +
                          text + "\">" + Params(16) + "</histogram>"))
            << text << ": " << mBuilder->GetLastError();
        // The zero value reveals how the flag was read: 0.5 for a signed histogram, 0 for an
        // unsigned one.
        EXPECT_EQ(Inside(Find<Histogram>("Bars")).GetZeroValue(), zero) << text;
    }
}

TEST_F(Visualisers, ThePictureOfTheFamily)
{
    // The signed bars get ids of their own, 17 to 24, so they do not disturb the sixteen
    // harmonics. Their default of 0.5 is the signed zero line.
    for (std::uint32_t i = 0; i < 8; ++i)
        generator.mParams[17 + i] = MakeParam("Signed " + std::to_string(i), 0.0f, 0.5f);
    ASSERT_TRUE(Build(
        std::string(kRuler) +
        "<histogram title=\"Bars\" x=\"0\" y=\"50\" w=\"400\" h=\"70\" bg-color=\"FF202830\" "
        "fg-color=\"FF40C0FF\">" +
        Params(16) +
        "</histogram><histogram title=\"Signed\" x=\"0\" y=\"126\" w=\"400\" h=\"70\" signed=\"1\" bars-count=\"8\" "
        "bg-color=\"FF202830\" fg-color=\"FFFFA040\">" +
        Params(8, 17) + "</histogram>"))
        << mBuilder->GetLastError();
    // The preset is applied before the restriction, so the bars already have their sawtooth
    // heights when the locks are set.
    Find<Histogram>("Bars").ApplyPreset("SawtoothHarmonics");
    Find<Histogram>("Bars").SwitchRestriction(1);
    const float signedValues[] = {0.9f, 0.2f, 0.7f, 0.4f, 1.0f, 0.0f, 0.6f, 0.5f};
    // Set from the host's side, so the picture also depends on the view following the model.
    for (std::uint32_t i = 0; i < 8; ++i)
        generator.HostSets(17 + i, signedValues[i]);
    // Zoom 2 makes the ruler 800 pixels wide at x = -200, so the picture shows the units 2.5 to
    // 7.5.
    Find<TimeRuler>("Ruler").NewZoom(0.5, 0.25);
    // Compares with a stored picture, so a deliberate change to how either widget is drawn needs
    // that picture renewed.
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "visualisers"));
}
