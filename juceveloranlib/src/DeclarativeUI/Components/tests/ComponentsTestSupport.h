#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ComponentsTest
{
using namespace GraphicsTest;
using UI::SmartComponent;

// What the X server shows of a component on the desktop (its window and the
// windows inside it, such as an OpenGL context's), read with XGetImage.
juce::Image CaptureWindow(juce::Component& onDesktop);

// Runs the message loop for a while, or until done answers true.
void Pump(int milliseconds, const std::function<bool()>& done = {});

// A mouse event as the window's peer hears it, at a point of a component
// inside the window; the modifiers become the current ones.
void SendMouse(juce::Component& window, juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods);
// The same at a time of the caller's (milliseconds), which tells a double
// click from two presses.
void SendMouse(juce::Component& window, juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods,
               juce::int64 timeMs);

// A listener that records what it hears, one line per notification.
class RecordingListener : public UI::ISmartComponentListener
{
public:
    explicit RecordingListener(std::string name = "recorder") : ISmartComponentListener(std::move(name)) {}

    void OnClick(SmartComponent* c, const juce::MouseEvent&) override { Add("click", c); }
    void OnMouseDoubleClick(SmartComponent* c, const juce::MouseEvent&) override { Add("double", c); }
    void OnMouseEnter(SmartComponent* c, const juce::MouseEvent&) override { Add("enter", c); }
    void OnMouseExit(SmartComponent* c, const juce::MouseEvent&) override { Add("exit", c); }
    void OnMouseDown(SmartComponent* c, const juce::MouseEvent&) override { Add("down", c); }
    void OnMouseUp(SmartComponent* c, const juce::MouseEvent&) override
    {
        Add(std::string("up") + (c->IsHovered() ? " hovered" : ""), c);
    }
    void OnMouseDrag(SmartComponent* c, const juce::MouseEvent&) override { Add("drag", c); }
    void OnMouseMove(SmartComponent* c, const juce::MouseEvent&) override { Add("move", c); }
    void OnFocusGained(SmartComponent* c) override { Add("focus", c); }
    void OnFocusLost(SmartComponent* c) override { Add("blur", c); }
    bool OnEscapeKey(SmartComponent* c) override
    {
        Add("escape", c);
        return mAnswer;
    }
    bool OnArrowKey(SmartComponent* c, bool up) override
    {
        Add(up ? "up-arrow" : "down-arrow", c);
        return mAnswer;
    }
    void OnResized(SmartComponent* c) override { Add("resized", c); }
    void OnMoved(SmartComponent* c) override { Add("moved", c); }
    bool AllowVisibilityChange(SmartComponent* c, bool visible) override
    {
        Add(std::string("allow ") + (visible ? "1" : "0"), c);
        return mAllowVisibility;
    }
    void OnVisibilityChanged(SmartComponent* c, bool showing) override
    {
        Add(std::string("visibility ") + (showing ? "1" : "0"), c);
    }
    void OnComponentDeleted(SmartComponent* c) override { Add("deleted", c); }

    void Add(const std::string& what, SmartComponent* c) { mEvents.push_back(what + " " + c->GetName()); }

    std::vector<std::string> mEvents;
    bool mAllowVisibility = true;
    bool mAnswer = false;
};

// A component with a parent of a given size, as the builder leaves them.
struct Parented
{
    Parented(int width = 400, int height = 300);
    SmartComponent* Add(std::unique_ptr<SmartComponent> child);

    std::unique_ptr<SmartComponent> mParent;
};

using DeclUITest::CommaLocale;
} // namespace ComponentsTest
