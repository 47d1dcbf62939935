// The status bars built from GUI XML: code-driven and parameter-bound
// progress, their texts, the sweep of an undetermined progress, the hide
// after completion (timers driven by the test) and their pictures.

#include "juceveloranlib/src/dialogs/StatusBars.h"
#include "juceveloranlib/src/dialogs/tests/DialogsTestSupport.h"
#include "juceveloranlib/src/dialogs/tests/Inside.h"

#include <set>

using namespace DialogsTest;
using JVL::CircularStatusBar;
using JVL::IStatusBar;
using JVL::ProgressBar;
using JVL::StatusBar;
using Veloran::Inside;

namespace
{
// A component of another class comes back as null, so a test can assert on the pointer to check
// which class the builder created.
template <class T>
T* Get(const DialogsGui& gui, const std::string& name)
{
    return dynamic_cast<T*>(gui.Find(name));
}

struct BarsFixture : testing::Test
{
    // The ASSERT in here only leaves this helper, not the test that called it. The tests therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE, without which they would go on with a gui that
    // failed to build.
    void Build(const std::string& components)
    {
        gui = std::make_unique<DialogsGui>(generator, "", components, 300, 120);
        ASSERT_TRUE(gui->mOk) << gui->mBuilder.GetLastError();
    }
    // Declared before gui, so it is destroyed after it: the gui is built on this generator and has
    // to go first.
    MemoryGenerator generator;
    std::unique_ptr<DialogsGui> gui;
};
} // namespace

TEST(StatusBarTexts, PercentagesRoundHalfAwayFromZero)
{
    // 0.125 is exact in binary, so its 12.5 percent is a true tie: rounding half to even would
    // give 12%, the expected text is 13%. 0.004 makes 0.4 percent and falls to 0%, while 0.999
    // makes 99.9 and rises to 100%.
    const std::vector<std::pair<double, std::string>> cases = {{0.125, "13%"}, {1.0, "100%"}, {0.0, "0%"},
                                                               {0.004, "0%"},  {0.005, "1%"}, {0.999, "100%"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(IStatusBar::PercentText(value), text) << value;
}

TEST_F(BarsFixture, ACodeDrivenProgressBarShowsItsPercentageAndConcatenatesTheStatus)
{
    ASSERT_NO_FATAL_FAILURE(Build(
        R"(<progressbar title="bar" x="10" y="10" w="200" h="20" concatenate-percent-and-status="1" fg-color="FF28C897"/>
             <progressbar title="plain" x="10" y="40" w="200" h="20"/>)"));
    ProgressBar* bar = Get<ProgressBar>(*gui, "bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->mConcatenate);
    EXPECT_FALSE(bar->IsRunning());
    // Setting a value is enough to start the bar; no call of Start comes before it.
    bar->SetProgress(0.25, true);
    EXPECT_TRUE(bar->IsRunning());
    EXPECT_EQ(bar->GetText(), "25%") << "no status: the percentage alone";
    EXPECT_FALSE(bar->isTimerRunning(IStatusBar::kPollTimer)) << "a code-driven value in range is not polled";
    // A caller's value is polled; a change shows at the next poll, with the stored status.
    double download = 0.1;
    bar->mStatus = "Loading";
    // The bar is given the address of download, not its value. That is why the write of 0.5 below
    // reaches the text through Poll() without a second Start.
    bar->Start(&download, true, "Loading");
    EXPECT_EQ(bar->GetText(), "Loading: 10%");
    EXPECT_TRUE(bar->isTimerRunning(IStatusBar::kPollTimer));
    download = 0.5;
    // Called by hand, since the test runs no message loop in which the poll timer could fire.
    bar->Poll();
    EXPECT_EQ(bar->GetText(), "Loading: 50%");
    bar->Stop();
    EXPECT_FALSE(bar->IsRunning());
    EXPECT_FALSE(bar->isTimerRunning(IStatusBar::kPollTimer));
    // Hidden, a running bar does not poll.
    bar->Start(&download, true, "");
    bar->setVisible(false);
    EXPECT_FALSE(bar->isTimerRunning(IStatusBar::kPollTimer));
    // Hiding suspended the polling without stopping the bar, so showing it again brings the timer
    // back with no new Start.
    bar->setVisible(true);
    EXPECT_TRUE(bar->isTimerRunning(IStatusBar::kPollTimer));
}

TEST_F(BarsFixture, TheSweepOfAnUndeterminedProgress)
{
    ASSERT_NO_FATAL_FAILURE(Build(R"(<progressbar title="bar" x="10" y="10" w="200" h="20"/>)"));
    ProgressBar* bar = Get<ProgressBar>(*gui, "bar");
    std::int64_t now = 0;
    // The clock reads now through a reference, so each case sets the time by a plain assignment
    // and nothing has to wait.
    Inside(*bar).SetClock([&] { return now; });
    struct Case
    {
        std::int64_t mMs;
        float mStart;
        float mEnd;
    };
    // t = (ms mod 2000) × 0.0007: start (t − 0.4) × w from 0, end t × w up to w.
    for (const Case& c : {Case{0, 0.0f, 0.0f}, Case{500, 0.0f, 70.0f}, Case{1000, 60.0f, 140.0f},
                          Case{1999, 199.86f, 200.0f}, Case{2500, 0.0f, 70.0f}})
    {
        now = c.mMs;
        // A progress of -1.0 selects the sweep. With w = 200, 500 ms gives t = 0.35: the start
        // would be -10 and is held at 0, the end is 70. At 1999 ms t is 1.3993: the start is
        // 199.86 and the end, 279.86, is held at 200. 2500 ms wraps round to the 500 ms case.
        const juce::Range<float> span = bar->FilledSpan(-1.0);
        EXPECT_NEAR(span.getStart(), c.mStart, 0.05f) << c.mMs;
        EXPECT_NEAR(span.getEnd(), c.mEnd, 0.05f) << c.mMs;
    }
    // A progress in range ignores the clock, which still stands at 2500 ms: a quarter of 200 is
    // 50.
    EXPECT_FLOAT_EQ(bar->FilledSpan(0.25).getEnd(), 50.0f);
}

TEST_F(BarsFixture, AFullHideBarDrawsNothingWhileStopped)
{
    ASSERT_NO_FATAL_FAILURE(
        Build(R"(<progressbar title="bar" x="0" y="0" w="100" h="20" full-hide="1" bg-color="FFFF0000"/>)"));
    ProgressBar* bar = Get<ProgressBar>(*gui, "bar");
    const juce::Image stopped = Snapshot(*bar);
    EXPECT_EQ(stopped.getPixelAt(50, 10).getAlpha(), 0) << "not even its background";
    bar->SetProgress(0.5, true);
    // Half progress fills up to x = 50, so the pixel at x = 90 lies in the unfilled part and shows
    // the pure background colour.
    EXPECT_EQ(Snapshot(*bar).getPixelAt(90, 10), juce::Colour(0xFFFF0000u));
}

TEST_F(BarsFixture, ACircularBarDrawsAQuarterForAQuarter)
{
    ASSERT_NO_FATAL_FAILURE(
        Build(R"(<circularstatusbar title="ring" x="0" y="0" w="60" h="60" radius="20" thickness="4"/>)"));
    CircularStatusBar* ring = Get<CircularStatusBar>(*gui, "ring");
    ASSERT_NE(ring, nullptr);
    // The path is the centre line of the ring, not its stroked outline. With the thickness of 4
    // included it would reach y = 8 and x = 52, beyond the tolerance of half a pixel.
    const juce::Rectangle<float> bounds = ring->ArcPath(0.25).getBounds();
    // From 12 o'clock (30, 10) to 3 o'clock (50, 30).
    EXPECT_NEAR(bounds.getX(), 30.0f, 0.5f);
    EXPECT_NEAR(bounds.getY(), 10.0f, 0.5f);
    EXPECT_NEAR(bounds.getRight(), 50.0f, 0.5f);
    EXPECT_NEAR(bounds.getBottom(), 30.0f, 0.5f);
}

TEST_F(BarsFixture, ACircularBarNeedsItsRadiusAndThickness)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"(<circularstatusbar title="ring" x="0" y="0" w="60" h="60" thickness="4"/>)",
         "Attribute (radius) required not defined"},
        {R"(<circularstatusbar title="ring" x="0" y="0" w="60" h="60" radius="20"/>)",
         "Attribute (thickness) required not defined"},
    };
    for (const auto& [xml, message] : cases)
    {
        // Build() asserts success, so each refused XML gets a gui of its own here and the
        // fixture's gui stays empty.
        DialogsGui bad(generator, "", xml);
        EXPECT_FALSE(bad.mOk);
        EXPECT_EQ(GraphicsTest::BuiltErrorMessage(bad.mBuilder.GetLastError()), message) << bad.mBuilder.GetLastError();
    }
}

// The toolkit's own progress bar is a child that exists between SetProgress and Stop. A pointer
// from GetBar() is therefore not kept across Stop but fetched anew for each check.
TEST_F(BarsFixture, ATheToolkitBarLivesOnlyWhileRunning)
{
    ASSERT_NO_FATAL_FAILURE(Build(R"(<statusbar title="status" x="10" y="10" w="200" h="20" fg-color="FF46C6F5"/>)"));
    StatusBar* bar = Get<StatusBar>(*gui, "status");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Inside(*bar).GetBar(), nullptr);
    bar->SetProgress(0.4, false);
    ASSERT_NE(Inside(*bar).GetBar(), nullptr);
    // Of the 200 x 20 pixels the child leaves one free at the top, one at the bottom (1 + 18 = 19)
    // and one on the right, and is flush on the left.
    EXPECT_EQ(Inside(*bar).GetBar()->getBounds(), juce::Rectangle<int>(0, 1, 199, 18));
    // The child is made only at the start, so the fg-color read while building has to be handed to
    // it then.
    EXPECT_EQ(Inside(*bar).GetBar()->findColour(juce::ProgressBar::foregroundColourId), juce::Colour(0xFF46C6F5u));
    bar->Stop();
    EXPECT_EQ(Inside(*bar).GetBar(), nullptr);
}

// Parameter 1: the progress; 2: the status text.
struct BoundFixture : BarsFixture
{
    // The parameters are set up in the constructor, before a test body can call Build, so that the
    // ids 1 and 2 named in the XML already exist when the bar is bound.
    BoundFixture()
    {
        generator.mParams[1] = MakeParam("Progress", 0.0f, 0.0f);
        generator.mParams[2] = MakeParam("Status", 0.0f, 0.0f, 0, 32);
    }
    // The text has to fit into the 32 bytes of the parameter, because the copy does not check its
    // length. The buffer is zeroed first, so a shorter text ends in zeros and nothing of a longer
    // one before it remains.
    void Status(const std::string& text)
    {
        generator.mParams[2].mData.assign(32, 0);
        std::copy(text.begin(), text.end(), generator.mParams[2].mData.begin());
        // The data is written before this notification, since the bar takes up its text in
        // response to it. The value stays 0.0: the text travels in the data alone.
        generator.HostSets(2, 0.0f);
    }
};

TEST_F(BoundFixture, AFinishedProgressHidesTheBarAfterTheDelayOnce)
{
    ASSERT_NO_FATAL_FAILURE(Build(R"(<progressbar title="bar" x="10" y="10" w="200" h="20" time-to-hide="700">
               <multiple_params param="1"/><multiple_params param="2"/></progressbar>)"));
    // With parameters bound, the element yields the controlled variant of the bar, which is still
    // a ProgressBar.
    auto* bar = dynamic_cast<JVL::StatusBarControlled<ProgressBar>*>(gui->Find("bar"));
    ASSERT_NE(bar, nullptr);
    generator.HostSets(1, 0.5f);
    EXPECT_TRUE(bar->IsRunning());
    EXPECT_EQ(bar->GetText(), "50%");
    // Reaching 1.0 does not stop the bar; it arms the hide timer with the 700 ms of time-to-hide.
    generator.HostSets(1, 1.0f);
    EXPECT_TRUE(bar->isTimerRunning(IStatusBar::kHideTimer));
    EXPECT_EQ(bar->getTimerInterval(IStatusBar::kHideTimer), 700);
    generator.HostSets(1, 1.0f);
    EXPECT_EQ(bar->getTimerInterval(IStatusBar::kHideTimer), 700) << "a second update does not restart it";
    // Firing the callback by hand replaces the wait of 700 ms; the callback itself stops the bar.
    bar->timerCallback(IStatusBar::kHideTimer);
    EXPECT_FALSE(bar->IsRunning());
}

TEST_F(BoundFixture, AStatusTextWithoutProgressShowsAndStays)
{
    ASSERT_NO_FATAL_FAILURE(Build(R"(<progressbar title="bar" x="10" y="10" w="200" h="20">
               <multiple_params param="1"/><multiple_params param="2"/></progressbar>)"));
    auto* bar = dynamic_cast<JVL::StatusBarControlled<ProgressBar>*>(gui->Find("bar"));
    // No progress is sent, so the status alone has to start the bar, and the text carries no
    // percentage.
    Status("Installing");
    EXPECT_TRUE(bar->IsRunning());
    EXPECT_EQ(bar->GetText(), "Installing");
    EXPECT_FALSE(bar->isTimerRunning(IStatusBar::kHideTimer));
}

// A parameter's kind, not its data size, tells a data parameter: a text
// parameter whose default is empty has no data yet.
class KindController : public MemoryController
{
public:
    // Takes its kind from the caller instead of deriving it from the parameter, so that a test can
    // make kind and data size disagree.
    KindController(MemoryGenerator& generator, std::uint32_t id, UI::IViewControlled* view, bool data)
        : MemoryController(generator, id, view), mData(data)
    {}
    bool IsDataParameter() const override { return mData; }

private:
    bool mData;
};

struct KindGenerator : MemoryGenerator
{
    std::unique_ptr<UI::IParameterController> CreateController(std::uint32_t id, UI::SmartComponent*,
                                                               UI::IViewControlled* view) override
    {
        // The ids in the set decide the kind; the data size given to MakeParam plays no part.
        return std::make_unique<KindController>(*this, id, view, mData.count(id) != 0);
    }
    std::set<std::uint32_t> mData;
};

TEST(BoundStatusBars, TheFirstParameterIsAFloatAndTheSecondADataParameter)
{
    KindGenerator generator;
    generator.mParams[1] = MakeParam("Progress", 0.0f, 0.0f);
    generator.mParams[2] = MakeParam("Status", 0.0f, 0.0f, 0, 32);
    generator.mParams[3] = MakeParam("Empty status", 0.0f, 0.0f); // a text with an empty default: no data size
    generator.mParams[4] = MakeParam("Sized float", 0.0f, 0.0f, 0, 4);
    // Parameter 3 is a data parameter without a size and 4 is a float with one. A check by size
    // would get both wrong: it would refuse 3 as the status and accept 4.
    generator.mData = {2, 3};
    const struct
    {
        const char* params;
        const char* error; // empty: created
    } cases[] = {
        {R"(<multiple_params param="1"/><multiple_params param="2"/>)", ""},
        {R"(<multiple_params param="1"/><multiple_params param="3"/>)", ""},
        {R"(<multiple_params param="4"/>)", ""},
        {R"(<multiple_params param="2"/>)", "StatusBar first param should be a float (Progress)"},
        {R"(<multiple_params param="3"/>)", "StatusBar first param should be a float (Progress)"},
        {R"(<multiple_params param="1"/><multiple_params param="4"/>)",
         "StatusBar second param should be a data parameter (Status)"},
    };
    // The six cases run for both elements, twelve builds in all, since both have to keep the same
    // rule with the same messages.
    for (const auto& test : cases)
        for (const char* element : {"statusbar", "progressbar"})
        {
            DialogsGui gui(generator, "",
                           std::string("<") + element + R"( title="bar" x="0" y="0" w="100" h="20">)" + test.params +
                               "</" + element + ">");
            const std::string error = test.error;
            EXPECT_EQ(gui.mOk, error.empty()) << element << " " << test.params << ": " << gui.mBuilder.GetLastError();
            // The message is searched for within the builder's error, so text around it does not
            // matter.
            if (!error.empty())
                EXPECT_NE(gui.mBuilder.GetLastError().find(error), std::string::npos)
                    << element << " " << test.params << ": " << gui.mBuilder.GetLastError();
        }
}

// A bound bar shows its parameter's help as every bound widget does, unless
// "param-tooltip" is 0.
TEST_F(BoundFixture, ABoundBarRegistersItsParameterTooltip)
{
    for (const bool tooltip : {true, false})
    {
        // The true case leaves the attribute out rather than writing 1, so it checks the default.
        DialogsGui bound(generator, R"(<messagemanager x="0" y="0" w="300" h="30"/>)",
                         std::string(R"(<progressbar title="bar" x="10" y="40" w="200" h="20")") +
                             (tooltip ? "" : R"( param-tooltip="0")") +
                             R"(><multiple_params param="1"/><multiple_params param="2"/></progressbar>)");
        ASSERT_TRUE(bound.mOk) << bound.mBuilder.GetLastError();
        UI::ParamTooltipManager* manager = bound.mBuilder.GetBuildContext().mTooltipManager;
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->IsRegistered(bound.Find("bar")), tooltip);
        // The component and its view are one object seen through two base classes, so the cast
        // across them has to give exactly the registered pointer.
        if (tooltip)
            EXPECT_EQ(manager->FindView(bound.Find("bar")), dynamic_cast<UI::IViewControlled*>(bound.Find("bar")));
    }
}

TEST_F(BarsFixture, Picture)
{
    ASSERT_NO_FATAL_FAILURE(
        Build(R"(<progressbar title="bar" x="10" y="10" w="200" h="24" bg-color="FF303034" fg-color="FF28C897"
                text-color="FFFFFFFF" rounded-corners="6"/>
             <circularstatusbar title="ring" x="220" y="4" w="60" h="60" radius="22" thickness="5"
                bg-color="FF303034" fg-color="FFEC9CF9"/>
             <statusbar title="status" x="10" y="70" w="200" h="24" fg-color="FF46C6F5"/>)"));
    // The status bar has no inner bar until it runs, so all three are started before the picture
    // is taken.
    Get<ProgressBar>(*gui, "bar")->SetProgress(0.6, true);
    Get<CircularStatusBar>(*gui, "ring")->SetProgress(0.3, true);
    Get<StatusBar>(*gui, "status")->SetProgress(0.25, true);
    EXPECT_TRUE(MatchesGolden(Snapshot(*gui->mRoot), "status_bars"));
}
