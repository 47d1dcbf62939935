#pragma once

// What the tests of the tool, zoomable and legacy editor families share: a
// builder over the in-memory instrument with a family's rows, the GUI built
// from components XML in a window on the desktop, and mouse, wheel and key
// events sent through that window's peer.

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Views/tests/ViewsTestSupport.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace FamilyTest
{
using namespace ViewsTest;

class Mouse
{
public:
    explicit Mouse(juce::Component& window) : mWindow(window) {}

    static juce::ModifierKeys Left(int extra = 0)
    {
        return juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier | extra);
    }
    static juce::ModifierKeys Right()
    {
        return juce::ModifierKeys().withFlags(juce::ModifierKeys::rightButtonModifier);
    }

    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods = {})
    {
        juce::ComponentPeer* peer = mWindow.getPeer();
        ASSERT_NE(peer, nullptr);
        juce::ModifierKeys::currentModifiers = mods;
        mTime += 20;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, Local(target, at), mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               mTime);
    }
    // Presses with the given buttons and modifiers, drags in steps and releases.
    void Drag(juce::Component& target, juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys pressed = Left(),
              int steps = 4)
    {
        const juce::ModifierKeys released(pressed.getRawFlags() & ~juce::ModifierKeys::allMouseButtonModifiers);
        Send(target, from, released);
        Send(target, from, pressed);
        for (int i = 1; i <= steps; ++i)
            Send(target, from + (to - from) * i / steps, pressed);
        Send(target, to, released);
        juce::ModifierKeys::currentModifiers = {};
    }
    // The toolkit asks the display where the pointer is (hover at a release):
    // the pointer of the test's X server goes there first.
    void Warp(juce::Component& target, juce::Point<int> at)
    {
        const juce::Point<int> screen = target.localPointToGlobal(at);
        juce::Desktop::setMousePosition(screen);
        Pump(2000, [screen] { return juce::Desktop::getMousePosition() == screen; });
    }
    void Click(juce::Component& target, juce::Point<int> at, juce::ModifierKeys pressed = Left())
    {
        Warp(target, at);
        Drag(target, at, at, pressed, 0);
    }
    void DoubleClick(juce::Component& target, juce::Point<int> at, juce::ModifierKeys pressed = Left())
    {
        Click(target, at, pressed);
        mTime -= 10;
        Click(target, at, pressed);
    }
    void Wheel(juce::Component& target, juce::Point<int> at, float deltaY)
    {
        juce::ComponentPeer* peer = mWindow.getPeer();
        ASSERT_NE(peer, nullptr);
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = deltaY;
        mTime += 20;
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, Local(target, at), mTime, wheel);
    }

private:
    juce::Point<float> Local(juce::Component& target, juce::Point<int> at) const
    {
        return mWindow.getPeer()->globalToLocal(target.localPointToGlobal(at).toFloat());
    }

    juce::Component& mWindow;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

// The builder of the tests: the in-memory instrument's parameters and the rows given.
class Builder : public MemoryBuilder
{
public:
    Builder(UI::SmartComponent* root, MemoryGenerator& generator,
            const std::vector<const std::vector<JVL::WidgetFactoryRow>*>& rows, unsigned slotIndex = 0)
        : MemoryBuilder(root, generator, nullptr, kByNumber, nullptr, slotIndex)
    {
        for (const auto* family : rows)
            AddWidgetFactoryRows(*family);
    }
};

class Root : public UI::SmartComponent
{
public:
    Root() : SmartComponent("root") {}
};

// Writes a GUI XML text into the folder and answers the file's path.
inline std::string WriteGui(const std::string& folder, const std::string& xml)
{
    const std::string path = folder + "/gui.xml";
    std::ofstream(path, std::ios::binary) << xml;
    return path;
}

// The GUI XML text of the components under a root of the given size.
inline std::string ComponentsGui(const std::string& components, int width, int height)
{
    return "<rootnode><components x=\"0\" y=\"0\" w=\"" + std::to_string(width) + "\" h=\"" + std::to_string(height) +
           "\">" + components + "</components></rootnode>";
}

// A root view of the given size with the GUI built from components XML, shown
// in a window on the desktop; slot 1 builds an additional instrument slot's view.
struct Built
{
    Built(MemoryGenerator& generator, const std::vector<const std::vector<JVL::WidgetFactoryRow>*>& rows,
          const std::string& components, int width = 400, int height = 300, const std::string& productKey = "",
          const std::string& legacyKey = "", unsigned slotIndex = 0)
        : mRoot(std::make_unique<Root>()), mBuilder(mRoot.get(), generator, rows, slotIndex)
    {
        mRoot->setSize(width, height);
        Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(mBuilder).SetLegacyProductKeys(legacyKey,
                                                                                                          "");
        mOk = mBuilder.BuildUI(WriteGui(mFolder.Path(), ComponentsGui(components, width, height)), productKey);
    }
    ~Built()
    {
        if (mWindow != nullptr)
            mWindow->removeAllChildren();
        mRoot->ClearSmartChildren();
    }
    UI::SmartComponent* Find(const std::string& name) const { return mBuilder.FindComponent(name); }
    template <class Kind>
    Kind* Get(const std::string& name) const
    {
        return dynamic_cast<Kind*>(Find(name));
    }
    // Puts the root on the desktop, so that events reach it.
    void Show()
    {
        mWindow = std::make_unique<juce::Component>();
        mWindow->setBounds(10, 150, mRoot->getWidth(), mRoot->getHeight());
        mRoot->setTopLeftPosition(0, 0);
        mWindow->addAndMakeVisible(*mRoot);
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        Pump(2000, [this] { return mWindow->isShowing() && mWindow->getPeer() != nullptr; });
        mMouse = std::make_unique<Mouse>(*mWindow);
    }

    logtest::TempDir mFolder;
    std::unique_ptr<Root> mRoot;
    Builder mBuilder;
    bool mOk = false;
    std::unique_ptr<juce::Component> mWindow;
    std::unique_ptr<Mouse> mMouse;
};

// Connects a callback to a signal of a component, as a GUI XML connection would.
template <class Function>
boost::signals2::connection Listen(UI::Signals& owner, const std::string& name, std::function<Function> callback)
{
    UI::SignalSlotEntry entry;
    if (!owner.GetSignal(name, entry))
        return {};
    return boost::any_cast<boost::signals2::signal<Function>*>(entry.mValue)->connect(callback);
}

// Runs a registered slot as a connection would.
template <class Function, class... Args>
bool CallSlot(UI::Slots& owner, const std::string& name, Args... args)
{
    UI::SignalSlotEntry entry;
    if (!owner.GetSlot(name, entry))
        return false;
    boost::any_cast<std::function<Function>>(entry.mValue)(args...);
    return true;
}
} // namespace FamilyTest
