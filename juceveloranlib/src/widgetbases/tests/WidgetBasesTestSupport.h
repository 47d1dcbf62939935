#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Views/tests/ViewsTestSupport.h"
#include "juceveloranlib/src/widgetbases/Flex.h"
#include "juceveloranlib/src/widgetbases/WidgetBasesFactory.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace WidgetBasesTest
{
using namespace ViewsTest;

// Mouse events as a window on the desktop hears them, at positions in a
// component's coordinates.
class Mouse
{
public:
    explicit Mouse(juce::Component& window) : mWindow(window) {}

    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods = {})
    {
        juce::ComponentPeer* peer = mWindow.getPeer();
        ASSERT_NE(peer, nullptr);
        juce::ModifierKeys::currentModifiers = mods;
        const juce::Point<float> local = peer->globalToLocal(target.localPointToGlobal(at).toFloat());
        mTime += 20;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               mTime);
    }
    // Moves there, presses, drags in steps to the end and releases.
    void Drag(juce::Component& target, juce::Point<int> from, juce::Point<int> to, int steps = 4)
    {
        const juce::ModifierKeys left = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
        Send(target, from);
        Send(target, from, left);
        for (int i = 1; i <= steps; ++i)
            Send(target, from + (to - from) * i / steps, left);
        Send(target, to);
        juce::ModifierKeys::currentModifiers = {};
    }
    void Click(juce::Component& target, juce::Point<int> at)
    {
        const juce::ModifierKeys left = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
        Send(target, at);
        Send(target, at, left);
        Send(target, at);
        juce::ModifierKeys::currentModifiers = {};
    }

private:
    juce::Component& mWindow;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

// A window on the desktop holding one component at (20, 20).
struct Window
{
    Window(juce::Component& content, int width, int height, int left = 10, int top = 150)
    {
        mWindow = std::make_unique<juce::Component>();
        mWindow->setBounds(left, top, width + 40, height + 40);
        content.setBounds(20, 20, width, height);
        mWindow->addAndMakeVisible(content);
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        Pump(30);
    }
    ~Window()
    {
        if (mWindow != nullptr)
            mWindow->removeAllChildren();
    }
    std::unique_ptr<juce::Component> mWindow;
};

// The builder of the tests: the in-memory instrument's parameters, the
// family's factory rows, and the tree of a GUI XML text under a root view.
class Builder : public MemoryBuilder
{
public:
    Builder(UI::SmartComponent* root, MemoryGenerator& generator) : MemoryBuilder(root, generator)
    {
        AddWidgetFactoryRows(Veloran::JuceVeloranLib::GetWidgetBasesFactoryRows());
        AddActionFactoryRows(Veloran::JuceVeloranLib::GetWidgetBasesActionRows());
        GetBuildContext().mColourParser = JVL::ZColour::MakeColourParser();
    }
};

inline std::string WriteGui(const std::string& folder, const std::string& xml)
{
    const std::string path = folder + "/gui.xml";
    std::ofstream(path, std::ios::binary) << xml;
    return path;
}

// The editor's root view, which can say that it is changing the resolution.
class Root : public UI::SmartComponent, public UI::IResolutionState
{
public:
    Root() : SmartComponent("root") {}
    bool IsResolutionChanging() const override { return mChanging; }
    bool mChanging = false;
};

// A root view of the given size with the GUI built from components XML.
struct Built
{
    Built(MemoryGenerator& generator, const std::string& components, int width = 400, int height = 300)
        : mRoot(std::make_unique<Root>()), mBuilder(mRoot.get(), generator)
    {
        mRoot->setSize(width, height);
        const std::string xml = "<rootnode><components x=\"0\" y=\"0\" w=\"" + std::to_string(width) + "\" h=\"" +
                                std::to_string(height) + "\">" + components + "</components></rootnode>";
        mOk = mBuilder.BuildUI(WriteGui(mFolder.Path(), xml));
    }
    ~Built() { mRoot->ClearSmartChildren(); }
    UI::SmartComponent* Find(const std::string& name) const { return mBuilder.FindComponent(name); }

    logtest::TempDir mFolder;
    std::unique_ptr<Root> mRoot;
    Builder mBuilder;
    bool mOk = false;
};
} // namespace WidgetBasesTest
