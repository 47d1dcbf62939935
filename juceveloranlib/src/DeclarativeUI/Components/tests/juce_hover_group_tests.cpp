// The hover group of a component with nested children, in a window on the
// screen, driven by the window's own mouse events: one enter and one exit
// for the whole area, reported after the event, never after destruction.

#include "ComponentsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ComponentsTest;

// An item with a small button inside, that records what its group reports.
struct Item : juce::Component, UI::MouseEnterGroup
{
    // juce::Component is the first base and therefore already constructed when the group receives
    // the reference; the order of the bases matters.
    Item() : MouseEnterGroup(static_cast<juce::Component&>(*this))
    {
        addAndMakeVisible(mButton);
        // The button covers x 70 to 90 and y 5 to 25 of the item, so the points (10, 10) and (20,
        // 12) used below hit the item itself.
        mButton.setBounds(70, 5, 20, 20);
    }
    void OnGroupEnter(const juce::MouseEvent& e) override { Record("enter", e); }
    void OnGroupExit(const juce::MouseEvent& e) override { Record("exit", e); }
    // The three lists grow together, so one index describes the same report in each.
    void Record(const std::string& what, const juce::MouseEvent& e)
    {
        mReports.push_back(what);
        mEventComponents.push_back(e.eventComponent);
        mPositions.push_back(e.getPosition());
    }

    juce::Component mButton;
    std::vector<std::string> mReports;
    std::vector<juce::Component*> mEventComponents;
    std::vector<juce::Point<int>> mPositions;
};

struct Window
{
    Window()
    {
        mWindow.setBounds(10, 150, 200, 100);
        mWindow.addAndMakeVisible(*mItem);
        mItem->setBounds(50, 30, 100, 30);
        mWindow.addToDesktop(0);
        mWindow.setVisible(true);
        // Waits for the window to show before a test sends it mouse events.
        Pump(5000, [this] { return mWindow.isShowing(); });
    }
    // Takes the window off the desktop while the item is still alive; mItem is then destroyed
    // before mWindow, its parent.
    ~Window() { mWindow.removeFromDesktop(); }
    // The pointer moves to a point of a component, without running the loop.
    void Move(juce::Component& target, juce::Point<int> at) { SendMouse(mWindow, target, at, {}); }
    // The item starts at (50, 30), so (5, 5) hits only the window.
    void Outside() { Move(mWindow, {5, 5}); }

    juce::Component mWindow;
    std::unique_ptr<Item> mItem = std::make_unique<Item>();
};

using Reports = std::vector<std::string>;

TEST(HoverGroup, EnterAndExitAreReportedOnceEachInTheWatchedComponentsCoordinates)
{
    Window window;
    Item& item = *window.mItem;
    // Starting outside makes the first move onto the item a real entry.
    window.Outside();
    Pump(20);
    window.Move(item, {10, 10});
    EXPECT_TRUE(item.mReports.empty()) << "reported after the event, not during it";
    Pump(2000, [&] { return !item.mReports.empty(); });
    window.Move(item.mButton, {5, 5});
    Pump(50);
    EXPECT_EQ(item.mReports, (Reports{"enter"})) << "moving onto the button inside reports nothing";
    window.Move(item, {20, 12});
    Pump(50);
    EXPECT_EQ(item.mReports, (Reports{"enter"})) << "nor does moving back off it";
    window.Outside();
    Pump(2000, [&] { return item.mReports.size() == 2; });
    ASSERT_EQ(item.mReports, (Reports{"enter", "exit"}));
    for (juce::Component* component : item.mEventComponents)
        EXPECT_EQ(component, &item);
    EXPECT_EQ(item.mPositions[0], juce::Point<int>(10, 10));
    // The exit point is relative to the item although it lies outside it: 5 - 50 = -45 and 5 - 30
    // = -25.
    EXPECT_EQ(item.mPositions[1], juce::Point<int>(-45, -25));
}

TEST(HoverGroup, InAndOutBeforeTheLoopRunsReportsNothing)
{
    Window window;
    Item& item = *window.mItem;
    window.Outside();
    Pump(20);
    window.Move(item.mButton, {5, 5});
    // The loop must not run between the two moves, or the entry would be reported before the
    // pointer leaves.
    window.Outside();
    Pump(100);
    EXPECT_TRUE(item.mReports.empty());
    EXPECT_FALSE(item.IsGroupEntered());
}

TEST(HoverGroup, AGroupDestroyedWhileAnUpdateIsPendingReportsNothing)
{
    Window window;
    window.Outside();
    Pump(20);
    std::vector<std::string> reports;
    struct Recorder : Item
    {
        // Writes to a list owned by the test, because the item's own mReports is gone by the time
        // it is checked.
        explicit Recorder(std::vector<std::string>& out) : mOut(out) {}
        void OnGroupEnter(const juce::MouseEvent&) override { mOut.push_back("enter"); }
        std::vector<std::string>& mOut;
    };
    auto recorder = std::make_unique<Recorder>(reports);
    window.mWindow.addAndMakeVisible(*recorder);
    // The first item ends at y = 60, so this one at 70 does not overlap it.
    recorder->setBounds(0, 70, 100, 30);
    window.Move(*recorder, {10, 10});
    // Destroyed before the loop runs; the Pump after it gives a leftover update the chance to show
    // itself.
    recorder.reset();
    Pump(100);
    EXPECT_TRUE(reports.empty());
}
} // namespace
