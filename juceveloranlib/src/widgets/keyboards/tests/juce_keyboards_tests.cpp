// The on-screen keyboards built from GUI XML by the real builder over the
// in-memory instrument and played with synthesised mouse events: presses and
// releases write the keys' parameters, drags glide note by note, keys light
// with their parameters whoever set them, bad attributes give clear errors,
// and the picture of the family.

#include "basictools/Resources.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/IDrawableComponent.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/keyboards/EightPositionsKeyboard.h"
#include "juceveloranlib/src/widgets/keyboards/IKeyboard.h"
#include "juceveloranlib/src/widgets/keyboards/Keyboard.h"
#include "juceveloranlib/src/widgets/keyboards/KeyboardKey.h"
#include "juceveloranlib/src/widgets/keyboards/KeyboardSelector.h"
#include "juceveloranlib/src/widgets/keyboards/KeyboardsFactory.h"
#include "juceveloranlib/src/widgets/keyboards/RangeSelector.h"
#include "juceveloranlib/src/widgets/keyboards/SoftKeyboard.h"
#include "juceveloranlib/src/widgets/keyboards/tests/Inside.h"
#include "juceveloranlib/src/widgets/keyboards/tests/KeyboardTestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace ViewsTest;
using JVL::SoftKeyboard;
using KeyboardTest::WriteEightPositions;
using KeyboardTest::WriteOctave;
using KeyboardTest::WritePicture;
using Veloran::Inside;

namespace
{
namespace fs = std::filesystem;

// The demo instrument's key pictures, and one that has no size.
void CopyKeyPictures(const std::string& folder)
{
    // The folder must end with a separator, because this line and the one for empty.svg join the
    // names as plain strings.
    fs::create_directories(folder + "images/keys");
    for (const char* name : {"white_released.svg", "white_pressed.svg", "black_released.svg", "black_pressed.svg"})
        fs::copy_file(fs::path(VELORAN_SOURCE_CONTENT_DIR) / "images" / "keys" / name,
                      fs::path(folder) / "images" / "keys" / name, fs::copy_options::overwrite_existing);
    // This picture has no width, height or drawing. The error test uses it to reach the refusal of
    // a key picture that loads but cannot be measured.
    std::ofstream(folder + "images/keys/empty.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg"/>)";
}

// Parameter id of MIDI note 0, so note n is parameter 100 + n. The XML below counts on it:
// param="148" is note 48 and param="160" is note 60.
constexpr std::uint32_t kFirstKey = 100;

// Common ground of all the keyboard tests: an instrument in memory, a scratch resources folder, a
// root component and a builder. A test calls Build(), finds its widget by name, calls Show() if it
// needs the mouse, and then compares what Writes() returns.
struct Keyboards : testing::Test
{
    Keyboards()
    {
        // The names count from 1 and the notes from 0: note 48 is "KeyboardNote49".
        for (std::uint32_t note = 0; note < 128; ++note)
            generator.mParams[kFirstKey + note] = MakeParam("KeyboardNote" + std::to_string(note + 1), 0.0f, 0.0f);
        // The resources object is shared by the whole process, so the folder found here is kept
        // and put back by the destructor. Otherwise later tests would look for their files in this
        // scratch folder.
        auto* resources = CSingleton<Veloran::Resources>::GetInstance();
        mPrevious = resources->GetResourcesFolder();
        mFolder = GraphicsTest::ScratchFolder();
        CopyKeyPictures(mFolder);
        resources->SetResourcesFolder(mFolder);
    }
    // The widgets go first, while the generator still exists: a keyboard that goes with a key held
    // writes that key's release into it.
    ~Keyboards() override
    {
        mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mPrevious);
    }
    // The rows added here teach the builder the keyboard tags. Each builder needs them, so
    // Rebuild() comes through here too.
    std::unique_ptr<MemoryBuilder> MakeBuilder()
    {
        auto builder = std::make_unique<MemoryBuilder>(&mRoot, generator);
        builder->AddWidgetFactoryRows(JVL::GetKeyboardsFactoryRows());
        return builder;
    }
    // Another GUI in place of the one shown: its names are new again.
    void Rebuild()
    {
        // Destroys the widgets shown so far, so a pointer from an earlier Find() must be fetched
        // again. The generator keeps its parameter values and its log of calls; a test that
        // compares writes empties the log first.
        mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
        mBuilder = MakeBuilder();
    }
    // Wraps the components in a minimal GUI file and builds it. It returns false when the builder
    // refuses the XML, and GetLastError() then holds the message.
    bool Build(const std::string& components, int width = 400, int height = 200)
    {
        // Each build overwrites the same file. The stream is a temporary that closes at the end of
        // its statement, so the file is complete before BuildUI reads it.
        const std::string path = mFolder + "keyboards.xml";
        std::ofstream(path, std::ios::binary) << "<rootnode><components x=\"0\" y=\"0\" w=\"" << width << "\" h=\""
                                              << height << "\">" << components << "</components></rootnode>";
        return mBuilder->BuildUI(path);
    }
    // Returns null for an unknown name and also for a component of another type. It can only
    // EXPECT here, since gtest's ASSERT macros need a function that returns void; callers
    // therefore assert the pointer themselves.
    template <class T>
    T* Find(const std::string& name)
    {
        auto* found = dynamic_cast<T*>(mBuilder->FindComponent(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The key parameters' writes only, in order: "value <note> <v>".
    std::vector<std::string> Writes()
    {
        // Also empties the log, so each call returns what happened since the last one. Tests call
        // it and drop the result to forget the writes of building and showing.
        std::vector<std::string> writes;
        for (const std::string& call : generator.mCalls)
            if (call.rfind("value ", 0) == 0)
            {
                // "value " is six characters long, so the id starts at index 6. For "value 148
                // 0.5" the blank is found at 9, the id is 148 and the entry becomes "note 48 0.5".
                const auto blank = call.find(' ', 6);
                const std::uint32_t id = static_cast<std::uint32_t>(std::stoul(call.substr(6, blank - 6)));
                writes.push_back("note " + std::to_string(id - kFirstKey) + " " + call.substr(blank + 1));
            }
        generator.mCalls.clear();
        return writes;
    }
    // Sends one mouse state through the window's peer, so the toolkit works out the target, the
    // presses, the drags and the releases as it does for a real mouse. It needs Show() first. A
    // press is a change from no button to a button, which is why callers send the same point once
    // without a button and then with it.
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods)
    {
        juce::ComponentPeer* peer = mRoot.getPeer();
        ASSERT_NE(peer, nullptr);
        // The toolkit also keeps the buttons in a global, so both places must agree. Whoever sends
        // a press without its release has to clear this global afterwards.
        juce::ModifierKeys::currentModifiers = mods;
        // Two seconds between events keep two presses at one place from counting as a double
        // click.
        mTime += 2000;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                               peer->globalToLocal(target.localPointToGlobal(at).toFloat()), mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               mTime);
    }
    void Show()
    {
        // The root needs a peer on the desktop before events can be sent to it. The pump runs the
        // message loop until the window is there or its limit is reached.
        mRoot.setBounds(10, 150, 400, 200);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        Pump(50, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
    }
    // A press at the first point, moves through the others with the button
    // held, and the release at the last.
    void Gesture(juce::Component& target, const std::vector<juce::Point<int>>& path)
    {
        // The path must not be empty. Its first point gets a plain move and then the press, each
        // further point is one drag event, and the last point gets the release. A path of one
        // point is thus a click without a drag.
        const juce::ModifierKeys down(juce::ModifierKeys::leftButtonModifier);
        Send(target, path.front(), {});
        for (const juce::Point<int>& at : path)
            Send(target, at, down);
        Send(target, path.back(), {});
        juce::ModifierKeys::currentModifiers = {};
    }

    // The order of these members matters. mBuilder's initialiser calls MakeBuilder(), which uses
    // both generator and mRoot, so they must be declared before it; destruction runs the other
    // way, and the builder goes first.
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    std::unique_ptr<MemoryBuilder> mBuilder = MakeBuilder();
    std::string mFolder;
    std::string mPrevious;
    // Send() only moves this clock forward, so the events arrive in order of time.
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

// Two octaves and a C from C3 (48) on 360 x 120: 15 white keys of 24 pixels,
// black keys 14 wide and 74 high (the pictures' 14 / 24 and 74 / 120).
const char* const kSoft = R"(<soft-keyboard title="Keys" x="20" y="20" w="360" h="120" param="148" nb-keys="25"
  first-midi-note="48" white-margin="1" white-released="images/keys/white_released.svg"
  white-pressed="images/keys/white_pressed.svg" black-released="images/keys/black_released.svg"
  black-pressed="images/keys/black_pressed.svg"/>)";

// Adds attributes just before the element's closing "/>", which occurs once in kSoft. The extra
// text must name attributes that kSoft lacks, because XML forbids the same attribute twice.
std::string SoftWith(const std::string& extra)
{
    std::string xml = kSoft;
    xml.insert(xml.find("/>"), " " + extra);
    return xml;
}
} // namespace

TEST(KeyboardVelocity, TheHeightOfAPressGivesTheVelocity)
{
    struct Case
    {
        int position;
        int extent;
        int velocity;
    };
    // The velocity is position * 127 / extent, cut down and held within 1 to 127. For 50 of 100
    // that is 63.5 and gives 63; for 99 of 100 it is 125.73 and gives 125. Points above or below
    // the key take the limits, and an extent of 0 gives 127 instead of dividing by zero.
    const Case cases[] = {{0, 100, 1},  {-5, 100, 1},   {100, 100, 127}, {250, 100, 127}, {50, 100, 63},
                          {25, 50, 63}, {99, 100, 125}, {1, 127, 1},     {64, 127, 64},   {10, 0, 127}};
    for (const Case& c : cases)
        EXPECT_EQ(JVL::VelocityFromPosition(c.position, c.extent), c.velocity) << c.position << "/" << c.extent;
    EXPECT_FLOAT_EQ(JVL::KeyValueOfVelocity(127), 1.0f);
    // The parameter's value is the velocity over 127, so the softest press still differs from 0,
    // which means released.
    EXPECT_FLOAT_EQ(JVL::KeyValueOfVelocity(1), 0.007874016f);
    const bool whites[12] = {true, false, true, false, true, true, false, true, false, true, false, true};
    // The note is cut to its low eight bits before the octave is taken. Note 257 counts as 1, a
    // black key, while 257 % 12 is 5 and would be white.
    for (std::uint32_t note = 0; note < 300; ++note)
        EXPECT_EQ(JVL::IsWhiteNote(note), whites[(note & 0xFFu) % 12u]) << note;
}

// Checks the layout with numbers that follow from the 360 pixels, and then the hit test that rests
// on it.
TEST_F(Keyboards, TheSoftKeyboardDividesItsWidthAmongItsWhiteKeys)
{
    ASSERT_TRUE(Build(kSoft)) << mBuilder->GetLastError();
    SoftKeyboard* keys = Find<SoftKeyboard>("Keys");
    ASSERT_NE(keys, nullptr);
    // Notes 48 to 72 are two octaves of 7 white and 5 black keys and one more C: 15 and 10.
    EXPECT_EQ(Inside(*keys).GetWhiteCount(), 15);
    EXPECT_EQ(Inside(*keys).GetBlackCount(), 10);
    EXPECT_EQ(Inside(*keys).GetBlackKeyHeight(), 74);
    // White keys end one pixel (the margin) before the next; black keys sit
    // across the gap, C sharp 0.6 of its width left of D.
    EXPECT_EQ(Inside(*keys).GetKeyRange(0), std::make_pair(0, 23));
    // Ranges are indexed by key, not by white key: key 2 is D, the second white one, and starts at
    // 1 * 24.
    EXPECT_EQ(Inside(*keys).GetKeyRange(2), std::make_pair(24, 47));
    // 0.6 of the 14 pixels is 8.4, cut to 8, so C sharp runs from 16 to 30. The same cut turns D
    // sharp's 5.6 into 5 on the next line.
    EXPECT_EQ(Inside(*keys).GetKeyRange(1), std::make_pair(24 - 8, 24 - 8 + 14));
    EXPECT_EQ(Inside(*keys).GetKeyRange(3), std::make_pair(48 - 5, 48 - 5 + 14)) << "D sharp: 0.4 left of E";
    // G sharp is key 8. A is the sixth white key and starts at 5 * 24 = 120.
    EXPECT_EQ(Inside(*keys).GetKeyRange(8), std::make_pair(120 - 7, 120 - 7 + 14)) << "G sharp: half left of A";
    EXPECT_EQ(Inside(*keys).GetKeyRange(24), std::make_pair(336, 359));
    struct Case
    {
        int x;
        int y;
        int key;
    };
    // Black keys are tried first but reach down only to row 74: x 20 is C sharp at y 10 and C at y
    // 100. The margin pixel belongs to the key on its left, so x 23 is still key 0 and x 359 still
    // key 24. Points outside the component give -1.
    const Case cases[] = {{5, 100, 0}, {5, 10, 0},   {20, 10, 1},  {20, 100, 0}, {30, 10, 1},
                          {30, 80, 2}, {359, 5, 24}, {400, 5, -1}, {5, 121, -1}, {23, 100, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(keys->KeyIndexAt(c.x, c.y), c.key) << c.x << "," << c.y;
}

// Leading blanks and a plus sign are skipped and reading stops at the first character that is no
// digit, so " 25 keys" is 25 and "+60x" is 60. The layout has to come out as it does with plain
// numbers.
TEST_F(Keyboards, TheSoftKeyboardsIntegersAreReadByTheirLeadingDigits)
{
    ASSERT_TRUE(Build(R"(<soft-keyboard title="Keys" x="20" y="20" w="360" h="120" param="148" nb-keys=" 25 keys"
      first-midi-note="48th" first-active-midi-note="+60x" white-margin="1px"
      white-released="images/keys/white_released.svg" white-pressed="images/keys/white_pressed.svg"
      black-released="images/keys/black_released.svg" black-pressed="images/keys/black_pressed.svg"/>)"))
        << mBuilder->GetLastError();
    SoftKeyboard* keys = Find<SoftKeyboard>("Keys");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(Inside(*keys).GetWhiteCount(), 15);
    EXPECT_EQ(Inside(*keys).GetBlackCount(), 10);
    EXPECT_EQ(Inside(*keys).GetKeyRange(0), std::make_pair(0, 23)) << "a margin of 1";
    Show();
    // Forgets whatever building and showing wrote, so that the check below sees the gesture alone.
    Writes();
    Gesture(*keys, {{5, 100}});
    EXPECT_TRUE(Writes().empty()) << "note 48 lies below the first active note 60";
}

TEST_F(Keyboards, APressPlaysTheKeyWithTheVelocityOfItsHeightAndTheReleaseStopsIt)
{
    ASSERT_TRUE(Build(kSoft)) << mBuilder->GetLastError();
    SoftKeyboard* keys = Find<SoftKeyboard>("Keys");
    ASSERT_NE(keys, nullptr);
    Show();
    struct Case
    {
        juce::Point<int> at;
        std::string on;
    };
    // Note n is key n - 48, parameter KeyboardNote(n + 1).
    const Case cases[] = {
        {{5, 119}, "note 48 0.984252"}, // white: over the whole height
        {{5, 0}, "note 48 0.00787402"}, // the top edge: velocity 1
        {{20, 37}, "note 49 0.496063"}, // black: over its own height, 37 / 74
        {{30, 80}, "note 50 0.661417"}, // below the black keys: white
        {{350, 60}, "note 72 0.496063"},
    };
    // Each case is a click. For {20, 37} the black key is 74 high: 37 * 127 / 74 = 63.5, velocity
    // 63, value 63 / 127 = 0.496063. For {30, 80} the point is below the black keys, so the whole
    // 120 counts: 84.67, velocity 84, value 0.661417.
    for (const Case& c : cases)
    {
        Writes();
        Gesture(*keys, {c.at});
        // The release is the same note with the value replaced by 0: "note 48 0.984252" becomes
        // "note 48 0".
        const std::string off = c.on.substr(0, c.on.rfind(' ')) + " 0";
        EXPECT_EQ(Writes(), (std::vector<std::string>{c.on, off})) << c.at.toString();
    }
    EXPECT_FALSE(keys->IsKeyPressed(0));
}

TEST_F(Keyboards, ADragGlidesNoteByNoteAndOffTheKeyboardPlaysNothing)
{
    ASSERT_TRUE(Build(kSoft)) << mBuilder->GetLastError();
    SoftKeyboard* keys = Find<SoftKeyboard>("Keys");
    ASSERT_NE(keys, nullptr);
    Show();
    Writes();
    // Along the white keys' fronts from C to F, then off the right end.
    Gesture(*keys, {{5, 60}, {12, 60}, {35, 60}, {60, 90}, {80, 90}, {500, 90}});
    // The move from x 5 to 12 stays on C and writes nothing. Each change of key writes the old
    // key's release before the new key's press, so at most one note sounds. The new key takes its
    // velocity from the height where it is entered: 90 * 127 / 120 = 95.25, velocity 95, value
    // 0.748031. Leaving at x 500 writes a release alone.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"note 48 0.496063", "note 48 0", "note 50 0.496063", "note 50 0",
                                                  "note 52 0.748031", "note 52 0", "note 53 0.748031", "note 53 0"}));
    // Back and forth over a black key: each change of key is one note.
    Gesture(*keys, {{30, 100}, {20, 30}, {30, 100}});
    // The glide keeps measuring against the height of the key pressed first, here the 120 of a
    // white one. C sharp at y 30 therefore gets 30 * 127 / 120 = 31, value 0.244094; over its own
    // 74 pixels it would be 51.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"note 50 0.826772", "note 50 0", "note 49 0.244094", "note 49 0",
                                                  "note 50 0.826772", "note 50 0"}));
}

TEST_F(Keyboards, KeysLightWithTheirParametersWhoeverSetsThem)
{
    ASSERT_TRUE(Build(kSoft)) << mBuilder->GetLastError();
    SoftKeyboard* keys = Find<SoftKeyboard>("Keys");
    ASSERT_NE(keys, nullptr);
    // Starts from an empty log, so the later check that nothing was written covers the host's
    // changes too.
    generator.mCalls.clear();
    generator.HostSets(kFirstKey + 51, 0.2f);
    EXPECT_TRUE(keys->IsKeyPressed(3));
    // D sharp spans 43 to 57. The repainted strip is one pixel wider and as high as the keyboard,
    // and leaves the other columns alone.
    EXPECT_EQ(Inside(*keys).GetLastRepaint(), juce::Rectangle<int>(43, 0, 15, 120)) << "only the key's column";
    generator.HostSets(kFirstKey + 51, 0.0f);
    EXPECT_FALSE(keys->IsKeyPressed(3));
    generator.HostSets(kFirstKey + 60, 1.0f);
    EXPECT_TRUE(keys->IsKeyPressed(12));
    EXPECT_TRUE(Writes().empty()) << "the keyboard sends nothing back";
    // Held before the keyboard is built: lit from the start.
    Rebuild();
    // Written straight into the table, without the notice that HostSets gives. The keyboard can
    // therefore show key 2 only if it reads its parameters while it is being built.
    generator.mParams[kFirstKey + 50].mValue = 0.5f;
    ASSERT_TRUE(Build(kSoft)) << mBuilder->GetLastError();
    keys = Find<SoftKeyboard>("Keys");
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(keys->IsKeyPressed(2));
}

TEST_F(Keyboards, InactiveKeysAndKeysWithoutParameterPlayNothing)
{
    struct Case
    {
        std::string extra;
        juce::Point<int> at;
        bool plays;
    };
    // White keys are 24 pixels wide: x 170 is the eighth, note 60 and key 12, and x 160 the
    // seventh, note 59 and key 11. With 12 handled keys, 11 is the last one with a parameter. All
    // the points are at y 100, below the black keys.
    const Case cases[] = {
        {"first-active-midi-note=\"60\"", {5, 100}, false},  // 48, below 60
        {"first-active-midi-note=\"60\"", {170, 100}, true}, // 60
        {"first-active-midi-note=\"40\"", {5, 100}, true},   // below the first note: ignored
        {"nb-keys-handled=\"12\"", {170, 100}, false},       // key 12 has no parameter
        {"nb-keys-handled=\"12\"", {160, 100}, true},        // key 11
    };
    for (const Case& c : cases)
    {
        Rebuild();
        ASSERT_TRUE(Build(SoftWith(c.extra))) << mBuilder->GetLastError();
        SoftKeyboard* keys = Find<SoftKeyboard>("Keys");
        ASSERT_NE(keys, nullptr);
        Show();
        Writes();
        Gesture(*keys, {c.at});
        // A key that plays writes twice, the press and the release; one that does not play writes
        // neither.
        EXPECT_EQ(Writes().size(), c.plays ? 2u : 0u) << c.extra << " " << c.at.toString();
    }
}

TEST_F(Keyboards, TheStartNoteOffsetShiftsTheParametersAndReleasesHeldKeys)
{
    ASSERT_TRUE(Build(kSoft)) << mBuilder->GetLastError();
    SoftKeyboard* keys = Find<SoftKeyboard>("Keys");
    ASSERT_NE(keys, nullptr);
    Show();
    const juce::ModifierKeys down(juce::ModifierKeys::leftButtonModifier);
    Writes();
    // The press is sent by hand instead of through Gesture(), because the offset has to change
    // while the key is still held.
    Send(*keys, {5, 100}, {});
    Send(*keys, {5, 100}, down);
    ASSERT_EQ(Writes(), (std::vector<std::string>{"note 48 0.826772"}));
    keys->SetStartNoteOffset(12);
    // The release must go to parameter 148, where the press went, so it has to be written before
    // the offset moves. Written after it, it would go to note 60 and leave note 48 on.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"note 48 0"})) << "no note hangs on";
    // The button goes up only now. The key was already released by the change of offset, so this
    // must not write a second 0.
    Send(*keys, {5, 100}, {});
    EXPECT_TRUE(Writes().empty());
    Gesture(*keys, {{5, 100}});
    EXPECT_EQ(Writes(), (std::vector<std::string>{"note 60 0.826772", "note 60 0"}));
    // The shift counts for display too: key 2 stands for 50 + 12 = 62.
    generator.HostSets(kFirstKey + 62, 1.0f);
    EXPECT_TRUE(keys->IsKeyPressed(2)) << "key 2 shows parameter 14";
}

TEST_F(Keyboards, AKeyboardThatHidesOrGoesWhileAKeyIsHeldReleasesIt)
{
    // Two ways to lose the keyboard with the button down: hiding it, and destroying it with the
    // root's children. In neither does a mouse release reach it, so the keyboard itself has to end
    // the note.
    for (const bool destroy : {false, true})
    {
        Rebuild();
        ASSERT_TRUE(Build(kSoft)) << mBuilder->GetLastError();
        SoftKeyboard* keys = Find<SoftKeyboard>("Keys");
        ASSERT_NE(keys, nullptr);
        Show();
        Writes();
        Send(*keys, {5, 100}, {});
        Send(*keys, {5, 100}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
        // No release event follows in this test, so the global button state is cleared by hand; it
        // would otherwise carry over into the next round.
        juce::ModifierKeys::currentModifiers = {};
        if (destroy)
            mRoot.ClearSmartChildren();
        else
            keys->Hide();
        // The generator outlives the widget, so a release written during destruction still lands
        // here. keys must not be used after the branch that destroys.
        EXPECT_EQ(Writes(), (std::vector<std::string>{"note 48 0.826772", "note 48 0"})) << destroy;
        EXPECT_FLOAT_EQ(generator.mParams[kFirstKey + 48].mValue, 0.0f);
    }
}

TEST_F(Keyboards, BadSoftKeyboardAttributesGiveClearErrors)
{
    const std::string pictures =
        R"( white-released="images/keys/white_released.svg" white-pressed="images/keys/white_pressed.svg"
      black-released="images/keys/black_released.svg" black-pressed="images/keys/black_pressed.svg")";
    // Fills in the attributes that no case varies, so each case shows what it is about.
    const auto soft = [&](const std::string& attributes) {
        return "<soft-keyboard title=\"Keys\" x=\"0\" y=\"0\" w=\"100\" h=\"40\" " + attributes + "/>";
    };
    struct Case
    {
        std::string xml;
        std::string error;
    };
    // Each case breaks one rule and leaves the rest valid, so no other check can answer first.
    // Twelve keys from 120 would end at 131, past the last MIDI note; a single key at 49 is C
    // sharp, which leaves no white key to divide the width by.
    const Case cases[] = {
        {soft("param=\"100\" first-midi-note=\"48\" white-margin=\"1\"" + pictures),
         " : Attribute (nb-keys) required not defined("},
        {soft("param=\"100\" nb-keys=\"twelve\" first-midi-note=\"48\" white-margin=\"1\"" + pictures),
         "invalid stoi argument"},
        {soft("param=\"100\" nb-keys=\"12\" first-midi-note=\"99999999999\" white-margin=\"1\"" + pictures),
         "stoi argument out of range"},
        {soft("param=\"100\" nb-keys=\"12\" first-midi-note=\"48\" white-margin=\"1\" first-active-midi-note=\"x\"" +
              pictures),
         "invalid stoi argument"},
        {soft("param=\"100\" nb-keys=\"0\" first-midi-note=\"48\" white-margin=\"1\"" + pictures),
         "Keys: attribute nb-keys must be in [1,128]: 0"},
        {soft("param=\"100\" nb-keys=\"129\" first-midi-note=\"0\" white-margin=\"1\"" + pictures),
         "Keys: attribute nb-keys must be in [1,128]: 129"},
        {soft("param=\"100\" nb-keys=\"12\" first-midi-note=\"120\" white-margin=\"1\"" + pictures),
         "Keys: keys must be in [0,127]"},
        {soft("param=\"100\" nb-keys=\"1\" first-midi-note=\"49\" white-margin=\"1\"" + pictures),
         "Keys: a keyboard needs at least one white key"},
        {soft("param=\"100\" nb-keys=\"12\" nb-keys-handled=\"200\" first-midi-note=\"48\" white-margin=\"1\"" +
              pictures),
         "Keys: attribute nb-keys-handled must be in [0,128]: 200"},
        {soft("nb-keys=\"12\" first-midi-note=\"48\" white-margin=\"1\"" + pictures),
         "Keys: Attribute (param) required not defined"},
        {soft("param=\"100\" nb-keys=\"12\" first-midi-note=\"48\"" + pictures),
         " : Attribute (white-margin) required not defined("},
        {soft("param=\"100\" nb-keys=\"12\" first-midi-note=\"48\" white-margin=\"1\" white-released=\"a.svg\" "
              "white-pressed=\"a.svg\" black-pressed=\"a.svg\" black-released=\"a.svg\""),
         "Can't find image a.svg for soft-keyboard Keys"},
        {soft("param=\"100\" nb-keys=\"12\" first-midi-note=\"48\" white-margin=\"1\" "
              "white-released=\"images/keys/empty.svg\" white-pressed=\"images/keys/empty.svg\" "
              "black-pressed=\"images/keys/empty.svg\" black-released=\"images/keys/empty.svg\""),
         "Keys: the key picture"},
    };
    for (const Case& c : cases)
    {
        // A fresh builder for each case, because names and errors from the one before must not
        // count.
        Rebuild();
        EXPECT_FALSE(Build(c.xml)) << c.xml;
        // Looks for a part of the message, since the whole may carry further text such as the
        // place that raised it.
        EXPECT_NE(mBuilder->GetLastError().find(c.error), std::string::npos)
            << mBuilder->GetLastError() << "\n expected: " << c.error;
    }
}

TEST_F(Keyboards, ThePictureOfTheFamily)
{
    ASSERT_TRUE(Build(std::string(kSoft) + R"(<soft-keyboard title="Inactive" x="20" y="150" w="180" h="40"
      param="148" nb-keys="25" first-midi-note="48" first-active-midi-note="55" white-margin="1"
      white-released="images/keys/white_released.svg" white-pressed="images/keys/white_pressed.svg"
      black-released="images/keys/black_released.svg" black-pressed="images/keys/black_pressed.svg"/>)"))
        << mBuilder->GetLastError();
    // Both keyboards start at parameter 148, so each of these notes lights the same key in both.
    // In the lower one notes 48 to 54 are inactive, so 52 and 54 show a lit inactive key and 61 a
    // lit active one.
    generator.HostSets(kFirstKey + 52, 0.8f);
    generator.HostSets(kFirstKey + 54, 0.8f);
    generator.HostSets(kFirstKey + 61, 0.5f);
    mRoot.setSize(400, 200);
    mRoot.mBackgroundColour = juce::Colour(0xFF23262Bu);
    mRoot.ResizeDrawables();
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "keyboards"));
}

// ---- Range selector ----------------------------------------------------------------------------------

namespace
{
// Over a keyboard of 301 pixels: a value v is at x = 10 + 300 v.
const char* const kRange = R"(<rangeselector title="Range" x="20" y="20" w="321" h="80" param-id-start="1"
  param-id-stop="2" selector-color="FFE0A030">
  <soft-keyboard title="Range_Child" x="10" y="0" w="301" h="80" param="148" nb-keys="25" first-midi-note="48"
    white-margin="1" white-released="images/keys/white_released.svg" white-pressed="images/keys/white_pressed.svg"
    black-released="images/keys/black_released.svg" black-pressed="images/keys/black_pressed.svg"/>
</rangeselector>)";
} // namespace

// Adds the zone's own parameters to the keyboard instrument. Ids 1 to 3 are clear of the notes,
// which start at 100.
struct RangeSelectors : Keyboards
{
    RangeSelectors()
    {
        // On kRange these values put the start handle at 10 + 300 * 0.2 = 70 and the stop handle
        // at 10 + 300 * 0.6 = 190, the positions the mouse tests below aim at.
        generator.mParams[1] = MakeParam("Zone Start", 0.2f, 0.0f);
        generator.mParams[2] = MakeParam("Zone Stop", 0.6f, 1.0f);
        generator.mParams[3] = MakeParam("Split", 0.5f, 0.5f);
    }
};

TEST_F(RangeSelectors, APressNearAHandleTopGrabsIt)
{
    ASSERT_TRUE(Build(kRange)) << mBuilder->GetLastError();
    auto* range = Find<JVL::RangeSelector>("Range");
    ASSERT_NE(range, nullptr);
    Show();
    EXPECT_FLOAT_EQ(range->HandleX(0), 70.0f);
    EXPECT_FLOAT_EQ(range->HandleX(1), 190.0f);
    struct Case
    {
        juce::Point<int> at;
        bool grabbed;
        std::uint32_t param;
    };
    // The tolerance at this width is 10. Sideways the distance must be below it: 79 is 9 away and
    // grabs, 80 is 10 away and does not. Downwards row 10 still grabs and row 11 does not. 185 is
    // 5 away from the stop handle and takes parameter 2.
    const Case cases[] = {{{70, 0}, true, 1},   {{79, 10}, true, 1}, {{80, 5}, false, 0},
                          {{70, 11}, false, 0}, {{185, 3}, true, 2}, {{61, 3}, true, 1}};
    for (const Case& c : cases)
    {
        Send(*range, c.at, {});
        Send(*range, c.at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ(Inside(*range).IsGrabbed(), c.grabbed) << c.at.toString();
        // The dragged parameter is compared only for a grab; for the other cases the table's 0 is
        // a filler.
        if (c.grabbed)
        {
            EXPECT_EQ(Inside(*range).GetDraggedParam(), c.param) << c.at.toString();
        }
        Send(*range, c.at, {});
        EXPECT_FALSE(Inside(*range).IsGrabbed());
    }
    juce::ModifierKeys::currentModifiers = {};
}

TEST_F(RangeSelectors, EachDragEventMovesItsParameterInAGestureAndTheHandlesNeverCross)
{
    ASSERT_TRUE(Build(kRange)) << mBuilder->GetLastError();
    auto* range = Find<JVL::RangeSelector>("Range");
    ASSERT_NE(range, nullptr);
    Show();
    generator.mCalls.clear();
    // The start handle from 0.2 to 0.5, then past the stop (0.6) to 0.8: the stop goes on.
    Gesture(*range, {{70, 5}, {120, 40}, {160, 40}, {250, 40}});
    // The three drags mean (120 - 10) / 300 = 0.367, then 0.5, then 0.8. The last lies past the
    // stop at 0.6, so from there the stop moves and the start stays where the drag before had put
    // it.
    EXPECT_FLOAT_EQ(generator.mParams[1].mValue, 0.5f) << "the start keeps its last value";
    EXPECT_FLOAT_EQ(generator.mParams[2].mValue, 0.8f);
    std::vector<std::string> gestures;
    for (const std::string& call : generator.mCalls)
        if (call.rfind("begin", 0) == 0 || call.rfind("end", 0) == 0)
            gestures.push_back(call);
    // Three drag events, three pairs. The pairs must not be left open between events, since the
    // parameter that moves can change in the middle of a drag, as it does here before the third.
    EXPECT_EQ(gestures, (std::vector<std::string>{"begin 1", "end 1", "begin 1", "end 1", "begin 2", "end 2"}))
        << "one gesture per drag event, on the parameter that event moves";
    // Beyond the keyboard's end: clamped.
    Gesture(*range, {{250, 5}, {400, 40}});
    // The press at x 250 finds the stop handle, which the first drag left at 0.8. The drag to 400
    // means 1.3 and is held to 1.
    EXPECT_FLOAT_EQ(generator.mParams[2].mValue, 1.0f);
    // A drag that grabbed nothing edits nothing.
    generator.mCalls.clear();
    Gesture(*range, {{120, 40}, {200, 40}});
    // The keyboard under the handles may still play from such a press, so the check looks for
    // writes to parameters 1 and 2 instead of for an empty log.
    EXPECT_TRUE(std::none_of(generator.mCalls.begin(), generator.mCalls.end(), [](const std::string& call) {
        return call.rfind("value 1 ", 0) == 0 || call.rfind("value 2 ", 0) == 0;
    }));
}

TEST_F(RangeSelectors, TheGrabToleranceGrowsWithTheWidth)
{
    ASSERT_TRUE(Build(kRange)) << mBuilder->GetLastError();
    auto* range = Find<JVL::RangeSelector>("Range");
    ASSERT_NE(range, nullptr);
    EXPECT_FLOAT_EQ(Inside(*range).GetGrabTolerance(), 10.0f);
    // Twice the width gives twice the tolerance: 321 pixels give 10, 642 give 20. It must
    // therefore be worked out again on each resize.
    range->setSize(642, 80);
    EXPECT_FLOAT_EQ(Inside(*range).GetGrabTolerance(), 20.0f);
}

namespace
{
// A child that draws with the mouse, as a curve editor under the handles does:
// what its drags see of its drawing flag.
class DrawingChild : public UI::SmartComponent, public UI::IDrawableComponent
{
public:
    // The name is the range selector's own name followed by "_Child", under which the selector
    // looks for the component below its handles.
    DrawingChild() : SmartComponent("Range_Child") {}
    // Notes the flag once per drag event and draws nothing, so the length of the list is the
    // number of drags that got here.
    void mouseDrag(const juce::MouseEvent&) override { mDrawingSeen.push_back(mMouseDrawingEnabled); }
    std::vector<bool> mDrawingSeen;
};
} // namespace

TEST_F(RangeSelectors, AGrabKeepsADrawingChildFromDrawingUntilTheRelease)
{
    // Made by hand, because the child is a class of this test that the builder's XML does not
    // know. The two kNoParam stand for split parameters that are not used.
    JVL::RangeSelector range("Range", &generator, {1, 2}, UI::IParameterController::kNoParam,
                             UI::IParameterController::kNoParam, {}, juce::Colours::white);
    range.setBounds(20, 20, 321, 80);
    auto* child = new DrawingChild();
    child->setBounds(10, 0, 301, 80);
    range.addAndMakeVisible(child);
    range.AddSmartChild(child);
    // The child must already be in place under its name here; a range selector built without one
    // is refused, as the test of bad attributes shows.
    range.UpdateAfterChildrenLoading();
    range.InitAfterAllGUILoaded(&mRoot);
    mRoot.addAndMakeVisible(range);
    Show();

    // The start handle (x 70) grabbed: the child's drags see its drawing off.
    Gesture(range, {{70, 5}, {100, 40}, {120, 40}});
    // The first point is the press, so the path gives two drags. The child still receives them
    // while the handle is held; it is the flag that tells it not to draw.
    EXPECT_EQ(child->mDrawingSeen, (std::vector<bool>{false, false}));
    EXPECT_TRUE(child->mMouseDrawingEnabled) << "on again at the release";
    // A press away from the handles grabs nothing: the child draws.
    child->mDrawingSeen.clear();
    // The first gesture left the start handle at x 120, right above this press. It is still no
    // grab, because row 40 is below the 10 rows where a handle can be taken.
    Gesture(range, {{120, 40}, {140, 40}, {150, 40}});
    EXPECT_EQ(child->mDrawingSeen, (std::vector<bool>{true, true}));
    // range is a local variable and mRoot belongs to the fixture and lives longer, so the root
    // lets go of it before it is destroyed.
    mRoot.removeChildComponent(&range);
}

TEST_F(RangeSelectors, TheSplitParametersDriveTheirHandles)
{
    // Only the stop has a split parameter here, and the child is a plain component, which is
    // enough for a selector that needs no keys.
    ASSERT_TRUE(Build(R"(<rangeselector title="Range" x="20" y="20" w="321" h="80" param-id-start="1"
      param-id-stop="2" split-param-stop="3"><smartcomponent title="Range_Child" x="10" y="0" w="301" h="80"/>
      </rangeselector>)"))
        << mBuilder->GetLastError();
    generator.mCalls.clear();
    generator.HostSets(3, 0.3f);
    // The host moved parameter 3, and the stop, parameter 2, takes the same value. The start has
    // no split parameter and keeps 0.2.
    EXPECT_FLOAT_EQ(generator.mParams[2].mValue, 0.3f);
    EXPECT_FLOAT_EQ(generator.mParams[1].mValue, 0.2f);
    // The stop must be written through the generator, so that the host hears of it, and not merely
    // be drawn elsewhere.
    EXPECT_NE(std::find(generator.mCalls.begin(), generator.mCalls.end(), "value 2 0.3"), generator.mCalls.end());
}

TEST_F(RangeSelectors, BadAttributesGiveClearErrorsAndCrossedValuesStillOpen)
{
    struct Case
    {
        std::string xml;
        std::string error;
    };
    const Case cases[] = {
        {R"(<rangeselector title="Range" x="0" y="0" w="10" h="10" param-id-stop="2"/>)",
         " : Attribute (param-id-start) required not defined("},
        {R"(<rangeselector title="Range" x="0" y="0" w="10" h="10" param-id-start="1"/>)",
         " : Attribute (param-id-stop) required not defined("},
        {R"(<rangeselector title="Range" x="0" y="0" w="10" h="10" param-id-start="1" param-id-stop="2"/>)",
         "Range: Midi Zone should have a keyboard child name Range_Child"},
    };
    for (const Case& c : cases)
    {
        Rebuild();
        EXPECT_FALSE(Build(c.xml)) << c.xml;
        EXPECT_NE(mBuilder->GetLastError().find(c.error), std::string::npos)
            << mBuilder->GetLastError() << "\n expected: " << c.error;
    }
    Rebuild();
    // Start above stop, as an old or edited state may hold it. The handles' order is kept by
    // dragging; building must accept such values and not refuse the GUI.
    generator.mParams[1].mValue = 0.9f;
    generator.mParams[2].mValue = 0.1f;
    EXPECT_TRUE(Build(kRange)) << mBuilder->GetLastError();
}

// ---- Keyboard selector ------------------------------------------------------------------------------

namespace
{
using JVL::KeyboardSelector;

// Parameters of the zone: 10 first, 11 last, 12 root, 13 and 14 the fades, 20.. the pressed notes.
std::string Selector(const std::string& attributes, const std::string& params)
{
    // The attributes go inside the opening tag and the parameters become child elements, so a case
    // can vary either one without the other.
    return R"(<keyboardselector title="Zone" x="10" y="10" w="364" h="80" white-inactive="FF8A94A3"
      white-active="FFE8ECF1" black-inactive="FF2A3038" black-active="FF14171C" )" +
           attributes + ">" + params + "</keyboardselector>";
}

const char* const kZoneParams = R"(<multiple_params param="10" title="FirstNote"/>
  <multiple_params param="11" title="LastNote"/>)";
const char* const kAllParams = R"(<multiple_params param="10" title="FirstNote"/>
  <multiple_params param="11" title="LastNote"/><multiple_params param="12" title="RootNote"/>
  <multiple_params param="13" title="LowFading"/><multiple_params param="14" title="HighFading"/>)";

// A note as a parameter value, in steps of about 1/127: note 60 is 0.47244, and 1.0 reads back as
// 127.
float NoteValue(int note)
{
    return static_cast<float>(note) * 0.007874016f;
}
} // namespace

struct KeyboardSelectors : Keyboards
{
    KeyboardSelectors()
    {
        // First and last are notes, but the fades are widths: 2 notes up from 48 and 3 notes down
        // from 60.
        generator.mParams[10] = MakeParam("Zone First", NoteValue(48), 0.0f);
        generator.mParams[11] = MakeParam("Zone Last", NoteValue(60), 1.0f);
        generator.mParams[12] = MakeParam("Zone Root", NoteValue(55), 0.0f);
        generator.mParams[13] = MakeParam("Zone Low Fade", NoteValue(2), 0.0f);
        generator.mParams[14] = MakeParam("Zone High Fade", NoteValue(3), 0.0f);
        // These ids run from 20 to 147, so 100 to 147 replace the base fixture's notes 0 to 47.
        // The tests here therefore read the generator's log by id and not through Writes().
        for (std::uint32_t key = 0; key < 128; ++key)
            generator.mParams[20 + key] = MakeParam("Pressed " + std::to_string(key), 0.0f, 0.0f);
    }
    KeyboardSelector* Zone() { return Find<KeyboardSelector>("Zone"); }
    // The middle of the part of a note's key that no black key covers.
    juce::Point<int> At(KeyboardSelector& zone, int note, int y = 70)
    {
        // A black key can be hit at its middle. A white one is partly covered at the top, so its
        // middle is taken between the black neighbours: for C, from its own left edge to C sharp's
        // left edge; for D, from C sharp's right edge to D sharp's left.
        const juce::Rectangle<int> key = Inside(zone).GetKeyBounds(note);
        if (!JVL::IsWhiteNote(static_cast<std::uint32_t>(note)))
            return {key.getCentreX(), y};
        // A neighbour counts only if it is shown: a note outside the keyboard has empty bounds and
        // covers nothing.
        const auto black = [&](int n) {
            return !JVL::IsWhiteNote(static_cast<std::uint32_t>(n)) && !Inside(zone).GetKeyBounds(n).isEmpty();
        };
        const int left = black(note - 1) ? Inside(zone).GetKeyBounds(note - 1).getRight() : key.getX();
        const int right = black(note + 1) ? Inside(zone).GetKeyBounds(note + 1).getX() : key.getRight();
        return {(left + right) / 2, y};
    }
};

TEST_F(KeyboardSelectors, TheKeysMustBeWhiteAtBothEndsAndInsideMidisNotes)
{
    struct Case
    {
        std::string attributes;
        std::string error; // empty: builds
    };
    // The last key is first + number - 1. 21 with 88 keys ends at 108, a white C. 0 with 127 keys
    // ends at 126, a black F sharp, and 60 with 70 keys ends at 129, above MIDI's range. The other
    // cases break a limit of a single attribute.
    const Case cases[] = {
        {R"(first-key="21" nb-keys="88")", ""},
        {R"(first-key="0" nb-keys="128")", ""},
        {R"(first-key="22" nb-keys="88")", "Zone: first key must be white"},
        {R"(first-key="0" nb-keys="127")", "Zone: last key must be white"},
        {R"(first-key="60" nb-keys="70")", "Zone: keys must be in [0,127]"},
        {R"(first-key="0")", "Zone: Attribute (nb-keys) required not defined"},
        {R"(nb-keys="129")", "Zone: attribute nb-keys too big: 129 (max 128)"},
        {R"(nb-keys="12" first-key="128")", " : attribute first-key too big: 128 (max 127)("},
        {R"(nb-keys="12" black-height="1.5")", " : attribute black-height too big: 1.500000 (max 1.000000)("},
        {R"(nb-keys="0")", "Zone: attribute nb-keys must be in [1,128]: 0"},
        {R"(nb-keys="12" fill-black-notes="2")", " : Invalid argument for attribute fill-black-notes in node "
                                                 "keyboardselector: required 0 or 1 instead of : 2("},
    };
    for (const Case& c : cases)
    {
        Rebuild();
        const bool built = Build(Selector(c.attributes, kZoneParams));
        // A case without an error text must build, and there is no message to compare.
        if (c.error.empty())
        {
            EXPECT_TRUE(built) << c.attributes << ": " << mBuilder->GetLastError();
            continue;
        }
        EXPECT_FALSE(built) << c.attributes;
        EXPECT_NE(mBuilder->GetLastError().find(c.error), std::string::npos)
            << mBuilder->GetLastError() << "\n expected: " << c.error;
    }
}

TEST_F(KeyboardSelectors, BadParametersAndMissingColoursGiveClearErrors)
{
    struct Case
    {
        std::string xml;
        std::string error;
    };
    // First and last go together, and so do the two fades; half a pair is refused. A parameter id
    // of -1 counts as not given, so that case gets the same message as leaving FirstNote out.
    // NotePressed has to come after the others, and a playable keyboard cannot do without it.
    const Case cases[] = {
        {R"(<keyboardselector title="Zone" x="0" y="0" w="100" h="40" nb-keys="12" white-inactive="FF000000"
            white-active="FF000000" black-inactive="FF000000"/>)",
         "Zone: Attribute (black-active) required not defined"},
        {Selector(R"(nb-keys="12")", R"(<multiple_params param="10" title="Middle"/>)"),
         "Zone : unsupported parameter Middle"},
        {Selector(R"(nb-keys="12")", R"(<multiple_params param="10" title="FirstNote"/>)"),
         "Zone: KeyboardSelector require both FirstNote and LastNote parameters, or none of them.("
         "juceveloranlib/src/widgets/KeyboardSelector:1020)"},
        {Selector(R"(nb-keys="12")", R"(<multiple_params param="-1" title="FirstNote"/>
                     <multiple_params param="11" title="LastNote"/>)"),
         "Zone: KeyboardSelector require both FirstNote and LastNote parameters, or none of them.("
         "juceveloranlib/src/widgets/KeyboardSelector:1020)"},
        {Selector(R"(nb-keys="12" is-real-kbd="1")", kZoneParams), "Zone: Can't be real kbd if no note linked"},
        {Selector(R"(nb-keys="12")", std::string(kZoneParams) + R"(<multiple_params param="13" title="LowFading"/>)"),
         "Zone: You need to provide both 2 fading parameters or none"},
        {Selector(R"(nb-keys="12")",
                  R"(<multiple_params param="20" title="NotePressed"/><multiple_params param="10" title="FirstNote"/>
                     <multiple_params param="11" title="LastNote"/>)"),
         "Zone: NotePressed must be the last parameter."},
    };
    for (const Case& c : cases)
    {
        Rebuild();
        EXPECT_FALSE(Build(c.xml)) << c.xml;
        EXPECT_NE(mBuilder->GetLastError().find(c.error), std::string::npos)
            << mBuilder->GetLastError() << "\n expected: " << c.error;
    }
}

TEST_F(KeyboardSelectors, TheZoneFollowsItsParametersAndKeepsItsOrder)
{
    ASSERT_TRUE(Build(Selector(R"(first-key="36" nb-keys="49")", kAllParams))) << mBuilder->GetLastError();
    KeyboardSelector* zone = Zone();
    ASSERT_NE(zone, nullptr);
    // The zone reads its parameters when it is built; nothing has been set by the host yet.
    EXPECT_EQ(Inside(*zone).GetFirst(), 48);
    EXPECT_EQ(Inside(*zone).GetLast(), 60);
    EXPECT_EQ(Inside(*zone).GetRoot(), 55);
    // The getters give the notes where the fades end: 48 + 2 = 50 and 60 - 3 = 57.
    EXPECT_EQ(Inside(*zone).GetLowFade(), 50);
    EXPECT_EQ(Inside(*zone).GetHighFade(), 57);
    generator.HostSets(11, 1.0f);
    EXPECT_EQ(Inside(*zone).GetLast(), 127) << "1.0 reads as note 127";
    // The first note above the last pushes the last to it.
    generator.HostSets(11, NoteValue(60));
    generator.HostSets(10, NoteValue(70));
    EXPECT_EQ(Inside(*zone).GetFirst(), 70);
    // The last note was 60, below the new first. It follows to 70, and its parameter is written as
    // well, so that the instrument and the picture agree.
    EXPECT_EQ(Inside(*zone).GetLast(), 70);
    EXPECT_FLOAT_EQ(generator.mParams[11].mValue, NoteValue(70));
    // Fades wider than the zone meet and stay inside it.
    generator.HostSets(13, NoteValue(100));
    // The zone is now the single note 70, and the three checks together leave both fades no other
    // place than 70.
    EXPECT_LE(Inside(*zone).GetLowFade(), Inside(*zone).GetHighFade());
    EXPECT_GE(Inside(*zone).GetLowFade(), Inside(*zone).GetFirst());
    EXPECT_LE(Inside(*zone).GetHighFade(), Inside(*zone).GetLast());
    // A zone set by a call goes the other way as well: both parameters get the new notes.
    zone->SetActiveZone(30, 40);
    EXPECT_EQ(Inside(*zone).GetFirst(), 30);
    EXPECT_EQ(Inside(*zone).GetLast(), 40);
    EXPECT_FLOAT_EQ(generator.mParams[10].mValue, NoteValue(30));
    EXPECT_FLOAT_EQ(generator.mParams[11].mValue, NoteValue(40));
    // Unbound, an out-of-range note empties the zone.
    Rebuild();
    ASSERT_TRUE(Build(Selector(R"(first-key="36" nb-keys="49")", ""))) << mBuilder->GetLastError();
    // Without parameters there is nothing to hold the value in range. -1 is no note, and the zone
    // becomes first 127 and last 0, a first above the last, which no note can lie inside.
    Zone()->SetActiveZone(-1, -1);
    EXPECT_EQ(Inside(*Zone()).GetFirst(), 127);
    EXPECT_EQ(Inside(*Zone()).GetLast(), 0);
}

TEST_F(KeyboardSelectors, DragsMoveTheZonesEdgesAndTheWholeZone)
{
    ASSERT_TRUE(Build(Selector(R"(first-key="36" nb-keys="49")", kZoneParams))) << mBuilder->GetLastError();
    KeyboardSelector* zone = Zone();
    ASSERT_NE(zone, nullptr);
    Show();
    std::vector<std::pair<int, int>> dragged;
    // The slot refers to the local list. The keyboard it is connected to goes at Rebuild(), before
    // the list does.
    zone->mActiveZoneDragged.connect([&](int first, int last) { dragged.emplace_back(first, last); });
    // Left of the zone: its first note follows the mouse.
    Gesture(*zone, {At(*zone, 43), At(*zone, 45), At(*zone, 41)});
    // The press at 43 is left of the zone 48 to 60 and takes hold of its first note, which then
    // goes with the mouse to 45 and back to 41.
    EXPECT_FLOAT_EQ(generator.mParams[10].mValue, NoteValue(41));
    EXPECT_EQ(Inside(*zone).GetFirst(), 41);
    // The signal ends with the same empty pair as an empty zone, so the last real position is the
    // entry before it.
    EXPECT_EQ(dragged.back(), std::make_pair(127, 0)) << "the release ends the drag";
    ASSERT_GE(dragged.size(), 3u);
    EXPECT_EQ(dragged[dragged.size() - 2], std::make_pair(41, 60));
    // In the middle of a wide zone: the whole zone moves, keeping its width, and stops at 127.
    generator.HostSets(10, NoteValue(48));
    // The zone is now 25 notes wide with its middle at 60, where the press takes hold of all of
    // it. From 60 to 65 is 5 notes, so 48 and 72 become 53 and 77.
    generator.HostSets(11, NoteValue(72));
    Gesture(*zone, {At(*zone, 60), At(*zone, 65)});
    EXPECT_EQ(Inside(*zone).GetFirst(), 53);
    EXPECT_EQ(Inside(*zone).GetLast(), 77);
    Rebuild();
    ASSERT_TRUE(Build(Selector(R"(first-key="0" nb-keys="128")", kZoneParams))) << mBuilder->GetLastError();
    zone = Zone();
    ASSERT_NE(zone, nullptr);
    Show();
    // The old zone ended at 77, so this first pushes the last note up to 100, and the next line
    // then sets it to 120.
    generator.HostSets(10, NoteValue(100));
    generator.HostSets(11, NoteValue(120));
    Gesture(*zone, {At(*zone, 110), At(*zone, 120)});
    // The mouse moves 10 notes, which would take the zone to 110 to 130. It stops with its last
    // note at 127, and the first stays 20 below it at 107 instead of being squeezed.
    EXPECT_EQ(Inside(*zone).GetLast(), 127);
    EXPECT_EQ(Inside(*zone).GetFirst(), 107) << "the width kept";
}

TEST_F(KeyboardSelectors, APlayableKeyboardPressesOneNoteAtATime)
{
    ASSERT_TRUE(Build(Selector(R"(first-key="21" nb-keys="88" is-real-kbd="1")",
                               R"(<multiple_params param="20" title="NotePressed"/>)")))
        << mBuilder->GetLastError();
    KeyboardSelector* zone = Zone();
    ASSERT_NE(zone, nullptr);
    Show();
    generator.mCalls.clear();
    // GetNoteAt() gets no height, so the x must lie where a single key is meant; At() picks such a
    // point for white and black keys alike.
    for (const int note : {59, 60, 61, 62, 63})
        EXPECT_EQ(zone->GetNoteAt(static_cast<float>(At(*zone, note).x)), note)
            << Inside(*zone).GetKeyBounds(note).toString();
    // The third point is to the right of the keyboard: the held note ends there and no other
    // begins.
    Gesture(*zone, {At(*zone, 60), At(*zone, 62), {500, 70}});
    std::vector<std::string> writes;
    for (const std::string& call : generator.mCalls)
        if (call.rfind("value", 0) == 0)
            writes.push_back(call);
    // Note n is parameter 20 + n - 21.
    EXPECT_EQ(writes, (std::vector<std::string>{"value 59 1", "value 59 0", "value 61 1", "value 61 0"}));
    // Parameter 63. The host sets it, and the key shows it although the mouse did not press it.
    generator.HostSets(20 + 64 - 21, 1.0f);
    EXPECT_TRUE(zone->IsNotePressed(64)) << "a note held elsewhere shows";
}

TEST_F(KeyboardSelectors, ThePicture)
{
    ASSERT_TRUE(Build(Selector(R"(first-key="36" nb-keys="49" root-active="FFE0A030" root-inactive="FF55C1FF"
        fading-color="8055C1FF" fading-bar-color="FF55C1FF" c-border-color="FF55C1FF")",
                               kAllParams) +
                      R"(<keyboardselector title="Played" x="10" y="100" w="364" h="50" white-inactive="FFE8ECF1"
        white-active="FFE8ECF1" black-inactive="FF2A3038" black-active="FF2A3038" first-key="48" nb-keys="25"
        is-real-kbd="1" fill-black-notes="0" black-pressed-active="FFE0A030" white-pressed-active="FFE0A030">
        <multiple_params param="10" title="FirstNote"/><multiple_params param="11" title="LastNote"/>
        <multiple_params param="80" title="NotePressed"/></keyboardselector>)"))
        << mBuilder->GetLastError();
    // Put to 0 without notice, so that HostSets(10, ...) below is a real change back to note 48.
    generator.mParams[10].mValue = 0.0f;
    // The second keyboard starts at note 48 with parameter 80, so these are notes 52, a white E,
    // and 61, a black C sharp: one for each of the two pressed colours.
    generator.HostSets(80 + 4, 1.0f);
    generator.HostSets(80 + 13, 1.0f);
    generator.HostSets(10, NoteValue(48));
    mRoot.setSize(384, 160);
    mRoot.mBackgroundColour = juce::Colour(0xFF23262Bu);
    mRoot.ResizeDrawables();
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "keyboardselector"));
}

// ---- Bitmap keyboard ----------------------------------------------------------------------------------

namespace
{
using JVL::Keyboard;
using JVL::KeyboardKey;


// img-path is a folder below the resources folder, and the keys' numbers in its picture names are
// the MIDI notes counted from midi-first. param is the parameter of the first key, 100 + 60.
const char* const kBitmap = R"(<keyboard title="Piano" x="10" y="10" w="140" h="100" param="160" img-path="piano"
  midi-first="60" nb-keys="12"/>)";
} // namespace

struct BitmapKeyboards : Keyboards
{
    // The base fixture's constructor has run by now, so mFolder is already set.
    BitmapKeyboards() { WriteOctave(mFolder + "piano"); }
    Keyboard* Piano() { return Find<Keyboard>("Piano"); }
    // The note must have a key; the pointer is used without a check.
    KeyboardKey& Key(Keyboard& piano, std::uint32_t note) { return *piano.GetKey(note); }
    // A point of a note's key, in the keyboard, at a share of its height.
    juce::Point<int> At(Keyboard& piano, std::uint32_t note, float height)
    {
        const juce::Rectangle<int> key = Key(piano, note).getBounds();
        // Three pixels in from the left is free for C and F. D starts at 20 and C sharp covers 14
        // to 26 down to row 60, so x 23 reaches D only below that. This is why the tests press D
        // at 0.8 of the height.
        const int x = JVL::IsWhiteNote(note) ? key.getX() + 3 : key.getCentreX();
        return {x, static_cast<int>(height * static_cast<float>(key.getHeight()))};
    }
};

TEST_F(BitmapKeyboards, TheKeysArePlacedFromTheirPicturesNames)
{
    ASSERT_TRUE(Build(kBitmap)) << mBuilder->GetLastError();
    Keyboard* piano = Piano();
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(Inside(*piano).GetKeys().size(), 12u);
    EXPECT_FALSE(Inside(*piano).IsSplit());
    // The positions in the pictures' names start at 100, and this much is taken off each of them:
    // C sharp's 114 becomes 14, and B's 220 becomes 120.
    EXPECT_EQ(Inside(*piano).GetXOffset(), 100) << "the first key's left edge";
    EXPECT_EQ(Key(*piano, 60).getBounds(), juce::Rectangle<int>(0, 0, 20, 100));
    EXPECT_EQ(Key(*piano, 61).getBounds(), juce::Rectangle<int>(14, 0, 12, 100));
    EXPECT_EQ(Key(*piano, 71).getBounds(), juce::Rectangle<int>(120, 0, 20, 100));
    // Black keys lie over their white neighbours, which show under their transparent part.
    EXPECT_EQ(piano->getComponentAt(20, 30), &Key(*piano, 61));
    // The same x as the line above. Row 80 is in the transparent part of C sharp's picture, below
    // its 60 opaque rows, so the hit goes through to D.
    EXPECT_EQ(piano->getComponentAt(20, 80), &Key(*piano, 62));
    EXPECT_EQ(Key(*piano, 60).mResizeMode, UI::SmartComponent::kResizeModeScale) << "keys scale with the GUI";
}

TEST_F(BitmapKeyboards, APressPlaysTheKeyWithTheVelocityOfItsHeightAndLightsIt)
{
    ASSERT_TRUE(Build(kBitmap)) << mBuilder->GetLastError();
    Keyboard* piano = Piano();
    ASSERT_NE(piano, nullptr);
    Show();
    struct Case
    {
        std::uint32_t note;
        float height;
        std::string on;
    };
    // Note n is parameter 100 + n (160 for 60).
    const Case cases[] = {
        {60, 0.0f, "note 60 0.00787402"}, // the top edge: velocity 1
        {60, 0.5f, "note 60 0.496063"},   // half way: 63
        {61, 0.25f, "note 61 0.496063"},  // black: twice the ratio, 2 x 0.25 x 127 = 63.5 -> 63
        {61, 0.55f, "note 61 1"},         // black keys reach 127 at half their height
    };
    // Press and release are sent one at a time, since the key's state has to be seen in between.
    for (const Case& c : cases)
    {
        Writes();
        const juce::Point<int> at = At(*piano, c.note, c.height);
        const juce::ModifierKeys down(juce::ModifierKeys::leftButtonModifier);
        Send(*piano, at, {});
        Send(*piano, at, down);
        EXPECT_EQ(Writes(), std::vector<std::string>{c.on}) << c.note << " at " << c.height;
        EXPECT_TRUE(Key(*piano, c.note).GetToggleState()) << "the key shows down while its parameter is up";
        Send(*piano, at, {});
        juce::ModifierKeys::currentModifiers = {};
        // The release comes from the same point as the press; the key goes up because its
        // parameter is 0 again.
        EXPECT_EQ(Writes(), std::vector<std::string>{c.on.substr(0, c.on.rfind(' ')) + " 0"});
        EXPECT_FALSE(Key(*piano, c.note).GetToggleState());
    }
    // The host's notes light the keys; the keyboard sends nothing back.
    generator.HostSets(100 + 64, 0.5f);
    // Half a value is enough to show the key down: what is above 0 counts as pressed, whatever the
    // velocity.
    EXPECT_TRUE(Key(*piano, 64).GetToggleState());
    generator.HostSets(100 + 64, 0.0f);
    EXPECT_FALSE(Key(*piano, 64).GetToggleState());
    EXPECT_TRUE(Writes().empty());
}

TEST_F(BitmapKeyboards, ADragGlidesFromKeyToKeyWithTheFirstKeysHeight)
{
    ASSERT_TRUE(Build(kBitmap)) << mBuilder->GetLastError();
    Keyboard* piano = Piano();
    ASSERT_NE(piano, nullptr);
    Show();
    Writes();
    Gesture(*piano, {At(*piano, 60, 0.5f), At(*piano, 62, 0.8f), At(*piano, 60, 0.8f), {500, 80}});
    // Notes entered at row 80 get 80 * 127 / 100 = 101.6, velocity 101, value 0.795276. The way
    // off the keyboard at x 500 adds a release and no press.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"note 60 0.496063", "note 60 0", "note 62 0.795276", "note 62 0",
                                                  "note 60 0.795276", "note 60 0"}));
}

TEST_F(BitmapKeyboards, AKeyboardThatGoesWhileAKeyIsHeldReleasesIt)
{
    ASSERT_TRUE(Build(kBitmap)) << mBuilder->GetLastError();
    Keyboard* piano = Piano();
    ASSERT_NE(piano, nullptr);
    Show();
    Writes();
    // Held by hand, without the release that Gesture() would send, so that the keyboard goes while
    // E is down.
    Send(*piano, At(*piano, 64, 0.8f), {});
    Send(*piano, At(*piano, 64, 0.8f), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    juce::ModifierKeys::currentModifiers = {};
    mRoot.ClearSmartChildren();
    // The 0 can come only from the keyboard being destroyed, since no mouse event follows the
    // press.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"note 64 0.795276", "note 64 0"}));
}

TEST_F(BitmapKeyboards, BadFoldersAndAttributesGiveClearErrors)
{
    struct Case
    {
        std::string xml;
        std::string extraFile; // written into the folder first
        std::string error;
    };
    const std::string element = R"(<keyboard title="Piano" x="0" y="0" w="140" h="100" param="160" img-path="piano" )";
    // The folder holds notes 60 to 71. Asking for 59 and 60 finds only one of them, and 13 keys
    // find 12. A name that begins as a key picture but has its parts out of order is refused,
    // while a file with another kind of name, or a picture for note 100, outside the asked range,
    // is passed over. The extra picture for note 62 has a correct name but does not decode.
    const Case cases[] = {
        {element + R"(midi-first="60" nb-keys="13"/>)", "",
         "Piano: Nb keys in xml (13) is different of nb resources files (12)"},
        {element + R"(midi-first="59" nb-keys="2"/>)", "",
         "Piano: Nb keys in xml (2) is different of nb resources files (1)"},
        {element + R"(midi-first="60" nb-keys="12"/>)", "key_up_60_120_150_bounds.png",
         "Piano: Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND"},
        {element + R"(midi-first="60" nb-keys="12"/>)", "readme_v1.png", ""},
        {element + R"(midi-first="60" nb-keys="12"/>)", "key_up_100_bounds_0_10.png", ""},
        {element + R"(nb-keys="12"/>)", "", " : Attribute (midi-first) required not defined("},
        {R"(<keyboard title="Piano" x="0" y="0" w="140" h="100" param="160" img-path="nowhere" midi-first="60"
           nb-keys="12"/>)",
         "", "Piano: no keyboard folder nowhere (with its info.txt) in the resources"},
        {element + R"(midi-first="60" nb-keys="12"/>)", "key_down_62_bounds_999_1000.png",
         "Piano: key 62 needs readable"},
    };
    for (const Case& c : cases)
    {
        Rebuild();
        // Removes the extra file of the case before; otherwise each case would also meet the
        // earlier ones' errors.
        std::filesystem::remove_all(mFolder + "piano");
        WriteOctave(mFolder + "piano");
        if (!c.extraFile.empty())
            std::ofstream(mFolder + "piano/" + c.extraFile) << "not a picture";
        const bool built = Build(c.xml);
        if (c.error.empty())
        {
            EXPECT_TRUE(built) << c.extraFile << ": " << mBuilder->GetLastError();
            continue;
        }
        EXPECT_FALSE(built) << c.xml;
        EXPECT_NE(mBuilder->GetLastError().find(c.error), std::string::npos)
            << mBuilder->GetLastError() << "\n expected: " << c.error;
    }
    // A stepped parameter would make the top of the keys play nothing.
    Rebuild();
    std::filesystem::remove_all(mFolder + "piano");
    WriteOctave(mFolder + "piano");
    // A parameter with two steps knows only 0 and 1, so a soft press near the top of a key, with a
    // value below 0.5, would end up as 0. It is the key for note 65 that refuses it.
    generator.mParams[100 + 65] = MakeParam("Stepped", 0.0f, 0.0f, 2);
    EXPECT_FALSE(Build(kBitmap));
    EXPECT_NE(mBuilder->GetLastError().find(
                  "Do not use a discrete parameter for Keyboard keys - it makes the top part "
                  "of the keys inactive due to a velocity < 0.5(Veloran::JuceVeloranLib::KeyboardKey::KeyboardKey:"),
              std::string::npos)
        << mBuilder->GetLastError();
    // The message gives the rule and the constructor that raised it, without the name of the key's
    // component.
    EXPECT_EQ(mBuilder->GetLastError().find("Piano_65"), std::string::npos) << mBuilder->GetLastError();
}

TEST_F(BitmapKeyboards, ThePicture)
{
    // The root is built at the size of the picture, so nothing is scaled in the comparison.
    ASSERT_TRUE(Build(kBitmap, 160, 120)) << mBuilder->GetLastError();
    generator.HostSets(100 + 62, 1.0f);
    generator.HostSets(100 + 66, 1.0f);
    mRoot.setSize(160, 120);
    mRoot.mBackgroundColour = juce::Colour(0xFF23262Bu);
    mRoot.ResizeDrawables();
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "keyboard"));
}

// ---- Eight-positions keyboard -----------------------------------------------------------------------

namespace
{
using JVL::EightPositionsKeyboard;
using JVL::EightPositionsKeyboardKey;


// Three keys are the smallest set with a black key between two white ones. Each has a folder of
// its own, whose pictures carry the position's number and the key's x.
const char* const kEight = R"(<eight-positions-keyboard title="Eight" x="10" y="10" w="40" h="100" param="160"
  img-path="eight" midi-first="60" nb-keys="3"/>)";
} // namespace

struct EightPositionsKeyboards : Keyboards
{
    EightPositionsKeyboards() { WriteEightPositions(mFolder + "eight"); }
    EightPositionsKeyboard* Eight() { return Find<EightPositionsKeyboard>("Eight"); }
    // Looks the keyboard up again on each call, so it stays right after a Rebuild(); it does need
    // both the keyboard and the key to exist.
    EightPositionsKeyboardKey& Key(std::uint32_t note) { return *Eight()->GetUpperKey(note); }
    std::string Picture(std::uint32_t note)
    {
        const EightPositionsKeyboardKey& key = Key(note);
        // Compares by file name, which says both the position and the x, without the scratch
        // folder in front of it.
        return fs::path(key.GetKeyPositionImagePath(static_cast<std::size_t>(key.mPosition))).filename().string();
    }
};

TEST_F(EightPositionsKeyboards, EachKeyShowsThePictureOfItsAndItsNeighboursPositions)
{
    ASSERT_TRUE(Build(kEight)) << mBuilder->GetLastError();
    EightPositionsKeyboard* eight = Eight();
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(Inside(*eight).GetKeys().size(), 3u);
    // The rightmost key, D, starts at 20 and is 20 wide.
    EXPECT_EQ(Inside(*eight).GetTotalWidth(), 40);
    EXPECT_EQ(Picture(60), "pos_1_x_0.png");
    struct Case
    {
        std::uint32_t note;
        float value;
        std::string picture60;
        std::string picture62;
    };
    const Case cases[] = {
        {60, 1.0f, "pos_2_x_0.png", "pos_5_x_20.png"}, // C down: D's lower neighbour is down
        {61, 0.5f, "pos_2_x_0.png", "pos_7_x_20.png"}, // and C sharp: its black neighbour too
        {62, 0.5f, "pos_2_x_0.png", "pos_8_x_20.png"}, // and D itself
        {60, 0.0f, "pos_1_x_0.png", "pos_4_x_20.png"}, {61, 0.0f, "pos_1_x_0.png", "pos_2_x_20.png"},
        {62, 0.0f, "pos_1_x_0.png", "pos_1_x_20.png"},
    };
    // The cases build on each other: a note stays down until a later case releases it. The results
    // fit number = 1 + 1 if D is down + 2 if C sharp is down + 4 if C is down: C and C sharp give
    // 7, all three 8, C sharp and D 4. C's own picture follows C alone and stays pos_1 while only
    // the other two are down.
    for (const Case& c : cases)
    {
        generator.HostSets(100 + c.note, c.value);
        EXPECT_EQ(Picture(60), c.picture60) << c.note << " = " << c.value;
        EXPECT_EQ(Picture(62), c.picture62) << c.note << " = " << c.value;
    }
    // Pressed or not, the key's state getter answers false.
    generator.HostSets(100 + 60, 1.0f);
    EXPECT_FALSE(static_cast<const UI::SmartComponent&>(Key(60)).GetState());
}

TEST_F(EightPositionsKeyboards, EveryLayoutTakesThePicturesAgainAndTheKeysHitTestThemselves)
{
    ASSERT_TRUE(Build(kEight)) << mBuilder->GetLastError();
    EightPositionsKeyboard* eight = Eight();
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(eight->mResizeMode, UI::SmartComponent::kResizeModeResizing) << "once its keys are made";
    EXPECT_TRUE(Key(60).mIgnoreAlphaHitTest);
    EXPECT_EQ(Key(60).mResizeMode, UI::SmartComponent::kResizeModeResizing);
    {
        // The log is kept in a block of its own, so that it gathers the lines of this one hit test
        // and nothing from the layout below.
        ChannelLog log("gui_event");
        EXPECT_TRUE(Key(60).hitTest(5, 50));
        ASSERT_EQ(log.mLines.size(), 1u);
        EXPECT_EQ(log.mLines[0].message, "Down  on component Eight_60_Upper");
    }
    // A picture that the key holds from another size goes at the next layout,
    // also when its position stays.
    for (std::uint32_t note : {60u, 61u, 62u})
        Key(note).mImage = juce::Image(juce::Image::ARGB, 3, 3, true);
    // Twice the pictures' size, with no parameter changed, so no key has a change of position to
    // make it load a picture.
    eight->setSize(80, 200);
    for (std::uint32_t note : {60u, 61u, 62u})
    {
        EXPECT_EQ(Key(note).mImage.getHeight(), 100) << note;
    }
}

TEST_F(EightPositionsKeyboards, APressPlaysWithTheVelocityOfTheOpaquePartOfABlackKey)
{
    ASSERT_TRUE(Build(kEight)) << mBuilder->GetLastError();
    EightPositionsKeyboard* eight = Eight();
    ASSERT_NE(eight, nullptr);
    Show();
    Writes();
    // 40 % down the black key: 0.4 / 0.8 of its playing height.
    Gesture(*eight, {{18, 40}});
    EXPECT_FLOAT_EQ(Inside(*eight).GetBlackScale(), 0.8f) << "measured at the first press on a black key";
    // The picture's opaque part ends at row 80 of 100, and the velocity is taken over it: 40 * 127
    // / 80 = 63.5, velocity 63. Over the whole picture it would be 50.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"note 61 0.496063", "note 61 0"}));
    Gesture(*eight, {{5, 50}});
    // White keys use their full height, so the black scale measured just before must not touch
    // them: 50 of 100 gives 63 again.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"note 60 0.496063", "note 60 0"}));
    // A drag to the right switches as soon as the next key is under the mouse.
    Gesture(*eight, {{5, 90}, {30, 90}});
    // x 30 is inside D, which starts at 20, and to the right of C sharp, which ends at 26. Row 90
    // gives 114.3, velocity 114, value 0.897638, on both keys.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"note 60 0.897638", "note 60 0", "note 62 0.897638", "note 62 0"}));
}

// The keys are drawn scaled, so a press lands between a key's pixels: its
// velocity takes the event's position rounded, as the toolkit's event x and
// y are, not cut down.
TEST_F(EightPositionsKeyboards, APressBetweenTwoPixelsOfAKeyTakesTheRoundedPosition)
{
    ASSERT_TRUE(Build(kEight)) << mBuilder->GetLastError();
    EightPositionsKeyboard* eight = Eight();
    ASSERT_NE(eight, nullptr);
    Show();
    // Half as wide again: the keys are drawn one and a half times their size.
    eight->setSize(60, 150);
    Writes();
    const EightPositionsKeyboardKey& key = Key(60);
    // Looks for a row where rounding and cutting give different velocities, as most rows cannot
    // tell them apart. With a key 100 high in its own pixels, y 4 is 2.67 there: rounded it is 3
    // and gives velocity 3, cut it is 2 and gives velocity 2.
    for (int y = 1; y < 150; ++y)
    {
        const float local = key.getLocalPoint(eight, juce::Point<float>(5.0f, static_cast<float>(y))).y;
        const int rounded = JVL::VelocityFromPosition(juce::roundToInt(local), key.getHeight());
        if (rounded == JVL::VelocityFromPosition(static_cast<int>(local), key.getHeight()))
            continue;
        Gesture(*eight, {{5, y}});
        EXPECT_EQ(Writes(), (std::vector<std::string>{"note 60 " + std::to_string(JVL::KeyValueOfVelocity(rounded)),
                                                      "note 60 0"}))
            << "at " << local << " of the key";
        // One such row is enough to tell the two apart.
        return;
    }
    // Reached only if no row could tell the two apart. The test must fail then, because it would
    // have checked nothing.
    FAIL() << "no press fell between two pixels of the key";
}

TEST_F(EightPositionsKeyboards, NotesWithoutAKeyAreLoggedWithTheirPlace)
{
    ASSERT_TRUE(Build(kEight)) << mBuilder->GetLastError();
    EightPositionsKeyboard* eight = Eight();
    ASSERT_NE(eight, nullptr);
    // Each case is a call for which the keyboard has no key: a release with no note held, and a
    // press of note 20 on a keyboard of 60 to 62. The first message shows 4294967295, the largest
    // 32-bit number, in place of a key, and not the 99 passed in.
    const struct
    {
        std::function<void()> mCall;
        std::string mOperation;
        std::string mDetails;
    } cases[] = {
        {[eight] { eight->NoteOffMouse(99); }, "EightPositionsKeyboard::NoteOffMouse", "[LOG] ## key = 4294967295"},
        {[eight] { eight->NoteOnMouse(20, 64, 20); }, "EightPositionsKeyboard::NoteOnMouse",
         "[LOG] ## inKeyNum = 20\n[LOG] ## inParentKey = 20"},
    };
    for (const auto& c : cases)
    {
        // A new log for each case, so that exactly one line can be demanded.
        ChannelLog log("midi");
        c.mCall();
        ASSERT_EQ(log.mLines.size(), 1u) << c.mOperation;
        const std::string& message = log.mLines[0].message;
        // The message starts with the source file and its line. The line number is left out of the
        // comparison, so the code can move; the operation and the details must match.
        EXPECT_EQ(message.rfind("MouseHeldNotes.cpp:", 0), 0u) << message;
        EXPECT_NE(message.find(" [ " + c.mOperation + " ] Midi Note sent not enabled on EightPositionsKeyboard\n" +
                               c.mDetails),
                  std::string::npos)
            << message;
    }
    EXPECT_TRUE(Writes().empty()) << "nothing is sent";
}

TEST_F(EightPositionsKeyboards, TheBlackKeyHeightSetsTheBlackScale)
{
    ASSERT_TRUE(Build(R"(<eight-positions-keyboard title="Eight" x="10" y="10" w="40" h="200" param="160"
      img-path="eight" midi-first="60" nb-keys="3" black-key-height="120"/>)"))
        << mBuilder->GetLastError();
    // 120 of the height of 200. The attribute sets the scale by itself: no key has been pressed,
    // and the 0.8 that the picture would give is not used.
    EXPECT_FLOAT_EQ(Inside(*Eight()).GetBlackScale(), 0.6f);
}

TEST_F(EightPositionsKeyboards, ADiscreteParameterIsRefusedByTheKeysOwnConstructor)
{
    // Replaces the parameter of C sharp before the build, since the key checks it in its
    // constructor.
    generator.mParams[100 + 61] = MakeParam("Stepped", 0.0f, 0.0f, 2);
    EXPECT_FALSE(Build(kEight));
    EXPECT_NE(mBuilder->GetLastError().find(
                  "Do not use a discrete parameter for EightPositionsKeyboard keys - it makes the top part of "
                  "the keys inactive due to a velocity < 0.5(Veloran::JuceVeloranLib::EightPositionsKeyboardKey::"
                  "EightPositionsKeyboardKey:"),
              std::string::npos)
        << mBuilder->GetLastError();
    // As with the bitmap keyboard, the text names the rule and the constructor, but not the key's
    // component.
    EXPECT_EQ(mBuilder->GetLastError().find("Eight_61"), std::string::npos) << mBuilder->GetLastError();
}

TEST_F(EightPositionsKeyboards, BadFoldersGiveClearErrors)
{
    struct Case
    {
        std::string extra; // a folder or a picture made in the keyboard's folder
        std::string error;
    };
    // A subfolder named "images" makes the count of key pictures 0, although the three key folders
    // are there. A picture must be called pos_N_x_X with N from 1 to 8, so both the "y" and the 9
    // are refused. The last case is a key folder without a note number.
    const Case cases[] = {
        {"images/", "Eight: Nb keys in xml (3) is different of nb resources files (0)"},
        {"key_62/pos_1_y_0.png", "Eight: EightPositionsKeyboard bitmap name not well formed"},
        {"key_62/pos_9_x_0.png", "Eight: EightPositionsKeyboard bitmap name not well formed"},
        {"key/", "Eight: the key folder"},
    };
    for (const Case& c : cases)
    {
        Rebuild();
        // Takes away what the case before added; its error would otherwise come up again here.
        std::filesystem::remove_all(mFolder + "eight");
        WriteEightPositions(mFolder + "eight");
        // A trailing slash in the table means a folder; anything else is written as a small
        // picture that does load, so that only its name can be at fault.
        if (c.extra.back() == '/')
            std::filesystem::create_directories(mFolder + "eight/" + c.extra);
        else
            WritePicture(mFolder + "eight/" + c.extra, 4, 4, 4, juce::Colours::red);
        EXPECT_FALSE(Build(kEight)) << c.extra;
        EXPECT_NE(mBuilder->GetLastError().find(c.error), std::string::npos)
            << mBuilder->GetLastError() << "\n expected: " << c.error;
        // Errors about a single picture must say which one, since a keyboard can have up to eight
        // for each key.
        if (c.extra.find(".png") != std::string::npos)
        {
            EXPECT_NE(mBuilder->GetLastError().find(mFolder + "eight/" + c.extra), std::string::npos)
                << "names the picture's path";
        }
    }
}

TEST_F(EightPositionsKeyboards, ThePicture)
{
    // Twice the pictures' size in both directions, so the comparison also covers the scaled
    // drawing.
    ASSERT_TRUE(Build(R"(<eight-positions-keyboard title="Eight" x="10" y="10" w="80" h="200" param="160"
      img-path="eight" midi-first="60" nb-keys="3"/>)",
                      100, 220))
        << mBuilder->GetLastError();
    // C sharp down also changes the picture of its neighbour D, so the comparison shows both
    // effects.
    generator.HostSets(100 + 61, 1.0f);
    mRoot.setSize(100, 220);
    mRoot.mBackgroundColour = juce::Colour(0xFF23262Bu);
    mRoot.ResizeDrawables();
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "eight_positions_keyboard"));
}
