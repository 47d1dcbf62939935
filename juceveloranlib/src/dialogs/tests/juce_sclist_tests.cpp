// The item selection list built from GUI XML, clicked with the mouse and
// typed on with the X server's keys: plain, shift and ctrl clicks, the keys
// that move the selection, the signals it emits, the clean buttons, the
// active colour and the stacking of its items.

#include "juceveloranlib/src/dialogs/SCList.h"
#include "juceveloranlib/src/dialogs/tests/DialogsTestSupport.h"
#include "juceveloranlib/src/dialogs/tests/Inside.h"
#include "tools/hostkit/EditorWindow.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// The X names that clash with the toolkit's.
#undef KeyPress
#undef KeyRelease

using namespace DialogsTest;
using JVL::SCList;
using Veloran::Inside;

namespace
{
// Makes a stack of labels 20 high, with extra placed inside each one. Titles count from 1 while
// the list's indexes count from 0: L_Item_3 is at y = 40 and has index 2. Odd titles get the
// darker colour 26262A, even ones 303034.
std::string Items(int count, const std::string& extra = "")
{
    std::string xml;
    for (int i = 1; i <= count; ++i)
        xml += "<label title=\"L_Item_" + std::to_string(i) + "\" x=\"0\" y=\"" + std::to_string((i - 1) * 20) +
               "\" w=\"200\" h=\"20\" bg-color=\"FF" + (i % 2 == 0 ? std::string("303034") : std::string("26262A")) +
               "\" text=\"Preset " + std::to_string(i) + "\" text-color=\"FFE0E0E0\">" + extra + "</label>";
    return xml;
}

struct ListFixture : testing::Test
{
    // Builds the list, records its two signals as "name index" strings and shows the window. The
    // list must be titled L, since its items are found by that name in front of _Item_.
    void Build(const std::string& attributes, const std::string& items)
    {
        gui = std::make_unique<DialogsGui>(
            generator, "",
            R"(<sclist title="L" x="10" y="10" w="200" h="200" )" + attributes + ">" + items + "</sclist>", 240, 230);
        ASSERT_TRUE(gui->mOk) << gui->mBuilder.GetLastError();
        list = dynamic_cast<SCList*>(gui->Find("L"));
        ASSERT_NE(list, nullptr);
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(list->GetSignal(SCList::kLastActiveSignal, entry));
        // The cast is to a pointer, as the entry holds the address of the signal that the list
        // owns.
        auto* signal = boost::any_cast<UI::SignalType<UI::e_void_string_int>*>(entry.mValue);
        mConnections.push_back(signal->connect(
            [this](const std::string& name, int index) { signals.push_back(name + " " + std::to_string(index)); }));
        ASSERT_TRUE(list->GetSignal(SCList::kCleanItemSignal, entry));
        signal = boost::any_cast<UI::SignalType<UI::e_void_string_int>*>(entry.mValue);
        mConnections.push_back(signal->connect(
            [this](const std::string& name, int index) { cleaned.push_back(name + " " + std::to_string(index)); }));
        gui->ShowOnDesktop();
    }
    // Clicks the item with this index, counted from 0, by a move, a press and a release at the
    // same spot. The left button is set for the press alone, while shift or ctrl is held
    // throughout.
    void Click(int item, juce::ModifierKeys extra = {})
    {
        UI::SmartComponent* target = gui->Find("L_Item_" + std::to_string(item + 1));
        const juce::ModifierKeys down = extra.withFlags(juce::ModifierKeys::leftButtonModifier);
        gui->mMouse->Send(*target, {5, 5}, extra);
        gui->mMouse->Send(*target, {5, 5}, down);
        gui->mMouse->Send(*target, {5, 5}, extra);
        // The modifiers are global to the toolkit. Left set, a shift from this click would still
        // count in the next one.
        juce::ModifierKeys::currentModifiers = {};
    }
    // The handlers write into vectors declared after gui, which are destroyed before it. A plain
    // connection does not cut itself, so it is done here, while everything still exists.
    ~ListFixture() override
    {
        for (auto& connection : mConnections)
            connection.disconnect();
    }

    MemoryGenerator generator;
    std::unique_ptr<DialogsGui> gui;
    SCList* list = nullptr;
    std::vector<std::string> signals;
    std::vector<std::string> cleaned;
    std::vector<boost::signals2::connection> mConnections;
};

const juce::ModifierKeys kShift(juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys kCtrl(juce::ModifierKeys::ctrlModifier);
} // namespace

TEST_F(ListFixture, ItemsAreTheChildrenNumberedWithoutAGap)
{
    // Titles 1, 2 and 4: counting stops at the missing 3, so the last label is a child but not an
    // item.
    ASSERT_NO_FATAL_FAILURE(Build("", Items(2) + R"(<label title="L_Item_4" x="0" y="60" w="200" h="20"/>)"));
    EXPECT_EQ(list->GetItems().size(), 2u) << "L_Item_4 follows a gap";
    EXPECT_EQ(Inside(*list).GetVisibleCount(), 2u);
}

TEST_F(ListFixture, AClickSelectsOneItemAndTellsIt)
{
    ASSERT_NO_FATAL_FAILURE(Build(R"(active-color="FF28C897")", Items(5)));
    Click(2);
    EXPECT_EQ(list->GetLastActive(), 2);
    EXPECT_EQ(list->GetSelection(), std::vector<int>{2});
    EXPECT_EQ(signals, std::vector<std::string>{"L 2"});
    // Index 2 is the label titled L_Item_3, now in the active colour.
    EXPECT_EQ(gui->Find("L_Item_3")->mBackgroundColour, juce::Colour(0xFF28C897u));
    Click(0);
    EXPECT_EQ(list->GetSelection(), std::vector<int>{0});
    // Every item gets back the colour saved from the first one highlighted.
    EXPECT_EQ(gui->Find("L_Item_3")->mBackgroundColour, juce::Colour(0xFF26262Au));
}

TEST_F(ListFixture, ShiftClickSelectsTheRangeQuietlyThenTheAnchorWithOneSignal)
{
    ASSERT_NO_FATAL_FAILURE(Build("", Items(6)));
    Click(2);
    // Forgets the signal of the first click, so that those of the shift click stand alone.
    signals.clear();
    Click(5, kShift);
    // The range from 2 to 5 is selected from the item after the anchor, then the anchor itself is
    // added last: 3, 4, 5, 2. The last active item is the end of that sequence, so it is 2 again.
    EXPECT_EQ(list->GetSelection(), (std::vector<int>{3, 4, 5, 2}));
    EXPECT_EQ(list->GetLastActive(), 2);
    EXPECT_EQ(signals, std::vector<std::string>{"L 2"});
}

TEST_F(ListFixture, CtrlClickTogglesAndTheLastSelectionCanBeKept)
{
    ASSERT_NO_FATAL_FAILURE(Build(R"(allow-empty-selection="0")", Items(4)));
    Click(1);
    // Ctrl on a selected item would take it out, but it is the only one left and empty selections
    // are off.
    Click(1, kCtrl);
    EXPECT_EQ(list->GetSelection(), std::vector<int>{1}) << "the only selected item stays without empty selections";
    Click(3, kCtrl);
    EXPECT_EQ(list->GetSelection(), (std::vector<int>{1, 3}));
    EXPECT_EQ(list->GetLastActive(), 3);
    Click(3, kCtrl);
    EXPECT_EQ(list->GetSelection(), std::vector<int>{1});
    // With 3 taken out, the item left at the end of the selection becomes the last active one.
    EXPECT_EQ(list->GetLastActive(), 1);
}

TEST_F(ListFixture, MultiSelectOrderKeepsTheLastActiveItem)
{
    ASSERT_NO_FATAL_FAILURE(Build(R"(multi-select-order="1")", Items(4)));
    Click(0);
    signals.clear();
    Click(2, kCtrl);
    // Item 2 joins the selection, but item 0, picked first, stays the last active one and is the
    // one the signal names.
    EXPECT_EQ(list->GetLastActive(), 0);
    EXPECT_EQ(signals, std::vector<std::string>{"L 0"});
}

TEST_F(ListFixture, WithoutMultipleSelectionModifiersAreIgnored)
{
    ASSERT_NO_FATAL_FAILURE(Build(R"(allow-multiple-selection="0")", Items(4)));
    Click(0);
    // With multiple selection off, ctrl has no effect: item 2 replaces item 0 as after a plain
    // click.
    Click(2, kCtrl);
    EXPECT_EQ(list->GetSelection(), std::vector<int>{2});
}

TEST_F(ListFixture, TheCleanChildTellsItsItem)
{
    // The second item is written out because its clean child must carry the item's own number,
    // which the extra text of Items cannot vary.
    ASSERT_NO_FATAL_FAILURE(Build(
        "",
        Items(1, R"(<label title="L_Item_1_Clean" x="180" y="0" w="20" h="20"/>)") +
            R"(<label title="L_Item_2" x="0" y="20" w="200" h="20"><label title="L_Item_2_Clean" x="180" y="0" w="20" h="20"/></label>)"));
    // Sent straight to the child, as the fixture's Click aims at items. Title number 2 is reported
    // as index 1.
    gui->mMouse->Click(*gui->Find("L_Item_2_Clean"), {5, 5});
    EXPECT_EQ(cleaned, std::vector<std::string>{"L 1"});
    EXPECT_TRUE(list->GetSelection().empty()) << "a clean click selects nothing";
}

TEST_F(ListFixture, SelectBeyondTheItemsClampsAndTheSlotSelects)
{
    ASSERT_NO_FATAL_FAILURE(Build("", Items(3)));
    // Three items have the indexes 0 to 2, so 10 becomes 2.
    list->Select(10, false);
    EXPECT_EQ(list->GetLastActive(), 2);
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(list->GetSlot("SCList_UpdateLastActive", entry));
    // Selecting through the slot also emits the signal, unlike a silent change of the selection.
    boost::any_cast<std::function<void(int)>>(entry.mValue)(1);
    EXPECT_EQ(list->GetSelection(), std::vector<int>{1});
    EXPECT_EQ(signals.back(), "L 1");
}

TEST_F(ListFixture, FittingStacksTheVisibleItemsAndSizesTheList)
{
    ASSERT_NO_FATAL_FAILURE(Build(R"(fit-on-child-resize="1")", Items(3)));
    // Whoever watches the list's size hears of each height it fits to.
    std::vector<int> heights;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(list->GetSignal("HeightChanged", entry));
    mConnections.push_back(
        boost::any_cast<UI::SignalType<UI::e_void_int>*>(entry.mValue)->connect([&heights](int height) {
            heights.push_back(height);
        }));
    // The first item grows from 20 to 50, so the others move to 50 and 70 and the list ends at 90.
    gui->Find("L_Item_1")->setSize(200, 50);
    EXPECT_EQ(gui->Find("L_Item_2")->getY(), 50);
    EXPECT_EQ(gui->Find("L_Item_3")->getY(), 70);
    EXPECT_EQ(list->getHeight(), 90);
    EXPECT_EQ(heights, std::vector<int>{90});
    // Hiding alone does not fit the list again: that would give 50 + 20 = 70, which is absent from
    // the heights below. The next resize does it, with 30 + 20 = 50.
    gui->Find("L_Item_2")->setVisible(false);
    gui->Find("L_Item_1")->setSize(200, 30);
    EXPECT_EQ(gui->Find("L_Item_3")->getY(), 30) << "a hidden item takes no room";
    EXPECT_EQ(list->getHeight(), 50);
    EXPECT_EQ(heights, (std::vector<int>{90, 50}));
    // With three items, 9 is no valid start. No item is counted as visible, and the height stays
    // as it was.
    list->ReorganizeToFit(9);
    EXPECT_EQ(Inside(*list).GetVisibleCount(), 0u) << "an invalid start is logged and leaves the list";
    EXPECT_EQ(list->getHeight(), 50);
}

TEST_F(ListFixture, Picture)
{
    ASSERT_NO_FATAL_FAILURE(Build(R"(active-color="FF28C897")", Items(5)));
    // Indexes 1 and 3 end up highlighted, with an unselected item between them.
    Click(1);
    Click(3, kCtrl);
    EXPECT_TRUE(MatchesGolden(Snapshot(*gui->mRoot), "sclist"));
}

// ---- Keys typed on the X server -----------------------------------------------------------------------------

namespace
{
// Types on the test's own X server (its test extension), as a user would.
class XKeyboard
{
public:
    // Opens a connection of its own to the server named by the environment. It is usable only with
    // the test extension present. Auto-repeat is turned off because a key held down would
    // otherwise move the selection more than once.
    XKeyboard() : mDisplay(::XOpenDisplay(nullptr))
    {
        // The query writes its results here; the test needs just its return value.
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        mUsable = mDisplay != nullptr && ::XTestQueryExtension(mDisplay, &eventBase, &errorBase, &major, &minor);
        if (mUsable)
            ::XAutoRepeatOff(mDisplay);
    }
    // Auto-repeat is a setting of the server, which outlives this connection, so it is turned on
    // again before closing.
    ~XKeyboard()
    {
        if (mDisplay == nullptr)
            return;
        ::XAutoRepeatOn(mDisplay);
        ::XCloseDisplay(mDisplay);
    }
    // Gives the window the X focus once the server has mapped it.
    bool Focus(juce::Component& window)
    {
        bool focused = false;
        // A window that is not mapped yet cannot take the focus, so the attempt is repeated until
        // it succeeds or the time runs out. False means that it never did.
        Pump(5000,
             [&] { return focused = Veloran::HostKit::X11HostWindow::Focus(mDisplay, window.getWindowHandle()); });
        return focused;
    }
    // Sends one press or one release; the caller has to send both. The sync makes sure the server
    // has handled the event before this returns.
    void Press(::KeySym key, bool down)
    {
        ::XTestFakeKeyEvent(mDisplay, ::XKeysymToKeycode(mDisplay, key), down ? True : False, CurrentTime);
        ::XSync(mDisplay, False);
    }
    ::Display* mDisplay;
    bool mUsable = false;
};
} // namespace

// The list moves its selection with the arrow and page keys only: Home, End,
// Return and typed letters leave it where it is. Each key that is no list key
// is followed by a down arrow, whose move shows where the selection was.
TEST_F(ListFixture, TheArrowAndPageKeysMoveTheSelectionAndOtherKeysLeaveIt)
{
    XKeyboard keyboard;
    ASSERT_TRUE(keyboard.mUsable) << "run under xvfb-run";
    Build("", Items(25));
    Click(5);
    ASSERT_EQ(list->GetLastActive(), 5);
    ASSERT_TRUE(keyboard.Focus(*gui->mWindow->mWindow));
    list->grabKeyboardFocus();
    // Lets the focus change be handled before the first key arrives.
    Pump(20);
    struct Case
    {
        const char* name;
        ::KeySym key;
        // The selection after the key, and for a key that is no list key, after the down arrow
        // that follows it.
        int expected;
    };
    // 25 items page by ceil(2.5) = 3.
    const std::vector<Case> cases = {
        {"down", XK_Down, 6},       {"up", XK_Up, 5},      {"page down", XK_Page_Down, 8},
        {"page up", XK_Page_Up, 5}, {"home", XK_Home, 6},  {"end", XK_End, 7},
        {"return", XK_Return, 8},   {"a letter", XK_p, 9}, {"up", XK_Up, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int before = list->GetLastActive();
        signals.clear();
        keyboard.Press(c.key, true);
        // Tells the two kinds apart by result: a step of exactly one down from a key other than
        // the down arrow must come from the arrow added below. A page of one item would break this
        // rule, so the list needs more than ten items.
        const bool listKey = c.expected != before + 1 || c.key == XK_Down;
        if (!listKey)
        {
            // Gives the key time to act, so that a wrong move happens before the arrow and shows
            // in the result.
            Pump(30);
            keyboard.Press(c.key, false);
            keyboard.Press(XK_Down, true);
        }
        // Waits for a change from the earlier index, which each row of the table brings about.
        Pump(5000, [&] { return list->GetLastActive() != before; });
        // Releases whichever key is still down: the arrow if it was added, else the key itself.
        keyboard.Press(listKey ? c.key : XK_Down, false);
        Pump(20);
        EXPECT_EQ(list->GetLastActive(), c.expected);
        EXPECT_EQ(list->GetSelection(), std::vector<int>{c.expected}) << "the key selects one item";
        // Exactly one signal, so a key that is no list key emitted none of its own.
        EXPECT_EQ(signals, std::vector<std::string>{"L " + std::to_string(c.expected)});
    }
}

TEST_F(ListFixture, KeysStopAtBothEndsOfTheList)
{
    XKeyboard keyboard;
    ASSERT_TRUE(keyboard.mUsable) << "run under xvfb-run";
    Build("", Items(10));
    Click(1);
    ASSERT_TRUE(keyboard.Focus(*gui->mWindow->mWindow));
    list->grabKeyboardFocus();
    Pump(20);
    // Types one key and returns the last active index. It waits for a signal and not for a new
    // index, because at an end of the list the index stays the same.
    const auto type = [&](::KeySym key) {
        signals.clear();
        keyboard.Press(key, true);
        Pump(5000, [&] { return !signals.empty(); });
        keyboard.Press(key, false);
        Pump(20);
        return list->GetLastActive();
    };
    // 10 items page by one.
    EXPECT_EQ(type(XK_Page_Up), 0);
    EXPECT_EQ(type(XK_Up), 0) << "nothing above the first item";
    // Nine steps lead from index 0 to 9, the last of ten items.
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(type(XK_Down), i);
    EXPECT_EQ(type(XK_Down), 9) << "nothing below the last item";
    // A page is cut off at the end as well, and does not wrap to the start.
    EXPECT_EQ(type(XK_Page_Down), 9);
}
