#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Views/tests/ViewsTestSupport.h"
#include "juceveloranlib/src/widgetbases/Flex.h"
#include "juceveloranlib/src/widgetbases/WidgetBasesFactory.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"

#include <filesystem>
#include <memory>
#include <string>

namespace WidgetBasesTest
{
using namespace ViewsTest;

// Mouse events as a window on the desktop hears them, at positions in a
// component's coordinates; drags and clicks are of the left button, and a
// click leaves the pointer of the display where it is.
class Mouse : public FamilyTest::Mouse
{
public:
    using FamilyTest::Mouse::Mouse;

    // Moves there, presses, drags in steps to the end and releases.
    void Drag(juce::Component& target, juce::Point<int> from, juce::Point<int> to, int steps = 4)
    {
        FamilyTest::Mouse::Drag(target, from, to, Left(), steps);
    }
    void Click(juce::Component& target, juce::Point<int> at) { FamilyTest::Mouse::Drag(target, at, at, Left(), 0); }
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
class Builder : public FamilyTest::Builder
{
public:
    Builder(UI::SmartComponent* root, MemoryGenerator& generator)
        : FamilyTest::Builder(root, generator, {&Veloran::JuceVeloranLib::GetWidgetBasesFactoryRows()})
    {
        AddActionFactoryRows(Veloran::JuceVeloranLib::GetWidgetBasesActionRows());
    }
};

using FamilyTest::WriteGui;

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
        mOk = mBuilder.BuildUI(WriteGui(mFolder.Path(), FamilyTest::ComponentsGui(components, width, height)));
    }
    ~Built() { mRoot->ClearSmartChildren(); }
    UI::SmartComponent* Find(const std::string& name) const { return mBuilder.FindComponent(name); }

    logtest::TempDir mFolder;
    std::unique_ptr<Root> mRoot;
    Builder mBuilder;
    bool mOk = false;
};
} // namespace WidgetBasesTest
