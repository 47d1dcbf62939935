// The patch bay built from GUI XML by the real builder over the in-memory
// instrument: jacks bound to parameters, cables shown for connections, a
// drag from jack to jack as one undo step, the jacks' menus, the timer that
// steps the cables on a clock stepped by hand, and configuration errors.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/tests/DeclUITestSupport.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/widgets/CableManager/CableJacks.h"
#include "juceveloranlib/src/widgets/CableManager/CableManager.h"
#include "juceveloranlib/src/widgets/CableManager/CablesFactory.h"
#include "juceveloranlib/src/widgets/CableManager/tests/Inside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace ViewsTest;
using JVL::CableInput;
using JVL::CableManager;
using JVL::CableOutput;
using Veloran::Inside;

namespace
{
// Records transactions; nothing else of an undo history is needed here.
class Transactions : public JVL::IUndoSystem
{
public:
    // Changes are dropped, so the tests see an undo step only through the begin and end counts.
    void AddLambdaChange(std::function<bool()>, std::function<bool()>, const std::string&) override {}
    bool IsEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    int GetCurrentIndex() const override { return 0; }
    std::size_t GetNbTransactions() const override { return mEnded; }
    std::string GetTransactionName(unsigned) const override { return {}; }
    void Undo() override {}
    bool CanUndo() const override { return false; }
    void Redo() override {}
    bool CanRedo() const override { return false; }
    bool IsBusy() const override { return false; }
    void Clear() override {}
    void GoToTransaction(unsigned) override {}
    void BeginTransaction(const std::string&, bool) override
    {
        ++mBegun;
        // A flag and not a depth: one EndTransaction closes it however many begins came before.
        // The two counters show whether begins and ends match.
        mOpen = true;
    }
    void EndTransaction(bool) override
    {
        ++mEnded;
        mOpen = false;
    }
    void SetPendingTransactionName(const std::string&) override {}
    void HoldTransaction() override {}
    void TouchLastChangeTime() override {}
    bool IsInTransaction() const override { return mOpen; }
    bool IsPendingTransactionOpen() const override { return false; }
    bool ShouldCloseTransaction() const override { return false; }
    void SetUndoNewestFirst(bool) override {}
    int mBegun = 0;
    std::size_t mEnded = 0;
    bool mOpen = false;
};

// Used as the file name of the XML, so that tests do not overwrite each other's descriptions.
std::string TestName()
{
    return testing::UnitTest::GetInstance()->current_test_info()->name();
}

// Two inputs and three outputs, all 20 by 20, so the centres are (30,160) and (70,160) for the
// inputs and (30,30), (130,30) and (230,30) for the outputs. An input holds a connection as its
// parameter's item, and out-target names the item an output stands for: Off is 0, Osc 1, Noise 2.
// Item 0 is the none index, meaning not connected.
const char* const kBay = R"(<cablemanager title="Patch" x="0" y="0" w="300" h="200" nb-inputs="2" nb-outputs="3"
    none-index="0" finger_active="0" gravity="400">
  <multiple_params param="1"/><multiple_params param="2"/>
  <input-submenu title="Inputs" display-order="1_0"/>
  <output-submenu title="Sources" display-order="1_2"/>
  <output-submenu display-order="1"/>
  <cableinput title="Patch In 1" x="20" y="150" w="20" h="20" param="1" none-index="0"/>
  <cableinput title="Patch In 2" x="60" y="150" w="20" h="20" param="2" none-index="0" bypass-index="2"/>
  <cableoutput title="Patch Out 1" x="20" y="20" w="20" h="20" out-target="Off"/>
  <cableoutput title="Patch Out 2" x="120" y="20" w="20" h="20" out-target="Osc" cable-color="FFE8C547"/>
  <cableoutput title="Patch Out 3" x="220" y="20" w="20" h="20" out-target="Noise" cable-color="FF55C1FF"/>
</cablemanager>)";

struct Bay : testing::Test
{
    Bay()
    {
        // Must come before BuildUI, which needs these rows to know the cable tags.
        mBuilder.AddWidgetFactoryRows(JVL::GetCablesFactoryRows());
        for (std::uint32_t id : {1u, 2u})
        {
            // Both parameters start at 0, the item Off, so a test that sets nothing begins with no
            // connection.
            generator.mParams[id] = MakeParam("Input " + std::to_string(id), 0.0f, 0.0f, 3);
            generator.mParams[id].mItemTexts = {"Off", "Osc", "Noise"};
        }
        // The menu runner is shared by the whole program, so the earlier one is kept for the
        // destructor to put back. The replacement captures this fixture and must not outlive it.
        mPreviousRunner = JVL::GetMenuRunner();
        // Opens no popup: it records the entries and keeps the callback, which Choose calls later
        // in place of a user's click.
        JVL::GetMenuRunner() = [this](juce::PopupMenu& menu, const juce::PopupMenu::Options&,
                                      std::function<void(int)> done) {
            mMenus.emplace_back();
            // The true makes the iterator go into submenus, so their entries follow the submenu's
            // own title in one flat list.
            for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            {
                const juce::PopupMenu::Item& item = it.getItem();
                // An entry becomes its id and text, then " *" if ticked and " -" if disabled: a
                // ticked Noise with id 12 reads "12 Noise *".
                if (!item.isSeparator)
                    mMenus.back().push_back(std::to_string(item.itemID) + " " + item.text.toStdString() +
                                            (item.isTicked ? " *" : "") + (item.isEnabled ? "" : " -"));
            }
            mDone = std::move(done);
        };
    }
    ~Bay() override
    {
        JVL::GetMenuRunner() = mPreviousRunner;
        // There is no window if the test never called Show or has removed it itself.
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        // The children go while all members still exist. Left to the member destructors, mUndo
        // would die before mRoot, because it is declared later, and the bay still points to it.
        mRoot.ClearSmartChildren();
    }
    bool Build(const std::string& xml)
    {
        const std::filesystem::path folder = std::filesystem::path(PICTURE_OUTPUT_DIR) / "scratch";
        std::filesystem::create_directories(folder);
        const std::string path = (folder / (TestName() + ".xml")).string();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when BuildUI reads it.
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"200\">" << xml << "</components></rootnode>";
        const bool built = mBuilder.BuildUI(path);
        if (built)
        {
            // Stays null if the component is absent or of another type, which is why the tests
            // check mBay before using it.
            mBay = dynamic_cast<CableManager*>(mBuilder.FindComponent("Patch"));
            if (mBay != nullptr)
            {
                // Replaced only after the build, so transactions are counted from here on and the
                // build itself is not.
                Inside(*mBay).SetUndoSystem(&mUndo);
                // Reads mNow at each call, so a test moves time on by assigning to it.
                Inside(*mBay).SetClock([this] { return mNow; });
            }
        }
        return built;
    }
    void Show()
    {
        mRoot.setBounds(10, 150, 300, 200);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        // Waits for the window to exist and show, since the bay's timer and the mouse events of
        // the tests depend on it.
        Pump(50, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
    }
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods)
    {
        // Every event is 500 ms after the last, so the presses of two right clicks lie 1500 ms
        // apart and do not merge into a double click.
        mTime += 500;
        ComponentsTest::SendMouse(mRoot, target, at, mods, mTime);
    }
    // From the centre of one jack to the centre of another (or a point of the bay).
    void Drag(juce::Component& from, juce::Point<int> to)
    {
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        const juce::Point<int> start(from.getWidth() / 2, from.getHeight() / 2);
        // The pointer first arrives without a button, then presses at the same place, as a real
        // mouse would.
        Send(from, start, {});
        Send(from, start, left);
        // Events are sent relative to the jack, while the target is given in the bay. From Patch
        // In 1 at (20,150) to the Osc centre (130,30) this gives (110,-120).
        const juce::Point<int> target = to - from.getPosition();
        // A step halfway, (60,-55) in that example, so the jack sees the drag moving before it
        // reaches the target.
        Send(from, (start + target) / 2, left);
        Send(from, target, left);
        Send(from, target, {});
        // The modifier state is global to JUCE; a button left down would leak into later events.
        juce::ModifierKeys::currentModifiers = {};
    }
    void RightClick(juce::Component& jack)
    {
        const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
        Send(jack, {5, 5}, {});
        Send(jack, {5, 5}, right);
        Send(jack, {5, 5}, {});
        juce::ModifierKeys::currentModifiers = {};
    }
    template <class Kind>
    Kind& Jack(const std::string& name)
    {
        auto* jack = dynamic_cast<Kind*>(mBuilder.FindComponent(name));
        EXPECT_NE(jack, nullptr) << name;
        return *jack;
    }
    std::int32_t Item(std::uint32_t id)
    {
        // Values 0, 0.5 and 1 give items 0, 1 and 2: 1.0 times 3 is 3, which the min brings back
        // to the last item.
        return std::min(2, static_cast<std::int32_t>(generator.mParams[id].mValue * 3.0f));
    }
    void Choose(int id)
    {
        // Moved out before the call, so one menu can be answered only once and a menu opened by
        // the callback can store its own.
        auto done = std::move(mDone);
        mDone = nullptr;
        ASSERT_TRUE(done);
        done(id);
    }

    MemoryGenerator generator;
    // Declared before mBuilder, which takes a pointer to it and a reference to the generator when
    // constructed.
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator};
    CableManager* mBay = nullptr;
    Transactions mUndo;
    std::int32_t mNow = 1000;
    juce::int64 mTime = juce::Time::currentTimeMillis();
    JVL::MenuRunner mPreviousRunner;
    std::vector<std::vector<std::string>> mMenus;
    std::function<void(int)> mDone;
};
} // namespace

TEST_F(Bay, JacksAreBoundAndConnectionsShowCables)
{
    // Set before the build, so the cable must come from the parameter's state and not from a
    // change message.
    generator.mParams[2].mValue = 1.0f; // Noise
    ASSERT_TRUE(Build(kBay)) << mBuilder.GetLastError();
    ASSERT_NE(mBay, nullptr);
    ASSERT_EQ(Inside(*mBay).GetCables().size(), 2u);
    EXPECT_EQ(Inside(*mBay).GetCables()[0]->GetComponent().GetName(), "Cable Input 1");
    EXPECT_FALSE(Inside(*mBay).GetCables()[0]->GetComponent().isVisible()) << "item 0 is the none index";
    EXPECT_TRUE(Inside(*mBay).GetCables()[1]->GetComponent().isVisible());
    // The table's last entry is the output's cable-color at twice the brightness and half the
    // saturation.
    EXPECT_EQ(Inside(*mBay).GetCables()[1]->GetComponent().GetColourTable()[255],
              juce::Colour(0xFF55C1FFu).withMultipliedBrightness(2.0f).withMultipliedSaturation(0.5f).getARGB());
    const auto& rope = Inside(*Inside(*mBay).GetCables()[1]).GetPoints();
    // The rope runs from the centre of the input, (60+10, 150+10), to the centre of the Noise
    // output, (220+10, 20+10).
    EXPECT_EQ(rope.front().mX, 70.0);
    EXPECT_EQ(rope.front().mY, 160.0);
    EXPECT_EQ(rope.back().mX, 230.0);
    EXPECT_EQ(rope.back().mY, 30.0);
    // The host's 0.5 is item 1, Osc, so a change from outside shows the cable without any drag.
    generator.HostSets(1, 0.5f);
    EXPECT_TRUE(Inside(*mBay).GetCables()[0]->GetComponent().isVisible());
    generator.HostSets(2, 0.0f);
    EXPECT_FALSE(Inside(*mBay).GetCables()[1]->GetComponent().isVisible());
    EXPECT_EQ(Inside(*mBay).GetCableParams().mGravity, 400.0);
    EXPECT_FALSE(Inside(*mBay).GetCableParams().mFingerActive);
    EXPECT_EQ(Inside(*mBay).GetOutputSubMenus().size(), 1u) << "a submenu without its title is skipped";
}

// The physics values of the description keep their fractions under a host's
// comma locale ("0.04" read as 0 would stop the cable's motion).
TEST_F(Bay, PhysicsValuesIgnoreACommaLocale)
{
    // The locale must be in force before the build, because that is when the numbers are parsed.
    DeclUITest::CommaLocale comma;
    ASSERT_TRUE(comma.Active()) << "de_DE.UTF-8 is not installed";
    std::string xml = kBay;
    // 13 is the length of gravity="400", so exactly that attribute gives way to the five new ones.
    xml.replace(
        xml.find(R"(gravity="400")"), 13,
        R"(gravity="412.5" spring_damping="0.04" air_damping="0.25" spring_strength="1.5e2" delta_time="0.005")");
    ASSERT_TRUE(Build(xml)) << mBuilder.GetLastError();
    const JVL::CableParams& params = Inside(*mBay).GetCableParams();
    // 0.04 and 0.005 are compared as floats widened to double, since the values pass through float
    // and the test asks for exact equality. The other three are exact in either type.
    const std::pair<double, double> read[] = {{params.mGravity, 412.5},
                                              {params.mSpringDamping, 0.04f},
                                              {params.mAirDamping, 0.25},
                                              {params.mSpringStrength, 150.0},
                                              {params.mTimeStep, 0.005f}};
    for (const auto& [value, expected] : read)
        EXPECT_EQ(value, expected);
}

TEST_F(Bay, CablesLieInFrontOfTheJacksAndTheDraggedOneInFrontOfAll)
{
    ASSERT_TRUE(Build(kBay)) << mBuilder.GetLastError();
    ASSERT_NE(mBay, nullptr);
    const int current = mBay->getIndexOfChildComponent(&Inside(*mBay).GetCurrentCable().GetComponent());
    // JUCE paints children in index order, so the last index is the front one.
    EXPECT_EQ(current, mBay->getNumChildComponents() - 1);
    for (const auto& cable : Inside(*mBay).GetCables())
    {
        const int index = mBay->getIndexOfChildComponent(&cable->GetComponent());
        EXPECT_LT(index, current);
        for (const char* jack : {"Patch In 1", "Patch In 2", "Patch Out 1", "Patch Out 2", "Patch Out 3"})
            EXPECT_GT(index, mBay->getIndexOfChildComponent(mBuilder.FindComponent(jack))) << jack;
    }
}

TEST_F(Bay, DragsConnectMoveAndPullOutPlugsInOneUndoStepEach)
{
    ASSERT_TRUE(Build(kBay)) << mBuilder.GetLastError();
    ASSERT_NE(mBay, nullptr);
    Show();
    auto& in1 = Jack<CableInput>("Patch In 1");
    auto& in2 = Jack<CableInput>("Patch In 2");
    auto& osc = Jack<CableOutput>("Patch Out 2");
    // A free input dropped on an output connects them, in one edit for the host.
    generator.mCalls.clear();
    // The drag starts at the input, so the plug in hand belongs to parameter 1 and the drop sets
    // it to the item of the output, Osc.
    Drag(in1, osc.getBounds().getCentre());
    EXPECT_EQ(Item(1), 1);
    ASSERT_FALSE(generator.mCalls.empty());
    EXPECT_EQ(generator.mCalls.front(), "begin 1");
    EXPECT_EQ(generator.mCalls.back(), "end 1");
    // One begin at the front and one end at the back mean that the host sees the whole drag as a
    // single gesture.
    EXPECT_EQ(std::count(generator.mCalls.begin(), generator.mCalls.end(), "begin 1"), 1);
    EXPECT_EQ(mUndo.mBegun, 1);
    EXPECT_EQ(mUndo.mEnded, 1u);
    EXPECT_FALSE(mUndo.mOpen);
    EXPECT_EQ(Inside(*mBay).GetDragState(), JVL::kNoDrag);
    EXPECT_FALSE(Inside(*mBay).GetCurrentCable().GetComponent().isVisible());
    // A connected plug moved to another input: pulled out of one, plugged into the other.
    generator.mCalls.clear();
    // Parameter 1 still holds Osc from the drag before, so this one pulls a plug out and does not
    // start a new cable.
    Drag(in1, in2.getBounds().getCentre());
    EXPECT_EQ(Item(1), 0);
    EXPECT_EQ(Item(2), 1);
    for (const char* call : {"begin 1", "end 1", "begin 2", "end 2"})
        EXPECT_EQ(std::count(generator.mCalls.begin(), generator.mCalls.end(), call), 1) << call;
    // Two parameters changed with a gesture each, yet the undo history gained only one
    // transaction.
    EXPECT_EQ(mUndo.mBegun, 2);
    EXPECT_EQ(mUndo.mEnded, 2u);
    // From an output to an input: no transaction is needed, one write at the drop.
    Drag(Jack<CableOutput>("Patch Out 3"), in1.getBounds().getCentre());
    // Item 2 is Noise, the target of the output the drag came from. The transaction counts stay at
    // 2 here and reach 3 only with the next drag.
    EXPECT_EQ(Item(1), 2);
    // A plug dropped on empty space comes out.
    Drag(in2, {150, 100});
    // The point (150,100) lies on no jack, so the input falls back to its none index.
    EXPECT_EQ(Item(2), 0);
    EXPECT_EQ(mUndo.mBegun, 3);
    EXPECT_EQ(mUndo.mEnded, 3u);
}

TEST_F(Bay, AnEditorClosedDuringADragLeavesNoEditOrTransactionOpen)
{
    // Starts connected to Osc, so that the press and drag have a plug to pull out.
    generator.mParams[1].mValue = 0.5f;
    ASSERT_TRUE(Build(kBay)) << mBuilder.GetLastError();
    Show();
    auto& in1 = Jack<CableInput>("Patch In 1");
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    generator.mCalls.clear();
    Send(in1, {10, 10}, {});
    Send(in1, {10, 10}, left);
    // The point (60,-40) from the jack is (80,110) in the bay, where there is no jack. No release
    // follows, so the drag is still under way.
    Send(in1, {60, -40}, left);
    EXPECT_EQ(Item(1), 0) << "the plug came out";
    EXPECT_TRUE(mUndo.mOpen);
    // No release event will reset the held button, so it is cleared by hand before the window
    // goes.
    juce::ModifierKeys::currentModifiers = {};
    mRoot.removeFromDesktop();
    mRoot.ClearSmartChildren();
    // Removing the bay in mid-drag must close what the drag opened, or the undo history would stay
    // inside a transaction and the host inside a gesture.
    EXPECT_FALSE(mUndo.mOpen);
    EXPECT_EQ(std::count(generator.mCalls.begin(), generator.mCalls.end(), "begin 1"), 1);
    EXPECT_EQ(generator.mCalls.back(), "end 1");
}

TEST_F(Bay, TheJacksMenusConnectAndRemove)
{
    ASSERT_TRUE(Build(kBay)) << mBuilder.GetLastError();
    ASSERT_NE(mBay, nullptr);
    Show();
    auto& osc = Jack<CableOutput>("Patch Out 2");
    RightClick(osc);
    ASSERT_EQ(mMenus.size(), 1u);
    // The first two entries are the menu's title and the submenu's, both with id 0. The order 1_0
    // puts the second input first, and an input's id is 10 plus its index, hence 11 before 10.
    EXPECT_EQ(mMenus[0], (std::vector<std::string>{"0 Osc", "0 Inputs", "11 Input 2", "10 Input 1"}))
        << "no removal while nothing is connected";
    Choose(11);
    EXPECT_EQ(Item(2), 1);
    RightClick(osc);
    EXPECT_EQ(mMenus.back().back(), "2 Remove Connections");
    Choose(2);
    EXPECT_EQ(Item(2), 0);
    auto& in2 = Jack<CableInput>("Patch In 2");
    RightClick(in2);
    // The order 1_2 lists Osc and Noise as 11 and 12 and leaves Off out. The bypass entry appears
    // because this input has a bypass-index.
    EXPECT_EQ(mMenus.back(), (std::vector<std::string>{"0 Input 2", "0 Sources", "11 Osc", "12 Noise",
                                                       "1 Bypass Default Connection"}));
    Choose(1);
    // The bypass choice sets the input to its bypass-index, 2, which is also the item Noise.
    EXPECT_EQ(Item(2), 2);
    RightClick(in2);
    // The bypass made an ordinary connection to Noise, so that entry and its submenu are ticked,
    // and the removal takes the place of the bypass entry.
    EXPECT_EQ(mMenus.back(),
              (std::vector<std::string>{"0 Input 2", "0 Sources *", "11 Osc", "12 Noise *", "2 Remove Connection"}));
    // The slots switch menu entries off.
    UI::SignalSlotEntry slot;
    ASSERT_TRUE(mBay->GetSlot("SetOutputMenuItemEnabled", slot));
    // The cast must name exactly the stored function type; boost::any_cast throws on any other.
    boost::any_cast<std::function<void(int, int)>>(slot.mValue)(1, 0);
    // Index 5 is past the last entry and must change nothing.
    boost::any_cast<std::function<void(int, int)>>(slot.mValue)(5, 0);
    ASSERT_TRUE(mBay->GetSlot("SetOutputSubMenuEnabled", slot));
    boost::any_cast<std::function<void(int, int)>>(slot.mValue)(1, 0);
    // Answers the menu opened before the slots were called, removing the connection, so Noise has
    // no tick in the next one.
    Choose(2);
    RightClick(in2);
    // The slot's index 1 switched off Noise, which is item 2, while Osc, item 1, stayed enabled:
    // the index is not the item number.
    EXPECT_EQ(mMenus.back()[3], "12 Noise -");
    EXPECT_EQ(mMenus.back()[2], "11 Osc");
    EXPECT_TRUE(Inside(*mBay).GetOutputSubMenus()[0].enabled) << "submenu 1 is past the end";
}

TEST_F(Bay, TheTimerStepsTheCablesOnlyWhileTheBayShows)
{
    generator.mParams[1].mValue = 0.5f;
    ASSERT_TRUE(Build(kBay)) << mBuilder.GetLastError();
    ASSERT_NE(mBay, nullptr);
    EXPECT_FALSE(mBay->isTimerRunning()) << "not on the screen";
    Show();
    EXPECT_TRUE(mBay->isTimerRunning());
    const JVL::Cable& cable = *Inside(*mBay).GetCables()[0];
    // Read before the first tick as the reference; y grows downwards, so a larger value later
    // means the point has sunk.
    const double before = Inside(cable).GetPoints()[20].mY;
    // The clock is stepped by hand, and the tick is called by hand.
    mNow = 5000;
    mBay->timerCallback();
    const double sagged = Inside(cable).GetPoints()[20].mY;
    EXPECT_GT(sagged, before) << "the rope sags";
    mNow = 5025;
    // The clock has moved on by 25 since the last tick, which must be enough for a further step.
    mBay->timerCallback();
    EXPECT_NE(Inside(cable).GetPoints()[20].mY, sagged) << "the next tick steps it again";
    mBay->setVisible(false);
    // Hiding the bay stops the timer at once, with no tick in between.
    EXPECT_FALSE(mBay->isTimerRunning());
    mBay->setVisible(true);
    EXPECT_TRUE(mBay->isTimerRunning());
    mRoot.removeFromDesktop();
    // Unlike hiding, the loss of the window is noticed only inside the tick, so one is called by
    // hand before the timer is checked.
    mBay->timerCallback();
    EXPECT_FALSE(mBay->isTimerRunning()) << "off the screen: the next tick stops it";
}

TEST_F(Bay, AHiddenJackDisconnectsOnlyWhenTheComponentIsNotBusy)
{
    // Connects the second input to the third output, the jack that is hidden below.
    generator.mParams[2].mValue = 1.0f; // Noise
    ASSERT_TRUE(Build(kBay)) << mBuilder.GetLastError();
    ASSERT_NE(mBay, nullptr);
    Show();
    auto& noise = Jack<CableOutput>("Patch Out 3");
    generator.mCalls.clear();
    // A preset or state being applied hides the jack: the loaded connection stays.
    generator.mBusy = true;
    noise.setVisible(false);
    EXPECT_EQ(Item(2), 2);
    // Without a begin no gesture was started, so the hiding did not edit the parameter at all,
    // even to write the same value.
    EXPECT_EQ(std::count(generator.mCalls.begin(), generator.mCalls.end(), "begin 2"), 0);
    noise.setVisible(true);
    generator.mBusy = false;
    // Shown again first, so that this is a real change of visibility, now with the generator not
    // busy.
    noise.setVisible(false);
    EXPECT_EQ(Item(2), 0) << "a hidden output drops its connections";
    generator.mParams[1].mValue = 0.5f;
    // The same rule from the other end: the input had Osc, item 1, and returns to its none index.
    Jack<CableInput>("Patch In 1").setVisible(false);
    EXPECT_EQ(Item(1), 0) << "a hidden input is disconnected";
}

TEST_F(Bay, ConfigurationErrorsAreClear)
{
    struct Case
    {
        std::string from;
        std::string to;
        std::string error;
    };
    // Each case makes one change to the valid description and names the part of the error that
    // must appear. The fourth gives two outputs the target Osc; the fifth orders an index 5 where
    // there are two inputs; the last removes the first none-index in the text, which is the bay's
    // own and not a jack's.
    const Case cases[] = {
        {R"(nb-inputs="2")", R"(nb-inputs="3")",
         "Cable Manager - The number of cable inputs does not match the number of parameters"},
        {R"(title="Patch In 2")", R"(title="Patch In 7")", "Cable Manager - Cable input not found: Patch In 2"},
        {R"(out-target="Noise")", R"(out-target="Saw")",
         "Cable Manager - Target : Saw, for cable ouput: Patch Out 3 not found in the cable manager out target list"},
        {R"(out-target="Noise")", R"(out-target="Osc")", "is outside the nb-outputs first items or taken"},
        {R"(display-order="1_0")", R"(display-order="0_5")",
         "display-order 0_5 attribute on component Patch out of order for indexParam 5"},
        {R"( none-index="0")", "", "Attribute (none-index) required not defined"},
    };
    for (const Case& c : cases)
    {
        std::string xml = kBay;
        const std::size_t at = xml.find(c.from);
        // Stops the test if an edit of kBay removed the text to replace, since the case would then
        // test nothing.
        ASSERT_NE(at, std::string::npos) << c.from;
        xml.replace(at, c.from.size(), c.to);
        const std::filesystem::path path =
            std::filesystem::path(PICTURE_OUTPUT_DIR) / "scratch" / (TestName() + ".xml");
        // Each test runs in a process of its own, in any order: none may count
        // on another having made the folder.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"200\">" << xml << "</components></rootnode>";
        // A new root and builder for each case, so no component or error text is left from the one
        // before.
        UI::ViewComp root;
        MemoryBuilder builder(&root, generator);
        builder.AddWidgetFactoryRows(JVL::GetCablesFactoryRows());
        EXPECT_FALSE(builder.BuildUI(path.string())) << c.to;
        // Only a part of the message is looked for, so the builder may add text around it.
        EXPECT_NE(builder.GetLastError().find(c.error), std::string::npos)
            << builder.GetLastError() << "\n expected: " << c.error;
        // Cleared while the builder still exists, since it is declared after the root and
        // destroyed first.
        root.ClearSmartChildren();
    }
}
