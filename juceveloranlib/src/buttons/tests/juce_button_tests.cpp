// Buttons as a user meets them: clicks through the window on toggles,
// momentary, trigger-on-press and radio buttons, the bound and stepping forms
// over an in-memory instrument, their GUI XML and pictures of their states.

#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/ComboboxCustom.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/buttons/tests/Inside.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"

#include <map>

using namespace ButtonsTest;
using Veloran::Inside;
using Veloran::JuceVeloranLib::Button;
using Veloran::JuceVeloranLib::ButtonControlled;
using Veloran::JuceVeloranLib::CircularButton;
using Veloran::JuceVeloranLib::CopyBlockComponent;

namespace
{
// Drives real button objects over an in-memory parameter store and checks the state, the recorded
// parameter calls, the listener events and the pixels that follow. Each test, plain or
// parameterised, runs on this fixture: Make builds a button from a line of GUI XML through the
// factory rows, Plain builds one without XML, and screen puts it in a window and sends it mouse
// events. Bound buttons reach the generator through the context, so a click shows up in Value and
// in Calls. A test sets a parameter's starting value before it builds the button, and empties
// Calls just before the action it wants to measure.
struct ButtonFixture : testing::Test
{
    ButtonFixture()
    {
        // The context must point at the generator before a bound button is made, as it is the
        // context that Make hands to the factory.
        context.mControllerGenerator = &generator;
        // The ids are the ones the XML names in param. Parameter 1 has two items, 2 has five, 4
        // has four, and 3 has no item count and so stands for the continuous kind. A stored value
        // is normalised: item i of n is i / (n - 1), so item 2 of parameter 2 is 2 / 4 = 0.5.
        generator.mParams[1] = MakeParam("power", 0.0f, 0.0f, 2);
        generator.mParams[1].mItemTexts = {"Off", "On"};
        generator.mParams[2] = MakeParam("mode", 0.0f, 0.0f, 5);
        generator.mParams[2].mItemTexts = {"A", "B", "C", "D", "E"};
        generator.mParams[3] = MakeParam("level", 0.3f, 0.0f);
        generator.mParams[4] = MakeParam("four", 0.0f, 0.0f, 4);
        generator.mParams[4].mItemTexts = {"0", "1", "2", "3"};
    }
    // Runs before the members are destroyed, so the window is closed while the generator and the
    // context still exist.
    ~ButtonFixture() override { screen.Close(); }

    // Looks for the row whose element name matches, lets it create the component with the fixed
    // name "b" and no parent, and hands it back as the wanted class. An unknown element, or a
    // component of another class, fails the test and gives null. An exception from the creation
    // passes through to the caller, which the tests of error texts depend on.
    template <class Kind = UI::SmartComponent>
    std::unique_ptr<Kind> Make(const std::string& element, const std::string& xml)
    {
        // The parsed document lives in the fixture, so it outlasts the creation of the button; the
        // next Make replaces it.
        mXml = std::make_unique<Xml>(xml);
        for (const auto& row : JVL::GetButtonFactoryRows())
            if (row.mElement == element)
            {
                std::unique_ptr<UI::SmartComponent> made = row.mCreate(mXml->Root, "b", nullptr, context);
                auto* kind = dynamic_cast<Kind*>(made.get());
                EXPECT_NE(kind, nullptr) << element;
                // Gives up the base-class pointer without deleting, since the same object goes
                // into the typed unique_ptr on the next line and must have a single owner.
                made.release();
                return std::unique_ptr<Kind>(kind);
            }
        ADD_FAILURE() << "no row " << element;
        return nullptr;
    }
    float Value(std::uint32_t id) { return generator.mParams[id].mValue; }
    // Takes the log by swapping it with an empty vector, so each call returns only what was
    // recorded since the one before. Called as a bare statement it throws away what building and
    // showing the button has logged.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        calls.swap(generator.mCalls);
        return calls;
    }

    // Declared ahead of the context, which keeps a pointer to it: members are destroyed in reverse
    // order, so the generator goes last.
    MemoryGenerator generator;
    GraphicsTest::Context context;
    std::unique_ptr<Xml> mXml;
    Screen screen;
};

// Builds a button without any XML, for tests of behaviour that needs no attributes. With toggle
// false the button is momentary; onPress moves the action from the release to the press.
std::unique_ptr<Button> Plain(bool toggle, bool onPress = false)
{
    auto button = std::make_unique<Button>("b", toggle);
    Button::ToggleAttributes attributes;
    attributes.mIsToggle = toggle;
    attributes.mTriggerOnMouseDown = onPress;
    button->SetToggleAttributes(attributes);
    button->mBackgroundColour = juce::Colour(0xFF404040u);
    // As the builder does once the common attributes are read.
    button->UpdateAfterChildrenLoading();
    return button;
}
} // namespace

// ---- States under the mouse ---------------------------------------------------------------------

struct ClickCase
{
    const char* what;
    bool toggle;
    bool onPress;
    // True releases at the middle of the 60 by 30 button, false at (200, 200), well outside it.
    bool releaseInside;
    // Read between press and release, which is what tells a button acting on press from one acting
    // on release.
    bool stateWhilePressed;
    bool stateAfter;
    int clicksHeard;
};

class ButtonClicks : public ButtonFixture, public testing::WithParamInterface<ClickCase>
{};

// Follows the button through press, drag and release. The state is read twice, and the clicks are
// counted once at the end, so a click sent at the press and again at the release would show as 2.
TEST_P(ButtonClicks, StateAtPressAndRelease)
{
    const ClickCase& c = GetParam();
    std::unique_ptr<Button> button = Plain(c.toggle, c.onPress);
    RecordingListener listener;
    button->AddListener(&listener);
    screen.Show(*button, 60, 30);
    screen.Press(*button, {30, 15});
    EXPECT_EQ(button->mToggleState, c.stateWhilePressed) << c.what;
    const juce::Point<int> release = c.releaseInside ? juce::Point<int>(30, 15) : juce::Point<int>(200, 200);
    // A move with the left button still held comes before the release, so that a release outside
    // follows a drag out of the button.
    screen.Send(*button, release, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    screen.Release(*button, release);
    EXPECT_EQ(button->mToggleState, c.stateAfter) << c.what;
    EXPECT_EQ(std::count(listener.mEvents.begin(), listener.mEvents.end(), "click b"), c.clicksHeard) << c.what;
    // The listener is declared after the button and so is destroyed first; taking it off keeps the
    // button from holding a pointer to a dead object.
    button->RemoveListener(&listener);
}

// A toggle acting on release can be abandoned by dragging out: no flip and no click. One acting on
// press has flipped and sent its click before the drag, so the place of release no longer matters.
// A momentary button is on only while held and falls back even when released outside, its one
// click already sent.
INSTANTIATE_TEST_SUITE_P(Buttons, ButtonClicks,
                         testing::Values(ClickCase{"toggle", true, false, true, false, true, 1},
                                         ClickCase{"toggle released outside", true, false, false, false, false, 0},
                                         ClickCase{"toggle on press", true, true, true, true, true, 1},
                                         ClickCase{"toggle on press released outside", true, true, false, true, true,
                                                   1},
                                         ClickCase{"momentary", false, true, true, true, false, 1},
                                         ClickCase{"momentary released outside", false, true, false, true, false, 1}));

// Compares the same release point for two kinds of input source. The events are built by hand and
// passed straight to the handlers, so the position, the press position and the source are exactly
// those written here.
TEST_F(ButtonFixture, ATouchReleasedOutsideStillToggles)
{
    std::unique_ptr<Button> button = Plain(true);
    screen.Show(*button, 60, 30);
    // The window's touch source, made by a first touch event.
    screen.Send(*button, {30, 15}, {}, true);
    // The desktop lists its input sources, and the touch one appears there only if the event above
    // caused it to be made. Without it the test is skipped, not failed.
    const juce::MouseInputSource* touch = nullptr;
    for (const juce::MouseInputSource& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isTouch())
            touch = &source;
    if (touch == nullptr)
        GTEST_SKIP() << "the toolkit makes no touch source on this platform";
    // Moves the mouse pointer away from the button, so that the pointer resting over it cannot
    // explain the toggle that follows.
    juce::Desktop::setMousePosition({600, 470});
    Pump(10);
    // Lies at (200, 200), outside the 60 by 30 button, with its press recorded at (30, 15) inside.
    // The same event serves as press and as release.
    const juce::MouseEvent lifted(*touch, {200.0f, 200.0f}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, button.get(),
                                  button.get(), juce::Time::getCurrentTime(), {30.0f, 15.0f},
                                  juce::Time::getCurrentTime(), 1, false);
    button->mouseDown(lifted);
    button->mouseUp(lifted);
    EXPECT_TRUE(button->mToggleState);
    // The same positions, but from the main mouse source. The button is on by now, so a flip would
    // turn it off and be seen.
    juce::MouseEvent released(juce::Desktop::getInstance().getMainMouseSource(), {200.0f, 200.0f}, {}, 0.0f, 0.0f, 0.0f,
                              0.0f, 0.0f, button.get(), button.get(), juce::Time::getCurrentTime(), {30.0f, 15.0f},
                              juce::Time::getCurrentTime(), 1, false);
    button->mouseUp(released);
    EXPECT_TRUE(button->mToggleState) << "a mouse released away from the button does not flip it";
}

// With right-click-only the left click leaves the state alone yet still reaches the listeners, so
// a click event is no proof that the state has changed. Asking for both restrictions at once is
// refused while the button is created.
TEST_F(ButtonFixture, RightAndLeftClickOnly)
{
    auto right = Make<Button>("button", R"(<button right-click-only="1"/>)");
    right->mBackgroundColour = juce::Colour(0xFF404040u);
    right->UpdateAfterChildrenLoading();
    RecordingListener listener;
    right->AddListener(&listener);
    screen.Show(*right, 60, 30);
    screen.Click(*right, {30, 15});
    EXPECT_FALSE(right->mToggleState) << "a left click does not act";
    EXPECT_EQ(std::count(listener.mEvents.begin(), listener.mEvents.end(), "click b"), 1) << "the base still hears it";
    screen.Click(*right, {30, 15}, true);
    EXPECT_TRUE(right->mToggleState);
    right->RemoveListener(&listener);
    EXPECT_EQ(AnyMessageOf([&] { Make<Button>("button", R"(<button right-click-only="1" left-click-only="1"/>)"); }),
              "Does not support both left-click-only and right-click-only used together.");
}

// Disabling stops both effects of a click: the state stays off and the listener gets no event.
TEST_F(ButtonFixture, ADisabledButtonHearsNothing)
{
    std::unique_ptr<Button> button = Plain(true);
    RecordingListener listener;
    button->AddListener(&listener);
    screen.Show(*button, 60, 30);
    button->setEnabled(false);
    screen.Click(*button, {30, 15});
    EXPECT_FALSE(button->mToggleState);
    EXPECT_EQ(std::count(listener.mEvents.begin(), listener.mEvents.end(), "click b"), 0);
    button->RemoveListener(&listener);
}

// Sets the same state twice to separate signals of a change from reports of the state. The second
// call adds nothing to ToggleStateChanged, its inverted twin or ToggleOn, but ToggleStatus fires
// again, giving {1, 1}.
TEST_F(ButtonFixture, SignalsOfAChangeAndOfTheSameState)
{
    std::unique_ptr<Button> button = Plain(true);
    auto changed = RecordInts(*button, "ToggleStateChanged");
    auto inverted = RecordInts(*button, "ToggleStateChangedInverted");
    auto status = RecordInts(*button, "ToggleStatus");
    int ons = 0;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(button->GetSignal("ToggleOn", entry));
    // The entry carries a pointer to the signal inside a boost::any, so the cast must name the
    // exact signal type; another signature makes any_cast throw.
    boost::any_cast<boost::signals2::signal<void()>*>(entry.mValue)->connect([&] { ++ons; });
    button->SetToggleState(true);
    button->SetToggleState(true);
    EXPECT_EQ(*changed, std::vector<int>{1});
    EXPECT_EQ(*inverted, std::vector<int>{0});
    EXPECT_EQ(*status, (std::vector<int>{1, 1})) << "every call reports the state";
    EXPECT_EQ(ons, 1);
    // Once the whole GUI is loaded the button reports its state once more, without a change, which
    // makes the third ToggleStatus.
    button->InitAfterAllGUILoaded(nullptr);
    EXPECT_EQ(status->size(), 3u);
}

// One call of a slot by name. Only one of argument and middle is used, depending on the slot's
// signature, and the slots without parameters use neither.
struct SlotCase
{
    const char* slot;
    int argument;
    double middle;
    bool from;
    bool to;
};

class ButtonSlots : public ButtonFixture, public testing::WithParamInterface<SlotCase>
{};

// Puts the button into the starting state directly, then changes it through the named slot alone.
TEST_P(ButtonSlots, DriveTheState)
{
    const SlotCase& c = GetParam();
    std::unique_ptr<Button> button = Plain(true);
    button->SetToggleState(c.from);
    const std::string slot = c.slot;
    // The template argument has to match the signature the slot was registered with, so the slots
    // are sorted here into those taking a double, an int or nothing.
    if (slot == "ChangeToggleStateBasedOnMiddle")
        CallSlot<void(double)>(*button, slot, c.middle);
    else if (slot == "ChangeToggleState" || slot == "ChangeToggleStateReversed")
        CallSlot<void(int)>(*button, slot, c.argument);
    else
        CallSlot<void()>(*button, slot);
    EXPECT_EQ(button->mToggleState, c.to) << c.slot << " " << c.argument << " " << c.middle;
}

// In each row the starting state is the opposite of the expected one, so a slot that did nothing
// would fail. Any non-zero int counts as on, as 7 shows. The middle slot switches on strictly
// above 0.5: 0.5 itself gives off and 0.5000001 gives on, and NaN gives off, as it compares
// greater than nothing.
INSTANTIATE_TEST_SUITE_P(Buttons, ButtonSlots,
                         testing::Values(SlotCase{"SwitchOn", 0, 0, false, true},
                                         SlotCase{"SwitchOff", 0, 0, true, false},
                                         SlotCase{"InverseToggleState", 0, 0, true, false},
                                         SlotCase{"ChangeToggleState", 7, 0, false, true},
                                         SlotCase{"ChangeToggleStateReversed", 0, 0, false, true},
                                         SlotCase{"ChangeToggleStateBasedOnMiddle", 0, 0.5, true, false},
                                         SlotCase{"ChangeToggleStateBasedOnMiddle", 0, 0.5000001, false, true},
                                         SlotCase{"ChangeToggleStateBasedOnMiddle", 0, std::nan(""), true, false}));

// The active text and colour come from the XML, the inactive ones from what the button holds when
// it is loaded. That is why the text and colour are set before UpdateAfterChildrenLoading: turning
// off has to bring back "Play" and white.
TEST_F(ButtonFixture, StateTextsAndColours)
{
    auto button = Make<Button>("button", R"(<button text-active="Stop" text-color-active="ff00ff00"/>)");
    // The qualified name calls the ZDrawable version itself, whatever a derived class overrides.
    button->ZDrawable::SetText("Play");
    button->SetTextColour(juce::Colour(0xFFFFFFFFu));
    button->setSize(80, 30);
    button->UpdateAfterChildrenLoading();
    button->SetToggleState(true);
    EXPECT_EQ(button->GetText(), "Stop");
    EXPECT_EQ(button->mTextColour, juce::Colour(0xFF00FF00u));
    button->SetToggleState(false);
    EXPECT_EQ(button->GetText(), "Play");
    EXPECT_EQ(button->mTextColour, juce::Colour(0xFFFFFFFFu));
}

// One turn on and off of an icon button, with an optional change of its texts in between.
struct IconTextCase
{
    const char* xml;
    // What happens while the button is on, before it turns off again.
    const char* iconTextWhileOn;     // nullptr: left alone
    const char* textInactiveWhileOn; // nullptr: the slot is not called
    // The icon's text right after turning on, before the optional changes are made.
    const char* iconOn;
    const char* iconOff;
    bool iconShownOff;
    // The button's stored inactive text at the end, which is not always the text it displays.
    const char* textInactive;
};

class ButtonIconTexts : public ButtonFixture, public testing::WithParamInterface<IconTextCase>
{};

// Turns the button on, changes texts while it is on, then turns it off, which shows whether the
// off state restores the old text or takes up the new one.
TEST_P(ButtonIconTexts, TurningOnAndOff)
{
    const IconTextCase& c = GetParam();
    auto button = Make<Button>("icon-button", c.xml);
    button->ZDrawable::SetText("Play");
    button->setSize(80, 30);
    button->UpdateAfterChildrenLoading();
    button->SetToggleState(true);
    EXPECT_EQ(button->mIcon.mText, c.iconOn) << c.xml;
    // A null pointer skips the call, while an empty string still makes it and removes the icon's
    // text.
    if (c.iconTextWhileOn != nullptr)
        button->SetIconText(c.iconTextWhileOn);
    if (c.textInactiveWhileOn != nullptr)
        CallSlot<void(const std::string&)>(*button, "SetTextInactive", std::string(c.textInactiveWhileOn));
    button->SetToggleState(false);
    EXPECT_EQ(button->mIcon.mText, c.iconOff) << c.xml;
    EXPECT_EQ(button->mIcon.mEnabled, c.iconShownOff) << c.xml;
    EXPECT_EQ(button->mTextInactive, c.textInactive) << c.xml;
    EXPECT_EQ(button->GetText(), "Play") << "the icon's texts leave the button's own text alone: " << c.xml;
}

// With icon-text-active the icon switches between "I" and "A" and the stored inactive text stays
// empty. With only text-active the icon borrows the plain texts: "S" while on, and "I", taken over
// as the inactive text, when off. If the slot sets "J" while the button is on, "J" replaces that
// "I" and appears at the turn off.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonIconTexts,
    testing::Values(
        IconTextCase{R"(<icon-button icon-text="I" icon-text-active="A"/>)", nullptr, nullptr, "A", "I", true, ""},
        // An icon taken away while on stays away.
        IconTextCase{R"(<icon-button icon-text="I" icon-text-active="A"/>)", "", nullptr, "A", "", false, ""},
        // Without an active icon text the plain texts go to the icon.
        IconTextCase{R"(<icon-button icon-text="I" text-active="S"/>)", nullptr, nullptr, "S", "I", true, "I"},
        IconTextCase{R"(<icon-button icon-text="I" text-active="S"/>)", nullptr, "J", "S", "J", true, "J"}));

// Turning on swaps the hover colour for the active background ff112233, so hovering leaves the
// look of an active button unchanged. Turning off has to put the original hover colour back, so it
// must be remembered across the change.
TEST_F(ButtonFixture, AnActiveButtonWithoutHoverColourKeepsItsBackgroundOnHover)
{
    auto button = Make<Button>("button", R"(<button bg-active-color="ff112233"/>)");
    button->SetHoverColour(juce::Colour(0x40FFFFFFu));
    button->setSize(40, 20);
    button->UpdateAfterChildrenLoading();
    button->SetToggleState(true);
    EXPECT_EQ(button->mHoverColour, juce::Colour(0xFF112233u));
    button->SetToggleState(false);
    EXPECT_EQ(button->mHoverColour, juce::Colour(0x40FFFFFFu));
}

// A "hover-color" of the GUI XML is the background under the mouse, for a
// plain button, a toggle turned on and off again, an icon button (whose look
// sets a hover colour of its own first) and a bound button; it goes when the
// mouse leaves.
TEST_F(ButtonFixture, TheHoverColourOfTheXmlIsTheBackgroundUnderTheMouse)
{
    // One kind of button with its extra attributes, and the way it is brought to the off state
    // before the mouse moves over it.
    struct Case
    {
        const char* element;
        const char* attributes;
        // Clicks sent before the colours are checked. Together with the starting value they must
        // leave the button off: two clicks from 0, or one click from 1.
        int clicks;
        float value;
    };
    const Case cases[] = {
        {"button", "", 0, 0.0f},
        {"button", R"( toggle="1" bg-active-color="FF2E7D32")", 2, 0.0f},
        {"icon-button", R"( icon-text="x" toggle="1")", 2, 0.0f},
        {"buttoncontrolled", R"( param="1")", 2, 0.0f},
        // On when built, switched off by the click.
        {"buttoncontrolled", R"( param="1" bg-active-color="FF2E7D32")", 1, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.element) + c.attributes + " " + std::to_string(c.value));
        // Set before the build, because a bound button takes its first state from the parameter. A
        // value of 1 gives a button that is on without ever being clicked.
        generator.mParams[1].mValue = c.value;
        UI::ViewComp root;
        MemoryBuilder builder(&root, generator);
        builder.AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        const std::string path = ScratchFile(
            "hover.xml", std::string(R"(<rootnode><components x="0" y="0" w="100" h="40">)") + "<" + c.element +
                             R"( title="Hovered" x="10" y="10" w="60" h="20")"
                             R"( bg-color="FF303030" hover-color="FFE04040")" +
                             c.attributes + "/></components></rootnode>");
        ASSERT_TRUE(builder.BuildUI(path)) << builder.GetLastError();
        // The title is the name the builder finds the component by, and the cast to Button covers
        // the bound kind as well.
        auto* button = dynamic_cast<Button*>(builder.FindComponent("Hovered"));
        ASSERT_NE(button, nullptr);
        screen.Show(root, 100, 40);
        for (int i = 0; i < c.clicks; ++i)
            screen.Click(*button, {30, 10});
        // The colours below are those of the off state; a button left on would show its active
        // background instead.
        ASSERT_FALSE(button->GetToggleState());
        // Moves the pointer itself as well as sending the move event, with no mouse button held.
        // Positions are relative to the button.
        const auto moveTo = [&](juce::Point<int> at) {
            screen.Warp(*button, at);
            screen.Send(*button, at, {});
        };
        // The button sits at (10, 10), so this is (-5, -5) in the panel, outside both of them.
        moveTo({-15, -15});
        // A pixel near the corner shows plain background, clear of an icon or text in the middle.
        EXPECT_EQ(Snapshot(*button).getPixelAt(2, 2), juce::Colour(0xFF303030u)) << "away from the mouse";
        moveTo({30, 10});
        ASSERT_TRUE(button->isMouseOver());
        EXPECT_EQ(Snapshot(*button).getPixelAt(2, 2), juce::Colour(0xFFE04040u)) << "under the mouse";
        moveTo({-15, -15});
        EXPECT_EQ(Snapshot(*button).getPixelAt(2, 2), juce::Colour(0xFF303030u)) << "the mouse gone";
        // The window belongs to the fixture but root only to this round of the loop, so the window
        // is closed before root goes away.
        screen.Close();
        root.ClearSmartChildren();
    }
}

// ---- Reading GUI XML -----------------------------------------------------------------------------

TEST_F(ButtonFixture, ImagePathNamesFourImages)
{
    Xml xml(R"(<button img-path="knob"/>)");
    Button::ToggleAttributes a = Button::GetToggleAttribute(xml.Root, context);
    EXPECT_EQ(a.mOnImage, "knobOn.png");
    EXPECT_EQ(a.mOffImage, "knobOff.png");
    EXPECT_EQ(a.mHoverOnImage, "knobHoverOn.png");
    EXPECT_EQ(a.mHoverOffImage, "knobHoverOff.png");
    Xml noHover(R"(<button img-path="k" no-hover-img="1" img-on="x.png"/>)");
    a = Button::GetToggleAttribute(noHover.Root, context);
    EXPECT_EQ(a.mHoverOffImage, "kOff.png");
    EXPECT_EQ(a.mOnImage, "x.png");
    EXPECT_EQ(a.mHoverOnImage, "x.png");
}

// Reads attributes without building a whole button where it can, and creates one only for the
// error texts.
TEST_F(ButtonFixture, ReadingFlagsEffectsAndErrors)
{
    Xml monostable(R"(<button monostable="1" istrigonmousedown="0"/>)");
    Button::ToggleAttributes a = Button::GetToggleAttribute(monostable.Root, context);
    EXPECT_FALSE(a.mIsToggle);
    EXPECT_FALSE(a.mTriggerOnMouseDown);
    Xml effects(R"(<button fx1="glow" fx1-on="0" fx1-on-state-on="1" fx2="" fx3="x"/>)");
    a = Button::GetToggleAttribute(effects.Root, context);
    ASSERT_EQ(a.mEffectStates.size(), 1u) << "an empty second effect ends the list";
    // The second value of the pair belongs to the on state: fx1-on gives 0, and fx1-on-state-on
    // raises only that second value to 1.
    EXPECT_EQ(a.mEffectStates[0], std::make_pair(false, true));
    Xml offOnly(R"(<button fx1="glow" fx1-on-state-off="1"/>)");
    EXPECT_EQ(Button::GetToggleAttribute(offOnly.Root, context).mEffectStates[0], std::make_pair(true, true));
    // Pairs of XML and the full expected text. An empty text means that only the raising of some
    // error is checked, not its wording.
    const std::vector<std::pair<std::string, std::string>> errors = {
        {R"(<button text-color-active="00ffffff"/>)",
         "Cannot use transparentwhite colour for attribute text-color-active on component buttonas it is the default "
         "value"},
        {R"(<button monostable="2"/>)", ""},
        {R"(<icon-button icon-x="3" icon-margin="2"/>)",
         "icon-button: icon-[x/y/w/h] incompatible with icon-margin, vertical-icon and text-before-icon."},
        {R"(<icon-button icon-margin="3" icon-margin-after="2"/>)",
         "icon-button: Can't set icon-margin if icon-margin-before or icon-margin-after is set."},
        {R"(<icon-button icon-rotation="361"/>)", ""},
    };
    for (const auto& [text, message] : errors)
    {
        // The names of a structured binding cannot be captured directly in C++17, so the lambda
        // takes text through a reference of its own.
        const std::string got = AnyMessageOf([&, &text = text] {
            Xml bad(text);
            Button::Create(bad.Root, "b", context);
        });
        if (message.empty())
            EXPECT_FALSE(got.empty()) << text;
        else
            EXPECT_EQ(got, message) << text;
    }
}

// GetSwitchAttribute fills in a structure it is given instead of returning a new one, so the
// caller provides the defaults.
TEST_F(ButtonFixture, SwitchPositions)
{
    Xml xml(R"(<button switch="1" switch-w="10" switch-h="10" switch-position="b" switch-color="ffffffff"/>)");
    Button::SwitchAttributes knob = Button::DefaultSwitch();
    Button::GetSwitchAttribute(xml.Root, context, knob);
    EXPECT_TRUE(knob.mEnabled);
    EXPECT_EQ(knob.mPosition, 2);
    EXPECT_EQ(knob.mPositionActive, 8);
    Xml corner(R"(<button switch="1" switch-position="tl"/>)");
    // Starts again from the defaults, so that nothing read from the first element is carried over
    // into the second.
    knob = Button::DefaultSwitch();
    Button::GetSwitchAttribute(corner.Root, context, knob);
    EXPECT_EQ(knob.mPosition, 5);
}

// Layout values are fractions of the button's size, here 200 pixels wide. Take a glyph 10 pixels
// wide: w is 0.05 and the padding 8 / 200 = 0.04, so the icon area is 0.09 wide and the text
// starts at 0.13, or pixel 26. With the text first, the icon starts at 1 - 0.05 - 0.04 = 0.91 and
// the text is 1 - 0.05 - 0.08 = 0.87 wide.
TEST_F(ButtonFixture, IconLayoutBesideTheText)
{
    auto button = std::make_unique<Button>("b", true);
    button->setSize(200, 30);
    button->ZDrawable::SetText("Play");
    Button::IconAttributes icon;
    icon.mEnabled = true;
    icon.mText = "x";
    icon.mFontName = "fontawesome-webfont.ttf";
    button->SetIconAttributes(icon);
    // Replaces the icon's font after the attributes are set, so that the layout and the
    // measurement below use the same known font.
    button->mIcon.mFont = InterFont(14.0f);
    button->mScaleIconFontWithWidth = false;
    button->UpdateLayout();
    // The glyph width is rounded up to a whole pixel before it becomes a fraction, and the
    // expected values must do the same.
    const float w = std::ceil(button->mIcon.mFont.getStringWidthFloat("x")) / 200.0f;
    EXPECT_FLOAT_EQ(button->mIcon.mX, 0.0f);
    // The padding is 8 pixels or half of the free width, whichever is smaller, so a wide glyph in
    // a narrow button cannot push the icon past the edge.
    EXPECT_FLOAT_EQ(button->mIcon.mWidth, std::min((1.0f - w) / 2.0f, 8.0f / 200.0f) + w);
    EXPECT_FLOAT_EQ(button->mTextX, button->mIcon.mWidth + 8.0f / 200.0f);
    button->mIcon.mTextBeforeIcon = true;
    button->UpdateLayout();
    EXPECT_FLOAT_EQ(button->mIcon.mX, 1.0f - w - 8.0f / 200.0f);
    EXPECT_FLOAT_EQ(button->mTextWidth, 1.0f - w - 16.0f / 200.0f);
    button->SetIconText("");
    EXPECT_FALSE(button->mIcon.mEnabled) << "an empty icon text turns the icon off";
}

TEST_F(ButtonFixture, TheIconIsDrawnIntoItsRectangleCutToWholePixels)
{
    struct Case
    {
        int width;
        int height;
        float x, y, w, h;
        juce::Rectangle<int> drawn;
    };
    // Each product is cut, not rounded. In the first row 0.5 * 99 = 49.5 becomes 49, 0.25 * 30 =
    // 7.5 becomes 7, and the width of 20.7 becomes 20. In the last row 0.05 * 7 = 0.35 becomes 0,
    // so a tiny icon gets an empty rectangle.
    const Case cases[] = {
        // Rounding would give (50, 8, 20, 15).
        {99, 30, 0.5f, 0.25f, 20.7f / 99.0f, 0.5f, {49, 7, 20, 15}},
        {200, 30, 0.1f, 0.0f, 0.25f, 1.0f, {20, 0, 50, 30}},
        {7, 7, 0.9f, 0.9f, 0.05f, 0.05f, {6, 6, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Button button("b", true);
        button.setSize(c.width, c.height);
        button.mIcon.mEnabled = true;
        button.mIcon.mText = "x";
        // Automatic layout is off so that the fractions set by hand are the ones used.
        button.mIcon.mAutoLayout = false;
        button.mIcon.mX = c.x;
        button.mIcon.mY = c.y;
        button.mIcon.mWidth = c.w;
        button.mIcon.mHeight = c.h;
        EXPECT_EQ(button.IconDrawBounds(), c.drawn) << c.width << "x" << c.height << " at " << c.x;
    }
}

// A click counts only where the state image is opaque enough. The image has one opaque pixel at
// (15, 15), one of alpha 0x30 = 48 at (5, 5) and is clear elsewhere, so one point lies above the
// limit of 64 and two below.
TEST_F(ButtonFixture, AlphaHitTestOfTheStateImage)
{
    auto button = std::make_unique<Button>("b", true);
    button->setSize(20, 20);
    juce::Image image(juce::Image::ARGB, 20, 20, true);
    image.setPixelAt(15, 15, juce::Colour(0xFFFFFFFFu));
    image.setPixelAt(5, 5, juce::Colour(0x30FFFFFFu));
    button->mOverrideImage = juce::Image();
    JVL::VeloranImageManager& images = *CSingleton<JVL::VeloranImageManager>::GetInstance();
    const std::string path = ScratchFile("hit.png", "");
    {
        juce::FileOutputStream stream{juce::File(juce::String(path))};
        // A JUCE FileOutputStream opens an existing file at its end, so it is rewound and
        // truncated to replace the content instead of adding to it. The enclosing block closes the
        // stream, and so flushes it, before the image is loaded.
        stream.setPosition(0);
        stream.truncate();
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
    }
    // Makes the image manager read the file just written, whatever it may hold for that path
    // already.
    images.ReloadImage(path);
    button->SetDrawableImagePath(Button::kImageOff, path);
    EXPECT_TRUE(button->hitTest(15, 15));
    EXPECT_FALSE(button->hitTest(5, 5)) << "alpha 48 is below 64";
    EXPECT_FALSE(button->hitTest(1, 1));
    // With this flag the picture no longer matters, and a clear pixel inside the bounds is hit
    // too.
    button->mIgnoreAlphaHitTest = true;
    EXPECT_TRUE(button->hitTest(1, 1));
}

// Under the mouse the hover colour tints the state image's shape; an image
// without an opaque pixel has no shape, so the whole button takes the colour
// (over the hovered background, which takes it too).
TEST_F(ButtonFixture, TheHoverColourTintsTheImageOrFillsAButtonWhoseImageIsFullyTransparent)
{
    const juce::Colour halfRed(0x80FF0000u);
    struct Case
    {
        const char* what;
        bool opaquePixel;
        // How many times half-transparent red is expected to lie over the pixel at (2, 2), which
        // is far from the one opaque pixel.
        int cornerLayers;
    };
    const Case cases[] = {
        {"no opaque pixel", false, 2},
        {"one opaque pixel", true, 1},
    };
    for (const Case& c : cases)
    {
        Button button("b", true);
        button.setSize(20, 20);
        button.mHoverColour = halfRed;
        // Gives the hovered look without a window or a mouse.
        button.mForcedHover = true;
        juce::Image image(juce::Image::ARGB, 20, 20, true);
        if (c.opaquePixel)
            image.setPixelAt(15, 15, juce::Colour(0xFF0000FFu));
        juce::Image canvas(juce::Image::ARGB, 20, 20, true);
        {
            juce::Graphics g(canvas);
            button.PaintStateImage(g, image);
        }
        // One layer of half red leaves alpha 128, two about 192.
        const int alpha = canvas.getPixelAt(2, 2).getAlpha();
        // A second layer covers half of what the first leaves open: 128 + 128 * 127 / 255 is about
        // 192. The tolerance of 12 absorbs rounding and still keeps the two cases well apart.
        EXPECT_NEAR(alpha, c.cornerLayers == 2 ? 192 : 128, 12) << c.what;
        EXPECT_GT(canvas.getPixelAt(2, 2).getRed(), 200) << c.what;
    }
}

// ---- Bound buttons -------------------------------------------------------------------------------

TEST_F(ButtonFixture, ABoundToggleWritesOneGesturePerClickAndFollowsTheHost)
{
    auto button = Make<ButtonControlled>("buttoncontrolled", R"(<buttoncontrolled param="1"/>)");
    button->mBackgroundColour = juce::Colour(0xFF404040u);
    button->UpdateAfterChildrenLoading();
    screen.Show(*button, 60, 30);
    Calls();
    screen.Click(*button, {30, 15});
    EXPECT_TRUE(button->mToggleState);
    EXPECT_FLOAT_EQ(Value(1), 1.0f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"begin 1", "value 1 1", "end 1"}));
    screen.Click(*button, {30, 15});
    EXPECT_FLOAT_EQ(Value(1), 0.0f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"begin 1", "value 1 0", "end 1"}));
    generator.HostSets(1, 1.0f);
    EXPECT_TRUE(button->mToggleState) << "the host's change shows";
    EXPECT_TRUE(Calls().empty()) << "and is not written back";
}

// Three buttons share one parameter and form a radio group without knowing each other: each
// follows the parameter and is on only while its own item is set. Items 1, 2 and 3 of five are the
// values 0.25, 0.5 and 0.75.
TEST_F(ButtonFixture, ARadioGroupOfItemButtons)
{
    std::vector<std::unique_ptr<ButtonControlled>> group;
    for (int i = 0; i < 3; ++i)
        group.push_back(Make<ButtonControlled>("buttoncontrolled",
                                               R"(<buttoncontrolled param="2" monostable="0" istrigonmousedown="1" )"
                                               R"(state-on-discrete-value=")" +
                                                   std::to_string(i + 1) + R"(" state-off-discrete-value=")" +
                                                   std::to_string(i + 1) + R"("/>)"));
    auto panel = std::make_unique<juce::Component>();
    screen.Show(*panel, 200, 40);
    for (int i = 0; i < 3; ++i)
    {
        group[static_cast<std::size_t>(i)]->mBackgroundColour = juce::Colour(0xFF404040u);
        group[static_cast<std::size_t>(i)]->UpdateAfterChildrenLoading();
        // Centres 60 apart with a width of 50 leave a gap of 10, so a click in the middle of one
        // button cannot land on another.
        screen.Add(*group[static_cast<std::size_t>(i)], {20 + 60 * i, 20, 50, 30});
    }
    const auto states = [&] {
        std::string s;
        for (const auto& b : group)
            s += b->mToggleState ? '1' : '0';
        return s;
    };
    // The parameter starts at item 0, which none of the three buttons stands for.
    EXPECT_EQ(states(), "000");
    screen.Click(*group[1], {25, 15});
    EXPECT_FLOAT_EQ(Value(2), 0.5f);
    EXPECT_EQ(states(), "010");
    screen.Click(*group[2], {25, 15});
    EXPECT_FLOAT_EQ(Value(2), 0.75f);
    EXPECT_EQ(states(), "001");
    screen.Click(*group[2], {25, 15});
    EXPECT_EQ(states(), "001") << "pressing the chosen one keeps it chosen";
    generator.HostSets(2, 0.25f);
    EXPECT_EQ(states(), "100");
}

// Covers three bindings that depart from the plain toggle: one with the values swapped, one that
// does not write its parameter, and one on a parameter without items.
TEST_F(ButtonFixture, InvertMidiOnlyAndContinuousParameters)
{
    auto inverted = Make<ButtonControlled>("buttoncontrolled", R"(<buttoncontrolled param="1" invert="1"/>)");
    // The slot holds a share of the vector, so the vector lives as long as the connection, even
    // though it is declared after the button.
    auto carried = std::make_shared<std::vector<float>>();
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(inverted->GetSignal(UI::IViewControlled::kParameterValueChangedWithParamId, entry));
    boost::any_cast<boost::signals2::signal<void(int, float)>*>(entry.mValue)->connect([carried](int, float v) {
        carried->push_back(v);
    });
    EXPECT_TRUE(inverted->mToggleState) << "the parameter at 0 shows an inverted button on";
    inverted->SetToggleState(false);
    EXPECT_FLOAT_EQ(Value(1), 1.0f) << "off writes the on value";
    EXPECT_EQ(*carried, std::vector<float>{0.0f}) << "the signal carries the state's own value";

    auto midiOnly = Make<ButtonControlled>("buttoncontrolled", R"(<buttoncontrolled param="4" midi-only="1"/>)");
    Calls();
    // The state changes but the parameter stays at 0 and no gesture is logged, unlike with an
    // ordinary bound button.
    midiOnly->SetToggleState(true);
    EXPECT_FLOAT_EQ(Value(4), 0.0f);
    EXPECT_TRUE(Calls().empty());

    auto continuous = Make<ButtonControlled>("buttoncontrolled", R"(<buttoncontrolled param="3"/>)");
    continuous->UpdateAfterChildrenLoading();
    EXPECT_TRUE(continuous->mToggleState) << "0.3 counts as on";
}

// The attributes are checked while the button is created, against the parameter it names.
// Parameter 2 has five items, so 0 to 4 are valid and both 5 and -1 are refused, each with its own
// text. Parameter 3 has no items, so a discrete value makes no sense for it. The last text is the
// bare message of the exception that libstdc++'s std::stoi throws for text that is not a number.
TEST_F(ButtonFixture, BoundButtonAttributeErrors)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<buttoncontrolled param="2" state-on-discrete-value="5"/>)",
         "buttoncontrolled b: using state-on-discrete-value=\"5\" but param has 5 discrete values."},
        {R"(<buttoncontrolled param="3" state-on-discrete-value="1"/>)",
         "buttoncontrolled b: can't use state-on-discrete-value with non-discrete parameter.level"},
        {R"(<buttoncontrolled param="2" state-on-value="1" state-on-discrete-value="1"/>)",
         "buttoncontrolled b: state-on-value and state-on-discrete-value are exclusive."},
        {R"(<buttoncontrolled param="2" state-off-discrete-value="-1"/>)",
         "buttoncontrolled b: using state-off-discrete-value=\"-1\" but discrete values start at 0."},
        {R"(<buttoncontrolled param="2" automatic-reset-ms="abc"/>)", "stoi"},
    };
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(AnyMessageOf([&, &xml = xml] { Make<ButtonControlled>("buttoncontrolled", xml); }), message) << xml;
}

// When the host turns the button off, the reset delays the visible change: the button stays on
// while a timer runs, then goes off.
TEST_F(ButtonFixture, TheResetFadesAnOnButtonBackToOff)
{
    auto button = Make<ButtonControlled>("buttoncontrolled",
                                         R"(<buttoncontrolled param="1" monostable="1" automatic-reset-ms="200"/>)");
    generator.HostSets(1, 1.0f);
    EXPECT_TRUE(button->mToggleState);
    generator.HostSets(1, 0.0f);
    EXPECT_TRUE(button->mToggleState) << "the fade begins on";
    EXPECT_TRUE(Inside(*button).GetResetTimer().isTimerRunning());
    // Waits for both the off state and the stopped timer, as the alpha is only final when the fade
    // is over. The limit of 2000 is ten times the reset time, to leave room on a slow machine.
    Pump(2000, [&] { return !button->mToggleState && !Inside(*button).GetResetTimer().isTimerRunning(); });
    EXPECT_FALSE(button->mToggleState);
    // The fade must end with the button fully visible again, ready for its next use.
    EXPECT_FLOAT_EQ(button->getAlpha(), 1.0f);
}

// While learning is on, a click selects the parameter for assignment and does nothing else. The
// single logged "select 1" shows that neither the press nor the release has started a gesture or
// flipped the state.
TEST_F(ButtonFixture, MidiLearnTakesThePressAndItsRelease)
{
    auto button = Make<ButtonControlled>("buttoncontrolled", R"(<buttoncontrolled param="1"/>)");
    button->mBackgroundColour = juce::Colour(0xFF404040u);
    button->UpdateAfterChildrenLoading();
    // The button hands out its parameters as const, so the test casts that away to switch learning
    // on directly.
    const_cast<JVL::MidiAssignable&>(button->GetParams().front()->mMidiAssignable).mMidiLearnOn = true;
    screen.Show(*button, 60, 30);
    Calls();
    screen.Click(*button, {30, 15}, true);
    EXPECT_FALSE(button->mToggleState);
    EXPECT_EQ(Calls(), std::vector<std::string>{"select 1"});
}

// One click on a stepping button; from and to are item indexes, not normalised values.
struct StepCase
{
    const char* what;
    std::uint32_t param;
    int step;
    bool wrap;
    // A comma-separated list of item indexes, passed to the XML as it stands.
    const char* skipped;
    int from;
    int to;
};

class CircularSteps : public ButtonFixture, public testing::WithParamInterface<StepCase>
{};

// Sets the starting item, clicks once and compares the item reached. The button is on only while
// pressed, because its toggle state is just a look here and the value lives in the parameter.
TEST_P(CircularSteps, OneClickOneStep)
{
    const StepCase& c = GetParam();
    const std::int32_t n = generator.mParams[c.param].mItems;
    // Turns the index into a normalised value before the button is made: item 3 of 4 is 3 / 3 =
    // 1.0.
    generator.mParams[c.param].mValue = static_cast<float>(c.from) / static_cast<float>(n - 1);
    auto button = Make<CircularButton>("circularbutton",
                                       std::string(R"(<circularbutton param=")") + std::to_string(c.param) +
                                           R"(" step=")" + std::to_string(c.step) + R"(" wrap=")" +
                                           (c.wrap ? "1" : "0") + R"(" values-skipped=")" + c.skipped + R"("/>)");
    button->mBackgroundColour = juce::Colour(0xFF404040u);
    button->UpdateAfterChildrenLoading();
    screen.Show(*button, 40, 30);
    Calls();
    screen.Press(*button, {20, 15});
    EXPECT_TRUE(button->mToggleState) << "pressed look";
    screen.Release(*button, {20, 15});
    EXPECT_FALSE(button->mToggleState);
    EXPECT_FLOAT_EQ(Value(c.param), static_cast<float>(c.to) / static_cast<float>(n - 1)) << c.what;
    const std::vector<std::string> calls = Calls();
    // Always begin, value and end, even when the step stops at the last item and writes the value
    // that was already there.
    ASSERT_EQ(calls.size(), 3u) << c.what;
    EXPECT_EQ(calls.front(), "begin " + std::to_string(c.param));
    EXPECT_EQ(calls.back(), "end " + std::to_string(c.param));
}

// A wrapped step is taken modulo the item count into the range from 0: from 0 with step -9 and
// four items, -9 + 12 = 3. Skipped items are passed over in the direction of the step, so 0 goes
// to 3 when 1 and 2 are skipped. Without wrapping, the last item is where the walk ends even if it
// is skipped. A step of 0 on a skipped item looks downwards, from 2 to 1.
INSTANTIATE_TEST_SUITE_P(Buttons, CircularSteps,
                         testing::Values(StepCase{"wrap at the end", 4, 1, true, "", 3, 0},
                                         StepCase{"plain step", 4, 1, true, "", 0, 1},
                                         StepCase{"stop at the end", 4, 1, false, "", 3, 3},
                                         StepCase{"backwards wraps", 4, -1, true, "", 0, 3},
                                         StepCase{"skips", 2, 1, true, "1,2", 0, 3},
                                         StepCase{"skipped end without wrap", 4, 1, false, "3", 2, 3},
                                         StepCase{"step 0 walks down", 4, 0, true, "2", 2, 1},
                                         StepCase{"a step below minus n", 4, -9, true, "", 0, 3}));

// Creation refuses a list that skips every item, but the slot can still bring that about later.
// Step must then give up instead of searching for ever: it writes nothing and logs one message.
TEST_F(ButtonFixture, CircularButtonRefusesSkippingEveryItemAndSurvivesASlotThatDoes)
{
    generator.mParams[5] = MakeParam("three", 0.0f, 0.0f, 3);
    generator.mParams[5].mItemTexts = {"a", "b", "c"};
    EXPECT_NO_THROW(Make<CircularButton>("circularbutton", R"(<circularbutton param="5" values-skipped="0,1"/>)"));
    EXPECT_EQ(AnyMessageOf([&] {
                  Make<CircularButton>("circularbutton", R"(<circularbutton param="5" values-skipped="0,1,2"/>)");
              }),
              "[CircularButton] You should not skip as many values as the number of discrete values of the parameter "
              "controlled");
    auto button = Make<CircularButton>("circularbutton", R"(<circularbutton param="5" values-skipped="0,1"/>)");
    // Skips item 2, the last one left after "0,1", so no item of the three can be reached.
    CallSlot<void(int, int)>(*button, "SetValueSkipped", 2, 1);
    ChannelLog log("param");
    Calls();
    button->Step();
    EXPECT_TRUE(Calls().empty()) << "no item can be reached: nothing is written";
    EXPECT_EQ(log.Count("every item of its parameter is skipped"), 1);
}

// ---- Block copy ------------------------------------------------------------------------------------

TEST_F(ButtonFixture, BlockCopyMenuAndSignal)
{
    // Must exist before the click, so that the menu is recorded and can be answered by Choose.
    MenuRecorder menus;
    auto copy = Make<CopyBlockComponent>(
        "copyblockcomp", R"(<copyblockcomp index="2" nb-blocks="4" block-name="Layer" use-letters="1"/>)");
    copy->mBackgroundColour = juce::Colour(0xFF404040u);
    copy->UpdateAfterChildrenLoading();
    std::vector<std::pair<int, int>> copies;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(copy->GetSignal("PerformCopyPaste", entry));
    boost::any_cast<boost::signals2::signal<void(int, int)>*>(entry.mValue)->connect([&](int a, int b) {
        copies.emplace_back(a, b);
    });
    screen.Show(*copy, 60, 30);
    screen.Click(*copy, {30, 15});
    ASSERT_EQ(menus.mMenus.size(), 1u);
    std::vector<std::string> texts;
    for (const MenuEntry& e : menus.mMenus[0])
        texts.push_back(std::to_string(e.mId) + " " + e.mText);
    EXPECT_EQ(texts, (std::vector<std::string>{"1 Copy to Layer A", "3 Copy to Layer C", "4 Copy to Layer D"}));
    menus.Choose(4);
    EXPECT_EQ(copies, (std::vector<std::pair<int, int>>{{1, 3}}));
    // The alphabet has 26 letters, so 27 lies past the last one and gets "0" in place of a name.
    EXPECT_EQ(copy->DisplayName(27), "0");
    // Two names for three blocks are refused at creation.
    EXPECT_EQ(AnyMessageOf([&] {
                  Make<CopyBlockComponent>(
                      "copyblockcomp", R"(<copyblockcomp index="1" nb-blocks="3" block-name="L" index-names="a,b"/>)");
              }),
              "CopyBlockComponent : index names must contain as many indexes as the number of blocks");
}

// A missing integer is the bare required text; one above the int range is
// the size error that names the button.
TEST_F(ButtonFixture, IntegerAttributeErrorsAreTheReadersTexts)
{
    // Needed by the circularbutton row, whose parameter must exist before the error in its step
    // attribute can be the one reported.
    generator.mParams[5] = MakeParam("three", 0.0f, 0.0f, 3);
    struct Case
    {
        const char* mElement;
        const char* mXml;
        const char* mMessage;
    };
    // 2147483648 is one above the largest int. The nb-blocks row shows that a product is worked
    // out before its range is checked: the message gives the result, 10000000000, not the text of
    // the attribute.
    const Case cases[] = {
        {"copyblockcomp", R"(<copyblockcomp nb-blocks="3" block-name="L"/>)", "Attribute (index) required not defined"},
        {"copyblockcomp", R"(<copyblockcomp index="1" block-name="L"/>)", "Attribute (nb-blocks) required not defined"},
        {"copyblockcomp", R"(<copyblockcomp index="1" nb-blocks="3"/>)", "Attribute (block-name) required not defined"},
        {"copyblockcomp", R"(<copyblockcomp index="2147483648" nb-blocks="3" block-name="L"/>)",
         "b: attribute index too big: 2147483648 (max 2147483647)"},
        {"copyblockcomp", R"(<copyblockcomp index="1" nb-blocks="100000*100000" block-name="L"/>)",
         "b: attribute nb-blocks too big: 10000000000 (max 2147483647)"},
        {"circularbutton", R"(<circularbutton param="5" step="2147483648"/>)",
         "b: attribute step too big: 2147483648 (max 2147483647)"},
    };
    for (const Case& c : cases)
    {
        // The class is a template argument and has to be fixed at compile time, hence one branch
        // for each class. The string_view makes this a comparison of characters and not of
        // addresses.
        if (std::string_view(c.mElement) == "copyblockcomp")
            EXPECT_EQ(AnyMessageOf([&] { Make<CopyBlockComponent>(c.mElement, c.mXml); }), c.mMessage) << c.mXml;
        else
            EXPECT_EQ(AnyMessageOf([&] { Make<CircularButton>(c.mElement, c.mXml); }), c.mMessage) << c.mXml;
    }
}

// ---- Through the builder -------------------------------------------------------------------------------

TEST_F(ButtonFixture, TheBuilderMakesEveryElementOfTheFamily)
{
    UI::ViewComp root;
    MemoryBuilder builder(&root, generator);
    builder.AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
    const std::string path = ScratchFile("family.xml", R"(<rootnode>
  <components x="0" y="0" w="400" h="300">
    <smartcomponent title="Popup" x="0" y="200" w="200" h="60"/>
    <button title="Plain" x="0" y="0" w="40" h="20" text="Go"/>
    <icon-button title="Icon" x="50" y="0" w="40" h="20" icon-text="x"/>
    <buttoncontrolled title="Power" x="100" y="0" w="40" h="20" param="1"/>
    <icon-buttoncontrolled title="PowerIcon" x="150" y="0" w="40" h="20" param="1"/>
    <circularbutton title="Step" x="200" y="0" w="40" h="20" param="2"/>
    <copyblockcomp title="Copy" x="250" y="0" w="40" h="20" index="1" nb-blocks="2" block-name="Part"/>
    <combobox title="Mode" x="0" y="40" w="100" h="20" param="2"/>
    <textbox title="Name" x="0" y="80" w="100" h="20"/>
    <data_message_textbox title="Note" x="0" y="110" w="100" h="20"/>
  </components>
</rootnode>)");
    ASSERT_TRUE(builder.BuildUI(path)) << builder.GetLastError();
    EXPECT_NE(dynamic_cast<Button*>(builder.FindComponent("Plain")), nullptr);
    EXPECT_TRUE(dynamic_cast<Button*>(builder.FindComponent("Icon"))->mIcon.mEnabled);
    EXPECT_NE(dynamic_cast<ButtonControlled*>(builder.FindComponent("Power")), nullptr);
    EXPECT_NE(dynamic_cast<CircularButton*>(builder.FindComponent("Step")), nullptr);
    EXPECT_NE(dynamic_cast<CopyBlockComponent*>(builder.FindComponent("Copy")), nullptr);
    EXPECT_NE(dynamic_cast<JVL::Combobox*>(builder.FindComponent("Mode")), nullptr);
    EXPECT_NE(dynamic_cast<JVL::TextBox*>(builder.FindComponent("Name")), nullptr);
    // The combobox must not pass for a text box, although both show text.
    EXPECT_EQ(dynamic_cast<JVL::TextBox*>(builder.FindComponent("Mode")), nullptr);
    // The parameter is at 0, so the combobox shows the first of its item texts.
    EXPECT_EQ(builder.FindComponent("Mode")->GetText(), "A");
    // Drops the children while the builder still exists; it is declared after root and would
    // otherwise be destroyed before them.
    root.ClearSmartChildren();
}

// ---- Pictures ---------------------------------------------------------------------------------------------

TEST_F(ButtonFixture, PicturesOfTheButtonStates)
{
    // Fixes the font, colours and border for each button, so the picture does not depend on
    // default values.
    const auto style = [](Button& b, const std::string& text) {
        b.mFont = InterFont(13.0f);
        b.ZDrawable::SetText(text);
        b.mBackgroundColour = juce::Colour(0xFF30343Au);
        b.mBorderColour = juce::Colour(0xFF8A8F99u);
        b.mBorder = true;
        b.mBorderThickness = 1.0f;
        b.mBorderResize = false;
        b.mCornerSize = 4.0f;
        b.SetTextColour(juce::Colour(0xFFE0E0E0u));
    };
    auto board = std::make_unique<UI::SmartComponent>("board");
    board->setSize(430, 50);
    board->mBackgroundColour = juce::Colour(0xFF1D1F23u);
    board->ResizeDrawables();
    std::vector<std::unique_ptr<Button>> buttons;
    const char* texts[] = {"Off", "On", "Hover", "Disabled", "Switch"};
    // Each button is 64 wide at a distance of 70, which leaves gaps of 6. The fifth ends at 8 +
    // 280 + 64 = 352, and the icon button added later starts at 358 and ends at 422, inside the
    // board's 430.
    for (int i = 0; i < 5; ++i)
    {
        Xml xml(
            i == 4
                ? R"(<button bg-active-color="ff2e7d32" switch="1" switch-w="14" switch-h="14" )"
                  R"(switch-color="ffffffff" switch-shadow-radius="3"/>)"
                : R"(<button bg-active-color="ff2e7d32" text-color-active="ffffffff" border-active-color="ff66bb6a"/>)");
        auto b = Button::Create(xml.Root, std::string("b") + std::to_string(i), context);
        b->setBounds(8 + 70 * i, 10, 64, 30);
        // Styled before the loading step, since that is when the button takes its present text and
        // colours as those of the off state.
        style(*b, texts[i]);
        b->ResizeDrawables();
        b->UpdateAfterChildrenLoading();
        // Adding a child to a JUCE component does not pass on ownership; the vector keeps the
        // buttons alive.
        board->addAndMakeVisible(*b);
        buttons.push_back(std::move(b));
    }
    // The states are set only after loading, when the active colours are ready to be applied. The
    // first button is left untouched as the plain off picture.
    buttons[1]->SetToggleState(true);
    buttons[2]->SetHoverColour(juce::Colour(0x30FFFFFFu));
    // Shows the hovered look in the picture without a pointer over the board.
    buttons[2]->mForcedHover = true;
    buttons[3]->mDisableColour = juce::Colour(0x80000000u);
    buttons[3]->setEnabled(false);
    buttons[4]->SetToggleState(true);
    // An icon glyph of the icon font beside the text, on.
    Xml iconXml("<icon-button icon-text=\"\xEF\x81\x8B\" icon-fontsize=\"12\" bg-active-color=\"ff2e7d32\"/>");
    auto icon = Button::Create(iconXml.Root, "icon", context);
    icon->setBounds(358, 10, 64, 30);
    style(*icon, "Play");
    icon->ResizeDrawables();
    icon->UpdateAfterChildrenLoading();
    icon->SetToggleState(true);
    board->addAndMakeVisible(*icon);
    buttons.push_back(std::move(icon));
    EXPECT_TRUE(MatchesGolden(Snapshot(*board), "button_states"));
    // Detaches the buttons from the board after the picture is taken, before the vector that owns
    // them is destroyed.
    board->removeAllChildren();
}
