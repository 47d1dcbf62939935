// Draggable points as a user drags them: what each gesture tells the owner,
// in which order and at which clamped position, the hit test of round
// points, the shared point style read from GUI XML, and a picture.

#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgetbases/DraggablePoint.h"
#include "juceveloranlib/src/widgetbases/tests/Inside.h"
#include "juceveloranlib/src/widgetbases/tests/WidgetBasesTestSupport.h"

using namespace WidgetBasesTest;
using Veloran::Inside;
using Veloran::JuceVeloranLib::DraggablePoint;

namespace
{
// Writes a point as "x,y", so that a whole run of gestures can be compared as a list of strings.
std::string Text(juce::Point<int> p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// An editor that records its points' gestures and follows drags by moving
// the point, as the envelope and EQ editors do.
class Editor : public UI::SmartComponent, public DraggablePoint::Owner
{
public:
    Editor() : SmartComponent("editor") {}
    void PointDragged(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent&) override
    {
        // Recorded before the point moves, so the text holds the centre the point reported and not
        // the result of following it.
        mCalls.push_back("drag " + std::to_string(index) + " " + Text(centre));
        // When following, the point is put at the reported centre, which is already clamped. With
        // this off the point stays where it was made, and the drag positions show what it computes
        // from a centre that does not change.
        if (mFollow)
            point.SetRelativePosition(centre.x, centre.y);
    }
    void PointReleased(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent&) override
    {
        mCalls.push_back("release " + std::to_string(index) + " " + Text(centre));
    }
    void PointPressed(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent&) override
    {
        mCalls.push_back("press " + std::to_string(index) + " " + Text(centre));
    }
    void PointDoubleClicked(DraggablePoint&, int index, const juce::MouseEvent&) override
    {
        mCalls.push_back("double " + std::to_string(index));
    }
    void PointEntered(DraggablePoint&, int index, const juce::MouseEvent&) override
    {
        mCalls.push_back("enter " + std::to_string(index));
    }
    void PointExited(DraggablePoint&, int index, const juce::MouseEvent&) override
    {
        mCalls.push_back("exit " + std::to_string(index));
    }
    // Called when a press lands on the editor itself. A test reads "editor down" as proof that a
    // point let the press through.
    void mouseDown(const juce::MouseEvent&) override { mCalls.push_back("editor down"); }

    // A point of the editor's own, shown.
    DraggablePoint& AddPoint(int index, juce::Point<int> centre)
    {
        // The editor is passed as owner, parent and keeper of the point. Adding a child does not
        // hand over ownership in the toolkit, so mPoints alone decides how long the point lives.
        mPoints.push_back(std::make_unique<DraggablePoint>("pt" + std::to_string(index), this, index, centre));
        addAndMakeVisible(*mPoints.back());
        return *mPoints.back();
    }
    // Only the gestures, not the moves and enters of the pointer.
    std::vector<std::string> Gestures() const
    {
        std::vector<std::string> gestures;
        // rfind with position 0 matches only at the start of the text, so it works as a prefix
        // test. "exit 2" is dropped, while "editor down" stays although it also starts with an e.
        for (const std::string& call : mCalls)
            if (call.rfind("enter", 0) != 0 && call.rfind("exit", 0) != 0)
                gestures.push_back(call);
        return gestures;
    }

    std::vector<std::string> mCalls;
    // Held by pointer, so the references AddPoint returned stay valid when the vector grows.
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    bool mFollow = true;
};

// An owner that answers only drags.
class DragOnly : public UI::SmartComponent, public DraggablePoint::Owner
{
public:
    DragOnly() : SmartComponent("dragonly") {}
    // The other callbacks are left to the defaults of Owner; this class compiles because
    // PointDragged is the one it must supply or chooses to.
    void PointDragged(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&) override { ++mDrags; }
    int mDrags = 0;
};

// The order of the members matters: the window places the editor in its constructor and detaches
// it in its destructor, so the editor is declared first and destroyed last. The editor is 200 x
// 100 and stands at (20, 20) of a window of 240 x 140.
struct PointFixture : testing::Test
{
    PointFixture() : mWindow(mEditor, 200, 100), mMouse(*mWindow.mWindow) {}
    // Runs before any member is destroyed, so the points leave while their editor and the window
    // are still whole.
    ~PointFixture() override { mEditor.mPoints.clear(); }

    Editor mEditor;
    Window mWindow;
    Mouse mMouse;
};
} // namespace

TEST_F(PointFixture, APointIsCentredOnItsPositionAndKeepsItRelative)
{
    DraggablePoint& point = mEditor.AddPoint(0, {50, 40});
    // The side is 26, so the corner lies 13 before the centre: 50 - 13 = 37 and 40 - 13 = 27. The
    // fractions are 50 / 200 and 40 / 100.
    EXPECT_EQ(point.getBounds(), juce::Rectangle<int>(37, 27, 26, 26));
    EXPECT_EQ(point.GetCentre(), juce::Point<int>(50, 40));
    EXPECT_DOUBLE_EQ(Inside(point).GetRelativePosition().x, 0.25);
    EXPECT_DOUBLE_EQ(Inside(point).GetRelativePosition().y, 0.4);
}

// Without an owner of some size the fractions stay as they were: 1 before any placing.
TEST_F(PointFixture, APointWithoutASizedOwnerKeepsItsFractions)
{
    DraggablePoint alone("alone", nullptr, 0, {50, 40});
    EXPECT_EQ(alone.GetCentre(), juce::Point<int>(50, 40)) << "placed all the same";
    EXPECT_DOUBLE_EQ(Inside(alone).GetRelativePosition().x, 1.0);
    EXPECT_DOUBLE_EQ(Inside(alone).GetRelativePosition().y, 1.0);
    // Each setter still moves the component on its own axis. The new centre (20, 30) puts the
    // corner at (7, 17), while the fractions have no size to be measured against.
    alone.SetRelativeX(20);
    alone.SetRelativeY(30);
    EXPECT_DOUBLE_EQ(Inside(alone).GetRelativePosition().x, 1.0);
    EXPECT_DOUBLE_EQ(Inside(alone).GetRelativePosition().y, 1.0);
    EXPECT_EQ(alone.getBounds(), juce::Rectangle<int>(7, 17, 26, 26));
}

TEST_F(PointFixture, ADragTellsPressThenEachDragThenReleaseAndTheOwnerMovesThePoint)
{
    DraggablePoint& point = mEditor.AddPoint(3, {50, 50});
    // The positions are the editor's. Four steps, the default, go from (50, 50) to (90, 60) by 10
    // and 2.5 each, and the halves are cut off: 52.5 is told as 52 and 57.5 as 57.
    mMouse.Drag(mEditor, {50, 50}, {90, 60});
    EXPECT_EQ(mEditor.Gestures(), (std::vector<std::string>{"press 3 50,50", "drag 3 60,52", "drag 3 70,55",
                                                            "drag 3 80,57", "drag 3 90,60", "release 3 90,60"}));
    EXPECT_EQ(point.GetCentre(), juce::Point<int>(90, 60));
    // The pointer entered the point before it pressed.
    ASSERT_FALSE(mEditor.mCalls.empty());
    EXPECT_EQ(mEditor.mCalls.front(), "enter 3");
}

TEST_F(PointFixture, PositionsBeyondTheOwnerAreClampedToItsEdges)
{
    // The pointer stays on the screen; the owner's edges are nearer.
    const std::vector<std::pair<juce::Point<int>, std::string>> cases = {
        {{400, 300}, "drag 0 200,100"},
        {{-120, -120}, "drag 0 0,0"},
        {{400, -120}, "drag 0 200,0"},
        {{-120, 300}, "drag 0 0,100"},
    };
    for (const auto& [to, expected] : cases)
    {
        // Each case starts with a new point in the middle, so the edge reached by the case before
        // has no influence.
        mEditor.mPoints.clear();
        mEditor.mCalls.clear();
        DraggablePoint& point = mEditor.AddPoint(0, {100, 50});
        // Here the positions are the point's own, and (13, 13) is its centre, which stands at the
        // editor's (100, 50). For the target (400, 300) the pointer ends at the point's (313,
        // 263); with the corner at (87, 37) that is (400, 300) in the editor.
        mMouse.Drag(point, {13, 13}, {13 + to.x - 100, 13 + to.y - 50}, 1);
        const std::vector<std::string> gestures = mEditor.Gestures();
        // One step gives one press, one drag and one release. The count must hold before the drag
        // is read at index 1.
        ASSERT_EQ(gestures.size(), 3u) << expected;
        EXPECT_EQ(gestures[1], expected);
    }
}

// Tells apart two positions: the one reported, which is clamped, and the one the drag is measured
// from, which is not.
TEST_F(PointFixture, APressOutsideTheOwnerReportsTheEdgeButDragsFromTheTrueCentre)
{
    // The point must stay at -5, or each drag would shift the coordinates the next event is given
    // in.
    mEditor.mFollow = false;
    DraggablePoint& point = mEditor.AddPoint(1, {-5, 50});
    // The part of the point inside the editor: its local x 20 is the editor's x 2.
    const juce::ModifierKeys left = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
    // A hover, the press, two moves with the button held and the release. The first move goes 3 to
    // the right: -5 + 3 = -2, reported as 0. The second is 10 from the press: -5 + 10 = 5.
    // Measured from the clamped edge it would have been 10. The release tells the point's own
    // centre, still -5, as 0.
    mMouse.Send(point, {20, 13});
    mMouse.Send(point, {20, 13}, left);
    mMouse.Send(point, {23, 13}, left);
    mMouse.Send(point, {30, 13}, left);
    mMouse.Send(point, {30, 13});
    EXPECT_EQ(mEditor.Gestures(),
              (std::vector<std::string>{"press 1 0,50", "drag 1 0,50", "drag 1 5,50", "release 1 0,50"}));
}

TEST_F(PointFixture, APointTakesItsWholeBoundsUnlessItOrItsParentIsDisabled)
{
    DraggablePoint& point = mEditor.AddPoint(0, {100, 50});
    // The corner (1, 1) is about 17 from the centre, outside a circle of radius 13, and still
    // counts as a hit.
    EXPECT_TRUE(point.hitTest(1, 1));
    EXPECT_TRUE(point.hitTest(13, 13));
    point.setEnabled(false);
    EXPECT_FALSE(point.hitTest(13, 13));
    // The editor records its mouseDown but has no release of its own to record, hence the single
    // entry.
    mMouse.Click(point, {13, 13});
    EXPECT_EQ(mEditor.Gestures(), (std::vector<std::string>{"editor down"})) << "the press reached the owner";
    point.setEnabled(true);
    // The point itself is enabled again by now, so the miss comes from the parent alone.
    mEditor.setEnabled(false);
    EXPECT_FALSE(point.hitTest(13, 13));
    mEditor.setEnabled(true);
}

TEST_F(PointFixture, DoubleClicksAndHoverReachTheOwnerAndTheAnimationFollows)
{
    DraggablePoint& point = mEditor.AddPoint(2, {100, 50});
    // Two clicks at one place in quick succession, which the toolkit joins into a double click.
    mMouse.Click(point, {13, 13});
    mMouse.Click(point, {13, 13});
    const std::vector<std::string> gestures = mEditor.Gestures();
    // The toolkit tells the double click after the second release.
    EXPECT_EQ(gestures, (std::vector<std::string>{"press 2 100,50", "release 2 100,50", "press 2 100,50",
                                                  "release 2 100,50", "double 2"}));
    EXPECT_EQ(mEditor.mCalls.front(), "enter 2");
    // The steps are called by hand, so no timer takes part. Ten are enough to reach the hovered
    // size, 0.6 * 26 = 15.6, where the growth stops.
    for (int step = 0; step < 10; ++step)
        point.StepAnimation();
    EXPECT_FLOAT_EQ(Inside(point).GetDiameter(), 15.6f) << "0.6 of the height";
    // Far from the point, whose bounds begin at (87, 37), so the pointer leaves it.
    mMouse.Send(mEditor, {5, 5});
    EXPECT_EQ(mEditor.mCalls.back(), "exit 2");
    point.StepAnimation();
    // Shrinking takes one pixel off the diameter in a step. The 4.2 left down to 0.4 * 26 = 10.4
    // are used up before the ten steps below end, which also shows that the size stops there.
    EXPECT_FLOAT_EQ(Inside(point).GetDiameter(), 14.6f);
    for (int step = 0; step < 10; ++step)
        point.StepAnimation();
    EXPECT_FLOAT_EQ(Inside(point).GetDiameter(), 10.400001f) << "back to 0.4 of the height";
}

TEST(DraggablePointOwner, AnOwnerOfDragsOnlyIgnoresTheRest)
{
    DragOnly owner;
    Window window(owner, 200, 100);
    Mouse mouse(*window.mWindow);
    auto point = std::make_unique<DraggablePoint>("pt", &owner, 0, juce::Point<int>(50, 50));
    owner.addAndMakeVisible(*point);
    mouse.Drag(*point, {13, 13}, {30, 13});
    mouse.Click(*point, {13, 13});
    mouse.Click(*point, {13, 13});
    // The four come from the default steps of the one drag. A click is a drag of no steps, so it
    // presses and releases without adding to the count.
    EXPECT_EQ(owner.mDrags, 4);
    EXPECT_FLOAT_EQ(owner.GetAutoZoomExtent(), 0.0f);
    // A point without an owner moves nothing and reports nowhere.
    DraggablePoint alone("alone", nullptr, 0, {10, 10});
    EXPECT_EQ(alone.GetCentre(), juce::Point<int>(10, 10));
    // The point is still owned by the local pointer; detaching it first leaves the owner with no
    // child to refer to.
    owner.removeChildComponent(point.get());
}

TEST(DraggablePointStyle, ReadFromTheOwnersElementAndItsStyle)
{
    GraphicsTest::Context context;
    Xml style(R"(<predefined-style name="pts" pt-color="FF00FF00" pt-shadow-size="3" flat-design="1"/>)");
    // Stored under the name that predefined-style gives in the full element below. The elements of
    // the table name no style, so its shadow size of 3 must not show up in them.
    context.mPredefinedStyles["pts"] = style.Root;
    struct Case
    {
        const char* mXml;
        std::int32_t mShapeBefore;
        std::int32_t mShapeAfter;
    };
    // The shape before is chosen so that a result cannot be there by chance. A missing pt-shape
    // turns a square into a circle, whereas an unknown value leaves the shape as it was; the last
    // two cases start from either shape to show that it is no reset.
    const std::vector<Case> cases = {
        {R"(<editor title="e"/>)", DraggablePoint::kSquare, DraggablePoint::kCircle},
        {R"(<editor title="e" pt-shape="square"/>)", DraggablePoint::kCircle, DraggablePoint::kSquare},
        {R"(<editor title="e" pt-shape="triangle"/>)", DraggablePoint::kSquare, DraggablePoint::kSquare},
        {R"(<editor title="e" pt-shape="triangle"/>)", DraggablePoint::kCircle, DraggablePoint::kCircle},
    };
    for (const Case& c : cases)
    {
        Xml xml(c.mXml);
        DraggablePoint::PointStyle read;
        read.mShape = c.mShapeBefore;
        DraggablePoint::ReadPointAttributes(read, xml.Root, context);
        EXPECT_EQ(read.mShape, c.mShapeAfter) << c.mXml;
        // Absent attributes read as their XML defaults, not the record's.
        EXPECT_FLOAT_EQ(read.mShadowSize, 1.5f);
        EXPECT_FLOAT_EQ(read.mBorderThickness, 2.0f);
        EXPECT_FALSE(read.mFilled);
    }

    Xml full(R"(<editor title="e" predefined-style="pts" pt-fill="1" pt-fill-color="80FF0000" circled-pt="1"
        circled-pt-color="FF0000FF" diplay-pt-img="0" display-pt-on-hover="1" display-pt-shadow="1"
        pt-shadow-color="FF111111" pt-shadow-x="1" pt-shadow-y="2" pt-border-thickness="3.5" pt-dot-color="FFFFFF00"
        pt-dot-size="4"/>)");
    // Three values come from the predefined style, since the element lacks them: the colour, the
    // shadow size of 3 and the flat design. The rest stand in the element itself. Colours are
    // written with alpha first, so 80FF0000 is a half transparent red.
    DraggablePoint::PointStyle read;
    DraggablePoint::ReadPointAttributes(read, full.Root, context);
    EXPECT_TRUE(read.mFilled);
    EXPECT_EQ(read.mColour, juce::Colour(0xFF00FF00u));
    EXPECT_EQ(read.mFillColour, juce::Colour(0x80FF0000u));
    EXPECT_TRUE(read.mCircled);
    EXPECT_EQ(read.mCircleColour, juce::Colour(0xFF0000FFu));
    EXPECT_FALSE(read.mDisplayImage);
    EXPECT_TRUE(read.mDisplayOnHoverOnly);
    EXPECT_TRUE(read.mDisplayShadow);
    EXPECT_EQ(read.mShadowColour, juce::Colour(0xFF111111u));
    EXPECT_FLOAT_EQ(read.mShadowSize, 3.0f);
    EXPECT_FLOAT_EQ(read.mShadowX, 1.0f);
    EXPECT_FLOAT_EQ(read.mShadowY, 2.0f);
    EXPECT_FLOAT_EQ(read.mBorderThickness, 3.5f);
    EXPECT_EQ(read.mDotColour, juce::Colour(0xFFFFFF00u));
    EXPECT_FLOAT_EQ(read.mDotSize, 4.0f);
    EXPECT_TRUE(read.mFlatDesign);

    Xml bad(R"(<editor title="e" pt-fill="maybe"/>)");
    // A value that is no boolean raises an error, and its text must name the attribute at fault.
    // What the record holds afterwards is not checked.
    EXPECT_NE(GraphicsTest::AnyMessageOf([&] {
                  DraggablePoint::ReadPointAttributes(read, bad.Root, context);
              }).find("pt-fill"),
              std::string::npos);
}

TEST(DraggablePointStyle, PointsCopyTheOwnersStyleWhenTheyAreMade)
{
    DragOnly owner;
    owner.setSize(100, 100);
    owner.mPointStyle.mColour = juce::Colour(0xFF112233u);
    // The style is copied in the constructor, so the owner's later change reaches new points only.
    // An existing point takes it over when ApplyPointStyle is called, as below.
    DraggablePoint before("before", &owner, 0, {10, 10});
    owner.mPointStyle.mColour = juce::Colour(0xFF445566u);
    DraggablePoint after("after", &owner, 1, {20, 20});
    EXPECT_EQ(before.GetPointColour(), juce::Colour(0xFF112233u));
    EXPECT_EQ(after.GetPointColour(), juce::Colour(0xFF445566u));
    DraggablePoint::ApplyPointStyle(before, owner.mPointStyle);
    EXPECT_EQ(before.GetPointColour(), juce::Colour(0xFF445566u));
}

TEST(DraggablePointPicture, Styles)
{
    DragOnly owner;
    owner.setSize(200, 60);
    owner.mBackgroundColour = juce::Colour(0xFF23262Bu);
    owner.ResizeDrawables();
    std::vector<std::unique_ptr<DraggablePoint>> points;
    // The owner's style is set first, because the point copies it while it is being made. Hovering
    // is played by a made-up enter event and five steps, so the picture depends on neither a
    // pointer nor a timer.
    const auto add = [&](DraggablePoint::PointStyle style, int x, bool selected, bool hovered) {
        owner.mPointStyle = style;
        points.push_back(std::make_unique<DraggablePoint>("p", &owner, 0, juce::Point<int>(x, 30)));
        points.back()->SetSelected(selected);
        if (hovered)
        {
            points.back()->mouseEnter(UI::SmartComponent::MakeSyntheticMouseEvent(points.back().get()));
            for (int i = 0; i < 5; ++i)
                points.back()->StepAnimation();
        }
        owner.addAndMakeVisible(*points.back());
    };
    DraggablePoint::PointStyle plain;
    // The five centres are at least 35 apart and the points 26 wide, so no two overlap in the
    // picture.
    add(plain, 20, false, false);
    DraggablePoint::PointStyle filled;
    filled.mFilled = true;
    filled.mFillColour = juce::Colour(0xFF55C1FFu);
    filled.mColour = juce::Colour(0xFFE8C547u);
    add(filled, 55, false, false);
    DraggablePoint::PointStyle square;
    square.mShape = DraggablePoint::kSquare;
    square.mColour = juce::Colour(0xFF4CAF50u);
    square.mDotSize = 4.0f;
    square.mDotColour = juce::Colour(0xFFFFFFFFu);
    add(square, 90, false, false);
    DraggablePoint::PointStyle circled;
    circled.mCircled = true;
    circled.mCircleColour = juce::Colour(0xFFFF5252u);
    circled.mDisplayShadow = true;
    circled.mShadowSize = 3.0f;
    add(circled, 125, true, false);
    add(plain, 165, false, true);
    EXPECT_TRUE(MatchesGolden(Snapshot(owner), "draggable_points"));
    for (auto& point : points)
        owner.removeChildComponent(point.get());
}

// A square point's image fills the rectangle (inset, inset, D, D) with its
// position and size each truncated to whole pixels: rounding, or growing the
// rectangle to contain the fractional one, would add columns and rows.
TEST(DraggablePointPicture, ASquarePointsImageTakesItsRectangleTruncatedToWholePixels)
{
    // The file name is appended as it is, so the folder's text has to end with a separator.
    const std::string folder = GraphicsTest::ScratchFolder();
    GraphicsTest::ScopedResourcesFolder resources(folder);
    {
        // One solid colour, so that scaling the image leaves the covered pixels exactly red.
        juce::Image image(juce::Image::ARGB, 8, 8, true);
        juce::Graphics(image).fillAll(juce::Colours::red);
        juce::File file{juce::String(folder + "point.png")};
        // An output stream of the toolkit appends to a file that exists, so an old picture has to
        // go first. The stream is closed at the end of this block, before a point loads the file.
        file.deleteFile();
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
    }
    DraggablePoint::PointStyle style;
    style.mShape = DraggablePoint::kSquare;
    style.mImageName = "point.png";
    struct Case
    {
        int size;  // the rest diameter is 0.4 of it, the inset 0.3
        int first; // the first and last columns and rows the image covers
        int last;
    };
    // For 26 the position 7.8 becomes 7 and the size 10.4 becomes 10, so columns 7 to 16 are
    // covered. Rounding would give 8 to 17, and containing the fractional rectangle 7 to 18.
    const std::vector<Case> cases = {
        {26, 7, 16},  // inset 7.8, diameter 10.4
        {32, 9, 20},  // inset 9.6, diameter 12.8
        {36, 10, 23}, // inset 10.8, diameter 14.4
    };
    for (const Case& c : cases)
    {
        DraggablePoint point("pt", nullptr, 0, {50, 50});
        // Without an owner there is no style to copy, so it is applied by hand.
        DraggablePoint::ApplyPointStyle(point, style);
        point.setSize(c.size, c.size);
        point.setVisible(true);
        // Checked first, so that an image that failed to load is reported as such and not as wrong
        // pixels.
        ASSERT_TRUE(point.GetDrawableImage("pt-img").isValid()) << c.size;
        ASSERT_NEAR(Inside(point).GetDiameter(), 0.4f * static_cast<float>(c.size), 1e-3f) << c.size;
        const juce::Image shot = GraphicsTest::Snapshot(point);
        // A line through the middle crosses the image in every case: 13 lies within 7 to 16, 16
        // within 9 to 20 and 18 within 10 to 23.
        const int middle = c.size / 2;
        // Both sides of both edges. For 26 pixels that is 6 bare, 7 and 16 covered, 17 bare.
        const std::vector<std::pair<int, bool>> lines = {
            {c.first - 1, false}, {c.first, true}, {c.last, true}, {c.last + 1, false}};
        for (const auto& [line, covered] : lines)
        {
            const std::string where = std::to_string(c.size) + " px, line " + std::to_string(line);
            EXPECT_EQ(shot.getPixelAt(line, middle) == juce::Colours::red, covered) << where << " (column)";
            EXPECT_EQ(shot.getPixelAt(middle, line) == juce::Colours::red, covered) << where << " (row)";
        }
    }
}
