// The highlight gallery page: sound design tip frames around three knobs
// with their menu and preview button, graduation scales and a routing
// matrix, built as the editor builds it and driven by synthesised mouse
// events; the marks of a scale from its mapping; the elements' errors.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/widgets/highlight/GraduationComponent.h"
#include "juceveloranlib/src/widgets/highlight/HighlightContainer.h"
#include "juceveloranlib/src/widgets/highlight/HighlightMenu.h"
#include "juceveloranlib/src/widgets/highlight/MatrixLine.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <cstring>
#include <fstream>
#include <regex>

using Veloran::Inside;

using namespace BuilderTest;
using namespace GalleryTest;

namespace
{
namespace JVL = Veloran::JuceVeloranLib;
using JVL::GraduationMark;
using JVL::GraduationSettings;
using JVL::HighlightContainer;
using JVL::HighlightMenu;
using JVL::MatrixHighlight;
using JVL::MatrixLine;
using Veloran::Inside;

// The call strings and the XML of the error cases spell these ids out as digits, for example
// "value 32000 1" and param="32001". A constant that changes must therefore change there too.
constexpr std::uint32_t kOn = 32000;
constexpr std::uint32_t kEdit = 32001;
constexpr std::uint32_t kHover = 32002;
// Knobs take the even ids from 32010 and their regions the odd id after each: Drive is knob 32012
// with region 32013, Mix is 32014 with 32015.
constexpr std::uint32_t kCutoffRegion = 32011;
constexpr std::uint32_t kDriveRegion = 32013;
constexpr std::uint32_t kMixRegion = 32015;
// First of four consecutive ids, one for each matrix row; row 2 is 32032.
constexpr std::uint32_t kRoutes = 32030;

// Packs a region as the parameter stores it: the lower bound in bytes 0 to 3, the upper in bytes 4
// to 7, both in the machine's own float layout. RegionOf reads the same layout, so the two must
// change together.
std::vector<std::uint8_t> Bytes(float lo, float hi)
{
    std::vector<std::uint8_t> bytes(8);
    std::memcpy(bytes.data(), &lo, 4);
    std::memcpy(bytes.data() + 4, &hi, 4);
    return bytes;
}

// Data of any size but eight gives {0, 0} instead of a read past the end. No test expects that
// pair, so a region that was never written or has the wrong size shows up as a failed comparison.
std::pair<float, float> RegionOf(const std::vector<std::uint8_t>& bytes)
{
    std::pair<float, float> region{0.0f, 0.0f};
    if (bytes.size() == 8)
    {
        std::memcpy(&region.first, bytes.data(), 4);
        std::memcpy(&region.second, bytes.data() + 4, 4);
    }
    return region;
}

// Draws a disc or a ring on a transparent square and saves it as PNG. The stream closes when the
// function returns, so the file is complete before the builder looks for it. JUCE's file stream
// appends to an existing file, so the path must be a new one.
void WriteCell(const std::string& path, juce::Colour colour, bool filled)
{
    juce::Image image(juce::Image::ARGB, 24, 24, true);
    juce::Graphics g(image);
    g.setColour(colour);
    if (filled)
        g.fillEllipse(3.0f, 3.0f, 18.0f, 18.0f);
    else
        g.drawEllipse(4.0f, 4.0f, 16.0f, 16.0f, 2.0f);
    juce::FileOutputStream stream{juce::File(juce::String(path))};
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

// Must run before a page is built, because the elements bind to these ids while they are created.
// The error cases use it as well, so that each of them fails for its own fault and not for an
// absent parameter.
void AddHighlightParameters(MemoryGenerator& generator)
{
    // Starting state: tips on, edit mode off, preview off.
    generator.mParams[kOn] = MakeParam("Tips on", 1.0f, 0.0f, 2);
    generator.mParams[kEdit] = MakeParam("Tips edit", 0.0f, 0.0f, 2);
    generator.mParams[kHover] = MakeParam("Tips preview", 0.0f, 0.0f, 2);
    // Cutoff starts with a tip from 0.3 to 0.7, Drive with none, which is what a pair of -1 means,
    // and Mix with one over the whole travel. The tests rely on these three different starts.
    const std::pair<float, float> regions[3] = {{0.3f, 0.7f}, {-1.0f, -1.0f}, {0.0f, 1.0f}};
    for (std::uint32_t k = 0; k < 3; ++k)
    {
        // The values are 0.25, 0.45 and 0.65. The edit button test uses Cutoff's 0.25, which lies
        // outside Cutoff's starting region.
        generator.mParams[32010 + 2 * k] = MakeParam("Knob " + std::to_string(k), 0.25f + 0.2f * k, 0.5f);
        generator.mParams[32011 + 2 * k] = MakeParam("Region " + std::to_string(k), 0.0f, 0.0f, 0, 8);
        generator.mParams[32011 + 2 * k].mData = Bytes(regions[k].first, regions[k].second);
    }
    // Gives the scale a range unlike the default 0 to 1, so the 12000 expected of its last mark
    // can only come from this parameter's mapping.
    generator.mParams[32020] = MakeParam("Cutoff frequency", 0.5f, 0.5f);
    generator.mParams[32020].mMapping =
        Veloran::ParamMapping(20.0f, 12000.0f, Veloran::PotardMappingUtils::kMappingLinear, 1.0f);
    // Each value is a bit set with bit n for column n, held as a plain number and not scaled to
    // 0..1: 5 is columns 0 and 2, 9 is columns 0 and 3, 68 is columns 2 and 6.
    const float routes[4] = {5.0f, 0.0f, 9.0f, 68.0f};
    for (std::uint32_t r = 0; r < 4; ++r)
        generator.mParams[kRoutes + r] = MakeParam("Route " + std::to_string(r), routes[r], 0.0f);
}

// The page, its menu runner replaced so that a test picks the item.
struct Page : GalleryPage
{
    // Parameters, images and menu runner are all in place before Build. A matrix line whose image
    // can't be found makes the whole build fail, as the error cases show.
    Page()
    {
        AddHighlightParameters(mGenerator);
        WriteCell(mFolders.Resources() + "/matrix_On.png", juce::Colour(0xFFFFB040u), true);
        WriteCell(mFolders.Resources() + "/matrix_Off.png", juce::Colour(0xFF6B7480u), false);
        // The runner is shared by the whole process, so the earlier one is kept here and put back
        // by the destructor. The replacement captures this page and must not outlive it.
        mPreviousRunner = JVL::GetMenuRunner();
        // No menu opens. The runner writes down the items and keeps the callback, and the test
        // then calls mDone with an item number as if the user had picked it; 0 stands for a menu
        // closed without a choice.
        JVL::GetMenuRunner() = [this](juce::PopupMenu& menu, const juce::PopupMenu::Options&,
                                      std::function<void(int)> done) {
            mItems.clear();
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            {
                const juce::PopupMenu::Item& item = it.getItem();
                // Turns an item into one comparable string: a ticked item ends in " *", a header
                // in " (header)", and a separator, which has no text, becomes "---".
                mItems.push_back(item.text.toStdString() + (item.isTicked ? " *" : "") +
                                 (item.isSectionHeader ? " (header)" : "") + (item.isSeparator ? "---" : ""));
            }
            mDone = std::move(done);
        };
        Build("highlight");
    }
    // Without this, a menu opened by a later test would call into a destroyed page.
    ~Page() { JVL::GetMenuRunner() = mPreviousRunner; }

    // Gives null both for an unknown name and for a component of another type, so an ASSERT_NE on
    // the result checks the two at once.
    template <class T>
    T* Find(const std::string& name)
    {
        return dynamic_cast<T*>(mBuilder.FindComponent(name));
    }
    // Moves to the point of the component, presses and releases there.
    void Click(juce::Component& target, juce::Point<int> at)
    {
        // The real pointer goes first, then three events follow: a move without buttons, the
        // press, and the release. They are 1000 apart in time, so two clicks in a row don't run
        // together into a double click.
        Point(target, at);
        const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
        for (const juce::ModifierKeys& mods : {juce::ModifierKeys(), down, juce::ModifierKeys()})
            ComponentsTest::SendMouse(mRoot, target, at, mods, mTime += 1000);
        // JUCE keeps the current modifiers in a static; a left button left standing there would
        // look held down to whatever runs next.
        juce::ModifierKeys::currentModifiers = {};
    }
    // The pointer itself there: a button acts on release only while hovered.
    void Point(juce::Component& target, juce::Point<int> at)
    {
        // The move may reach JUCE only after messages have been handled, so the loop pumps them
        // until the reported position, rounded to whole pixels, equals the target or the time
        // limit ends. The target has to be on screen for its global position to mean anything.
        juce::Desktop::setMousePosition(target.localPointToGlobal(at));
        ComponentsTest::Pump(2000, [&] {
            return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() ==
                   target.localPointToGlobal(at);
        });
    }
    // Sends one event with no button down, enough to bring about enter, exit and hover changes
    // without a click.
    void Move(juce::Component& target, juce::Point<int> at)
    {
        Point(target, at);
        ComponentsTest::SendMouse(mRoot, target, at, juce::ModifierKeys(), mTime += 1000);
    }
    // The host echoes a data write to every view of the parameter.
    void Echo(std::uint32_t id) { mGenerator.HostSets(id, mGenerator.mParams[id].mValue); }
    // Copies the tail of the call log. Take mCalls.size() just before the action and pass it here;
    // the result is then what that action wrote, in order.
    std::vector<std::string> CallsSince(std::size_t from) const
    {
        return {mGenerator.mCalls.begin() + static_cast<std::ptrdiff_t>(from), mGenerator.mCalls.end()};
    }

    JVL::MenuRunner mPreviousRunner;
    std::vector<std::string> mItems;
    // Empty until a menu has been opened, and replaced at each opening, so a test clicks the menu
    // before it calls this.
    std::function<void(int)> mDone;
    // Starts at the present time and only grows, so each synthesised event is later than the one
    // before.
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

// ---- Graduation marks ----------------------------------------------------------------------

std::vector<float> Values(const std::vector<GraduationMark>& marks)
{
    // Rounds to three decimals so that values reached by float steps compare equal to the
    // literals: a mark at 0.30000001 and the literal 0.3f both end up as 300 / 1000.
    std::vector<float> values;
    for (const GraduationMark& mark : marks)
        values.push_back(std::round(mark.mValue * 1000.0f) / 1000.0f);
    return values;
}

// Checks first which values get a mark, as a table of steps and minimum distances, and then where
// the marks lie in pixels, with and without scaling against a reference size.
TEST(GalleryHighlightGraduation, MarksFollowTheMappingAndKeepTheirDistance)
{
    const Veloran::ParamMapping linear;
    const Veloran::ParamMapping downwards(1.0f, 0.0f, Veloran::PotardMappingUtils::kMappingLinear, 1.0f);
    struct Case
    {
        const char* mName;
        // Only a reference, so the mappings are named locals that outlive the table; a temporary
        // would dangle.
        const Veloran::ParamMapping& mMapping;
        float mStep;
        int mMinDistance;
        int mLength;
        std::int32_t mStyle;
        std::vector<float> mValues;
    };
    // The pixel distance of two steps is step times length. In the first two rows 0.1 of 200 is 20
    // pixels: above 15, so each step is kept, but not above 25, so every second one goes. In the
    // third, 0.9 would lie 10 pixels before the end, under the minimum of 15, and is dropped in
    // favour of the end mark.
    const Case cases[] = {
        {"every step",
         linear,
         0.1f,
         15,
         200,
         JVL::kGraduationBottomToTop,
         {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f}},
        {"every other step", linear, 0.1f, 25, 200, JVL::kGraduationBottomToTop, {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}},
        {"last inner mark too near the end",
         linear,
         0.3f,
         15,
         100,
         JVL::kGraduationBottomToTop,
         {0.0f, 0.3f, 0.6f, 1.0f}},
        {"minimum above maximum walks down",
         downwards,
         0.25f,
         15,
         200,
         JVL::kGraduationLeftToRight,
         {1.0f, 0.75f, 0.5f, 0.25f, 0.0f}},
        // Marks 75 pixels apart (exact in binary): a distance equal to the minimum is not kept...
        {"inner distance equal to the minimum", linear, 0.375f, 75, 200, JVL::kGraduationTopToBottom, {0.0f, 1.0f}},
        // ... and the last inner mark 50 pixels before the end stays with a minimum of 50.
        {"end distance equal to the minimum",
         linear,
         0.375f,
         50,
         200,
         JVL::kGraduationTopToBottom,
         {0.0f, 0.375f, 0.75f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        GraduationSettings settings;
        settings.mStep = c.mStep;
        settings.mMinDistance = c.mMinDistance;
        settings.mStyle = c.mStyle;
        // Width, height and both reference sizes are the same, so one length serves vertical and
        // horizontal styles alike and no scaling comes in.
        const std::vector<GraduationMark> marks =
            JVL::ComputeGraduationMarks(c.mMapping, settings, c.mLength, c.mLength, c.mLength, c.mLength);
        EXPECT_EQ(Values(marks), c.mValues) << c.mName;
    }
    // Bottom to top: 0 at the bottom edge, 1 at the top, 20 pixels a step.
    GraduationSettings settings;
    // The arguments are width, height, reference width and reference height. The default settings
    // give a step of 0.1 and no padding, hence 11 marks over 200 pixels.
    const std::vector<GraduationMark> marks = JVL::ComputeGraduationMarks(linear, settings, 50, 200, 50, 200);
    // An assertion and not an expectation, because the lines below index up to mark 9.
    ASSERT_EQ(marks.size(), 11u);
    EXPECT_FLOAT_EQ(marks.front().mPosition, 200.0f);
    EXPECT_NEAR(marks[1].mPosition, 180.0f, 1e-3);
    EXPECT_NEAR(marks[9].mPosition, 20.0f, 1e-3);
    EXPECT_FLOAT_EQ(marks.back().mPosition, 0.0f);
    // Twice the reference height: the padding and the steps double.
    settings.mPadding = 5;
    // Height 400 against a reference of 200 is a factor of 2, so the padding of 5 becomes 10: the
    // first mark lies at 400 - 10 = 390 and the last at 10.
    const std::vector<GraduationMark> doubled = JVL::ComputeGraduationMarks(linear, settings, 50, 400, 50, 200);
    EXPECT_FLOAT_EQ(doubled.front().mPosition, 390.0f);
    EXPECT_FLOAT_EQ(doubled.back().mPosition, 10.0f);
}

// ---- The page ------------------------------------------------------------------------------

TEST(GalleryHighlight, Picture)
{
    // Checks the state that goes into the picture piece by piece before comparing it, so that a
    // wrong picture can be told from a wrong state.
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    for (const char* name : {"Cutoff bg", "Drive bg", "Mix bg"})
        ASSERT_NE(page.Find<HighlightContainer>(name), nullptr) << name;
    ASSERT_NE(page.Find<HighlightMenu>("Tips menu"), nullptr);
    ASSERT_NE(page.Find<MatrixHighlight>("Routing"), nullptr);
    auto* cutoffScale = page.Find<JVL::GraduationComponent>("Cutoff scale");
    ASSERT_NE(cutoffScale, nullptr);
    // The scale of a bound parameter takes its mapping.
    EXPECT_FLOAT_EQ(Inside(*cutoffScale).GetMarks().back().mValue, 12000.0f);
    // The page must be on screen before any pointer move, since the moves go through global
    // coordinates.
    ASSERT_TRUE(page.Show({20, 20, 900, 660}));
    // The tips in edit mode: the set tips show their Edit buttons.
    page.mGenerator.HostSets(kEdit, 1.0f);
    // Cutoff has a region from the start, so edit mode alone shows its button. Drive has none and
    // would need the pointer over its frame.
    EXPECT_TRUE(Inside(*page.Find<HighlightContainer>("Cutoff bg")).GetEditButton()->isVisible());
    EXPECT_FALSE(Inside(*page.Find<HighlightContainer>("Drive bg")).GetEditButton()->isVisible());
    // The pointer over the routing matrix's third column and second row.
    auto* route = page.Find<MatrixLine>("Route 1");
    // Columns are 388 / 7, about 55.4 pixels, apart, so column 2 starts near 110.9 and column 3
    // near 166.3. The x here is 128, well inside column 2.
    page.Move(*route, {2 * 57 + 14, 14});
    EXPECT_EQ(Inside(*page.Find<MatrixHighlight>("Routing")).GetDisplayedColumn(), 2);
    // The page starts at 20, 20, so this puts the real pointer outside it. The matrix is then told
    // directly that the pointer entered, which sets its hover state for the picture without
    // depending on where the pointer is.
    juce::Desktop::setMousePosition({1, 1});
    page.Find<MatrixHighlight>("Routing")->mouseEnter(
        JVL::DeclarativeUI::SmartComponent::MakeSyntheticMouseEvent(page.Find<MatrixHighlight>("Routing")));
    // Only the name that begins with '1' is compared with the stored picture; for "50%" the loop
    // just carries out the change of resolution.
    for (const char* resolution : {"100%", "50%"})
    {
        page.mBuilder.SetResolution(resolution);
        if (resolution[0] == '1')
        {
            EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_highlight"));
        }
    }
}

// Runs through the menu's switches, the preview button and the removal of the tips on one page, so
// each part starts from the state the part before it left.
TEST(GalleryHighlight, MenuSwitchesTheTipsAndRemovesThemAfterConfirmation)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show({20, 20, 900, 660}));
    auto* menu = page.Find<HighlightMenu>("Tips menu");
    auto* cutoff = page.Find<HighlightContainer>("Cutoff bg");
    ASSERT_NE(menu, nullptr);
    // The expected list below has no " *" after "Show Tips", which is how the test sees that 0.4
    // counts as off.
    page.mGenerator.HostSets(kOn, 0.4f); // below one half: off
    page.Click(*menu, {10, 10});
    ASSERT_TRUE(page.mDone);
    EXPECT_EQ(page.mItems, (std::vector<std::string>{"Sound Design Tips (header)", "Show Tips", "(Advanced) Edit Tips",
                                                     "---", "Remove All"}));
    // Each choice is one gesture per parameter it writes.
    struct Step
    {
        // Passed to the kept callback as the user's choice.
        int mItem;
        std::vector<std::string> mCalls;
        // This and the next field are the switch values expected after the step, whether or not
        // the step wrote them.
        float mOn;
        float mEdit;
    };
    // The steps build on each other. Turning edit mode on while the tips are off also turns the
    // tips on, in a second gesture after the first; turning it off again leaves them on. The last
    // step, 0, closes the menu without a choice and must write nothing.
    const Step steps[] = {
        {HighlightMenu::kItemShowTips, {"begin 32000", "value 32000 1", "end 32000"}, 1.0f, 0.0f},
        {HighlightMenu::kItemShowTips, {"begin 32000", "value 32000 0", "end 32000"}, 0.0f, 0.0f},
        {HighlightMenu::kItemEditTips,
         {"begin 32001", "value 32001 1", "end 32001", "begin 32000", "value 32000 1", "end 32000"},
         1.0f,
         1.0f},
        {HighlightMenu::kItemEditTips, {"begin 32001", "value 32001 0", "end 32001"}, 1.0f, 0.0f},
        {0, {}, 1.0f, 0.0f},
    };
    for (const Step& step : steps)
    {
        page.Click(*menu, {10, 10});
        // Taken after the click that opens the menu, so only what the choice itself writes is
        // compared.
        const std::size_t from = page.mGenerator.mCalls.size();
        page.mDone(step.mItem);
        EXPECT_EQ(page.CallsSince(from), step.mCalls) << step.mItem;
        EXPECT_FLOAT_EQ(page.mGenerator.mParams[kOn].mValue, step.mOn);
        EXPECT_FLOAT_EQ(page.mGenerator.mParams[kEdit].mValue, step.mEdit);
    }
    // Baseline for the preview below: the tips are on and Cutoff has a region, yet with the
    // pointer over the menu it shows no highlight.
    EXPECT_TRUE(Inside(*cutoff).HasHighlight() == false);

    // Hovering the preview button previews every tip; a click copies "on" into the preview.
    auto* preview = page.Find<JVL::DeclarativeUI::SmartComponent>("Preview tips");
    ASSERT_NE(preview, nullptr);
    // Hovering writes the preview parameter, and the frame reacts to that parameter although the
    // pointer isn't over it.
    page.Move(*preview, {10, 10});
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[kHover].mValue, 1.0f);
    EXPECT_TRUE(Inside(*cutoff).HasHighlight());
    EXPECT_EQ(cutoff->mBackgroundColour, cutoff->mHighlightedBackgroundColour);
    // A point near the page's bottom right corner, away from the button, which sets the preview
    // back to 0.
    page.Move(page.mRoot, {890, 650});
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[kHover].mValue, 0.0f);
    EXPECT_FALSE(Inside(*cutoff).HasHighlight());

    // "Remove All": Cancel keeps the tips, Ok removes every one.
    auto* popup = page.Find<JVL::MessagePopup>("MessagePopup");
    ASSERT_NE(popup, nullptr);
    // Button 2 is Cancel and button 1 is Ok. Cancel has to come first, since after Ok no region is
    // left to show that Cancel kept it.
    for (const char* answer : {"MessagePopup Buttons 2", "MessagePopup Buttons 1"})
    {
        page.Click(*menu, {10, 10});
        page.mDone(HighlightMenu::kItemRemoveAll);
        ASSERT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->GetTitleComponent()->GetText(), "Remove Tips");
        auto* button = page.Find<JVL::DeclarativeUI::SmartComponent>(answer);
        page.Click(*button, {10, 10});
        // Gives the popup time to close while messages are handled; the expectation after it names
        // the button if the popup stays open.
        ComponentsTest::Pump(2000, [&] { return !popup->isVisible(); });
        EXPECT_FALSE(popup->isVisible()) << answer;
        if (std::string(answer) == "MessagePopup Buttons 2")
        {
            EXPECT_EQ(RegionOf(page.mGenerator.mParams[kCutoffRegion].mData), std::make_pair(0.3f, 0.7f));
        }
    }
    // Drive had no tip to begin with, so its part here is to stay empty; Cutoff and Mix are the
    // ones that lose theirs.
    for (std::uint32_t id : {kCutoffRegion, kDriveRegion, kMixRegion})
        EXPECT_EQ(RegionOf(page.mGenerator.mParams[id].mData), std::make_pair(-1.0f, -1.0f)) << id;
}

// Covers both ways a tip is made: Drive's frame writes the whole travel itself, while Cutoff
// leaves the region to its knob.
TEST(GalleryHighlight, EditButtonCreatesAndRemovesTheTip)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show({20, 20, 900, 660}));
    auto* drive = page.Find<HighlightContainer>("Drive bg");
    auto* cutoff = page.Find<HighlightContainer>("Cutoff bg");
    auto* control = page.Find<JVL::DeclarativeUI::SmartComponent>("Drive");
    auto* label = page.Find<JVL::DeclarativeUI::SmartComponent>("Drive Text");
    ASSERT_NE(drive, nullptr);
    page.mGenerator.HostSets(kEdit, 1.0f);
    // Filled by the slot below through a reference. It is declared before the connection, so the
    // connection is cut before the vector goes.
    std::vector<int> sent;
    auto connection = std::make_unique<boost::signals2::scoped_connection>();
    JVL::DeclarativeUI::SignalSlotEntry entry;
    // The entry holds the signal as a type-erased pointer, and the cast below must name that exact
    // pointer type or it throws.
    ASSERT_TRUE(drive->GetSignal(HighlightContainer::kHasHighlightSignal, entry));
    *connection = boost::any_cast<JVL::DeclarativeUI::SignalType<JVL::DeclarativeUI::e_void_int>*>(entry.mValue)
                      ->connect([&](int has) { sent.push_back(has); });

    // No tip: the Edit button shows only while the pointer is over the frame.
    EXPECT_FALSE(Inside(*drive).GetEditButton()->isVisible());
    // The pointer is over the knob inside the frame, and this counts as hovering the frame.
    page.Move(*control, {50, 50});
    EXPECT_TRUE(Inside(*drive).IsContainerHovered());
    ASSERT_TRUE(Inside(*drive).GetEditButton()->isVisible());
    // Border mode: the button writes the whole travel in one gesture.
    std::size_t from = page.mGenerator.mCalls.size();
    page.Click(*Inside(*drive).GetEditButton(), {10, 10});
    // "data 32013 8" is a write of eight bytes, the two floats of a region.
    EXPECT_EQ(page.CallsSince(from), (std::vector<std::string>{"begin 32013", "data 32013 8", "end 32013"}));
    EXPECT_EQ(RegionOf(page.mGenerator.mParams[kDriveRegion].mData), std::make_pair(0.0f, 1.0f));
    EXPECT_TRUE(Inside(*drive).GetEditButton()->GetToggleState());
    // The tip also colours what belongs to the frame: the knob's border and the label take its
    // highlight colour.
    EXPECT_EQ(control->mBorderColour, Inside(*drive).GetHighlightColour());
    EXPECT_EQ(label->mTextColour, Inside(*drive).GetHighlightColour());
    // Straight into the neighbour: the first frame is no longer hovered.
    page.Move(*page.Find<JVL::DeclarativeUI::SmartComponent>("Mix"), {50, 50});
    EXPECT_FALSE(Inside(*drive).IsContainerHovered());
    // Off again: no tip, the border and the label back to their own colours.
    page.Move(*control, {50, 50});
    page.Click(*Inside(*drive).GetEditButton(), {10, 10});
    EXPECT_EQ(RegionOf(page.mGenerator.mParams[kDriveRegion].mData), std::make_pair(-1.0f, -1.0f));
    EXPECT_FALSE(Inside(*drive).GetEditButton()->GetToggleState());
    // Fully transparent, so the border is no longer seen.
    EXPECT_EQ(control->mBorderColour, juce::Colour(0x00FFFFFFu));
    // One signal when the tip appeared and one when it went; the pointer moves in between sent
    // none.
    EXPECT_EQ(sent, (std::vector<int>{1, 0}));

    // Knob mode: the knob makes its own default region around its value.
    page.Move(*page.Find<JVL::DeclarativeUI::SmartComponent>("Cutoff"), {50, 50});
    page.Click(*Inside(*cutoff).GetEditButton(), {10, 10}); // the set tip: off
    // The highlight is checked only once the host has sent the parameter back, as it would after a
    // data write.
    page.Echo(kCutoffRegion);
    EXPECT_EQ(RegionOf(page.mGenerator.mParams[kCutoffRegion].mData), std::make_pair(-1.0f, -1.0f));
    EXPECT_FALSE(Inside(*cutoff).HasHighlight());
    // With its tip gone, Cutoff shows its Edit button only under the pointer, so the pointer is
    // placed over the knob again before the second click.
    page.Move(*page.Find<JVL::DeclarativeUI::SmartComponent>("Cutoff"), {50, 50});
    page.Click(*Inside(*cutoff).GetEditButton(), {10, 10});
    page.Echo(kCutoffRegion);
    // The knob stands at 0.25. The old region started at 0.3, so these bounds can't be met by the
    // old one coming back, only by a new region around the value.
    const auto region = RegionOf(page.mGenerator.mParams[kCutoffRegion].mData);
    EXPECT_LE(region.first, 0.25f);
    EXPECT_GE(region.second, 0.25f);
    EXPECT_TRUE(Inside(*cutoff).HasHighlight());
}

// Driven by host changes alone, so the page is never put on screen and no pointer is involved.
TEST(GalleryHighlight, HoverOnlyTipsShowInEditModeOrPreview)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto* mix = page.Find<HighlightContainer>("Mix bg");
    auto* label = page.Find<JVL::DeclarativeUI::SmartComponent>("Mix Text");
    ASSERT_NE(mix, nullptr);
    // Tips on, hover-only: nothing until edit mode; preview alone shows it too.
    EXPECT_FALSE(mix->IsShown());
    page.mGenerator.HostSets(kEdit, 1.0f);
    EXPECT_TRUE(mix->IsShown());
    EXPECT_TRUE(label->isVisible());
    // The overlay leaves the frame clear only while its tip shows.
    EXPECT_EQ(mix->GetCurrentHighlight(), std::make_pair(0, 1));
    // The parameter still holds Mix's region; what becomes -1 is the highlight the frame reports
    // while its tip is hidden.
    page.mGenerator.HostSets(kEdit, 0.0f);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(mix->GetCurrentHighlight(), std::make_pair(-1, -1));
    // The tips are switched off before the preview comes on, which shows that the preview works
    // without them.
    page.mGenerator.HostSets(kOn, 0.0f);
    page.mGenerator.HostSets(kHover, 1.0f);
    EXPECT_TRUE(mix->IsShown());
    EXPECT_TRUE(label->isVisible());
}

TEST(GalleryHighlight, MatrixCellsToggleTheirBits)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show({20, 20, 900, 660}));
    auto* all = page.Find<MatrixLine>("Route 0");
    auto* upper = page.Find<MatrixLine>("Route 1");
    ASSERT_NE(all, nullptr);
    // 0xF0 allows columns 4 to 7 only, the reason why a click on column 2 below writes nothing.
    EXPECT_EQ(Inside(*upper).GetMask(), 0xF0u);
    // Eight cells have seven gaps: 416 - 28 = 388 pixels over 7 is about 55.4.
    const float spacing = Inside(*all).GetColumnSpacing();
    EXPECT_FLOAT_EQ(spacing, (416.0f - 28.0f) / 7.0f);
    // Gives a point 10 pixels into the cell: column 3 starts at 166.3, cut to 166, so x is 176.
    const auto cell = [&](int column) { return juce::Point<int>(static_cast<int>(column * spacing) + 10, 14); };
    struct Case
    {
        MatrixLine* mLine;
        int mColumn;
        std::vector<std::string> mCalls;
    };
    // The rows run in order on the same parameters: the first leaves 4, and column 3 then adds 8
    // to give 12. Route 1 starts at 0, so column 5 gives 32.
    const Case cases[] = {
        // 5 with column 0 clicked: 4.
        {all, 0, {"begin 32030", "value 32030 4", "end 32030"}},
        {all, 3, {"begin 32030", "value 32030 12", "end 32030"}},
        // Outside the mask: nothing written.
        {upper, 2, {}},
        {upper, 5, {"begin 32031", "value 32031 32", "end 32031"}},
    };
    for (const Case& c : cases)
    {
        const std::size_t from = page.mGenerator.mCalls.size();
        page.Click(*c.mLine, cell(c.mColumn));
        EXPECT_EQ(page.CallsSince(from), c.mCalls) << c.mLine->GetName() << " " << c.mColumn;
    }
    // The rows tell the matrix which column is under the pointer.
    auto* matrix = page.Find<MatrixHighlight>("Routing");
    // Only the row gets the pointer; the column, the row position and the hover state are read
    // from the matrix, which learns of them through its rows.
    page.Move(*page.Find<MatrixLine>("Route 3"), cell(6));
    EXPECT_EQ(Inside(*matrix).GetDisplayedColumn(), 6);
    EXPECT_EQ(Inside(*matrix).GetDisplayedRowY(), 112);
    EXPECT_TRUE(Inside(*matrix).IsMatrixHovered());

    // A row of one cell has no spacing: every press lands on that cell.
    JVL::MatrixLineAttributes single;
    single.mColumnCount = 1;
    single.mMask = 1;
    // Made directly and not by the builder, over the third route, which holds 9. The bounds are
    // set by hand because no page lays it out.
    MatrixLine line("Single", &page.mGenerator, kRoutes + 2, single);
    line.setBounds(0, 0, 40, 20);
    // A single cell has no gaps to share the width among, so the spacing has to be 0 and not the
    // result of a division by zero.
    EXPECT_FLOAT_EQ(Inside(line).GetColumnSpacing(), 0.0f);
    const std::size_t from = page.mGenerator.mCalls.size();
    // The press alone writes the whole gesture. Bit 0 of 9 is cleared and bit 3, outside the mask
    // of 1, is kept, which leaves 8.
    line.mouseDown(JVL::DeclarativeUI::SmartComponent::MakeSyntheticMouseEvent(&line));
    EXPECT_EQ(page.CallsSince(from), (std::vector<std::string>{"begin 32032", "value 32032 8", "end 32032"}));
}

// ---- Errors --------------------------------------------------------------------------------

TEST(GalleryHighlight, BadAttributesNameTheElement)
{
    // The building blocks below are right in themselves; a case leaves one out or adds one bad
    // attribute to provoke its error.
    const std::string params = R"(<multiple_params param="32000" title="highlight-on"/>)"
                               R"(<multiple_params param="32001" title="highlight-edit"/>)"
                               R"(<multiple_params param="32002" title="highlight-hover"/>)";
    const std::string region = R"(<multiple_params param="32013" title="highlighted-region"/>)";
    const std::string overlay = R"(<highlight_overlay title="Highlight Overlay" x="0" y="0" w="10" h="10"/>)";
    // A plain knob that can't carry a highlight. The container picks it even without a comp
    // attribute, as the "not highlightable" case shows.
    const std::string knob = R"(<softknob title="K" x="0" y="0" w="40" h="40" param="32012"/>)";
    const auto container = [&](const std::string& attributes, const std::string& inside) {
        return R"(<highlightcontainer title="K bg" x="0" y="0" w="100" h="100" )" + attributes + ">" + inside +
               "</highlightcontainer>";
    };
    struct Case
    {
        std::string mXml;
        // Only a part of the whole message, so the text the builder puts around it may vary.
        std::string mError;
    };
    // The two missing image messages end in a function name and a source position, so they have to
    // be updated whenever those checks in MatrixLine::Create move.
    const Case cases[] = {
        {R"(<graduation title="G" x="0" y="0" w="20" h="100" style="sideways"/>)",
         "Graduation component G: unknown style 'sideways'."},
        {R"(<graduation title="G" x="0" y="0" w="20" h="100" param="32020" mapping-max="3"/>)",
         "Graduation component G: can't define mapping-type, mapping-min or mapping-max if param is defined."},
        {R"(<graduation title="G" x="0" y="0" w="20" h="100" graduation-step="0"/>)",
         "Graduation component G: graduation-step must be above 0."},
        // The mapping factory's own refusal, right after the builder's " : ".
        {R"(<graduation title="G" x="0" y="0" w="20" h="100" mapping-type="Wobbly"/>)",
         " : Potard Mapping not found Wobbly("},
        {overlay + container(R"(highlight-method="glow")", params + region + knob),
         "K bg: highlight-method unknown: glow"},
        {overlay + container(R"(label-highlight-method="blink")", params + region + knob),
         "K bg: highlight-method unknown: blink"},
        {container(R"(highlight-method="border")", params + region + knob),
         "highlightcontainer: can't find component \"Highlight Overlay\""},
        {overlay + container(R"(comp="Nothing")", params + region + knob),
         "HighlightContainer: can't find component 'Nothing'"},
        {overlay + container("", params + region + knob), "HighlightContainer: comp 'K' is not highlightable."},
        {overlay + container(R"(highlight-method="border")", params + knob), "K bg: Missing required parameter ."},
        {R"(<highlightmenu title="M" x="0" y="0" w="20" h="20">)" + params + "</highlightmenu>",
         "Attribute (button) required not defined"},
        {R"(<highlightmenu title="M" x="0" y="0" w="20" h="20" button="B">)" + params + "</highlightmenu>",
         "Mandatory component MessagePopup not found"},
        {R"(<matrixline title="R" x="0" y="0" w="200" h="20" param="32030" nb-column="30"/>)",
         "matrixline R: nb-column must lie in 1..24: 30"},
        {R"(<matrixline title="R" x="0" y="0" w="200" h="20" param="32030" img-on="missing.png"/>)",
         "Can't find image missing.png for matrixline R(Veloran::JuceVeloranLib::MatrixLine::Create:263)"},
        {R"(<matrixline title="R" x="0" y="0" w="200" h="20" param="32030" img-off="gone.png"/>)",
         "Can't find image gone.png for matrixline R(Veloran::JuceVeloranLib::MatrixLine::Create:267)"},
    };
    for (const Case& c : cases)
    {
        // New folders, parameters, root and builder for each case, so that nothing a failed build
        // leaves behind reaches the next one.
        GalleryFolders folders;
        MemoryGenerator generator;
        AddHighlightParameters(generator);
        UI::ViewComp root;
        GalleryBuilder builder(&root, generator);
        const std::string path = folders.Resources() + "/errors.xml";
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete when BuildUI reads it.
        std::ofstream(path) << R"(<rootnode><constants><string name="PARAM_IDX" value=""/></constants>)"
                            << R"(<components x="0" y="0" w="300" h="300">)" << c.mXml << "</components></rootnode>";
        EXPECT_FALSE(builder.BuildUI(path, kLegacyProduct)) << c.mXml;
        EXPECT_NE(builder.GetLastError().find(c.mError), std::string::npos)
            << c.mXml << "\n  got: " << builder.GetLastError();
        // A failed build may leave children in the root. They are cleared while the builder and
        // the generator still exist, because the builder would otherwise be destroyed before the
        // root.
        root.ClearSmartChildren();
    }
}
} // namespace
