// The zoomable container and its fixed headers as the builder makes them
// from GUI XML: errors as a table of texts, the bars, zooming by drag, by
// Ctrl + double click and by the zoom buttons, scrolling by wheel and slots
// with the "IsScrolling" signal, stretching and adapting (also on a
// refreshed layout), the edge auto-scroll, the headers' places, and one
// picture of the family.

#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"
#include "juceveloranlib/src/zoomable/ZoomableFactory.h"
#include "juceveloranlib/src/zoomable/ZoomableHeader.h"
#include "juceveloranlib/src/zoomable/tests/Inside.h"

using namespace FamilyTest;
using Veloran::Inside;
using Veloran::JuceVeloranLib::GetButtonFactoryRows;
using Veloran::JuceVeloranLib::GetZoomableFactoryRows;
using Veloran::JuceVeloranLib::ZoomableComponent;
using Veloran::JuceVeloranLib::ZoomableHeader;

namespace
{
// Both tables are needed: the zoomable rows make the container and its headers, and the button
// rows make the h_zoom_in and h_zoom_out buttons that one test puts inside the container.
const std::vector<const std::vector<JVL::WidgetFactoryRow>*> kRows = {&GetZoomableFactoryRows(),
                                                                      &GetButtonFactoryRows()};

// Gives "x,y,width,height" relative to the parent, so one comparison covers position and size.
// Content scrolled right by 50 reads "-50,0,400,300".
std::string Bounds(const juce::Component& c)
{
    return std::to_string(c.getX()) + "," + std::to_string(c.getY()) + "," + std::to_string(c.getWidth()) + "," +
           std::to_string(c.getHeight());
}

// A container of 200 x 100 showing content of the given size.
std::string Zoomable(const std::string& attributes, int contentWidth = 400, int contentHeight = 300,
                     const std::string& extra = "")
{
    // The label's title has to match attached_comp, or the build fails with the undefined
    // attached_comp error. The default 400 x 300 content in a 200 x 100 container leaves 200
    // pixels to scroll in each direction, which many expected numbers below rest on. The extra XML
    // follows the content as its sibling.
    return R"(<zoomablecomponent title="zoom" x="10" y="10" w="200" h="100" attached_comp="content" )" + attributes +
           R"(><label title="content" x="0" y="0" w=")" + std::to_string(contentWidth) + R"(" h=")" +
           std::to_string(contentHeight) + R"(" bg-color="FF405070"/>)" + extra + "</zoomablecomponent>";
}

// The two raw pointers lead into the tree of the latest successful build, so they may be used only
// while the Built returned by Build is alive. A test has to keep that result in a local.
struct ZoomFixture : testing::Test
{
    std::unique_ptr<Built> Build(const std::string& xml)
    {
        auto built = std::make_unique<Built>(generator, kRows, xml);
        // After a failed build the pointers keep their former values, which may belong to a tree
        // already gone. This is why the tests assert mOk before they touch zoom or content.
        if (built->mOk)
        {
            zoom = built->Get<ZoomableComponent>("zoom");
            content = built->Find("content");
        }
        return built;
    }
    // A fixture member, so it outlives each Built that a test body creates from it.
    MemoryGenerator generator;
    ZoomableComponent* zoom = nullptr;
    UI::SmartComponent* content = nullptr;
};
} // namespace

TEST_F(ZoomFixture, ErrorsAreTheWholeTexts)
{
    // The builder's error without its file head and the thrower's location:
    // the readers' texts carry no name of the element before them.
    struct Case
    {
        std::string mXml;
        std::string mError;
    };
    // Each text is compared whole, so a changed word fails here. 3000000000 would fit an unsigned
    // 32-bit number but is above the int limit of 2147483647, so it has to be refused rather than
    // wrapped to a negative size. "Top" shows that edge names are case-sensitive, and the last
    // case has a valid edge, so that only the wrong parent can be the cause.
    const std::vector<Case> cases = {
        {Zoomable(R"(adapt-to-children-height="1" adapt-to-children-width="1")"),
         "zoom : A zoomable comp can't adapt to children both width and height."},
        {R"(<zoomablecomponent title="zoom" x="0" y="0" w="10" h="10"/>)",
         "Attribute (attached_comp) required not defined"},
        {R"(<zoomablecomponent title="zoom" x="0" y="0" w="10" h="10" attached_comp="nothing"/>)",
         "ZoomableComponent zoom : undefined attached_comp nothing"},
        {Zoomable(R"(controller_comp="nobody")"), "ZoomableComponent zoom : undefined controller_comp nobody"},
        {Zoomable(R"(zooming="2")"),
         "Invalid argument for attribute zooming in node zoomablecomponent: required 0 or 1 instead of : 2"},
        {Zoomable(R"(show-scrollbar="diagonal")"),
         "Invalid argument for attribute show-scrollbar in node zoomablecomponent: required 0 or 1 instead of : "
         "diagonal"},
        {Zoomable(R"(max-height="3000000000")"), "attribute max-height too big: 3000000000 (max 2147483647)"},
        {Zoomable(R"(scrollbar-width="3000000000")"), "attribute scrollbar-width too big: 3000000000 (max 2147483647)"},
        {Zoomable("", 400, 300, R"(<zoomableheader title="head" x="0" y="0" w="200" h="20"/>)"),
         "head : A zoomable header must have fixed-edge attribute."},
        {Zoomable("", 400, 300, R"(<zoomableheader title="head" x="0" y="0" w="200" h="20" fixed-edge="Top"/>)"),
         "head : zoomable header fixed-edge attribute should be one of \"top\", \"bottom\", \"left\", \"right\"."},
        {R"(<label title="box" x="0" y="0" w="100" h="100">)"
         R"(<zoomableheader title="head" x="0" y="0" w="20" h="20" fixed-edge="top"/></label>)",
         "Parent of ZoomableHeader should be a ZoomableComponent"},
    };
    for (const Case& c : cases)
    {
        // Built directly rather than through Build, since no widget is looked up after a failure.
        // A fresh one per case keeps the error of one case out of the next.
        Built built(generator, kRows, c.mXml);
        EXPECT_FALSE(built.mOk) << c.mXml;
        EXPECT_EQ(GraphicsTest::BuiltErrorMessage(built.mBuilder.GetLastError()), c.mError)
            << c.mXml << "\n"
            << built.mBuilder.GetLastError();
    }
}

TEST_F(ZoomFixture, AFixedEdgeThatOnlyTheStyleHoldsIsMissing)
{
    logtest::TempDir folder;
    Root root;
    root.setSize(400, 300);
    Builder builder(&root, generator, kRows);
    // The document is written out in full because the predefined styles stand beside the
    // components under the root node. The header gets fixed-edge="top" from its style alone, a
    // value that would be accepted on the element itself.
    const std::string gui =
        R"(<rootnode><predefined-styles><predefined-style title="ruler" fixed-edge="top"/></predefined-styles>)"
        R"(<components x="0" y="0" w="400" h="300">)" +
        Zoomable("", 400, 300,
                 R"(<zoomableheader title="head" x="0" y="0" w="200" h="20" predefined-style="ruler"/>)") +
        "</components></rootnode>";
    EXPECT_FALSE(builder.BuildUI(WriteGui(folder.Path(), gui)));
    // Searched for rather than compared whole, because the raw error also holds the file head and
    // the thrower's location.
    EXPECT_NE(builder.GetLastError().find("head : A zoomable header must have fixed-edge attribute."),
              std::string::npos)
        << builder.GetLastError();
    // Removes whatever the stopped build had already attached while the builder still exists.
    // Locals go in reverse order, so the builder would otherwise be destroyed before the root and
    // its children.
    root.ClearSmartChildren();
}

TEST_F(ZoomFixture, TheAttributesSetTheBars)
{
    struct Case
    {
        const char* mAttributes;
        bool mVertical;
        bool mHorizontal;
    };
    // No attribute gives the same result as "1", both bars. A single direction switches the other
    // bar off, and "0" switches off both.
    const std::vector<Case> cases = {
        {"", true, true},
        {R"(show-scrollbar="vertical")", true, false},
        {R"(show-scrollbar="horizontal")", false, true},
        {R"(show-scrollbar="0")", false, false},
        {R"(show-scrollbar="1")", true, true},
    };
    for (const Case& c : cases)
    {
        auto built = Build(Zoomable(c.mAttributes));
        ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
        EXPECT_EQ(zoom->GetViewport().isVerticalScrollBarShown(), c.mVertical) << c.mAttributes;
        EXPECT_EQ(zoom->GetViewport().isHorizontalScrollBarShown(), c.mHorizontal) << c.mAttributes;
    }
    // These three attributes don't affect each other, so one build checks them together.
    auto built = Build(Zoomable(R"(scrollbar-width="9" scrollbar-color="FF112233" use-keyboard="0")"));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    EXPECT_EQ(zoom->GetViewport().getScrollBarThickness(), 9);
    EXPECT_EQ(zoom->GetViewport().getVerticalScrollBar().findColour(juce::ScrollBar::thumbColourId).getARGB(),
              0xFF112233u);
    EXPECT_FALSE(zoom->GetViewport().getWantsKeyboardFocus());
    // The content is shown in the viewport, which takes its place among the children.
    EXPECT_EQ(zoom->GetViewport().getParentComponent(), zoom);
    EXPECT_EQ(zoom->GetViewport().getViewedComponent(), content);
}

TEST_F(ZoomFixture, MouseGesturesZoomAndScroll)
{
    const int ctrl = juce::ModifierKeys::ctrlModifier;
    const int shift = juce::ModifierKeys::shiftModifier;
    struct Case
    {
        const char* mName;
        const char* mAttributes;
        juce::Point<int> mFrom;
        juce::Point<int> mTo;
        juce::ModifierKeys mMods;
        // Content bounds and view x after the gesture.
        std::string mBounds;
        // Held apart from the bounds so that the viewport's own position is checked too; where the
        // view moves, it is the negative of the content's x.
        int mViewX;
    };
    // Only one direction zooms at a time. In the first case the width grows from 400 to 585 while
    // the height stays 300, and the point under the pointer roughly stays put: 60 of 400 is 15%,
    // and 31 + 60 = 91 of 585 is about 15.6%. Zooming out stops at 200, the container's width. In
    // the vertical case the middle of the content sits in the middle of the view: 340 / 2 - 100 /
    // 2 = 120. A drag 50 pixels to the left moves the view 50 to the right.
    const std::vector<Case> cases = {
        {"Ctrl and down zooms in about the pointer", "", {60, 20}, {60, 60}, Mouse::Left(ctrl), "-31,0,585,300", 31},
        {"Ctrl and up zooms out, never below the container",
         "",
         {60, 90},
         {60, 0},
         Mouse::Left(ctrl),
         "0,0,200,300",
         0},
        {"Ctrl and Shift zoom vertically, centred",
         "",
         {60, 20},
         {60, 60},
         Mouse::Left(ctrl | shift),
         "0,-120,400,340",
         0},
        {"without Ctrl a drag scrolls", "", {150, 50}, {100, 50}, Mouse::Left(), "-50,0,400,300", 50},
        {"Shift keeps the view", "", {150, 50}, {100, 50}, Mouse::Left(shift), "0,0,400,300", 0},
        {"without button combos every drag zooms and scrolls",
         R"(button-combos="0")",
         {150, 50},
         {100, 50},
         Mouse::Left(),
         "-50,0,400,300",
         50},
        {"no zooming", R"(zooming="0")", {60, 20}, {60, 60}, Mouse::Left(ctrl), "0,0,400,300", 0},
    };
    for (const Case& c : cases)
    {
        // A new container for each gesture, since zoom and view position would otherwise carry
        // over and shift the next expected numbers.
        auto built = Build(Zoomable(c.mAttributes));
        ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
        built->Show();
        // Positions in the container's coordinates: the content moves under the pointer.
        built->mMouse->Drag(*zoom, c.mFrom, c.mTo, c.mMods);
        EXPECT_EQ(Bounds(*content), c.mBounds) << c.mName;
        EXPECT_EQ(zoom->GetViewport().getViewPositionX(), c.mViewX) << c.mName;
        // The flag has to be down after the button is released, whether or not the gesture zoomed;
        // left up, it would make the container look as if a zoom drag were still going on.
        EXPECT_FALSE(zoom->mZoomDragActive) << c.mName;
    }
}

TEST_F(ZoomFixture, CtrlDoubleClickResetsTheZoom)
{
    // The reset fits both directions at once, from 400 x 300 to the container's 200 x 100. The
    // same double click without Ctrl has to leave the content alone, which proves that the
    // modifier decides.
    for (const bool ctrl : {true, false})
    {
        auto built = Build(Zoomable(""));
        ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
        built->Show();
        built->mMouse->DoubleClick(*zoom, {20, 20},
                                   ctrl ? Mouse::Left(juce::ModifierKeys::ctrlModifier) : Mouse::Left());
        EXPECT_EQ(Bounds(*content), ctrl ? "0,0,200,100" : "0,0,400,300");
    }
}

TEST_F(ZoomFixture, TheZoomButtonsZoomByATenth)
{
    // Nothing in the XML but their titles ties these buttons to the zoom, so renaming one would
    // break the link.
    auto built = Build(Zoomable("", 400, 300,
                                R"(<button title="h_zoom_in" x="150" y="5" w="20" h="20" bg-color="FF808080"/>)"
                                R"(<button title="h_zoom_out" x="175" y="5" w="20" h="20" bg-color="FF808080"/>)"));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    built->Show();
    auto* in = built->Find("h_zoom_in");
    auto* out = built->Find("h_zoom_out");
    ASSERT_NE(in, nullptr);
    // The position is in the button's own coordinates, well inside its 20 x 20 area.
    built->mMouse->Click(*in, {5, 5});

    // Each step works on the current width: 400 * 1.1 = 440, then 440 * 0.9 = 396. Zooming in and
    // out again therefore doesn't return to 400.
    EXPECT_EQ(content->getWidth(), 440);
    built->mMouse->Click(*out, {5, 5});
    EXPECT_EQ(content->getWidth(), 396);
}

TEST_F(ZoomFixture, TheWheelAndTheSlotsScrollAndIsScrollingFollows)
{
    // Declared first: the container still signals while it goes.
    std::vector<int> heard;
    auto built = Build(Zoomable(""));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    const auto c = Listen<void(int)>(*zoom, "IsScrolling", [&](int on) { heard.push_back(on); });
    built->Show();
    // A negative wheel amount moves the view down. The exact distance is left open, so the check
    // only asks for a position above 0.
    built->mMouse->Wheel(*content, {50, 50}, -0.5f);
    EXPECT_GT(zoom->GetViewport().getViewPositionY(), 0);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), 1);
    EXPECT_TRUE(zoom->mIsScrolling);
    // The end of scrolling is not signalled within the wheel call but later, while messages are
    // handled. The wait ends as soon as the flag drops; if it never does, the check on the last
    // value heard fails.
    Pump(5000, [&] { return !zoom->mIsScrolling; });
    EXPECT_EQ(heard.back(), 0);

    struct Case
    {
        const char* mSlot;
        double mX;
        double mY;
        juce::Point<int> mView;
    };
    // The cases run in order on one container, each starting where the one before left the view.
    // Proportions are clamped to 0 to 1 and applied to the scrollable rest: 2.0 counts as 1.0 and
    // gives 400 - 200 = 200, -1.0 gives 0, and 0.5 gives 100. The bottom right is 400 - 200 and
    // 300 - 100. A NaN must not end up as a position: y remains 0 while x still moves.
    const std::vector<Case> cases = {
        {"ScrollToProportion", 2.0, -1.0, {200, 0}},
        {"ScrollToBottomRight", 0.0, 0.0, {200, 200}},
        {"ScrollToTopLeft", 0.0, 0.0, {0, 0}},
        {"ScrollToProportion", 0.5, std::nan(""), {100, 0}},
    };
    for (const Case& s : cases)
    {
        // A slot is called by its exact signature, so the one with two numbers needs its own call.
        // For the other slots mX and mY are not used.
        if (std::string(s.mSlot) == "ScrollToProportion")
            ASSERT_TRUE(CallSlot<void(double, double)>(*zoom, s.mSlot, s.mX, s.mY));
        else
            ASSERT_TRUE(CallSlot<void()>(*zoom, s.mSlot));
        EXPECT_EQ(zoom->GetViewport().getViewPosition(), s.mView) << s.mSlot;
    }
}

TEST_F(ZoomFixture, ResizingKeepsTheProportionalScroll)
{
    auto built = Build(Zoomable(""));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    // Puts the view at x = 1.0 * 200 = 200 and y = 0.5 * 200 = 100.
    CallSlot<void(double, double)>(*zoom, "ScrollToProportion", 1.0, 0.5);
    zoom->setSize(300, 100);
    // The content keeps its share of the container (600 wide now): still at the right end.
    EXPECT_EQ(content->getWidth(), 600);
    // The right end has moved to 600 - 300 = 300. Had the pixel position been kept, the view would
    // still be at 200, short of the end. The height didn't change, so y stays at 100.
    EXPECT_EQ(zoom->GetViewport().getViewPositionX(), 300);
    EXPECT_EQ(zoom->GetViewport().getViewPositionY(), 100);
}

TEST_F(ZoomFixture, StretchAndAdapt)
{
    {
        auto built = Build(Zoomable(R"(stretch-width="1" show-scrollbar="vertical")", 100, 49));
        ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
        zoom->setSize(200, 100);
        // The container already has this size from the XML, and JUCE calls resized() only when the
        // size really changes, so the layout is run by hand.
        zoom->resized();
        // 200 / (100 / 49) is 98, within 2 pixels of the container: its height.
        EXPECT_EQ(Bounds(*content), "0,0,200,100");
    }
    {
        // The content is 150 / 100 = 1.5 times as high as the container and keeps that ratio, so
        // it stays higher however far the container grows. Only the limit stops it, at (400 + 1) /
        // 2 = 200 in whole numbers.
        auto built = Build(Zoomable(R"(adapt-to-children-height="1" max-height="400")", 400, 150));
        ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
        zoom->resized();
        // Bounded by (max-height + 1) / 2 at scale 1; the content keeps its share of the height.
        EXPECT_EQ(zoom->getHeight(), 200);
    }
    {
        auto built = Build(Zoomable(R"(adapt-to-children-height="1" max-height="200")", 400, 150));
        ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
        zoom->resized();
        // The same rule with the smaller limit: (200 + 1) / 2 is 100 in whole numbers, so the
        // container keeps its height.
        EXPECT_EQ(zoom->getHeight(), 100);
    }
}

namespace
{
// Content that grows when laid out again, as a list does once rows came in.
class GrowingContent : public UI::SmartComponent
{
public:
    // The fixed resize mode lets the content set its own height; the tests rely on it staying 300
    // high in a box of 200.
    GrowingContent() : SmartComponent("content") { mResizeMode = kResizeModeFixed; }
    void RefreshLayout() override
    {
        ++mRefreshes;
        // The new height is set before the base class lays out, so that the layout already works
        // with it. A test has to set mNextHeight first, because its initial 0 would collapse the
        // content.
        SetHeight(mNextHeight);
        SmartComponent::RefreshLayout();
    }
    void OnVisibilityChanged(bool showing) override
    {
        // Each call is recorded, repeats included, so a change delivered twice shows up as two
        // entries.
        mVisibilityChanges.push_back(showing);
        SmartComponent::OnVisibilityChanged(showing);
    }
    int mRefreshes = 0;
    int mNextHeight = 0;
    std::vector<bool> mVisibilityChanges;
};

// A 200 x 100 box that follows its content's height (up to 400), holding a
// 60 pixels high content.
GrowingContent* AttachGrowingContent(ZoomableComponent& box)
{
    // Does by hand what the XML attributes do elsewhere. Size, adapting and limit are set before
    // the content arrives, so the first layout already follows them.
    box.setBounds(0, 0, 200, 100);
    box.mAdaptToChildrenHeight = true;
    box.mMaxHeight = 400;
    auto* grown = new GrowingContent();
    grown->setBounds(0, 0, 200, 60);
    // The content has to be known both as a JUCE child, to be shown, and as a smart child, to be
    // found by its title.
    box.addAndMakeVisible(grown);
    box.AddSmartChild(grown);
    // Has to come after the child is added: this is where the container looks up "content" and
    // hands it to its viewport. The returned pointer is meant for use only while the box lives.
    box.UpdateAfterChildrenLoading();
    return grown;
}
} // namespace

TEST_F(ZoomFixture, ARefreshedLayoutReachesTheContentAndTheHeightFollowsIt)
{
    // Built the way the preset browser's lists build theirs.
    ZoomableComponent box("box", "content", "", false, false, true, false, false);
    GrowingContent* grown = AttachGrowingContent(box);
    // If the content were not in the viewport, the heights checked below would say nothing about
    // it.
    ASSERT_EQ(box.GetViewport().getViewedComponent(), grown);

    // 150 is below the limit of 200, so box, viewport and content all end at the same height and
    // nothing is left to scroll.
    grown->mNextHeight = 150;
    box.RefreshLayout();
    // Exactly one refresh: the content hangs in the viewport and is also a smart child of the box,
    // and it must not be laid out along both ways.
    EXPECT_EQ(grown->mRefreshes, 1);
    EXPECT_EQ(grown->getHeight(), 150);
    EXPECT_EQ(box.getHeight(), 150);
    EXPECT_EQ(box.GetViewport().getHeight(), 150);

    // Bounded by (max-height + 1) / 2 at scale 1; the rest scrolls.
    grown->mNextHeight = 300;
    box.RefreshLayout();
    EXPECT_EQ(grown->mRefreshes, 2);
    EXPECT_EQ(box.getHeight(), 200);
    // The content keeps its full height although the box stops at 200, which leaves 100 pixels to
    // scroll.
    EXPECT_EQ(grown->getHeight(), 300);
}

TEST_F(ZoomFixture, AVisibilityChangeReachesTheContentOnce)
{
    ZoomableComponent box("box", "content", "", false, false, true, false, false);
    GrowingContent* grown = AttachGrowingContent(box);
    // Attaching the content may already have reported a change; only the calls made below are to
    // be counted.
    grown->mVisibilityChanges.clear();

    // The box shrinks from 100 to the content's 60 without a new layout of the content:
    // mNextHeight is still 0 here, so a refresh would have brought the content down to 0.
    box.OnVisibilityChanged(true);
    EXPECT_EQ(grown->mVisibilityChanges, std::vector<bool>{true});
    // Shown again, the container follows the content's height.
    EXPECT_EQ(box.getHeight(), 60);
    box.OnVisibilityChanged(false);
    EXPECT_EQ(grown->mVisibilityChanges, (std::vector<bool>{true, false}));
}

TEST_F(ZoomFixture, AChildDraggedNearAnEdgeScrollsTheView)
{
    auto built = Build(Zoomable(""));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    // Starts away from the top so that there is room to scroll up: 100 pixels, or ten steps of 10.
    zoom->GetViewport().setViewPosition(0, 100);
    ASSERT_TRUE(CallSlot<void(int)>(*zoom, "ChildDraggedY", 5));
    // The sign is the direction: 5 lies in the band at the top edge, so each step moves the view
    // up by 10. Reaching the top doesn't disarm the scrolling, which the next report depends on.
    EXPECT_EQ(zoom->mAutoScrollStep, -10);
    Pump(5000, [&] { return zoom->GetViewport().getViewPositionY() == 0; });
    EXPECT_EQ(zoom->GetViewport().getViewPositionY(), 0);
    // Armed, a report in the band disarms; another arms again, the bottom band scrolls down.
    ASSERT_TRUE(CallSlot<void(int)>(*zoom, "ChildDraggedY", 5));
    EXPECT_EQ(zoom->mAutoScrollStep, 0);
    ASSERT_TRUE(CallSlot<void(int)>(*zoom, "ChildDraggedY", 95));
    EXPECT_EQ(zoom->mAutoScrollStep, 10);
    // Steps may go on while the wait returns, so the position is only required to have reached 30,
    // not to equal it.
    Pump(5000, [&] { return zoom->GetViewport().getViewPositionY() >= 30; });
    EXPECT_GE(zoom->GetViewport().getViewPositionY(), 30);
    // 50 is in the middle of the 100 pixels, outside both bands. That has to stop the timer as
    // well as clear the step, or it would go on firing for nothing.
    ASSERT_TRUE(CallSlot<void(int)>(*zoom, "ChildDraggedY", 50));
    EXPECT_EQ(zoom->mAutoScrollStep, 0);
    EXPECT_FALSE(zoom->isTimerRunning(ZoomableComponent::kAutoScrollTimer));
}

TEST_F(ZoomFixture, HeadersStayOnTheirEdges)
{
    auto built = Build(Zoomable("", 400, 300,
                                R"(<zoomableheader title="left" x="0" y="0" w="30" h="300" fixed-edge="left"/>)"
                                R"(<zoomableheader title="top" x="0" y="0" w="400" h="15" fixed-edge="top"/>)"
                                R"(<zoomableheader title="right" x="170" y="0" w="30" h="300" fixed-edge="right"/>)"));
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    auto* left = built->Get<ZoomableHeader>("left");
    auto* top = built->Get<ZoomableHeader>("top");
    auto* right = built->Get<ZoomableHeader>("right");
    ASSERT_TRUE(left != nullptr && top != nullptr && right != nullptr);
    // The headers are children of the viewport and not of the content, so they don't scroll away
    // with it but are placed anew when the view moves.
    EXPECT_EQ(left->getParentComponent(), &zoom->GetViewport());
    // The two offsets differ so that mixed-up directions would show. Side headers follow only the
    // vertical 40 and the top header only the horizontal 50.
    zoom->GetViewport().setViewPosition(50, 40);
    // Read from the viewport, since the XML sets no scrollbar width here.
    const int t = zoom->GetViewport().getScrollBarThickness();
    EXPECT_EQ(Bounds(*left), "0,-40,30,300");
    EXPECT_EQ(Bounds(*top), "-50,0,400,15");
    // The vertical bar is on the right: the right header sits its thickness to the left.
    EXPECT_EQ(Bounds(*right), std::to_string(170 - t) + ",-40,30,300");
    // The bars are kept out from under the headers.
    zoom->resized();
    ASSERT_TRUE(Inside(zoom->GetViewport()).GetVerticalBarRange().has_value());
    // 15 is the height of the top header, so the vertical bar starts just below it.
    EXPECT_EQ(Inside(zoom->GetViewport()).GetVerticalBarRange()->first, 15);
    EXPECT_EQ(zoom->GetViewport().getVerticalScrollBar().getY(), 15);
}

TEST_F(ZoomFixture, Picture)
{
    // Built directly because Build takes no root size. 240 x 150 leaves a margin of 10 around the
    // 220 x 130 container.
    auto built = std::make_unique<Built>(
        generator, kRows,
        R"(<zoomablecomponent title="zoom" x="10" y="10" w="220" h="130" attached_comp="content" scrollbar-width="8" scrollbar-color="FFE0A030">)"
        R"(<label title="content" x="0" y="0" w="480" h="320" bg-color="FF2B3A55">)"
        R"(<label title="a" x="40" y="40" w="60" h="60" bg-color="FF6B8BD0"/>)"
        R"(<label title="b" x="140" y="80" w="90" h="40" bg-color="FFD06B8B"/>)"
        R"(<label title="c" x="300" y="160" w="120" h="90" bg-color="FF8BD06B"/>)"
        R"(</label>)"
        R"(<zoomableheader title="ruler" x="0" y="0" w="480" h="16" fixed-edge="top" bg-color="FFEEEEEE"/>)"
        R"(<zoomableheader title="rows" x="0" y="0" w="24" h="320" fixed-edge="left" bg-color="FFCCCCCC"/>)"
        R"(</zoomablecomponent>)",
        240, 150);
    ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
    built->mRoot->mBackgroundColour = juce::Colour(0xFFD8DCE4u);
    auto* zoomable = built->Get<ZoomableComponent>("zoom");
    // The scrolled view shows cut and whole content in one picture: "a" starts at 40 - 60 = -20
    // and 40 - 50 = -10 and is partly covered by the headers, "b" is fully visible at 80, 30, and
    // "c" at x 240 lies outside the view.
    zoomable->GetViewport().setViewPosition(60, 50);
    EXPECT_TRUE(MatchesGolden(Snapshot(*built->mRoot), "zoomable"));
}
