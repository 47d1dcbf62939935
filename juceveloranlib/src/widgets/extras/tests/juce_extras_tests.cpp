// The OpenGL knob, the copy icon, the shadower, the glower and the colour
// selector window built from GUI XML by the real builder over the in-memory
// instrument, driven by synthesised mouse and key events in a window: the
// knob's sectors from its value and learn state, its drag in one gesture;
// the icon's colours, tooltips and pulse; the shadow following its child's
// visibility, toggle state and height; the glow's outline; the selector's
// file and signal, its keys and its owner closing it while it shows.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Views/MidiAssignable.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/extras/ColorSelector.h"
#include "juceveloranlib/src/widgets/extras/CopyIcon.h"
#include "juceveloranlib/src/widgets/extras/ExtrasFactory.h"
#include "juceveloranlib/src/widgets/extras/OpenGLSlider.h"
#include "juceveloranlib/src/widgets/extras/Shadower.h"
#include "juceveloranlib/src/widgets/extras/tests/Inside.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace ViewsTest;
using JVL::CopyIcon;
using JVL::Glower;
using JVL::OpenGLSlider;
using JVL::Shadower;
using Veloran::Inside;
namespace Geometry = JVL::OpenGLKnobGeometry;

namespace
{
// The ids that the XML below gives as param. The fixture registers the first without a step count
// and the second with five steps.
constexpr std::uint32_t kLevel = 27001;
constexpr std::uint32_t kSteps = 27002;
constexpr float kPi = 3.14159265f;

// Gives an empty string when the file cannot be opened, so waiting loops may call it before the
// file has been written.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds everything a test needs to build widgets from XML and send them events. A test calls Build
// first, then Show if it needs a real window, then looks widgets up by their title.
struct Extras : testing::Test
{
    Extras()
    {
        // The rows have to be registered before Build, which looks element names up in them; the
        // button rows serve the shadower tests.
        mBuilder.AddWidgetFactoryRows(JVL::GetExtrasFactoryRows());
        mBuilder.AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        generator.mParams[kLevel] = MakeParam("Level", 0.0f, 0.5f);
        // The value 0.3 lies between two of the five steps, so a test can tell the raw value from
        // the snapped one.
        generator.mParams[kSteps] = MakeParam("Steps", 0.3f, 0.0f, 5);
    }
    ~Extras() override
    {
        // Only tests that called Show have a peer to remove.
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        // Done in the destructor's body, where the generator and the builder still exist; the
        // members are destroyed only after it, in reverse order of declaration.
        mRoot.ClearSmartChildren();
    }
    bool Build(const std::string& components, const std::string& shared = std::string(), int height = 200,
               const std::string& actions = std::string())
    {
        const std::string path = mFolder + "extras.xml";
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before BuildUI reads it. A second Build overwrites the same file.
        std::ofstream(path, std::ios::binary)
            << "<rootnode><sharedcomponents>" << shared
            << "</sharedcomponents><components x=\"0\" y=\"0\" w=\"300\" h=\"" << height << "\" bg-color=\"FF15181D\">"
            << components << "</components><actions>" << actions << "</actions></rootnode>";
        return mBuilder.BuildUI(path);
    }
    std::string BuildError(const std::string& components)
    {
        // A build that succeeds against expectation yields "built", which then shows up in the
        // failed comparison instead of an empty or older error.
        return Build(components) ? "built" : mBuilder.GetLastError();
    }
    void Show()
    {
        mRoot.setBounds(10, 150, 300, mRoot.getHeight() > 0 ? mRoot.getHeight() : 200);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        // A window system may show the window some time after the call, so messages are pumped
        // until it does or the limit is reached. Reaching the limit raises no failure here.
        ComponentsTest::Pump(5000, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
    }
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods)
    {
        // Moves the event clock on by 200 ms for each event. A click sends three, so the presses
        // of two clicks in a row lie 600 ms apart.
        mTime += 200;
        ComponentsTest::SendMouse(mRoot, target, at, mods, mTime);
    }
    // The toolkit asks the display where the pointer is at a release: this
    // test's own X server's pointer goes there first.
    void Click(juce::Component& target)
    {
        const juce::Point<int> centre = target.getLocalBounds().getCentre();
        juce::Desktop::setMousePosition(target.localPointToGlobal(centre));
        ComponentsTest::Pump(10);
        // Moves in, presses and releases at the same point; the last event is a release because it
        // no longer carries the button flag.
        Send(target, centre, {});
        Send(target, centre, juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier));
        Send(target, centre, {});
        // The modifiers are global to JUCE, so they are cleared lest the button seem held in
        // whatever runs next.
        juce::ModifierKeys::currentModifiers = {};
    }
    template <class Kind>
    Kind& Find(const std::string& name)
    {
        // The cast gives null both for an unknown name and for a component of another kind. The
        // exception ends the test with the name in its message, before anything is dereferenced.
        auto* found = dynamic_cast<Kind*>(mBuilder.FindComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no " + name);
        return *found;
    }
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        // Swapping empties the log as it is handed over, so a call whose result is ignored
        // discards what was recorded so far.
        calls.swap(generator.mCalls);
        return calls;
    }

    MemoryGenerator generator;
    UI::ViewComp mRoot;
    // Order matters among these members: the builder takes the root and the generator declared
    // above it, and the resources folder takes the path in mFolder.
    MemoryBuilder mBuilder{&mRoot, generator};
    std::string mFolder = GraphicsTest::ScratchFolder();
    GraphicsTest::ScopedResourcesFolder mResources{mFolder};
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

// ---- The knob's geometry ---------------------------------------------------------------------

JVL::OpenGLKnobLook Look(float value, bool bipolar = false)
{
    JVL::OpenGLKnobLook look;
    // At 128 pixels the inner radius tested below, 0.3203125 of the size, is exactly 41 pixels.
    look.mWidth = 128.0f;
    look.mHeight = 128.0f;
    look.mValue = value;
    look.mBipolar = bipolar;
    look.mDisc = juce::Colour(0xFF40A0FFu);
    return look;
}

// Only the sectors that draw something.
std::vector<UI::RingSector> Drawn(const JVL::OpenGLKnobLook& look)
{
    std::vector<UI::RingSector> drawn;
    // A sector without length gives an empty strip, so the number left tells whether the arcs
    // show: 5 at value 0, 7 at value 1.
    for (const UI::RingSector& sector : Geometry::BuildSectors(look))
        if (!UI::BuildRingSectorStrip(sector).empty())
            drawn.push_back(sector);
    return drawn;
}

TEST(OpenGLKnobGeometry, TheSectorsFollowTheValueOverThe300DegreeTravel)
{
    struct Case
    {
        float value;
        bool bipolar;
        std::size_t drawn; // track, gap, dots, arcs, pointer
        float arcStart;
        float arcEnd;
    };
    // The travel starts at 120 degrees and ends at 7/3 pi, which is 420, so it spans 300. A
    // quarter of it is 75 degrees, putting value 0.25 at 195.
    const float start = 2.0f * kPi / 3.0f;
    // Zero for both angles marks a case without a value arc. The glow band and the arc add two
    // sectors, and a bipolar knob draws one more. Its arc runs between the value and the middle of
    // the travel, 120 + 150 = 270 degrees or 1.5 pi, so it lies on either side of that and
    // vanishes at 0.5.
    const Case cases[] = {
        {0.0f, false, 5, 0.0f, 0.0f},
        {1.0f, false, 7, start, 7.0f * kPi / 3.0f},
        {0.25f, false, 7, start, start + 0.25f * 5.0f * kPi / 3.0f},
        {0.5f, true, 6, 0.0f, 0.0f},
        {0.2f, true, 8, Geometry::ValueAngle(0.2f), 1.5f * kPi},
        {0.8f, true, 8, 1.5f * kPi, Geometry::ValueAngle(0.8f)},
    };
    for (const Case& c : cases)
    {
        const std::vector<UI::RingSector> drawn = Drawn(Look(c.value, c.bipolar));
        ASSERT_EQ(drawn.size(), c.drawn) << c.value << (c.bipolar ? " bipolar" : "");
        // The pointer is drawn last, over all the other sectors.
        const UI::RingSector& pointer = drawn.back();
        EXPECT_EQ(pointer.mSegments, 2);
        EXPECT_NEAR(pointer.mEnd - pointer.mStart, 0.12566371f, 1e-5f) << "a 7.2 degree wedge";
        if (c.arcEnd > c.arcStart)
        {
            // The value arc follows its glow band, over the same angles.
            const UI::RingSector& arc = drawn[drawn.size() - (c.bipolar ? 3 : 2)];
            // The arc comes directly before the pointer, or one place earlier on a bipolar knob,
            // which has a further sector between them. Both forms arrive at index 5: 7 - 2 and 8 -
            // 3.
            EXPECT_NEAR(arc.mStart, c.arcStart, 1e-5f) << c.value;
            EXPECT_NEAR(arc.mEnd, c.arcEnd, 1e-5f) << c.value;
            EXPECT_FLOAT_EQ(arc.mInnerRadius, 0.3203125f * 128.0f);
        }
    }
    // The wedge stays inside the travel at both ends: at value 0 it covers 120 to 127.2 degrees,
    // at value 1 it covers 412.8 to 420.
    const UI::RingSector first = Drawn(Look(0.0f)).back();
    EXPECT_NEAR(first.mStart, start, 1e-5f);
    EXPECT_NEAR(first.mEnd, start + 0.1257f, 1e-4f);
    EXPECT_NEAR(Drawn(Look(1.0f)).back().mEnd, 7.0f * kPi / 3.0f, 1e-5f) << "the pointer ends at the travel's end";
}

TEST(OpenGLKnobGeometry, LearnMovesTheColoursHalfwayToTheHighlight)
{
    JVL::OpenGLKnobLook look = Look(0.5f);
    // The highlight is half transparent, but the expected colours mix towards opaque red, so the
    // sectors themselves do not turn translucent.
    look.mHighlight = juce::Colour(0x80FF0000u);
    // Takes the unfiltered list, where track, gap and disc stand at the fixed places 0, 1 and 2.
    const std::vector<UI::RingSector> sectors = Geometry::BuildSectors(look);
    const juce::Colour red(0xFFFF0000u);
    EXPECT_EQ(sectors[0].mInnerColour, juce::Colour(Geometry::kTrack).interpolatedWith(red, 0.5f)) << "track";
    EXPECT_EQ(sectors[1].mInnerColour, juce::Colour(Geometry::kGap).interpolatedWith(red, 0.5f)) << "gap";
    EXPECT_EQ(sectors[2].mInnerColour, juce::Colour(0xFF40A0FFu).interpolatedWith(red, 0.5f)) << "disc";
    // With no highlight set the track keeps its own colour, which shows that the mixing above
    // comes from the highlight.
    EXPECT_EQ(Geometry::BuildSectors(Look(0.5f))[0].mInnerColour, juce::Colour(Geometry::kTrack));
}

// ---- The knob ---------------------------------------------------------------------------------

TEST_F(Extras, TheKnobDrawsTheSnappedValueAndDragsInOneGesture)
{
    ASSERT_TRUE(Build(R"(<opengl_knob title="Knob" x="10" y="10" w="64" h="64" param="27001" disc_color="FF40A0FF"/>
        <opengl_knob title="Steps" x="100" y="10" w="64" h="64" param="27002" bipolar="1-1+1"/>)"))
        << mBuilder.GetLastError();
    Show();
    auto& knob = Find<OpenGLSlider>("Knob");
    auto& steps = Find<OpenGLSlider>("Steps");
    EXPECT_TRUE(knob.IsOpenGLRendered());
    EXPECT_EQ(Inside(knob).GetDiscColour(), juce::Colour(0xFF40A0FFu));
    EXPECT_FALSE(Inside(knob).IsBipolar());
    EXPECT_TRUE(Inside(steps).IsBipolar()) << "an expression that is not 0";
    // Five steps sit at 0, 0.25, 0.5, 0.75 and 1. The value 0.3 is 1.2 step widths, which rounds
    // to step 1 and so to 0.25.
    EXPECT_FLOAT_EQ(steps.GetLook().mValue, 0.25f) << "0.3 of five steps shows step 1";

    const auto down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
    // Throws away the calls logged while building and showing, so that the first entry left is the
    // start of the drag.
    Calls();
    Send(knob, {32, 40}, {});
    Send(knob, {32, 40}, down);
    // Seven moves upwards, from 36 to 12, with the button held; together they must still form a
    // single begin and end pair.
    for (int y = 36; y >= 10; y -= 4)
        Send(knob, {32, y}, down);
    Send(knob, {32, 10}, {});
    juce::ModifierKeys::currentModifiers = {};
    const std::vector<std::string> calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "begin 27001");
    EXPECT_EQ(calls.back(), "end 27001");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 27001"), 1) << "one gesture";
    EXPECT_GT(generator.mParams[kLevel].mValue, 0.0f);
    // Compares the look with the knob's own position instead of a number, so the test does not
    // depend on how far a pixel of drag moves the value.
    EXPECT_FLOAT_EQ(knob.GetLook().mValue, knob.GetParameterPosition()) << "the next frame shows the new value";

    generator.HostSets(kLevel, 1.0f);
    EXPECT_FLOAT_EQ(knob.GetLook().mValue, 1.0f) << "a host change reaches the next frame";
    // Without an OpenGL context the knob paints its sectors in software.
    const juce::Image picture = knob.createComponentSnapshot(knob.getLocalBounds());
    // At value 1 the arc covers the whole travel and so passes the top of the ring, at row 12. The
    // red part of FF40A0FF is 0x40.
    EXPECT_EQ(picture.getPixelAt(32, 34 - 22).getRed(), 0x40) << "the value arc at the top, in the disc colour";

    // MIDI learn: the colours move halfway to the learn tint, and the frame shows.
    JVL::MidiAssignable& learn = knob.GetMidiAssignable(kLevel);
    // These are plain field writes, so the look is read only after a snapshot has made the knob
    // paint with them.
    learn.mIsAssignable = true;
    learn.mMidiLearnOn = true;
    const juce::Image learning = knob.createComponentSnapshot(knob.getLocalBounds());
    const JVL::OpenGLKnobLook look = knob.GetLook();
    EXPECT_TRUE(look.mOutline);
    EXPECT_NE(look.mHighlight.getAlpha(), 0);
    EXPECT_EQ(learning.getPixelAt(0, 32), juce::Colour(0xFF000000u)) << "the learn frame";
    EXPECT_NE(learning.getPixelAt(32, 12), picture.getPixelAt(32, 12)) << "the arc in the tinted colour";
    learn.mMidiLearnOn = false;
    // Painted for its effect on the look alone; the picture is dropped.
    knob.createComponentSnapshot(knob.getLocalBounds());
    EXPECT_FALSE(knob.GetLook().mOutline);
}

// A bipolar flag that is no number is the expression evaluator's own refusal.
TEST_F(Extras, ABadBipolarFlagIsTheEvaluatorsError)
{
    // The flag is parsed as an expression, and this one lacks its right operand. The build must
    // fail with the evaluator's message instead of falling back to a default.
    const std::string error =
        BuildError(R"(<opengl_knob title="Broken" x="0" y="0" w="64" h="64" param="27001" bipolar="1/"/>)");
    EXPECT_EQ(GraphicsTest::BuiltErrorMessage(error), "Unexpected end of expression 1/");
}

// ---- The copy icon ----------------------------------------------------------------------------

const char* const kIcons = R"(
    <copyicon title="One" x="10" y="10" w="40" h="40" index="1" default-color="FF101010" selected-color="FF202020"
        active-color="FFFFFFFF" default-circle-color="FF303030" active-circle-color="FF8080FF" hover="1"
        hover-color="FF00FF00" tooltip-copy="Copy" tooltip-paste="Paste here" text="1"/>
    <copyicon title="Three" x="60" y="10" w="40" h="40" index="2+1" show-on-copy="1" active-circle-color="FF8080FF"
        tooltip-copy="Copy"/>)";

TEST_F(Extras, TheIconTakesOnlyItsOwnStatusAndColoursIt)
{
    ASSERT_TRUE(Build(kIcons)) << mBuilder.GetLastError();
    auto& one = Find<CopyIcon>("One");
    auto& three = Find<CopyIcon>("Three");
    // The index attribute is an expression too: "2+1" makes this the third icon.
    EXPECT_EQ(three.GetIndex(), 3);
    // Each colour channel drops to about 77 percent: 0x80 (128) to 0x62 (98) and 0xFF (255) to
    // 0xC4 (196). The alpha stays full.
    EXPECT_EQ(Inside(three).GetDimmedActiveDiscColour(), juce::Colour(0xFF6262C4u));
    // Slot 2 belongs to the icon with index 3. Both icons get the same call, and the one with
    // index 1 has to ignore it.
    three.UpdateStatus(2, CopyIcon::kActive);
    one.UpdateStatus(2, CopyIcon::kActive);
    EXPECT_EQ(three.GetStatus(), CopyIcon::kActive);
    EXPECT_EQ(one.GetStatus(), CopyIcon::kNormal) << "the slot's index is 0-based";

    struct Case
    {
        int status;
        juce::uint32 text;
        juce::uint32 disc;
    };
    // States 1 and 3 share the dimmed disc and differ in their text, state 2 changes only the disc
    // to the hover colour, and a number beyond 3 leaves both fully transparent.
    const Case cases[] = {
        {0, 0xFF101010u, 0xFF303030u}, {1, 0xFF202020u, 0xFF6262C4u}, {2, 0xFF101010u, 0xFF00FF00u},
        {3, 0xFFFFFFFFu, 0xFF6262C4u}, {7, 0x00000000u, 0x00000000u},
    };
    for (const Case& c : cases)
    {
        one.UpdateStatus(0, c.status);
        EXPECT_EQ(one.mTextColour, juce::Colour(c.text)) << c.status;
        EXPECT_EQ(one.mBackgroundColour, juce::Colour(c.disc)) << c.status;
    }
    one.setSize(40, 40);
    // A 40 pixel icon leaves an eighth of its size, 5 pixels, free on each side, so the disc is 30
    // wide.
    EXPECT_EQ(one.GetDiscBounds(), juce::Rectangle<float>(5.0f, 5.0f, 30.0f, 30.0f));
}

// An index outside the integers is refused in the number readers' words.
TEST_F(Extras, AnIndexOutsideTheIntegersIsRefused)
{
    // The first index evaluates to infinity, the second is finite but above 2147483647, the
    // largest 32-bit integer. They are refused with different messages.
    const std::pair<const char*, const char*> cases[] = {
        {"1/0", "attribute index too big: inf (max "},
        {"3000000000", "attribute index out of range: 3000000000"},
    };
    for (const auto& [index, message] : cases)
    {
        // A fixture for each case, so no build sees what an earlier failed one left behind. It
        // needs the empty TestBody because a gtest fixture is abstract without one.
        struct Fresh : Extras
        {
            void TestBody() override {}
        } fresh;
        const std::string error = GraphicsTest::BuiltErrorMessage(fresh.BuildError(
            std::string(R"(<copyicon title="Wide" x="0" y="0" w="40" h="40" index=")") + index + "\"/>"));
        // A search limited to position 0 tests for a prefix, so the rest of the message, such as
        // the maximum, may vary.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

TEST_F(Extras, TheTooltipsFollowTheModeAndShowOnCopyHidesTheIcon)
{
    ASSERT_TRUE(Build(kIcons)) << mBuilder.GetLastError();
    auto& one = Find<CopyIcon>("One");
    auto& three = Find<CopyIcon>("Three");
    EXPECT_EQ(one.mTooltipText, "Copy");
    EXPECT_EQ(three.mTooltipText, "") << "only one of the two texts: no tooltip";
    three.UpdateStatus(2, CopyIcon::kActive);
    three.SetMode(0);
    EXPECT_EQ(three.GetStatus(), CopyIcon::kActive) << "no copy text: mode 0 keeps the status";

    // In mode 1 the tooltip depends on the status at the moment SetMode runs, so the status is set
    // first: an active icon offers to cancel, a normal one to paste.
    one.UpdateStatus(0, CopyIcon::kActive);
    one.SetMode(1);
    EXPECT_EQ(one.mTooltipText, CopyIcon::kCancelTooltip);
    one.UpdateStatus(0, CopyIcon::kNormal);
    one.SetMode(1);
    EXPECT_EQ(one.mTooltipText, "Paste here");
    one.SetMode(0);
    EXPECT_EQ(one.mTooltipText, "Copy");

    // Show on copy: visible while active, hidden when it leaves 3 outside a paste.
    three.setVisible(false);
    // The icon is still active from above, so it goes through normal first; only then is the next
    // call a real change to active, which has to show the icon again.
    three.UpdateStatus(2, CopyIcon::kNormal);
    three.UpdateStatus(2, CopyIcon::kActive);
    EXPECT_TRUE(three.isVisible());
    three.SetMode(1);
    three.UpdateStatus(2, CopyIcon::kSelected);
    EXPECT_TRUE(three.isVisible()) << "a copy is in progress";
    // The same departure from active is repeated in mode 0, where no copy is in progress, and now
    // hides the icon.
    three.SetMode(0);
    three.UpdateStatus(2, CopyIcon::kActive);
    three.UpdateStatus(2, CopyIcon::kNormal);
    EXPECT_FALSE(three.isVisible());
}

TEST_F(Extras, APulseIsThreeRampsToTheActiveColoursAndBack)
{
    ASSERT_TRUE(Build(kIcons)) << mBuilder.GetLastError();
    auto& one = Find<CopyIcon>("One");
    // Puts the icon into a known state, as its colours are what the pulse must return to at the
    // end.
    one.UpdateStatus(0, CopyIcon::kNormal);
    one.StartPulse();
    EXPECT_TRUE(Inside(one).IsPulsing());
    int ticks = 0;
    bool reachedActive = false;
    // Steps the timer callback directly, so no real time has to pass. The limit of 1000 ends the
    // loop if the pulse never stops.
    while (Inside(one).IsPulsing() && ticks < 1000)
    {
        Inside(one).StepPulse();
        ++ticks;
        // Remembers the full active colour from any tick, because the last tick is back at the
        // icon's own.
        reachedActive = reachedActive || one.mTextColour == juce::Colour(0xFFFFFFFFu);
    }
    // Makes 78 ticks in all: a ramp takes 26 x 20 = 520 ms and the whole pulse 1560 ms.
    EXPECT_EQ(ticks, 3 * 26) << "26 ticks of 20 ms a ramp";
    EXPECT_TRUE(reachedActive);
    EXPECT_EQ(one.mTextColour, juce::Colour(0xFF101010u)) << "back to its own colours";
    EXPECT_EQ(one.mBackgroundColour, juce::Colour(0xFF303030u));
}

TEST_F(Extras, TheHoverColourShowsUnderTheMouse)
{
    ASSERT_TRUE(Build(kIcons)) << mBuilder.GetLastError();
    Show();
    auto& one = Find<CopyIcon>("One");
    Send(one, {20, 20}, {});
    EXPECT_EQ(one.mBackgroundColour, juce::Colour(0xFF00FF00u));
    // This point lies outside both icons, which end at x 100 and y 50, so the mouse leaves the
    // icon.
    Send(mRoot, {250, 150}, {});
    EXPECT_EQ(one.mBackgroundColour, juce::Colour(0xFF303030u));
}

// ---- The shadower and the glower ------------------------------------------------------------

TEST(ShadowerAlpha, TheAlphaByteIsClampedAndRounded)
{
    // The values outside 0 to 1 test the clamping. The last tests the rounding: 0.5 x 255 is 127.5
    // and becomes 128, where a plain cast would give 127.
    const std::pair<float, int> cases[] = {{1.5f, 255}, {1.0f, 255}, {-1.0f, 0}, {0.0f, 0}, {0.4f, 102}, {0.5f, 128}};
    for (const auto& [alpha, byte] : cases)
        EXPECT_EQ(Shadower::AlphaByte(alpha), byte) << alpha;
}

TEST_F(Extras, TheShadowFollowsTheHeightTheChildAndItsToggleState)
{
    // The first shadower names no toggle mode and so takes the default, 1; the second sets 2,
    // which reverses the effect of the button.
    ASSERT_TRUE(Build(R"(
        <shadower title="Shade" x="0" y="0" w="200" h="100" radius="4" off-x="2" off-y="3">
          <button title="Switch" x="20" y="20" w="60" h="30" bg-color="FF808080" toggle="1"/>
        </shadower>
        <shadower title="Tiny" x="0" y="120" w="100" h="40" radius="0.1" toggle-mode="2">
          <button title="Other" x="10" y="10" w="40" h="20" bg-color="FF808080" toggle="1"/>
        </shadower>)"))
        << mBuilder.GetLastError();
    Show();
    auto& shade = Find<Shadower>("Shade");
    auto& button = Find<JVL::Button>("Switch");
    EXPECT_TRUE(Inside(shade).IsShadowVisible());
    Click(button);
    ASSERT_TRUE(button.GetToggleState());
    EXPECT_FALSE(Inside(shade).IsShadowVisible()) << "mode 1: no shadow while the button is on";
    auto& other = Find<JVL::Button>("Other");
    Click(other);
    ASSERT_TRUE(other.GetToggleState());
    EXPECT_TRUE(Inside(Find<Shadower>("Tiny")).IsShadowVisible()) << "mode 2: the shadow while it is on";
    Click(other);
    EXPECT_FALSE(Inside(Find<Shadower>("Tiny")).IsShadowVisible()) << "mode 2: none while it is off";
    // Turns the button off again, so the shadow is back before the sizes are checked and before
    // the child is hidden at the end.
    Click(button);
    EXPECT_TRUE(Inside(shade).IsShadowVisible());
    EXPECT_EQ(shade.GetShadow().radius, 4);
    shade.setSize(400, 200);
    EXPECT_EQ(shade.GetShadow().radius, 8) << "twice the load height, twice the radius";
    // Offsets 2 and 3 at height 100 are held as 0.02 and 0.03, which gives 4 and 6 at height 200.
    EXPECT_EQ(shade.GetShadow().offset, juce::Point<int>(4, 6));
    EXPECT_EQ(shade.GetShadow().colour.getAlpha(), 102);
    // A radius of 0.1 at height 40 is still 0.1 when painted, and the cast to a whole number makes
    // it 0.
    EXPECT_EQ(Find<Shadower>("Tiny").GetShadow().radius, 1) << "a radius that truncates to 0 paints as 1";

    // The button is off, which mode 1 allows, so visibility alone takes the shadow away here.
    button.setVisible(false);
    EXPECT_FALSE(Inside(shade).IsShadowVisible()) << "hiding the child hides the shadow at once";
}

TEST_F(Extras, TheGlowFollowsTheChildsRoundedCorners)
{
    ASSERT_TRUE(Build(R"(
        <glower title="Glow" x="0" y="0" w="200" h="100" glow-thickness="10" glow-color="FF60C0FF">
          <smartcomponent title="Panel" x="20" y="20" w="100" h="50" bg-color="FF303848" rounded-corners-size="8"
              rounded-corners="t"/>
        </glower>)"))
        << mBuilder.GetLastError();
    auto& glow = Find<Glower>("Glow");
    EXPECT_FLOAT_EQ(glow.GetGlowThickness(), 10.0f);
    // Doubling the height doubles the glow, since the thickness is held as 10 / 100 = 0.1 of the
    // height.
    glow.setSize(400, 200);
    EXPECT_FLOAT_EQ(glow.GetGlowThickness(), 20.0f);
    const juce::Path outline = glow.GetOutline();
    const juce::Rectangle<float> panel = Find<UI::SmartComponent>("Panel").getBounds().toFloat();
    EXPECT_EQ(outline.getBounds(), panel);
    // Half a pixel inside the corner is 7.5 pixels from the centre of an 8 pixel arc in both
    // directions, about 10.6 in a straight line, and so outside the curve.
    EXPECT_FALSE(outline.contains(panel.getX() + 0.5f, panel.getY() + 0.5f)) << "the top left corner is rounded";
    EXPECT_TRUE(outline.contains(panel.getX() + 0.5f, panel.getBottom() - 0.5f)) << "the bottom left is square";
}

TEST_F(Extras, ContainersRefuseAnythingButOneChildAndGlowersNeedTheirAttributes)
{
    struct Case
    {
        const char* xml;
        const char* error;
    };
    // Each case breaks one rule only: the glower without a child has both attributes, and those
    // with a missing or bad attribute have their one child. The last thickness exceeds the largest
    // float, about 3.4e38.
    const Case cases[] = {
        {R"(<shadower title="S" x="0" y="0" w="10" h="10"/>)", "Shadower component S must have only one child."},
        {R"(<shadower title="S" x="0" y="0" w="10" h="10"><label title="a" x="0" y="0" w="1" h="1"/>
            <label title="b" x="0" y="0" w="1" h="1"/></shadower>)",
         "Shadower component S must have only one child."},
        {R"(<glower title="G" x="0" y="0" w="10" h="10" glow-thickness="1" glow-color="FFFFFFFF"/>)",
         "Glower component G must have only one child."},
        {R"(<glower title="G" x="0" y="0" w="10" h="10" glow-color="FFFFFFFF"><label title="a" x="0" y="0" w="1"
            h="1"/></glower>)",
         "G: Attribute (glow-thickness) required not defined"},
        {R"(<glower title="G" x="0" y="0" w="10" h="10" glow-thickness="1"><label title="a" x="0" y="0" w="1"
            h="1"/></glower>)",
         "G: Attribute (glow-color) required not defined"},
        {R"(<glower title="G" x="0" y="0" w="10" h="10" glow-thickness="1000000000000000000000000000000000000000" glow-color="FFFFFFFF"><label
            title="a" x="0" y="0" w="1" h="1"/></glower>)",
         "glow-thickness too big"},
    };
    for (const Case& c : cases)
    {
        // A builder of its own: a failed build keeps the names it registered.
        struct Fresh : Extras
        {
            void TestBody() override {}
        } fresh;
        const std::string error = fresh.BuildError(c.xml);
        // Looks for the message anywhere in the error, so text around it does not matter.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// ---- The colour selector window ------------------------------------------------------------

struct Selector : Extras
{
    // Runs after the members below are set up, so the desktop folder is already redirected. The
    // selector is a shared component and needs its own rows beside the widget rows.
    Selector() { mBuilder.AddSharedComponentRows(JVL::GetExtrasSharedComponentRows()); }
    JVL::ColorSelector* Window()
    {
        // Looked up anew on each call, as another build may have replaced the window.
        return mBuilder.GetSharedObject<JVL::ColorSelector>(JVL::ColorSelector::kSharedKey);
    }
    std::string File() const { return mDesktop.Path() + "/color.txt"; }
    logtest::TempDir mDesktop;
    // Points the desktop directory at the temporary folder for the life of the fixture, so the
    // window writes color.txt there and not on the user's desktop. It must follow mDesktop, whose
    // path it takes.
    logtest::EnvGuard mDesktopDir{"XDG_DESKTOP_DIR", mDesktop.Path()};
};

TEST_F(Selector, EveryChangeRewritesTheFileAndSignalsOnce)
{
    ASSERT_TRUE(Build("", "<color_selector/>")) << mBuilder.GetLastError();
    JVL::ColorSelector* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getName(), "Color Selector : MyColor");
    EXPECT_EQ(Inside(*window).GetPicker().getBounds().getWidth(), 400);
    EXPECT_EQ(Inside(*window).GetPicker().getBounds().getHeight(), 400) << "twice the window's height";
    // The first entry's colour reaches the picker, and from it the file.
    ComponentsTest::Pump(5000, [&] { return ReadFile(File()) == "MyColor : ffff0000\n"; });
    EXPECT_EQ(ReadFile(File()), "MyColor : ffff0000\n");
    int signals = 0;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(window->GetSignal("ColorChanged", entry));
    auto* signal = boost::any_cast<boost::signals2::signal<void()>*>(entry.mValue);
    // Declared after the counter, so it disconnects before the counter goes out of scope.
    const boost::signals2::scoped_connection connection = signal->connect([&] { ++signals; });

    // The picker reports its changes later, as a user's drag does.
    Inside(*window).GetPicker().setCurrentColour(juce::Colour(0x8000FF00u));
    ComponentsTest::Pump(5000, [&] { return signals == 1; });
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(ReadFile(File()), "MyColor : 8000ff00\n") << "the default picker shows its alpha channel";
    // Added straight to the list, so the selection stays on the first entry: the next change
    // recolours that one, while the file lists both.
    window->mEntries.push_back({0x00000012u, "Second"});
    Inside(*window).GetPicker().setCurrentColour(juce::Colour(0xFF0000FFu));
    ComponentsTest::Pump(5000, [&] { return signals == 2; });
    EXPECT_EQ(ReadFile(File()), "MyColor : ff0000ff\nSecond : 12\n") << "no leading zeros";

    // A picker without its alpha channel stores every colour opaque.
    const std::string opaqueFile = mDesktop.Path() + "/opaque.txt";
    // These flags leave out showAlphaChannel, unlike the default picker above.
    const auto opaque = JVL::ColorSelector::CreateShown(opaqueFile, juce::ColourSelector::showColourAtTop |
                                                                        juce::ColourSelector::showSliders |
                                                                        juce::ColourSelector::showColourspace);
    Inside(*opaque).GetPicker().setCurrentColour(juce::Colour(0x8000FF00u));
    ComponentsTest::Pump(5000, [&] { return ReadFile(opaqueFile) == "MyColor : ff00ff00\n"; });
    EXPECT_EQ(ReadFile(opaqueFile), "MyColor : ff00ff00\n") << "alpha 80 is stored as ff";
}

TEST_F(Selector, AConnectionInTheGuiHearsItsColourChanges)
{
    // By the element's name, and by a title given to it.
    for (const char* element : {"<color_selector/>", R"(<color_selector title="Designer Colours"/>)"})
    {
        // The connection has to name its source by the title if the element has one, otherwise by
        // the element's name.
        const std::string source =
            std::string(element).find("title") != std::string::npos ? "Designer Colours" : "color_selector";
        struct Fresh : Selector
        {
            void TestBody() override {}
        } fresh;
        // The slot hides the label, so the label's visibility tells whether the signal arrived.
        ASSERT_TRUE(fresh.Build(R"(<label title="Swatch" x="0" y="0" w="40" h="20" text="A"/>)", element, 200,
                                R"(<connect src=")" + source +
                                    R"(" signal="ColorChanged" dest="Swatch" slot="CloseComponentVoid"/>)"))
            << fresh.mBuilder.GetLastError();
        UI::SmartComponent* swatch = fresh.mBuilder.FindComponent("Swatch");
        ASSERT_NE(swatch, nullptr);
        // The first colour shown already emits once. That signal is awaited before the label is
        // shown again, so the second hiding can only come from the change made below.
        ComponentsTest::Pump(5000, [&] { return !swatch->isVisible(); });
        swatch->setVisible(true);
        Inside(*fresh.Window()).GetPicker().setCurrentColour(juce::Colour(0xFF336699u));
        ComponentsTest::Pump(5000, [&] { return !swatch->isVisible(); });
        EXPECT_FALSE(swatch->isVisible()) << source;
    }
}

TEST_F(Selector, EachStepOfADragInThePickerRewritesTheFileOnce)
{
    ASSERT_TRUE(Build("", "<color_selector/>")) << mBuilder.GetLastError();
    JVL::ColorSelector* window = Window();
    ASSERT_NE(window, nullptr);
    // Waits for the first write as well, so that the signal of the opening colour is not counted
    // as a step of the drag.
    ComponentsTest::Pump(5000, [&] { return window->isShowing() && !ReadFile(File()).empty(); });
    int signals = 0;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(window->GetSignal("ColorChanged", entry));
    const boost::signals2::scoped_connection connection =
        boost::any_cast<boost::signals2::signal<void()>*>(entry.mValue)->connect([&] { ++signals; });
    // The picker's colour area: its largest child.
    juce::Component* area = nullptr;
    for (juce::Component* child : Inside(*window).GetPicker().getChildren())
        if (area == nullptr || child->getWidth() * child->getHeight() > area->getWidth() * area->getHeight())
            area = child;
    ASSERT_NE(area, nullptr);
    const auto down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
    const juce::Point<int> start = area->getLocalBounds().getCentre();
    // Sent with the selector as the window, since it is a window of its own and not a child of the
    // fixture's root.
    ComponentsTest::SendMouse(*window, *area, start, {}, mTime += 200);
    std::string before = ReadFile(File());
    for (int step = 1; step <= 3; ++step)
    {
        // Counts from the present total. The wait ends at this number or above, and the exact
        // comparison after it catches a step that signals twice.
        const int expected = signals + 1;
        // The first step presses the button and the others drag; each moves 12 pixels left and 8
        // down, so the colour differs every time.
        ComponentsTest::SendMouse(*window, *area, start.translated(-12 * step, 8 * step), down, mTime += 50);
        ComponentsTest::Pump(5000, [&] { return signals >= expected; });
        EXPECT_EQ(signals, expected) << "step " << step;
        const std::string now = ReadFile(File());
        EXPECT_NE(now, before) << "step " << step;
        EXPECT_EQ(now.rfind("MyColor : ", 0), 0u) << now;
        before = now;
    }
    // Releases at the point of the third step, 36 left and 24 down, so the release brings no new
    // position.
    ComponentsTest::SendMouse(*window, *area, start.translated(-36, 24), {}, mTime += 50);
    juce::ModifierKeys::currentModifiers = {};
}

TEST_F(Selector, BackspaceAndSpaceStepThroughTheEntriesCyclically)
{
    ASSERT_TRUE(Build("", "<color_selector/>")) << mBuilder.GetLastError();
    JVL::ColorSelector* window = Window();
    ASSERT_NE(window, nullptr);
    // Through the window's peer when the window has the focus (a display
    // may refuse it), else to the window as its peer would hand it on.
    const auto press = [&window](const juce::KeyPress& key) {
        window->grabKeyboardFocus();
        if (window->getPeer() != nullptr && window->hasKeyboardFocus(true))
            return window->getPeer()->handleKeyPress(key);
        return window->keyPressed(key);
    };
    const juce::KeyPress space(juce::KeyPress::spaceKey);
    const juce::KeyPress back(juce::KeyPress::backspaceKey);
    // With a single entry, stepping wraps round to the same one, and the key still counts as
    // handled.
    EXPECT_TRUE(press(space));
    EXPECT_EQ(window->getName(), "Color Selector : MyColor") << "one entry stays selected";
    // The list is replaced in place and the selection stays at the first entry, so the steps below
    // start from A.
    window->mEntries = {{0xFFFF0000u, "A"}, {0xFF00FF00u, "B"}, {0xFF0000FFu, "C"}};
    struct Step
    {
        // May refer to the temporary key in the table: binding it in the braces of an aggregate
        // extends its life to that of the array.
        const juce::KeyPress& key;
        const char* shown;
    };
    // Backspace wraps from A to C and goes on to B; space returns to C and wraps to A. Any other
    // key, such as x, is handled too but changes nothing.
    const Step steps[] = {{back, "C"}, {back, "B"}, {space, "C"}, {space, "A"}, {juce::KeyPress('x'), "A"}};
    for (const Step& step : steps)
    {
        EXPECT_TRUE(press(step.key));
        EXPECT_EQ(window->getName(), juce::String("Color Selector : ") + step.shown);
    }
    EXPECT_EQ(Inside(*window).GetPicker().getCurrentColour(), juce::Colour(0xFFFF0000u))
        << "the picker shows the entry";
}

TEST_F(Selector, ItsOwnerMayCloseItWhileItShowsAndAFileThatCannotBeWrittenStillSignals)
{
    ASSERT_TRUE(Build("", "<color_selector/>")) << mBuilder.GetLastError();
    // A safe pointer turns null when its component is deleted, which makes the deletion testable
    // without touching the old window.
    juce::Component::SafePointer<JVL::ColorSelector> first(Window());
    Inside(*first).GetPicker().setCurrentColour(juce::Colour(0xFF123456u));
    // A second element replaces the first while its change is pending.
    ASSERT_TRUE(Build("", "<color_selector/>")) << mBuilder.GetLastError();
    EXPECT_EQ(first.getComponent(), nullptr) << "the first window is deleted";
    // The condition is never true, so this pumps for the full time and lets any message still
    // queued for the deleted window come through.
    ComponentsTest::Pump(200, [] { return false; });
    JVL::ColorSelector* second = Window();
    ASSERT_NE(second, nullptr);
    second->closeButtonPressed();
    EXPECT_FALSE(second->isVisible()) << "the close button hides; the owner deletes";

    // A desktop path that is a folder cannot be replaced by the file.
    std::filesystem::create_directories(mDesktop.Path() + "/taken/color.txt/inside");
    JVL::ColorSelector blocked(mDesktop.Path() + "/taken/color.txt");
    blocked.mEntries = {{0xFFFF0000u, "MyColor"}};
    int signals = 0;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(blocked.GetSignal("ColorChanged", entry));
    const boost::signals2::scoped_connection connection =
        boost::any_cast<boost::signals2::signal<void()>*>(entry.mValue)->connect([&] { ++signals; });
    // A folder that is not empty stands at the file's path, so saving has to report failure and
    // leave the folder's contents in place.
    EXPECT_FALSE(blocked.SaveColours());
    EXPECT_TRUE(std::filesystem::is_directory(mDesktop.Path() + "/taken/color.txt/inside")) << "nothing lost";
    // Called directly with no sender, in place of a picker's change. It tries to save, fails
    // again, and must emit the signal all the same.
    blocked.changeListenerCallback(nullptr);
    EXPECT_EQ(signals, 1) << "the signal is still emitted";
}
} // namespace
