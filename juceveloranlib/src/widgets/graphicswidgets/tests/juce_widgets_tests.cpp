// The auto-scrolling label, the highlight overlay, the MSEG preset browser
// and the zoom ruler, built from GUI XML and driven through the window.

#include "GraphicsWidgetsTestSupport.h"
#include "juceveloranlib/src/widgets/graphicswidgets/AutoScrollLabel.h"
#include "juceveloranlib/src/widgets/graphicswidgets/HighlightOverlay.h"
#include "juceveloranlib/src/widgets/graphicswidgets/ZoomRuler.h"
#include "juceveloranlib/src/widgets/graphicswidgets/tests/Inside.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <limits>

using namespace GraphicsWidgetsTest;
using JVL::AutoScrollLabel;
using JVL::HighlightOverlay;
using JVL::MsegPresetBrowser;
using JVL::ZoomRuler;
using Veloran::Inside;

namespace
{
// ---- Auto-scrolling label -------------------------------------------------------------------

std::string Label(const std::string& attributes)
{
    // At 120 pixels the text does not fit, so labels made here need scrolling. The extra
    // attributes come last, which lets a test case add its own without repeating the rest.
    return R"(<autoscroll-label title="Name" x="20" y="20" w="120" h="24" bg-color="FF30343A" text-color="FFE0E0E0" text-justify="33")" +
           kFont + " text=\"A preset name far too long for its label\" " + attributes + "/>\n";
}

TEST(AutoScrollLabel, PeriodAndDelayOutsideTheirRangesKeepTheDefaults)
{
    struct Case
    {
        const char* mAttributes;
        float mPeriod;
        float mDelay;
    };
    // A rejected value falls back to the default, not to the nearest limit: a period of 5 gives
    // 60, while 10 and 1000 are taken as they are. For the delay 0 is valid and -1 is not.
    const Case cases[] = {
        {"", 60.0f, 500.0f},
        {R"(scroll-period="5")", 60.0f, 500.0f},
        {R"(scroll-period="1000")", 1000.0f, 500.0f},
        {R"(scroll-period="10" scroll-Delay="2000")", 10.0f, 2000.0f},
        {R"(scroll-Delay="-1")", 60.0f, 500.0f},
        {R"(scroll-Delay="0")", 60.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Editor editor;
        ASSERT_TRUE(editor.Build(Label(c.mAttributes))) << editor.Error();
        auto* label = editor.Find<AutoScrollLabel>("Name");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(Inside(*label).GetScrollPeriod(), c.mPeriod) << c.mAttributes;
        EXPECT_EQ(Inside(*label).GetScrollDelay(), c.mDelay) << c.mAttributes;
    }
}

TEST(AutoScrollLabel, ALabelWhoseTextFitsNeverStartsItsTimer)
{
    Editor editor;
    ASSERT_TRUE(
        editor.Build(R"(<autoscroll-label title="Name" x="20" y="20" w="300" h="24" text="Short")" + kFont + "/>\n"))
        << editor.Error();
    auto* label = editor.Find<AutoScrollLabel>("Name");
    EXPECT_FALSE(Inside(*label).IsScrollNeeded());
    // Entering with the mouse is what starts scrolling on a label that is too narrow, so the same
    // move must do nothing here.
    editor.Move(*label, {10, 10});
    EXPECT_FALSE(Inside(*label).IsScrolling());
}

TEST(AutoScrollLabel, TextHundredPixelsTooWideWaitsTravelsPausesAndTurnsBack)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(Label(""))) << editor.Error();
    auto* label = editor.Find<AutoScrollLabel>("Name");
    // Exactly 100 pixels too wide.
    label->setSize(Inside(*label).GetTextWidthPixels() - 100, label->getHeight());
    ASSERT_TRUE(Inside(*label).IsScrollNeeded());
    editor.Move(*label, {10, 10});
    ASSERT_TRUE(Inside(*label).IsScrolling());
    EXPECT_EQ(Inside(*label).GetMinOffset(), -100);
    // At the default period of 60 ms per pixel, 100 pixels take 100 * 60 = 6000 ms.
    EXPECT_EQ(Inside(*label).GetScrollDuration(), 6000.0f);

    // Each tick shows the clock's place, then moves the clock by 60 ms.
    std::vector<std::pair<float, int>> seen;
    float turnedAt = -1.0f;
    // Tick is called by hand and no messages are pumped meanwhile, so the real timer adds no ticks
    // of its own. 200 ticks of 60 ms cover 12000 ms, enough to pass the turning point.
    for (int tick = 0; tick < 200; ++tick)
    {
        const float clock = Inside(*label).GetElapsed();
        label->Tick();
        seen.emplace_back(clock, Inside(*label).GetOffset());
        if (turnedAt < 0.0f && Inside(*label).GetDirection() < 0)
            turnedAt = Inside(*label).GetElapsed();
    }
    // Clock values are whole multiples of 60, which a float holds exactly, so == is fine. On the
    // way back the clock passes the same values again; taking the first match picks the outward
    // trip. 12345 is no possible offset, so a clock value that was never seen fails the check.
    const auto offsetAt = [&](float clock) {
        for (const auto& [c, offset] : seen)
            if (c == clock)
                return offset;
        return 12345;
    };
    // The outward offset is (clock - 500) / 60 with the fraction dropped: 540 gives 0.67 and shows
    // 0, 600 gives 1.67 and shows -1, 3060 gives 42.67 and shows -42. At 6540 the result is above
    // 100 and is held at -100.
    EXPECT_EQ(offsetAt(480.0f), 0);
    EXPECT_EQ(offsetAt(540.0f), 0);
    EXPECT_EQ(offsetAt(600.0f), -1);
    EXPECT_EQ(offsetAt(3060.0f), -42);
    EXPECT_EQ(offsetAt(6480.0f), -99);
    EXPECT_EQ(offsetAt(6540.0f), -100);
    // The end waits 4 delays, then the clock runs back past 8500 ms.
    EXPECT_EQ(turnedAt, 8520.0f);
    EXPECT_EQ(offsetAt(8520.0f), -100);

    // Leaving has to reset the clock as well as the offset, or the next hover would start in the
    // middle of the travel.
    editor.Leave();
    EXPECT_FALSE(Inside(*label).IsScrolling());
    EXPECT_EQ(Inside(*label).GetOffset(), 0);
    EXPECT_EQ(Inside(*label).GetElapsed(), 0.0f);
}

TEST(AutoScrollLabel, MouseExitInTheMiddleShowsTheStartAtOnce)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(Label(""))) << editor.Error();
    auto* label = editor.Find<AutoScrollLabel>("Name");
    editor.Move(*label, {10, 10});
    // The fortieth tick draws clock 2340, well past the 500 ms delay: (2340 - 500) / 60 puts the
    // text 30 pixels to the left. A fixed number of ticks also keeps the reference picture the
    // same on each run.
    for (int tick = 0; tick < 40; ++tick)
        label->Tick();
    EXPECT_LT(Inside(*label).GetOffset(), 0);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(*label), "autoscroll_label"));
    editor.Leave();
    EXPECT_EQ(Inside(*label).GetOffset(), 0);
    // A text that fits now, set while scrolled, still starts at the left.
    editor.Move(*label, {10, 10});
    for (int tick = 0; tick < 40; ++tick)
        label->Tick();
    // The new text needs no scrolling, so the reset on exit must not depend on whether the label
    // still needs to scroll.
    label->SetText("Short");
    editor.Leave();
    EXPECT_EQ(label->mTextX, 0.0f);
}

// ---- Highlight overlay ----------------------------------------------------------------------

const std::string kPanel = R"(<smartcomponent title="Panel" x="0" y="0" w="400" h="300" bg-color="FF4C6A92">
  <smartcomponent title="A" x="40" y="40" w="80" h="60" bg-color="FFE57373"/>
  <smartcomponent title="B" x="200" y="120" w="120" h="80" bg-color="FF81C784"/>
</smartcomponent>
)";

// The overlay has the same origin and size as the panel, so a point means the same in overlay,
// panel and root coordinates. That is why the tests can use one set of points throughout.
std::string Overlay(const std::string& attributes)
{
    return kPanel + R"(<highlight_overlay title="Highlight Overlay" x="0" y="0" w="400" h="300" bg-color="C0000000" )" +
           attributes + "/>\n";
}

// Stands in for a widget that highlights a part of itself. The test sets mHighlight directly: {-1,
// -1} means nothing is highlighted, and with a real pair the container's own area becomes the
// hole.
class TestContainer : public UI::SmartComponent, public JVL::IHighlightContainer
{
public:
    using SmartComponent::SmartComponent;
    std::pair<int, int> GetCurrentHighlight() const override { return mHighlight; }
    juce::Component& GetHighlightComponent() override { return *this; }
    std::pair<int, int> mHighlight{-1, -1};
};

// Whether the overlay paints at a point of the root.
bool Painted(HighlightOverlay& overlay, juce::Point<int> at)
{
    // The region starts as the full overlay and the overlay takes its holes out, so a point still
    // inside is one that gets painted.
    juce::RectangleList<int> region(overlay.getLocalBounds());
    overlay.CollectHighlightedAreas(region);
    return region.containsPoint(at);
}

TEST(HighlightOverlay, LeavesHolesWhereTheNamedComponentsShow)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(Overlay(R"(leds="A,B")"))) << editor.Error();
    auto* overlay = editor.Find<HighlightOverlay>("Highlight Overlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->IsOpenGLRendered()) << "drawn on the editor's OpenGL pass";
    EXPECT_EQ(Inside(*overlay).GetComponentCount(), 2u);
    // A covers x 40 to 120 and y 40 to 100, B covers x 200 to 320 and y 120 to 200. The first two
    // points therefore lie in a hole each, and {10, 10} lies outside both.
    EXPECT_FALSE(Painted(*overlay, {50, 50}));
    EXPECT_FALSE(Painted(*overlay, {210, 130}));
    EXPECT_TRUE(Painted(*overlay, {10, 10}));
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(*editor.mRoot), "highlight_overlay"));
    // Visibility is looked up on each collection, so hiding B closes its hole without a rebuild
    // while A keeps its own.
    editor.Find("B")->setVisible(false);
    EXPECT_FALSE(Painted(*overlay, {50, 50}));
    EXPECT_TRUE(Painted(*overlay, {210, 130}));
}

TEST(HighlightOverlay, ContainersCutAHoleOnlyWhileShowingAndHighlighting)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(Overlay(""))) << editor.Error();
    auto* overlay = editor.Find<HighlightOverlay>("Highlight Overlay");
    EXPECT_TRUE(Painted(*overlay, {50, 50}));
    auto container = std::make_unique<TestContainer>("Container");
    container->setBounds(30, 30, 100, 100);
    editor.mRoot->addAndMakeVisible(*container);
    overlay->RegisterContainer(container.get());
    // Registering the same container again must not add a second entry.
    overlay->RegisterContainer(container.get());
    EXPECT_EQ(Inside(*overlay).GetContainerCount(), 1u);
    EXPECT_TRUE(Painted(*overlay, {50, 50}));
    // The container spans 30 to 130 both ways, so {50, 50} is inside it; only the highlight
    // decides whether the point is painted.
    container->mHighlight = {0, 1};
    EXPECT_FALSE(Painted(*overlay, {50, 50}));
    container->setVisible(false);
    EXPECT_TRUE(Painted(*overlay, {50, 50}));
    container->setVisible(true);
    // A container that goes without unregistering is never painted through.
    container.reset();
    // The overlay still has its registration but the component is gone, so it must notice the
    // deletion before asking for a highlight.
    EXPECT_TRUE(Painted(*overlay, {50, 50}));
    // Painting is run as well as the region query, since it too must cope with the deleted
    // container.
    overlay->repaint();
    (void)GraphicsTest::Snapshot(*editor.mRoot);
}

TEST(HighlightOverlay, CreationErrorsAsTheBuilderReportsThem)
{
    struct Case
    {
        std::string mXml;
        const char* mError;
    };
    // Names are split at the comma and not trimmed: "A, B" looks for " B", hence the two spaces in
    // the expected message. The overlay's title has to match exactly, so "Overlay" is refused.
    const Case cases[] = {
        {kPanel + R"(<highlight_overlay title="Overlay" x="0" y="0" w="10" h="10"/>)",
         "highlight_overlay: must be named Highlight Overlay"},
        {Overlay(R"(leds="A, B")"), "highlight_overlay: component  B not found."},
        {Overlay(R"(leds="A,C")"), "highlight_overlay: component C not found."},
    };
    for (const Case& c : cases)
    {
        Editor editor;
        EXPECT_FALSE(editor.Build(c.mXml));
        EXPECT_NE(editor.Error().find(c.mError), std::string::npos) << editor.Error();
    }
}

TEST(HighlightOverlay, AnOverlayWithoutWidthFillsNothing)
{
    Editor editor;
    ASSERT_TRUE(editor.Build(Overlay(""))) << editor.Error();
    editor.Find("Highlight Overlay")->setSize(0, 300);
    const juce::Image picture = GraphicsTest::Snapshot(*editor.mRoot);
    // {5, 5} lies on the bare panel, outside A and B. Seeing the panel's own colour there shows
    // that the half-transparent black was not drawn over it.
    EXPECT_EQ(picture.getPixelAt(5, 5).getARGB(), 0xFF4C6A92u);
}

// ---- MSEG preset browser ------------------------------------------------------------------

std::string Browser(int presets, int slots, const std::string& attributes, const std::string& skipPreset = "")
{
    std::string xml =
        R"(<msegpresetbrowser title="Mseg" x="10" y="100" w="380" h="40" bg-color="FF23262B" param="Target" )" +
        attributes + ">\n";
    xml +=
        R"(<label title="Mseg_ScrollLeft" x="0" y="5" w="30" h="30" bg-color="FF5E5E62" text="&lt;")" + kFont + "/>\n";
    xml += R"(<label title="Mseg_ScrollRight" x="350" y="5" w="30" h="30" bg-color="FF5E5E62" text="&gt;")" + kFont +
           "/>\n";
    // Slots only mark positions: 70 wide and 78 apart from x = 40. Four of them end at 40 + 3 * 78
    // + 70 = 344, just before the right scroll button at 350.
    for (int i = 1; i <= slots; ++i)
        xml += "<label title=\"Mseg_Slot" + std::to_string(i) + "\" x=\"" + std::to_string(40 + (i - 1) * 78) +
               "\" y=\"5\" w=\"70\" h=\"30\"/>\n";
    // Preset buttons all start at {0, 0}; the browser moves them onto the slots. One number can be
    // left out to make a gap, and the empty default leaves out none, as no number prints as an
    // empty string.
    for (int i = 1; i <= presets; ++i)
        if (std::to_string(i) != skipPreset)
            xml += "<label title=\"Mseg_Preset" + std::to_string(i) + "\" x=\"0\" y=\"0\" w=\"70\" h=\"30\" " +
                   "bg-color=\"FF46C6F5\" text-color=\"FF101010\" text=\"P" + std::to_string(i) + "\"" + kFont + "/>\n";
    return xml + "</msegpresetbrowser>\n" + MessagePopupXml();
}

// A local preset manager over the editor's scratch folder: three envelopes
// of one parameter each (ids 2 to 4) and factory presets P1, P2, ...; preset
// Pi sets its envelope to i / 10, and the presets listed as damaged cannot load.
constexpr std::uint32_t kFirstEnvelope = 2;

std::string PresetManagerXml()
{
    // The extension and path must agree with the files BrowserEditor writes, such as
    // resources/Mseg/Factory/P1.env, or the manager finds no presets.
    std::string xml = R"(<localpresetmanager title="Presets" extension="env" path="Mseg" handler="Mseg">)";
    for (int i = 0; i < 3; ++i)
        xml += "<controlled-block><controlled param=\"Env " + std::to_string(i) + "\"/></controlled-block>";
    return xml + "</localpresetmanager>\n";
}

// Parameters, preset files and folders are all set up in the constructor, because the manager and
// browser look for them during the build that Make runs. The number of presets has to equal the
// number of buttons, 8 by default for both.
struct BrowserEditor : Editor
{
    explicit BrowserEditor(int presets = 8, const std::vector<int>& damaged = {})
    {
        mGenerator.mParams[1] = MakeParam("Target", 0.0f, 0.0f, 4);
        for (std::uint32_t i = 0; i < 3; ++i)
            mGenerator.mParams[kFirstEnvelope + i] = MakeParam("Env " + std::to_string(i), 0.0f, 0.0f);
        const std::filesystem::path factory = std::filesystem::path(mFolder) / "resources" / "Mseg" / "Factory";
        std::filesystem::create_directories(factory);
        for (int i = 1; i <= presets; ++i)
        {
            // A damaged file lacks the size element but is otherwise like the rest, so it is still
            // listed as a preset and fails only when it is loaded.
            const bool bad = std::find(damaged.begin(), damaged.end(), i) != damaged.end();
            std::ofstream(factory / ("P" + std::to_string(i) + ".env"), std::ios::binary)
                << "<rootnode>" << (bad ? "" : "<size nb-params=\"1\"/>") << "<param value=\"" << i / 10.0
                << "\"/></rootnode>";
        }
        mBuilder->GetBuildContext().mResourcesFolder = mFolder + "resources/";
        mBuilder->GetBuildContext().mUserFolder = mFolder + "data/";
    }
    MsegPresetBrowser* Make(int slots, const std::string& attributes, int buttons = 8,
                            const std::string& skip = std::string())
    {
        // Null stands for a failed build as well as a missing browser; callers print Error() to
        // tell which.
        if (!Build(Browser(buttons, slots, attributes, skip), PresetManagerXml()))
            return nullptr;
        return Find<MsegPresetBrowser>("Mseg");
    }
    std::vector<float> Envelopes()
    {
        std::vector<float> values;
        for (std::uint32_t i = 0; i < 3; ++i)
            values.push_back(mGenerator.mParams[kFirstEnvelope + i].mValue);
        return values;
    }
};

TEST(MsegPresetBrowser, ScrollsOneStepAtATimeAndStopsAtTheEnds)
{
    BrowserEditor editor;
    MsegPresetBrowser* browser = editor.Make(4, "");
    ASSERT_NE(browser, nullptr) << editor.Error();
    EXPECT_EQ(Inside(*browser).GetSlotCount(), 4u);
    EXPECT_EQ(Inside(*browser).GetPresetButtonCount(), 8u);
    EXPECT_FALSE(Inside(*browser).GetScrollLeft()->isEnabled());
    EXPECT_TRUE(Inside(*browser).GetScrollRight()->isEnabled());
    EXPECT_TRUE(Inside(*browser).GetPresetButton(0)->isVisible());
    EXPECT_FALSE(Inside(*browser).GetPresetButton(4)->isVisible());
    // With nothing scrolled, button 1 sits on the second slot: x = 40 + 78 = 118.
    EXPECT_EQ(Inside(*browser).GetPresetButton(1)->getBounds(), juce::Rectangle<int>(118, 5, 70, 30));
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(*browser), "mseg_preset_browser"));
    // With 8 presets and 4 slots the first visible index runs from 0 to 8 - 4 = 4, so four single
    // steps reach the end exactly.
    for (int i = 0; i < 4; ++i)
        editor.Click(*Inside(*browser).GetScrollRight());
    EXPECT_EQ(Inside(*browser).GetFirstVisible(), 4u);
    EXPECT_FALSE(Inside(*browser).GetScrollRight()->isEnabled());
    EXPECT_TRUE(Inside(*browser).GetScrollLeft()->isEnabled());
    EXPECT_TRUE(Inside(*browser).GetPresetButton(7)->isVisible());
    EXPECT_FALSE(Inside(*browser).GetPresetButton(3)->isVisible());
    EXPECT_EQ(Inside(*browser).GetPresetButton(4)->getBounds(), juce::Rectangle<int>(40, 5, 70, 30));
    // A disabled button takes no click; the browser would not move anyway.
    browser->OnClick(Inside(*browser).GetScrollRight(), UI::SmartComponent::MakeSyntheticMouseEvent(browser));
    EXPECT_EQ(Inside(*browser).GetFirstVisible(), 4u);
}

TEST(MsegPresetBrowser, LargerStepsAreClampedAtBothEnds)
{
    BrowserEditor editor;
    MsegPresetBrowser* browser = editor.Make(4, R"(scroll-step="3")");
    ASSERT_NE(browser, nullptr) << editor.Error();
    const auto event = UI::SmartComponent::MakeSyntheticMouseEvent(browser);
    std::vector<std::size_t> seen;
    for (UI::SmartComponent* button : {Inside(*browser).GetScrollRight(), Inside(*browser).GetScrollRight(),
                                       Inside(*browser).GetScrollLeft(), Inside(*browser).GetScrollLeft()})
    {
        browser->OnClick(button, event);
        seen.push_back(Inside(*browser).GetFirstVisible());
    }
    // Steps of 3 within 0 to 4: 0 + 3 = 3, 3 + 3 is cut to 4, 4 - 3 = 1, and 1 - 3 is cut to 0.
    // The index is unsigned, so that last step must be limited before it can wrap round.
    EXPECT_EQ(seen, (std::vector<std::size_t>{3, 4, 1, 0}));
}

TEST(MsegPresetBrowser, APresetClickLoadsIntoTheChosenEnvelopeAsOneUndoableStep)
{
    // The first preset (0.1) goes into the envelope the target chooses.
    struct Case
    {
        const char* mAttributes;
        float mTarget;
        std::vector<float> mEnvelopes;
    };
    // index-at-zero shifts the choice by one: a target of 0.5 picks the second envelope without it
    // and the third with it. Only with it does a target of 0 pick the first.
    const Case cases[] = {
        {"", 0.5f, {0.0f, 0.1f, 0.0f}},
        {R"(index-at-zero="1")", 0.5f, {0.0f, 0.0f, 0.1f}},
        {R"(index-at-zero="1")", 0.0f, {0.1f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        BrowserEditor editor;
        editor.mGenerator.mParams[1].mValue = c.mTarget;
        MsegPresetBrowser* browser = editor.Make(4, c.mAttributes);
        ASSERT_NE(browser, nullptr) << editor.Error();
        int loaded = 0;
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(browser->GetSignal("PresetLoaded", entry));
        // The entry carries a pointer to the signal, and the cast must name its exact type, or
        // boost throws bad_any_cast.
        auto* signal = boost::any_cast<boost::signals2::signal<void()>*>(entry.mValue);
        // The slot writes to a local counter, so the connection is scoped: declared after the
        // counter, it is cut before the counter goes.
        const boost::signals2::scoped_connection connection = signal->connect([&] { ++loaded; });
        editor.Click(*Inside(*browser).GetPresetButton(0));
        const std::vector<float> envelopes = editor.Envelopes();
        for (std::size_t i = 0; i < envelopes.size(); ++i)
            EXPECT_NEAR(envelopes[i], c.mEnvelopes[i], 1e-6f) << c.mAttributes << " envelope " << i;
        EXPECT_EQ(loaded, 1);
        // One begin and one end around a single change make the load one step in the history,
        // whatever the preset contains.
        EXPECT_EQ(editor.mPresets.mUndo.mCalls,
                  (std::vector<std::string>{"begin 'MSEG Envelope : Preset Load' 0", "change ''", "end 1"}));
        // Undo and redo tell the envelope editor again.
        ASSERT_EQ(editor.mPresets.mUndo.mUndo.size(), 1u);
        // The stored functions are called directly, first undo, then redo. Each fires the signal
        // once more, which takes the count from 1 to 3.
        EXPECT_TRUE(editor.mPresets.mUndo.mUndo[0]());
        EXPECT_TRUE(editor.mPresets.mUndo.mRedo[0]());
        EXPECT_EQ(loaded, 3);
    }
}

TEST(MsegPresetBrowser, AFailedLoadShowsTheManagersErrorAndAHistoryReplayOutlivesTheBrowser)
{
    // Declared outside the block so that it outlives the editor, the browser and the parameters it
    // was recorded for.
    std::function<bool()> replay;
    {
        BrowserEditor editor(8, {3});
        editor.mGenerator.mParams[1].mValue = 0.5f;
        MsegPresetBrowser* browser = editor.Make(4, "");
        ASSERT_NE(browser, nullptr) << editor.Error();
        // Index 2 is the third button, P3, the preset written as damaged.
        editor.Click(*Inside(*browser).GetPresetButton(2));
        auto* popup = editor.Find<JVL::MessagePopup>("MessagePopup");
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->GetTitleComponent()->GetText(), "Error");
        EXPECT_EQ(popup->GetMessageComponent()->GetText(), "Corrupted file.");
        EXPECT_EQ(editor.Envelopes(), (std::vector<float>{0.0f, 0.0f, 0.0f}));
        // The edit is closed even though the load failed; an open one would swallow whatever is
        // changed next.
        EXPECT_EQ(editor.mPresets.mUndo.mCalls.back(), "end 1");
        replay = editor.mPresets.mUndo.mUndo.at(0);
    }
    // The undo history keeps the change after the editor has closed.
    EXPECT_TRUE(replay());
}

TEST(MsegPresetBrowser, ConfigurationErrorsAsTheBuilderReportsThem)
{
    {
        // Seven preset files meet the eight buttons Make asks for by default.
        BrowserEditor editor(7);
        EXPECT_EQ(editor.Make(4, ""), nullptr);
        EXPECT_NE(editor.Error().find("Mseg Preset Browser : Number of buttons and presets don't match."),
                  std::string::npos)
            << editor.Error();
    }
    {
        BrowserEditor editor;
        // The same browser as elsewhere, but built without the preset manager's XML.
        EXPECT_FALSE(editor.Build(Browser(8, 4, "")));
        EXPECT_NE(editor.Error().find("Mseg Preset Browser : no manager linked."), std::string::npos) << editor.Error();
    }
    {
        BrowserEditor editor;
        std::string xml = Browser(8, 4, "");
        // 15 is the length of "Mseg_ScrollLeft". The browser finds its parts by title, so a
        // renamed label counts as missing.
        xml.replace(xml.find("Mseg_ScrollLeft"), 15, "Mseg_Scroll");
        EXPECT_FALSE(editor.Build(xml, PresetManagerXml()));
        EXPECT_NE(editor.Error().find("Mseg Preset Browser : No left scroll button defined"), std::string::npos)
            << editor.Error();
    }
}

TEST(MsegPresetBrowser, PresetButtonsAfterAGapInTheNumbersAreNotFound)
{
    BrowserEditor editor(2);
    // Buttons 1, 2 and 4 exist. The search counts up and stops at the first missing number, so it
    // finds two, which matches the two preset files and lets the build succeed.
    MsegPresetBrowser* browser = editor.Make(2, "", 4, "3");
    ASSERT_NE(browser, nullptr) << editor.Error();
    EXPECT_EQ(Inside(*browser).GetPresetButtonCount(), 2u);
}

// ---- Zoom ruler ---------------------------------------------------------------------------------

std::string Ruler(const std::string& attributes)
{
    // The tests rely on the width of 500: with the default maximum of 10, the whole axis shows 50
    // pixels per unit.
    return R"(<zoomruler title="Ruler" x="0" y="100" w="500" h="40" bg-color="FF23262B" fg-color="FFE0E0E0")" + kFont +
           " " + attributes + "/>\n";
}

std::vector<std::string> Labels(const std::vector<ZoomRuler::Tick>& ticks)
{
    std::vector<std::string> labels;
    for (const auto& tick : ticks)
        if (tick.mLabelled)
            labels.push_back(tick.mText);
    return labels;
}

TEST(ZoomRuler, TicksAndLabelsFollowTheStepTable)
{
    Editor editor(500, 300);
    ASSERT_TRUE(editor.Build(Ruler(""))) << editor.Error();
    auto* ruler = editor.Find<ZoomRuler>("Ruler");
    ASSERT_NE(ruler, nullptr);
    // The whole range, 50 pixels per unit: halves get short ticks, whole values labels.
    const auto whole = ruler->ComputeTicks(40);
    // 0 to 10 in steps of one half makes 21 ticks, 25 pixels apart. Only the 11 whole values carry
    // a label.
    EXPECT_EQ(whole.size(), 21u);
    EXPECT_EQ(Labels(whole), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(whole[1].mX, 25);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(*ruler), "zoom_ruler"));
    // Zoomed to [0.2, 0.3], 500 pixels per unit: every eighth is labelled.
    CallSlot<void(double, double)>(*ruler, "NewZoom", 0.1, 0.2);
    // NewZoom takes the width first and then the start. [0.2, 0.3] of a maximum of 10 is 2 to 3,
    // and eight steps of 0.125 give nine labels.
    EXPECT_EQ(Labels(ruler->ComputeTicks(40)),
              (std::vector<std::string>{"2", "2.125", "2.25", "2.375", "2.50", "2.625", "2.75", "2.875", "3"}));
    // An axis of length 0 has no scale to divide by, so the result is empty.
    CallSlot<void(double)>(*ruler, "SetMaxValue", 0.0);
    EXPECT_TRUE(ruler->ComputeTicks(40).empty());
}

TEST(ZoomRuler, DragsPanAndZoomWithinTheAxis)
{
    Editor editor(500, 300);
    ASSERT_TRUE(editor.Build(Ruler(R"(display-mouse="1")"))) << editor.Error();
    auto* ruler = editor.Find<ZoomRuler>("Ruler");
    std::vector<std::pair<double, double>> announced;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(ruler->GetSignal("ZoomChanged", entry));
    auto* signal = boost::any_cast<boost::signals2::signal<void(double, double)>*>(entry.mValue);
    // The signal sends width and start, in the same order as NewZoom, not start and end.
    const boost::signals2::scoped_connection connection =
        signal->connect([&](double width, double start) { announced.emplace_back(width, start); });

    // Down 50 pixels around the middle: zoomed in by 1.5 with the middle kept.
    editor.Press(*ruler, {250, 20});
    editor.DragTo(*ruler, {250, 70});
    editor.Release(*ruler, {250, 70});
    // The zoom factor is 1 + 50 / 100 = 1.5, so the width becomes 0.667 and the range about 0.167
    // to 0.833. The middle stays because the drag began there, at x = 250 of 500.
    EXPECT_NEAR(Inside(*ruler).GetStart(), 0.5 - 0.5 / 1.5, 1e-9);
    EXPECT_NEAR(Inside(*ruler).GetEnd(), 0.5 + 0.5 / 1.5, 1e-9);
    ASSERT_FALSE(announced.empty());
    EXPECT_NEAR(announced.back().first, 1.0 / 1.5, 1e-9);
    // Far to the left: the range moves up and stops at the end exactly.
    editor.Press(*ruler, {400, 20});
    editor.DragTo(*ruler, {-4000, 21});
    editor.Release(*ruler, {-4000, 21});
    // Compared exactly: the limit has to set the end to 1.0 itself, not to a sum that comes close
    // to it.
    EXPECT_EQ(Inside(*ruler).GetEnd(), 1.0);
    // And back past the start.
    editor.Press(*ruler, {10, 20});
    editor.DragTo(*ruler, {9000, 21});
    editor.Release(*ruler, {9000, 21});
    EXPECT_EQ(Inside(*ruler).GetStart(), 0.0);
    // Up by 100 pixels or more at once changes nothing.
    const double end = Inside(*ruler).GetEnd();
    // Counted the same way, 100 pixels up give a factor of 1 - 100 / 100 = 0, by which no width
    // can be divided, so such a step is ignored.
    ruler->Press(100, 200);
    ruler->DragTo(100, 100);
    EXPECT_EQ(Inside(*ruler).GetEnd(), end);
    // A double click resets and tells.
    editor.DoubleClick(*ruler, {250, 20});
    EXPECT_EQ(Inside(*ruler).GetStart(), 0.0);
    EXPECT_EQ(Inside(*ruler).GetEnd(), 1.0);
    EXPECT_EQ(announced.back(), std::make_pair(1.0, 0.0));
}

TEST(ZoomRuler, TheRangeNeverGetsNarrowerThanTheZoomFactorAllows)
{
    struct Case
    {
        const char* mAttributes;
        double mNarrowest;
    };
    // The narrowest range is 1 divided by the zoom factor, 512 by default. A factor of 0 counts as
    // 1, which leaves the full range and no zoom.
    for (const Case& c :
         {Case{"", 1.0 / 512.0}, Case{R"(max-zoom-factor="4")", 0.25}, Case{R"(max-zoom-factor="0")", 1.0}})
    {
        Editor editor(500, 300);
        ASSERT_TRUE(editor.Build(Ruler(c.mAttributes))) << editor.Error();
        auto* ruler = editor.Find<ZoomRuler>("Ruler");
        ruler->Press(250, 0);
        // Each step is measured from the one before and zooms by 1 + 90 / 100 = 1.9. Ten steps
        // already multiply to about 613, past the limit of 512, so the rest push against it.
        for (int i = 0; i < 200; ++i)
            ruler->DragTo(250, (i + 1) * 90);
        EXPECT_NEAR(Inside(*ruler).GetEnd() - Inside(*ruler).GetStart(), c.mNarrowest, 1e-9) << c.mAttributes;
        // Steps refused at the limit must not shift the range either, so the middle is still where
        // the drag began.
        EXPECT_NEAR((Inside(*ruler).GetStart() + Inside(*ruler).GetEnd()) / 2.0, 0.5, 1e-9) << c.mAttributes;
    }
}

TEST(ZoomRuler, HostileSlotNumbersKeepTheRangeInsideTheAxis)
{
    Editor editor(500, 300);
    ASSERT_TRUE(editor.Build(Ruler(""))) << editor.Error();
    auto* ruler = editor.Find<ZoomRuler>("Ruler");
    struct Case
    {
        double mWidth;
        double mStart;
        double mExpectStart;
        double mExpectEnd;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The cases run in order on one ruler, so the two NaN rows expect the range left by the first.
    // The others are limited, width first: 0.25 at 2.0 moves back to start at 0.75, and -3 becomes
    // the narrowest width, 1/512, at 0.
    const Case cases[] = {
        {0.5, 0.25, 0.25, 0.75},
        {nan, 0.1, 0.25, 0.75},
        {0.5, nan, 0.25, 0.75},
        {1e300, -1e300, 0.0, 1.0},
        {1e-300, 0.5, 0.5, 0.5 + 1.0 / 512.0},
        {0.25, 2.0, 0.75, 1.0},
        {-3.0, -3.0, 0.0, 1.0 / 512.0},
    };
    for (const Case& c : cases)
    {
        CallSlot<void(double, double)>(*ruler, "NewZoom", c.mWidth, c.mStart);
        EXPECT_DOUBLE_EQ(Inside(*ruler).GetStart(), c.mExpectStart) << c.mWidth << " " << c.mStart;
        EXPECT_DOUBLE_EQ(Inside(*ruler).GetEnd(), c.mExpectEnd) << c.mWidth << " " << c.mStart;
        // The cap on ticks bounds the work per paint however odd the range is.
        EXPECT_LE(ruler->ComputeTicks(40).size(), 10000u);
    }
    // Infinity is refused and the default maximum of 10 stays.
    CallSlot<void(double)>(*ruler, "SetMaxValue", std::numeric_limits<double>::infinity());
    EXPECT_EQ(Inside(*ruler).GetMaxValue(), 10.0f);
    CallSlot<void(int)>(*ruler, "SetMaxValueInt", 2000000000);
    // The last case left a range of 1/512, which at this maximum still spans about 3.9 million
    // units. One tick per unit would be far too many, so the step has to grow with the range.
    EXPECT_LE(ruler->ComputeTicks(40).size(), 10000u);
    (void)GraphicsTest::Snapshot(*ruler);
}
} // namespace
