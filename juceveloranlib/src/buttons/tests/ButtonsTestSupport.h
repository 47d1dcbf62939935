/*
 * Puts a widget in a real desktop window and feeds it mouse and key input through the window's
 * peer, so that events reach it by the toolkit's own route. Show comes before any input, since the
 * window and its peer exist only from then on; Press, Release and Click are built on Send. The
 * helpers below reach a component's signals and slots by name, and write the files a test reads.
 */
#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Views/tests/ViewsTestSupport.h"
#include "juceveloranlib/src/buttons/tests/MenuRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ButtonsTest
{
using namespace ViewsTest;

// A window on the screen with the widget at (20, 20), and the mouse and keys
// as the window hears them.
struct Screen
{
    ~Screen() { Close(); }
    void Close()
    {
        // Detaches the widget, which the window doesn't own. Without a window there is nothing to
        // do, so Close may run twice or before Show.
        if (mWindow)
            mWindow->removeAllChildren();
        mWindow.reset();
    }
    void Show(juce::Component& widget, int width, int height, int extraWidth = 40, int extraHeight = 40)
    {
        mWindow = std::make_unique<juce::Component>();
        // The default extra of 40 leaves a margin of 20 on each side: a widget of 100 x 30 gets a
        // window of 140 x 70.
        mWindow->setBounds(10, 150, width + extraWidth, height + extraHeight);
        widget.setBounds(20, 20, width, height);
        mWindow->addAndMakeVisible(widget);
        // Creates the peer that Send and Key fetch.
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        Pump(50);
    }
    void Add(juce::Component& other, juce::Rectangle<int> bounds)
    {
        // The bounds are the window's, not the widget's: beside a widget 100 wide, x starts at
        // 120.
        other.setBounds(bounds);
        mWindow->addAndMakeVisible(other);
    }
    // at is in target's coordinates.
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods, bool touch = false)
    {
        juce::ComponentPeer* peer = mWindow->getPeer();
        ASSERT_NE(peer, nullptr);
        juce::ModifierKeys::currentModifiers = mods;
        // Goes through the screen: (5, 5) in the widget is (25, 25) in the window.
        const juce::Point<float> local = peer->globalToLocal(target.localPointToGlobal(at).toFloat());
        peer->handleMouseEvent(touch ? juce::MouseInputSource::InputSourceType::touch
                                     : juce::MouseInputSource::InputSourceType::mouse,
                               local, mods, juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }
    // The toolkit asks the display where the pointer is (hover at a
    // release): the pointer of this test's own X server goes there first.
    void Warp(juce::Component& target, juce::Point<int> at)
    {
        juce::Desktop::setMousePosition(target.localPointToGlobal(at));
        Pump(10);
    }
    void Press(juce::Component& target, juce::Point<int> at, bool right = false)
    {
        Warp(target, at);
        // A move with no button down comes first, so that the next event is a change from up to
        // down, which the toolkit reports as a press.
        Send(target, at, {});
        Send(target, at,
             juce::ModifierKeys(right ? juce::ModifierKeys::rightButtonModifier
                                      : juce::ModifierKeys::leftButtonModifier));
    }
    void Release(juce::Component& target, juce::Point<int> at)
    {
        // A point other than that of Press lets go of the button elsewhere.
        juce::Desktop::setMousePosition(target.localPointToGlobal(at));
        Send(target, at, {});
        juce::ModifierKeys::currentModifiers = {};
    }
    void Click(juce::Component& target, juce::Point<int> at, bool right = false)
    {
        Press(target, at, right);
        Release(target, at);
        Pump(5);
    }
    // The mouse leaves the window.
    void Leave(juce::Component& target) { Send(target, {-15, -15}, {}); }
    bool Key(const juce::KeyPress& key)
    {
        // False means that there was no peer or that nothing used the key.
        juce::ComponentPeer* peer = mWindow->getPeer();
        return peer != nullptr && peer->handleKeyPress(key);
    }
    void Type(const std::string& text)
    {
        // Takes ASCII: each byte is a key press of its own, so a multi-byte UTF-8 character would
        // arrive in pieces.
        for (char c : text)
            Key(juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), static_cast<juce::juce_wchar>(c)));
    }

    std::unique_ptr<juce::Component> mWindow;
};

// Records the values of an int signal of a component.
inline std::shared_ptr<std::vector<int>> RecordInts(UI::SmartComponent& component, const std::string& name)
{
    // The connected lambda shares ownership, so the list outlives whichever of test and component
    // goes first.
    auto values = std::make_shared<std::vector<int>>();
    UI::SignalSlotEntry entry;
    if (component.GetSignal(name, entry))
        boost::any_cast<boost::signals2::signal<void(int)>*>(entry.mValue)->connect([values](int v) {
            values->push_back(v);
        });
    else
        ADD_FAILURE() << "no signal " << name;
    // Still empty when the signal is missing; the failure is recorded without ending the test.
    return values;
}

// As RecordInts, for signals that carry a string; the cast throws when the signature differs.
inline std::shared_ptr<std::vector<std::string>> RecordTexts(UI::SmartComponent& component, const std::string& name)
{
    auto values = std::make_shared<std::vector<std::string>>();
    UI::SignalSlotEntry entry;
    if (component.GetSignal(name, entry))
        boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(entry.mValue)
            ->connect([values](const std::string& v) { values->push_back(v); });
    else
        ADD_FAILURE() << "no signal " << name;
    return values;
}

// Function is named by the caller, as in void(int), and must match the stored signature exactly. A
// missing slot ends this call but not the calling test.
template <class Function, class... Args>
void CallSlot(UI::SmartComponent& component, const std::string& name, Args&&... args)
{
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(component.GetSlot(name, entry)) << name;
    boost::any_cast<std::function<Function>>(entry.mValue)(std::forward<Args>(args)...);
}

// A file in the running test's own folder: the tests run in processes of
// their own at once, and several write files of the same name.
inline std::string ScratchFile(const std::string& name, const std::string& text)
{
    // Null outside a running test, so this is called from a test or its fixture.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder = std::filesystem::path(PICTURE_OUTPUT_DIR) / "scratch" /
                                         (std::string(test->test_suite_name()) + "." + test->name());
    // Makes nested folders too, as a parameterised test has "/" in its name.
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}
} // namespace ButtonsTest
