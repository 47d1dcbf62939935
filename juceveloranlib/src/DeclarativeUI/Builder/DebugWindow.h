#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// The debug tool's controller: put as a listener on every registered
// component while the debug window shows it as its content.
class IDebugController : public ISmartComponentListener
{
public:
    using ISmartComponentListener::ISmartComponentListener;
    virtual juce::Component& GetContent() = 0;
    // The editor view that shows the build.
    virtual void SetHostView(juce::Component* /*view*/) {}
    virtual juce::Component* GetHostView() const { return nullptr; }
};

// The controller of a build without the internal tools: it shows the name
// and bounds of the last component clicked or entered.
class BasicDebugController : public IDebugController
{
public:
    BasicDebugController();
    juce::Component& GetContent() override { return mText; }
    void SetHostView(juce::Component* view) override { mHostView = view; }
    juce::Component* GetHostView() const override { return mHostView; }
    void OnClick(SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseEnter(SmartComponent* component, const juce::MouseEvent& event) override;

private:
    void Show(const char* what, SmartComponent* component);

    juce::Label mText;
    juce::Component* mHostView = nullptr;
};

// "Debug Tool Window": a desktop window that shows a debug controller.
class DebugWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* kTitle = "Debug Tool Window";

    DebugWindow(std::unique_ptr<IDebugController> controller, std::function<void()> onClose);
    ~DebugWindow() override;
    void closeButtonPressed() override;
    IDebugController& GetController() { return *mController; }

private:
    std::unique_ptr<IDebugController> mController;
    std::function<void()> mOnClose;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
