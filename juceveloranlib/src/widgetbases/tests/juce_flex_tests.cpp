// The flex container as the builder makes it from GUI XML: layouts as a
// table of XML in and bounds out, adapting to the children, the animated
// resize driven by an injected clock, the run-time attributes, the errors and
// the easing curves.

#include "juceveloranlib/src/widgetbases/Easing.h"
#include "juceveloranlib/src/widgetbases/tests/EasingNames.h"
#include "juceveloranlib/src/widgetbases/tests/Inside.h"
#include "juceveloranlib/src/widgetbases/tests/WidgetBasesTestSupport.h"

#include <cmath>

using namespace WidgetBasesTest;
using UI::Flex;
using Veloran::Inside;
using Veloran::JuceVeloranLib::ApplyEasing;
using Veloran::JuceVeloranLib::EasingFromName;
using Veloran::JuceVeloranLib::kEasingCount;

namespace
{
// Position and size in the parent's coordinates, as the text "x,y,w,h" the tables below use.
std::string Bounds(const juce::Component& c)
{
    return std::to_string(c.getX()) + "," + std::to_string(c.getY()) + "," + std::to_string(c.getWidth()) + "," +
           std::to_string(c.getHeight());
}

// The extra attributes are put in just before the closing of the element, so their text has to
// begin with a space.
std::string Child(const std::string& title, int w, int h, const std::string& extra = "")
{
    return "<label title=\"" + title + "\" x=\"0\" y=\"0\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) +
           "\"" + extra + "/>";
}

std::string ThreeOf(int w, int h, const std::string& extra = "")
{
    return Child("a", w, h, extra) + Child("b", w, h, extra) + Child("c", w, h, extra);
}

// The hidden children come last and default to none, so most rows of the table give only a name,
// the XML and the bounds.
struct LayoutCase
{
    const char* mName;
    std::string mXml;
    // "flex" then each child, as x,y,w,h.
    std::vector<std::string> mBounds;
    // Children hidden once the GUI is built.
    std::vector<std::string> mHidden = {};
};
} // namespace

TEST(FlexLayout, XmlInBoundsOut)
{
    // Only the attributes, beginning with a space: a case puts the element name before them and
    // can add more before it closes the tag.
    const std::string box = R"( title="flex" x="0" y="0" w="400" h="100")";
    // Three children of 50 leave 250 of the 400 free. Space between makes two gaps of 125, around
    // gives each child 41.67 on both sides, and evenly makes four gaps of 62.5; fractions of a
    // pixel are cut off. A minimum width counts before the sizes are shared out: 80 are kept for
    // the flexible child, so its neighbour shrinks from 350 to 320. An adapted length is the far
    // edge with its margin plus one: 100 + 9 + 1 = 110, or just 1 with nothing visible.
    const std::vector<LayoutCase> cases = {
        {"row from the start",
         "<flex-horizontal" + box + ">" + ThreeOf(50, 20) + "</flex-horizontal>",
         {"0,0,400,100", "0,0,50,20", "50,0,50,20", "100,0,50,20"}},
        {"row at the end, centred across",
         "<flex-horizontal" + box + R"( horizontal-align="flex-end" vertical-align="center">)" + ThreeOf(50, 20) +
             "</flex-horizontal>",
         {"0,0,400,100", "250,40,50,20", "300,40,50,20", "350,40,50,20"}},
        {"reversed row",
         "<flex-horizontal" + box + R"( reverse="1">)" + ThreeOf(50, 20) + "</flex-horizontal>",
         {"0,0,400,100", "350,0,50,20", "300,0,50,20", "250,0,50,20"}},
        {"space between",
         "<flex-horizontal" + box + R"( horizontal-align="space-between">)" + ThreeOf(50, 20) + "</flex-horizontal>",
         {"0,0,400,100", "0,0,50,20", "175,0,50,20", "350,0,50,20"}},
        {"space around",
         "<flex-horizontal" + box + R"( horizontal-align="space-around">)" + ThreeOf(50, 20) + "</flex-horizontal>",
         {"0,0,400,100", "41,0,50,20", "175,0,50,20", "308,0,50,20"}},
        {"space evenly, which the toolkit lacks",
         "<flex-horizontal" + box + R"( horizontal-align="space-evenly">)" + ThreeOf(50, 20) + "</flex-horizontal>",
         {"0,0,400,100", "62,0,50,20", "175,0,50,20", "287,0,50,20"}},
        {"stretched across",
         "<flex-horizontal" + box + R"( vertical-align="stretch">)" + ThreeOf(50, 20) + "</flex-horizontal>",
         {"0,0,400,100", "0,0,50,20", "50,0,50,20", "100,0,50,20"}},
        {"a flexible child takes the rest, its height its own",
         "<flex-horizontal" + box + ">" + Child("a", 50, 20) + Child("b", 50, 30, R"( flex="1")") + Child("c", 50, 20) +
             "</flex-horizontal>",
         {"0,0,400,100", "0,0,50,20", "50,0,300,30", "350,0,50,20"}},
        {"margins",
         "<flex-horizontal" + box + ">" +
             Child("a", 50, 20, R"( flex-margin-left="5" flex-margin-right="10" flex-margin-top="3")") +
             Child("b", 50, 20) + "</flex-horizontal>",
         {"0,0,400,100", "5,3,50,20", "65,0,50,20"}},
        {"a margin of -1 is passed on as it is",
         "<flex-horizontal" + box + ">" + Child("a", 50, 20, R"( flex-margin-left="-1" flex-margin-top="-1")") +
             Child("b", 50, 20, R"( flex-margin-left="-3")") + "</flex-horizontal>",
         {"0,0,400,100", "-1,-1,50,20", "46,0,50,20"}},
        {"minimum width of a flexible child",
         "<flex-horizontal" + box + ">" + Child("a", 350, 20) + Child("b", 10, 20, R"( flex="1" min-width="80")") +
             "</flex-horizontal>",
         {"0,0,400,100", "0,0,320,20", "320,0,80,20"}},
        {"column centred across",
         R"(<flex-vertical title="flex" x="0" y="0" w="100" h="300" horizontal-align="center">)" + ThreeOf(50, 20) +
             "</flex-vertical>",
         {"0,0,100,300", "25,0,50,20", "25,20,50,20", "25,40,50,20"}},
        {"column to the end",
         R"(<flex-vertical title="flex" x="0" y="0" w="100" h="300" vertical-align="flex-end">)" + ThreeOf(50, 20) +
             "</flex-vertical>",
         {"0,0,100,300", "0,240,50,20", "0,260,50,20", "0,280,50,20"}},
        {"wrapped row",
         R"(<flex-horizontal title="flex" x="0" y="0" w="120" h="100" wrap="wrap">)" + ThreeOf(50, 20) +
             "</flex-horizontal>",
         {"0,0,120,100", "0,0,50,20", "50,0,50,20", "0,20,50,20"}},
        {"a hidden child leaves its place",
         "<flex-horizontal" + box + ">" + Child("a", 50, 20) + Child("b", 50, 20) + Child("c", 50, 20) +
             "</flex-horizontal>",
         {"0,0,400,100", "0,0,50,20", "50,0,50,20", "50,0,50,20"},
         {"b"}},
        {"ignoring visibility keeps it",
         "<flex-horizontal" + box + R"( ignore-visible-state="1">)" + Child("a", 50, 20) + Child("b", 50, 20) +
             Child("c", 50, 20) + "</flex-horizontal>",
         {"0,0,400,100", "0,0,50,20", "50,0,50,20", "100,0,50,20"},
         {"b"}},
        {"adapting row: far edge plus one",
         "<flex-horizontal" + box + R"( adapt-to-children-length="1">)" + ThreeOf(50, 20) + "</flex-horizontal>",
         {"0,0,151,100", "0,0,50,20", "50,0,50,20", "100,0,50,20"}},
        {"adapting with the far margin",
         "<flex-horizontal" + box + R"( adapt-to-children-length="1">)" + Child("a", 50, 20) +
             Child("b", 50, 20, R"( flex-margin-right="9")") + "</flex-horizontal>",
         {"0,0,110,100", "0,0,50,20", "50,0,50,20"}},
        {"adapting with nothing visible",
         "<flex-horizontal" + box + R"( adapt-to-children-length="1">)" + Child("a", 50, 20) + "</flex-horizontal>",
         {"0,0,1,100", "0,0,50,20"},
         {"a"}},
        {"adapting column",
         R"(<flex-vertical title="flex" x="0" y="0" w="100" h="300" adapt-to-children-length="1">)" + ThreeOf(50, 20) +
             "</flex-vertical>",
         {"0,0,100,61", "0,0,50,20", "0,20,50,20", "0,40,50,20"}},
        {"adapting wrapped row grows downwards",
         R"(<flex-horizontal title="flex" x="0" y="0" w="120" h="300" wrap="wrap" adapt-to-children-length="1">)" +
             ThreeOf(50, 20) + "</flex-horizontal>",
         {"0,0,120,41", "0,0,50,20", "50,0,50,20", "0,20,50,20"}},
    };
    MemoryGenerator generator;
    for (const LayoutCase& c : cases)
    {
        Built built(generator, c.mXml);
        ASSERT_TRUE(built.mOk) << c.mName << ": " << built.mBuilder.GetLastError();
        // Hidden after the build, so the first layout has placed all children and the change of
        // visibility has to bring about a second one.
        for (const std::string& hidden : c.mHidden)
            built.Find(hidden)->setVisible(false);
        std::vector<std::string> bounds = {Bounds(*built.Find("flex"))};
        // Some cases have fewer than three children. Find gives null for a name that is not there,
        // and the list then stays as short as the expected one.
        for (const char* name : {"a", "b", "c"})
            if (const UI::SmartComponent* child = built.Find(name))
                bounds.push_back(Bounds(*child));
        EXPECT_EQ(bounds, c.mBounds) << c.mName;
    }
}

TEST(FlexLayout, ScaledChildrenFollowTheGuiScale)
{
    MemoryGenerator generator;
    // The root and the container keep its address, so it is declared before them and outlives
    // them.
    UI::ViewContext view;
    view.mScale = 2.0f;
    Built built(generator, "");
    built.mRoot->mViewContext = &view;
    auto flex = std::make_unique<Flex>("flex");
    flex->mViewContext = &view;
    flex->setSize(400, 100);
    flex->setVisible(true);
    // Made in code and not from XML, so that the margins can be set directly, one of them to the
    // unset value.
    auto child = std::make_unique<UI::SmartComponent>("child");
    child->setBounds(0, 0, 30, 10);
    child->mFlexProperties.mMarginLeft = 5;
    child->mFlexProperties.mMarginTop = -1;
    child->mFlexProperties.mMarginRight = 0;
    child->mFlexProperties.mMarginBottom = 0;
    flex->addAndMakeVisible(*child);
    // release() ends the local ownership; from here on the child is reached through the container.
    flex->AddSmartChild(child.release());
    flex->InitAfterAllGUILoaded(nullptr);
    // Both ask for scaling (the default): size and margin are doubled; an unset (-1) margin is not.
    EXPECT_EQ(Bounds(*flex->GetSmartChild(0)), "10,-1,60,20");
    // Switched off on the container alone: the child still asks for scaling, so both have to
    // agree. Size and margin return to 30 x 10 and 5, which shows that layouts start from the
    // unscaled values and do not scale a scaled size again.
    flex->mForceScaleResize = false;
    flex->PerformLayout();
    EXPECT_EQ(Bounds(*flex->GetSmartChild(0)), "5,-1,30,10");
    flex->ClearSmartChildren();
}

TEST(FlexLayout, ErrorsNameTheAttributeAndItsValue)
{
    MemoryGenerator generator;
    // Which values are allowed depends on the axis. Across the children, vertical-align in a row
    // and horizontal-align in a column, the space-... values are refused. Along them they exist,
    // but the whole word has to match, as space-evenly2 shows. The duration of 3000000000 is
    // beyond 2147483647, the largest 32-bit signed integer, and reverse takes no number such as 2.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<flex-horizontal title="f" x="0" y="0" w="10" h="10" vertical-align="space-between"/>)",
         " : vertical-align: 'space-between' doesn't exist."},
        {R"(<flex-horizontal title="f" x="0" y="0" w="10" h="10" vertical-align="middle"/>)",
         " : vertical-align: 'middle' doesn't exist."},
        {R"(<flex-vertical title="f" x="0" y="0" w="10" h="10" vertical-align="space-evenly2"/>)",
         " : vertical-align: 'space-evenly2' doesn't exist."},
        {R"(<flex-vertical title="f" x="0" y="0" w="10" h="10" horizontal-align="space-around"/>)",
         " : horizontal-align: 'space-around' doesn't exist."},
        {R"(<flex-horizontal title="f" x="0" y="0" w="10" h="10" wrap="yes"/>)", " : wrap: 'yes' doesn't exist."},
        {R"(<flex-horizontal title="f" x="0" y="0" w="10" h="10" animation-duration="3000000000"/>)",
         "attribute animation-duration too big"},
        {R"(<flex-horizontal title="f" x="0" y="0" w="10" h="10" reverse="2"/>)", "reverse"},
    };
    for (const auto& [xml, message] : cases)
    {
        Built built(generator, xml);
        EXPECT_FALSE(built.mOk) << xml;
        // Searched for within the error, since the builder puts text of its own before the part
        // that is tested.
        EXPECT_NE(built.mBuilder.GetLastError().find(message), std::string::npos)
            << xml << ": " << built.mBuilder.GetLastError();
    }
    // An unknown easing is linear, without a message.
    Built easing(generator, R"(<flex-horizontal title="f" x="0" y="0" w="10" h="10" easing-type="Wobbly"/>)");
    ASSERT_TRUE(easing.mOk) << easing.mBuilder.GetLastError();
    EXPECT_EQ(dynamic_cast<Flex*>(easing.Find("f"))->mEasing, 0);
}

// Follows one adapting row through each event that must lay it out again: hiding, showing, growing
// and deleting a child, and showing the container itself.
TEST(FlexLayout, ChildEventsLayOutAgain)
{
    MemoryGenerator generator;
    Built built(generator,
                R"(<flex-horizontal title="flex" x="0" y="0" w="400" h="100" adapt-to-children-length="1">)" +
                    ThreeOf(50, 20) + "</flex-horizontal>");
    ASSERT_TRUE(built.mOk) << built.mBuilder.GetLastError();
    auto* flex = dynamic_cast<Flex*>(built.Find("flex"));
    UI::SmartComponent* b = built.Find("b");
    b->setVisible(false);
    EXPECT_EQ(Bounds(*built.Find("c")), "50,0,50,20");
    // Two visible children of 50 and the extra one: 101. With the third back it is 151.
    EXPECT_EQ(flex->getWidth(), 101);
    b->setVisible(true);
    EXPECT_EQ(flex->getWidth(), 151);
    // A child that grows pushes its neighbour.
    flex->SetChildBounds(b, b->getX(), b->getY(), 80, 20);
    b->setSize(80, 20);
    EXPECT_EQ(Bounds(*built.Find("c")), "130,0,50,20");
    EXPECT_EQ(flex->getWidth(), 181);
    // A deleted child leaves its place.
    flex->DeleteSmartChild(b);
    EXPECT_EQ(Bounds(*built.Find("c")), "50,0,50,20");
    EXPECT_EQ(flex->getWidth(), 101);
    // A hidden container does not lay out until it shows again.
    flex->setVisible(false);
    // The child grows to 70 while the container is hidden, and its neighbour stays at 50. Showing
    // the container makes up for the layout that was left out.
    flex->SetChildBounds(built.Find("a"), 0, 0, 70, 20);
    built.Find("a")->setSize(70, 20);
    EXPECT_EQ(Bounds(*built.Find("c")), "50,0,50,20");
    flex->setVisible(true);
    EXPECT_EQ(Bounds(*built.Find("c")), "70,0,50,20");
    // The parent's record follows the adapted length.
    const auto* entry = built.mRoot->FindEntry(flex);
    ASSERT_NE(entry, nullptr);
    // The third value is the width: 70 + 50 + 1 = 121.
    EXPECT_DOUBLE_EQ(entry->mUnscaledBounds[2], 121.0);
}

TEST(FlexLayout, TheAdaptedLengthChangesOnlyThatSideOfTheParentsRecord)
{
    struct Case
    {
        const char* element;
        bool vertical;
        int lengthWithoutB; // three children of 50 x 20, one of them hidden
    };
    // Two children remain along the axis: 2 * 50 + 1 = 101 for the row and 2 * 20 + 1 = 41 for the
    // column.
    const Case cases[] = {{"flex-horizontal", false, 101}, {"flex-vertical", true, 41}};
    for (const Case& c : cases)
    {
        MemoryGenerator generator;
        const std::string element = c.element;
        Built built(generator, "<" + element +
                                   R"( title="flex" x="0" y="0" w="400" h="300" adapt-to-children-length="1">)" +
                                   ThreeOf(50, 20) + "</" + element + ">");
        ASSERT_TRUE(built.mOk) << built.mBuilder.GetLastError();
        auto* flex = dynamic_cast<Flex*>(built.Find("flex"));
        ASSERT_NE(flex, nullptr);
        // A record that is not where the container stands: its place and other side stay.
        const int other = c.vertical ? 60 : 70;
        // The record is made to differ from the component on purpose: it says (5, 7) where the
        // container stands at (0, 0), and 70 or 60 for the side that does not adapt. If the layout
        // wrote all its bounds back, these values would be lost.
        built.mRoot->SetChildBounds(flex, 5, 7, c.vertical ? other : 151, c.vertical ? 61 : other);
        built.Find("b")->setVisible(false);
        ASSERT_EQ(c.vertical ? flex->getHeight() : flex->getWidth(), c.lengthWithoutB) << c.element;
        const UI::SmartComponent::SmartChildEntry* entry = built.mRoot->FindEntry(flex);
        ASSERT_NE(entry, nullptr);
        // Copies, because entry points to the live record that the next call rewrites. The record
        // is then written as a whole with the expected numbers and must come out the same, so the
        // relative values need not be worked out here.
        const auto relative = entry->mRelativeBounds;
        const auto unscaled = entry->mUnscaledBounds;
        built.mRoot->SetChildBounds(flex, 5, 7, c.vertical ? other : c.lengthWithoutB,
                                    c.vertical ? c.lengthWithoutB : other);
        EXPECT_EQ(relative, entry->mRelativeBounds) << c.element;
        EXPECT_EQ(unscaled, entry->mUnscaledBounds) << c.element;
    }
}

// The children of a GUI arrive one by one, so a container refuses to lay out until it is told that
// loading is complete.
TEST(FlexLayout, NoLayoutBeforeTheWholeGuiIsLoaded)
{
    auto flex = std::make_unique<Flex>("flex");
    flex->setSize(300, 50);
    flex->setVisible(true);
    auto child = std::make_unique<UI::SmartComponent>("child");
    child->setBounds(100, 10, 30, 10);
    // The margins an element without flex margins has (a child made in code has -1, unset).
    child->mFlexProperties.mMarginLeft = child->mFlexProperties.mMarginTop = 0;
    flex->addAndMakeVisible(*child);
    flex->AddSmartChild(child.release());
    // The refusal shows in the return value, and the child keeps its place at (100, 10). After the
    // load the layout alone decides the position, and the child's own x and y no longer count.
    EXPECT_FALSE(flex->PerformLayout());
    EXPECT_EQ(Bounds(*flex->GetSmartChild(0)), "100,10,30,10");
    flex->InitAfterAllGUILoaded(nullptr);
    EXPECT_EQ(Bounds(*flex->GetSmartChild(0)), "0,0,30,10");
}

TEST(FlexLayout, RunTimeDirectionMovesTheAdaptedAxis)
{
    Flex flex("flex");
    // No builder has set this container up, so the axes are worked out by hand once.
    flex.RefreshAxisPair();
    EXPECT_FALSE(Inside(flex).IsAdaptedAxisVertical());
    // The steps build on each other, since the attributes stay set. A column adapts its height,
    // but once it wraps it grows sideways and adapts its width. Back in a row with wrapping still
    // on, it grows downwards, so the axis is vertical again.
    flex.SetAttribute("direction", Veloran::JuceVeloranLib::AttributeValue(2));
    EXPECT_TRUE(Inside(flex).IsAdaptedAxisVertical());
    flex.SetAttribute("wrap", Veloran::JuceVeloranLib::AttributeValue(1));
    EXPECT_FALSE(Inside(flex).IsAdaptedAxisVertical());
    flex.SetAttribute("direction", Veloran::JuceVeloranLib::AttributeValue(0));
    EXPECT_TRUE(Inside(flex).IsAdaptedAxisVertical());
    // Outside the enumerations: horizontal.
    flex.SetAttribute("direction", Veloran::JuceVeloranLib::AttributeValue(7));
    EXPECT_FALSE(Inside(flex).IsAdaptedAxisVertical());
    flex.SetAttribute("horizontal-align", Veloran::JuceVeloranLib::AttributeValue(3));
    EXPECT_EQ(flex.mJustifyContent, 3);
    // Not set in this test, so this is the value a new container starts with.
    EXPECT_EQ(flex.GetAttribute("animation-frames-per-second").ToInt(), 1000);
    // The component's own attributes are still there.
    EXPECT_NO_THROW(flex.GetAttribute("bg-color"));
}

// A row whose children need 99 + 1 = 100 with b hidden and 199 + 1 = 200 with b shown. The
// animation therefore covers 100 pixels in 200 ms, half a pixel for each millisecond of the test's
// clock.
struct AnimationFixture : testing::Test
{
    AnimationFixture()
        : mBuilt(mGenerator,
                 R"(<flex-horizontal title="flex" x="0" y="0" w="100" h="50" adapt-to-children-length="1"
                    animate-resize="1" animation-duration="200" easing-type="Linear" animation-frames-per-second="50">)" +
                     Child("a", 99, 20) + Child("b", 100, 20) + "</flex-horizontal>")
    {
        EXPECT_TRUE(mBuilt.mOk) << mBuilt.mBuilder.GetLastError();
        mFlex = dynamic_cast<Flex*>(mBuilt.Find("flex"));
        // The container exists only after the build, so its first layout still used the steady
        // clock. From here on time stands still until a test moves mNow.
        Inside(*mFlex).SetClock([this] { return mNow; });
        // The first layout animated towards 200: the hidden child stops it at 100.
        mBuilt.Find("b")->setVisible(false);
    }

    // Declared before mBuilt, whose constructor takes a reference to it.
    MemoryGenerator mGenerator;
    Built mBuilt;
    Flex* mFlex = nullptr;
    std::int64_t mNow = 1000;
};

TEST_F(AnimationFixture, GrowingRunsOverTheDurationAtTheClocksPace)
{
    ASSERT_EQ(mFlex->getWidth(), 100);
    mBuilt.Find("b")->setVisible(true);
    ASSERT_TRUE(Inside(*mFlex).IsAnimating());
    // Starting the animation does not change the width yet; the first step does.
    EXPECT_EQ(mFlex->getWidth(), 100);
    // 50 frames in a second make 1000 / 50 = 20 ms between two.
    EXPECT_EQ(mFlex->getTimerInterval(), 20);
    std::vector<int> widths;
    // The limit keeps an animation that never ends from hanging the test. Four steps are expected,
    // each a quarter of the duration and so 25 pixels.
    for (int step = 0; step < 6 && Inside(*mFlex).IsAnimating(); ++step)
    {
        mNow += 50;
        mFlex->StepAnimation();
        widths.push_back(mFlex->getWidth());
    }
    EXPECT_EQ(widths, (std::vector<int>{125, 150, 175, 200}));
    EXPECT_FALSE(Inside(*mFlex).IsAnimating());
    EXPECT_FALSE(mFlex->isTimerRunning());
}

TEST_F(AnimationFixture, AChildEventStopsItAndANewOneStartsFromThere)
{
    mBuilt.Find("b")->setVisible(true);
    // Half of the 200 ms, so half of the way from 100 to 200.
    mNow += 100;
    mFlex->StepAnimation();
    EXPECT_EQ(mFlex->getWidth(), 150);
    // Hiding the child stops the animation at 150 and starts one back to 100.
    mBuilt.Find("b")->setVisible(false);
    ASSERT_TRUE(Inside(*mFlex).IsAnimating());
    // The way back gets the full duration again, though it is only 50 pixels long: after 100 ms
    // the width is 150 - 25 = 125, and after 200 ms it is 100.
    mNow += 100;
    mFlex->StepAnimation();
    EXPECT_EQ(mFlex->getWidth(), 125);
    mNow += 100;
    mFlex->StepAnimation();
    EXPECT_EQ(mFlex->getWidth(), 100);
    EXPECT_FALSE(Inside(*mFlex).IsAnimating());
}

TEST_F(AnimationFixture, WhileTheResolutionChangesLengthsApplyAtOnce)
{
    // The container asks the root view, which answers through IResolutionState, so the flag is all
    // a test has to set.
    mBuilt.mRoot->mChanging = true;
    mBuilt.Find("b")->setVisible(true);
    EXPECT_FALSE(Inside(*mFlex).IsAnimating());
    EXPECT_EQ(mFlex->getWidth(), 200);
}

// The editor's own root view, as the builder changes the resolution: halved,
// the children need 43 where the container's scaled length is 42.
TEST(FlexAnimation, TheRootViewsResolutionChangeResizesAtOnce)
{
    MemoryGenerator generator;
    UI::ViewComp root;
    Builder builder(&root, generator);
    logtest::TempDir folder;
    const std::string gui = R"(<rootnode>
  <resolutions><r name="50%" path="50%" w="200" h="150"/><r name="100%" path="100%" w="400" h="300"/></resolutions>
  <components x="0" y="0" w="400" h="300">
    <flex-horizontal title="flex" x="0" y="0" w="100" h="50" adapt-to-children-length="1" animate-resize="1"
                     animation-duration="200" easing-type="Linear" animation-frames-per-second="50">)" +
                            Child("a", 41, 20) + Child("b", 41, 20) + R"(</flex-horizontal>
  </components>
</rootnode>)";
    // At full size the children need 41 + 41 + 1 = 83. Halved, a child of 20.5 takes 21 pixels, so
    // they need 21 + 21 + 1 = 43, while half of 83 comes to 42 for the container. The one pixel
    // between them is what could start an animation.
    ASSERT_TRUE(builder.BuildUI(WriteGui(folder.Path(), gui))) << builder.GetLastError();
    auto* flex = dynamic_cast<Flex*>(builder.FindComponent("flex"));
    ASSERT_NE(flex, nullptr);
    // Far past whatever the steady clock said when the first layout started to grow.
    std::int64_t now = std::int64_t{1} << 50;
    Inside(*flex).SetClock([&now] { return now; });
    builder.SetResolution("100%");
    // Ends whatever the build or the first resolution started, so that the animation checked below
    // could come only from the second change.
    for (int step = 0; step < 10 && Inside(*flex).IsAnimating(); ++step)
    {
        now += 100;
        flex->StepAnimation();
    }
    ASSERT_FALSE(Inside(*flex).IsAnimating());
    const int full = flex->getWidth();
    ASSERT_EQ(full, flex->GetChildrenLength());
    builder.SetResolution("50%");
    // The root has to take its flag back after the change, or later changes of length would not be
    // animated either.
    EXPECT_FALSE(root.IsResolutionChanging());
    EXPECT_FALSE(Inside(*flex).IsAnimating());
    // An animation would have left the container at its starting length, so the equality shows
    // that the length was applied at once. The comparison with the full width shows that the
    // resolution did change.
    EXPECT_EQ(flex->getWidth(), flex->GetChildrenLength());
    EXPECT_LT(flex->getWidth(), full);
    // The container's clock refers to the local variable now, so the container has to go before
    // that variable does.
    root.ClearSmartChildren();
}

TEST_F(AnimationFixture, NoTimerRateOrNoDurationAppliesAtOnce)
{
    // Each round turns the visibility of b over. It starts hidden, so after three rounds it is
    // shown and the width ends at 200.
    for (const auto& [fps, duration] : std::vector<std::pair<int, int>>{{0, 200}, {-5, 200}, {50, 0}})
    {
        mFlex->mFramesPerSecond = fps;
        mFlex->mDuration = duration;
        mBuilt.Find("b")->setVisible(!mBuilt.Find("b")->isVisible());
        EXPECT_FALSE(Inside(*mFlex).IsAnimating()) << fps << " " << duration;
    }
    EXPECT_EQ(mFlex->getWidth(), 200);
}

TEST(FlexEasing, TheCurvesTheContainerAnimatesWith)
{
    // Number to name and back again, so no two curves can share a name.
    for (int i = 0; i < kEasingCount; ++i)
        EXPECT_EQ(EasingFromName(EasingName(i)), i) << i;
    // The last curve; 31 already counts as outside the table at the end of this test.
    EXPECT_EQ(EasingFromName("BounceEaseInOut"), 30);
    EXPECT_EQ(EasingFromName("linear"), 0);
    EXPECT_EQ(EasingFromName(""), 0);
    struct Point
    {
        const char* mName;
        float mX;
        float mExpected;
    };
    // The in-out curves run the plain one at double speed over each half: InOutQuad at 0.25 is
    // half of 0.5 squared, 0.125. The values can leave the range from 0 to 1, as BackEaseInOut at
    // 0.25 gives 0.5 * (0.125 - 0.5) = -0.1875. BackEaseIn subtracts only a sixth as much at its
    // middle, so the two differ in more than speed.
    const std::vector<Point> points = {
        {"Linear", 0.3f, 0.3f},
        {"InQuad", 0.5f, 0.25f},
        {"OutQuad", 0.5f, 0.75f},
        {"InOutQuad", 0.25f, 0.125f},
        {"InOutQuad", 0.75f, 0.875f},
        {"InCubic", 0.5f, 0.125f},
        {"OutCubic", 0.5f, 0.875f},
        {"InOutCubic", 0.25f, 0.0625f},
        {"InQuart", 0.5f, 0.0625f},
        {"OutQuart", 0.5f, 0.9375f},
        {"InOutQuart", 0.75f, 0.96875f},
        {"InQuint", 0.5f, 0.03125f},
        {"OutQuint", 0.5f, 0.96875f},
        {"InOutQuint", 0.25f, 0.015625f},
        {"SineEaseIn", 0.5f, 1.0f - std::sqrt(0.5f)},
        {"SineEaseOut", 0.5f, std::sqrt(0.5f)},
        {"SineEaseInOut", 0.5f, 0.5f},
        {"CircularEaseIn", 0.6f, 0.2f},
        {"CircularEaseOut", 0.5f, std::sqrt(0.75f)},
        {"CircularEaseInOut", 0.25f, 0.5f * (1.0f - std::sqrt(0.75f))},
        {"ExponentialEaseIn", 0.5f, 0.03125f},
        {"ExponentialEaseIn", 0.0f, 0.0f},
        {"ExponentialEaseOut", 1.0f, 1.0f},
        {"ExponentialEaseInOut", 0.25f, 0.5f * 0.03125f},
        {"ElasticEaseIn", 1.0f, 1.0f},
        {"ElasticEaseOut", 0.0f, 0.0f},
        {"BackEaseIn", 0.5f, 0.125f - 0.5f / 6.0f},
        {"BackEaseOut", 0.5f, 1.0f - (0.125f - 0.5f / 6.0f)},
        {"BackEaseInOut", 0.25f, 0.5f * (0.125f - 0.5f)},
        {"BounceEaseOut", 0.5f, 0.71875f},
        {"BounceEaseIn", 0.5f, 0.28125f},
        {"BounceEaseOut", 1.0f, 1.0f},
        {"BounceEaseInOut", 0.5f, 0.5f},
    };
    for (const Point& p : points)
        EXPECT_NEAR(ApplyEasing(p.mX, EasingFromName(p.mName)), p.mExpected, 2e-4f) << p.mName << " at " << p.mX;
    // Every curve starts at 0 and ends at 1; an index outside the table is linear.
    for (int i = 0; i < kEasingCount; ++i)
    {
        // Tighter than the table's tolerance. The exponential formula alone would give 2 to the
        // power of -10, about 0.001, at the start, so the curve has to treat its end points apart.
        EXPECT_NEAR(ApplyEasing(0.0f, i), 0.0f, 1e-5f) << EasingName(i);
        EXPECT_NEAR(ApplyEasing(1.0f, i), 1.0f, 1e-5f) << EasingName(i);
    }
    EXPECT_FLOAT_EQ(ApplyEasing(0.4f, 31), 0.4f);
    EXPECT_FLOAT_EQ(ApplyEasing(0.4f, -1), 0.4f);
}

TEST(FlexPicture, RowsColumnsAndWrapping)
{
    MemoryGenerator generator;
    // Each child gets a background colour, so its bounds can be seen in the picture.
    const auto box = [](const std::string& title, const std::string& colour, int w, int h,
                        const std::string& extra = "") {
        return "<label title=\"" + title + "\" x=\"0\" y=\"0\" w=\"" + std::to_string(w) + "\" h=\"" +
               std::to_string(h) + "\" bg-color=\"" + colour + "\"" + extra + "/>";
    };
    // In the row 90 pixels are free, which makes four gaps of 22.5. In the column the children and
    // the margin take 45 of 95, so the first begins at 50. In the wrapped row three children of 40
    // fit into 125, and the flexible one fills the 45 left in the second line.
    Built built(generator,
                R"(<flex-horizontal title="row" x="5" y="5" w="190" h="30" horizontal-align="space-evenly"
                     vertical-align="center" bg-color="FF30343A">)" +
                    box("r1", "FF55C1FF", 30, 20) + box("r2", "FFE8C547", 40, 10) + box("r3", "FF4CAF50", 30, 26) +
                    R"(</flex-horizontal>
                   <flex-vertical title="column" x="5" y="40" w="60" h="95" vertical-align="flex-end"
                     horizontal-align="center" bg-color="FF30343A">)" +
                    box("c1", "FFFF5252", 40, 20) + box("c2", "FF55C1FF", 20, 20, R"( flex-margin-top="5")") +
                    R"(</flex-vertical>
                   <flex-horizontal title="wrapped" x="70" y="40" w="125" h="95" wrap="wrap"
                     adapt-to-children-length="1" bg-color="FF30343A">)" +
                    box("w1", "FF4CAF50", 40, 20) + box("w2", "FFE8C547", 40, 20) + box("w3", "FF55C1FF", 40, 20) +
                    box("w4", "FFFF5252", 40, 20) + box("w5", "FF9C27B0", 40, 20, R"( flex="1")") +
                    R"(</flex-horizontal>)",
                200, 140);
    ASSERT_TRUE(built.mOk) << built.mBuilder.GetLastError();
    built.mRoot->mBackgroundColour = juce::Colour(0xFF23262Bu);
    // Two lines of 20 plus one. The height adapts because the row wraps, and the 95 of the XML is
    // given up.
    EXPECT_EQ(built.Find("wrapped")->getHeight(), 41);
    EXPECT_TRUE(MatchesGolden(Snapshot(*built.mRoot), "flex_layouts"));
}
