#pragma once

#include "ActionsTestSupport.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/tests/DeclUITestSupport.h"
#include "juceveloranlib/src/actions/MotionClock.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "tests/picture/PictureTesting.h"

#include <cstdint>
#include <string>
#include <vector>

namespace MotionTest
{
using namespace ActionsTest;

// A clock that only moves when the test says so, in milliseconds.
struct ManualClock
{
    JVL::MotionClock Get()
    {
        return [this] { return mNanoseconds; };
    }
    void Advance(std::int64_t milliseconds) { mNanoseconds += milliseconds * 1000000; }
    std::int64_t mNanoseconds = 1000000000;
};

// An editor whose builder also knows the buttons.
struct MotionEditor : Editor
{
    MotionEditor() { mBuilder->AddWidgetFactoryRows(JVL::GetButtonFactoryRows()); }
};

// The names of the void signals of an object, in the order they were emitted.
struct SignalLog
{
    void Listen(UI::Signals& owner, const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
        {
            UI::SignalSlotEntry entry;
            ASSERT_TRUE(owner.GetSignal(name, entry)) << name;
            auto* signal = boost::any_cast<UI::SignalType<UI::e_void_void>*>(entry.mValue);
            mConnections.emplace_back(signal->connect([this, name] { mNames.push_back(name); }));
        }
    }
    template <UI::SignalSignature Code, class Function>
    void ListenTo(UI::Signals& owner, const std::string& name, Function function)
    {
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(owner.GetSignal(name, entry)) << name;
        auto* signal = boost::any_cast<UI::SignalType<Code>*>(entry.mValue);
        mConnections.emplace_back(signal->connect(function));
    }
    std::vector<std::string> mNames;
    std::vector<boost::signals2::scoped_connection> mConnections;
};

// A resources folder of images made by the test (with the content's fonts).
struct ImageFolder
{
    ImageFolder()
    {
        std::filesystem::create_directory_symlink(GraphicsTest::ContentDir() + "fonts", mFolder.Path() + "fonts");
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mFolder.Path());
        CSingleton<JVL::VeloranImageManager>::DestroyInstance();
    }
    ~ImageFolder()
    {
        CSingleton<JVL::VeloranImageManager>::DestroyInstance();
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(GraphicsTest::ContentDir());
    }
    void Write(const std::string& name, const juce::Image& image) const
    {
        ASSERT_TRUE(PictureTesting::WritePng(image, juce::File(juce::String(mFolder.Path() + name))));
    }
    static juce::Image Filled(int width, int height, juce::Colour colour)
    {
        juce::Image image(juce::Image::ARGB, width, height, true);
        image.clear(image.getBounds(), colour);
        return image;
    }
    DeclUITest::TempFolder mFolder;
};

inline testing::AssertionResult MatchesMotionGolden(const juce::Image& actual, const std::string& name)
{
    return PictureTesting::MatchesGolden(actual, name, {TEST_DATA_DIR "/golden", PICTURE_OUTPUT_DIR});
}

// The top-left part of a component as painted at scale 1.
inline juce::Image SnapshotOf(juce::Component& component, int width, int height)
{
    return component.createComponentSnapshot({0, 0, width, height}, true, 1.0f).convertedToFormat(juce::Image::ARGB);
}

// The editor's root in a window on this test's X server; mouse events go in
// through the window's peer as the toolkit delivers them.
struct Desk
{
    explicit Desk(juce::Component& root) : mRoot(root)
    {
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        ComponentsTest::Pump(30);
    }
    ~Desk()
    {
        juce::ModifierKeys::currentModifiers = {};
        mRoot.removeFromDesktop();
    }
    // at is in target's coordinates.
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods)
    {
        juce::ComponentPeer* peer = mRoot.getPeer();
        ASSERT_NE(peer, nullptr);
        juce::ModifierKeys::currentModifiers = mods;
        const juce::Point<float> local = peer->globalToLocal(target.localPointToGlobal(at).toFloat());
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::Time::currentTimeMillis());
    }
    // A press at from, a drag through every point, a release at the last one.
    void Drag(juce::Component& target, const std::vector<juce::Point<int>>& points,
              juce::ModifierKeys buttons = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
    {
        juce::Desktop::setMousePosition(target.localPointToGlobal(points.front()));
        Send(target, points.front(), {});
        for (const juce::Point<int>& point : points)
            Send(target, point, buttons);
        Send(target, points.back(), {});
        juce::ModifierKeys::currentModifiers = {};
    }
    juce::Component& mRoot;
};

// Runs the message loop for a while, so that any timer still alive fires.
inline void RunMessageLoop(int milliseconds)
{
    ComponentsTest::Pump(milliseconds);
}
} // namespace MotionTest
